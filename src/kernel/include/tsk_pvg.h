// Task services of the kernel: what task libraries and the host call.
#pragma once
#include <atomic>
#include <cstdint>

#include "tsk_types.h"

struct tsk_smphr_type;
struct tsk_wait_q_type;

extern "C" {
// Interrupt lock and the host-facing thread layer.
// The caller's previous interrupt-enable state: 1 when it did not hold the lock, 0 when it did.
uint32_t TSK_win_dsbl_int(void);
void TSK_win_enbl_int(void);
void TSK_win_shutdown(void);
extern std::atomic<uint8_t> TSK_sch_running;   // the scheduler runs (read from any thread)

// Tasks.
// The calling task's id; 0 outside a task.
uint32_t TSK_pvg_get_id(void);
// The calling task's privilege class (2, 4 or 8); 0 outside a task.
uint32_t TSK_pvg_get_crit(void);
// The task's state word; 0 for an id above 52.
uint16_t TSK_pvg_get_run_state(uint32_t id);
// True when the id is below 53 and the task's state has a bit of 0xF32.
bool TSK_pvg_running(uint32_t id);
// The kernel's millisecond counter.
uint32_t TSK_pvg_get_timer(void);
// The millisecond counter x 1000 (no finer clock).
uint32_t TSK_pvg_get_us_timer(void);
// id -2: the caller. TSK_OK; TSK_INVALID for a bad id; TSK_NULL_PTR when buf cannot be written.
uint32_t TSK_pvg_get_mon_data(int32_t id, void* buf, uint32_t reset);
// Bytes written (name length + 1, 212 or 4 by kind); 0 for any refusal or a null buf.
uint32_t TSK_pvg_get_tsk_info(void* buf, uint32_t kind, uint32_t id, uint32_t size);
// TSK_OK; TSK_INVALID bad id or a more privileged target; TSK_RESTART_SELF; TSK_SIGNALLED while
// waiting for its end; TSK_NOT_CREATED when it has no descriptor or did not end.
uint32_t TSK_pvg_restart(uint32_t id, uint32_t start);
void tsk_pvg_end_tsk(void);   // does not return to a task

// Events, messages and requests.
// TSK_OK; TSK_INVALID id above 52; TSK_NOT_CREATED; TSK_DORMANT; TSK_NOT_PERMITTED without service bit 0x1.
uint32_t TSK_pvg_send_evnt(uint32_t id, uint32_t bits);
// TSK_OK and the bits; TSK_SIGNALLED; TSK_NULL_PTR (bits consumed); TSK_NOT_PERMITTED without bit 0x2.
uint32_t TSK_pvg_wait_evnt(uint32_t* bits);
// Both sends: TSK_OK queued or replied; TSK_INVALID bad id, size or mode, or a request to oneself;
// TSK_NOT_CREATED; TSK_DORMANT; TSK_NOT_PERMITTED without bit 0x200 or receiver queue; TSK_NOT_ALLOWED
// allowance 0; TSK_NULL_PTR null or unreadable, or refused by the filter; TSK_TIMEOUT; TSK_SIGNALLED; TSK_ENDED.
uint32_t TSK_pvg_send_msg(uint32_t id, const void* msg, int32_t timeout, uint32_t append);
uint32_t TSK_pvg_send_msg_ex(uint32_t id, tsk_rqst_type* rqst);
// TSK_OK a message; TSK_RQST_RCVD a request; TSK_NO_MSG; TSK_NULL_PTR null buf; TSK_NOT_PERMITTED without 0x100.
uint32_t TSK_pvg_get_msg(void* buf, uint32_t* sender);
// As TSK_pvg_get_msg, and the length the sender gave into *len (when len is not null): the
// receiver's message size for TSK_pvg_send_msg, the block's size for TSK_pvg_send_msg_ex. The
// buffer still takes the whole message size; bytes past the length are not the sender's.
uint32_t TSK_pvg_get_msg_len(void* buf, uint32_t* sender, uint32_t* len);
// TSK_OK; TSK_REPLY_TOO_BIG (0 bytes delivered); TSK_NULL_PTR; TSK_TIMEOUT request not yet taken;
// TSK_NOT_WAITING; TSK_INVALID bad id or size without buffer; TSK_NOT_CREATED.
uint32_t TSK_pvg_reply_msg(uint32_t id, const tsk_reply_type* reply);

// Semaphores, sleeps, scheduled events and signal check points.
// TSK_OK; TSK_INVALID n above 97; TSK_NOT_PERMITTED by the filter or without bit 0x20; TSK_BUSY with
// time-out 0; TSK_TIMEOUT; TSK_NOT_CREATED when the caller holds it already (fatal report).
uint32_t TSK_pvg_reserve_smphr(uint32_t n, int32_t timeout);
// As TSK_pvg_reserve_smphr with time-out 0.
uint32_t TSK_pvg_reserve_avbl_smphr(uint32_t n);
// TSK_OK; TSK_NOT_HOLDER; TSK_INVALID n above 97; TSK_NOT_PERMITTED without bit 0x8.
uint32_t TSK_pvg_release_smphr(uint32_t n);
// TSK_OK and 16 bytes; TSK_INVALID n above 97; TSK_NULL_PTR when buf is null or cannot be written.
uint32_t TSK_pvg_get_smphr_stats(uint32_t n, void* buf);
// TSK_OK after the sleep; TSK_NOT_PERMITTED without bit 0x80.
uint32_t TSK_pvg_suspend(uint32_t ms);
// Due time of the task's sleep (id -1: the last in the timer list), else the counter; 0 for a bad id.
uint32_t TSK_pvg_get_unsuspend_time(int32_t id);
// TSK_OK; TSK_NO_SCHD_EVNT all eight records in use; TSK_NOT_PERMITTED without bit 0x40.
uint32_t TSK_pvg_schedule_event(uint32_t bits, uint32_t delay);
// As TSK_pvg_schedule_event; TSK_NOT_PERMITTED also for any of the bits 0x1FF.
uint32_t TSK_pvg_reschedule_event(uint32_t bits, uint32_t delay);
// Signal check points: a pending signal of the caller is handled here (the task may end).
void SYS_enter_krnl(void);
void SYS_exit_krnl(void);

// Processes.
// ERR_OK and {index, main task}; ERR_INVAL unknown image; the loader's error; ERR_FAULT unwritable out.
int32_t TSK_pvg_create_process(const char* image, uint32_t flags, uint32_t* out);
// ERR_OK; ERR_INVAL index above 30, a more privileged target or process 0 from another (fatal report);
// ERR_DONT_EXISTS never loaded; ERR_FAULT unreadable rec.
int32_t TSK_pvg_kill_process(uint32_t idx, uint32_t restart, int32_t err, const void* rec);
// Status: 0 never loaded, 1 killed, 2 cleaned up, 3 loaded, 4 restarting; 0 for an index above 29 (reported).
uint32_t TSK_pvg_proc_status(uint32_t idx);
void TSK_pvg_set_proc_status(uint32_t value);

// End hooks of task libraries. A hook runs outside every task: it may free what its library
// made, but calls no kernel service and waits for no task.
typedef void (*tsk_end_hook_type)(void);
// The calling task's hook, run once on the task's own thread when that thread ends: its entry
// returned, the task was restarted or ended, its process was killed or the kernel stopped. One
// hook per task: a second call replaces the first, null clears it. TSK_OK; TSK_INVALID outside a
// task.
uint32_t TSK_pvg_at_task_end(tsk_end_hook_type fn);
// A hook run once when the host process ends (its exit or the return from main), after the task
// hooks of the threads that ended; the last registered runs first, a hook registered again is
// kept once. TSK_OK; TSK_INVALID for null; TSK_NO_SCHD_EVNT when the eight places are taken.
uint32_t TSK_pvg_at_proc_exit(tsk_end_hook_type fn);

// The processor trace: takes a task's 264-byte trace record (nothing more is traced in this
// port). 0, or ERR_FAULT when the record cannot be read (a fatal report).
int32_t CPU_pvg_empty_trace(const void* rec);
}
