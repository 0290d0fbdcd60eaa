// The PRX TEST page on the kernel test double: ENT steps between the start screen and the test,
// the test stops at the missing position region, the alert asked while the runner holds the
// region's semaphore finds it busy and the runner is asked to give it back, and the alert states
// written into the region in test mode are put back with the system state and the stale mark.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "disptest_fixture.h"
#include "disptest_pages.h"
#include "prx_taws_intf.h"
#include "shr_rgn.h"
#include "tsk_pvg.h"

namespace {

using disptest_test::TestCodeApp;

enum : uint32_t { ROW_PRX = 11, VAR_MODE = 28, VAR_STATE = 33, SYS_MODE_TEST = 8, HDR = 12 };

class PrxTestPage : public TestCodeApp {
 protected:
  void SetUp() override {
    TestCodeApp::SetUp();
    prx_taws_intf_reset_mapping();
  }
  static tst_prx_lines run() {
    tst_prx_lines l;
    cdp_pg_test_prx_run(&l);
    return l;
  }
  static kf::bytes region_file() {
    std::ifstream f(kf::host_path(PRX_TAWS_INTF_PATH), std::ios::binary);
    return kf::bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  // The one-byte commands the page sent the test runner, in order.
  static std::vector<uint8_t> runner_cmds() {
    std::vector<uint8_t> c;
    for (const auto& s : kf::sends())
      if (s.to == TST_MAIN_TASK && s.data.size() == 1) c.push_back(s.data[0]);
    return c;
  }
  static void set_var8(uint32_t n, uint8_t v) { kf::var_set(n, &v, 1); }
};

TEST_F(PrxTestPage, WithoutThePositionRegionTheTestStopsAtItsLine) {
  const tst_prx_lines l = run();
  EXPECT_STREQ(l.l[0], "PRX/TAWS/UDB Test Page");
  EXPECT_STREQ(l.l[1], "UDB_faf_map_cnt( 0 ) = 0");
  EXPECT_STREQ(l.l[3], "PRX_inside_sua_list() - sua.sua_cnt=0  tfr.tfr_cnt=0");
  EXPECT_STREQ(l.l[4], "pvt_open_intf() == FALSE!!");
  EXPECT_TRUE(runner_cmds().empty());
}

TEST_F(PrxTestPage, TheAlertAskedWhileTheRunnerHoldsTheSemaphoreIsBusy) {
  kf::pvt_build_region();
  kf::iop_build_region(PRX_TAWS_INTF_PATH, PRX_TAWS_INTF_SIZE);
  // The runner is not running here: it holds the semaphore as command 23 would.
  kf::smphr_hold(PRX_TAWS_SMPHR, static_cast<int32_t>(TST_MAIN_TASK));
  const tst_prx_lines l = run();
  EXPECT_STREQ(l.l[4], "PRX_get_terrain_status( &alert_type, 0 )=5");
  EXPECT_EQ(runner_cmds(), (std::vector<uint8_t>{23, 24}));
  EXPECT_EQ(region_file()[9], 0) << "the store is marked fresh again";
}

TEST_F(PrxTestPage, TheWrittenAlertStatesArePutBack) {
  kf::pvt_build_region();
  uint8_t* r = kf::iop_build_region(PRX_TAWS_INTF_PATH, PRX_TAWS_INTF_SIZE);
  for (uint32_t i = 0; i < PRX_TAWS_INTF_SIZE; ++i) r[i] = static_cast<uint8_t>(i * 7 + 3);
  const kf::bytes before = region_file();
  set_var8(VAR_STATE, 5);
  // Outside the test mode nothing is written.
  set_var8(VAR_MODE, 4);
  uint32_t opens = kf::open_calls(PRX_TAWS_INTF_PATH);
  run();
  const uint32_t opens_outside = kf::open_calls(PRX_TAWS_INTF_PATH) - opens;
  EXPECT_EQ(region_file(), before);
  set_var8(VAR_MODE, SYS_MODE_TEST);
  const size_t sends = kf::sends().size();
  opens = kf::open_calls(PRX_TAWS_INTF_PATH);
  run();
  EXPECT_GT(kf::open_calls(PRX_TAWS_INTF_PATH) - opens, opens_outside + 20) << "the alert states were written";
  EXPECT_EQ(region_file(), before);
  EXPECT_EQ(kf::var_get(VAR_STATE).at(0), 5);
  EXPECT_GT(kf::sends().size(), sends);
  EXPECT_EQ(kf::smphr_holder(PRX_TAWS_SMPHR), -1);
}

// The region's file: a write reaches the readers' mapping, a stale store is not read until it is
// marked fresh again.
TEST_F(PrxTestPage, RegionWritesAndTheStaleMarkReachTheReaders) {
  uint8_t* r = kf::iop_build_region(PRX_TAWS_INTF_PATH, PRX_TAWS_INTF_SIZE);
  r[300] = 3;
  EXPECT_EQ(prx_taws_intf_get_byte300(), 3);
  const uint8_t v = 9;
  ASSERT_EQ(shr_rgn_write(PRX_TAWS_INTF_PATH, 300, &v, 1), 0);
  EXPECT_EQ(prx_taws_intf_get_byte300(), 9);
  uint8_t back = 0;
  ASSERT_EQ(shr_rgn_read(PRX_TAWS_INTF_PATH, 300, &back, 1), 0);
  EXPECT_EQ(back, 9);
  ASSERT_EQ(shr_rgn_set_stale(PRX_TAWS_INTF_PATH, 0), 0);
  EXPECT_EQ(prx_taws_intf_get_byte300(), 0) << "the default without a valid store";
  ASSERT_EQ(shr_rgn_set_stale(PRX_TAWS_INTF_PATH, 1), 0);
  EXPECT_EQ(prx_taws_intf_get_byte300(), 9);
  EXPECT_NE(shr_rgn_set_stale("/shr_mem/none.shr", 0), 0);
}

TEST_F(PrxTestPage, EntStepsBetweenTheStartScreenAndTheTest) {
  start();
  inner(static_cast<int8_t>(ROW_PRX - 2));
  ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_PRX));
  tst_prx_page_data* d = cdp_pg_test_prx_data();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->state, 0u);
  turn(TST_KEY_ENT, 1);
  update();
  EXPECT_EQ(d->state, 1u);
  turn(TST_KEY_ENT, 1);
  update();
  EXPECT_EQ(d->state, 0u);
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
