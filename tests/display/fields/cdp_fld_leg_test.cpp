// The flight-plan text fields over a route store, a navigation region and a small database: the
// pieces of a leg's line by leg type (course text with the degree symbol, arrow, altitude), the
// course 0 shown as 360, the first leg of a plan, the OBS line of a direct-to, and the waypoint
// identifier field's texts and DRCT TO.
#include <cmath>
#include <string>

#include "adb_hdr.h"
#include "adb_wpt_img.h"
#include "cdp_cnvt.h"
#include "cdp_fld_leg.h"
#include "cdp_fld_txt.h"
#include "fld_test_fixture.h"
#include "nav_intf.h"
#include "res_bank.h"
#include "rte_store.h"

namespace {

constexpr uint32_t STYLE = 1 | 2 << 5 | 2 << 10;

// Keeps the database image as a member so that tests can turn identifiers into ids. The store is
// optional so that it is built in SetUp, after the database is in place, and not together with the
// fixture.
class LegField : public FieldTest {
 protected:
  adbw::wpt_img img;
  std::optional<rte_store> store;
  uint8_t* nav = nullptr;
  void SetUp() override {
    FieldTest::SetUp();
    img.rgns = {"K3CENTRAL"};
    for (const char* n : {"ALPHA", "BRAVO", "CHRLY"}) {
      adbw::wpt x;
      x.tbl = 1, x.ident = n;
      img.w.push_back(x);
    }
    // The image is built from the waypoints pushed so far, so all three must be in the list by
    // now.
    kf::rgn_set(ADB_RGN, img.build());
    adb_hdr_start();
    udb_intf_reset_mapping();
    nav_intf_reset_mapping();
    store.emplace();
    store->route(0, {id("ALPHA"), id("BRAVO"), id("CHRLY")});
    nav = kf::nav_build_region();
  }
  void TearDown() override {
    // The mappings are reset here as well as in SetUp, so that the next test does not start with
    // this one's.
    udb_intf_reset_mapping();
    nav_intf_reset_mapping();
    FieldTest::TearDown();
  }
  uint32_t id(const char* ident) const { return img.id_of(ident, 1); }
  // Takes the symbol from the converter, so the expected texts do not depend on which byte the
  // font uses for it.
  static std::string deg() { return cdp_cnvt_get_unit_sym(32, nullptr); }
  std::vector<cdp_fld_leg_piece> pieces(const cdp_fld_leg_state& st) {
    cdp_fld_leg_piece p[CDP_FLD_LEG_PIECES];
    const uint32_t n = cdp_fld_leg_pieces(&st, p, CDP_FLD_LEG_PIECES);
    return {p, p + n};
  }
};

TEST_F(LegField, ACourseToAltitudeLegShowsItsCourseAnArrowAndTheAltitude) {
  // Courses are in radians. 0.001 is about 0.06 degrees and rounds to 0, and 6.2820 is about
  // 359.93 and rounds up to 360; both must read 360, never 000.
  struct { float crs; const char* want; } cases[] = {{1.5707964f, "crs 090"}, {0.001f, "crs 360"},
                                                     {6.2820f, "crs 360"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    uint8_t* l = store->set_leg(0, 1, RTE_LEG_CA);
    rte_put_f32(l, RTE_LEG_OFS_28, c.crs);
    // The leg holds its altitude in metres, so 3000 feet goes in as about 914.4. The check below
    // converts back and allows for the float rounding of both conversions.
    rte_put_f32(l, RTE_LEG_OFS_ALT, 3000.0f / RTE_FT_PER_M);
    const auto p = pieces({0, 1, 0, 0, STYLE});
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].kind, CDP_LEG_PIECE_TEXT);
    EXPECT_EQ(p[0].text, c.want + deg());
    EXPECT_EQ(p[1].kind, CDP_LEG_PIECE_ARROW);
    EXPECT_EQ(p[2].kind, CDP_LEG_PIECE_ALT);
    EXPECT_NEAR(p[2].value * RTE_FT_PER_M, 3000.0f, 0.01f);
  }
  // Drawn: the field takes the draw and something is on the page.
  cdp_fld_leg_state st{0, 1, 0, 0, STYLE};
  const uint32_t desc = 77, pos = pos_word(10, 40);
  EXPECT_EQ(cdp_fld_leg_evnt(ctx, &desc, &pos, &st, ev(CDP_FLD_EV_DRAW).data()), CDP_FLD_TAKEN);
  // Fewer than W * H pixels of value 0 means that at least one pixel was drawn.
  EXPECT_LT(count(0, 0, W - 1, H - 1, 0), W * H);
}

TEST_F(LegField, TheFirstLegOfAPlanShowsOnlyTheArrowAndItsWaypoint) {
  store->set_leg(0, 0, RTE_LEG_IF, id("ALPHA"));
  const auto p = pieces({0, 0, 0, 0, STYLE});
  // Leg 0 has no leg before it to take a FROM waypoint from, hence two pieces where leg 1 below
  // has three.
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].kind, CDP_LEG_PIECE_ARROW);
  EXPECT_STREQ(p[1].text, "ALPHA");
  // Leg 1 of type 17: FROM, arrow, TO.
  const auto q = pieces({0, 1, 0, 0, STYLE});
  ASSERT_EQ(q.size(), 3u);
  EXPECT_STREQ(q[0].text, "ALPHA");
  EXPECT_STREQ(q[2].text, "BRAVO");
}

TEST_F(LegField, ADirectToInObsModeShowsTheObsCourse) {
  kf::put_u8(nav, NAV_OFS_RTE_STATE, 2);
  kf::put_u8(nav, NAV_OFS_MODE, 1);
  // 1e25 is no usable course, and the line shows 360 for it.
  kf::put_f32(nav, NAV_OFS_OBS, 1e25f);
  // CHRLY is deliberately not the end of leg 1, which is BRAVO, so the text proves that the
  // waypoint comes from the navigation region and not from the route.
  kf::put_u32(nav, NAV_OFS_TO_WPT, id("CHRLY"));
  const auto p = pieces({0, 1, 1, 0, STYLE});
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].text, "obs 360" + deg());
  EXPECT_EQ(p[1].kind, CDP_LEG_PIECE_ARROW);
  EXPECT_STREQ(p[2].text, "CHRLY");
  // Without the live flag the leg itself shows.
  EXPECT_EQ(pieces({0, 1, 0, 0, STYLE}).size(), 3u);
  EXPECT_STREQ(pieces({0, 1, 0, 0, STYLE})[0].text, "ALPHA");
}

TEST_F(LegField, TheIdentifierFieldShowsItsTextsAndOpensDirectToForWaypoints) {
  cdp_fld_wpt_id_state s{};
  char t[CDP_FLD_WPT_ID_TXT_SIZE];
  // The kind decides which part of ref is read, so the two are changed together all through this
  // test.
  s.kind = CDP_WPT_ID_PTK;
  s.ref.id = id("BRAVO");
  cdp_fld_wpt_id_txt(&s, t, sizeof t);
  // The PTK text is joined on directly, giving BRAVO-p, while the second text below gets a space
  // before it.
  EXPECT_EQ(std::string(t), std::string("BRAVO") + TXT_get_string(CDP_FLD_LEG_TXT_PTK));
  EXPECT_STREQ(TXT_get_string(CDP_FLD_LEG_TXT_PTK), "-p");
  s.kind = CDP_WPT_ID_WPT;
  cdp_fld_wpt_id_txt(&s, t, sizeof t);
  EXPECT_STREQ(t, "BRAVO");
  s.second = "faf";
  cdp_fld_wpt_id_txt(&s, t, sizeof t);
  EXPECT_STREQ(t, "BRAVO faf");
  s.kind = CDP_WPT_ID_LEG;
  s.ref.leg.rte = 0;
  s.ref.leg.leg = 2;
  // Without this the faf of the case before would still be set for the leg.
  s.second = nullptr;
  cdp_fld_wpt_id_txt(&s, t, sizeof t);
  EXPECT_STREQ(t, "CHRLY");

  cdp_fld_txt_desc d{78, STYLE, 0, 20, 0, 0, 0};
  const uint32_t pos = pos_word(10, 40);
  kf::clear_sends();
  // Plain text carries no waypoint id, so key 28 is left to the page and nothing is sent, even
  // though KMCI looks like an identifier.
  s.kind = CDP_WPT_ID_TEXT;
  s.ref.text = "KMCI";
  EXPECT_EQ(cdp_fld_wpt_id_evnt(ctx, &d, &pos, &s, key(28).data()), CDP_FLD_NOT_TAKEN);
  EXPECT_TRUE(kf::sends().empty());
  s.kind = CDP_WPT_ID_WPT;
  s.ref.id = id("ALPHA");
  EXPECT_EQ(cdp_fld_wpt_id_evnt(ctx, &d, &pos, &s, key(28).data()), CDP_FLD_TAKEN);
  EXPECT_FALSE(kf::sends().empty());
  EXPECT_EQ(cdp_fld_wpt_id_evnt(ctx, &d, &pos, &s, ev(CDP_FLD_EV_DRAW).data()), CDP_FLD_TAKEN);
  EXPECT_LT(count(0, 0, W - 1, H - 1, 0), W * H);
}

}  // namespace
