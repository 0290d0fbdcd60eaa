// Task-side entries of the kernel's task services: each runs the service between the kernel
// entry and exit calls and returns its result unchanged, plus the few stubs that add behaviour
// (waiting for a process to run, semaphores skipped in a single-task process).
#pragma once
#include <cstdint>

#include "tsk_pvg.h"

// What a task library exports: its process header and tsk_app_hdr_ptr (everything else stays hidden).
#define TSK_EXPORT __attribute__((visibility("default")))

// A task descriptor's sender quotas that give every task id below N the same allowance of
// messages in the task's queue.
template <uint32_t N>
struct tsk_usr_quota_tbl {
  tsk_quota_type q[N];
};
template <uint32_t N>
constexpr tsk_usr_quota_tbl<N> tsk_usr_quotas_for_all(uint8_t allowance) {
  tsk_usr_quota_tbl<N> t{};
  for (uint32_t i = 0; i < N; ++i) t.q[i] = {static_cast<int32_t>(i), allowance, {}};
  return t;
}

extern "C" {
// The process header of this task library (its task count decides the *_if_multi stubs).
extern TSK_EXPORT const tsk_hdr_type* const tsk_app_hdr_ptr;

uint32_t tsk_usr_get_id(void);
uint32_t tsk_usr_get_msg(void* buf, uint32_t* sender);
// As tsk_usr_get_msg, and the length the sender gave (TSK_pvg_get_msg_len).
uint32_t tsk_usr_get_msg_len(void* buf, uint32_t* sender, uint32_t* len);
// TSK_INVALID (20) without calling the kernel for a null descriptor or a size without a buffer.
uint32_t tsk_usr_reply_msg(uint32_t id, const tsk_reply_type* reply);
uint32_t tsk_usr_restart(uint32_t id, uint32_t flag);
uint32_t tsk_usr_get_timer(void);
uint32_t tsk_usr_get_tsk_info(void* buf, uint32_t kind, uint32_t id, uint32_t size);
int32_t tsk_usr_kill_process(uint32_t idx, uint32_t flags, int32_t code, const void* rec);
uint32_t tsk_usr_proc_status(uint32_t idx);
// The task's 16-bit run state (0 for an id above 52).
uint16_t tsk_usr_get_run_state(uint32_t id);
uint32_t tsk_usr_release_smphr(uint32_t n);
uint32_t tsk_usr_reserve_smphr(uint32_t n, int32_t timeout);
uint32_t tsk_usr_send_evnt(uint32_t id, uint32_t bits);
uint32_t tsk_usr_send_msg(uint32_t id, const void* msg, int32_t timeout, uint32_t at_back);
uint32_t tsk_usr_send_msg_ex(uint32_t id, tsk_rqst_type* rqst);
void tsk_usr_set_proc_status(uint32_t status);
uint32_t tsk_usr_suspend(uint32_t ms);
uint32_t tsk_usr_wait_evnt(uint32_t* bits);
uint32_t tsk_usr_get_us_timer(void);
// The task's end hook and a process-end hook (TSK_pvg_at_task_end, TSK_pvg_at_proc_exit).
uint32_t tsk_usr_at_task_end(tsk_end_hook_type fn);
uint32_t tsk_usr_at_proc_exit(tsk_end_hook_type fn);
// TSK_pvg_create_process: the process index and main task id into pair on success.
int32_t tsk_usr_create_process(const char* image, uint32_t flags, uint32_t* pair);

// Polls the process's status every 20 ms until it is 5 (running); true when it is, false with a
// logged report when the limit passed and one more look still does not find it running.
bool tsk_usr_wait_tsk_run(uint32_t idx, uint32_t limit_ms);
// 0 at once in a process with one task; else tsk_usr_reserve_smphr.
uint32_t tsk_usr_reserve_if_multi(uint32_t n, int32_t timeout);
// The given result in a process with one task or when it is nonzero; else the release's result.
uint32_t tsk_usr_release_if_multi(uint32_t reserved, uint32_t n);

// Empty callbacks of the start-up lists and per-second hooks.
void cdp_ret_hook(void);
void utl_empty_hook_fwd(void);
void cdp_empty_hook(void);
}

enum : uint32_t { TSK_PROC_RUNNING = 5 };   // status word of a process that runs
