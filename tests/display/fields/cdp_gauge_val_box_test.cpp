// The value-box gauge: its layout per variant, the label cut to 20 characters, and its drawing:
// the frame, then the value it holds as the readout of its variant, invalid outside the range.
#include "cdp_gauge_val_box.h"

#include <string>

#include "fld_test_fixture.h"
#include "gauge_test_util.h"

namespace {

cdp_gauge_scale range_0_100() {
  cdp_gauge_scale s{};
  s.min = 0, s.max = 100;
  return s;
}

class ValBoxGauge : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    gt::mark_glyphs();
    kf::clear_gdi_calls();
  }
  std::string drawn(const cdp_gauge_val_box& g, uint16_t op = CDP_FLD_EV_DRAW) {
    kf::clear_gdi_calls();
    fld_msg m = ev(op);
    cdp_gauge_val_box_draw(ctx, &g, m.data());
    return kf::gdi_calls().empty() ? "" : gt::last_text();
  }
};

TEST_F(ValBoxGauge, VariantsPlaceTheReadoutCentredOrRightAligned) {
  const cdp_gauge_scale s = range_0_100();
  cdp_gauge_val_box g;
  cdp_gauge_val_box_init(&g, "A LABEL OF MORE THAN TWENTY", &s, 40, 500, 50, 30, 1);
  EXPECT_EQ(std::string(g.label), "A LABEL OF MORE THAN");
  EXPECT_EQ(g.value, 9.9e24f);
  EXPECT_EQ(g.ndls[0].x, 65.0f);
  EXPECT_EQ(g.ndls[0].fx, 0.5f);
  EXPECT_EQ(g.ndls[1].x, 86.0f);
  EXPECT_EQ(g.ndls[1].fx, 1.0f);
  for (const cdp_gauge_rdout_rec& r : g.ndls) {
    EXPECT_EQ(r.y, 515.0f);
    EXPECT_EQ(r.value, &g.value);
    EXPECT_EQ(r.txt_clr, 0xFF00FFFFu);
    EXPECT_EQ(r.size, 15.0f);
    EXPECT_EQ(r.min, 0.0f);
    EXPECT_EQ(r.max, 100.0f);
  }
}

TEST_F(ValBoxGauge, DrawsTheValueItHoldsAndItsInvalidForms) {
  const cdp_gauge_scale s = range_0_100();
  cdp_gauge_val_box g;
  cdp_gauge_val_box_init(&g, "", &s, 40, 500, 50, 30, 0);
  g.value = 42;
  const std::string ok = drawn(g);
  EXPECT_NE(ok.find("42"), std::string::npos) << ok;
  for (float bad : {150.0f, -1.0f, 9.9e24f}) {
    g.value = bad;
    const std::string t = drawn(g);
    EXPECT_FALSE(t.empty()) << bad;
    EXPECT_EQ(t.find_first_not_of('_'), std::string::npos) << bad << ": " << t;
  }
  EXPECT_EQ(drawn(g, CDP_FLD_EV_KEY), "");
}

// The limited readout draws a readout record as the gauges do: the value inside its limits, its
// invalid form (underscores, no digit) outside them, in either order of the limits.
TEST_F(ValBoxGauge, LimitedReadoutIsInvalidOutsideItsLimits) {
  float v = 0;
  cdp_gauge_rdout_rec r{};
  r.x = 750, r.y = 645, r.fx = 0, r.fy = 0.5f, r.size = 12;
  r.txt_clr = 0xFFFFFFFFu, r.oor_clr = 0;
  r.value = &v;
  const struct {
    float min, max, v;
    bool shown;
  } rows[] = {{-100, 100, -50, true}, {100, -100, -50, true}, {-100, 100, 150, false}, {-100, 200, 9.9e24f, false}};
  for (const auto& row : rows) {
    r.min = row.min, r.max = row.max, v = row.v;
    kf::clear_gdi_calls();
    gdi_draw_val_lim(ctx, &r, 0, 0, 1);
    const std::string t = gt::last_text();
    SCOPED_TRACE(testing::Message() << row.min << " " << row.max << " " << row.v << ": " << t);
    const bool invalid = t.find('_') != std::string::npos && t.find_first_of("0123456789") == std::string::npos;
    EXPECT_EQ(invalid, !row.shown);
    if (row.shown) {
      EXPECT_NE(t.find("50"), std::string::npos);
    }
  }
}

}  // namespace
