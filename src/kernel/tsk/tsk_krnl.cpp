// The kernel's copy of the task-call stubs: kernel services called for a task in kernel mode,
// and the task-side helpers built on the task services.
#include "tsk_krnl.h"

#include "tsk_pvg.h"
#include "tsk_stubs.h"

extern "C" uint32_t tsk_krnl_get_mon_data(int32_t id, void* buf, uint32_t reset) {
  return krnl_call([&] { return TSK_pvg_get_mon_data(id, buf, reset); });
}

extern "C" uint32_t tsk_krnl_get_smphr_stats(uint32_t n, void* buf) {
  return krnl_call([&] { return TSK_pvg_get_smphr_stats(n, buf); });
}

extern "C" uint32_t tsk_krnl_get_tsk_info(void* buf, uint32_t kind, uint32_t id, uint32_t size) {
  return krnl_call([&] { return TSK_pvg_get_tsk_info(buf, kind, id, size); });
}

extern "C" int32_t tsk_krnl_kill_process(uint32_t idx, uint32_t restart, int32_t err, const void* rec) {
  return krnl_call([&] { return TSK_pvg_kill_process(idx, restart, err, rec); });
}

extern "C" int32_t cpu_krnl_empty_trace(const void* rec) {
  return krnl_call([&] { return CPU_pvg_empty_trace(rec); });
}

extern "C" uint32_t tsk_usr_get_run_time(void) {
  tsk_mon_type m;
  if (TSK_pvg_get_mon_data(-2, &m, 0) != TSK_OK) return 0;
  return m.w[TSK_MON_CPU_MS] * 1000u + m.w[TSK_MON_CPU_US];
}

extern "C" int32_t tsk_krnl_smphr_owned(uint32_t n, int32_t task) {
  // Holder count (with waiters), holder's CPU time, holder id, holder is the caller.
  uint32_t st[4];
  if (tsk_krnl_get_smphr_stats(n, st) != TSK_OK) return -1;
  if (task == -2) return st[3] ? 1 : 0;
  return st[0] != 0 && st[2] == static_cast<uint32_t>(task) ? 1 : 0;
}

extern "C" void tsk_krnl_int_restore(uint32_t saved) {
  if (saved == 1) TSK_win_enbl_int();
}

extern "C" uint32_t mem_pte_bit(uint32_t entry, uint32_t options) {
  if (options & MEM_PTE_OPT_SMALL) return (entry & 0xFFFFu) >> 11 & 1u;
  return entry >> 20 & 1u;
}
