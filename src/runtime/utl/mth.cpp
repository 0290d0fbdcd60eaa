// Angles, rounding, vectors and the fixed-point hypotenuse of the task runtime.
#include "mth.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {
constexpr float PI_S = 3.1415927f;
constexpr float TWO_PI_S = 6.2831855f;
constexpr float HALF_PI_S = 1.5707964f;
constexpr float PI_INSIDE_S = -3.1415925f;  // one float step inside -pi
constexpr double PI_D = 3.1415926535898;
}  // namespace

extern "C" double mth_wrap_d(double a, double half) {
  if (half <= 0) return 0;
  double r = std::fmod(a, 2 * half);
  if (r >= half)
    r -= 2 * half;
  else if (r < -half)
    r += 2 * half;
  return r;
}

extern "C" float mth_wrap_s(float a, float half) {
  if (half <= 0) return 0;
  const float span = 2 * half;
  float r = a - span * std::trunc(a / span);
  if (r >= half)
    r -= span;
  else if (r < -half)
    r += span;
  return r;
}

extern "C" double mth_wrap_pi_d(double a) { return mth_wrap_d(a, PI_D); }

extern "C" float mth_wrap_pi_s(float a) {
  if (a == PI_S || a == -PI_S) return PI_INSIDE_S;
  return mth_wrap_s(a, PI_S);
}

extern "C" float mth_ang_diff_dir_s(float from, float to, uint32_t positive) {
  float d = to - from;
  if (positive == 1) {
    if (d < 0) d += TWO_PI_S;
  } else if (positive == 0) {
    if (d > 0) d -= TWO_PI_S;
  }
  return d - std::trunc(d / TWO_PI_S) * TWO_PI_S;
}

extern "C" bool mth_ang_in_sweep_s(float start, float sweep, float angle) {
  const float e = mth_ang_diff_dir_s(start, angle, sweep >= 0 ? 1 : 0);
  return (sweep > 0 && e < sweep) || (sweep < 0 && e > sweep);
}

extern "C" bool mth_ang_is_within_s(float a, float b, float tolerance) {
  return std::fabs(mth_wrap_pi_s(a - b)) <= tolerance;
}

extern "C" int32_t mth_rad_to_deg_i(float radians) {
  float w = mth_wrap_pi_s(radians);
  if (w < 0) w += TWO_PI_S;
  const int32_t deg = int32_t(w * 180.0f / PI_S + 0.5f);
  return deg == 360 ? 0 : deg;
}

extern "C" double mth_atan2_d(double y, double x) {
  if (x == 0) return y == 0 ? 0 : y > 0 ? PI_D / 2 : -PI_D / 2;
  if (x > 0) return std::atan(y / x);
  return mth_wrap_pi_d(std::atan(y / x) + PI_D);
}

extern "C" float mth_atan2_s(float y, float x) {
  if (x == 0) return y == 0 ? 0.0f : y > 0 ? HALF_PI_S : -HALF_PI_S;
  if (x > 0) return std::atan(y / x);
  return mth_wrap_pi_s(std::atan(y / x) + PI_S);
}

extern "C" void mth_sin_cos_s(float angle, float* sine, float* cosine) {
  *sine = float(std::sin(double(angle)));
  *cosine = float(std::cos(double(angle)));
}

extern "C" int32_t mth_round_d(double a) { return a >= 0 ? int32_t(a + 0.5) : int32_t(a - 0.5); }
extern "C" int32_t mth_round_s(float a) { return a >= 0 ? int32_t(a + 0.5f) : int32_t(a - 0.5f); }

extern "C" int32_t mth_round_mult_i(int32_t a, int32_t step) {
  if (step <= 0) return 0;
  const int32_t half = a < 0 ? -(step / 2) : step / 2;
  return step * ((a + half) / step);
}

extern "C" int32_t mth_ceil_mult_i(int32_t a, int32_t step) {
  if (step <= 0) return 0;
  if (a < 0) return step * (a / step);
  // Taken in 64 bits, so that a value near INT32_MAX cannot wrap on its way up.
  const int64_t up = (static_cast<int64_t>(a) + step - 1) / step * step;
  return up > INT32_MAX ? step * (a / step) : static_cast<int32_t>(up);
}

extern "C" float mth_round_mult_s(float a, float step) {
  if (step <= 0) return 0;
  const float half = a < 0 ? -step / 2 : step / 2;
  return step * std::trunc((a + half) / step);
}

extern "C" float mth_ceil_mult_s(float a, float step) {
  if (step <= 0) return 0;
  const float e = step * std::trunc(a / step);
  return (a == e || a < 0) ? e : e + step;
}

extern "C" float mth_floor_mult_s(float a, float step) {
  if (step <= 0) return 0;
  const float e = step * std::trunc(a / step);
  return (a == e || a > 0) ? e : e - step;
}

extern "C" float utl_round_hyst(float value, float previous, float percent, float step) {
  const float lo = mth_floor_mult_s(value, step), hi = mth_ceil_mult_s(value, step);
  if (percent > 100.0f) percent = 100.0f;
  const float m = (step + step * percent / 100.0f) / 2.0f;
  if (value < previous) return value >= hi - m ? hi : lo;
  return value > lo + m ? hi : lo;
}

extern "C" float mth_sign_s(float a) { return a > 0 ? 1.0f : a < 0 ? -1.0f : 0.0f; }

extern "C" void mth_vec3_add(const float* a, const float* b, float* out) {
  for (int i = 0; i < 3; ++i) out[i] = a[i] + b[i];
}

extern "C" float mth_vec3_dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

extern "C" void mth_vec3_scale(float s, const float* a, float* out) {
  for (int i = 0; i < 3; ++i) out[i] = s * a[i];
}

extern "C" void mth_vec3_cross(const float* a, const float* b, float* out) {
  const float t[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  mth_vec3_copy(t, out);
}

extern "C" void mth_vec3_copy(const float* src, float* dst) {
  for (int i = 0; i < 3; ++i) dst[i] = src[i];
}

extern "C" void mth_ll_to_vec3(const float* ll, float* out) {
  const float cl = std::cos(ll[0]);
  out[0] = cl * std::cos(ll[1]);
  out[1] = cl * std::sin(ll[1]);
  out[2] = std::sin(ll[0]);
}

extern "C" void mth_vec3_to_ll(const float* v, float* ll) {
  ll[0] = mth_atan2_s(v[2], std::sqrt(v[0] * v[0] + v[1] * v[1]));
  ll[1] = mth_atan2_s(v[1], v[0]);
}

extern "C" void mth_dbl2_to_flt2(const double* in, float* out) {
  out[0] = float(in[0]);
  out[1] = float(in[1]);
}

extern "C" void mth_flt2_to_dbl2(const float* in, double* out) {
  out[0] = in[0];
  out[1] = in[1];
}

extern "C" uint64_t mth_isqrt64(uint64_t v) {
  // floor(sqrt(v)), one bit pair at a time from 2^62 down.
  uint64_t rem = v, root = 0, bit = uint64_t(1) << 62;
  while (bit > rem) bit >>= 2;
  while (bit) {
    if (rem >= root + bit) {
      rem -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  return rem > root ? root + 1 : root;  // rem = v - root^2
}

extern "C" uint32_t mth_fx_hypot(int32_t a, int32_t b, int32_t scale) {
  int64_t sa = a;
  if (scale != INT32_MIN) sa = (int64_t(a) * scale) >> 31;
  const uint64_t sum = uint64_t(sa * sa) + uint64_t(int64_t(b) * b);
  return uint32_t(mth_isqrt64(sum));
}

// ---- helpers of the test application's pages ----

extern "C" int32_t mth_floor_mult_i(int32_t a, int32_t step) {
  if (step <= 0) return 0;
  int32_t q = a / step;
  if (a % step != 0 && a < 0) --q;
  return q * step;
}

extern "C" float mth_round_quarter_s(float angle) { return mth_round_mult_s(angle, 1.5707964f); }

extern "C" void mth_vec3_unit_normal(const float* a, const float* b, float* out) {
  constexpr float TINY = 3.9196398e-6f;
  float n[3];
  mth_vec3_cross(a, b, n);
  float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (len <= TINY) {
    const float h = std::sqrt(a[0] * a[0] + a[1] * a[1]);
    if (h < TINY) {
      out[0] = 0, out[1] = 1, out[2] = 0;
      return;
    }
    n[0] = a[1], n[1] = -a[0], n[2] = 0;
    len = h;
  }
  for (int i = 0; i < 3; ++i) out[i] = n[i] / len;
}

extern "C" void mth_ll_to_vec3_d(const double* ll, double* out) {
  const double cl = std::cos(ll[0]);
  out[0] = cl * std::cos(ll[1]);
  out[1] = cl * std::sin(ll[1]);
  out[2] = std::sin(ll[0]);
}

extern "C" void mth_vec3_scale_d(double s, const double* a, double* out) {
  for (int i = 0; i < 3; ++i) out[i] = s * a[i];
}

namespace {

// The Horner steps of the fixed-point series, every intermediate value 16-bit signed.
int16_t q15(int32_t v) { return static_cast<int16_t>(v); }

int16_t fx16_series_sin(int16_t x, int16_t x2) {
  const int16_t a = q15(0x7FFF - (x2 * 24966 >> 20));
  const int16_t b = q15(q15(a * x2 >> 15) * 26214 >> 19);
  const int16_t c = q15(0x7FFF - b);
  const int16_t d = q15(q15(c * x2 >> 15) * 21845 >> 17);
  const int16_t e = q15(0x7FFF - d);
  return q15(x * e >> 15);
}

int16_t fx16_series_cos(int16_t x2) {
  const int16_t a = q15(0x7FFF - (x2 * 17476 >> 19));
  const int16_t b = q15(q15(a * x2 >> 15) * 21845 >> 18);
  const int16_t c = q15(0x7FFF - b);
  return q15(0x7FFF - (c * x2 >> 16));
}

// Bit positions by the top six bits of the lowest set bit times 0x0450FBAF; entry 0 is the zero word.
struct ctz_table {
  uint8_t pos[64];
  constexpr ctz_table() : pos() {
    for (uint32_t k = 0; k < 32; ++k) pos[(0x0450FBAFu << k) >> 26] = static_cast<uint8_t>(k);
    pos[0] = 32;
  }
};
constexpr ctz_table CTZ;

}  // namespace

extern "C" int16_t mth_fx16_sin(uint16_t angle) {
  const uint32_t quadrant = ((angle + 8192u) >> 14) & 3u;
  const int16_t c = static_cast<int16_t>(((angle & 0x3FFF) ^ 0x2000) - 0x2000);
  const int16_t x = q15(c * 25736 >> 13);
  const int16_t x2 = q15(x * x >> 15);
  switch (quadrant) {
    case 0: return fx16_series_sin(x, x2);
    case 1: return fx16_series_cos(x2);
    case 2: return q15(-fx16_series_sin(x, x2));
    default: return q15(-fx16_series_cos(x2));
  }
}

extern "C" int16_t mth_fx16_cos(uint16_t angle) { return mth_fx16_sin(static_cast<uint16_t>(angle + 0x4000)); }

extern "C" uint32_t utl_ctz32(uint32_t word) { return CTZ.pos[((word & (0u - word)) * 0x0450FBAFu) >> 26]; }

extern "C" uint32_t* clear_pair_rec(uint32_t* rec) {
  if (rec) rec[0] = rec[2] = 0;
  return rec;
}

extern "C" void mth_vec3_cross_unit(const float* a, const float* b, float* out) {
  float c[3];
  mth_vec3_cross(a, b, c);
  const float len = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  for (int i = 0; i < 3; ++i) out[i] = len > 0.f ? c[i] / len : 0.f;
}

// ---- value limits and validity ----

extern "C" bool MTH_is_finite_s(float v) {
  uint32_t bits;
  memcpy(&bits, &v, sizeof bits);
  return (bits & 0x7F800000u) != 0x7F800000u;
}

extern "C" bool MTH_is_finite_d(double v) {
  uint64_t bits;
  memcpy(&bits, &v, sizeof bits);
  return (bits & 0x7FF0000000000000ull) != 0x7FF0000000000000ull;
}

extern "C" void MTH_limit_val_s(float* v, float upper, float lower) {
  if (!v) return;
  if (!MTH_is_finite_s(*v) || *v > upper) *v = upper;
  else if (*v < lower) *v = lower;
}

extern "C" void MTH_limit_val_d(double* v, double upper, double lower) {
  if (!v) return;
  if (!MTH_is_finite_d(*v) || *v > upper) *v = upper;
  else if (*v < lower) *v = lower;
}

extern "C" void MTH_replace_invalid_val_s(float* v, float upper, float lower, float replacement) {
  if (!v) return;
  if (!MTH_is_finite_s(*v) || *v > upper || *v < lower) *v = replacement;
}
