// The automatic range of a north-up navigation view (600 x 800 pixels, so that index i shows half
// the nautical range of i): the aircraft at 39 N 95 W at 100 m/s with the upper and lower times
// 30 and 5 minutes (180 km and 30 km ahead); the navigation task, the waypoint positions, the
// ground state and the kernel's timer are the test's (the clients are wrapped).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "fake_fixture.h"
#include "krnl_fake.h"
#include "mpm_rng.h"
#include "nav_intf.h"

namespace {

constexpr double DEG = 2147483648.0 / 180.0;
int32_t scir(double deg) { return static_cast<int32_t>(std::llround(deg * DEG)); }

struct nav_fake {
  NAV_state_type st{};
  uint32_t actv = 7;
  bool leg_dist = true;
  int32_t wpt[2] = {0, 0};
  int32_t leg_start[2] = {0, 0};
  float gs = 100.0f;
  uint8_t on_grnd = 0;
  uint32_t now = 1000;
  uint32_t notified = 0;
} g;

}  // namespace

extern "C" {
void __wrap_NAV_get_state(NAV_state_type* out) { *out = g.st; }
uint32_t __wrap_NAV_get_actv_wpt_idx(void) { return g.actv; }
bool __wrap_nav_intf_get_leg_dist(uint8_t, float* out) {
  *out = 1000.0f;
  return g.leg_dist;
}
bool __wrap_nav_intf_get_leg_posn(uint8_t, int32_t* start, int32_t* end) {
  memcpy(start, g.leg_start, 8);
  memcpy(end, g.wpt, 8);
  return true;
}
void __wrap_adb_wpt_get_posn_int(uint32_t, int32_t* out) { memcpy(out, g.wpt, 8); }
// A leg record of no known type: the box is the leg's two ends.
void __wrap_udb_intf_get_rte_leg(uint8_t, uint8_t, uint8_t* out48) { memset(out48, 0xFF, 48); }
uint8_t __wrap_iop_get_on_grnd(uint8_t* out) {
  *out = g.on_grnd;
  return 1;
}
bool __wrap_pvt_intf_get_gs(float* out) {
  *out = g.gs;
  return true;
}
uint8_t __wrap_pvt_intf_get_fix(void) { return 3; }
bool __wrap_pvt_intf_get_posn(uint8_t, double* out) {
  out[0] = 39.0 * M_PI / 180.0;
  out[1] = -95.0 * M_PI / 180.0;
  return true;
}
uint32_t __wrap_tsk_usr_get_timer(void) { return g.now; }
void __wrap_mpm_notify_evnt(uint8_t) { ++g.notified; }
}

namespace {

class MpmAutoZoom : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    g = nav_fake{};
    g.st.rte_state = 2;   // direct-to
    g.st.dto_wpt = 7;
    g.wpt[0] = scir(39.0 + 50.0 / 111.2);   // 50 km north
    g.wpt[1] = scir(-95.0);
    mpm_az_reset();
    v.reset(new mpm_view{});
    v->main_h = v->dsp_h = 600;
    v->main_w = v->dsp_w = 800;
    v->prj.range_idx = 12;
    v->auto_zoom = 1;
    v->az_upper = 30;
    v->az_lower = 5;
    for (uint8_t& c : v->cls_range) c = MPM_RANGE_DFLT;
    mpm_set_range_tables(v.get(), 0);
    // The first look at the ground state: airborne.
    EXPECT_EQ(mpm_auto_zoom(v.get()), 2);
    v->range_changed = 0;
  }
  std::unique_ptr<mpm_view> v;
};

TEST_F(MpmAutoZoom, TheRangeGrowsUntilTheWaypointIsShownAndThenHolds) {
  // Shown distance index i = nautical range / 2: 50 km needs index 19 (74 km; 18 shows 46 km).
  EXPECT_EQ(v->prj.range_idx, 19);
  EXPECT_EQ(v->recentre, 1);
  EXPECT_EQ(v->drawn, 0);
  EXPECT_EQ(g.notified, 1u);
  EXPECT_EQ(mpm_auto_zoom(v.get()), 0) << "the range that shows the waypoint stays";
  EXPECT_EQ(v->prj.range_idx, 19);
  // The waypoint 10 km away: down to the lowest range still reaching the near distance (30 km,
  // index 18 shows 46 km; 17 only 28 km).
  g.wpt[0] = scir(39.0 + 10.0 / 111.2);
  EXPECT_EQ(mpm_auto_zoom(v.get()), 2);
  EXPECT_EQ(v->prj.range_idx, 18);
  // Without a far limit and a waypoint 5000 km away: the largest range.
  v->range_changed = 0;
  v->az_upper = 0;
  g.wpt[0] = scir(39.0 + 5000.0 / 111.2 / 2);
  g.wpt[1] = scir(-95.0 + 30.0);
  EXPECT_EQ(mpm_auto_zoom(v.get()), 2);
  EXPECT_EQ(v->prj.range_idx, 28);
}

TEST_F(MpmAutoZoom, OnARouteLegTheBoxOfTheWholeLegIsShown) {
  // The active leg from 100 km south of the aircraft to the waypoint 50 km north: its start is
  // the farthest corner (111 km), index 21 (139 km; 20 shows 93 km).
  g.st.rte_state = 1;
  g.st.to_wpt = 7;
  g.leg_start[0] = scir(38.0);
  g.leg_start[1] = scir(-95.0);
  v->range_changed = 0;
  EXPECT_EQ(mpm_auto_zoom(v.get()), 2);
  EXPECT_EQ(v->prj.range_idx, 21);
}

TEST_F(MpmAutoZoom, NothingChangesWithoutTheFlagOrAWaypointOrDuringTheRangeKeysHold) {
  struct off_case {
    const char* why;
    void (*set)(mpm_view*);
  };
  const off_case cases[] = {
      {"auto-zoom off", [](mpm_view* w) { w->auto_zoom = 0; }},
      {"the range just changed", [](mpm_view* w) { w->range_changed = 1; }},
      {"suspended", [](mpm_view* w) { w->az_suspend = 1; }},
      {"the terrain alert's range", [](mpm_view* w) { w->terr_ar_active = 1; }},
      {"no active waypoint", [](mpm_view*) { g.actv = 0x3FFFF; }},
      {"no distance to it", [](mpm_view*) { g.leg_dist = false; }},
  };
  g.wpt[0] = scir(39.0 + 1000.0 / 111.2);   // far beyond index 19's 74 km
  for (const off_case& c : cases) {
    const nav_fake keep = g;
    const mpm_view before = *v;
    c.set(v.get());
    EXPECT_EQ(mpm_auto_zoom(v.get()), 0) << c.why;
    EXPECT_EQ(v->prj.range_idx, 19) << c.why;
    *v = before;
    g = keep;
  }
  // The range keys' choice holds for the hold time (2 minutes), then the range follows again.
  v->az_hold = 2;
  mpm_az_override_begin();
  g.now += 119999;
  EXPECT_EQ(mpm_auto_zoom(v.get()), 0);
  g.now += 1;
  EXPECT_EQ(mpm_auto_zoom(v.get()), 2);
  EXPECT_GT(v->prj.range_idx, 19);
}

TEST_F(MpmAutoZoom, OnTheGroundTheRangeStaysAndLandingTakesTheGroundRange) {
  g.on_grnd = 1;
  // Landing: the range of class 50's setting less one (its default, 16, gives 15).
  EXPECT_EQ(mpm_auto_zoom(v.get()), 2);
  EXPECT_EQ(v->prj.range_idx, 15);
  v->range_changed = 0;
  g.wpt[0] = scir(39.0 + 1000.0 / 111.2);
  EXPECT_EQ(mpm_auto_zoom(v.get()), 0) << "on the ground the range stays";
  EXPECT_EQ(v->prj.range_idx, 15);
  // Taking off ends the range keys' hold.
  mpm_az_override_begin();
  g.on_grnd = 0;
  EXPECT_EQ(mpm_auto_zoom(v.get()), 2);
  EXPECT_EQ(mpm_az_manual_override, 0);
}

}  // namespace
