// Shapes: lines and their end points, thick lines, polylines, rectangles and bevels, the polygon
// fill and its work buffer, circles, discs and arcs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "gfx.h"
#include "gfx_test_canvas.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels line_pixels(int x0, int y0, int x1, int y1, uint32_t flags) {
  TestCanvas t(40, 40);
  t.ctx.org_x = 10;
  t.ctx.org_y = 10;
  t.ctx.cur_x = int16_t(x0);
  t.ctx.cur_y = int16_t(y0);
  GFX_line_to(&t.ctx, int16_t(x1), int16_t(y1), flags);
  EXPECT_EQ(t.ctx.cur_x, x1);
  EXPECT_EQ(t.ctx.cur_y, y1);
  Pixels p;
  for (auto [x, y] : t.ink()) p.insert({x - 10, y - 10});
  return p;
}

TEST(GfxShape, LineEndPoint) {
  EXPECT_EQ(line_pixels(0, 0, 10, 0, 0).size(), 10u);
  EXPECT_EQ(line_pixels(0, 0, 10, 0, 2).size(), 11u);
  EXPECT_EQ(line_pixels(0, 0, 0, -7, 0).size(), 7u);
  EXPECT_EQ(line_pixels(0, 0, 0, -7, 2).size(), 8u);
  EXPECT_TRUE(line_pixels(3, 3, 3, 3, 0).empty());
  EXPECT_EQ(line_pixels(3, 3, 3, 3, 2), (Pixels{{3, 3}}));
}

TEST(GfxShape, LineSteps) {
  EXPECT_EQ(line_pixels(0, 0, 4, 2, 0), (Pixels{{0, 0}, {1, 1}, {2, 1}, {3, 2}}));
  const Pixels five{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}};
  EXPECT_EQ(line_pixels(0, 0, 4, 2, 2), five);
  EXPECT_EQ(line_pixels(4, 2, 0, 0, 2), five);
  // Steep lines: the same with x and y exchanged.
  EXPECT_EQ(line_pixels(0, 0, 2, 4, 2), (Pixels{{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}));
  // Every line is connected and has max(dx, dy) + 1 pixels with its end point.
  for (auto [x1, y1] : std::vector<std::pair<int, int>>{{7, 3}, {-7, 3}, {7, -3}, {-5, -9}, {9, 9}, {-9, 9}}) {
    Pixels p = line_pixels(0, 0, x1, y1, 2);
    EXPECT_EQ(int(p.size()), std::max(std::abs(x1), std::abs(y1)) + 1) << x1 << "," << y1;
    EXPECT_TRUE(p.count({0, 0}) && p.count({x1, y1}));
  }
}

TEST(GfxShape, ThickFlatLine) {
  TestCanvas t(40, 20);
  t.ctx.line_width = 3;
  t.ctx.cur_x = 5;
  t.ctx.cur_y = 10;
  GFX_line_to(&t.ctx, 15, 10, 0);
  for (int y = 0; y < 20; ++y) EXPECT_EQ(t.cols(y, 5), (y >= 9 && y <= 11) ? range_of(5, 14) : std::vector<int>{});
}

TEST(GfxShape, Polyline) {
  TestCanvas t(40, 40);
  const int16_t pts[] = {2, 2, 12, 2, 12, 8};
  GFX_polyline(&t.ctx, 3, pts, 0);
  EXPECT_EQ(t.count(5), 10 + 6);  // each segment without its end point
  EXPECT_EQ(t.at(12, 8), 0);
  GFX_polyline(&t.ctx, 3, pts, 2);  // one extra pixel at the last point
  EXPECT_EQ(t.at(12, 8), 5);
  EXPECT_EQ(t.ctx.cur_x, 12);
  EXPECT_EQ(t.ctx.cur_y, 8);
  TestCanvas u(40, 40);
  GFX_polyline(&u.ctx, 1, pts, 2);
  EXPECT_TRUE(u.ink().empty());
}

// The vertex step: a line gives it both ends and a polyline its points, relative to the origin,
// after the line is drawn; it is off while it runs (a marker drawing lines does not recurse), the
// current point stays the line's end, and without a step nothing else changes.
std::vector<std::pair<int, int>> g_marks;
void record_and_draw(GFX_ctx* c, int16_t x, int16_t y) {
  g_marks.push_back({x, y});
  EXPECT_EQ(c->vertex, nullptr);
  c->cur_x = 0, c->cur_y = 0;
  GFX_line_to(c, 1, 0, 0);   // a marker that draws a line of its own
}

TEST(GfxShape, VertexStepMarksTheVerticesOfLinesAndPolylines) {
  TestCanvas plain(40, 40), marked(40, 40);
  for (TestCanvas* t : {&plain, &marked}) t->ctx.org_x = 5, t->ctx.org_y = 3;
  marked.ctx.vertex = record_and_draw;
  g_marks.clear();
  const int16_t pts[] = {2, 2, 12, 2, 12, 8};
  for (TestCanvas* t : {&plain, &marked}) {
    GFX_polyline(&t->ctx, 3, pts, 0);
    GFX_polyline(&t->ctx, 1, pts, 0);   // no line, no vertex
    t->ctx.cur_x = 20, t->ctx.cur_y = 20;
    GFX_line_to(&t->ctx, 25, 30, 0);
    EXPECT_EQ(t->ctx.cur_x, 25);
    EXPECT_EQ(t->ctx.cur_y, 30);
  }
  EXPECT_EQ(g_marks, (std::vector<std::pair<int, int>>{{2, 2}, {12, 2}, {12, 8}, {20, 20}, {25, 30}}));
  EXPECT_EQ(marked.ctx.vertex, record_and_draw);
  // The lines are the same; the markers' own lines add the pixels (5, 3) at the origin.
  Pixels extra;
  for (auto p : marked.ink())
    if (!plain.ink().count(p)) extra.insert(p);
  EXPECT_EQ(extra, (Pixels{{5, 3}}));
  EXPECT_EQ(plain.ink().size() + 1, marked.ink().size());
}

TEST(GfxShape, Rectangles) {
  TestCanvas one(10, 10, 5, 6);
  GFX_rectangle(&one.ctx, 3, 3, 1, 1, 2);  // bevel: the edge colour is the background
  EXPECT_EQ(one.ink(), (Pixels{{3, 3}}));
  EXPECT_EQ(one.at(3, 3), 6);
  TestCanvas two(10, 10, 5, 6);
  GFX_rectangle(&two.ctx, 3, 3, 2, 2, 0);
  EXPECT_EQ(two.ink(), (Pixels{{3, 3}, {4, 3}, {3, 4}, {4, 4}}));
  // A bevelled 5 x 4: top and left in the background, right and bottom in the foreground.
  TestCanvas b(10, 10, 5, 6);
  GFX_rectangle(&b.ctx, 1, 1, 5, 4, 2);
  EXPECT_EQ(b.cols(1, 6), range_of(1, 5));
  EXPECT_EQ(b.cols(4, 5), range_of(2, 5));
  EXPECT_EQ(b.at(1, 4), 6);
  EXPECT_EQ(b.count(5) + b.count(6), 14);
  EXPECT_EQ(b.ctx.fg_color, 5);
  // Filled first with the fill colours in fill mode 3.
  TestCanvas f(10, 10, 5, 6);
  f.ctx.fill_fg = 8;
  GFX_rectangle(&f.ctx, 1, 1, 4, 4, 1);
  EXPECT_EQ(f.count(8), 4);
  EXPECT_EQ(f.count(5), 12);
  TestCanvas z(10, 10);
  GFX_rectangle(&z.ctx, 1, 1, 0, 4, 1);
  GFX_fill_rect(&z.ctx, 1, 1, 4, -1);
  EXPECT_TRUE(z.ink().empty());
}

TEST(GfxShape, PolygonTriangle) {
  TestCanvas t(20, 20);
  t.ctx.fill_fg = 7;
  const int16_t tri[] = {0, 0, 10, 0, 0, 10};
  alignas(4) uint8_t work[64];
  const int32_t used = GFX_fill_polygon(&t.ctx, 3, tri, sizeof work, work);
  EXPECT_EQ(used, 8 + 2 * 12);  // index list, two active edges
  for (int y = 0; y < 20; ++y) EXPECT_EQ(t.cols(y, 7), y < 10 ? range_of(0, 9 - y) : std::vector<int>{}) << y;
}

TEST(GfxShape, PolygonWorkBuffer) {
  TestCanvas t(20, 20);
  t.ctx.fill_fg = 7;
  const int16_t two[] = {0, 0, 5, 5};
  alignas(4) uint8_t work[64];
  EXPECT_EQ(GFX_fill_polygon(&t.ctx, 2, two, 3, work), 0);
  const int16_t tri[] = {0, 0, 10, 0, 0, 10};
  EXPECT_EQ(GFX_fill_polygon(&t.ctx, 1, tri, 64, work), 0);
  // A buffer with room for the index list and one edge: the table is full at the second edge.
  // Nothing is written past the size given, wherever the buffer starts.
  for (int start = 0; start < 4; ++start) {
    uint8_t buf[64];
    std::memset(buf, 0xAB, sizeof buf);
    const int32_t size = 8 + 12 + 3;
    EXPECT_EQ(GFX_fill_polygon(&t.ctx, 3, tri, size, buf + start), -1) << start;
    for (int i = start + size; i < 64; ++i) ASSERT_EQ(buf[i], 0xAB) << start << " " << i;
    for (int i = 0; i < start; ++i) ASSERT_EQ(buf[i], 0xAB);
  }
}

TEST(GfxShape, PolygonFillClippedAndOffset) {
  TestCanvas t(30, 30);
  t.ctx.fill_fg = 7;
  t.ctx.org_x = 5;
  t.ctx.org_y = 5;
  GFX_set_clip(&t.ctx, 0, 8, 30, 4);
  const int16_t sq[] = {0, 0, 10, 0, 10, 10, 0, 10};
  alignas(4) uint8_t work[64];
  EXPECT_GT(GFX_fill_polygon(&t.ctx, 4, sq, sizeof work, work), 0);
  for (int y = 0; y < 30; ++y) EXPECT_EQ(t.cols(y, 7), (y >= 8 && y < 12) ? range_of(5, 14) : std::vector<int>{}) << y;
}

TEST(GfxShape, CirclesAndDiscs) {
  TestCanvas p(10, 10);
  GFX_circle(&p.ctx, 4, 4, 0, 0);
  EXPECT_EQ(p.ink(), (Pixels{{4, 4}}));
  TestCanvas d(10, 10);
  d.ctx.fill_fg = 7;
  d.ctx.fg_color = GFX_NONE;
  GFX_circle(&d.ctx, 4, 4, 0, 1);
  EXPECT_EQ(d.ink(), (Pixels{{4, 4}}));
  // An outline of radius 10: symmetric, every pixel within half a pixel of the radius, no gaps.
  TestCanvas c(40, 40);
  GFX_circle(&c.ctx, 20, 20, 10, 0);
  Pixels ink = c.ink();
  for (auto [x, y] : ink) {
    double r = std::hypot(x - 20, y - 20);
    EXPECT_NEAR(r, 10.0, 0.75) << x << "," << y;
    EXPECT_TRUE(ink.count({40 - x, y}) && ink.count({x, 40 - y}) && ink.count({y, x}));
  }
  EXPECT_TRUE(ink.count({30, 20}) && ink.count({20, 10}) && ink.count({10, 20}) && ink.count({20, 30}));
  for (auto [x, y] : ink) {  // every pixel has a neighbour on both sides along the ring
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) n += (dx || dy) && ink.count({x + dx, y + dy});
    EXPECT_GE(n, 2) << x << "," << y;
  }
  // A disc fills inside its outline.
  TestCanvas f(40, 40, GFX_NONE);
  f.ctx.fill_fg = 7;
  GFX_circle(&f.ctx, 20, 20, 10, 1);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      double r = std::hypot(x - 20, y - 20);
      if (r < 9.4) {
        EXPECT_EQ(f.at(x, y), 7) << x << "," << y;
      } else if (r > 10.6) {
        EXPECT_EQ(f.at(x, y), 0) << x << "," << y;
      }
    }
}

int arc_count(int sx, int sy, int ex, int ey, uint32_t flags) {
  TestCanvas t(60, 60);
  t.ctx.cur_x = int16_t(sx);
  t.ctx.cur_y = int16_t(sy);
  GFX_arc(&t.ctx, 30, 30, 20, flags, int16_t(ex), int16_t(ey));
  EXPECT_EQ(t.ctx.cur_x, ex);
  EXPECT_EQ(t.ctx.cur_y, ey);
  return int(t.ink().size());
}

TEST(GfxShape, Arcs) {
  TestCanvas c(60, 60);
  GFX_circle(&c.ctx, 30, 30, 20, 0);
  const int full = int(c.ink().size());
  // A quarter counter-clockwise from the right (+x) to the top.
  const int quarter = arc_count(50, 30, 30, 10, 0);
  EXPECT_NEAR(quarter, full / 4, 3);
  // The same ends exchanged: the other three quarters.
  EXPECT_NEAR(arc_count(50, 30, 30, 10, 1), 3 * full / 4, 4);
  // Start and end in one octant with the end just before the start: almost the whole circle.
  const int most = arc_count(50, 26, 50, 28, 0);
  EXPECT_GE(most, full - 4);
  EXPECT_LT(most, full + 1);
  // Both ends equal: one point, or the whole circle with flag bit 1.
  EXPECT_EQ(arc_count(50, 30, 50, 30, 0), 1);
  EXPECT_EQ(arc_count(50, 30, 50, 30, 2), full);
  // The points of an arc lie on its circle and on the counter-clockwise side (above the centre).
  TestCanvas t(60, 60);
  t.ctx.cur_x = 50;
  t.ctx.cur_y = 30;
  GFX_arc(&t.ctx, 30, 30, 20, 0, 10, 30);
  for (auto [x, y] : t.ink()) EXPECT_LE(y, 30) << x << "," << y;
}

}  // namespace
