// The chart view of the airport page's chart tabs: the chart window, bars, list and scale of each
// tab, layout and build; the scroll bars' values from a chart rectangle (odd and even extents,
// the pan, a chart that fits); the zoom and pan that fit a new chart (by width when upright,
// else by height); the field kept across a layout switch; the scale's sections and length.
#include <gtest/gtest.h>

#include "cdp_apt_chrt_view.h"
#include "krnl_fake.h"

namespace {

TEST(AptChrtView, WindowsBarsListAndScalePerTabLayoutAndBuild) {
  const struct {
    uint8_t tab, size;
    bool full, strip;
    int16_t x, y, w, h, vx, vlen, hx, hy, hlen;
    uint32_t code;
    int16_t lx, ly, sw, sx, sy;
  } cases[] = {
      {CDP_APT_CHRT_APPR, 0, false, false, 0, 0, 574, 672, 574, 678, 0, 672, 580, 0x1026, 604, 182, 250, 611, 257},
      {CDP_APT_CHRT_APPR, 0, false, true, 59, 0, 515, 672, 574, 678, 59, 672, 521, 0x1026, 604, 182, 250, 611, 257},
      {CDP_APT_CHRT_APPR, 0, true, false, 0, 36, 859, 622, 859, 621, 0, 672, 587, 0x1186, 229, 22, 284, 576, 20},
      {CDP_APT_CHRT_APPR, 0, true, true, 59, 36, 800, 622, 859, 621, 59, 672, 528, 0x1186, 229, 22, 284, 576, 20},
      {CDP_APT_CHRT_PROC, 0, true, false, 0, 36, 858, 622, 858, 621, 0, 672, 587, 0x1186, 229, 22, 284, 576, 20},
      {CDP_APT_CHRT_PROC, 0, true, true, 59, 36, 799, 622, 858, 621, 59, 672, 528, 0x1186, 229, 22, 284, 576, 20},
      {CDP_APT_CHRT_APT, 0, true, true, 59, 36, 799, 622, 858, 621, 59, 672, 528, 0x1186, 229, 22, 284, 576, 20},
      {CDP_APT_CHRT_APT, 0, false, false, 0, 0, 574, 672, 574, 678, 0, 672, 580, 0x1026, 604, 182, 250, 611, 573},
      {CDP_APT_CHRT_APPR, 1, false, true, 59, 0, 420, 676, 479, 680, 59, 676, 424, 0x0826, 503, 152, 226, 509, 215},
      {CDP_APT_CHRT_APPR, 1, true, false, 0, 36, 735, 630, 735, 629, 0, 676, 488, 0x0986, 205, 19, 208, 526, 17},
      {CDP_APT_CHRT_PROC, 1, true, true, 59, 36, 675, 630, 734, 629, 59, 676, 429, 0x0986, 205, 19, 208, 526, 17},
      {CDP_APT_CHRT_APT, 1, false, false, 0, 0, 479, 676, 479, 680, 0, 676, 483, 0x0826, 503, 152, 226, 509, 604},
      // The weather chart tab's scale box lies below its taller METAR and TAF boxes.
      {CDP_APT_CHRT_WX, 0, false, false, 0, 0, 574, 672, 574, 678, 0, 672, 580, 0x1026, 604, 182, 250, 611, 573},
      {CDP_APT_CHRT_WX, 1, false, false, 0, 0, 479, 676, 479, 680, 0, 676, 483, 0x0826, 503, 152, 226, 509, 629},
      {CDP_APT_CHRT_WX, 2, false, true, 59, 0, 420, 704, 479, 708, 59, 704, 424, 0x0826, 503, 152, 226, 509, 629},
      {CDP_APT_CHRT_APPR, 2, true, true, 59, 36, 676, 658, 735, 657, 59, 704, 429, 0x0986, 205, 19, 208, 526, 17},
      {CDP_APT_CHRT_PROC, 2, true, false, 0, 36, 734, 658, 734, 657, 0, 704, 488, 0x0986, 205, 19, 208, 526, 17},
      {CDP_APT_CHRT_APT, 2, false, false, 0, 0, 479, 704, 479, 708, 0, 704, 483, 0x0826, 503, 152, 226, 509, 629},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.tab) << " " << int(c.size) << " " << c.full << " " << c.strip);
    cdp_apt_chrt_lay l{};
    ASSERT_TRUE(cdp_apt_chrt_layout(c.tab, c.size, c.full, c.strip, &l));
    EXPECT_EQ(l.wnd_x, c.x);
    EXPECT_EQ(l.wnd_y, c.y);
    EXPECT_EQ(l.wnd_w, c.w);
    EXPECT_EQ(l.wnd_h, c.h);
    EXPECT_EQ(l.vbar_x, c.vx);
    EXPECT_EQ(l.vbar_y, c.full ? 36 : 0);
    EXPECT_EQ(l.vbar_len, c.vlen);
    EXPECT_EQ(l.hbar_x, c.hx);
    EXPECT_EQ(l.hbar_y, c.hy);
    EXPECT_EQ(l.hbar_len, c.hlen);
    EXPECT_EQ(l.list_code, c.code);
    EXPECT_EQ(l.list_x, c.lx);
    EXPECT_EQ(l.list_y, c.ly);
    EXPECT_EQ(l.scale_w, c.sw);
    EXPECT_EQ(l.scale_x, c.sx);
    EXPECT_EQ(l.scale_y, c.sy);
    EXPECT_EQ(l.scale_word, c.full ? 1 : 0);
    EXPECT_EQ(l.scale_byte, c.full ? 5 : 0);
  }
  cdp_apt_chrt_lay l{};
  EXPECT_FALSE(cdp_apt_chrt_layout(4, 0, false, false, &l));
  EXPECT_FALSE(cdp_apt_chrt_layout(0, 3, false, false, &l));
}

TEST(AptChrtView, ScrollBarValues) {
  const struct {
    int32_t lo, hi, vis, pan;
    bool by_total;
    bool bar, own;
    uint16_t n, v, f;
  } cases[] = {
      {0, 1345, 672, 0, false, true, false, 1345, 672, 336},   // odd: as is; F = |672 - 1345| / 2
      {0, 1344, 672, 0, false, true, false, 1343, 672, 336},   // even: one less
      {0, 1344, 672, 0, true, true, false, 1343, 672, 335},    // F from N (the horizontal bar's rule)
      {0, 1345, 672, 100, false, true, false, 1345, 672, 236},
      {0, 1345, 672, 400, false, true, false, 1345, 672, 0},   // panned past half the overhang: 0
      {0, 672, 672, 0, false, true, true, 672, 672, 0},        // as high as the window: N = V, own thumb
      {0, 673, 672, 0, false, true, false, 673, 672, 0},
      {10, 300, 672, 5, false, true, true, 672, 672, 0},       // smaller than the window
      {40, 40, 672, 0, false, false, false, 0, 0, 0},          // empty: no bar
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " pan " << c.pan);
    cdp_apt_scrl_geom g{};
    bool own = !c.own;
    EXPECT_EQ(cdp_apt_chrt_scrl_val(c.lo, c.hi, c.vis, c.pan, c.by_total, &g, &own), c.bar);
    if (!c.bar) continue;
    EXPECT_EQ(own, c.own);
    EXPECT_EQ(g.total, c.n);
    EXPECT_EQ(g.vis, c.v);
    EXPECT_EQ(g.first, c.f);
  }
}

TEST(AptChrtView, NewChartFittedByWidthWhenUprightElseByHeight) {
  const struct {
    int32_t rect[4];
    double zoom;
    double want;
    int16_t pan_x, pan_y;
  } cases[] = {
      {{0, 0, 300, 800}, 1.0, 1.75, 0, 364},    // upright: 1.75 x 300 = 525 fits 574, 2.0 does not; |672 - 1400| / 2
      {{0, 0, 600, 800}, 1.0, 1.0, 0, 64},      // wider than the window even at 1.0: 1.0, (672 - 800) / 2
      {{0, 0, 200, 400}, 1.0, 2.75, 0, 214},    // every step fits: 2.75; |672 - 1100| / 2
      {{0, 0, 800, 200}, 1.0, 2.75, -574, 0},   // lying: by its height (2.75 x 200 = 550 <= 672)
      {{0, 0, 900, 300}, 1.0, 2.0, -574, 0},    // 2.0 x 300 = 600 fits, 2.25 x 300 = 675 does not
      {{0, 0, 1000, 700}, 1.0, 1.0, -574, 0},   // higher than the window at 1.0: 1.0
      {{-20, 0, 600, 1200}, 2.0, 1.75, 0, 714}, // width at 1.0: 300 (left edge below 1 counts as 0)
      {{0, 0, 300, 800}, 0.0, 1.75, 0, 364},    // a zoom of 0 counts as 1.0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rect[2] << "x" << c.rect[3] << " at " << c.zoom);
    const cdp_apt_chrt_fit f = cdp_apt_chrt_fit_new(c.rect, c.zoom, 574, 672);
    EXPECT_DOUBLE_EQ(f.zoom, c.want);
    EXPECT_EQ(f.pan_x, c.pan_x);
    EXPECT_EQ(f.pan_y, c.pan_y);
  }
}

TEST(AptChrtView, LayoutSwitchKeepsTheChartListSelected) {
  const struct {
    uint8_t fld;
    bool full;
    uint8_t want;
    bool crsr;
  } cases[] = {
      {3, true, 1, false}, {0, true, 0, false}, {1, true, 0, true},   {2, true, 0, true},
      {1, false, 3, false}, {0, false, 0, false}, {255, true, 255, false}, {255, false, 255, false},
  };
  for (const auto& c : cases) {
    bool crsr = !c.crsr;
    EXPECT_EQ(cdp_apt_chrt_switch_fld(c.fld, c.full, &crsr), c.want) << int(c.fld) << " " << c.full;
    EXPECT_EQ(crsr, c.crsr) << int(c.fld) << " " << c.full;
  }
}

TEST(AptChrtView, ScaleOnlyForAllAndPlanOverTwoInches) {
  for (uint8_t s = 0; s < 7; ++s) EXPECT_EQ(cdp_apt_chrt_has_scale(s), s == 1 || s == 3) << int(s);
  kf::reset();
  const uint8_t sizes[] = {0, 1, 2};
  const uint16_t want[] = {248, 214, 172};
  for (int i = 0; i < 3; ++i) {
    kf::var_set(12, &sizes[i], 1);
    EXPECT_EQ(cdp_apt_chrt_two_inch(), want[i]);
  }
  kf::reset();
}

}  // namespace
