// Processes by image name: creation through the loader task, kill with and without restart,
// the spacing of restarts, a missing header.
#include <atomic>
#include <cstdio>
#include <vector>

#include "hwm_krnl.h"
#include "krnl_fixture.h"
#include "tsk_krnl.h"
#include "utl_rpt.h"

namespace {

TaskLog g_starts;              // millisecond counter at each start event of the status box
std::atomic<int32_t> g_result{1};
std::atomic<uint32_t> g_pair[2];
std::atomic<uint32_t> g_cmd{0};

void sts_main() {
  for (;;) {
    uint32_t bits = 0;
    SYS_enter_krnl();
    TSK_pvg_wait_evnt(&bits);
    SYS_exit_krnl();
    if (bits & TSK_EVNT_START) g_starts.add(static_cast<int>(TSK_pvg_get_timer()));
  }
}

// The operator task: acts on the command in g_cmd when woken with bit 0x200.
void operator_main() {
  for (;;) {
    uint32_t bits = 0;
    SYS_enter_krnl();
    TSK_pvg_wait_evnt(&bits);
    SYS_exit_krnl();
    if (!(bits & 0x200)) continue;
    uint32_t pair[2] = {0xEEEE, 0xEEEE};
    int32_t r = 0;
    switch (g_cmd.load()) {
      case 1: r = TSK_pvg_create_process("sys_cdp_sts.exe", 0, pair); break;
      case 2: r = TSK_pvg_kill_process(7, 1, 0, nullptr); break;
      case 3: r = TSK_pvg_kill_process(7, 0, 0, nullptr); break;
      case 4: r = TSK_pvg_create_process("sys_cdp_mfd_15.exe", 0, pair); break;
      case 5: r = TSK_pvg_kill_process(9, 0, 0, nullptr); break;
      case 6: r = TSK_pvg_create_process("sys_cdp_pfd.exe", 0, pair); break;
      case 7: r = TSK_pvg_create_process("", 0, pair); break;
      case 8: r = TSK_pvg_create_process("sys_cdp_eis_c.exe", 0, pair); break;
      case 9: r = TSK_pvg_create_process("sys_cdp_eis_d.exe", 0, pair); break;
    }
    g_pair[0] = pair[0];
    g_pair[1] = pair[1];
    g_result = r;
  }
}

const int32_t STS_IDS[] = {12};
const tsk_desc_type STS_DESCS[] = {test_desc(sts_main, 60, "CDP_sts")};
void eis_main() {
  for (;;) {
    uint32_t bits = 0;
    SYS_enter_krnl();
    TSK_pvg_wait_evnt(&bits);
    SYS_exit_krnl();
  }
}
const int32_t EIS_IDS[] = {5};
const tsk_desc_type EIS_DESCS[] = {test_desc(eis_main, 61, "CDP_eis")};

}  // namespace

// The airframe configuration cache of the system services (byte 0: the aircraft type).
extern "C" const uint8_t* iop_arfrm_cnfg;
// The turbine engine display's process header.
extern "C" const tsk_hdr_type tsk_cdp_eis_c_hdr = {TSK_HDR_MAGIC, 4, 1, 5, EIS_IDS, EIS_DESCS,
                                                   "8.20au", "TEST", "KVR EIS C APP"};

// The status box's process header, linked by the kernel through its weak reference.
extern "C" const tsk_hdr_type tsk_cdp_sts_hdr = {TSK_HDR_MAGIC, 7, 1, 12, STS_IDS, STS_DESCS,
                                                 "8.20au", "TEST", "KVR STS APP"};

namespace {

class ProcTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    g_starts.clear();
    boot_with_operator(operator_main);
  }
  // Runs one operator command to its end, stepping time while the loader works.
  int32_t run(uint32_t cmd) {
    return run_operator_cmd(g_cmd, g_result, cmd);
  }
};

TEST_F(ProcTest, CreateByImageNameLoadsAndStartsTheMainTask) {
  EXPECT_EQ(run(1), 0);
  EXPECT_EQ(g_pair[0].load(), 7u);
  EXPECT_EQ(g_pair[1].load(), 12u);
  EXPECT_EQ(TSK_pvg_proc_status(7), TSK_PROC_LOADED);
  ASSERT_TRUE(idle());
  EXPECT_EQ(g_starts.n.load(), 1);
  // The loader is waiting again for the next index.
  EXPECT_EQ(TSK_pvg_get_run_state(36), TSK_ST_CREATED);
}

TEST_F(ProcTest, CreatingALoadedProcessReportsAndDoesNotReload) {
  ASSERT_EQ(run(1), 0);
  uint32_t reports = hwm_err_rpt_count();
  uint32_t dispatches = tsk_mon[36].w[TSK_MON_DISPATCHES];
  EXPECT_EQ(run(1), 0);
  EXPECT_EQ(g_pair[0].load(), 7u);
  EXPECT_EQ(g_pair[1].load(), 12u);
  EXPECT_EQ(hwm_err_rpt_count(), reports + 1);
  EXPECT_EQ(tsk_mon[36].w[TSK_MON_DISPATCHES], dispatches);
  EXPECT_EQ(g_starts.n.load(), 1);
}

TEST_F(ProcTest, ImageNamesAreMatchedForTheCurrentDisplaySize) {
  EXPECT_EQ(run(4), ERR_INVAL);   // the 15-inch build at display size 0
  EXPECT_EQ(run(7), ERR_INVAL);
  EXPECT_EQ(g_pair[0].load(), 0xEEEEu);
}

// The engine display's image follows the configured aircraft type as the display manager asks
// for it: the turbine one for a turbine type (31), the piston one for a piston type (30) and
// while the airframe configuration is not loaded.
TEST_F(ProcTest, TheEngineDisplayImageFollowsTheConfiguredAircraftType) {
  const uint8_t* saved = iop_arfrm_cnfg;
  static uint8_t rec[4];
  iop_arfrm_cnfg = nullptr;
  EXPECT_EQ(run(8), ERR_INVAL);
  rec[0] = 30;
  iop_arfrm_cnfg = rec;
  EXPECT_EQ(run(8), ERR_INVAL);
  rec[0] = 31;
  EXPECT_EQ(run(9), ERR_INVAL);
  EXPECT_EQ(run(8), 0);
  EXPECT_EQ(g_pair[0].load(), 4u);
  EXPECT_EQ(g_pair[1].load(), 5u);
  EXPECT_EQ(TSK_pvg_proc_status(4), TSK_PROC_LOADED);
  iop_arfrm_cnfg = saved;
}

// The kernel cannot be ended: killing process 0 (a fatal report of boot code, for one) is the
// error log's fatal report, which halts the unit with the record.
TEST(ProcKill, KillingProcessZeroHaltsTheUnitWithItsRecord) {
  hwm_err_log_reset();
  HWM_err_rprt_type rec{};
  rec.err = ERR_ASSERT;
  snprintf(rec.msg, sizeof rec.msg, "kernel record to halt with");
  uint32_t before = hwm_err_rpt_count();
  EXPECT_EQ(TSK_pvg_kill_process(0, 1, ERR_ASSERT, &rec), 0);
  EXPECT_EQ(hwm_err_rpt_count(), before + 1);   // logged once, by the halt
  HWM_err_rprt_type fatal{};
  ASSERT_TRUE(hwm_last_fatal_rec(&fatal));
  EXPECT_STREQ(fatal.msg, "kernel record to halt with");
  // Halted: a second fatal report finds the unit stopped and logs nothing.
  EXPECT_EQ(hwm_fatal_halt(ERR_ASSERT, nullptr), 2);
  EXPECT_EQ(hwm_err_rpt_count(), before + 1);
  // Boot code's fatal report takes the same way.
  hwm_err_log_reset();
  UTL_rpt_err("tsk_test", 1, UTL_RPT_FATAL, "boot code fatal report");
  ASSERT_TRUE(hwm_last_fatal_rec(&fatal));
  EXPECT_STREQ(fatal.msg, "boot code fatal report");
  hwm_err_log_reset();
}

TEST_F(ProcTest, KillingANeverLoadedProcessGivesDoesNotExist) { EXPECT_EQ(run(5), ERR_DONT_EXISTS); }

TEST_F(ProcTest, KillWithoutRestartCleansUp) {
  ASSERT_EQ(run(1), 0);
  EXPECT_EQ(run(3), 0);
  EXPECT_EQ(TSK_pvg_proc_status(7), TSK_PROC_CLEANED);
  EXPECT_EQ(TSK_pvg_get_run_state(12), TSK_ST_DORMANT);
  EXPECT_EQ(tsk_proc[7].live, 0);
  // It may be created again, and reloads only its entry words.
  EXPECT_EQ(run(1), 0);
  EXPECT_EQ(TSK_pvg_proc_status(7), TSK_PROC_LOADED);
}

TEST_F(ProcTest, RestartsWithinOneSecondAreDelayed100Ms) {
  ASSERT_EQ(run(1), 0);
  ASSERT_TRUE(idle());
  step(1200);
  ASSERT_EQ(run(2), 0);   // more than a second after the start: started at once
  ASSERT_TRUE(idle());
  ASSERT_EQ(g_starts.n.load(), 2);
  int restarted_at = g_starts.v[1];
  ASSERT_EQ(run(2), 0);   // again at once: this start waits 100 ms
  // The delay counts from the clean-up, which notes its tick as the process's new start; the
  // operator and the test may see the kill's end a tick or two later.
  int killed_at = static_cast<int>(under_lock([] { return tsk_proc[7].start_ms; }));
  EXPECT_LT(killed_at - restarted_at, 1000);
  ASSERT_TRUE(idle());
  EXPECT_EQ(g_starts.n.load(), 2);
  step(static_cast<uint32_t>(killed_at + 99 - static_cast<int>(TSK_pvg_get_timer())));
  EXPECT_EQ(g_starts.n.load(), 2);   // not before 100 ms
  // Then within a few ticks: the task threads run beside the ticks the test gives.
  for (int i = 0; i < 4 && g_starts.n.load() < 3; ++i) {
    step(1);
    ASSERT_TRUE(idle());
  }
  ASSERT_EQ(g_starts.n.load(), 3);
  EXPECT_GE(g_starts.v[2], killed_at + 100);
  EXPECT_LE(g_starts.v[2], killed_at + 103);
  EXPECT_EQ(tsk_proc[7].restarts, 2u);
}

TEST_F(ProcTest, MissingHeaderIsTheLoadersFaultReport) {
  uint32_t reports = hwm_err_rpt_count();
  testing::internal::CaptureStderr();
  int32_t r = run(6);   // the primary flight display's library is not part of this system
  std::string out = testing::internal::GetCapturedStderr();
  EXPECT_EQ(r, ERR_BUSY);
  EXPECT_NE(out.find("Process 10 software error.\nReload software\r"), std::string::npos);
  ASSERT_GT(hwm_err_rpt_count(), reports);
  bool found = false;
  HWM_err_rprt_type rec;
  for (uint32_t back = 0; hwm_err_rpt_recent(back, &rec); ++back)
    if (std::string(rec.file_name) == "tsk_proc_mngr" && rec.err == ERR_ASSERT) found = true;
  EXPECT_TRUE(found);
  EXPECT_EQ(TSK_pvg_proc_status(10), TSK_PROC_NEVER);
}

}  // namespace

// What the process manager starts: the navigation process fourth in every mode, the simulation
// I/O process in the simulator mode alone.
TEST(ProcStartList, SimulationProcessOnlyInTheSimulatorMode) {
  const std::vector<uint32_t> standard = {1, 27, 20, 18, 8, 11, 12, 26, 29};
  for (uint32_t mode = 0; mode < 12; ++mode) {
    SCOPED_TRACE(mode);
    uint32_t idx[TSK_PROC_START_MAX] = {};
    uint32_t n = tsk_proc_start_list(static_cast<uint8_t>(mode), idx, TSK_PROC_START_MAX);
    std::vector<uint32_t> want = standard;
    if (mode == 4) want.push_back(22);
    EXPECT_EQ(want, std::vector<uint32_t>(idx, idx + n));
  }
  uint32_t few[3];
  EXPECT_EQ(3u, tsk_proc_start_list(4, few, 3));   // never past the room given
  EXPECT_EQ((std::vector<uint32_t>{1, 27, 20}), std::vector<uint32_t>(few, few + 3));
}
