// The kernel's task-call stubs: kernel mode for the calling task around a service, semaphore
// ownership, run time, the interrupt-state restore, page-entry bits and the trace service.
#include <atomic>
#include <cstring>
#include <thread>

#include "hwm_krnl.h"
#include "krnl_fixture.h"
#include "tsk_krnl.h"
#include "tsk_stubs.h"
#include "utl_rpt.h"

namespace {

// Runs kernel services from inside real tasks and checks the outcome from the test thread. A test
// boots three tasks, then posts a function and argument into a task's slot, wakes the task with an
// event bit and waits until the slot's completion count rises. The slots are shared by both sides
// and found by task id, so a task carries one command at a time. The interrupt, trace and
// error-log tests call the services directly, and the two plain tests boot no tasks.
constexpr uint32_t CMD = 0x200;   // private event bit: run the posted command
constexpr int32_t NOT_RUN = 0x7EAD;

using Op = int32_t (*)(int32_t);

// The out words are not atomic: the task writes them before it raises done, and the test reads
// them after seeing done rise, which orders the two sides.
struct Actor {
  std::atomic<Op> op{nullptr};
  std::atomic<int32_t> arg{0};
  std::atomic<int32_t> result{NOT_RUN};
  std::atomic<int> done{0};
  uint32_t out[4];
};
Actor g_act[TSK_TSK_CNT];

Actor& me() { return g_act[TSK_pvg_get_id()]; }

void actor_main() {
  for (;;) {
    uint32_t bits = 0;
    // A failed wait, or a wake-up by other event bits alone, goes back to waiting and leaves the
    // slot untouched.
    if (TSK_pvg_wait_evnt(&bits) != TSK_OK || !(bits & CMD)) continue;
    Actor& a = me();
    // The result must be stored before done rises, because run() reads it as soon as the count is
    // reached.
    a.result = a.op.load()(a.arg.load());
    a.done++;
  }
}

uint32_t user_flag() { return tsk_flag_test(tsk_running(), TSK_FLG_USER) ? TSK_FLG_USER : 0; }

// The caller's user-mode flag before, during and after a service in kernel mode.
int32_t op_mode(int32_t) {
  uint32_t* o = me().out;
  o[0] = user_flag();
  o[1] = krnl_call([] { return user_flag(); });
  o[2] = user_flag();
  return 0;
}
int32_t op_reserve(int32_t n) { return static_cast<int32_t>(TSK_pvg_reserve_smphr(static_cast<uint32_t>(n), -1)); }
int32_t op_release(int32_t n) { return static_cast<int32_t>(TSK_pvg_release_smphr(static_cast<uint32_t>(n))); }
// arg: semaphore in the low byte, asked task (or 0xFE for -2) in the next.
int32_t op_owned(int32_t arg) {
  // A byte cannot carry -2, hence the 0xFE code. Example: 40 | 1 << 8 is 296, giving semaphore 40
  // and task 1; 40 | 0xFE << 8 gives semaphore 40 and task -2, the caller.
  int32_t task = (arg >> 8) == 0xFE ? -2 : arg >> 8;
  return tsk_krnl_smphr_owned(static_cast<uint32_t>(arg & 0xFF), task);
}
int32_t op_run_time(int32_t) {
  tsk_mon_type m;
  tsk_krnl_get_mon_data(-2, &m, 0);
  // Both words join into microseconds: 12 ms and 345 us give 12345. This is read before the
  // service, so the service's value may not be lower.
  uint32_t before = m.w[TSK_MON_CPU_MS] * 1000u + m.w[TSK_MON_CPU_US];
  uint32_t t = tsk_usr_get_run_time();
  me().out[0] = before;
  me().out[1] = t;
  return 0;
}

class TskKrnlTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    for (Actor& a : g_act) {
      a.op = nullptr;
      a.result = NOT_RUN;
      a.done = 0;
      memset(a.out, 0xEE, sizeof a.out);
    }
  }
  int32_t run(uint32_t id, Op op, int32_t arg = 0) {
    // The target count is taken before the wake-up. Taken afterwards, it could already include
    // this command, and the wait would run out.
    int n = g_act[id].done.load() + 1;
    g_act[id].op = op;
    g_act[id].arg = arg;
    send(id, CMD);
    struct W {
      uint32_t id;
      int n;
    } w{id, n};
    bool ok = eventually([](void* p) {
      auto* x = static_cast<W*>(p);
      return g_act[x->id].done.load() >= x->n;
    }, &w);
    EXPECT_TRUE(ok) << "task " << id << " did not finish its command";
    // done rises while the task is still on its way back to its wait, so the system must also
    // settle before the next command.
    EXPECT_TRUE(idle());
    // After a time-out the slot may still hold an earlier command's result, so NOT_RUN is returned
    // instead.
    return ok ? g_act[id].result.load() : NOT_RUN;
  }
  void boot_actors() {
    // Static storage keeps both tables alive after this function returns, while the tasks still
    // run.
    static const int32_t ids[] = {1, 2, 3};
    static tsk_desc_type descs[3];
    descs[0] = test_desc(actor_main, 50, "user one");
    descs[1] = test_desc(actor_main, 50, "user two");
    descs[2] = test_desc(actor_main, 50, "kernel side");
    // Set before loading; without it task 3 would be a user task like the other two.
    descs[2].flags |= TSK_DESC_KRNL;
    hdr_ = test_hdr(3, 3, ids, descs);
    load(3, &hdr_);
    boot();
    for (uint32_t id = 1; id <= 3; ++id) start(id);
    ASSERT_TRUE(idle());
  }
  tsk_hdr_type hdr_{};
};

}  // namespace

TEST_F(TskKrnlTest, KernelModeClearsTheUserFlagOnlyForTheServiceAndOnlyWhenItWasSet) {
  boot_actors();
  ASSERT_EQ(run(1, op_mode), 0);
  EXPECT_EQ(g_act[1].out[0], TSK_FLG_USER);
  EXPECT_EQ(g_act[1].out[1], 0u);
  EXPECT_EQ(g_act[1].out[2], TSK_FLG_USER);
  // A kernel task has no flag to clear and is given none.
  ASSERT_EQ(run(3, op_mode), 0);
  EXPECT_EQ(g_act[3].out[0], 0u);
  EXPECT_EQ(g_act[3].out[1], 0u);
  EXPECT_EQ(g_act[3].out[2], 0u);
}

TEST_F(TskKrnlTest, SemaphoreOwnershipOfTheCallerAndOfANamedTask) {
  boot_actors();
  ASSERT_EQ(run(1, op_reserve, 40), 0);
  struct Case {
    uint32_t asker;
    int32_t sem, task, want;
  };
  // Task 1 holds 40 and nobody holds 41. Semaphore 98 answers -1, which is distinct from the 0 for
  // "not the owner".
  const Case cases[] = {
      {1, 40, 0xFE, 1}, {2, 40, 0xFE, 0}, {2, 40, 1, 1}, {1, 40, 2, 0},
      {1, 41, 0xFE, 0}, {1, 41, 1, 0},    {1, 98 & 0xFF, 0xFE, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(run(c.asker, op_owned, c.sem | c.task << 8), c.want) << "task " << c.asker << " sem " << c.sem
                                                                   << " of " << c.task;
  ASSERT_EQ(run(1, op_release, 40), 0);
  EXPECT_EQ(run(2, op_owned, 40 | 1 << 8), 0);
  EXPECT_EQ(run(1, op_owned, 40 | 0xFE << 8), 0);
}

TEST_F(TskKrnlTest, RunTimeIsTheCallersCpuTimeInMicroseconds) {
  boot_actors();
  ASSERT_EQ(run(1, op_run_time), 0);
  EXPECT_GE(g_act[1].out[1], g_act[1].out[0]);
  // The difference is unsigned, so a value below the first reading would wrap to a huge number and
  // fail here too.
  EXPECT_LT(g_act[1].out[1] - g_act[1].out[0], 1000000u);
}

TEST_F(TskKrnlTest, InterruptRestoreReleasesOnlyTheOutermostLock) {
  uint32_t outer = TSK_win_dsbl_int();
  ASSERT_EQ(outer, 1u);
  uint32_t inner = TSK_win_dsbl_int();
  EXPECT_EQ(inner, 0u);
  // The disable call returns 1 when it took the lock and 0 when the lock was already held.
  // Restoring a 0 must therefore change nothing.
  tsk_krnl_int_restore(inner);
  uint32_t again = TSK_win_dsbl_int();
  EXPECT_EQ(again, 0u) << "the inner restore released the lock";
  tsk_krnl_int_restore(again);
  tsk_krnl_int_restore(outer);
  uint32_t fresh = TSK_win_dsbl_int();
  EXPECT_EQ(fresh, 1u) << "the outer restore kept the lock";
  // Leaves the lock released for the fixture's tear-down.
  tsk_krnl_int_restore(fresh);
}

TEST(TskStubs, PageEntryBits) {
  struct Case {
    uint32_t entry, opts, want;
  };
  // Option bit 0x20 selects entry bit 0x800, otherwise 0x100000 is read. 0xFFEFFFFF has every bit
  // but 0x100000 and 0xF7FF lacks 0x800, so both give 0 despite their other bits.
  const Case cases[] = {
      {0x800, 0x20, 1}, {0x800, 0, 0},       {0x100000, 0, 1}, {0x100000, 0x20, 0},
      {0x10800, 0x20, 1}, {0xFFEFFFFF, 0, 0}, {0xF7FF, 0x20, 0}, {0xFFFFFFFF, 0x21, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(mem_pte_bit(c.entry, c.opts), c.want) << std::hex << c.entry << " " << c.opts;
}

TEST_F(TskKrnlTest, TraceRecordIsTakenAndAnUnreadableOneIsReported) {
  uint8_t rec[CPU_TRACE_SIZE];
  memset(rec, 0x5A, sizeof rec);
  uint32_t before = hwm_err_rpt_count();
  EXPECT_EQ(CPU_pvg_empty_trace(rec), 0);
  EXPECT_EQ(cpu_krnl_empty_trace(rec), 0);
  EXPECT_EQ(hwm_err_rpt_count(), before);
  EXPECT_EQ(cpu_krnl_empty_trace(nullptr), ERR_FAULT);
  // Fatal on failure, since the newest record read next would otherwise belong to some earlier
  // report.
  ASSERT_EQ(hwm_err_rpt_count(), before + 1);
  HWM_err_rprt_type r;
  ASSERT_TRUE(hwm_err_rpt_recent(0, &r));
  EXPECT_STREQ(r.file_name, "CPU_trace");
  // The caller gets ERR_FAULT, while the logged record carries ERR_ASSERT.
  EXPECT_EQ(r.err, ERR_ASSERT);
}

TEST_F(TskKrnlTest, LogErrPassesTheRecordToTheErrorLog) {
  HWM_err_rprt_type rec{};
  rec.err = ERR_IO;
  rec.line_nmbr = 4242;
  // Nine bytes: eight characters and the terminator.
  memcpy(rec.file_name, "stub_src", 9);
  uint32_t before = hwm_err_rpt_count();
  hwm_krnl_log_err(&rec);
  ASSERT_EQ(hwm_err_rpt_count(), before + 1);
  HWM_err_rprt_type got;
  ASSERT_TRUE(hwm_err_rpt_recent(0, &got));
  EXPECT_EQ(memcmp(&got, &rec, sizeof rec), 0);
}

// The task's own thread flips its user-mode flag around each service while the tick's thread
// marks and clears the budget flag of the same task: neither change may undo the other.
TEST(TskFlags, TheTasksOwnThreadAndTheTickNeverLoseEachOthersFlag) {
  tsk_tcb_type t{};
  std::atomic<int> lost{0};
  // Each thread changes one bit that the other never touches, so it must read back its own last
  // change. With a plain read-modify-write, both could read 0 and the later store would wipe out
  // the other's bit.
  auto flip = [&](uint8_t f) {
    for (int i = 0; i < 200000; ++i) {
      tsk_flag_set(&t, f);
      if (!tsk_flag_test(&t, f)) lost++;
      tsk_flag_clr(&t, f);
      if (tsk_flag_test(&t, f)) lost++;
    }
  };
  std::thread task([&] { flip(TSK_FLG_USER); });
  std::thread tick([&] { flip(TSK_FLG_OVR_BUDGET); });
  task.join();
  tick.join();
  EXPECT_EQ(lost.load(), 0);
  // Read after both joins; each loop ends with a clear, so a leftover bit means a clear was
  // undone.
  EXPECT_EQ(t.flags, 0);
}
