// The terrain-awareness annunciations and legends: the status box's colours and texts by alert
// state and class, the clients told of a test or failure state but not of a warning after a
// caution, the altitude scale's places at and above 28000 ft, and no "ELEV" box or bracket when
// nothing was painted.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fake_fixture.h"
#include "mpm_draw.h"
#include "mpm_fixture.h"
#include "mpm_layers.h"
#include "mpm_ovl.h"
#include "mpm_sty.h"
#include "pvt_intf.h"
#include "pvt_io_prj.h"
#include "res_bank.h"

namespace {
// Every value the two wrapped readers hand out comes from these four, so a test sets the alert by
// assigning them before it draws. They outlive a test, which is why the fixture sets them again.
uint8_t g_state = 1, g_cls = 0, g_type = 0;
float g_dist = 1e25f;
}  // namespace
// With the linker's wrap option, calls to prx_taws_intf_get_alrt land here, so no TAWS region is
// needed. The function has to stand outside the unnamed namespace, which would give it internal
// linkage and hide it from the linker. Either pointer may be null; the one named level receives
// the alert type.
extern "C" uint8_t __wrap_prx_taws_intf_get_alrt(uint8_t* level, float* dist) {
  if (level) *level = g_type;
  if (dist) *dist = g_dist;
  return g_state;
}
extern "C" uint8_t __wrap_prx_taws_intf_get_byte301(void) { return g_cls; }

namespace {

class MpmTawsLgnd : public MpmTest {
 protected:
  // The alert values are put back before mpm_taws_lgnd_init, so anything it reads through the
  // wrapped functions is the default and not the last test's.
  void SetUp() override {
    MpmTest::SetUp();
    g_state = 1, g_cls = 0, g_type = 0, g_dist = 1e25f;
    mpm_taws_lgnd_init();
  }
  // g_type and g_dist keep their values until the next SetUp.
  void TearDown() override {
    g_state = 1, g_cls = 0;
    MpmTest::TearDown();
  }
  // A view on its own 640 x 480 canvas.
  struct canvas {
    // The pixels start at 0, so a nonzero pixel was drawn. bm.pixels points into this vector: a
    // copied canvas would still draw into the first one's pixels, so use it where it was made.
    std::vector<uint8_t> px = std::vector<uint8_t>(640 * 480, 0);
    GFX_bm bm{};
    GFX_ctx ctx{};
    canvas() {
      bm.pixels = px.data();
      bm.width = 640, bm.height = 480, bm.stride = 640, bm.bpp = 8;
      GFX_init_ctx(&ctx, &bm, 0);
      GFX_set_clip(&ctx, 0, 0, 640, 480);
    }
    // No bounds check: x must be 0 to 639 and y 0 to 479.
    uint8_t at(int x, int y) const { return px[y * 640 + x]; }
  };
  // The window is written straight into the view without a geometry request, so the places the
  // tests expect are counted from the right edge 640 and the bottom edge 480.
  mpm_view* view640() {
    mpm_view* v = view(open(1, 0, 9));
    v->dsp_x = 0, v->dsp_y = 0, v->dsp_w = 640, v->dsp_h = 480;
    return v;
  }
  // Counts since the last kf::clear_sends(), so clear before the step under test. Events to the
  // map's own main task are left out.
  static size_t client_events() {
    size_t n = 0;
    for (const auto& s : kf::sends()) n += s.kind == kf::sent::EVNT && s.to != MPM_TSK_MAIN;
    return n;
  }
};

TEST_F(MpmTawsLgnd, StatusBoxColoursFollowTheStateAndClass) {
  mpm_view* v = view640();
  struct row {
    uint8_t state, cls, fill;
  } rows[] = {{4, 2, 10}, {4, 1, 12}, {3, 0, 12}, {2, 2, 16}, {6, 1, 10}, {1, 2, 5}};
  for (const row& r : rows) {
    // A fresh canvas for each row, or colours left by the row before would be found in the scan.
    canvas c;
    g_state = r.state, g_cls = r.cls;
    mpm_taws_draw_status(&c.ctx, v);
    // The box starts at 640 - mpm_lyt(8), 480 - mpm_lyt(18) - 28. Three pixels further in each way
    // the probe is past the edge and reads the plain fill.
    const int x = 640 - mpm_lyt(8) + 3, y = 480 - mpm_lyt(18) - 28 + 3;
    // The unary plus makes the bytes ints, so a failure prints numbers and not characters.
    EXPECT_EQ(+c.at(x, y), +r.fill) << +r.state << " " << +r.cls;
    // The text colour shows inside the box where the glyphs are.
    bool white = false, black = false;
    // Of the box's 28 rows this scans 3 to 23, leaving the edges out so that their colours cannot
    // pass for text.
    for (int yy = y; yy < y + 21; ++yy)
      for (int xx = x; xx < x + mpm_lyt(8) - 7; ++xx) white |= c.at(xx, yy) == 16, black |= c.at(xx, yy) == 0;
    if (r.state == 4 && r.cls == 2) {
      EXPECT_TRUE(white) << "white PULL UP";
    }
    if (r.state == 4 && r.cls == 1) {
      EXPECT_TRUE(black) << "black TERRAIN";
    }
  }
}

TEST_F(MpmTawsLgnd, TheOverlaysTextsAreAtTheirIds) {
  // A hex escape takes in every hex digit after it; the space before MODE is what ends \xAE.
  struct row {
    uint16_t id;
    const char* text;
  } rows[] = {{3936, "STORMSCOPE\xAE MODE"}, {3940, "STRIKE RATE"}, {3941, "STRIKE"}, {779, "CELL"},
              {4033, "TAWS FAIL"},          {4036, "TAWS TEST"},   {4054, "TERRAIN FAIL"}, {4055, "TERRAIN"},
              {4056, "TERRAIN TEST"},       {4120, "TNA MUTE ON"}, {2598, "LIGHTED OBSTACLE"},
              {2772, "MEASURE POINTER"}};
  for (const row& r : rows) EXPECT_STREQ(TXT_get_string(r.id), r.text) << r.id;
}

// Drawing is what compares the state with the one drawn before, so each case first draws its
// starting state and then clears the sends. Otherwise the step into the starting state could be
// counted too.
TEST_F(MpmTawsLgnd, ATestOrFailureStateIsToldToTheClientsAWarningAfterACautionIsNot) {
  mpm_view* v = view640();
  canvas c;
  g_state = 3;
  mpm_taws_draw_status(&c.ctx, v);
  kf::clear_sends();
  g_state = 4;
  mpm_taws_draw_status(&c.ctx, v);
  EXPECT_EQ(client_events(), 0u) << "3 to 4";
  g_state = 3;
  mpm_taws_draw_status(&c.ctx, v);
  kf::clear_sends();
  g_state = 7;
  mpm_taws_draw_status(&c.ctx, v);
  EXPECT_EQ(client_events(), 1u) << "3 to 7";
  kf::clear_sends();
  g_state = 7;
  mpm_taws_draw_status(&c.ctx, v);
  EXPECT_EQ(client_events(), 0u) << "no change";
  // No clear is needed here: the count was just shown to be 0, so the one event belongs to 7 to 8.
  g_state = 8;
  mpm_taws_draw_status(&c.ctx, v);
  EXPECT_EQ(client_events(), 1u) << "7 to 8";
}

// Places are pixels up the scale in rows of h. From -2000 ft to 0 ft are two rows, 18 pixels, so
// -1500 ft is 500 x 18 / 2000 = 4.5, cut to 4. Values off either end stop at 0 and at 12 x 9 =
// 108.
TEST_F(MpmTawsLgnd, TheAltitudeScalePlacesFrom28000FtAtTheTopRowNeverAboveRow12) {
  const int32_t h = 9;
  EXPECT_EQ(mpm_taws_scale_place(-5000.0f, h), 0);
  EXPECT_EQ(mpm_taws_scale_place(-2000.0f, h), 0);
  EXPECT_EQ(mpm_taws_scale_place(-1500.0f, h), 4);
  EXPECT_EQ(mpm_taws_scale_place(0.0f, h), 2 * h);
  EXPECT_EQ(mpm_taws_scale_place(28000.0f, h), 11 * h);
  EXPECT_EQ(mpm_taws_scale_place(29000.0f, h), 11 * h + 4);
  EXPECT_EQ(mpm_taws_scale_place(90000.0f, h), 12 * h);
  // Just under 28000 ft may share pixel 99 with it but must not pass it.
  EXPECT_LT(mpm_taws_scale_place(27999.0f, h), 11 * h + 1);
}

TEST_F(MpmTawsLgnd, NothingPaintedDrawsNoElevBoxAndNoBracket) {
  // The terrain database's region holds only zeros and no terrain is drawn in this test, so there
  // are no painted elevations for the legend to show.
  kf::rgn_set(10, kf::bytes(256, 0));
  mpm_view* v = view640();
  v->cnfg_flags2 |= 0x3;
  v->terr.sttng_3069 = v->terr.sttng_3070 = 1;
  v->cls_range[9] = MPM_RANGE_ALL;
  canvas c;
  mpm_taws_draw_legend(v, &c.ctx);
  // The ELEV box would take the 59 rows directly above the colour scale.
  const int32_t top = 480 - mpm_lyt(18) - mpm_lyt(10) - 59;
  int drawn = 0;
  for (int y = top; y < top + 59; ++y)
    for (int x = 640 - mpm_lyt(3); x < 640; ++x) drawn += c.at(x, y) != 0;
  // These bounds serve only the failure message.
  int miny = 999, maxy = -1;
  for (int y = top; y < top + 59; ++y)
    for (int x = 640 - mpm_lyt(3); x < 640; ++x)
      if (c.at(x, y)) miny = std::min(miny, y), maxy = std::max(maxy, y);
  EXPECT_EQ(drawn, 0) << "no ELEV box " << miny << ".." << maxy << " top " << top;
  // The colour scale itself is drawn.
  int scale = 0;
  for (int y = top + 59; y < 480; ++y)
    for (int x = 640 - mpm_lyt(3); x < 640; ++x) scale += c.at(x, y) != 0;
  // Without this the test would also pass if the legend had drawn nothing at all.
  EXPECT_GT(scale, 0);
}

// The relative legend's "-1000" and " -100" labels stand at their given place unless their text
// reaches the outline two pixels left of the colour bars; then they move left, as far as the font
// needs, and stay inside the legend's panel.
TEST_F(MpmTawsLgnd, TheRelativeLegendsLabelsEndClearOfItsBars) {
  const int32_t panel_x = 640 - mpm_lyt(8), bx = panel_x + mpm_lyt(8) - mpm_lyt(7) - 6;
  const int32_t given = panel_x + mpm_lyt(3) / 2 + 20, outline = bx - 2;
  // Finds the first and last columns a text really marks. With no ink x0 stays 640 and x1 stays
  // -1, which the ASSERT_GE below catches.
  auto ink = [](const char* text, int32_t x, int* x0, int* x1) {
    canvas c;
    mpm_ovl_text(&c.ctx, 6, text, x, 100, 16, 1);
    *x0 = 640, *x1 = -1;
    for (int y = 80; y < 110; ++y)
      for (int px = 0; px < 640; ++px)
        if (c.at(px, y)) *x0 = std::min(*x0, px), *x1 = std::max(*x1, px);
  };
  for (const char* text : {"-1000\x80", " -100\x80"}) {
    int x0 = 0, x1 = 0;
    ink(text, mpm_taws_rel_lbl_x(given, bx, text), &x0, &x1);
    ASSERT_GE(x1, x0) << text;
    // Leaves at least one blank column between the text and the outline.
    EXPECT_LT(x1, outline - 1) << text << " ends at " << x1 << ", the outline at " << outline;
    EXPECT_GT(x0, panel_x) << text;
  }
  // A text clear of the bars at its place keeps it.
  EXPECT_EQ(mpm_taws_rel_lbl_x(given - 60, bx, "-1"), given - 60);
}

using MpmTawsDbg = MpmTawsLgnd;

// The alias gives these tests a suite name of their own on the same fixture.
TEST_F(MpmTawsDbg, TheTableNeedsALargeViewAndShowsBlanksWithoutTheRegion) {
  mpm_view* v = view640();
  mpm_taws_dbg_set(v, 1);
  v->dsp_w = 700, v->dsp_h = 600;
  EXPECT_FALSE(mpm_taws_dbg_shown(v)) << "700 pixels are not wider than 8 x metric 3";
  v->dsp_w = 800;
  EXPECT_TRUE(mpm_taws_dbg_shown(v));
  v->dsp_h = 472;
  EXPECT_FALSE(mpm_taws_dbg_shown(v));
  v->dsp_h = 600;
  mpm_taws_dbg_set(v, 0);
  EXPECT_FALSE(mpm_taws_dbg_shown(v));
  char rows[40][2][48];
  const uint32_t n = mpm_taws_dbg_rows(rows, 40);
  // Reads rows as they are at the call, so it also serves the second fill below. An unknown name
  // gives "?", which fails the comparison.
  auto value = [&](const char* name) {
    for (uint32_t i = 0; i < n; ++i)
      if (strcmp(rows[i][0], name) == 0) return std::string(rows[i][1]);
    return std::string("?");
  };
  EXPECT_EQ(value("TAWS FLIGHT PHASE"), "INVALID");
  EXPECT_EQ(value("HEIGHT ABOVE TERRAIN"), "_____");
  EXPECT_EQ(value("DEPARTURE HEIGHT"), "_____");
  EXPECT_EQ(value("DESTINATION DISTANCE"), "_____");
  EXPECT_EQ(value("PDA ANGLE"), "_____");
  EXPECT_EQ(value("ALTITUDE"), "INVALID");
  EXPECT_EQ(value("TAWS STATUS"), "_____");
  // Alert type 1 with a published distance: no distance and no time.
  g_type = 1, g_dist = 5000.0f, g_state = 3;
  const uint32_t m = mpm_taws_dbg_rows(rows, 40);
  // value() still searches n rows, so the second fill must have as many.
  ASSERT_EQ(m, n);
  EXPECT_EQ(value("ALERT TYPE"), "NCR CAUTION");
  EXPECT_EQ(value("ALERT DISTANCE / TIME"), "_____ / _____");
  EXPECT_EQ(value("TAWS STATUS"), "CAUTION");
  // Drawn on a large enough view: green text on black in the table's rows.
  mpm_taws_dbg_set(v, 1);
  v->dsp_w = 640, v->dsp_h = 480;
  canvas none;
  mpm_taws_draw_dbg(v, &none.ctx);
  EXPECT_EQ(std::count(none.px.begin(), none.px.end(), 11), 0) << "too small";
  // The canvas type is fixed at 640 x 480, too small for the table, so this view needs its own
  // buffer.
  std::vector<uint8_t> big(1024 * 700, 0);
  GFX_bm bm{};
  bm.pixels = big.data(), bm.width = 1024, bm.height = 700, bm.stride = 1024, bm.bpp = 8;
  GFX_ctx ctx{};
  GFX_init_ctx(&ctx, &bm, 0);
  GFX_set_clip(&ctx, 0, 0, 1024, 700);
  v->dsp_w = 1024, v->dsp_h = 700;
  mpm_taws_draw_dbg(v, &ctx);
  EXPECT_GT(std::count(big.begin(), big.end(), 11), 100);
}

TEST_F(MpmTawsDbg, VelocityAndVerticalSpeedNeedAThreeDimensionalFixAndAGroundSpeed) {
  pvt_intf_init();
  uint8_t* pvt = kf::pvt_build_region();
  auto velocity = [&]() {
    char rows[40][2][48];
    const uint32_t n = mpm_taws_dbg_rows(rows, 40);
    for (uint32_t i = 0; i < n; ++i)
      if (strcmp(rows[i][0], "VELOCITY / VS") == 0) return std::string(rows[i][1]);
    return std::string("?");
  };
  // 51.44 m/s is 100 knots; 2.54 m/s is 2.54 x 60 / 0.3048 = 500 ft a minute, and -5.08 m/s is
  // -1000.
  struct {
    uint16_t fix;
    float gs, vs;
    const char* want;
  } cases[] = {
      {PVT_THREE_D, 51.44f, 2.54f, "100 KT / 500 FPM"},
      {PVT_THREE_D_DIFF, 51.44f, -5.08f, "100 KT / -1000 FPM"},
      {2, 51.44f, 2.54f, "_____ / _____"},            // two-dimensional: no vertical speed
      {PVT_THREE_D, 0.0f, 2.54f, "_____ / _____"},    // standing still
      {PVT_THREE_D, 1e25f, 2.54f, "_____ / _____"},
  };
  for (const auto& k : cases) {
    kf::put_u16(pvt, PVT_OFS_FIX, k.fix);
    kf::put_f32(pvt, PVT_OFS_GS, k.gs);
    // The speed is flagged valid in every case, so the blanks come from the fix or from the speed
    // itself.
    kf::put_u8(pvt, PVT_OFS_GS_VALID, 1);
    kf::put_f32(pvt, PVT_OFS_VEL_UP, k.vs);
    EXPECT_EQ(velocity(), k.want) << k.fix << " " << k.gs << " " << k.vs;
  }
  // The fixture's TearDown does not do this, so the test itself resets the position interface
  // after using its region.
  pvt_intf_init();
}

}  // namespace
