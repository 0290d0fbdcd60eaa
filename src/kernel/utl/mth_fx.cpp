// Fixed-point sine and cosine: a Taylor series in Horner form over the octant, folded to the
// whole turn by quadrant. Products are 64-bit, shifts arithmetic.
#include "mth_fx.h"

// One Horner step: ((0x7FFFFFFF - (p >> s as an unsigned 32-bit value)) * u >> 31) * k.
static int64_t series_step(int64_t p, int s, int64_t u, int64_t k) {
  int64_t q = static_cast<int64_t>(static_cast<uint32_t>(p >> s));
  return (((0x7FFFFFFFLL - q) * u) >> 31) * k;
}

// The angle in radians in Q31 (1686629713 / 2^29 is pi).
static int64_t radians_q31(int32_t x) { return (static_cast<int64_t>(x) * 1686629713LL) >> 29; }

extern "C" int32_t mth_fx_cos_oct(int32_t x) {
  int64_t t = radians_q31(x);
  int64_t u = (t * t) >> 31;
  int64_t p = u * 2082408386LL;
  p = series_step(p, 38, u, 1527099483LL);
  p = series_step(p, 37, u, 1227133513LL);
  p = series_step(p, 36, u, 1145324612LL);
  p = series_step(p, 35, u, 1431655765LL);
  return static_cast<int32_t>(0x7FFFFFFFLL - (((0x7FFFFFFFLL - (p >> 34)) * u) >> 32));
}

extern "C" int32_t mth_fx_sin_oct(int32_t x) {
  int64_t t = radians_q31(x);
  int64_t u = (t * t) >> 31;
  int64_t p = u * 1762037865LL;
  p = series_step(p, 38, u, 1249445031LL);
  p = series_step(p, 37, u, 1908874353LL);
  p = series_step(p, 37, u, 1636178017LL);
  p = series_step(p, 36, u, 1717986918LL);
  p = series_step(p, 35, u, 1431655765LL);
  return static_cast<int32_t>(((0x7FFFFFFFLL - (p >> 33)) * t) >> 31);
}

extern "C" void mth_fx_sin_cos(int32_t a, int32_t* sine, int32_t* cosine) {
  int32_t b = static_cast<int32_t>(static_cast<uint32_t>(a) << 2) >> 2;   // top two bits: sign of bit 29
  int32_t s = mth_fx_sin_oct(b), c = mth_fx_cos_oct(b);
  switch ((static_cast<uint32_t>(a) + 0x20000000u) >> 30) {
    case 0: *sine = s; *cosine = c; break;
    case 1: *sine = c; *cosine = -s; break;
    case 2: *sine = -s; *cosine = -c; break;
    default: *sine = -c; *cosine = s; break;
  }
}
