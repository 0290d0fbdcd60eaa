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
