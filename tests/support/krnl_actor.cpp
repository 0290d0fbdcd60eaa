// Test actors that run the jobs the host hands them.
#include "krnl_actor.h"

#include <cstring>

#include "tsk_pvg.h"

std::function<void()> g_krnl_job[TSK_TSK_CNT];
std::atomic<bool> g_krnl_busy[TSK_TSK_CNT];

// The job must be stored before the busy flag is set, because the actor reads it as soon as it
// sees the flag.
void krnl_job_actor() {
  uint32_t me = TSK_pvg_get_id();
  uint32_t bits;
  TSK_pvg_wait_evnt(&bits);   // collects the start event
  for (;;) {
    TSK_pvg_suspend(KRNL_ACTOR_IDLE_MS);
    if (g_krnl_busy[me].load()) {
      if (g_krnl_job[me]) g_krnl_job[me]();
      // Cleared last, so a false flag means the job has ended; an empty job clears it too.
      g_krnl_busy[me] = false;
    }
  }
}

void krnl_jobs_clear() {
  for (auto& j : g_krnl_job) j = nullptr;
  for (auto& b : g_krnl_busy) b = false;
}

krnl_cmd_actor g_krnl_actor[TSK_TSK_CNT];
void (*g_krnl_actor_wake)(uint32_t bits);
std::atomic<bool> g_krnl_go{false};
std::atomic<bool> g_krnl_spinning{false};

krnl_cmd_actor& krnl_actor_me() { return g_krnl_actor[TSK_pvg_get_id()]; }

void krnl_cmd_actor_main() {
  krnl_cmd_actor& a = krnl_actor_me();
  for (;;) {
    uint32_t bits = 0;
    SYS_enter_krnl();
    uint32_t r = TSK_pvg_wait_evnt(&bits);
    SYS_exit_krnl();
    if (r != TSK_OK) {
      a.odd++;
      continue;
    }
    // The hook sees every successful wake-up, including those that carry no command bit.
    if (g_krnl_actor_wake) g_krnl_actor_wake(bits);
    if (!(bits & KRNL_ACTOR_CMD)) continue;
    a.result = a.op.load()(a.a.load(), a.b.load());
    // Counted after the result is stored, so a host that sees the new count reads the result that
    // belongs to it.
    a.done++;
  }
}

uint32_t krnl_cmd_spin(uint32_t, uint32_t) {
  g_krnl_spinning = true;
  while (!g_krnl_go.load()) SYS_enter_krnl();
  g_krnl_spinning = false;
  return 0;
}

void CmdActorTest::SetUp() {
  KernelTest::SetUp();
  for (krnl_cmd_actor& a : g_krnl_actor) {
    a.op = nullptr;
    a.result = KRNL_ACTOR_NOT_RUN;
    a.done = 0;
    a.odd = 0;
    memset(a.out, 0xEE, sizeof a.out);
  }
  g_krnl_actor_wake = nullptr;
  g_krnl_go = false;
  g_krnl_spinning = false;
}

void CmdActorTest::TearDown() {
  g_krnl_go = true;
  KernelTest::TearDown();
}

// Operation and arguments are stored before the event goes out, since the task loads them once it
// wakes.
void CmdActorTest::post(uint32_t id, krnl_cmd op, uint32_t a, uint32_t b) {
  g_krnl_actor[id].op = op;
  g_krnl_actor[id].a = a;
  g_krnl_actor[id].b = b;
  send(id, KRNL_ACTOR_CMD);
}

bool CmdActorTest::finished(uint32_t id, int n) { return reaches(g_krnl_actor[id].done, n); }

uint32_t CmdActorTest::run(uint32_t id, krnl_cmd op, uint32_t a, uint32_t b) {
  // Taken before posting, because the task may finish at once: with 3 commands done this waits for
  // the 4th, while a later reading could already be 4 and wait for a 5th.
  int n = g_krnl_actor[id].done.load() + 1;
  post(id, op, a, b);
  bool ok = finished(id, n);
  EXPECT_TRUE(ok) << "task " << id << " did not finish its command";
  EXPECT_TRUE(idle());
  return ok ? g_krnl_actor[id].result.load() : KRNL_ACTOR_NOT_RUN;
}
