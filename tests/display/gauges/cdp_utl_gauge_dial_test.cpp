// The dial gauge on the page's canvas: its angles, the scale arc over the top, ticks only for
// two or more, the upper warning band only below the maximum, the needle and its cross.
#include <gtest/gtest.h>

#include <cmath>

#include "cdp_utl_gauge.h"
#include "cdp_utl_gauge_types.h"
#include "fld_test_fixture.h"

namespace {

cdp_utl_gauge_rec rec(float v) {
  cdp_utl_gauge_rec r = {};
  r.valid[0] = 1;
  r.min = 0;
  r.max = 100;
  r.norm_end = 70;
  r.hi_caut_end = 85;
  r.hi_warn_end = 100;
  r.ptr_val[0] = r.rdout_val[0] = v;
  return r;
}

class GaugeDial : public FieldTest {
 protected:
  // A dial of radius 50 around (200, 60).
  uint32_t run(const cdp_utl_gauge_desc& d, cdp_utl_gauge_rec* r) {
    const uint32_t pos = pos_word(150, 10);
    const fld_msg m = ev(CDP_FLD_EV_DRAW);
    return cdp_utl_gauge_dial_hndlr(ctx, &d, &pos, r, m.data());
  }
  // Pixels of the colour on the circle of radius rr between two angles.
  int on_circle(float a0, float a1, float rr, uint8_t c) const {
    int n = 0;
    for (float a = a0; a <= a1; a += 1.0f) {
      const int x = int(std::lround(200 + rr * std::cos(a * 0.0174533f)));
      const int y = int(std::lround(60 - rr * std::sin(a * 0.0174533f)));
      n += px(x, y) == c;
    }
    return n;
  }
};

TEST_F(GaugeDial, AnglesRunFrom210DownToMinus15) {
  cdp_utl_gauge_rec r = rec(0);
  EXPECT_FLOAT_EQ(cdp_utl_gauge_dial_angle(&r, 0), 210);
  EXPECT_FLOAT_EQ(cdp_utl_gauge_dial_angle(&r, 100), 345);
  EXPECT_FLOAT_EQ(cdp_utl_gauge_dial_angle(&r, 40), 120);
  r.max = r.min = 5;
  EXPECT_FLOAT_EQ(cdp_utl_gauge_dial_angle(&r, 7), 210);
}

TEST_F(GaugeDial, TheScaleArcRunsOverTheTopAndTicksNeedTwo) {
  for (uint8_t n : {0, 1, 6}) {
    clear_page();
    const cdp_utl_gauge_desc d = {CDP_GAUGE_DIAL, CDP_GAUGE_NO_LABEL | CDP_GAUGE_TICKS, 100, 100, n, 5, 0};
    cdp_utl_gauge_rec r = rec(0);
    r.norm_end = r.hi_caut_end = r.hi_warn_end = 0;  // no bands over the arc
    r.valid[0] = 0;
    EXPECT_EQ(run(d, &r), 1u);
    EXPECT_GT(on_circle(100, 140, 50, 15), 30) << int(n);   // over the top
    EXPECT_EQ(on_circle(240, 300, 50, 15), 0) << int(n);    // never under the centre
    // Ticks reach 7 pixels in: at radius 46 only where a tick stands (210 for the minimum).
    EXPECT_EQ(on_circle(205, 215, 45.5f, 15) > 0, n >= 2) << int(n);
  }
}

TEST_F(GaugeDial, NoUpperWarningBandThatStartsAtTheMaximum) {
  for (float start : {85.0f, 100.0f}) {
    clear_page();
    const cdp_utl_gauge_desc d = {CDP_GAUGE_DIAL, CDP_GAUGE_NO_LABEL, 100, 100, 0, 5, 0};
    cdp_utl_gauge_rec r = rec(0);
    r.hi_caut_end = start;
    r.valid[0] = 0;
    run(d, &r);
    EXPECT_EQ(on_circle(-10, 10, 50, 8) > 0, start < 100) << start;
  }
}

TEST_F(GaugeDial, TheNeedleOrTheCross) {
  const cdp_utl_gauge_desc d = {CDP_GAUGE_DIAL, CDP_GAUGE_NO_LABEL, 100, 100, 0, 5, 0};
  cdp_utl_gauge_rec r = rec(40);  // 120 degrees: up and to the left
  run(d, &r);
  EXPECT_EQ(px(200 - 12, 60 - 21), 15);  // on the shaft at distance 24
  clear_page();
  r.valid[0] = 2;  // the flag must be exactly 1
  run(d, &r);
  EXPECT_GT(count(150, 10, 250, 110, 8), 0);
  EXPECT_NE(px(200 - 12, 60 - 21), 15);
}

}  // namespace
