// Wind-corrected holding speeds: the sector of an angle (with +pi kept in the table), the sector
// method with and without samples, its turn speeds stepping with the turn direction, the wind
// estimated from sectors filled from a known wind, and the wind triangle of a wind record.
#include "nav_hold_wind.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "nav_turn_fixture.h"

namespace {

using navt::DEG;
constexpr uint32_t OFS_HOLD_SPD = 52, OFS_TAS = 380, OFS_WIND_SPD = 32820;

class NavHoldWind : public NavTurnTest {
 protected:
  void SetUp() override {
    NavTurnTest::SetUp();
    clear();
  }
  void TearDown() override {
    clear();
    NavTurnTest::TearDown();
  }
  static void clear() {
    memset(&nav_gs_sctrs, 0, sizeof nav_gs_sctrs);
    nav_gs_sctrs.disabled = 1;
  }
  static void fill(uint8_t j, float mean) {
    nav_gs_sctrs.sctr[j] = {mean, 10};
    nav_gs_sctrs.disabled = 0;
  }
  // The ground speed flying track theta with airspeed v in a wind of w blowing toward to_dir.
  static float gs(double theta, double v, double w, double to_dir) {
    double rel = theta - to_dir;
    return float(w * std::cos(rel) + std::sqrt(v * v - w * w * std::sin(rel) * std::sin(rel)));
  }
};

TEST_F(NavHoldWind, SectorOfAnAngleStaysInTheTable) {
  const struct {
    float a;
    uint8_t j;
  } cases[] = {{-3.14159265f, 0}, {-3.0f, 0}, {0.0f, 18}, {float(9.99 * DEG), 18}, {float(10.01 * DEG), 19},
               {float(-0.01 * DEG), 17}, {3.1f, 35}, {3.14159265f, 35}, {3.2f, 35}};
  for (const auto& c : cases) EXPECT_EQ(nav_gs_sctr_of(c.a), c.j) << c.a;
}

TEST_F(NavHoldWind, SectorMethodWithoutSamplesReportsNoData) {
  float spds[4] = {1, 2, 3, 4};
  EXPECT_FALSE(nav_hold_sctr_spds(spds, 0.5f, 2));   // disabled, empty
  nav_gs_sctrs.disabled = 0;
  EXPECT_FALSE(nav_hold_sctr_spds(spds, 0.5f, 2));   // enabled, empty
  fill(nav_gs_sctr_of(0.5f), 50);                    // the course's sector only
  EXPECT_FALSE(nav_hold_sctr_spds(spds, 0.5f, 2));
  EXPECT_EQ(spds[0], 1);
  EXPECT_EQ(spds[3], 4);
  float m = 0;
  EXPECT_TRUE(nav_gs_sctr_max(nav_gs_sctr_of(0.5f), 1, &m));
  EXPECT_EQ(m, 50);
  clear();
  EXPECT_FALSE(nav_gs_sctr_max(0, 1, &m));
  nav_wind w = {};
  EXPECT_FALSE(nav_wind_from_sctrs(&w));
}

TEST_F(NavHoldWind, SectorMethodTakesMeansAndTheFastestSectorOnTheTurnSide) {
  // Course 0: sector 18, reciprocal sector 0 (-180 degrees).
  fill(18, 50);
  fill(0, 60);
  fill(27, 90);   // 90 degrees right of the course
  fill(9, 85);    // 90 degrees left of it
  float r[4], l[4];
  ASSERT_TRUE(nav_hold_sctr_spds(r, 0.0f, 2));
  ASSERT_TRUE(nav_hold_sctr_spds(l, 0.0f, 1));
  EXPECT_EQ(r[NAV_HOLD_SPD_IN], 50);
  EXPECT_EQ(r[NAV_HOLD_SPD_OUT], 60);
  // Right turns step up through 18..35 from the course and 0..17 from the reciprocal; left
  // turns step down through 18..1 and 0, 35..19.
  EXPECT_EQ(r[NAV_HOLD_SPD_TURN1], 90);
  EXPECT_EQ(r[NAV_HOLD_SPD_TURN2], 85);
  EXPECT_EQ(l[NAV_HOLD_SPD_TURN1], 85);
  EXPECT_EQ(l[NAV_HOLD_SPD_TURN2], 90);
  nav_gs_sctrs.disabled = 1;
  EXPECT_FALSE(nav_hold_sctr_spds(r, 0.0f, 2));
}

TEST_F(NavHoldWind, WindFromSectorsRecoversTheWindThatFilledThem) {
  const struct {
    double from_deg, w;
    int missing;   // a sector left empty
  } cases[] = {{270, 10, -1}, {45, 25, -1}, {-135, 5, 7}, {180, 15, 20}};
  for (const auto& c : cases) {
    clear();
    double to = (c.from_deg + 180) * DEG;
    for (uint8_t j = 0; j < NAV_GS_SCTR_CNT; ++j)
      if (j != c.missing) fill(j, gs((j - 18) * 10 * DEG, 60, c.w, to));
    nav_wind w = {};
    ASSERT_TRUE(nav_wind_from_sctrs(&w)) << c.from_deg;
    EXPECT_EQ(w.valid, 1);
    EXPECT_NEAR(w.spd, c.w, 0.01) << c.from_deg;
    EXPECT_NEAR(navt::wrap_deg(w.dir / DEG - c.from_deg), 0, 0.05) << c.from_deg;
  }
  // A lone pair of opposite sectors gives no crossing component: no estimate.
  clear();
  fill(3, 50);
  fill(21, 60);
  float along = 0, cross = 0;
  EXPECT_FALSE(nav_wind_pair_comp(3, &along, &cross));
  fill(12, 55);
  EXPECT_TRUE(nav_wind_pair_comp(3, &along, &cross));
  EXPECT_FLOAT_EQ(along, -5.0f);
}

TEST_F(NavHoldWind, WindTriangleGivesLegAndTurnSpeeds) {
  const float crs = float(30 * DEG);
  const struct {
    double from_rel_deg, w;
    uint8_t turn;
    float in, out, t1, t2;
  } cases[] = {
      // Head wind inbound: slow in, fast out; the turn after the fix has the tail wind's full speed.
      {0, 10, 2, 40, 60, 60, 60},
      {0, 10, 1, 40, 60, 60, 60},
      // Wind from the right of the inbound course: both legs sqrt(v^2 - w^2); the tail-wind turn
      // is the first for left turns and the second for right turns.
      {90, 30, 2, 40, 40, 40, 80},
      {90, 30, 1, 40, 40, 80, 40},
      {-90, 30, 2, 40, 40, 80, 40},
  };
  for (const auto& c : cases) {
    uint8_t* d = kf::nav_build_region();
    kf::put_f32(d, OFS_TAS, 50.0f);
    kf::put_f32(d, OFS_WIND_SPD, float(c.w));
    nav_wind w = {1, float(crs + c.from_rel_deg * DEG), float(c.w), 0};
    float s[4] = {};
    nav_hold_wind_spds(s, &w, crs, c.turn);
    EXPECT_NEAR(s[NAV_HOLD_SPD_IN], c.in, 0.01) << c.from_rel_deg << " " << int(c.turn);
    EXPECT_NEAR(s[NAV_HOLD_SPD_OUT], c.out, 0.01) << c.from_rel_deg << " " << int(c.turn);
    EXPECT_NEAR(s[NAV_HOLD_SPD_TURN1], c.t1, 0.01) << c.from_rel_deg << " " << int(c.turn);
    EXPECT_NEAR(s[NAV_HOLD_SPD_TURN2], c.t2, 0.01) << c.from_rel_deg << " " << int(c.turn);
  }
  // An airspeed below 30 kt or not above the region's wind speed: the region's holding speed.
  const struct {
    float tas, wind;
  } plain[] = {{15.4f, 0.0f}, {40.0f, 40.0f}, {40.0f, 55.0f}};
  for (const auto& c : plain) {
    uint8_t* d = kf::nav_build_region();
    kf::put_f32(d, OFS_TAS, c.tas);
    kf::put_f32(d, OFS_WIND_SPD, c.wind);
    kf::put_f32(d, OFS_HOLD_SPD, 33.0f);
    nav_wind w = {1, 0.0f, 10.0f, 0};
    float s[4] = {};
    nav_hold_wind_spds(s, &w, crs, 2);
    for (float v : s) EXPECT_EQ(v, 33.0f) << c.tas << " " << c.wind;
  }
}

}  // namespace
