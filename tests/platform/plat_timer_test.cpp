// The 1 ms timer thread.
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>

#include "plat_timer.h"

namespace {

std::atomic<int> g_expiries{0};

bool count_to_five(void*) { return ++g_expiries < 5; }

TEST(PlatTimer, RunsUntilTheCallbackStopsIt) {
  g_expiries = 0;
  plat_timer* t = plat_timer_start("test_timer", count_to_five, nullptr);
  ASSERT_NE(t, nullptr);
  for (int i = 0; i < 5000 && g_expiries.load() < 5; ++i) {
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

// Expirations slept through are still delivered one by one, and the one that stops the timer
// is the last one called.
TEST(PlatTimer, PutOffWakeUpsDeliverTheExpirationsTheySleptThrough) {
  g_expiries = 0;
  g_batches = 0;
  plat_timer* t = plat_timer_start_armed("test_timer", count_to_five, put_off, nullptr);
  ASSERT_NE(t, nullptr);
  for (int i = 0; i < 5000 && g_expiries.load() < 5; ++i) {
    struct timespec ts{0, 1000000};
    nanosleep(&ts, nullptr);
  }
  plat_timer_stop(t);
  EXPECT_EQ(g_expiries.load(), 5);
  EXPECT_GE(g_batches.load(), 1);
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
  for (int i = 0; i < 5000 && g_batches.load() < 3; ++i) {
    plat_timer_wake_at(t, 1);
    struct timespec ts{0, 1000000};
    nanosleep(&ts, nullptr);
  }
  EXPECT_GE(g_batches.load(), 3);
  plat_timer_stop(t);
  EXPECT_GE(g_runs.load(), 1);
}

}  // namespace
