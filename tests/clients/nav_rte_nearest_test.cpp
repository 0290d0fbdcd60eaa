// The route leg nearest abeam a waypoint on the route store with the test's user waypoints: the
// leg with the smallest cross-track distance among those the waypoint lies between the ends of,
// none for short routes or a waypoint off every leg's ends, and fixes without a position.
#include "nav_rte_nearest.h"

#include <gtest/gtest.h>

#include <cmath>

#include "clients_fixture.h"
#include "rte_intf.h"
#include "rte_store.h"
#include "udb_wpt_fake.h"

namespace {

constexpr double DEG = M_PI / 180;
int32_t sc(double deg) { return int32_t(std::lround(deg * 2147483648.0 / 180)); }

class NavRteNearest : public ClientsTest {
 protected:
  void SetUp() override {
    ClientsTest::SetUp();
    udb_intf_reset_mapping();
    // User waypoints 0..3 on the route, 4..7 the waypoints looked for.
    udbf::set({{"A", sc(40), sc(-100)}, {"B", sc(40), sc(-99)}, {"C", sc(41), sc(-99)}, {"D", sc(41), sc(-98)},
               {"NEAR2", sc(40.5), sc(-99.02)}, {"NEAR3", sc(41.01), sc(-98.5)}, {"WEST", sc(39), sc(-101)},
               {"NEAR1", sc(39.99), sc(-99.5)}});
  }
  void TearDown() override {
    udbf::set({});
    udb_intf_reset_mapping();
    ClientsTest::TearDown();
  }
};

TEST_F(NavRteNearest, LegWithTheSmallestCrossTrackBetweenItsEnds) {
  rte_store st;
  st.route(5, {0, 1, 2, 3});
  const struct {
    uint32_t wpt;
    uint8_t leg;
    double lat, lon;   // the projected point (degrees)
  } cases[] = {{4, 2, 40.5, -99}, {5, 3, 41.0, -98.5}, {7, 1, 40.0, -99.5}, {6, 255, 0, 0}};
  for (const auto& c : cases) {
    uint8_t leg = 0;
    double out[2] = {7, 7};
    nav_rte_nearest_leg(c.wpt, 5, &leg, out);
    EXPECT_EQ(leg, c.leg) << c.wpt;
    if (c.leg == 255) {
      EXPECT_EQ(out[0], 7);
      EXPECT_EQ(out[1], 7);
      continue;
    }
    EXPECT_NEAR(out[0] / DEG, c.lat, 0.01) << c.wpt;
    EXPECT_NEAR(out[1] / DEG, c.lon, 0.01) << c.wpt;
  }
}

TEST_F(NavRteNearest, ShortRoutesAndFixesWithoutPositionLeaveNone) {
  rte_store st;
  st.route(1, {0});
  st.route(2, {});
  st.route(3, {0, 0x3FFFF, 2, 3});   // the legs to and from the unplaced fix are no tracks
  const struct {
    uint8_t route;
    uint32_t wpt;
    uint8_t leg;
  } cases[] = {{1, 4, 255}, {2, 4, 255}, {9, 4, 255}, {3, 4, 255}, {3, 5, 3}, {5, 0x3FFFF, 255}};
  st.route(5, {0, 1, 2, 3});
  for (const auto& c : cases) {
    uint8_t leg = 0;
    double out[2] = {7, 7};
    nav_rte_nearest_leg(c.wpt, c.route, &leg, out);
    EXPECT_EQ(leg, c.leg) << int(c.route) << " " << c.wpt;
    if (c.leg == 255) {
      EXPECT_EQ(out[0], 7) << int(c.route);
      EXPECT_EQ(out[1], 7) << int(c.route);
    }
  }
}

}  // namespace
