// The multi-bar graph and the flap indicator on the page's canvas: bar width and segments, limit
// colours and the selected bar, peak marks indexed like the values, graphs that cannot be drawn,
// and the flap texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cdp_utl_gauge_cyl.h"
#include "fld_test_fixture.h"

namespace {

class GaugeCyl : public FieldTest {
 protected:
  std::vector<uint8_t> valid = std::vector<uint8_t>(8, 1), pvalid = std::vector<uint8_t>(8, 0);
  std::vector<float> init = std::vector<float>(8, 0), peak = std::vector<float>(8, 0);
  std::vector<uint8_t> sel = {1, 1};
  cdp_utl_gauge_cyl_rec rec(uint8_t g, uint8_t l) {
    return {g, l, valid.data(), 0, 100, 60, 80, nullptr, init.data(), peak.data(), pvalid.data(), sel.data()};
  }
  uint32_t send(const cdp_utl_gauge_cyl_desc& d, cdp_utl_gauge_cyl_rec* r, uint16_t op) {
    const uint32_t pos = pos_word(10, 10);
    const fld_msg m = ev(op);
    return cdp_utl_gauge_cyl_hndlr(ctx, &d, &pos, r, m.data());
  }
  // Segments of colour c in a bar's column, bottom row 10 + 5 * 10 - 1 = 59, segments 4 high.
  int segs(int x, uint8_t c) const {
    int n = 0;
    for (int k = 0; k < 10; ++k) n += px(x, 59 - 4 - 5 * k + 2) == c;
    return n;
  }
};

TEST_F(GaugeCyl, BarsOfSegmentsInTheirLimitColours) {
  // G 4, L 1, W 100: bw = (100 - 5 * 4 + 5) / 4 = 21; groups 26 apart.
  const cdp_utl_gauge_cyl_desc d = {CDP_GAUGE_CYL, 15 | (12 << 5), CDP_CYL_LIMITS, 100, 4, 10, {}};
  init = {0, 50, 70, 130, 0, 0, 0, 0};
  cdp_utl_gauge_cyl_rec r = rec(4, 1);
  EXPECT_EQ(cdp_utl_gauge_cyl_bar_w(&d, &r), 21);
  EXPECT_EQ(send(d, &r, CDP_FLD_EV_OPEN), 1u);
  ASSERT_NE(r.values, nullptr);
  EXPECT_NE(r.values, init.data());
  EXPECT_EQ(r.values[3], 130);
  send(d, &r, CDP_FLD_EV_DRAW);
  EXPECT_EQ(segs(20, 15), 0);   // at the minimum: none
  EXPECT_EQ(segs(46, 6), 5);    // group 1 is selected: cyan below the caution limit
  EXPECT_EQ(segs(72, 11), 7);   // caution
  EXPECT_EQ(segs(98, 8), 10);   // above the maximum: all, red
}

TEST_F(GaugeCyl, PeakMarksAreIndexedLikeTheValues) {
  // G 2, L 2, W 100: bw = (100 - 14 + 5) / 4 = 22; bar j of group i at 10 + 51 i + 24 j.
  const cdp_utl_gauge_cyl_desc d = {CDP_GAUGE_CYL, 15 | (12 << 5), CDP_CYL_PEAKS, 100, 4, 10, {}};
  init = {50, 50, 50, 50, 0, 0, 0, 0};
  cdp_utl_gauge_cyl_rec r = rec(2, 2);
  send(d, &r, CDP_FLD_EV_OPEN);
  pvalid[2] = 1;  // index G * j + i = 2: bar 1 of group 0
  peak[2] = 30;   // segment trunc(3 + 0.5 - 1) = 2
  pvalid[1] = 1;
  peak[1] = 4;    // below min + span / 2N: no mark
  send(d, &r, CDP_FLD_EV_DRAW);
  EXPECT_EQ(px(10 + 24 + 5, 59 - 4 - 5 * 2 + 2), 1);
  EXPECT_EQ(px(10 + 5, 59 - 4 - 5 * 2 + 2), 15);
  EXPECT_EQ(segs(10 + 51 + 5, 1), 0);
}

TEST_F(GaugeCyl, GraphsThatCannotBeDrawnDrawNothing) {
  for (const auto& gl : std::vector<std::pair<uint8_t, uint8_t>>{{0, 2}, {2, 0}, {8, 1}}) {
    clear_page();
    const cdp_utl_gauge_cyl_desc d = {CDP_GAUGE_CYL, 15 | (12 << 5), 0, 40, 4, 10, {}};
    cdp_utl_gauge_cyl_rec r = rec(gl.first, gl.second);
    float v[8] = {50, 50, 50, 50, 50, 50, 50, 50};
    r.values = v;
    send(d, &r, CDP_FLD_EV_DRAW);
    EXPECT_EQ(count(0, 0, W - 1, H - 1, 0), W * H) << int(gl.first) << " " << int(gl.second);
  }
}

TEST_F(GaugeCyl, FlapTexts) {
  const struct {
    float p;
    const char* text;
  } cases[] = {{0, "UP"}, {10, "UP"}, {15, "T/O"}, {20, "T/O"}, {30, "DN"}, {45, "///"}, {-1, "///"}};
  for (const auto& c : cases) {
    const cdp_utl_gauge_flaps_rec r = {1, c.p, 0, 10, 10, 20, 25, 40};
    EXPECT_STREQ(cdp_utl_gauge_flaps_text(&r), c.text) << c.p;
  }
  // Drawn: the box and its text, or its cross.
  const cdp_utl_gauge_flaps_desc d = {CDP_GAUGE_FLAPS, 50, 50};
  cdp_utl_gauge_flaps_rec r = {1, 15, 0, 10, 10, 20, 25, 40};
  const uint32_t pos = pos_word(10, 10);
  const fld_msg m = ev(CDP_FLD_EV_DRAW);
  EXPECT_EQ(cdp_utl_gauge_flaps_hndlr(ctx, &d, &pos, &r, m.data()), 1u);
  EXPECT_GT(count(11, 29, 59, 55, 6), 0);
  clear_page();
  r.valid = 0;
  cdp_utl_gauge_flaps_hndlr(ctx, &d, &pos, &r, m.data());
  EXPECT_EQ(count(11, 29, 59, 55, 6), 0);
  EXPECT_GT(count(11, 29, 59, 55, 8), 0);
}

}  // namespace
