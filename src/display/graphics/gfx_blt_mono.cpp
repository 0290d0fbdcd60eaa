// One-bit bitmap copies into 8-bit canvases (TrueType glyphs, chart rasters): each source bit,
// most significant first within its byte, selects the canvas's foreground (set) or background
// (clear) colour; a colour of none leaves the pixel as it is.
#include <cstddef>

#include "gfx_rmdr.h"

namespace {

// Whether the w x h rectangle at (sx, sy) lies inside a one-bit bitmap with pixels.
bool source_ok(const GFX_bm* s, int32_t sx, int32_t sy, int32_t w, int32_t h) {
  if (!s || !s->pixels || s->bpp != 1 || s->width <= 0 || s->height <= 0) return false;
  if (s->stride < (s->width + 7) / 8) return false;
  return sx >= 0 && sy >= 0 && w > 0 && h > 0 && sx + w <= s->width && sy + h <= s->height;
}

}  // namespace

extern "C" void GFX_blt_mono(GFX_ctx* ctx, const GFX_bm* src, int16_t src_x, int16_t src_y, int16_t x, int16_t y,
                             int16_t w, int16_t h) {
  if (!ctx || !ctx->bm || !ctx->bm->pixels || ctx->bm->bpp != 8 || !source_ok(src, src_x, src_y, w, h)) return;
  // The copy step's rectangle lives in the span fields, whose steps the line drawer reads as the
  // strokes' shifts: they are given back as they were.
  const int16_t saved_xstep = ctx->span_xstep, saved_ystep = ctx->span_ystep;
  GFX_blt_setup(ctx, src, src_x, src_y, x, y, w, h);
  const bool go = GFX_clip_aparms(ctx) && ctx->bm->stride % 4 == 0;
  const int32_t dx = ctx->span_x, dy = ctx->span_y, cw = ctx->span_xstep, ch = ctx->span_ystep;
  const int32_t sx = ctx->span_hlen, sy = ctx->span_vlen;
  ctx->span_xstep = saved_xstep;
  ctx->span_ystep = saved_ystep;
  const uint16_t fg = ctx->fg_color, bg = ctx->bg_color;
  if (!go || ((fg & 0x8000) && (bg & 0x8000))) return;
  for (int32_t r = 0; r < ch; ++r) {
    const uint8_t* srow = src->pixels + size_t(sy + r) * src->stride;
    uint8_t* d = ctx->bm->pixels + size_t(dy + r) * ctx->bm->stride + dx;
    for (int32_t k = 0; k < cw; ++k) {
      const int32_t bit = sx + k;
      const uint16_t col = (srow[bit >> 3] >> (7 - (bit & 7))) & 1 ? fg : bg;
      if (!(col & 0x8000)) d[k] = uint8_t(col);
    }
  }
}
