// The chart drawing code's geometry helpers: box rules, the view map, turning about a point,
// points and angles on an ellipse, distance to a line, angle folding and line-style look-up.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

#include "cht_geom.h"

namespace {

bool same(const cht_box& a, const cht_box& b) { return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2; }

TEST(ChtGeom, FoldAngleKeepsTheLineDirection) {
  const struct {
    double in, out;
  } cases[] = {{135, -45}, {-90, 90}, {90, -90}, {45, 45}, {-45, -45}, {-135, 45}, {270, -90}, {-300, 60}, {0, 0}};
  // A line turned by 180 degrees is the same line, so 135 gives 135 - 180 = -45 and -300 gives
  // -300 + 360 = 60. The two ends swap: 90 answers -90 and -90 answers 90.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(cht_fold_angle(c.in), c.out) << c.in;
  // A huge angle folds in bounded time into the same range.
  const double f = cht_fold_angle(1e300);
  // Neighbouring doubles near 1e300 lie far more than 180 apart, so taking off 180 step by step
  // would never change the value.
  EXPECT_GT(f, -90.0);
  EXPECT_LT(f, 90.0);
}

TEST(ChtGeom, BoxRules) {
  const struct {
    cht_box in, out;
  } cases[] = {
      {{5, 7, 1, 2}, {1, 2, 5, 7}},
      {{3, 4, 3, 4}, {3, 4, 4, 5}},
      {{INT32_MAX, 0, INT32_MAX, 0}, {INT32_MAX - 1, 0, INT32_MAX, 1}},
      {{INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX}, {INT32_MIN, INT32_MAX - 1, INT32_MIN + 1, INT32_MAX}},
  };
  for (const auto& c : cases) {
    cht_box b = c.in;
    // Swapped edges are put in order and an edge pair that coincides is widened by one, each axis
    // by itself. The far edge normally moves, 3..3 to 3..4; at INT32_MAX the near edge moves down
    // instead, since one more would overflow.
    cht_box_normalise(&b);
    EXPECT_TRUE(same(b, c.out)) << b.x1 << " " << b.y1 << " " << b.x2 << " " << b.y2;
  }
  const cht_box b = cht_box_set(0, 0, 10, 5);
  EXPECT_TRUE(cht_box_contains(b, {0, 0}));
  EXPECT_FALSE(cht_box_contains(b, {10, 0}));
  EXPECT_FALSE(cht_box_contains(b, {0, 5}));
  EXPECT_TRUE(cht_box_is_empty(cht_box_set(0, 0, 0, 0)));
  const cht_xy pts[4] = {{5, 5}, {-2, 9}, {7, -1}, {0, 0}};
  // The far edges are the largest coordinates themselves, 7 and 9, not one past them, so
  // cht_box_contains would refuse the points that set them.
  EXPECT_TRUE(same(cht_box_of_points(pts), {-2, -1, 7, 9}));
  cht_box u{};
  cht_box_unite(&u, {1, 1, 2, 2});
  cht_box_unite(&u, {});
  cht_box_unite(&u, {-1, 0, 1, 5});
  EXPECT_TRUE(same(u, {-1, 0, 2, 5}));
}

TEST(ChtGeom, ViewMapAndTurns) {
  cht_view_xf v;
  v.m[0] = 0, v.m[1] = -1, v.m[2] = 1, v.m[3] = 0;  // a quarter turn
  v.px = 10, v.py = 10;
  // The offset from (px, py) is (10, 0). m[2] carries its x into y, giving 10 + 1 x 10 = 20, and
  // m[0] = 0 leaves x at 10.
  const cht_xy p = cht_view_map(20, 10, v);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 20);
  cht_view_xf h;
  h.m[0] = 0.5, h.m[3] = 0.5;
  EXPECT_EQ(cht_view_map(-1, 3, h).x, -1);  // -0.5 rounds away from zero
  EXPECT_EQ(cht_view_map(-1, 3, h).y, 2);
  cht_xy q{20, 10};
  const cht_xy r = cht_rotate_about({10, 10}, &q, 0.0, 1.0);
  EXPECT_EQ(r.x, 10);
  EXPECT_EQ(r.y, 20);
  // The turned point is also written back through the pointer: q.x was 20.
  EXPECT_EQ(q.x, 10);
  const int32_t offs[4] = {1, 0, 0, 2};
  float out[4];
  // The line's direction is (0, 1). The first number of a pair runs along it and the second across
  // it, so (1, 0) becomes (0, 1) and (0, 2) becomes (-2, 0).
  cht_turn_offsets(0, 0, 0, 10, 2, offs, out);
  EXPECT_FLOAT_EQ(out[0], 0);
  EXPECT_FLOAT_EQ(out[1], 1);
  EXPECT_FLOAT_EQ(out[2], -2);
  EXPECT_FLOAT_EQ(out[3], 0);
  // A line without length has no direction; out still holds 1 and -2 from the call before, so the
  // zeros must be written.
  cht_turn_offsets(3, 3, 3, 3, 2, offs, out);
  for (float f : out) EXPECT_EQ(f, 0.0f);
}

TEST(ChtGeom, EllipsePointsOnTheRayThroughThePoint) {
  const struct {
    double x, y;
    int32_t q;
    int32_t ex, ey;
  } cases[] = {
      {10, -1, 1, 10, -1}, {-10, -1, 2, -10, -1}, {-1, 10, 3, -1, 10}, {1, 10, 4, 1, 10},
      {20, 0, 4, 10, 0},   {-20, 0, 2, -10, 0},   {0, -5, 1, 0, -10},  {0, 5, 3, 0, 10},
      {0, 0, 4, 0, 0},
  };
  for (const auto& c : cases) {
    // The point gives only a direction: (10, -1) is about 10.05 from the centre, so the outline is
    // met at (9.95, -0.995), rounded to (10, -1).
    const cht_xy p = cht_ellipse_point(0, 0, 10, 10, c.x, c.y, c.q);
    EXPECT_EQ(p.x, c.ex) << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.ey) << c.x << "," << c.y;
  }
  // Radii of zero give the centre.
  const cht_xy z = cht_ellipse_point(5, 5, 0, 0, 9, 9, 4);
  EXPECT_EQ(z.x, 5);
  EXPECT_EQ(z.y, 5);
}

TEST(ChtGeom, AnglesAndDistances) {
  // The middle argument is the vertex and the order of the arms counts: swapping them turns 270
  // into 360 - 270 = 90.
  EXPECT_DOUBLE_EQ(cht_angle_between({10, 0}, {0, 0}, {0, 10}), 270.0);
  EXPECT_DOUBLE_EQ(cht_angle_between({0, 10}, {0, 0}, {10, 0}), 90.0);
  EXPECT_DOUBLE_EQ(cht_angle_between({0, 0}, {0, 0}, {10, 0}), 0.0);
  EXPECT_FLOAT_EQ(cht_line_distance(0, 5, -10, 0, 10, 0), 5.0f);
  // Coinciding ends give FLT_MAX, not the distance 5 to that single point.
  EXPECT_FLOAT_EQ(cht_line_distance(3, 4, 0, 0, 0, 0), FLT_MAX);
}

TEST(ChtGeom, StyleLookUp) {
  cht_style_table t;
  t.put(7, new cht_symbol_style("sym", cht_line_style::SYMBOL, 0, 0));
  t.put(8, new cht_pattern_style("pat", cht_line_style::PATTERN, 0, 0));
  t.put(3, new cht_symbol_style("low", cht_line_style::SYMBOL, 0, 0));
  EXPECT_NE(cht_style_lookup(t, 7), nullptr);
  EXPECT_TRUE(cht_style_is_symbol(t, 7));
  EXPECT_FALSE(cht_style_is_symbol(t, 8));
  EXPECT_FALSE(cht_style_is_symbol(t, 3));  // only 6..255
  EXPECT_EQ(cht_style_lookup(t, 256), nullptr);
  EXPECT_EQ(cht_style_lookup(t, -1), nullptr);
  // With complete at 0 the symbol style under 7 is not found though it is still in the table; the
  // pattern under 8 is.
  t.complete = 0;
  EXPECT_EQ(cht_style_lookup(t, 7), nullptr);
  EXPECT_FALSE(cht_style_is_symbol(t, 7));
  EXPECT_NE(cht_style_lookup(t, 8), nullptr);
}

}  // namespace
