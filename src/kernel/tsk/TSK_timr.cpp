// The timer list and the tick: periodic events, budget windows, sleeps, wait time-outs and
// scheduled events.
#include "plat_thread.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "utl_rpt.h"

static const char SRC[] = "TSK_timr";

tsk_timr_type* tsk_timr_list;

// Sort key: due records (up to 599999 ms overdue) come first, most overdue first; the others
// follow by the time until they are due.
static uint32_t timr_key(uint32_t due) { return due - tsk_ms_counter + (TSK_TIMR_DUE_SPAN - 1); }

void tsk_timr_reset() { tsk_timr_list = nullptr; }

void tsk_timr_arm(tsk_timr_type* r, uint32_t due) {
  tsk_win_tick_wake();   // a record armed while the timer thread sleeps may fall due sooner
  if (r->armed) tsk_timr_cancel(r);
  r->due = due;
  uint32_t key = timr_key(due);
  tsk_timr_type** pp = &tsk_timr_list;
  while (*pp && timr_key((*pp)->due) <= key) pp = &(*pp)->next;
  r->next = *pp;
  *pp = r;
  r->armed = true;
}

void tsk_timr_cancel(tsk_timr_type* r) {
  if (!r->armed) return;
  for (tsk_timr_type** pp = &tsk_timr_list; *pp; pp = &(*pp)->next) {
    if (*pp == r) {
      *pp = r->next;
      break;
    }
  }
  r->next = nullptr;
  r->armed = false;
}

static void sched_free(tsk_tcb_type* t, tsk_timr_type* r) {
  if (t->sched_free_cnt >= TSK_SCHD_EVNT_CNT) return;
  r->next = t->sched_free;
  t->sched_free = r;
  t->sched_free_cnt++;
}

void tsk_timr_cancel_all(tsk_tcb_type* t) {
  tsk_timr_cancel(&t->tm_window);
  tsk_timr_cancel(&t->tm_period);
  tsk_timr_cancel(&t->tm_wait);
  for (auto& r : t->sched) {
    if (!r.armed) continue;
    tsk_timr_cancel(&r);
    sched_free(t, &r);
  }
}

static void expire_one(tsk_timr_type* r) {
  tsk_tcb_type* t = r->owner;
  switch (r->kind) {
    case TSK_TIMR_WINDOW:
      tsk_timr_arm(r, r->due + r->arg);
      tsk_budget_refill(t);
      break;
    case TSK_TIMR_PERIODIC:
      tsk_timr_arm(r, r->due + r->arg);
      if (t->desc->period == t->desc->window) tsk_budget_refill(t);
      if (t->events & TSK_EVNT_PERIODIC) tsk_mon[t->id].w[TSK_MON_OVERRUNS]++;
      tsk_evnt_send(nullptr, t->id, TSK_EVNT_PERIODIC, true);
      break;
    case TSK_TIMR_SCHED:
      sched_free(t, r);
      tsk_evnt_send(nullptr, t->id, r->arg, true);
      break;
    case TSK_TIMR_SLEEP:
      tsk_evnt_send(nullptr, t->id, TSK_EVNT_WAKE, true);
      break;
    case TSK_TIMR_TIMEOUT:
      tsk_wq_remove(t);
      tsk_make_ready(t, TSK_ST_READY | TSK_ST_TIMEOUT);
      break;
    default:
      UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "bad timer kind");
      break;
  }
}

// A record that was due but went 600000 ms overdue without expiring (a delay just short of the
// span, or a jump of the counter) now counts as far in the future: move it behind the records
// that are due, so that it does not hold them up.
static void resort_stale_head() {
  for (int n = 0; n < TSK_TSK_CNT * (3 + TSK_SCHD_EVNT_CNT); ++n) {
    tsk_timr_type* r = tsk_timr_list;
    if (!r || !r->next || tsk_timr_due(r->due) || timr_key(r->next->due) >= timr_key(r->due)) return;
    tsk_timr_list = r->next;
    r->armed = false;
    tsk_timr_arm(r, r->due);
  }
}

void tsk_timr_expire() {
  for (;;) {
    resort_stale_head();
    tsk_timr_type* r = tsk_timr_list;
    if (!r || !tsk_timr_due(r->due)) return;
    tsk_timr_list = r->next;
    r->next = nullptr;
    r->armed = false;
    expire_one(r);
  }
}

void tsk_tick() {
  tsk_in_tick = true;
  tsk_ms_counter++;
  tsk_tcb_type* run = tsk_running();
  if (run) {
    uint32_t last_wait = run->cpu_ms_last_wait;
    tsk_account(run);
    run->cpu_ms_last_wait = last_wait;
  }
  if (tsk_timr_list) tsk_timr_expire();
  tsk_in_tick = false;
  // Longest-run check: the hook has nothing to do in this port.
  tsk_preempt_check();
}

// ---- services ----

static bool lacks(const tsk_tcb_type* t, uint32_t bit) { return !t || !t->desc || !(t->desc->svc_mask & bit); }

extern "C" uint32_t TSK_pvg_suspend(uint32_t ms) {
  uint32_t s = tsk_lock();
  tsk_tcb_type* c = tsk_running();
  if (lacks(c, TSK_SVC_SUSPEND)) {
    tsk_unlock(s);
    return TSK_NOT_PERMITTED;
  }
  c->cpu_ms_last_wait = c->cpu_ms;
  if (c->id == 0) {
    // The background task cannot leave the ready list: it spins on the counter.
    uint32_t start = tsk_ms_counter;
    tsk_unlock(s);
    while (tsk_ms_counter.load(std::memory_order_relaxed) - start < ms) plat_yield();
    return TSK_OK;
  }
  c->tm_wait.kind = TSK_TIMR_SLEEP;
  tsk_timr_arm(&c->tm_wait, tsk_ms_counter + ms);
  tsk_rdy_remove(c);
  c->state = TSK_ST_SLEEP;
  tsk_dispatch(c);
  tsk_unlock(s);
  return TSK_OK;
}

extern "C" uint32_t TSK_pvg_get_unsuspend_time(int32_t id) {
  if (id != -1 && (id < 0 || id >= TSK_TSK_CNT)) return 0;
  uint32_t s = tsk_lock();
  uint32_t due = tsk_ms_counter;
  if (id == -1) {
    for (tsk_timr_type* r = tsk_timr_list; r; r = r->next)
      if (r->kind == TSK_TIMR_SLEEP) due = r->due;
  } else {
    const tsk_timr_type& r = tsk_tcb[id].tm_wait;
    if (r.armed && r.kind == TSK_TIMR_SLEEP) due = r.due;
  }
  tsk_unlock(s);
  return due;
}

static uint32_t schedule(tsk_tcb_type* c, uint32_t bits, uint32_t delay) {
  tsk_timr_type* r = c->sched_free;
  if (!r) return TSK_NO_SCHD_EVNT;
  c->sched_free = r->next;
  c->sched_free_cnt--;
  r->kind = TSK_TIMR_SCHED;
  r->owner = c;
  r->arg = bits | TSK_EVNT_SCHED;
  tsk_timr_arm(r, tsk_ms_counter + delay);
  return TSK_OK;
}

extern "C" uint32_t TSK_pvg_schedule_event(uint32_t bits, uint32_t delay) {
  uint32_t s = tsk_lock();
  tsk_tcb_type* c = tsk_running();
  uint32_t r = lacks(c, TSK_SVC_SCHEDULE) ? TSK_NOT_PERMITTED : schedule(c, bits, delay);
  tsk_unlock(s);
  return r;
}

extern "C" uint32_t TSK_pvg_reschedule_event(uint32_t bits, uint32_t delay) {
  uint32_t s = tsk_lock();
  tsk_tcb_type* c = tsk_running();
  uint32_t r;
  if (lacks(c, TSK_SVC_SCHEDULE) || (bits & 0x1FF)) {
    r = TSK_NOT_PERMITTED;
  } else {
    for (tsk_timr_type* t = tsk_timr_list; t; t = t->next) {
      if (t->owner == c && t->kind == TSK_TIMR_SCHED && t->arg == (bits | TSK_EVNT_SCHED)) {
        tsk_timr_cancel(t);
        sched_free(c, t);
        break;
      }
    }
    r = schedule(c, bits, delay);
  }
  tsk_unlock(s);
  return r;
}

// Kernel-internal: an event for another task after a delay, with exactly the given bits.
uint32_t tsk_timr_schedule_for(tsk_tcb_type* t, uint32_t bits, uint32_t delay) {
  tsk_timr_type* r = t->sched_free;
  if (!r) return TSK_NO_SCHD_EVNT;
  t->sched_free = r->next;
  t->sched_free_cnt--;
  r->kind = TSK_TIMR_SCHED;
  r->owner = t;
  r->arg = bits;
  tsk_timr_arm(r, tsk_ms_counter + delay);
  return TSK_OK;
}

extern "C" void tsk_adv_timer(uint32_t ms) {
  uint32_t s = tsk_lock();
  tsk_ms_counter += ms;
  tsk_unlock(s);
}
