// The 98 named kernel semaphores with priority inheritance, hold limits and an access filter;
// semaphores in callers' storage; general wait queues.
#include <climits>
#include <cstring>

#include "mem_krnl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_smphr.h"
#include "utl_rpt.h"

// Each semaphore is a wait queue whose owner field names the holder, and a task links the
// semaphores it holds through held_next so that they can be found from the task. Reserving a free
// one links it to the caller; otherwise the caller blocks. Release, hold limit and forced release
// go through tsk_sem_handover, which makes the first waiter the owner before it runs. The reserve
// and release entry points take tsk_lock and check the service bit, then run sem_reserve or
// sem_release under that lock.
static const char SRC[] = "TSK_sem";

tsk_smphr_type tsk_smphr[TSK_SMPHR_CNT];

struct tsk_smphr_def_type {
  const char* name;
  int32_t table_ms;     // the hold limit is twice this
  uint8_t holders;      // TSK_SMPHR_CLS_*, TSK_SMPHR_KRNL
};

static constexpr tsk_smphr_def_type SMPHR_TBL[TSK_SMPHR_CNT] = {
#define TSK_SMPHR_DEF(number, name, table_ms, holders) {#name, table_ms, holders},
    TSK_SMPHR_TABLE(TSK_SMPHR_DEF)
#undef TSK_SMPHR_DEF
};

// The table lists every number once, in order.
constexpr bool smphr_numbers_in_order() {
  // SMPHR_TBL is indexed by semaphore number but does not store it, so position must equal number.
  // If the list went 4, 6, next would be 5 at the second entry and the build would stop.
  uint32_t next = 0;
#define TSK_SMPHR_NEXT(number, name, table_ms, holders) \
  if (number != next++) return false;
  TSK_SMPHR_TABLE(TSK_SMPHR_NEXT)
#undef TSK_SMPHR_NEXT
  return next == TSK_SMPHR_CNT;
}
static_assert(smphr_numbers_in_order());

// The access filter of the numbered calls: task libraries may use numbers 0 to 67 by class;
// 68 to 97 are the kernel's own. The one exception by task id: the test-code process's test
// runner (task 43) holds the registry's large-tag and cross-fill locks (94, 95) so that the
// registry tests can see a busy lock; no class is let through there.
static constexpr int32_t REG_LOCK_TESTERS[] = {43};
// tsk_passes_filter decides on the first range that contains the number, so ranges must not
// overlap. Number 70 falls in none and gets the default mask of zero, which matches no class.
static constexpr tsk_fltr_rng_type SMPHR_FLTR_RNG[] = {
    {0, 1, 0, 0, TSK_SMPHR_CLS_0_1, nullptr},
    {2, 7, 0, 0, TSK_SMPHR_CLS_0_2, nullptr},
    {8, 67, 0, 0, TSK_SMPHR_CLS_0_3, nullptr},
    {94, 95, 1, 0, TSK_SMPHR_KRNL, REG_LOCK_TESTERS},
};
// The leading 4 is the number of entries in SMPHR_FLTR_RNG and has to change with them; the
// compile-time check below walks the array and does not look at this count.
tsk_msg_fltr_type tsk_smphr_fltr = {4, 0, 0, SMPHR_FLTR_RNG};

// The filter lets exactly the table's holders through.
constexpr bool filter_matches_holders() {
  for (uint32_t n = 0; n < TSK_SMPHR_CNT; ++n) {
    uint32_t mask = TSK_SMPHR_KRNL;
    for (const tsk_fltr_rng_type& r : SMPHR_FLTR_RNG)
      if (n >= r.lo && n <= r.hi) mask = r.cls_mask;
    if (mask != SMPHR_TBL[n].holders) return false;
  }
  return true;
}
static_assert(filter_matches_holders());

// Clears owner, queue and held_next, so it may only run on a semaphore that nobody holds or waits
// for; otherwise the holder's list would be cut off at this entry.
static void sem_init(tsk_smphr_type* s, int32_t number, const char* name, int32_t limit_ms) {
  memset(static_cast<void*>(s), 0, sizeof *s);
  tsk_wq_init(&s->wq, nullptr, TSK_WQ_PRIO);
  s->name = name;
  s->limit_ms = limit_ms;
  s->number = number;
}

void tsk_sem_reset() {
  for (int32_t i = 0; i < TSK_SMPHR_CNT; ++i) {
    int32_t v = SMPHR_TBL[i].table_ms;
    // A negative table value means no hold limit; a value of 500 becomes a limit of 1000 ms.
    sem_init(&tsk_smphr[i], i, SMPHR_TBL[i].name, v < 0 ? -1 : 2 * v);
  }
}

static bool lacks(const tsk_tcb_type* t, uint32_t bit) { return !t || !t->desc || !(t->desc->svc_mask & bit); }

// ---- holding ----

static void held_push(tsk_tcb_type* t, tsk_smphr_type* s) {
  s->held_next = t->held;
  t->held = s;
  s->wq.owner = t;
  // The hold is measured on the holder's own cpu_ms, not on tsk_ms_counter, so it must start
  // afresh from the new holder's count at every handover.
  s->taken_cpu_ms = t->cpu_ms;
}

static void held_remove(tsk_tcb_type* t, tsk_smphr_type* s) {
  // pp points at the link, not the entry, so head and middle entries are unlinked alike: with A,
  // B, C in the list, removing B stores C in A's held_next. Release order is therefore free.
  for (tsk_smphr_type** pp = &t->held; *pp; pp = &(*pp)->held_next) {
    if (*pp == s) {
      *pp = s->held_next;
      break;
    }
  }
  s->held_next = nullptr;
}

// Ownership passes straight to the first waiter, so no other task can take the semaphore before
// that waiter runs. Call it with tsk_lock held and with the current owner as holder.
void tsk_sem_handover(tsk_smphr_type* s, tsk_tcb_type* holder) {
  held_remove(holder, s);
  tsk_tcb_type* w = s->wq.first;
  if (w) {
    tsk_wake(w, &s->wq, TSK_ST_READY);
    held_push(w, s);
    tsk_prio_recompute(w);
  } else {
    s->wq.owner = nullptr;
  }
  // This has to follow held_remove, so that the waiters of s no longer count towards the old
  // holder's priority.
  tsk_prio_recompute(holder);
}

void tsk_sem_release_all(tsk_tcb_type* t) {
  // Each handover unlinks the head, which moves t->held on; the counter bounds the loop should the
  // list be damaged.
  for (int n = 0; t->held && n <= TSK_SMPHR_CNT; ++n) tsk_sem_handover(t->held, t);
}

void tsk_sem_check_limits(tsk_tcb_type* t) {
  int n = 0;
  for (tsk_smphr_type* s = t->held; s; s = s->held_next) {
    if (++n > TSK_SMPHR_CNT) {
      UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "held semaphore list corrupt");
      return;
    }
    // With limit_ms 1000 and taken_cpu_ms 400, the semaphore is taken away once cpu_ms reaches
    // 1400.
    if (s->limit_ms < 0 || t->cpu_ms - s->taken_cpu_ms < static_cast<uint32_t>(s->limit_ms)) continue;
    tsk_sem_handover(s, t);
    tsk_signal_send(t, 5, s->name);
    // The handover has cleared s->held_next, so the walk cannot go on from here; a second overdue
    // semaphore waits for the next call.
    return;
  }
}

// ---- reserve and release ----

static uint32_t sem_reserve(tsk_smphr_type* s, int32_t timeout) {
  tsk_tcb_type* c = tsk_running();
  c->cpu_ms_last_wait = c->cpu_ms;
  tsk_tcb_type* holder = s->wq.owner;
  if (!holder) {
    held_push(c, s);
    return TSK_OK;
  }
  // Reservation does not nest: blocking here would leave the task waiting for itself.
  if (holder == c) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, s->name);
    return TSK_NOT_CREATED;
  }
  // A zero timeout only tries, so it returns before the wait counters are raised.
  if (timeout == 0) return TSK_BUSY;
  tsk_mon[c->id].w[TSK_MON_WAITS_SEM_QFULL] += 1;
  tsk_mon[holder->id].w[TSK_MON_WAITED_SEM_RPLY] += 1;
  // When the semaphore is handed over, tsk_sem_handover has already put s on this task's held
  // list, so nothing remains to be done after tsk_block.
  return tsk_block(c, &s->wq, TSK_ST_SMPHR, timeout);
}

static uint32_t sem_release(tsk_smphr_type* s) {
  tsk_tcb_type* c = tsk_running();
  c->cpu_ms_last_wait = c->cpu_ms;
  if (s->wq.owner != c) return TSK_NOT_HOLDER;
  tsk_sem_handover(s, c);
  tsk_preempt_check();
  return TSK_OK;
}

static uint32_t sem_stats(const tsk_smphr_type* s, void* buf) {
  // A free semaphore reports these initial values. One held by task 12 with two waiters gives 3,
  // the cpu_ms used since it was taken, 12, and 1 only if task 12 is asking.
  uint32_t out[4] = {0, 0, 0xFFFFFFFFu, 0};
  const tsk_tcb_type* holder = s->wq.owner;
  if (holder) {
    uint32_t waiters = 0;
    for (const tsk_tcb_type* w = s->wq.first; w; w = w->wq_next) ++waiters;
    out[0] = waiters + 1;
    out[1] = holder->cpu_ms - s->taken_cpu_ms;
    out[2] = holder->id;
    out[3] = holder == tsk_running() ? 1 : 0;
  }
  return mem_copy_to_user(buf, out, sizeof out) == 0 ? TSK_OK : TSK_NULL_PTR;
}

// Runs op on semaphore n for the caller after the number and service-bit checks.
template <typename Op>
static uint32_t with_numbered(uint32_t n, uint32_t bit, bool filtered, Op op) {
  if (n >= TSK_SMPHR_CNT) return TSK_INVALID;
  uint32_t saved = tsk_lock();
  tsk_tcb_type* c = tsk_running();
  uint32_t r;
  if (lacks(c, bit) || (filtered && !tsk_passes_filter(&tsk_smphr_fltr, n, c->id)))
    r = TSK_NOT_PERMITTED;
  else
    r = op(&tsk_smphr[n]);
  tsk_unlock(saved);
  return r;
}

extern "C" uint32_t TSK_pvg_reserve_smphr(uint32_t n, int32_t timeout) {
  return with_numbered(n, TSK_SVC_RESERVE_SMPHR, true, [&](tsk_smphr_type* s) { return sem_reserve(s, timeout); });
}

extern "C" uint32_t TSK_pvg_reserve_avbl_smphr(uint32_t n) { return TSK_pvg_reserve_smphr(n, 0); }

// Releasing needs no access check: only the holder can release, and a kernel service may have
// taken the semaphore for the caller without one.
extern "C" uint32_t TSK_pvg_release_smphr(uint32_t n) {
  return with_numbered(n, TSK_SVC_RELEASE_SMPHR, false, [](tsk_smphr_type* s) { return sem_release(s); });
}

extern "C" uint32_t tsk_smphr_reserve_krnl(uint32_t n, int32_t timeout) {
  return with_numbered(n, TSK_SVC_RESERVE_SMPHR, false, [&](tsk_smphr_type* s) { return sem_reserve(s, timeout); });
}

// A true result means the caller may go on; *held is true only if this call took the semaphore,
// not when the caller already held it or is no scheduled task.
extern "C" bool tsk_smphr_take_for_task(uint32_t n, int32_t timeout, bool* held) {
  *held = false;
  if (!tsk_caller_is_sched_task()) return true;
  if (n >= TSK_SMPHR_CNT) return false;
  if (tsk_sem_is_holder(&tsk_smphr[n])) return true;
  if (tsk_smphr_reserve_krnl(n, timeout) != TSK_OK) return false;
  *held = true;
  return true;
}

extern "C" void tsk_smphr_give_for_task(uint32_t n, bool held) {
  if (held) tsk_smphr_release_krnl(n);
}

extern "C" uint32_t tsk_smphr_release_krnl(uint32_t n) {
  return with_numbered(n, TSK_SVC_RELEASE_SMPHR, false, [](tsk_smphr_type* s) { return sem_release(s); });
}

extern "C" uint32_t TSK_pvg_get_smphr_stats(uint32_t n, void* buf) {
  if (n >= TSK_SMPHR_CNT) return TSK_INVALID;
  if (!buf) return TSK_NULL_PTR;
  uint32_t saved = tsk_lock();
  uint32_t r = sem_stats(&tsk_smphr[n], buf);
  tsk_unlock(saved);
  return r;
}

// ---- semaphores in callers' storage ----

extern "C" uint32_t tsk_sem_init_obj(tsk_smphr_type* s, int32_t limit_ms, const char* name) {
  // A zero limit would count as exceeded at the first check, even with no processor time used; a
  // negative one switches the limit off.
  if (!s || limit_ms == 0) return TSK_INVALID;
  uint32_t saved = tsk_lock();
  sem_init(s, -1, name, limit_ms);
  tsk_unlock(saved);
  return TSK_OK;
}

template <typename Op>
static uint32_t with_object(tsk_smphr_type* s, uint32_t bit, Op op) {
  if (!s) return TSK_NULL_PTR;
  uint32_t saved = tsk_lock();
  uint32_t r = lacks(tsk_running(), bit) ? TSK_NOT_PERMITTED : op(s);
  tsk_unlock(saved);
  return r;
}

extern "C" uint32_t tsk_sem_reserve_obj(tsk_smphr_type* s, int32_t timeout) {
  return with_object(s, TSK_SVC_RESERVE_SMPHR, [&](tsk_smphr_type* x) { return sem_reserve(x, timeout); });
}

extern "C" uint32_t tsk_sem_release_obj(tsk_smphr_type* s) {
  return with_object(s, TSK_SVC_RELEASE_SMPHR, [](tsk_smphr_type* x) { return sem_release(x); });
}

extern "C" uint32_t tsk_sem_get_stats_obj(tsk_smphr_type* s, void* buf) {
  if (!s) return TSK_INVALID;
  if (!buf) return TSK_NULL_PTR;
  uint32_t saved = tsk_lock();
  uint32_t r = sem_stats(s, buf);
  tsk_unlock(saved);
  return r;
}

extern "C" bool tsk_sem_is_holder(tsk_smphr_type* s) {
  if (!s) return false;
  uint32_t saved = tsk_lock();
  bool r = s->wq.owner && s->wq.owner == tsk_running();
  tsk_unlock(saved);
  return r;
}

// ---- general wait queues ----

extern "C" void tsk_wait_q_init(tsk_wait_q_type* q, uint32_t flags) {
  if (!q) return;
  uint32_t saved = tsk_lock();
  tsk_wq_init(q, nullptr, flags & TSK_WQ_PRIO);
  tsk_unlock(saved);
}

extern "C" uint32_t tsk_wait_q_wait(tsk_wait_q_type* q, const uint32_t* smphrs, uint32_t count, int32_t timeout) {
  if (!q || (count && !smphrs)) return TSK_NULL_PTR;
  uint32_t saved = tsk_lock();
  tsk_tcb_type* c = tsk_running();
  uint8_t base = c->base_prio, cur = c->cur_prio;
  // sem_release ends in a preemption check and recomputes the priority from the base. Priority 0
  // in both fields keeps the caller running until it is queued on q, so a wake-up sent by the next
  // holder is not missed.
  c->base_prio = c->cur_prio = 0;
  for (uint32_t i = 0; i < count; ++i)
    if (smphrs[i] < TSK_SMPHR_CNT) sem_release(&tsk_smphr[smphrs[i]]);
  c->base_prio = base;
  c->cur_prio = cur;
  tsk_prio_recompute(c);
  uint32_t r = tsk_block(c, q, TSK_ST_WAIT_Q, timeout);
  tsk_unlock(saved);
  // The semaphores are taken back in array order whatever tsk_block returned, and outside the lock
  // because each reserve call takes it itself.
  for (uint32_t i = 0; i < count; ++i) tsk_smphr_reserve_krnl(smphrs[i], -1);
  return r;
}

extern "C" uint32_t tsk_wait_q_wake(tsk_wait_q_type* q, uint32_t n) {
  if (!q) return TSK_NULL_PTR;
  uint32_t saved = tsk_lock();
  // The loop relies on tsk_wake taking the task off q, so each pass sees a new first waiter; n may
  // exceed the number waiting.
  for (uint32_t i = 0; i < n && q->first; ++i) tsk_wake(q->first, q, TSK_ST_READY);
  tsk_preempt_check();
  tsk_unlock(saved);
  return TSK_OK;
}

// Shutdown preparation: the task runs first, without a budget limit per period, holding nothing.
// The priority is set again after the releases, which recompute it from the waiters.
extern "C" void tsk_make_unbounded_task(tsk_tcb_type* t) {
  if (!t) return;
  uint32_t saved = tsk_lock();
  t->base_prio = t->cur_prio = 0;
  t->budget_per_window = INT32_MAX;
  tsk_sem_release_all(t);
  t->base_prio = t->cur_prio = 0;
  tsk_unlock(saved);
}

extern "C" void tsk_make_unbounded(void) {
  uint32_t saved = tsk_lock();
  tsk_tcb_type* c = tsk_caller_is_task() ? tsk_running() : nullptr;
  tsk_make_unbounded_task(c);
  tsk_unlock(saved);
}

extern "C" void tsk_seize_cpu(void) {
  uint32_t saved = tsk_lock();
  tsk_tcb_type* c = tsk_running();
  if (c) {
    c->base_prio = c->cur_prio = 0;
    c->budget = INT_MAX;
    tsk_flag_clr(c, TSK_FLG_USER);
    tsk_sem_release_all(c);
    c->base_prio = c->cur_prio = 0;
  }
  tsk_unlock(saved);
}
