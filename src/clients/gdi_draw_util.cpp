// Drawing helpers of the display fields over the drawing interface: table interpolation, fonts
// by text height, anchored and boxed texture-font text, the failure cross, textured rectangles
// and rings.
#include "gdi_draw_util.h"

#include <cmath>
#include <cstring>

#include "cdp_mngr_intf.h"
#include "gdi_usr.h"
#include "gdi_usr_util.h"
#include "mth.h"

namespace {

constexpr float DEG = 0.017453292519943334f;
// One repeat of a texture covers this many units in gdi_draw_tex_rect, so the pattern keeps its
// size whatever the rectangle measures.
constexpr float TEX_TILE = 16.0f;
// The top byte is the opacity: FF for the solid lines, 32 (50 of 255, about a fifth) for the wash,
// so the field under the cross stays visible.
constexpr uint32_t CROSS_RED = 0xFFFF0000u, CROSS_FILL = 0x32FF0000u;
constexpr int32_t TEX_ENV = 59, TEX_ENV_MODE = 57, TEX_MODULATE = 54;
// Line smoothing: kept by the attribute stack; the device draws its lines unsmoothed.
constexpr auto CAP_LINE_SMOOTH = GDI_CAP_SPARE;

// Texture coordinates of the corners (x, y), (x + w, y), (x + w, y + h), (x, y + h) by orientation.
constexpr float TEX_ORIENT[GDI_TEX_ORIENTS][4][2] = {
    {{0, 0}, {1, 0}, {1, 1}, {0, 1}},   // upright
    {{0, 1}, {0, 0}, {1, 0}, {1, 1}},   // quarter turn
    {{1, 1}, {0, 1}, {0, 0}, {1, 0}},   // half turn
    {{1, 0}, {1, 1}, {0, 1}, {0, 0}},   // three quarters
    {{1, 0}, {0, 0}, {0, 1}, {1, 1}},   // mirrored, then turned as above
    {{1, 1}, {1, 0}, {0, 0}, {0, 1}},
    {{0, 1}, {1, 1}, {1, 0}, {0, 0}},
    {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
};

// Rows ascending by x: the first row above x ends the segment (below x for descending rows).
float interp_segment(float x, const utl_interp_row& a, const utl_interp_row& b) {
  float t;
  // The exponent comes from the row that ends the segment, so the first row's e is never read.
  // With e = 1 the blend is linear; otherwise it is linear in x to the power e: for a.x = 1, b.x =
  // 3, e = 2 and x = 2, t = (4 - 1) / (9 - 1) = 0.375 instead of 0.5.
  if (b.e == 1.0f) t = (x - a.x) / (b.x - a.x);
  else t = (powf(x, b.e) - powf(a.x, b.e)) / (powf(b.x, b.e) - powf(a.x, b.e));
  return a.y + t * (b.y - a.y);
}

// Leaves blending on. Each caller here ends it, by popping the attributes it pushed or by
// disabling GDI_CAP_BLEND.
void blend_on() {
  gdi_usr_enable(GDI_CAP_BLEND);
  gdi_usr_blend_func(GDI_BLEND_SRC_ALPHA, GDI_BLEND_ONE_MINUS_SRC_ALPHA);
}

// Corners go round the perimeter. Colour and blending are whatever the caller set last.
void quad(float x1, float y1, float x2, float y2) {
  gdi_usr_begin(GDI_PRIM_QUADS);
  gdi_usr_vertex3f(x1, y1, 0.0f);
  gdi_usr_vertex3f(x2, y1, 0.0f);
  gdi_usr_vertex3f(x2, y2, 0.0f);
  gdi_usr_vertex3f(x1, y2, 0.0f);
  gdi_usr_end();
}

// The failure cross over the box (x1, y1)-(x2, y2): the diagonal from (x1, y1) and the second one
// as given, in opaque red 3 pixels wide, then the box washed translucently red.
struct segment {
  float xa, ya, xb, yb;
};
// Callers push only GDI_ENABLE_BIT, so the line width is set back to 1 here. The current colour is
// left at CROSS_FILL.
void fail_cross(float x1, float y1, float x2, float y2, segment second) {
  gdi_usr_color_u32(CROSS_RED);
  gdi_usr_line_width(3.0f);
  gdi_usr_begin(GDI_PRIM_LINES);
  gdi_usr_vertex3f(x1, y1, 0.0f);
  gdi_usr_vertex3f(x2, y2, 0.0f);
  gdi_usr_vertex3f(second.xa, second.ya, 0.0f);
  gdi_usr_vertex3f(second.xb, second.yb, 0.0f);
  gdi_usr_end();
  gdi_usr_line_width(1.0f);
  gdi_usr_color_u32(CROSS_FILL);
  quad(x1, y1, x2, y2);
}

}  // namespace

// Outside the table the nearest end row's y is returned, with no extrapolation; a single row gives
// its y for every x.
extern "C" float utl_interp_tbl(float x, const utl_interp_row* rows, uint32_t count) {
  if (!rows || count == 0) return 0.0f;
  const utl_interp_row& first = rows[0];
  const utl_interp_row& last = rows[count - 1];
  // The direction is judged from the end rows alone, so the rows between must keep to it.
  const bool asc = last.x >= first.x;
  if (asc ? x < first.x : x > first.x) return first.y;
  if (asc ? x >= last.x : x <= last.x) return last.y;
  // The strict comparison skips rows that share an x: with rows at 1, 2, 2, 3 and x = 2 the
  // segment runs from the second 2 to 3, so it never has zero width.
  for (uint32_t i = 1; i < count; ++i)
    if (asc ? rows[i].x > x : rows[i].x < x) return interp_segment(x, rows[i - 1], rows[i]);
  // A NaN x fails every comparison above and ends here.
  return last.y;
}

// Limits are exclusive: 16.0 gives font 4, anything just above it font 5. Zero, negative and NaN
// heights fall through to font 5.
extern "C" uint32_t gdi_get_fnt_for_hght(float h) {
  if (h > 20.0f) return 6;
  if (h > 16.0f) return 5;
  if (h > 14.0f) return 4;
  if (h > 12.5f) return 3;
  if (h > 10.0f) return 2;
  if (h > 8.0f) return 1;
  if (h > 0.0f) return 0;
  return 5;
}

// Draws the failure cross and its wash, with no line along the box edges. Push and pop must stay
// paired, as the pop is what ends the blending.
extern "C" void gdi_draw_outlined_rect(float x1, float y1, float x2, float y2) {
  gdi_usr_push_attrib(GDI_ENABLE_BIT);
  blend_on();
  fail_cross(x1, y1, x2, y2, {x1, y2, x2, y1});
  gdi_pvg_pop_attrib();
}

extern "C" void cdp_fld_draw_fail_x_3d(float x1, float y1, float x2, float y2) {
  gdi_usr_push_attrib(GDI_ENABLE_BIT);
  gdi_usr_enable(CAP_LINE_SMOOTH);
  blend_on();
  fail_cross(x1, y1, x2, y2, {x2, y1, x1, y2});
  gdi_pvg_pop_attrib();
}

// halign and valign are fractions of the measured size to move back by: with x = 100, a width of
// 40 and halign 0.5, the text starts at 80.
extern "C" void cdp_fld_draw_vert_text(const char* text, const cdp_fld_text_spec* place) {
  if (!text || !place) return;
  const float h = cdp_tex_str_height(place->font, text, place->scale);
  const float w = cdp_tex_str_max_width(place->font, text, place->scale);
  blend_on();
  gdi_usr_color_u32(place->color);
  cdp_tex_draw_str_vert(place->font, text, place->x - place->halign * w, place->y - place->valign * h, place->scale);
  gdi_usr_disable(GDI_CAP_BLEND);
}

// (x, y) is the anchor, and fx, fy tell which fraction of the box lies before it: x = 100, w = 40,
// fx = 0.5 covers 80 to 120.
extern "C" void gdi_draw_outlined_rect_at(float x, float y, float w, float h, float fx, float fy) {
  const float x1 = x - w * fx, y1 = y - h * fy;
  gdi_draw_outlined_rect(x1, y1, x1 + w, y1 + h);
}

// Sets no colour, so the caller's current one applies. Blending is off on return, even if it was
// on before.
extern "C" void gdi_draw_tex_rect(uint32_t texture, float x1, float y1, float x2, float y2) {
  const uint8_t* t = cdp_mngr_intf_get_tex(texture);
  if (!t) return;
  uint32_t id;
  // The texture id is the first four bytes of the record, copied out because a byte pointer
  // promises no alignment.
  memcpy(&id, t, 4);
  // A 40 by 8 rectangle gives u = 2.5 and v = 0.5.
  const float u = (x2 - x1) / TEX_TILE, v = (y2 - y1) / TEX_TILE;
  blend_on();
  gdi_usr_enable(GDI_CAP_TEX_2D);
  gdi_usr_bind_texture(GDI_CAP_TEX_2D, id);
  gdi_usr_tex_envf(TEX_ENV, TEX_ENV_MODE, TEX_MODULATE);
  gdi_usr_begin(GDI_PRIM_QUADS);
  gdi_usr_tex_coord2f(0.0f, 0.0f);
  gdi_usr_vertex3f(x1, y1, 0.0f);
  gdi_usr_tex_coord2f(u, 0.0f);
  gdi_usr_vertex3f(x2, y1, 0.0f);
  gdi_usr_tex_coord2f(u, v);
  gdi_usr_vertex3f(x2, y2, 0.0f);
  gdi_usr_tex_coord2f(0.0f, v);
  gdi_usr_vertex3f(x1, y2, 0.0f);
  gdi_usr_end();
  gdi_usr_disable(GDI_CAP_TEX_2D);
  gdi_usr_disable(GDI_CAP_BLEND);
}

// Stretches one whole texture over the rectangle, without tiling. The orient check must precede
// the TEX_ORIENT lookup, which it keeps in bounds.
extern "C" void gdi_draw_tex_quad(uint32_t texture, const gdi_tex_plc* p) {
  if (!p || p->orient >= GDI_TEX_ORIENTS) return;
  const uint8_t* t = cdp_mngr_intf_get_tex(texture);
  if (!t) return;
  uint32_t id;
  memcpy(&id, t, 4);
  const float (*uv)[2] = TEX_ORIENT[p->orient];
  // Same corner order as the rows of TEX_ORIENT; changing one without the other turns or mirrors
  // the picture.
  const float cx[4] = {p->x, p->x + p->w, p->x + p->w, p->x};
  const float cy[4] = {p->y, p->y, p->y + p->h, p->y + p->h};
  blend_on();
  gdi_usr_enable(GDI_CAP_TEX_2D);
  gdi_usr_bind_texture(GDI_CAP_TEX_2D, id);
  gdi_usr_tex_envf(TEX_ENV, TEX_ENV_MODE, TEX_MODULATE);
  gdi_usr_begin(GDI_PRIM_QUADS);
  for (int32_t i = 0; i < 4; ++i) {
    gdi_usr_tex_coord2f(uv[i][0], uv[i][1]);
    gdi_usr_vertex3f(cx[i], cy[i], 0.0f);
  }
  gdi_usr_end();
  gdi_usr_disable(GDI_CAP_TEX_2D);
  gdi_usr_disable(GDI_CAP_BLEND);
}

// Each vertex takes three floats from verts and two from tex. A strip needs two pairs, so fewer
// than four vertices draw nothing.
extern "C" void gdi_draw_tex_strip(int32_t count, const float* verts, const float* tex, uint32_t colour,
                                   uint32_t texture) {
  if (!verts || !tex || count < 4) return;
  const uint8_t* t = cdp_mngr_intf_get_tex(texture);
  if (!t) return;
  uint32_t id;
  memcpy(&id, t, 4);
  // A quad strip is built of pairs, so an odd last vertex is dropped: 7 becomes 6.
  const int32_t n = count & ~1;
  blend_on();
  gdi_usr_enable(GDI_CAP_TEX_2D);
  gdi_usr_bind_texture(GDI_CAP_TEX_2D, id);
  gdi_usr_tex_envf(TEX_ENV, TEX_ENV_MODE, TEX_MODULATE);
  gdi_usr_color_u32(colour);
  gdi_usr_begin(GDI_PRIM_QUAD_STRIP);
  for (int32_t i = 0; i < n; ++i) {
    gdi_usr_tex_coord2f(tex[2 * i], tex[2 * i + 1]);
    gdi_usr_vertex3f(verts[3 * i], verts[3 * i + 1], verts[3 * i + 2]);
  }
  gdi_usr_end();
  gdi_usr_disable(GDI_CAP_TEX_2D);
  gdi_usr_disable(GDI_CAP_BLEND);
}

extern "C" void gdi_draw_ring(float outer, float inner, float cx, float cy) {
  gdi_usr_begin(GDI_PRIM_TRIANGLE_STRIP);
  // One pair more than there are segments, since the last pair closes the ring. At 1.5 degrees a
  // step a full turn takes 240 steps, so the count and the step must change together.
  for (int32_t i = 0; i <= GDI_RING_SEGMENTS; ++i) {
    const float a = (0.75f + 1.5f * static_cast<float>(i)) * DEG;
    const float c = cosf(a), s = sinf(a);
    gdi_usr_vertex3f(cx + outer * c, cy + outer * s, 0.0f);
    gdi_usr_vertex3f(cx + inner * c, cy + inner * s, 0.0f);
  }
  gdi_usr_end();
}

// Computes positions only and draws nothing; text, box and the layout handed back all come from
// this one result.
extern "C" void gdi_text_place(const char* text, const gdi_text_plc* p, gdi_text_lay* lay, bool snap) {
  const float w = cdp_mngr_intf_str_width(p->sel & CDP_MNGR_INTF_SEL_FONT_MASK, text, p->height);
  float x = p->x - w * p->fx, y = p->y - p->height * p->fy;
  if (snap) {
    // Done before the box is derived, so the box moves with the snapped text.
    x = mth_floor_mult_s(x, 1.0f) + 0.5f;
    y = mth_round_mult_s(y, 1.0f);
  }
  const float W = p->box_w != 0.0f ? p->box_w : w;
  lay->x = x;
  lay->y = y;
  // The spare width is shared out by the same fraction as the anchor. With p->x = 100, w = 30,
  // box_w = 50 and fx = 0.5, x is 85 and the box starts at 85 - 2 - 10 = 73; being 54 wide it ends
  // at 127, still centred on 100.
  lay->box_x = x - 2.0f - p->fx * (W - w);
  lay->box_y = y - 2.0f;
  lay->box_w = W + 4.0f;
  lay->box_h = p->height + 4.0f;
}

extern "C" void gdi_draw_text_anchored(const gdi_text_plc* p, const char* text, bool snap) {
  gdi_text_lay lay;
  gdi_text_place(text, p, &lay, snap);
  blend_on();
  gdi_usr_color_u32(p->fg);
  cdp_mngr_intf_draw_str(p->sel, text, lay.x, lay.y, p->height);
  gdi_usr_disable(GDI_CAP_BLEND);
}

extern "C" void gdi_draw_text(const gdi_text_plc* p, const char* text) { gdi_draw_text_anchored(p, text, false); }
extern "C" void gdi_draw_text_pxl(const gdi_text_plc* p, const char* text) { gdi_draw_text_anchored(p, text, true); }
extern "C" void gdi_draw_text_ctx(const gdi_text_plc* p, const char* text) { gdi_draw_text_pxl(p, text); }

// The background goes down before the text, which would otherwise be covered. out may be null.
extern "C" void gdi_draw_text_in_box_cmn(bool snap, const gdi_text_plc* p, const char* text, gdi_text_lay* out) {
  gdi_text_lay lay;
  gdi_text_place(text, p, &lay, snap);
  blend_on();
  gdi_usr_color_u32(p->bg);
  quad(lay.box_x, lay.box_y, lay.box_x + lay.box_w, lay.box_y + lay.box_h);
  gdi_usr_color_u32(p->fg);
  cdp_mngr_intf_draw_str(p->sel, text, lay.x, lay.y, p->height);
  gdi_usr_disable(GDI_CAP_BLEND);
  if (out) *out = lay;
}

extern "C" void gdi_draw_text_in_box(const gdi_text_plc* p, const char* text, gdi_text_lay* lay) {
  gdi_draw_text_in_box_cmn(false, p, text, lay);
}
extern "C" void gdi_draw_text_in_box_pxl(const gdi_text_plc* p, const char* text, gdi_text_lay* lay) {
  gdi_draw_text_in_box_cmn(true, p, text, lay);
}

