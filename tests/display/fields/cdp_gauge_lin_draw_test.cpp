// The linear gauge's field: pointers at their clamped positions and in their readings' zone
// colours, the parts its hide bytes leave out, the invalid forms, and the blink phases' partial
// redraw.
#include <algorithm>

#include "cdp_gauge_box.h"
#include "fld_test_fixture.h"
#include "gauge_test_util.h"

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFFu;

cdp_gauge_scale scale() {
  cdp_gauge_scale s{};
  s.count = 2;
  s.min = 0, s.max = 100;
  s.val[0] = 0, s.zone[0] = 1, s.extra[0] = 0xFF00FF00;
  s.val[1] = 100, s.zone[1] = 10, s.extra[1] = 0xFF0000FF;
  return s;
}

class LinGauge : public FieldTest {
 protected:
  cdp_gauge_lin g;
  cdp_gauge_val_src src[1] = {{0, 50, 50}};
  void SetUp() override {
    FieldTest::SetUp();
    gt::build_tex_store();
    const cdp_gauge_scale s = scale();
    cdp_gauge_lin_init(&g, "OIL", &s, 100, 20, 20, 200, 1);
    cdp_gauge_lin_bind_vals(src, 1, 1, &g);
    kf::clear_gdi_calls();
  }
  uint32_t send(uint16_t op = CDP_FLD_EV_DRAW) {
    const uint32_t desc = 105;
    fld_msg m = ev(op);
    return cdp_fld_type_get(105)->handler(ctx, &desc, nullptr, &g, m.data());
  }
  // The pointer's tip: the first vertex of the first triangle fan after the bands.
  static std::vector<gt::prim> fans() {
    std::vector<gt::prim> out;
    for (const auto& p : gt::prims())
      if (p.kind == GDI_PRIM_TRIANGLE_FAN) out.push_back(p);
    return out;
  }
};

TEST_F(LinGauge, PointerStandsAtItsClampedPosition) {
  // Vertical: the bottom at y 220, 200 long; the tip at x 119.
  const struct {
    float v, y;
  } cases[] = {{50, 120}, {0, 220}, {100, 20}, {150, 20}, {-20, 220}};
  for (const auto& c : cases) {
    src[0].pos = src[0].reading = c.v;
    kf::clear_gdi_calls();
    EXPECT_EQ(send(), CDP_FLD_NOT_TAKEN);
    const auto f = fans();
    ASSERT_FALSE(f.empty()) << c.v;
    float ymin = 1e9f, ymax = -1e9f, xmin = 1e9f, xmax = -1e9f;
    for (const auto& v : f[0].v) {
      ymin = std::min(ymin, v.y), ymax = std::max(ymax, v.y);
      xmin = std::min(xmin, v.x), xmax = std::max(xmax, v.x);
    }
    EXPECT_FLOAT_EQ(0.5f * (ymin + ymax), c.y) << c.v;
    // Inside the box, its tip at the reference edge less a pixel.
    EXPECT_FLOAT_EQ(xmax, 119) << c.v;
    EXPECT_FLOAT_EQ(xmin, 101) << c.v;
  }
}

TEST_F(LinGauge, FrameBandsAndMarksAreDrawnUnlessHiddenAndOnlyOnFullDraws) {
  const cdp_gauge_mark_item mark{50, 0.5f, "50"};
  cdp_gauge_lin_add_marks(&mark, 1, 0, &g);
  send();
  const size_t all = gt::prims().size();
  // The blink phases redraw pointers, labels and readouts only.
  kf::clear_gdi_calls();
  send(CDP_FLD_EV_BLINK_ON);
  const size_t blink = gt::prims().size();
  EXPECT_LT(blink, all);
  g.hide_box = g.hide_bands = g.hide_marks = 1;
  kf::clear_gdi_calls();
  send();
  EXPECT_EQ(gt::prims().size(), blink) << "without box, bands and marks a draw is what a blink draws";
  g.hide_ptrs = 1;
  kf::clear_gdi_calls();
  send();
  EXPECT_TRUE(fans().empty());
}

TEST_F(LinGauge, AValueWithoutAPositionShowsItsInvalidForms) {
  src[0].pos = src[0].reading = 9.9e24f;
  send();
  // Over the pointer's place: the outlined rectangle, red diagonals last.
  auto p = gt::prims();
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p.back().v[0].colour & 0xFFFFFF, 0xFF0000);
  EXPECT_TRUE(fans().empty());
  // With the pointers hidden the readout shows the invalid box instead, or nothing in mode 1.
  g.hide_ptrs = 1;
  kf::clear_gdi_calls();
  send();
  p = gt::prims();
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p.back().v[0].colour & 0xFFFFFF, 0xFF0000);
  g.rdout_clr_mode = 1;
  kf::clear_gdi_calls();
  send();
  for (const auto& q : gt::prims()) EXPECT_NE(q.v.empty() ? 0 : q.v[0].colour & 0xFFFFFF, 0xFF0000);
}

TEST_F(LinGauge, PointerAndReadoutTakeTheirReadingsZoneColours) {
  // 80 lies in the range up to the last point: zone 10, white on red.
  src[0].pos = src[0].reading = 80;
  g.rdouts[0].max = 200;
  send();
  EXPECT_EQ(g.ptrs[0].fill, WHITE);
  EXPECT_EQ(g.rdouts[0].txt_clr, WHITE);
  EXPECT_EQ(g.rdouts[0].box_clr, 0xFFFF0000u);
  EXPECT_EQ(send(CDP_FLD_EV_KEY), CDP_FLD_NOT_TAKEN);
}

}  // namespace
