// The arc helpers on the kernel test double: the points of an arc, the band with its outline and
// the offset polyline as recorded drawing calls.
#include <gtest/gtest.h>

#include <cmath>

#include "fake_fixture.h"
#include "gdi_draw_util.h"

namespace {

using GdiArc = FakeKernelTest;

TEST_F(GdiArc, PointsEverySevenAndAHalfDegreesPlusTheExactEnd) {
  struct {
    float start, end;
    int32_t count;
  } const cases[] = {
      {0, 90, 13}, {90, 0, 13}, {0, 360, 49}, {-30, 30, 9}, {10, 10, 1}, {0, 7.5f, 2}, {0, 720, 49}, {0, 1e30f, 49},
  };
  for (const auto& c : cases) {
    gdi_pt pts[GDI_ARC_MAX_PTS];
    int32_t n = -1;
    gdi_calc_arc_pts(100, 50, 10, c.start, c.end, pts, &n);
    EXPECT_EQ(n, c.count) << c.start << " " << c.end;
    const float lo = std::fmin(c.start, c.end) * 0.017453292519943334f;
    EXPECT_NEAR(pts[0].x, 100 + 10 * std::cos(lo), 1e-4);
    EXPECT_NEAR(pts[0].y, 50 + 10 * std::sin(lo), 1e-4);
  }
  gdi_pt pts[GDI_ARC_MAX_PTS];
  int32_t n = 0;
  gdi_calc_arc_pts(0, 0, 10, 0, 90, pts, &n);
  EXPECT_NEAR(pts[12].x, 0, 1e-4);   // the exact end, +y being down the screen
  EXPECT_NEAR(pts[12].y, 10, 1e-4);
  EXPECT_NEAR(pts[11].y, 10 * std::sin(11 * 0.1308997f), 1e-4);
}

// A dial's ring of ticks, Min to Max in twentieths: vertex counts for ordinary, reversed, stepless
// and unbounded spans, and the geometry of the first and last ticks.
TEST_F(GdiArc, TicksEveryStepBelowTheEndAndOneAtTheEnd) {
  const float inf = INFINITY, nan = NAN;
  struct {
    float step, start, end;
    int32_t verts;
  } const cases[] = {
      {4.5f, 0, 90, 42},     // 20 below 90 and the last at 90
      {2.0f, 0, 90, 44},     // 45 would fit: cut at 22 ticks, the last still at 90
      {5.0f, 90, 0, 2},      // Max below Min: one tick at Max
      {0.0f, 0, 90, 2},      // no step
      {-1.0f, 0, 90, 2},
      {nan, 0, 90, 2},
      {inf, 0, 90, 2},
      {1.0f, 0, inf, 0},     // an end that is not finite
      {1.0f, nan, 90, 0},
      {1e-30f, 0, 1, 44},
  };
  for (const auto& c : cases) {
    float v[GDI_ARC_TICK_MAX * 6 + 6], t[GDI_ARC_TICK_MAX * 4 + 4];
    for (float& f : v) f = -7.0f;
    for (float& f : t) f = -7.0f;
    const int32_t n = gdi_calc_arc_ticks(300, 200, 100, c.step, c.start, c.end, 8, v, t);
    SCOPED_TRACE(testing::Message() << c.step << " " << c.start << " " << c.end);
    EXPECT_EQ(n, c.verts);
    EXPECT_EQ(v[GDI_ARC_TICK_MAX * 6], -7.0f) << "nothing written past 22 ticks";
    EXPECT_EQ(t[GDI_ARC_TICK_MAX * 4], -7.0f);
    if (n == 0) continue;
    const int32_t last = n / 2 - 1;
    const float a = c.end * 0.017453292519943334f;
    EXPECT_NEAR(v[6 * last + 0], 300 + 100 * std::cos(a), 1e-3);
    EXPECT_NEAR(v[6 * last + 1], 200 + 100 * std::sin(a), 1e-3);
    EXPECT_NEAR(v[6 * last + 3], 300 + 108 * std::cos(a), 1e-3);
    EXPECT_NEAR(v[6 * last + 4], 200 + 108 * std::sin(a), 1e-3);
    EXPECT_EQ(v[6 * last + 2], 0.0f);
    EXPECT_EQ(t[4 * last + 0], float(last));
    EXPECT_EQ(t[4 * last + 1], 0.0f);
    EXPECT_EQ(t[4 * last + 2], float(last));
    EXPECT_EQ(t[4 * last + 3], 1.0f);
  }
  // The second tick of 0..90 by 4.5 lies at 4.5 degrees with texture column 1.
  float v[GDI_ARC_TICK_MAX * 6], t[GDI_ARC_TICK_MAX * 4];
  ASSERT_EQ(gdi_calc_arc_ticks(0, 0, 100, 4.5f, 0, 90, 8, v, t), 42);
  EXPECT_NEAR(v[6], 100 * std::cos(4.5f * 0.017453292519943334f), 1e-3);
  EXPECT_NEAR(v[10], 108 * std::sin(4.5f * 0.017453292519943334f), 1e-3);
  EXPECT_EQ(t[4], 1.0f);
  EXPECT_EQ(gdi_calc_arc_ticks(0, 0, 100, 4.5f, 0, 90, 8, nullptr, t), 0);
}

TEST_F(GdiArc, ABandIsAQuadStripBetweenTheRadiiWithItsOutline) {
  gdi_draw_arc_band(0, 0, 20, 15, 0, 90, 0xFF00FF00u);
  std::vector<int64_t> begins;
  size_t verts = 0;
  for (const auto& c : kf::gdi_calls()) {
    if (c.name == "begin") begins.push_back(c.args[0]);
    verts += c.name == "vertex3f";
  }
  EXPECT_EQ(begins, (std::vector<int64_t>{GDI_PRIM_QUAD_STRIP, GDI_PRIM_LINE_LOOP}));
  EXPECT_EQ(verts, 4u * 13);
  EXPECT_EQ(kf::gdi_count("color_u32"), 1u);
  kf::clear_gdi_calls();
  // Radii 1.5 apart: the outline alone.
  gdi_draw_arc_band(0, 0, 20, 18.5f, 0, 90, 0xFF00FF00u);
  EXPECT_EQ(kf::gdi_count("begin"), 1u);
  EXPECT_EQ(kf::gdi_count("vertex3f"), 2u * 13);
}

TEST_F(GdiArc, APolylineIsOffsetAndResetsTheLineWidth) {
  const gdi_pt pts[] = {{1, 2}, {3, 4}, {5, 6}};
  gdi_draw_polyline_at(pts, 3, 0xFFFFFFFFu, 2.0f, 10, 20);
  std::vector<float> xs, widths;
  for (const auto& c : kf::gdi_calls()) {
    if (c.name == "vertex3f") xs.push_back(c.f[0] + c.f[1]);
    if (c.name == "line_width") widths.push_back(c.f[0]);
  }
  EXPECT_EQ(xs, (std::vector<float>{33, 37, 41}));
  EXPECT_EQ(widths, (std::vector<float>{2, 1}));
  kf::clear_gdi_calls();
  gdi_draw_polyline_at(pts, 0, 0xFFFFFFFFu, 2.0f, 0, 0);
  EXPECT_TRUE(kf::gdi_calls().empty());
}

TEST_F(GdiArc, AnArcLineIsTheArcsPointsAsOnePolyline) {
  gdi_draw_arc_line(100, 50, 10, 0, 90, 3.0f, 0xFF00FF00u);
  std::vector<float> xs, ys, widths;
  for (const auto& c : kf::gdi_calls()) {
    if (c.name == "vertex3f") xs.push_back(c.f[0]), ys.push_back(c.f[1]);
    if (c.name == "line_width") widths.push_back(c.f[0]);
  }
  ASSERT_EQ(xs.size(), 13u);
  EXPECT_EQ(kf::gdi_count("begin"), 1u);
  EXPECT_NEAR(xs.front(), 110, 1e-4);
  EXPECT_NEAR(ys.front(), 50, 1e-4);
  EXPECT_NEAR(xs.back(), 100, 1e-4);
  EXPECT_NEAR(ys.back(), 60, 1e-4);
  EXPECT_EQ(widths, (std::vector<float>{3, 1}));
  // An end that is not finite gives no points and draws nothing.
  kf::clear_gdi_calls();
  gdi_draw_arc_line(0, 0, 10, 0, NAN, 1.0f, 0xFFFFFFFFu);
  EXPECT_TRUE(kf::gdi_calls().empty());
}

}  // namespace
