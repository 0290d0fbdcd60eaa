// The routes re-resolved at start on the kernel test double, after the small aviation database
// was built again with changes: an approach gone, a fix moved, a waypoint gone, a user-modified
// procedure and an airway that no longer exists; the flags, the routes, and the alerts raised in
// their order.
#include <gtest/gtest.h>

#include "adb_proc_fixture.h"
#include "adb_txt.h"
#include "adb_wpt_chk.h"
#include "nav_intf_rqst.h"
#include "rte_leg.h"
#include "udb_rgn.h"
#include "udb_rte.h"
#include "udb_rte_appr.h"
#include "udb_rte_ops.h"
#include "udb_rte_rsv.h"
#include "udb_rte_support.h"

namespace {

using adbp::bytes;
using adbp::leg;

bytes to_fix(uint8_t type, uint8_t cls, uint8_t role) {
  return leg(type, {static_cast<uint8_t>(cls << 4 | role << 1), 0, 0}, {0});
}
bytes seg_a(const std::vector<bytes>& legs) { return adbp::seg(adbp::S(22), 0, 0xFFFF, legs); }

class UdbRteRsv : public AdbProcTest {
 protected:
  void SetUp() override {
    AdbProcTest::SetUp();
    build_db(true, 0);
    kf::set_caller(20);
    ASSERT_TRUE(udb_init());
    udb_intf_reset_mapping();
  }
  // The database with or without its approach "RN18", FIXAA moved north by dlat semicircles.
  void build_db(bool with_appr, int32_t dlat) {
    std::map<uint32_t, bytes> lists;
    adbp::appr_hdr a0;
    a0.kind = 1, a0.name = 0;
    adbp::appr_hdr other = a0;
    other.name = 1;
    lists[6] = adbp::appr(with_appr ? a0 : other, {seg_a({to_fix(RTE_LEG_IF, 1, 2), to_fix(RTE_LEG_TF, 3, 3)})});
    const std::vector<std::string> names = {"RN18", "VOR9"};
    load(lists, names);
    if (dlat != 0) {
      // The same image again with FIXAA moved (its sections built from copies of the lists).
      m.w[2].lat += dlat;
      m.more = [this, lists, names](adb_img& db) {
        adbp::put_sizes(db);
        adbp::put_names(db, names);
        adbp::put_details(db, DTL_HDR, {adbp::detail(DTL_HDR, lists)});
        sec11 = db.secs[11].ofst;
        dtl_ofst = sec11;
      };
      kf::rgn_set(ADB_RGN, m.build());
      adb_hdr_read_dir();
      adb_hdr_check();
      adb_hdr_read_size_tbl();
      adb_hdr_reset_marks();
    }
  }
  static void db_state(uint8_t v) { kf::var_set(2, &v, 1); }
  static std::vector<uint16_t> alert_ids() {
    std::vector<uint16_t> v;
    for (const kf::alert& a : kf::alerts()) v.push_back(a.id());
    return v;
  }
};

TEST_F(UdbRteRsv, UnchangedDatabaseChangesNothing) {
  udb_rte_insert_wpt(1, 0, fix(), 0, false);
  udb_rte_insert_wpt(1, 1, vor(), 0, false);
  udb_rte_set_leg_alt(1, 0, 55, 1);
  db_state(1);
  const size_t writes = kf::reg_writes().size();
  const udb_rsv_flags f = udb_rte_reresolve_all();
  EXPECT_FALSE(f.lock || f.moved || f.trunc || f.proc_chg || f.awy_chg);
  EXPECT_EQ(rtet::wpts(1), (std::vector<uint32_t>{fix(), vor()}));
  EXPECT_EQ(utl_get_le16(rtet::route(1).slot(0) + UDB_SLOT_ALT), 55);
  EXPECT_EQ(kf::reg_writes().size(), writes);
  udb_rsv_raise_alerts(f);
  EXPECT_TRUE(kf::alerts().empty());
}

TEST_F(UdbRteRsv, ChangedDatabaseRaisesTheAlertsOfWhatChangedInTheirOrder) {
  // Route 1: FIXAA and MKC; route 2: the approach; route 3: a waypoint that will be gone, an
  // airway that does not exist and a user-modified approach.
  udb_rte_insert_wpt(1, 0, fix(), 0, false);
  udb_rte_insert_wpt(1, 1, vor(), 0, false);
  udb_rte_set_leg_alt(1, 0, 55, 1);
  ASSERT_EQ(udb_rte_load_appr(2, apt(), 0, UDB_APPR_NO_TRANS), 0u);
  ASSERT_EQ(rtet::route(2).cnt(), 2u);
  ASSERT_EQ(udb_rte_load_appr(3, apt(), 0, UDB_APPR_NO_TRANS), 0u);
  udb_rte_insert_wpt(3, 0, vor(), 0, false);
  udb_rte_insert_wpt(3, 1, fix(), 0, false);
  udb_rte_insert_wpt(3, 2, vor(), 0, false);
  udb_rte_work w = rtet::route(3);
  wpt_ref_key_build("GONE", "K3", 1, w.slot(0) + UDB_SLOT_REF);
  adb_key_encode("Z9", w.slot(2) + UDB_SLOT_AWY);
  utl_put_le32(w.slot(2) + UDB_SLOT_AWY_PT, 77);
  w.slot(2)[UDB_SLOT_FLAGS] |= UDB_SLOT_SEG;
  w.b[UDB_RTE_APPR_USER] = 1;
  udb_rte_store(&w, 3, true);

  build_db(false, 1 << 16);
  db_state(2);
  kf::clear_sends();
  const udb_rsv_flags f = udb_rte_reresolve_all();
  EXPECT_TRUE(f.trunc);
  EXPECT_TRUE(f.moved);
  EXPECT_TRUE(f.lock);
  EXPECT_TRUE(f.proc_chg);
  EXPECT_TRUE(f.awy_chg);
  // The approach that is gone left route 2.
  udb_rte_work r2 = rtet::route(2);
  EXPECT_EQ(r2.cnt(), 0u);
  EXPECT_EQ(r2.b[UDB_RTE_APPR_KIND], 255);
  // The moved fix: found again, its check byte stored, the altitude values cleared, the tag written.
  udb_rte_work r1 = rtet::route(1);
  EXPECT_EQ(rtet::wpts(1), (std::vector<uint32_t>{fix(), vor()}));
  EXPECT_EQ(r1.slot(0)[UDB_SLOT_CHK], adb_wpt_check_byte(fix()));
  EXPECT_EQ(utl_get_le16(r1.slot(0) + UDB_SLOT_ALT), UDB_ALT_NONE);
  EXPECT_EQ(kf::reg_get(udb_rte_tag(1)), rtet::slot_bytes(1));
  // The waypoint that is gone is locked; the airway is dropped; the user-modified approach stays.
  udb_rte_work r3 = rtet::route(3);
  EXPECT_EQ(r3.wpt(0), 0x3FFFEu);
  EXPECT_EQ(r3.awy_pt(2), UDB_PT_NONE);
  EXPECT_EQ(r3.b[UDB_RTE_APPR_RSLV], 1);
  EXPECT_NE(r3.b[UDB_RTE_APPR_KIND], 255);
  udb_rsv_raise_alerts(f);
  EXPECT_EQ(alert_ids(), (std::vector<uint16_t>{0x838, 0x837, 0x836, 0x834, 0x835}));
  EXPECT_EQ(kf::alerts()[0].main_txt(), "FPL TRUNC");
  EXPECT_EQ(kf::alerts()[1].desc_txt(), "Database changed. Verify stored airways.");
  EXPECT_EQ(kf::alerts()[2].desc_txt(), "Database changed. Verify user modified procedures.");
  EXPECT_EQ(kf::alerts()[3].main_txt(), "FPL WPT LOCK");
  EXPECT_EQ(kf::alerts()[4].main_txt(), "FPL WPT MOVE");
}

TEST_F(UdbRteRsv, ApproachStillThereIsLoadedAgain) {
  ASSERT_EQ(udb_rte_load_appr(2, apt(), 0, UDB_APPR_NO_TRANS), 0u);
  build_db(true, 0);
  db_state(2);
  const udb_rsv_flags f = udb_rte_reresolve_all();
  EXPECT_FALSE(f.trunc);
  EXPECT_EQ(rtet::wpts(2), (std::vector<uint32_t>{fix(), vor()}));
  EXPECT_EQ(rtet::route(2).b[UDB_RTE_APPR_IDX], 0);
}

}  // namespace
