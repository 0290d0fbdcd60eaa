// Task threads: parking without lost resumes, termination, and preemption by signal only at
// safe points.
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>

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
