// End hooks of task libraries: a task's own hook, run on its thread when that thread ends, and
// the hooks run once when the host process ends, so that a library can take down what it made
// (an engine started once per process, contexts bound to the thread that made them) in order.
#include <cstdlib>
#include <mutex>

#include "plat_thread.h"
#include "tsk_pvg.h"

namespace {

enum : uint32_t { EXIT_HOOKS_MAX = 8 };

std::mutex g_exit_mtx;
tsk_end_hook_type g_exit_hooks[EXIT_HOOKS_MAX];
uint32_t g_exit_cnt = 0;
bool g_exit_armed = false;

// Last registered, first run; each hook once.
void run_exit_hooks() {
  for (;;) {
    tsk_end_hook_type fn = nullptr;
    {
      std::lock_guard<std::mutex> l(g_exit_mtx);
      if (g_exit_cnt == 0) return;
      fn = g_exit_hooks[--g_exit_cnt];
    }
    fn();
  }
}

}  // namespace

extern "C" uint32_t TSK_pvg_at_task_end(tsk_end_hook_type fn) {
  plat_thread* self = plat_thread_self();
  if (!self) return TSK_INVALID;
  plat_thread_set_end_fn(self, fn);
  return TSK_OK;
}

extern "C" uint32_t TSK_pvg_at_proc_exit(tsk_end_hook_type fn) {
  if (!fn) return TSK_INVALID;
  std::lock_guard<std::mutex> l(g_exit_mtx);
  for (uint32_t i = 0; i < g_exit_cnt; ++i)
    if (g_exit_hooks[i] == fn) return TSK_OK;
  if (g_exit_cnt >= EXIT_HOOKS_MAX) return TSK_NO_SCHD_EVNT;
  if (!g_exit_armed) {
    if (atexit(run_exit_hooks) != 0) return TSK_NO_SCHD_EVNT;
    g_exit_armed = true;
  }
  g_exit_hooks[g_exit_cnt++] = fn;
  return TSK_OK;
}
