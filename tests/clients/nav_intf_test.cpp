// The navigation data client: freshness, defaults without data, the state record, angles and
// distances with their extrapolation, legs and distance to go, and semaphore 40's time-out.
#include "nav_intf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "nav_fixture.h"

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

class NavIntf : public NavTest {};

TEST_F(NavIntf, FreshForTwoSecondsOrElevenHundredMillisecondsWithTheFastFlag) {
  const struct {
    uint8_t fast;
    uint32_t age;
    bool fresh;
  } cases[] = {{0, 0, true}, {0, 2000, true}, {0, 2001, false}, {1, 1100, true}, {1, 1101, false}, {1, 2000, false}};
  for (const auto& c : cases) {
    uint8_t* d = kf::nav_build_region();
    kf::put_u8(d, NAV_OFS_MODE, 7);
    kf::put_u8(d, NAV_OFS_FAST, c.fast);
    kf::nav_stamp(kf::ms() - c.age);
    EXPECT_EQ(nav_intf_is_fresh(), c.fresh) << int(c.fast) << " " << c.age;
    // A stale region answers the same defaults as a missing one.
    EXPECT_EQ(NAV_get_mode(), c.fresh ? 7 : 0) << int(c.fast) << " " << c.age;
  }
}

TEST_F(NavIntf, WithoutTheRegionEveryGetterAnswersItsDefault) {
  NAV_state_type s;
  memset(&s, 0xAA, sizeof s);
  NAV_get_state(&s);
  EXPECT_EQ(s.from_wpt, NAV_INVALID_WPT);
  EXPECT_EQ(s.to_wpt, NAV_INVALID_WPT);
  EXPECT_EQ(s.dto_wpt, NAV_INVALID_WPT);
  EXPECT_EQ(s.actv_leg, 255);
  EXPECT_EQ(s.to_from, 1);
  EXPECT_EQ(s.to_from_flag, 1);
  EXPECT_EQ(s.b101, 5);
  EXPECT_EQ(s.b803, 255);
  EXPECT_EQ(s.validity, NAV_INVALID);
  EXPECT_EQ(s.rte_state + s.mode + s.leg_cnt + s.b827 + s.arc + s.ident[0], 0);

  uint8_t copy = 9;
  EXPECT_FALSE(NAV_changed(&copy));
  EXPECT_EQ(copy, 9);
  EXPECT_FALSE(NAV_user_modified(&copy));
  EXPECT_EQ(copy, 0);
  EXPECT_EQ(NAV_hdg_ref(), 0);
  EXPECT_EQ(NAV_corr(0), 0.0f);
  EXPECT_EQ(NAV_get_actv_rte_wpt(), 255);
  EXPECT_EQ(NAV_get_actv_wpt_idx(), NAV_INVALID_WPT);
  EXPECT_EQ(nav_intf_get_sbas_bits(), 1);
  EXPECT_EQ(nav_intf_get_turn_spd(), 30.867373f);
  EXPECT_EQ(NAV_susp_mode(), 2);
  uint8_t sel, code;
  float scale = 1;
  EXPECT_FALSE(NAV_get_scale(&sel, &code, &scale));
  EXPECT_EQ(sel, 5);
  EXPECT_EQ(code, 5);
  EXPECT_EQ(scale, 0.0f);
  uint8_t setup[2];
  NAV_get_setup(setup);
  EXPECT_EQ(setup[0], 0);
  EXPECT_EQ(setup[1], 5);
  float v = 1;
  EXPECT_FALSE(NAV_get_dst(0, &v));
  EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(NAV_get_angle(1, 1, &v), 0);
  float a, b, c;
  int32_t t;
  EXPECT_FALSE(NAV_leg_data(0, &a, &b, &c, &t));
  EXPECT_EQ(a, NAV_INVALID_F);
  EXPECT_EQ(t, int32_t(NAV_NO_TIME));
  uint16_t hold = 7;
  EXPECT_FALSE(NAV_get_hold_time(&hold));
  EXPECT_EQ(hold, 0);

  // The empty active-route copy.
  std::vector<uint8_t> rte(NAV_ACTV_RTE_SIZE, 0xAA);
  nav_intf_get_actv_rte(rte.data());
  EXPECT_EQ(rte[0], 0);
  EXPECT_EQ(rte[4], 1);
  EXPECT_EQ(rte[8], 255);
  EXPECT_EQ(f32_at(rte.data(), 88), NAV_INVALID_F);
  double dbl;
  memcpy(&dbl, rte.data() + 100, 8);
  EXPECT_EQ(dbl, 1e25);
  const uint8_t* sync = rte.data() + NAV_ACTV_RTE_HDR;
  EXPECT_EQ(sync[17], 255);
  EXPECT_EQ(f32_at(sync, 40), NAV_INVALID_F);
  const uint8_t* last = sync + 116 + 72 * 129;
  EXPECT_EQ(f32_at(last, 40), NAV_INVALID_F);
  EXPECT_EQ(last[44] & last[45] & last[46] & last[47], 0xFF);
  EXPECT_EQ(last[0], 0);
}

TEST_F(NavIntf, HeadingReferenceFallsBackAndCorrectionsAreBounded) {
  const struct {
    uint8_t setup, b805, b126, want;
  } refs[] = {{3, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}, {2, 1, 0, 2}, {0, 2, 0, 2}, {0, 4, 0, 0}, {1, 2, 1, 1}};
  uint8_t* d = kf::nav_build_region();
  for (const auto& r : refs) {
    kf::put_u8(d, NAV_OFS_SETUP, r.setup);
    kf::put_u8(d, 805, r.b805);
    kf::put_u8(d, 126, r.b126);
    EXPECT_EQ(NAV_hdg_ref(), r.want) << int(r.setup) << " " << int(r.b805) << " " << int(r.b126);
  }
  const struct {
    uint8_t ref;
    float mag, usr, want;
  } corrs[] = {{0, 0.25f, 0.5f, 0.25f}, {2, 0.25f, -0.5f, -0.5f}, {1, 0.25f, 0.5f, 0.0f},
               {0, NaN, 0.5f, 0.0f},    {0, 3.2f, 0.5f, 0.0f},    {2, 0.0f, -3.2f, 0.0f}};
  for (const auto& c : corrs) {
    kf::put_f32(d, NAV_OFS_MAG_VAR, c.mag);
    kf::put_f32(d, NAV_OFS_USR_VAR, c.usr);
    EXPECT_EQ(NAV_corr(c.ref), c.want) << int(c.ref) << " " << c.mag << " " << c.usr;
  }
}

TEST_F(NavIntf, SingleFieldGetters) {
  uint8_t* d = kf::nav_build_region();
  for (auto [leg, want] : {std::pair{0, 0}, {99, 99}, {100, 255}, {254, 255}, {255, 255}}) {
    kf::put_u8(d, NAV_OFS_ACTV_LEG, uint8_t(leg));
    EXPECT_EQ(NAV_get_actv_rte_wpt(), want) << leg;
  }
  for (auto [spd, want] : {std::pair{10.0f, 30.867373f}, {100.0f, 100.0f}, {500.0f, 180.05968f}, {NaN, 180.05968f}}) {
    kf::put_f32(d, NAV_OFS_TURN_SPD, spd);
    EXPECT_EQ(nav_intf_get_turn_spd(), want) << spd;
  }
  kf::put_u8(d, NAV_OFS_CHG, 4);
  uint8_t copy = 3;
  EXPECT_TRUE(NAV_changed(&copy));
  EXPECT_EQ(copy, 4);
  EXPECT_FALSE(NAV_changed(&copy));
  // Seconds in the hold, rounded to the nearest.
  kf::nav_stamp(kf::ms());
  kf::put_u32(d, NAV_OFS_HOLD_T0, kf::ms() - 61499);
  uint16_t s = 0;
  EXPECT_TRUE(NAV_get_hold_time(&s));
  EXPECT_EQ(s, 61);
  kf::put_u32(d, NAV_OFS_HOLD_T0, kf::ms() - 61500);
  EXPECT_TRUE(NAV_get_hold_time(&s));
  EXPECT_EQ(s, 62);
  // Suspension: none without a replaced leg, OBS in mode 1, else the task's byte.
  EXPECT_EQ(NAV_susp_mode(), 2);
  kf::put_u8(d, NAV_OFS_REPL_IDX, 3);
  kf::put_u8(d, 818, 7);
  EXPECT_EQ(NAV_susp_mode(), 7);
  kf::put_u8(d, NAV_OFS_MODE, 1);
  EXPECT_EQ(NAV_susp_mode(), 3);
}

TEST_F(NavIntf, StateOfRouteDirectToAndNoNavigation) {
  uint8_t* d = route(5, 2);
  memcpy(d + NAV_OFS_IDENT, "KIXD-RWY-27XYZ", 12);
  kf::put_u8(d, NAV_OFS_ACTV_TYPE, 16);
  kf::put_u8(d, NAV_OFS_TO_FROM, 1);
  kf::put_u8(d, 803, 6);
  NAV_state_type s;
  NAV_get_state(&s);
  EXPECT_EQ(s.validity, NAV_VALID);
  EXPECT_EQ(s.rte_state, 1);
  EXPECT_EQ(s.from_wpt, 1233u);
  EXPECT_EQ(s.to_wpt, 1234u);
  EXPECT_EQ(s.dto_wpt, NAV_INVALID_WPT);
  EXPECT_EQ(s.actv_leg, 2);
  EXPECT_EQ(s.leg_cnt, 5);
  EXPECT_EQ(s.arc, 1);
  EXPECT_EQ(s.b803, 6);
  EXPECT_EQ(s.to_from_flag, 1);
  EXPECT_STREQ(s.ident, "KIXD-RWY-27");

  // The to/from flag is forced clear by byte 4 unless the state is degraded.
  kf::put_u8(d, NAV_OFS_FLAG4, 1);
  NAV_get_state(&s);
  EXPECT_EQ(s.to_from, 1);
  EXPECT_EQ(s.to_from_flag, 0);
  kf::put_u8(d, 817, 1);
  NAV_get_state(&s);
  EXPECT_EQ(s.validity, NAV_DEGRADED);
  EXPECT_EQ(s.to_from_flag, 1);
  kf::put_u8(d, 817, 0);

  // Direct-to on the route (821 set, the direct-to waypoint is the active one).
  kf::put_u8(d, 821, 1);
  kf::put_u32(d, NAV_OFS_DTO_WPT, 1234);
  kf::put_u8(d, 804, 4);
  NAV_get_state(&s);
  EXPECT_EQ(s.rte_state, 2);
  EXPECT_EQ(s.validity, NAV_VALID);
  EXPECT_EQ(s.from_wpt, NAV_INVALID_WPT);
  EXPECT_EQ(s.to_wpt, 1234u);
  EXPECT_EQ(s.dto_wpt, 1234u);
  EXPECT_EQ(s.actv_leg, 4);   // byte 804, which differs from the active leg
  EXPECT_EQ(s.leg_cnt, 5);
  EXPECT_EQ(s.b803, 255);
  EXPECT_EQ(s.arc, 0);

  // Direct-to off the route: leg 0 of 1, degraded.
  kf::put_u32(d, NAV_OFS_DTO_WPT, 777);
  kf::put_u8(d, 804, 0xFF);
  NAV_get_state(&s);
  EXPECT_EQ(s.rte_state, 3);
  EXPECT_EQ(s.validity, NAV_DEGRADED);
  EXPECT_EQ(s.actv_leg, 0);
  EXPECT_EQ(s.leg_cnt, 1);
  EXPECT_EQ(s.to_wpt, 777u);

  // Nothing to navigate: invalid.
  kf::put_u8(d, 821, 0);
  kf::put_u8(d, NAV_OFS_RTE_STATE, 0);
  NAV_get_state(&s);
  EXPECT_EQ(s.rte_state, 0);
  EXPECT_EQ(s.validity, NAV_INVALID);
  EXPECT_EQ(s.actv_leg, 255);
  EXPECT_EQ(s.leg_cnt, 0);
  EXPECT_EQ(s.to_wpt, NAV_INVALID_WPT);
}

TEST_F(NavIntf, ValidityRules) {
  const struct {
    const char* what;
    uint32_t at;
    uint8_t v;
    uint8_t want;
  } cases[] = {
      {"usable", 0, 0, NAV_VALID},
      {"673 without the fast flag", 673, 1, NAV_INVALID},
      {"676 clear", 676, 0, NAV_INVALID},
      {"approach leg limit passed", 110, 4, NAV_INVALID},
      {"825 set", 825, 1, NAV_DEGRADED},
  };
  for (const auto& c : cases) {
    uint8_t* d = route();
    if (c.at) kf::put_u8(d, c.at, c.v);
    NAV_state_type s;
    NAV_get_state(&s);
    EXPECT_EQ(s.validity, c.want) << c.what;
  }
  // The approach rule only while byte 97 is clear and the active leg reached byte 14902.
  uint8_t* d = route();
  kf::put_u8(d, 110, 4);
  kf::put_u8(d, 14902, 3);
  NAV_state_type s;
  NAV_get_state(&s);
  EXPECT_EQ(s.validity, NAV_VALID);
  kf::put_u8(d, 14902, 1);
  kf::put_u8(d, 97, 1);
  NAV_get_state(&s);
  EXPECT_EQ(s.validity, NAV_VALID);
}

TEST_F(NavIntf, DistancesExtrapolateAndClip) {
  uint8_t* d = route();
  kf::put_u32(d, NAV_OFS_ATK_TS, kf::ms() - 500);
  kf::put_f32(d, NAV_OFS_ATK, -5.0f);
  kf::put_f32(d, NAV_OFS_ATK_RATE, 0.0f);
  kf::put_u8(d, NAV_OFS_TO_FROM, 1);
  float v = 1;
  EXPECT_TRUE(NAV_get_dst(0, &v));
  EXPECT_EQ(v, 0.0f);
  kf::put_u8(d, NAV_OFS_TO_FROM, 0);
  EXPECT_TRUE(NAV_get_dst(0, &v));
  EXPECT_EQ(v, -5.0f);
  // base + rate * 0.5 s
  kf::put_f32(d, NAV_OFS_WPT_DST, 100.0f);
  kf::put_f32(d, NAV_OFS_WPT_DST_RATE, -300.0f);
  EXPECT_TRUE(NAV_get_dst(1, &v));
  EXPECT_FLOAT_EQ(v, 50.0f);
  kf::put_f32(d, NAV_OFS_WPT_DST_RATE, -400.0f);
  EXPECT_TRUE(NAV_get_dst(1, &v));
  EXPECT_FLOAT_EQ(v, 100.0f);   // |100 - 200|
  kf::put_f32(d, NAV_OFS_XTK, 30.0f);
  kf::put_f32(d, NAV_OFS_XTK_RATE, 4.0f);
  EXPECT_TRUE(NAV_get_dst(2, &v));
  EXPECT_FLOAT_EQ(v, 32.0f);
  EXPECT_FALSE(NAV_get_dst(3, &v));
  EXPECT_EQ(v, 0.0f);
  // Not while a heading-to-manual leg is active, nor with an invalid state.
  kf::put_u8(d, NAV_OFS_ACTV_TYPE, NAV_LEG_TYPE_HM);
  EXPECT_FALSE(NAV_get_dst(2, &v));
  kf::put_u8(d, NAV_OFS_ACTV_TYPE, 0);
  kf::put_u8(d, 676, 0);
  EXPECT_FALSE(NAV_get_dst(2, &v));
}

TEST_F(NavIntf, AnglesTakeTheHeadingCorrectionAndWrap) {
  uint8_t* d = route();
  kf::put_f32(d, NAV_OFS_MAG_VAR, -0.25f);
  kf::put_f32(d, NAV_OFS_DTK, 3.0f);
  kf::put_f32(d, NAV_OFS_DTK_RATE, 0.1f);
  kf::put_u32(d, NAV_OFS_ATK_TS, kf::ms() - 1000);
  float v = 0;
  EXPECT_EQ(NAV_get_angle(1, 0, &v), 1);
  EXPECT_NEAR(v, 3.0 + 0.1 + 0.25 - 2 * M_PI, 1e-5);
  EXPECT_EQ(NAV_get_angle(1, 1, &v), 1);
  EXPECT_NEAR(v, 3.1, 1e-5);
  // The bearing has its own time stamp; none while a heading leg is active.
  kf::put_f32(d, NAV_OFS_BRG, 1.0f);
  kf::put_f32(d, NAV_OFS_BRG_RATE, -0.5f);
  kf::put_u32(d, NAV_OFS_BRG_TS, kf::ms() - 2000);
  EXPECT_EQ(NAV_get_angle(0, 1, &v), 1);
  EXPECT_NEAR(v, 0.0, 1e-6);
  kf::put_u8(d, NAV_OFS_ACTV_TYPE, 19);
  EXPECT_EQ(NAV_get_angle(0, 1, &v), 0);
  kf::put_u8(d, NAV_OFS_ACTV_TYPE, 0);
  // Track angle error: no correction; its result is byte 677.
  kf::put_f32(d, NAV_OFS_DTK_NOW, -3.0f);
  kf::put_f32(d, NAV_OFS_GND_TRK, 3.0f);
  kf::put_u8(d, 677, 0);
  EXPECT_EQ(NAV_get_angle(2, 0, &v), 0);
  EXPECT_NEAR(v, -6.0 + 2 * M_PI, 1e-5);
  EXPECT_EQ(NAV_get_angle(7, 0, &v), 0);
}

TEST_F(NavIntf, DistanceToGoSumsTheLaterLegs) {
  uint8_t* d = route(4, 1, 1000.0f);
  kf::put_f32(d, NAV_OFS_LEGS + NAV_LEG_SIZE * 3 + NAV_LEG_OFS_LEN, 2500.0f);
  kf::put_u8(d, NAV_OFS_SPD_VALID, 1);
  kf::put_f32(d, NAV_OFS_GS, 100.0f);
  float m = 0;
  int32_t s = 0;
  EXPECT_TRUE(nav_intf_get_rte_wpt_dst(3, &m, &s));
  EXPECT_EQ(m, 500.0f + 1000.0f + 2500.0f);
  EXPECT_EQ(s, 40);
  EXPECT_TRUE(nav_intf_get_dest_dst(&m, &s));
  EXPECT_EQ(m, 4000.0f);
  EXPECT_TRUE(nav_intf_get_rte_wpt_dst(1, &m, &s));
  EXPECT_EQ(m, 500.0f);
  EXPECT_EQ(s, 5);
  // Half a second rounds up; no speed, no time.
  kf::put_f32(d, NAV_OFS_GS, 200.0f);
  EXPECT_TRUE(nav_intf_get_rte_wpt_dst(2, &m, &s));
  EXPECT_EQ(s, 8);   // 1500 / 200 = 7.5
  kf::put_f32(d, NAV_OFS_GS, 0.0f);
  EXPECT_TRUE(nav_intf_get_rte_wpt_dst(2, &m, &s));
  EXPECT_EQ(s, int32_t(NAV_NO_TIME));
  kf::put_u8(d, NAV_OFS_SPD_VALID, 0);
  kf::put_f32(d, NAV_OFS_GS, 100.0f);
  EXPECT_TRUE(nav_intf_get_rte_wpt_dst(2, &m, &s));
  EXPECT_EQ(s, int32_t(NAV_NO_TIME));
  // The replacement record stands for its leg.
  kf::put_u8(d, NAV_OFS_REPL_IDX, 2);
  kf::put_f32(d, uint32_t(NAV_OFS_REPL_LEG) + NAV_LEG_OFS_LEN, 300.0f);
  EXPECT_TRUE(nav_intf_get_rte_wpt_dst(2, &m, &s));
  EXPECT_EQ(m, 800.0f);
  kf::put_u8(d, NAV_OFS_REPL_IDX, 0xFF);
  // Legs before the active one and past the last are refused.
  EXPECT_FALSE(nav_intf_get_rte_wpt_dst(0, &m, &s));
  EXPECT_FALSE(nav_intf_get_rte_wpt_dst(4, &m, &s));
  // An invalid distance to the waypoint makes the distance 0.
  kf::put_f32(d, NAV_OFS_WPT_DST_RATE, NAV_INVALID_F);
  EXPECT_TRUE(nav_intf_get_rte_wpt_dst(3, &m, &s));
  EXPECT_EQ(m, 0.0f);
  kf::put_f32(d, NAV_OFS_WPT_DST_RATE, 0.0f);

  // With a heading-to-manual leg active only the later legs count; the public getter refuses.
  kf::put_u8(d, NAV_OFS_ACTV_TYPE, NAV_LEG_TYPE_HM);
  EXPECT_FALSE(nav_intf_get_rte_wpt_dst(3, &m, &s));
  float leg_dst, crs;
  EXPECT_TRUE(NAV_leg_data(3, &leg_dst, &crs, &m, &s));
  EXPECT_EQ(m, 3500.0f);
}

TEST_F(NavIntf, LegDataOfTheActiveAndLaterLegs) {
  uint8_t* d = route(4, 1);
  kf::put_u8(d, NAV_OFS_SETUP, 1);   // true
  kf::put_f32(d, NAV_OFS_DTK, 1.0f);
  uint8_t* leg2 = d + NAV_OFS_LEGS + NAV_LEG_SIZE * 2;
  kf::put_u16(leg2, NAV_LEG_OFS_CRS, static_cast<uint16_t>(int16_t(-9000)));   // -90 degrees
  kf::put_u16(leg2, NAV_LEG_OFS_VAR, 1000);                                    // 10 degrees east
  float leg_dst, crs, dtg;
  int32_t s;
  EXPECT_TRUE(NAV_leg_data(1, &leg_dst, &crs, &dtg, &s));
  EXPECT_EQ(leg_dst, 500.0f);
  EXPECT_NEAR(crs, 1.0, 1e-6);
  EXPECT_TRUE(NAV_leg_data(2, &leg_dst, &crs, &dtg, &s));
  EXPECT_EQ(leg_dst, 1000.0f);
  EXPECT_NEAR(crs, -M_PI / 2, 1e-6);
  EXPECT_EQ(dtg, 1500.0f);
  // Magnetic: the leg's variation comes off.
  kf::put_u8(d, NAV_OFS_SETUP, 0);
  kf::put_u8(d, 126, 1);
  EXPECT_TRUE(NAV_leg_data(2, &leg_dst, &crs, &dtg, &s));
  EXPECT_NEAR(crs, -M_PI / 2 - M_PI / 18, 1e-6);
  // Before the active leg: false, every output invalid.
  leg_dst = crs = dtg = 0;
  s = 0;
  EXPECT_FALSE(NAV_leg_data(0, &leg_dst, &crs, &dtg, &s));
  EXPECT_EQ(leg_dst, NAV_INVALID_F);
  EXPECT_EQ(crs, NAV_INVALID_F);
  EXPECT_EQ(dtg, NAV_INVALID_F);
  EXPECT_EQ(s, int32_t(NAV_NO_TIME));
}

TEST_F(NavIntf, LegsPositionsHoldsAndParallelTrack) {
  uint8_t* d = route(3, 0);
  uint8_t* l1 = d + NAV_OFS_LEGS + NAV_LEG_SIZE;
  kf::put_f32(l1, NAV_LEG_OFS_START, 0.5f);
  kf::put_f32(l1, NAV_LEG_OFS_START + 4, -1.0f);
  kf::put_f32(l1, NAV_LEG_OFS_END, 0.25f);
  kf::put_f32(l1, NAV_LEG_OFS_END + 4, 1.0f);
  kf::put_u8(l1, NAV_LEG_OFS_TYPE, 12);
  kf::put_u8(l1, NAV_LEG_OFS_PTK, 1);
  int32_t a[2], b[2];
  EXPECT_TRUE(nav_intf_get_leg_posn(1, a, b));
  EXPECT_NEAR(a[0], 0.5 * 683565275.58, 200);
  EXPECT_NEAR(a[1], -683565275.58, 200);
  EXPECT_NEAR(b[0], 0.25 * 683565275.58, 200);
  EXPECT_FALSE(nav_intf_get_leg_posn(3, a, b));
  EXPECT_TRUE(nav_intf_is_leg_hold(1));
  EXPECT_FALSE(nav_intf_is_leg_hold(0));
  EXPECT_FALSE(nav_intf_is_leg_hold(3));
  EXPECT_FALSE(NAV_is_leg_ptk(1));
  kf::put_u8(d, NAV_OFS_PTK_ENBL, 1);
  kf::put_f32(d, NAV_OFS_PTK_OFST, 1852.0f);
  EXPECT_TRUE(NAV_is_leg_ptk(1));
  EXPECT_FALSE(NAV_is_leg_ptk(0));
  float ofst = 0;
  EXPECT_EQ(nav_intf_get_ofst(&ofst), 1);
  EXPECT_EQ(ofst, 1852.0f);
}

// A cleared open flag sends the clients down their closed path over a mapped, fresh region, as
// if nothing were mapped; setting it again gives the region's data back.
TEST_F(NavIntf, ClosedInterfaceAnswersTheDefaultsOverAFreshRegion) {
  struct Reopen {
    ~Reopen() { nav_intf_set_open(1); }
  } reopen;
  ASSERT_EQ(nav_intf_is_open(), 1) << "open unless a test clears it";
  uint8_t* d = kf::nav_build_region();
  kf::put_u8(d, NAV_OFS_MODE, 7);
  kf::nav_stamp(kf::ms());
  ASSERT_EQ(NAV_get_mode(), 7);
  nav_intf_set_open(0);
  EXPECT_EQ(nav_intf_is_open(), 0);
  EXPECT_FALSE(nav_intf_is_attached());
  EXPECT_FALSE(nav_intf_is_fresh());
  EXPECT_EQ(NAV_get_mode(), 0);
  NAV_state_type s;
  NAV_get_state(&s);
  EXPECT_EQ(s.validity, NAV_INVALID);
  nav_intf_set_open(2);   // any nonzero value opens it
  EXPECT_EQ(nav_intf_is_open(), 1);
  EXPECT_EQ(NAV_get_mode(), 7);
}

TEST_F(NavIntf, UnmappedRegionGivesStandardRateTurnsAndNoHolds) {
  // Standard rate (3 degrees a second) when nothing is mapped.
  EXPECT_NEAR(nav_intf_get_turn_rad(60.0f), 60.0 * 60 / M_PI, 1e-3);
  EXPECT_FALSE(nav_intf_is_leg_hold(0));
  uint8_t* d = route();
  ASSERT_TRUE(nav_intf_is_fresh());
  kf::put_f32(d, NAV_OFS_LAT_ACC, 1.0f);   // below v^2 / r = 3.14 m/s^2
  EXPECT_NEAR(nav_intf_get_turn_rad(60.0f), 3600.0, 1e-2);
  kf::put_f32(d, NAV_OFS_LAT_ACC, 5.0f);
  EXPECT_NEAR(nav_intf_get_turn_rad(60.0f), 60.0 * 60 / M_PI, 1e-3);
  kf::put_f32(d, NAV_OFS_LAT_ACC, 0.0f);   // no limit rather than an endless radius
  EXPECT_NEAR(nav_intf_get_turn_rad(60.0f), 60.0 * 60 / M_PI, 1e-3);
}

TEST_F(NavIntf, SemaphoreTimeOutAnswersDefaultsAndReleasesNothing) {
  uint8_t* d = route();
  kf::put_f32(d, NAV_OFS_XTK, 30.0f);
  kf::smphr_hold(NAV_SMPHR, 5);   // the navigation task holds it
  NAV_state_type s;
  NAV_get_state(&s);
  EXPECT_EQ(s.validity, NAV_INVALID);
  EXPECT_EQ(s.to_wpt, NAV_INVALID_WPT);
  float v = 1;
  EXPECT_FALSE(NAV_get_dst(2, &v));
  std::vector<uint8_t> rte(NAV_ACTV_RTE_SIZE);
  nav_intf_get_actv_rte(rte.data());
  EXPECT_EQ(rte[8], 255);
  EXPECT_EQ(kf::smphr_holder(NAV_SMPHR), 5);
  for (const kf::smphr_rsv& r : kf::smphr_reserves()) EXPECT_EQ(r.timeout, int32_t(NAV_SMPHR_TIMEOUT));
  // Obtained, it is released again after the copy.
  kf::smphr_hold(NAV_SMPHR, -1);
  EXPECT_TRUE(NAV_get_dst(2, &v));
  EXPECT_EQ(v, 30.0f);
  EXPECT_EQ(kf::smphr_holder(NAV_SMPHR), -1);
}

TEST_F(NavIntf, EastNorthDifferenceUsesTheRegionsFactorsNearTheirLatitude) {
  const float from[2] = {0.7f, -1.6f};
  const float to[2] = {0.7001f, -1.5999f};
  float ne[2];
  nav_posn_diff_ne(from, to, ne);
  // The ellipsoid at 40.1 degrees: 6.3619e6 m per radian north, 4.8849e6 east.
  EXPECT_NEAR(ne[1], 636.19, 1.0);
  EXPECT_NEAR(ne[0], 488.49, 1.0);
  uint8_t* d = kf::nav_build_region();
  kf::put_f32(d, NAV_OFS_FCTR_LAT, 0.7f);
  kf::put_f32(d, NAV_OFS_EAST_FCTR, 1e6f);
  kf::put_f32(d, NAV_OFS_NRTH_RAD, 2e6f);
  nav_posn_diff_ne(from, to, ne);
  EXPECT_NEAR(ne[0], 100.0, 0.05);
  EXPECT_NEAR(ne[1], 200.0, 0.05);
  // Beyond 0.0014486 rad from the cached latitude the ellipsoid is used again.
  kf::put_f32(d, NAV_OFS_FCTR_LAT, 0.69f);
  nav_posn_diff_ne(from, to, ne);
  EXPECT_NEAR(ne[0], 488.49, 1.0);
  // Across the date line the longitude difference wraps.
  const float w[2] = {0.0f, 3.14f}, e[2] = {0.0f, -3.14f};
  nav_posn_diff_ne(w, e, ne);
  EXPECT_NEAR(ne[0], (2 * M_PI - 6.28) * 6378137, 5);
}

}  // namespace

namespace {

TEST_F(NavIntf, DestinationIdAndLegLengthOnARouteAndOffADirectTo) {
  EXPECT_EQ(nav_intf_get_dest_id(), 0x3FFFFu) << "no region";
  float len = -1;
  EXPECT_FALSE(nav_intf_get_leg_dist(1, &len));
  uint8_t* d = route(4, 1, 1200.0f);
  kf::put_u32(d, NAV_OFS_DEST_ID, 4321);
  EXPECT_EQ(nav_intf_get_dest_id(), 4321u);
  ASSERT_TRUE(nav_intf_get_leg_dist(3, &len));
  EXPECT_FLOAT_EQ(len, 1200.0f);
  EXPECT_FALSE(nav_intf_get_leg_dist(4, &len)) << "past the leg count";
  // A direct-to off the route: from the position at +1372 to the active leg's end, 0.01 rad north.
  kf::put_u8(d, NAV_OFS_RTE_STATE, 3);
  kf::put_f32(d, NAV_OFS_SYNC_POSN, 0.68f);
  kf::put_f32(d, NAV_OFS_SYNC_POSN + 4, -1.65f);
  uint8_t* leg = d + NAV_OFS_LEGS + NAV_LEG_SIZE * 1;
  kf::put_f32(leg, NAV_LEG_OFS_END, 0.69f);
  kf::put_f32(leg, NAV_LEG_OFS_END + 4, -1.65f);
  NAV_state_type st;
  NAV_get_state(&st);
  ASSERT_EQ(st.rte_state, 3);
  ASSERT_TRUE(nav_intf_get_leg_dist(3, &len));
  EXPECT_NEAR(len, 0.01f * 6371000.0f, 0.01f * 6371000.0f * 0.004f);
  // Nothing active: no length.
  kf::put_u8(d, NAV_OFS_RTE_STATE, 0);
  EXPECT_FALSE(nav_intf_get_leg_dist(1, &len));
  // A stale region gives no destination.
  kf::nav_stamp(kf::ms() - 60000);
  EXPECT_EQ(nav_intf_get_dest_id(), 0x3FFFFu);
}

}  // namespace
