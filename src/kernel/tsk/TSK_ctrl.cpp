// The scheduler: the ready list and dispatch, CPU accounting with budgets and priority
// inheritance, wait queues, task creation, start, end and restart, and the task information
// services.
#include <climits>
#include <cstring>

#include "mem_krnl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "utl_rpt.h"

// Keeps the ready tasks in one list sorted by priority number, lower being better, whose head is
// the running task. Blocking takes the caller off that list, links it into a wait queue and
// dispatches; waking reverses this, and the state bits left by the waker become the result of the
// wait. Waiters lend their priority to the owner of the queue. Time is charged as a task leaves
// the CPU, which can lower its priority. The internal functions do no locking of their own and
// count on the services to lock before they call in.
static const char SRC[] = "TSK_ctrl";

tsk_tcb_type* tsk_rdy_head;
std::atomic<uint32_t> tsk_ms_counter;
bool tsk_in_tick;
std::atomic<bool> tsk_port_started;
std::atomic<bool> tsk_dispatched;
std::atomic<bool> tsk_sch_started;
uint32_t tsk_cur_proc;

static const uint32_t STACK_FILL = 0xABCDEFABu;

// ---- ready list ----

// Inserts behind every task of equal or better priority, but never ahead of the head: the head
// is the running task, and only a dispatch takes its place.
void tsk_rdy_insert(tsk_tcb_type* t) {
  if (t->in_rdy) return;
  tsk_tcb_type** pp = tsk_rdy_head ? &tsk_rdy_head->rdy_next : &tsk_rdy_head;
  // Equal priorities keep their order of arrival: 7 inserted into 5, 7, 9 goes between 7 and 9.
  // The count stops the walk if the links ever form a loop.
  for (int n = 0; *pp && (*pp)->cur_prio <= t->cur_prio; ++n) {
    if (n > 52) {
      UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "ready list corrupt");
      return;
    }
    pp = &(*pp)->rdy_next;
  }
  t->rdy_next = *pp;
  tsk_rdy_link_set(pp, t);
  t->in_rdy = true;
}

// Taking out the head makes its successor the head without any switch, so the caller has to
// dispatch afterwards.
void tsk_rdy_remove(tsk_tcb_type* t) {
  if (!t->in_rdy) return;
  for (tsk_tcb_type** pp = &tsk_rdy_head; *pp; pp = &(*pp)->rdy_next) {
    if (*pp == t) {
      tsk_rdy_link_set(pp, t->rdy_next);
      break;
    }
  }
  t->rdy_next = nullptr;
  t->in_rdy = false;
}

// Strictly better: a successor of equal priority does not displace the running task.
static bool successor_is_better() {
  tsk_tcb_type* h = tsk_rdy_head;
  return h && h->rdy_next && h->rdy_next->cur_prio < h->cur_prio;
}

// Turns the bits the waker left in the state into the wait's result. A time-out outranks a signal,
// and a signal outranks the removal from the queue.
static uint32_t wake_result_of(uint16_t state) {
  if (state & TSK_ST_TIMEOUT) return TSK_TIMEOUT;
  if (state & TSK_ST_SIGNALLED) return TSK_SIGNALLED;
  if (state & TSK_ST_REMOVED) return TSK_ENDED;
  return TSK_OK;
}

// A task of no process acts for the process of the task before it. A thread that is no task (the
// host's window asking the kernel for a file) reads the current process while a dispatch may
// change it: both sides are relaxed atomics.
static void switch_process_of(tsk_tcb_type* t) {
  int32_t p = tsk_proc_of_task(t->id);
  if (p >= 0 && static_cast<uint32_t>(p) != tsk_cur_proc) __atomic_store_n(&tsk_cur_proc, static_cast<uint32_t>(p), __ATOMIC_RELAXED);
  // The thread may still be running (a dispatch of the task that runs): a relaxed atomic store.
  __atomic_store_n(&tsk_thrd[t->id].proc, tsk_cur_proc, __ATOMIC_RELAXED);
}

uint32_t tsk_caller_proc() {
  tsk_tcb_type* t = tsk_thread_tcb();
  return t ? __atomic_load_n(&tsk_thrd[t->id].proc, __ATOMIC_RELAXED) : __atomic_load_n(&tsk_cur_proc, __ATOMIC_RELAXED);
}

// out is the task giving up the CPU, or null. It is charged first, because that may put it over
// budget and lower its priority, which then decides whether its successor goes ahead.
uint32_t tsk_dispatch(tsk_tcb_type* out) {
  if (out) tsk_account(out);
  if (successor_is_better()) {
    tsk_tcb_type* h = tsk_rdy_head;
    // Removal lets the better successor become head, and insertion then files the old head behind
    // it: 9, 4, 12 becomes 4, 9, 12.
    tsk_rdy_remove(h);
    tsk_rdy_insert(h);
  }
  tsk_tcb_type* h = tsk_rdy_head;
  if (!h) return TSK_OK;
  h->acct_stamp_us = tsk_now_us();
  switch_process_of(h);
  // Read before the state is overwritten on the next line; r tells how h's own wait ended, not
  // out's.
  uint32_t r = wake_result_of(h->state);
  h->state = TSK_ST_READY;
  tsk_mon[h->id].w[TSK_MON_DISPATCHES]++;
  tsk_dispatched = true;
  return tsk_switch(out, h, r);
}

void tsk_preempt_check() {
  if (successor_is_better()) tsk_dispatch(tsk_rdy_head);
}

// Lists the task without switching, even if it is better than the running one; a caller that wants
// the switch follows with tsk_preempt_check.
void tsk_make_ready(tsk_tcb_type* t, uint16_t state) {
  t->state = state;
  tsk_rdy_insert(t);
}

// Puts a better task straight in front of the running one and switches at once. The old head keeps
// second place, ahead of its equals, unless its charge demotes it; the reinsertion in tsk_dispatch
// would file it behind them.
void tsk_make_ready_now(tsk_tcb_type* t, uint16_t state) {
  tsk_tcb_type* run = tsk_rdy_head;
  t->state = state;
  if (run && !t->in_rdy && t->cur_prio < run->cur_prio) {
    t->rdy_next = run;
    tsk_rdy_link_set(&tsk_rdy_head, t);
    t->in_rdy = true;
    tsk_dispatch(run);
    return;
  }
  tsk_rdy_insert(t);
}

// ---- wait queues ----

void tsk_wq_init(tsk_wait_q_type* q, tsk_tcb_type* owner, uint32_t flags) {
  q->first = q->last = nullptr;
  q->owner = owner;
  q->flags = flags;
}

// Without TSK_WQ_PRIO the queue is first come, first served. With it, a newcomer goes behind its
// equals: 5 joining 3, 5, 8 lands before the 8. A null at means the end of the queue.
static void wq_link(tsk_wait_q_type* q, tsk_tcb_type* t) {
  tsk_tcb_type* at = nullptr;   // insert before this one
  if (q->flags & TSK_WQ_PRIO)
    for (at = q->first; at && at->cur_prio <= t->cur_prio; at = at->wq_next) {
    }
  t->wq = q;
  t->wq_next = at;
  t->wq_prev = at ? at->wq_prev : q->last;
  if (t->wq_prev)
    t->wq_prev->wq_next = t;
  else
    q->first = t;
  if (at)
    at->wq_prev = t;
  else
    q->last = t;
}

static void wq_unlink(tsk_tcb_type* t) {
  tsk_wait_q_type* q = t->wq;
  if (!q) return;
  if (t->wq_prev)
    t->wq_prev->wq_next = t->wq_next;
  else
    q->first = t->wq_next;
  if (t->wq_next)
    t->wq_next->wq_prev = t->wq_prev;
  else
    q->last = t->wq_prev;
  t->wq = nullptr;
  t->wq_next = t->wq_prev = nullptr;
}

// Takes a task out of its wait queue and lets the queue's owner lose what it inherited.
void tsk_wq_remove(tsk_tcb_type* t) {
  tsk_wait_q_type* q = t->wq;
  if (!q) return;
  wq_unlink(t);
  tsk_tcb_type* owner = q->owner;
  // Only a waiter at the owner's present priority can be the one that raised it, so other
  // departures need no recomputation.
  if (owner && owner->cur_prio == t->cur_prio) tsk_prio_recompute(owner);
}

static void record_wq_time(tsk_tcb_type* t) {
  uint32_t spent = tsk_now_us() - t->wq_enter_us;
  uint32_t& max = tsk_mon[t->id].w[TSK_MON_MAX_WQ_US];
  if (spent > max) max = spent;
}

// The refusals come before anything is changed, so the caller keeps running: a task cannot wait on
// its own queue, a pending signal stops waits other than for a semaphore, and a zero time-out does
// not wait at all. Past them, b leaves the ready list first, so that the dispatch finds the next
// task as head.
uint32_t tsk_block(tsk_tcb_type* b, tsk_wait_q_type* q, uint16_t state, int32_t timeout) {
  if (q->owner == b) return TSK_ENDED;
  if (b->sig_code && state != TSK_ST_SMPHR) return TSK_SIGNALLED;
  if (timeout == 0) return TSK_TIMEOUT;
  tsk_rdy_remove(b);
  b->state = state;
  wq_link(q, b);
  if (timeout != -1) {
    b->tm_wait.kind = TSK_TIMR_TIMEOUT;
    tsk_timr_arm(&b->tm_wait, tsk_ms_counter + static_cast<uint32_t>(timeout));
  }
  // b is already linked, so a later recomputation finds it. The owner is raised before the
  // dispatch so that its new place in the ready list counts in the choice.
  if (q->owner && q->owner->cur_prio > b->cur_prio) tsk_prio_raise(q->owner, b->cur_prio);
  b->wq_enter_us = tsk_now_us();
  uint32_t r = tsk_dispatch(b);
  record_wq_time(b);
  return r;
}

bool tsk_wake(tsk_tcb_type* w, tsk_wait_q_type* q, uint16_t state) {
  if (w->wq != q) return false;
  tsk_wq_remove(w);
  // The wait timer also serves sleep, hence the check of its kind. Left armed, it could go off
  // during a later wait.
  if (w->tm_wait.armed && w->tm_wait.kind == TSK_TIMR_TIMEOUT) tsk_timr_cancel(&w->tm_wait);
  tsk_make_ready(w, state);
  return true;
}

// ---- priorities ----

static void consider(uint8_t& best, const tsk_tcb_type* w) {
  if (w && w->cur_prio < best) best = w->cur_prio;
}

// Starts from the base priority and takes the best waiter. q_full is in order of arrival, so it is
// walked to the end; q_end and q_reply are sorted, so their first waiter is enough.
static uint8_t inherited_prio(const tsk_tcb_type* t) {
  uint8_t best = t->base_prio;
  for (const tsk_smphr_type* s = t->held; s; s = s->held_next) consider(best, s->wq.first);
  consider(best, t->q_end.first);
  for (const tsk_tcb_type* w = t->q_full.first; w; w = w->wq_next) consider(best, w);
  consider(best, t->q_reply.first);
  return best;
}

// The waiter that gives t its current priority (null when t runs at its own).
static tsk_tcb_type* booster_of(const tsk_tcb_type* t) {
  if (t->cur_prio >= t->base_prio) return nullptr;
  for (const tsk_smphr_type* s = t->held; s; s = s->held_next)
    if (s->wq.first && s->wq.first->cur_prio == t->cur_prio) return s->wq.first;
  if (t->q_end.first && t->q_end.first->cur_prio == t->cur_prio) return t->q_end.first;
  for (tsk_tcb_type* w = t->q_full.first; w; w = w->wq_next)
    if (w->cur_prio == t->cur_prio) return w;
  if (t->q_reply.first && t->q_reply.first->cur_prio == t->cur_prio) return t->q_reply.first;
  return nullptr;
}

// The head is skipped as predecessor, since a better task may stand behind the running one until
// the next dispatch.
static bool ready_order_holds(const tsk_tcb_type* t) {
  const tsk_tcb_type* pred = nullptr;
  for (const tsk_tcb_type* p = tsk_rdy_head; p && p != t; p = p->rdy_next) pred = p;
  if (pred && pred != tsk_rdy_head && t->cur_prio < pred->cur_prio) return false;
  if (t->rdy_next && t->cur_prio > t->rdy_next->cur_prio) return false;
  return true;
}

// Passes a change along the chain of waits. If C at 2 blocks on a queue of B at 5, and B waits on
// a queue of A at 9, B goes to 2 and then A goes to 2. The depth limit ends a chain that closes on
// itself.
static void prio_set_depth(tsk_tcb_type* t, uint8_t prio, int depth) {
  uint8_t old = t->cur_prio;
  if (old == prio || depth > TSK_TSK_CNT) return;
  t->cur_prio = prio;
  if (t->in_rdy) {
    if (t != tsk_rdy_head && !ready_order_holds(t)) {
      tsk_rdy_remove(t);
      tsk_rdy_insert(t);
    }
    return;
  }
  tsk_wait_q_type* q = t->wq;
  if (!q) return;
  if (q->flags & TSK_WQ_PRIO) {
    wq_unlink(t);
    wq_link(q, t);
  }
  tsk_tcb_type* owner = q->owner;
  if (!owner) return;
  // A better priority is handed straight on. If instead t's old priority was the one the owner ran
  // at, the owner is worked out again from its waiters.
  if (prio < owner->cur_prio)
    prio_set_depth(owner, prio, depth + 1);
  else if (old == owner->cur_prio)
    prio_set_depth(owner, inherited_prio(owner), depth + 1);
}

void tsk_prio_set(tsk_tcb_type* t, uint8_t prio) { prio_set_depth(t, prio, 0); }
void tsk_prio_recompute(tsk_tcb_type* t) { tsk_prio_set(t, inherited_prio(t)); }
void tsk_prio_raise(tsk_tcb_type* t, uint8_t prio) {
  if (prio < t->cur_prio) tsk_prio_set(t, prio);
}

// ---- CPU budgets ----

static int32_t over_budget(tsk_tcb_type* t, int32_t a, int depth) {
  // The demotion happens once; the flag then holds until tsk_budget_refill clears it. Recomputing
  // keeps the priority that waiters still lend.
  if (!tsk_flag_test(t, TSK_FLG_OVR_BUDGET)) {
    tsk_flag_set(t, TSK_FLG_OVR_BUDGET);
    tsk_mon[t->id].w[TSK_MON_OVR_BUDGET]++;
    t->base_prio = t->desc->ovr_prio;
    tsk_prio_recompute(t);
  }
  // A waiter that lends its priority also pays t's debt from its own budget, up to a in all. With
  // a at 800, t at -200 and a waiter at 1000, the waiter pays 200, t reaches 0, and the loop stops
  // with 600 returned.
  while (t->cur_prio != t->base_prio) {
    tsk_tcb_type* w = booster_of(t);
    bool w_at_own_ovr = (w && tsk_flag_test(w, TSK_FLG_OVR_BUDGET) && w->cur_prio == w->desc->ovr_prio);
    if (!w || w_at_own_ovr || w->desc->cpu_share == TSK_SHARE_UNLIMITED || a == 0) break;
    int32_t b;
    // A waiter with more than a offers all of it, one with less offers what it has, and one with
    // nothing left goes into debt by at most 500 a turn: 800 asked of a waiter at -50 gives 500.
    if (w->budget > a)
      b = a;
    else if (w->budget > 0)
      b = w->budget;
    else
      b = a < 500 ? a : 500;
    int32_t debt = -t->budget;
    if (b > debt) {
      if (t->budget == 0) break;
      b = debt;
    }
    t->budget += b;
    tsk_mon[t->id].w[TSK_MON_BORROWED] += static_cast<uint32_t>(b);
    w->budget -= b;
    a -= b;
    if (w->budget > 0) {
      tsk_mon[w->id].w[TSK_MON_LENT] += static_cast<uint32_t>(b);
    } else {
      if (depth + 1 > TSK_TSK_CNT) break;
      // A lender that has run out is demoted in turn and draws on its own booster; the part not
      // covered there is counted as its own loan.
      tsk_mon[w->id].w[TSK_MON_LENT] += static_cast<uint32_t>(over_budget(w, b, depth + 1));
    }
  }
  return a;
}

// Charges the time since the last stamp and moves the stamp, so a second call counts nothing
// twice. The unsigned difference stays right when the microsecond counter wraps.
void tsk_account(tsk_tcb_type* t) {
  if (!t || !t->desc) return;
  uint32_t now = tsk_now_us();
  uint32_t elapsed = now - t->acct_stamp_us;
  t->acct_stamp_us = now;
  t->cpu_us += elapsed;
  if (t->desc->cpu_share != TSK_SHARE_UNLIMITED) t->budget -= static_cast<int32_t>(elapsed);
  if (t->budget <= 0) over_budget(t, static_cast<int32_t>(elapsed), 1);
  // Whole milliseconds are carried over: 900 us plus 2300 us adds 3 ms and leaves 200 us.
  t->cpu_ms += t->cpu_us / 1000;
  t->cpu_us %= 1000;
  if (t->held) tsk_sem_check_limits(t);
}

void tsk_budget_refill(tsk_tcb_type* t) {
  // Set, not added: neither unused budget nor debt passes into the next window.
  t->budget = t->budget_per_window;
  if (tsk_flag_test(t, TSK_FLG_OVR_BUDGET)) {
    tsk_flag_clr(t, TSK_FLG_OVR_BUDGET);
    t->base_prio = t->desc->prio;
    tsk_prio_recompute(t);
  }
}

// ---- wait objects ----

// The caller's wait and the owner's waited-on event are counted before the wait decides.
uint32_t tsk_wait_obj_wait(tsk_wait_q_type* q, uint16_t flags, int32_t timeout) {
  if (!q) return TSK_INVALID;
  uint32_t s = tsk_lock();
  tsk_tcb_type* c = tsk_running();
  if (!c || !tsk_caller_is_task()) {
    tsk_unlock(s);
    return TSK_NOT_PERMITTED;
  }
  tsk_mon[c->id].w[TSK_MON_WAITS_RPLY_END] += 1;
  if (q->owner) tsk_mon[q->owner->id].w[TSK_MON_WAITED_QFULL_END] += 1;
  uint32_t r = tsk_block(c, q, flags, timeout);
  tsk_unlock(s);
  return r;
}

// ---- creation, start and end ----

static void fill_words(uint32_t addr, uint32_t size) {
  if (!addr) return;
  auto* p = static_cast<uint32_t*>(mem_host_ptr(addr));
  for (uint32_t i = 0; i < size / 4; ++i) p[i] = STACK_FILL;
}

static void init_monitor(tsk_tcb_type* t) {
  tsk_mon_type& m = tsk_mon[t->id];
  const tsk_desc_type* d = t->desc;
  m.w[TSK_MON_STK_TOP] = d->stk_addr ? static_cast<uint32_t>(d->stk_addr) + d->stk_size : 0;
  m.w[TSK_MON_STK_SIZE] = d->stk_size;
  m.w[TSK_MON_ID] = t->id;
  m.w[TSK_MON_TCB] = mem_krnl_addr(t);
  const char* name = d->name ? d->name : "";
  size_t len = strlen(name);
  memset(m.name, 0, sizeof m.name);
  memcpy(m.name, name, len < 39 ? len : 39);
  if (len >= 40) UTL_rpt_err(SRC, __LINE__, 0, "task name longer than 39 characters");
}

// Expects an id in range that has a descriptor. The control block is wiped, links and all, so the
// task must not be on a list or queue; TSK_pvg_restart sees to this by requiring the dormant
// state. The thread is made last, when the block is complete.
int32_t tsk_create_tcb(uint32_t id) {
  tsk_tcb_type* t = &tsk_tcb[id];
  tsk_desc_type* d = &tsk_desc_tbl[id];
  fill_words(d->data_addr, d->data_size);
  fill_words(static_cast<uint32_t>(d->stk_addr), d->stk_size);

  uint32_t cpu_ms = t->cpu_ms, cpu_us = t->cpu_us;   // CPU time survives re-creation
  memset(static_cast<void*>(t), 0, sizeof *t);
  t->id = id;
  t->desc = d;
  t->cpu_ms = cpu_ms;
  t->cpu_us = cpu_us;
  init_monitor(t);
  t->state = TSK_ST_CREATED;
  t->base_prio = t->cur_prio = d->prio;
  t->rsvd_word = d->rsvd_word;
  if (!(d->flags & TSK_DESC_KRNL)) tsk_flag_set(t, TSK_FLG_USER);
  if (d->cpu_share == TSK_SHARE_UNLIMITED) {
    t->budget_per_window = INT32_MAX;
  } else {
    // The budget is in microseconds, the window in milliseconds and the share in hundredths of a
    // percent: a share of 2500 over 100 ms gives 25000 us. The 64-bit product keeps the
    // multiplication from overflowing.
    t->budget_per_window = static_cast<int32_t>(static_cast<uint64_t>(d->cpu_share) * d->window / 10);
    if (d->prio >= d->ovr_prio) UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "over-budget priority not worse");
  }
  t->budget = t->budget_per_window;
  t->cpu_ms_last_wait = t->cpu_ms;
  tsk_wq_init(&t->q_full, t, 0);
  tsk_wq_init(&t->q_reply, t, TSK_WQ_PRIO);
  tsk_wq_init(&t->q_end, t, TSK_WQ_PRIO);
  tsk_msg_reset_ring(t);
  for (uint32_t i = 0; i < TSK_SCHD_EVNT_CNT; ++i) {
    t->sched[i].owner = t;
    t->sched[i].kind = TSK_TIMR_SCHED;
    t->sched[i].next = i + 1 < TSK_SCHD_EVNT_CNT ? &t->sched[i + 1] : nullptr;
  }
  t->sched_free = &t->sched[0];
  t->sched_free_cnt = TSK_SCHD_EVNT_CNT;
  t->tm_window = {nullptr, t, 0, TSK_TIMR_WINDOW, d->window, false};
  t->tm_period = {nullptr, t, 0, TSK_TIMR_PERIODIC, d->period, false};
  t->tm_wait = {nullptr, t, 0, TSK_TIMR_SLEEP, 0, false};
  if (tsk_flag_test(t, TSK_FLG_USER) && !d->data_addr)
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "user task without a data region");
  tsk_prj_count_task(id);
  tsk_thread_create(t);
  return 0;
}

void tsk_start(tsk_tcb_type* t) {
  const tsk_desc_type* d = t->desc;
  t->state = TSK_ST_EVNT;
  if (d->period) {
    // Rounds up to a multiple of the period and adds the phase: at 1003 with period 50 and phase 7
    // the first start is due at 1057, at exactly 1000 it is 1007.
    uint32_t due = (tsk_ms_counter + d->period - 1) / d->period * d->period + d->phase;
    tsk_timr_arm(&t->tm_period, due);
  }
  if (d->window && d->window != d->period && d->cpu_share != TSK_SHARE_UNLIMITED)
    tsk_timr_arm(&t->tm_window, tsk_ms_counter);
}

static void wake_all(tsk_wait_q_type* q) {
  for (int n = 0; n < TSK_TSK_CNT && q->first; ++n) tsk_wake(q->first, q, TSK_ST_READY | TSK_ST_REMOVED);
}

void tsk_end(tsk_tcb_type* t) {
  if (!t->desc || t->state == TSK_ST_DORMANT) return;
  tsk_tcb_type* run = tsk_rdy_head;
  bool self = (t == run);
  uint8_t run_prio = run ? run->cur_prio : 0;
  // At priority 0 the running task cannot be displaced while the steps below release semaphores
  // and wake waiters; a switch in between would leave t half ended.
  if (run) run->cur_prio = 0;
  tsk_wq_remove(t);
  tsk_sem_release_all(t);
  tsk_timr_cancel_all(t);
  wake_all(&t->q_full);
  wake_all(&t->q_reply);
  wake_all(&t->q_end);
  t->state = TSK_ST_DORMANT;
  t->sig_code = 0;
  tsk_prj_uncount_task(t->id);
  tsk_thread_kill(t->id);
  tsk_rdy_remove(t);
  if (!self) {
    if (run) {
      // The steps above may have removed a waiter that was raising the running task, so its
      // priority is put back and then worked out afresh.
      run->cur_prio = run_prio;
      tsk_prio_recompute(run);
    }
    tsk_preempt_check();
  } else {
    // Undoes the 0 set above. t is already off the ready list, so the dispatch goes to the next
    // task.
    t->cur_prio = t->base_prio;
    tsk_dispatch(t);
  }
}

extern "C" void tsk_pvg_end_tsk(void) {
  uint32_t s = TSK_win_dsbl_int();
  // A task thread ends at its switch and never comes back; a host thread has no task to end.
  if (tsk_caller_is_task()) tsk_end(tsk_running());
  tsk_unlock(s);
}

// ---- services ----

// The calling task: on a task thread its own, whatever the ready list says meanwhile (a switch
// decided on another thread makes a new head before this thread has switched out); on a host
// or boot thread the running task as the ready list's head is now.
static tsk_tcb_type* caller() {
  tsk_tcb_type* t = tsk_thread_tcb();
  return t ? t : tsk_running_unlocked();
}

extern "C" uint32_t TSK_pvg_get_id(void) {
  tsk_tcb_type* c = caller();
  return c ? c->id : 0;
}

extern "C" uint32_t TSK_pvg_get_crit(void) {
  tsk_tcb_type* c = caller();
  return c && c->desc ? c->desc->cls : 0;
}

// Task states change under the lock on task threads, the tick and host threads: read them so.
static uint16_t state_of(uint32_t id) {
  uint32_t s = tsk_lock();
  uint16_t st = tsk_tcb[id].state;
  tsk_unlock(s);
  return st;
}

extern "C" uint16_t TSK_pvg_get_run_state(uint32_t id) { return id < TSK_TSK_CNT ? state_of(id) : 0; }

extern "C" bool TSK_pvg_running(uint32_t id) { return id < TSK_TSK_CNT && (state_of(id) & TSK_ST_RUNNING_MASK) != 0; }

extern "C" uint32_t TSK_pvg_get_timer(void) { return tsk_ms_counter; }

static uint32_t g_last_us;
extern "C" uint32_t TSK_pvg_get_us_timer(void) {
  g_last_us = tsk_now_us();
  return g_last_us;
}

extern "C" uint32_t TSK_pvg_get_mon_data(int32_t id, void* buf, uint32_t reset) {
  uint32_t s = tsk_lock();
  tsk_tcb_type* c = caller();
  if (id == -2 && c) id = static_cast<int32_t>(c->id);
  if (id < 0 || id >= TSK_TSK_CNT) {
    tsk_unlock(s);
    return TSK_INVALID;
  }
  tsk_tcb_type* t = &tsk_tcb[id];
  if (t == c) tsk_account(t);
  tsk_mon_type& m = tsk_mon[id];
  m.w[TSK_MON_CPU_MS] = t->cpu_ms;
  m.w[TSK_MON_CPU_US] = t->cpu_us;
  m.w[TSK_MON_PRIO] = t->cur_prio;
  if (mem_copy_to_user(buf, &m, sizeof m) != 0) {
    tsk_unlock(s);
    return TSK_NULL_PTR;
  }
  // Cleared after the copy, so a failed copy loses no maximum. Only the low byte of reset counts.
  if (reset & 0xFF)
    for (int w = TSK_MON_MAX_LOOP_MS; w <= TSK_MON_MAX_EVNT_US; ++w) m.w[w] = 0;
  tsk_unlock(s);
  return TSK_OK;
}

// Use of a region in 1/10000: the words from its low end that still hold the fill are unused.
static int32_t region_use(uint32_t addr, uint32_t size) {
  // A region of 4096 bytes with 3072 untouched gives 2500. A size without an address counts as
  // fully used.
  if (size == 0) return 0;
  if (!addr) return 10000;
  const auto* p = static_cast<const uint32_t*>(mem_host_ptr(addr));
  uint32_t untouched = 0;
  for (uint32_t i = 0; i < size / 4 && p[i] == STACK_FILL; ++i) untouched += 4;
  return static_cast<int32_t>(static_cast<uint64_t>(size - untouched) * 10000 / size);
}

static int32_t task_use(uint32_t id, bool data) {
  const tsk_desc_type& d = tsk_desc_tbl[id];
  if (!tsk_desc_used[id]) return 0;
  int32_t use = data ? region_use(d.data_addr, d.data_size) : region_use(static_cast<uint32_t>(d.stk_addr), d.stk_size);
  tsk_mon[id].w[data ? TSK_MON_DATA_USE : TSK_MON_STK_USE] = static_cast<uint32_t>(use);
  return use;
}

static uint32_t copy_name(void* buf, uint32_t id, uint32_t size) {
  const char* name = tsk_desc_used[id] && tsk_desc_tbl[id].name ? tsk_desc_tbl[id].name : "";
  uint32_t n = static_cast<uint32_t>(strlen(name)) + 1;
  if (n > size || mem_copy_to_user(buf, name, n) != 0) return 0;
  return n;
}

extern "C" uint32_t TSK_pvg_get_tsk_info(void* buf, uint32_t kind, uint32_t id, uint32_t size) {
  uint32_t result = 0;
  uint32_t s = tsk_lock();
  tsk_tcb_type* c = caller();
  switch (kind) {
    case 0:
      if (c) result = copy_name(buf, c->id, size);
      break;
    case 1:
      if (id < TSK_TSK_CNT) result = copy_name(buf, id, size);
      break;
    case 2:
    case 4: {
      if (size != TSK_TSK_CNT * 4) break;
      int32_t all[TSK_TSK_CNT];
      // Runs before the null check on buf, so these kinds refresh the usage words in the monitor
      // even without a buffer.
      for (uint32_t i = 0; i < TSK_TSK_CNT; ++i) all[i] = task_use(i, kind == 4);
      if (buf && mem_copy_to_user(buf, all, sizeof all) == 0) result = sizeof all;
      break;
    }
    case 3:
    case 5: {
      if (size != 4 || id >= TSK_TSK_CNT) break;
      int32_t use = task_use(id, kind == 5);
      if (mem_copy_to_user(buf, &use, 4) == 0) result = 4;
      break;
    }
    default:
      break;
  }
  tsk_unlock(s);
  return result;
}

// Signals the target, waits on its end queue and re-creates it once it is dormant. The result of
// the wait is not looked at; the target's state afterwards decides.
extern "C" uint32_t TSK_pvg_restart(uint32_t id, uint32_t start) {
  if (id >= TSK_TSK_CNT) return TSK_INVALID;
  uint32_t s = tsk_lock();
  tsk_tcb_type* c = caller();
  tsk_tcb_type* t = &tsk_tcb[id];
  if (c && tsk_flag_test(c, TSK_FLG_USER) && tsk_desc_used[id] && tsk_desc_tbl[id].cls < c->desc->cls) {
    tsk_unlock(s);
    return TSK_INVALID;
  }
  if (c == t) {
    tsk_unlock(s);
    return TSK_RESTART_SELF;
  }
  if (tsk_signal_send(t, 3, nullptr) != TSK_DORMANT && t->state != TSK_ST_DORMANT && c)
    tsk_block(c, &t->q_end, TSK_ST_TSK_END, -1);
  uint32_t result;
  if (t->desc && t->state == TSK_ST_DORMANT) {
    // Creation hands out a full budget, so the old one is put back; otherwise a restart would gain
    // the task CPU time. With nothing left it starts over budget, and the flag lets the next
    // refill restore its priority.
    int32_t budget = t->budget;
    tsk_create_tcb(id);
    if (t->desc->cpu_share != TSK_SHARE_UNLIMITED) {
      t->budget = budget;
      if (budget <= 0) {
        tsk_flag_set(t, TSK_FLG_OVR_BUDGET);
        t->base_prio = t->cur_prio = t->desc->ovr_prio;
      }
    }
    result = start ? tsk_evnt_send(c, id, TSK_EVNT_START, false) : TSK_OK;
  } else {
    result = c && c->sig_code ? TSK_SIGNALLED : TSK_NOT_CREATED;
  }
  tsk_unlock(s);
  return result;
}
