// The drawing device's fixed-function pipeline: vertex fetch and transform, clipping in clip
// space (0 <= z <= w and a guard band around the viewport), the viewport mapping, and the
// rasteriser for triangles (top-left fill rule, fixed-point edge functions with 8 bits below
// the pixel), lines (the last pixel left out) and points, with perspective-correct colours and
// texture coordinates, texture sampling, the texture stage, alpha test, depth test and blending.
#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <vector>

#include "plat_gfx_int.h"

// ---- the span loop's instruction set ----

namespace {

bool cpu_has_avx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

std::atomic<int> g_span_isa{-1};   // -1: not chosen yet

}  // namespace

gfx_span_isa gfx_span_isa_in_use() {
  int isa = g_span_isa.load(std::memory_order_relaxed);
  if (isa < 0) {
    isa = cpu_has_avx2() ? GFX_SPAN_AVX2 : GFX_SPAN_SSE2;
    g_span_isa.store(isa, std::memory_order_relaxed);
  }
  return gfx_span_isa(isa);
}

gfx_span_isa gfx_span_isa_choose(gfx_span_isa isa) {
  g_span_isa.store(isa == GFX_SPAN_AVX2 && cpu_has_avx2() ? GFX_SPAN_AVX2 : GFX_SPAN_SSE2, std::memory_order_relaxed);
  return gfx_span_isa_in_use();
}

// ---- division by 255 in one rounding multiply ----

namespace {

// round(v / 255) for any v: 255 is odd, so v / 255 never lies half-way.
constexpr int32_t round_div255(int32_t v) { return v >= 0 ? (v + 127) / 255 : -((127 - v) / 255); }

constexpr bool factor_divides(int32_t c, int32_t a) {
  for (int32_t x = -255; x <= 255; ++x)
    if ((x * c + (1 << 14)) >> 15 != round_div255(x * a)) return false;
  return true;
}

// Near a 32768 / 255 (about 128.5 a): the factor of each weight, taken from the nearest that
// divides exactly (one does for every byte, at most one away), found when compiling.
struct div255_factors {
  int16_t c[256] = {};
  constexpr div255_factors() {
    for (int32_t a = 0; a < 256; ++a) {
      int32_t mid = (a * 257 + 1) >> 1;
      c[a] = int16_t(std::min(mid, 32767));
      for (int32_t d = 0; d <= 64; ++d) {
        int32_t lo = mid - d, hi = mid + d;
        if (lo >= 0 && lo <= 32767 && factor_divides(lo, a)) { c[a] = int16_t(lo); break; }
        if (hi <= 32767 && factor_divides(hi, a)) { c[a] = int16_t(hi); break; }
      }
    }
  }
};

constexpr div255_factors k_div255;

inline int16_t div255_factor(uint32_t a) { return k_div255.c[a & 0xFF]; }

}  // namespace

int16_t gfx_div255_factor(uint32_t a) { return div255_factor(a); }

namespace {

// A vertex in clip space (or, when pre-transformed, in screen space with w = 1/rhw).
struct cvtx {
  float x, y, z, w;
  float c[4];   // r, g, b, a in 0..255
  float u, v;
};

// A vertex on the screen: pixel position, depth, q = 1/w and the attributes.
struct svtx {
  float x, y, z, q;
  float c[4];
  float u, v;
};

enum { MAX_CLIP_VERTS = 16 };

// Texel rows filtered across, kept for the rest of one draw. A texture drawn level (each screen
// row reads one pair of texel rows) and not shrunk down the screen has neighbouring screen rows
// filter the same texel row across at the same coordinates: the eight-pixel span keeps that
// blend, per pixel as its 16-bit b, g, r, a lanes, and finds it again on the next rows.
struct hrow_line {
  bool valid;
  uint32_t row;                 // the texel row
  uint32_t origin, du;          // coordinates across: u(x) = origin + x du (16.16 texels, wrapping)
  int32_t x0, x1;               // the pixels held
  uint32_t stamp;               // when last used
  uint64_t* px;                 // indexed by the pixel's x
  bool opaque;                  // every pixel held has alpha 255
};

struct hrow_cache {
  enum { LINES = 4, SLACK = 8 };   // SLACK: a group of eight filled past the last pixel asked
  hrow_line line[LINES];
  std::vector<uint64_t> store;
  int32_t width;                // pixels each line can hold, slack left out
  uint32_t clock;
};

// Everything the pixel loop needs, fixed for one draw call.
struct pix_state {
  uint8_t* cb;
  int32_t cpitch;
  bool rt_x;                    // render target without alpha: destination alpha reads 255
  uint8_t* zb;
  int32_t zpitch;
  bool ztest, zwrite;
  uint32_t zfunc;
  bool atest;
  uint32_t afunc, aref;
  bool blend;
  uint32_t sblend, dblend;
  uint32_t colorop, carg1, carg2, alphaop, aarg1, aarg2;
  const gfx_texture* tex;       // null: texture reads opaque white
  bool tex_x;                   // texture without alpha
  bool tex_used;                // the stage reads the texture
  uint32_t magf, minf, mipf, addru, addrv;
  bool need_lod;
  int32_t cl, ct, cr, cb_;      // clip rectangle, right and bottom exclusive
  // The fast span: a stage that is one of the usual combinations, no level of detail.
  int fast;                     // FAST_* or 0 when every pixel goes through shade()
  const uint8_t* t0;            // level 0 of the texture
  int32_t t0_pitch, t0_w, t0_h;
  bool t0_pow2;
  hrow_cache* rows;             // the draw's filtered texel rows (null: none kept)
};

// Stage combinations the fast span knows (the texture reads white when none is bound).
enum {
  FAST_NONE = 0,
  FAST_DIFFUSE,      // the vertex colour
  FAST_MODULATE,     // colour and alpha: texture x diffuse
  FAST_SELECT,       // colour and alpha: texture
  FAST_MOD_TEXA,     // colour texture x diffuse, alpha texture
};

inline __attribute__((always_inline)) bool compare(uint32_t func, uint32_t a, uint32_t b) {
  switch (func) {
    case GFX_CMP_NEVER: return false;
    case GFX_CMP_LESS: return a < b;
    case GFX_CMP_EQUAL: return a == b;
    case GFX_CMP_LESSEQUAL: return a <= b;
    case GFX_CMP_GREATER: return a > b;
    case GFX_CMP_NOTEQUAL: return a != b;
    case GFX_CMP_GREATEREQUAL: return a >= b;
    default: return true;
  }
}

inline uint32_t to_byte(float f) {
  if (!(f > 0.0f)) return 0;
  if (f >= 255.0f) return 255;
  return uint32_t(f + 0.5f);
}

inline uint32_t chan(uint32_t c, int s) { return (c >> s) & 0xFF; }
inline uint32_t pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// ---- texture sampling ----

inline int32_t wrap_index(int32_t i, int32_t n, uint32_t mode) {
  if (mode == GFX_TADDRESS_CLAMP) return i < 0 ? 0 : (i >= n ? n - 1 : i);
  if ((n & (n - 1)) == 0) return i & (n - 1);
  int32_t m = i % n;
  return m < 0 ? m + n : m;
}

inline float limit_coord(float f) {
  // Keeps huge or invalid coordinates (also times 256) inside what an int32 holds; a float
  // that large no longer tells texels apart anyway.
  if (!(f > -1.0e9f)) return -1.0e9f;
  if (f > 1.0e9f) return 1.0e9f;
  return f;
}

inline uint32_t texel(const gfx_surface* s, int32_t x, int32_t y, bool x_fmt) {
  uint32_t c;
  memcpy(&c, s->data() + size_t(y) * s->pitch() + size_t(x) * 4, 4);
  return x_fmt ? c | 0xFF000000u : c;
}

// Floor without a library call.
inline int32_t ifloor(float f) {
  int32_t i = int32_t(f);
  return i - (f < float(i));
}

// c0 + (c1 - c0) * a / 256 on all four channels at once, two channels per multiply.
inline __attribute__((always_inline)) uint32_t lerp_packed(uint32_t c0, uint32_t c1, uint32_t a) {
  uint32_t ia = 256 - a;
  uint32_t rb = (((c0 & 0xFF00FFu) * ia + (c1 & 0xFF00FFu) * a + 0x00800080u) >> 8) & 0xFF00FFu;
  uint32_t ag = ((((c0 >> 8) & 0xFF00FFu) * ia + ((c1 >> 8) & 0xFF00FFu) * a + 0x00800080u) >> 8) & 0xFF00FFu;
  return rb | ag << 8;
}

uint32_t sample_level(const pix_state& ps, const gfx_surface* s, uint32_t filter, float u, float v) {
  int32_t w = int32_t(s->width()), h = int32_t(s->height());
  if (filter == GFX_TEXF_POINT) {
    int32_t x = wrap_index(ifloor(limit_coord(u * float(w))), w, ps.addru);
    int32_t y = wrap_index(ifloor(limit_coord(v * float(h))), h, ps.addrv);
    return texel(s, x, y, ps.tex_x);
  }
  // Texel centres sit at half coordinates; 8 bits of weight between neighbours.
  int32_t fu = ifloor(limit_coord((u * float(w) - 0.5f) * 256.0f));
  int32_t fv = ifloor(limit_coord((v * float(h) - 0.5f) * 256.0f));
  int32_t x0 = fu >> 8, y0 = fv >> 8;
  uint32_t a = uint32_t(fu & 0xFF), b = uint32_t(fv & 0xFF);
  int32_t xa = wrap_index(x0, w, ps.addru), xb = wrap_index(x0 + 1, w, ps.addru);
  int32_t ya = wrap_index(y0, h, ps.addrv), yb = wrap_index(y0 + 1, h, ps.addrv);
  uint32_t top = lerp_packed(texel(s, xa, ya, ps.tex_x), texel(s, xb, ya, ps.tex_x), a);
  uint32_t bot = lerp_packed(texel(s, xa, yb, ps.tex_x), texel(s, xb, yb, ps.tex_x), a);
  return lerp_packed(top, bot, b);
}

inline uint32_t lerp_color(uint32_t c0, uint32_t c1, float f) {
  uint32_t k = uint32_t(f * 256.0f + 0.5f);
  if (k > 256) k = 256;
  uint32_t out = 0;
  for (int sh = 0; sh < 32; sh += 8) out |= ((chan(c0, sh) * (256 - k) + chan(c1, sh) * k + 128) >> 8) << sh;
  return out;
}

// lod: log2 of the texels per pixel at level 0 (only read when ps.need_lod).
uint32_t sample(const pix_state& ps, float u, float v, float lod) {
  const gfx_texture* t = ps.tex;
  if (!ps.need_lod || lod <= 0.0f) return sample_level(ps, t->level(0), ps.need_lod ? ps.magf : ps.minf, u, v);
  uint32_t last = t->level_count() - 1;
  if (ps.mipf == GFX_TEXF_NONE || last == 0) return sample_level(ps, t->level(0), ps.minf, u, v);
  if (ps.mipf == GFX_TEXF_POINT) {
    float l = std::floor(lod + 0.5f);
    uint32_t li = l >= float(last) ? last : uint32_t(l);
    return sample_level(ps, t->level(li), ps.minf, u, v);
  }
  float l0 = std::floor(lod);
  if (l0 >= float(last)) return sample_level(ps, t->level(last), ps.minf, u, v);
  uint32_t li = uint32_t(l0);
  uint32_t c0 = sample_level(ps, t->level(li), ps.minf, u, v);
  uint32_t c1 = sample_level(ps, t->level(li + 1), ps.minf, u, v);
  return lerp_color(c0, c1, lod - l0);
}

// ---- texture stage, alpha test, blending ----

inline uint32_t stage_arg(uint32_t arg, uint32_t diffuse, uint32_t tex) { return arg == GFX_TA_TEXTURE ? tex : diffuse; }

inline uint32_t stage_op(uint32_t op, uint32_t a1, uint32_t a2, int sh) {
  switch (op) {
    case GFX_TOP_SELECTARG1: return chan(a1, sh);
    case GFX_TOP_SELECTARG2: return chan(a2, sh);
    default: return gfx_mul8(chan(a1, sh), chan(a2, sh));
  }
}

uint32_t combine(const pix_state& ps, uint32_t diffuse, uint32_t tex) {
  if (ps.colorop == GFX_TOP_DISABLE) return diffuse;
  uint32_t c1 = stage_arg(ps.carg1, diffuse, tex), c2 = stage_arg(ps.carg2, diffuse, tex);
  uint32_t r = stage_op(ps.colorop, c1, c2, 16), g = stage_op(ps.colorop, c1, c2, 8), b = stage_op(ps.colorop, c1, c2, 0);
  uint32_t a;
  if (ps.alphaop == GFX_TOP_DISABLE) {
    a = chan(diffuse, 24);
  } else {
    uint32_t a1 = stage_arg(ps.aarg1, diffuse, tex), a2 = stage_arg(ps.aarg2, diffuse, tex);
    a = stage_op(ps.alphaop, a1, a2, 24);
  }
  return pack(a, r, g, b);
}

// Factor for one channel (sh 16, 8, 0 colour; 24 alpha) of a blend.
inline uint32_t blend_factor(uint32_t f, uint32_t src, uint32_t dst, int sh) {
  switch (f) {
    case GFX_BLEND_ZERO: return 0;
    case GFX_BLEND_ONE: return 255;
    case GFX_BLEND_SRCCOLOR: return chan(src, sh);
    case GFX_BLEND_INVSRCCOLOR: return 255 - chan(src, sh);
    case GFX_BLEND_SRCALPHA: return chan(src, 24);
    case GFX_BLEND_INVSRCALPHA: return 255 - chan(src, 24);
    case GFX_BLEND_DESTALPHA: return chan(dst, 24);
    case GFX_BLEND_INVDESTALPHA: return 255 - chan(dst, 24);
    case GFX_BLEND_DESTCOLOR: return chan(dst, sh);
    case GFX_BLEND_INVDESTCOLOR: return 255 - chan(dst, sh);
    case GFX_BLEND_SRCALPHASAT: {
      if (sh == 24) return 255;
      uint32_t as = chan(src, 24), ad = 255 - chan(dst, 24);
      return as < ad ? as : ad;
    }
    default: return 0;
  }
}

inline __attribute__((always_inline)) uint32_t blend(const pix_state& ps, uint32_t src, uint32_t dst) {
  if (ps.sblend == GFX_BLEND_SRCALPHA && ps.dblend == GFX_BLEND_INVSRCALPHA) {
    // The usual translucency: round((src a + dst (255 - a)) / 255), two channels per multiply.
    uint32_t a = chan(src, 24), ia = 255 - a;
    uint32_t rb = (src & 0xFF00FFu) * a + (dst & 0xFF00FFu) * ia + 0x00800080u;
    uint32_t ag = ((src >> 8) & 0xFF00FFu) * a + ((dst >> 8) & 0xFF00FFu) * ia + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    ag = ((ag + ((ag >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    return rb | ag << 8;
  }
  uint32_t out = 0;
  for (int sh = 0; sh < 32; sh += 8) {
    uint32_t c = gfx_mul8(chan(src, sh), blend_factor(ps.sblend, src, dst, sh)) +
                 gfx_mul8(chan(dst, sh), blend_factor(ps.dblend, src, dst, sh));
    out |= (c > 255 ? 255 : c) << sh;
  }
  return out;
}

inline uint16_t depth16(double z) {
  if (!(z > 0.0)) return 0;
  if (z >= 1.0) return 65535;
  return uint16_t(z * 65535.0 + 0.5);
}

// Shades and writes one pixel; colour channels are bytes already.
inline void shade(const pix_state& ps, int32_t x, int32_t y, double z, uint32_t diffuse, float u, float v, float lod) {
  uint16_t* zp = nullptr;
  uint16_t zv = 0;
  if (ps.zb) {
    zp = reinterpret_cast<uint16_t*>(ps.zb + size_t(y) * ps.zpitch) + x;
    zv = depth16(z);
    if (ps.ztest && !compare(ps.zfunc, zv, *zp)) return;
  }
  uint32_t tex = ps.tex_used ? sample(ps, u, v, lod) : 0xFFFFFFFFu;
  uint32_t c = combine(ps, diffuse, tex);
  if (ps.atest && !compare(ps.afunc, chan(c, 24), ps.aref)) return;
  uint32_t* cp = reinterpret_cast<uint32_t*>(ps.cb + size_t(y) * ps.cpitch) + x;
  if (ps.blend) {
    uint32_t d = *cp;
    if (ps.rt_x) d |= 0xFF000000u;
    c = blend(ps, c, d);
  }
  *cp = ps.rt_x ? c | 0xFF000000u : c;
  if (zp && ps.zwrite) *zp = zv;
}

inline uint32_t diffuse_of(const float* c) { return pack(to_byte(c[3]), to_byte(c[0]), to_byte(c[1]), to_byte(c[2])); }

// One row of a triangle without perspective: colours step in 16.16 fixed point, texture
// coordinates in 16.16 texels of level 0, depth in double.
struct span_start {
  double z, dz;
  int32_t c[4], dc[4];   // r, g, b, a
  int32_t u, du, v, dv;
  bool rows_repeat = false;   // the texel rows filtered across are likely read again on later rows
};

#define GFX_INLINE inline __attribute__((always_inline))

// The texture's level 0 as the span loop keeps it in registers.
struct tex0 {
  const uint8_t* px;
  size_t pitch;
  int32_t w, h;
  uint32_t or_alpha;   // 0xFF000000 for a texture without alpha
  bool pow2, clamp_u, clamp_v, linear;
};

GFX_INLINE uint32_t texel0(const tex0& t, int32_t x, int32_t y) {
  uint32_t c;
  memcpy(&c, t.px + size_t(y) * t.pitch + size_t(x) * 4, 4);
  return c | t.or_alpha;
}

GFX_INLINE int32_t wrap0(int32_t i, int32_t n, bool pow2, bool clamp) {
  if (clamp) return i < 0 ? 0 : (i >= n ? n - 1 : i);
  return pow2 ? (i & (n - 1)) : wrap_index(i, n, GFX_TADDRESS_WRAP);
}

// ---- the span loop: four pixels at a time in SSE2 ----
//
// Colours travel as 16-bit lanes, two pixels per register (b, g, r, a of the first pixel in
// lanes 0-3, of the second in 4-7). Every step is the integer arithmetic of the scalar
// helpers (lerp_packed(), gfx_mul8(), blend()) done lane by lane, so the pictures are bit for
// bit the same: the products of bytes and 8-bit weights stay below 65536 and fit unsigned
// 16-bit lanes.

// What the span's template covers: the texture read and the blend.
enum { SPAN_TEX_NONE = 0, SPAN_TEX_POINT, SPAN_TEX_LINEAR };
enum { SPAN_ADDR_POW2 = 0, SPAN_ADDR_ANY };   // POW2: wrap on both axes, sides powers of two
enum { SPAN_BLEND_NONE = 0, SPAN_BLEND_ALPHA, SPAN_BLEND_ANY };   // ALPHA: src alpha, inv src alpha

// Per-lane state of four neighbouring pixels.
struct span_lanes {
  __m128i u, v;                  // 16.16 texel coordinates (minus half a texel when linear)
  __m128i c[4];                  // b, g, r, a of each pixel, 16.16
};

// Constants of one row.
struct span_consts {
  tex0 t;
  const uint32_t* texels;        // level 0 as words (SPAN_ADDR_POW2)
  __m128i umask, vmask;          // side - 1
  __m128i vshift;                // log2 of the row length in texels
  __m128i du4, dv4, dc4;         // four pixels' steps
  __m128i alpha_or;              // 16-bit alpha lanes of a texture without alpha: 255
  __m128i dst_or;                // 32-bit: 0xFF000000 for a target without alpha
  bool flat;                     // the diffuse colour does not change along the row
  __m128i flat_diffuse;          // its 16-bit lanes when flat
  uint32_t sblend, dblend;
};

GFX_INLINE __m128i bytes_to_lanes_lo(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
GFX_INLINE __m128i bytes_to_lanes_hi(__m128i v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }

// (x (256 - w) + y w + 128) >> 8 per lane: lerp_packed() on two pixels.
GFX_INLINE __m128i lerp_lanes(__m128i x, __m128i y, __m128i w) {
  __m128i iw = _mm_sub_epi16(_mm_set1_epi16(256), w);
  __m128i s = _mm_add_epi16(_mm_mullo_epi16(x, iw), _mm_mullo_epi16(y, w));
  return _mm_srli_epi16(_mm_add_epi16(s, _mm_set1_epi16(128)), 8);
}

// gfx_mul8() per lane: round(x y / 255).
GFX_INLINE __m128i mul8_lanes(__m128i x, __m128i y) {
  __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Each pixel's alpha lane copied into its four lanes.
GFX_INLINE __m128i alpha_lanes(__m128i c) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, 0xFF), 0xFF); }

// The usual translucency on two pixels: round((src a + dst (255 - a)) / 255) per lane.
GFX_INLINE __m128i blend_alpha_lanes(__m128i s, __m128i d) {
  __m128i a = alpha_lanes(s), ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
  __m128i t = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, ia)), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Diffuse colours of two pixels from their 16.16 channels, clamped to bytes like byte16().
GFX_INLINE __m128i diffuse_lanes(__m128i c0, __m128i c1) {
  __m128i d = _mm_packs_epi32(_mm_srai_epi32(c0, 16), _mm_srai_epi32(c1, 16));
  return _mm_min_epi16(_mm_max_epi16(d, _mm_setzero_si128()), _mm_set1_epi16(255));
}

// The four texels of the four pixels at (xa/xb, ya/yb) as 32-bit lanes.
struct texel_quads {
  __m128i t00, t10, t01, t11;   // (xa, ya), (xb, ya), (xa, yb), (xb, yb); POINT uses t00 only
};

GFX_INLINE __m128i gather4(const uint32_t* base, const int32_t* off) {
  return _mm_set_epi32(int32_t(base[off[3]]), int32_t(base[off[2]]), int32_t(base[off[1]]), int32_t(base[off[0]]));
}

// Texels at off and off + 1 of four pixels: left ones in *left, right ones in *right.
GFX_INLINE void pair_rows(const uint32_t* base, const int32_t* off, __m128i* left, __m128i* right) {
  auto pair = [&](int i) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + off[i])); };
  // [l0 r0 l1 r1] and [l2 r2 l3 r3] reordered to [l0 l1 r0 r1] and [l2 l3 r2 r3].
  __m128i p01 = _mm_shuffle_epi32(_mm_unpacklo_epi64(pair(0), pair(1)), _MM_SHUFFLE(3, 1, 2, 0));
  __m128i p23 = _mm_shuffle_epi32(_mm_unpacklo_epi64(pair(2), pair(3)), _MM_SHUFFLE(3, 1, 2, 0));
  *left = _mm_unpacklo_epi64(p01, p23);
  *right = _mm_unpackhi_epi64(p01, p23);
}

// Texel addresses with wrapping by masks, computed in the lanes and gathered by scalar loads.
template <int TEXK>
GFX_INLINE texel_quads fetch_pow2(const span_consts& k, const span_lanes& L) {
  texel_quads q;
  const __m128i one = _mm_set1_epi32(1);
  __m128i x0 = _mm_srai_epi32(L.u, 16), y0 = _mm_srai_epi32(L.v, 16);
  __m128i xa = _mm_and_si128(x0, k.umask);
  __m128i ya = _mm_sll_epi32(_mm_and_si128(y0, k.vmask), k.vshift);
  alignas(16) int32_t off[4][4];
  _mm_store_si128(reinterpret_cast<__m128i*>(off[0]), _mm_add_epi32(ya, xa));
  if (TEXK == SPAN_TEX_LINEAR && _mm_movemask_epi8(_mm_cmpeq_epi32(xa, k.umask)) == 0) {
    // No pixel's left texel is the last of its row: both neighbours across come from one
    // 8-byte load, inside the row.
    __m128i yb = _mm_sll_epi32(_mm_and_si128(_mm_add_epi32(y0, one), k.vmask), k.vshift);
    _mm_store_si128(reinterpret_cast<__m128i*>(off[2]), _mm_add_epi32(yb, xa));
    pair_rows(k.texels, off[0], &q.t00, &q.t10);
    pair_rows(k.texels, off[2], &q.t01, &q.t11);
    return q;
  }
  q.t00 = gather4(k.texels, off[0]);
  if (TEXK == SPAN_TEX_LINEAR) {
    __m128i xb = _mm_and_si128(_mm_add_epi32(x0, one), k.umask);
    __m128i yb = _mm_sll_epi32(_mm_and_si128(_mm_add_epi32(y0, one), k.vmask), k.vshift);
    _mm_store_si128(reinterpret_cast<__m128i*>(off[1]), _mm_add_epi32(ya, xb));
    _mm_store_si128(reinterpret_cast<__m128i*>(off[2]), _mm_add_epi32(yb, xa));
    _mm_store_si128(reinterpret_cast<__m128i*>(off[3]), _mm_add_epi32(yb, xb));
    q.t10 = gather4(k.texels, off[1]);
    q.t01 = gather4(k.texels, off[2]);
    q.t11 = gather4(k.texels, off[3]);
  }
  return q;
}

// Any size and address mode: the wrapping of the pixel-at-a-time path, lane by lane.
template <int TEXK>
GFX_INLINE texel_quads fetch_any(const span_consts& k, const span_lanes& L) {
  alignas(16) int32_t u[4], v[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(u), _mm_srai_epi32(L.u, 16));
  _mm_store_si128(reinterpret_cast<__m128i*>(v), _mm_srai_epi32(L.v, 16));
  alignas(16) uint32_t t[4][4];
  const tex0& tx = k.t;
  for (int i = 0; i < 4; ++i) {
    int32_t xa = wrap0(u[i], tx.w, tx.pow2, tx.clamp_u), ya = wrap0(v[i], tx.h, tx.pow2, tx.clamp_v);
    t[0][i] = texel0(tx, xa, ya);
    if (TEXK == SPAN_TEX_LINEAR) {
      int32_t xb = wrap0(u[i] + 1, tx.w, tx.pow2, tx.clamp_u), yb = wrap0(v[i] + 1, tx.h, tx.pow2, tx.clamp_v);
      t[1][i] = texel0(tx, xb, ya);
      t[2][i] = texel0(tx, xa, yb);
      t[3][i] = texel0(tx, xb, yb);
    }
  }
  texel_quads q;
  q.t00 = _mm_load_si128(reinterpret_cast<const __m128i*>(t[0]));
  if (TEXK == SPAN_TEX_LINEAR) {
    q.t10 = _mm_load_si128(reinterpret_cast<const __m128i*>(t[1]));
    q.t01 = _mm_load_si128(reinterpret_cast<const __m128i*>(t[2]));
    q.t11 = _mm_load_si128(reinterpret_cast<const __m128i*>(t[3]));
  }
  return q;
}

// The texture colour of the four pixels as two registers of 16-bit lanes.
template <int TEXK, int ADDR>
GFX_INLINE void sample_lanes(const span_consts& k, const span_lanes& L, __m128i* t01, __m128i* t23) {
  if (TEXK == SPAN_TEX_NONE) {
    *t01 = *t23 = _mm_set1_epi16(255);   // no texture reads as opaque white
    return;
  }
  texel_quads q = ADDR == SPAN_ADDR_POW2 ? fetch_pow2<TEXK>(k, L) : fetch_any<TEXK>(k, L);
  if (TEXK == SPAN_TEX_POINT) {
    *t01 = _mm_or_si128(bytes_to_lanes_lo(q.t00), k.alpha_or);
    *t23 = _mm_or_si128(bytes_to_lanes_hi(q.t00), k.alpha_or);
    return;
  }
  // 8-bit weights between neighbours: (u >> 8) & 255 across, (v >> 8) & 255 down, each copied
  // into the four lanes of its pixel.
  const __m128i m8 = _mm_set1_epi32(0xFF);
  __m128i wa = _mm_and_si128(_mm_srli_epi32(L.u, 8), m8), wb = _mm_and_si128(_mm_srli_epi32(L.v, 8), m8);
  __m128i w = _mm_packs_epi32(wa, wb);   // a0 a1 a2 a3 b0 b1 b2 b3
  __m128i wlo = _mm_unpacklo_epi16(w, w), whi = _mm_unpackhi_epi16(w, w);
  __m128i a01 = _mm_unpacklo_epi32(wlo, wlo), a23 = _mm_unpackhi_epi32(wlo, wlo);
  __m128i b01 = _mm_unpacklo_epi32(whi, whi), b23 = _mm_unpackhi_epi32(whi, whi);
  __m128i top01 = lerp_lanes(bytes_to_lanes_lo(q.t00), bytes_to_lanes_lo(q.t10), a01);
  __m128i bot01 = lerp_lanes(bytes_to_lanes_lo(q.t01), bytes_to_lanes_lo(q.t11), a01);
  __m128i top23 = lerp_lanes(bytes_to_lanes_hi(q.t00), bytes_to_lanes_hi(q.t10), a23);
  __m128i bot23 = lerp_lanes(bytes_to_lanes_hi(q.t01), bytes_to_lanes_hi(q.t11), a23);
  // An alpha of 255 on every texel stays 255 through the weights, so the alpha of a texture
  // without alpha can be set once, after the filter.
  *t01 = _mm_or_si128(lerp_lanes(top01, bot01, b01), k.alpha_or);
  *t23 = _mm_or_si128(lerp_lanes(top23, bot23, b23), k.alpha_or);
}

// The texture stage on two pixels.
template <int MODE>
GFX_INLINE __m128i combine_lanes(__m128i tex, __m128i dif) {
  if (MODE == FAST_DIFFUSE) return dif;
  if (MODE == FAST_SELECT) return tex;
  __m128i m = mul8_lanes(tex, dif);
  if (MODE == FAST_MODULATE) return m;
  const __m128i alpha = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);   // FAST_MOD_TEXA: alpha of the texture
  return _mm_or_si128(_mm_andnot_si128(alpha, m), _mm_and_si128(alpha, tex));
}

// The stage colours of four pixels before the blend (16-bit lanes, pixels 0-1 and 2-3).
template <int MODE, int TEXK, int ADDR>
GFX_INLINE void stage_colours(const span_consts& k, const span_lanes& L, __m128i* c01, __m128i* c23) {
  __m128i t01, t23;
  sample_lanes<TEXK, ADDR>(k, L, &t01, &t23);
  __m128i d01, d23;
  if (k.flat) {
    d01 = d23 = k.flat_diffuse;
  } else {
    // Lanes hold b, g, r, a of one pixel each in c[i].
    d01 = diffuse_lanes(L.c[0], L.c[1]);
    d23 = diffuse_lanes(L.c[2], L.c[3]);
  }
  *c01 = combine_lanes<MODE>(t01, d01);
  *c23 = combine_lanes<MODE>(t23, d23);
}

// Blends four stage colours with the four destination pixels and packs them to words.
template <int BLEND>
GFX_INLINE __m128i blend_pack(const span_consts& k, __m128i c01, __m128i c23, const uint32_t* dst) {
  if (BLEND == SPAN_BLEND_NONE) return _mm_or_si128(_mm_packus_epi16(c01, c23), k.dst_or);
  __m128i d = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dst)), k.dst_or);
  if (BLEND == SPAN_BLEND_ALPHA) {
    __m128i o01 = blend_alpha_lanes(c01, bytes_to_lanes_lo(d)), o23 = blend_alpha_lanes(c23, bytes_to_lanes_hi(d));
    return _mm_or_si128(_mm_packus_epi16(o01, o23), k.dst_or);
  }
  alignas(16) uint32_t s[4], dd[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(s), _mm_packus_epi16(c01, c23));
  _mm_store_si128(reinterpret_cast<__m128i*>(dd), d);
  pix_state bs;   // the blend factors only
  bs.sblend = k.sblend;
  bs.dblend = k.dblend;
  for (int i = 0; i < 4; ++i) s[i] = blend(bs, s[i], dd[i]);
  return _mm_or_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(s)), k.dst_or);
}

GFX_INLINE void step_lanes(const span_consts& k, span_lanes* L) {
  L->u = _mm_add_epi32(L->u, k.du4);
  L->v = _mm_add_epi32(L->v, k.dv4);
  for (__m128i& c : L->c) c = _mm_add_epi32(c, k.dc4);
}

GFX_INLINE uint32_t byte16(int32_t v) {
  v >>= 16;
  return v < 0 ? 0 : (v > 255 ? 255 : uint32_t(v));
}

// Lanes and constants of one row from its start values.
void span_setup(const pix_state& ps, const span_start& st, span_consts* k, span_lanes* L) {
  k->t = tex0{ps.t0, size_t(ps.t0_pitch), ps.t0_w, ps.t0_h, ps.tex_x ? 0xFF000000u : 0u, ps.t0_pow2,
              ps.addru == GFX_TADDRESS_CLAMP, ps.addrv == GFX_TADDRESS_CLAMP, ps.minf != GFX_TEXF_POINT};
  k->texels = reinterpret_cast<const uint32_t*>(ps.t0);
  k->umask = _mm_set1_epi32(ps.t0_w - 1);
  k->vmask = _mm_set1_epi32(ps.t0_h - 1);
  // The least sh with 1 << sh at least the row's texels (31 at most).
  const uint32_t row = uint32_t(ps.t0_pitch / 4);
  int32_t sh = row <= 1 ? 0 : 32 - __builtin_clz(row - 1);
  if (sh > 31) sh = 31;
  k->vshift = _mm_cvtsi32_si128(sh);
  k->alpha_or = ps.tex_x ? _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0) : _mm_setzero_si128();
  k->dst_or = _mm_set1_epi32(ps.rt_x ? int32_t(0xFF000000u) : 0);
  k->sblend = ps.sblend;
  k->dblend = ps.dblend;
  // Lanes step as b, g, r, a; span_start holds r, g, b, a.
  const int32_t c[4] = {st.c[2], st.c[1], st.c[0], st.c[3]}, dc[4] = {st.dc[2], st.dc[1], st.dc[0], st.dc[3]};
  __m128i c0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
  __m128i d1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dc));
  // c0 + i dc in wrapping 32-bit arithmetic, as the pixel loop adds dc once per pixel.
  L->c[1] = _mm_add_epi32(c0, d1);
  L->c[2] = _mm_add_epi32(L->c[1], d1);
  L->c[3] = _mm_add_epi32(L->c[2], d1);
  L->c[0] = c0;
  __m128i d2 = _mm_add_epi32(d1, d1);
  k->dc4 = _mm_add_epi32(d2, d2);
  k->flat = (st.dc[0] | st.dc[1] | st.dc[2] | st.dc[3]) == 0;
  k->flat_diffuse = diffuse_lanes(c0, c0);
  // Texel centres sit at half coordinates for the filter.
  uint32_t half = k->t.linear ? 32768u : 0u;
  uint32_t u0 = uint32_t(st.u) - half, v0 = uint32_t(st.v) - half, du = uint32_t(st.du), dv = uint32_t(st.dv);
  L->u = _mm_setr_epi32(int32_t(u0), int32_t(u0 + du), int32_t(u0 + 2 * du), int32_t(u0 + 3 * du));
  L->v = _mm_setr_epi32(int32_t(v0), int32_t(v0 + dv), int32_t(v0 + 2 * dv), int32_t(v0 + 3 * dv));
  k->du4 = _mm_set1_epi32(int32_t(4 * du));
  k->dv4 = _mm_set1_epi32(int32_t(4 * dv));
}

// How far ahead of the span the blend's target pixels are asked for, in bytes.
constexpr int PREFETCH_AHEAD = 512;

template <int MODE, int TEXK, int ADDR, int BLEND>
void fast_span(const pix_state& ps, int32_t y, int32_t xs, int32_t xe, const span_start& st) {
  uint32_t* cp = reinterpret_cast<uint32_t*>(ps.cb + size_t(y) * ps.cpitch);
  uint16_t* zp = ps.zb ? reinterpret_cast<uint16_t*>(ps.zb + size_t(y) * ps.zpitch) : nullptr;
  const uint32_t zfunc = ps.zfunc, afunc = ps.afunc, aref = ps.aref;
  const bool atest = ps.atest, zwrite = ps.zwrite;
  if (MODE == FAST_DIFFUSE && BLEND == SPAN_BLEND_NONE && !zp && !atest && (st.dc[0] | st.dc[1] | st.dc[2] | st.dc[3]) == 0) {
    // A flat colour written as it is: a plain fill.
    uint32_t c = pack(byte16(st.c[3]), byte16(st.c[0]), byte16(st.c[1]), byte16(st.c[2])) | (ps.rt_x ? 0xFF000000u : 0u);
    gfx_fill32(cp + xs, size_t(xe - xs + 1), c);
    return;
  }
  span_consts k;
  span_lanes L;
  span_setup(ps, st, &k, &L);
  const bool tested = zp || atest;
  double z = st.z;
  const double dz = st.dz;
  for (int32_t x = xs; x <= xe; x += 4) {
    int32_t n = xe - x + 1 < 4 ? xe - x + 1 : 4;
    // The blend reads the target: ask for its pixels a few steps ahead.
    if (BLEND != SPAN_BLEND_NONE) _mm_prefetch(reinterpret_cast<const char*>(cp + x) + PREFETCH_AHEAD, _MM_HINT_T0);
    // The last pixels of the row blend with a copy, so that no read goes past the row.
    alignas(16) uint32_t tail[4] = {0, 0, 0, 0};
    const uint32_t* dst = cp + x;
    if (n < 4 && BLEND != SPAN_BLEND_NONE) {
      for (int i = 0; i < n; ++i) tail[i] = cp[x + i];
      dst = tail;
    }
    __m128i c01, c23;
    stage_colours<MODE, TEXK, ADDR>(k, L, &c01, &c23);
    __m128i out = blend_pack<BLEND>(k, c01, c23, dst);
    step_lanes(k, &L);
    if (!tested && n == 4) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(cp + x), out);
      continue;
    }
    alignas(16) uint32_t px[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(px), out);
    // Alpha of the stage colour, before the blend, for the alpha test.
    const uint32_t alpha[4] = {uint32_t(_mm_extract_epi16(c01, 3)), uint32_t(_mm_extract_epi16(c01, 7)),
                               uint32_t(_mm_extract_epi16(c23, 3)), uint32_t(_mm_extract_epi16(c23, 7))};
    for (int i = 0; i < n; ++i, z += dz) {
      uint16_t zv = 0;
      if (zp) {
        zv = depth16(z);
        if (!compare(zfunc, zv, zp[x + i])) continue;
      }
      if (atest && !compare(afunc, alpha[i], aref)) continue;
      cp[x + i] = px[i];
      if (zp && zwrite) zp[x + i] = zv;
    }
  }
}

// ---- the same span loop eight pixels at a time in AVX2 ----
//
// A 256-bit register is two 128-bit halves, and the unpacks, packs and shuffles work within each
// half: with pixels 0-3 in the low half and 4-7 in the high one, every step above runs on both
// halves at once and packs back into pixel order. The colour lanes c[i] hold pixel i in the low
// half and pixel i + 4 in the high one, so that two of them pack into the layout of the texels.
// Chosen at run time on processors that have AVX2; the pictures are those of the SSE2 loop.

#pragma GCC push_options
#pragma GCC target("avx2")

struct span_lanes8 {
  __m256i u, v;                  // 16.16 texel coordinates of pixels 0-7
  __m256i c[4];                  // b, g, r, a, 16.16: pixel i (low half) and i + 4 (high half)
};

struct span_consts8 {
  tex0 t;
  const uint32_t* texels;
  __m256i umask, vmask;
  __m128i vshift;
  uint32_t row_shift;            // the same as a count: rows of 1 << row_shift texels
  __m256i first_lane;            // the lane of the pixel leftmost in the texture (0 or 7)
  __m256i du8, dv8, dc8;         // eight pixels' steps
  __m256i alpha_or, dst_or;
  bool ors;                      // either of them not 0 (a texture or a target without alpha)
  bool level;                    // a wrapping power-of-two texture read along one row pair (dv = 0)
  const uint32_t* row_a;         // with level: that row pair
  const uint32_t* row_b;
  uint32_t row_ia, row_ib;       // with level: the pair's row numbers
  __m256i wb_lo, wb_hi;          // with level: the weights down, as sample_lanes8() spreads them
  bool flat;
  __m256i flat_diffuse;
  __m256i flat_factor;           // with flat, set by flat_factors_setup8(): each lane's
  __m256i flat_factor_texa;      // gfx_div255_factor() of flat_diffuse; 255's in the alpha lanes
  uint32_t sblend, dblend;
};

GFX_INLINE __m256i bytes_to_lanes_lo8(__m256i v) { return _mm256_unpacklo_epi8(v, _mm256_setzero_si256()); }
GFX_INLINE __m256i bytes_to_lanes_hi8(__m256i v) { return _mm256_unpackhi_epi8(v, _mm256_setzero_si256()); }

// lerp_lanes() with one multiply: (x (256 - w) + y w + 128) >> 8 is x + ((y - x) w + 128) >> 8,
// and the rounding multiply gives the second term as ((y - x) 128 w + 2^14) >> 15 (for weights
// of 0 to 255, the filter's). w128 holds the weights times 128.
GFX_INLINE __m256i lerp_lanes8(__m256i x, __m256i y, __m256i w128) {
  return _mm256_add_epi16(x, _mm256_mulhrs_epi16(_mm256_sub_epi16(y, x), w128));
}

// Byte shuffles within each half: a 16-bit word of the pixels' 32-bit lanes copied into the
// four channel lanes of its pixel (pixels 0, 1 and 4, 5 with LO; 2, 3 and 6, 7 with HI), and
// each pixel's alpha lane copied into its four lanes.
GFX_INLINE __m256i shuffle_halves(char b0, char b1, char b2, char b3) {
  return _mm256_setr_epi8(b0, b1, b0, b1, b0, b1, b0, b1, b2, b3, b2, b3, b2, b3, b2, b3,
                          b0, b1, b0, b1, b0, b1, b0, b1, b2, b3, b2, b3, b2, b3, b2, b3);
}

// (t + (t >> 8)) >> 8, the rounded division by 255 of mul8_lanes(), is (t 257) >> 16 for any
// t below 2^16: with t = 256 a + b, both are a + floor((a + b) / 256), as b / 65536 < 1 / 256.
GFX_INLINE __m256i div255_lanes8(__m256i t) { return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257)); }

GFX_INLINE __m256i mul8_lanes8(__m256i x, __m256i y) {
  return div255_lanes8(_mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128)));
}

GFX_INLINE __m256i alpha_lanes8(__m256i c) { return _mm256_shuffle_epi8(c, shuffle_halves(6, 7, 14, 15)); }

// s a + d (255 - a) is 255 d + (s - d) a: the product of the signed difference is right in its
// low 16 bits, and so is the sum, which lies in 0..65025. One multiply instead of two.
GFX_INLINE __m256i blend_alpha_lanes8(__m256i s, __m256i d) {
  __m256i a = alpha_lanes8(s);
  __m256i d255 = _mm256_sub_epi16(_mm256_slli_epi16(d, 8), d);
  __m256i t = _mm256_add_epi16(_mm256_add_epi16(d255, _mm256_mullo_epi16(_mm256_sub_epi16(s, d), a)),
                               _mm256_set1_epi16(128));
  return div255_lanes8(t);   // t is at most 255 * 255 + 128
}

GFX_INLINE __m256i diffuse_lanes8(__m256i c0, __m256i c1) {
  __m256i d = _mm256_packs_epi32(_mm256_srai_epi32(c0, 16), _mm256_srai_epi32(c1, 16));
  return _mm256_min_epi16(_mm256_max_epi16(d, _mm256_setzero_si256()), _mm256_set1_epi16(255));
}

struct texel_octs {
  __m256i t00, t10, t01, t11;
};

GFX_INLINE __m256i gather8(const uint32_t* base, const int32_t* off) {
  return _mm256_setr_epi32(int32_t(base[off[0]]), int32_t(base[off[1]]), int32_t(base[off[2]]), int32_t(base[off[3]]),
                           int32_t(base[off[4]]), int32_t(base[off[5]]), int32_t(base[off[6]]), int32_t(base[off[7]]));
}

// Texels at off and off + 1 of eight pixels, as pair_rows() on each half.
GFX_INLINE void pair_rows8(const uint32_t* base, const int32_t* off, __m256i* left, __m256i* right) {
  __m128i l0, r0, l1, r1;
  pair_rows(base, off, &l0, &r0);
  pair_rows(base, off + 4, &l1, &r1);
  *left = _mm256_inserti128_si256(_mm256_castsi128_si256(l0), l1, 1);
  *right = _mm256_inserti128_si256(_mm256_castsi128_si256(r0), r1, 1);
}

// What a loop over groups of eight knows of its span for all its groups (compile-time constants
// where the loop is unswitched on them): a flat colour, ors needed, one row pair of texels.
struct span_mode8 {
  bool flat, ors, level;
};

// The eight pixels' texels when they lie in one pair of rows, within eight texels side by side
// that the row holds without wrapping (a magnified or mildly shrunk texture): two loads and a
// permute instead of sixteen loads. False when they do not.
GFX_INLINE bool fetch_window8(const span_consts8& k, span_mode8 m, __m256i x0, __m256i y0, texel_octs* q) {
  __m256i first = _mm256_permutevar8x32_epi32(x0, k.first_lane);
  __m256i rel = _mm256_sub_epi32(x0, first);   // 0 to 6: the texel and its right neighbour fit
  // rel above 6 as unsigned (negative ones too) leaves its unsigned maximum with 6 other than 6.
  const __m256i six = _mm256_set1_epi32(6);
  __m256i off = _mm256_xor_si256(_mm256_max_epu32(rel, six), six);
  if (!m.level) {   // the eight in one row pair
    __m256i y_first = _mm256_broadcastd_epi32(_mm256_castsi256_si128(y0));
    off = _mm256_or_si256(off, _mm256_xor_si256(y0, y_first));
  }
  int32_t xa = _mm256_cvtsi256_si32(first) & (k.t.w - 1);
  if (!_mm256_testz_si256(off, off) || xa > k.t.w - 8) return false;
  const uint32_t *ra, *rb;
  if (m.level) {
    ra = k.row_a + xa;
    rb = k.row_b + xa;
  } else {
    uint32_t y = uint32_t(_mm256_cvtsi256_si32(y0)), hm = uint32_t(k.t.h - 1);
    ra = k.texels + (size_t(y & hm) << k.row_shift) + size_t(xa);
    rb = k.texels + (size_t((y + 1) & hm) << k.row_shift) + size_t(xa);
  }
  __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ra));
  __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rb));
  __m256i rel1 = _mm256_add_epi32(rel, _mm256_set1_epi32(1));
  q->t00 = _mm256_permutevar8x32_epi32(a, rel);
  q->t10 = _mm256_permutevar8x32_epi32(a, rel1);
  q->t01 = _mm256_permutevar8x32_epi32(b, rel);
  q->t11 = _mm256_permutevar8x32_epi32(b, rel1);
  return true;
}

template <int TEXK>
GFX_INLINE texel_octs fetch_pow2_8(const span_consts8& k, const span_lanes8& L, span_mode8 m) {
  texel_octs q;
  const __m256i one = _mm256_set1_epi32(1);
  __m256i x0 = _mm256_srai_epi32(L.u, 16), y0 = _mm256_srai_epi32(L.v, 16);
  if (TEXK == SPAN_TEX_LINEAR && fetch_window8(k, m, x0, y0, &q)) return q;
  __m256i xa = _mm256_and_si256(x0, k.umask);
  __m256i ya = _mm256_sll_epi32(_mm256_and_si256(y0, k.vmask), k.vshift);
  alignas(32) int32_t off[4][8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(off[0]), _mm256_add_epi32(ya, xa));
  if (TEXK == SPAN_TEX_LINEAR && _mm256_movemask_epi8(_mm256_cmpeq_epi32(xa, k.umask)) == 0) {
    __m256i yb = _mm256_sll_epi32(_mm256_and_si256(_mm256_add_epi32(y0, one), k.vmask), k.vshift);
    _mm256_store_si256(reinterpret_cast<__m256i*>(off[2]), _mm256_add_epi32(yb, xa));
    pair_rows8(k.texels, off[0], &q.t00, &q.t10);
    pair_rows8(k.texels, off[2], &q.t01, &q.t11);
    return q;
  }
  q.t00 = gather8(k.texels, off[0]);
  if (TEXK == SPAN_TEX_LINEAR) {
    __m256i xb = _mm256_and_si256(_mm256_add_epi32(x0, one), k.umask);
    __m256i yb = _mm256_sll_epi32(_mm256_and_si256(_mm256_add_epi32(y0, one), k.vmask), k.vshift);
    _mm256_store_si256(reinterpret_cast<__m256i*>(off[1]), _mm256_add_epi32(ya, xb));
    _mm256_store_si256(reinterpret_cast<__m256i*>(off[2]), _mm256_add_epi32(yb, xa));
    _mm256_store_si256(reinterpret_cast<__m256i*>(off[3]), _mm256_add_epi32(yb, xb));
    q.t10 = gather8(k.texels, off[1]);
    q.t01 = gather8(k.texels, off[2]);
    q.t11 = gather8(k.texels, off[3]);
  }
  return q;
}

template <int TEXK>
GFX_INLINE texel_octs fetch_any8(const span_consts8& k, const span_lanes8& L) {
  alignas(32) int32_t u[8], v[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(u), _mm256_srai_epi32(L.u, 16));
  _mm256_store_si256(reinterpret_cast<__m256i*>(v), _mm256_srai_epi32(L.v, 16));
  alignas(32) uint32_t t[4][8];
  const tex0& tx = k.t;
  for (int i = 0; i < 8; ++i) {
    int32_t xa = wrap0(u[i], tx.w, tx.pow2, tx.clamp_u), ya = wrap0(v[i], tx.h, tx.pow2, tx.clamp_v);
    t[0][i] = texel0(tx, xa, ya);
    if (TEXK == SPAN_TEX_LINEAR) {
      int32_t xb = wrap0(u[i] + 1, tx.w, tx.pow2, tx.clamp_u), yb = wrap0(v[i] + 1, tx.h, tx.pow2, tx.clamp_v);
      t[1][i] = texel0(tx, xb, ya);
      t[2][i] = texel0(tx, xa, yb);
      t[3][i] = texel0(tx, xb, yb);
    }
  }
  texel_octs q;
  q.t00 = _mm256_load_si256(reinterpret_cast<const __m256i*>(t[0]));
  if (TEXK == SPAN_TEX_LINEAR) {
    q.t10 = _mm256_load_si256(reinterpret_cast<const __m256i*>(t[1]));
    q.t01 = _mm256_load_si256(reinterpret_cast<const __m256i*>(t[2]));
    q.t11 = _mm256_load_si256(reinterpret_cast<const __m256i*>(t[3]));
  }
  return q;
}

// The bilinear weights of eight 16.16 coordinates, times 128, in the four channel lanes of each
// pixel: pixels 0, 1, 4, 5 in *wlo, 2, 3, 6, 7 in *whi.
GFX_INLINE void weights8(__m256i c, __m256i* wlo, __m256i* whi) {
  __m256i w = _mm256_and_si256(_mm256_srli_epi32(c, 1), _mm256_set1_epi32(0xFF << 7));
  *wlo = _mm256_shuffle_epi8(w, shuffle_halves(0, 1, 4, 5));
  *whi = _mm256_shuffle_epi8(w, shuffle_halves(8, 9, 12, 13));
}

// The texture colour of the eight pixels: pixels 0, 1, 4, 5 in *tlo, 2, 3, 6, 7 in *thi.
// Ors of alpha_or and dst_or with ors false: left out, as both are 0 then.
GFX_INLINE __m256i or_if(bool ors, __m256i v, __m256i m) { return ors ? _mm256_or_si256(v, m) : v; }

template <int TEXK, int ADDR>
GFX_INLINE void sample_lanes8(const span_consts8& k, const span_lanes8& L, span_mode8 m, __m256i* tlo, __m256i* thi) {
  const bool ors = m.ors;
  if (TEXK == SPAN_TEX_NONE) {
    *tlo = *thi = _mm256_set1_epi16(255);
    return;
  }
  texel_octs q = ADDR == SPAN_ADDR_POW2 ? fetch_pow2_8<TEXK>(k, L, m) : fetch_any8<TEXK>(k, L);
  if (TEXK == SPAN_TEX_POINT) {
    *tlo = or_if(ors, bytes_to_lanes_lo8(q.t00), k.alpha_or);
    *thi = or_if(ors, bytes_to_lanes_hi8(q.t00), k.alpha_or);
    return;
  }
  // 8-bit weights between neighbours, (u >> 8) & 255 across and (v >> 8) & 255 down, times 128
  // in the low word of each pixel's lane, then copied into the pixel's four channel lanes. Those
  // down are the span's own along a level texture.
  __m256i alo, ahi, blo, bhi;
  weights8(L.u, &alo, &ahi);
  if (m.level) {
    blo = k.wb_lo;
    bhi = k.wb_hi;
  } else {
    weights8(L.v, &blo, &bhi);
  }
  __m256i top_lo = lerp_lanes8(bytes_to_lanes_lo8(q.t00), bytes_to_lanes_lo8(q.t10), alo);
  __m256i bot_lo = lerp_lanes8(bytes_to_lanes_lo8(q.t01), bytes_to_lanes_lo8(q.t11), alo);
  __m256i top_hi = lerp_lanes8(bytes_to_lanes_hi8(q.t00), bytes_to_lanes_hi8(q.t10), ahi);
  __m256i bot_hi = lerp_lanes8(bytes_to_lanes_hi8(q.t01), bytes_to_lanes_hi8(q.t11), ahi);
  *tlo = or_if(ors, lerp_lanes8(top_lo, bot_lo, blo), k.alpha_or);
  *thi = or_if(ors, lerp_lanes8(top_hi, bot_hi, bhi), k.alpha_or);
}

template <int MODE>
GFX_INLINE __m256i combine_lanes8(__m256i tex, __m256i dif) {
  if (MODE == FAST_DIFFUSE) return dif;
  if (MODE == FAST_SELECT) return tex;
  __m256i m = mul8_lanes8(tex, dif);
  if (MODE == FAST_MODULATE) return m;
  const __m256i alpha = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
  return _mm256_or_si256(_mm256_andnot_si256(alpha, m), _mm256_and_si256(alpha, tex));
}

// The stage on the texture colour by a flat colour: its products by the colour's channels are
// one rounding multiply by their factors (gfx_div255_factor()), exactly mul8_lanes8()'s. With
// FAST_MOD_TEXA, factor holds 255's in the alpha lanes, which keeps the texture's alpha.
template <int MODE>
GFX_INLINE __m256i stage_flat8(const span_consts8& k, __m256i tex, __m256i factor) {
  if (MODE == FAST_DIFFUSE) return k.flat_diffuse;
  if (MODE == FAST_SELECT) return tex;
  return _mm256_mulhrs_epi16(tex, factor);
}

// The factors stage_flat8() multiplies by.
template <int MODE>
GFX_INLINE __m256i flat_factors8(const span_consts8& k) {
  if (MODE == FAST_MOD_TEXA) return k.flat_factor_texa;
  if (MODE == FAST_MODULATE) return k.flat_factor;
  return _mm256_setzero_si256();   // the stage multiplies nothing
}

// Sets them for a flat colour.
void flat_factors_setup8(span_consts8* k) {
  const __m128i d = _mm256_castsi256_si128(k->flat_diffuse);
  const int16_t fb = div255_factor(uint32_t(_mm_extract_epi16(d, 0)));
  const int16_t fg = div255_factor(uint32_t(_mm_extract_epi16(d, 1)));
  const int16_t fr = div255_factor(uint32_t(_mm_extract_epi16(d, 2)));
  const int16_t fa = div255_factor(uint32_t(_mm_extract_epi16(d, 3)));
  const int16_t f1 = div255_factor(255);
  k->flat_factor = _mm256_setr_epi16(fb, fg, fr, fa, fb, fg, fr, fa, fb, fg, fr, fa, fb, fg, fr, fa);
  k->flat_factor_texa = _mm256_setr_epi16(fb, fg, fr, f1, fb, fg, fr, f1, fb, fg, fr, f1, fb, fg, fr, f1);
}

template <int MODE, int TEXK, int ADDR>
GFX_INLINE void stage_colours8(const span_consts8& k, const span_lanes8& L, span_mode8 m, __m256i* clo, __m256i* chi) {
  __m256i tlo, thi;
  sample_lanes8<TEXK, ADDR>(k, L, m, &tlo, &thi);
  if (m.flat) {
    const __m256i f = flat_factors8<MODE>(k);
    *clo = stage_flat8<MODE>(k, tlo, f);
    *chi = stage_flat8<MODE>(k, thi, f);
    return;
  }
  *clo = combine_lanes8<MODE>(tlo, diffuse_lanes8(L.c[0], L.c[1]));
  *chi = combine_lanes8<MODE>(thi, diffuse_lanes8(L.c[2], L.c[3]));
}

template <int BLEND>
GFX_INLINE __m256i blend_pack8(const span_consts8& k, bool ors, __m256i clo, __m256i chi, const uint32_t* dst) {
  if (BLEND == SPAN_BLEND_NONE) return or_if(ors, _mm256_packus_epi16(clo, chi), k.dst_or);
  __m256i d = or_if(ors, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst)), k.dst_or);
  if (BLEND == SPAN_BLEND_ALPHA) {
    __m256i olo = blend_alpha_lanes8(clo, bytes_to_lanes_lo8(d)), ohi = blend_alpha_lanes8(chi, bytes_to_lanes_hi8(d));
    return or_if(ors, _mm256_packus_epi16(olo, ohi), k.dst_or);
  }
  alignas(32) uint32_t s[8], dd[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(s), _mm256_packus_epi16(clo, chi));
  _mm256_store_si256(reinterpret_cast<__m256i*>(dd), d);
  pix_state bs;
  bs.sblend = k.sblend;
  bs.dblend = k.dblend;
  for (int i = 0; i < 8; ++i) s[i] = blend(bs, s[i], dd[i]);
  return _mm256_or_si256(_mm256_load_si256(reinterpret_cast<const __m256i*>(s)), k.dst_or);
}

// The translucency with one stage alpha a for all eight pixels, blend_pack8()'s: its
// round((s a + d (255 - a)) / 255) is d + round((s - d) a / 255), a rounding multiply by a's
// gfx_div255_factor() in `factor`.
GFX_INLINE __m256i blend_same_alpha8(const span_consts8& k, bool ors, __m256i clo, __m256i chi, const uint32_t* dst,
                                     __m256i factor) {
  __m256i d = or_if(ors, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst)), k.dst_or);
  __m256i dlo = bytes_to_lanes_lo8(d), dhi = bytes_to_lanes_hi8(d);
  __m256i olo = _mm256_add_epi16(dlo, _mm256_mulhrs_epi16(_mm256_sub_epi16(clo, dlo), factor));
  __m256i ohi = _mm256_add_epi16(dhi, _mm256_mulhrs_epi16(_mm256_sub_epi16(chi, dhi), factor));
  return or_if(ors, _mm256_packus_epi16(olo, ohi), k.dst_or);
}

GFX_INLINE void step_lanes8(const span_consts8& k, span_mode8 m, span_lanes8* L) {
  const bool flat = m.flat;
  L->u = _mm256_add_epi32(L->u, k.du8);
  if (!m.level) L->v = _mm256_add_epi32(L->v, k.dv8);   // a level texture's step down is 0
  if (!flat)   // a flat colour's steps are 0
    for (__m256i& c : L->c) c = _mm256_add_epi32(c, k.dc8);
}

GFX_INLINE __m256i halves(__m128i lo, __m128i hi) { return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1); }

// The eight-pixel lanes and constants from those of the four-pixel loop.
void span_setup8(const pix_state& ps, const span_start& st, span_consts8* k8, span_lanes8* L8) {
  span_consts k;
  span_lanes L;
  span_setup(ps, st, &k, &L);
  k8->t = k.t;
  k8->texels = k.texels;
  k8->umask = _mm256_broadcastsi128_si256(k.umask);
  k8->vmask = _mm256_broadcastsi128_si256(k.vmask);
  k8->vshift = k.vshift;
  k8->row_shift = uint32_t(_mm_cvtsi128_si32(k.vshift));
  k8->first_lane = _mm256_set1_epi32(int32_t(st.du) < 0 ? 7 : 0);
  k8->alpha_or = _mm256_broadcastsi128_si256(k.alpha_or);
  k8->dst_or = _mm256_broadcastsi128_si256(k.dst_or);
  k8->ors = ps.tex_x || ps.rt_x;
  // Along a row of a level texture every pixel reads the same row pair.
  k8->level = st.dv == 0 && k.t.linear && k.texels && ps.t0_pow2 && ps.addru != GFX_TADDRESS_CLAMP &&
              ps.addrv != GFX_TADDRESS_CLAMP && ps.t0_pitch == ps.t0_w * 4;
  k8->row_a = k8->row_b = nullptr;
  k8->row_ia = k8->row_ib = 0;
  if (k8->level) {
    uint32_t y = uint32_t(_mm_cvtsi128_si32(L.v) >> 16), hm = uint32_t(ps.t0_h - 1);
    k8->row_ia = y & hm;
    k8->row_ib = (y + 1) & hm;
    k8->row_a = k.texels + (size_t(k8->row_ia) << k8->row_shift);
    k8->row_b = k.texels + (size_t(k8->row_ib) << k8->row_shift);
  }
  k8->flat = k.flat;
  k8->flat_diffuse = _mm256_broadcastsi128_si256(k.flat_diffuse);
  k8->sblend = k.sblend;
  k8->dblend = k.dblend;
  // Pixels 4-7 are pixels 0-3 one four-pixel step on, in the same wrapping arithmetic.
  L8->u = halves(L.u, _mm_add_epi32(L.u, k.du4));
  L8->v = halves(L.v, _mm_add_epi32(L.v, k.dv4));
  for (int i = 0; i < 4; ++i) L8->c[i] = halves(L.c[i], _mm_add_epi32(L.c[i], k.dc4));
  k8->du8 = _mm256_broadcastsi128_si256(_mm_add_epi32(k.du4, k.du4));
  k8->dv8 = _mm256_broadcastsi128_si256(_mm_add_epi32(k.dv4, k.dv4));
  k8->dc8 = _mm256_broadcastsi128_si256(_mm_add_epi32(k.dc4, k.dc4));
  if (k8->level) weights8(L8->v, &k8->wb_lo, &k8->wb_hi);
}

// ---- texel rows filtered across, kept between the rows of a draw ----

// The left and right texels across one texel row of a wrapping power-of-two texture, for eight
// whole-texel coordinates: from eight side by side when they fit, else one by one.
GFX_INLINE void fetch_row8(const span_consts8& k, const uint32_t* row, __m256i x0, __m256i* left, __m256i* right) {
  __m256i first = _mm256_permutevar8x32_epi32(x0, k.first_lane);
  __m256i rel = _mm256_sub_epi32(x0, first);
  const __m256i six = _mm256_set1_epi32(6), one = _mm256_set1_epi32(1);
  __m256i off = _mm256_xor_si256(_mm256_max_epu32(rel, six), six);   // as in fetch_window8()
  int32_t xa = _mm256_cvtsi256_si32(first) & (k.t.w - 1);
  if (_mm256_testz_si256(off, off) && xa <= k.t.w - 8) {
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + xa));
    *left = _mm256_permutevar8x32_epi32(a, rel);
    *right = _mm256_permutevar8x32_epi32(a, _mm256_add_epi32(rel, one));
    return;
  }
  alignas(32) int32_t l[8], r[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(l), _mm256_and_si256(x0, k.umask));
  _mm256_store_si256(reinterpret_cast<__m256i*>(r), _mm256_and_si256(_mm256_add_epi32(x0, one), k.umask));
  *left = gather8(row, l);
  *right = gather8(row, r);
}

// Blends the left and right texels of eight pixels across by their weights (times 128, from
// the coordinates' bits 8..15) and stores them at p in pixel order: sample_lanes8()'s arithmetic.
// *all ands in the stored lanes.
GFX_INLINE void hrow_store8(uint64_t* p, __m256i left, __m256i right, __m256i coords, __m256i* all) {
  __m256i wlo, whi;
  weights8(coords, &wlo, &whi);
  __m256i lo = lerp_lanes8(bytes_to_lanes_lo8(left), bytes_to_lanes_lo8(right), wlo);
  __m256i hi = lerp_lanes8(bytes_to_lanes_hi8(left), bytes_to_lanes_hi8(right), whi);
  *all = _mm256_and_si256(*all, _mm256_and_si256(lo, hi));
  // lo holds pixels 0, 1 | 4, 5 and hi 2, 3 | 6, 7: stored half by half.
  __m128i* out = reinterpret_cast<__m128i*>(p);
  _mm_storeu_si128(out, _mm256_castsi256_si128(lo));
  _mm_storeu_si128(out + 1, _mm256_castsi256_si128(hi));
  _mm_storeu_si128(out + 2, _mm256_extracti128_si256(lo, 1));
  _mm_storeu_si128(out + 3, _mm256_extracti128_si256(hi, 1));
}

// True when the lanes anded in `all` leave every alpha lane 255 (the lanes are 0..255).
GFX_INLINE bool alpha_all_255(__m256i all) {
  return _mm256_testc_si256(all, _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0));
}

// Filters pixels a..b of a line across its texel row, in groups of eight from a (so up to seven
// pixels past b, the same values those pixels have). True when all of them have alpha 255.
bool hrow_fill(const span_consts8& k, hrow_line* ln, int32_t a, int32_t b) {
  const uint32_t* row = k.texels + (size_t(ln->row) << k.row_shift);
  __m256i all = _mm256_set1_epi16(-1);
  const uint32_t du = ln->du;
  const __m256i idu = _mm256_setr_epi32(0, int32_t(du), int32_t(2 * du), int32_t(3 * du), int32_t(4 * du),
                                        int32_t(5 * du), int32_t(6 * du), int32_t(7 * du));
  uint32_t ug = ln->origin + uint32_t(a) * du;   // the group's first coordinate
  // Rising by at most 56173 (6/7 texel) a pixel, eight pixels from any fraction f of a texel lie
  // within 7 texels of the first one's: f + 7 du < 7 * 65536. Their texel offsets come from
  // f + i du alone, and the group reads eight texels side by side when the row holds them.
  if (du <= 56173 && k.t.w >= 8) {
    const int32_t wmask = k.t.w - 1, wlast = k.t.w - 8;
    const __m256i one = _mm256_set1_epi32(1);
    for (int32_t x = a; x <= b; x += 8, ug += 8 * du) {
      const int32_t xa = (int32_t(ug) >> 16) & wmask;
      const __m256i frac = _mm256_add_epi32(_mm256_set1_epi32(int32_t(ug & 0xFFFF)), idu);
      __m256i left, right;
      if (xa <= wlast) {
        __m256i rel = _mm256_srli_epi32(frac, 16);
        __m256i w8 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + xa));
        left = _mm256_permutevar8x32_epi32(w8, rel);
        right = _mm256_permutevar8x32_epi32(w8, _mm256_add_epi32(rel, one));
      } else {
        __m256i u = _mm256_add_epi32(_mm256_set1_epi32(int32_t(ug)), idu);
        fetch_row8(k, row, _mm256_srai_epi32(u, 16), &left, &right);
      }
      hrow_store8(ln->px + x, left, right, frac, &all);
    }
    return alpha_all_255(all);
  }
  for (int32_t x = a; x <= b; x += 8, ug += 8 * du) {
    __m256i u = _mm256_add_epi32(_mm256_set1_epi32(int32_t(ug)), idu), left, right;
    fetch_row8(k, row, _mm256_srai_epi32(u, 16), &left, &right);
    hrow_store8(ln->px + x, left, right, u, &all);
  }
  return alpha_all_255(all);
}

// The line of texel row `row` across pixels a..b at these coordinates, filled where it lacks
// them; null when the pixels do not fit a line. A line taken anew is an empty one or the one
// used least lately, never the one just answered for the other row of a pair (the latest).
hrow_line* hrow_get(hrow_cache* c, const span_consts8& k, uint32_t row, uint32_t origin, uint32_t du, int32_t a,
                    int32_t b) {
  if (a < 0 || b >= c->width) return nullptr;
  hrow_line* victim = nullptr;
  for (hrow_line& ln : c->line) {
    if (ln.valid && ln.row == row && ln.origin == origin && ln.du == du) {
      if (b < ln.x0 - 1 || a > ln.x1 + 1) {   // apart from what it holds: begun again
        ln.opaque = hrow_fill(k, &ln, a, b);
        ln.x0 = a;
        ln.x1 = b;
      } else {
        if (a < ln.x0) ln.opaque = hrow_fill(k, &ln, a, ln.x0 - 1) && ln.opaque;
        if (b > ln.x1) ln.opaque = hrow_fill(k, &ln, ln.x1 + 1, b) && ln.opaque;
        ln.x0 = std::min(ln.x0, a);
        ln.x1 = std::max(ln.x1, b);
      }
      ln.stamp = ++c->clock;
      return &ln;
    }
    if (!victim || (victim->valid && (!ln.valid || ln.stamp < victim->stamp))) victim = &ln;
  }
  *victim = hrow_line{true, row, origin, du, a, b, ++c->clock, victim->px, false};
  victim->opaque = hrow_fill(k, victim, a, b);
  return victim;
}

// Two 128-bit halves from p and p + 4 pixels: the lane order of sample_lanes8().
GFX_INLINE __m256i load_halves(const uint64_t* p) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4)), 1);
}

template <int MODE, int TEXK, int ADDR, int BLEND>
void fast_span8(const pix_state& ps, int32_t y, int32_t xs, int32_t xe, const span_start& st) {
  uint32_t* cp = reinterpret_cast<uint32_t*>(ps.cb + size_t(y) * ps.cpitch);
  uint16_t* zp = ps.zb ? reinterpret_cast<uint16_t*>(ps.zb + size_t(y) * ps.zpitch) : nullptr;
  const uint32_t zfunc = ps.zfunc, afunc = ps.afunc, aref = ps.aref;
  const bool atest = ps.atest, zwrite = ps.zwrite;
  if (MODE == FAST_DIFFUSE && BLEND == SPAN_BLEND_NONE && !zp && !atest && (st.dc[0] | st.dc[1] | st.dc[2] | st.dc[3]) == 0) {
    uint32_t c = pack(byte16(st.c[3]), byte16(st.c[0]), byte16(st.c[1]), byte16(st.c[2])) | (ps.rt_x ? 0xFF000000u : 0u);
    gfx_fill32(cp + xs, size_t(xe - xs + 1), c);
    return;
  }
  span_consts8 k;
  span_lanes8 L;
  span_setup8(ps, st, &k, &L);
  if ((MODE == FAST_MODULATE || MODE == FAST_MOD_TEXA) && k.flat) flat_factors_setup8(&k);
  const bool tested = zp || atest;
  int32_t x = xs;
  if (!tested) {
    // Whole groups of eight written as they are, in a loop of their own for a flat colour.
    auto groups = [&](span_mode8 m) __attribute__((always_inline)) {
      for (; x + 7 <= xe; x += 8) {
        if (BLEND != SPAN_BLEND_NONE) _mm_prefetch(reinterpret_cast<const char*>(cp + x) + PREFETCH_AHEAD, _MM_HINT_T0);
        __m256i clo, chi;
        stage_colours8<MODE, TEXK, ADDR>(k, L, m, &clo, &chi);
        __m256i out = blend_pack8<BLEND>(k, m.ors, clo, chi, cp + x);
        step_lanes8(k, m, &L);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cp + x), out);
      }
    };
    // Along a level texture whose rows repeat, whole groups blend the kept rows down (on spans
    // long enough to repay finding them).
    const hrow_line *ta = nullptr, *tb = nullptr;
    const int32_t whole = (xe - xs + 1) & ~7;
    if (TEXK == SPAN_TEX_LINEAR && ADDR == SPAN_ADDR_POW2 && k.level && st.rows_repeat && ps.rows && whole >= 64) {
      const uint32_t du = uint32_t(st.du);
      const uint32_t origin = uint32_t(_mm256_cvtsi256_si32(L.u)) - uint32_t(xs) * du;
      const hrow_line* a = hrow_get(ps.rows, k, k.row_ia, origin, du, xs, xs + whole - 1);
      if (a && (tb = hrow_get(ps.rows, k, k.row_ib, origin, du, xs, xs + whole - 1))) ta = a;
    }
    // A flat colour over two kept rows of opaque texels gives every pixel the same stage alpha
    // (the colour's, or the texture's 255 where the stage takes it): same_alpha.
    auto kept_groups = [&](span_mode8 m, bool same_alpha) __attribute__((always_inline)) {
      const uint64_t *pa = ta->px, *pb = tb->px;
      const __m256i ff = flat_factors8<MODE>(k);
      __m256i af = _mm256_setzero_si256();
      if (same_alpha) {
        const bool colour_alpha = MODE == FAST_MODULATE || MODE == FAST_DIFFUSE;
        af = _mm256_set1_epi16(div255_factor(colour_alpha ? uint32_t(_mm256_extract_epi16(k.flat_diffuse, 3)) : 255));
      }
      for (; x + 7 <= xe; x += 8) {
        if (BLEND != SPAN_BLEND_NONE) _mm_prefetch(reinterpret_cast<const char*>(cp + x) + PREFETCH_AHEAD, _MM_HINT_T0);
        __m256i tlo = or_if(m.ors, lerp_lanes8(load_halves(pa + x), load_halves(pb + x), k.wb_lo), k.alpha_or);
        __m256i thi = or_if(m.ors, lerp_lanes8(load_halves(pa + x + 2), load_halves(pb + x + 2), k.wb_hi), k.alpha_or);
        __m256i clo, chi;
        if (m.flat) {
          clo = stage_flat8<MODE>(k, tlo, ff);
          chi = stage_flat8<MODE>(k, thi, ff);
        } else {
          clo = combine_lanes8<MODE>(tlo, diffuse_lanes8(L.c[0], L.c[1]));
          chi = combine_lanes8<MODE>(thi, diffuse_lanes8(L.c[2], L.c[3]));
          for (__m256i& c : L.c) c = _mm256_add_epi32(c, k.dc8);
        }
        __m256i out = BLEND == SPAN_BLEND_ALPHA && same_alpha ? blend_same_alpha8(k, m.ors, clo, chi, cp + x, af)
                                                              : blend_pack8<BLEND>(k, m.ors, clo, chi, cp + x);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cp + x), out);
      }
      // The tail reads the coordinates across where the groups left them.
      L.u = _mm256_add_epi32(L.u, _mm256_mullo_epi32(k.du8, _mm256_set1_epi32(whole / 8)));
    };
    // A level texture is unswitched on for the bilinear fetch of a power-of-two texture only.
    auto level_or_not = [&](bool flat, bool ors) __attribute__((always_inline)) {
      if (TEXK == SPAN_TEX_LINEAR && ADDR == SPAN_ADDR_POW2 && k.level) {
        if (ta && BLEND == SPAN_BLEND_ALPHA && flat && (ps.tex_x || (ta->opaque && tb->opaque)))
          kept_groups(span_mode8{flat, ors, true}, true);
        else if (ta)
          kept_groups(span_mode8{flat, ors, true}, false);
        else
          groups(span_mode8{flat, ors, true});
      } else {
        groups(span_mode8{flat, ors, false});
      }
    };
    if (k.flat) {
      if (k.ors) level_or_not(true, true);
      else level_or_not(true, false);
    } else {
      if (k.ors) level_or_not(false, true);
      else level_or_not(false, false);
    }
  }
  double z = st.z;
  const double dz = st.dz;
  for (; x <= xe; x += 8) {
    int32_t n = xe - x + 1 < 8 ? xe - x + 1 : 8;
    // The blend reads the target: ask for its pixels a few steps ahead.
    if (BLEND != SPAN_BLEND_NONE) _mm_prefetch(reinterpret_cast<const char*>(cp + x) + PREFETCH_AHEAD, _MM_HINT_T0);
    alignas(32) uint32_t tail[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    const uint32_t* dst = cp + x;
    if (n < 8 && BLEND != SPAN_BLEND_NONE) {
      for (int i = 0; i < n; ++i) tail[i] = cp[x + i];
      dst = tail;
    }
    __m256i clo, chi;
    stage_colours8<MODE, TEXK, ADDR>(k, L, span_mode8{k.flat, k.ors, false}, &clo, &chi);
    __m256i out = blend_pack8<BLEND>(k, k.ors, clo, chi, dst);
    step_lanes8(k, span_mode8{k.flat, k.ors, false}, &L);
    if (!tested && n == 8) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(cp + x), out);
      continue;
    }
    alignas(32) uint32_t px[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(px), out);
    // Alpha of the stage colour: pixels 0, 1, 4, 5 in clo, 2, 3, 6, 7 in chi.
    const uint32_t alpha[8] = {uint32_t(_mm256_extract_epi16(clo, 3)),  uint32_t(_mm256_extract_epi16(clo, 7)),
                               uint32_t(_mm256_extract_epi16(chi, 3)),  uint32_t(_mm256_extract_epi16(chi, 7)),
                               uint32_t(_mm256_extract_epi16(clo, 11)), uint32_t(_mm256_extract_epi16(clo, 15)),
                               uint32_t(_mm256_extract_epi16(chi, 11)), uint32_t(_mm256_extract_epi16(chi, 15))};
    for (int i = 0; i < n; ++i, z += dz) {
      uint16_t zv = 0;
      if (zp) {
        zv = depth16(z);
        if (!compare(zfunc, zv, zp[x + i])) continue;
      }
      if (atest && !compare(afunc, alpha[i], aref)) continue;
      cp[x + i] = px[i];
      if (zp && zwrite) zp[x + i] = zv;
    }
  }
}

#pragma GCC pop_options

typedef void (*span_fn)(const pix_state&, int32_t, int32_t, int32_t, const span_start&);

template <int MODE, int TEXK, int ADDR>
span_fn pick_blend(uint32_t blend_kind) {
  if (gfx_span_isa_in_use() == GFX_SPAN_AVX2) {
    switch (blend_kind) {
      case SPAN_BLEND_NONE: return fast_span8<MODE, TEXK, ADDR, SPAN_BLEND_NONE>;
      case SPAN_BLEND_ALPHA: return fast_span8<MODE, TEXK, ADDR, SPAN_BLEND_ALPHA>;
      default: return fast_span8<MODE, TEXK, ADDR, SPAN_BLEND_ANY>;
    }
  }
  switch (blend_kind) {
    case SPAN_BLEND_NONE: return fast_span<MODE, TEXK, ADDR, SPAN_BLEND_NONE>;
    case SPAN_BLEND_ALPHA: return fast_span<MODE, TEXK, ADDR, SPAN_BLEND_ALPHA>;
    default: return fast_span<MODE, TEXK, ADDR, SPAN_BLEND_ANY>;
  }
}

template <int MODE>
span_fn pick_tex(const pix_state& ps, uint32_t blend_kind) {
  if (!ps.tex_used) return pick_blend<MODE, SPAN_TEX_NONE, SPAN_ADDR_ANY>(blend_kind);
  // Masks and shifts address the texels when both sides are powers of two, both axes wrap
  // and rows lie side by side.
  bool pow2 = ps.t0_pow2 && ps.addru != GFX_TADDRESS_CLAMP && ps.addrv != GFX_TADDRESS_CLAMP &&
              ps.t0_pitch == ps.t0_w * 4;
  bool linear = ps.minf != GFX_TEXF_POINT;
  if (linear)
    return pow2 ? pick_blend<MODE, SPAN_TEX_LINEAR, SPAN_ADDR_POW2>(blend_kind)
                : pick_blend<MODE, SPAN_TEX_LINEAR, SPAN_ADDR_ANY>(blend_kind);
  return pow2 ? pick_blend<MODE, SPAN_TEX_POINT, SPAN_ADDR_POW2>(blend_kind)
              : pick_blend<MODE, SPAN_TEX_POINT, SPAN_ADDR_ANY>(blend_kind);
}

// The span function for the draw's state (null: every pixel goes through shade()).
span_fn pick_span(const pix_state& ps) {
  uint32_t blend_kind = !ps.blend ? SPAN_BLEND_NONE
                        : ps.sblend == GFX_BLEND_SRCALPHA && ps.dblend == GFX_BLEND_INVSRCALPHA ? SPAN_BLEND_ALPHA
                                                                                                 : SPAN_BLEND_ANY;
  switch (ps.fast) {
    case FAST_DIFFUSE: return pick_blend<FAST_DIFFUSE, SPAN_TEX_NONE, SPAN_ADDR_ANY>(blend_kind);
    // With no texture bound the product with white is the diffuse colour itself.
    case FAST_MODULATE:
      return ps.tex_used ? pick_tex<FAST_MODULATE>(ps, blend_kind)
                         : pick_blend<FAST_DIFFUSE, SPAN_TEX_NONE, SPAN_ADDR_ANY>(blend_kind);
    case FAST_SELECT: return pick_tex<FAST_SELECT>(ps, blend_kind);
    case FAST_MOD_TEXA: return pick_tex<FAST_MOD_TEXA>(ps, blend_kind);
    default: return nullptr;
  }
}

// ---- triangles ----

inline int64_t floor_div(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
inline int64_t ceil_div(int64_t a, int64_t b) { return -floor_div(-a, b); }

// lrint() without the library call: the conversion instruction rounds by the current mode,
// as lrint() does.
inline int64_t round_i64(double d) { return _mm_cvtsd_si64(_mm_set_sd(d)); }

// Where one edge limits the pixels of each row, stepped from row to row without a division.
// An edge whose E rises with x (sx > 0) gives the first pixel, lo = bx0 + ceil(-E / sx); one
// whose E falls (sx < 0) the last, hi = bx0 + floor(E / -sx); a level edge (sx = 0) lets a
// row through whole or not at all. Both bounds are kept as floor(m / s) with m rising by sy
// per row (ceil(-E / sx) = -floor(E / sx)): quotient q and remainder r in [0, s), and the
// step as whole divisor multiples dq plus the rest dr. The step has no branch, since the
// carry of the remainder does not follow a pattern.
struct edge_walk {
  int kind;           // +1 first pixel (the bound is -q), -1 last pixel (q), 0 level
  int64_t q, r, s;    // floor(m / s), m - q s, divisor s > 0
  int64_t dq, dr;     // per-row step of q and r
  int64_t e, sy;      // level edge: E (with its bias) and its step
};

void edge_walk_start(edge_walk* w, int64_t e, int64_t sx, int64_t sy) {
  w->e = e;
  w->sy = sy;
  w->kind = sx > 0 ? 1 : (sx < 0 ? -1 : 0);
  if (w->kind == 0) return;
  w->s = sx > 0 ? sx : -sx;
  w->q = floor_div(e, w->s);
  w->r = e - w->q * w->s;
  w->dq = floor_div(sy, w->s);
  w->dr = sy - w->dq * w->s;
}

inline void edge_walk_step(edge_walk* w) {
  if (w->kind == 0) {
    w->e += w->sy;
    return;
  }
  w->q += w->dq;
  w->r += w->dr;
  int64_t carry = w->r >= w->s;
  w->q += carry;
  w->r -= w->s & -carry;
}

// Plane of an attribute over the screen: f(x, y) = f0 + dx (x - x0) + dy (y - y0).
struct plane {
  double f0, dx, dy;
};

inline plane make_plane(double f0, double f1, double f2, double ex1, double ey1, double ex2, double ey2, double inv_area) {
  double d1 = f1 - f0, d2 = f2 - f0;
  return plane{f0, (d1 * ey2 - d2 * ey1) * inv_area, (d2 * ex1 - d1 * ex2) * inv_area};
}

void raster_triangle(const pix_state& ps, const svtx* v0, const svtx* v1, const svtx* v2, uint32_t cull) {
  const float lim = 32768.0f;
  for (const svtx* p : {v0, v1, v2})
    if (!(std::fabs(p->x) < lim && std::fabs(p->y) < lim)) return;   // also drops NaN
  int64_t X0 = round_i64(double(v0->x) * 256.0), Y0 = round_i64(double(v0->y) * 256.0);
  int64_t X1 = round_i64(double(v1->x) * 256.0), Y1 = round_i64(double(v1->y) * 256.0);
  int64_t X2 = round_i64(double(v2->x) * 256.0), Y2 = round_i64(double(v2->y) * 256.0);
  int64_t area = (X1 - X0) * (Y2 - Y0) - (X2 - X0) * (Y1 - Y0);
  if (area == 0) return;
  // area > 0: clockwise on the screen (y downwards).
  if ((cull == GFX_CULL_CW && area > 0) || (cull == GFX_CULL_CCW && area < 0)) return;
  if (area < 0) {
    std::swap(v1, v2);
    std::swap(X1, X2);
    std::swap(Y1, Y2);
    area = -area;
  }
  int64_t minX = std::min(X0, std::min(X1, X2)), maxX = std::max(X0, std::max(X1, X2));
  int64_t minY = std::min(Y0, std::min(Y1, Y2)), maxY = std::max(Y0, std::max(Y1, Y2));
  int32_t bx0 = int32_t(std::max<int64_t>(ps.cl, (minX + 255) >> 8));
  int32_t bx1 = int32_t(std::min<int64_t>(ps.cr - 1, maxX >> 8));
  int32_t by0 = int32_t(std::max<int64_t>(ps.ct, (minY + 255) >> 8));
  int32_t by1 = int32_t(std::min<int64_t>(ps.cb_ - 1, maxY >> 8));
  if (bx0 > bx1 || by0 > by1) return;

  // Edge k runs between the two vertices other than k; inside is E >= 0 (E > 0 off the top
  // and left edges).
  struct edge {
    int64_t e, sx, sy, bias;
  } ed[3];
  auto setup = [&](edge& g, int64_t xa, int64_t ya, int64_t xb, int64_t yb) {
    int64_t dx = xb - xa, dy = yb - ya;
    g.sx = -dy * 256;
    g.sy = dx * 256;
    g.e = dx * (int64_t(by0) * 256 - ya) - dy * (int64_t(bx0) * 256 - xa);
    bool top_left = dy < 0 || (dy == 0 && dx > 0);
    g.bias = top_left ? 0 : -1;
  };
  setup(ed[0], X1, Y1, X2, Y2);
  setup(ed[1], X2, Y2, X0, Y0);
  setup(ed[2], X0, Y0, X1, Y1);

  // Attribute planes from the snapped positions.
  double x0 = double(X0) / 256.0, y0 = double(Y0) / 256.0;
  double ex1 = double(X1 - X0) / 256.0, ey1 = double(Y1 - Y0) / 256.0;
  double ex2 = double(X2 - X0) / 256.0, ey2 = double(Y2 - Y0) / 256.0;
  double inv_area = 65536.0 / double(area);
  bool persp = !(v0->q == v1->q && v1->q == v2->q);
  plane pz = make_plane(v0->z, v1->z, v2->z, ex1, ey1, ex2, ey2, inv_area);
  plane pq = make_plane(v0->q, v1->q, v2->q, ex1, ey1, ex2, ey2, inv_area);
  plane pa[6];
  {
    double m0 = persp ? v0->q : 1.0, m1 = persp ? v1->q : 1.0, m2 = persp ? v2->q : 1.0;
    const float* a0[6] = {&v0->c[0], &v0->c[1], &v0->c[2], &v0->c[3], &v0->u, &v0->v};
    const float* a1[6] = {&v1->c[0], &v1->c[1], &v1->c[2], &v1->c[3], &v1->u, &v1->v};
    const float* a2[6] = {&v2->c[0], &v2->c[1], &v2->c[2], &v2->c[3], &v2->u, &v2->v};
    for (int i = 0; i < 6; ++i)
      pa[i] = make_plane(*a0[i] * m0, *a1[i] * m1, *a2[i] * m2, ex1, ey1, ex2, ey2, inv_area);
  }
  const bool textured = ps.tex_used;
  const bool need_lod = textured && ps.need_lod;
  float tw = textured ? float(ps.tex->width()) : 0.0f, th = textured ? float(ps.tex->height()) : 0.0f;
  float lod_const = 0.0f;
  if (need_lod && !persp) {
    double rx = std::hypot(pa[4].dx * tw, pa[5].dx * th), ry = std::hypot(pa[4].dy * tw, pa[5].dy * th);
    lod_const = float(std::log2(std::max(rx, ry)));
  }

  float step[6];
  for (int i = 0; i < 6; ++i) step[i] = float(pa[i].dx);
  span_fn fast = !persp && ps.fast ? pick_span(ps) : nullptr;
  double tw0 = ps.tex_used ? double(ps.t0_w) * 65536.0 : 0.0, th0 = ps.tex_used ? double(ps.t0_h) * 65536.0 : 0.0;
  // Without a texture the scaled coordinates are 0 on every row, as long as the planes are
  // finite and small enough to stay finite over the screen.
  bool uv_zero = !ps.tex_used;
  for (int i = 4; i < 6; ++i)
    uv_zero = uv_zero && std::fabs(pa[i].f0) < 1e300 && std::fabs(pa[i].dx) < 1e300 && std::fabs(pa[i].dy) < 1e300;
  // The steps along a row are the same on every row.
  span_start st;
  // A colour without slopes is the same at the start of every row: found once.
  bool level_colour = true;
  for (int i = 0; i < 4; ++i) level_colour = level_colour && pa[i].dx == 0 && pa[i].dy == 0;
  if (fast) {
    st.dz = pz.dx;
    for (int i = 0; i < 4; ++i) st.dc[i] = int32_t(round_i64(pa[i].dx * 65536.0));
    st.du = int32_t(round_i64(pa[4].dx * tw0));
    st.dv = int32_t(round_i64(pa[5].dx * th0));
    // Coordinates across that do not change down the screen, and at most 3/4 texel row a row
    // down: each texel row filtered across serves at least four screen rows in three, which
    // pays for keeping it.
    st.rows_repeat = pa[4].dy == 0 && std::fabs(pa[5].dy * th0) <= 49152.0;
    if (level_colour)
      for (int i = 0; i < 4; ++i) st.c[i] = int32_t(round_i64(pa[i].f0 * 65536.0 + 32768.0));
  }
  // A flat colour written as it is, the span loops' first case: every row is a plain fill.
  const bool solid = fast && level_colour && uv_zero && !ps.blend && !ps.zb && !ps.atest &&
                     (ps.fast == FAST_DIFFUSE || (ps.fast == FAST_MODULATE && !ps.tex_used));
  const uint32_t solid_colour =
      solid ? pack(byte16(st.c[3]), byte16(st.c[0]), byte16(st.c[1]), byte16(st.c[2])) | (ps.rt_x ? 0xFF000000u : 0u) : 0;
  edge_walk wk[3];
  for (int k = 0; k < 3; ++k) edge_walk_start(&wk[k], ed[k].e + ed[k].bias, ed[k].sx, ed[k].sy);
  for (int32_t y = by0; y <= by1; ++y) {
    int64_t lo = bx0, hi = bx1;
    bool empty = false;
    for (edge_walk& w : wk) {
      if (w.kind > 0) lo = std::max(lo, bx0 - w.q);
      else if (w.kind < 0) hi = std::min(hi, bx0 + w.q);
      else empty = empty || w.e < 0;
      edge_walk_step(&w);
    }
    if (empty || lo > hi) continue;
    int32_t xs = int32_t(lo), xe = int32_t(hi);
    if (solid) {
      gfx_fill32(reinterpret_cast<uint32_t*>(ps.cb + size_t(y) * ps.cpitch) + xs, size_t(xe - xs + 1), solid_colour);
      continue;
    }
    double px = double(xs) - x0, py = double(y) - y0;
    double z = pz.f0 + pz.dx * px + pz.dy * py;
    if (fast) {
      // Texture coordinates at both ends must fit 16.16 texels; otherwise the slow path.
      double ua = 0, ub = 0, va = 0, vb = 0;
      if (!uv_zero) {
        double u0 = pa[4].f0 + pa[4].dx * px + pa[4].dy * py, v0 = pa[5].f0 + pa[5].dx * px + pa[5].dy * py;
        double n = double(xe - xs);
        ua = u0 * tw0, ub = (u0 + pa[4].dx * n) * tw0, va = v0 * th0, vb = (v0 + pa[5].dx * n) * th0;
      }
      const double lim = 1073741824.0;   // 2^30
      if (std::fabs(ua) < lim && std::fabs(ub) < lim && std::fabs(va) < lim && std::fabs(vb) < lim) {
        st.z = z;
        if (!level_colour)
          for (int i = 0; i < 4; ++i)
            st.c[i] = int32_t(round_i64((pa[i].f0 + pa[i].dx * px + pa[i].dy * py) * 65536.0 + 32768.0));
        st.u = int32_t(round_i64(ua));
        st.v = int32_t(round_i64(va));
        fast(ps, y, xs, xe, st);
        continue;
      }
    }
    double q = pq.f0 + pq.dx * px + pq.dy * py;
    float a[6];
    for (int i = 0; i < 6; ++i) a[i] = float(pa[i].f0 + pa[i].dx * px + pa[i].dy * py);
    for (int32_t x = xs; x <= xe; ++x) {
      float w = persp ? float(1.0 / q) : 1.0f;
      float c[4] = {a[0] * w, a[1] * w, a[2] * w, a[3] * w};
      float u = a[4] * w, v = a[5] * w, lod = lod_const;
      if (need_lod && persp) {
        float dudx = float(pa[4].dx - u * pq.dx) * w, dvdx = float(pa[5].dx - v * pq.dx) * w;
        float dudy = float(pa[4].dy - u * pq.dy) * w, dvdy = float(pa[5].dy - v * pq.dy) * w;
        float rx = std::hypot(dudx * tw, dvdx * th), ry = std::hypot(dudy * tw, dvdy * th);
        lod = std::log2(std::max(rx, ry));
      }
      shade(ps, x, y, z, diffuse_of(c), u, v, lod);
      z += pz.dx;
      q += pq.dx;
      for (int i = 0; i < 6; ++i) a[i] += step[i];
    }
  }
}

// ---- lines and points ----

inline void attr_at(const svtx& a, const svtx& b, float t, double* z, float c[4], float* u, float* v) {
  *z = double(a.z) + (double(b.z) - a.z) * t;
  float qa = a.q, qb = b.q, q = qa + (qb - qa) * t;
  float wa = qa / q, wb = qb / q;   // perspective weights of the two ends
  float ka = (1.0f - t) * wa, kb = t * wb;
  for (int i = 0; i < 4; ++i) c[i] = a.c[i] * ka + b.c[i] * kb;
  *u = a.u * ka + b.u * kb;
  *v = a.v * ka + b.v * kb;
}

inline bool in_clip(const pix_state& ps, int32_t x, int32_t y) { return x >= ps.cl && x < ps.cr && y >= ps.ct && y < ps.cb_; }

void raster_line(const pix_state& ps, const svtx& a, const svtx& b) {
  const float lim = 32768.0f;
  if (!(std::fabs(a.x) < lim && std::fabs(a.y) < lim && std::fabs(b.x) < lim && std::fabs(b.y) < lim)) return;
  float dx = b.x - a.x, dy = b.y - a.y;
  bool xmajor = std::fabs(dx) >= std::fabs(dy);
  float a_major = xmajor ? a.x : a.y, b_major = xmajor ? b.x : b.y;
  float a_minor = xmajor ? a.y : a.x;
  float d_major = xmajor ? dx : dy, d_minor = xmajor ? dy : dx;
  if (d_major == 0.0f) return;
  // Pixel centres i along the major axis from the start's pixel up to, not including, the end's.
  int32_t i0 = int32_t(std::floor(a_major + 0.5f)), i1 = int32_t(std::floor(b_major + 0.5f));
  int32_t step = d_major > 0 ? 1 : -1;
  float slope = d_minor / d_major;
  for (int32_t i = i0; i != i1; i += step) {
    float t = (float(i) - a_major) / d_major;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    int32_t j = int32_t(std::floor(a_minor + (float(i) - a_major) * slope + 0.5f));
    int32_t x = xmajor ? i : j, y = xmajor ? j : i;
    if (!in_clip(ps, x, y)) continue;
    double z;
    float c[4], u, v;
    attr_at(a, b, t, &z, c, &u, &v);
    shade(ps, x, y, z, diffuse_of(c), u, v, 0.0f);
  }
}

void raster_point(const pix_state& ps, const svtx& p, float size) {
  const float lim = 32768.0f;
  if (!(std::fabs(p.x) < lim && std::fabs(p.y) < lim)) return;
  float h = size * 0.5f;
  int32_t x0 = int32_t(std::ceil(p.x - h)), x1 = int32_t(std::ceil(p.x + h));
  int32_t y0 = int32_t(std::ceil(p.y - h)), y1 = int32_t(std::ceil(p.y + h));
  x0 = std::max(x0, ps.cl);
  y0 = std::max(y0, ps.ct);
  x1 = std::min(x1, ps.cr);
  y1 = std::min(y1, ps.cb_);
  uint32_t d = diffuse_of(p.c);
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) shade(ps, x, y, p.z, d, p.u, p.v, 0.0f);
}

// ---- clipping ----

// Distances to the clip planes (inside when >= 0): near, far, w > 0, and the guard band in x
// and y.
inline void plane_dists(const cvtx& v, float gx, float gy, float d[7]) {
  d[0] = v.z;
  d[1] = v.w - v.z;
  d[2] = v.w - 1.0e-6f;
  d[3] = gx * v.w + v.x;
  d[4] = gx * v.w - v.x;
  d[5] = gy * v.w + v.y;
  d[6] = gy * v.w - v.y;
}

inline cvtx lerp(const cvtx& a, const cvtx& b, float t) {
  cvtx r;
  r.x = a.x + (b.x - a.x) * t;
  r.y = a.y + (b.y - a.y) * t;
  r.z = a.z + (b.z - a.z) * t;
  r.w = a.w + (b.w - a.w) * t;
  for (int i = 0; i < 4; ++i) r.c[i] = a.c[i] + (b.c[i] - a.c[i]) * t;
  r.u = a.u + (b.u - a.u) * t;
  r.v = a.v + (b.v - a.v) * t;
  return r;
}

// Clips a polygon in place (n vertices, room for MAX_CLIP_VERTS); returns the new count.
int clip_polygon(cvtx* poly, int n, float gx, float gy) {
  cvtx tmp[MAX_CLIP_VERTS];
  for (int p = 0; p < 7 && n > 0; ++p) {
    float d[MAX_CLIP_VERTS];
    bool all_in = true;
    for (int i = 0; i < n; ++i) {
      float dd[7];
      plane_dists(poly[i], gx, gy, dd);
      d[i] = dd[p];
      if (d[i] < 0.0f) all_in = false;
    }
    if (all_in) continue;
    int m = 0;
    for (int i = 0; i < n && m < MAX_CLIP_VERTS - 1; ++i) {
      int j = (i + 1) % n;
      if (d[i] >= 0.0f) tmp[m++] = poly[i];
      if ((d[i] >= 0.0f) != (d[j] >= 0.0f)) tmp[m++] = lerp(poly[i], poly[j], d[i] / (d[i] - d[j]));
    }
    for (int i = 0; i < m; ++i) poly[i] = tmp[i];
    n = m;
  }
  return n;
}

// Which fast span fits the stage (FAST_NONE: none).
int fast_mode(const pix_state& ps) {
  if (ps.need_lod) return FAST_NONE;
  if (ps.colorop == GFX_TOP_DISABLE) return FAST_DIFFUSE;
  auto is_tex = [](uint32_t a) { return a == GFX_TA_TEXTURE; };
  auto is_dif = [](uint32_t a) { return a == GFX_TA_DIFFUSE || a == GFX_TA_CURRENT; };
  auto mod = [&](uint32_t op, uint32_t a1, uint32_t a2) {
    return op == GFX_TOP_MODULATE && ((is_tex(a1) && is_dif(a2)) || (is_dif(a1) && is_tex(a2)));
  };
  auto sel_tex = [&](uint32_t op, uint32_t a1, uint32_t a2) {
    return (op == GFX_TOP_SELECTARG1 && is_tex(a1)) || (op == GFX_TOP_SELECTARG2 && is_tex(a2));
  };
  bool cmod = mod(ps.colorop, ps.carg1, ps.carg2), csel = sel_tex(ps.colorop, ps.carg1, ps.carg2);
  if (ps.alphaop == GFX_TOP_DISABLE) return FAST_NONE;
  bool amod = mod(ps.alphaop, ps.aarg1, ps.aarg2), asel = sel_tex(ps.alphaop, ps.aarg1, ps.aarg2);
  if (cmod && amod) return FAST_MODULATE;
  if (csel && asel) return FAST_SELECT;
  if (cmod && asel) return FAST_MOD_TEXA;
  return FAST_NONE;
}

}  // namespace

// The rasteriser's working storage: the fetched vertices of one draw, kept between draws.
struct gfx_pipeline {
  std::vector<cvtx> verts;
  hrow_cache rows;
};

namespace {

// The pipeline's kept texel rows, emptied for a draw on a target `width` pixels wide; null when
// no room can be had for them (the draw then filters every row itself).
hrow_cache* rows_for_draw(gfx_pipeline* p, uint32_t width) {
  hrow_cache& c = p->rows;
  const size_t per_line = size_t(width) + hrow_cache::SLACK;
  if (c.store.size() < per_line * hrow_cache::LINES) {
    try {
      c.store.resize(per_line * hrow_cache::LINES);
    } catch (...) {
      return nullptr;
    }
  }
  c.width = int32_t(width);
  c.clock = 0;
  for (int i = 0; i < hrow_cache::LINES; ++i) c.line[i] = hrow_line{false, 0, 0, 0, 0, -1, 0, c.store.data() + size_t(i) * per_line, false};
  return &c;
}

}  // namespace

gfx_pipeline* gfx_pipeline_create() { return new (std::nothrow) gfx_pipeline; }
void gfx_pipeline_destroy(gfx_pipeline* p) { delete p; }

namespace {

struct draw_ctx {
  pix_state ps;
  bool pretransformed;
  gfx_viewport vp;
  float gx, gy;
  uint32_t cull;
  float point_size;
};

inline svtx to_screen(const draw_ctx& dc, const cvtx& c) {
  svtx s;
  if (dc.pretransformed) {
    s.x = c.x;
    s.y = c.y;
    s.z = c.z;
    s.q = c.w != 0.0f ? 1.0f / c.w : 1.0f;
  } else {
    float q = 1.0f / c.w;
    s.x = float(dc.vp.x) + (c.x * q + 1.0f) * 0.5f * float(dc.vp.width);
    s.y = float(dc.vp.y) + (1.0f - c.y * q) * 0.5f * float(dc.vp.height);
    s.z = dc.vp.min_z + c.z * q * (dc.vp.max_z - dc.vp.min_z);
    s.q = q;
  }
  for (int i = 0; i < 4; ++i) s.c[i] = c.c[i];
  s.u = c.u;
  s.v = c.v;
  return s;
}

void draw_triangle(const draw_ctx& dc, const cvtx& a, const cvtx& b, const cvtx& c) {
  if (dc.pretransformed) {
    svtx s0 = to_screen(dc, a), s1 = to_screen(dc, b), s2 = to_screen(dc, c);
    raster_triangle(dc.ps, &s0, &s1, &s2, dc.cull);
    return;
  }
  float d[7];
  bool inside = true;
  for (const cvtx* p : {&a, &b, &c}) {
    plane_dists(*p, dc.gx, dc.gy, d);
    for (float x : d) inside = inside && x >= 0.0f;
  }
  if (inside) {
    // Wholly inside: no copy for the clipper.
    svtx s0 = to_screen(dc, a), s1 = to_screen(dc, b), s2 = to_screen(dc, c);
    raster_triangle(dc.ps, &s0, &s1, &s2, dc.cull);
    return;
  }
  cvtx poly[MAX_CLIP_VERTS];   // only the first n are read
  poly[0] = a;
  poly[1] = b;
  poly[2] = c;
  int n = clip_polygon(poly, 3, dc.gx, dc.gy);
  if (n < 3) return;
  svtx s[MAX_CLIP_VERTS];
  for (int i = 0; i < n; ++i) s[i] = to_screen(dc, poly[i]);
  for (int i = 1; i + 1 < n; ++i) raster_triangle(dc.ps, &s[0], &s[i], &s[i + 1], dc.cull);
}

void draw_line(const draw_ctx& dc, const cvtx& a, const cvtx& b) {
  if (dc.pretransformed) {
    raster_line(dc.ps, to_screen(dc, a), to_screen(dc, b));
    return;
  }
  float da[7], db[7];
  plane_dists(a, dc.gx, dc.gy, da);
  plane_dists(b, dc.gx, dc.gy, db);
  float t0 = 0.0f, t1 = 1.0f;
  for (int p = 0; p < 7; ++p) {
    if (da[p] < 0.0f && db[p] < 0.0f) return;
    if (da[p] < 0.0f) t0 = std::max(t0, da[p] / (da[p] - db[p]));
    else if (db[p] < 0.0f) t1 = std::min(t1, da[p] / (da[p] - db[p]));
  }
  if (t0 > t1) return;
  cvtx ca = t0 > 0.0f ? lerp(a, b, t0) : a, cb = t1 < 1.0f ? lerp(a, b, t1) : b;
  raster_line(dc.ps, to_screen(dc, ca), to_screen(dc, cb));
}

void draw_point(const draw_ctx& dc, const cvtx& a) {
  if (!dc.pretransformed) {
    float d[7];
    plane_dists(a, dc.gx, dc.gy, d);
    for (float x : d)
      if (x < 0.0f) return;
    // Points are clipped by their centre against the viewport itself.
    if (a.x < -a.w || a.x > a.w || a.y < -a.w || a.y > a.w) return;
  }
  raster_point(dc.ps, to_screen(dc, a), dc.point_size);
}

uint32_t fvf_size(uint32_t fvf) {
  uint32_t n = (fvf & GFX_FVF_XYZRHW) ? 16 : 12;
  if (fvf & GFX_FVF_DIFFUSE) n += 4;
  if (fvf & GFX_FVF_TEX1) n += 8;
  return n;
}

}  // namespace

int32_t gfx_device::draw_primitive_up(gfx_prim type, uint32_t prim_count, const void* vertices, uint32_t stride) {
  if (!vertices || prim_count == 0 || prim_count > (1u << 24) || fvf_ == 0 || stride < fvf_size(fvf_) || stride > 4096)
    return GFX_E_INVALIDCALL;
  uint64_t nv;
  switch (type) {
    case GFX_PT_POINTLIST: nv = prim_count; break;
    case GFX_PT_LINELIST: nv = uint64_t(prim_count) * 2; break;
    case GFX_PT_LINESTRIP: nv = uint64_t(prim_count) + 1; break;
    case GFX_PT_TRIANGLELIST: nv = uint64_t(prim_count) * 3; break;
    case GFX_PT_TRIANGLESTRIP:
    case GFX_PT_TRIANGLEFAN: nv = uint64_t(prim_count) + 2; break;
    default: return GFX_E_INVALIDCALL;
  }
  if (lost_) return lost_;
  if (!in_scene_ || !rt_) return GFX_E_INVALIDCALL;
  if (ds_ && (ds_->w_ < rt_->w_ || ds_->h_ < rt_->h_)) return GFX_E_INVALIDCALL;

  // Fixed state of the draw.
  draw_ctx dc;
  pix_state& ps = dc.ps;
  ps.cb = rt_->px_;
  ps.cpitch = rt_->pitch_;
  ps.rt_x = rt_->fmt_ != GFX_FMT_A8R8G8B8;
  ps.zb = ds_ && rs_[GFX_RS_ZENABLE] ? ds_->px_ : nullptr;
  ps.zpitch = ds_ ? ds_->pitch_ : 0;
  ps.ztest = true;
  ps.zwrite = rs_[GFX_RS_ZWRITEENABLE] != 0;
  ps.zfunc = rs_[GFX_RS_ZFUNC];
  ps.atest = rs_[GFX_RS_ALPHATESTENABLE] != 0;
  ps.afunc = rs_[GFX_RS_ALPHAFUNC];
  ps.aref = rs_[GFX_RS_ALPHAREF];
  ps.blend = rs_[GFX_RS_ALPHABLENDENABLE] != 0;
  ps.sblend = rs_[GFX_RS_SRCBLEND];
  ps.dblend = rs_[GFX_RS_DESTBLEND];
  ps.colorop = tss_[GFX_TSS_COLOROP];
  ps.carg1 = tss_[GFX_TSS_COLORARG1];
  ps.carg2 = tss_[GFX_TSS_COLORARG2];
  ps.alphaop = tss_[GFX_TSS_ALPHAOP];
  ps.aarg1 = tss_[GFX_TSS_ALPHAARG1];
  ps.aarg2 = tss_[GFX_TSS_ALPHAARG2];
  ps.tex = tex_;
  ps.tex_x = tex_ && tex_->fmt_ == GFX_FMT_X8R8G8B8;
  auto reads_tex = [&](uint32_t op, uint32_t a1, uint32_t a2) {
    return (op == GFX_TOP_SELECTARG1 && a1 == GFX_TA_TEXTURE) || (op == GFX_TOP_SELECTARG2 && a2 == GFX_TA_TEXTURE) ||
           (op == GFX_TOP_MODULATE && (a1 == GFX_TA_TEXTURE || a2 == GFX_TA_TEXTURE));
  };
  ps.tex_used = tex_ && ps.colorop != GFX_TOP_DISABLE &&
                (reads_tex(ps.colorop, ps.carg1, ps.carg2) ||
                 (ps.alphaop != GFX_TOP_DISABLE && reads_tex(ps.alphaop, ps.aarg1, ps.aarg2)));
  auto as_linear = [](uint32_t f) { return f == GFX_TEXF_ANISOTROPIC ? uint32_t(GFX_TEXF_LINEAR) : f; };
  ps.magf = as_linear(samp_[GFX_SAMP_MAGFILTER]);
  ps.minf = as_linear(samp_[GFX_SAMP_MINFILTER]);
  ps.mipf = samp_[GFX_SAMP_MIPFILTER];
  ps.addru = samp_[GFX_SAMP_ADDRESSU];
  ps.addrv = samp_[GFX_SAMP_ADDRESSV];
  ps.need_lod = ps.tex_used && (ps.magf != ps.minf || (ps.mipf != GFX_TEXF_NONE && tex_->levels_ > 1));
  ps.fast = fast_mode(ps);
  if (ps.tex_used) {
    const gfx_surface* l0 = tex_->lvl_[0];
    ps.t0 = l0->px_;
    ps.t0_pitch = l0->pitch_;
    ps.t0_w = int32_t(l0->w_);
    ps.t0_h = int32_t(l0->h_);
    ps.t0_pow2 = (l0->w_ & (l0->w_ - 1)) == 0 && (l0->h_ & (l0->h_ - 1)) == 0;
  } else {
    ps.t0 = nullptr;
    ps.t0_pitch = ps.t0_w = ps.t0_h = 0;
    ps.t0_pow2 = false;
  }
  // Rows are kept for the bilinear filter of a texture only, and never from one draw to the next.
  ps.rows = ps.tex_used ? rows_for_draw(pipe_, rt_->w_) : nullptr;
  gfx_rect clip{int32_t(vp_.x), int32_t(vp_.y), int32_t(vp_.x + vp_.width), int32_t(vp_.y + vp_.height)};
  clip = gfx_rect_intersect(clip, gfx_rect{0, 0, int32_t(rt_->w_), int32_t(rt_->h_)});
  if (rs_[GFX_RS_SCISSORTESTENABLE]) clip = gfx_rect_intersect(clip, scissor_);
  ps.cl = clip.left;
  ps.ct = clip.top;
  ps.cr = clip.right;
  ps.cb_ = clip.bottom;
  if (ps.cl >= ps.cr || ps.ct >= ps.cb_) return GFX_OK;
  dc.pretransformed = (fvf_ & GFX_FVF_XYZRHW) != 0;
  dc.vp = vp_;
  dc.gx = 16384.0f / std::max(1.0f, float(vp_.width) * 0.5f);
  dc.gy = 16384.0f / std::max(1.0f, float(vp_.height) * 0.5f);
  dc.cull = rs_[GFX_RS_CULLMODE];
  dc.point_size = gfx_bits_float(rs_[GFX_RS_POINTSIZE]);

  // Fetch and transform every vertex once.
  std::vector<cvtx>& vs = pipe_->verts;
  if (vs.size() < nv) {
    try {
      vs.resize(size_t(nv));
    } catch (...) {
      return GFX_E_OUTOFMEMORY;
    }
  }
  gfx_matrix m;
  gfx_matrix_multiply(&m, &xf_[GFX_TS_WORLD], &xf_[GFX_TS_VIEW]);
  gfx_matrix_multiply(&m, &m, &xf_[GFX_TS_PROJECTION]);
  const float* M = m.m;
  const uint8_t* src = static_cast<const uint8_t*>(vertices);
  uint32_t off_c = dc.pretransformed ? 16 : 12, off_t = off_c + ((fvf_ & GFX_FVF_DIFFUSE) ? 4 : 0);
  for (uint64_t i = 0; i < nv; ++i, src += stride) {
    cvtx& o = vs[size_t(i)];
    float p[4];
    memcpy(p, src, dc.pretransformed ? 16 : 12);
    if (dc.pretransformed) {
      o.x = p[0];
      o.y = p[1];
      o.z = p[2];
      o.w = p[3] != 0.0f ? 1.0f / p[3] : 1.0f;
    } else {
      o.x = p[0] * M[0] + p[1] * M[4] + p[2] * M[8] + M[12];
      o.y = p[0] * M[1] + p[1] * M[5] + p[2] * M[9] + M[13];
      o.z = p[0] * M[2] + p[1] * M[6] + p[2] * M[10] + M[14];
      o.w = p[0] * M[3] + p[1] * M[7] + p[2] * M[11] + M[15];
    }
    uint32_t col = 0xFFFFFFFFu;
    if (fvf_ & GFX_FVF_DIFFUSE) memcpy(&col, src + off_c, 4);
    o.c[0] = float(chan(col, 16));
    o.c[1] = float(chan(col, 8));
    o.c[2] = float(chan(col, 0));
    o.c[3] = float(chan(col, 24));
    if (fvf_ & GFX_FVF_TEX1) {
      memcpy(&o.u, src + off_t, 4);
      memcpy(&o.v, src + off_t + 4, 4);
    } else {
      o.u = o.v = 0.0f;
    }
  }

  const cvtx* v = vs.data();
  switch (type) {
    case GFX_PT_POINTLIST:
      for (uint32_t i = 0; i < prim_count; ++i) draw_point(dc, v[i]);
      break;
    case GFX_PT_LINELIST:
      for (uint32_t i = 0; i < prim_count; ++i) draw_line(dc, v[2 * i], v[2 * i + 1]);
      break;
    case GFX_PT_LINESTRIP:
      for (uint32_t i = 0; i < prim_count; ++i) draw_line(dc, v[i], v[i + 1]);
      break;
    case GFX_PT_TRIANGLELIST:
      for (uint32_t i = 0; i < prim_count; ++i) draw_triangle(dc, v[3 * i], v[3 * i + 1], v[3 * i + 2]);
      break;
    case GFX_PT_TRIANGLESTRIP:
      // Odd triangles swap their first two vertices so that the whole strip keeps one winding.
      for (uint32_t i = 0; i < prim_count; ++i) {
        if (i & 1) draw_triangle(dc, v[i + 1], v[i], v[i + 2]);
        else draw_triangle(dc, v[i], v[i + 1], v[i + 2]);
      }
      break;
    case GFX_PT_TRIANGLEFAN:
      for (uint32_t i = 0; i < prim_count; ++i) draw_triangle(dc, v[0], v[i + 1], v[i + 2]);
      break;
  }
  return GFX_OK;
}

// ---- matrices and projection ----

gfx_matrix* gfx_matrix_identity(gfx_matrix* out) {
  if (!out) return nullptr;
  for (int i = 0; i < 16; ++i) out->m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
  return out;
}

gfx_matrix* gfx_matrix_multiply(gfx_matrix* out, const gfx_matrix* a, const gfx_matrix* b) {
  if (!out || !a || !b) return nullptr;
  gfx_matrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += a->m[i * 4 + k] * b->m[k * 4 + j];
      r.m[i * 4 + j] = s;
    }
  *out = r;
  return out;
}

bool gfx_matrix_inverse(gfx_matrix* out, const gfx_matrix* m) {
  if (!out || !m) return false;
  // Gauss-Jordan elimination with partial pivoting, in double.
  double a[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 8; ++j) a[i][j] = j < 4 ? m->m[i * 4 + j] : (j - 4 == i ? 1.0 : 0.0);
  for (int c = 0; c < 4; ++c) {
    int piv = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[piv][c])) piv = r;
    if (std::fabs(a[piv][c]) < 1e-30) return false;
    if (piv != c)
      for (int j = 0; j < 8; ++j) std::swap(a[c][j], a[piv][j]);
    double inv = 1.0 / a[c][c];
    for (int j = 0; j < 8; ++j) a[c][j] *= inv;
    for (int r = 0; r < 4; ++r) {
      if (r == c || a[r][c] == 0.0) continue;
      double f = a[r][c];
      for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
    }
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out->m[i * 4 + j] = float(a[i][j + 4]);
  return true;
}

namespace {

gfx_matrix combined(const gfx_matrix* proj, const gfx_matrix* view, const gfx_matrix* world) {
  gfx_matrix id, m;
  gfx_matrix_identity(&id);
  gfx_matrix_multiply(&m, world ? world : &id, view ? view : &id);
  gfx_matrix_multiply(&m, &m, proj ? proj : &id);
  return m;
}

}  // namespace

gfx_vec3* gfx_vec3_project(gfx_vec3* out, const gfx_vec3* v, const gfx_viewport* vp, const gfx_matrix* proj,
                           const gfx_matrix* view, const gfx_matrix* world) {
  if (!out || !v || !vp) return nullptr;
  gfx_matrix m = combined(proj, view, world);
  const float* M = m.m;
  float x = v->x * M[0] + v->y * M[4] + v->z * M[8] + M[12];
  float y = v->x * M[1] + v->y * M[5] + v->z * M[9] + M[13];
  float z = v->x * M[2] + v->y * M[6] + v->z * M[10] + M[14];
  float w = v->x * M[3] + v->y * M[7] + v->z * M[11] + M[15];
  if (w == 0.0f) w = 1.0f;
  x /= w;
  y /= w;
  z /= w;
  out->x = float(vp->x) + (x + 1.0f) * 0.5f * float(vp->width);
  out->y = float(vp->y) + (1.0f - y) * 0.5f * float(vp->height);
  out->z = vp->min_z + z * (vp->max_z - vp->min_z);
  return out;
}

gfx_vec3* gfx_vec3_unproject(gfx_vec3* out, const gfx_vec3* v, const gfx_viewport* vp, const gfx_matrix* proj,
                             const gfx_matrix* view, const gfx_matrix* world) {
  if (!out || !v || !vp || vp->width == 0 || vp->height == 0) return nullptr;
  gfx_matrix m = combined(proj, view, world), inv;
  if (!gfx_matrix_inverse(&inv, &m)) return nullptr;
  float dz = vp->max_z - vp->min_z;
  float x = (v->x - float(vp->x)) * 2.0f / float(vp->width) - 1.0f;
  float y = 1.0f - (v->y - float(vp->y)) * 2.0f / float(vp->height);
  float z = dz != 0.0f ? (v->z - vp->min_z) / dz : 0.0f;
  const float* M = inv.m;
  float ox = x * M[0] + y * M[4] + z * M[8] + M[12];
  float oy = x * M[1] + y * M[5] + z * M[9] + M[13];
  float oz = x * M[2] + y * M[6] + z * M[10] + M[14];
  float ow = x * M[3] + y * M[7] + z * M[11] + M[15];
  if (ow == 0.0f) ow = 1.0f;
  out->x = ox / ow;
  out->y = oy / ow;
  out->z = oz / ow;
  return out;
}
