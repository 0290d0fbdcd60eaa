// The timer list: scheduled events, sleeps, periodic events and their budget refill, due times
// around the counter wrap and the window beyond which an overdue record is not taken as due.
#include <atomic>
#include <cstring>
#include <vector>

#include "krnl_actor.h"
#include "krnl_fixture.h"

namespace {

constexpr uint32_t NEVER = 0xFFFFFFFFu;

struct Wake {
  uint32_t bits, at;
};

// The event wake-ups of each task (but its start and commands), and a sleep it takes at its
// next periodic event.
struct WakeLog {
  std::atomic<uint32_t> nap{0};
  Wake wakes[64];
  std::atomic<int> nwakes{0};
};
WakeLog g_wake[TSK_TSK_CNT];

void log_wake(uint32_t bits) {
  WakeLog& w = g_wake[TSK_pvg_get_id()];
  uint32_t logged = bits & ~(KRNL_ACTOR_CMD | TSK_EVNT_START);
  if (logged || !bits) {
    int i = w.nwakes.load();
    if (i < 64) w.wakes[i] = {logged, TSK_pvg_get_timer()};
    w.nwakes = i + 1;
  }
  if ((bits & TSK_EVNT_PERIODIC) && w.nap.load()) TSK_pvg_suspend(w.nap.exchange(0));
}

// ---- commands ----

struct Sched {
  uint32_t bits, delay;
};
const Sched* g_sched = nullptr;   // the list that op_schedule_list schedules

// Schedules g_sched[0..n-1]; out[i] gets each result.
uint32_t op_schedule_list(uint32_t n, uint32_t) {
  uint32_t first_bad = 0;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t r = TSK_pvg_schedule_event(g_sched[i].bits, g_sched[i].delay);
    if (i < 4) krnl_actor_me().out[i] = r;
    if (r != TSK_OK && !first_bad) first_bad = r;
  }
  return first_bad;
}
uint32_t op_schedule(uint32_t bits, uint32_t delay) { return TSK_pvg_schedule_event(bits, delay); }
uint32_t op_reschedule(uint32_t bits, uint32_t delay) { return TSK_pvg_reschedule_event(bits, delay); }
uint32_t op_schedule_then_reschedule(uint32_t bits, uint32_t delay) {
  uint32_t r = TSK_pvg_schedule_event(bits, delay);
  krnl_actor_me().out[0] = r;
  return TSK_pvg_reschedule_event(krnl_actor_me().out[1], krnl_actor_me().out[2]);
}
// Schedules eight events (bits 0x1000 << i, delay a + i); the result is that of a ninth.
uint32_t op_schedule_nine(uint32_t a, uint32_t) {
  uint32_t bad = 0;
  for (uint32_t i = 0; i < 8; ++i)
    if (TSK_pvg_schedule_event(0x1000u << i, a + i) != TSK_OK) bad++;
  krnl_actor_me().out[0] = bad;
  return TSK_pvg_schedule_event(0x100000, 1);
}
uint32_t op_sleep(uint32_t ms, uint32_t) {
  uint32_t r = TSK_pvg_suspend(ms);
  krnl_actor_me().out[0] = TSK_pvg_get_timer();
  return r;
}
uint32_t op_send(uint32_t id, uint32_t bits) { return TSK_pvg_send_evnt(id, bits); }

// ---- the fixture ----

class TimrTest : public CmdActorTest {
 protected:
  void SetUp() override {
    CmdActorTest::SetUp();
    for (WakeLog& w : g_wake) {
      w.nap = 0;
      w.nwakes = 0;
    }
    g_krnl_actor_wake = log_wake;
  }

  // Counter values of the wake-ups of task id that carried any of bits.
  static std::vector<uint32_t> arrivals(uint32_t id, uint32_t bits) {
    std::vector<uint32_t> at;
    const WakeLog& w = g_wake[id];
    for (int i = 0; i < w.nwakes.load() && i < 64; ++i)
      if (w.wakes[i].bits & bits) at.push_back(w.wakes[i].at);
    return at;
  }
  // Boots one process of actors with the given priorities (task ids 1, 2, ...) and starts them.
  void boot_actors(uint32_t proc, std::initializer_list<uint8_t> prios) {
    static int32_t ids[8];
    static tsk_desc_type descs[8];
    uint32_t n = 0;
    for (uint8_t p : prios) {
      ids[n] = static_cast<int32_t>(n + 1);
      descs[n] = test_desc(krnl_cmd_actor_main, p, "timed");
      ++n;
    }
    hdr_ = test_hdr(proc, n, ids, descs);
    load(proc, &hdr_);
    boot();
    for (uint32_t id = 1; id <= n; ++id) start(id);
    ASSERT_TRUE(idle());
  }
  tsk_hdr_type hdr_{};
};

// ---- scheduled events ----

TEST_F(TimrTest, ScheduledEventsArriveAtTheirDueTick) {
  boot_actors(12, {40});
  // The two records that are 600000 ms or more overdue come first: they must neither fire nor
  // hold up the others.
  static const Sched list[] = {
      {0x40000, 0xFFF6D83Fu},   // 600001 ms overdue: not due
      {0x80000, 0xFFF6D840u},   // 600000 ms overdue: not due
      {0x1000, 5},
      {0x2000, 1},
      {0x4000, 0},             // due now: fires at the next tick
      {0x8000, 0xFFFFFFFFu},   // -1: overdue by 1, fires at the next tick
      {0x10000, 8},
      {0x20000, 0xFFF6D842u},  // 599998 ms overdue: still due
  };
  struct Want {
    uint32_t bits, after;
  };
  const Want want[] = {{0x40000, NEVER}, {0x80000, NEVER}, {0x1000, 5}, {0x2000, 1},
                       {0x4000, 1},      {0x8000, 1},      {0x10000, 8}, {0x20000, 1}};
  g_sched = list;
  uint32_t t0 = TSK_pvg_get_timer();
  ASSERT_EQ(run(1, op_schedule_list, 8), TSK_OK);
  step(12);
  for (const Want& w : want) {
    std::vector<uint32_t> at = arrivals(1, w.bits);
    if (w.after == NEVER) {
      EXPECT_TRUE(at.empty()) << std::hex << w.bits << " fired at " << std::dec << (at.empty() ? 0 : at[0] - t0);
    } else {
      ASSERT_EQ(at.size(), 1u) << std::hex << w.bits;
      EXPECT_EQ(at[0], t0 + w.after) << std::hex << w.bits;
    }
  }
  for (int i = 0; i < g_wake[1].nwakes.load(); ++i)
    EXPECT_EQ(g_wake[1].wakes[i].bits & TSK_EVNT_SCHED, TSK_EVNT_SCHED) << "wake " << i;
  // Armed 599999 ms overdue, a record is 600000 ms overdue at the next tick: not due.
  // It sorts first while it is due and then stops being due: it must not hold up the record
  // behind it.
  static const Sched edge[] = {{0x100000, 0xFFF6D841u}, {0x200000, 2}};
  g_sched = edge;
  uint32_t t1 = TSK_pvg_get_timer();
  ASSERT_EQ(run(1, op_schedule_list, 2), TSK_OK);
  step(3);
  EXPECT_TRUE(arrivals(1, 0x100000).empty());
  std::vector<uint32_t> behind = arrivals(1, 0x200000);
  ASSERT_EQ(behind.size(), 1u);
  EXPECT_EQ(behind[0], t1 + 2);
  // The three records that never fired are still taken: five are free.
  static const Sched more[] = {{0x1000, 50}, {0x1000, 50}, {0x1000, 50}, {0x1000, 50}, {0x1000, 50}, {0x1000, 50}};
  g_sched = more;
  EXPECT_EQ(run(1, op_schedule_list, 6), TSK_NO_SCHD_EVNT);
  EXPECT_EQ(g_krnl_actor[1].odd.load(), 0);
}

TEST_F(TimrTest, NinthScheduleFindsNoRecordAndRescheduleReusesOne) {
  boot_actors(12, {40});
  uint32_t t0 = TSK_pvg_get_timer();
  EXPECT_EQ(run(1, op_schedule_nine, 10), TSK_NO_SCHD_EVNT);
  EXPECT_EQ(g_krnl_actor[1].out[0], 0u) << "the first eight were refused";
  // All eight in use: reschedule frees the pending 0x1000 first, then takes it again.
  EXPECT_EQ(run(1, op_reschedule, 0x1000, 30), TSK_OK);
  step(31);
  for (uint32_t i = 1; i < 8; ++i) {
    std::vector<uint32_t> at = arrivals(1, 0x1000u << i);
    ASSERT_EQ(at.size(), 1u) << i;
    EXPECT_EQ(at[0], t0 + 10 + i) << i;
  }
  std::vector<uint32_t> at = arrivals(1, 0x1000);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_EQ(at[0], t0 + 30);
  // Every record came back to the free list.
  EXPECT_EQ(run(1, op_schedule_nine, 100), TSK_NO_SCHD_EVNT);
  EXPECT_EQ(g_krnl_actor[1].out[0], 0u);
}

TEST_F(TimrTest, RescheduleReplacesOnlyAPendingEventOfTheSameBits) {
  boot_actors(12, {40, 40});
  uint32_t t0 = TSK_pvg_get_timer();
  g_krnl_actor[1].out[1] = 0x4000;
  g_krnl_actor[1].out[2] = 10;
  EXPECT_EQ(run(1, op_schedule_then_reschedule, 0x4000, 5), TSK_OK);
  EXPECT_EQ(g_krnl_actor[1].out[0], TSK_OK);
  g_krnl_actor[2].out[1] = 0x4000;
  g_krnl_actor[2].out[2] = 7;
  EXPECT_EQ(run(2, op_schedule_then_reschedule, 0xC000, 3), TSK_OK);
  step(12);
  std::vector<uint32_t> at = arrivals(1, 0x4000);
  ASSERT_EQ(at.size(), 1u) << "the first 0x4000 was not replaced";
  EXPECT_EQ(at[0], t0 + 10);
  // 0xC000 is not the same bits as 0x4000: both arrive.
  at = arrivals(2, 0x8000);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_EQ(at[0], t0 + 3);
  at = arrivals(2, 0x4000);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_EQ(at[1], t0 + 7);

  // Kernel bits are refused; nothing is scheduled.
  int before = g_wake[1].nwakes.load();
  for (uint32_t bits : {0x100u, 0x1u, 0x4004u, 0x10080u})
    EXPECT_EQ(run(1, op_reschedule, bits, 2), TSK_NOT_PERMITTED) << std::hex << bits;
  EXPECT_EQ(run(1, op_reschedule, 0x800, 2), TSK_OK) << "nothing pending: a plain schedule";
  step(4);
  ASSERT_EQ(g_wake[1].nwakes.load(), before + 1);
  EXPECT_EQ(g_wake[1].wakes[before].bits, 0x804u);
}

TEST_F(TimrTest, ServicesNeedTheirServiceBits) {
  static const int32_t ids[] = {1, 2};
  static tsk_desc_type descs[] = {test_desc(krnl_cmd_actor_main, 40, "no schedule"), test_desc(krnl_cmd_actor_main, 40, "no sleep")};
  descs[0].svc_mask = TSK_SVC_ALL & ~TSK_SVC_SCHEDULE;
  descs[1].svc_mask = TSK_SVC_ALL & ~TSK_SVC_SUSPEND;
  tsk_hdr_type h = test_hdr(12, 2, ids, descs);
  load(12, &h);
  boot();
  start(1);
  start(2);
  ASSERT_TRUE(idle());
  EXPECT_EQ(run(1, op_schedule, 0x1000, 1), TSK_NOT_PERMITTED);
  EXPECT_EQ(run(1, op_reschedule, 0x1000, 1), TSK_NOT_PERMITTED);
  EXPECT_EQ(run(2, op_sleep, 5), TSK_NOT_PERMITTED);
  EXPECT_EQ(run(2, op_schedule, 0x1000, 1), TSK_OK);
  step(2);
  EXPECT_EQ(arrivals(1, 0x1000).size(), 0u);
  EXPECT_EQ(arrivals(2, 0x1000).size(), 1u);
}

// ---- sleeps ----

TEST_F(TimrTest, SuspendSleepsExactlyAndReportsItsDueTime) {
  boot_actors(13, {30, 40, 50});
  step(3);
  uint32_t t0 = TSK_pvg_get_timer();
  EXPECT_EQ(TSK_pvg_get_unsuspend_time(-1), t0) << "nobody sleeps";
  EXPECT_EQ(TSK_pvg_get_unsuspend_time(1), t0);
  EXPECT_EQ(TSK_pvg_get_unsuspend_time(53), 0u);

  // The later sleep is armed first: -1 reports the last sleep of the list, not the newest.
  post(2, op_sleep, 9);
  post(1, op_sleep, 5);
  ASSERT_TRUE(idle());
  EXPECT_EQ(TSK_pvg_get_run_state(1), TSK_ST_SLEEP);
  EXPECT_EQ(TSK_pvg_get_unsuspend_time(1), t0 + 5);
  EXPECT_EQ(TSK_pvg_get_unsuspend_time(2), t0 + 9);
  EXPECT_EQ(TSK_pvg_get_unsuspend_time(-1), t0 + 9);
  EXPECT_EQ(TSK_pvg_get_unsuspend_time(3), t0);
  step(4);
  EXPECT_EQ(g_krnl_actor[1].done.load(), 0);
  step(1);
  ASSERT_TRUE(finished(1, 1));
  EXPECT_EQ(g_krnl_actor[1].result.load(), TSK_OK);
  EXPECT_EQ(g_krnl_actor[1].out[0], t0 + 5);
  EXPECT_EQ(TSK_pvg_get_unsuspend_time(1), t0 + 5) << "no sleep: the counter";
  EXPECT_EQ(TSK_pvg_get_unsuspend_time(-1), t0 + 9);
  step(3);
  EXPECT_EQ(g_krnl_actor[2].done.load(), 0);
  step(1);
  ASSERT_TRUE(finished(2, 1));
  EXPECT_EQ(g_krnl_actor[2].out[0], t0 + 9);
  EXPECT_EQ(TSK_pvg_get_unsuspend_time(-1), t0 + 9);
  step(1);
  EXPECT_EQ(TSK_pvg_get_unsuspend_time(-1), t0 + 10);

  // Other events do not end a sleep; they wait for the next event wait.
  uint32_t t1 = TSK_pvg_get_timer();
  post(1, op_sleep, 6);
  ASSERT_TRUE(idle());
  step(2);
  send(1, 0x1000);
  ASSERT_TRUE(idle());
  EXPECT_EQ(TSK_pvg_get_run_state(1), TSK_ST_SLEEP);
  step(3);
  EXPECT_EQ(g_krnl_actor[1].done.load(), 1);
  step(1);
  ASSERT_TRUE(finished(1, 2));
  ASSERT_TRUE(idle());
  EXPECT_EQ(g_krnl_actor[1].out[0], t1 + 6);
  std::vector<uint32_t> at = arrivals(1, 0x1000);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_EQ(at[0], t1 + 6);

  // Event 0x8 from another task ends the sleep early, and the sleep's timer goes with it.
  uint32_t t2 = TSK_pvg_get_timer();
  post(1, op_sleep, 50);
  ASSERT_TRUE(idle());
  step(2);
  EXPECT_EQ(run(3, op_send, 1, TSK_EVNT_WAKE), TSK_OK);
  ASSERT_TRUE(finished(1, 3));
  EXPECT_EQ(g_krnl_actor[1].result.load(), TSK_OK);
  EXPECT_EQ(g_krnl_actor[1].out[0], t2 + 2);
  EXPECT_EQ(TSK_pvg_get_unsuspend_time(1), t2 + 2);
  int wakes = g_wake[1].nwakes.load();
  step(55);
  EXPECT_EQ(g_wake[1].nwakes.load(), wakes) << "the cancelled sleep still fired";
  EXPECT_EQ(TSK_pvg_get_run_state(1), TSK_ST_EVNT);
  for (uint32_t id = 1; id <= 3; ++id) EXPECT_EQ(g_krnl_actor[id].odd.load(), 0) << "task " << id;
}

// ---- periodic events ----

TEST_F(TimrTest, PeriodicEventsArriveEveryPeriodAtTheirPhase) {
  static const int32_t ids[] = {1, 2, 3};
  static tsk_desc_type descs[] = {test_desc(krnl_cmd_actor_main, 30, "p10"), test_desc(krnl_cmd_actor_main, 30, "p10+3"),
                                  test_desc(krnl_cmd_actor_main, 20, "p5 late")};
  descs[0].period = 10;
  descs[1].period = 10;
  descs[1].phase = 3;
  descs[2].period = 5;
  tsk_hdr_type h = test_hdr(14, 3, ids, descs);
  load(14, &h);
  boot();
  step(4);
  ASSERT_EQ(TSK_pvg_get_timer(), 4u);
  g_wake[3].nap = 12;   // sleeps through two of its periods on the first one
  for (uint32_t id = 1; id <= 3; ++id) start(id);
  ASSERT_TRUE(idle());
  step(30);
  EXPECT_EQ(arrivals(1, TSK_EVNT_PERIODIC), (std::vector<uint32_t>{10, 20, 30}));
  EXPECT_EQ(arrivals(2, TSK_EVNT_PERIODIC), (std::vector<uint32_t>{13, 23, 33}));
  // Due at 5, 10, 15, ...: the event of 10 was still pending at 15 (one overrun) and was
  // collected when the sleep ended at 17.
  EXPECT_EQ(arrivals(3, TSK_EVNT_PERIODIC), (std::vector<uint32_t>{5, 17, 20, 25, 30}));
  EXPECT_EQ(tsk_mon[3].w[TSK_MON_OVERRUNS], 1u);
  EXPECT_EQ(tsk_mon[1].w[TSK_MON_OVERRUNS], 0u);
  EXPECT_EQ(tsk_mon[2].w[TSK_MON_OVERRUNS], 0u);
}

struct Budget {
  int32_t budget;
  uint8_t prio;
  bool over;
};
Budget budget_of(uint32_t id) {
  uint32_t s = TSK_win_dsbl_int();
  Budget b{tsk_tcb[id].budget, tsk_tcb[id].cur_prio, tsk_flag_test(&tsk_tcb[id], TSK_FLG_OVR_BUDGET)};
  if (s) TSK_win_enbl_int();
  return b;
}

TEST_F(TimrTest, PeriodEqualToTheWindowRefillsTheBudget) {
  static const int32_t ids[] = {1};
  static tsk_desc_type descs[] = {test_desc(krnl_cmd_actor_main, 40, "busy periodic")};
  descs[0].period = 10;
  descs[0].window = 10;
  descs[0].cpu_share = 5000;   // 5000 us per window
  descs[0].ovr_prio = 200;
  tsk_hdr_type h = test_hdr(14, 1, ids, descs);
  load(14, &h);
  boot();
  step(4);
  start(1);
  ASSERT_TRUE(idle());
  post(1, krnl_cmd_spin);
  ASSERT_TRUE(eventually([](void*) { return g_krnl_spinning.load(); }, nullptr));
  tsk_win_step_ticks(5);   // counter 9: the budget is spent
  Budget b = budget_of(1);
  EXPECT_TRUE(b.over);
  EXPECT_EQ(b.prio, 200);
  tsk_win_step_ticks(1);   // counter 10: the period refills it
  b = budget_of(1);
  EXPECT_FALSE(b.over);
  EXPECT_EQ(b.budget, 5000);
  EXPECT_EQ(b.prio, 40);
  tsk_win_step_ticks(20);   // the spinner never collects event 0x1: periods 20 and 30 overrun
  EXPECT_EQ(tsk_mon[1].w[TSK_MON_OVERRUNS], 2u);
  b = budget_of(1);
  EXPECT_FALSE(b.over);
  EXPECT_EQ(b.budget, 5000);
  g_krnl_go = true;
  ASSERT_TRUE(finished(1, 1));
  ASSERT_TRUE(idle());
}

// ---- the counter wrap ----

TEST_F(TimrTest, DueTimesPastTheCounterWrap) {
  boot_actors(12, {40, 40});
  tsk_adv_timer(0xFFFFFFFAu - TSK_pvg_get_timer());
  ASSERT_EQ(TSK_pvg_get_timer(), 0xFFFFFFFAu);
  static const Sched list[] = {{0x1000, 10}, {0x2000, 3}};   // due 4 and 0xFFFFFFFD
  g_sched = list;
  ASSERT_EQ(run(1, op_schedule_list, 2), TSK_OK);
  post(2, op_sleep, 8);   // due 2
  ASSERT_TRUE(idle());
  EXPECT_EQ(TSK_pvg_get_unsuspend_time(2), 2u);
  step(12);
  EXPECT_EQ(arrivals(1, 0x2000), (std::vector<uint32_t>{0xFFFFFFFDu}));
  EXPECT_EQ(arrivals(1, 0x1000), (std::vector<uint32_t>{4u}));
  ASSERT_TRUE(finished(2, 1));
  EXPECT_EQ(g_krnl_actor[2].out[0], 2u);
}

}  // namespace
