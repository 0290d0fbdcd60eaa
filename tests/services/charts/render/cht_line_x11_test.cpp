// Polygon fills drawn through the renderer against libX11's own scan conversion: the pixels a
// polygon fills are those XPointInRegion finds inside XPolygonRegion, for the alternate
// (even-odd) and winding fill modes; and the areas of multi-ring polygons against Xlib's region
// intersection, union, difference and exclusive-or of the same rings, and the pixels a
// region-form hatch paints against Xlib's region of the same shape.
#include <gtest/gtest.h>

#include <memory>

#include <cstring>

#include "cht_hatch.h"
#include "cht_line.h"
#include "cht_rend_fixture.h"
#include "gfx.h"

// Last: Xlib's macros would rename the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace rend_test;

namespace {

constexpr int N = 96;

class ChtPolyX11Test : public RendTest {
 protected:
  void SetUp() override {
    RendTest::SetUp();
    GFX_init_ctx(&dc.canvas, &bm, 0);
    ASSERT_EQ(cht_mf_begin_paint(&dc), 1);
    chart = std::make_unique<cht_chart>("T", 4);
    chart->palette.append(0x00FF00);  // 2
    parms.dc = &dc;
    cht_ctx_set_targets(&parms, &chart->palette);
    cht_rend_err() = cht_err_rec{};
  }
  void TearDown() override {
    cht_mf_end_paint(&dc);
    cht_ctx_release_tools();
  }
  std::vector<uint8_t> px = std::vector<uint8_t>(N * N);
  GFX_bm bm{px.data(), N, N, 8, 0, N};
  cht_mf_dc dc{};
  cht_draw_parms parms;
  std::unique_ptr<cht_chart> chart;
};

struct Shape {
  const char* name;
  std::vector<int32_t> pts;
};

TEST_F(ChtPolyX11Test, FilledPixelsAreXlibsRegion) {
  const Shape shapes[] = {
      {"triangle", {10, 10, 80, 20, 30, 70}},
      {"concave", {10, 10, 80, 10, 80, 80, 45, 30, 10, 80}},
      {"star", {48, 5, 60, 85, 8, 35, 88, 35, 36, 85}},
      {"bow tie", {10, 10, 80, 80, 80, 10, 10, 80}},
      {"collinear and repeated", {10, 10, 40, 10, 40, 10, 70, 10, 70, 60, 10, 60}},
      {"thin sliver", {5, 50, 90, 52, 5, 51}},
      {"twice round", {20, 20, 70, 20, 70, 70, 20, 70, 20, 25, 65, 25, 65, 65, 25, 65, 25, 20}},
  };
  const cht_pen null_pen{0, 1, 5, 0};
  cht_brush solid;
  solid.colour = 2;
  const uint8_t ink = uint8_t(rend_test::colour(chart->palette.colour(2)));
  for (int mode : {1, 2}) {
    for (const Shape& s : shapes) {
      std::fill(px.begin(), px.end(), 0);
      ASSERT_EQ(cht_mf_set_poly_mode(&dc, mode), 1);
      const int32_t n = int32_t(s.pts.size() / 2);
      cht_draw_polygon(chart.get(), &parms, s.pts.data(), n, null_pen, solid);
      ASSERT_EQ(cht_rend_err().code, 0) << s.name;
      std::vector<XPoint> xp;
      for (int32_t i = 0; i < n; ++i) xp.push_back(XPoint{short(s.pts[2 * i]), short(s.pts[2 * i + 1])});
      Region r = XPolygonRegion(xp.data(), n, mode == 1 ? EvenOddRule : WindingRule);
      ASSERT_NE(r, nullptr);
      int differ = 0, filled = 0;
      for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
          const bool ours = px[size_t(y) * N + size_t(x)] == ink;
          filled += ours;
          differ += ours != bool(XPointInRegion(r, x, y));
        }
      XDestroyRegion(r);
      EXPECT_GT(filled, 0) << s.name;
      EXPECT_EQ(differ, 0) << s.name << (mode == 1 ? " alternate" : " winding");
    }
  }
}

TEST_F(ChtPolyX11Test, RingCombinesAreXlibsRegionAlgebra) {
  // A square and a triangle that overlaps it; each combine of the second into the first.
  const std::vector<int32_t> square{10, 10, 60, 10, 60, 60, 10, 60};
  const std::vector<int32_t> triangle{30, 30, 90, 40, 40, 90};
  const uint8_t ink = uint8_t(rend_test::colour(chart->palette.colour(2)));
  cht_ctx_ensure_scratch(16);
  auto xregion = [](const std::vector<int32_t>& p) {
    std::vector<XPoint> xp;
    for (size_t i = 0; i < p.size(); i += 2) xp.push_back(XPoint{short(p[i]), short(p[i + 1])});
    return XPolygonRegion(xp.data(), int(xp.size()), EvenOddRule);
  };
  for (int mode : {1, 2, 3, 4}) {
    std::fill(px.begin(), px.end(), 0);
    auto* m = new cht_multipoly;
    m->brush.colour = 2;
    m->brush.style = 0;
    m->pen.colour = 2;
    const cht_ring first{square, 5, 0, 1}, second{triangle, mode, 0, 1};
    m->add_ring(&first);
    m->add_ring(&second);
    chart->add_child(m);
    m->draw(&parms);
    ASSERT_EQ(cht_rend_err().code, 0) << mode;
    Region a = xregion(square), b = xregion(triangle), r = XCreateRegion();
    switch (mode) {
      case 1: XIntersectRegion(a, b, r); break;
      case 2: XUnionRegion(a, b, r); break;
      case 3: XXorRegion(a, b, r); break;
      default: XSubtractRegion(a, b, r); break;
    }
    // The area built (the rings' outlines, drawn too where no ring cuts, are not part of it),
    // and that its inside is what was filled.
    ASSERT_NE(m->region, nullptr);
    int differ = 0, inside = 0, unfilled = 0;
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x) {
        uint8_t in = 0;
        ASSERT_EQ(cht_mf_pt_in_rgn(m->region, x, y, &in), 1);
        inside += in;
        differ += bool(in) != bool(XPointInRegion(r, x, y));
        unfilled += in && px[size_t(y) * N + size_t(x)] != ink;
      }
    XDestroyRegion(a), XDestroyRegion(b), XDestroyRegion(r);
    EXPECT_GT(inside, 100) << mode;
    EXPECT_EQ(differ, 0) << "combine mode " << mode;
    EXPECT_EQ(unfilled, 0) << mode;
    chart->children.pop_back();
    delete m;
  }
}

TEST_F(ChtPolyX11Test, RegionFormHatchPaintsXlibsRegion) {
  // "slash" of solid lines; spacing 0 puts a vertical line on every column.
  auto* slash = new cht_pattern_style("slash", cht_line_style::PATTERN, 0, 0);
  slash->element_count = 1;
  const int32_t solid[2] = {30000, 0};
  std::memcpy(slash->elements, solid, sizeof solid);
  cht_ctx().styles.put(10, slash);
  chart->scale = 5000.0f;
  const std::vector<int32_t> a{10, 10, 80, 20, 30, 85}, b{50, 5, 90, 60, 20, 50};
  GFX_rgn ra = nullptr, rb = nullptr;
  uint8_t oa = 0, ob = 0;
  ASSERT_EQ(cht_mf_create_polygon_rgn(a.data(), 3, 1, &ra, &oa), 1);
  ASSERT_EQ(cht_mf_create_polygon_rgn(b.data(), 3, 1, &rb, &ob), 1);
  ASSERT_EQ(cht_mf_combine_rgn(ra, ra, rb, 3), 1);  // exclusive-or: a shape with holes and islands
  cht_brush hatch;
  hatch.colour = 2;
  hatch.style = 15;
  hatch.hatch.kind = 0;
  hatch.hatch.spacing1 = 0;
  hatch.hatch.angle = 0;
  parms.flags = 0x01;  // the region form
  cht_fill_hatch(chart.get(), &parms, ra, hatch);
  EXPECT_EQ(cht_rend_err().code, 0);
  auto xregion = [](const std::vector<int32_t>& p) {
    std::vector<XPoint> xp;
    for (size_t i = 0; i < p.size(); i += 2) xp.push_back(XPoint{short(p[i]), short(p[i + 1])});
    return XPolygonRegion(xp.data(), int(xp.size()), EvenOddRule);
  };
  Region xa = xregion(a), xb = xregion(b), xr = XCreateRegion();
  XXorRegion(xa, xb, xr);
  const uint8_t ink = uint8_t(rend_test::colour(chart->palette.colour(2)));
  int differ = 0, painted = 0;
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      const bool ours = px[size_t(y) * N + size_t(x)] == ink;
      painted += ours;
      differ += ours != bool(XPointInRegion(xr, x, y));
    }
  XDestroyRegion(xa), XDestroyRegion(xb), XDestroyRegion(xr);
  if (oa) cht_mf_delete_obj(ra);
  if (ob) cht_mf_delete_obj(rb);
  cht_ctx().styles.clear();
  EXPECT_GT(painted, 1000);
  EXPECT_EQ(differ, 0) << "each column's inside pieces, ending on the first pixel outside";
}

}  // namespace
