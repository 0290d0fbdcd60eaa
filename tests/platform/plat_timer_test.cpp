// The 1 ms timer thread.
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>

#include "plat_timer.h"

namespace {

// The waits poll every millisecond, at most this often: half a minute on a machine so busy that
// the timer thread is seldom given the processor.
constexpr int WAIT_TRIES = 30000;

std::atomic<int> g_expiries{0};

bool count_to_five(void*) { return ++g_expiries < 5; }

TEST(PlatTimer, RunsUntilTheCallbackStopsIt) {
  g_expiries = 0;
  plat_timer* t = plat_timer_start("test_timer", count_to_five, nullptr);
  ASSERT_NE(t, nullptr);
  for (int i = 0; i < WAIT_TRIES && g_expiries.load() < 5; ++i) {
    struct timespec ts{0, 1000000};
    nanosleep(&ts, nullptr);
  }
  plat_timer_stop(t);
  EXPECT_EQ(g_expiries.load(), 5);
}

}  // namespace

namespace {

std::atomic<int> g_batches{0};

// Puts every wake-up off as far as it goes.
void put_off(plat_timer* t, void*) {
  ++g_batches;
  plat_timer_wake_at(t, 1000000);
}

// Expirations after the first put-off, up to the fifth, which stops the timer. (A first wake-up
// that comes late, on a busy machine, may run several expirations before any put-off.)
std::atomic<int> g_after_put_off{0};
bool five_after_a_put_off(void*) {
  if (g_batches.load() == 0) return true;
  return ++g_after_put_off < 5;
}

// Expirations slept through are still delivered one by one, and the one that stops the timer
// is the last one called.
TEST(PlatTimer, PutOffWakeUpsDeliverTheExpirationsTheySleptThrough) {
  g_after_put_off = 0;
  g_batches = 0;
  plat_timer* t = plat_timer_start_armed("test_timer", five_after_a_put_off, put_off, nullptr);
  ASSERT_NE(t, nullptr);
  for (int i = 0; i < WAIT_TRIES && g_after_put_off.load() < 5; ++i) {
    struct timespec ts{0, 1000000};
    nanosleep(&ts, nullptr);
  }
  plat_timer_stop(t);
  EXPECT_EQ(g_after_put_off.load(), 5);
  EXPECT_EQ(g_batches.load(), 1) << "the put-off sleep was not slept through in one batch";
}

std::atomic<int> g_runs{0};
bool run_on(void*) {
  ++g_runs;
  return true;
}

// A wake-up brought forward ends a put-off sleep, and the stop ends one too.
TEST(PlatTimer, WakeUpBroughtForwardAndStopEndAPutOffSleep) {
  g_runs = 0;
  g_batches = 0;
  plat_timer* t = plat_timer_start_armed("test_timer", run_on, put_off, nullptr);
  ASSERT_NE(t, nullptr);
  for (int i = 0; i < WAIT_TRIES && g_batches.load() < 3; ++i) {
    plat_timer_wake_at(t, 1);
    struct timespec ts{0, 1000000};
    nanosleep(&ts, nullptr);
  }
  EXPECT_GE(g_batches.load(), 3);
  plat_timer_stop(t);
  EXPECT_GE(g_runs.load(), 1);
}

}  // namespace
