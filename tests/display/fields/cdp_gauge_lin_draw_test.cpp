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

// A gauge mirrored across its box, as the turbine pages mirror their trim and cabin gauges: its
// bands and its invalid marker stay in its own box, on the mirrored side. They stood beyond the
// box's other side, over whatever was drawn next to it.
TEST_F(LinGauge, AMirroredGaugeDrawsItsBandsAndInvalidMarkerInsideItsBox) {
  // A half-pixel height, a whole one, a vertical gauge with a half-pixel width. The bands are 0.4
  // of the box deep; mirrored, the full-scale band starts on the first pixel inside the frame's
  // line on the far side (its top line on row 664 or 161, its left line on column 339), as the
  // plain one ends on the line at the reference edge.
  struct Box {
    float x, y, w, h;
    uint8_t v;
    float plain0, plain1, mirrored0, mirrored1;
  };
  const Box boxes[] = {{43, 664, 95, 18.5f, 0, 675.1f, 682.5f, 665, 672.4f},
                       {168, 161, 90, 16, 0, 170.6f, 177, 162, 168.4f},
                       {340, 230, 18.5f, 135, 1, 351.1f, 358.5f, 340, 347.4f}};
  const cdp_gauge_scale s = scale();
  // The band quads' extents across the scale, and every vertex drawn.
  auto draw = [&](bool mirror, float value, std::vector<std::pair<float, float>>* across, std::vector<gt::vtx>* all) {
    src[0].pos = src[0].reading = value;
    g.hide_box = g.hide_lbls = g.hide_rdouts = 1;  // the frame and the texts stand outside by layout
    if (mirror) cdp_gauge_lin_mirror(&g);
    kf::clear_gdi_calls();
    send();
    for (const auto& p : gt::prims()) {
      all->insert(all->end(), p.v.begin(), p.v.end());
      if (p.kind != GDI_PRIM_QUADS || p.v.size() != 4 || (p.v[0].colour & 0xFFFFFF) == 0xFF0000) continue;
      float lo = 1e9f, hi = -1e9f;
      for (const auto& q : p.v) lo = std::min(lo, g.vertical ? q.x : q.y), hi = std::max(hi, g.vertical ? q.x : q.y);
      across->push_back({lo, hi});
    }
  };
  for (const Box& b : boxes) {
    for (const float value : {50.0f, 9.9e24f}) {
      SCOPED_TRACE(testing::Message() << "box at " << b.x << ", " << b.y << ", value " << value);
      const auto init = [&] {
        cdp_gauge_lin_init(&g, "TRIM", &s, b.x, b.y, b.w, b.h, b.v);
        cdp_gauge_lin_bind_vals(src, 1, 1, &g);
      };
      std::vector<std::pair<float, float>> plain, mirrored;
      std::vector<gt::vtx> plain_v, mirrored_v;
      init();
      draw(false, value, &plain, &plain_v);
      init();
      draw(true, value, &mirrored, &mirrored_v);
      ASSERT_FALSE(mirrored_v.empty());
      const auto outside = std::find_if(mirrored_v.begin(), mirrored_v.end(), [&](const gt::vtx& q) {
        return q.x < b.x || q.x > b.x + b.w || q.y < b.y || q.y > b.y + b.h;
      });
      EXPECT_TRUE(outside == mirrored_v.end()) << "drawn at (" << outside->x << ", " << outside->y << ")";
      ASSERT_EQ(plain.size(), 2u);
      ASSERT_EQ(mirrored.size(), 2u);
      EXPECT_FLOAT_EQ(plain[1].first, b.plain0);
      EXPECT_FLOAT_EQ(plain[1].second, b.plain1);
      EXPECT_FLOAT_EQ(mirrored[1].first, b.mirrored0);
      EXPECT_FLOAT_EQ(mirrored[1].second, b.mirrored1);
    }
  }
}

}  // namespace
