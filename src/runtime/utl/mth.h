// Numeric helpers that every task library carries: angle wrapping and differences in radians,
// rounding to integers and multiples, sine and cosine, four-quadrant arctangent, three-component
// vectors, and a fixed-point hypotenuse with a rounded integer square root. Float versions use
// the float constants 3.1415927 for pi and 6.2831855 for 2 pi; double versions 3.1415926535898.
#pragma once
#include <cstdint>

extern "C" {
double mth_wrap_d(double a, double half);
float mth_wrap_s(float a, float half);
double mth_wrap_pi_d(double a);
float mth_wrap_pi_s(float a);
float mth_ang_diff_dir_s(float from, float to, uint32_t positive);
bool mth_ang_in_sweep_s(float start, float sweep, float angle);
bool mth_ang_is_within_s(float a, float b, float tolerance);
int32_t mth_rad_to_deg_i(float radians);
double mth_atan2_d(double y, double x);
float mth_atan2_s(float y, float x);
void mth_sin_cos_s(float angle, float* sine, float* cosine);

int32_t mth_round_d(double a);
int32_t mth_round_s(float a);
int32_t mth_round_mult_i(int32_t a, int32_t step);
// a rounded to a multiple of step: up for a >= 0, towards zero below; 0 for a step of 0 or less.
int32_t mth_ceil_mult_i(int32_t a, int32_t step);
float mth_round_mult_s(float a, float step);
float mth_ceil_mult_s(float a, float step);
float mth_floor_mult_s(float a, float step);
// value rounded to a multiple of step, staying on the previous side by percent (capped at 100)
// of a step; percent 0 rounds to the nearest step.
float utl_round_hyst(float value, float previous, float percent, float step);
float mth_sign_s(float a);

// Vectors are three floats x, y, z; pairs are (latitude, longitude).
void mth_vec3_add(const float* a, const float* b, float* out);
float mth_vec3_dot(const float* a, const float* b);
void mth_vec3_scale(float s, const float* a, float* out);
void mth_vec3_cross(const float* a, const float* b, float* out);  // out may be a or b
// a x b scaled to length 1; the zero vector for parallel vectors. out may be a or b.
void mth_vec3_cross_unit(const float* a, const float* b, float* out);
void mth_vec3_copy(const float* src, float* dst);
void mth_ll_to_vec3(const float* ll, float* out);
void mth_vec3_to_ll(const float* v, float* ll);
void mth_dbl2_to_flt2(const double* in, float* out);
void mth_flt2_to_dbl2(const float* in, double* out);

// Helpers of the test application's pages.
// a rounded down to a multiple of step (toward minus infinity); 0 for step <= 0.
int32_t mth_floor_mult_i(int32_t a, int32_t step);
// The angle rounded to the nearest multiple of 1.5707964.
float mth_round_quarter_s(float angle);
// a x b scaled to length 1; for (nearly) parallel vectors the horizontal perpendicular of a
// (a.y, -a.x, 0) scaled to 1, or (0, 1, 0) when a is (nearly) vertical too.
void mth_vec3_unit_normal(const float* a, const float* b, float* out);
void mth_ll_to_vec3_d(const double* ll, double* out);
void mth_vec3_scale_d(double s, const double* a, double* out);
// Sine and cosine of a 16-bit binary angle (65536 = a full turn) as Q15 values (0x7FFF = 1).
int16_t mth_fx16_sin(uint16_t angle);
int16_t mth_fx16_cos(uint16_t angle);
// Whether the value is finite (its exponent bits are not all ones).
bool MTH_is_finite_s(float v);
bool MTH_is_finite_d(double v);
// The value kept within lower .. upper: a value past a bound becomes that bound, a value that is
// not finite the upper bound.
void MTH_limit_val_s(float* v, float upper, float lower);
void MTH_limit_val_d(double* v, double upper, double lower);
// A value that is not finite or lies outside lower .. upper becomes the replacement.
void MTH_replace_invalid_val_s(float* v, float upper, float lower, float replacement);
// Trailing zero bits of the word; 32 for 0.
uint32_t utl_ctz32(uint32_t word);
// Clears the first and third words of the record; the record.
uint32_t* clear_pair_rec(uint32_t* rec);

// The integer square root rounded to nearest.
uint64_t mth_isqrt64(uint64_t v);
// sqrt(a^2 + b^2) with a first scaled by a Q31 fraction unless scale is 0x80000000.
uint32_t mth_fx_hypot(int32_t a, int32_t b, int32_t scale);
}
