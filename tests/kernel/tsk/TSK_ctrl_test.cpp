// The scheduler: first come first served among equals, preemption by strictly better tasks
// from the tick (asynchronously, while the running task spins in its own code), CPU budgets,
// priority inheritance with budget lending, restart, and the information services.
#include <atomic>
#include <cstring>

#include "krnl_fixture.h"
#include "sim_fake_host.h"

namespace {

// Lets the spinning tasks out of their loops. It is atomic because the test thread sets it while a
// task reads it.
std::atomic<bool> g_release{false};
std::atomic<uint32_t> g_spins{0};
TaskLog g_log;

// Adds one entry for each return from the wait, not for each event, so events merged while the
// task could not run count once.
void wait_forever_logging(int tag) {
  uint32_t bits;
  for (;;) {
    TSK_pvg_wait_evnt(&bits);
    g_log.add(tag);
  }
}

class SchedTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    // The globals outlive a test, so each one starts with the spinners held and an empty log.
    g_release = false;
    g_spins = 0;
    g_log.clear();
  }
  void TearDown() override {
    // Must come before the kernel is taken down: a test that stopped at a failed ASSERT may have
    // left a task spinning, and that task never waits until it is released.
    g_release = true;
    KernelTest::TearDown();
  }
};

// ---- equal priorities ----

void spinner_a() {
  uint32_t bits;
  TSK_pvg_wait_evnt(&bits);
  g_log.add(1);
  while (!g_release.load()) g_spins++;
  g_log.add(2);
  for (;;) TSK_pvg_wait_evnt(&bits);
}
// Its 3 can only be logged once spinner_a has given up the processor.
void logger_b() { wait_forever_logging(3); }

TEST_F(SchedTest, EqualPrioritiesRunFirstComeFirstServed) {
  static const int32_t ids[] = {1, 2};
  static const tsk_desc_type descs[] = {test_desc(spinner_a, 50, "A"), test_desc(logger_b, 50, "B")};
  tsk_hdr_type h = test_hdr(17, 2, ids, descs);
  load(17, &h);
  boot();
  start(1);
  start(2);
  // Makes sure that A is already spinning before the ticks come; otherwise B might not have been
  // held back by it at all.
  ASSERT_TRUE(eventually([](void*) { return g_spins.load() > 1000; }, nullptr));
  tsk_win_step_ticks(20);   // ticks never switch between equals
  // The spinner still holds the processor after the ticks.
  uint32_t spun = g_spins.load();
  EXPECT_TRUE(eventually([](void* p) { return g_spins.load() > *static_cast<uint32_t*>(p) + 100000; }, &spun));
  // Only A's first entry is there: B is ready but has not run.
  EXPECT_EQ(g_log.n.load(), 1);
  g_release = true;
  ASSERT_TRUE(idle());
  // A logs 2 and then waits, and only that wait lets B in, which gives the order 1, 2, 3.
  ASSERT_EQ(g_log.n.load(), 3);
  EXPECT_EQ(g_log.v[0], 1);
  EXPECT_EQ(g_log.v[1], 2);
  EXPECT_EQ(g_log.v[2], 3);
}

// ---- preemption from the tick ----

void low_spinner() {
  uint32_t bits;
  TSK_pvg_wait_evnt(&bits);
  while (!g_release.load()) g_spins++;
  for (;;) TSK_pvg_wait_evnt(&bits);
}
void periodic_high() { wait_forever_logging(7); }

TEST_F(SchedTest, HighPeriodicTaskPreemptsSpinningLowTaskWithinOneTick) {
  static const int32_t ids[] = {1, 2};
  // Not const, unlike in the test above, because the period is filled in below.
  static tsk_desc_type descs[] = {test_desc(low_spinner, 100, "low"), test_desc(periodic_high, 10, "high")};
  descs[1].period = 5;
  tsk_hdr_type h = test_hdr(17, 2, ids, descs);
  load(17, &h);
  boot();
  // The periodic task is started and settled first, so that its entry from the start can be
  // cleared and does not count as a period.
  start(2);
  ASSERT_TRUE(idle());
  // Loaded at millisecond 0, the periodic task's first event is due at once: it comes with the
  // first tick. Taken here, each round of five ticks below brings exactly one event, however
  // soon the task runs after it.
  g_log.clear();
  step(1);
  EXPECT_EQ(g_log.n.load(), 1);
  g_log.clear();
  start(1);
  ASSERT_TRUE(eventually([](void*) { return g_spins.load() > 1000; }, nullptr));
  for (int period = 1; period <= 3; ++period) {
    // The ticks come one at a time, and the fifth brings the event. The log is then compared
    // exactly, so an extra event would fail as well as a missing one.
    for (int t = 0; t < 5; ++t) tsk_win_step_ticks(1);
    // The periodic event of tick 5k preempts the spinning task before the next tick.
    ASSERT_TRUE(eventually([](void* p) { return g_log.n.load() >= *static_cast<int*>(p); }, &period));
    EXPECT_EQ(g_log.n.load(), period);
    EXPECT_FALSE(g_release.load());
    // Ready and not asleep: the low task was pushed aside in its loop and did not wait by itself.
    EXPECT_EQ(TSK_pvg_get_run_state(1), TSK_ST_READY);
  }
  uint32_t spun = g_spins.load();
  // Once the high task waits again, the low one goes on from where it was stopped.
  ASSERT_TRUE(eventually([](void* p) { return g_spins.load() > *static_cast<uint32_t*>(p) + 1000; }, &spun));
}

void equal_periodic() { wait_forever_logging(8); }

TEST_F(SchedTest, EqualPriorityPeriodicTaskWaitsForTheSpinner) {
  static const int32_t ids[] = {1, 2};
  static tsk_desc_type descs[] = {test_desc(low_spinner, 50, "low"), test_desc(equal_periodic, 50, "same")};
  descs[1].period = 2;
  tsk_hdr_type h = test_hdr(17, 2, ids, descs);
  load(17, &h);
  boot();
  start(2);
  ASSERT_TRUE(idle());
  g_log.clear();
  start(1);
  ASSERT_TRUE(eventually([](void*) { return g_spins.load() > 1000; }, nullptr));
  // Ten ticks at a period of 2 bring several events, yet the equal task gets no turn. The events
  // merge into one pending event, and the overrun count records the loss.
  tsk_win_step_ticks(10);
  uint32_t spun = g_spins.load();
  ASSERT_TRUE(eventually([](void* p) { return g_spins.load() > *static_cast<uint32_t*>(p) + 100000; }, &spun));
  EXPECT_EQ(g_log.n.load(), 0);
  g_release = true;
  ASSERT_TRUE(idle());
  EXPECT_EQ(g_log.n.load(), 1);   // one pending periodic event, collected once
  EXPECT_GE(under_lock([] { return tsk_mon[2].w[TSK_MON_OVERRUNS]; }), 1u);
}

// ---- time scale ----

TEST_F(SchedTest, TimeScaleSetsTicksPerTimerEvent) {
  // After n events the ticks handed out are n x scale / 100, rounded up. At 150 the totals are 2,
  // 3, 5 and 6, so the events give 2, 1, 2 and 1.
  struct Case {
    int scale;
    uint32_t ticks[4];
  };
  const Case cases[] = {{100, {1, 1, 1, 1}}, {50, {1, 0, 1, 0}}, {200, {2, 2, 2, 2}}, {0, {0, 0, 0, 0}},
                        {150, {2, 1, 2, 1}}};
  for (const Case& c : cases) {
    // The remainder is carried from event to event, so one left by the previous scale would shift
    // this pattern.
    tsk_reset();   // clears the accumulator
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tsk_win_ticks_due(c.scale), c.ticks[i]) << c.scale << " event " << i;
  }
}

TEST_F(SchedTest, CounterStandsStillAtScaleZeroAndFollowsSteps) {
  boot();
  uint32_t t0 = TSK_pvg_get_timer();
  // Scale 0 stops the timer events but not step(), which moves the counter directly; the
  // microsecond timer follows at 1000 per tick.
  g_fake_timescale = 0;
  ASSERT_TRUE(idle());
  EXPECT_EQ(TSK_pvg_get_timer(), t0);
  step(3);
  EXPECT_EQ(TSK_pvg_get_timer(), t0 + 3);
  EXPECT_EQ(TSK_pvg_get_us_timer(), (t0 + 3) * 1000);
}

// ---- budgets ----

void budget_spinner() {
  uint32_t bits;
  TSK_pvg_wait_evnt(&bits);
  // Unlike low_spinner, this loop calls the kernel on each pass.
  while (!g_release.load()) {
    SYS_enter_krnl();
    g_spins++;
  }
  for (;;) TSK_pvg_wait_evnt(&bits);
}

TEST_F(SchedTest, BudgetSpentDropsToOverBudgetPriorityUntilRefill) {
  static const int32_t ids[] = {1};
  static tsk_desc_type descs[] = {test_desc(budget_spinner, 40, "spender")};
  descs[0].cpu_share = 500;
  descs[0].window = 40;   // 500 x 40 / 10 = 2000 us per window
  descs[0].ovr_prio = 200;
  tsk_hdr_type h = test_hdr(17, 1, ids, descs);
  load(17, &h);
  EXPECT_EQ(under_lock([] { return tsk_tcb[1].budget_per_window; }), 2000);
  boot();
  start(1);
  ASSERT_TRUE(eventually([](void*) { return g_spins.load() > 100; }, nullptr));
  // The tick numbers below count from 0, so the clock must not have moved yet.
  ASSERT_EQ(TSK_pvg_get_timer(), 0u);
  // The window timer is due at once: tick 1 refills, ticks 2 and 3 spend the 2000 us.
  tsk_win_step_ticks(2);
  EXPECT_EQ(under_lock([] { return tsk_tcb[1].cur_prio; }), 40);
  // One of the two ticks was charged after the refill: 2000 - 1000 = 1000.
  EXPECT_EQ(under_lock([] { return tsk_tcb[1].budget; }), 1000);
  // The third tick takes the budget to 0, and the priority drops from 40 to 200 at once.
  tsk_win_step_ticks(1);
  EXPECT_EQ(under_lock([] { return tsk_tcb[1].cur_prio; }), 200);
  EXPECT_NE(under_lock([] { return tsk_flag_test(&tsk_tcb[1], TSK_FLG_OVR_BUDGET); }), 0);
  EXPECT_EQ(under_lock([] { return tsk_mon[1].w[TSK_MON_OVR_BUDGET]; }), 1u);
  tsk_mon_type m;
  ASSERT_EQ(TSK_pvg_get_mon_data(1, &m, 0), 0u);
  EXPECT_EQ(m.w[TSK_MON_PRIO], 200u);
  // 3 + 36 = 39, one tick short of the 40 ms window.
  tsk_win_step_ticks(36);   // tick 39: still spent
  EXPECT_EQ(under_lock([] { return tsk_tcb[1].cur_prio; }), 200);
  tsk_win_step_ticks(1);    // tick 40: the window refills the budget
  EXPECT_EQ(under_lock([] { return tsk_tcb[1].cur_prio; }), 40);
  EXPECT_EQ(under_lock([] { return tsk_flag_test(&tsk_tcb[1], TSK_FLG_OVR_BUDGET); }), 0);
  EXPECT_EQ(under_lock([] { return tsk_tcb[1].budget; }), 2000);   // charged for tick 40, then refilled
}

TEST_F(SchedTest, ShareTimesWindowGivesTheBudget) {
  static const int32_t ids[] = {1};
  static tsk_desc_type descs[] = {test_desc(budget_spinner, 40, "t")};
  descs[0].cpu_share = 500;
  descs[0].window = 5000;
  descs[0].ovr_prio = 90;
  tsk_hdr_type h = test_hdr(17, 1, ids, descs);
  load(17, &h);
  // 500 x 5000 / 10 = 250000. The task has its full budget from the load on, before the kernel is
  // booted.
  EXPECT_EQ(under_lock([] { return tsk_tcb[1].budget_per_window; }), 250000);
  EXPECT_EQ(under_lock([] { return tsk_tcb[1].budget; }), 250000);
}

// Low holds semaphore 40; high waits for it; low spends its budget and borrows high's.
void sem_holder() {
  uint32_t bits;
  TSK_pvg_wait_evnt(&bits);
  // The semaphore is held through the whole spin, so the waiter cannot get past its own reserve
  // until g_release is set.
  TSK_pvg_reserve_smphr(40, -1);
  g_log.add(1);
  while (!g_release.load()) g_spins++;
  TSK_pvg_release_smphr(40);
  for (;;) TSK_pvg_wait_evnt(&bits);
}
void sem_waiter() {
  uint32_t bits;
  TSK_pvg_wait_evnt(&bits);
  // Logged before the reserve and 3 after it, so the log shows whether the waiter got the
  // semaphore only after the release.
  g_log.add(2);
  TSK_pvg_reserve_smphr(40, -1);
  g_log.add(3);
  TSK_pvg_release_smphr(40);
  for (;;) TSK_pvg_wait_evnt(&bits);
}

TEST_F(SchedTest, InheritanceAndBudgetLendingShowInMonitorWords) {
  static const int32_t ids[] = {1, 2};
  static tsk_desc_type descs[] = {test_desc(sem_holder, 100, "holder"), test_desc(sem_waiter, 10, "waiter")};
  descs[0].cpu_share = 10;
  descs[0].window = 1000;   // 1000 us
  descs[0].ovr_prio = 200;
  descs[1].cpu_share = 20;
  descs[1].window = 1000;   // 2000 us
  descs[1].ovr_prio = 20;
  tsk_hdr_type h = test_hdr(17, 2, ids, descs);
  load(17, &h);
  boot();
  // The holder must have the semaphore before the better waiter starts, or the waiter would take
  // it without blocking.
  start(1);
  ASSERT_TRUE(eventually([](void*) { return g_spins.load() > 100; }, nullptr));
  start(2);
  ASSERT_TRUE(eventually([](void*) { return TSK_pvg_get_run_state(2) == TSK_ST_SMPHR; }, nullptr));
  EXPECT_EQ(under_lock([] { return tsk_tcb[1].cur_prio; }), 10);   // inherited from the waiter
  // The holder's 1000 us and the waiter's 2000 us last three ticks together. Six ticks go past
  // both and stay far from the end of the 1000 ms window, so no refill blurs the result.
  for (int i = 0; i < 6; ++i) tsk_win_step_ticks(1);
  uint32_t borrowed = under_lock([] { return tsk_mon[1].w[TSK_MON_BORROWED]; });
  uint32_t lent = under_lock([] { return tsk_mon[2].w[TSK_MON_LENT]; });
  EXPECT_GT(borrowed, 0u);
  // Each microsecond borrowed by one task is booked as lent by the other.
  EXPECT_EQ(borrowed, lent);
  EXPECT_LE(borrowed, 2000u);   // never more than the lender had
  EXPECT_NE(under_lock([] { return tsk_flag_test(&tsk_tcb[1], TSK_FLG_OVR_BUDGET); }), 0);
  EXPECT_NE(under_lock([] { return tsk_flag_test(&tsk_tcb[2], TSK_FLG_OVR_BUDGET); }), 0);
  EXPECT_EQ(under_lock([] { return tsk_tcb[1].cur_prio; }), 20);   // the waiter now runs at its own over-budget priority
  g_release = true;
  ASSERT_TRUE(idle());
  EXPECT_EQ(g_log.n.load(), 3);
  EXPECT_EQ(g_log.v[2], 3);
  // With the semaphore released the inherited priority ends, and the holder falls back to its own
  // over-budget priority.
  EXPECT_EQ(under_lock([] { return tsk_tcb[1].cur_prio; }), 200);
}

// ---- restart ----

std::atomic<uint32_t> g_restart_result{99};
void restarter() {
  uint32_t bits;
  for (;;) {
    TSK_pvg_wait_evnt(&bits);
    // Other events, such as the one from the start, are ignored; only bit 0x200 asks for the
    // restart of task 1.
    if (bits & 0x200) g_restart_result = TSK_pvg_restart(1, 1);
  }
}

TEST_F(SchedTest, RestartKeepsANegativeBudget) {
  static const int32_t ids[] = {1, 2};
  // The restarter's priority 5 is better than 40, so it can run although the spender never waits.
  static tsk_desc_type descs[] = {test_desc(budget_spinner, 40, "spender"), test_desc(restarter, 5, "restarter")};
  descs[0].cpu_share = 10;
  descs[0].window = 10000;   // 10000 us
  descs[0].ovr_prio = 120;
  tsk_hdr_type h = test_hdr(17, 2, ids, descs);
  load(17, &h);
  boot();
  start(2);
  start(1);
  ASSERT_TRUE(eventually([](void*) { return g_spins.load() > 100; }, nullptr));
  // The budget is 10000 us and each tick costs 1000, so 13 ticks overdraw it even with the refill
  // at tick 1.
  tsk_win_step_ticks(13);
  int32_t budget = under_lock([] { return tsk_tcb[1].budget; });
  ASSERT_LT(budget, 0);
  send(2, 0x200);
  ASSERT_TRUE(eventually([](void*) { return g_restart_result.load() != 99; }, nullptr));
  EXPECT_EQ(g_restart_result.load(), 0u);
  // If a restart refilled the budget, a task could gain processor time by being restarted. The
  // debt therefore stays, and so does the over-budget priority, now as the base priority.
  EXPECT_EQ(under_lock([] { return tsk_tcb[1].budget; }), budget);
  EXPECT_NE(under_lock([] { return tsk_flag_test(&tsk_tcb[1], TSK_FLG_OVR_BUDGET); }), 0);
  EXPECT_EQ(under_lock([] { return tsk_tcb[1].base_prio; }), 120);
  // SetUp does not reset this global, so it is put back here for a repeated run.
  g_restart_result = 99;
}

TEST_F(SchedTest, RestartRefusals) {
  boot();
  EXPECT_EQ(TSK_pvg_restart(53, 1), TSK_INVALID);
  // The caller here is the background task itself.
  EXPECT_EQ(TSK_pvg_restart(0, 1), TSK_RESTART_SELF);
}

// ---- information services ----

TEST_F(SchedTest, TaskInfoKindsAndRefusals) {
  static const int32_t ids[] = {1};
  static const tsk_desc_type descs[] = {test_desc(logger_b, 60, "CDP_afd")};
  tsk_hdr_type h = test_hdr(17, 1, ids, descs);
  load(17, &h);
  boot();
  // One 4-byte entry for each of the ids 0 to 52, 212 bytes in all; 53 is the first id that names
  // no task.
  int32_t all[53];
  memset(all, 0x5A, sizeof all);
  // A buffer that is too small is refused whole: the answer is 0 bytes and nothing is filled in
  // part.
  EXPECT_EQ(TSK_pvg_get_tsk_info(all, 2, 0, 100), 0u);
  EXPECT_EQ(all[0], 0x5A5A5A5A);   // nothing written
  EXPECT_EQ(TSK_pvg_get_tsk_info(all, 2, 0, 212), 212u);
  EXPECT_GE(all[1], 0);
  EXPECT_LE(all[1], 10000);
  EXPECT_EQ(TSK_pvg_get_tsk_info(nullptr, 2, 0, 212), 0u);
  int32_t one = -1;
  EXPECT_EQ(TSK_pvg_get_tsk_info(&one, 5, 1, 4), 4u);
  EXPECT_GE(one, 0);
  EXPECT_EQ(TSK_pvg_get_tsk_info(&one, 3, 1, 8), 0u);
  char name[32];
  // The answer counts the zero byte: 7 characters and 1. A size of 7 is therefore refused below,
  // and the name is not cut short.
  EXPECT_EQ(TSK_pvg_get_tsk_info(name, 1, 1, sizeof name), 8u);
  EXPECT_STREQ(name, "CDP_afd");
  EXPECT_EQ(TSK_pvg_get_tsk_info(name, 1, 1, 7), 0u);
  EXPECT_EQ(TSK_pvg_get_tsk_info(name, 0, 0, sizeof name), 14u);
  EXPECT_STREQ(name, "tsk_bkgd_mngr");
}

TEST_F(SchedTest, StateQueriesOfUnknownIds) {
  boot();
  EXPECT_EQ(TSK_pvg_get_run_state(53), 0);
  EXPECT_FALSE(TSK_pvg_running(53));
  // Id 0 is the background task, in whose place the test thread runs here.
  EXPECT_TRUE(TSK_pvg_running(0));
  tsk_mon_type m;
  EXPECT_EQ(TSK_pvg_get_mon_data(53, &m, 0), TSK_INVALID);
  // A bad id and a null pointer have different codes, and 0 means success, unlike in
  // TSK_pvg_get_tsk_info, where 0 is a refusal.
  EXPECT_EQ(TSK_pvg_get_mon_data(0, nullptr, 0), TSK_NULL_PTR);
  EXPECT_EQ(TSK_pvg_get_mon_data(0, &m, 0), 0u);
  EXPECT_EQ(m.w[TSK_MON_ID], 0u);
  EXPECT_STREQ(m.name, "tsk_bkgd_mngr");
}

}  // namespace
