// The raster canvas and bitmap records and the few raster operations the display task's core
// draws with: the bitmap descriptor, the canvas, setting a canvas up, clearing it and copying
// a bitmap into it.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// Bitmap descriptor: pixels (32-bit reference into simulated memory), height, width, bits per
// pixel, flags, row stride.
struct GFX_bm {
  uint32_t pixels;
  uint16_t height;
  uint16_t width;
  uint8_t bpp;
  uint8_t flags;
  uint16_t stride;
};
#pragma pack(pop)
static_assert(sizeof(GFX_bm) == 12);

typedef void (*GFX_run_fn)(struct GFX_ctx* c);

// The raster canvas; its first byte is the dirty byte.
struct GFX_ctx {
  uint8_t dirty;
  uint8_t dash_phase;
  int16_t line_width;
  uint16_t line_mode;
  uint16_t fill_mode;
  int16_t span[6];
  int16_t clip_top, clip_left, clip_h, clip_w;
  int16_t pen_h, pen_w;
  uint16_t bg, fg;
  int16_t orgn_y, orgn_x;
  int16_t cur_y, cur_x;
  uint16_t fill_bg, fill_fg;
  GFX_bm* bm;
  const void* src;
  const uint32_t* pattern;
  const uint32_t* dashes;
  const uint16_t* cmap;
  GFX_run_fn hrun, vrun;
};
static_assert(offsetof(GFX_ctx, dirty) == 0);

enum : uint16_t { GFX_NO_COLOR = 0xFFFF };

inline uint8_t* GFX_bm_pixels(const GFX_bm* bm) {
  return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(bm->pixels));
}

extern "C" {
void GFX_init_ctx(GFX_ctx* c, GFX_bm* bm, uint8_t dirty);
void GFX_clear(GFX_ctx* c);
void GFX_blt_bm(GFX_ctx* c, const GFX_bm* src, int32_t src_col, int32_t src_row, int32_t x, int32_t y, int32_t w,
                int32_t rows);
}
