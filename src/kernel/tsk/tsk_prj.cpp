// Task-count hooks: the live tasks of each process, and the process manager's notice when a
// process has none left.
#include "tsk_krnl.h"
#include "utl_rpt.h"

static const char SRC[] = "tsk_prj";
static const uint32_t PROC_MNGR_TASK = 37;

void tsk_prj_count_task(uint32_t id) {
  int32_t p = tsk_proc_of_task(id);
  if (p >= 0) tsk_proc[p].live++;
}

void tsk_prj_uncount_task(uint32_t id) {
  int32_t p = tsk_proc_of_task(id);
  if (p < 0) return;
  tsk_proc_rec_type& r = tsk_proc[p];
  if (--r.live < 0) {
    UTL_rpt_err(SRC, __LINE__, 0, "negative live task count");
    return;
  }
  if (r.live == 0 && (!tsk_has_desc(PROC_MNGR_TASK) ||
                      tsk_evnt_send(nullptr, PROC_MNGR_TASK, TSK_EVNT_PROC_DONE, true) != 0))
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "process manager not notified");
}
