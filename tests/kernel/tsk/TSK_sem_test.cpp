// Named and caller-owned semaphores: results, statistics, priority inheritance, the hold limit,
// general wait queues, and kills that reach tasks while they wait.
#include <array>
#include <atomic>
#include <cstring>

#include "hwm_krnl.h"
#include "krnl_actor.h"
#include "krnl_fixture.h"
#include "krnl_reports.h"
#include "tsk_smphr.h"
#include "utl_rpt.h"

namespace {

// Drives the kernel's semaphores and wait queues from inside real tasks. A test builds a process
// from task descriptors, loads it, boots, starts the tasks and then hands them op_ functions,
// which the tasks execute themselves because holder, permission and priority belong to the calling
// task. Commands expected to answer go through run; those expected to block go through post,
// followed by idle() so that the wait is in place before it is inspected. Answers come back as the
// actor's result and its out words, while g_log, g_obj and g_wq are shared between the tasks and
// the test.
constexpr uint32_t FOREVER = 0xFFFFFFFFu;    // time-out -1
constexpr uint32_t NO_TASK = 0xFFFFFFFFu;    // holder id of a free semaphore

using Stats = std::array<uint32_t, 4>;

// Records the order in which tasks get past their waits. Most entries are task ids; the
// inheritance test adds step numbers instead.
TaskLog g_log;
// SetUp does not initialise this one, so a test has to call tsk_sem_init_obj before any op_obj_
// command uses it.
tsk_smphr_type g_obj;
// Needs tsk_wait_q_init in the test before the first wait; the flags given there choose the order
// of service.
tsk_wait_q_type g_wq;

// The id -2 selects the calling task, so this must be called from within a task. The value is the
// current priority, with any inherited one included, not the one in the descriptor.
uint32_t my_prio() {
  tsk_mon_type m;
  TSK_pvg_get_mon_data(-2, &m, 0);
  return m.w[TSK_MON_PRIO];
}

// ---- commands ----

uint32_t op_reserve(uint32_t n, uint32_t t) { return TSK_pvg_reserve_smphr(n, static_cast<int32_t>(t)); }
uint32_t op_avbl(uint32_t n, uint32_t) { return TSK_pvg_reserve_avbl_smphr(n); }
uint32_t op_release(uint32_t n, uint32_t) { return TSK_pvg_release_smphr(n); }
// Fills all four out words of the asking task. A time-out placed in out[3] for op_wq_wait is
// therefore lost if the same task runs a stats command in between.
uint32_t op_stats(uint32_t n, uint32_t) { return TSK_pvg_get_smphr_stats(n, krnl_actor_me().out); }
uint32_t op_stats_null(uint32_t n, uint32_t) { return TSK_pvg_get_smphr_stats(n, nullptr); }
uint32_t op_krnl_reserve(uint32_t n, uint32_t t) { return tsk_smphr_reserve_krnl(n, static_cast<int32_t>(t)); }
uint32_t op_obj_reserve(uint32_t, uint32_t t) { return tsk_sem_reserve_obj(&g_obj, static_cast<int32_t>(t)); }
uint32_t op_obj_release(uint32_t, uint32_t) { return tsk_sem_release_obj(&g_obj); }
uint32_t op_obj_stats(uint32_t, uint32_t) { return tsk_sem_get_stats_obj(&g_obj, krnl_actor_me().out); }
uint32_t op_obj_is_holder(uint32_t, uint32_t) { return tsk_sem_is_holder(&g_obj) ? 1 : 0; }

// Reserves, logs the caller's id once it holds the semaphore, releases.
uint32_t op_take_log_release(uint32_t n, uint32_t) {
  uint32_t r = TSK_pvg_reserve_smphr(n, -1);
  // Logged while the semaphore is still held, so the next waiter cannot log first and the log
  // shows the order of service.
  g_log.add(static_cast<int>(TSK_pvg_get_id()));
  TSK_pvg_release_smphr(n);
  return r;
}

// Reserves and notes the millisecond counter at which it got the answer.
uint32_t op_reserve_note_time(uint32_t n, uint32_t t) {
  uint32_t r = TSK_pvg_reserve_smphr(n, static_cast<int32_t>(t));
  // Read by the task itself right after the answer, so a test can compare it with the exact tick
  // at which the wait should have ended.
  krnl_actor_me().out[0] = TSK_pvg_get_timer();
  return r;
}
uint32_t op_obj_reserve_note_time(uint32_t, uint32_t t) {
  uint32_t r = tsk_sem_reserve_obj(&g_obj, static_cast<int32_t>(t));
  krnl_actor_me().out[0] = TSK_pvg_get_timer();
  return r;
}

// Waits in g_wq with the semaphores a (and b when not 0) listed; time-out from out[3].
uint32_t op_wq_wait(uint32_t a, uint32_t b) {
  uint32_t list[2] = {a, b};
  // Zero marks an unused slot, so semaphore 0 cannot be listed and b is ignored when a is 0. For
  // example, (41, 0) gives a count of 1 and (41, 42) gives 2.
  uint32_t count = a == 0 ? 0 : (b == 0 ? 1 : 2);
  // The two command arguments are taken by the semaphore numbers, so the time-out travels in
  // out[3], which the test must set before posting.
  uint32_t r = tsk_wait_q_wait(&g_wq, list, count, static_cast<int32_t>(krnl_actor_me().out[3]));
  // Reached however the wait ended: by a wake, a time-out or a signal. An unchanged log therefore
  // means the task is still inside the wait.
  g_log.add(static_cast<int>(TSK_pvg_get_id()));
  krnl_actor_me().out[0] = TSK_pvg_get_timer();
  return r;
}
uint32_t op_wq_wake(uint32_t n, uint32_t) { return tsk_wait_q_wake(&g_wq, n); }

// ---- the fixture ----

class SemTest : public CmdActorTest {
 protected:
  void SetUp() override {
    CmdActorTest::SetUp();
    g_log.clear();
    // Baseline taken after the base set-up, so reports_from counts only what is logged from here
    // on.
    reports_ = hwm_err_rpt_count();
  }
  // The words are: holder plus waiters, the holder's CPU milliseconds, the holder's id, and 1 if
  // the asking task is the holder. The last one depends on id, so the same semaphore can give {1,
  // 0, 1, 1} to task 1 and {1, 0, 1, 0} to task 5.
  Stats stats(uint32_t id, uint32_t n) {
    EXPECT_EQ(run(id, op_stats, n), TSK_OK);
    const uint32_t* o = g_krnl_actor[id].out;
    return Stats{o[0], o[1], o[2], o[3]};
  }
  Stats obj_stats(uint32_t id) {
    EXPECT_EQ(run(id, op_obj_stats), TSK_OK);
    const uint32_t* o = g_krnl_actor[id].out;
    return Stats{o[0], o[1], o[2], o[3]};
  }
  // Reports logged during the test from source src; the newest of them goes to *out.
  int reports_from(const char* src, HWM_err_rprt_type* out) { return krnl_reports_from(reports_, src, out); }
  uint32_t reports_ = 0;
};

// A lower number is a better priority: a task at 10 runs before one at 30.
tsk_desc_type actor(uint8_t prio, const char* name) { return test_desc(krnl_cmd_actor_main, prio, name); }

// ---- results ----

TEST_F(SemTest, ResultsOfReserveReleaseAndStats) {
  static const int32_t ids[] = {1, 2, 3, 4};
  static tsk_desc_type descs[] = {actor(50, "user"), actor(60, "holder"), actor(50, "class two"),
                                  actor(50, "no semaphores")};
  // The index is one below the task id here, so descs[2] is task 3 and descs[3] is task 4. Task 1
  // keeps the default class, which the cases below call class 4.
  descs[2].cls = 2;
  descs[3].svc_mask = TSK_SVC_ALL & ~(TSK_SVC_RESERVE_SMPHR | TSK_SVC_RELEASE_SMPHR);
  tsk_hdr_type h = test_hdr(3, 4, ids, descs);
  load(3, &h);
  boot();
  for (uint32_t id = 1; id <= 4; ++id) start(id);
  ASSERT_TRUE(idle());
  // Task 2 keeps 40 through the whole table and the time-out checks after it; the busy and
  // not-holder rows rely on that.
  ASSERT_EQ(run(2, op_reserve, 40, FOREVER), TSK_OK);

  struct Case {
    uint32_t task;
    krnl_cmd op;
    uint32_t n, t;
    uint32_t want;
    const char* what;
  };
  // Rows run in order and share state: a row that takes a semaphore is followed by one that
  // releases it. The numbers sit on the edges of the ranges: class 4 is refused 0, 1, 68 and 97
  // but gets 2 and 67, and 98 is the first invalid number.
  const Case cases[] = {
      {1, op_reserve, 98, FOREVER, TSK_INVALID, "number 98"},
      {1, op_reserve, 0xFFFFFFFFu, 0, TSK_INVALID, "number -1"},
      {1, op_avbl, 98, 0, TSK_INVALID, "available 98"},
      {1, op_release, 98, 0, TSK_INVALID, "release 98"},
      {1, op_stats, 98, 0, TSK_INVALID, "stats 98"},
      {1, op_stats_null, 40, 0, TSK_NULL_PTR, "stats without a buffer"},
      {1, op_reserve, 0, FOREVER, TSK_NOT_PERMITTED, "class 4 on 0"},
      {1, op_reserve, 1, 0, TSK_NOT_PERMITTED, "class 4 on 1"},
      {1, op_reserve, 68, FOREVER, TSK_NOT_PERMITTED, "class 4 on 68"},
      {1, op_avbl, 97, 0, TSK_NOT_PERMITTED, "class 4 on 97"},
      {1, op_reserve, 2, FOREVER, TSK_OK, "class 4 on 2"},
      {1, op_release, 2, 0, TSK_OK, "release 2"},
      {1, op_avbl, 67, 0, TSK_OK, "class 4 on 67"},
      {1, op_release, 67, 0, TSK_OK, "release 67"},
      {3, op_reserve, 0, FOREVER, TSK_OK, "class 2 on 0"},
      {3, op_release, 0, 0, TSK_OK, "class 2 releases 0"},
      {3, op_reserve, 68, 0, TSK_NOT_PERMITTED, "class 2 on 68"},
      {4, op_reserve, 41, FOREVER, TSK_NOT_PERMITTED, "without the reserve service"},
      {4, op_avbl, 41, 0, TSK_NOT_PERMITTED, "available without the reserve service"},
      {4, op_release, 41, 0, TSK_NOT_PERMITTED, "without the release service"},
      {1, op_avbl, 40, 0, TSK_BUSY, "available while held"},
      {1, op_reserve, 40, 0, TSK_BUSY, "time-out 0 while held"},
      {1, op_release, 40, 0, TSK_NOT_HOLDER, "release of another task's semaphore"},
      {1, op_release, 41, 0, TSK_NOT_HOLDER, "release of a free semaphore"},
      // The kernel's own services take 68..97 without the filter; releasing has no filter.
      {1, op_krnl_reserve, 68, FOREVER, TSK_OK, "kernel reserve of 68"},
      {1, op_release, 68, 0, TSK_OK, "release of 68 taken by the kernel service"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.task, c.op, c.n, c.t), c.want) << c.what;
  EXPECT_EQ(stats(1, 68)[2], NO_TASK) << "68 still held";
  EXPECT_EQ(stats(1, 40)[2], 2u);

  // A time-out runs exactly its milliseconds; the semaphore stays with its holder.
  uint32_t t0 = TSK_pvg_get_timer();
  // The count of finished commands is read before posting, so n1 + 1 below can only mean this
  // command.
  int n1 = g_krnl_actor[1].done.load();
  post(1, op_reserve_note_time, 40, 5);
  ASSERT_TRUE(idle());
  EXPECT_EQ(TSK_pvg_get_run_state(1), TSK_ST_SMPHR);
  step(4);
  EXPECT_EQ(g_krnl_actor[1].done.load(), n1) << "answered before its time-out";
  step(1);
  ASSERT_TRUE(finished(1, n1 + 1));
  EXPECT_EQ(g_krnl_actor[1].result.load(), TSK_TIMEOUT);
  EXPECT_EQ(g_krnl_actor[1].out[0], t0 + 5);
  EXPECT_EQ(stats(1, 40)[2], 2u);

  // A waiter served before its time-out keeps no time-out behind: later waits are not cut short.
  post(1, op_reserve_note_time, 40, 10);
  ASSERT_TRUE(idle());
  step(3);
  EXPECT_EQ(run(2, op_release, 40), TSK_OK);
  EXPECT_EQ(g_krnl_actor[1].result.load(), TSK_OK);
  EXPECT_EQ(stats(3, 40)[2], 1u);
  // The old time-out would have expired 10 ms after the post. 3 + 12 = 15 ms have passed by now,
  // so a time-out left behind would already have disturbed task 1's event wait.
  step(12);
  EXPECT_EQ(TSK_pvg_get_run_state(1), TSK_ST_EVNT);
  for (uint32_t id = 1; id <= 4; ++id) EXPECT_EQ(g_krnl_actor[id].odd.load(), 0) << "task " << id;
  // Refusals, busy answers and time-outs are plain results; none of them writes an error report.
  EXPECT_EQ(reports_from("TSK_sem", nullptr), 0);
}

// The registry's two locks are the kernel's own, with one task-id exception: the test-code
// process's runner (task 43) may hold them. Every other task, the most privileged class too,
// is still refused, and the runner gets no other kernel semaphore.
TEST_F(SemTest, OnlyTheTestRunnerMayHoldTheRegistryLocks) {
  static const int32_t ids[] = {1, 2, 43};
  static tsk_desc_type descs[] = {actor(50, "class four"), actor(50, "class two"), actor(50, "runner")};
  descs[1].cls = 2;
  // The runner gets a class of its own here, and its refusals on 93 and 96 below show that this
  // class does not open the kernel range.
  descs[2].cls = 8;
  tsk_hdr_type h = test_hdr(3, 3, ids, descs);
  load(3, &h);
  boot();
  for (uint32_t id : {1u, 2u, 43u}) start(id);
  ASSERT_TRUE(idle());

  struct Case {
    uint32_t task;
    krnl_cmd op;
    uint32_t n;
    uint32_t want;
    const char* what;
  };
  // 93 and 96 are the direct neighbours of the two locks and pin the exception to exactly 94 and
  // 95. The refusal of class 2 while 94 is held shows that permission is checked before the
  // holder, otherwise the answer would be TSK_BUSY.
  const Case cases[] = {
      {1, op_reserve, 94, TSK_NOT_PERMITTED, "class 4 on 94"},
      {2, op_avbl, 94, TSK_NOT_PERMITTED, "class 2 on 94"},
      {2, op_reserve, 95, TSK_NOT_PERMITTED, "class 2 on 95"},
      {43, op_reserve, 93, TSK_NOT_PERMITTED, "runner on 93"},
      {43, op_reserve, 96, TSK_NOT_PERMITTED, "runner on 96"},
      {43, op_reserve, 94, TSK_OK, "runner on 94"},
      {43, op_reserve, 95, TSK_OK, "runner on 95"},
      {2, op_avbl, 94, TSK_NOT_PERMITTED, "class 2 on 94 while the runner holds it"},
      {1, op_krnl_reserve, 94, TSK_BUSY, "kernel service on 94 while the runner holds it"},
      {43, op_release, 94, TSK_OK, "runner releases 94"},
      {43, op_release, 95, TSK_OK, "runner releases 95"},
  };
  // Only op_reserve rows wait without limit. The op_krnl_reserve row gets time-out 0, so it
  // answers TSK_BUSY at once instead of blocking behind the runner.
  for (const Case& c : cases) EXPECT_EQ(run(c.task, c.op, c.n, c.op == op_reserve ? FOREVER : 0), c.want) << c.what;
  EXPECT_EQ(stats(1, 94)[2], NO_TASK);
  EXPECT_EQ(reports_from("TSK_sem", nullptr), 0);
}

TEST_F(SemTest, SecondReserveByTheHolderIsAFatalFaultAndEndsItsProcess) {
  static const int32_t ids_a[] = {1};
  static const tsk_desc_type descs_a[] = {actor(50, "twice")};
  static const int32_t ids_b[] = {2};
  static const tsk_desc_type descs_b[] = {actor(60, "next")};
  // Two processes are needed because the fault ends the whole process of task 1; the waiter has to
  // live on to receive the semaphore.
  tsk_hdr_type ha = test_hdr(3, 1, ids_a, descs_a, "TWICE");
  tsk_hdr_type hb = test_hdr(4, 1, ids_b, descs_b, "NEXT");
  load(3, &ha);
  load(4, &hb);
  boot();
  start(1);
  start(2);
  ASSERT_TRUE(idle());
  ASSERT_EQ(run(1, op_reserve, 40, FOREVER), TSK_OK);
  post(2, op_reserve, 40, FOREVER);
  ASSERT_TRUE(idle());
  ASSERT_EQ(TSK_pvg_get_run_state(2), TSK_ST_SMPHR);

  post(1, op_reserve, 40, FOREVER);
  ASSERT_TRUE(finished(1, 2));
  // The faulty call still returns to its caller, with this result. The task is ended afterwards,
  // which is why its second command counts as finished.
  EXPECT_EQ(g_krnl_actor[1].result.load(), TSK_NOT_CREATED);
  ASSERT_TRUE(finished(2, 1));
  ASSERT_TRUE(idle());
  HWM_err_rprt_type rec;
  ASSERT_EQ(reports_from("TSK_sem", &rec), 1);
  EXPECT_STREQ(rec.msg, "TSK_NAV_SMPHR");
  EXPECT_EQ(rec.tsk_id, 1u);
  // The faulty task ended at its next check point and its semaphore went to the waiter.
  EXPECT_EQ(TSK_pvg_get_run_state(1), TSK_ST_DORMANT);
  EXPECT_EQ(g_krnl_actor[2].result.load(), TSK_OK);
  // Read by the new holder itself: one task on the semaphore, no CPU time yet, holder 2, and the
  // asker is the holder.
  EXPECT_EQ(stats(2, 40), (Stats{1, 0, 2, 1}));
}

// ---- statistics and the order of waiters ----

TEST_F(SemTest, StatsCountWaitersAndHolderCpuAndWaitersAreServedByPriority) {
  static const int32_t ids[] = {1, 2, 3, 4, 5};
  static const tsk_desc_type descs[] = {actor(50, "holder"), actor(30, "w30"), actor(20, "w20 first"),
                                        actor(20, "w20 second"), actor(60, "observer")};
  tsk_hdr_type h = test_hdr(6, 5, ids, descs);
  load(6, &h);
  boot();
  for (uint32_t id = 1; id <= 5; ++id) start(id);
  ASSERT_TRUE(idle());
  EXPECT_EQ(stats(5, 41), (Stats{0, 0, NO_TASK, 0}));
  ASSERT_EQ(run(1, op_reserve, 41, FOREVER), TSK_OK);
  EXPECT_EQ(stats(1, 41), (Stats{1, 0, 1, 1}));
  EXPECT_EQ(stats(5, 41), (Stats{1, 0, 1, 0}));

  // Each waiter is settled before the next is posted, so the arrival order is 2, 3, 4. Tasks 3 and
  // 4 share priority 20 and can only be told apart by arrival.
  for (uint32_t id : {2u, 3u, 4u}) {
    post(id, op_take_log_release, 41);
    ASSERT_TRUE(idle());
    ASSERT_EQ(TSK_pvg_get_run_state(id), TSK_ST_SMPHR);
  }
  // The low 16 bits carry the semaphore counts: task 3 waits for one semaphore, and three tasks
  // wait for one held by task 1.
  EXPECT_EQ(tsk_mon[3].w[TSK_MON_WAITS_SEM_QFULL] & 0xFFFF, 1u);
  EXPECT_EQ(tsk_mon[1].w[TSK_MON_WAITED_SEM_RPLY] & 0xFFFF, 3u);
  step(5);   // the holder waits for events: no CPU time on the semaphore
  EXPECT_EQ(stats(5, 41), (Stats{4, 0, 1, 0}));

  int n1 = g_krnl_actor[1].done.load();
  post(1, krnl_cmd_spin);
  // The ticks must not start before the holder is really running, or part of them would not be
  // charged to it and the 7 below would come out smaller.
  ASSERT_TRUE(eventually([](void*) { return g_krnl_spinning.load(); }, nullptr));
  tsk_win_step_ticks(7);
  g_krnl_go = true;
  ASSERT_TRUE(finished(1, n1 + 1));
  ASSERT_TRUE(idle());
  // The 5 ticks spent waiting for events added nothing and the 7 spent spinning all count. The 4
  // is the holder plus three waiters.
  EXPECT_EQ(stats(1, 41), (Stats{4, 7, 1, 1}));

  // One release sets off the whole chain: each waiter logs its id and releases, which serves the
  // next.
  EXPECT_EQ(run(1, op_release, 41), TSK_OK);
  ASSERT_TRUE(idle());
  ASSERT_EQ(g_log.n.load(), 3);
  EXPECT_EQ(g_log.v[0], 3);   // priority 20, came first
  EXPECT_EQ(g_log.v[1], 4);   // priority 20, came second
  EXPECT_EQ(g_log.v[2], 2);   // priority 30 although it came first of all
  for (uint32_t id : {2u, 3u, 4u}) EXPECT_EQ(g_krnl_actor[id].result.load(), TSK_OK) << id;
  EXPECT_EQ(stats(5, 41), (Stats{0, 0, NO_TASK, 0}));
}

// ---- priority inheritance ----

std::atomic<uint32_t> g_prio_before{0}, g_prio_after{0};

// The log numbers are the expected order: 1 from A before its release, 2 from B once served, 3
// from C, and 4 from A when it runs again at its own priority.
uint32_t op_inh_holder(uint32_t, uint32_t) {
  g_log.add(1);
  g_prio_before = my_prio();
  // The release gives up the inherited priority as well as the semaphore, so B and C both run
  // before this call returns to A.
  uint32_t r = TSK_pvg_release_smphr(40);
  g_prio_after = my_prio();
  g_log.add(4);
  return r;
}
uint32_t op_inh_waiter(uint32_t, uint32_t) {
  uint32_t r = TSK_pvg_reserve_smphr(40, -1);
  g_log.add(2);
  TSK_pvg_release_smphr(40);
  return r;
}
uint32_t op_inh_middle(uint32_t, uint32_t) {
  g_log.add(3);
  return 0;
}

TEST_F(SemTest, HolderRunsAtTheWaitersPriorityUntilItReleases) {
  static const int32_t ids[] = {1, 2, 3};
  static const tsk_desc_type descs[] = {actor(30, "A"), actor(10, "B"), actor(20, "C")};
  tsk_hdr_type h = test_hdr(5, 3, ids, descs);
  load(5, &h);
  boot();
  for (uint32_t id = 1; id <= 3; ++id) start(id);
  ASSERT_TRUE(idle());
  ASSERT_EQ(run(1, op_reserve, 40, FOREVER), TSK_OK);
  post(2, op_inh_waiter);
  ASSERT_TRUE(idle());
  ASSERT_EQ(TSK_pvg_get_run_state(2), TSK_ST_SMPHR);
  tsk_mon_type m;
  ASSERT_EQ(TSK_pvg_get_mon_data(1, &m, 0), TSK_OK);
  // A's descriptor says 30; the 10 is lent by B, which waits for the semaphore A holds.
  EXPECT_EQ(m.w[TSK_MON_PRIO], 10u);

  // C (20) and A (30, running at 10) become ready together: A goes first, and its release hands
  // the semaphore to B, which runs at once; C follows, A last at its own priority.
  g_krnl_actor[1].op = op_inh_holder;
  g_krnl_actor[3].op = op_inh_middle;
  // With interrupts disabled no task switch falls between the two sends. C is sent first on
  // purpose: if A did not run at the inherited priority, C would log before it.
  uint32_t s = TSK_win_dsbl_int();
  tsk_evnt_send(nullptr, 3, KRNL_ACTOR_CMD, true);
  tsk_evnt_send(nullptr, 1, KRNL_ACTOR_CMD, true);
  tsk_preempt_check();
  // Interrupts are enabled again only if they were enabled on entry, as s recorded.
  if (s) TSK_win_enbl_int();
  ASSERT_TRUE(finished(1, 2));
  ASSERT_TRUE(idle());
  ASSERT_EQ(g_log.n.load(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g_log.v[i], i + 1) << "position " << i;
  EXPECT_EQ(g_prio_before.load(), 10u);
  EXPECT_EQ(g_prio_after.load(), 30u);
  EXPECT_EQ(g_krnl_actor[1].result.load(), TSK_OK);
  EXPECT_EQ(g_krnl_actor[2].result.load(), TSK_OK);
  EXPECT_EQ(tsk_tcb[1].cur_prio, 30);
}

// ---- hold limit ----

uint32_t host_holder_numbered() {
  // Asked directly by the test and not through a command, because during the hold test one task is
  // spinning and the other is blocked.
  uint32_t buf[4];
  TSK_pvg_get_smphr_stats(40, buf);
  return buf[2];
}
uint32_t host_holder_obj() {
  uint32_t buf[4];
  tsk_sem_get_stats_obj(&g_obj, buf);
  return buf[2];
}

// One way of taking and waiting for a semaphore, with what is expected of it. holder reads the
// current holder from outside the tasks, and name is the text expected in the fatal report.
struct HoldCase {
  krnl_cmd take;
  krnl_cmd wait;
  uint32_t (*holder)();
  uint32_t limit_ms;   // of the holder's CPU time
  const char* name;
};

class SemHoldTest : public SemTest {
 protected:
  // Task 1 (process 7) takes the semaphore, task 2 (process 8) waits for it; the holder first
  // waits for events a long time, then spins until the limit takes the semaphore from it.
  void check(const HoldCase& c) {
    static const int32_t ids_a[] = {1};
    static const tsk_desc_type descs_a[] = {actor(50, "hog")};
    static const int32_t ids_b[] = {2};
    static const tsk_desc_type descs_b[] = {actor(40, "patient")};
    // The hog gets its own process, since the limit ends that process and the waiter must survive
    // to be served.
    tsk_hdr_type ha = test_hdr(7, 1, ids_a, descs_a, "HOG");
    tsk_hdr_type hb = test_hdr(8, 1, ids_b, descs_b, "PATIENT");
    load(7, &ha);
    load(8, &hb);
    boot();
    start(1);
    start(2);
    ASSERT_TRUE(idle());
    // The 40 matters only to the numbered commands; those for the caller-owned semaphore ignore it
    // and use g_obj.
    ASSERT_EQ(run(1, c.take, 40, FOREVER), TSK_OK);
    post(2, c.wait, 40, FOREVER);
    ASSERT_TRUE(idle());
    // More time than the limit passes here, 1200 ticks for a limit of 200, and the holder must
    // still have the semaphore because it used no CPU.
    tsk_win_step_ticks(c.limit_ms + 1000);   // waiting does not count
    ASSERT_TRUE(idle());
    ASSERT_EQ(c.holder(), 1u);

    post(1, krnl_cmd_spin);
    ASSERT_TRUE(eventually([](void*) { return g_krnl_spinning.load(); }, nullptr));
    uint32_t t0 = TSK_pvg_get_timer();
    // Stops one tick short of the limit. With 200 the semaphore is still held after 199 ticks and
    // changes hands on the 200th, which the waiter's noted time confirms.
    tsk_win_step_ticks(c.limit_ms - 1);
    EXPECT_EQ(c.holder(), 1u);
    EXPECT_EQ(g_krnl_actor[2].done.load(), 0);
    EXPECT_EQ(reports_from("TSK_signal", nullptr), 0);
    tsk_win_step_ticks(1);
    ASSERT_TRUE(finished(2, 1));
    EXPECT_EQ(g_krnl_actor[2].result.load(), TSK_OK);
    EXPECT_EQ(g_krnl_actor[2].out[0], t0 + c.limit_ms);
    ASSERT_TRUE(idle());

    // The holder took its signal at its next check point: a fatal report naming the semaphore,
    // and its process ended.
    HWM_err_rprt_type rec;
    ASSERT_EQ(reports_from("TSK_signal", &rec), 1);
    EXPECT_STREQ(rec.msg, c.name);
    EXPECT_EQ(rec.tsk_id, 1u);
    EXPECT_EQ(TSK_pvg_get_run_state(1), TSK_ST_DORMANT);
    // The waiter's command reserves without releasing, so it stays the holder while it waits for
    // its next command.
    EXPECT_EQ(c.holder(), 2u);
    EXPECT_EQ(TSK_pvg_get_run_state(2), TSK_ST_EVNT);
  }
};

TEST_F(SemHoldTest, NumberedSemaphoreIsTakenAfterTwiceItsTableValue) {
  check({op_reserve, op_reserve_note_time, host_holder_numbered, 2000, "TSK_NAV_SMPHR"});
}

TEST_F(SemHoldTest, CallerSemaphoreLimitIsUsedAsGiven) {
  // The name given here is the text that must appear in the fatal report, and check runs only
  // after the object is set up.
  ASSERT_EQ(tsk_sem_init_obj(&g_obj, 200, "iop sock smphr"), TSK_OK);
  check({op_obj_reserve, op_obj_reserve_note_time, host_holder_obj, 200, "iop sock smphr"});
}

// ---- semaphores in callers' storage ----

TEST_F(SemTest, CallerSemaphoresReserveReleaseAndStats) {
  static const int32_t ids[] = {1, 2, 3};
  static tsk_desc_type descs[] = {actor(50, "A"), actor(60, "B"), actor(40, "no semaphores")};
  descs[2].svc_mask = TSK_SVC_ALL & ~(TSK_SVC_RESERVE_SMPHR | TSK_SVC_RELEASE_SMPHR);
  tsk_hdr_type h = test_hdr(11, 3, ids, descs);
  load(11, &h);
  boot();
  for (uint32_t id = 1; id <= 3; ++id) start(id);
  ASSERT_TRUE(idle());
  // A limit of 0 is refused, while -1 on the next line is accepted.
  EXPECT_EQ(tsk_sem_init_obj(&g_obj, 0, "zero"), TSK_INVALID);
  ASSERT_EQ(tsk_sem_init_obj(&g_obj, -1, "gdi"), TSK_OK);
  EXPECT_EQ(obj_stats(2), (Stats{0, 0, NO_TASK, 0}));

  EXPECT_EQ(run(3, op_obj_reserve, 0, FOREVER), TSK_NOT_PERMITTED);
  EXPECT_EQ(run(1, op_obj_reserve, 0, FOREVER), TSK_OK);
  EXPECT_EQ(run(1, op_obj_is_holder), 1u);
  EXPECT_EQ(run(2, op_obj_is_holder), 0u);
  EXPECT_EQ(run(2, op_obj_reserve, 0, 0), TSK_BUSY);
  EXPECT_EQ(run(2, op_obj_release), TSK_NOT_HOLDER);
  // Task 3 is not the holder either, but the missing service is checked first, so the answer
  // differs from task 2's above.
  EXPECT_EQ(run(3, op_obj_release), TSK_NOT_PERMITTED);
  EXPECT_EQ(obj_stats(1), (Stats{1, 0, 1, 1}));

  uint32_t t0 = TSK_pvg_get_timer();
  int n2 = g_krnl_actor[2].done.load();
  post(2, op_obj_reserve_note_time, 0, 3);
  ASSERT_TRUE(idle());
  // Holder plus one waiter make 2. Task 3 may ask although it lacks the reserve and release
  // services.
  EXPECT_EQ(obj_stats(3), (Stats{2, 0, 1, 0}));
  step(2);
  EXPECT_EQ(g_krnl_actor[2].done.load(), n2);
  step(1);
  ASSERT_TRUE(finished(2, n2 + 1));
  EXPECT_EQ(g_krnl_actor[2].result.load(), TSK_TIMEOUT);
  EXPECT_EQ(g_krnl_actor[2].out[0], t0 + 3);

  EXPECT_EQ(run(1, op_obj_release), TSK_OK);
  EXPECT_EQ(run(1, op_obj_is_holder), 0u);
  // The waiter that timed out has left the count; otherwise the release would have handed the
  // semaphore to it.
  EXPECT_EQ(obj_stats(2), (Stats{0, 0, NO_TASK, 0}));
}

// ---- general wait queues ----

TEST_F(SemTest, WaitReleasesTheListedSemaphoresAndTakesThemBackInOrder) {
  static const int32_t ids[] = {1, 2, 3};
  static const tsk_desc_type descs[] = {actor(30, "waiter"), actor(40, "taker"), actor(50, "waker")};
  tsk_hdr_type h = test_hdr(9, 3, ids, descs);
  load(9, &h);
  boot();
  for (uint32_t id = 1; id <= 3; ++id) start(id);
  ASSERT_TRUE(idle());
  tsk_wait_q_init(&g_wq, TSK_WQ_PRIO);
  ASSERT_EQ(run(1, op_reserve, 41, FOREVER), TSK_OK);
  ASSERT_EQ(run(1, op_reserve, 42, FOREVER), TSK_OK);
  g_krnl_actor[1].out[3] = FOREVER;
  int n1 = g_krnl_actor[1].done.load();
  post(1, op_wq_wait, 41, 42);
  ASSERT_TRUE(idle());
  EXPECT_EQ(TSK_pvg_get_run_state(1), TSK_ST_WAIT_Q);
  // Both listed semaphores are free while the waiter sleeps, so other tasks can take them and
  // change what it waits for.
  EXPECT_EQ(stats(2, 41)[2], NO_TASK);
  EXPECT_EQ(stats(2, 42)[2], NO_TASK);

  // Taken before the wake so that the waiter has to block on the first semaphore of its list,
  // which makes the order of taking back visible.
  ASSERT_EQ(run(2, op_reserve, 41, FOREVER), TSK_OK);
  EXPECT_EQ(run(3, op_wq_wake, 1), TSK_OK);
  // Woken, the waiter takes 41 first and waits for it; 42 is not touched meanwhile.
  EXPECT_EQ(TSK_pvg_get_run_state(1), TSK_ST_SMPHR);
  EXPECT_EQ(g_krnl_actor[1].done.load(), n1);
  EXPECT_EQ(stats(3, 42)[2], NO_TASK);

  EXPECT_EQ(run(2, op_release, 41), TSK_OK);
  ASSERT_TRUE(finished(1, n1 + 1));
  ASSERT_TRUE(idle());
  EXPECT_EQ(g_krnl_actor[1].result.load(), TSK_OK);
  EXPECT_EQ(stats(3, 41)[2], 1u);
  EXPECT_EQ(stats(3, 42)[2], 1u);
}

uint32_t op_take_wake_release(uint32_t n, uint32_t) {
  uint32_t r = TSK_pvg_reserve_smphr(n, -1);
  // Wakes while still holding n, so the woken task has to wait for the semaphore until the release
  // on the next line.
  tsk_wait_q_wake(&g_wq, 1);
  TSK_pvg_release_smphr(n);
  return r;
}

TEST_F(SemTest, WakeFromTheTaskThatWasHandedTheSemaphoreIsNotLost) {
  // The waiter's release hands 41 to a better task, which wakes the queue; the waiter must be
  // in the queue by then.
  static const int32_t ids[] = {1, 2};
  // The waker's better priority lets it run as soon as it is handed the semaphore, while the
  // waiter is still in the middle of its wait call.
  static const tsk_desc_type descs[] = {actor(50, "waiter"), actor(10, "waker")};
  tsk_hdr_type h = test_hdr(9, 2, ids, descs);
  load(9, &h);
  boot();
  start(1);
  start(2);
  ASSERT_TRUE(idle());
  tsk_wait_q_init(&g_wq, TSK_WQ_PRIO);
  ASSERT_EQ(run(1, op_reserve, 41, FOREVER), TSK_OK);
  post(2, op_take_wake_release, 41);
  ASSERT_TRUE(idle());
  ASSERT_EQ(TSK_pvg_get_run_state(2), TSK_ST_SMPHR);
  g_krnl_actor[1].out[3] = FOREVER;
  // If the waiter released 41 before joining the queue, the wake would find the queue empty. With
  // no time-out the wait would then never end, and the check on the next line would fail.
  post(1, op_wq_wait, 41);
  ASSERT_TRUE(finished(1, 2));
  ASSERT_TRUE(finished(2, 1));
  ASSERT_TRUE(idle());
  EXPECT_EQ(g_krnl_actor[1].result.load(), TSK_OK);
  EXPECT_EQ(g_krnl_actor[2].result.load(), TSK_OK);
  EXPECT_EQ(stats(2, 41)[2], 1u);
  // The priority lent by the waker, 10, is gone although task 1 holds 41 again.
  EXPECT_EQ(tsk_tcb[1].cur_prio, 50);
}

TEST_F(SemTest, WaitQueueOrderAndTimeOuts) {
  static const int32_t ids[] = {1, 2, 3, 4};
  static const tsk_desc_type descs[] = {actor(40, "w40"), actor(20, "w20"), actor(30, "w30"),
                                        actor(50, "waker")};
  tsk_hdr_type h = test_hdr(9, 4, ids, descs);
  load(9, &h);
  boot();
  for (uint32_t id = 1; id <= 4; ++id) start(id);
  ASSERT_TRUE(idle());

  struct Case {
    uint32_t flags;
    int order[3];
  };
  // Tasks 1, 2 and 3 have priorities 40, 20 and 30 and arrive in that order. By priority they
  // leave as 2, 3, 1; with flags 0 they leave as they came.
  const Case cases[] = {{TSK_WQ_PRIO, {2, 3, 1}}, {0, {1, 2, 3}}};
  for (const Case& c : cases) {
    g_log.clear();
    tsk_wait_q_init(&g_wq, c.flags);
    for (uint32_t id = 1; id <= 3; ++id) {
      g_krnl_actor[id].out[3] = FOREVER;
      post(id, op_wq_wait);
      // Each task must be in the queue before the next is posted, or the arrival order would not
      // be certain.
      ASSERT_TRUE(idle());
    }
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(run(4, op_wq_wake, 1), TSK_OK);
      // Exactly one more entry per wake proves that a count of 1 releases a single waiter.
      ASSERT_EQ(g_log.n.load(), i + 1) << "flags " << c.flags;
      EXPECT_EQ(g_log.v[i], c.order[i]) << "flags " << c.flags << " wake " << i;
    }
    EXPECT_EQ(run(4, op_wq_wake, 5), TSK_OK);   // empty queue
    EXPECT_EQ(g_log.n.load(), 3);
    for (uint32_t id = 1; id <= 3; ++id) EXPECT_EQ(g_krnl_actor[id].result.load(), TSK_OK);
  }

  // A time-out ends the wait after exactly its milliseconds, with the semaphore taken back.
  g_log.clear();
  ASSERT_EQ(run(1, op_reserve, 41, FOREVER), TSK_OK);
  uint32_t t0 = TSK_pvg_get_timer();
  g_krnl_actor[1].out[3] = 5;
  int n1 = g_krnl_actor[1].done.load();
  post(1, op_wq_wait, 41);
  ASSERT_TRUE(idle());
  EXPECT_EQ(stats(4, 41)[2], NO_TASK);
  step(4);
  EXPECT_EQ(g_log.n.load(), 0);
  step(1);
  ASSERT_TRUE(finished(1, n1 + 1));
  EXPECT_EQ(g_krnl_actor[1].result.load(), TSK_TIMEOUT);
  EXPECT_EQ(g_krnl_actor[1].out[0], t0 + 5);
  EXPECT_EQ(stats(4, 41)[2], 1u);

  // Woken before its time-out, a waiter is not disturbed by it later.
  g_krnl_actor[2].out[3] = 10;
  post(2, op_wq_wait);
  ASSERT_TRUE(idle());
  step(2);
  EXPECT_EQ(run(4, op_wq_wake, 1), TSK_OK);
  EXPECT_EQ(g_krnl_actor[2].result.load(), TSK_OK);
  // 2 + 12 = 14 ms is past the original 10, so a leftover time-out would have fired by now.
  step(12);
  EXPECT_EQ(TSK_pvg_get_run_state(2), TSK_ST_EVNT);
  for (uint32_t id = 1; id <= 4; ++id) EXPECT_EQ(g_krnl_actor[id].odd.load(), 0) << "task " << id;
}

// ---- kills reaching waiting tasks ----

uint32_t op_restart(uint32_t id, uint32_t) { return TSK_pvg_restart(id, 1); }

TEST_F(SemTest, KillEndsAGeneralWaitAtOnceButASemaphoreWaitOnlyAtItsNextCheckPoint) {
  static const int32_t ids[] = {1, 2, 3};
  // The restarter has the best priority of the three, so it is not held back by the victim or the
  // holder.
  static const tsk_desc_type descs[] = {actor(40, "victim"), actor(50, "holder"), actor(5, "restarter")};
  tsk_hdr_type h = test_hdr(10, 3, ids, descs);
  load(10, &h);
  boot();
  for (uint32_t id = 1; id <= 3; ++id) start(id);
  ASSERT_TRUE(idle());
  tsk_wait_q_init(&g_wq, TSK_WQ_PRIO);

  // In a general wait queue: the wait returns 2 at once (the listed semaphore taken back first),
  // and the task ends at its next check point, giving the semaphore up.
  ASSERT_EQ(run(1, op_reserve, 41, FOREVER), TSK_OK);
  g_krnl_actor[1].out[3] = FOREVER;
  post(1, op_wq_wait, 41);
  ASSERT_TRUE(idle());
  ASSERT_EQ(TSK_pvg_get_run_state(1), TSK_ST_WAIT_Q);
  EXPECT_EQ(run(3, op_restart, 1), TSK_OK);
  EXPECT_EQ(g_krnl_actor[1].result.load(), TSK_SIGNALLED);
  // The entry shows that the command went on past the wait and ended normally before the task was
  // restarted.
  EXPECT_EQ(g_log.n.load(), 1);
  EXPECT_EQ(TSK_pvg_get_run_state(1), TSK_ST_EVNT);   // restarted
  EXPECT_EQ(stats(2, 41)[2], NO_TASK);

  // Waiting for a semaphore: the kill waits until the task has been served.
  ASSERT_EQ(run(2, op_reserve, 40, FOREVER), TSK_OK);
  int victim_runs = g_krnl_actor[1].done.load();
  post(1, op_reserve, 40, FOREVER);
  ASSERT_TRUE(idle());
  ASSERT_EQ(TSK_pvg_get_run_state(1), TSK_ST_SMPHR);
  int restarts = g_krnl_actor[3].done.load();
  // Posted and not run, because the restart call itself blocks until the victim has ended.
  post(3, op_restart, 1);
  ASSERT_TRUE(idle());
  EXPECT_EQ(TSK_pvg_get_run_state(1), TSK_ST_SMPHR);
  EXPECT_EQ(g_krnl_actor[3].done.load(), restarts);
  // Sets off the whole sequence: the victim is served and its reserve returns TSK_OK, then it ends
  // and is started again, and only then does the restarter get its answer.
  EXPECT_EQ(run(2, op_release, 40), TSK_OK);
  ASSERT_TRUE(finished(3, restarts + 1));
  ASSERT_TRUE(idle());
  EXPECT_EQ(g_krnl_actor[1].done.load(), victim_runs + 1);
  EXPECT_EQ(g_krnl_actor[1].result.load(), TSK_OK);
  EXPECT_EQ(g_krnl_actor[3].result.load(), TSK_OK);
  EXPECT_EQ(TSK_pvg_get_run_state(1), TSK_ST_EVNT);
  // The victim's command never releases 40, so its free state shows that ending the task gave the
  // semaphore back.
  EXPECT_EQ(stats(2, 40)[2], NO_TASK);
}

}  // namespace
