// The process table: kill, status, and which process a task belongs to. Creation by image
// name, the loader and the clean-up with restart build on this.
#include <cstring>

#include "mem_user.h"
#include "tsk_krnl.h"
#include "tsk_proc.h"
#include "tsk_pvg.h"
#include "utl_rpt.h"

static const char SRC[] = "tsk_proc_mngr";

tsk_proc_rec_type tsk_proc[TSK_PROC_CNT];

void tsk_proc_reset() { memset(static_cast<void*>(tsk_proc), 0, sizeof tsk_proc); }

uint32_t tsk_proc_task_count(const tsk_proc_rec_type& p) {
  uint32_t n = p.hdr.tsk_cnt & 0xFF;
  return n > TSK_TSK_CNT ? TSK_TSK_CNT : n;
}

int32_t tsk_proc_of_task(uint32_t id) {
  if (id == 0 || (tsk_has_desc(id) && (tsk_desc_tbl[id].flags & TSK_DESC_KRNL))) return 0;
  for (uint32_t p = 1; p < TSK_PROC_CNT; ++p) {
    const tsk_proc_rec_type& r = tsk_proc[p];
    if (r.status == TSK_PROC_NEVER) continue;
    for (uint32_t i = 0; i < tsk_proc_task_count(r); ++i)
      if (r.ids[i] == static_cast<int32_t>(id)) return static_cast<int32_t>(p);
  }
  return ERR_DONT_EXISTS;
}

static uint32_t main_class(const tsk_proc_rec_type& p) {
  uint32_t m = p.hdr.main_tsk;
  return m < TSK_TSK_CNT && tsk_desc_used[m] ? tsk_desc_tbl[m].cls : 0;
}

extern "C" int32_t TSK_pvg_kill_process(uint32_t idx, uint32_t restart, int32_t err, const void* rec) {
  uint32_t s = tsk_lock();
  tsk_tcb_type* c = tsk_running();
  int32_t own = c ? tsk_proc_of_task(c->id) : 0;
  if (idx == TSK_PROC_CNT) idx = own < 0 ? 0 : static_cast<uint32_t>(own);
  int32_t result = ERR_OK;
  if (idx > TSK_PROC_CNT || (idx == 0 && own != 0) ||
      (c && c->desc && idx < TSK_PROC_CNT && tsk_proc[idx].status != TSK_PROC_NEVER &&
       main_class(tsk_proc[idx]) < c->desc->cls)) {
    tsk_unlock(s);
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "kill out of range or of a more privileged class");
    return ERR_INVAL;
  }
  HWM_err_rprt_type copy;
  if (rec && mem_copy_from_user(&copy, rec, sizeof copy) != 0) result = ERR_FAULT;
  if (result == ERR_OK && err != 0 && rec) HWM_pvg_log_err(&copy);
  tsk_proc_rec_type& p = tsk_proc[idx];
  if (result != ERR_OK || idx == 0) {
    // Process 0 cannot be restarted: its record ends in the error log.
  } else if (p.status == TSK_PROC_NEVER) {
    result = ERR_DONT_EXISTS;
  } else if (p.status != TSK_PROC_CLEANED) {
    p.status = (restart & 1) ? TSK_PROC_RESTART : TSK_PROC_KILLED;
    for (uint32_t i = 0; i < tsk_proc_task_count(p); ++i) {
      int32_t id = p.ids[i];
      if (id >= 0 && id < TSK_TSK_CNT) tsk_signal_send(&tsk_tcb[id], 3, nullptr);
    }
  }
  tsk_unlock(s);
  return result;
}

extern "C" uint32_t TSK_pvg_proc_status(uint32_t idx) {
  if (idx >= TSK_PROC_CNT) {
    UTL_rpt_err(SRC, __LINE__, 0, "process index out of range");
    return 0;
  }
  return tsk_proc[idx].status;
}

extern "C" void TSK_pvg_set_proc_status(uint32_t value) {
  uint32_t s = tsk_lock();
  tsk_tcb_type* c = tsk_running();
  int32_t p = c ? tsk_proc_of_task(c->id) : ERR_DONT_EXISTS;
  if (p >= 0) tsk_proc[p].status = value;
  tsk_unlock(s);
}
