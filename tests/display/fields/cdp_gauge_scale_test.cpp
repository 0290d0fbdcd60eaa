// The composite gauges: the scale gauge's column, ticks, bands and bar labels over its cylinder
// bar graph; the dial over its background; the two-sided bar gauge's bars, pointers and invalid
// forms; and what their blink phases leave alone.
#include "cdp_gauge_scale.h"

#include <cmath>

#include "fld_test_fixture.h"
#include "gauge_test_util.h"

namespace {

constexpr uint32_t BAND_CLR = 0xFF123456u;

cdp_gauge_scale scale3() {
  cdp_gauge_scale s{};
  s.count = 3;
  s.min = 0, s.max = 100;
  const float v[] = {40, 80, 100};
  const uint8_t z[] = {1, 1, 10};
  for (int i = 0; i < 3; ++i) s.val[i] = v[i], s.zone[i] = z[i], s.extra[i] = BAND_CLR;
  return s;
}

class GaugeFields : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    gt::build_tex_store();
    kf::clear_gdi_calls();
  }
  uint32_t send(uint32_t type, void* g, uint16_t op = CDP_FLD_EV_DRAW) {
    const uint32_t desc = type;
    fld_msg m = ev(op);
    return cdp_fld_type_get(type)->handler(ctx, &desc, nullptr, g, m.data());
  }
  static bool any_colour(uint32_t c) {
    for (const auto& p : gt::prims())
      for (const auto& v : p.v)
        if (v.colour == int64_t{c}) return true;
    return false;
  }
  // Red diagonals of an invalid box above the line y (all when y is large).
  static bool any_red(float above = 1e9f) {
    for (const auto& p : gt::prims())
      if (!p.v.empty() && (p.v[0].colour & 0xFFFFFF) == 0xFF0000 && p.v[0].y < above) return true;
    return false;
  }
};

TEST_F(GaugeFields, ScaleGaugeColumnTicksBandsAndLabels) {
  const cdp_gauge_scale s = scale3();
  cdp_gauge_scl g;
  for (float w : {60.0f, 40.0f}) {
    cdp_gauge_scale_init(&g, "EGT", &s, 10, 100, w, 200, 6);
    EXPECT_EQ(g.axis.col_w, 10) << w;
  }
  cdp_gauge_scale_init(&g, "EGT", &s, 10, 100, 140, 200, 6);
  EXPECT_EQ(g.axis.col_w, 14);
  EXPECT_EQ(g.bars.x, 24);
  EXPECT_EQ(g.band_cnt, 3);
  for (int i = 3; i < 10; ++i) {
    EXPECT_EQ(g.bars.rngs[i].lim, 9.9e24f);
    EXPECT_EQ(g.bars.rngs[i].zone, 6);
  }
  // The bar labels in two rows over the bars, the bar graph's own readout off.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(g.bars.rdouts[i].y, i % 2 ? 70 : 96) << i;
    EXPECT_EQ(g.bars.rdouts[i].x, g.bars.nums[i].x);
    EXPECT_EQ(g.bars.rdouts[i].fy, 1.0f);
  }
  EXPECT_EQ(g.bars.rdout_clr_mode, 1);
  // Ticks: 11 with a long one every 5th; without a minor step 3, all long.
  EXPECT_EQ(cdp_gauge_scale_draw_ticks(50, 10, 1.0f, &g), 11u);
  for (int i = 0; i < 11; ++i)
    EXPECT_FLOAT_EQ(g.marks[i].x2 - g.marks[i].x1, i % 5 == 0 ? 14.0f : 8.4f) << i;
  EXPECT_EQ(cdp_gauge_scale_draw_ticks(50, 0, 1.0f, &g), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(g.marks[i].x2 - g.marks[i].x1, 14.0f);
  EXPECT_FLOAT_EQ(g.marks[1].y1, 200);
  // A step of 0 gives no ticks instead of never ending.
  EXPECT_EQ(cdp_gauge_scale_draw_ticks(0, 0, 1.0f, &g), 0u);
  cdp_gauge_scale_draw_ticks(50, 0, 1.0f, &g);
  cdp_gauge_scale_add_lbls(50, 1, "%.0f", 1.0f, 1, &g);
  EXPECT_STREQ(g.marks[2].lbl.text, "100");
  EXPECT_EQ(g.marks[2].lbl.fx, 1.0f);
}

TEST_F(GaugeFields, ScaleGaugeDrawsItsBarLabelsUnlessHiddenAndNoBandsOnBlinks) {
  const cdp_gauge_scale s = scale3();
  cdp_gauge_scl g;
  cdp_gauge_scale_init(&g, "EGT", &s, 10, 100, 140, 200, 6);
  cdp_gauge_val_src src[6] = {{0, 50, 50}, {0, 60, 60}, {0, 9.9e24f, 9.9e24f}, {0, 20, 20}, {0, 30, 30}, {0, 40, 40}};
  cdp_gauge_multi_bind_vals(src, 6, 1, &g.bars);
  EXPECT_EQ(send(111, &g), CDP_FLD_NOT_TAKEN);
  EXPECT_TRUE(any_colour(BAND_CLR));
  EXPECT_FALSE(any_red(100)) << "an invalid label shows no box while its bar shows";
  EXPECT_TRUE(any_red()) << "the bar graph outlines the invalid bar";
  const size_t full = gt::prims().size();
  kf::clear_gdi_calls();
  EXPECT_EQ(send(111, &g, CDP_FLD_EV_BLINK_ON), CDP_FLD_NOT_TAKEN);
  EXPECT_FALSE(any_colour(BAND_CLR));
  EXPECT_LT(gt::prims().size(), full);
  // Bars hidden: the invalid label gets its box.
  g.bars.hide_bars = 1;
  kf::clear_gdi_calls();
  send(111, &g);
  EXPECT_TRUE(any_red(100));
  // Labels hidden: no labels, no boxes, no lines to the bars.
  g.hide_lbls = 1;
  g.hide_graph = 1;
  kf::clear_gdi_calls();
  send(111, &g, CDP_FLD_EV_BLINK_OFF);
  EXPECT_TRUE(gt::prims().empty());
  EXPECT_EQ(send(111, &g, CDP_FLD_EV_KEY), CDP_FLD_NOT_TAKEN);
}

TEST_F(GaugeFields, DialOverItsBackground) {
  const cdp_gauge_scale s = scale3();
  cdp_gauge_dial_inset g;
  cdp_gauge_dial_init_inset(&g, "RPM", &s, 0, 0, 200, 200);
  EXPECT_EQ(g.tex, 47u);
  EXPECT_FLOAT_EQ(g.dial.x, 15);
  EXPECT_FLOAT_EQ(g.dial.w, 170);
  cdp_gauge_dial_init_inset2(&g, "RPM", &s, 0, 0, 200, 200);
  EXPECT_EQ(g.dial.start, 170);
  EXPECT_EQ(send(110, &g), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(send(110, &g, CDP_FLD_EV_BLINK_ON), CDP_FLD_NOT_TAKEN);
}

TEST_F(GaugeFields, BarGaugeBarsPointersAndInvalidColumns) {
  const cdp_gauge_scale s = scale3();
  cdp_gauge_bar g;
  cdp_gauge_bar_init_dual(&g, "FUEL", &s, 100, 100, 200, 100);
  EXPECT_EQ(g.col_cnt, 2);
  EXPECT_EQ(g.sides[0].band_cnt, 3);
  EXPECT_LT(g.sides[0].bands[0].x, g.sides[0].col.x) << "side 0's bands left of its axis";
  EXPECT_GE(g.sides[1].bands[0].x, g.sides[1].col.x) << "side 1's right of it";
  cdp_gauge_val_src src[2] = {{0, 150, 150}, {0, 9.9e24f, 9.9e24f}};
  const void* next = cdp_gauge_pair_bind_vals(src, 2, 1, &g);
  EXPECT_EQ(next, reinterpret_cast<const uint8_t*>(src + 2) + 8);
  float ptr = 50;
  g.sides[0].ptr = &ptr;
  EXPECT_EQ(send(109, &g), CDP_FLD_NOT_TAKEN);
  EXPECT_FLOAT_EQ(g.sides[0].bar.h, 100) << "above the scale's top: the full length";
  EXPECT_TRUE(any_red()) << "side 1's invalid value outlines its column";
  EXPECT_TRUE(any_colour(0xFF00FFFF)) << "the pointer";
  // Ticks both sides, in opposite directions; blinks redraw no bands, axes or ticks.
  EXPECT_EQ(cdp_gauge_draw_ticks_both(50, 10, 1.0f, &g), 11u);
  EXPECT_LT(g.sides[0].marks[0].x2, g.sides[0].marks[0].x1);
  EXPECT_GT(g.sides[1].marks[0].x2, g.sides[1].marks[0].x1);
  kf::clear_gdi_calls();
  send(109, &g, CDP_FLD_EV_BLINK_OFF);
  EXPECT_FALSE(any_colour(BAND_CLR));
  for (const auto& p : gt::prims()) EXPECT_NE(p.kind, GDI_PRIM_LINES) << "no ticks or axes";
  // Marks stop at slot 49.
  for (int i = 0; i < 45; ++i) cdp_gauge_bar_add_mark_both(10, 0.5f, &g);
  EXPECT_EQ(g.sides[0].mark_cnt, 50);
  EXPECT_EQ(send(109, &g, CDP_FLD_EV_KEY), CDP_FLD_NOT_TAKEN);
}

}  // namespace
