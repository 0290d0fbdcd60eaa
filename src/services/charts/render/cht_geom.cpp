// Geometry helpers of the chart drawing code.
#include "cht_geom.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

// Turns, measures and rounds chart coordinates for the drawing and hit-testing code, and answers
// line-style queries from a table the caller passes in. No function keeps state, so calls may come
// in any order. cht_chart_view copies a chart's transform into a plain value, which cht_view_map
// can then apply without the chart. Coordinates computed in double are brought back through
// cht_round, so an extreme value sticks at the 32-bit limit instead of wrapping. Boxes exclude
// their right and bottom sides, which is why cht_box_normalise must widen equal sides.
cht_view_xf cht_chart_view(const cht_chart* chart) {
  cht_view_xf v;
  v.m[0] = chart->view[0][0], v.m[1] = chart->view[0][1], v.m[2] = chart->view[1][0], v.m[3] = chart->view[1][1];
  v.px = chart->pivot[0], v.py = chart->pivot[1];
  v.angle = chart->view_angle;
  v.qx = chart->extent_pivot[0], v.qy = chart->extent_pivot[1];
  return v;
}

int32_t cht_round(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::round(v);
  // The limits are tested before the cast, because converting an out-of-range double to int32_t is
  // undefined.
  if (r >= 2147483647.0) return INT32_MAX;
  if (r <= -2147483648.0) return INT32_MIN;
  return int32_t(r);
}

bool cht_box_contains(const cht_box& b, const cht_xy& p) { return b.x1 <= p.x && p.x < b.x2 && b.y1 <= p.y && p.y < b.y2; }

namespace {
void normalise_sides(int32_t* lo, int32_t* hi) {
  if (*hi < *lo) std::swap(*lo, *hi);
  if (*hi != *lo) return;
  // Equal sides 7, 7 become 7, 8; at INT32_MAX the lower side moves down instead.
  if (*hi != INT32_MAX) ++*hi;
  else if (*lo != INT32_MIN) --*lo;
}
}  // namespace

void cht_box_normalise(cht_box* b) {
  normalise_sides(&b->x1, &b->x2);
  normalise_sides(&b->y1, &b->y2);
}

cht_box cht_box_of_points(const cht_xy* p) {
  cht_box b{p[0].x, p[0].y, p[0].x, p[0].y};
  for (int i = 1; i < 4; ++i) {
    b.x1 = std::min(b.x1, p[i].x), b.x2 = std::max(b.x2, p[i].x);
    b.y1 = std::min(b.y1, p[i].y), b.y2 = std::max(b.y2, p[i].y);
  }
  return b;
}

void cht_box_unite(cht_box* a, const cht_box& b) {
  // Empty boxes are dealt with first, since their coordinates would otherwise stretch the union.
  if (b.empty()) return;
  if (a->empty()) {
    *a = b;
    return;
  }
  a->x1 = std::min(a->x1, b.x1), a->y1 = std::min(a->y1, b.y1);
  a->x2 = std::max(a->x2, b.x2), a->y2 = std::max(a->y2, b.y2);
}

cht_xy cht_view_map(double x, double y, const cht_view_xf& v) {
  const double dx = x - v.px, dy = y - v.py;
  return {cht_round(v.px + v.m[0] * dx + v.m[1] * dy), cht_round(v.py + v.m[2] * dx + v.m[3] * dy)};
}

cht_xy cht_rotate_about(const cht_xy& c, cht_xy* p, double cs, double sn) {
  // Both differences are taken before p->x is overwritten, and in double so that the subtraction
  // cannot overflow.
  const double dx = double(p->x) - c.x, dy = double(p->y) - c.y;
  p->x = cht_round(c.x + cs * dx - sn * dy);
  p->y = cht_round(c.y + sn * dx + cs * dy);
  return *p;
}

void cht_turn_offsets(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t n, const int32_t* offsets, float* out) {
  const float dx = float(x1) - float(x0), dy = float(y1) - float(y0);
  const float len = std::sqrt(dx * dx + dy * dy);
  // From (0, 0) to (3, 4) this gives 0.6 and 0.8, so offset (10, 0) becomes (6, 8). A zero-length
  // line has no direction and yields zero offsets.
  const float c = len > 0 ? dx / len : 0.0f, s = len > 0 ? dy / len : 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    if (c == 0.0f && s == 0.0f) {
      out[2 * i] = out[2 * i + 1] = 0.0f;
      continue;
    }
    const float ox = float(offsets[2 * i]), oy = float(offsets[2 * i + 1]);
    out[2 * i] = c * ox - s * oy;
    out[2 * i + 1] = c * oy + s * ox;
  }
}

cht_xy cht_ellipse_point(double cx, double cy, double rx, double ry, double x, double y, int32_t quadrant) {
  const double dx = x - cx, dy = y - cy;
  if (dx == 0 && dy == 0) return {cht_round(x), cht_round(y)};
  const double u = dx * dx * ry * ry + dy * dy * rx * rx;
  if (!(u > 0)) return {cht_round(cx), cht_round(cy)};
  if (dx != 0) {
    // With radii 10 and 5 and a point 10 right and 5 down, u is 5000, X about 7.07 and Y about
    // 3.54, so the result lies (7, 4) from the centre.
    const double X = rx * ry * dx / std::sqrt(u);
    double Y = dy * X / std::fabs(dx);
    // Left of the centre X is negative, which turns Y the wrong way: it is turned back.
    if (quadrant == 2 || quadrant == 3) Y = -Y;
    return {cht_round(cx + cht_round(X)), cht_round(cy + cht_round(Y))};
  }
  return {cht_round(cx), cht_round(quadrant == 1 ? cy - ry : cy + ry)};
}

namespace {
double degrees_0_360(double d) {
  d = std::fmod(d, 360.0);
  if (d < 0) d += 360.0;
  // A tiny negative remainder plus 360 can round to exactly 360, which the range excludes.
  return d >= 360.0 ? 0.0 : d;
}
}  // namespace

double cht_angle_between(const cht_xy& s, const cht_xy& c, const cht_xy& e) {
  if ((s.x == c.x && s.y == c.y) || (e.x == c.x && e.y == c.y)) return 0.0;
  const double k = 57.2957795130823;
  const double as = degrees_0_360(std::atan2(double(s.y) - c.y, double(s.x) - c.x) * k);
  const double ae = degrees_0_360(std::atan2(double(e.y) - c.y, double(e.x) - c.x) * k);
  // A start at 90 degrees and an end at 0 give 90; swapped, they give 270. Equal directions give
  // 0, never a full turn.
  return degrees_0_360(as - ae);
}

float cht_line_distance(float px, float py, float x0, float y0, float x1, float y1) {
  const float dx = x1 - x0, dy = y1 - y0;
  const float len = std::sqrt(dx * dx + dy * dy);
  if (len == 0.0f) return FLT_MAX;
  // The cross product over the length measures to the endless line, not to the segment between the
  // points.
  return std::fabs((y0 - py) * dx - dy * (x0 - px)) / len;
}

double cht_fold_angle(double d) {
  if (!std::isfinite(d)) return d;
  // Whole turns first, so that a huge angle folds in a bounded number of steps.
  if (std::fabs(d) > 3600.0) d = std::fmod(d, 180.0);
  if (d < 0)
    while (d <= -90.0) d += 180.0;
  else
    while (d >= 90.0) d -= 180.0;
  return d;
}

const cht_line_style* cht_style_lookup(const cht_style_table& t, int32_t index) {
  if (index < 0 || index > 255) return nullptr;
  const cht_line_style* s = t.styles[size_t(index)];
  if (s && !t.complete && s->kind == cht_line_style::SYMBOL) return nullptr;
  return s;
}

bool cht_style_is_symbol(const cht_style_table& t, int32_t index) {
  // Indices below 6 are never reported as symbols, whatever the table holds there.
  if (index < 6 || index > 255) return false;
  const cht_line_style* s = cht_style_lookup(t, index);
  return s && s->kind == cht_line_style::SYMBOL;
}
