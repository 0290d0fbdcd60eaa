// The approach part of the navigation external data: an airport KAPT with runway 18, a
// localizer, two approaches (an RNAV one with service levels and an ILS one on the localizer) and
// an SBAS record; the header's approach fields, the destination runway's elevations, the missed
// approach point at the runway leg, and the destination runway found by the approach's name.
#include "adb_appr.h"
#include "adb_appr_srvc.h"
#include "adb_apt.h"
#include "adb_proc_fixture.h"
#include "adb_wpt.h"
#include "nav_ext_intf.h"
#include "rte_intf.h"
#include "rte_store.h"
#include "udb_rte_qry.h"
#include "utl_bytes.h"

namespace {

using adbp::bytes;
using adbp::leg;

enum : uint16_t { N_RN18, N_I18 };
const std::vector<std::string> NAMES = {"RN18", "I18"};

bytes to_fix(uint8_t type, uint8_t cls, uint8_t role) {
  return leg(type, {static_cast<uint8_t>(cls << 4 | role << 1), 0, 0}, {0});
}
bytes seg_a(const std::vector<bytes>& legs) { return adbp::seg(adbp::S(22), 0, 0xFFFF, legs); }

// Runway 18 with its ends block: threshold at the airport's elevation, second height 15 m; the
// ends 1000 steps of 128 semicircles either side of the airport on its meridian.
bytes runway18() {
  bytes r = {0x40, 0x1F, 0x01, 18, 180};
  adbp::add(r, adbp::le16(1u << 3 | 150u << 5));
  bytes ends(14, 0);
  adbp::put16(ends.data() + 2, 1000);
  adbp::put16(ends.data() + 6, static_cast<uint16_t>(-1000));
  adbp::put16(ends.data() + 11, 3650);
  adbp::add(r, ends);
  return r;
}
bytes localizer() {   // "IAPT" on 109500 kHz
  bytes l(15, 0);
  adbp::pack6(l.data() + 7, "IAPT", 4);
  l[8] = 30;
  return l;
}

class NavExtAppr : public AdbProcTest {
 protected:
  uint8_t* rgn = nullptr;
  void SetUp() override {
    AdbProcTest::SetUp();
    udb_intf_reset_mapping();
    nav_ext_intf_reset_mapping();
    rgn = kf::iop_build_region(NAV_EXT_INTF_PATH, NAV_EXT_INTF_SIZE);
  }
  void TearDown() override {
    udb_intf_reset_mapping();
    nav_ext_intf_reset_mapping();
    AdbProcTest::TearDown();
  }
  void load_db(const uint8_t* rn18_lvls) {
    adbp::appr_hdr a0;
    a0.kind = 1, a0.name = N_RN18, a0.ref_cls = 1, a0.f3 = 1, a0.vpa = 300, a0.fas = 0;
    memcpy(a0.lvl, rn18_lvls, 4);
    const uint8_t v0[4] = {10, 20, 30, 40};
    memcpy(a0.val, v0, 4);
    adbp::appr_hdr a1;
    a1.kind = 0, a1.name = N_I18, a1.ref_cls = 8;
    std::map<uint32_t, bytes> lists;
    lists[0] = runway18();
    lists[4] = localizer();
    lists[6] = adbp::chain({adbp::appr(a0, {seg_a({to_fix(RTE_LEG_IF, 1, 2), to_fix(RTE_LEG_TF, 1, 3)})}),
                            adbp::appr(a1, {seg_a({to_fix(RTE_LEG_IF, 1, 2)})})});
    bytes fas(44, 0);
    fas[0] = 0x11, fas[41] = 0x5A;
    lists[9] = fas;
    load(lists, NAMES);
  }
  uint32_t u32(uint32_t at) const { return utl_get_le32(rgn + at); }
  float f32(uint32_t at) const { return rte_get_f32(rgn, at); }
  // Route 0: FIXAA, then the approach from leg 1 into runway 18 (without the runway leg when
  // rnwy_leg is false); approach j of KAPT with the transition byte.
  void route(uint8_t j, uint8_t trans, bool rnwy_leg, rte_store& st) {
    uint32_t rw = adb_rnwy_make_id(apt(), 0, 0);
    std::vector<uint32_t> fixes = {fix(), fix()};
    if (rnwy_leg) fixes.push_back(rw);
    uint8_t* r = st.route(0, fixes);
    st.set_leg(0, 0, RTE_LEG_IF, fix());
    st.leg(0, 1)[RTE_LEG_OFS_KIND] = 2;
    for (uint32_t i = 1; i < fixes.size(); ++i) st.slot(0, i)[RTE_SLOT_FLAGS] = RTE_SLOT_APPR;
    kf::put_u32(r, RTE_REC_APPR_APT, apt());
    r[RTE_REC_APPR_IDX] = j;
    r[RTE_REC_APPR_LOADED] = trans;
    rte_store::sixbit(r + RTE_REC_APPR_NAME, 4, NAMES[j].c_str(), 5);
  }
};

TEST_F(NavExtAppr, ApproachFieldsOfTheHeader) {
  struct {
    const char* what;
    uint8_t lvls[4];
    uint8_t j, trans;
    uint32_t freq;
  } cases[] = {
      {"RNAV approach of levels 1 to 4, no transition", {1, 3, 2, 4}, 0, 255, 0xFFFF},
      {"RNAV approach whose highest level is 3", {3, 1, 2, 15}, 0, 1, 0xFFFF},
      {"ILS approach on the localizer", {1, 3, 2, 4}, 1, 2, 109500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    load_db(c.lvls);
    rte_store st;
    route(c.j, c.trans, true, st);
    memset(rgn, 0xAA, NAV_EXT_INTF_SIZE);
    nav_ext_build();
    adb_appr_info s;
    ASSERT_EQ(adb_appr_get_info(apt(), c.j, &s), 0u);
    uint8_t lvl, own, vert;
    adb_appr_get_srvc_lvls(apt(), c.j, &lvl, &own, &vert);

    EXPECT_EQ(rgn[NAV_EXT_DONE], 1);
    EXPECT_EQ(rgn[NAV_EXT_APPR_IDX], c.j);
    EXPECT_EQ(u32(NAV_EXT_APPR_APT), apt());
    EXPECT_EQ(rgn[NAV_EXT_APPR_TRANS], c.trans);
    EXPECT_EQ(rgn[NAV_EXT_NO_TRANS], c.trans == 255);
    EXPECT_EQ(rgn[NAV_EXT_APPR_F3], s.f3);
    EXPECT_EQ(rgn[NAV_EXT_KIND_246], 0);
    EXPECT_EQ(rgn[NAV_EXT_NO_VERT], s.kind != 0 && (own < 1 || own > 3));
    EXPECT_EQ(rgn[NAV_EXT_VERT_FLAGS], vert);
    EXPECT_EQ(rgn[NAV_EXT_VERT_CLS_OWN], nav_ext_vert_class(own, s.kind));
    EXPECT_EQ(rgn[NAV_EXT_VERT_CLS_MAX], nav_ext_vert_class(adb_appr_max_srvc_lvl(&s, 1), s.kind));
    EXPECT_EQ(0, memcmp(rgn + NAV_EXT_LVLS, s.lvl, 4));
    EXPECT_EQ(0, memcmp(rgn + NAV_EXT_LVL_VALS, s.lvl_val, 4));
    EXPECT_EQ(f32(NAV_EXT_APPR_VPA), s.vpa);
    EXPECT_EQ(u32(NAV_EXT_NAV_FREQ), c.freq);
    float elev = adb_apt_get_elev(apt());
    EXPECT_EQ(f32(NAV_EXT_APPR_ELEV), elev);
    // Runway 18's threshold and second height.
    uint32_t rw = adb_rnwy_make_id(apt(), 0, 0);
    EXPECT_EQ(UDB_get_rte_dest_rnwy(0), rw);
    EXPECT_EQ(f32(NAV_EXT_RNWY_ELEV), ADB_apt_rnwy_elev(rw));
    EXPECT_NEAR(f32(NAV_EXT_RNWY_ELEV), elev, 0.5f);
    EXPECT_NEAR(f32(NAV_EXT_RNWY_HGT), 15.0f, 0.01f);
    // The approach table holds the SBAS record only for a highest level of 3.
    bool tbl = adb_appr_max_srvc_lvl(&s, 0) == 3;
    EXPECT_EQ(rgn[NAV_EXT_APPR_TBL], tbl ? 0x11 : 0);
    EXPECT_EQ(rgn[NAV_EXT_APPR_TBL + 41], tbl ? 0x5A : 0);
    EXPECT_TRUE(std::all_of(rgn + NAV_EXT_APPR_TBL + 43, rgn + NAV_EXT_INTF_SIZE, [](uint8_t b) { return b == 0; }));
    // The runway leg after the approach start is the missed approach point.
    EXPECT_EQ(rgn[NAV_EXT_APPR_LEG], 1);
    EXPECT_EQ(rgn[NAV_EXT_MAP_LEG], 2);
    EXPECT_EQ(rgn[NAV_EXT_LEGS + 2 * NAV_EXT_LEG_SIZE + NAV_EXT_L_IS_RNWY], 1);
    // The destination is the approach's airport once a transition is loaded.
    EXPECT_EQ(u32(NAV_EXT_DEST_APT), c.trans == 255 ? 0x3FFFFu : apt());
  }
}

TEST_F(NavExtAppr, DestinationRunwayByTheApproachNameOrTheMissedApproach) {
  const uint8_t lvls[4] = {1, 3, 2, 4};
  load_db(lvls);
  uint32_t rw = adb_rnwy_make_id(apt(), 0, 0);
  ASSERT_NE(rw, 0x3FFFFu);
  rte_store st;
  // No runway leg: "RW" and the approach name's "18" name runway 18's near end.
  route(0, 1, false, st);
  EXPECT_EQ(UDB_get_rte_dest_rnwy(0), rw);
  // An approach name without a runway: none; a runway leg of the missed approach is taken then.
  rte_store::sixbit(st.rec(0) + RTE_REC_APPR_NAME, 4, "VOR-A", 5);
  EXPECT_EQ(UDB_get_rte_dest_rnwy(0), 0x3FFFFu);
  route(0, 1, true, st);
  rte_store::sixbit(st.rec(0) + RTE_REC_APPR_NAME, 4, "VOR-A", 5);
  for (uint32_t i = 0; i < 3; ++i) st.slot(0, i)[RTE_SLOT_FLAGS] = 0;   // no approach leg
  EXPECT_EQ(UDB_get_rte_dest_rnwy(0), 0x3FFFFu);
  st.leg(0, 1)[RTE_LEG_OFS_KIND] = 3;   // the missed approach from leg 1
  EXPECT_EQ(UDB_get_rte_dest_rnwy(0), rw);
}

TEST_F(NavExtAppr, TrueCourseAlongTheDepartureRunway) {
  const uint8_t lvls[4] = {1, 3, 2, 4};
  load_db(lvls);
  uint32_t near_end = adb_rnwy_make_id(apt(), 0, 0), far_end = adb_rnwy_make_id(apt(), 0, 1);
  double p[2], q[2];
  adb_wpt_get_posn(0, near_end, p);
  adb_wpt_get_posn(0, far_end, q);
  ASSERT_NE(p[0], q[0]);
  ASSERT_EQ(p[1], q[1]);   // one end north of the other
  const float to_far = p[0] > q[0] ? float(M_PI) : 0.0f, to_near = p[0] > q[0] ? 0.0f : float(M_PI);
  struct {
    const char* what;
    uint32_t ref;
    bool dprt_leg;
    float want;
  } cases[] = {
      {"from the near end to the far end", near_end, true, to_far},
      {"from the far end to the near end", far_end, true, to_near},
      {"no departure leg", near_end, false, 6.2831855f},
      {"a reference that is no runway end", fix(), true, 6.2831855f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rte_store st;
    uint8_t* r = st.route(0, {fix(), fix()});
    r[RTE_REC_DPRT_KIND1] = r[RTE_REC_DPRT_KIND1 + 1] = 0;
    kf::put_u32(r, RTE_REC_DPRT_APT, apt());
    kf::put_u32(r, RTE_REC_DPRT_WORD, c.ref);
    if (c.dprt_leg) st.slot(0, 0)[RTE_SLOT_FLAGS] = RTE_SLOT_DPRT;
    nav_ext_build();
    EXPECT_EQ(u32(NAV_EXT_DPRT_APT), apt());
    EXPECT_EQ(rgn[NAV_EXT_FLAG2_LEG], c.dprt_leg ? 0 : 255);
    float crs = f32(NAV_EXT_RNWY_CRS);
    if (c.want == 6.2831855f)
      EXPECT_EQ(crs, c.want);
    else
      EXPECT_NEAR(std::fabs(std::remainder(double(crs) - c.want, 2 * M_PI)), 0.0, 1e-3) << crs;
  }
}

}  // namespace
