// The start-up re-resolution over the generator's fixture database and over the same model
// regenerated with an approach removed and a fix moved (tests/services/dbmgr/adb_changed_model.py):
// the stored routes, and the alerts raised in their order with their texts. The approach that is
// gone truncates its route and locks its waypoints, the moved fix is found again with its new
// check byte, and, as the database changed, a user-modified departure and an airway segment that
// cannot be flown are reported.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "adb_appr.h"
#include "adb_awy.h"
#include "adb_hdr.h"
#include "adb_srch.h"
#include "adb_txt.h"
#include "adb_wpt.h"
#include "adb_wpt_chk.h"
#include "krnl_fake.h"
#include "udb_rte_appr.h"
#include "udb_rte_ops.h"
#include "udb_rte_proc_load.h"
#include "udb_rte_rsv.h"
#include "udb_rte_support.h"

namespace {

kf::bytes read_file(const char* path) {
  std::ifstream f(path, std::ios::binary);
  return kf::bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void use_db(const char* path, uint8_t state) {
  const kf::bytes img = read_file(path);
  ASSERT_GT(img.size(), 512u) << path;
  kf::rgn_set(ADB_RGN, img);
  adb_hdr_read_dir();
  adb_hdr_check();
  adb_hdr_read_size_tbl();
  adb_hdr_reset_marks();
  kf::var_set(2, &state, 1);
}

uint32_t wpt(uint8_t cls, const char* ident) {
  uint32_t first = 0x3FFFF, list[31];
  uint8_t dup = 0, cnt = 0;
  adb_wpt_find_by_ident_cls(cls, ident, &first, &dup, list, &cnt);
  return first;
}

uint8_t appr_idx(uint32_t apt, const char* name) {
  for (uint32_t j = 0; j < adb_apt_get_appr_cnt(apt); ++j) {
    adb_appr_info info;
    if (adb_appr_get_info(apt, j, &info) == 0 && strncmp(info.name, name, strlen(name)) == 0)
      return static_cast<uint8_t>(j);
  }
  return 255;
}

class UdbRteRsvFixture : public rtet::RteTest {
 protected:
  void SetUp() override {
    rtet::RteTest::SetUp();
    use_db(DBM_FIXTURE_DB, 1);
    apt = wpt(ADB_CLS_APT, "XDM1");
    dmv = wpt(ADB_CLS_VOR, "DMV");
    dmn = wpt(ADB_CLS_NDB, "DMN");
    democ = wpt(ADB_CLS_INT, "DEMOC");
    demod = wpt(ADB_CLS_INT, "DEMOD");
    ASSERT_NE(apt, 0x3FFFFu);
    ASSERT_NE(demod, 0x3FFFFu);
  }
  static std::vector<uint16_t> alert_ids() {
    std::vector<uint16_t> v;
    for (const kf::alert& a : kf::alerts()) v.push_back(a.id());
    return v;
  }
  uint32_t apt = 0, dmv = 0, dmn = 0, democ = 0, demod = 0;
};

TEST_F(UdbRteRsvFixture, RegeneratedDatabaseRaisesTheAlertsOfItsChangesInTheirOrder) {
#ifndef DBM_CHANGED_DB
  GTEST_SKIP() << "no node to regenerate the fixture database";
#else
  // Route 1: DMV and DEMOD, with altitude values.
  ASSERT_EQ(udb_rte_insert_wpt(1, 0, dmv, 0, false), 0u);
  ASSERT_EQ(udb_rte_insert_wpt(1, 1, demod, 0, false), 0u);
  ASSERT_EQ(udb_rte_insert_wpt(1, 2, dmv, 0, false), 0u);
  udb_rte_set_leg_alt(1, 0, 55, 1);
  const uint8_t demod_chk = adb_wpt_check_byte(demod);
  // Route 2: XDM1's approach RN36R without a transition.
  const uint8_t rn36r = appr_idx(apt, "RN36R");
  ASSERT_NE(rn36r, 255);
  ASSERT_EQ(udb_rte_load_appr(2, apt, rn36r, UDB_APPR_NO_TRANS), 0u);
  ASSERT_GT(rtet::route(2).cnt(), 0u);
  // Route 3: the common segment of the departure DEMO2D, user-modified.
  udb_proc_sel dprt{apt, 255, 1, 255, 1, 255, 0x3FFFF};
  adb_proc_find_dprt(apt, "DEMO2D", 1, "", &dprt.proc, &dprt.t1);
  dprt.t2 = dprt.t1;
  ASSERT_LT(dprt.proc, 254);
  ASSERT_EQ(udb_rte_load_dprt(3, dprt), 0u);
  udb_rte_work w = rtet::route(3);
  w.b[UDB_RTE_DPRT_USER] = 1;
  udb_rte_store(&w, 3, true);
  // Route 4: DMN, DEMOC and DMV stored as one segment of J902, which lets DEMOC be left only
  // backwards.
  ASSERT_EQ(udb_rte_insert_wpt(4, 0, dmn, 0, false), 0u);
  ASSERT_EQ(udb_rte_insert_wpt(4, 1, democ, 0, false), 0u);
  ASSERT_EQ(udb_rte_insert_wpt(4, 2, dmv, 0, false), 0u);
  uint8_t j902[5];
  adb_key_encode("J902", j902);
  w = rtet::route(4);
  for (uint32_t j = 1; j < 3; ++j) {
    const uint32_t pt = adb_awy_find_pt(w.wpt(j), j902);
    ASSERT_NE(pt, UDB_PT_NONE) << j;
    udb_rte_set_awy(&w, j, pt);
  }
  udb_rte_seg_pass(&w);
  udb_rte_store(&w, 4, true);

  // The next start on the regenerated database.
  use_db(DBM_CHANGED_DB, 2);
  ASSERT_EQ(appr_idx(apt, "RN36R"), 255);
  ASSERT_NE(adb_wpt_check_byte(demod), demod_chk);
  kf::clear_sends();
  const udb_rsv_flags f = udb_rte_reresolve_all();
  // The moved fix: found again with its new check byte, the altitude values cleared.
  const udb_rte_work r1 = rtet::route(1);
  EXPECT_EQ(rtet::wpts(1), (std::vector<uint32_t>{dmv, demod, dmv}));
  EXPECT_EQ(r1.slot(1)[UDB_SLOT_CHK], adb_wpt_check_byte(demod));
  EXPECT_EQ(utl_get_le16(r1.slot(0) + UDB_SLOT_ALT), UDB_ALT_NONE);
  // The approach that is gone has left route 2.
  EXPECT_EQ(rtet::route(2).cnt(), 0u);
  EXPECT_EQ(rtet::route(2).b[UDB_RTE_APPR_KIND], 255);
  // The user-modified departure keeps its legs, marked re-resolved.
  const udb_rte_work r3 = rtet::route(3);
  EXPECT_EQ(r3.b[UDB_RTE_DPRT_RSLV], 1);
  EXPECT_EQ(r3.cnt(), 2u);
  EXPECT_NE(r3.b[UDB_RTE_DPRT_KIND1], 3);
  // The segment that cannot be flown is dropped.
  for (uint32_t j = 0; j < 3; ++j) EXPECT_EQ(rtet::route(4).awy_pt(j), UDB_PT_NONE) << j;
  EXPECT_TRUE(f.trunc && f.awy_chg && f.proc_chg && f.lock && f.moved);

  udb_rsv_raise_alerts(f);
  ASSERT_EQ(alert_ids(), (std::vector<uint16_t>{0x838, 0x837, 0x836, 0x834, 0x835}));
  const struct {
    const char* title;
    const char* text;
  } want[] = {
      {"FPL TRUNC", "Flight plan has been truncated."},
      {"DB CHANGE", "Database changed. Verify stored airways."},
      {"DB CHANGE", "Database changed. Verify user modified procedures."},
      {"FPL WPT LOCK", "Flight plan waypoint is locked."},
      {"FPL WPT MOVE", "Flight plan waypoint moved."},
  };
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(kf::alerts()[i].main_txt(), want[i].title) << i;
    EXPECT_EQ(kf::alerts()[i].desc_txt(), want[i].text) << i;
  }
#endif
}

TEST_F(UdbRteRsvFixture, UnchangedFixtureDatabaseRaisesNothing) {
  ASSERT_EQ(udb_rte_insert_wpt(1, 0, dmv, 0, false), 0u);
  ASSERT_EQ(udb_rte_insert_wpt(1, 1, demod, 0, false), 0u);
  ASSERT_EQ(udb_rte_load_appr(2, apt, appr_idx(apt, "RN36R"), UDB_APPR_NO_TRANS), 0u);
  const std::vector<uint8_t> before = rtet::slot_bytes(2);
  use_db(DBM_FIXTURE_DB, 1);
  const udb_rsv_flags f = udb_rte_reresolve_all();
  EXPECT_FALSE(f.trunc || f.awy_chg || f.proc_chg || f.lock || f.moved);
  EXPECT_EQ(rtet::wpts(1), (std::vector<uint32_t>{dmv, demod}));
  EXPECT_EQ(rtet::route(2).cnt(), before[UDB_RTE_LEG_CNT]);
  udb_rsv_raise_alerts(f);
  EXPECT_TRUE(kf::alerts().empty());
}

}  // namespace
