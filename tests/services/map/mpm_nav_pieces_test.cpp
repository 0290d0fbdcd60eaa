// The map task's own navigation pieces: the binary-angle arctangent with its axis and mirror
// rules, the fixed-point products, and the fuel range from its readings.
#include <cmath>

#include "mpm_fixture.h"
#include "nav_fuel_rng.h"
#include "utl_bin_ang.h"

namespace {

using MpmNavPieces = MpmTest;

TEST_F(MpmNavPieces, Atan2OfAxesDiagonalsAndQuadrants) {
  struct row {
    int32_t y, x;
    uint32_t angle;
  } rows[] = {
      {5, 0, 0x40000000u},          // x = 0
      {0, 5, 0},                    // y = 0
      {7, 7, 0x20000000u},          // equal magnitudes
      {-7, 7, 0xE0000000u},
      {7, -7, 0x60000000u},
      {0, -5, 0x80000001u},         // the half turn is never 0x80000000
      {-5, 0, 0xC0000000u},         // south is not north
      {INT32_MIN, INT32_MIN, 0xA0000000u},
  };
  for (const row& t : rows) EXPECT_EQ(static_cast<uint32_t>(utl_atan2_bin(t.y, t.x)), t.angle) << t.y << "," << t.x;
  // A tiny y left of the origin mirrors to the half turn.
  EXPECT_EQ(static_cast<uint32_t>(utl_atan2_bin(-1, -2000000000)), 0x80000001u);
  // Against the library's atan2 elsewhere.
  constexpr double TO_BIN = 2147483648.0 / 3.14159265358979323846;
  const int32_t pts[][2] = {{1, 3}, {3, 1}, {-2, 9}, {9, -2}, {-1000, -3}, {123456, -654321}};
  for (const auto& p : pts) {
    const double want = std::atan2(p[0], p[1]) * TO_BIN;
    EXPECT_NEAR(utl_atan2_bin(p[0], p[1]), want, 2.0) << p[0] << "," << p[1];
  }
  EXPECT_EQ(utl_atan_bin(1 << 30), 0x12E4051D) << "atan(0.5)";
}

TEST_F(MpmNavPieces, SineCosineAndFixedPointSteps) {
  EXPECT_NEAR(utl_sin_bin(0x40000000), 0x7FFFFFFF, 2);
  EXPECT_NEAR(utl_cos_bin(0), 0x7FFFFFFF, 2);
  EXPECT_NEAR(utl_cos_bin(0x40000000), 0, 2);
  EXPECT_EQ(utl_mul_shr31(1 << 30, 1 << 30), 1 << 29);
  EXPECT_EQ(utl_div_shl31(1, 2), 1 << 30);
  EXPECT_EQ(utl_div_shl31(5, 0), INT32_MAX) << "no division by zero";
}

TEST_F(MpmNavPieces, FuelRangeWithoutFlowAndPastTheReserve) {
  nav_fuel_rng r{};
  EXPECT_FALSE(nav_fuel_range_of(100.0f, 0.0f, true, 60.0f, true, 2700, &r));
  EXPECT_EQ(r.rng_rsrv, 1e25f);
  EXPECT_EQ(r.rng_ttl, 1e25f);
  EXPECT_EQ(r.time_rsrv, 1e25f);
  EXPECT_EQ(r.endurance, 1e25f);
  EXPECT_FALSE(nav_fuel_range(&r)) << "no engine or air data here";
  EXPECT_EQ(r.endurance, 1e25f);

  // 0.01 per second from 20: 2000 s, short of a 2700 s reserve.
  ASSERT_TRUE(nav_fuel_range_of(20.0f, 0.01f, true, 50.0f, true, 2700, &r));
  EXPECT_EQ(r.rsrv_reached, 1);
  EXPECT_EQ(r.rng_rsrv, 0.0f);
  EXPECT_EQ(r.time_rsrv, 0.0f);
  EXPECT_FLOAT_EQ(r.endurance, 2000.0f);
  EXPECT_FLOAT_EQ(r.rng_ttl, 100000.0f);

  ASSERT_TRUE(nav_fuel_range_of(100.0f, 0.01f, true, 50.0f, true, 2700, &r));
  EXPECT_EQ(r.rsrv_reached, 0);
  EXPECT_FLOAT_EQ(r.time_rsrv, 7300.0f);
  EXPECT_FLOAT_EQ(r.rng_rsrv, 365000.0f);
  EXPECT_FALSE(nav_fuel_range_of(1e6f, 0.01f, true, 50.0f, true, 0, &r)) << "beyond 360000 s";
}

}  // namespace
