// The proximity task's airspace scans on the kernel test double, over the demo aviation
// database's airspaces near 39 N 95 W (a restricted area from 39.35 to 39.45 N around 95.4 W):
// no scan below 30 kt, the airspace the aircraft is inside, near or heading into published with
// its status and alert (2118-2121), an alert cleared once the airspace is left, and the ahead
// scan at once on a turn but every eighth tick on a steady track.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "adb_hdr.h"
#include "fake_fixture.h"
#include "prx.h"
#include "prx_sua.h"
#include "adb_sua.h"
#include "pvt_intf.h"
#include "pvt_io_prj.h"

namespace {

constexpr uint32_t ADB_RGN = 6, RESTRICTED = 1;
constexpr double DEG = M_PI / 180;
constexpr float KT = 0.514444f;

class PrxSuaScan : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    kf::set_caller(38);
    kf::set_msg_size(38, 36);
    std::ifstream f(ORL_DEMO_DB, std::ios::binary);
    ASSERT_TRUE(f.good()) << ORL_DEMO_DB;
    kf::rgn_set(ADB_RGN, kf::bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>()));
    adb_hdr_start();
    // Every airspace group enabled.
    for (uint32_t t = 3014; t <= 3021; ++t) kf::reg_set(t, kf::bytes{1});
    pvt = kf::pvt_build_region();
    pvt_intf_init();
    fix(39.0, -95.0, 0, 0);
    prx_init();
    ASSERT_NE(prx_rgn, nullptr);
    prx_on_start();
    prx_sua_reload_cfg();
  }
  // A three-dimensional fix at 1000 m, ground speed gs (m/s) on track trk (degrees).
  void fix(double lat, double lon, float gs, float trk_deg) {
    kf::put_u16(pvt, PVT_OFS_FIX, PVT_THREE_D);
    kf::put_f64(pvt, PVT_OFS_LAT, lat * DEG);
    kf::put_f64(pvt, PVT_OFS_LON, lon * DEG);
    kf::put_f32(pvt, PVT_OFS_ALT, 1000.0f);
    kf::put_f32(pvt, PVT_OFS_GS, gs);
    kf::put_u8(pvt, PVT_OFS_GS_VALID, 1);
    kf::put_u8(pvt, PVT_OFS_MOTION_VALID, 1);
    const float t = static_cast<float>(trk_deg * DEG);
    kf::put_f32(pvt, PVT_OFS_TRK, t);
    kf::put_f32(pvt, PVT_OFS_VEL, gs * std::sin(t));
    kf::put_f32(pvt, PVT_OFS_VEL + 4, gs * std::cos(t));
    kf::put_f32(pvt, PVT_OFS_F1476, 40.0f);
    kf::put_u32(pvt, PVT_OFS_TIME, now);
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) {
      now += 1000;
      kf::set_ms(now);
      kf::put_u32(pvt, PVT_OFS_TIME, now);
      prx_tick();
    }
  }
  // The status the published list gives the airspace, -1 when it is not listed.
  static int status_of(uint32_t id) {
    const prx_sua_list& l = prx_rgn->sua_list;
    for (int i = 0; i < l.count && i < 20; ++i)
      if (l.id[i] == id) return l.status[i];
    return -1;
  }
  static bool alert_up(uint16_t id) {
    for (const auto& a : kf::alerts())
      if (a.id() == id) return true;
    return false;
  }
  uint8_t* pvt = nullptr;
  uint32_t now = 0;
};

TEST_F(PrxSuaScan, BelowThirtyKnotsNoScanStarts) {
  fix(39.4, -95.4, 29 * KT, 0);
  ticks(20);
  EXPECT_EQ(prx_rgn->sua_list.count, 0);
  EXPECT_TRUE(kf::alerts().empty());
}

TEST_F(PrxSuaScan, InsideTheRestrictedAreaRaisesInsideAndLeavingItClearsTheAlert) {
  fix(39.4, -95.4, 100 * KT, 0);
  ticks(9);
  EXPECT_EQ(status_of(RESTRICTED), 0);
  EXPECT_TRUE(alert_up(2118));
  for (const auto& a : kf::alerts())
    if (a.id() == 2118) {
      EXPECT_EQ(a.main_txt(), "INSIDE ARSPC");
      EXPECT_EQ(a.desc_txt(), "Inside airspace.");
    }
  // 40 NM south: gone once the near list's hold is over.
  fix(38.73, -95.4, 100 * KT, 180);
  ticks(80);
  EXPECT_EQ(status_of(RESTRICTED), -1);
  EXPECT_FALSE(alert_up(2118));
}

TEST_F(PrxSuaScan, HeadingIntoItFromFiveKilometresIsAheadWithItsSeconds) {
  // 5.5 km south of its southern edge, northbound at 100 kt: about 107 s to entry.
  fix(39.3, -95.4, 100 * KT, 0);
  ticks(9);
  ASSERT_EQ(status_of(RESTRICTED), 2);
  EXPECT_TRUE(alert_up(2120));
  const prx_sua_list& l = prx_rgn->sua_list;
  const double want = 0.05 * DEG * 6378137.0 / (100 * KT);
  EXPECT_NEAR(l.secs[0], want, 926 / (100 * KT) + 1);
  // Southbound it is not ahead, and no nearer than the outer test points: not listed.
  fix(39.3, -95.4, 100 * KT, 180);
  ticks(70);
  EXPECT_EQ(status_of(RESTRICTED), -1);
  EXPECT_FALSE(alert_up(2120));
}

TEST_F(PrxSuaScan, CloseToItIsNearSouthboundAndNearAndAheadNorthbound) {
  // 2.2 km south of the edge: within the inner test points (about 3 km).
  fix(39.33, -95.4, 100 * KT, 180);
  ticks(9);
  EXPECT_EQ(status_of(RESTRICTED), 3);
  EXPECT_TRUE(alert_up(2121));
  // Turned north it is also ahead: a lower status, raised anew; the near alert goes.
  fix(39.33, -95.4, 100 * KT, 0);
  ticks(9);
  EXPECT_EQ(status_of(RESTRICTED), 1);
  EXPECT_TRUE(alert_up(2119));
  EXPECT_FALSE(alert_up(2121));
}

TEST_F(PrxSuaScan, ATurnOfThreeDegreesScansAheadAtOnceASteadyTrackEveryEighthTick) {
  fix(39.0, -95.0, 100 * KT, 0);
  ticks(16);
  // A steady track: the ahead list's time base moves on one tick in eight.
  uint32_t changes = 0, base = prx_rgn->sua_list.time_base;
  for (int i = 0; i < 16; ++i) {
    ticks(1);
    changes += prx_rgn->sua_list.time_base != base;
    base = prx_rgn->sua_list.time_base;
  }
  EXPECT_EQ(changes, 2u);
  // Three degrees to the right: the next tick scans although its phase is not the steady one's.
  for (int i = 0; i < 8 && prx_state()->phase != 3; ++i) ticks(1);
  base = prx_rgn->sua_list.time_base;
  fix(39.0, -95.0, 100 * KT, 3);
  ticks(1);
  EXPECT_EQ(prx_state()->phase, 2);
  EXPECT_NE(prx_rgn->sua_list.time_base, base);
  // A change of under two degrees waits for the steady tick.
  base = prx_rgn->sua_list.time_base;
  fix(39.0, -95.0, 100 * KT, 4.5f);
  ticks(1);
  EXPECT_EQ(prx_rgn->sua_list.time_base, base);
}

TEST_F(PrxSuaScan, TheScanOnATurnLooksFiveMilesAheadTheSteadyOneTenMinutes) {
  // Eastbound south of the restricted area, then turned north towards it: the scan of the turn
  // looks 5 NM ahead in ten half-mile steps (the last at 4.5 NM), the next steady scan as far as
  // ten minutes at the ground speed (16.7 NM at 100 kt).
  constexpr double NM_LAT = 1852.0 / 6378137.0 / DEG;   // degrees of latitude in a mile
  const struct {
    double miles;        // south of the area's southern edge
    bool on_the_turn;    // found ahead by the turn's scan
  } cases[] = {{2.0, true}, {4.3, true}, {5.0, false}, {7.0, false}, {12.0, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.miles);
    const double lat = 39.35 - k.miles * NM_LAT;
    fix(lat, -95.4, 100 * KT, 90);
    ticks(24);
    ASSERT_EQ(status_of(RESTRICTED), -1);
    for (int i = 0; i < 8 && prx_state()->phase != 3; ++i) ticks(1);
    fix(lat, -95.4, 100 * KT, 0);
    ticks(1);
    ASSERT_NE(prx_state()->phase, 0);   // the turn's scan, not the steady one
    EXPECT_EQ(status_of(RESTRICTED), k.on_the_turn ? 2 : -1);
    // The steady scan (phase 0) finds it whatever the distance; the aircraft moves on meanwhile.
    for (int i = 0; i < 8 && prx_state()->phase != 0; ++i) ticks(1);
    EXPECT_EQ(status_of(RESTRICTED), 2);
    // Away again before the next case: nothing ahead once it is behind.
    fix(38.6, -95.4, 100 * KT, 180);
    ticks(80);
    ASSERT_EQ(status_of(RESTRICTED), -1);
  }
}

}  // namespace
