// The digital gauge on the page's canvas: its short titles, readouts in their zone's colours,
// crosses over invalid readouts, and the flash redraw without the fill.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cdp_utl_gauge.h"
#include "cdp_utl_gauge_types.h"
#include "fld_test_fixture.h"

namespace {

cdp_utl_gauge_rec one(float v) {
  cdp_utl_gauge_rec r = {};
  r.valid[0] = r.valid[1] = r.valid[2] = 1;
  r.min = 0;
  r.max = 100;
  r.norm_end = 70;
  r.hi_caut_end = 85;
  r.hi_warn_end = 100;
  for (int i = 0; i < 3; ++i) r.ptr_val[i] = r.rdout_val[i] = v;
  return r;
}

class GaugeDgtl : public FieldTest {
 protected:
  uint32_t run(const cdp_utl_gauge_desc& d, cdp_utl_gauge_rec* r, uint16_t op = CDP_FLD_EV_DRAW) {
    const uint32_t pos = pos_word(100, 20);
    const fld_msg m = ev(op);
    return cdp_utl_gauge_dgtl_hndlr(ctx, &d, &pos, r, m.data());
  }
};

TEST_F(GaugeDgtl, SingleFuelAndOilValuesHaveShortTitles) {
  const struct {
    uint8_t qty;
    uint32_t cnt;
    std::string title;
  } cases[] = {{2, 0, "FFLOW"}, {3, 0, "FPRES"}, {7, 0, "OIL"}, {8, 0, "OIL"}, {5, 0, "EGT"},
               {2, CDP_GAUGE_CNT2, "FUEL FLOW"}, {8, CDP_GAUGE_CNT3, "OIL PRES"}};
  for (const auto& c : cases) {
    const cdp_utl_gauge_desc d = {CDP_GAUGE_DGTL, c.cnt, 80, 30, 0, c.qty, 0};
    char out[CDP_GAUGE_TXT];
    cdp_utl_gauge_dgtl_title(&d, nullptr, out);
    EXPECT_EQ(std::string(out), c.title) << int(c.qty);
  }
}

TEST_F(GaugeDgtl, ReadoutsInTheirZonesColoursAndInvalidOnesCrossed) {
  const struct {
    float v;
    uint8_t bg;
  } cases[] = {{50, 12}, {75, 11}, {95, 15}};  // warning with the flash phase off: red on white
  for (const auto& c : cases) {
    clear_page();
    const cdp_utl_gauge_desc d = {CDP_GAUGE_DGTL, CDP_GAUGE_RDOUTS | CDP_GAUGE_NO_LABEL, 80, 30, 0, 5, 0};
    cdp_utl_gauge_rec r = one(c.v);
    EXPECT_EQ(run(d, &r), 1u);
    EXPECT_GT(count(0, 30, W - 1, H - 1, c.bg), 0) << c.v;
    EXPECT_EQ(count(0, 0, W - 1, H - 1, 8) > 0, c.v > 85) << c.v;
  }
  // Invalid and non-finite values are crossed out at their readout positions, not drawn.
  for (int k = 0; k < 2; ++k) {
    clear_page();
    const cdp_utl_gauge_desc d = {CDP_GAUGE_DGTL, CDP_GAUGE_RDOUTS | CDP_GAUGE_NO_LABEL, 80, 30, 0, 5, 0};
    cdp_utl_gauge_rec r = one(50);
    if (k == 0) r.valid[0] = 0;
    else r.rdout_val[0] = std::nanf("");
    run(d, &r);
    // The cross from (xi - 36, y + 4) to (xi + 12, y + 22), xi = x + w = 180.
    EXPECT_GT(count(144, 24, 192, 42, 8), 20);
    EXPECT_EQ(count(0, 0, 143, H - 1, 8), 0);
    EXPECT_EQ(count(0, 0, W - 1, H - 1, 12), 0);
  }
}

TEST_F(GaugeDgtl, FlashRedrawKeepsTheFill) {
  const cdp_utl_gauge_desc d = {CDP_GAUGE_DGTL, CDP_GAUGE_BKGD, 80, 30, 0, 5, 0};
  cdp_utl_gauge_rec r = one(50);
  run(d, &r);
  EXPECT_EQ(px(150, 45), 12);
  clear_page();
  run(d, &r, CDP_FLD_EV_BLINK_ON);
  EXPECT_EQ(px(150, 45), 0);
  EXPECT_GT(count(100, 30, 160, 60, 15), 0);  // the title "EGT" in white
}

}  // namespace
