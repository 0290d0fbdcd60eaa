// The interrupt lock and shutdown.
#include <atomic>
#include <chrono>
#include <cstring>

#include "fil_krnl.h"
#include "gdi_wdw.h"
#include "hwm_krnl.h"
#include "krnl_fixture.h"
#include "plat_thread.h"
#include "utl_rpt.h"

namespace {

// How far the task that holds its thread has come (set by the task and by the test).
std::atomic<int> g_stage{0};

class WinTest : public KernelTest {
 protected:
  // Process 17 with task 1 (priority 60) running `holder` and task 2 (priority 40) running
  // `woken`; boots, starts task 2 and waits until it idles.
  void boot_holder_and_woken(void (*holder)(), const char* name, void (*woken)()) {
    static const int32_t ids[] = {1, 2};
    descs_[0] = test_desc(holder, 60, name);
    descs_[1] = test_desc(woken, 40, "woken");
    hdr_ = test_hdr(17, 2, ids, descs_);
    load(17, &hdr_);
    boot();
    start(2);
    ASSERT_TRUE(idle());
  }
  // Starts task 1 into hold_with_switch_pending() and, once it holds, wakes task 2 from this host
  // thread: the switch to 2 is decided but stays pending while 1 cannot be switched out. False
  // when task 1 never got there.
  bool wake_2_while_1_holds() {
    g_stage = 0;
    start(1);
    if (!eventually([](void*) { return g_stage.load() == 1; }, nullptr)) return false;
    send(2, TSK_EVNT_WAKE);
    return true;
  }
  tsk_desc_type descs_[2]{};
  tsk_hdr_type hdr_{};
};

TEST_F(WinTest, NestedLockReleasesAtTheOutermostRestore) {
  boot();
  uint32_t outer = TSK_win_dsbl_int();
  uint32_t inner = TSK_win_dsbl_int();
  EXPECT_EQ(outer, 1u);
  EXPECT_EQ(inner, 0u);
  tsk_unlock(inner);   // a nested restore keeps the lock
  EXPECT_EQ(TSK_win_dsbl_int(), 0u);
  uint32_t t0 = TSK_pvg_get_timer();
  tsk_unlock(outer);
  step(1);
  EXPECT_EQ(TSK_pvg_get_timer(), t0 + 1);
}

TEST_F(WinTest, ReleaseByANonOwnerIsADebugAssertion) {
  boot();
  uint32_t before = hwm_err_rpt_count();
  TSK_win_enbl_int();   // this thread does not hold the lock
  ASSERT_EQ(hwm_err_rpt_count(), before + 1);
  HWM_err_rprt_type rec;
  ASSERT_TRUE(hwm_err_rpt_recent(0, &rec));
  EXPECT_EQ(rec.err, ERR_ASSERT_CONTINUE);
  EXPECT_STREQ(rec.file_name, "tsk_win");
  EXPECT_NE(strstr(rec.msg, " DBGA"), nullptr);
  // The lock still works afterwards.
  step(1);
}

void wait_body() {
  uint32_t bits;
  for (;;) TSK_pvg_wait_evnt(&bits);
}

TEST_F(WinTest, ShutdownEndsEveryTaskThread) {
  static const int32_t ids[] = {1, 2};
  static const tsk_desc_type descs[] = {test_desc(wait_body, 50, "one"), test_desc(wait_body, 60, "two")};
  tsk_hdr_type h = test_hdr(17, 2, ids, descs);
  load(17, &h);
  boot();
  start(1);
  start(2);
  ASSERT_TRUE(idle());
  EXPECT_NE(tsk_thrd[1].thread, nullptr);
  TSK_win_shutdown();
  for (int32_t id = 0; id < TSK_TSK_CNT; ++id) EXPECT_EQ(tsk_thrd[id].thread, nullptr) << id;
  TSK_win_shutdown();   // a second shutdown does nothing
}


// Waits for its start, then holds its thread where it cannot be switched out until the test has
// woken the other task (stage 2), so that the switch to it is pending; up to 10 s.
void hold_with_switch_pending() {
  uint32_t bits;
  TSK_pvg_wait_evnt(&bits);
  plat_no_preempt_enter();
  g_stage = 1;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (g_stage.load() != 2 && std::chrono::steady_clock::now() < until) plat_yield();
}

// Ends the run from a task thread, as the power-down does: the host's wake-up of a
// higher-priority task arrives while this thread cannot be switched out, and is still pending
// when the kernel shuts down.
void shutdown_body() {
  hold_with_switch_pending();
  TSK_win_shutdown();
  uint32_t s = TSK_win_dsbl_int();   // the pending switch would park this thread for good
  tsk_unlock(s);
  g_stage = 3;
  plat_no_preempt_leave();
  plat_thread_exit();
}

TEST_F(WinTest, TaskThatShutsDownGoesOnAloneThoughASwitchWasPending) {
  ASSERT_NO_FATAL_FAILURE(boot_holder_and_woken(shutdown_body, "ends", wait_body));
  ASSERT_TRUE(wake_2_while_1_holds());
  EXPECT_NE(under_lock([] { return tsk_rdy_head; }), tsk_thrd[1].tcb);
  g_stage = 2;
  EXPECT_TRUE(eventually([](void*) { return g_stage.load() == 3; }, nullptr));
  for (int32_t id = 0; id < TSK_TSK_CNT; ++id) EXPECT_TRUE(id == 1 || tsk_thrd[id].thread == nullptr) << id;
}

// Holds its thread where the ending signal cannot act until the test lets it go (stage 2), then
// asks for the interrupt lock as any kernel service does; stage 3 means it got it.
void outlive_the_end_body() {
  hold_with_switch_pending();
  plat_no_preempt_leave();
  uint32_t s = TSK_win_dsbl_int();
  g_stage = 3;
  tsk_unlock(s);
  uint32_t bits;
  for (;;) TSK_pvg_wait_evnt(&bits);
}

// A task thread that the power-down gave up waiting for (it ran where it could not be ended) is
// left detached: it must end at its next kernel call, not go on into the start that follows.
TEST_F(WinTest, TaskThreadLeftRunningAtShutdownEndsAtItsNextKernelCall) {
  ASSERT_NO_FATAL_FAILURE(boot_holder_and_woken(outlive_the_end_body, "late", wait_body));
  ASSERT_TRUE(wake_2_while_1_holds());
  plat_thread* late = tsk_thrd[1].thread;
  const uint32_t given_up = plat_thread_given_up_running();
  plat_thread_set_end_wait_ms(20);
  TSK_win_shutdown();
  plat_thread_set_end_wait_ms(3000);
  ASSERT_EQ(tsk_thrd[1].thread, nullptr);
  ASSERT_FALSE(plat_thread_ended(late));   // still held where the end could not reach it
  EXPECT_EQ(plat_thread_given_up_running(), given_up + 1);
  g_stage = 2;
  ASSERT_TRUE(eventually([](void* t) { return plat_thread_ended(static_cast<plat_thread*>(t)) || g_stage.load() == 3; }, late));
  EXPECT_EQ(g_stage.load(), 2);
  EXPECT_TRUE(plat_thread_ended(late));
  EXPECT_EQ(plat_thread_given_up_running(), given_up);
}

std::atomic<int> g_woken_runs{0};
std::atomic<int> g_runs_seen{-1};
std::atomic<bool> g_was_task{false};

void count_wake_body() {
  uint32_t bits;
  for (;;) {
    TSK_pvg_wait_evnt(&bits);
    ++g_woken_runs;
  }
}

// Asks whether it is a task while a wake-up of a higher-priority task, made by the host, is
// still pending for its thread.
void ask_while_switch_pending_body() {
  hold_with_switch_pending();
  g_was_task = tsk_caller_is_task();
  g_runs_seen = g_woken_runs.load();
  plat_no_preempt_leave();
  g_stage = 3;
  uint32_t bits;
  for (;;) TSK_pvg_wait_evnt(&bits);
}

// A task whose switch is pending is still a task: it takes the switch when it asks, and the
// kernel services it calls next (its locks, its rights) act for it as the running task.
TEST_F(WinTest, TaskWithASwitchPendingTakesItWhenItAsksAndIsStillATask) {
  ASSERT_NO_FATAL_FAILURE(boot_holder_and_woken(ask_while_switch_pending_body, "asks", count_wake_body));
  g_woken_runs = 0;
  ASSERT_TRUE(wake_2_while_1_holds());
  EXPECT_NE(under_lock([] { return tsk_rdy_head; }), tsk_thrd[1].tcb);
  g_stage = 2;
  ASSERT_TRUE(eventually([](void*) { return g_stage.load() == 3; }, nullptr));
  EXPECT_TRUE(g_was_task.load());
  EXPECT_EQ(g_runs_seen.load(), 1);   // the woken task ran before the answer
}

std::atomic<uint32_t> g_proc_seen{0};
std::atomic<uint32_t> g_fil_proc_seen{0};
std::atomic<uint32_t> g_gdi_proc_seen{0};

// Asks for its process, as the file and drawing calls do, while a host wake-up of a
// higher-priority task of another process is pending for its thread.
void proc_while_switch_pending_body() {
  hold_with_switch_pending();
  g_proc_seen = tsk_caller_proc();
  g_fil_proc_seen = fil_caller_proc();
  g_gdi_proc_seen = gdi_caller_proc();
  plat_no_preempt_leave();
  g_stage = 3;
  uint32_t bits;
  for (;;) TSK_pvg_wait_evnt(&bits);
}

// The switch to the other process's task is decided on the host thread before the running
// thread has switched out: the process the running task acts for stays its own until then.
TEST_F(WinTest, TaskWithASwitchToAnotherProcessPendingStillActsForItsOwnProcess) {
  static const int32_t ids_a[] = {1};
  static const int32_t ids_b[] = {2};
  static const tsk_desc_type desc_a[] = {test_desc(proc_while_switch_pending_body, 60, "asks")};
  static const tsk_desc_type desc_b[] = {test_desc(count_wake_body, 40, "woken")};
  tsk_hdr_type ha = test_hdr(5, 1, ids_a, desc_a);
  tsk_hdr_type hb = test_hdr(6, 1, ids_b, desc_b);
  load(5, &ha);
  load(6, &hb);
  boot();
  ASSERT_EQ(tsk_proc_of_task(1), 5);
  ASSERT_EQ(tsk_proc_of_task(2), 6);
  start(2);
  ASSERT_TRUE(idle());
  ASSERT_TRUE(wake_2_while_1_holds());
  ASSERT_EQ(under_lock([] { return tsk_cur_proc; }), 6u);   // the dispatch chose the woken task
  g_stage = 2;
  ASSERT_TRUE(eventually([](void*) { return g_stage.load() == 3; }, nullptr));
  EXPECT_EQ(g_proc_seen.load(), 5u);
  EXPECT_EQ(g_fil_proc_seen.load(), 5u);
  EXPECT_EQ(g_gdi_proc_seen.load(), 5u);
}

}  // namespace

namespace {

std::atomic<int> g_wakes{0};

void count_wakes_body() {
  uint32_t bits;
  for (;;) {
    TSK_pvg_wait_evnt(&bits);
    g_wakes.fetch_add(1);
  }
}

// Voluntary and forced switches of a thread of this process so far.
long thread_switches(uint32_t os_id) {
  char path[64];
  snprintf(path, sizeof path, "/proc/self/task/%u/status", os_id);
  FILE* f = fopen(path, "r");
  if (!f) return -1;
  long sum = 0, v = 0;
  char line[128];
  while (fgets(line, sizeof line, f))
    if (sscanf(line, "voluntary_ctxt_switches: %ld", &v) == 1 || sscanf(line, "nonvoluntary_ctxt_switches: %ld", &v) == 1)
      sum += v;
  fclose(f);
  return sum;
}

// While the background task sleeps between its looks, a task that is woken, runs and waits
// again takes the processor from it and gives it back without waking its thread.
TEST_F(WinTest, TasksThatRunWhileTheBackgroundTaskSleepsLeaveItsThreadAsleep) {
  static const int32_t ids[] = {1};
  static const tsk_desc_type descs[] = {test_desc(count_wakes_body, 50, "woken")};
  tsk_hdr_type h = test_hdr(17, 1, ids, descs);
  load(17, &h);
  boot();
  start(1);
  ASSERT_TRUE(idle());
  g_wakes = 0;
  long before = thread_switches(plat_thread_os_id(tsk_thrd[0].thread));
  ASSERT_GE(before, 0);
  constexpr int WAKES = 200;
  for (int i = 1; i <= WAKES; ++i) {
    send(1, TSK_EVNT_WAKE);
    ASSERT_TRUE(reaches(g_wakes, i)) << "wake " << i;
    ASSERT_TRUE(idle());
  }
  // Each wake would otherwise wake the background task's thread twice (to hand the processor
  // over, and when it comes back); a few switches are its own looks and the host's scheduling.
  EXPECT_LT(thread_switches(plat_thread_os_id(tsk_thrd[0].thread)) - before, WAKES / 10);
}

std::atomic<uint32_t> g_looks_at_start{0}, g_looks_at_end{0};
std::atomic<bool> g_held{false};

// Holds the processor for 300 ms of host time (busy, never waiting), noting the background
// task's looks before and after.
void hold_processor_body() {
  uint32_t bits;
  TSK_pvg_wait_evnt(&bits);
  g_looks_at_start = tsk_bkgd_looks.load();
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (std::chrono::steady_clock::now() < until) {
  }
  g_looks_at_end = tsk_bkgd_looks.load();
  g_held = true;
  for (;;) TSK_pvg_wait_evnt(&bits);
}

// The background task's thread that wakes from its sleep while another task holds the
// processor does not run beside it: it waits until the processor comes back, then looks again.
TEST_F(WinTest, TheBackgroundTaskBackFromItsSleepWaitsWhileAnotherTaskHoldsTheProcessor) {
  tsk_bkgd_look_ms = 2;
  static const int32_t ids[] = {1};
  static const tsk_desc_type descs[] = {test_desc(hold_processor_body, 50, "holder")};
  tsk_hdr_type h = test_hdr(17, 1, ids, descs);
  load(17, &h);
  boot();
  g_held = false;
  start(1);
  bool held = eventually([](void*) { return g_held.load(); }, nullptr);
  uint32_t after_hold = tsk_bkgd_looks.load();
  bool looked_again = eventually([](void* a) { return tsk_bkgd_looks.load() > *static_cast<uint32_t*>(a) + 2; }, &after_hold);
  tsk_bkgd_look_ms = 5000;
  ASSERT_TRUE(held);
  EXPECT_EQ(g_looks_at_end.load(), g_looks_at_start.load());   // about 150 sleeps ended meanwhile
  EXPECT_TRUE(looked_again);
}

}  // namespace
