// Signals: how the kernel ends or faults a task from outside (kill, restart, hold limit), and
// the check points at which a task takes its pending signal.
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "utl_rpt.h"

// Keeps at most one pending signal per task. tsk_signal_send stores it and wakes the task if its
// wait may be broken off; the task then acts on it in tsk_signal_handle when it next enters or
// leaves the kernel through the SYS calls.
static const char SRC[] = "TSK_signal";

enum { SIG_END_FIRST = 1, SIG_END_LAST = 4, SIG_HOLD_LIMIT = 5 };

static bool waits_interruptibly(uint16_t state) {
  return state == TSK_ST_EVNT || state == TSK_ST_TSK_END || state == TSK_ST_Q_FULL || state == TSK_ST_REPLY ||
         state == TSK_ST_WAIT_Q;
}

uint32_t tsk_signal_send(tsk_tcb_type* t, uint32_t code, const char* text) {
  if (!t->desc || t->state == TSK_ST_DORMANT || !tsk_has_desc(t->id)) return TSK_DORMANT;
  if (t->sig_code) return 4;
  t->sig_code = code;
  t->sig_text = text;
  if (waits_interruptibly(t->state)) {
    tsk_wq_remove(t);
    // The time-out must go too, or it would later expire and make the task ready a second time.
    if (t->tm_wait.armed && t->tm_wait.kind == TSK_TIMR_TIMEOUT) tsk_timr_cancel(&t->tm_wait);
    tsk_make_ready_now(t, TSK_ST_READY | TSK_ST_SIGNALLED);
  } else if (t->state == TSK_ST_CREATED) {
    tsk_signal_handle(t);
  }
  return TSK_OK;
}

void tsk_signal_handle(tsk_tcb_type* t) {
  for (int round = 0; round < 2 && t->sig_code; ++round) {
    uint32_t code = t->sig_code;
    if (code >= SIG_END_FIRST && code <= SIG_END_LAST) {
      tsk_end(t);
      return;
    }
    const char* text = t->sig_text;
    // Cleared before the report, because tsk_signal_send refuses while a code is pending; a signal
    // raised by the report is then taken in the second round.
    t->sig_code = 0;
    t->sig_text = nullptr;
    if (code == SIG_HOLD_LIMIT) UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, text);
  }
}

static void check_point() {
  uint32_t s = tsk_lock();
  if (tsk_caller_is_task() && tsk_running()->sig_code) tsk_signal_handle(tsk_running());
  tsk_unlock(s);
}

extern "C" void SYS_enter_krnl(void) { check_point(); }
extern "C" void SYS_exit_krnl(void) { check_point(); }
