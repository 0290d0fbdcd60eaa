// The task manager's self-test on a throw-away kernel, called from a task as the TSK TEST page
// calls it, with a stand-in of the test runner (task 43) that takes semaphore 21 on message 19
// and gives it back on message 20: each case's result and what it leaves, and the gate of the
// test mode and the kernel setting.
#include <atomic>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "hwm_krnl.h"
#include "krnl_fixture.h"
#include "krnl_reports.h"
#include "krnl_settings.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"
#include "tsk_smphr.h"
#include "tsk_test_pvg.h"
#include "utl_hooks.h"

namespace {

std::atomic<uint32_t> g_cmd{0};
std::atomic<int32_t> g_result{1};
constexpr int32_t RESULT_BASE = 1000;
// A command that first takes semaphore 15, then runs case 0.
constexpr uint32_t CMD_HOLD_THEN_0 = 100;
// A command that holds semaphore 10 (a hold limit of 120 s) around case 9, so that the caller
// never holds nothing while the case waits.
constexpr uint32_t CMD_HOLD_AROUND_9 = 101;
constexpr uint32_t LONG_HELD_SMPHR = 10;
// The signal code a waiting case puts on its caller, keeping the hold limit's own signal off it.
constexpr uint32_t CASE_WAIT_PENDING = 4;

[[noreturn]] void operator_main() {
  for (;;) {
    uint32_t bits = 0;
    SYS_enter_krnl();
    TSK_pvg_wait_evnt(&bits);
    SYS_exit_krnl();
    if (!(bits & 0x200)) continue;
    uint32_t cmd = g_cmd.load();
    if (cmd == CMD_HOLD_THEN_0) {
      tsk_smphr_reserve_krnl(15, -1);
      cmd = 0;
    }
    if (cmd == CMD_HOLD_AROUND_9) {
      tsk_smphr_reserve_krnl(LONG_HELD_SMPHR, -1);
      const int32_t r = TSK_test(9);
      tsk_smphr_release_krnl(LONG_HELD_SMPHR);
      g_result = RESULT_BASE + r;
      continue;
    }
    g_result = RESULT_BASE + TSK_test(cmd);
  }
}

// The test runner's stand-in: semaphore 21 taken on 19 (waiting for it) and given back on 20.
std::atomic<int> g_partner_holds{0};
std::atomic<int> g_partner_starts{0};
[[noreturn]] void partner_main() {
  g_partner_starts++;
  for (;;) {
    uint32_t bits = 0;
    SYS_enter_krnl();
    TSK_pvg_wait_evnt(&bits);
    for (int i = 0; i < 8; ++i) {
      uint8_t msg[TSK_RQST_MAX] = {};
      uint32_t from = 0;
      if (TSK_pvg_get_msg(msg, &from) != TSK_OK) break;
      if (msg[0] == 19 && tsk_smphr_reserve_krnl(TSK_IOHUB_DIAG_SMPHR, -1) == TSK_OK) g_partner_holds = 1;
      if (msg[0] == 20 && tsk_smphr_release_krnl(TSK_IOHUB_DIAG_SMPHR) == TSK_OK) g_partner_holds = 0;
    }
    SYS_exit_krnl();
  }
}

bool report_caller(uint32_t* id, const char** name, uint32_t* ms_timer) {
  tsk_tcb_type* t = TSK_sch_running ? tsk_running() : nullptr;
  if (!t) return false;
  *id = t->id;
  *name = t->desc ? t->desc->name : nullptr;
  *ms_timer = tsk_ms_counter;
  return true;
}
// A fatal report logs its record and returns, so that a case's answer can be read.
void report_and_return(int32_t, const void* rec) { HWM_pvg_log_err(rec); }
void report_and_kill(int32_t err, const void* rec) { TSK_pvg_kill_process(TSK_PROC_CALLER, 1, err, rec); }

// A task of the process that case 3 kills: it waits for events until it is ended.
[[noreturn]] void victim_main() {
  for (;;) {
    uint32_t bits = 0;
    SYS_enter_krnl();
    TSK_pvg_wait_evnt(&bits);
    SYS_exit_krnl();
  }
}

constexpr uint32_t OPERATOR = 1;
constexpr uint32_t PARTNER = 43;
constexpr uint32_t VICTIM = 50;
const int32_t VICTIM_IDS[] = {VICTIM};
const int32_t PARTNER_IDS[] = {PARTNER};
const tsk_quota_type PARTNER_QUOTA[] = {{OPERATOR, 8, {}}};

class TskSelfTest : public KernelTest {
 protected:
  void SetUp() override {
    utl_rpt_set_task_hooks(report_caller, report_and_return);
    KernelTest::SetUp();
    g_partner_holds = 0;
    g_partner_starts = 0;
    partner_desc_[0] = test_desc(partner_main, 30, "TST_main");
    partner_desc_[0].msg_size = TSK_RQST_MAX;
    partner_desc_[0].q_depth = 8;
    partner_desc_[0].quotas = PARTNER_QUOTA;
    partner_desc_[0].quota_cnt = 1;
    // A share of the processor, as the test runner has: its budget is spent and refilled.
    partner_desc_[0].cpu_share = 1000;
    partner_desc_[0].window = 100;
    partner_hdr_ = test_hdr(21, 1, PARTNER_IDS, partner_desc_);
    load(21, &partner_hdr_);
    boot_with_operator(operator_main);
    start(PARTNER);
    ASSERT_TRUE(idle());
    sys_var_init();
    SYS_set_mode(SYS_TEST);
    hwm_err_log_reset();
    reports_ = hwm_err_rpt_count();
  }
  void TearDown() override {
    krnl_settings_test_clear();
    SYS_set_mode(SYS_NORMAL);
    KernelTest::TearDown();
    utl_rpt_set_task_hooks(report_caller, report_and_kill);
  }
  int32_t run(uint32_t n) { return run_operator_cmd(g_cmd, g_result, n) - RESULT_BASE; }
  // Runs a case that never waits, so that the tasks cannot settle: the kernel's clock is stepped
  // while the caller is the running task, until `enough` holds (then the case is left to end by
  // itself) or max_ticks have passed.
  // From settle_from on, each tick waits first for the case to end without it, so that a caller
  // the host runs late still ends at the first tick past its bound.
  int32_t run_spinning(uint32_t n, uint32_t max_ticks, bool (*enough)(), uint32_t* ticks,
                       uint32_t settle_from = UINT32_MAX) {
    g_result = 1;
    g_cmd = n;
    send(OPERATOR, 0x200);
    // The clock is stepped only once the case waits: stepped before, while the host has not yet
    // run the caller as far as its wait, the ticks would be spent before the wait's bound starts.
    EXPECT_TRUE(eventually(
        [](void*) {
          return g_result.load() != 1 || under_lock([] { return tcb(OPERATOR).sig_code; }) == CASE_WAIT_PENDING;
        },
        nullptr))
        << "case " << n << " did not start its wait";
    uint32_t i = 0;
    for (; i < max_ticks && g_result.load() == 1 && !enough(); ++i) {
      if (i >= settle_from && eventually([](void*) { return g_result.load() != 1; }, nullptr)) break;
      EXPECT_TRUE(eventually(
          [](void*) { return g_result.load() != 1 || under_lock([] { return tsk_running(); }) == &tcb(OPERATOR); },
          nullptr));
      tsk_win_step_ticks(1);
    }
    *ticks = i;
    EXPECT_TRUE(eventually([](void*) { return g_result.load() != 1; }, nullptr)) << "case " << n << " did not end";
    EXPECT_TRUE(idle());
    return g_result.load() - RESULT_BASE;
  }
  std::vector<std::string> report_sources() const {
    std::vector<std::string> v;
    for (const HWM_err_rprt_type& r : krnl_reports_since(reports_)) v.emplace_back(r.file_name);
    return v;
  }
  static tsk_tcb_type& tcb(uint32_t id) { return tsk_tcb[id]; }
  tsk_desc_type partner_desc_[1];
  tsk_hdr_type partner_hdr_;
  tsk_desc_type victim_desc_[1];
  tsk_hdr_type victim_hdr_;
  uint32_t reports_ = 0;
};

// The cases that answer at once, each on a fresh mark of the reports. Case 8 compares counter
// differences, so it answers 1 on every call; case 7's refusal is not its answer.
TEST_F(TskSelfTest, CasesAnswerAsTheKernelBehaves) {
  const struct {
    uint32_t n;
    int32_t result;
    std::vector<std::string> sources;
  } cases[] = {{1, 1, {}},
               {2, 0, {"tsk_proc_mngr"}},
               {6, 1, {}},
               {7, 0, {}},
               {8, 1, {}},
               {8, 1, {}},
               {8, 1, {}},
               {10, 0, {}},
               {0xFFFFFFFFu, 0, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    reports_ = hwm_err_rpt_count();
    EXPECT_EQ(run(c.n), c.result);
    EXPECT_EQ(report_sources(), c.sources);
  }
  EXPECT_EQ(under_lock([] { return tcb(OPERATOR).held; }), nullptr);
}

// Case 0 leaves the caller first in line, without a budget limit and holding nothing.
TEST_F(TskSelfTest, ShutdownPreparationLeavesTheCallerUnboundedAndHoldingNothing) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  EXPECT_EQ(run(CMD_HOLD_THEN_0), 1);
  EXPECT_EQ(under_lock([] { return tcb(OPERATOR).held; }), nullptr);
  EXPECT_EQ(under_lock([] { return tsk_smphr[15].wq.owner; }), nullptr);
  EXPECT_EQ(under_lock([] { return tcb(OPERATOR).cur_prio; }), 0);
  EXPECT_EQ(under_lock([] { return tcb(OPERATOR).base_prio; }), 0);
  EXPECT_EQ(under_lock([] { return tcb(OPERATOR).budget_per_window; }), INT32_MAX);
}

// Case 4 ends the calling task: it answers nothing and does not run again.
TEST_F(TskSelfTest, EndingTheCallerLeavesItEnded) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  g_result = 1;
  g_cmd = 4;
  send(OPERATOR, 0x200);
  step(5);
  EXPECT_EQ(g_result.load(), 1);
  EXPECT_EQ(TSK_pvg_get_run_state(OPERATOR), TSK_ST_DORMANT);
}

// Case 5 restarts the partner twice: the first restart keeps its spent budget and marks it over
// budget, the second (unlimited share) gives it a fresh one; the share is put back.
TEST_F(TskSelfTest, RestartOverBudgetKeepsTheSpentBudgetAndRestoresTheShare) {
  const uint32_t share = tsk_desc_tbl[PARTNER].cpu_share;
  const uint8_t prio = under_lock([] { return tcb(OPERATOR).cur_prio; });
  EXPECT_EQ(run(5), 1);
  ASSERT_TRUE(idle());
  EXPECT_EQ(g_partner_starts.load(), 3) << "started at boot and by the two restarts";
  EXPECT_EQ(tsk_desc_tbl[PARTNER].cpu_share, share);
  EXPECT_FALSE(under_lock([] { return tsk_flag_test(&tcb(PARTNER), TSK_FLG_OVR_BUDGET); }));
  EXPECT_GT(under_lock([] { return tcb(PARTNER).budget; }), 0);
  EXPECT_EQ(under_lock([] { return tcb(OPERATOR).cur_prio; }), prio);
}

// Case 9: the caller holds semaphore 21 without waiting while the partner waits for it; the
// kernel's hold limit (10000 ms of the holder's time) hands it to the partner, and the case
// answers 1 within its 15 s. No hold-limit report follows, the pending word is clear again, and
// the partner has given the semaphore back.
TEST_F(TskSelfTest, HoldLimitTakesSemaphore21FromTheCaller) {
  uint32_t ticks = 0;
  auto handed_over = [] { return under_lock([] { return tsk_smphr[TSK_IOHUB_DIAG_SMPHR].wq.owner; }) == &tcb(PARTNER); };
  EXPECT_EQ(run_spinning(9, 16000, handed_over, &ticks), 1);
  EXPECT_GE(ticks, 10000u);
  EXPECT_LT(ticks, 15000u);
  step(5);
  EXPECT_EQ(g_partner_holds.load(), 0);
  EXPECT_EQ(under_lock([] { return tsk_smphr[TSK_IOHUB_DIAG_SMPHR].wq.owner; }), nullptr);
  EXPECT_EQ(under_lock([] { return tcb(OPERATOR).sig_code; }), 0u);
  EXPECT_EQ(report_sources(), std::vector<std::string>{});
  EXPECT_EQ(TSK_pvg_get_run_state(OPERATOR), TSK_ST_EVNT) << "the caller waits for its next command";
}

// Case 9 with another semaphore held all along: the hold limit takes semaphore 21 at 10 s, but
// the caller still holds something, so the wait ends at its 15 s bound with 0. On that path too
// the pending word is cleared and message 20 is sent: the partner, which got semaphore 21 from
// the hold limit, gives it back; no report is made.
TEST_F(TskSelfTest, HoldLimitWaitEndsAtFifteenSecondsWithZeroWhileTheCallerStillHoldsASemaphore) {
  uint32_t ticks = 0;
  EXPECT_EQ(run_spinning(CMD_HOLD_AROUND_9, 16000, [] { return false; }, &ticks, 15000), 0);
  EXPECT_GE(ticks, 15000u);
  EXPECT_LT(ticks, 16000u) << "the wait is bounded at 15 s of the kernel's clock";
  step(5);
  EXPECT_EQ(g_partner_holds.load(), 0) << "message 20 was not sent";
  for (uint32_t n : {uint32_t(TSK_IOHUB_DIAG_SMPHR), LONG_HELD_SMPHR}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(under_lock([n] { return tsk_smphr[n].wq.owner; }), nullptr);
  }
  EXPECT_EQ(under_lock([] { return tcb(OPERATOR).sig_code; }), 0u);
  EXPECT_EQ(report_sources(), std::vector<std::string>{});
  EXPECT_EQ(TSK_pvg_get_run_state(OPERATOR), TSK_ST_EVNT);
}

// Case 3: process 3 is killed with its clean-up held, so its task ends but the process stays in
// the table, killed and not cleaned up, with the manager's report in place of the clean-up; the
// kill of the kernel's process 0 from a task of another process is the kernel's refusal, whose
// answer is the case's.
TEST_F(TskSelfTest, KillsProcessThreeWithItsCleanUpHeldAndTheKillOfProcessZeroIsRefused) {
  victim_desc_[0] = test_desc(victim_main, 50, "victim");
  victim_hdr_ = test_hdr(3, 1, VICTIM_IDS, victim_desc_);
  load(3, &victim_hdr_);
  start(VICTIM);
  ASSERT_TRUE(idle());
  ASSERT_EQ(TSK_pvg_proc_status(3), TSK_PROC_LOADED);
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  EXPECT_EQ(run(3), ERR_INVAL);
  step(5);
  EXPECT_EQ(TSK_pvg_get_run_state(VICTIM), TSK_ST_DORMANT);
  EXPECT_EQ(TSK_pvg_proc_status(3), TSK_PROC_KILLED) << "not cleaned up while held";
  EXPECT_EQ(tsk_proc[3].cleanup_hold, 10u);
  std::vector<std::string> texts;
  for (const HWM_err_rprt_type& r : krnl_reports_since(reports_))
    if (strcmp(r.file_name, "tsk_proc_mngr") == 0) texts.emplace_back(r.msg);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts.front(), "process clean-up held");
  EXPECT_EQ(texts.back(), "kill out of range or of a more privileged class");
  EXPECT_EQ(TSK_pvg_get_run_state(OPERATOR), TSK_ST_EVNT) << "the caller runs on";
}

// Outside the test mode nothing runs; without the setting the cases that alter or end the caller
// are refused with a log line.
TEST_F(TskSelfTest, GateOfTheTestModeAndTheSetting) {
  const uint8_t prio = under_lock([] { return tcb(OPERATOR).cur_prio; });
  for (uint32_t n : {0u, 3u, 4u}) {
    SCOPED_TRACE(n);
    reports_ = hwm_err_rpt_count();
    EXPECT_EQ(run(n), 0);
    std::vector<HWM_err_rprt_type> got = krnl_reports_since(reports_);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(std::string(got[0].msg), "self-test " + std::to_string(n) + " refused");
  }
  EXPECT_EQ(under_lock([] { return tcb(OPERATOR).cur_prio; }), prio);
  SYS_set_mode(SYS_NORMAL);
  reports_ = hwm_err_rpt_count();
  for (uint32_t n : {1u, 6u, 8u}) EXPECT_EQ(run(n), 0) << n;
  EXPECT_TRUE(krnl_reports_since(reports_).empty());
}

}  // namespace
