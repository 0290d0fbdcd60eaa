// The raster operations of the display task's core in their plainest form: a canvas on a whole
// bitmap, a clear with the background colour, and a clipped 8-bit bitmap copy.
#include "cdp_raster_stand_ins.h"

#include <cstring>

// A canvas is set to cover its whole bitmap, and can then be cleared or receive 8-bit pixel
// rectangles clipped to its window. Colours start as GFX_NO_COLOR, so a clear does nothing until a
// background is set.
extern "C" void GFX_init_ctx(GFX_ctx* c, GFX_bm* bm, uint8_t dirty) {
  memset(c, 0, sizeof *c);
  c->dirty = dirty;
  c->line_width = 1;
  c->line_mode = 3;
  c->fill_mode = 3;
  c->pen_h = c->pen_w = 1;
  c->bg = c->fg = c->fill_bg = c->fill_fg = GFX_NO_COLOR;
  c->bm = bm;
  c->clip_h = static_cast<int16_t>(bm->height);
  c->clip_w = static_cast<int16_t>(bm->width);
}

// The fill covers the whole bitmap, row padding included, whatever the clip window. A stride that
// is not a multiple of 4 is refused.
extern "C" void GFX_clear(GFX_ctx* c) {
  if (c->bg == GFX_NO_COLOR || c->bm->stride % 4) return;
  memset(GFX_bm_pixels(c->bm), c->bg & 0xFF, static_cast<size_t>(c->bm->height) * c->bm->stride);
  c->dirty = 1;
}

extern "C" void GFX_blt_bm(GFX_ctx* c, const GFX_bm* src, int32_t src_col, int32_t src_row, int32_t x, int32_t y,
                           int32_t w, int32_t rows) {
  // Cutting the left or top edge moves the source by the same amount, so the picture stays in
  // place: x -5 and w 20 against clip_left 0 become x 0, w 15 and src_col + 5.
  if (x < c->clip_left) {
    src_col += c->clip_left - x;
    w -= c->clip_left - x;
    x = c->clip_left;
  }
  if (y < c->clip_top) {
    src_row += c->clip_top - y;
    rows -= c->clip_top - y;
    y = c->clip_top;
  }
  if (x >= c->clip_left + c->clip_w || y >= c->clip_top + c->clip_h) return;
  if (x + w > c->clip_left + c->clip_w) w = c->clip_left + c->clip_w - x;
  if (y + rows > c->clip_top + c->clip_h) rows = c->clip_top + c->clip_h - y;
  if (w <= 0 || rows <= 0) return;
  c->dirty = 1;
  uint8_t* dst = GFX_bm_pixels(c->bm);
  const uint8_t* s = GFX_bm_pixels(src);
  for (int32_t r = 0; r < rows; ++r)
    memcpy(dst + static_cast<size_t>(y + r) * c->bm->stride + x,
           s + static_cast<size_t>(src_row + r) * src->stride + src_col, static_cast<size_t>(w));
}
