// Binary-angle sine, cosine and arctangent for the map layers (the large-arc chord, the pointer
// bearings) and the 31-bit fixed-point products and quotients they are built from.
#include "utl_bin_ang.h"

#include <cmath>
#include <cstdlib>

#include "mth_fx.h"

namespace {

constexpr int64_t Q31 = int64_t{1} << 31;
constexpr uint32_t QUARTER = 0x40000000u, EIGHTH = 0x20000000u, HALF = 0x80000000u;
constexpr double RAD_TO_BIN = 2147483648.0 / 3.14159265358979323846;

int32_t saturate(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v); }

}  // namespace

extern "C" int32_t utl_sin_bin(int32_t a) {
  int32_t s = 0, c = 0;
  mth_fx_sin_cos(a, &s, &c);
  return s;
}

extern "C" int32_t utl_cos_bin(int32_t a) {
  return utl_sin_bin(static_cast<int32_t>(static_cast<uint32_t>(a) + QUARTER));
}

// The arctangent of a ratio from 0 to 1; the library's arctangent stands for the reduction to a
// short polynomial about 0, 0.5 and 1.
extern "C" int32_t utl_atan_bin(int32_t ratio) {
  const double r = static_cast<double>(ratio < 0 ? 0 : ratio) / static_cast<double>(Q31);
  return static_cast<int32_t>(std::atan(r > 1.0 ? 1.0 : r) * RAD_TO_BIN);
}

extern "C" int32_t utl_atan2_bin(int32_t y, int32_t x) {
  // Vectors along an axis: east 0, north 0x40000000 (also the null vector), west and south by
  // the mirror and negation rules below.
  if (x == 0) return y < 0 ? static_cast<int32_t>(0u - QUARTER) : static_cast<int32_t>(QUARTER);
  const int64_t ax = std::llabs(static_cast<int64_t>(x)), ay = std::llabs(static_cast<int64_t>(y));
  uint32_t a = 0;
  if (y == 0) {
    a = 0;
  } else if (ax == ay) {
    a = EIGHTH;
  } else if (ay > ax) {
    a = QUARTER - static_cast<uint32_t>(utl_atan_bin(static_cast<int32_t>((ax << 31) / ay)));
  } else {
    a = static_cast<uint32_t>(utl_atan_bin(static_cast<int32_t>((ay << 31) / ax)));
  }
  if (x < 0) a = HALF - a;
  if (y < 0) a = 0u - a;
  if (a == HALF) a = HALF + 1;
  return static_cast<int32_t>(a);
}

extern "C" int32_t utl_mul_shr31(int32_t a, int32_t b) { return saturate((static_cast<int64_t>(a) * b) >> 31); }

extern "C" int32_t utl_div_shl31(int32_t a, int32_t b) {
  if (b == 0) return a >= 0 ? INT32_MAX : INT32_MIN;
  return saturate((static_cast<int64_t>(a) << 31) / b);
}
