// Raster bitmap copies: a rectangle of a bitmap onto the canvas with its colour map and
// transparency, and the copy turned by quarter turns and mirrored. Both trust nothing of the source
// descriptor: a rectangle outside the source, a bitmap without pixels or a depth other than 1, 2,
// 4 or 8 draws nothing, and no pixel outside the source is read.
#include <cstring>

#include "gfx.h"
#include "gfx_int.h"

namespace {

bool usable_depth(uint8_t bpp) { return bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8; }

// Whether the w x h rectangle at (sx, sy) lies inside a bitmap with pixels of a usable depth.
bool source_ok(const GFX_bm* s, int32_t sx, int32_t sy, int32_t w, int32_t h) {
  if (!s || !s->pixels || !usable_depth(s->bpp) || s->width <= 0 || s->height <= 0) return false;
  if (s->stride < (s->width * s->bpp + 7) / 8) return false;
  return sx >= 0 && sy >= 0 && w > 0 && h > 0 && sx + w <= s->width && sy + h <= s->height;
}

bool canvas_ok(const GFX_ctx* c) { return c && c->bm && c->bm->pixels && c->bm->bpp == 8; }

uint32_t src_pixel(const GFX_bm* s, int32_t x, int32_t y) {
  const uint32_t bit = uint32_t(x) * s->bpp;
  return (s->pixels[size_t(y) * s->stride + bit / 8] >> (bit % 8)) & ((1u << s->bpp) - 1);
}

uint8_t* dst_row(const GFX_ctx* c, int32_t y) { return c->bm->pixels + size_t(y) * c->bm->stride; }

// One mapped value onto the canvas; a colour with the transparent bit leaves the pixel as it is.
inline void put_mapped(uint8_t& d, uint16_t col) { d = gfx_is_none(col) ? d : uint8_t(col); }

// A row of `count` values of BPP bits from bit `bit` of `srow` through the map. Values before the
// first whole source byte and after the last are taken one by one; the bytes between give 8 / BPP
// values each, least significant bits first.
template <uint32_t BPP>
void map_row(uint8_t* d, const uint8_t* srow, uint32_t bit, int32_t count, const uint16_t* map) {
  constexpr uint32_t MASK = (1u << BPP) - 1, PER_BYTE = 8 / BPP;
  int32_t k = 0;
  for (; k < count && (bit & 7); ++k, bit += BPP) put_mapped(d[k], map[(srow[bit >> 3] >> (bit & 7)) & MASK]);
  const uint8_t* s = srow + (bit >> 3);
  for (; k + int32_t(PER_BYTE) <= count; k += PER_BYTE, ++s, bit += 8) {
    uint32_t v = *s;
    for (uint32_t j = 0; j < PER_BYTE; ++j, v >>= BPP) put_mapped(d[k + j], map[v & MASK]);
  }
  for (; k < count; ++k, bit += BPP) put_mapped(d[k], map[(srow[bit >> 3] >> (bit & 7)) & MASK]);
}

}  // namespace

extern "C" void GFX_blt_bm(GFX_ctx* ctx, const GFX_bm* src, int16_t src_x, int16_t src_y, int16_t x, int16_t y,
                           int16_t w, int16_t h) {
  if (!canvas_ok(ctx) || !source_ok(src, src_x, src_y, w, h)) return;
  int32_t dx = x, dy = y, cw = w, ch = h, sx = src_x, sy = src_y;
  if (!gfx_clip_rect(ctx, &dx, &dy, &cw, &ch, &sx, &sy)) return;
  ctx->dirty = 1;
  ctx->src = src;
  if (ctx->cmap && src->bpp == 1) {
    // One-bit source through a map: its entries 0 and 1 become the canvas's colours.
    ctx->fg_color = ctx->cmap[0];
    ctx->bg_color = ctx->cmap[1];
    for (int32_t r = 0; r < ch; ++r) {
      uint8_t* d = dst_row(ctx, dy + r) + dx;
      for (int32_t k = 0; k < cw; ++k) {
        const uint16_t col = src_pixel(src, sx + k, sy + r) ? ctx->fg_color : ctx->bg_color;
        if (!gfx_is_none(col)) d[k] = uint8_t(col);
      }
    }
    return;
  }
  if (!ctx->cmap && src->bpp == 8) {
    // Rows that already hold the source are not rewritten; a copy that changes nothing leaves the
    // canvas clean.
    int32_t first = 0;
    while (first < ch &&
           std::memcmp(dst_row(ctx, dy + first) + dx, src->pixels + size_t(sy + first) * src->stride + sx, size_t(cw)) == 0)
      ++first;
    if (first == ch) {
      ctx->dirty = 0;
      return;
    }
    for (int32_t r = first; r < ch; ++r)
      std::memcpy(dst_row(ctx, dy + r) + dx, src->pixels + size_t(sy + r) * src->stride + sx, size_t(cw));
    return;
  }
  // Any depth up to 8 bits: each value, least significant bits first, through the map when set.
  const uint32_t bpp = src->bpp, mask = (1u << bpp) - 1;
  for (int32_t r = 0; r < ch; ++r) {
    uint8_t* d = dst_row(ctx, dy + r) + dx;
    const uint8_t* srow = src->pixels + size_t(sy + r) * src->stride;
    uint32_t bit = uint32_t(sx) * bpp;
    if (!ctx->cmap) {
      for (int32_t k = 0; k < cw; ++k, bit += bpp) d[k] = uint8_t((srow[bit >> 3] >> (bit & 7)) & mask);
      continue;
    }
    // Through the map, a whole source byte at a time where the row allows.
    switch (bpp) {
      case 8: map_row<8>(d, srow, bit, cw, ctx->cmap); break;
      case 4: map_row<4>(d, srow, bit, cw, ctx->cmap); break;
      case 2: map_row<2>(d, srow, bit, cw, ctx->cmap); break;
      default: map_row<1>(d, srow, bit, cw, ctx->cmap); break;
    }
  }
}

extern "C" void GFX_blt_bm_xfrm(GFX_ctx* ctx, const GFX_bm* src, int16_t src_x, int16_t src_y, int16_t w, int16_t h,
                                int16_t x, int16_t y, uint8_t mirror, uint16_t turn) {
  if (!canvas_ok(ctx) || !source_ok(src, src_x, src_y, w, h)) return;
  // Without a map only 8-bit sources are copied, as bytes; through a map every depth up to 8 bits
  // is read, least significant bits first (the low nibble of a 4-bit byte is the even column).
  if (!ctx->cmap && src->bpp != 8) return;
  const int rot = turn >> 14;
  const int32_t dw = (rot & 1) ? h : w, dh = (rot & 1) ? w : h;
  if (x < ctx->clip_left || y < ctx->clip_top || x + dw > ctx->clip_left + ctx->clip_width ||
      y + dh > ctx->clip_top + ctx->clip_height)
    return;  // no partial clipping: the whole turned rectangle must fit
  ctx->dirty = 1;
  ctx->src = src;
  for (int32_t i = 0; i < h; ++i)
    for (int32_t j0 = 0; j0 < w; ++j0) {
      const int32_t j = mirror ? w - 1 - j0 : j0;
      int32_t px, py;
      switch (rot) {
        case 0: px = x + j; py = y + i; break;
        case 1: px = x + h - 1 - i; py = y + j; break;
        case 2: px = x + w - 1 - j; py = y + h - 1 - i; break;
        default: px = x + i; py = y + w - 1 - j; break;
      }
      const uint32_t v = src_pixel(src, src_x + j0, src_y + i);
      if (!ctx->cmap) {
        dst_row(ctx, py)[px] = uint8_t(v);
        continue;
      }
      const uint16_t col = ctx->cmap[v];
      if (!gfx_is_none(col)) dst_row(ctx, py)[px] = uint8_t(col);
    }
}

extern "C" void GFX_blt_setup(GFX_ctx* ctx, const GFX_bm* src, int16_t src_x, int16_t src_y, int16_t x, int16_t y,
                              int16_t w, int16_t h) {
  ctx->src = src;
  ctx->span_y = y;
  ctx->span_x = x;
  ctx->span_vlen = src_y;
  ctx->span_hlen = src_x;
  ctx->span_ystep = h;
  ctx->span_xstep = w;
}

extern "C" GFX_ctx* GFX_clip_aparms(GFX_ctx* ctx) {
  int32_t x = ctx->span_x, y = ctx->span_y, w = ctx->span_xstep, h = ctx->span_ystep;
  int32_t sx = ctx->span_hlen, sy = ctx->span_vlen;
  if (w <= 0 || h <= 0 || !gfx_clip_rect(ctx, &x, &y, &w, &h, &sx, &sy)) return nullptr;
  ctx->span_x = int16_t(x);
  ctx->span_y = int16_t(y);
  ctx->span_xstep = int16_t(w);
  ctx->span_ystep = int16_t(h);
  ctx->span_hlen = int16_t(sx);
  ctx->span_vlen = int16_t(sy);
  ctx->dirty = 1;
  return ctx;
}
