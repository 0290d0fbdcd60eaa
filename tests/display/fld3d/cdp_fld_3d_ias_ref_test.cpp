// The airspeed tape's speed references on the kernel test double, from speed-bug records in the
// airframe cache: the lists and their order, the hiding rules, the first red speed from bugs and
// bands, and the red and yellow rules of the readout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cdp_fld_3d_ias_ref.h"
#include "fake_fixture.h"
#include "fld3d_test_util.h"
#include "iop_arfrm_cnfg.h"
#include "mon_main_intf.h"

namespace {

constexpr float KT = 1.9438f;

class IasRefs : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    mon_main_intf_reset();
    for (uint32_t i = 0; i < 30; ++i) kf::reg_set(6320 + i, kf::bytes(sizeof(SYS_bug_type), 0));
    in.floor_kt = 20.0f;
    in.ias_kt = in.hyst_kt = 100.0f;
    in.now_ms = 100000;
  }
  void TearDown() override {
    mon_main_intf_reset();
    FakeKernelTest::TearDown();
  }
  // A record: name and abbreviation, graphic, flags and speeds in knots; the pilot's enable on.
  static void bug(uint32_t i, const char* name, const char* abbr, uint32_t graphic, uint32_t flags, float dflt_kt,
                  float lo_kt = 0, float hi_kt = 0) {
    SYS_bug_type b{};
    memcpy(b.name, name, strnlen(name, sizeof b.name));
    memcpy(b.abbr, abbr, strnlen(abbr, sizeof b.abbr));
    b.graphic = graphic;
    b.general_flags = flags;
    b.dflt_speed = dflt_kt / KT;
    b.min_speed = lo_kt / KT;
    b.max_speed = hi_kt / KT;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&b);
    kf::reg_set(6320 + i, kf::bytes(p, p + sizeof b));
    kf::reg_set(2071 + i, {1});
  }
  void create() {
    iop_arfrm_cnfg_load_cache();
    cdp_fld_3d_ias_ref_create(&r);
  }
  cdp_fld_3d_ias_refs r = {};
  cdp_fld_3d_ias_in in = {};
};

TEST_F(IasRefs, ListsLeaveOutTheirInhibitedBugsAndSortByAbbreviation) {
  bug(0, "Vr", "R", 1, 0, 60);
  bug(1, "Vx", "VX", 3, SYS_REF_BUG_AIR_INHIBIT, 70);
  bug(2, "Vglide", "GLIDEXYZ", 1, SYS_REF_BUG_GROUND_PLUS_2_INHIBIT, 80);   // all 8 bytes used
  bug(3, "Vy", "VYY", 1, SYS_REF_BUG_GROUND_INHIBIT, 50);
  bug(4, "Vne band", "", 5, SYS_REF_BUG_VNE_FLAG, 0, 160, 200);
  create();
  ASSERT_EQ(r.air_cnt, 3u);
  EXPECT_EQ(r.air[0].index, 2);   // 7 characters taken of the 8
  EXPECT_EQ(r.air[1].index, 3);
  EXPECT_EQ(r.air[2].index, 0);
  ASSERT_EQ(r.gnd_cnt, 2u);
  ASSERT_EQ(r.band_cnt, 1u);
  EXPECT_NEAR(r.band[0].lo, 160.0f, 1e-3);
  SYS_bug_type b;
  ASSERT_TRUE(sys_get_bug(2, &b));
  EXPECT_EQ(cdp_fld_3d_ias_abbr_len(&b), 7u);
  // On the ground the list runs bottom-up from the slowest.
  cdp_fld_3d_ias_ref_gnd_order(&r);
  EXPECT_EQ(r.gnd[0].index, 0);
  EXPECT_EQ(r.gnd[1].index, 1);
  bug(0, "Vr", "R", 1, 0, 75);
  iop_arfrm_cnfg_load_cache();
  cdp_fld_3d_ias_ref_gnd_order(&r);
  EXPECT_EQ(r.gnd[0].index, 1);
}

TEST_F(IasRefs, HidingRules) {
  create();
  // Ground plus 2 s: hidden for 2000 ms after the on-ground flag was last seen.
  cdp_fld_3d_ias_ref_ground(&r, true, 100000);
  cdp_fld_3d_ias_ref_ground(&r, false, 100500);
  const struct {
    uint32_t now;
    bool hidden;
  } times[] = {{100500, true}, {102000, true}, {102001, false}};
  for (const auto& t : times) {
    in.now_ms = t.now;
    EXPECT_EQ(cdp_fld_3d_ias_hidden(&r, &in, SYS_REF_BUG_GROUND_PLUS_2_INHIBIT), t.hidden) << t.now;
  }
  // FL180 declutter by the barometric altitude.
  in.baro_valid = 1;
  const std::pair<float, bool> alts[] = {{5500.0f, true}, {5480.0f, false}, {5486.4f, false}};
  for (const auto& [alt, hidden] : alts) {
    in.baro_alt = alt;
    EXPECT_EQ(cdp_fld_3d_ias_hidden(&r, &in, SYS_REF_BUG_FL180_DCLTR), hidden) << alt;
  }
  in.baro_valid = 0;
  in.baro_alt = 9000.0f;
  EXPECT_FALSE(cdp_fld_3d_ias_hidden(&r, &in, SYS_REF_BUG_FL180_DCLTR));
  // Ground and air inhibits by the floor speed.
  EXPECT_FALSE(cdp_fld_3d_ias_hidden(&r, &in, SYS_REF_BUG_GROUND_INHIBIT));
  EXPECT_TRUE(cdp_fld_3d_ias_hidden(&r, &in, SYS_REF_BUG_AIR_INHIBIT));
  in.ias_kt = in.floor_kt;
  EXPECT_TRUE(cdp_fld_3d_ias_hidden(&r, &in, SYS_REF_BUG_GROUND_INHIBIT));
  EXPECT_FALSE(cdp_fld_3d_ias_hidden(&r, &in, SYS_REF_BUG_AIR_INHIBIT));
}

TEST_F(IasRefs, AVneBandTurnsTheReadoutRedFromItsLowerEdge) {
  bug(4, "Vne band", "", 5, SYS_REF_BUG_VNE_FLAG, 0, 160, 200);
  create();
  cdp_fld_3d_ias_ref_limits(&r, &in);
  EXPECT_EQ(r.first_red, 999.0f);
  cdp_ias_band shown[30];
  EXPECT_EQ(cdp_fld_3d_ias_ref_bands(&r, &in, shown), 1u);
  EXPECT_NEAR(r.first_red, 160.0f, 1e-3);
  const std::pair<float, bool> speeds[] = {{r.first_red, true}, {170.0f, true}, {159.9f, false}};
  for (const auto& [v, red] : speeds) {
    in.hyst_kt = in.ias_kt = v;
    EXPECT_EQ(cdp_fld_3d_ias_red(&r, &in), red) << v;
  }
}

TEST_F(IasRefs, ATrendReachingTheFirstRedSpeedWithinSixSecondsIsYellowFirst) {
  bug(0, "Vne", "NE", 1, SYS_REF_BUG_VNE_FLAG, 150);
  create();
  cdp_fld_3d_ias_ref_limits(&r, &in);
  EXPECT_NEAR(r.first_red, 150.0f, 1e-3);
  in.hyst_kt = in.ias_kt = 140.0f;
  const std::pair<float, bool> trends[] = {{1.0f, false}, {1.5f, false}, {1.7f, true}, {3.0f, true}};
  for (const auto& [t, yel] : trends) {
    in.trend = t;
    EXPECT_EQ(cdp_fld_3d_ias_yel(&r, &in), yel) << t;
    EXPECT_FALSE(cdp_fld_3d_ias_red(&r, &in)) << t;
  }
  // A bug the pilot has switched off does not count.
  kf::reg_set(2071, {0});
  cdp_fld_3d_ias_ref_limits(&r, &in);
  EXPECT_EQ(r.first_red, 999.0f);
}

TEST_F(IasRefs, MachAboveMmoIsRedAndUnreadLimitsStayUnset) {
  const float mmo = 0.6f;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&mmo);
  kf::reg_set(6242, kf::bytes(p, p + 4));
  create();
  EXPECT_FLOAT_EQ(r.mmo, 0.6f);
  EXPECT_EQ(r.caut_top, -1e25f);
  in.mach_valid = 1;
  in.mach = 0.6f + 0.001f;
  EXPECT_TRUE(cdp_fld_3d_ias_red(&r, &in));
  in.mach = 0.6f;
  EXPECT_FALSE(cdp_fld_3d_ias_red(&r, &in));
  in.mach_valid = 0;
  in.mach = 0.9f;
  EXPECT_FALSE(cdp_fld_3d_ias_red(&r, &in));
  // No Mmo in the cache: none is set.
  kf::reg_set(6242, {0xCC, 0xCC, 0xCC, 0xCC});
  create();
  EXPECT_EQ(r.mmo, 0.0f);
  in.mach_valid = 1;
  EXPECT_FALSE(cdp_fld_3d_ias_red(&r, &in));
}

TEST_F(IasRefs, TheLowSpeedWarningBandFollowsTheMonitorOrCollapses) {
  bug(0, "warn", "", 5, SYS_REF_BUG_LOW_AS_WARN_FLAG | SYS_REF_BUG_MON_LOW_AS_WARN_INPUT, 0, 20, 50);
  bug(1, "caut", "", 5, SYS_REF_BUG_LOW_AS_CAUT_FLAG | SYS_REF_BUG_MON_LOW_AS_CAUT_INPUT, 0, 50, 60);
  create();
  cdp_ias_band shown[30];
  // No monitor region: both collapse and neither top triggers.
  EXPECT_EQ(cdp_fld_3d_ias_ref_bands(&r, &in, shown), 2u);
  EXPECT_EQ(shown[0].hi, shown[0].lo);
  EXPECT_EQ(r.warn_top, -1e25f);
  EXPECT_EQ(r.caut_top, -1e25f);
  in.ias_kt = in.hyst_kt = 30.0f;
  EXPECT_FALSE(cdp_fld_3d_ias_red(&r, &in));
  EXPECT_FALSE(cdp_fld_3d_ias_yel(&r, &in));
  // With the monitor's ratio and margin: the warning top follows ratio x airspeed through the
  // filter, the caution band sits above it.
  uint8_t* m = kf::iop_build_region("/shr_mem/mon_main_intf.shr", MON_MAIN_INTF_SIZE);
  const mon_main_intf_rec rec = {1, 0.9f, 1, 1.2f, 1, 5.0f / KT};
  memcpy(m, &rec, sizeof rec);
  mon_main_intf_reset();
  for (int k = 0; k < 100; ++k) cdp_fld_3d_ias_ref_bands(&r, &in, shown);
  EXPECT_NEAR(r.warn_top, 36.0f, 0.2f);
  EXPECT_NEAR(shown[1].lo, r.warn_top, 1e-4);
  EXPECT_NEAR(r.caut_top, r.warn_top + 5.0f, 1e-3);
  EXPECT_TRUE(cdp_fld_3d_ias_red(&r, &in));
}

TEST_F(IasRefs, BugsDrawAsTagsInTheAirAndAsAListOnTheGround) {
  gt::mark_glyphs();
  bug(0, "Vy", "VY", 1, 0, 110);
  bug(1, "Vr", "VR", 1, 0, 60);
  bug(2, "Vx", "VX", 1, 0, 50);
  bug(3, "Vg", "GLIDEXYZ", 1, 0, 90);
  kf::reg_set(2071 + 2, {0});   // switched off
  create();
  const cdp_fld_3d_ias_place place = {200.0f, 100.0f, 5.0f, 180.0f, 350.0f, 170.0f, 8.0f};
  kf::clear_gdi_calls();
  EXPECT_EQ(cdp_fld_3d_ias_ref_draw_bugs(&r, &in, &place), 3u);
  std::string letters;
  for (const auto& t : f3::texts()) letters += t.text;
  EXPECT_EQ(letters, "GLIDEXYVYVR");   // longest abbreviation first, at most 7 characters
  EXPECT_FLOAT_EQ(cdp_fld_3d_ias_tag_body(8), 65.8f);
  // On the ground (at the floor): bottom-up from the slowest, each with its speed.
  kf::reg_set(2071 + 2, {1});
  in.ias_kt = in.floor_kt;
  kf::clear_gdi_calls();
  EXPECT_EQ(cdp_fld_3d_ias_ref_draw_bugs(&r, &in, &place), 4u);
  std::vector<std::string> speeds;
  for (const auto& t : f3::texts())
    if (!t.text.empty() && t.text[0] >= '0' && t.text[0] <= '9') speeds.push_back(t.text);
  EXPECT_EQ(speeds, (std::vector<std::string>{"50", "60", "90", "110"}));
}

TEST_F(IasRefs, ARecordWithoutATerminatedNameIsLeftOut) {
  bug(0, "Vr", "R", 1, 0, 60);
  bug(1, "ABCDEFGHIJKL", "X", 1, SYS_REF_BUG_VNE_FLAG, 70);   // all 12 name bytes used
  create();
  ASSERT_EQ(r.air_cnt, 1u);
  EXPECT_EQ(r.air[0].index, 0);
  cdp_fld_3d_ias_ref_limits(&r, &in);
  EXPECT_EQ(r.first_red, 999.0f);
}

}  // namespace
