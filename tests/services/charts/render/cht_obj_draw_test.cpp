// The draw operations of points, ellipses, arcs, polylines, polygons and curves: each object's
// pixels equal those of its primitive drawn on the device geometry the mapping must give, so a
// wrong mapping (scale, size function, anchor, view) shows as a pixel difference. Also the
// highlight colours, refused raster operations and size factors, the tiny-arc line, the chart's
// scale while a curve is drawn, and culling by transformed extents.
#include "cht_obj_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "cht_arc_draw.h"
#include "cht_draw_fixture.h"
#include "cht_extent.h"
#include "cht_line.h"

using namespace rend_test;

namespace {

constexpr int N = 96;

class ChtObjDrawTest : public ChtDrawTest<N> {
 protected:
  void SetUp() override {
    ChtDrawTest::SetUp();
    chart->scale = 5000.0f;
    cht_ctx_ensure_scratch(64);
    base_bytes = mal_get_user_bytes(TestPools::get().big);
  }
  static cht_pen pen(int32_t width = 1, int32_t style = 0) { return cht_pen{PEN, width, style, 0}; }
  template <typename T>
  T* add(T* obj, cht_group* g = nullptr) {
    (g ? g : chart.get())->add_child(obj);
    return obj;
  }
  // The pixels a drawing leaves, the bitmap cleared before and after.
  std::vector<uint8_t> pixels(const std::function<void()>& draw) {
    std::fill(px.begin(), px.end(), 0);
    draw();
    std::vector<uint8_t> out = px;
    std::fill(px.begin(), px.end(), 0);
    return out;
  }
  cht_draw_parms unit() const {
    cht_draw_parms p = parms;
    p.sx = p.sy = 1.0f;
    return p;
  }
  static int inked(const std::vector<uint8_t>& v) {
    return int(std::count_if(v.begin(), v.end(), [](uint8_t p) { return p != 0; }));
  }
};

TEST_F(ChtObjDrawTest, PointIsTwoDevicePointsAtItsScaledPosition) {
  auto* pt = add(new cht_point(10, 20));
  pt->pen = pen();
  parms.sx = parms.sy = 2.0f;
  EXPECT_EQ(pt->draw(&parms), 1);
  EXPECT_EQ(cht_rend_err().code, 0);
  // (20, 40) to (21, 40): the layer stops before the last point.
  EXPECT_EQ(at(20, 40), ink(PEN));
  EXPECT_EQ(count_ink(PEN), 1);
}

TEST_F(ChtObjDrawTest, HighlightedObjectDrawsInTheEntrysColoursAndKeepsItsOwn) {
  auto* e = add(new cht_ellipse(10, 10, 30, 30));
  e->pen = pen();
  e->brush = brush(0);
  e->brush.colour = PEN;
  e->flags |= cht_obj::HIGHLIGHTED;
  e->highlight_id = 4;
  chart->highlights.push_back(new cht_highlight{4, 1, {FILL, 255, 255}});
  const auto lit = pixels([&] { e->draw(&parms); });
  EXPECT_EQ(e->pen.colour, PEN) << "the object is not changed";
  const cht_pen p2{FILL, 1, 0, 0};
  const auto want = pixels([&] { cht_draw_ellipse(chart.get(), &parms, 10, 10, 30, 30, p2, e->brush); });
  EXPECT_EQ(lit, want) << "pen from the entry, brush (255 there) the object's";
  // Without a matching entry the object's own colours are drawn.
  e->highlight_id = 5;
  const auto own = pixels([&] { e->draw(&parms); });
  EXPECT_EQ(own, pixels([&] { cht_draw_ellipse(chart.get(), &parms, 10, 10, 30, 30, e->pen, e->brush); }));
}

TEST_F(ChtObjDrawTest, SizeFunctionKeepsSizeAtScaleOneAndGrowsTwofoldAtThree) {
  auto* g = add(new cht_group("G", 2));
  g->has_transform = true;
  g->transform[0] = 0.5f, g->transform[1] = 0.5f;
  auto* e = add(new cht_ellipse(10, 10, 20, 20), g);
  add(new cht_point(5, 5), g);  // the group's centre is not the ellipse's
  e->pen = pen();
  e->brush = brush(1);
  const cht_box ge = cht_obj_extent(g);
  const int32_t ax = (ge.x1 + ge.x2) / 2, ay = (ge.y1 + ge.y2) / 2;
  const cht_draw_parms u = unit();
  struct Case {
    float s;
    int32_t k;
  } cases[] = {{1.0f, 1}, {3.0f, 2}};
  for (const Case& c : cases) {
    parms.sx = parms.sy = c.s;
    const auto got = pixels([&] { e->draw(&parms); });
    // The anchor at the draw's scale, the ellipse's offset from it and its size by k.
    const int32_t X = int32_t(std::lround(ax * c.s)) + (15 - ax) * c.k;
    const int32_t Y = int32_t(std::lround(ay * c.s)) + (15 - ay) * c.k;
    const auto want = pixels([&] { cht_draw_ellipse(chart.get(), &u, X - 5 * c.k, Y - 5 * c.k, X + 5 * c.k, Y + 5 * c.k, e->pen, e->brush); });
    EXPECT_GT(inked(want), 10);
    EXPECT_EQ(got, want) << "scale " << c.s;
  }
  EXPECT_EQ(cht_rend_err().code, 0);
}

TEST_F(ChtObjDrawTest, ViewTransformMovesABoxsCentreOnly) {
  chart->view_transform = 1;
  chart->view[0][0] = 0, chart->view[0][1] = -1, chart->view[1][0] = 1, chart->view[1][1] = 0;
  chart->pivot[0] = chart->pivot[1] = 40;
  chart->extent_pivot[0] = chart->extent_pivot[1] = 40;
  auto* e = add(new cht_ellipse(50, 35, 70, 45));
  e->pen = pen();
  e->brush = brush(1);
  const auto got = pixels([&] { e->draw(&parms); });
  EXPECT_EQ(chart->view_transform, 1) << "the flag is restored";
  // Centre (60, 40) turned about (40, 40) is (40, 60); the box stays 20 wide and 10 high.
  const cht_draw_parms u = unit();
  EXPECT_EQ(got, pixels([&] { cht_draw_ellipse(chart.get(), &u, 30, 55, 50, 65, e->pen, e->brush); }));
}

TEST_F(ChtObjDrawTest, ArcKindsAndTheTinyArcLine) {
  const cht_box b{10, 10, 60, 50};
  auto* a = add(new cht_arc(b, 60, 30, 35, 10, 7));
  a->pen = pen();
  a->brush = brush(0);
  EXPECT_EQ(pixels([&] { a->draw(&parms); }),
            pixels([&] { cht_draw_pie(chart.get(), &parms, 10, 10, 60, 50, 60, 30, 35, 10, a->pen, a->brush); }))
      << "an arc of kind 7 is a pie";
  a->kind = 1;
  EXPECT_EQ(pixels([&] { a->draw(&parms); }),
            pixels([&] { cht_draw_chord(chart.get(), &parms, 10, 10, 60, 50, 60, 30, 35, 10, a->pen, a->brush); }));
  // Box (0, 0, 4, 4) at scale 0.5: both end points fall on device pixel (2, 1).
  auto* t = add(new cht_arc(cht_box{0, 0, 4, 4}, 4, 1, 4, 2, 0));
  t->pen = pen();
  parms.sx = parms.sy = 0.5f;
  const auto shortsweep = pixels([&] { t->draw(&parms); });
  EXPECT_EQ(inked(shortsweep), 1) << "a 27-degree sweep is a one-pixel line";
  EXPECT_NE(shortsweep[1 * N + 2], 0);
  std::swap(t->xs, t->xe), std::swap(t->ys, t->ye);  // the sweep becomes 333 degrees
  EXPECT_EQ(pixels([&] { t->draw(&parms); }),
            pixels([&] { cht_draw_arc(chart.get(), &parms, 0, 0, 4, 4, 4, 2, 4, 1, t->pen); }));
  EXPECT_EQ(cht_rend_err().code, 0);
}

TEST_F(ChtObjDrawTest, PolysAsPolylinesOrPolygonsAndCurvesAtHalfTheChartScale) {
  const int16_t two[] = {10, 10, 50, 30};
  auto* open = add(new cht_poly(0, 2, two));
  open->pen = pen();
  const int32_t two32[] = {10, 10, 50, 30};
  parms.sx = parms.sy = 1.5f;
  EXPECT_EQ(pixels([&] { open->draw(&parms); }),
            pixels([&] { cht_draw_polyline(chart.get(), &parms, 0, two32, 2, open->pen); }));
  const int16_t four[] = {5, 5, 40, 5, 40, 30, 5, 30};
  auto* closed = add(new cht_poly(1, 4, four));
  closed->pen = pen();
  closed->brush = brush(0);
  const int32_t four32[] = {5, 5, 40, 5, 40, 30, 5, 30};
  const auto filled = pixels([&] { closed->draw(&parms); });
  EXPECT_EQ(filled, pixels([&] { cht_draw_polygon(chart.get(), &parms, four32, 4, closed->pen, closed->brush); }));
  EXPECT_GT(inked(filled), 35 * 25 * 2) << "filled";
  // A dashed curve at x scale 2: the stroke is set up with half the chart's scale.
  const int16_t ctrl[] = {0, 0, 10, 20, 20, 20, 30, 0};
  auto* curve = add(new cht_curve(0, cht_curve::BEZIER, 4, ctrl));
  curve->pen = pen(1, DASH);
  parms.sx = parms.sy = 2.0f;
  // A style in units of a tenth of the chart's scale: its size factor is 1 / (scale x 10).
  cht_ctx().styles.put(9, new cht_pattern_style("tenth", cht_line_style::PATTERN, 1, 0));
  auto* tenth = static_cast<cht_pattern_style*>(cht_ctx().styles.styles[9]);
  std::memcpy(tenth->elements, cht_ctx().styles.styles[DASH] ? static_cast<const cht_pattern_style*>(cht_ctx().styles.styles[DASH])->elements : tenth->elements, 20);
  tenth->element_count = 1;
  curve->pen = pen(1, 9);
  EXPECT_EQ(curve->draw(&parms), 1);
  EXPECT_FLOAT_EQ(cht_stroke_state().parms.sx, 1.0f);
  EXPECT_FLOAT_EQ(cht_stroke_state().k, 1.0f / 25000.0f) << "half the chart's scale";
  EXPECT_FLOAT_EQ(chart->scale, 5000.0f) << "restored";
  EXPECT_EQ(cht_rend_err().code, 0);
}

TEST_F(ChtObjDrawTest, RefusedDataLeavesTheObjectOutAndIsRecorded) {
  auto* e = add(new cht_ellipse(10, 10, 30, 30));
  e->pen = pen();
  e->rop = 6;
  EXPECT_EQ(inked(pixels([&] { EXPECT_EQ(e->draw(&parms), 1); })), 0);
  EXPECT_EQ(cht_rend_err().code, cht_mf_set_rop(&dc, 6)) << "only copy-pen is drawn: the layer's refusal";
  EXPECT_LT(cht_rend_err().code, 0);
  cht_rend_err() = cht_err_rec{};
  e->rop = 13;
  auto* g = add(new cht_group("G", 1));
  g->has_transform = true;
  g->transform[0] = 1.0f, g->transform[1] = -1.0f;  // k = 0 at scale 1
  auto* p = add(new cht_point(20, 20), g);
  p->pen = pen();
  EXPECT_EQ(inked(pixels([&] { p->draw(&parms); })), 0);
  EXPECT_EQ(cht_rend_err().code, -9);
  // A point scaled past the layer's range is skipped, not wrapped.
  cht_rend_err() = cht_err_rec{};
  g->transform[1] = 0.0f;
  p->x = 40000;
  EXPECT_EQ(inked(pixels([&] { p->draw(&parms); })), 0);
  EXPECT_EQ(cht_rend_err().code, -9);
  const int16_t big[] = {0, 0, 10, 10};
  auto* poly = add(new cht_poly(0, 2, big));
  poly->points[2] = 40000;
  poly->pen = pen();
  cht_rend_err() = cht_err_rec{};
  EXPECT_EQ(inked(pixels([&] { poly->draw(&parms); })), 0);
  EXPECT_EQ(cht_rend_err().code, -9);
}

TEST_F(ChtObjDrawTest, GroupCullsByTheTransformedExtent) {
  // Under a 90-degree view about (40, 40) the point at (70, 40) is drawn at (40, 70).
  chart->view_transform = 1;
  chart->view[0][0] = 0, chart->view[0][1] = -1, chart->view[1][0] = 1, chart->view[1][1] = 0;
  chart->pivot[0] = chart->pivot[1] = 40;
  chart->extent_pivot[0] = chart->extent_pivot[1] = 40;
  auto* p = add(new cht_point(70, 40));
  p->pen = pen();
  parms.box = {30, 60, 50, 80};  // holds the turned point only
  const auto got = pixels([&] { chart->cht_group::draw(&parms); });
  EXPECT_EQ(inked(got), 1);
  EXPECT_NE(got[70 * N + 40], 0);
  parms.box = {60, 30, 80, 50};  // holds the untransformed point only
  EXPECT_EQ(inked(pixels([&] { chart->cht_group::draw(&parms); })), 0);
}

}  // namespace

namespace {

class ChtTextDrawTest : public ChtObjDrawTest {
 protected:
  void SetUp() override {
    ChtObjDrawTest::SetUp();
    cht_ctx().fonts.names[0] = "Arial";
  }
  void TearDown() override {
    ChtObjDrawTest::TearDown();
    cht_ctx().fonts.names[0].clear();
  }
  cht_text* text(int32_t height) {
    auto* t = add(new cht_text("RWY", 3, 20, 40));
    t->height = height;
    t->width = 0;
    t->colour = PEN;
    return t;
  }
};

TEST_F(ChtTextDrawTest, SmallTextsAreLinesAndTheFirstUnitDrawMeasures) {
  auto* t = text(10);
  struct Case {
    float sy;
    bool written;
  } cases[] = {{0.33f, false}, {0.28f, false}, {0.4f, true}};
  for (const Case& c : cases) {
    cht_ctx_empty_caches();
    parms.sx = 1.0f, parms.sy = c.sy;
    t->flags = uint16_t(t->flags | cht_obj::LAID_OUT);  // no measuring here
    std::fill(px.begin(), px.end(), 0);
    EXPECT_EQ(t->draw(&parms), 1);
    EXPECT_EQ(cht_rend_err().code, 0) << c.sy;
    EXPECT_EQ(cht_ctx().fonts_cache.tools.empty(), !c.written) << "a font only for a written text, y scale " << c.sy;
    EXPECT_GT(count_ink(PEN), 0) << c.sy;
  }
  // Measured only by its first draw at x scale 1.0.
  auto* u = text(12);
  parms.sy = 1.0f;
  parms.sx = 2.0f;
  u->draw(&parms);
  EXPECT_FALSE(u->flags & cht_obj::LAID_OUT);
  EXPECT_EQ(u->laid_out_w, 0);
  parms.sx = 1.0f;
  u->draw(&parms);
  EXPECT_TRUE(u->flags & cht_obj::LAID_OUT);
  EXPECT_GT(u->laid_out_w, 10);
  EXPECT_GT(u->laid_out_h, 5);
  EXPECT_EQ(cht_rend_err().code, 0);
}

}  // namespace

namespace {

class ChtMultipolyDrawTest : public ChtObjDrawTest {
 protected:
  void TearDown() override {
    // The areas give their regions back to the layer's pool.
    for (cht_obj* c : chart->children) delete c;
    chart->children.clear();
    ChtObjDrawTest::TearDown();
  }
  cht_multipoly* area(std::initializer_list<cht_ring> rings, int32_t style = 0) {
    auto* m = add(new cht_multipoly);
    m->brush = brush(style);
    m->pen = pen();
    for (const cht_ring& r : rings) m->add_ring(&r);
    return m;
  }
};

TEST_F(ChtMultipolyDrawTest, SubtractedEllipseLeavesAHoleAndNoOutlines) {
  auto* m = area({cht_ring{{10, 10, 70, 10, 70, 70, 10, 70}, 5, 0, 1}, cht_ring{{30, 30, 50, 50}, 4, 1, 1}});
  m->draw(&parms);
  EXPECT_EQ(cht_rend_err().code, 0);
  EXPECT_EQ(at(15, 15), ink(FILL));
  EXPECT_NE(at(40, 40), ink(FILL)) << "the hole";
  EXPECT_EQ(count_ink(PEN), 0) << "no outlines: a ring subtracts";
  // A single replacing ring is that polygon's area exactly.
  std::fill(px.begin(), px.end(), 0);
  auto* one = area({cht_ring{{10, 10, 70, 10, 40, 60}, 5, 0, 1}});
  one->draw(&parms);
  GFX_rgn r = nullptr;
  uint8_t owned = 0;
  const int32_t tri[] = {10, 10, 70, 10, 40, 60};
  ASSERT_EQ(cht_mf_create_polygon_rgn(tri, 3, 1, &r, &owned), 1);
  ASSERT_NE(one->region, nullptr);
  int inside = 0, differ = 0;
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      uint8_t a = 0, b = 0;
      cht_mf_pt_in_rgn(one->region, x, y, &a);
      cht_mf_pt_in_rgn(r, x, y, &b);
      inside += a;
      differ += a != b;
    }
  if (owned) cht_mf_delete_obj(r);
  EXPECT_GT(inside, 500);
  EXPECT_EQ(differ, 0);
}

TEST_F(ChtMultipolyDrawTest, TinyAreaIsALineAndTheRegionIsKeptUntilTheScaleChanges) {
  auto* thin = area({cht_ring{{10, 10, 10, 40}, 5, 0, 1}});  // an extent 2 wide
  thin->draw(&parms);
  EXPECT_GT(count_ink(FILL), 20) << "a line in the brush colour";
  EXPECT_EQ(thin->region, nullptr) << "no region for it";
  std::fill(px.begin(), px.end(), 0);
  auto* m = area({cht_ring{{10, 10, 40, 10, 40, 40}, 5, 0, 1}, cht_ring{{20, 5, 60, 30, 30, 35}, 2, 0, 1}});
  m->draw(&parms);
  EXPECT_GT(count_ink(FILL), 0) << "two uniting rings outlined in the brush colour and filled";
  GFX_rgn first = m->region;
  ASSERT_NE(first, nullptr);
  m->draw(&parms);
  EXPECT_EQ(m->region, first) << "drawn again at the same scale: the same region";
  parms.sx = parms.sy = 2.0f;
  m->draw(&parms);
  EXPECT_FLOAT_EQ(m->region_size, 2.0f) << "built again for scale 2";
  m->move(1, 1);
  EXPECT_EQ(m->region_size, 0.0f) << "moving asks for a new region";
  parms.sx = parms.sy = 1.0f;
  m->draw(&parms);
  EXPECT_FLOAT_EQ(m->region_size, 1.0f);
  // Through the view transform (here the identity): the region is kept while the keys stay, so a
  // ring changed behind the object's back shows only once the view angle or the pivot changes.
  chart->view_transform = 1;
  chart->view[0][0] = chart->view[1][1] = 1.0;
  m->draw(&parms);
  for (cht_ring& r : m->rings)
    for (size_t i = 0; i < r.points.size(); i += 2) r.points[i] += 40;
  auto filled_at = [&](int x, int y) {
    std::fill(px.begin(), px.end(), 0);
    m->draw(&parms);
    return at(x, y) == ink(FILL);
  };
  EXPECT_TRUE(filled_at(30, 20)) << "the kept region";
  chart->view_angle = 30;
  EXPECT_FALSE(filled_at(30, 20)) << "a new view angle: built again";
  EXPECT_TRUE(filled_at(70, 20));
  for (cht_ring& r : m->rings)
    for (size_t i = 0; i < r.points.size(); i += 2) r.points[i] -= 40;
  EXPECT_TRUE(filled_at(70, 20)) << "kept";
  chart->pivot[0] = 7;
  EXPECT_TRUE(filled_at(30, 20)) << "a new pivot: built again";
  chart->view_transform = 0;
  EXPECT_EQ(cht_rend_err().code, 0);
  // A hatched area hands its region to the hatch fill.
  std::fill(px.begin(), px.end(), 0);
  auto* h = area({cht_ring{{10, 10, 40, 10, 40, 40}, 5, 0, 1}}, 15);
  h->pen.width = 0;
  h->draw(&parms);
  EXPECT_GT(filled().size(), 2u * 300) << "hatched";
  EXPECT_EQ(cht_rend_err().code, 0);
}

}  // namespace
