// Arcs of the schematic pages and dials: the points of a thin arc, a dial's tick marks, thick
// arcs as filled bands with their outline, and open polylines drawn at an offset.
#include <cmath>
#include <utility>

#include "gdi_draw_util.h"
#include "gdi_usr.h"

namespace {

constexpr float DEG = 0.017453292519943334f;
constexpr float STEP_DEG = 7.5f;
constexpr float ARC_STEP = 0.1308997f;   // 7.5 degrees
constexpr float BAND_MIN_WIDTH = 1.5f;

// The angles of an arc in radians from the smaller to the larger angle: one every 7.5 degrees
// and the exact end, never more than GDI_ARC_MAX_PTS (a sweep beyond a full turn is cut there).
int32_t arc_angles(float start, float end, float* out) {
  float lo = start, hi = end;
  if (hi < lo) std::swap(lo, hi);
  if (!std::isfinite(lo) || !std::isfinite(hi)) return 0;
  // Counted in degrees, so that an end on the 7.5-degree grid is not also a step.
  int32_t n = 0;
  while (n < int32_t(GDI_ARC_MAX_PTS) - 1 && lo + STEP_DEG * float(n) < hi) {
    out[n] = lo * DEG + ARC_STEP * float(n);
    ++n;
  }
  out[n++] = hi * DEG;
  return n;
}

void blend_on() {
  gdi_usr_enable(GDI_CAP_BLEND);
  gdi_usr_blend_func(GDI_BLEND_SRC_ALPHA, GDI_BLEND_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

extern "C" void gdi_calc_arc_pts(float cx, float cy, float radius, float start, float end, gdi_pt* pts,
                                 int32_t* count) {
  if (!pts || !count) return;
  float a[GDI_ARC_MAX_PTS];
  const int32_t n = arc_angles(start, end, a);
  for (int32_t i = 0; i < n; ++i) pts[i] = {cx + radius * cosf(a[i]), cy + radius * sinf(a[i])};
  *count = n;
}

extern "C" int32_t gdi_calc_arc_ticks(float cx, float cy, float radius, float step, float start, float end,
                                      float length, float* verts, float* tex) {
  if (!verts || !tex) return 0;
  if (!std::isfinite(start) || !std::isfinite(end)) return 0;
  const bool steps = std::isfinite(step) && step > 0.0f;
  int32_t k = 0;
  auto put_tick = [&](float deg) {
    const float c = cosf(deg * DEG), s = sinf(deg * DEG);
    float* v = verts + 6 * k;
    v[0] = cx + radius * c, v[1] = cy + radius * s, v[2] = 0.0f;
    v[3] = cx + (radius + length) * c, v[4] = cy + (radius + length) * s, v[5] = 0.0f;
    float* t = tex + 4 * k;
    t[0] = float(k), t[1] = 0.0f, t[2] = float(k), t[3] = 1.0f;
    ++k;
  };
  while (steps && k < int32_t(GDI_ARC_TICK_MAX) - 1 && start + step * float(k) < end) put_tick(start + step * float(k));
  put_tick(end);
  return 2 * k;
}

extern "C" void gdi_draw_arc_band(float cx, float cy, float outer, float inner, float start, float end,
                                  uint32_t colour) {
  float a[GDI_ARC_MAX_PTS];
  const int32_t n = arc_angles(start, end, a);
  if (n == 0) return;
  blend_on();
  gdi_usr_color_u32(colour);
  if (outer - inner > BAND_MIN_WIDTH) {
    gdi_usr_begin(GDI_PRIM_QUAD_STRIP);
    for (int32_t i = 0; i < n; ++i) {
      const float c = cosf(a[i]), s = sinf(a[i]);
      gdi_usr_vertex3f(cx + outer * c, cy + outer * s, 0.0f);
      gdi_usr_vertex3f(cx + inner * c, cy + inner * s, 0.0f);
    }
    gdi_usr_end();
  }
  gdi_usr_line_width(1.0f);
  gdi_usr_begin(GDI_PRIM_LINE_LOOP);
  for (int32_t i = 0; i < n; ++i) gdi_usr_vertex3f(cx + outer * cosf(a[i]), cy + outer * sinf(a[i]), 0.0f);
  for (int32_t i = n - 1; i >= 0; --i) gdi_usr_vertex3f(cx + inner * cosf(a[i]), cy + inner * sinf(a[i]), 0.0f);
  gdi_usr_end();
}

extern "C" void gdi_draw_polyline_at(const gdi_pt* pts, int32_t count, uint32_t colour, float width, float ox,
                                     float oy) {
  if (!pts || count <= 0) return;
  blend_on();
  gdi_usr_color_u32(colour);
  gdi_usr_line_width(width);
  gdi_usr_begin(GDI_PRIM_LINE_STRIP);
  for (int32_t i = 0; i < count; ++i) gdi_usr_vertex3f(pts[i].x + ox, pts[i].y + oy, 0.0f);
  gdi_usr_end();
  gdi_usr_line_width(1.0f);
}

extern "C" void gdi_draw_arc_line(float cx, float cy, float radius, float start, float end, float width,
                                  uint32_t colour) {
  gdi_pt pts[GDI_ARC_MAX_PTS];
  int32_t n = 0;
  gdi_calc_arc_pts(cx, cy, radius, start, end, pts, &n);
  gdi_draw_polyline_at(pts, n, colour, width, 0.0f, 0.0f);
}
