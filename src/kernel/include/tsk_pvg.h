// Task services of the kernel: what task libraries and the host call.
#pragma once
#include <atomic>
#include <cstdint>

#include "../tsk/tsk_types.h"

struct tsk_smphr_type;
struct tsk_wait_q_type;

extern "C" {
// Interrupt lock and the host-facing thread layer.
uint32_t TSK_win_dsbl_int(void);
void TSK_win_enbl_int(void);
void TSK_win_shutdown(void);
extern std::atomic<uint8_t> TSK_sch_running;   // the scheduler runs (read from any thread)

// Tasks.
uint32_t TSK_pvg_get_id(void);
uint32_t TSK_pvg_get_crit(void);
uint16_t TSK_pvg_get_run_state(uint32_t id);
bool TSK_pvg_running(uint32_t id);
uint32_t TSK_pvg_get_timer(void);
uint32_t TSK_pvg_get_us_timer(void);
uint32_t TSK_pvg_get_mon_data(int32_t id, void* buf, uint32_t reset);
uint32_t TSK_pvg_get_tsk_info(void* buf, uint32_t kind, uint32_t id, uint32_t size);
uint32_t TSK_pvg_restart(uint32_t id, uint32_t start);
void tsk_pvg_end_tsk(void);   // does not return to a task

// Events, messages and requests.
uint32_t TSK_pvg_send_evnt(uint32_t id, uint32_t bits);
uint32_t TSK_pvg_wait_evnt(uint32_t* bits);
uint32_t TSK_pvg_send_msg(uint32_t id, const void* msg, int32_t timeout, uint32_t append);
uint32_t TSK_pvg_send_msg_ex(uint32_t id, tsk_rqst_type* rqst);
uint32_t TSK_pvg_get_msg(void* buf, uint32_t* sender);
uint32_t TSK_pvg_reply_msg(uint32_t id, const tsk_reply_type* reply);

// Semaphores, sleeps, scheduled events and signal check points.
uint32_t TSK_pvg_reserve_smphr(uint32_t n, int32_t timeout);
uint32_t TSK_pvg_reserve_avbl_smphr(uint32_t n);
uint32_t TSK_pvg_release_smphr(uint32_t n);
uint32_t TSK_pvg_get_smphr_stats(uint32_t n, void* buf);
uint32_t TSK_pvg_suspend(uint32_t ms);
uint32_t TSK_pvg_get_unsuspend_time(int32_t id);
uint32_t TSK_pvg_schedule_event(uint32_t bits, uint32_t delay);
uint32_t TSK_pvg_reschedule_event(uint32_t bits, uint32_t delay);
void SYS_enter_krnl(void);
void SYS_exit_krnl(void);

// Kernel-internal services used by the other kernel areas.
uint32_t tsk_smphr_reserve_krnl(uint32_t n, int32_t timeout);
uint32_t tsk_smphr_release_krnl(uint32_t n);
uint32_t tsk_sem_init_obj(tsk_smphr_type* s, int32_t limit_ms, const char* name);
uint32_t tsk_sem_reserve_obj(tsk_smphr_type* s, int32_t timeout);
uint32_t tsk_sem_release_obj(tsk_smphr_type* s);
uint32_t tsk_sem_get_stats_obj(tsk_smphr_type* s, void* buf);
bool tsk_sem_is_holder(tsk_smphr_type* s);
void tsk_wait_q_init(tsk_wait_q_type* q, uint32_t flags);
uint32_t tsk_wait_q_wait(tsk_wait_q_type* q, const uint32_t* smphrs, uint32_t count, int32_t timeout);
uint32_t tsk_wait_q_wake(tsk_wait_q_type* q, uint32_t n);
void tsk_seize_cpu(void);
void tsk_adv_timer(uint32_t ms);

// Processes.
int32_t TSK_pvg_create_process(const char* image, uint32_t flags, uint32_t* out);
int32_t TSK_pvg_kill_process(uint32_t idx, uint32_t restart, int32_t err, const void* rec);
uint32_t TSK_pvg_proc_status(uint32_t idx);
void TSK_pvg_set_proc_status(uint32_t value);

// Boot and time driving: reset the task tables, load a process header, dispatch task 0.
void tsk_reset(void);
void tsk_load_hdr(uint32_t idx, const tsk_hdr_type* hdr);
void tsk_boot_dispatch(void);
uint32_t tsk_win_ticks_due(int32_t scale);   // ticks that one timer event runs at this scale
void tsk_win_step_ticks(uint32_t n);         // runs n ticks on the calling (host) thread
}
