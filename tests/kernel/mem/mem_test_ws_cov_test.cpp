// The memory manager's coverage run on a throw-away kernel, called from a task as the MEM TEST
// page calls it: the text length and the page cache's size limit it drives, its gate, and the
// page's "PASSED" item 41, which runs nothing.
#include <atomic>
#include <string>
#include <vector>

#include "hwm_krnl.h"
#include "krnl_fixture.h"
#include "krnl_reports.h"
#include "krnl_settings.h"
#include "mem_krnl.h"
#include "mem_test_pvg.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"
#include "tsk_smphr.h"

namespace {

std::atomic<uint32_t> g_cmd{0};
std::atomic<int32_t> g_result{1};
constexpr int32_t RESULT_BASE = 1000;

[[noreturn]] void operator_main() {
  for (;;) {
    uint32_t bits = 0;
    SYS_enter_krnl();
    TSK_pvg_wait_evnt(&bits);
    SYS_exit_krnl();
    if (bits & 0x200) g_result = RESULT_BASE + MEM_test_ws_cov(static_cast<uint8_t>(g_cmd.load()));
  }
}

class MemTestWsCovTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    boot_with_operator(operator_main);
    sys_var_init();
    SYS_set_mode(SYS_TEST);
    hwm_err_log_reset();
    reports_ = hwm_err_rpt_count();
  }
  void TearDown() override {
    krnl_settings_test_clear();
    SYS_set_mode(SYS_NORMAL);
    KernelTest::TearDown();
  }
  int32_t run(uint8_t selector) { return run_operator_cmd(g_cmd, g_result, selector) - RESULT_BASE; }
  std::vector<std::string> sources() const {
    std::vector<std::string> v;
    for (const HWM_err_rprt_type& r : krnl_reports_since(reports_)) v.emplace_back(r.file_name);
    return v;
  }
  uint32_t reports_ = 0;
};

// The text length the run asks for: 14 for "This is a path", -12 for no text.
TEST_F(MemTestWsCovTest, TextLengthOfThePathAndOfNoText) {
  EXPECT_EQ(mem_strlen_user("This is a path"), 14);
  EXPECT_EQ(mem_strlen_user(nullptr), ERR_FAULT);
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  EXPECT_EQ(run(5), 0);
  EXPECT_EQ(sources(), std::vector<std::string>{});
}

// Selector 8: a size one beyond the largest file is refused with the page cache's report, the
// largest is taken; the cache's semaphore is free after the run.
TEST_F(MemTestWsCovTest, PageCacheRunMeetsTheFileSizeLimit) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  EXPECT_EQ(run(8), 0);
  EXPECT_EQ(sources(), std::vector<std::string>{"mem_page_cache"});
  EXPECT_EQ(under_lock([] { return tsk_smphr[TSK_MEM_PAGE_CACHE_SMPHR].wq.owner; }), nullptr);
  fil_inode_obj inode{};
  mem_mapping_init(&inode.data, &inode, nullptr, 0);
  inode.mapping = &inode.data;
  EXPECT_EQ(mem_inode_set_size(&inode, 0x8000001), ERR_FBIG);
  EXPECT_EQ(mem_inode_set_size(&inode, 0x7FFFFFF), 0);
}

// Selector 4: every accessor without an address is refused, in user mode and in kernel mode, and
// the caller's user-mode flag is as before; selector 22's registry write without data is
// refused, the registry being stopped here.
TEST_F(MemTestWsCovTest, UserAccessorsAndTheRefusedRegistryWriteLeaveTheCallerAsItWas) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  const uint8_t flags = under_lock([] { return tsk_tcb[1].flags; });
  EXPECT_EQ(run(4), 0);
  EXPECT_EQ(run(22), 0);
  EXPECT_EQ(under_lock([] { return tsk_tcb[1].flags; }), flags);
  EXPECT_EQ(run(41), 0);
}

// Outside the test mode nothing runs; without the setting a run is refused with a log line; item
// 41 runs nothing in any case.
TEST_F(MemTestWsCovTest, GateAndTheSelectorsWithoutARun) {
  EXPECT_EQ(run(5), 0);
  std::vector<HWM_err_rprt_type> got = krnl_reports_since(reports_);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_STREQ(got[0].msg, "self-test 5 refused");
  reports_ = hwm_err_rpt_count();
  EXPECT_EQ(run(41), 0);
  SYS_set_mode(SYS_NORMAL);
  EXPECT_EQ(run(8), 0);
  EXPECT_TRUE(krnl_reports_since(reports_).empty());
}

}  // namespace
