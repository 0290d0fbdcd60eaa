// The fault report through which every kernel source file reports a failed check.
#pragma once
#include <cstddef>
#include <cstdint>

#include "utl_err.h"

enum : uint32_t {
  UTL_RPT_TASK_MAX = 64,    // task ids the report tells apart
};

enum : uint32_t {
  UTL_RPT_FATAL = 0x1,      // kill the calling process and restart it
  UTL_RPT_HALT = 0x2,       // halt the system first (also fatal)
  UTL_RPT_DEBUG = 0x8,      // debug assertion: the message carries " DBGA"
};

#pragma pack(push, 1)
struct HWM_err_rprt_type {
  int32_t err;
  uint32_t date_time;
  uint8_t pwrp_stats[8];
  uint32_t tsk_id;
  uint32_t cpu_regs[19];
  uint32_t trace_chkpt[2];
  uint8_t trace_buf[256];
  uint32_t stk_dmp[25];
  uint32_t line_nmbr;
  char file_name[21];
  char msg[100];
  char sw_vrsn[8];
  uint8_t pad;
  int16_t temp_c;
  uint32_t tsk_ms_timer;
  uint8_t spare[40];
};
#pragma pack(pop)
static_assert(sizeof(HWM_err_rprt_type) == 640);
static_assert(offsetof(HWM_err_rprt_type, tsk_id) == 16);
static_assert(offsetof(HWM_err_rprt_type, cpu_regs) == 20);
static_assert(offsetof(HWM_err_rprt_type, trace_chkpt) == 96);
static_assert(offsetof(HWM_err_rprt_type, stk_dmp) == 360);
static_assert(offsetof(HWM_err_rprt_type, line_nmbr) == 460);
static_assert(offsetof(HWM_err_rprt_type, file_name) == 464);
static_assert(offsetof(HWM_err_rprt_type, msg) == 485);
static_assert(offsetof(HWM_err_rprt_type, sw_vrsn) == 585);
static_assert(offsetof(HWM_err_rprt_type, temp_c) == 594);
static_assert(offsetof(HWM_err_rprt_type, tsk_ms_timer) == 596);
static_assert(offsetof(HWM_err_rprt_type, spare) == 600);

extern "C" {
// A non-fatal report goes to the error log; a fatal one kills and restarts the caller's process (with
// UTL_RPT_HALT after halting the system). A report made while the caller's last one is still in
// progress is dropped.
void UTL_rpt_err(const char* file, uint32_t line, uint32_t flags, const char* msg);
// Clears the marks of reports in progress (boot).
void utl_rpt_reset(void);
}
#define UTL_assert(file, msg) UTL_rpt_err((file), __LINE__, UTL_RPT_FATAL, (msg))
#define UTL_assert_continue(file, msg) UTL_rpt_err((file), __LINE__, 0, (msg))
