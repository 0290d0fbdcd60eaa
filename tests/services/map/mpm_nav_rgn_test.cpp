// The map task's navigation-region readers: defaults of a missing or stale region, the turn and
// pattern records copied under semaphore 40, the procedure-turn fix walk, and the bounds kept on
// the leg numbers and counts that the navigation task publishes.
#include <cmath>

#include "geo_cnvt.h"
#include "cdp_freq_intf.h"
#include "map_snsr.h"
#include "mpm_fixture.h"
#include "nav_geo.h"
#include "nav_intf.h"
#include "nav_map_rgn.h"

namespace {

// Semicircles per radian, 2^31 / pi: the half turn spans the whole int32_t range, so pi itself
// would scale to 2147483648, one more than INT32_MAX.
constexpr double SCIR = 683565275.5764301;

class MpmNavRgn : public MpmTest {
 protected:
  void SetUp() override {
    MpmTest::SetUp();
    nav_intf_reset_mapping();
    kf::set_ms(100000);
  }
  void TearDown() override {
    nav_intf_reset_mapping();
    MpmTest::TearDown();
  }
  // Writes just the type, waypoint id and position of record i, so the rest of the record keeps
  // what it held. There is no check of i against the leg count, which lets the tests place valid
  // legs past it.
  static void put_leg(uint8_t* d, uint32_t i, uint8_t type, uint32_t wpt, int32_t lat, int32_t lon) {
    uint32_t at = NAV_OFS_LEGS + NAV_LEG_SIZE * i;
    kf::put_u8(d, at + 21, type);
    kf::put_u32(d, at + 44, wpt);
    kf::put_u32(d, at + 56, static_cast<uint32_t>(lat));
    kf::put_u32(d, at + 60, static_cast<uint32_t>(lon));
  }
  // An 84-byte navigation element at `at`: a line, or an arc (kind 16) with centre and radius.
  static void put_elem(uint8_t* d, uint32_t at, bool arc, float lat0, float lon0, float lat1, float lon1) {
    // Byte 1 at 0 marks the slot as filled and 0xFF as empty. Byte 0 is left alone here; the tests
    // set it on a block's first element to empty the whole block.
    kf::put_u8(d, at + 1, 0);
    kf::put_u8(d, at + 25, arc ? 16 : 1);
    kf::put_u8(d, at + 27, 2);
    kf::put_f32(d, at + 52, lat0);
    kf::put_f32(d, at + 56, lon0);
    kf::put_f32(d, at + 60, lat1);
    kf::put_f32(d, at + 64, lon1);
    // Radius and centre are written for a line too, so that a reader that fails to ignore them for
    // lines is noticed. The centre is just the midpoint and doesn't fit the radius geometrically.
    kf::put_f32(d, at + 68, 1000.0f);
    kf::put_f32(d, at + 72, (lat0 + lat1) / 2);
    kf::put_f32(d, at + 76, (lon0 + lon1) / 2);
  }
  // The log of reserves also holds earlier ones, so a test compares the count before and after a
  // call.
  static size_t reserves_of_40() {
    size_t n = 0;
    for (const kf::smphr_rsv& r : kf::smphr_reserves()) n += r.n == NAV_SMPHR;
    return n;
  }
  // Truncates toward zero, as the expected values need: 0.5 gives 341782637. The angle must stay
  // inside the half turn or the cast overflows.
  static int32_t scir(double rad) { return static_cast<int32_t>(rad * SCIR); }
};

// The first pass runs without a region, the second with one that has aged 60 s. Mode 3 and a valid
// turn are stored in the aged one, so answering the defaults there proves that its age is checked.
TEST_F(MpmNavRgn, MissingOrStaleRegionGivesTheDefaults) {
  uint8_t blk[NAV_MAP_BLK108_SIZE];
  mpm_arc turn{};
  nav_map_pt_pattern pt{};
  nav_map_hold_pattern hold{};
  float outbound = 0.0f;
  for (int stale = 0; stale < 2; ++stale) {
    if (stale) {
      uint8_t* d = kf::nav_build_region();
      kf::put_u8(d, 104, 3);
      kf::put_u8(d, 23032 + 5, 1);
      kf::set_ms(kf::ms() + 60000);
    }
    EXPECT_EQ(nav_intf_get_mode_byte(), 1) << stale;
    // The filler differs from the defaults, so the values checked below must have been written by
    // this call.
    memset(blk, 0xAA, sizeof blk);
    nav_intf_get_blk108(blk);
    EXPECT_EQ(blk[4], 1);
    EXPECT_EQ(blk[8], 255);
    EXPECT_EQ(utl_get_le32(blk + 20), 0xFFFFFFFFu);
    float f;
    memcpy(&f, blk + 24, 4);
    EXPECT_EQ(f, 1e25f);
    EXPECT_FALSE(nav_intf_get_turn(&turn));
    EXPECT_FALSE(nav_intf_get_pt_pattern(50.0f, 7, 1, &pt));
    EXPECT_EQ(pt.count, 0);
    EXPECT_FALSE(nav_intf_get_hold_pattern(50.0f, &outbound, 1, &hold));
    EXPECT_EQ(hold.hold_count + hold.entry_count, 0);
    EXPECT_EQ(outbound, 1e25f);
  }
  float alt = 0.0f;
  uint8_t valid = 9;
  pvt_get_gps_alt(&alt, &valid);
  EXPECT_EQ(alt, 1e25f);
  EXPECT_EQ(valid, 0);
  EXPECT_FALSE(prx_get_hgt_above_ref(&alt)) << "no proximity region";
  uint8_t trfc[1228] = {};
  // A marker that a refused read must leave in the caller's buffer.
  trfc[0] = 0x5A;
  EXPECT_FALSE(iop_tcas_get_trfc_blk(trfc)) << "no traffic unit connected";
  EXPECT_EQ(trfc[0], 0x5A);
}

TEST_F(MpmNavRgn, FreshRegionIsCopiedUnderSemaphore40) {
  uint8_t* d = kf::nav_build_region();
  kf::put_u8(d, 104, 3);
  // A byte's value is its own index, so a shifted or shortened copy fails at the first wrong byte.
  for (uint32_t i = 0; i < NAV_MAP_BLK108_SIZE; ++i) kf::put_u8(d, NAV_OFS_RTE_HDR + i, static_cast<uint8_t>(i));
  EXPECT_EQ(nav_intf_get_mode_byte(), 3);
  uint8_t blk[NAV_MAP_BLK108_SIZE];
  const size_t before = reserves_of_40();
  nav_intf_get_blk108(blk);
  // One reserve for the whole block: a copy split over several could mix two states of the
  // publisher.
  EXPECT_EQ(reserves_of_40(), before + 1);
  EXPECT_EQ(kf::smphr_holder(NAV_SMPHR), -1) << "released after the copy";
  for (uint32_t i = 0; i < NAV_MAP_BLK108_SIZE; ++i) ASSERT_EQ(blk[i], i);
  // Another task holding 40: the copy times out and the defaults are answered.
  kf::smphr_hold(NAV_SMPHR, 20);
  // blk[8] still holds 8 from the good copy, so 255 shows that a timeout overwrites the block
  // instead of leaving old data in it.
  nav_intf_get_blk108(blk);
  EXPECT_EQ(blk[8], 255);
  kf::smphr_hold(NAV_SMPHR, -1);

  // The correction of the user's heading reference, in semicircles.
  kf::put_u8(d, NAV_OFS_SETUP, 2);
  kf::put_f32(d, NAV_OFS_USR_VAR, 0.25f);
  // The exact product 0.25 x 683565275.58 is 170891318.9; in single precision, where neighbouring
  // values are 16 apart at this size, it becomes 170891312.
  EXPECT_EQ(NAV_corr_scir(), 170891312);
}

TEST_F(MpmNavRgn, CurrentTurnAsAGeographicArc) {
  uint8_t* d = kf::nav_build_region();
  const uint32_t t = 23032;
  mpm_arc turn{};
  EXPECT_FALSE(nav_intf_get_turn(&turn)) << "valid byte 0";
  kf::put_u8(d, t + 0, 2);
  kf::put_u8(d, t + 5, 1);
  kf::put_f32(d, t + 44, 1000.0f);
  kf::put_f32(d, t + 112, 0.5f);
  kf::put_f32(d, t + 116, 0.2f);
  kf::put_f32(d, t + 120, 0.5f);
  kf::put_f32(d, t + 124, 0.21f);
  kf::put_f32(d, t + 20, 2000.0f);
  kf::put_f32(d, t + 80, 0.0f);     // atan2(0, 1) = 0: the start lies behind, to the south
  kf::put_f32(d, t + 84, 1.0f);
  kf::put_f32(d, t + 16, 1.5707964f);   // the end lies east
  ASSERT_TRUE(nav_intf_get_turn(&turn));
  EXPECT_EQ(turn.dir, 1);
  EXPECT_EQ(turn.major, 0);
  // 1000 m over an earth radius of 6378137 m is 0.000156786 rad, which times SCIR is 107173
  // semicircles.
  EXPECT_EQ(turn.radius, 107173);
  EXPECT_EQ(turn.cx, scir(0.5f));
  EXPECT_EQ(turn.cy, scir(0.2f));
  const float at[2] = {0.5f, 0.21f};
  float s[2], e[2];
  nav_fe_posn_ofst(at, 2000.0f, static_cast<float>(-3.14159265358979323846), s);
  nav_fe_posn_ofst(at, 2000.0f, 1.5707964f, e);
  // One float step at 0.5 rad is about 41 semicircles, so 64 allows for a single step of rounding.
  EXPECT_NEAR(turn.sx, scir(s[0]), 64);
  EXPECT_NEAR(turn.sy, scir(s[1]), 64);
  // 2000 m is about 214346 semicircles of latitude, so a margin of 200000 proves both the side and
  // the distance.
  EXPECT_LT(turn.sx, scir(0.5f) - 200000) << "south of the position";
  EXPECT_NEAR(turn.ex, scir(0.5f), 64);
  EXPECT_GT(turn.ey, scir(0.21f) + 200000) << "east of the position";
  kf::put_u8(d, t + 0, 1);
  ASSERT_TRUE(nav_intf_get_turn(&turn));
  EXPECT_EQ(turn.dir, 0);
}

// Starting at leg `from`, the walk must meet a type 15 before a type 3 or the active leg counts.
// In the first row leg 1 is the turn and leg 3 the first type 3 after it, which gives 103.
TEST_F(MpmNavRgn, ProcedureTurnFixWalk) {
  uint8_t* d = kf::nav_build_region();
  // A stale region would answer the default as well, and the rows that want 99 would pass for the
  // wrong reason.
  ASSERT_TRUE(nav_intf_is_fresh());
  struct row {
    uint8_t types[6];
    uint8_t active;
    uint8_t from;
    uint32_t want;   // waypoint id; 99 the default
  } rows[] = {
      {{1, 15, 1, 3, 1, 1}, 5, 1, 103},    // the first type 3 after the turn
      {{1, 15, 1, 1, 1, 1}, 4, 1, 104},    // no type 3: the active leg
      {{1, 1, 1, 15, 3, 1}, 2, 1, 99},     // active leg before any turn
      {{1, 15, 1, 1, 1, 1}, 255, 1, 99},   // end of the table
      {{3, 1, 1, 1, 1, 1}, 255, 0, 99},    // type 3 without a turn before it
  };
  for (const row& r : rows) {
    kf::put_u8(d, NAV_OFS_LEG_CNT, 6);
    kf::put_u8(d, 14902, r.active);
    for (uint32_t i = 0; i < 6; ++i) put_leg(d, i, r.types[i], 100 + i, 1000 * int32_t(i), -2000 * int32_t(i));
    int32_t posn[2] = {};
    EXPECT_EQ(nav_intf_pt_leg(99, r.from, posn), r.want) << int(r.active);
    // With the default id the position is still filled in, from the starting leg: row three gives
    // 1000 and -2000, those of leg 1.
    const int32_t at = r.want == 99 ? r.from : int32_t(r.want - 100);
    EXPECT_EQ(posn[0], 1000 * at);
    EXPECT_EQ(posn[1], -2000 * at);
  }
  // A leg count past the table's 100 records reads no further than record 99.
  kf::put_u8(d, NAV_OFS_LEG_CNT, 250);
  for (uint32_t i = 0; i < 100; ++i) put_leg(d, i, 1, 100 + i, 0, 0);
  // A turn at leg 0 with no type 3 and no active leg after it keeps the walk going until the table
  // ends.
  put_leg(d, 0, 15, 100, 0, 0);
  kf::put_u8(d, 14902, 255);
  int32_t posn[2];
  EXPECT_EQ(nav_intf_pt_leg(99, 0, posn), 99u);
  // Leg 180 lies below the published count of 250, so the count alone would let it through; the
  // 100 records are the limit that refuses it.
  EXPECT_EQ(nav_intf_pt_leg(99, 180, posn), 99u) << "leg beyond the table";
}

TEST_F(MpmNavRgn, PatternElementsToMapPaths) {
  uint8_t e[84] = {};
  uint8_t* d = e;
  put_elem(d, 0, true, 0.1f, 0.2f, 0.3f, 0.4f);
  nav_map_pat_elem m{};
  nav_intf_leg_to_map(&m, e);
  EXPECT_EQ(m.kind, 0);
  EXPECT_EQ(m.dir, 2);
  EXPECT_EQ(m.start[0], scir(0.1f));
  EXPECT_EQ(m.start[1], scir(0.2f));
  EXPECT_EQ(m.end[0], scir(0.3f));
  EXPECT_EQ(m.end[1], scir(0.4f));
  EXPECT_EQ(m.centre[0], scir(0.2f));
  EXPECT_EQ(m.radius, 107173);
  put_elem(d, 0, false, 0.1f, 0.2f, 0.3f, 0.4f);
  // The same m is converted again, so the zeros expected below show that the arc's direction,
  // radius and centre are cleared for a line.
  nav_intf_leg_to_map(&m, e);
  EXPECT_EQ(m.kind, 1);
  EXPECT_EQ(m.dir, 0);
  EXPECT_EQ(m.radius, 0);
  EXPECT_EQ(m.centre[0], 0);
}

// The pattern needs a type 15 leg inside both the count and the table, an active leg and a filled
// block. The refusals at the end break these conditions one at a time, restoring the count and the
// block in between.
TEST_F(MpmNavRgn, ProcedureTurnPatternFromTheRegion) {
  uint8_t* d = kf::nav_build_region();
  kf::put_u8(d, NAV_OFS_LEG_CNT, 4);
  put_leg(d, 2, 15, 77, 0, 0);
  kf::put_u8(d, NAV_OFS_ACTV_LEG, 1);
  for (uint32_t i = 0; i < 4; ++i) put_elem(d, 1404 + 84 * i, i == 1, 0.1f * i, 0.2f, 0.1f * i + 0.05f, 0.2f);
  nav_map_pt_pattern pt{};
  const struct {
    uint8_t entry;
    uint16_t mode, kind;
  } modes[] = {{0, 0, 1}, {1, 1, 1}, {2, 2, 2}, {3, 2, 2}, {4, 0, 0}, {255, 0, 0}};
  for (const auto& m : modes) {
    kf::put_u8(d, 801, m.entry);
    ASSERT_TRUE(nav_intf_get_pt_pattern(50.0f, 77, 2, &pt)) << int(m.entry);
    EXPECT_EQ(pt.count, 4);
    EXPECT_EQ(pt.mode, m.mode);
    EXPECT_EQ(pt.mode_kind, m.kind);
  }
  EXPECT_EQ(pt.elem[1].kind, 0);
  EXPECT_EQ(pt.elem[2].kind, 1);
  EXPECT_EQ(pt.elem[3].start[0], scir(0.3f));
  EXPECT_EQ(kf::smphr_holder(NAV_SMPHR), -1);

  // Not a procedure-turn leg, a leg beyond the count or the table, or the block empty.
  EXPECT_FALSE(nav_intf_get_pt_pattern(50.0f, 77, 1, &pt));
  EXPECT_EQ(pt.count, 0);
  // Record 5 is a proper turn for waypoint 77, so the leg count of 4 is what refuses it.
  put_leg(d, 5, 15, 77, 0, 0);
  EXPECT_FALSE(nav_intf_get_pt_pattern(50.0f, 77, 5, &pt)) << "beyond the leg count";
  kf::put_u8(d, NAV_OFS_LEG_CNT, 255);
  EXPECT_FALSE(nav_intf_get_pt_pattern(50.0f, 77, 120, &pt)) << "beyond the table";
  kf::put_u8(d, NAV_OFS_LEG_CNT, 4);
  kf::put_u8(d, 1404, 0xFF);
  EXPECT_FALSE(nav_intf_get_pt_pattern(50.0f, 77, 2, &pt));
  kf::put_u8(d, 1404, 0);
  kf::put_u8(d, NAV_OFS_ACTV_LEG, 255);
  EXPECT_FALSE(nav_intf_get_pt_pattern(50.0f, 77, 2, &pt)) << "no active leg";
}

// The hold's four elements lie at 1740 and its entry's at 1404. With active leg 2, the calls for
// legs 3, 2 and 1 are answered, while leg 0, two away, is refused.
TEST_F(MpmNavRgn, HoldingPatternWithItsEntry) {
  uint8_t* d = kf::nav_build_region();
  kf::put_u8(d, NAV_OFS_LEG_CNT, 5);
  put_leg(d, 2, 12, 55, 0, 0);
  kf::put_u8(d, NAV_OFS_ACTV_LEG, 2);
  for (uint32_t i = 0; i < 4; ++i) put_elem(d, 1740 + 84 * i, i % 2 == 0, 0.1f * i, 0.3f, 0.1f * i + 0.05f, 0.3f);
  for (uint32_t i = 0; i < 3; ++i) put_elem(d, 1404 + 84 * i, false, 0.01f * i, 0.1f, 0.02f, 0.1f);
  kf::put_u8(d, 1404 + 84 * 2 + 1, 0xFF);   // the third entry slot is empty
  // Byte 1396 selects the meaning of this value: at 1 it is a time, 60 s x 50 = 3000, and at 0 it
  // is handed on as the length 60.
  kf::put_f32(d, 1392, 60.0f);
  kf::put_u8(d, 1396, 1);
  kf::put_u8(d, 801, 9);
  kf::put_u8(d, 1321, 9);
  kf::put_u8(d, 807, 1);
  nav_map_hold_pattern h{};
  float outbound = 0.0f;
  ASSERT_TRUE(nav_intf_get_hold_pattern(50.0f, &outbound, 3, &h));
  EXPECT_EQ(h.hold_count, 4);
  EXPECT_EQ(h.entry_count, 0) << "no entry mode 0 to 3";
  EXPECT_FLOAT_EQ(outbound, 3000.0f) << "timed outbound leg: seconds x speed";
  EXPECT_EQ(h.hold[0].kind, 0);
  EXPECT_EQ(h.hold[1].kind, 1);

  // Byte 801 stays at 9, so the entry elements appear here because of byte 1321 alone.
  kf::put_u8(d, 1321, 2);
  ASSERT_TRUE(nav_intf_get_hold_pattern(50.0f, &outbound, 2, &h));
  EXPECT_EQ(h.entry_count, 2) << "stops at the empty slot";
  EXPECT_EQ(h.entry[1].start[0], scir(0.01f));
  kf::put_u8(d, 1396, 0);
  ASSERT_TRUE(nav_intf_get_hold_pattern(50.0f, &outbound, 1, &h));
  EXPECT_FLOAT_EQ(outbound, 60.0f);

  // The active leg is not the hold: entries only when close at ground speed.
  put_leg(d, 2, 1, 55, 0, 0);
  put_leg(d, 3, 11, 56, 0, 0);
  kf::put_u8(d, NAV_OFS_SPD_VALID, 1);
  kf::put_f32(d, NAV_OFS_GS, 50.0f);
  // At a ground speed of 50 m/s two minutes cover 6000 m: 7000 m takes 140 s and leaves the entry
  // out, 5000 m takes 100 s and brings it in.
  kf::put_f32(d, 164, 7000.0f);
  ASSERT_TRUE(nav_intf_get_hold_pattern(50.0f, &outbound, 3, &h));
  EXPECT_EQ(h.entry_count, 0) << "7000 m is beyond two minutes";
  kf::put_f32(d, 164, 5000.0f);
  ASSERT_TRUE(nav_intf_get_hold_pattern(50.0f, &outbound, 3, &h));
  EXPECT_EQ(h.entry_count, 2);

  // No hold next to the active leg, leg b away from it, a hold leg past the count, the block empty.
  EXPECT_FALSE(nav_intf_get_hold_pattern(50.0f, &outbound, 0, &h));
  EXPECT_EQ(h.hold_count, 0);
  put_leg(d, 3, 1, 56, 0, 0);
  put_leg(d, 6, 12, 56, 0, 0);
  kf::put_u8(d, NAV_OFS_ACTV_LEG, 5);
  EXPECT_FALSE(nav_intf_get_hold_pattern(50.0f, &outbound, 5, &h)) << "leg 6 is past the count";
  kf::put_u8(d, NAV_OFS_ACTV_LEG, 2);
  put_leg(d, 3, 11, 56, 0, 0);
  kf::put_u8(d, 1740, 0xFF);
  EXPECT_FALSE(nav_intf_get_hold_pattern(50.0f, &outbound, 3, &h));
  EXPECT_EQ(kf::smphr_holder(NAV_SMPHR), -1);
}

// A localizer channel has an odd 100 kHz digit below 112 MHz: 109150 has the digit 1 and passes,
// 108200 has 2 and fails, and 112100 is odd but above the band.
TEST_F(MpmNavRgn, LocalizerFrequenciesAndAngleConversions) {
  const struct {
    uint32_t khz;
    bool loc;
  } freqs[] = {{108100, true}, {108200, false}, {111950, true}, {108000, false}, {112100, false}, {109150, true}};
  for (const auto& f : freqs) EXPECT_EQ(nav_freq_is_loc(f.khz), f.loc) << f.khz;

  int32_t s = 0;
  geo_rad_to_scir(&s, 1.0);
  // Truncated, not rounded: the product is 683565275.58.
  EXPECT_EQ(s, 683565275);
  geo_rad_to_scir(&s, -1.0 - 2 * 3.14159265358979323846);
  EXPECT_EQ(s, -683565275) << "wrapped first";
  geo_rad_to_scir(&s, 3.14159265358979323846);
  // Unclamped, pi scales to 2^31, which could wrap to INT32_MIN, the value that a NaN gives below.
  EXPECT_NE(s, INT32_MIN) << "the half turn is not the invalid position";
  geo_rad_to_scir(&s, std::nan(""));
  EXPECT_EQ(s, INT32_MIN);
  float r[2];
  // 0x40000000 is 2^30, half of the half turn, so 90 degrees.
  geo_scir_to_rad_flt(r, 0x40000000, -0x40000000);
  EXPECT_NEAR(r[0], 1.5707964f, 1e-6f);
  EXPECT_NEAR(r[1], -1.5707964f, 1e-6f);
  EXPECT_NEAR(rad_to_deg360(-1.5707964f), 270.0f, 1e-3f);
  // More than a full turn is reduced first: 7 rad less 2 pi is 0.7168 rad, about 41.07 degrees.
  EXPECT_NEAR(rad_to_deg360(7.0f), (7.0f - 6.2831855f) * 57.29578f, 1e-3f);
}

}  // namespace
