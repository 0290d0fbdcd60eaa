// Task threads: parking without lost resumes, termination, and preemption by signal only at
// safe points.
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <pthread.h>

#include "plat_thread.h"

namespace {

bool eventually(bool (*pred)()) {
  for (int i = 0; i < 20000; ++i) {
    if (pred()) return true;
    struct timespec ts{0, 100000};
    nanosleep(&ts, nullptr);
  }
  return pred();
}

std::atomic<int> g_stage{0};

void park_once() {
  plat_thread* self = plat_thread_self();
  plat_thread_mark_parked(self);
  plat_thread_park(self);
}

void park_three_times(void*) {
  g_stage = 1;
  park_once();
  g_stage = 2;
  park_once();
  g_stage = 3;
  park_once();
}

TEST(PlatThread, CreatedParkedAndNoResumeLost) {
  g_stage = 0;
  plat_thread* t = plat_thread_create("parker", park_three_times, nullptr);
  ASSERT_NE(t, nullptr);
  struct timespec ts{0, 20000000};
  nanosleep(&ts, nullptr);
  EXPECT_EQ(g_stage.load(), 0);   // nothing runs before the first resume
  plat_thread_resume(t);
  ASSERT_TRUE(eventually([] { return g_stage.load() == 1; }));
  // Two resumes in a row: the first may arrive before the thread parks, and neither is lost.
  plat_thread_resume(t);
  ASSERT_TRUE(eventually([] { return g_stage.load() >= 2; }));
  plat_thread_resume(t);
  ASSERT_TRUE(eventually([] { return g_stage.load() == 3; }));
  EXPECT_TRUE(plat_thread_terminate(t));
}

std::atomic<bool> g_resumed{false};

void mark_after_the_resume(void*) {
  g_stage = 1;
  while (!g_resumed.load()) {
    struct timespec ts{0, 100000};
    nanosleep(&ts, nullptr);
  }
  park_once();
  g_stage = 2;
  park_once();
}

// The resume that comes before the thread has even marked itself parked wakes its next park;
// the park after that waits for a resume of its own.
TEST(PlatThread, AResumeBeforeTheMarkIsKept) {
  g_stage = 0;
  g_resumed = false;
  plat_thread* t = plat_thread_create("early", mark_after_the_resume, nullptr);
  ASSERT_NE(t, nullptr);
  plat_thread_resume(t);
  ASSERT_TRUE(eventually([] { return g_stage.load() == 1; }));
  plat_thread_resume(t);
  g_resumed = true;
  EXPECT_TRUE(eventually([] { return g_stage.load() == 2; }));
  struct timespec ts{0, 20000000};
  nanosleep(&ts, nullptr);
  EXPECT_EQ(g_stage.load(), 2);
  EXPECT_TRUE(plat_thread_terminate(t));
}

TEST(PlatThread, TerminateANeverStartedThread) {
  plat_thread* t = plat_thread_create("never", park_three_times, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(plat_thread_terminate(t));
}

std::atomic<int> g_switches{0};
std::atomic<bool> g_allow{true};
std::atomic<bool> g_stop{false};
std::atomic<uint64_t> g_count{0};
std::atomic<bool> g_in_section{false};

bool may_switch() { return g_allow.load(); }
void do_switch() { g_switches++; }

void spin_in_own_code(void*) {
  while (!g_stop.load()) g_count++;
}

TEST(PlatThread, PreemptionAtSafePointOnly) {
  plat_own_code_add(reinterpret_cast<const void*>(&spin_in_own_code));
  plat_preempt_install(may_switch, do_switch);
  g_switches = 0;
  g_stop = false;
  plat_thread* t = plat_thread_create("spinner", spin_in_own_code, nullptr);
  plat_thread_resume(t);
  ASSERT_TRUE(eventually([] { return g_count.load() > 1000; }));
  plat_thread_preempt(t);
  ASSERT_TRUE(eventually([] { return g_switches.load() == 1; }));
  // The kernel says no: the request is remembered, nothing switches.
  g_allow = false;
  plat_thread_preempt(t);
  struct timespec ts{0, 20000000};
  nanosleep(&ts, nullptr);
  EXPECT_EQ(g_switches.load(), 1);
  g_allow = true;
  g_stop = true;
  EXPECT_TRUE(plat_thread_terminate(t));
}

// A spinner that works in registers alone (no access the thread sanitizer watches) until it is
// let go, then takes and gives back a mutex inside the C library. `g_in_library` is set around
// that call by plain stores the sanitizer does not see either, so that nothing between the
// request and the call is a point where the sanitizer hands a signal on.
int g_in_library;
int g_let_go;
std::atomic<int> g_round{0};
std::atomic<int> g_switches_in_library{0};
pthread_mutex_t g_lib_mutex = PTHREAD_MUTEX_INITIALIZER;

void set_plain(int* at, int v) { asm volatile("movl %1, %0" : "=m"(*at) : "r"(v) : "memory"); }
int get_plain(const int* at) {
  int v;
  asm volatile("movl %1, %0" : "=r"(v) : "m"(*at) : "memory");
  return v;
}

void count_a_switch_in_library() {
  g_switches++;
  if (get_plain(&g_in_library)) g_switches_in_library++;
}

void spin_then_lock(void*) {
  for (int round = 1; round <= 5; ++round) {
    g_round = round;
    uint64_t x = 1;
    while (get_plain(&g_let_go) != round) asm volatile("imul $3, %0, %0" : "+r"(x));
    set_plain(&g_in_library, 1);
    pthread_mutex_lock(&g_lib_mutex);
    pthread_mutex_unlock(&g_lib_mutex);
    set_plain(&g_in_library, 0);
  }
  g_round = 6;
}

// A request that comes while the thread runs its own code is taken there, or kept for the
// kernel, but never taken later inside a call into a library (under ThreadSanitizer the handler
// is called at the end of such a call, its context still naming the project's code).
TEST(PlatThread, APreemptionRequestIsNeverTakenInsideALibraryCall) {
  plat_own_code_add(reinterpret_cast<const void*>(&spin_then_lock));
  plat_preempt_install(may_switch, count_a_switch_in_library);
  g_allow = true;
  g_switches = 0;
  g_switches_in_library = 0;
  set_plain(&g_let_go, 0);
  plat_thread* t = plat_thread_create("locker", spin_then_lock, nullptr);
  ASSERT_NE(t, nullptr);
  plat_thread_resume(t);
  for (int round = 1; round <= 5; ++round) {
    ASSERT_TRUE(eventually([] { return g_round.load() == get_plain(&g_let_go) + 1; })) << "round " << round;
    struct timespec ts{0, 5000000};
    nanosleep(&ts, nullptr);   // the spinner is in its loop
    plat_thread_preempt(t);
    nanosleep(&ts, nullptr);
    set_plain(&g_let_go, round);
  }
  ASSERT_TRUE(eventually([] { return g_round.load() == 6; }));
  EXPECT_EQ(g_switches_in_library.load(), 0) << g_switches.load() << " switches in all";
  EXPECT_TRUE(plat_thread_terminate(t));
  plat_preempt_install(may_switch, do_switch);
}

void sleep_forever(void*) {
  for (;;) plat_sleep_ms(1000);
}

TEST(PlatThread, SafeSleepIsPreemptibleAndTerminable) {
  plat_preempt_install(may_switch, do_switch);
  g_switches = 0;
  plat_thread* t = plat_thread_create("sleeper", sleep_forever, nullptr);
  plat_thread_resume(t);
  struct timespec ts{0, 10000000};
  nanosleep(&ts, nullptr);
  plat_thread_preempt(t);
  ASSERT_TRUE(eventually([] { return g_switches.load() == 1; }));
  EXPECT_TRUE(plat_thread_terminate(t));
}

TEST(PlatThread, IdsAreUniquePerThread) {
  uint32_t mine = plat_self_id();
  EXPECT_NE(mine, 0u);
  EXPECT_EQ(plat_self_id(), mine);
  EXPECT_EQ(plat_thread_self(), nullptr);   // the test thread is no task thread
}

}  // namespace
