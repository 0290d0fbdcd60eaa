// The kernel's own copy of the task-call stubs: the services that the kernel calls for a task
// in kernel mode, and the small task-side helpers that sit beside them.
#pragma once
#include <cstdint>

#include "tsk_pvg.h"

enum : uint32_t {
  CPU_TRACE_SIZE = 264,     // a task's trace record
  MEM_PTE_OPT_SMALL = 0x20, // mem_pte_bit: the entry is a 16-bit entry
};

extern "C" {
// Services run with the caller's user-mode flag cleared; arguments and results are the
// service's.
uint32_t tsk_krnl_get_mon_data(int32_t id, void* buf, uint32_t reset);
uint32_t tsk_krnl_get_smphr_stats(uint32_t n, void* buf);
uint32_t tsk_krnl_get_tsk_info(void* buf, uint32_t kind, uint32_t id, uint32_t size);
int32_t tsk_krnl_kill_process(uint32_t idx, uint32_t restart, int32_t err, const void* rec);
int32_t cpu_krnl_empty_trace(const void* rec);

// The calling task's CPU time in microseconds (0 when the caller is no task).
uint32_t tsk_usr_get_run_time(void);
// Whether a task holds numbered semaphore n: task -2 asks for the caller. 1 held, 0 not held,
// -1 when the semaphore's statistics cannot be read.
int32_t tsk_krnl_smphr_owned(uint32_t n, int32_t task);
// Restores the interrupt state that TSK_win_dsbl_int returned.
void tsk_krnl_int_restore(uint32_t saved);
// One bit of a page-table entry: bit 11 of a 16-bit entry (MEM_PTE_OPT_SMALL), else bit 20.
uint32_t mem_pte_bit(uint32_t entry, uint32_t options);
}
