// Test actors that run the jobs the host hands them.
#include "krnl_actor.h"

#include "tsk_pvg.h"

std::function<void()> g_krnl_job[TSK_TSK_CNT];
std::atomic<bool> g_krnl_busy[TSK_TSK_CNT];

void krnl_job_actor() {
  uint32_t me = TSK_pvg_get_id();
  uint32_t bits;
  TSK_pvg_wait_evnt(&bits);   // collects the start event
  for (;;) {
    TSK_pvg_suspend(KRNL_ACTOR_IDLE_MS);
    if (g_krnl_busy[me].load()) {
      if (g_krnl_job[me]) g_krnl_job[me]();
      g_krnl_busy[me] = false;
    }
  }
}

void krnl_jobs_clear() {
  for (auto& j : g_krnl_job) j = nullptr;
  for (auto& b : g_krnl_busy) b = false;
}
