// The test application's numeric helpers: multiples, the unit normal, the fixed-point sine and
// cosine against the C library over every angle, and trailing zeros.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "mth.h"

namespace {

// Checks the numeric helpers against hand-worked values, the C library's sine and, for the 16-bit
// angles and the bit positions, every input in turn. The tests share no state, so each can run
// alone.
TEST(TstMth, FloorMultiple) {
  struct {
    // Rounding goes towards minus infinity: -7 in steps of 5 gives -10, where integer division
    // would lead to -5. A step of 0 or less gives 0.
    int32_t a, step, want;
  } cases[] = {{-7, 5, -10}, {7, 5, 5}, {-10, 5, -10}, {10, 5, 10}, {0, 5, 0}, {-1, 1, -1}, {4, 0, 0}, {4, -2, 0},
               {INT32_MIN + 1, 1, INT32_MIN + 1}, {-2147483646, 4, -2147483648}};
  for (const auto& c : cases) EXPECT_EQ(mth_floor_mult_i(c.a, c.step), c.want) << c.a << " " << c.step;
}

TEST(TstMth, QuarterTurnsAndDoubles) {
  // The switch lies at an eighth of a turn, about 0.785: 0.8 goes up to a quarter turn, 0.7 down
  // to 0.
  EXPECT_FLOAT_EQ(mth_round_quarter_s(0.8f), 1.5707964f);
  EXPECT_FLOAT_EQ(mth_round_quarter_s(0.7f), 0.0f);
  EXPECT_FLOAT_EQ(mth_round_quarter_s(-2.5f), -3.1415928f);
  const double ll[2] = {0.5, -1.25};
  double v[3], s[3];
  mth_ll_to_vec3_d(ll, v);
  EXPECT_NEAR(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1.0, 1e-15);
  EXPECT_DOUBLE_EQ(v[2], std::sin(0.5));
  EXPECT_DOUBLE_EQ(std::atan2(v[1], v[0]), -1.25);
  mth_vec3_scale_d(-2.0, v, s);
  EXPECT_DOUBLE_EQ(s[1], -2.0 * v[1]);
}

TEST(TstMth, UnitNormal) {
  const float x[3] = {1, 0, 0}, y[3] = {0, 2, 0}, z[3] = {0, 0, 1}, z2[3] = {0, 0, 3}, d[3] = {3, 4, 1},
              d2[3] = {6, 8, 2};
  float n[3];
  mth_vec3_unit_normal(x, y, n);
  EXPECT_FLOAT_EQ(n[2], 1.0f);
  mth_vec3_unit_normal(z, z2, n);  // parallel and vertical
  EXPECT_EQ(n[0], 0.0f);
  EXPECT_EQ(n[1], 1.0f);
  EXPECT_EQ(n[2], 0.0f);
  mth_vec3_unit_normal(d, d2, n);  // parallel: a's horizontal perpendicular
  // The horizontal part (3, 4) turned by a quarter is (4, -3), and dividing by its length 5 gives
  // 0.8 and -0.6.
  EXPECT_FLOAT_EQ(n[0], 0.8f);
  EXPECT_FLOAT_EQ(n[1], -0.6f);
  EXPECT_EQ(n[2], 0.0f);
}

TEST(TstMth, FixedPointSineOverEveryAngle) {
  EXPECT_EQ(mth_fx16_sin(0x4000), 0x7FFF);
  EXPECT_EQ(mth_fx16_sin(0), 0);
  EXPECT_EQ(mth_fx16_cos(0), 0x7FFF);
  EXPECT_EQ(mth_fx16_sin(0xC000), -0x7FFF);
  int worst = 0;
  // The counter is 32 bits wide because a 16-bit one would wrap to 0 and never end the loop.
  for (uint32_t a = 0; a < 65536; ++a) {
    const double want = 32767.0 * std::sin(a * 2 * M_PI / 65536);
    const int err = static_cast<int>(std::lround(std::fabs(mth_fx16_sin(static_cast<uint16_t>(a)) - want)));
    worst = std::max(worst, err);
    // Cosine is sine a quarter turn ahead; the cast lets the angle wrap, so 0xC000 + 0x4000
    // becomes 0.
    ASSERT_EQ(mth_fx16_cos(static_cast<uint16_t>(a)), mth_fx16_sin(static_cast<uint16_t>(a + 0x4000)));
  }
  EXPECT_LE(worst, 3);
}

TEST(TstMth, TrailingZerosAndPairRecord) {
  EXPECT_EQ(utl_ctz32(0), 32u);
  EXPECT_EQ(utl_ctz32(0x80000000u), 31u);
  for (uint32_t k = 0; k < 32; ++k) {
    EXPECT_EQ(utl_ctz32(1u << k), k);
    EXPECT_EQ(utl_ctz32(0xFFFFFFFFu << k), k);
    // An odd number shifted left by k has its lowest set bit at k, whatever the bits above it are.
    EXPECT_EQ(utl_ctz32((0x9E3779B9u | 1u) << k), k);
  }
  uint32_t rec[4] = {1, 2, 3, 4};
  EXPECT_EQ(clear_pair_rec(rec), rec);
  EXPECT_EQ(rec[0], 0u);
  EXPECT_EQ(rec[1], 2u);
  EXPECT_EQ(rec[2], 0u);
  EXPECT_EQ(rec[3], 4u);
}

}  // namespace
