// Fault report: fills the 640-byte fault record and logs it (severity 0) or kills and restarts
// the calling process with it (fatal).
#include "utl_rpt.h"

#include <cstddef>
#include <cstring>

#include "utl_hooks.h"

static const char SW_VRSN[] = "8.20au";

static utl_rpt_caller_fn g_caller;
static utl_rpt_kill_fn g_kill;
static utl_rpt_log_fn g_log;
static utl_rpt_halt_fn g_halt;
static utl_rpt_date_fn g_date;

// A report made while the same task's report is in progress is dropped.
static bool g_in_report[UTL_RPT_TASK_MAX];
// Stands in for the per-task flag when a report comes from outside any task.
static bool g_in_report_boot;

extern "C" void utl_rpt_set_task_hooks(utl_rpt_caller_fn caller, utl_rpt_kill_fn kill) {
  g_caller = caller;
  g_kill = kill;
}

extern "C" void utl_rpt_set_log_hooks(utl_rpt_log_fn log, utl_rpt_halt_fn halt) {
  g_log = log;
  g_halt = halt;
}

extern "C" void utl_rpt_set_date_hook(utl_rpt_date_fn date) { g_date = date; }

// The reporting task as the task kernel sees it; false when no task is running.
struct rpt_caller {
  bool task;
  uint32_t id;
  const char* name;
  uint32_t ms;
};

static rpt_caller caller_now() {
  rpt_caller c{false, 0, nullptr, 0};
  if (g_caller) c.task = g_caller(&c.id, &c.name, &c.ms);
  // An id beyond the table cannot index g_in_report, so such a caller is reported as if no task
  // were running.
  if (c.task && c.id >= UTL_RPT_TASK_MAX) c.task = false;
  return c;
}

// Cuts text that does not fit and always terminates it; cap must be at least 1, or cap - 1 would
// wrap.
static void copy_text(char* dst, size_t cap, const char* src) {
  size_t n = strlen(src);
  if (n > cap - 1) n = cap - 1;
  memcpy(dst, src, n);
  dst[n] = 0;
}

// Keeps what follows the last backslash, or the whole text when there is none; a null name becomes
// an empty one.
static const char* stem_of(const char* file) {
  const char* slash = file ? strrchr(file, '\\') : nullptr;
  return slash ? slash + 1 : (file ? file : "");
}

static void fill_record(HWM_err_rprt_type* r, const rpt_caller& c, const char* file, uint32_t line, uint32_t flags,
                        const char* msg) {
  bool fatal = (flags & (UTL_RPT_FATAL | UTL_RPT_HALT)) != 0;
  r->err = fatal ? ERR_ASSERT : ERR_ASSERT_CONTINUE;
  // Without a date hook the field keeps the zero that UTL_rpt_err cleared the record to.
  if (g_date) g_date(&r->date_time);
  r->tsk_id = c.task ? c.id : 0xFFFF;
  r->line_nmbr = line;
  copy_text(r->file_name, sizeof r->file_name, stem_of(file));
  const char* text = msg;
  // With no message the task's name stands in, and the fixed text when there is no task or it has
  // no name.
  if (!text) text = c.task && c.name ? c.name : "TSKNOTPWRP";
  copy_text(r->msg, sizeof r->msg, text);
  // The suffix gets only the room left behind the message, so a long message cuts it short or
  // drops it.
  if (flags & UTL_RPT_DEBUG) copy_text(r->msg + strlen(r->msg), sizeof r->msg - strlen(r->msg), " DBGA");
  copy_text(r->sw_vrsn, sizeof r->sw_vrsn, SW_VRSN);
  r->temp_c = 0x7FFF;
  r->tsk_ms_timer = c.task ? c.ms : 0;
}

// A kill hook that does not return leaves its task's flag set, and later reports under that id are
// dropped until this clears it.
extern "C" void utl_rpt_reset(void) {
  memset(g_in_report, 0, sizeof g_in_report);
  g_in_report_boot = false;
}

extern "C" void UTL_rpt_err(const char* file, uint32_t line, uint32_t flags, const char* msg) {
  rpt_caller c = caller_now();
  // The flag is chosen once and held through the hooks, so a hook that reports again for the same
  // task returns at the test below instead of recursing.
  bool* busy = c.task ? &g_in_report[c.id] : &g_in_report_boot;
  if (*busy) return;
  *busy = true;
  HWM_err_rprt_type rec;
  memset(&rec, 0, sizeof rec);
  fill_record(&rec, c, file, line, flags, msg);
  if (!(flags & (UTL_RPT_FATAL | UTL_RPT_HALT))) {
    if (g_log) g_log(&rec);
  } else {
    // If the halt hook is absent or returns, the kill hook still gets the record.
    if ((flags & UTL_RPT_HALT) && g_halt) g_halt(rec.err, &rec);
    if (g_kill) g_kill(rec.err, &rec);
  }
  *busy = false;
}
