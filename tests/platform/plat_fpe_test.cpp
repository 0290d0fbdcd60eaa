// Floating-point traps of task threads follow their setting.
#include <gtest/gtest.h>

#include <atomic>
#include <cfenv>
#include <ctime>

#include "plat_fpe.h"
#include "plat_thread.h"

namespace {

// -1 means no report yet; a real mask, even 0 for no traps, is never negative.
std::atomic<int> g_excepts{-1};

void report_traps(void*) {
  // The floating-point environment belongs to each thread, so the setting is applied and read
  // here.
  plat_fpe_apply();
  g_excepts = fegetexcept();
  plat_thread* self = plat_thread_self();
  plat_thread_mark_parked(self);
  plat_thread_park(self);
}

int traps_in_new_thread() {
  g_excepts = -1;
  plat_thread* t = plat_thread_create("fpe", report_traps, nullptr);
  plat_thread_resume(t);
  // Waits at least 10000 x 100 us, about one second; without a report, -1 fails either
  // expectation.
  for (int i = 0; i < 10000 && g_excepts.load() < 0; ++i) {
    struct timespec ts{0, 100000};
    nanosleep(&ts, nullptr);
  }
  plat_thread_terminate(t);
  return g_excepts.load();
}

TEST(PlatFpe, OffByDefaultAndUnmaskedWhenSet) {
  EXPECT_FALSE(plat_fpe_traps());
  EXPECT_EQ(traps_in_new_thread(), 0);
  plat_fpe_set_traps(true);
  EXPECT_EQ(traps_in_new_thread(), FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  plat_fpe_set_traps(false);
}

}  // namespace
