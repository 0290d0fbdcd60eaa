// Curve flattening: the point list's rules, the three curve families' segment walks, and the
// flattened polylines against cairo's own flattening of the same curves at half a pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "cht_ctx.h"
#include "cht_flatten.h"
#include "cht_obj.h"

namespace {

using Pts = std::vector<int32_t>;

// Flattens with one of the flatteners into a list of the given capacity.
template <typename Fn>
Pts flatten(Fn fn, const Pts& ctrl, float sx = 1.0f, float sy = 1.0f, uint32_t capacity = 4096) {
  std::vector<int32_t> buf(size_t(capacity) * 2 + 2, 0);
  cht_point_list list{buf.data(), capacity, 0};
  EXPECT_EQ(fn(int32_t(ctrl.size() / 2), ctrl.data(), sx, sy, &list), 1);
  return Pts(buf.begin(), buf.begin() + 2 * list.count);
}

TEST(ChtFlatten, PointListKeepsOneOfEqualPointsAndOverwritesTheLastWhenFull) {
  int32_t buf[6] = {};
  cht_point_list list{buf, 3, 0};
  cht_point_list_append(&list, 1, 2);
  cht_point_list_append(&list, 1, 2);
  EXPECT_EQ(list.count, 1u);
  cht_point_list_append(&list, 3, 4);
  cht_point_list_append(&list, 5, 6);
  cht_point_list_append(&list, 7, 8);
  cht_point_list_append(&list, 9, 10);
  EXPECT_EQ(list.count, 3u);
  EXPECT_EQ(Pts(buf, buf + 6), (Pts{1, 2, 3, 4, 9, 10}));
  cht_point_list none{nullptr, 0, 0};
  cht_point_list_append(&none, 1, 1);
  EXPECT_EQ(none.count, 0u);
}

TEST(ChtFlatten, EvaluatorsMeetTheirSegmentEnds) {
  const float c[8] = {0, 0, 30, 60, 90, 60, 120, 0};
  float x, y;
  cht_bezier_eval(0.0f, c, &x, &y);
  EXPECT_FLOAT_EQ(x, 0);
  EXPECT_FLOAT_EQ(y, 0);
  cht_bezier_eval(1.0f, c, &x, &y);
  EXPECT_FLOAT_EQ(x, 120);
  EXPECT_FLOAT_EQ(y, 0);
  cht_catmull_rom_eval(0.0f, c, &x, &y);
  EXPECT_FLOAT_EQ(x, 30);
  EXPECT_FLOAT_EQ(y, 60);
  cht_catmull_rom_eval(1.0f, c, &x, &y);
  EXPECT_FLOAT_EQ(x, 90);
  EXPECT_FLOAT_EQ(y, 60);
  cht_bspline_eval(0.0f, c, &x, &y);  // (P0 + 4 P1 + P2) / 6
  EXPECT_NEAR(x, 35, 1e-4);
  EXPECT_NEAR(y, 50, 1e-4);
  EXPECT_EQ(cht_bezier_segments(7), 2);
  EXPECT_EQ(cht_spline_segments(5), 2);
  EXPECT_EQ(cht_spline_segments(0x10005), 2);
}

TEST(ChtFlatten, StraightBezierGivesItsEndsAndTheMiddleOfEachHalf) {
  // On a straight segment each half of the parameter range is flat at once, so its middle
  // (t = 1/4 and 3/4, here x = 7.5 and 22.5 rounded away from zero) is the only point between
  // the ends.
  const Pts ctrl{0, 0, 10, 0, 20, 0, 30, 0};
  EXPECT_EQ(flatten(cht_flatten_bezier, ctrl), (Pts{0, 0, 8, 0, 23, 0, 30, 0}));
  // A fifth control point makes no second segment.
  Pts five = ctrl;
  five.insert(five.end(), {50, 50});
  EXPECT_EQ(flatten(cht_flatten_bezier, five), flatten(cht_flatten_bezier, ctrl));
  // Seven points are two segments, ending at the seventh.
  const Pts seven{0, 0, 10, 0, 20, 0, 30, 0, 30, 10, 30, 20, 30, 30};
  const Pts out = flatten(cht_flatten_bezier, seven);
  EXPECT_EQ(Pts(out.end() - 2, out.end()), (Pts{30, 30}));
  EXPECT_EQ(out.size(), 14u);
}

TEST(ChtFlatten, BezierCurveStartsAndEndsOnItsEndPointsWithLeafMiddlesBetween) {
  const Pts ctrl{0, 0, 0, 100, 100, 100, 100, 0};
  const Pts out = flatten(cht_flatten_bezier, ctrl, 2.0f, 1.0f);
  ASSERT_GE(out.size(), 10u);
  EXPECT_EQ(Pts(out.begin(), out.begin() + 2), (Pts{0, 0}));
  EXPECT_EQ(Pts(out.end() - 2, out.end()), (Pts{200, 0}));
  for (size_t i = 2; i < out.size(); i += 2) EXPECT_NE(Pts(out.begin() + i - 2, out.begin() + i), Pts(out.begin() + i, out.begin() + i + 2));
}

TEST(ChtFlatten, SplinesOfFewPointsAndEqualPoints) {
  // Catmull-Rom: three points give only point 1; four give point 1, middles, point 2.
  EXPECT_EQ(flatten(cht_flatten_catmull_rom, Pts{0, 0, 10, 10, 20, 0}), (Pts{10, 10}));
  const Pts cr = flatten(cht_flatten_catmull_rom, Pts{0, 0, 10, 10, 40, 10, 50, 0});
  ASSERT_GE(cr.size(), 6u);
  EXPECT_EQ(Pts(cr.begin(), cr.begin() + 2), (Pts{10, 10}));
  EXPECT_EQ(Pts(cr.end() - 2, cr.end()), (Pts{40, 10}));
  // Fewer than three points draw no segment (and no point that is not there).
  EXPECT_EQ(flatten(cht_flatten_catmull_rom, Pts{5, 6, 7, 8}), (Pts{7, 8}));
  EXPECT_EQ(flatten(cht_flatten_catmull_rom, Pts{5, 6}), Pts{});
  EXPECT_EQ(flatten(cht_flatten_bspline, Pts{5, 6, 7, 8}), Pts{});
  // A B-spline of equal points is one point; nothing comes before its first segment.
  EXPECT_EQ(flatten(cht_flatten_bspline, Pts{7, 7, 7, 7, 7, 7, 7, 7, 7, 7}), (Pts{7, 7}));
  EXPECT_EQ(flatten(cht_flatten_bspline, Pts{0, 0, 6, 0, 12, 0}), Pts{});
  // A Bezier whose ends meet draws no subdivision: its start and end are one point.
  EXPECT_EQ(flatten(cht_flatten_bezier, Pts{3, 3, 50, 90, -50, 90, 3, 3}), (Pts{3, 3}));
  // A Bezier count that is a multiple of 3 lacks its last end: that segment is left out.
  EXPECT_EQ(flatten(cht_flatten_bezier, Pts{1, 1, 2, 2, 3, 3}), (Pts{1, 1}));
}

TEST(ChtFlatten, FullBufferEndsWithTheLastPoint) {
  const Pts ctrl{0, 0, 0, 3000, 3000, 3000, 3000, 0};
  const Pts out = flatten(cht_flatten_bezier, ctrl, 1.0f, 1.0f, 4);
  EXPECT_EQ(out.size(), 8u);
  EXPECT_EQ(Pts(out.end() - 2, out.end()), (Pts{3000, 0}));
}

TEST(ChtFlatten, HugeAndNonFiniteControlPointsEndTheSubdivision) {
  // Scaled far beyond the device plane the subdivision stops at its depth limit; an infinite
  // scale leaves every segment out.
  const Pts ctrl{-2000000000, 0, 2000000000, 2000000000, -2000000000, 2000000000, 2000000000, 0};
  const Pts out = flatten(cht_flatten_bezier, ctrl, 1.0f, 1.0f, 200000);
  EXPECT_GT(out.size(), 4u);
  EXPECT_LE(out.size(), 2u * (2u * 32768u + 2u));
  EXPECT_EQ(flatten(cht_flatten_bezier, ctrl, 1e30f, 1e30f), Pts{});
  EXPECT_EQ(flatten(cht_flatten_bspline, ctrl, INFINITY, 1.0f), Pts{});
  // A chord of zero length is always split; over a piece that never leaves it the depth limit
  // ends the split with the one point.
  const float dot[8] = {4, 4, 4, 4, 4, 4, 4, 4};
  int32_t buf[8] = {};
  cht_point_list list{buf, 4, 0};
  cht_flatten_part(&list, dot, &dot[0], 0.0f, &dot[6], 1.0f, cht_bezier_eval);
  EXPECT_EQ(list.count, 1u);
  EXPECT_EQ(Pts(buf, buf + 2), (Pts{4, 4}));
  EXPECT_EQ(flatten(cht_flatten_catmull_rom, ctrl, NAN, 1.0f), Pts{});
}

TEST(ChtFlatten, CurveObjectFlattensByItsKindIntoTheScratchBuffer) {
  cht_ctx_ensure_scratch(1000);
  const int16_t pts[8] = {0, 0, 10, 0, 20, 0, 30, 0};
  const struct {
    int32_t kind;
    int32_t points;
  } cases[] = {{cht_curve::BEZIER, 4}, {cht_curve::CATMULL_ROM, 4}, {cht_curve::B_SPLINE, 2}, {3, 0}};
  for (const auto& c : cases) {
    cht_curve curve(0, c.kind, 4, pts);
    EXPECT_EQ(cht_curve_flatten(&curve, 1.0f, 1.0f), c.points) << c.kind;
  }
}

// --- cairo's flattening of the same curves ---------------------------------------------------

struct Seg {
  double p[8];
};

// The exact cubic Bezier form of each curve segment, scaled.
std::vector<Seg> bezier_form(int32_t kind, const Pts& c, double sx, double sy) {
  std::vector<Seg> out;
  const size_t n = c.size() / 2;
  auto P = [&](size_t i, int k) { return double(c[2 * i + size_t(k)]) * (k ? sy : sx); };
  if (kind == 0) {
    for (size_t i = 0; 3 * i + 3 < n; ++i) {
      Seg s;
      for (int j = 0; j < 8; ++j) s.p[j] = P(3 * i + size_t(j / 2), j % 2);
      out.push_back(s);
    }
    return out;
  }
  for (size_t i = 0; i + 3 < n; ++i) {
    Seg s;
    for (int k = 0; k < 2; ++k) {
      const double p0 = P(i, k), p1 = P(i + 1, k), p2 = P(i + 2, k), p3 = P(i + 3, k);
      if (kind == 1) {
        s.p[k] = p1, s.p[2 + k] = p1 + (p2 - p0) / 6, s.p[4 + k] = p2 - (p3 - p1) / 6, s.p[6 + k] = p2;
      } else {
        s.p[k] = (p0 + 4 * p1 + p2) / 6, s.p[2 + k] = (2 * p1 + p2) / 3, s.p[4 + k] = (p1 + 2 * p2) / 3,
        s.p[6 + k] = (p1 + 4 * p2 + p3) / 6;
      }
    }
    out.push_back(s);
  }
  return out;
}

std::vector<double> cairo_flat(const std::vector<Seg>& segs) {
  const std::string path = "/tmp/cht_flatten_cairo_" + std::to_string(getpid()) + ".txt";
  {
    FILE* f = fopen(path.c_str(), "w");
    for (const Seg& s : segs) {
      for (double v : s.p) fprintf(f, "%.9g ", v);
      fprintf(f, "\n");
    }
    fclose(f);
  }
  const std::string cmd =
      "/usr/bin/python3 -c \"import cairo,sys\n"
      "ctx=cairo.Context(cairo.ImageSurface(cairo.FORMAT_A8,1,1)); ctx.set_tolerance(0.5)\n"
      "segs=[list(map(float,l.split())) for l in open(sys.argv[1]) if l.strip()]\n"
      "ctx.move_to(segs[0][0],segs[0][1])\n"
      "for s in segs: ctx.curve_to(*s[2:8])\n"
      "for kind,pts in ctx.copy_path_flat():\n"
      "  print('%r %r' % pts)\" " + path;
  std::vector<double> out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  double x, y;
  while (fscanf(p, "%lf %lf", &x, &y) == 2) out.push_back(x), out.push_back(y);
  pclose(p);
  std::remove(path.c_str());
  return out;
}

// Largest distance from a point of polyline a (each segment sampled) to polyline b.
double one_way(const std::vector<double>& a, const std::vector<double>& b) {
  auto to_b = [&](double x, double y) {
    double best = 1e300;
    for (size_t j = 0; j + 2 < b.size() || j == 0; j += 2) {
      const double x0 = b[j], y0 = b[j + 1], x1 = j + 2 < b.size() ? b[j + 2] : x0, y1 = j + 2 < b.size() ? b[j + 3] : y0;
      const double dx = x1 - x0, dy = y1 - y0, l2 = dx * dx + dy * dy;
      double t = l2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / l2 : 0;
      t = std::fmax(0, std::fmin(1, t));
      best = std::fmin(best, std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)));
      if (j + 2 >= b.size()) break;
    }
    return best;
  };
  double worst = 0;
  for (size_t i = 0; i + 1 < a.size(); i += 2) {
    const bool last = i + 2 >= a.size();
    for (int k = 0; k < (last ? 1 : 8); ++k) {
      const double t = k / 8.0;
      const double x = last ? a[i] : a[i] + t * (a[i + 2] - a[i]), y = last ? a[i + 1] : a[i + 1] + t * (a[i + 3] - a[i + 1]);
      worst = std::fmax(worst, to_b(x, y));
    }
  }
  return worst;
}

TEST(ChtFlatten, FlattenedCurvesLieWithinAPixelOfCairosFlattening) {
  const struct {
    int32_t kind;
    Pts ctrl;
    float sx, sy;
  } cases[] = {
      {0, {0, 0, 0, 400, 400, 400, 400, 0, 400, -300, 800, -300, 900, 100}, 1.0f, 1.0f},
      {0, {100, 100, 900, 900, -500, 900, 300, 100}, 0.5f, 0.75f},
      {0, {0, 0, 2000, 0, 0, 2000, 2000, 2000}, 2.5f, 2.5f},
      {1, {0, 0, 100, 300, 400, 500, 700, 100, 900, 600, 1200, 0}, 1.0f, 1.0f},
      {1, {0, 0, 50, 50, 500, 0, 550, 400, 100, 400}, 1.5f, 0.5f},
      {2, {0, 0, 100, 300, 400, 500, 700, 100, 900, 600, 1200, 0}, 1.0f, 1.0f},
      {2, {0, 0, 800, 0, 800, 800, 0, 800, 0, 0, 800, 0}, 0.3f, 2.0f},
  };
  using FlatFn = int32_t (*)(int32_t, const int32_t*, float, float, cht_point_list*);
  const FlatFn fns[] = {cht_flatten_bezier, cht_flatten_catmull_rom, cht_flatten_bspline};
  for (const auto& c : cases) {
    const Pts ours = flatten(fns[c.kind], c.ctrl, c.sx, c.sy);
    const std::vector<double> theirs = cairo_flat(bezier_form(c.kind, c.ctrl, c.sx, c.sy));
    ASSERT_GE(theirs.size(), 4u) << "python3-cairo gave no path";
    const std::vector<double> mine(ours.begin(), ours.end());
    const double h = std::fmax(one_way(mine, theirs), one_way(theirs, mine));
    EXPECT_LE(h, 1.0) << "kind " << c.kind << " with " << c.ctrl.size() / 2 << " points";
  }
}

}  // namespace
