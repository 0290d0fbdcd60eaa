// The task manager's self-test: one case per number on the calling task, each driving a service
// of the task and process manager and judging what it did: the shutdown preparation, the process
// table's refusals, killing processes, ending the calling task, restarting a task over its CPU
// budget, a lock object of its own, the semaphore range check, the wait counters and the hold
// limit that takes a semaphore from a holder that never waits.
#include "tsk_test_pvg.h"

#include <cstring>
#include <thread>

#include "gdi_pvg.h"
#include "hwm_krnl.h"
#include "krnl_settings.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_smphr.h"
#include "utl_err.h"

namespace {

enum : uint32_t {
  CASE_CNT = 10,
  PROC_ROW_BEYOND = 30,
  TASK_NONE = 0xFFFFFFFFu,
  PARTNER = 43,
  PARTNER_BUDGET = 100,
  SMPHR_NONE = 0xFFFFFFFFu,
  WAIT_FLAGS = 0xF00,
  HOLD_WAIT_MS = 15000,   // beyond semaphore 21's hold limit, within a task's run limit
  SIG_PENDING = 4,
  KERNEL_PROC = 0,
  KILLED_PROC = 3,
  CLEANUP_HOLD = 10,
};
enum : uint8_t { MSG_TAKE_21 = 19, MSG_GIVE_21 = 20, KEEP_OVR_BUDGET = TSK_FLG_OVR_BUDGET, RESTART_PRIO = 1 };

bool in_test_mode() { return sys_var_mode() == SYS_TEST; }

// The cases that change or end the calling task alter kernel records: the settings must allow it.
bool records_may_be_altered() { return strcmp(krnl_setting("self_test_volumes"), "1") == 0; }

bool alters_records(uint32_t n) { return n == 0 || n == 3 || n == 4; }

tsk_tcb_type* caller() { return tsk_caller_is_task() ? tsk_running() : nullptr; }

int32_t shutdown_prep() {
  tsk_make_unbounded();
  return 1;
}

int32_t shutdown_prep_without_task() {
  tsk_make_unbounded_task(nullptr);
  return 1;
}

int32_t bad_proc_lookups() {
  int32_t first = static_cast<int32_t>(tsk_proc_image_hndl(PROC_ROW_BEYOND));
  tsk_proc_of_task(TASK_NONE);
  return first;
}

// Process 3 is killed with its clean-up held, so that it stays in the table; then the kernel's own
// process 0, which only process 0 may kill: the kernel judges the caller by its task's process,
// so from a task of another process this kill is refused with the kernel's report.
int32_t kill_procs() {
  HWM_err_rprt_type rec;
  memset(&rec, 0, sizeof rec);
  uint32_t s = tsk_lock();
  tsk_cur_proc = KERNEL_PROC;
  tsk_proc[KILLED_PROC].cleanup_hold = CLEANUP_HOLD;
  tsk_unlock(s);
  TSK_pvg_kill_process(KILLED_PROC, 0, 0, &rec);
  s = tsk_lock();
  tsk_cur_proc = KERNEL_PROC;
  tsk_unlock(s);
  return TSK_pvg_kill_process(KERNEL_PROC, 0, 0, &rec);
}

int32_t end_self() {
  int32_t v = UTL_pvg_get_dbg_output();
  tsk_pvg_end_tsk();
  return v;
}

void send_partner(uint8_t code) {
  uint8_t msg[TSK_RQST_MAX] = {code};
  TSK_pvg_send_msg(PARTNER, msg, -1, 0);
}

// The partner's restart keeps its spent budget and marks it over budget; with the unlimited share
// it gets a fresh budget instead.
int32_t restart_over_budget() {
  tsk_tcb_type* c = caller();
  if (!c || !tsk_has_desc(PARTNER)) return 0;
  tsk_tcb_type* t = &tsk_tcb[PARTNER];
  uint32_t s = tsk_lock();
  uint8_t prio = c->cur_prio;
  c->cur_prio = RESTART_PRIO;
  tsk_flag_clr(t, static_cast<uint8_t>(~KEEP_OVR_BUDGET));
  t->budget = -PARTNER_BUDGET;
  TSK_pvg_restart(PARTNER, 1);
  int32_t r = tsk_flag_test(t, TSK_FLG_OVR_BUDGET) && t->budget < 0 ? 1 : 0;
  c->cur_prio = prio;
  tsk_unlock(s);
  tsk_desc_type& d = tsk_desc_tbl[PARTNER];
  uint32_t share = d.cpu_share;
  d.cpu_share = TSK_SHARE_UNLIMITED;
  TSK_pvg_restart(PARTNER, 1);
  d.cpu_share = share;
  return r;
}

int32_t lock_object() {
  tsk_smphr_type obj;
  memset(&obj, 0, sizeof obj);
  tsk_sem_init_obj(&obj, -1, nullptr);
  bool held_before = tsk_sem_is_holder(&obj);
  tsk_sem_reserve_obj(&obj, 0);
  int32_t r = !held_before && tsk_sem_is_holder(&obj) ? 1 : 0;
  tsk_sem_release_obj(&obj);
  return r;
}

int32_t bad_smphr() {
  TSK_pvg_reserve_smphr(SMPHR_NONE, 0);
  return 0;
}

uint32_t mon_word(uint32_t id, uint32_t w) {
  uint32_t s = tsk_lock();
  uint32_t v = tsk_mon[id].w[w];
  tsk_unlock(s);
  return v;
}

// Two waits of the caller, one of them on an object it owns: the counters move by differences.
int32_t wait_counters() {
  tsk_tcb_type* c = caller();
  if (!c) return 0;
  uint32_t waits = mon_word(c->id, TSK_MON_WAITS_RPLY_END);
  uint32_t waited_on = mon_word(c->id, TSK_MON_WAITED_QFULL_END);
  tsk_wait_q_type q;
  tsk_wq_init(&q, nullptr, 0);
  tsk_wait_obj_wait(&q, WAIT_FLAGS, 0);
  q.owner = c;
  tsk_wait_obj_wait(&q, WAIT_FLAGS, 0);
  bool ok = mon_word(c->id, TSK_MON_WAITS_RPLY_END) - waits == 2 &&
            mon_word(c->id, TSK_MON_WAITED_QFULL_END) - waited_on == 1;
  return ok ? 1 : 0;
}

bool holds_nothing(tsk_tcb_type* c) {
  uint32_t s = tsk_lock();
  bool none = c->held == nullptr;
  tsk_unlock(s);
  return none;
}

void set_pending(tsk_tcb_type* c, uint32_t code) {
  uint32_t s = tsk_lock();
  c->sig_code = code;
  c->sig_text = nullptr;
  tsk_unlock(s);
}

// The caller holds semaphore 21 without waiting while the partner waits for it, until the
// kernel's hold limit hands it over. The pending word keeps the hold limit's own signal off the
// caller; the wait is bounded by the kernel's clock, and the pending word is cleared and the
// partner let go on every path.
int32_t hold_limit() {
  tsk_tcb_type* c = caller();
  if (!c) return 0;
  tsk_smphr_reserve_krnl(TSK_IOHUB_DIAG_SMPHR, -1);
  send_partner(MSG_TAKE_21);
  set_pending(c, SIG_PENDING);
  const uint32_t from = tsk_ms_counter;
  bool released = false;
  for (;;) {
    released = holds_nothing(c);
    if (released || tsk_ms_counter - from >= HOLD_WAIT_MS) break;
    std::this_thread::yield();
  }
  set_pending(c, 0);
  if (!released) tsk_smphr_release_krnl(TSK_IOHUB_DIAG_SMPHR);
  send_partner(MSG_GIVE_21);
  return released ? 1 : 0;
}

int32_t run_case(uint32_t n) {
  switch (n) {
    case 0: return shutdown_prep();
    case 1: return shutdown_prep_without_task();
    case 2: return bad_proc_lookups();
    case 3: return kill_procs();
    case 4: return end_self();
    case 5: return restart_over_budget();
    case 6: return lock_object();
    case 7: return bad_smphr();
    case 8: return wait_counters();
    case 9: return hold_limit();
    default: return 0;
  }
}

}  // namespace

extern "C" int32_t TSK_test(uint32_t n) {
  if (n >= CASE_CNT || !in_test_mode()) return 0;
  if (alters_records(n) && !records_may_be_altered()) {
    hwm_log_msg(ERR_PERM, "self-test %d refused", static_cast<int>(n));
    return 0;
  }
  return run_case(n);
}
