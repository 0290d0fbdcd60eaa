// The map view's content operations against the stand-in map task: an airport without runways,
// a route part that does not fit and the range it goes back to, the same route record given
// twice, a procedure of no airport, and the start point of a course-to-fix leg checked against
// GeodSolve.
#include <cmath>
#include <cstdio>
#include <string>

#include "adb_hdr.h"
#include "adb_wpt.h"
#include "adb_wpt_img.h"
#include "cdp_fld_map.h"
#include "cdp_fld_map_view.h"
#include "fld_test_fixture.h"
#include "mpm_intf.h"
#include "mpm_task_fake.h"
#include "rte_leg.h"
#include "rte_store.h"

namespace {

class MapContent : public FieldTest {
 protected:
  cdp_fld_map_desc d{67, 120, 60, 0, 0, {0, 0}};
  cdp_fld_map_state st{};
  adbw::wpt_img img;
  std::optional<rte_store> store;
  void SetUp() override {
    FieldTest::SetUp();
    img.rgns = {"K3CENTRAL"};
    adbw::wpt a;
    // Positions are in units of 180 / 2^31 degrees, about 11930464 to a degree, rounded down to a
    // multiple of 128. The longitude is rounded before it is negated, so west values are exact
    // multiples too.
    a.tbl = 0, a.ident = "KNOR", a.lat = 40 * 11930464 / 128 * 128, a.lon = -(95 * 11930464 / 128 * 128);
    img.w.push_back(a);
    adbw::wpt f;
    f.tbl = 1, f.ident = "FIXA", f.lat = 39 * 11930464 / 128 * 128, f.lon = -(94 * 11930464 / 128 * 128);
    img.w.push_back(f);
    kf::rgn_set(ADB_RGN, img.build());
    adb_hdr_start();
    udb_intf_reset_mapping();
    store.emplace();
    mpmf::install();
    mpm_intf_rst_ptr();
    cdp_fld_map_init();
  }
  void TearDown() override {
    udb_intf_reset_mapping();
    mpm_intf_rst_ptr();
    FieldTest::TearDown();
  }
  // Starts from a fresh state with no view (255) and no waypoint (0x3FFFF), and opens it through
  // the real event. The mark at the end hides the requests of the opening itself, which would
  // otherwise satisfy the checks on channels such as 60.
  void open(uint8_t kind) {
    st = cdp_fld_map_state{};
    st.kind = kind;
    st.view_id = 255;
    st.wpt_id = 0x3FFFF;
    const uint32_t pos = pos_word(10, 10);
    cdp_fld_map_evnt(ctx, &d, &pos, &st, ev(CDP_FLD_EV_OPEN).data());
    ASSERT_TRUE(cdp_fld_map_is_current(&st));
    mark();
  }
  // Requests before this are not looked at.
  size_t from = 0;
  void mark() { from = mpmf::ctrls().size(); }
  // Finds the newest request on a channel since the last mark, or null if there was none. Tests
  // assert sent() first, because they read args through this pointer.
  const mpmf::ctrl* last(uint16_t ch) const {
    const mpmf::ctrl* r = nullptr;
    for (size_t i = from; i < mpmf::ctrls().size(); ++i)
      if (mpmf::ctrls()[i].channel == ch) r = &mpmf::ctrls()[i];
    return r;
  }
  bool sent(uint16_t ch) const { return last(ch) != nullptr; }
  bool none_sent() const { return mpmf::ctrls().size() == from; }
};

TEST_F(MapContent, AnAirportWithoutRunwaysSetsRange15AndNoBox) {
  open(0);
  cdp_fld_map_set_apt(ctx, &st, img.id_of("KNOR", 0), 255);
  ASSERT_TRUE(sent(60));
  EXPECT_EQ(last(60)->args[0], 15);
  EXPECT_FALSE(sent(1));
  EXPECT_TRUE(sent(18));
  // The state remembers the airport, which is how the repeated call below can tell that nothing
  // has changed.
  EXPECT_EQ(st.wpt_id, img.id_of("KNOR", 0));
  // The same airport again sends nothing.
  mark();
  cdp_fld_map_set_apt(ctx, &st, img.id_of("KNOR", 0), 255);
  EXPECT_TRUE(none_sent());
}

TEST_F(MapContent, ARoutePartThatDoesNotFitRestoresTheRange) {
  store->route(0, {img.id_of("FIXA", 1)});
  // Kind 8 goes back to the saved range of 12, while kind 5 ignores it and goes to 17.
  struct { uint8_t kind; uint8_t saved; uint8_t want; } cases[] = {{5, 12, 17}, {8, 12, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.kind));
    open(c.kind);
    // Set after open(), so that the opening cannot replace it.
    cdp_fld_map_g.saved_rng = c.saved;
    cdp_fld_map_set_rte_part(&st, 0, 0, 0, 1);
    EXPECT_FALSE(sent(1)) << "no box";
    ASSERT_TRUE(sent(60));
    EXPECT_EQ(last(60)->args[0], c.want);
    EXPECT_TRUE(sent(9));
    EXPECT_EQ(cdp_fld_map_g.fit_active, 0);
    ASSERT_TRUE(sent(44));
    EXPECT_EQ(last(44)->args[0], 2);
  }
}

TEST_F(MapContent, TheSameRouteRecordTwiceSendsNothingTheSecondTime) {
  open(5);
  uint8_t rec[48] = {};
  rec[0] = 1;
  rec[24] = 3;
  cdp_fld_map_set_rte_disp(ctx, &st, rec, 1);
  EXPECT_TRUE(sent(22));
  EXPECT_TRUE(sent(23));
  mark();
  cdp_fld_map_set_rte_disp(ctx, &st, rec, 1);
  EXPECT_TRUE(none_sent());
  // One changed byte is enough for the record to count as new and be sent again.
  rec[5] = 9;
  cdp_fld_map_set_rte_disp(ctx, &st, rec, 1);
  EXPECT_TRUE(sent(22));
}

TEST_F(MapContent, AProcedureOfNoAirportCentresOnThePresentPosition) {
  open(7);
  uint8_t rec[24] = {};
  // 0x3FFFF is the id that stands for no waypoint; here it fills the airport's place at offset 4
  // of the record.
  const uint32_t none = 0x3FFFF;
  memcpy(rec + 4, &none, 4);
  cdp_fld_map_set_proc(&st, rec);
  ASSERT_TRUE(sent(40));
  EXPECT_EQ(last(40)->args[0], 4) << "nothing to show";
  ASSERT_TRUE(sent(2));
  EXPECT_EQ(last(2)->args[0], 1);
  ASSERT_TRUE(sent(60));
  EXPECT_EQ(last(60)->args[0], 15);
  EXPECT_FALSE(sent(1));
}

// GeodSolve's direct problem: latitude and longitude in degrees.
bool geod_direct(double lat, double lon, double azi, double dist, double* out) {
  char cmd[160];
  // GeodSolve reads latitude, longitude, azimuth and distance in metres from standard input, and
  // answers with the end point and the azimuth there. That azimuth is read just to know that the
  // answer is complete.
  snprintf(cmd, sizeof cmd, "echo '%.10f %.10f %.10f %.4f' | GeodSolve", lat, lon, azi, dist);
  FILE* p = popen(cmd, "r");
  if (!p) return false;
  double a = 0, b = 0, c = 0;
  const int n = fscanf(p, "%lf %lf %lf", &a, &b, &c);
  pclose(p);
  out[0] = a;
  out[1] = b;
  // When GeodSolve is not installed the shell still starts, so popen succeeds; the missing output
  // then shows as a count other than 3.
  return n == 3;
}

TEST_F(MapContent, ACourseToFixLegStartsAtItsDistanceAlongTheReversedCourseAsGeodSolveHasIt) {
  const uint32_t fix = img.id_of("FIXA", 1);
  struct { float crs_deg, dist; } cases[] = {{270.0f, 18520.0f}, {45.0f, 9000.0f}, {135.5f, 30000.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.crs_deg);
    uint8_t leg[RTE_LEG_SIZE] = {};
    leg[RTE_LEG_OFS_TYPE] = RTE_LEG_CF;
    kf::put_u32(leg, RTE_LEG_OFS_WPT, fix);
    // The leg holds its course in radians, while the cases and GeodSolve use degrees.
    rte_put_f32(leg, RTE_LEG_OFS_28, c.crs_deg * 3.14159265f / 180.0f);
    rte_put_f32(leg, RTE_LEG_OFS_32, c.dist);
    int32_t got[2];
    ASSERT_TRUE(cdp_fld_map_leg_pt(leg, got));
    double p[2];
    // The fix is read back from the database in radians, so the rounding of its stored position
    // affects both results alike and does not show as an error.
    adb_wpt_get_posn(0, fix, p);
    double want[2];
    // The start lies behind the fix, so the direction is reversed: a course of 270 gives an
    // azimuth of 90, a point 18520 m east of the fix.
    ASSERT_TRUE(geod_direct(p[0] * 180.0 / M_PI, p[1] * 180.0 / M_PI, c.crs_deg - 180.0, c.dist, want));
    // Scales the integer position back to degrees, with 2^31 as 180. The tolerance of 1e-5 degrees
    // is about a metre on the ground.
    EXPECT_NEAR(got[0] * 180.0 / 2147483648.0, want[0], 1e-5);
    EXPECT_NEAR(got[1] * 180.0 / 2147483648.0, want[1], 1e-5);
  }
  // Other legs add no point.
  uint8_t tf[RTE_LEG_SIZE] = {};
  tf[RTE_LEG_OFS_TYPE] = RTE_LEG_TF;
  kf::put_u32(tf, RTE_LEG_OFS_WPT, fix);
  int32_t none[2];
  EXPECT_FALSE(cdp_fld_map_leg_pt(tf, none));
}

}  // namespace
