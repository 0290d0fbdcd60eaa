// A point against a great-circle segment: before, abeam and beyond a northbound segment, the
// cross-track distance's side, and the along-track distance and the position abeam the point.
#include "nav_gc_pt_leg.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double R = 6378137.0;

TEST(NavGcPtToLeg, BeforeAbeamAndBeyondANorthboundSegment) {
  const float lat0 = 0.68f, lon0 = -1.65f;
  const float p1[2] = {lat0, lon0}, p2[2] = {static_cast<float>(lat0 + 3000 / R), lon0};
  const float east = static_cast<float>(1000 / (R * std::cos(lat0)));
  const struct {
    double north;
    float east;
    uint8_t kind;
    float xtk, along;
  } cases[] = {
      {1500, east, NAV_PT_ABEAM, 1000, 1500},      {1500, -east, NAV_PT_ABEAM, -1000, 1500},
      {-500, 0, NAV_PT_BEFORE, 0, -500},           {4000, east, NAV_PT_BEYOND, 1000, 4000},
      {2990, 0, NAV_PT_ABEAM, 0, 2990},
  };
  for (const auto& c : cases) {
    const float pt[2] = {static_cast<float>(lat0 + c.north / R), lon0 + c.east};
    nav_pt_leg_rslt r{};
    nav_gc_pt_to_leg(p1, p2, pt, &r);
    EXPECT_EQ(r.kind, c.kind) << c.north;
    EXPECT_NEAR(r.xtk, c.xtk, 2.0f) << c.north;
    EXPECT_NEAR(r.along, c.along, 2.0f) << c.north;
    EXPECT_NEAR(r.posn[1], lon0, 1e-6f) << c.north;
    EXPECT_NEAR(r.posn[0], lat0 + c.north / R, 1e-6) << c.north;
  }
}

}  // namespace
