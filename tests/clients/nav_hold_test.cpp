// Holding patterns: equal radii give parallel legs 2R apart, an RF radius slants the outbound
// leg, every wind-corrected form falls back to the plain speed without data and a valid wind
// changes the timed leg, a fix at the pole stays finite, and the map path record.
#include "nav_hold.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "adb_leg.h"
#include "nav_hold_wind.h"
#include "nav_turn_fixture.h"
#include "nav_turn_geom.h"
#include "utl_bytes.h"
#include "utl_posn.h"

namespace {

using navt::DEG;

constexpr uint32_t OFS_WIND_OK = 369, OFS_TAS = 380, OFS_LEG_KIND = 1321, OFS_RF_R = 1388, OFS_WIND = 32812;
constexpr float V = 50.0f;
constexpr double STD_R = 50.0 * 60 / M_PI;   // standard-rate radius at V

struct hold_leg {
  uint8_t b[ADB_LEG_GEOM_SIZE] = {};
  hold_leg(double lat_deg, double lon_deg, double crs_deg, float len, uint8_t turn, uint8_t timed = 0) {
    b[ADB_GEOM_OFS_TURN] = turn;
    rte_put_f32(b, ADB_GEOM_OFS_FIX, float(lat_deg * DEG));
    rte_put_f32(b, ADB_GEOM_OFS_FIX + 4, float(lon_deg * DEG));
    rte_put_f32(b, ADB_GEOM_OFS_CRS, float(crs_deg * DEG));
    rte_put_f32(b, ADB_GEOM_OFS_LEN, len);
    b[ADB_GEOM_OFS_TIME] = timed;
  }
};

class NavHold : public NavTurnTest {
 protected:
  void SetUp() override {
    NavTurnTest::SetUp();
    memset(&nav_gs_sctrs, 0, sizeof nav_gs_sctrs);
    nav_gs_sctrs.disabled = 1;
  }
  static void expect_same(const nav_hold_rec& a, const nav_hold_rec& b, const char* what) {
    EXPECT_EQ(memcmp(&a, &b, sizeof a), 0) << what;
  }
  // Distance and flat course from a to b, checked against the wanted ones.
  static void expect_at(const float* a, const float* b, double d, double crs_deg, const char* what,
                        double tol = 0.5) {
    EXPECT_NEAR(navt::dist(a, b), d, tol) << what;
    EXPECT_NEAR(navt::wrap_deg(navt::crs_deg(a, b) - crs_deg), 0, 0.05) << what;
  }
};

TEST_F(NavHold, EqualRadiiGiveParallelLegsTwoRadiiApart) {
  const struct {
    double crs;
    uint8_t turn, timed;
    float len, want_len;
  } cases[] = {{0, 2, 0, 7408, 7408},   {135, 2, 1, 60, 3000}, {-90, 1, 0, 9260, 9260},
               {170, 0, 1, 90, 4500}};   // turn 0 is a left turn
  for (const auto& c : cases) {
    hold_leg l(47, 8, c.crs, c.len, c.turn, c.timed);
    nav_hold_rec h;
    nav_hold_calc_geom(V, l.b, 0, &h);
    const double s = c.turn == 2 ? 90 : -90;
    EXPECT_NEAR(h.radius1, STD_R, 0.01);
    EXPECT_EQ(h.radius1, h.radius2);
    EXPECT_FLOAT_EQ(h.leg_len, c.want_len);
    EXPECT_FLOAT_EQ(h.in_crs, float(c.crs * DEG));
    EXPECT_EQ(h.fix[0], rte_get_f32(l.b, ADB_GEOM_OFS_FIX));
    expect_at(h.fix, h.centre1, STD_R, c.crs + s, "centre 1");
    expect_at(h.fix, h.end1, 2 * STD_R, c.crs + s, "end of turn 1");
    expect_at(h.fix, h.in_start, c.want_len, c.crs + 180, "inbound start");
    expect_at(h.in_start, h.centre2, STD_R, c.crs + s, "centre 2");
    expect_at(h.in_start, h.out_end, 2 * STD_R, c.crs + s, "end of outbound");
    // The outbound leg runs back parallel to the inbound leg for its length (each point placed in
    // the flat frame of its own origin: within 0.05 %).
    expect_at(h.end1, h.out_end, c.want_len, c.crs + 180, "outbound leg", c.want_len * 5e-4);
  }
}

TEST_F(NavHold, RfRadiusForTurnOneSlantsTheOutboundLeg) {
  uint8_t* d = kf::nav_build_region();
  kf::put_u8(d, OFS_LEG_KIND, 5);
  kf::put_u8(d, NAV_OFS_ACTV_TYPE, RTE_LEG_RF);
  kf::put_f32(d, OFS_RF_R, 500.0f);
  hold_leg l(-20, 30, 60, 6000, 2);
  nav_hold_rec h;
  nav_hold_calc_geom(V, l.b, 1, &h);
  EXPECT_FLOAT_EQ(h.radius1, 500.0f);
  EXPECT_NEAR(h.radius2, STD_R, 0.01);
  const double t = std::atan((STD_R - 500) / 6000) / DEG;
  expect_at(h.centre1, h.end1, 500, 60 + 90 - 2 * t, "end of turn 1");
  expect_at(h.centre2, h.out_end, STD_R, 60 + 90 - 2 * t, "end of outbound");
  // Without use_wind, or with another active leg type, both radii come from the speed.
  nav_hold_calc_geom(V, l.b, 0, &h);
  EXPECT_NEAR(h.radius1, STD_R, 0.01);
  kf::put_u8(d, NAV_OFS_ACTV_TYPE, RTE_LEG_TF);
  nav_hold_calc_geom(V, l.b, 1, &h);
  EXPECT_NEAR(h.radius1, STD_R, 0.01);
}

TEST_F(NavHold, WithoutWindDataTheHoldUsesThePlainSpeed) {
  hold_leg l(52, -1, 200, 60, 2, 1);
  nav_hold_rec plain, h;
  nav_hold_calc_geom(V, l.b, 0, &plain);
  nav_hold_calc_geom(V, l.b, 1, &h);   // no navigation region
  expect_same(plain, h, "no region");
  uint8_t* d = kf::nav_build_region();
  kf::put_f32(d, OFS_TAS, 60.0f);
  nav_hold_calc_geom(V, l.b, 1, &h);   // wind correction not allowed: empty sectors
  expect_same(plain, h, "byte 369 clear");
  kf::put_u8(d, OFS_WIND_OK, 1);
  nav_hold_calc_geom(V, l.b, 1, &h);   // no wind record, no sectors to estimate one from
  expect_same(plain, h, "no wind");
  kf::put_f32(d, OFS_TAS, 15.0f);
  kf::put_u8(d, OFS_WIND, 1);
  nav_hold_calc_geom(V, l.b, 1, &h);   // airspeed too low
  expect_same(plain, h, "slow");

  // A valid wind on the nose inbound: the timed leg is a minute at the inbound ground speed.
  kf::put_f32(d, OFS_TAS, 60.0f);
  kf::put_f32(d, OFS_WIND + 4, float(200 * DEG));
  kf::put_f32(d, OFS_WIND + 8, 10.0f);
  nav_hold_calc_geom(V, l.b, 1, &h);
  EXPECT_NEAR(h.leg_len, 60 * 50.0, 0.5);
  EXPECT_NEAR(h.radius1, 70 * 60 / M_PI, 0.1);   // the tail-wind turn at airspeed plus wind
}

TEST_F(NavHold, InboundStartNearThePoleStaysFinite) {
  const double lats[] = {90, 89.9999, -90, 60};
  for (double lat : lats) {
    hold_leg l(lat, 10, 90, 5000, 2);
    nav_hold_rec h;
    nav_hold_calc_geom(V, l.b, 0, &h);
    for (float v : {h.in_start[0], h.in_start[1], h.out_end[1], h.end1[1], h.centre2[1]})
      EXPECT_TRUE(std::isfinite(v)) << lat;
    // Moved 5000 m west; near the pole the frame's |cos| is held at 0.017.
    double c = std::max(std::fabs(std::cos(double(float(lat * DEG)))), 0.017);
    double dlon = double(h.in_start[1]) - double(float(10 * DEG));
    EXPECT_NEAR(dlon, -5000 / (6378137 * c), 2e-6) << lat;
    EXPECT_FLOAT_EQ(h.in_start[0], float(lat * DEG)) << lat;
  }
}

int32_t i32_at(const uint8_t* p, uint32_t at) { return static_cast<int32_t>(utl_get_le32(p + at)); }

TEST_F(NavHold, PathRecordIsTwoArcsAndTwoLinesFromTheFixBackToIt) {
  hold_leg l(40, -75, 300, 9260, 2);
  uint8_t path[NAV_HOLD_PATH_SIZE];
  memset(path, 0xAA, sizeof path);
  float len = 0;
  nav_hold_calc_path(V, l.b, &len, path);
  EXPECT_EQ(utl_get_le16(path), 0);
  EXPECT_EQ(utl_get_le16(path + 2), 4);
  for (uint32_t i = 4; i < NAV_HOLD_PATH_SEGS; ++i) ASSERT_EQ(path[i], 0xAA) << i;
  EXPECT_FLOAT_EQ(len, 9260.0f);
  const uint8_t* s = path + NAV_HOLD_PATH_SEGS;
  const uint8_t kinds[4] = {NAV_PATH_SEG_ARC, NAV_PATH_SEG_LINE, NAV_PATH_SEG_ARC, NAV_PATH_SEG_LINE};
  int32_t fix[2];
  const float f[2] = {float(40 * DEG), float(-75 * DEG)};
  geo_posn_rad_to_scir_pair(fix, f);
  EXPECT_EQ(i32_at(s, 4), fix[0]);
  EXPECT_EQ(i32_at(s, 8), fix[1]);
  EXPECT_EQ(i32_at(s + 96, 20), fix[0]);
  EXPECT_EQ(i32_at(s + 96, 24), fix[1]);
  const uint32_t r = uint32_t(STD_R * 107.17318796639678 + 0.5);
  for (int i = 0; i < 4; ++i) {
    const uint8_t* g = s + 32 * i;
    EXPECT_EQ(g[0], kinds[i]) << i;
    if (i < 3) {
      EXPECT_EQ(i32_at(g, 20), i32_at(g + 32, 4)) << i;   // each segment starts where the last ended
      EXPECT_EQ(i32_at(g, 24), i32_at(g + 32, 8)) << i;
    }
    if (kinds[i] == NAV_PATH_SEG_ARC) {
      EXPECT_EQ(g[1], 2) << i;
      EXPECT_NEAR(double(utl_get_le32(g + 28)), r, 2) << i;
    }
  }
  nav_hold_rec h;
  nav_hold_calc_geom(V, l.b, 0, &h);
  int32_t c1[2];
  geo_posn_rad_to_scir_pair(c1, h.centre1);
  EXPECT_EQ(i32_at(s, 12), c1[0]);
  EXPECT_EQ(i32_at(s, 16), c1[1]);
}

}  // namespace
