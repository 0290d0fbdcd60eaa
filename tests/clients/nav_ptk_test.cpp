// Parallel-track checks: the turn limit of 120 degrees, the anticipation inside a turn against
// the leg length, the legs the check does not apply to or that lie beyond the limit leg, the
// active leg without a successor, the two-leg check with offset turn points that reverse the
// offset track, and the offset turn point against GeodSolve.
#include "nav_ptk.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tool_batch.h"
#include "nav_turn_fixture.h"

namespace {

using navt::DEG;

const float START[2] = {float(45 * DEG), float(7 * DEG)};

class NavPtk : public NavTurnTest {};

TEST_F(NavPtk, TurnsBeyond120DegreesAndShortLegsInsideTheTurnAreNotFeasible) {
  const struct {
    double turn_deg, len0, offset;
    uint8_t want;
  } cases[] = {
      {121, 50000, 0, NAV_PTK_NOT},       {121, 50000, 2000, NAV_PTK_NOT}, {-121, 50000, -2000, NAV_PTK_NOT},
      {121, 50000, -2000, NAV_PTK_NOT},   {0, 50000, 0, NAV_PTK_OK},       {119, 50000, 2000, NAV_PTK_OK},
      {90, 50000, 0, NAV_PTK_OK},         {90, 1500, 2000, NAV_PTK_NOT},   // inside: 2000 m before the fix
      {90, 1500, -2000, NAV_PTK_OK},      // outside the turn
      {-90, 1500, -2000, NAV_PTK_NOT},    {90, 2100, 2000, NAV_PTK_OK},
  };
  for (const auto& c : cases) {
    legs({{10, c.len0}, {10 + c.turn_deg, 30000}}, START);
    nav_turn_rec t;
    EXPECT_EQ(nav_ptk_leg_chk(0, float(c.offset), &t), c.want) << c.turn_deg << " " << c.len0 << " " << c.offset;
    EXPECT_EQ(t.next, 1);
    EXPECT_NEAR(t.turn / DEG, c.turn_deg, 0.2) << c.turn_deg;
    EXPECT_NEAR(t.leg_len, c.len0, 1.0);
    if (std::fabs(c.turn_deg) <= 120) {
      EXPECT_NEAR(t.antcp, -c.offset * std::tan(t.turn / 2), 0.5) << c.turn_deg << " " << c.offset;
    }
  }
}

TEST_F(NavPtk, LegsOutsideTheCheckAndBeyondTheLimitLeg) {
  const struct {
    uint8_t leg, mode, type, lmt, state;
    uint8_t want;
  } cases[] = {
      {255, 0, RTE_LEG_TF, 99, 1, NAV_PTK_NA},  {0, 1, RTE_LEG_TF, 99, 1, NAV_PTK_NA},   // OBS
      {3, 0, RTE_LEG_TF, 99, 1, NAV_PTK_NA},    {0, 0, RTE_LEG_CF, 99, 1, NAV_PTK_NA},
      {0, 0, RTE_LEG_DF, 99, 1, NAV_PTK_OK},    {0, 0, RTE_LEG_IF, 99, 1, NAV_PTK_OK},
      {1, 0, RTE_LEG_TF, 0, 1, NAV_PTK_LIMIT},  {1, 0, RTE_LEG_TF, 0, 3, NAV_PTK_OK},    // direct-to off route
      {1, 0, RTE_LEG_TF, 1, 1, NAV_PTK_OK},
  };
  for (const auto& c : cases) {
    uint8_t* d = legs({{0, 20000, c.type}, {30, 20000}, {60, 20000}}, START, 255, c.lmt);
    kf::put_u8(d, NAV_OFS_MODE, c.mode);
    kf::put_u8(d, NAV_OFS_RTE_STATE, c.state);
    nav_turn_rec t;
    EXPECT_EQ(nav_ptk_leg_chk(c.leg, 500.0f, &t), c.want) << int(c.leg) << " " << int(c.type) << " " << int(c.lmt);
  }
  // The limit leg itself is not turned into the next: the offset needs the leg and the distance
  // to go on the active leg.
  uint8_t* d = legs({{0, 20000}, {30, 20000}}, START, 0, 0);
  kf::put_f32(d, NAV_OFS_ATK, 1000.0f);
  nav_turn_rec t;
  EXPECT_EQ(nav_ptk_leg_chk(0, 900.0f, &t), NAV_PTK_OK);
  EXPECT_EQ(t.next, 0);
  EXPECT_EQ(nav_ptk_leg_chk(0, -1100.0f, &t), NAV_PTK_NOT);
  kf::put_u8(d, NAV_OFS_ACTV_LEG, 1);   // no longer the active leg
  EXPECT_EQ(nav_ptk_leg_chk(0, -1100.0f, &t), NAV_PTK_OK);
  // Without the navigation data no offset is feasible.
  kf::nav_stamp(kf::ms() - 5000);
  EXPECT_EQ(nav_ptk_leg_chk(0, 0.0f, &t), NAV_PTK_NOT);
  EXPECT_EQ(nav_ptk_chk(0, 0.0f), NAV_PTK_NOT);
}

TEST_F(NavPtk, OffsetTurnPointsThatReverseTheNextLegAreNotFeasible) {
  // Two right turns of 60 degrees: inside them a 1000 m offset cuts 577 m at each end of the
  // middle leg, so a middle leg of 800 m passes its own check but its offset track runs backwards.
  const struct {
    double mid, offset;
    uint8_t want;
  } cases[] = {{800, 1000, NAV_PTK_NOT}, {1300, 1000, NAV_PTK_OK}, {800, -1000, NAV_PTK_OK}, {800, 0, NAV_PTK_OK}};
  for (const auto& c : cases) {
    uint8_t* d = legs({{0, 40000}, {60, c.mid}, {120, 40000}}, START, 0);
    kf::put_f32(d, NAV_OFS_PTK_OFST, float(c.offset));
    kf::put_f32(d, NAV_OFS_ATK, 100.0f);
    nav_turn_rec t;
    ASSERT_EQ(nav_ptk_leg_chk(1, float(c.offset), &t), NAV_PTK_OK) << c.mid;
    EXPECT_EQ(nav_ptk_chk(0, float(c.offset)), c.want) << c.mid << " " << c.offset;
  }
  // Semaphore 40 was taken and given back.
  EXPECT_EQ(kf::smphr_holder(NAV_SMPHR), -1);
  ASSERT_FALSE(kf::smphr_reserves().empty());
  EXPECT_EQ(kf::smphr_reserves().back().n, uint32_t{NAV_SMPHR});
}

TEST_F(NavPtk, CourseDeviationBeyondTenDegrees) {
  const float p[2] = {float(30 * DEG), float(-60 * DEG)};
  const struct {
    double crs, ref;
    bool want;
  } cases[] = {{40, 49.9, false}, {40, 50.1, true}, {40, 30.1, false}, {40, 29.9, true},
               {179, -175, false}, {-175, 170, true}};
  for (const auto& c : cases) {
    float q[2], dist, c1, fin;
    nav_direct(p, 5000.0f, float(c.crs * DEG), q);
    nav_gc_crs_pair(p, q, &dist, &c1, &fin);
    // Measured against the final course, which the test moves by the reference's difference.
    float ref = float(fin + (c.ref - c.crs) * DEG);
    EXPECT_EQ(nav_crs_dev_gt_10(p, q, ref), c.want) << c.crs << " " << c.ref;
  }
}

// GeodSolve's direct problem over the lines (lat lon azimuth distance); lat, lon per line.
std::vector<std::vector<double>> geod_direct(const std::vector<std::string>& lines) {
  std::vector<std::vector<double>> rows;
  for (auto& r : geod_solve("-p 9", lines))
    if (r.size() >= 2) rows.push_back(r);
  return rows;
}

TEST_F(NavPtk, OffsetTurnPointAgreesWithGeodSolve) {
  if (!have_geod_solve()) GTEST_SKIP() << "GeodSolve (geographiclib-tools) is not installed";
  const struct {
    float lat, lon, turn, antcp, next, offset;
  } cases[] = {
      {45, 7, 60, -1154.7f, 70, 2000},  {45, 7, 60, 1154.7f, 70, -2000}, {-33.9f, 110.2f, -90, -5000, -120, -5000},
      {0, 99.99f, 0, 0, 90, 9260},     {71, -156, 120, -8660, 10, 5000}, {-60, -70, -45, 1000, 180, 2414},
      {10, 0, 30, -500, -179, -1866},
  };
  std::vector<std::string> lines;
  std::vector<std::array<float, 2>> ours;
  for (const auto& c : cases) {
    uint8_t* d = kf::nav_build_region();
    kf::put_f32(d, NAV_OFS_PTK_OFST, c.offset);
    nav_turn_rec t = {};
    t.turn = float(c.turn * DEG);
    t.antcp = c.antcp;
    t.next_crs = float(c.next * DEG);
    const float pos[2] = {float(c.lat * DEG), float(c.lon * DEG)};
    std::array<float, 2> out;
    nav_turn_ptk_posn(&t, pos, out.data());
    ours.push_back(out);
    // The point lies along the bisector of the turn, offset side, at the anticipation's slant.
    double crs = (180 - c.turn) / 2 + c.next + (c.offset < 0 ? 180 : 0);
    char b[200];
    snprintf(b, sizeof b, "%.10f %.10f %.10f %.6f", double(pos[0]) / DEG, double(pos[1]) / DEG, crs,
             std::hypot(double(c.antcp), double(c.offset)));
    lines.push_back(b);
  }
  auto want = geod_direct(lines);
  ASSERT_EQ(want.size(), lines.size()) << "GeodSolve did not answer";
  for (size_t i = 0; i < want.size(); ++i) {
    double n = (double(ours[i][0]) - want[i][0] * DEG) * navt::R;
    double e = (double(ours[i][1]) - want[i][1] * DEG) * navt::R * std::cos(want[i][0] * DEG);
    EXPECT_LT(std::hypot(e, n), 1.0) << i;
  }
}

}  // namespace
