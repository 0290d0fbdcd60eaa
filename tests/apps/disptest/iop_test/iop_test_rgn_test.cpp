// The IOP TEST page's stale marks on the kernel test double: the traffic screen's reads meet a
// stale traffic region and leave it fresh; the marks that screens leave set are cleared when the
// page closes or opens again; the transponder configuration's request 5 runs with the
// transponder region stale and leaves it fresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fil_pvg.h"
#include "iohub_dru_intf.h"
#include "iohub_diag_intf.h"
#include "iop_nav_intf.h"
#include "iop_tcas_intf.h"
#include "iop_test_fixture.h"
#include "iop_unit_cnfg_intf.h"
#include "iop_upld_mngr_intf.h"

namespace {

using iop_test_t::drawn;
using iop_test_t::IopTestPage;
using iop_test_t::mngr_rqst;
using iop_test_t::mngr_rqsts;

const char DIAG_RGN_PATH[] = "/shr_mem/iohub_diag_intf.shr";

// The region's stale mark as its file holds it: 1 stale, 0 fresh, -1 when it cannot be read.
int stale_mark(const char* path) {
  const int32_t h = FIL_vfs_open(path, 0x4, 0);
  if (h < 0) return -1;
  uint8_t mark = 0xFF;
  const int64_t at = 9;
  const int32_t n = FIL_vfs_read_ofst(h, &mark, 1, &at);
  FIL_vfs_close(h);
  return n == 1 ? mark : -1;
}

std::vector<std::string> texts_from(size_t first) {
  std::vector<std::string> v;
  for (size_t i = first; i < drawn().size(); ++i) v.push_back(drawn()[i].text);
  return v;
}

class RgnMarks : public IopTestPage {
 protected:
  void TearDown() override {
    iop_test_rgn_fresh_all();
    // The clients map the regions of the next test afresh.
    iop_tcas_reset_mapping();
    iop_trfc_reset_map();
    iop_upld_mngr_reset_mapping();
    iohub_diag_intf_reset_map();
    *iop_rbn_intf_desc.slot = nullptr;
    *iop_vlc_intf_desc.slot = nullptr;
    IopTestPage::TearDown();
  }
  // The traffic region with values other than the stale-data answers: mode 1, 7 targets, a
  // kind-1 block (status 1) of age 4 with 2 targets.
  static void build_tcas() {
    uint8_t* r = kf::iop_build_region(IOP_TCAS_INTF_PATH, IOP_TCAS_INTF_SIZE);
    r[12] = 1;
    r[15] = 7;
    r[30] = 1;
    r[32] = 4;
    r[33] = 2;
    (void)kf::iop_build_region(IOP_TRFC_INTF_PATH, IOP_TRFC_INTF_SIZE);
  }
};

TEST_F(RgnMarks, TrafficReadsMeetTheStaleRegionAndLeaveItFresh) {
  build_tcas();
  open_page();
  show(8);
  ASSERT_EQ(drawn().size(), 9u) << "the title and the eight softkey lines";
  EXPECT_EQ(drawn()[8].text, "SKEY 8 - Test IOP_get_tcas_stndby_state()");
  EXPECT_EQ(drawn()[8].y, 260);
  for (uint16_t k = 0; k < 12; ++k) key(static_cast<uint16_t>(IOP_KEY_SKEY1 + k));
  const std::vector<std::string> want = {
      "IOP_tcas_disp_lim() Expected result: 0, actual result: 0",
      "IOP_tcas_get_age() Expected result: 0, actual result: 0",
      "IOP_tcas_get_data() Expected result: 0, actual result: 0",
      "IOP_tcas_state() Expected result: 8, actual result: 8",
      "IOP_tcas_rqst_mode() Coverage Test Complete.",
      "IOP_get_trfc_alt_slct() Expected result: 3, actual result: 3",
  };
  EXPECT_EQ(texts_from(9), want) << "the softkeys without a traffic client reader set no flag";
  EXPECT_EQ(drawn()[9].y, 300);
  EXPECT_EQ(drawn().back().y, 400);
  EXPECT_EQ(stale_mark(IOP_TCAS_INTF_PATH), 0);
  EXPECT_EQ(stale_mark(IOP_TRFC_INTF_PATH), 0);
  // Fresh again, the same reads give the region's values.
  iop_tcas_reset_mapping();
  EXPECT_EQ(iop_tcas_get_max_trgts(), 7);
  EXPECT_EQ(iop_tcas_get_age(), 4);
  EXPECT_EQ(iop_tcas_get_status(), 1);
  EXPECT_EQ(iop_tcas_get_mode(), 1);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(RgnMarks, TrafficKeysOtherThanSoftkeysSetNoFlag) {
  build_tcas();
  open_page();
  show(8);
  key(IOP_KEY_ENT, 0);
  key(IOP_KEY_JOY, 0);
  EXPECT_EQ(drawn().size(), 9u);
  for (uint8_t d : state()->tcas.done) EXPECT_EQ(d, 0);
}

// The marks the screens leave set, each cleared when the page closes and when it opens again.
struct left_mark {
  int32_t scrn;
  uint16_t key;
  const char* path;
  uint32_t size;
};
const left_mark LEFT_MARKS[] = {
    {18, IOP_KEY_SKEY1 + 1, IOP_RBN_PATH, IOP_RBN_SIZE},
    {14, IOP_KEY_SKEY1 + 1, IOP_VLC_INTF_PATH, IOP_VLC_INTF_SIZE},
    {24, IOP_KEY_SKEY1, DIAG_RGN_PATH, IOHUB_DIAG_INTF_SIZE},
    {25, IOP_KEY_SKEY1 + 1, IOP_UPLD_MNGR_PATH, IOP_UPLD_MNGR_SIZE},
};

TEST_F(RgnMarks, MarksLeftByAScreenAreClearedWhenThePageClosesOrOpensAgain) {
  for (const left_mark& m : LEFT_MARKS) {
    SCOPED_TRACE(m.path);
    (void)kf::iop_build_region(m.path, m.size);
  }
  open_page();
  for (const left_mark& m : LEFT_MARKS) {
    SCOPED_TRACE(m.path);
    show(m.scrn);
    ASSERT_EQ(stale_mark(m.path), 0);
    key(m.key);
    EXPECT_EQ(stale_mark(m.path), 1) << "left marked while the page is open";
  }
  inner(1);
  ASSERT_NE(top_row(), static_cast<int32_t>(TST_ROW_IOP));
  for (const left_mark& m : LEFT_MARKS) EXPECT_EQ(stale_mark(m.path), 0) << m.path << " after the close";

  // A mark the page could not clear before (a run cut off) is cleared at the next opening.
  ASSERT_TRUE(iop_test_rgn_stale(IOP_RBN_PATH));
  ASSERT_EQ(stale_mark(IOP_RBN_PATH), 1);
  inner(-1);
  ASSERT_EQ(top_row(), static_cast<int32_t>(TST_ROW_IOP));
  EXPECT_EQ(stale_mark(IOP_RBN_PATH), 0);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(RgnMarks, UploadSkey3MarksTheManagersRegionFreshAgain) {
  (void)kf::iop_build_region(IOP_UPLD_MNGR_PATH, IOP_UPLD_MNGR_SIZE);
  open_page();
  show(25);
  key(IOP_KEY_SKEY1 + 1);
  ASSERT_EQ(stale_mark(IOP_UPLD_MNGR_PATH), 1);
  key(IOP_KEY_SKEY1 + 2);
  EXPECT_EQ(stale_mark(IOP_UPLD_MNGR_PATH), 0);
}

TEST_F(RgnMarks, ManagerRequest5RunsWithTheTransponderRegionStaleAndLeavesItFresh) {
  (void)kf::iop_build_region(IOP_RBN_PATH, IOP_RBN_SIZE);
  uint8_t* mngr = kf::iop_build_cnfg_mngr();
  ASSERT_NE(mngr, nullptr);
  open_page();
  show(7);
  key(IOP_KEY_SKEY12);
  kf::clear_sends();
  const uint32_t t0 = kf::ms();
  key(IOP_KEY_SKEY1 + 3);
  EXPECT_GE(kf::ms() - t0, 100u);
  EXPECT_EQ(mngr_rqsts(), (std::vector<mngr_rqst>{{5, 10, 1, 11, 63, 0}}));
  EXPECT_EQ(stale_mark(IOP_RBN_PATH), 0);
  ASSERT_EQ(drawn().size(), 3u);
  uint8_t st = 0xFF;
  ASSERT_TRUE(iohub_cnfg_mngr_get_state(&st));
  EXPECT_EQ(drawn()[2].text, "SKEY 4 - Actual Results:  " + std::to_string(st));
}

}  // namespace
