// Symbols, rotated-copy sizes and geographic arcs on the map canvases.
#include "mpm_sty_sym.h"

#include "cdp_rot.h"
#include "mpm_draw.h"
#include "mpm_utl.h"
#include "res_bank.h"

namespace {

enum : uint16_t { NO_SYM = 0xFFFF };
enum : int32_t { BANNER_H = 59, SMALL_DROP = 20, CIRCLE_MAX_PX = 21844 };

// Traffic page in one of the small windows: its shapes sit 20 pixels lower.
bool small_traffic(const mpm_view* v) {
  return v->trfc_page && ((v->dsp_w == 217 && v->dsp_h == 217) || (v->dsp_w == 302 && v->dsp_h == 218));
}

bool project(const mpm_view* v, int32_t lat, int32_t lon, int32_t* x, int32_t* y) {
  const mpm_posn p{lat, lon};
  // Shared by the arcs and circles below, so the small-window shift moves a shape's centre and end
  // points together.
  mpm_pix px{};
  mpm_utl_posn_to_pix(&p, &px, 0, &v->prj);
  *x = px.x;
  *y = px.y + (small_traffic(v) ? SMALL_DROP : 0);
  return true;
}

// 2^32 / 360 with the fraction dropped, so products fall slightly short: 90 degrees gives
// 0x3FFFFFC0, not 0x40000000.
constexpr uint32_t DEG_TO_WORD = 11930464;   // one degree as a binary angle
constexpr int32_t SCRATCH_MAX = 64;          // side of the largest scratch canvas

// The scratch canvas of rotated symbols.
uint8_t g_scratch_px[SCRATCH_MAX * SCRATCH_MAX];
// Null pixels mean that no scratch canvas is set up, and mpm_draw_rot_sym then draws nothing. One
// canvas serves all symbols, each overwriting the last.
GFX_bm g_scratch{};

// A pixel value that the colour translation leaves undrawn, to clear the scratch canvas with.
bool undrawn_value(const uint16_t* xfrm, uint8_t* out) {
  // Searches down from 255; testing before the decrement lets the unsigned index cover 0 and stop
  // there. The table must hold 256 entries.
  for (uint32_t i = 256; i-- > 0;)
    if (xfrm[i] & 0x8000) {
      *out = static_cast<uint8_t>(i);
      return true;
    }
  return false;
}

}  // namespace

extern "C" {

void mpm_rot_scratch_init(const GFX_bm* like) {
  // Reset before the checks, so a missing or oversized bitmap turns rotated drawing off instead of
  // leaving the previous canvas in use.
  g_scratch = {};
  if (!like || like->width <= 0 || like->height <= 0 || like->width > SCRATCH_MAX || like->height > SCRATCH_MAX) return;
  g_scratch.pixels = g_scratch_px;
  g_scratch.width = like->width, g_scratch.height = like->height;
  g_scratch.bpp = 8, g_scratch.stride = like->width;
}

void mpm_draw_rot_sym(int32_t degrees, GFX_ctx* ctx, uint16_t id, int16_t x, int16_t y) {
  if (!ctx || !g_scratch.pixels || id == NO_SYM) return;
  const GFX_bm* bm = BMP_get_bm_def(id);
  const uint16_t* xfrm = BMP_get_xfrm(id);
  uint8_t clear = 0;
  if (!bm || !bm->pixels || !xfrm || !undrawn_value(xfrm, &clear)) return;
  // The remainder keeps the sign of its operand, hence the correction after it: -450 becomes -90
  // and then 270.
  degrees %= 360;
  if (degrees < 0) degrees += 360;
  // An eighth of a turn is added so that bit 29, the mirror flag, changes at the octant limits.
  // The 32 taken off keeps exactly 0 degrees below the limit: 0 gives 0x1FFFFFE0 with the bit
  // clear, 1 gives 0x20B60B40 with it set.
  const uint32_t word = static_cast<uint32_t>(degrees) * DEG_TO_WORD + 0x20000000u - 32u;
  int16_t size = 0, margins[2] = {0, 0};
  uint8_t mirror = 0;
  mpm_rot_size(bm, static_cast<int16_t>(degrees), word, &size, &mirror, margins);
  // This must come before the blit, since the copy is written into a pixel array of fixed size.
  if (size <= 0 || size > g_scratch.width || size > g_scratch.height) return;
  // The turned copy keeps the bitmap's own pixel values; the translation comes with the blit.
  for (int32_t i = 0; i < g_scratch.width * g_scratch.height; ++i) g_scratch_px[i] = clear;
  GFX_ctx s{};
  GFX_init_ctx(&s, &g_scratch, 0);
  GFX_set_clip(&s, 0, 0, g_scratch.width, g_scratch.height);
  s.cmap = mpm_sty_identity();
  GFX_blt_bm_xfrm(&s, bm, margins[0], margins[1], size, size, 0, 0, mirror, static_cast<uint16_t>(word >> 16));
  // Shares the scratch pixels and keeps the scratch stride; only the visible size shrinks to the
  // turned copy.
  GFX_bm turned = g_scratch;
  turned.width = turned.height = size;
  mpm_blit_sym(ctx, &turned, xfrm, x, y, 1);
}

void mpm_blit_sym(GFX_ctx* ctx, const GFX_bm* bm, const uint16_t* xfrm, int16_t x, int16_t y, uint8_t centred) {
  if (!bm || !bm->pixels) return;
  // The canvas's own translation is put back at the end; with a null xfrm it is also the one used
  // for the blit.
  const uint16_t* keep = ctx->cmap;
  if (xfrm) ctx->cmap = xfrm;
  const int32_t left = ctx->org_x + x - (centred ? bm->width / 2 : 0);
  const int32_t top = ctx->org_y + y - (centred ? bm->height / 2 : 0);
  GFX_blt_bm(ctx, bm, 0, 0, static_cast<int16_t>(left), static_cast<int16_t>(top), bm->width, bm->height);
  ctx->cmap = keep;
}

void mpm_draw_sym(GFX_ctx* ctx, const mpm_sym* sym, int16_t x, int16_t y) {
  if (!sym || sym->id == NO_SYM) return;
  const GFX_bm* bm = BMP_get_bm_def(sym->id);
  const uint8_t* info = BMP_get_info(sym->id);
  const uint16_t* xfrm = sym->xfrm ? sym->xfrm : BMP_get_xfrm(sym->id);
  // The first two info bytes are the hot spot's offset from the bitmap's upper left corner, hence
  // the uncentred blit.
  mpm_blit_sym(ctx, bm, xfrm, static_cast<int16_t>(x - info[0]), static_cast<int16_t>(y - info[1]), 0);
}

void mpm_rot_size(const GFX_bm* bm, int16_t degrees, uint32_t xfrm_word, int16_t* size, uint8_t* mirror,
                  int16_t* margins) {
  *mirror = (xfrm_word >> 29) & 1;
  // The shorter side is passed first whichever way the bitmap lies.
  const int16_t a = bm->width < bm->height ? bm->width : bm->height;
  const int16_t b = bm->width < bm->height ? bm->height : bm->width;
  cdp_rot_margins(size, a, b, &margins[0], &margins[1], degrees);
}

void mpm_ownship_pt(const mpm_view* v, mpm_scrn_pt* out) {
  // Two signed 16-bit halves, x in the low one: 0xFFF60064 is x 100, y -10.
  const int32_t x = static_cast<int16_t>(v->own_pt & 0xFFFF), y = static_cast<int16_t>(v->own_pt >> 16);
  out->x = static_cast<int16_t>(x - v->pan_x + v->dsp_x);
  out->y = static_cast<int16_t>(y - v->pan_y + v->dsp_y);
}

void mpm_view_canvas_init(mpm_view* v) {
  if (v->slot >= MPM_SLOTS) return;
  GFX_ctx* c = &mpm_slots[v->slot].ctx;
  GFX_init_ctx(c, &mpm_slots[v->slot].bm, 0);
  c->bg_color = c->fg_color = 0;
  mpm_canvas_reset(c);
}

void mpm_draw_banner_frame(GFX_ctx* ctx, const mpm_view* v) { mpm_draw_panel(ctx, v->dsp_w, BANNER_H, 0, 0); }

void mpm_sty_geo_arc(const mpm_view* v, GFX_ctx* ctx, const mpm_arc* geo, uint32_t code, uint8_t highlight) {
  // Starting from a copy keeps the arc's direction while the points and the radius are replaced by
  // pixels.
  mpm_arc a = *geo;
  project(v, geo->cx, geo->cy, &a.cx, &a.cy);
  project(v, geo->sx, geo->sy, &a.sx, &a.sy);
  project(v, geo->ex, geo->ey, &a.ex, &a.ey);
  mpm_semi_to_px(v, &a.radius, geo->radius);
  if (a.radius < 0) return;   // too large to draw
  mpm_sty_arc(v, ctx, code, &a, highlight);
}

void mpm_sty_circle_sc(const mpm_view* v, GFX_ctx* ctx, const mpm_geo_circle* c, uint32_t code, uint8_t highlight) {
  int32_t r = 0;
  mpm_semi_to_px(v, &r, c->radius);
  if (r < 0) return;
  int32_t x = 0, y = 0;
  project(v, c->lat, c->lon, &x, &y);
  // Up to this radius the circle call with its 16-bit arguments is used, and a centre outside 16
  // bits drops the circle. Larger ones go through the arc record, whose fields take the 32-bit
  // values.
  if (r <= CIRCLE_MAX_PX) {
    if (x < INT16_MIN || x > INT16_MAX || y < INT16_MIN || y > INT16_MAX) return;
    mpm_sty_circle(ctx, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(r), code, highlight);
    return;
  }
  // A full turn: start and end on the same point of the circle.
  mpm_arc a{};
  a.radius = r;
  a.cx = x;
  a.cy = y;
  a.sx = a.ex = x + r;
  a.sy = a.ey = y;
  mpm_sty_arc(v, ctx, code, &a, highlight);
}

}  // extern "C"
