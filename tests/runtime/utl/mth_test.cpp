// Angles, rounding, vectors and the fixed-point square root and hypotenuse.
#include <gtest/gtest.h>

#include <cmath>

#include "mth.h"

namespace {

// Calls each angle, rounding, vector, root and limiting helper with literal inputs and compares
// the result with a known number. EXPECT_EQ on a float asks for the exact value, so a changed
// order of operations or a changed precision inside a helper can fail here, while EXPECT_NEAR
// leaves room for rounding. Where many inputs matter, a table is looped over and the failing input
// is printed. The tests share no state and can run in any order.
TEST(Mth, WrapPi) {
  EXPECT_EQ(mth_wrap_pi_s(3.1415927f), -3.1415925f);
  EXPECT_EQ(mth_wrap_pi_s(-3.1415927f), -3.1415925f);
  EXPECT_EQ(mth_wrap_pi_s(4.0f), 4.0f - 6.2831855f);
  EXPECT_EQ(mth_wrap_pi_s(-4.0f), -4.0f + 6.2831855f);
  EXPECT_EQ(mth_wrap_pi_s(1.0f), 1.0f);
  // A half range of zero or less has no interval to wrap into and gives 0.
  EXPECT_EQ(mth_wrap_s(5.0f, 0.0f), 0.0f);
  EXPECT_NEAR(mth_wrap_pi_d(3 * 3.1415926535898), -3.1415926535898, 1e-12);
  // The period is twice the second argument: 7 leaves 3 over 4, and 3 - 4 = -1.
  EXPECT_EQ(mth_wrap_d(7.0, 2.0), -1.0);  // remainder 3 is >= 2
  EXPECT_EQ(mth_wrap_d(-5.0, 2.0), -1.0);
  EXPECT_EQ(mth_wrap_d(1.0, -1.0), 0.0);
}

TEST(Mth, AngleDifferencesAndSweeps) {
  // The third argument picks the way round: 1 gives the positive turn from the first angle to the
  // second, 0 the negative one. From 0.5 to 0.25 the positive turn is -0.25 plus a full circle.
  EXPECT_NEAR(mth_ang_diff_dir_s(0.5f, 0.25f, 1), 6.2831855f - 0.25f, 1e-6);
  EXPECT_NEAR(mth_ang_diff_dir_s(0.25f, 0.5f, 0), 0.25f - 6.2831855f, 1e-6);
  EXPECT_NEAR(mth_ang_diff_dir_s(0.25f, 0.5f, 1), 0.25f, 1e-6);
  EXPECT_TRUE(mth_ang_in_sweep_s(0.0f, 1.0f, 0.5f));
  EXPECT_FALSE(mth_ang_in_sweep_s(0.0f, 1.0f, 1.5f));
  EXPECT_TRUE(mth_ang_in_sweep_s(0.0f, -1.0f, -0.5f));
  EXPECT_FALSE(mth_ang_in_sweep_s(0.0f, -1.0f, 0.5f));
  // An empty sweep holds nothing, not even its own start angle.
  EXPECT_FALSE(mth_ang_in_sweep_s(0.0f, 0.0f, 0.0f));
  // The two angles lie on either side of the wrap: they are 6.2 apart as numbers but only about
  // 0.083 on the circle.
  EXPECT_TRUE(mth_ang_is_within_s(3.1f, -3.1f, 0.1f));
  EXPECT_FALSE(mth_ang_is_within_s(1.0f, 1.2f, 0.1f));
}

TEST(Mth, RadiansToDegrees) {
  // The result stays within 0 to 359, so a tiny negative angle that rounds up to a full circle has
  // to come back as 0.
  EXPECT_EQ(mth_rad_to_deg_i(-0.0001f), 0);  // 360 becomes 0
  EXPECT_EQ(mth_rad_to_deg_i(3.1415927f), 180);
  EXPECT_EQ(mth_rad_to_deg_i(-1.5707964f), 270);
  EXPECT_EQ(mth_rad_to_deg_i(0.0f), 0);
}

TEST(Mth, Atan2) {
  EXPECT_EQ(mth_atan2_d(0, 0), 0);
  EXPECT_EQ(mth_atan2_d(1, 0), 3.1415926535898 / 2);
  EXPECT_EQ(mth_atan2_d(-1, 0), -3.1415926535898 / 2);
  EXPECT_NEAR(mth_atan2_d(0, -1), -3.1415926535898, 1e-12);  // y = 0 with x < 0 gives -pi
  EXPECT_NEAR(mth_atan2_d(1, -1), 3 * 3.1415926535898 / 4, 1e-12);
  EXPECT_NEAR(mth_atan2_d(-1, -1), -3 * 3.1415926535898 / 4, 1e-12);
  EXPECT_EQ(mth_atan2_s(1, 0), 1.5707964f);
  // The float form also gives the negative end for a direction of pi, the same value that
  // mth_wrap_pi_s returns for both ends.
  EXPECT_EQ(mth_atan2_s(0, -1), -3.1415925f);
  float s, c;
  mth_sin_cos_s(0.5f, &s, &c);
  // The expected sine is computed in double and then narrowed, because a float sine could differ
  // in the last bit.
  EXPECT_EQ(s, float(std::sin(double(0.5f))));
  EXPECT_EQ(c, float(std::cos(double(0.5f))));
}

TEST(Mth, Rounding) {
  // The quotient goes to the nearest whole number: -7 / 5 = -1.4 gives -5 and 8 / 5 = 1.6 gives
  // 10. A step of zero or less gives 0.
  struct {
    int32_t a, step, want;
  } mult[] = {{-7, 5, -5}, {7, 5, 5}, {8, 5, 10}, {-8, 5, -10}, {7, 0, 0}, {7, -5, 0}};
  for (auto& c : mult) EXPECT_EQ(mth_round_mult_i(c.a, c.step), c.want) << c.a << " " << c.step;
  // Up for positive values, towards zero for negative ones; a value near the top stays in range.
  struct {
    int32_t a, step, want;
  } ceil[] = {{-7, 5, -5}, {7, 5, 10}, {10, 5, 10}, {0, 5, 0}, {-10, 5, -10}, {1, 50, 50}, {7, 0, 0}, {7, -5, 0},
              {INT32_MAX, 10, INT32_MAX / 10 * 10}};
  // The next multiple of 10 above INT32_MAX would be 2147483650, which does not fit, so 2147483640
  // is expected.
  for (auto& c : ceil) EXPECT_EQ(mth_ceil_mult_i(c.a, c.step), c.want) << c.a << " " << c.step;
  EXPECT_EQ(mth_round_mult_s(-7.0f, 5.0f), -5.0f);
  EXPECT_EQ(mth_round_mult_s(7.5f, 5.0f), 10.0f);
  // The float floor goes towards minus infinity, not towards zero, so -7 gives -10.
  EXPECT_EQ(mth_floor_mult_s(-7.0f, 5.0f), -10.0f);
  EXPECT_EQ(mth_floor_mult_s(7.0f, 5.0f), 5.0f);
  EXPECT_EQ(mth_ceil_mult_s(7.0f, 5.0f), 10.0f);
  EXPECT_EQ(mth_ceil_mult_s(-7.0f, 5.0f), -5.0f);
  EXPECT_EQ(mth_ceil_mult_s(10.0f, 5.0f), 10.0f);
  EXPECT_EQ(mth_floor_mult_s(3.0f, 0.0f), 0.0f);
  // Halves go away from zero on both sides, not to the even neighbour.
  EXPECT_EQ(mth_round_s(2.5f), 3);
  EXPECT_EQ(mth_round_s(-2.5f), -3);
  EXPECT_EQ(mth_round_d(-0.4), 0);
  EXPECT_EQ(mth_sign_s(-3.0f), -1.0f);
  EXPECT_EQ(mth_sign_s(0.0f), 0.0f);
}

TEST(Mth, Vectors) {
  float a[3] = {1, 2, 3}, b[3] = {4, 5, 6}, out[3];
  mth_vec3_add(a, b, out);
  EXPECT_EQ(out[2], 9);
  EXPECT_EQ(mth_vec3_dot(a, b), 32);
  mth_vec3_scale(2, a, out);
  EXPECT_EQ(out[1], 4);
  // All inputs must be read before the result is stored: with a[0] already overwritten by -3, a[1]
  // would come out as 3 * 4 + 3 * 6 = 30 and not 6.
  mth_vec3_cross(a, b, a);  // the result may replace an input
  EXPECT_EQ(a[0], -3);
  EXPECT_EQ(a[1], 6);
  EXPECT_EQ(a[2], -3);
  const float ll[2] = {0.5f, -1.25f};
  float v[3], back[2];
  mth_ll_to_vec3(ll, v);
  EXPECT_NEAR(mth_vec3_dot(v, v), 1.0f, 1e-6);
  mth_vec3_to_ll(v, back);
  EXPECT_NEAR(back[0], ll[0], 1e-6);
  EXPECT_NEAR(back[1], ll[1], 1e-6);
  const double d[2] = {0.1, 0.2};
  float f[2];
  double r[2];
  mth_dbl2_to_flt2(d, f);
  mth_flt2_to_dbl2(f, r);
  // The trip through float loses precision for good; widening gives the float's value, not 0.1.
  EXPECT_EQ(r[0], double(0.1f));
}

TEST(Mth, IntegerSquareRootRoundsToNearest) {
  // The result steps up just after r * r + r: 12 = 3 * 3 + 3 still gives 3 and 13 gives 4. The
  // largest input rounds up to 2^32, which needs more than 32 bits.
  struct {
    uint64_t v, want;
  } cases[] = {{0, 0}, {2, 1}, {3, 2}, {12, 3}, {13, 4}, {16, 4}, {20, 4}, {21, 5},
               {uint64_t(1) << 62, uint64_t(1) << 31}, {~uint64_t(0), uint64_t(1) << 32}};
  for (auto& c : cases) EXPECT_EQ(mth_isqrt64(c.v), c.want) << c.v;
  for (uint64_t v = 0; v < 5000; ++v) {
    const uint64_t r = mth_isqrt64(v);
    ASSERT_EQ(r, uint64_t(std::llround(std::sqrt(double(v))))) << v;
  }
}

TEST(Mth, FixedPointHypotenuse) {
  // The third argument scales the first by its size over 2^31, so INT32_MIN leaves the 3 unchanged
  // in size.
  EXPECT_EQ(mth_fx_hypot(3, 4, INT32_MIN), 5u);
  EXPECT_EQ(mth_fx_hypot(6, 4, 0x40000000), 5u);  // a scaled by one half first
  // The result is about 2828427124.75 before rounding; it exceeds INT32_MAX and so must be
  // unsigned.
  EXPECT_EQ(mth_fx_hypot(-2000000000, -2000000000, INT32_MIN), 2828427125u);
}

TEST(Mth, ValuesAreLimitedToTheirBoundsAndNonFiniteOnesBecomeTheUpper) {
  const float inf = INFINITY, nan = NAN;
  struct {
    float v, upper, lower, want;
  } cases[] = {{1.001f, 1, 0, 1},   {-1.001f, 1, -1, -1}, {0.5f, 1, 0, 0.5f}, {1, 1, 0, 1},
               {inf, 3, -3, 3},     {-inf, 3, -3, 3},     {nan, 3, -3, 3}};
  // Minus infinity also becomes the upper bound, so the finite test has to come before the
  // comparison with the lower one.
  for (auto& c : cases) {
    float f = c.v;
    MTH_limit_val_s(&f, c.upper, c.lower);
    EXPECT_EQ(f, c.want) << c.v;
    double d = c.v;
    MTH_limit_val_d(&d, c.upper, c.lower);
    EXPECT_EQ(d, double(c.want)) << c.v;
  }
  // A null pointer must simply return; reaching the end of the test is the check.
  MTH_limit_val_s(nullptr, 1, 0);
  MTH_limit_val_d(nullptr, 1, 0);
}

TEST(Mth, InvalidValuesAreReplaced) {
  struct {
    float v, want;
  } cases[] = {{0, 1}, {2, 2}, {2.5f, 2.5f}, {3, 3}, {3.001f, 1}, {INFINITY, 1}, {NAN, 1}};
  for (auto& c : cases) {
    float f = c.v;
    // The arguments are upper bound, lower bound and replacement. Both bounds count as valid, so 2
    // and 3 stay while 3.001 becomes 1.
    MTH_replace_invalid_val_s(&f, 3, 2, 1);
    EXPECT_EQ(f, c.want) << c.v;
  }
}

TEST(Mth, FiniteMeansTheExponentBitsAreNotAllOnes) {
  EXPECT_TRUE(MTH_is_finite_s(1.001f));
  EXPECT_FALSE(MTH_is_finite_s(INFINITY));
  EXPECT_FALSE(MTH_is_finite_s(-NAN));
  EXPECT_TRUE(MTH_is_finite_s(-3.4e38f));
  EXPECT_TRUE(MTH_is_finite_d(1.001));
  EXPECT_FALSE(MTH_is_finite_d(HUGE_VAL));
  EXPECT_FALSE(MTH_is_finite_d(NAN));
  EXPECT_TRUE(MTH_is_finite_d(1e308));
  // The smallest denormal has all exponent bits zero and still counts as finite.
  EXPECT_TRUE(MTH_is_finite_d(4.9e-324));
}

}  // namespace
