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

std::atomic<int> g_quiet_asks{0};

uint32_t always_quiet(void*) {
  ++g_quiet_asks;
  return 1000000;   // far beyond the longest quiet sleep
}

// Expirations slept through in a quiet stretch are still delivered one by one, and the callback
// that stops the timer is the last one called.
TEST(PlatTimer, QuietSleepsDeliverTheExpirationsTheySleptThrough) {
  g_expiries = 0;
  g_quiet_asks = 0;
  plat_timer* t = plat_timer_start_quiet("test_timer", count_to_five, always_quiet, nullptr);
  ASSERT_NE(t, nullptr);
  for (int i = 0; i < 5000 && g_expiries.load() < 5; ++i) {
    struct timespec ts{0, 1000000};
    nanosleep(&ts, nullptr);
  }
  plat_timer_stop(t);
  EXPECT_EQ(g_expiries.load(), 5);
  EXPECT_GE(g_quiet_asks.load(), 1);
}

std::atomic<int> g_runs{0};
bool run_on(void*) {
  ++g_runs;
  return true;
}

// A wake-up and the stop both end a quiet sleep: the stop returns while the owner asks for
// quiet sleeps without end.
TEST(PlatTimer, StopEndsAQuietSleep) {
  g_runs = 0;
  g_quiet_asks = 0;
  plat_timer* t = plat_timer_start_quiet("test_timer", run_on, always_quiet, nullptr);
  ASSERT_NE(t, nullptr);
  for (int i = 0; i < 5000 && g_quiet_asks.load() < 2; ++i) {
    plat_timer_wake(t);
    struct timespec ts{0, 1000000};
    nanosleep(&ts, nullptr);
  }
  EXPECT_GE(g_quiet_asks.load(), 2);
  plat_timer_stop(t);
  EXPECT_GE(g_runs.load(), 1);
}

}  // namespace
