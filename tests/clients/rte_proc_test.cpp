// The route client with the procedure lists of an airport KAPT: the departure and arrival of a
// route found by name, the variation of an approach leg's course, and the service levels of an
// approach against the position task's prediction, the SBAS provider and the FAS record.
#include <cstring>

#include "adb_appr_srvc.h"
#include "adb_proc_fixture.h"
#include "nav_intf.h"
#include "pvt_intf.h"
#include "pvt_io_prj.h"
#include "rte_intf.h"
#include "rte_leg.h"
#include "rte_store.h"
#include "utl_posn.h"

namespace {

using adbp::bytes;

enum : uint16_t { N_RN18, N_TRN1, N_TRN2, N_RW18, N_RW36, N_VOR1 };
const std::vector<std::string> NAMES = {"RN18", "TRN1", "TRN2", "RW18", "RW36", "VOR1"};
constexpr uint16_t NO_NAME = 0xFFFF;

bytes to_fix(uint8_t type, uint8_t cls, uint8_t role, int32_t alt_ft = -99999) {
  bool c = alt_ft != -99999;
  bytes tail = {0};
  if (c) adbp::add(tail, adbp::alt_ft(alt_ft));
  return adbp::leg(type, {static_cast<uint8_t>(cls << 4 | role << 1 | (c ? 1 : 0)), 0, 0}, tail);
}
bytes seg_a(uint16_t name, const std::vector<bytes>& legs) { return adbp::seg(adbp::S(22), 0, name, legs); }
bytes seg_p(uint8_t kind, uint16_t name, const std::vector<bytes>& legs) { return adbp::seg(adbp::S(26), kind, name, legs); }

// Runway 18 with its threshold at the airport's elevation and a second height of 15 m.
bytes runway18() {
  bytes r = {0x40, 0x1F, 0x01, 18, 180};
  adbp::add(r, adbp::le16(1u << 3 | 150u << 5));
  bytes ends(14, 0);
  adbp::put16(ends.data() + 11, 3650);
  adbp::add(r, ends);
  return r;
}

// A FAS record (44 bytes) for KAPT runway rwy from provider prvdr, its VAL byte val.
bytes fas_rec(uint8_t rwy, uint8_t prvdr, uint8_t val, bool good_crc = true) {
  bytes b(44, 0);
  b[0] = static_cast<uint8_t>(prvdr << 4);
  const char* apt = "KAPT";
  for (int i = 0; i < 4; ++i) b[4 - i] = static_cast<uint8_t>(apt[i] - 'A' + 1);
  b[5] = rwy;
  b[35] = val;
  uint32_t crc = adb_crc32q(b.data(), 36) ^ (good_crc ? 0u : 1u);
  for (int i = 0; i < 4; ++i) b[36 + i] = static_cast<uint8_t>(crc >> (8 * i));
  return b;
}

// The three answers of the service-level getter.
struct lvls {
  uint8_t lvl, avail, fb;
  bool operator==(const lvls& o) const { return lvl == o.lvl && avail == o.avail && fb == o.fb; }
};
std::ostream& operator<<(std::ostream& o, const lvls& l) { return o << int(l.lvl) << "/" << int(l.avail) << "/" << int(l.fb); }

class RteProc : public AdbProcTest {
 protected:
  std::map<uint32_t, bytes> lists;
  uint8_t* pvt = nullptr;
  uint8_t* nav = nullptr;

  void SetUp() override {
    AdbProcTest::SetUp();
    udb_intf_reset_mapping();
    nav_intf_reset_mapping();
    pvt_intf_init();
    pvt_io_prj_reset_mapping();
    kf::set_ms(100000);
    build({3, 1, 15, 15}, {5, 0, 63, 63}, fas_rec(18, 1, 50));
    nav = kf::nav_build_region();
    kf::put_u16(nav, NAV_OFS_SBAS, 0x0002);   // provider 1 in use
    pvt = kf::pvt_build_region();
    pvt[PVT_PRDCTN_VLD_OFST] = 1;
  }
  void TearDown() override {
    udb_intf_reset_mapping();
    nav_intf_reset_mapping();
    pvt_intf_init();
    pvt_io_prj_reset_mapping();
    AdbProcTest::TearDown();
  }
  // KAPT: runway 18, approach 0 "RN18" (levels and values as given, FAS record 0) passing the
  // level filter, approach 1 "VOR1" on the VOR, arrival ARRIV1 and departure DEPRT1.
  void build(std::vector<uint8_t> lvl, std::vector<uint8_t> val, const bytes& fas) {
    adbp::appr_hdr a0;
    a0.kind = 1, a0.name = N_RN18, a0.ref_cls = 1, a0.vpa = 300, a0.fas = 0;
    memcpy(a0.lvl, lvl.data(), 4), memcpy(a0.val, val.data(), 4);
    adbp::appr_hdr a1;
    a1.kind = 8, a1.name = N_VOR1, a1.ref_cls = 3;
    lists[0] = runway18();
    lists[6] = adbp::chain({
        adbp::appr(a0, {seg_a(NO_NAME, {to_fix(RTE_LEG_IF, 1, 2, 3000), to_fix(RTE_LEG_TF, 3, 3, 1050)})}),
        adbp::appr(a1, {seg_a(NO_NAME, {to_fix(RTE_LEG_IF, 3, 0), to_fix(RTE_LEG_TF, 1, 3, 1100)})}),
    });
    lists[7] = adbp::proc(adbp::S(23), "ARRIV1",
                          {seg_p(0, N_TRN1, {to_fix(RTE_LEG_IF, 3, 0)}), seg_p(0, N_TRN2, {to_fix(RTE_LEG_IF, 1, 0)}),
                           seg_p(2, N_RW18, {to_fix(RTE_LEG_TF, 1, 0)})});
    lists[8] = adbp::chain({adbp::proc(adbp::S(25), "DEPRT0", {seg_p(1, NO_NAME, {to_fix(RTE_LEG_TF, 3, 0)})}),
                            adbp::proc(adbp::S(25), "DEPRT1",
                                       {seg_p(2, N_RW18, {to_fix(RTE_LEG_IF, 1, 0)}),
                                        seg_p(2, N_RW36, {to_fix(RTE_LEG_IF, 1, 0)}),
                                        seg_p(1, NO_NAME, {to_fix(RTE_LEG_TF, 3, 0)})})});
    lists[9] = fas;
    load(lists, NAMES);
    geo_mag_var_init();   // this database has no variation grid
  }
  lvls levels(uint32_t j = 0) {
    lvls l{9, 9, 9};
    adb_appr_get_srvc_lvls(apt(), j, &l.lvl, &l.avail, &l.fb);
    return l;
  }
};

TEST_F(RteProc, DepartureAndArrivalByName) {
  rte_store st;
  uint8_t* r = st.route(1, {apt(), fix()});
  r[RTE_REC_DPRT_KIND1] = 2;
  r[RTE_REC_DPRT_KIND1 + 1] = 1;
  kf::put_u32(r, RTE_REC_DPRT_APT, apt());
  kf::put_u32(r, RTE_REC_DPRT_WORD, 0x123);
  rte_store::sixbit(r + RTE_REC_DPRT_NAMES, 12, "DEPRT1RW36      ", 16);
  r[RTE_REC_ARVL_KIND1] = 0;
  r[RTE_REC_ARVL_KIND1 + 1] = 2;
  kf::put_u32(r, RTE_REC_ARVL_APT, apt());
  rte_store::sixbit(r + RTE_REC_ARVL_NAMES, 12, "ARRIV1TRN2 RW18 ", 16);
  uint32_t a = 0, w = 0;
  uint8_t p = 9, k1 = 9, t1 = 9, k2 = 9, t2 = 9;
  udb_intf_get_rte_dprt_idx(1, &a, &p, &k1, &t1, &w, &k2, &t2);
  EXPECT_EQ(a, apt());
  EXPECT_EQ(p, 1);
  EXPECT_EQ(k1, 2);
  EXPECT_EQ(t1, 1);   // the second runway transition
  EXPECT_EQ(k2, 1);
  EXPECT_EQ(t2, 0);
  EXPECT_EQ(w, 0x123u);
  udb_intf_get_rte_arvl_idx(1, &a, &p, &k1, &t1, &k2, &t2);
  EXPECT_EQ(a, apt());
  EXPECT_EQ(p, 0);
  EXPECT_EQ(k1, 0);
  EXPECT_EQ(t1, 1);
  EXPECT_EQ(k2, 2);
  EXPECT_EQ(t2, 0);
  // A name the airport does not have.
  rte_store::sixbit(r + RTE_REC_DPRT_NAMES, 12, "DEPRT9RW36      ", 16);
  udb_intf_get_rte_dprt_idx(1, &a, &p, &k1, &t1, &w, &k2, &t2);
  EXPECT_EQ(a, apt());
  EXPECT_EQ(p, 255);
  EXPECT_EQ(t1, 255);
}

// A leg of the approach takes the variation of the approach's reference VOR (result 0) once it
// is past the first approach leg; otherwise the variation at its fix, here unknown (result 1).
TEST_F(RteProc, VariationOfAnApproachLeg) {
  rte_store st;
  uint8_t* r = st.route(1, {fix(), fix(), vor()});
  kf::put_u32(r, RTE_REC_APPR_APT, apt());
  r[RTE_REC_APPR_IDX] = 1;   // VOR1, reference MKC, flag F3 clear
  st.slot(1, 1)[RTE_SLOT_FLAGS] = RTE_SLOT_APPR;
  st.slot(1, 2)[RTE_SLOT_FLAGS] = RTE_SLOT_APPR;
  float crs = 0;
  EXPECT_EQ(udb_intf_get_rte_leg_crs(0, 1, 2, 0.5f, &crs), 0);
  EXPECT_EQ(crs, adb_wpt_get_mag_var(vor()));
  EXPECT_EQ(udb_intf_get_rte_leg_crs(0, 1, 1, 0.5f, &crs), 1);   // the first approach leg itself
  EXPECT_EQ(crs, 0.5f);
  st.leg(1, 1)[RTE_LEG_OFS_KIND] = 2;                             // ... unless it starts the final part
  EXPECT_EQ(udb_intf_get_rte_leg_crs(0, 1, 1, 0.5f, &crs), 0);
  r[RTE_REC_APPR_IDX] = 0;                                        // RN18: reference an intersection
  EXPECT_EQ(udb_intf_get_rte_leg_crs(0, 1, 2, 0.5f, &crs), 1);
}

TEST_F(RteProc, ServiceLevels) {
  // Level 3 with its FAS record, provider 1 in use, the prediction valid; fall-back 0 for the value 0.
  EXPECT_EQ(levels(), (lvls{3, 3, 0}));
  // The prediction past its limits keeps level 3 available.
  for (uint32_t i = 0; i < 150; ++i) kf::put_f32(pvt, PVT_PRDCTN_HPL_OFST + 4 * i, 600.0f);
  EXPECT_EQ(levels(), (lvls{3, 3, 0}));
  for (uint32_t i = 0; i < 150; ++i) kf::put_f32(pvt, PVT_PRDCTN_HPL_OFST + 4 * i, 0.0f);
  // Without the prediction, the fall-back.
  pvt[PVT_PRDCTN_VLD_OFST] = 0;
  EXPECT_EQ(levels(), (lvls{0, 0, 0}));
  pvt[PVT_PRDCTN_VLD_OFST] = 1;
  // The provider not in use, or switched off by the pilot.
  kf::put_u16(nav, NAV_OFS_SBAS, 0x0004);
  EXPECT_EQ(levels(), (lvls{0, 0, 0}));
  kf::put_u16(nav, NAV_OFS_SBAS, 0x0002);
  kf::reg_set(3174, {0x02, 0x00});
  EXPECT_EQ(levels(), (lvls{0, 0, 0}));
  kf::reg_del(3174);
  // FAS records that do not support level 3.
  struct {
    const char* what;
    bytes fas;
  } no_lpv[] = {{"another runway", fas_rec(36, 1, 50)},
                {"no vertical alert limit", fas_rec(18, 1, 0)},
                {"a bad CRC", fas_rec(18, 1, 50, false)},
                {"another provider", fas_rec(18, 2, 50)}};
  for (const auto& c : no_lpv) {
    build({3, 1, 15, 15}, {5, 0, 63, 63}, c.fas);
    EXPECT_EQ(levels(), (lvls{0, 0, 0})) << c.what;
  }
  // Level 1 needs any provider in use; past the prediction's limits only the fall-back is available.
  build({1, 15, 15, 15}, {5, 63, 63, 63}, fas_rec(18, 1, 50));
  EXPECT_EQ(levels(), (lvls{1, 1, 15}));
  for (uint32_t i = 0; i < 150; ++i) kf::put_f32(pvt, PVT_PRDCTN_VPL_OFST + 4 * i, 101.0f);
  EXPECT_EQ(levels(), (lvls{1, 15, 15}));
  kf::put_u16(nav, NAV_OFS_SBAS, 0);
  EXPECT_EQ(levels(), (lvls{15, 15, 15}));
  // No levels at all, a first level of 0, no such approach: 15 everywhere.
  build({15, 15, 15, 15}, {63, 63, 63, 63}, fas_rec(18, 1, 50));
  EXPECT_EQ(levels(), (lvls{0, 0, 0}));
  build({0, 3, 15, 15}, {5, 5, 63, 63}, fas_rec(18, 1, 50));
  EXPECT_EQ(levels(), (lvls{15, 15, 15}));
  EXPECT_EQ(levels(7), (lvls{15, 15, 15}));
}

TEST_F(RteProc, HighestLevelAndFasMatch) {
  adb_appr_info a;
  ASSERT_EQ(adb_appr_get_info(apt(), 0, &a), 0u);
  EXPECT_EQ(adb_appr_max_srvc_lvl(&a, 1), 3);
  const uint8_t l[4] = {2, 4, 15, 1};
  memcpy(a.lvl, l, 4);
  EXPECT_EQ(adb_appr_max_srvc_lvl(&a, 1), 4);   // up to the first 15
  memset(a.lvl, 15, 4);
  EXPECT_EQ(adb_appr_max_srvc_lvl(&a, 1), 15);
  adb_fas_blk f;
  bytes rec = fas_rec(18, 1, 50);
  ASSERT_TRUE(adb_appr_decode_fas_blk(rec.data(), &f));
  ASSERT_EQ(adb_appr_get_info(apt(), 0, &a), 0u);
  EXPECT_TRUE(adb_appr_fas_matches(&f, apt(), &a));
  EXPECT_FALSE(adb_appr_fas_matches(&f, apt2(), &a));
  memcpy(a.name, "RN18L", 6);
  EXPECT_FALSE(adb_appr_fas_matches(&f, apt(), &a));
  f.rwy_ltr = 'L';
  EXPECT_TRUE(adb_appr_fas_matches(&f, apt(), &a));
  memcpy(a.name, "VOR1", 5);
  EXPECT_FALSE(adb_appr_fas_matches(&f, apt(), &a));
}

}  // namespace
