// The plain shapes of the drawing helpers: the box with cut corners (its octagon also fills the
// cut-corner box field), the bevelled frame and the direction triangle, each drawn with the
// drawing interface in the page's coordinates.
#include <algorithm>

#include "gdi_draw_util.h"
#include "gdi_usr.h"

namespace {

constexpr float CHAMFER_CUT = 5.0f;
constexpr uint32_t BLACK = 0xFF000000u, WHITE = 0xFFFFFFFFu, GREY = 0xFF808080u;

void poly(uint32_t prim, const float* pts, int n, uint32_t colour) {
  gdi_usr_color_u32(colour);
  gdi_usr_begin(prim);
  for (int i = 0; i < n; ++i) gdi_usr_vertex3f(pts[2 * i], pts[2 * i + 1], 0.0f);
  gdi_usr_end();
}

// The octagon of the box (x, y, w, h) with corners cut by c (held to half the smaller side).
void octagon(float x, float y, float w, float h, float c, float* out) {
  c = std::min(c, 0.5f * std::min(w, h));
  const float r = x + w, b = y + h;
  const float pts[16] = {x + c, y, r - c, y, r, y + c, r, b - c, r - c, b, x + c, b, x, b - c, x, y + c};
  std::copy(pts, pts + 16, out);
}

void band(float x0, float y0, float x1, float y1, uint32_t colour) {
  const float q[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
  poly(GDI_PRIM_TRIANGLE_FAN, q, 4, colour);
}

}  // namespace

extern "C" void gdi_fill_cut_box(float x, float y, float w, float h, float cut, uint32_t colour) {
  float pts[16];
  octagon(x, y, w, h, cut, pts);
  poly(GDI_PRIM_TRIANGLE_FAN, pts, 8, colour);
}

extern "C" void gdi_draw_chamfer_box(float x, float y, float w, float h) {
  if (!(w > 0) || !(h > 0)) return;
  float pts[16];
  octagon(x, y, w, h, CHAMFER_CUT, pts);
  poly(GDI_PRIM_TRIANGLE_FAN, pts, 8, BLACK);
  gdi_usr_line_width(1.0f);
  poly(GDI_PRIM_LINE_LOOP, pts, 8, WHITE);
}

extern "C" void gdi_draw_bevel_frame(float x, float y, float w, float h, float bevel) {
  if (!(w > 0) || !(h > 0) || !(bevel > 0)) return;
  const float b = std::min(bevel, 0.5f * std::min(w, h));
  const float r = x + w, bt = y + h;
  // Lit from the top left: the top and left bands light, the bottom and right ones dark.
  band(x, y, r, y + b, WHITE);
  band(x, y, x + b, bt, WHITE);
  band(x, bt - b, r, bt, GREY);
  band(r - b, y, r, bt, GREY);
}

extern "C" void gdi_draw_dir_symbol(float x, float y, float w, float h, uint32_t kind, uint32_t colour) {
  if (!(w > 0) || !(h > 0)) return;
  const float r = x + w, b = y + h, cx = x + w / 2, cy = y + h / 2;
  float t[6];
  switch (kind) {
    case 0: { const float p[6] = {x, b, r, b, cx, y}; std::copy(p, p + 6, t); break; }   // up
    case 1: { const float p[6] = {x, y, r, y, cx, b}; std::copy(p, p + 6, t); break; }   // down
    case 2: { const float p[6] = {r, y, r, b, x, cy}; std::copy(p, p + 6, t); break; }   // left
    case 3: { const float p[6] = {x, y, x, b, r, cy}; std::copy(p, p + 6, t); break; }   // right
    default: return;
  }
  poly(GDI_PRIM_TRIANGLES, t, 3, colour);
}
