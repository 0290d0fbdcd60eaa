// The raster graphics library's bitmap descriptor: rows of pixels packed from the least
// significant bit (pixel x of a row lives in bits (x * bpp) mod 8 upwards of byte x * bpp / 8).
// The resource library serves its bitmaps in this form and canvases draw into it.
#pragma once
#include <cstdint>

extern "C" {
struct GFX_bm {
  uint8_t* pixels;  // first row; null for the fixed descriptor of a bad bitmap id
  int16_t height;   // rows
  int16_t width;    // pixels per row
  uint8_t bpp;      // bits per pixel: 1, 2, 4 or 8
  uint8_t flags;    // 0 in every resource bitmap
  uint16_t stride;  // bytes from one row to the next
};
}
