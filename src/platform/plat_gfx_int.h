// Inside the drawing device: pixel formats (sizes, reading and writing one pixel as 0xAARRGGBB),
// rectangle checks and the small arithmetic the device's modules share.
#pragma once
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "plat_gfx.h"

// Largest side of a surface or texture the device makes.
enum : uint32_t { GFX_MAX_SURFACE_SIDE = 16384, GFX_MAX_TEXTURE_SIDE = 8192 };

inline uint32_t gfx_bytes_per_pixel(gfx_format f) {
  switch (f) {
    case GFX_FMT_A8R8G8B8:
    case GFX_FMT_X8R8G8B8:
    case GFX_FMT_X8B8G8R8: return 4;
    case GFX_FMT_R8G8B8: return 3;
    case GFX_FMT_D16: return 2;
    case GFX_FMT_P8: return 1;
    default: return 0;
  }
}

// Formats a colour surface may have.
inline bool gfx_is_surface_color(gfx_format f) {
  return f == GFX_FMT_A8R8G8B8 || f == GFX_FMT_X8R8G8B8 || f == GFX_FMT_X8B8G8R8 || f == GFX_FMT_R8G8B8;
}

// One pixel as 0xAARRGGBB; X formats read with alpha 255.
inline uint32_t gfx_read_pixel(const uint8_t* p, gfx_format f, const gfx_palette_entry* pal) {
  switch (f) {
    case GFX_FMT_A8R8G8B8: {
      uint32_t c;
      memcpy(&c, p, 4);
      return c;
    }
    case GFX_FMT_X8R8G8B8: {
      uint32_t c;
      memcpy(&c, p, 4);
      return c | 0xFF000000u;
    }
    case GFX_FMT_X8B8G8R8: return 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    case GFX_FMT_R8G8B8: return 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    case GFX_FMT_P8: {
      const gfx_palette_entry& e = pal[p[0]];
      return uint32_t(e.flags) << 24 | uint32_t(e.red) << 16 | uint32_t(e.green) << 8 | e.blue;
    }
    default: return 0;
  }
}

// Writes 0xAARRGGBB; X formats receive 0xFF.
inline void gfx_write_pixel(uint8_t* p, gfx_format f, uint32_t c) {
  switch (f) {
    case GFX_FMT_A8R8G8B8: memcpy(p, &c, 4); break;
    case GFX_FMT_X8R8G8B8: c |= 0xFF000000u; memcpy(p, &c, 4); break;
    case GFX_FMT_X8B8G8R8:
      p[0] = uint8_t(c >> 16);
      p[1] = uint8_t(c >> 8);
      p[2] = uint8_t(c);
      p[3] = 0xFF;
      break;
    case GFX_FMT_R8G8B8:
      p[0] = uint8_t(c);
      p[1] = uint8_t(c >> 8);
      p[2] = uint8_t(c >> 16);
      break;
    default: break;
  }
}

// A rectangle that lies inside w x h and is not inverted (empty is allowed).
inline bool gfx_rect_inside(const gfx_rect& r, uint32_t w, uint32_t h) {
  return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom && uint32_t(r.right) <= w &&
         uint32_t(r.bottom) <= h;
}

inline gfx_rect gfx_rect_or_all(const gfx_rect* rc, uint32_t w, uint32_t h) {
  return rc ? *rc : gfx_rect{0, 0, int32_t(w), int32_t(h)};
}

inline gfx_rect gfx_rect_intersect(const gfx_rect& a, const gfx_rect& b) {
  gfx_rect r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
             a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// Fills n words or n 16-bit values with v, 16 bytes per store and 64 a step (the compiler
// leaves such loops scalar at -O2).
inline void gfx_fill_bytes16(uint8_t* p, size_t bytes, __m128i v) {
  size_t i = 0;
  for (; i + 64 <= bytes; i += 64) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 16), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 32), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 48), v);
  }
  for (; i + 16 <= bytes; i += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
}
inline void gfx_fill32(uint32_t* p, size_t n, uint32_t v) {
  size_t whole = n & ~size_t(3);
  gfx_fill_bytes16(reinterpret_cast<uint8_t*>(p), whole * 4, _mm_set1_epi32(int32_t(v)));
  for (size_t i = whole; i < n; ++i) p[i] = v;
}
inline void gfx_fill16(uint16_t* p, size_t n, uint16_t v) {
  size_t whole = n & ~size_t(7);
  gfx_fill_bytes16(reinterpret_cast<uint8_t*>(p), whole * 2, _mm_set1_epi16(int16_t(v)));
  for (size_t i = whole; i < n; ++i) p[i] = v;
}

// round(a * b / 255) for bytes.
inline uint32_t gfx_mul8(uint32_t a, uint32_t b) {
  uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// The factor c with which a rounding multiply of 16-bit lanes, (x c + 2^14) >> 15 as
// _mm_mulhrs_epi16 takes it, is round(x a / 255) for every x of -255..255, for a byte a: one
// multiply where gfx_mul8() takes three steps (it is gfx_mul8(x, a) for x of 0..255).
int16_t gfx_div255_factor(uint32_t a);

inline uint32_t gfx_float_bits(float f) {
  uint32_t u;
  memcpy(&u, &f, 4);
  return u;
}
inline float gfx_bits_float(uint32_t u) {
  float f;
  memcpy(&f, &u, 4);
  return f;
}

// The rasteriser: draws for gfx_device::draw_primitive_up (plat_gfx_raster.cpp).
gfx_pipeline* gfx_pipeline_create();
void gfx_pipeline_destroy(gfx_pipeline* p);

// Instruction set of the rasteriser's span loop: SSE2 on every processor, AVX2 (eight pixels a
// step) where the processor has it. Both give the same pictures.
enum gfx_span_isa { GFX_SPAN_SSE2 = 0, GFX_SPAN_AVX2 = 1 };
// The widest the processor has, unless a narrower one was chosen.
gfx_span_isa gfx_span_isa_in_use();
// Chooses the span loop for the draws from now on; one the processor lacks leaves SSE2. Answers
// the one in use.
gfx_span_isa gfx_span_isa_choose(gfx_span_isa isa);
