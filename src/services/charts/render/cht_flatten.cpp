// Curve flattening by recursive subdivision with a flatness tolerance of half a pixel, in single
// precision like the rest of the drawing arithmetic.
#include "cht_flatten.h"

#include <cmath>

#include "cht_ctx.h"
#include "cht_geom.h"
#include "cht_obj.h"

namespace {

constexpr float kFlatness = 0.5f;
// Each halving of a cubic piece quarters its distance from the chord, so 16 levels flatten any
// piece that fits the 32-bit device plane; the limit also ends the subdivision of a chord of
// zero length whose curve never leaves it.
constexpr int kMaxDepth = 16;

// Half away from zero, held to the 32-bit range.
int32_t round_pixel(float v) {
  const float r = std::round(v);
  if (r >= 2147483520.0f) return INT32_MAX;
  if (r <= -2147483648.0f) return INT32_MIN;
  return int32_t(r);
}

float distance_to_chord(const float* m, const float* a, const float* b) {
  return cht_line_distance(m[0], m[1], a[0], a[1], b[0], b[1]);
}

void append_rounded(cht_point_list* list, const float* p) { cht_point_list_append(list, round_pixel(p[0]), round_pixel(p[1])); }

void flatten_part(cht_point_list* list, const float* ctrl, const float* a, float ta, const float* b, float tb,
                  cht_curve_eval_fn eval, int depth) {
  const float tm = (ta + tb) / 2.0f;
  float m[2];
  eval(tm, ctrl, &m[0], &m[1]);
  if (depth >= kMaxDepth) {
    append_rounded(list, m);
    return;
  }
  if (distance_to_chord(m, a, b) <= kFlatness) {
    float q[2];
    eval((tm + tb) / 2.0f, ctrl, &q[0], &q[1]);
    if (distance_to_chord(q, a, b) <= kFlatness) {
      append_rounded(list, m);
      return;
    }
  }
  flatten_part(list, ctrl, a, ta, m, tm, eval, depth + 1);
  flatten_part(list, ctrl, m, tm, b, tb, eval, depth + 1);
}

// The segment's four control points from index first on, scaled; false when one is not finite
// (such a segment draws nothing).
bool load_segment(const int32_t* points, int32_t first, float sx, float sy, float* ctrl) {
  for (int32_t k = 0; k < 4; ++k) {
    ctrl[2 * k] = float(points[2 * (first + k)]) * sx;
    ctrl[2 * k + 1] = float(points[2 * (first + k) + 1]) * sy;
    if (!std::isfinite(ctrl[2 * k]) || !std::isfinite(ctrl[2 * k + 1])) return false;
  }
  return true;
}

void append_scaled(cht_point_list* list, const int32_t* points, int32_t i, float sx, float sy) {
  const float p[2] = {float(points[2 * i]) * sx, float(points[2 * i + 1]) * sy};
  if (std::isfinite(p[0]) && std::isfinite(p[1])) append_rounded(list, p);
}

bool same_point(const float* p, const float* q) { return p[0] == q[0] && p[1] == q[1]; }

// The two halves of a segment around its middle point m, with the chords P0-m and m-P3.
void flatten_halves(cht_point_list* list, const float* ctrl, const float* m, cht_curve_eval_fn eval) {
  flatten_part(list, ctrl, &ctrl[0], 0.0f, m, 0.5f, eval, 1);
  flatten_part(list, ctrl, m, 0.5f, &ctrl[6], 1.0f, eval, 1);
}

// Segments of a spline of n points: n - 3 in 16 bits; a curve of fewer than 3 points has none.
int32_t spline_segments_present(int32_t n) {
  const int32_t used = n & 0xFFFF;
  return used < 3 ? 0 : cht_spline_segments(n);
}

}  // namespace

void cht_point_list_append(cht_point_list* list, int32_t x, int32_t y) {
  if (list->count > 0) {
    int32_t* last = &list->pts[2 * (list->count - 1)];
    if (last[0] == x && last[1] == y) return;
    if (list->count >= list->capacity) {
      last[0] = x, last[1] = y;
      return;
    }
  } else if (list->capacity == 0) {
    return;
  }
  list->pts[2 * list->count] = x;
  list->pts[2 * list->count + 1] = y;
  ++list->count;
}

void cht_bezier_eval(float t, const float* c, float* x, float* y) {
  const float u = 1.0f - t;
  const float b0 = u * u * u, b1 = 3.0f * t * u * u, b2 = 3.0f * t * t * u, b3 = t * t * t;
  *x = b0 * c[0] + b1 * c[2] + b2 * c[4] + b3 * c[6];
  *y = b0 * c[1] + b1 * c[3] + b2 * c[5] + b3 * c[7];
}

void cht_catmull_rom_eval(float t, const float* c, float* x, float* y) {
  const float t2 = t * t, t3 = t2 * t;
  const float b0 = 2.0f * t2 - t - t3, b1 = 3.0f * t3 - 5.0f * t2 + 2.0f, b2 = 4.0f * t2 + t - 3.0f * t3,
              b3 = t3 - t2;
  *x = 0.5f * (b0 * c[0] + b1 * c[2] + b2 * c[4] + b3 * c[6]);
  *y = 0.5f * (b0 * c[1] + b1 * c[3] + b2 * c[5] + b3 * c[7]);
}

void cht_bspline_eval(float t, const float* c, float* x, float* y) {
  const float u = 1.0f - t, t2 = t * t, t3 = t2 * t;
  const float b0 = u * u * u, b1 = 3.0f * t3 - 6.0f * t2 + 4.0f, b2 = 3.0f * t + 3.0f * t2 - 3.0f * t3 + 1.0f,
              b3 = t3;
  *x = (b0 * c[0] + b1 * c[2] + b2 * c[4] + b3 * c[6]) * 0.16666667f;
  *y = (b0 * c[1] + b1 * c[3] + b2 * c[5] + b3 * c[7]) * 0.16666667f;
}

int32_t cht_bezier_segments(int32_t n) { return (n & 0xFFFF) / 3; }
int32_t cht_spline_segments(int32_t n) { return (n - 3) & 0xFFFF; }

void cht_flatten_part(cht_point_list* list, const float* ctrl, const float* a, float ta, const float* b, float tb,
                      cht_curve_eval_fn eval) {
  flatten_part(list, ctrl, a, ta, b, tb, eval, 0);
}

int32_t cht_flatten_bezier(int32_t n, const int32_t* points, float sx, float sy, cht_point_list* list) {
  const int32_t used = n & 0xFFFF;
  if (used == 0) return 1;
  // A count that is a multiple of 3 lacks the last segment's end: that segment is left out.
  const int32_t segments = (used - 1) / 3;
  append_scaled(list, points, 0, sx, sy);
  for (int32_t i = 0; i < segments; ++i) {
    float ctrl[8], m[2];
    if (!load_segment(points, 3 * i, sx, sy, ctrl)) continue;
    cht_bezier_eval(0.5f, ctrl, &m[0], &m[1]);
    if (!same_point(&ctrl[0], &ctrl[6])) flatten_halves(list, ctrl, m, cht_bezier_eval);
    append_rounded(list, &ctrl[6]);
  }
  return 1;
}

int32_t cht_flatten_catmull_rom(int32_t n, const int32_t* points, float sx, float sy, cht_point_list* list) {
  const int32_t segments = spline_segments_present(n);
  if ((n & 0xFFFF) >= 2) append_scaled(list, points, 1, sx, sy);
  for (int32_t i = 0; i < segments; ++i) {
    float ctrl[8], m[2];
    if (!load_segment(points, i, sx, sy, ctrl)) continue;
    cht_catmull_rom_eval(0.5f, ctrl, &m[0], &m[1]);
    if (!same_point(&ctrl[0], &ctrl[6])) flatten_halves(list, ctrl, m, cht_catmull_rom_eval);
    append_rounded(list, &ctrl[4]);
  }
  return 1;
}

int32_t cht_flatten_bspline(int32_t n, const int32_t* points, float sx, float sy, cht_point_list* list) {
  const int32_t segments = spline_segments_present(n);
  for (int32_t i = 0; i < segments; ++i) {
    float ctrl[8], m[2];
    if (!load_segment(points, i, sx, sy, ctrl)) continue;
    cht_bspline_eval(0.5f, ctrl, &m[0], &m[1]);
    const bool all_equal =
        same_point(&ctrl[0], &ctrl[2]) && same_point(&ctrl[0], &ctrl[4]) && same_point(&ctrl[0], &ctrl[6]);
    if (all_equal) append_rounded(list, m);
    else flatten_halves(list, ctrl, m, cht_bspline_eval);
  }
  return 1;
}

int32_t cht_curve_flatten(const cht_curve* curve, float sx, float sy) {
  cht_rend_ctx& ctx = cht_ctx();
  cht_point_list list{ctx.scratch.data(), ctx.scratch_capacity, 0};
  const int32_t n = int32_t(curve->points.size() / 2) < curve->count ? int32_t(curve->points.size() / 2) : curve->count;
  switch (curve->kind) {
    case cht_curve::BEZIER: cht_flatten_bezier(n, curve->points.data(), sx, sy, &list); break;
    case cht_curve::CATMULL_ROM: cht_flatten_catmull_rom(n, curve->points.data(), sx, sy, &list); break;
    case cht_curve::B_SPLINE: cht_flatten_bspline(n, curve->points.data(), sx, sy, &list); break;
    default: break;
  }
  return int32_t(list.count);
}
