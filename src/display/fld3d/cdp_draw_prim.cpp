// Drawing primitives of the 3D fields: the outlined arrow, the arc outline and the glow box, all
// drawn with the drawing interface into the current window.
#include <cmath>

#include "cdp_fld_3d.h"
#include "gdi_usr.h"

namespace {

constexpr float DEG_TO_RAD = 0.017453292f;
constexpr float ARC_STEP = 0.1308997f;  // 7.5 degrees
constexpr float GLOW = 5.0f;            // the glow box's corner inset and rim width
constexpr uint32_t BLACK = 0xff000000u, WHITE = 0xffffffffu, CLEAR = 0u;

void blend_on() {
  gdi_usr_enable(GDI_CAP_BLEND);
  gdi_usr_blend_func(GDI_BLEND_SRC_ALPHA, GDI_BLEND_ONE_MINUS_SRC_ALPHA);
}

void vertex(float x, float y) { gdi_usr_vertex3f(x, y, 0.0f); }

void coloured_vertex(float x, float y, uint32_t colour) {
  gdi_usr_color_u32(colour);
  vertex(x, y);
}

// A quad of four corners, each in its own colour.
void shaded_quad(const float (&xy)[4][2], const uint32_t (&clr)[4]) {
  for (int i = 0; i < 4; ++i) coloured_vertex(xy[i][0], xy[i][1], clr[i]);
}

}  // namespace

extern "C" void cdp_draw_arrow(const cdp_arrow* a) {
  if (!a) return;
  const float ang = a->angle * DEG_TO_RAD;
  const float c = cosf(ang), s = sinf(ang);
  const float h = a->head_w / 2.0f, k = 0.15f * a->head_w;
  const float tx = a->x + a->length * c, ty = a->y + a->length * s;
  const float bx = a->x + a->head_base * a->length * c, by = a->y + a->head_base * a->length * s;
  const float sx = a->x + a->shaft_end * a->length * c, sy = a->y + a->shaft_end * a->length * s;
  // (s, -c) points across the arrow.
  const float pts[7][2] = {
      {tx, ty},
      {bx + h * s, by - h * c},
      {sx + k * s, sy - k * c},
      {a->x + k * s, a->y - k * c},
      {a->x - k * s, a->y + k * c},
      {sx - k * s, sy + k * c},
      {bx - h * s, by + h * c},
  };
  gdi_usr_color_u32(a->fill);
  gdi_usr_begin(GDI_PRIM_TRIANGLE_FAN);
  for (const auto& p : pts) vertex(p[0], p[1]);
  gdi_usr_end();

  blend_on();
  gdi_usr_enable(GDI_CAP_LINE_SMOOTH);
  gdi_usr_color_u32(BLACK);
  gdi_usr_begin(GDI_PRIM_LINE_LOOP);
  for (const auto& p : pts) vertex(p[0], p[1]);
  gdi_usr_end();
  gdi_usr_disable(GDI_CAP_LINE_SMOOTH);
  gdi_usr_disable(GDI_CAP_BLEND);
}

extern "C" void cdp_draw_arc(float cx, float cy, float r, float angle1, float angle2, float width,
                             uint32_t colour) {
  float start = angle1 * DEG_TO_RAD, end = angle2 * DEG_TO_RAD;
  if (start > end) {
    const float t = start;
    start = end;
    end = t;
  }
  gdi_usr_color_u32(colour);
  gdi_usr_line_width(width);
  blend_on();
  gdi_usr_enable(GDI_CAP_LINE_SMOOTH);
  gdi_usr_begin(GDI_PRIM_LINE_STRIP);
  // A non-finite angle gives no steps, only the end point.
  if (std::isfinite(start) && std::isfinite(end))
    for (float t = start; t < end; t += ARC_STEP) vertex(cx + r * cosf(t), cy + r * sinf(t));
  vertex(cx + r * cosf(end), cy + r * sinf(end));
  gdi_usr_end();
  gdi_usr_disable(GDI_CAP_LINE_SMOOTH);
  gdi_usr_disable(GDI_CAP_BLEND);
  gdi_usr_line_width(1.0f);
}

extern "C" void cdp_draw_glow_box(float x, float y, float w, float h) {
  const float e = GLOW;
  const float x1 = x + w, y1 = y + h;
  blend_on();
  gdi_usr_color_u32(BLACK);
  gdi_usr_begin(GDI_PRIM_POLYGON);
  const float outline[8][2] = {{x + e, y},      {x1 - e, y}, {x1, y + e}, {x1, y1 - e},
                               {x1 - e, y1},    {x + e, y1}, {x, y1 - e}, {x, y + e}};
  for (const auto& p : outline) vertex(p[0], p[1]);
  gdi_usr_end();

  gdi_usr_begin(GDI_PRIM_QUADS);
  // The edge bands: white on the outer line, black on the inner one.
  const uint32_t band[4] = {WHITE, WHITE, BLACK, BLACK};
  shaded_quad({{x + e, y}, {x1 - e, y}, {x1 - e, y + e}, {x + e, y + e}}, band);
  shaded_quad({{x1, y + e}, {x1, y1 - e}, {x1 - e, y1 - e}, {x1 - e, y + e}}, band);
  shaded_quad({{x1 - e, y1}, {x + e, y1}, {x + e, y1 - e}, {x1 - e, y1 - e}}, band);
  shaded_quad({{x, y1 - e}, {x, y + e}, {x + e, y + e}, {x + e, y1 - e}}, band);
  // The corners: clear at the outer corner, white at the two edge points, black inside.
  const uint32_t corner[4] = {CLEAR, WHITE, BLACK, WHITE};
  shaded_quad({{x, y}, {x + e, y}, {x + e, y + e}, {x, y + e}}, corner);
  shaded_quad({{x1, y}, {x1, y + e}, {x1 - e, y + e}, {x1 - e, y}}, corner);
  shaded_quad({{x1, y1}, {x1 - e, y1}, {x1 - e, y1 - e}, {x1, y1 - e}}, corner);
  shaded_quad({{x, y1}, {x, y1 - e}, {x + e, y1 - e}, {x + e, y1}}, corner);
  gdi_usr_end();
  gdi_usr_disable(GDI_CAP_BLEND);
}
