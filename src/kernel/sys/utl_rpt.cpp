// Fault report: fills the 640-byte fault record and logs it (severity 0) or kills and restarts
// the calling process with it (fatal).
#include "utl_rpt.h"

#include <cstddef>
#include <cstring>

#include "hwm_err_rpt.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"

// Builds a fault record on the stack, zeroed and then filled from the arguments and the running
// task. The flags decide where it goes: to the log, after which the caller carries on, or to the
// halt or kill call. A busy flag per task, with one more for when no task runs, drops a report
// raised while the same context is still making one.
static const char SW_VRSN[] = "8.20au";
static const uint32_t SYSVAR_DATE_TIME = 9;

extern "C" int32_t SYS_pvg_var_ctrl(uint32_t n, void* p) __attribute__((weak));
static bool g_in_report[TSK_TSK_CNT];
static bool g_in_report_boot;

// Cuts the text to cap - 1 characters and terminates it: with cap 8, ten characters become seven
// and a zero. cap must be at least 1.
static void copy_text(char* dst, size_t cap, const char* src) {
  size_t n = strlen(src);
  if (n > cap - 1) n = cap - 1;
  memcpy(dst, src, n);
  dst[n] = 0;
}

static const char* stem_of(const char* file) {
  const char* slash = file ? strrchr(file, '\\') : nullptr;
  return slash ? slash + 1 : (file ? file : "");
}

static void fill_record(HWM_err_rprt_type* r, const char* file, uint32_t line, uint32_t flags, const char* msg) {
  bool fatal = (flags & (UTL_RPT_FATAL | UTL_RPT_HALT)) != 0;
  bool running = TSK_sch_running != 0;
  tsk_tcb_type* t = tsk_running();
  r->err = fatal ? ERR_ASSERT : ERR_ASSERT_CONTINUE;
  if (SYS_pvg_var_ctrl) SYS_pvg_var_ctrl(SYSVAR_DATE_TIME, &r->date_time);
  r->tsk_id = running && t ? t->id : 0xFFFF;
  r->line_nmbr = line;
  copy_text(r->file_name, sizeof r->file_name, stem_of(file));
  const char* text = msg;
  if (!text) text = running && t && t->desc && t->desc->name ? t->desc->name : "TSKNOTPWRP";
  copy_text(r->msg, sizeof r->msg, text);
  if (flags & UTL_RPT_DEBUG) copy_text(r->msg + strlen(r->msg), sizeof r->msg - strlen(r->msg), " DBGA");
  copy_text(r->sw_vrsn, sizeof r->sw_vrsn, SW_VRSN);
  r->temp_c = 0x7FFF;
  r->tsk_ms_timer = running ? tsk_ms_counter : 0;
}

extern "C" void utl_rpt_reset(void) {
  memset(g_in_report, 0, sizeof g_in_report);
  g_in_report_boot = false;
}

extern "C" void UTL_rpt_err(const char* file, uint32_t line, uint32_t flags, const char* msg) {
  bool running = TSK_sch_running != 0;
  tsk_tcb_type* t = tsk_running();
  bool* busy = running && t ? &g_in_report[t->id] : &g_in_report_boot;
  // A fault inside the logging or kill path would otherwise report itself without end. Even a
  // fatal report returns here, so callers need a way on after it.
  if (*busy) return;
  *busy = true;
  HWM_err_rprt_type rec;
  memset(&rec, 0, sizeof rec);
  fill_record(&rec, file, line, flags, msg);
  if (!(flags & (UTL_RPT_FATAL | UTL_RPT_HALT))) {
    HWM_pvg_log_err(&rec);
  } else {
    if (flags & UTL_RPT_HALT) hwm_fatal_halt(rec.err, &rec);
    TSK_pvg_kill_process(30, 1, rec.err, &rec);
  }
  *busy = false;
}
