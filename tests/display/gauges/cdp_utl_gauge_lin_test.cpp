// The linear scale gauge on the page's canvas: value positions in both orientations, the digital
// part above a moved scale, the pointers' valid flags, the title row by display variant.
#include <gtest/gtest.h>

#include "cdp_utl_gauge.h"
#include "cdp_utl_gauge_types.h"
#include "fld_test_fixture.h"

namespace {

constexpr uint32_t VERT = 0x200000, REV = 0x2;

cdp_utl_gauge_rec rec(float a, float b = 0, float c = 0) {
  cdp_utl_gauge_rec r = {};
  r.valid[0] = r.valid[1] = r.valid[2] = 1;
  r.min = 0;
  r.max = 100;
  r.norm_end = r.hi_caut_end = r.hi_warn_end = 100;
  r.ptr_val[0] = r.rdout_val[0] = a;
  r.ptr_val[1] = r.rdout_val[1] = b;
  r.ptr_val[2] = r.rdout_val[2] = c;
  return r;
}

class GaugeLin : public FieldTest {
 protected:
  uint32_t run(const cdp_utl_gauge_desc& d, cdp_utl_gauge_rec* r, uint16_t op = CDP_FLD_EV_DRAW, int16_t y = 10) {
    const uint32_t pos = pos_word(40, y);
    const fld_msg m = ev(op);
    return cdp_utl_gauge_lin_hndlr(ctx, &d, &pos, r, m.data());
  }
  int top_row(int x0, int x1, int y0, int y1) const {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (px(x, y) != 0) return y;
    return -1;
  }
};

TEST_F(GaugeLin, ValuePositionsInBothOrientations) {
  const struct {
    uint32_t flags;
    float v, min, max;
    int32_t at;
  } cases[] = {
      {0, 0, 0, 100, 11},      {0, 100, 0, 100, 111},  {0, 50, 0, 100, 61},   {0, 50.5f, 0, 100, 62},
      {REV, 0, 0, 100, 111},   {REV, 100, 0, 100, 11}, {0, 7, 5, 5, 11},      {REV, 7, 5, 5, 111},
      {VERT, 0, 0, 100, 121},  {VERT, 100, 0, 100, 21}, {VERT | REV, 0, 0, 100, 21},
      {VERT | REV, 100, 0, 100, 121}, {VERT, 7, 5, 5, 21}, {VERT | REV, 7, 5, 5, 121},
  };
  for (const auto& c : cases) {
    const cdp_utl_gauge_desc d = {CDP_GAUGE_LIN, c.flags, 101, 101, 0, 5, 0};
    cdp_utl_gauge_rec r = rec(0);
    r.min = c.min;
    r.max = c.max;
    EXPECT_EQ(cdp_utl_gauge_lin_pos(&d, &r, 10, 20, c.v), c.at) << c.flags << " " << c.v;
  }
}

TEST_F(GaugeLin, DigitalPartMovesTheScaleAndAloneFlashes) {
  // One value: the base line on the scale's bottom row, 26 rows lower under the readouts.
  for (uint32_t dgtl : {0u, uint32_t(CDP_GAUGE_RDOUTS)}) {
    clear_page();
    const cdp_utl_gauge_desc d = {CDP_GAUGE_LIN, CDP_GAUGE_NO_LABEL | dgtl, 100, 20, 0, 5, 0};
    cdp_utl_gauge_rec r = rec(50);
    r.valid[0] = 0;  // no pointer over the line
    EXPECT_EQ(run(d, &r), 1u);
    const int base = 10 + 20 + (dgtl ? 26 : 0);
    EXPECT_EQ(px(45, base), 15) << dgtl;
    EXPECT_NE(px(45, 30 + (dgtl ? 0 : 26)), 15) << dgtl;
  }
  clear_page();
  const cdp_utl_gauge_desc d = {CDP_GAUGE_LIN, CDP_GAUGE_RDOUTS, 100, 20, 0, 5, 0};
  cdp_utl_gauge_rec r = rec(50);
  run(d, &r, CDP_FLD_EV_BLINK_OFF);
  EXPECT_EQ(count(0, 36, W - 1, H - 1, 15), 0);  // nothing of the scale
  EXPECT_GT(count(0, 0, W - 1, 35, 15), 0);      // the readout and title
}

TEST_F(GaugeLin, TheFirstPointerNeedsAValidFlagOfExactlyOne) {
  for (uint8_t valid : {1, 2}) {
    clear_page();
    const cdp_utl_gauge_desc d = {CDP_GAUGE_LIN, CDP_GAUGE_NO_LABEL | CDP_GAUGE_CNT2, 100, 20, 0, 5, 0};
    cdp_utl_gauge_rec r = rec(50, 50);
    r.valid[0] = valid;
    r.valid[1] = 2;  // any non-zero flag draws the second
    run(d, &r);
    // The first pointer's triangle stands above the scale (rows 6..20), the second below it.
    EXPECT_EQ(count(60, 0, 120, 9, 15) > 0, valid == 1) << int(valid);
    EXPECT_GT(count(60, 31, 120, 40, 15), 0);
  }
}

TEST_F(GaugeLin, TheTitleRowDependsOnTheDisplayVariant) {
  int rows[2];
  for (uint8_t v : {0, 1}) {
    clear_page();
    ctx->dspl_size = v;
    const cdp_utl_gauge_desc d = {CDP_GAUGE_LIN, 0, 100, 30, 0, 5, 0};
    cdp_utl_gauge_rec r = rec(0);
    r.valid[0] = 0;
    run(d, &r, CDP_FLD_EV_DRAW, 60);
    rows[v] = top_row(0, W - 1, 0, 59);
  }
  EXPECT_GE(rows[0], 0);
  EXPECT_EQ(rows[1], rows[0] + 1);
}

}  // namespace
