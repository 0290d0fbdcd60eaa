// The file layer's self-test selector 4 run by a task of a process of its own while the scheduler
// runs, as the test-code application runs it: the loader-flag case's over-long name is refused
// with its fatal report, which ends the calling process. The run goes on with its next steps when
// the report returns, and the task ends at its next kernel entry.
#include <atomic>
#include <string>
#include <vector>

#include "fat_card_fixture.h"
#include "fil_test_pvg.h"
#include "krnl_fixture.h"
#include "krnl_reports.h"
#include "krnl_settings.h"
#include "sys_krnl.h"
#include "utl_err.h"

using namespace fatcard;

namespace {

constexpr uint32_t kProc = 17;
constexpr uint32_t kTask = 40;

std::atomic<bool> g_run{false};
std::atomic<bool> g_returned{false};
std::atomic<bool> g_after_entry{false};

struct Load {
  int64_t user;
  int32_t result;
};
std::vector<Load> g_loads;

void watch(const fil_test_step* s) {
  if (std::string(s->name) == "load with flag") g_loads.push_back({s->a, s->result});
}

// Runs selector 4 when woken, then enters the kernel as its next service call would.
void runner() {
  uint32_t bits;
  TSK_pvg_wait_evnt(&bits);
  for (;;) {
    TSK_pvg_suspend(100000);
    if (!g_run.load()) continue;
    FIL_test_ws(4);
    g_returned = true;
    SYS_enter_krnl();
    g_after_entry = true;
    g_run = false;
  }
}

class SelectorTaskTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    char tmpl[] = "/tmp/seltask.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    img_ = dir_ + "/card.img";
    set_texts(img_, dir_ + "/");
    g_host.card_in[0] = 1;
    ASSERT_EQ(sh("mkfs.fat -C -F 16 -n TASKCARD " + img_ + " 20480"), 0);
    tsk_cur_proc = 0;
    hwm_dev_reset();
    hwm_card_det_init();
    hwm_simdev_register();
    ASSERT_EQ(fil_vfs_init(), 0);
    ASSERT_TRUE(hwm_card_mounted(0));
    sys_var_init();
    SYS_set_mode(SYS_TEST);
    ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
    ids_[0] = kTask;
    descs_[0] = test_desc(runner, 20, "selector task");
    hdr_ = test_hdr(kProc, 1, ids_, descs_);
    load(kProc, &hdr_);
    boot();
    start(kTask);
    ASSERT_TRUE(idle());
  }
  void TearDown() override {
    KernelTest::TearDown();
    fil_test_set_watch(nullptr);
    krnl_settings_test_clear();
    SYS_set_mode(SYS_NORMAL);
    for (uint32_t p = 0; p < FIL_PROC_CNT; ++p) fil_close_proc_files(p);
    hwm_simdev_close_all();
    sh("rm -rf " + dir_);
  }
  std::string dir_, img_;
  int32_t ids_[1];
  tsk_desc_type descs_[1];
  tsk_hdr_type hdr_{};
};

}  // namespace

TEST_F(SelectorTaskTest, TheLoaderFlagCasesFatalReportEndsTheProcessAtItsNextKernelEntry) {
  g_loads.clear();
  g_returned = g_after_entry = false;
  fil_test_set_watch(watch);
  hwm_err_log_reset();
  const uint32_t mark = hwm_err_rpt_count();
  g_run = true;
  send(kTask, TSK_EVNT_WAKE);
  for (int t = 0; t < 10000 && !(g_returned && TSK_pvg_get_run_state(kTask) == TSK_ST_DORMANT); ++t) step();
  ASSERT_TRUE(g_returned.load()) << "the run did not return";
  EXPECT_EQ(TSK_pvg_get_run_state(kTask), TSK_ST_DORMANT) << "the task did not end";
  EXPECT_FALSE(g_after_entry.load()) << "the task went on past its kernel entry";
  EXPECT_EQ(TSK_pvg_proc_status(kProc), TSK_PROC_RESTART);
  // The missing image is no library; the over-long name is refused, with the flag set and after
  // the kernel's save-and-clear step took it back.
  ASSERT_EQ(g_loads.size(), 4u);
  const Load want[] = {{1, 0}, {1, ERR_NAMETOOLONG}, {0, 0}, {0, ERR_NAMETOOLONG}};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(g_loads[k].user, want[k].user) << k;
    EXPECT_EQ(g_loads[k].result, want[k].result) << k;
  }
  // The loader's two fatal reports from the selector's task, logged as the kill path logs a
  // fatal record, then the inode cases' reports: the run went on after them.
  std::vector<std::string> got;
  for (const HWM_err_rprt_type& r : krnl_reports_since(mark)) {
    EXPECT_EQ(r.tsk_id, kTask) << r.file_name << " " << r.msg;
    got.push_back(std::string(r.file_name) + " " + r.msg + (r.err == ERR_ASSERT ? " (fatal)" : ""));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"fil_super unknown file-system type", "fil_dll bad library name (fatal)",
                                           "fil_dll bad library name (fatal)",
                                           "mem_page_cache file size beyond what a file can hold",
                                           "mem_page_cache file size beyond what a file can hold"}));
}
