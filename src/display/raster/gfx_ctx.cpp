// The raster canvas: set-up, clipping, and the primitive steps that every shape, copy and text
// ends in: single pixels, horizontal and vertical runs and rectangular areas, in their solid,
// patterned, dashed, pen and thick-line forms.
#include <cstring>

#include "gfx.h"
#include "gfx_int.h"

namespace {

// Turns runs, areas and dots into byte writes on the canvas bitmap, one byte per pixel. Horizontal
// and vertical requests go to the canvas's own run callback when one is set, otherwise to run(),
// which picks the pen, solid or dashed form from the line mode. Except for the whole-bitmap clear,
// writes are cut to the clip rectangle first, and the clip rectangle is the only bounds check, so
// it must lie inside the bitmap. GFX_init_ctx has to come first, since it gives that rectangle and
// the bitmap their values.
constexpr uint16_t MODE_PEN_PAT = 0, MODE_PEN = 2, MODE_SOLID = 3, MODE_DASH = 4;

uint32_t rotr(uint32_t w, uint32_t n) {
  // A count of 0 is returned apart, because shifting a 32-bit word left by 32 is undefined.
  n &= 31;
  return n ? (w >> n) | (w << (32 - n)) : w;
}

uint8_t* row_at(const GFX_ctx* c, int32_t y) { return c->bm->pixels + size_t(y) * c->bm->stride; }

// One row of the patterned area or span: the pattern word of the row, rotated to the first column,
// one bit per pixel.
void pattern_row(GFX_ctx* c, int32_t x, int32_t y, int32_t w, uint16_t fg, uint16_t bg) {
  uint32_t word = rotr(c->pattern[y & 31], uint32_t(x) & 31);
  uint8_t* p = row_at(c, y) + x;
  for (int32_t i = 0; i < w; ++i, word = rotr(word, 1)) {
    uint16_t col = (word & 1) ? fg : bg;
    if (!gfx_is_none(col)) p[i] = uint8_t(col);
  }
}

// The run in the solid line mode: a single pixel, or a clipped run of the foreground.
void solid_hrun(GFX_ctx* c, int32_t x, int32_t y, int32_t len) {
  if (len == 1 || len == -1) {
    GFX_put_pixel(c, int16_t(x), int16_t(y));
    return;
  }
  // A backward run becomes its leftmost pixel and a positive width: x = 10, len = -3 gives x0 = 8,
  // w = 3, pixels 8 to 10.
  int32_t x0 = len < 0 ? x + len + 1 : x, w = len < 0 ? -len : len;
  gfx_solid_span(c, x0, y, w, c->fg_color);
}

void solid_vrun(GFX_ctx* c, int32_t x, int32_t y, int32_t len) {
  if (len == 1 || len == -1) {
    GFX_put_pixel(c, int16_t(x), int16_t(y));
    return;
  }
  if (gfx_is_none(c->fg_color) || len == 0) return;
  int32_t y0 = len < 0 ? y + len + 1 : y, h = len < 0 ? -len : len;
  int16_t cy = int16_t(y0), ch = int16_t(h);
  // The range test comes before the narrowed cy is used; a start outside 16 bits would otherwise
  // wrap round to some other row.
  if (y0 < -32768 || y0 > 32767 || !GFX_clip_vspan(c, int16_t(x), &cy, &ch)) return;
  c->dirty = 1;
  for (int32_t i = 0; i < ch; ++i) row_at(c, cy + i)[x] = uint8_t(c->fg_color);
}

// Pixel k of a dashed run, counted from its start in its direction, takes bit (phase + k) mod 32
// of the dash word; pixels cut off by the clip rectangle keep their bit positions.
void dash_run(GFX_ctx* c, int32_t x, int32_t y, int32_t len, uint32_t word, bool vertical) {
  const int32_t dir = len < 0 ? -1 : 1, n = len < 0 ? -len : len;
  const int32_t top = c->clip_top, left = c->clip_left, bottom = top + c->clip_height, right = left + c->clip_width;
  for (int32_t k = 0; k < n; ++k) {
    int32_t px = vertical ? x : x + dir * k, py = vertical ? y + dir * k : y;
    if (px < left || px >= right || py < top || py >= bottom) continue;
    // With phase 30, pixel 3 takes bit 33 mod 32 = 1. The phase wraps at 256, a multiple of 32, so
    // the dashes continue without a jump.
    uint16_t col = (word >> ((c->dash_phase + k) & 31)) & 1 ? c->fg_color : c->bg_color;
    c->dirty = 1;
    if (!gfx_is_none(col)) row_at(c, py)[px] = uint8_t(col);
  }
}

// A run in the current line mode; vertical runs are the horizontal ones with x and y exchanged.
void run(GFX_ctx* c, int32_t x, int32_t y, int32_t len, bool vertical) {
  if (len == 0) return;
  const int32_t n = len < 0 ? -len : len, start = len < 0 ? (vertical ? y : x) + len + 1 : (vertical ? y : x);
  switch (c->line_mode) {
    case MODE_PEN_PAT:
    case MODE_PEN: {
      // The pen is centred on the run and sticks out at both ends: start 10, length 5 and pen
      // width 3 give ax = 9, aw = 7, columns 9 to 15.
      int32_t ax = vertical ? x - c->pen_width / 2 : start - c->pen_width / 2;
      int32_t ay = vertical ? start - c->pen_height / 2 : y - c->pen_height / 2;
      int32_t aw = vertical ? c->pen_width : n + c->pen_width - 1;
      int32_t ah = vertical ? n + c->pen_height - 1 : c->pen_height;
      gfx_area(c, ax, ay, aw, ah, c->line_mode == MODE_PEN, c->fg_color, c->bg_color);
      return;
    }
    case MODE_SOLID:
    case MODE_DASH: {
      const int32_t strokes = c->line_width > 1 ? c->line_width : 1;
      const int32_t step = vertical ? c->span_ystep : c->span_xstep;
      const uint8_t phase = c->dash_phase;
      for (int32_t i = 0; i < strokes; ++i) {
        // Strokes lie around the run's own line: width 3 gives offsets -1, 0, 1, width 4 gives -2
        // to 1. The step slides each stroke along the run in proportion to its offset; a single
        // stroke has offset 0 and ignores it.
        const int32_t off = i - strokes / 2, shift = off * step;
        const int32_t sx = vertical ? x + off : x + shift, sy = vertical ? y + shift : y + off;
        if (c->line_mode == MODE_SOLID) {
          if (vertical)
            solid_vrun(c, sx, sy, len);
          else
            solid_hrun(c, sx, sy, len);
          continue;
        }
        if (!c->dashes) continue;  // dashed lines without a dash table draw nothing
        // Each stroke its own word: from the table's last word back for runs drawn forwards,
        // from the first onwards for runs drawn backwards.
        const uint32_t word = len > 0 ? c->dashes[strokes - 1 - i] : c->dashes[i];
        c->dash_phase = phase;
        dash_run(c, sx, sy, len, word, vertical);
      }
      // Advances once per run, not per stroke, and by the full unclipped length, so the next run
      // picks up the dashes where this one ended.
      if (c->line_mode == MODE_DASH) c->dash_phase = uint8_t(phase + n);
      return;
    }
    default:
      return;
  }
}

}  // namespace

// Cuts the rectangle in place and moves the optional source position by the same amount: clip left
// 10, x = 4, w = 20, sx = 0 become x = 10, w = 14, sx = 6. On false the values may already be
// partly changed, so callers must not use them.
bool gfx_clip_rect(const GFX_ctx* c, int32_t* x, int32_t* y, int32_t* w, int32_t* h, int32_t* sx, int32_t* sy) {
  const int32_t left = c->clip_left, top = c->clip_top, right = left + c->clip_width, bottom = top + c->clip_height;
  if (*x < left) {
    *w -= left - *x;
    if (sx) *sx += left - *x;
    *x = left;
  }
  if (*y < top) {
    *h -= top - *y;
    if (sy) *sy += top - *y;
    *y = top;
  }
  if (*x >= right || *y >= bottom) return false;
  if (*x + *w > right) *w = right - *x;
  if (*y + *h > bottom) *h = bottom - *y;
  return *w > 0 && *h > 0;
}

void gfx_solid_span(GFX_ctx* c, int32_t x, int32_t y, int32_t w, uint16_t col) {
  if (gfx_is_none(col)) return;
  int32_t h = 1;
  if (!gfx_clip_rect(c, &x, &y, &w, &h, nullptr, nullptr)) return;
  c->dirty = 1;
  std::memset(row_at(c, y) + x, uint8_t(col), size_t(w));
}

// The canvas counts as changed once any part survives clipping, even if the colours or a null
// pattern then leave the pixels as they were.
void gfx_area(GFX_ctx* c, int32_t x, int32_t y, int32_t w, int32_t h, bool solid, uint16_t fg, uint16_t bg) {
  if (!gfx_clip_rect(c, &x, &y, &w, &h, nullptr, nullptr)) return;
  c->dirty = 1;
  if (solid) {
    if (gfx_is_none(fg)) return;
    for (int32_t r = 0; r < h; ++r) std::memset(row_at(c, y + r) + x, uint8_t(fg), size_t(w));
    return;
  }
  if (!c->pattern) return;  // a patterned fill without a pattern draws nothing
  for (int32_t r = 0; r < h; ++r) pattern_row(c, x, y + r, w, fg, bg);
}

// Both ends are inclusive: x0 = 3, x1 = 7 fills 5 pixels. Takes the fill colours and bypasses the
// run callbacks.
void gfx_fill_span(GFX_ctx* c, int32_t x0, int32_t x1, int32_t y) {
  if (x1 < x0) return;
  if (c->fill_mode == 3)
    gfx_solid_span(c, x0, y, x1 - x0 + 1, c->fill_fg);
  else if (c->fill_mode == 1)
    gfx_area(c, x0, y, x1 - x0 + 1, 1, false, c->fill_fg, c->fill_bg);
}

// Coordinates are narrowed to 16 bits only for a callback; the library's own step keeps the full
// values.
void gfx_do_hrun(GFX_ctx* c, int32_t x, int32_t y, int32_t len) {
  if (len == 0) return;
  if (c->hrun)
    c->hrun(c, int16_t(x), int16_t(y), int16_t(len));
  else
    run(c, x, y, len, false);
}

void gfx_do_vrun(GFX_ctx* c, int32_t x, int32_t y, int32_t len) {
  if (len == 0) return;
  if (c->vrun)
    c->vrun(c, int16_t(x), int16_t(y), int16_t(len));
  else
    run(c, x, y, len, true);
}

extern "C" void GFX_hrun(GFX_ctx* ctx, int16_t x, int16_t y, int16_t len) { run(ctx, x, y, len, false); }
extern "C" void GFX_vrun(GFX_ctx* ctx, int16_t x, int16_t y, int16_t len) { run(ctx, x, y, len, true); }

// Goes straight to run() without looking at the callback pointers, so a callback can chain here
// without calling itself again.
extern "C" void GFX_hspan_default(GFX_ctx* ctx, int16_t x, int16_t y, int16_t len) { run(ctx, x, y, len, false); }
extern "C" void GFX_vspan_default(GFX_ctx* ctx, int16_t x, int16_t y, int16_t len) { run(ctx, x, y, len, true); }

// Clips as a rectangle one pixel wide; y and len are written back only on success.
extern "C" int32_t GFX_clip_vspan(const GFX_ctx* ctx, int16_t x, int16_t* y, int16_t* len) {
  int32_t cx = x, cy = *y, w = 1, h = *len;
  if (!gfx_clip_rect(ctx, &cx, &cy, &w, &h, nullptr, nullptr)) return 0;
  *y = int16_t(cy);
  *len = int16_t(h);
  return 1;
}

extern "C" void GFX_init_ctx(GFX_ctx* ctx, GFX_bm* bm, uint8_t dirty) {
  // Zeroing leaves the callbacks, pattern, dashes and colour map null and puts origin and clip
  // corner at 0. The bitmap is kept by pointer, so it must outlive the canvas's use.
  std::memset(ctx, 0, sizeof *ctx);
  ctx->dirty = dirty;
  ctx->line_width = 1;
  ctx->line_mode = MODE_SOLID;
  ctx->fill_mode = 3;
  ctx->clip_height = bm->height;
  ctx->clip_width = bm->width;
  ctx->pen_height = ctx->pen_width = 1;
  // Nothing is drawn until the caller sets colours.
  ctx->bg_color = ctx->fg_color = GFX_NONE;
  ctx->fill_bg = ctx->fill_fg = GFX_NONE;
  ctx->bm = bm;
}

extern "C" void GFX_set_clip(GFX_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h) {
  const int32_t bw = ctx->bm->width, bh = ctx->bm->height;
  int32_t cx = x < 0 ? 0 : x, cy = y < 0 ? 0 : y, cw = w <= 0 ? 1 : w, ch = h <= 0 ? 1 : h;
  // The corner is pulled inside before the size is cut, so at least one pixel remains in a
  // non-empty bitmap. For width 320, x = 300, w = 50 gives 20 columns, and x = 400 gives column
  // 319 alone.
  if (cx >= bw) cx = bw - 1;
  if (cy >= bh) cy = bh - 1;
  if (cx + cw > bw) cw = bw - cx;
  if (cy + ch > bh) ch = bh - cy;
  ctx->clip_top = int16_t(cy);
  ctx->clip_left = int16_t(cx);
  ctx->clip_height = int16_t(ch);
  ctx->clip_width = int16_t(cw);
}

extern "C" void GFX_clear(GFX_ctx* ctx) {
  if (gfx_is_none(ctx->bg_color) || ctx->bm->stride % 4 != 0) return;
  // Ignores the clip rectangle and also overwrites any padding bytes at the row ends.
  std::memset(ctx->bm->pixels, uint8_t(ctx->bg_color), size_t(ctx->bm->height) * ctx->bm->stride);
  ctx->dirty = 1;
}

extern "C" void GFX_put_pixel(GFX_ctx* ctx, int16_t x, int16_t y) {
  if (x < ctx->clip_left || x >= ctx->clip_left + ctx->clip_width || y < ctx->clip_top ||
      y >= ctx->clip_top + ctx->clip_height)
    return;
  ctx->dirty = 1;
  if (!gfx_is_none(ctx->fg_color)) row_at(ctx, y)[x] = uint8_t(ctx->fg_color);
}

extern "C" void GFX_pen_dot(GFX_ctx* ctx, int16_t x, int16_t y) {
  // A 3 x 3 pen at (10, 10) covers 9 to 11 both ways.
  gfx_area(ctx, x - ctx->pen_width / 2, y - ctx->pen_height / 2, ctx->pen_width, ctx->pen_height,
           ctx->line_mode == MODE_PEN, ctx->fg_color, ctx->bg_color);
}

extern "C" void GFX_plot_cur(GFX_ctx* ctx) {
  // The current point is stored without the origin, which is added only here, so moving the origin
  // moves the plotted point too.
  const int32_t bx = ctx->cur_x + ctx->org_x, by = ctx->cur_y + ctx->org_y;
  if (ctx->line_mode == MODE_PEN_PAT || ctx->line_mode == MODE_PEN)
    GFX_pen_dot(ctx, int16_t(bx), int16_t(by));
  else if (ctx->line_mode == MODE_SOLID)
    GFX_put_pixel(ctx, int16_t(bx), int16_t(by));
}

extern "C" void GFX_xypt(GFX_ctx* ctx, int16_t x, int16_t y) {
  ctx->cur_x = x;
  ctx->cur_y = y;
  GFX_plot_cur(ctx);
}

extern "C" void GFX_fill_rarea(GFX_ctx* ctx, uint32_t xw, uint32_t yh) {
  // Each half is read as signed: 0x000A0014 is x = 10, w = 20, and a size half of 0x8000 or more
  // is negative and draws nothing. Colours are the line ones, not the fill ones.
  gfx_area(ctx, int16_t(xw >> 16), int16_t(yh >> 16), int16_t(xw & 0xFFFF), int16_t(yh & 0xFFFF),
           ctx->line_mode == MODE_PEN, ctx->fg_color, ctx->bg_color);
}
