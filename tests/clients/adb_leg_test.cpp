// Procedure legs: each type part decoded into the route leg with its fix references (short and
// long extensions, airport points, route-leg points), the altitude coding, the optional part,
// the leg length rule agreeing with the decoder, an invalid type ending the walk, a leg longer
// than the bytes read refused, and the hold and procedure-turn entries with their far points.
#include "adb_leg.h"

#include "adb_proc_fixture.h"
#include "nav_geo.h"
#include "nav_hold.h"
#include "nav_pt.h"
#include "utl_posn.h"
#include "rte_leg.h"
#include "utl_bytes.h"

namespace {

using adbp::alt_ft;
using adbp::alt_hft;
using adbp::bytes;
using adbp::le16;
using adbp::leg;

constexpr float DEG = 0.017453292f;

bytes cat(std::initializer_list<bytes> parts) {
  bytes b;
  for (const bytes& p : parts) adbp::add(b, p);
  return b;
}

class AdbLeg : public AdbProcTest {
 protected:
  void TearDown() override {
    adbp::sizes()[29 + RTE_LEG_RF] = 10;
    adbp::sizes()[29 + RTE_LEG_AF] = 10;
    AdbProcTest::TearDown();
  }
  // Loads one segment of legs as KAPT's list 6; the offset of its first leg.
  uint32_t load_legs(const std::vector<bytes>& legs) {
    std::map<uint32_t, bytes> lists = {{6, adbp::seg(0, 0, 0, legs)}};
    load(lists);
    return list_start(lists, 6);
  }
  static uint32_t u32(const uint8_t* leg, uint32_t at) { return utl_get_le32(leg + at); }
  static float f32(const uint8_t* leg, uint32_t at) { return rte_get_f32(leg, at); }
};

// The segment of the walk test: IF with two altitudes, CA with the optional part, CF, RF, HA with
// the time flag, HF without, then an invalid type and a leg behind it.
std::vector<bytes> walk_legs() {
  return {
      leg(RTE_LEG_IF, {0x3 << 4 | 1 << 1 | 1, 0, 3}, cat({{0x00}, alt_hft(100), alt_ft(-1000)})),
      leg(RTE_LEG_CA | 0x40, cat({le16(9000), {0x64, 0x80}}), cat({{0x0D}, alt_ft(2000)})),
      leg(RTE_LEG_CF | 0x20, cat({{0x1 << 4 | 2 << 1 | 1, 0}, le16(static_cast<uint16_t>(-4500)), le16(50 | 2u << 14)}),
          cat({le16(0), alt_hft(30)})),
      leg(RTE_LEG_RF, cat({{5 << 4, 2, 3 << 4, 0}, le16(25), le16(18000), le16(static_cast<uint16_t>(-9000))}), le16(0)),
      leg(RTE_LEG_HA, cat({{3 << 4 | 1, 0}, le16(18000), {0x50, 0x80}, le16(15)}), {0}),
      leg(RTE_LEG_HF, cat({{3 << 4 | 4 << 1, 0}, le16(0), le16(40), {0}}), {0}),
      {27},
      leg(RTE_LEG_TF, {0x3 << 4, 0, 0}, {0}),
  };
}

TEST_F(AdbLeg, WalkDecodesEachTypeAndTheSkipStepsAlike) {
  const uint32_t first = load_legs(walk_legs());
  const uint32_t a = apt();
  ASSERT_EQ(a, 1000u);
  uint8_t l[RTE_LEG_SIZE];
  uint32_t at = first;

  adb_appr_get_leg(a, &at, l);
  EXPECT_EQ(l[0], RTE_LEG_IF);
  EXPECT_EQ(u32(l, 24), vor());
  EXPECT_EQ(l[4], 1);   // another leg follows
  EXPECT_EQ(l[5], ADB_LEG_ROLE_IAF);
  EXPECT_EQ(l[6], 3);
  EXPECT_FLOAT_EQ(f32(l, 12), 3048.037f);   // 0x8064: 10000 ft
  EXPECT_EQ(l[7], 1);
  EXPECT_FLOAT_EQ(f32(l, 16), -304.8037f);  // 0x0000: -1000 ft
  EXPECT_EQ(l[8], 0);
  EXPECT_EQ(at, first + 9);

  adb_appr_get_leg(a, &at, l);
  EXPECT_EQ(l[0], RTE_LEG_CA);
  EXPECT_EQ(u32(l, 24), 0x2C04FFFFu);       // route-leg point of an airport below 0x10000
  EXPECT_FLOAT_EQ(f32(l, 28), 90 * DEG);
  EXPECT_FLOAT_EQ(f32(l, 12), 3048.037f);
  EXPECT_EQ(l[6], 1);
  EXPECT_EQ(l[5], 0);
  EXPECT_EQ(l[1], 2);                       // right turn
  EXPECT_EQ(l[3], 1);                       // O0
  EXPECT_FLOAT_EQ(f32(l, 20), 2000 * 0.3048037f);
  EXPECT_EQ(l[9], 0);
  EXPECT_EQ(at, first + 9 + 8);

  adb_appr_get_leg(a, &at, l);
  EXPECT_EQ(l[0], RTE_LEG_CF);
  EXPECT_EQ(l[2], 1);                       // H5
  EXPECT_EQ(u32(l, 24), fix());
  EXPECT_FLOAT_EQ(f32(l, 28), -45 * DEG);
  EXPECT_FLOAT_EQ(f32(l, 32), 50 * 185.1989f);
  EXPECT_EQ(l[5], ADB_LEG_ROLE_FAF);
  EXPECT_EQ(l[6], 2);
  EXPECT_FLOAT_EQ(f32(l, 12), 3000 * 0.3048037f);
  EXPECT_FLOAT_EQ(f32(l, 16), 0.0f);

  adb_appr_get_leg(a, &at, l);
  EXPECT_EQ(l[0], RTE_LEG_RF);
  EXPECT_EQ(u32(l, 24), 5u << 26 | 2u << 18 | a);   // a runway end of the airport, no extension
  EXPECT_EQ(u32(l, 28), vor());                       // centre fix
  EXPECT_FLOAT_EQ(f32(l, 32), 25 * 185.1989f);
  EXPECT_FLOAT_EQ(f32(l, 36), 180 * DEG);
  EXPECT_FLOAT_EQ(f32(l, 40), -90 * DEG);
  EXPECT_EQ(l[6], RTE_LEG_ALT_NONE);
  EXPECT_FLOAT_EQ(f32(l, 12), 0.0f);

  adb_appr_get_leg(a, &at, l);
  EXPECT_EQ(l[0], RTE_LEG_HA);
  EXPECT_FLOAT_EQ(f32(l, 36), 15.0f);       // a time, kept as stored
  EXPECT_EQ(l[32], 1);
  EXPECT_FLOAT_EQ(f32(l, 12), 8000 * 0.3048037f);
  EXPECT_EQ(l[6], 1);

  adb_appr_get_leg(a, &at, l);
  EXPECT_EQ(l[0], RTE_LEG_HF);
  EXPECT_FLOAT_EQ(f32(l, 36), 40 * 185.1989f);
  EXPECT_EQ(l[32], 0);
  EXPECT_EQ(l[5], ADB_LEG_ROLE_MAHF);

  // Type 27 is no leg and ends the walk: the TF behind it is not reached.
  adb_appr_get_leg(a, &at, l);
  EXPECT_EQ(l[0], RTE_LEG_EMPTY);
  EXPECT_EQ(l[4], 0);
  EXPECT_EQ(at, 0xFFFFFFu);
  adb_appr_get_leg(a, &at, l);
  EXPECT_EQ(l[0], RTE_LEG_EMPTY);

  // The length rule steps exactly as the decoder, with the fix role and first altitude.
  struct {
    uint8_t role;
    float alt;
    bool more;
  } want[] = {{1, 3048.037f, true},       {0, 3048.037f, true}, {2, 914.4111f, true},
              {0, 0.0f, true},            {0, 2438.4296f, true}, {4, 0.0f, true},
              {0, 1e25f, false}};
  uint32_t s = first, d = first;
  for (const auto& w : want) {
    uint8_t role = 99;
    float alt = 0;
    bool more = adb_leg_skip(&s, &role, &alt);
    adb_appr_get_leg(a, &d, l);
    EXPECT_EQ(s, d);
    EXPECT_EQ(role, w.role);
    EXPECT_FLOAT_EQ(alt, w.alt);
    EXPECT_EQ(more, w.more);
  }
}

TEST_F(AdbLeg, NoLegForABadOffsetOrAnIdThatIsNoAirport) {
  const uint32_t first = load_legs({leg(RTE_LEG_TF, {0x3 << 4, 0, 0}, {0})});
  uint8_t l[RTE_LEG_SIZE];
  struct {
    uint32_t apt, ofst;
  } cases[] = {{fix(), first}, {999, first}, {apt(), sec11 - 1}, {apt(), 0xFFFFFF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ofst);
    memset(l, 0xEE, sizeof l);
    uint32_t at = c.ofst;
    adb_appr_get_leg(c.apt, &at, l);
    EXPECT_EQ(l[0], RTE_LEG_EMPTY);
    EXPECT_EQ(l[1] | l[2] | l[3] | l[5], 0);
    EXPECT_EQ(at, c.ofst);
  }
  uint32_t at = first;
  adb_appr_get_leg(apt(), &at, l);
  EXPECT_EQ(l[0], RTE_LEG_TF);
  EXPECT_EQ(u32(l, 24), vor());
}

TEST_F(AdbLeg, RadiusInThousandthsWithALongRfPartAndALegBeyondTheBytesReadRefused) {
  adbp::sizes()[29 + RTE_LEG_RF] = 11;
  uint32_t first = load_legs({leg(RTE_LEG_RF, cat({{5 << 4, 0, 5 << 4, 0}, le16(12), le16(0), le16(0), {37}}))});
  uint8_t l[RTE_LEG_SIZE];
  uint32_t at = first;
  adb_appr_get_leg(apt(), &at, l);
  EXPECT_EQ(l[0], RTE_LEG_RF);
  EXPECT_FLOAT_EQ(f32(l, 32), (12 * 100 + 37) * 1.851989f);
  EXPECT_EQ(at, first + 12);

  // An AF part said to be 60 bytes long lies beyond the 50 bytes read.
  adbp::sizes()[29 + RTE_LEG_AF] = 60;
  first = load_legs({leg(RTE_LEG_AF, {5 << 4, 0, 5 << 4, 0}), leg(RTE_LEG_TF, {5 << 4, 0, 0})});
  at = first;
  adb_appr_get_leg(apt(), &at, l);
  EXPECT_EQ(l[0], RTE_LEG_EMPTY);
  EXPECT_EQ(at, 0xFFFFFFu);
  at = first;
  float alt = 0;
  EXPECT_FALSE(adb_leg_skip(&at, nullptr, &alt));
  EXPECT_EQ(at, 0xFFFFFFu);
  EXPECT_FLOAT_EQ(alt, 1e25f);
}

TEST_F(AdbLeg, HoldAndProcedureTurnEntriesPutTheFarPointBehindTheFix) {
  const uint32_t first = load_legs({
      leg(RTE_LEG_HA | 0x40, cat({{3 << 4 | 1, 0}, le16(9000), {0x50, 0x80}, le16(15)}), {0, 0x03, 0, 0}),
      leg(RTE_LEG_HF, cat({{3 << 4, 0}, le16(0), le16(40), {0}}), {0}),
      leg(RTE_LEG_PI | 0x40, cat({{3 << 4, 0}, le16(9000), le16(50)}), cat({le16(0), {0x02, 0, 0}})),
  });
  double vp[2];
  adb_wpt_get_posn(0, vor(), vp);
  const float fixp[2] = {static_cast<float>(vp[0]), static_cast<float>(vp[1])};
  auto far_of = [&](float d, float c) {
    std::array<float, 2> out;
    nav_direct(fixp, d, c, out.data());
    return out;
  };
  uint8_t l[RTE_LEG_SIZE], g[ADB_LEG_GEOM_SIZE];
  uint32_t at = first;

  // A hold of 15 time units inbound 090: the far point lies west of the fix.
  adb_appr_get_leg(apt(), &at, l);
  adb_leg_decode_hold(l, g);
  EXPECT_EQ(g[ADB_GEOM_OFS_TYPE], RTE_LEG_HA);
  EXPECT_EQ(g[ADB_GEOM_OFS_TURN], 1);
  EXPECT_EQ(g[ADB_GEOM_OFS_O0], 1);
  EXPECT_EQ(utl_get_le32(g + ADB_GEOM_OFS_WPT), vor());
  EXPECT_FLOAT_EQ(rte_get_f32(g, ADB_GEOM_OFS_FIX), fixp[0]);
  EXPECT_FLOAT_EQ(rte_get_f32(g, ADB_GEOM_OFS_FIX + 4), fixp[1]);
  EXPECT_FLOAT_EQ(rte_get_f32(g, ADB_GEOM_OFS_LEN), 15.0f);
  EXPECT_EQ(g[ADB_GEOM_OFS_TIME], 1);
  EXPECT_FLOAT_EQ(rte_get_f32(g, ADB_GEOM_OFS_ALT), 8000 * 0.3048037f);
  EXPECT_FLOAT_EQ(rte_get_f32(g, ADB_GEOM_OFS_ALT2), 8000 * 0.3048037f);
  auto far = far_of(15 * 113.18037f, -90 * DEG);
  EXPECT_FLOAT_EQ(rte_get_f32(g, ADB_GEOM_OFS_FAR), far[0]);
  EXPECT_FLOAT_EQ(rte_get_f32(g, ADB_GEOM_OFS_FAR + 4), far[1]);
  EXPECT_LT(far[1], fixp[1]);

  // Inbound 000 for 4 NM: the far point lies south, at the length itself.
  adb_appr_get_leg(apt(), &at, l);
  adb_leg_decode_hold(l, g);
  far = far_of(40 * 185.1989f, 180 * DEG);
  EXPECT_FLOAT_EQ(rte_get_f32(g, ADB_GEOM_OFS_FAR), far[0]);
  EXPECT_FLOAT_EQ(rte_get_f32(g, ADB_GEOM_OFS_FAR + 4), far[1]);
  EXPECT_LT(far[0], fixp[0]);
  EXPECT_EQ(g[ADB_GEOM_OFS_TIME], 0);

  // A left procedure turn from 090 turns onto 045; the far point is behind it at the distance.
  adb_appr_get_leg(apt(), &at, l);
  adb_leg_decode_pt(l, g);
  EXPECT_EQ(g[ADB_GEOM_OFS_TYPE], RTE_LEG_PI);
  EXPECT_EQ(g[ADB_GEOM_OFS_TURN], 1);
  EXPECT_FLOAT_EQ(rte_get_f32(g, ADB_GEOM_OFS_LEN), 50 * 185.1989f);
  EXPECT_FLOAT_EQ(rte_get_f32(g, ADB_GEOM_OFS_ALT), 0.0f);
  far = far_of(50 * 185.1989f, (45 - 180) * DEG);
  EXPECT_NEAR(rte_get_f32(g, ADB_GEOM_OFS_FAR), far[0], 1e-6);
  EXPECT_NEAR(rte_get_f32(g, ADB_GEOM_OFS_FAR + 4), far[1], 1e-6);

  // A leg without a fix has no far point.
  uint8_t empty[RTE_LEG_SIZE] = {RTE_LEG_EMPTY};
  adb_leg_decode_hold(empty, g);
  EXPECT_EQ(utl_get_le32(g + ADB_GEOM_OFS_WPT), 0x3FFFFu);
  EXPECT_FLOAT_EQ(rte_get_f32(g, ADB_GEOM_OFS_FAR), 0.0f);
}

TEST_F(AdbLeg, HoldAndProcedureTurnPathsOfADecodedLeg) {
  const uint32_t first = load_legs({
      leg(RTE_LEG_HF, cat({{3 << 4, 0}, le16(0), le16(40), {0}}), {0}),
      leg(RTE_LEG_PI | 0x40, cat({{3 << 4, 0}, le16(9000), le16(50)}), cat({le16(0), {0x04, 0, 0}})),
  });
  double vp[2];
  adb_wpt_get_posn(0, vor(), vp);
  const float fixp[2] = {static_cast<float>(vp[0]), static_cast<float>(vp[1])};
  int32_t fix_sc[2];
  geo_posn_rad_to_scir_pair(fix_sc, fixp);
  uint8_t l[RTE_LEG_SIZE], g[ADB_LEG_GEOM_SIZE];
  uint8_t path[NAV_HOLD_PATH_SIZE], want[NAV_HOLD_PATH_SIZE];
  uint32_t at = first;

  // The hold's path is the holding path of its decoded entry, starting at the fix.
  adb_appr_get_leg(apt(), &at, l);
  memset(path, 0xAA, sizeof path);
  memset(want, 0xAA, sizeof want);
  float len = 0, want_len = 0;
  ASSERT_TRUE(adb_leg_hold_geom(60.0f, l, &len, path));
  adb_leg_decode_hold(l, g);
  nav_hold_calc_path(60.0f, g, &want_len, want);
  EXPECT_EQ(memcmp(path, want, sizeof path), 0);
  EXPECT_FLOAT_EQ(len, 40 * 185.1989f);
  EXPECT_EQ(static_cast<int32_t>(utl_get_le32(path + NAV_HOLD_PATH_SEGS + 4)), fix_sc[0]);
  EXPECT_EQ(static_cast<int32_t>(utl_get_le32(path + NAV_HOLD_PATH_SEGS + 8)), fix_sc[1]);

  // The procedure turn's, with the exit fix passed on.
  adb_appr_get_leg(apt(), &at, l);
  const float exit[2] = {fixp[0] + 0.001f, fixp[1]};
  memset(path, 0xAA, sizeof path);
  memset(want, 0xAA, sizeof want);
  ASSERT_TRUE(adb_leg_pt_geom(60.0f, vor(), 77, exit, l, path));
  adb_leg_decode_pt(l, g);
  nav_pt_calc_path(60.0f, g, vor(), 77, exit, want);
  EXPECT_EQ(memcmp(path, want, NAV_PT_PATH_SIZE), 0);
  EXPECT_EQ(static_cast<int32_t>(utl_get_le32(path + NAV_PT_PATH_SEGS + 4)), fix_sc[0]);
  EXPECT_EQ(path[NAV_PT_PATH_SEGS + 64 + 1], 2);   // the arc turns right

  // A leg whose fix has no position draws nothing (it would circle latitude and longitude 0).
  uint8_t empty[RTE_LEG_SIZE] = {RTE_LEG_HF};
  utl_put_le32(empty + RTE_LEG_OFS_WPT, 0x3FFFF);
  memset(path, 0xAA, sizeof path);
  EXPECT_FALSE(adb_leg_hold_geom(60.0f, empty, &len, path));
  empty[0] = RTE_LEG_PI;
  EXPECT_FALSE(adb_leg_pt_geom(60.0f, 0x3FFFF, 77, exit, empty, path));
  for (uint8_t b : path) ASSERT_EQ(b, 0xAA);
}

}  // namespace
