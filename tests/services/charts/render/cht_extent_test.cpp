// Object extents: model boxes by class with pen and line-style growth, the cache and what drops
// it, group unions with and without hidden children, and the view and anchored mappings.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "cht_ctx.h"
#include "cht_extent.h"
#include "cht_obj.h"

namespace {

::testing::AssertionResult box_is(const cht_box& b, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (b.x1 == x1 && b.y1 == y1 && b.x2 == x2 && b.y2 == y2) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << b.x1 << ", " << b.y1 << ", " << b.x2 << ", " << b.y2 << ")";
}

cht_arc* arc(int32_t kind, cht_box box, int32_t xs, int32_t ys, int32_t xe, int32_t ye, int32_t width = 1) {
  auto* a = new cht_arc(box, xs, ys, xe, ye, kind);
  a->pen.width = width;
  return a;
}

TEST(ChtExtent, ModelBoxesOfPointsEllipsesArcsAndLines) {
  cht_point p(100, 50);
  EXPECT_TRUE(box_is(cht_obj_extent(&p), 97, 47, 103, 53));
  cht_ellipse e(0, 0, 10, 20);
  e.pen.width = 3;
  EXPECT_TRUE(box_is(cht_obj_extent(&e), -1, -1, 11, 21));
  cht_ellipse e4(0, 0, 10, 20);
  e4.pen.width = 4;
  EXPECT_TRUE(box_is(cht_obj_extent(&e4), -1, -1, 12, 22));

  const cht_box circle{-10, -10, 10, 10};
  const struct {
    int32_t kind, xs, ys, xe, ye;
    cht_box want;
  } arcs[] = {
      {0, 10, -1, 1, -10, {0, -11, 11, 0}},      // within the first quadrant
      {0, 1, -10, 10, -1, {-11, -11, 12, 11}},   // the long way round
      {0, 10, -1, 10, -1, {-11, -11, 12, 11}},   // start and end alike: the whole ellipse
      {0, 20, -2, 2, -20, {0, -11, 11, 0}},      // points off the ellipse project onto it
      {0, -10, 1, 10, 1, {-11, 0, 11, 11}},      // through the bottom
  };
  for (const auto& c : arcs) {
    std::unique_ptr<cht_arc> a(arc(c.kind, circle, c.xs, c.ys, c.xe, c.ye));
    EXPECT_TRUE(box_is(cht_obj_extent(a.get()), c.want.x1, c.want.y1, c.want.x2, c.want.y2))
        << c.xs << "," << c.ys << " to " << c.xe << "," << c.ye;
  }
  // A pie holds its centre; the same arc does not.
  std::unique_ptr<cht_arc> pie(arc(2, {0, 0, 20, 20}, 20, 9, 11, 0)), bow(arc(0, {0, 0, 20, 20}, 20, 9, 11, 0));
  const cht_box pb = cht_obj_extent(pie.get()), bb = cht_obj_extent(bow.get());
  EXPECT_TRUE(pb.x1 <= 10 && pb.y2 > 10);
  EXPECT_FALSE(bb.x1 <= 10 && bb.y2 > 10);

  const int16_t two[4] = {40, 60, 40, 60};
  cht_poly line(0, 2, two);
  line.pen.width = 1;
  EXPECT_TRUE(box_is(cht_obj_extent(&line), 39, 59, 42, 62));
  EXPECT_TRUE(line.flags & cht_obj::EXTENT_CACHED);
  const int32_t width4 = 4;
  line.set_pen(nullptr, &width4, nullptr);  // even widths reach one further down
  EXPECT_FALSE(line.flags & cht_obj::EXTENT_CACHED);
  EXPECT_TRUE(box_is(cht_obj_extent(&line), 37, 57, 43, 63));
  const int32_t style1 = 1;
  line.set_pen(nullptr, nullptr, &style1);  // not style 0: only the even width's unit is left
  EXPECT_TRUE(box_is(cht_obj_extent(&line), 39, 59, 42, 62));
}

TEST(ChtExtent, CurvesTakeTheBoxOfTheirFlattenedLine) {
  cht_ctx_ensure_scratch(1000);
  const int16_t arch[8] = {0, 0, 0, 100, 100, 100, 100, 0};
  cht_curve c(0, cht_curve::BEZIER, 4, arch);
  c.pen.width = 1;
  const cht_box b = cht_obj_extent(&c);
  // The curve peaks at y = 75, well inside its control points.
  EXPECT_TRUE(box_is(b, -1, -1, 102, 77));
}

TEST(ChtExtent, TextsByAlignmentAndLayout) {
  cht_text t("ABCD", 4, 500, 300);
  t.height = 20;
  t.align = 6;
  cht_obj_extent(&t);
  EXPECT_FALSE(t.flags & cht_obj::EXTENT_CACHED);  // an estimate is never cached
  t.flags |= cht_obj::LAID_OUT;
  t.laid_out_w = 100, t.laid_out_h = 20;
  EXPECT_TRUE(box_is(cht_obj_extent(&t), 450, 300, 550, 320));
  EXPECT_TRUE(t.flags & cht_obj::EXTENT_CACHED);
  EXPECT_EQ(t.corners[0], 450);
  EXPECT_EQ(t.corners[1], 320);
  // Alignment 7 is not a centred one; bottom alignment (8) lifts the box by its height.
  cht_text r("ABCD", 4, 500, 300);
  r.flags |= cht_obj::LAID_OUT;
  r.laid_out_w = 100, r.laid_out_h = 20;
  r.align = 7 | 8;
  EXPECT_TRUE(box_is(cht_obj_extent(&r), 500, 280, 600, 300));
  // A quarter turn stands the box on its anchor.
  cht_text q("ABCD", 4, 0, 0);
  q.flags |= cht_obj::LAID_OUT;
  q.laid_out_w = 100, q.laid_out_h = 20;
  q.angle = 90;
  EXPECT_TRUE(box_is(cht_obj_extent(&q), 0, -100, 20, 0));
}

TEST(ChtExtent, MultiRingPolygonsCombineTheirRings) {
  auto ring = [](int32_t mode, std::vector<int32_t> pts) {
    cht_ring r;
    r.combine = mode;
    r.points = std::move(pts);
    return r;
  };
  cht_multipoly m;
  m.width_bytes[0] = 2;
  m.rings = {ring(1, {0, 0, 10, 10}), ring(2, {0, 0, 10, 10})};
  EXPECT_TRUE(box_is(cht_obj_extent(&m), -1, -1, 10, 10));
  EXPECT_FALSE(m.flags & 0x08);
  cht_multipoly i;
  i.rings = {ring(1, {0, 0, 10, 10})};
  EXPECT_TRUE(cht_obj_extent(&i).empty());
  cht_multipoly u;
  u.rings = {ring(2, {0, 0, 10, 10}), ring(3, {20, 20, 30, 30})};
  EXPECT_TRUE(box_is(cht_obj_extent(&u), -1, -1, 30, 30));
  EXPECT_TRUE(u.flags & 0x08);
  // A subtracting ring that overlaps can only widen the box; one apart leaves it.
  cht_multipoly s;
  s.rings = {ring(2, {0, 0, 10, 10}), ring(4, {5, 5, 40, 8}), ring(4, {100, 100, 110, 110})};
  EXPECT_TRUE(box_is(cht_obj_extent(&s), -1, -1, 40, 10));
  EXPECT_FALSE(s.flags & 0x08);
}

TEST(ChtExtent, PatternAndSymbolStylesWidenBoxes) {
  cht_style_table& styles = cht_ctx().styles;
  auto* pat = new cht_pattern_style("wide", cht_line_style::PATTERN, 0, 0);
  pat->element_count = 1;
  const int32_t width = 10;
  std::memcpy(&pat->elements[8], &width, 4);
  pat->elements[12] = 2;  // above the line
  styles.put(7, pat);
  auto* sym = new cht_symbol_style("sym", cht_line_style::SYMBOL, 0, 0);
  sym->symbol = new cht_chart("t", 4);
  sym->symbol->scale = 2.0f;  // the size factor doubles the template
  sym->symbol->add_child(new cht_ellipse(-4, -2, 4, 2));
  styles.put(8, sym);

  cht_ellipse e(0, 0, 10, 20);
  e.pen = {0, 1, 7, 0};
  EXPECT_TRUE(box_is(cht_obj_extent(&e), -5, -5, 15, 25));  // the reach 10 above grows by 5
  cht_ellipse s(0, 0, 10, 20);
  s.pen = {0, 1, 8, 0};
  // The template's box (-3, -1, 4, 2) at twice its size is 13 wide: the box grows by 6.
  EXPECT_TRUE(box_is(cht_obj_extent(&s), -6, -6, 16, 26));
  // A pattern line grows at its vertices by the turned stroke.
  const int16_t pts[4] = {0, 0, 100, 0};
  cht_poly line(0, 2, pts);
  line.pen = {0, 1, 7, 0};
  EXPECT_TRUE(box_is(cht_obj_extent(&line), 0, 0, 101, 10));
  // Turned with a line going down, the stroke reaches to the left.
  const int16_t down[4] = {0, 0, 0, 100};
  cht_poly drop(0, 2, down);
  drop.pen = {0, 1, 7, 0};
  EXPECT_TRUE(box_is(cht_obj_extent(&drop), -10, 0, 2, 101));
  styles.put(7, nullptr);
  styles.put(8, nullptr);
}

TEST(ChtExtent, GroupsCacheTheirUnionAndDropItWhenAChildChanges) {
  cht_chart chart("c", 8);
  auto* g = new cht_group("g", 8);
  chart.add_child(g);
  auto* a = new cht_point(0, 0);
  auto* b = new cht_point(100, 100);
  g->add_child(a);
  g->add_child(b);
  EXPECT_TRUE(box_is(cht_chart_extent(&chart), -3, -3, 103, 103));
  EXPECT_TRUE(chart.flags & cht_obj::EXTENT_CACHED);
  b->flags |= cht_obj::HIDDEN;
  EXPECT_TRUE(box_is(cht_obj_extent(&chart, true), -3, -3, 3, 3));
  EXPECT_TRUE(box_is(cht_obj_extent(&chart, false), -3, -3, 103, 103));
  b->flags &= uint16_t(~cht_obj::HIDDEN);
  b->move(100, 0);
  EXPECT_FALSE(chart.flags & cht_obj::EXTENT_CACHED);
  EXPECT_TRUE(box_is(cht_chart_extent(&chart), -3, -3, 203, 103));
  g->add_child(new cht_point(-50, 0));
  EXPECT_TRUE(box_is(cht_chart_extent(&chart), -53, -3, 203, 103));
  cht_group empty("e", 1);
  EXPECT_TRUE(cht_obj_extent(&empty).empty());
}

TEST(ChtExtent, ViewAndAnchoredMappings) {
  cht_view_xf turn;
  turn.m[0] = 0, turn.m[1] = -1, turn.m[2] = 1, turn.m[3] = 0;
  turn.px = 1000, turn.py = 1000;  // the drawing pivot, not used for extents
  cht_point p(100, 50);
  EXPECT_TRUE(box_is(cht_get_extent(&p, false, true, turn, 1.0f, 1.0f), -53, 97, -47, 103));
  // In an anchored group the box keeps its size about the anchor's mapped place.
  cht_group g("g", 2);
  g.anchor_mode = 10;
  g.anchor_x = 10, g.anchor_y = 10;
  auto* q = new cht_point(100, 50);
  g.add_child(q);
  cht_view_xf flat;
  flat.m[0] = 0, flat.m[1] = -1, flat.m[2] = 1, flat.m[3] = 0;
  EXPECT_TRUE(box_is(cht_get_extent(q, false, true, flat, 2.0f, 2.0f), 77, 47, 83, 53));
  // A chart answers through its own view when its view flag is set.
  cht_chart chart("c", 2);
  chart.add_child(new cht_point(100, 50));
  chart.view_transform = 1;
  chart.view[0][0] = 0, chart.view[0][1] = -1, chart.view[1][0] = 1, chart.view[1][1] = 0;
  EXPECT_TRUE(box_is(cht_chart_extent(&chart), -53, 97, -47, 103));
}

}  // namespace
