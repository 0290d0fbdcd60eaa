// The MPM TEST page on the kernel test double: key 29 switches the map window between its full
// and half size, releasing the map view; soft key 1 stops the map task for good and soft key 2
// starts it; soft key 5 sends control command 2; the page starts again a map task it stopped when
// it closes, and leaves one it did not stop alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cdp_pg_test_mpm.h"
#include "disptest_fixture.h"

namespace {

using disptest_test::TestCodeApp;

enum : uint32_t { ROW_MPM = 16, MPM_PROC = 13, MPM_TASK = 33, PROC_RUNNING = 5 };
enum : uint16_t { KEY_SOFT_1 = 15, KEY_SOFT_2 = 16, KEY_SOFT_5 = 19, KEY_SIZE = 29 };

class MpmPage : public TestCodeApp {
 protected:
  static void show() {
    start();
    open(ROW_MPM);
    update();
    ASSERT_EQ(top_row(), int32_t(ROW_MPM));
    ASSERT_NE(cdp_pg_test_mpm_data(), nullptr);
  }
  static void press(uint16_t code) {
    turn(code, 0);
    update();
  }
  static std::vector<int16_t> window() {
    const tst_mpm_page_data* d = cdp_pg_test_mpm_data();
    return {d->x, d->y, d->w, d->h};
  }
};

TEST_F(MpmPage, KeyTwentyNineTogglesTheFullAndTheHalfWindow) {
  show();
  const std::vector<int16_t> full = {5, 24, 1014, 686}, half = {259, 195, 507, 343};
  EXPECT_EQ(window(), full);
  press(KEY_SIZE);
  EXPECT_EQ(window(), half);
  EXPECT_EQ(cdp_pg_test_mpm_data()->rebuild, 0) << "rebuilt at the update";
  press(KEY_SIZE);
  EXPECT_EQ(window(), full);
  EXPECT_EQ(top_row(), int32_t(ROW_MPM));
  EXPECT_TRUE(kf::kills().empty());
}

// Soft key 1 kills the map task without a restart; soft key 2 starts it again; closing the page
// after a kill starts it again too.
TEST_F(MpmPage, SoftKeysStopAndStartTheMapTaskAndTheCloseStartsWhatThePageStopped) {
  kf::image_set("sys_mpm.exe", MPM_PROC, MPM_TASK);
  kf::set_proc_status(MPM_PROC, PROC_RUNNING);
  show();
  press(KEY_SOFT_1);
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_EQ(kf::kills()[0].idx, uint32_t{MPM_PROC});
  EXPECT_EQ(kf::kills()[0].flags, 0u) << "stopped for good";
  EXPECT_EQ(cdp_pg_test_mpm_data()->killed, 1);
  kf::set_proc_status(MPM_PROC, 2);
  press(KEY_SOFT_2);
  EXPECT_EQ(kf::creates(), std::vector<std::string>{"sys_mpm.exe"});
  EXPECT_EQ(cdp_pg_test_mpm_data()->create_result, 0);
  EXPECT_EQ(cdp_pg_test_mpm_data()->killed, 0);
  // A task started again is the page's no longer to restart; a second kill is.
  kf::set_proc_status(MPM_PROC, PROC_RUNNING);
  press(KEY_SOFT_1);
  kf::set_proc_status(MPM_PROC, 2);
  inner(1);
  ASSERT_EQ(top_row(), int32_t(ROW_MPM) + 1);
  EXPECT_EQ(kf::creates(), (std::vector<std::string>{"sys_mpm.exe", "sys_mpm.exe"}));
}

TEST_F(MpmPage, LeavingThePageLeavesAMapTaskItDidNotStopAlone) {
  kf::image_set("sys_mpm.exe", MPM_PROC, MPM_TASK);
  kf::set_proc_status(MPM_PROC, PROC_RUNNING);
  show();
  inner(1);
  EXPECT_TRUE(kf::kills().empty());
  EXPECT_TRUE(kf::creates().empty());
}

// Soft key 5: control command 2 to the map task (message 0x8006 with the command at 4).
TEST_F(MpmPage, SoftKeyFiveSendsControlCommandTwo) {
  show();
  kf::clear_sends();
  press(KEY_SOFT_5);
  bool sent = false;
  for (const auto& s : kf::sends())
    if (s.to == MPM_TASK && s.op() == 0x8006) sent = true;
  EXPECT_TRUE(sent);
  EXPECT_EQ(top_row(), int32_t(ROW_MPM));
}

}  // namespace
