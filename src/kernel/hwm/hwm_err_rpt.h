// The error log: the sink that every severity-0 fault report, service message and fatal-halt
// record ends in, its queue drained by the background task into the 100 record slots of
// registry store 7, the kernel's service-message logger, the memory-error record and the halt
// path.
#pragma once
#include <cstdint>

#include "utl_rpt.h"

enum : uint32_t {
  HWM_ERR_Q_CNT = 10,             // queue slots; one stays free, so nine records wait at most
  HWM_ERR_SLOT_CNT = 100,         // record slots of the error log
  HWM_ERR_SLOT_TAG = 7000,        // reg_tag_err_rprt_idx_0
  HWM_ERR_REPEAT_MS = 30000,      // an identical assertion within this time is not logged again
  HWM_REG_TAG_PWRP_STATS = 2,     // reg_tag_pwrp_stats
  HWM_REG_TAG_HWM_ERRORS = 3,     // reg_tag_hwm_errors
  HWM_ECC_REC_SIZE = 20,
  HWM_TRACE_SIZE = 264,
};

// Modes of hwm_fil_find_slot.
enum : int32_t { HWM_FIL_FIND_CODE = -7, HWM_FIL_FIND_FREE = -8 };

// Code of a cleared slot.
enum : int32_t { HWM_ERR_CLEARED = 60 };

extern "C" {
// ---- the sink and its queue (hwm_err_rpt) ----
// HWM_pvg_log_err (declared with the fault report in utl_rpt.h): -12 when the 640 bytes cannot
// be read; otherwise 0 once filtered and queued (or dropped when the queue is full).
// Service message of the kernel's device code: source "NA", line 0, the formatted text.
void hwm_log_msg(int32_t code, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Reports a waiting interrupt latency and stores every queued record (background task, halt).
void hwm_err_log_drain(void);
// True while queued records or a latency report wait for the drain.
bool hwm_err_log_pending(void);
// The background task's step after every event: drain when pending, then the memory-error log.
void hwm_err_log_bkgd_step(void);
// Notes an interrupt latency to report with a copy of the processor trace.
void hwm_irq_latency_rec(uint32_t latency);
// Boot: queue, repeat filter, latency report, memory-error state and halt count cleared.
void hwm_err_log_reset(void);

// ---- memory errors ----
// One corrected memory error as the memory controller reports it: counted and pending.
void hwm_ecc_err_rec(uint32_t addr, uint32_t word, uint32_t w1, uint32_t w2);
bool hwm_ecc_pending(void);
void hwm_ecc_log(void);

// ---- processor exceptions and the halt ----
// regs: 76 bytes (r0-r12, sp, lr, cpsr, pc, fsr, faddr).
void hwm_cpu_excp_rpt(const void* regs, int32_t code);
// 0 after the first halt, 2 for the second; a further call powers down.
int32_t hwm_fatal_halt(int32_t code, const void* rec);
// The record the first halt kept; false before any halt.
bool hwm_last_fatal_rec(HWM_err_rprt_type* out);

// ---- the record slots (hwm_fil) ----
int32_t hwm_fil_find_slot(int32_t mode, int32_t code, HWM_err_rprt_type* buf);
int32_t hwm_fil_read_slot(HWM_err_rprt_type* buf, uint32_t slot);
int32_t hwm_fil_write_slot(const HWM_err_rprt_type* rec, uint32_t slot);
int32_t hwm_fil_clear_slot(uint32_t slot);
int32_t hwm_fil_clear_log(void);
// Stores a completed record by the slot policy: 0, -27 when no slot qualifies, or the registry's
// error.
int32_t hwm_fil_store_rec(HWM_err_rprt_type* rec);

// ---- for tests: every readable record handed to the sink, before filtering ----
uint32_t hwm_err_rpt_count(void);                  // records handed over since start
bool hwm_err_rpt_recent(uint32_t back, void* out);  // 0 = the newest; false when not kept
}
