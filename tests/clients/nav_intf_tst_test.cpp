// The navigation client's further getters: VHF receiver deviations, GPS cross-track deviation,
// holding action, vertical deviation, waypoint elevations, positions, the OBS register and the
// mode setting.
#include "nav_intf_tst.h"

#include <cmath>
#include <utility>
#include <vector>

#include "nav_cdi.h"
#include "nav_fixture.h"
#include "nav_intf_rqst.h"
#include "nav_sync.h"
#include "utl_bytes.h"

namespace {

// The helpers encode test input in the forms the getters read: receiver records as little-endian
// store B packets, courses as four-byte registry items. Angles are semicircles, where 2^31 stands
// for 180 degrees, so sums and differences wrap by integer overflow of the unsigned type.
class NavTst : public NavTest {
 protected:
  // 90 degrees becomes 1073741824. Rounding goes through 64 bits and then unsigned, so 180
  // degrees, which is one past the largest int32_t, wraps to the most negative value instead of
  // overflowing in the floating-point conversion.
  static int32_t sc(double deg) { return static_cast<int32_t>(static_cast<uint32_t>(std::llround(deg / 180.0 * 2147483648.0))); }
  // Receiver r's status record (store B packet 176 / 183): status bits and the 16-bit value.
  static void vlc(uint32_t r, uint16_t sts, uint16_t value) {
    // Bytes that are not set stay zero. Receiver 2 goes to packet 176, and any other r goes to
    // 183.
    kf::bytes b(20, 0);
    b[0] = static_cast<uint8_t>(sts);
    b[1] = static_cast<uint8_t>(sts >> 8);
    b[10] = static_cast<uint8_t>(value);
    b[11] = static_cast<uint8_t>(value >> 8);
    kf::iop_store_pkt(kf::IOP_STORE_B, static_cast<uint16_t>(r == 2 ? 176 : 183), b);
  }
  static void course(uint32_t tag, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    kf::reg_set(tag, kf::bytes(reinterpret_cast<uint8_t*>(&u), reinterpret_cast<uint8_t*>(&u) + 4));
  }
  // The 16-bit radial value whose bearing (value - 0x8000) << 16 is deg.
  static uint16_t radial(double deg) { return static_cast<uint16_t>(((static_cast<uint32_t>(sc(deg)) + 0x8000u) >> 16) + 0x8000u); }
};

// Drives nav_vlc_calc_cdi directly with one status word and radial at a time, then reads the same
// record through NAV_get_vlc_cdi, which adds the source selection and the region's to/from byte.
TEST_F(NavTst, VorDeviationIsOneUnitPerTenDegreesAndFlipsBeyondAQuarterCircle) {
  // Both packets get a place in the store, but only 176 is ever filled here, which is what the
  // later call for the other receiver relies on.
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{176, 20}, {183, 20}}), nullptr);
  kf::reg_set(9006, {1});   // this side's source: NAV1, whose course is tag 2064
  course(2064, sc(0));
  // With the course at 0 the bearing alone sets the deviation: 10 degrees gives 1.0 and -4.5 gives
  // -0.45. At 100 degrees the result is -10.0, so beyond 90 degrees only the sign turns; the angle
  // is not folded back to 80.
  struct {
    double brg;
    uint16_t sts;
    uint8_t nav_flag, to_from, second;
    float dev;
  } cases[] = {
      {10, 0x200, 0, 0, 1, 1.0f},  {-4.5, 0x200, 0, 0, 1, -0.45f}, {100, 0x200, 0, 1, 1, -10.0f},
      {10, 0x300, 1, 2, 1, 0.0f},  // data invalid
  };
  for (const auto& c : cases) {
    vlc(2, c.sts, radial(c.brg));
    nav_vlc_cdi out = {};
    // Starts away from zero so that the 0 expected with invalid data must have been written by the
    // call.
    int32_t diff = 7;
    nav_vlc_calc_cdi(0, &out, &diff);
    EXPECT_EQ(out.nav_flag, c.nav_flag) << c.brg;
    EXPECT_EQ(out.to_from, c.to_from) << c.brg;
    EXPECT_EQ(out.second_flag, c.second);
    EXPECT_NEAR(out.dev, c.dev, 1e-3) << c.brg;
    if (c.sts == 0x200) {
      // The radial keeps only 16 bits, so the expected bearing is rebuilt from it and not from the
      // degrees. For 10 degrees the radial is 0x8000 + 1820, which reads back as about 9.998
      // degrees; hence the 0.01 tolerance on the difference below.
      EXPECT_EQ(out.brg, static_cast<int32_t>((static_cast<uint32_t>(radial(c.brg)) - 0x8000u) << 16));
      EXPECT_NEAR(std::fabs(diff / 2147483648.0 * 180.0), std::fabs(c.brg), 0.01);
    } else {
      EXPECT_EQ(diff, 0);
    }
  }
  // A localizer: value << 16 in its own scale, bearing left as it was.
  vlc(2, 0x000, 0x0100);
  nav_vlc_cdi out = {};
  out.brg = 1234;
  nav_vlc_calc_cdi(0, &out, nullptr);
  EXPECT_EQ(out.to_from, 2);
  EXPECT_EQ(out.brg, 1234);
  // 0x0100 shifted left by 16 is 16777216, which this scale turns into about 0.0202.
  EXPECT_NEAR(out.dev, 0x01000000 * 1.201706512077294e-9, 1e-6);
  // No record for receiver 3.
  nav_vlc_calc_cdi(1, &out, nullptr);
  EXPECT_EQ(out.nav_flag, 1);
  EXPECT_EQ(out.to_from, 2);
  // The structure still held the localizer's 0.0202, so a missing record has to clear the
  // deviation and not merely raise the flag.
  EXPECT_EQ(out.dev, 0.0f);

  // Through the selected source: the to/from byte of the navigation region.
  uint8_t* d = route();
  // The direct call answers to_from 0 for this same 10 degree radial. The 1 expected below can
  // therefore only come from this region byte.
  kf::put_u8(d, 23177, 1);
  vlc(2, 0x200, radial(10));
  NAV_get_vlc_cdi(&out);
  EXPECT_NEAR(out.dev, 1.0f, 1e-3);
  EXPECT_EQ(out.to_from, 1);
  // Both the registry source and byte 317 are turned away from the receivers. The record in store
  // B is still valid, yet the getter must answer flagged, with the 1.0 from the previous call
  // wiped out.
  kf::reg_set(9006, {0});
  kf::put_u8(d, 317, 0);   // GPS
  NAV_get_vlc_cdi(&out);
  EXPECT_EQ(out.nav_flag, 1);
  EXPECT_EQ(out.to_from, 2);
  EXPECT_EQ(out.dev, 0.0f);
  kf::put_u8(d, 317, 2);
  EXPECT_EQ(NAV_get_cdi_src(), 2);
}

// The deviation is the cross-track distance in nautical miles divided by the full scale, so 1852 m
// is 1 divided by the scale in force.
TEST_F(NavTst, GpsCrossTrackDeviationInFullScaleUnits) {
  float dev = 5;
  EXPECT_FALSE(NAV_get_cdi(&dev));
  EXPECT_EQ(dev, 0.0f);
  uint8_t* d = route();
  kf::put_f32(d, NAV_OFS_XTK, 1852.0f);
  kf::put_f32(d, NAV_OFS_XTK_RATE, 0.0f);
  kf::put_u8(d, NAV_OFS_SCL_SEL, 1);
  ASSERT_TRUE(NAV_get_cdi(&dev));
  uint8_t code;
  float s;
  nav_cdi_get_scl(1, &code, &s);
  // The expected value repeats the getter's limits on the scale: at least 0.0431968 nautical
  // miles, about 80 m, and at most 2.
  s = std::min(std::max(s, 0.0431968f), 2.0f);
  EXPECT_NEAR(dev, 1852.0f * 0.00053996f / s, 1e-4);
  // A rate beyond its limit counts as 0; the distance is extrapolated with a sound rate.
  kf::put_f32(d, NAV_OFS_XTK_RATE, 600.0f);
  // The clock moves two seconds while the distance keeps its own older time stamp; nav_stamp
  // renews only the region's freshness. A rate of 600 would add 1200 m if it were used, while the
  // rate of 10 set afterwards adds 20 m and gives 1872 m.
  kf::set_ms(kf::ms() + 2000);
  kf::nav_stamp();
  ASSERT_TRUE(NAV_get_cdi(&dev));
  EXPECT_NEAR(dev, 1852.0f * 0.00053996f / s, 1e-4);
  kf::put_f32(d, NAV_OFS_XTK_RATE, 10.0f);
  ASSERT_TRUE(NAV_get_cdi(&dev));
  EXPECT_NEAR(dev, (1852.0f + 20.0f) * 0.00053996f / s, 1e-3);
  float xtk = 0;
  EXPECT_TRUE(NAV_get_xtk(&xtk));
  EXPECT_NEAR(xtk, 1872.0f, 0.01);
  kf::put_u8(d, NAV_OFS_AUX, 1);
  EXPECT_FALSE(NAV_get_cdi(&dev));
}

TEST_F(NavTst, HoldingActionToFromAndModes) {
  EXPECT_EQ(NAV_get_hold_actn(), 4);
  EXPECT_EQ(NAV_get_to_from(), 2);
  uint8_t* d = route();
  // Index 0 names a replaced leg, and 0xFF means none. Without one, the mode and leg type below
  // would not lead to a holding action.
  kf::put_u8(d, NAV_OFS_REPL_IDX, 0);
  struct {
    // Mode 1 decides first and gives 1, whatever the other bytes say. Next, suspension byte 1
    // gives 2. Otherwise the leg type decides: 7, 12 and 20 give 5, type 15 gives 3, and type 3
    // gives 4.
    uint8_t mode, susp, type, want;
  } cases[] = {{1, 2, 12, 1}, {0, 1, 12, 2}, {0, 2, 12, 5}, {0, 2, 15, 3}, {0, 2, 7, 5}, {0, 2, 20, 5}, {0, 2, 3, 4}};
  for (const auto& c : cases) {
    kf::put_u8(d, NAV_OFS_MODE, c.mode);
    kf::put_u8(d, 818, c.susp);
    kf::put_u8(d, NAV_OFS_ACTV_TYPE, c.type);
    EXPECT_EQ(NAV_get_hold_actn(), c.want) << int(c.mode) << " " << int(c.susp) << " " << int(c.type);
  }
  kf::put_u8(d, NAV_OFS_REPL_IDX, 0xFF);
  kf::put_u8(d, NAV_OFS_ACTV_TYPE, 12);
  // The loop left suspension byte 2 in place, and with type 12 that gave 5 while a leg was
  // replaced. Clearing the index alone turns the answer into 4.
  EXPECT_EQ(NAV_get_hold_actn(), 4) << "no replaced leg: a fix leg";
  kf::put_u8(d, NAV_OFS_MODE, 0);
  kf::put_u8(d, NAV_OFS_RTE_STATE, 0);
  EXPECT_EQ(NAV_get_to_from(), 2);
}

TEST_F(NavTst, VerticalDeviationNeedsASoundFullScale) {
  float dev, scale, ratio;
  uint8_t flag = 9;
  EXPECT_EQ(NAV_get_waas_vert_dev(&dev, &scale, &ratio, &flag), 0);
  EXPECT_EQ(dev, 1e25f);
  EXPECT_EQ(flag, 0);
  uint8_t* d = route();
  kf::put_f32(d, 23164, 30.0f);
  kf::put_f32(d, 23168, 0.0f);
  // A full scale of 350 is refused even though the deviation itself is sound, and the output stays
  // at the invalid marker 1e25. With 150 the same deviation passes, and the ratio is 30 / 150 =
  // 0.2.
  kf::put_f32(d, 23172, 350.0f);
  EXPECT_EQ(NAV_get_waas_vert_dev(&dev, &scale, &ratio, &flag), 0);
  EXPECT_EQ(dev, 1e25f);
  kf::put_f32(d, 23172, 150.0f);
  EXPECT_EQ(NAV_get_waas_vert_dev(&dev, &scale, &ratio, &flag), 1);
  EXPECT_EQ(dev, 30.0f);
  EXPECT_EQ(scale, 150.0f);
  EXPECT_FLOAT_EQ(ratio, 0.2f);
  EXPECT_EQ(flag, 0) << "before the final approach fix";
  kf::put_u8(d, 14902, 1);
  kf::put_u8(d, 329, 9);
  kf::put_u8(d, 818, 1);
  kf::put_u8(d, NAV_OFS_TO_FROM, 1);
  EXPECT_EQ(NAV_get_waas_vert_dev(&dev, &scale, &ratio, &flag), 1);
  EXPECT_EQ(flag, 1);
  // This byte overrides the rest: the call fails and the flag drops to 0 although the four bytes
  // that raised it are still set.
  kf::put_u8(d, 23163, 1);
  EXPECT_EQ(NAV_get_waas_vert_dev(&dev, &scale, &ratio, &flag), 0);
  EXPECT_EQ(flag, 0);
}

TEST_F(NavTst, WaypointElevationsPositionsAndSmallGetters) {
  float a = 0, b = 0;
  uint8_t c = 9;
  uint8_t wind[NAV_WIND_SIZE];
  // The filler makes the zeros expected after a failed call prove that the buffer was really
  // written.
  memset(wind, 0xEE, sizeof wind);
  EXPECT_EQ(NAV_get_wind(wind), 0);
  EXPECT_EQ(wind[15], 0) << "zeros without data";
  EXPECT_EQ(NAV_get_sts_alert(&a, &b, &c), 4);
  EXPECT_EQ(a, 1e25f);
  EXPECT_EQ(c, 0);
  float e = 0;
  EXPECT_FALSE(NAV_get_wpt_elev(1, &e));
  EXPECT_EQ(e, 1e25f);
  uint8_t* d = route(4);
  kf::put_u32(d, 14924, 4321);
  kf::put_u8(d, NAV_OFS_MAP_LEG, 3);
  kf::put_f32(d, 14944, 123.0f);
  // An ordinary leg carries its elevation in its own record, where byte 2 marks it as present and
  // the float at 32 holds it. The missed-approach leg 3 instead takes the value at 14944.
  kf::put_u8(d, NAV_OFS_LEGS + NAV_LEG_SIZE * 2 + 2, 1);
  kf::put_f32(d, NAV_OFS_LEGS + NAV_LEG_SIZE * 2 + 32, 456.0f);
  EXPECT_TRUE(NAV_get_wpt_elev(3, &e));
  EXPECT_EQ(e, 123.0f) << "missed-approach waypoint";
  EXPECT_TRUE(NAV_get_wpt_elev(2, &e));
  EXPECT_EQ(e, 456.0f);
  EXPECT_FALSE(NAV_get_wpt_elev(1, &e));
  EXPECT_FALSE(NAV_get_wpt_elev(100, &e));
  EXPECT_EQ(NAV_get_map_leg(), 3);

  float p[2];
  kf::put_f32(d, NAV_OFS_LEGS + NAV_LEG_SIZE * 1 + 56, 0.5f);
  kf::put_f32(d, NAV_OFS_LEGS + NAV_LEG_SIZE * 1 + 60, -0.25f);
  EXPECT_TRUE(NAV_get_node_posn(1, p));
  EXPECT_EQ(p[0], 0.5f);
  EXPECT_EQ(p[1], -0.25f);
  EXPECT_FALSE(NAV_get_node_posn(4, p));
  EXPECT_EQ(p[0], 1e25f);

  double g[2];
  kf::put_f32(d, 856, 0.1f);
  kf::put_f32(d, 860, 0.2f);
  EXPECT_FALSE(NAV_get_gofrom(g)) << "route state 1";
  kf::put_u8(d, NAV_OFS_RTE_STATE, 2);
  kf::put_u32(d, NAV_OFS_DTO_WPT, 0);
  // Nothing has written g since the refused call above, so the position is copied out even when
  // the answer is false. The braces widen 0.1f to double, because 0.1 written as a double is a
  // different number.
  EXPECT_EQ(g[0], double{0.1f});
  kf::put_f32(d, 876, 1e25f);
  EXPECT_FALSE(NAV_get_obs_to(g));

  // A mapped, fresh region is not enough: the answer follows byte 32812. The record is copied from
  // there, so the float at 32820 appears at offset 8 of the output.
  EXPECT_EQ(NAV_get_wind(wind), 0);
  kf::put_u8(d, 32812, 1);
  kf::put_f32(d, 32820, 12.5f);
  EXPECT_EQ(NAV_get_wind(wind), 1);
  EXPECT_EQ(f32_at(wind, 8), 12.5f);
  kf::put_f32(d, 496, 1.5f);
  kf::put_u8(d, 492, 7);
  kf::put_u8(d, 508, 3);
  EXPECT_EQ(NAV_get_sts_alert(&a, &b, &c), 3);
  EXPECT_EQ(a, 1.5f);
  EXPECT_EQ(c, 7);
  uint8_t code, sel;
  kf::put_u8(d, NAV_OFS_SCL_WORD, 4);
  kf::put_u8(d, NAV_OFS_SCL_PHASE, 5);
  EXPECT_TRUE(NAV_get_cdi_scale_info(&code, &sel));
  EXPECT_EQ(code, 4);
  EXPECT_EQ(sel, 0);
  kf::put_u8(d, 373, 2);
  kf::put_u8(d, 23172 + 16, 9);
  EXPECT_EQ(NAV_get_cdi_appr_gain(), 9);
  float crs;
  kf::put_u8(d, NAV_OFS_MODE, 1);
  kf::put_u32(d, 652, 1);
  kf::put_f32(d, NAV_OFS_OBS, 2.0f);
  EXPECT_TRUE(NAV_get_forced_obs(&crs));
  EXPECT_EQ(crs, 2.0f);
}

TEST_F(NavTst, ObsRegisterPreviousVnavWaypointAndRangeCheck) {
  nav_set_obs_reg(static_cast<float>(M_PI / 2), 1);
  kf::bytes r = kf::reg_get(2016);
  ASSERT_EQ(r.size(), 4u);
  uint32_t v;
  memcpy(&v, r.data(), 4);
  EXPECT_EQ(v & 1u, 1u);
  // Bit 0 belongs to the OBS flag, so it is masked off before the course is compared. A quarter
  // turn is 2^30; the negative quarter turn below is stored unsigned as three quarters of 2^32.
  EXPECT_NEAR(static_cast<double>(v & ~1u), 1073741824.0, 256.0);
  nav_set_obs_reg(static_cast<float>(-M_PI / 2), 0);
  memcpy(&v, kf::reg_get(2016).data(), 4);
  EXPECT_EQ(v & 1u, 0u);
  EXPECT_NEAR(static_cast<double>(v), 3221225472.0, 512.0) << "wrapped into one turn";

  kf::bytes rte(176 + 72 * 10, 0xFF);
  rte[8] = 6;
  // The remaining waypoints keep 0xFF in their first word and are passed over. From 5 the search
  // goes down past 4 to 3, and from 3 it looks strictly below and finds 1.
  for (uint32_t i : {1u, 3u}) memset(rte.data() + 176 + 72 * i, 0, 4);
  EXPECT_EQ(NAV_vnav_prev_rte_wpt(5, rte.data()), 3);
  EXPECT_EQ(NAV_vnav_prev_rte_wpt(3, rte.data()), 1);
  EXPECT_EQ(NAV_vnav_prev_rte_wpt(1, rte.data()), 1) << "none below: w";
  EXPECT_EQ(NAV_vnav_prev_rte_wpt(9, rte.data()), 3) << "limited by the count";

  float f = 5.0f;
  // The upper bound comes first, then the lower bound, then the substitute. The substitute is not
  // checked against the range, so -1 can mark a rejected value, NaN included.
  EXPECT_EQ(utl_range_or_set_s(&f, 10.0f, 0.0f, -1.0f), 1);
  EXPECT_EQ(f, 5.0f);
  f = NAN;
  EXPECT_EQ(utl_range_or_set_s(&f, 10.0f, 0.0f, -1.0f), 0);
  EXPECT_EQ(f, -1.0f);
  f = 11.0f;
  EXPECT_EQ(utl_range_or_set_s(&f, 10.0f, 0.0f, -1.0f), 0);
  EXPECT_EQ(f, -1.0f);
}

TEST_F(NavTst, GlideSlopeDeviationFromTheReceiversRecord) {
  nav_gs_vdi out = {0, 3.0f};
  NAV_get_gs_vdi(2, &out);
  EXPECT_EQ(out.flag, 1);
  // Unlike the VHF deviation, which is cleared when its record is missing, the glide slope
  // deviation keeps the caller's value and only the flag reports the failure.
  EXPECT_EQ(out.dev, 3.0f);
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{170, 8}, {171, 8}}), nullptr);
  // The value is a signed little-endian 16-bit number at byte 4, and 7168 makes one unit. Status
  // 0x08 raises the flag, but the deviation is still decoded. The other receiver's 0xF200 is
  // -3584, or -0.5.
  kf::iop_store_pkt(kf::IOP_STORE_B, 171, {0x08, 0, 0, 0, 0x00, 0x1C, 0, 0});   // 7168
  NAV_get_gs_vdi(3, &out);
  EXPECT_EQ(out.flag, 1);
  EXPECT_NEAR(out.dev, 1.0f, 1e-6);
  kf::iop_store_pkt(kf::IOP_STORE_B, 170, {0x00, 0, 0, 0, 0x00, 0xF2, 0, 0});   // -3584
  NAV_get_gs_vdi(2, &out);
  EXPECT_EQ(out.flag, 0);
  EXPECT_NEAR(out.dev, -0.5f, 1e-6);
}

// The mode setting is one write-back of the synchronisation record.
class NavSetMode : public NavTst {
 protected:
  void SetUp() override {
    NavTst::SetUp();
    // The mapping is dropped both before and after each test, so no test works on one left behind
    // by another.
    udb_intf_reset_mapping();
  }
  void TearDown() override {
    udb_intf_reset_mapping();
    NavTst::TearDown();
  }
  // A route of 5 legs with leg 2 active, counter 7, a parallel track on, OBS course 1.5 and a
  // desired track of 3.0 (heading reference true: no correction).
  uint8_t* region() {
    uint8_t* d = route(5, 2);
    // These starting values differ from what a mode change stores: the counter goes from 7 to 8,
    // byte 801 from 9 to 255, and the suspension from 1 to 3 or 2. An unchanged field therefore
    // shows up as a failure.
    kf::put_u8(d, NAV_OFS_USR_MOD, 7);
    kf::put_u8(d, 801, 9);
    kf::put_u8(d, 818, 1);
    kf::put_u8(d, NAV_OFS_PTK_ENBL, 1);
    kf::put_f32(d, NAV_OFS_PTK_OFST, 926.0f);
    kf::put_f32(d, NAV_OFS_OBS, 1.5f);
    kf::put_f32(d, NAV_OFS_DTK, 3.0f);
    kf::put_f32(d, NAV_OFS_DTK_RATE, 0.0f);
    return d;
  }
  static kf::bytes stored() { return stored_sync(); }
  static void sems_free() {
    // A holder of -1 means free. The check covers refused calls as well, where an early return
    // could leave a semaphore taken.
    for (uint32_t n : {uint32_t{NAV_SMPHR}, uint32_t{NAV_SMPHR2}, uint32_t{UDB_RTE_SMPHR}})
      EXPECT_EQ(kf::smphr_holder(n), -1) << n;
  }
};

TEST_F(NavSetMode, ChangingTheModeStoresItsFieldsAndTheCourse) {
  uint8_t* d = region();
  // Entering OBS takes the region's OBS course of 1.5 and sets the register's flag; leaving it
  // takes the desired track of 3.0 and clears the flag. The active leg is kept except in route
  // state 3, where it becomes 255.
  struct {
    const char* what;
    uint8_t mode_now, rte_state, set;
    uint8_t want_leg, want_state, want_susp;
    float reg_crs;
    uint8_t reg_obs;
  } cases[] = {
      {"into OBS with a leg active", 0, 1, 1, 2, 2, 3, 1.5f, 1},
      {"into OBS on a direct-to", 0, 3, 1, 255, 3, 3, 1.5f, 1},
      {"out of OBS", 1, 2, 0, 2, 2, 2, 3.0f, 0},
  };
  for (const auto& c : cases) {
    kf::put_u8(d, NAV_OFS_MODE, c.mode_now);
    kf::put_u8(d, NAV_OFS_RTE_STATE, c.rte_state);
    // Both items are removed first, so whatever is found after the call was written by this pass
    // and not by the one before.
    kf::reg_del(NAV_XFILL_TAG);
    kf::reg_del(NAV_OBS_REG_ITEM);
    kf::clear_sends();
    // The count taken before the call is the index of the first reservation the call makes, which
    // must be NAV_SMPHR2.
    size_t rsv = kf::smphr_reserves().size();
    ASSERT_TRUE(NAV_set_mode(c.set)) << c.what;
    kf::bytes r = stored();
    ASSERT_EQ(r.size(), NAV_SYNC_SIZE) << c.what;
    EXPECT_EQ(r[NAV_SYNC_MODE], c.set) << c.what;
    EXPECT_EQ(r[NAV_SYNC_ACTV_LEG], c.want_leg) << c.what;
    EXPECT_EQ(r[NAV_SYNC_RTE_STATE], c.want_state) << c.what;
    EXPECT_EQ(r[NAV_SYNC_SUSP], c.want_susp) << c.what;
    // The record receives a full turn, 2 pi, in place of a course; the real course goes only to
    // the registry item checked below.
    EXPECT_EQ(f32_at(r.data(), NAV_SYNC_CRS), 6.2831855f) << c.what;
    EXPECT_EQ(r[NAV_SYNC_B801], 255) << c.what;
    EXPECT_EQ(r[NAV_SYNC_CHG], 8) << c.what;
    EXPECT_EQ(r[NAV_SYNC_PTK_ENBL], 0) << c.what;
    EXPECT_EQ(f32_at(r.data(), NAV_SYNC_PTK_OFST), 0.0f) << c.what;
    // The registry's OBS item: the course in semicircles with the OBS flag in bit 0.
    kf::bytes reg = kf::reg_get(NAV_OBS_REG_ITEM);
    ASSERT_EQ(reg.size(), 4u) << c.what;
    const uint32_t v = utl_get_le32(reg.data());
    EXPECT_EQ(v & 1u, c.reg_obs) << c.what;
    // The factor is 2^31 / pi in single precision, so a course of 1.5 is about 1025347872. The
    // tolerance covers float rounding and the bit given up to the flag.
    EXPECT_NEAR(static_cast<double>(v & ~1u), c.reg_crs * 683565248.0, 256.0) << c.what;
    EXPECT_EQ(xfill_sends(), 1u) << c.what;
    ASSERT_GT(kf::smphr_reserves().size(), rsv);
    EXPECT_EQ(kf::smphr_reserves()[rsv].n, NAV_SMPHR2) << c.what;
    EXPECT_EQ(kf::smphr_reserves()[rsv].timeout, 5000) << c.what;
    sems_free();
  }
  EXPECT_EQ(d[NAV_OFS_MODE], 1) << "the region is the navigation task's";
  EXPECT_TRUE(logged().empty());
}

TEST_F(NavSetMode, TheModeInForceChangesOnlyTheCounterAndTheParallelTrack) {
  uint8_t* d = region();
  for (uint8_t mode : {0, 1}) {
    kf::put_u8(d, NAV_OFS_MODE, mode);
    kf::put_f32(d, 660, 0.75f);   // the OBS course the record carries in OBS mode
    kf::reg_del(NAV_OBS_REG_ITEM);
    sync_state now;
    // The snapshot is taken before the call and then given the three expected edits. Comparing the
    // whole record proves that no other byte changed.
    ASSERT_TRUE(nav_get_sync_state(&now));
    ASSERT_TRUE(NAV_set_mode(mode)) << int(mode);
    kf::bytes r = stored();
    ASSERT_EQ(r.size(), NAV_SYNC_SIZE);
    now.b[NAV_SYNC_CHG]++;
    now.b[NAV_SYNC_PTK_ENBL] = 0;
    memset(now.b + NAV_SYNC_PTK_OFST, 0, 4);
    EXPECT_EQ(0, memcmp(r.data(), now.b, NAV_SYNC_SIZE)) << int(mode);
    EXPECT_FALSE(kf::reg_has(NAV_OBS_REG_ITEM)) << "no course written, mode " << int(mode);
  }
  sems_free();
}

TEST_F(NavSetMode, RefusedWithoutFreshDataOrWhenTheRecordIsBusy) {
  region();
  // 2500 ms is past the two-second freshness limit. The refusal must come before anything is
  // stored or sent, and it leaves one log entry.
  kf::set_ms(kf::ms() + 2500);
  kf::clear_sends();
  EXPECT_FALSE(NAV_set_mode(1));
  EXPECT_FALSE(kf::reg_has(NAV_XFILL_TAG));
  EXPECT_FALSE(kf::reg_has(NAV_OBS_REG_ITEM));
  EXPECT_TRUE(kf::sends().empty());
  EXPECT_EQ(logged().size(), 1u);
  sems_free();
  // Semaphore 41 held by another task past its time-out: refused and left with its holder.
  region();
  kf::smphr_hold(NAV_SMPHR2, 12);
  EXPECT_FALSE(NAV_set_mode(1));
  EXPECT_FALSE(kf::reg_has(NAV_XFILL_TAG));
  EXPECT_EQ(kf::smphr_holder(NAV_SMPHR2), 12);
  kf::smphr_hold(NAV_SMPHR2, -1);
  // The log is not cleared between the two refusals, so the count of 2 means one entry for each.
  EXPECT_EQ(logged().size(), 2u);
}

}  // namespace

namespace {

// The requests a test sent to the navigation task with their first payload bytes.
std::vector<std::pair<uint16_t, kf::bytes>> nav_requests() {
  std::vector<std::pair<uint16_t, kf::bytes>> v;
  // Messages shorter than eight bytes are left out because the slice reads bytes 4 to 7.
  for (const kf::sent& s : kf::sends())
    if (s.to == NAV_TSK && s.data.size() >= 8) v.push_back({s.op(), kf::bytes(s.data.begin() + 4, s.data.begin() + 8)});
  return v;
}

TEST_F(NavTst, SettingRequestsGoOnlyWhileTheInterfaceIsOpen) {
  EXPECT_TRUE(NAV_set_hdg_ref(1));
  EXPECT_TRUE(NAV_set_scale(4));
  nav_intf_set_open(0);
  EXPECT_FALSE(NAV_set_hdg_ref(0));
  EXPECT_FALSE(NAV_set_scale(0));
  // The checks made while the interface is closed are EXPECT, which does not leave the test, so
  // the flag is set again even if one fails.
  nav_intf_set_open(1);
  const auto r = nav_requests();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].first, NAV_RQST_ANGLE);
  EXPECT_EQ(r[0].second[0], 1);
  EXPECT_EQ(r[1].first, NAV_RQST_SCALE);
  EXPECT_EQ(r[1].second[0], 4);
}

TEST_F(NavTst, TheSelectedCourseGoesOnlyToTheActiveWaypoint) {
  EXPECT_FALSE(NAV_set_goto_crs(1234, 0.5f)) << "no navigation data";
  route();   // toward waypoint 1234
  EXPECT_FALSE(NAV_set_goto_crs(1000, 0.5f));
  EXPECT_FALSE(NAV_set_goto_crs(1234, 255.0f));
  EXPECT_FALSE(NAV_set_goto_crs(1234, NAN));
  EXPECT_FALSE(NAV_set_goto_crs(NAV_INVALID_WPT, 0.5f));
  ASSERT_TRUE(NAV_set_goto_crs(1234, -0.5f));
  const auto r = nav_requests();
  // A count of one also shows that none of the refused calls above sent a request.
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].first, 0x8007);
  float crs;
  memcpy(&crs, r[0].second.data(), 4);
  EXPECT_EQ(crs, -0.5f);
}

}  // namespace
