// The kernel's thread layer: the interrupt lock, the switch between task threads, task thread
// creation and end, the 1 ms timer thread and shutdown.
//
// Only the task whose thread holds the processor runs task code. A switch made on that thread
// resumes the next thread and parks itself. A switch decided on another thread (the timer
// thread's tick, a host thread) only asks the running thread to switch out: it does so at its
// next safe point, its next taking or release of the interrupt lock, or on the next tick.
#include <atomic>
#include <sched.h>

#include "plat_fpe.h"
#include "plat_thread.h"
#include "plat_timer.h"
#include "sim_host.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_sch_starts.h"
#include "utl_rpt.h"

static const char SRC[] = "tsk_win";

static std::atomic<uint32_t> g_owner{0};     // interrupt-lock owner (plat_self_id), 0 = free
// Read on every interrupt lock: initial-exec, an offset from the thread pointer instead of a
// call into the dynamic loader (the kernel library is loaded with the program, never opened later).
static thread_local tsk_thrd_type* tls_rec __attribute__((tls_model("initial-exec")));  // the calling thread's task record
static thread_local uint8_t tls_host_enbl __attribute__((tls_model("initial-exec"))) = 1;
static thread_local uint32_t tls_self_id __attribute__((tls_model("initial-exec")));  // plat_self_id, once known
static thread_local bool tls_in_ticks __attribute__((tls_model("initial-exec")));  // running the kernel's ticks

// The calling thread's plat_self_id (which never changes for a thread), without the call.
static inline uint32_t self_id() {
  uint32_t id = tls_self_id;
  if (!id) id = tls_self_id = plat_self_id();
  return id;
}
static std::atomic<uint32_t> g_timer_id{0};
static std::atomic<plat_timer*> g_timer{nullptr};
static std::atomic<bool> g_timer_stop{false};
// The timer thread's next wake-up is put off beyond the next tick (see put_off_next_tick).
static std::atomic<bool> g_quiet{false};
static std::atomic<uint32_t> g_wakers{0};   // threads that arm the timer thread's wake-up
// The task whose thread holds the processor. Changed under the interrupt lock; a task thread
// also reads it without the lock to learn whether it is the one that runs.
static std::atomic<tsk_tcb_type*> g_phys{nullptr};
// The background task's thread while it sleeps away from the kernel (tsk_win_idle_sleep); null
// otherwise. Set and cleared by that thread, read by the switches, all under the lock.
static std::atomic<tsk_thrd_type*> g_away{nullptr};
static uint32_t g_wake[100];
static bool g_wake_set[100];
static int32_t g_scale_acc;

std::atomic<uint8_t> TSK_sch_running;
std::atomic<uint32_t> TSK_sch_starts;

// ---- the interrupt lock ----

// A task thread that is being ended while it waits here holds nothing yet: it ends at once.
// (Waiting in the scheduler's yield most of the time, it would seldom be at a safe point when
// the ending signal comes, and could outlive the start that ended it.) One that was given up on
// while it ran outside the kernel's reach, and is left detached, ends here too, before it takes
// the lock of the start that came after it.
static void lock_raw() {
  uint32_t me = self_id();
  uint32_t expected = 0;
  if (tls_rec && plat_thread_exit_pending()) plat_thread_exit();
  while (!g_owner.compare_exchange_weak(expected, me, std::memory_order_acquire)) {
    expected = 0;
    if (plat_thread_exit_pending()) plat_thread_exit();
    sched_yield();
  }
}

static void unlock_raw() { g_owner.store(0, std::memory_order_release); }

static void hand_lock_to(plat_thread* t) { g_owner.store(plat_thread_uid(t), std::memory_order_release); }

// A thread woken by a switch on another task's thread was handed the lock; one woken from the
// boot, tick or a host thread takes it itself.
static void take_lock_after_park() {
  if (g_owner.load(std::memory_order_acquire) != self_id()) lock_raw();
}

static uint32_t take_wake_result(uint32_t id) {
  uint32_t r = g_wake_set[id] ? g_wake[id] : 0;
  g_wake_set[id] = false;
  g_wake[id] = 0;
  return r;
}

static void store_wake_result(uint32_t id, uint32_t r) {
  if (g_wake_set[id]) return;
  g_wake[id] = r;
  g_wake_set[id] = true;
}

static void complete_pending_switch();
static void put_off_next_tick();

// True when the task's thread is away in the background task's sleep: the processor is given
// to it, or taken from it, without waking the thread.
static bool is_away(const tsk_tcb_type* t) {
  tsk_thrd_type* a = g_away.load(std::memory_order_relaxed);
  return a && t && a->tcb == t;
}

// Lets the thread of the task that now holds the processor run, unless it sleeps away.
static void resume_thread_of(tsk_tcb_type* t) {
  if (!is_away(t)) plat_thread_resume(tsk_thrd[t->id].thread);
}

// The processor goes from the background task, asleep away from the kernel, to `in`: its thread
// runs and takes the lock itself; the sleeping thread learns of it when it wakes.
static void switch_from_away(tsk_tcb_type* in) {
  g_phys = in;
  resume_thread_of(in);
}

// Parks the calling task thread after handing the processor to `in`; returns its wake result
// once it runs again. Called with the lock held; returns with the lock held.
static uint32_t switch_out_self(tsk_thrd_type* cur, tsk_tcb_type* in) {
  tsk_tcb_type* me = cur->tcb;
  if (in == me) return take_wake_result(me->id);
  g_phys = in;
  put_off_next_tick();   // idle from now, when `in` is the background task
  // The background task asleep away from the kernel keeps sleeping: it holds the processor.
  plat_thread* next = is_away(in) ? nullptr : tsk_thrd[in->id].thread;
  plat_thread* self = cur->thread;
  plat_no_preempt_enter();
  if (cur->exit) take_wake_result(me->id);
  else plat_thread_mark_parked(self);
  // The lock goes straight to the next thread, which finds it taken for it when it wakes: it
  // neither spins for it nor can be ended by anyone before it runs.
  if (next)
    hand_lock_to(next);
  else
    unlock_raw();
  if (next) plat_thread_resume(next);
  if (cur->exit) {
    cur->int_enbl = 1;
    plat_thread_exit();
  }
  plat_thread_park(self);
  take_lock_after_park();
  plat_no_preempt_leave();
  uint32_t r = take_wake_result(me->id);
  complete_pending_switch();
  return r;
}

// The calling thread lost the processor while it was outside the kernel: switch out now.
static void complete_pending_switch() {
  tsk_thrd_type* cur = tls_rec;
  if (!cur || cur->tcb != g_phys || !g_phys) return;
  if (tsk_rdy_head != g_phys || cur->exit) {
    switch_out_self(cur, tsk_rdy_head);
    take_wake_result(cur->tcb->id);
  }
}

extern "C" uint32_t TSK_win_dsbl_int(void) {
  uint32_t me = self_id();
  if (g_owner.load(std::memory_order_acquire) != me) {
    lock_raw();
    complete_pending_switch();
  }
  if (tls_rec) {
    uint32_t was = tls_rec->int_enbl;
    tls_rec->int_enbl = 0;
    return was;
  }
  if (me == g_timer_id.load()) return 0;
  uint32_t was = tls_host_enbl;
  tls_host_enbl = 0;
  return was;
}

extern "C" void TSK_win_enbl_int(void) {
  uint32_t me = self_id();
  bool owner = g_owner.load(std::memory_order_acquire) == me;
  if (owner) complete_pending_switch();
  unlock_raw();
  if (tls_rec)
    tls_rec->int_enbl = 1;
  else if (me != g_timer_id.load())
    tls_host_enbl = 1;
  if (!owner) UTL_rpt_err(SRC, __LINE__, UTL_RPT_DEBUG, "interrupt lock released by a non-owner");
}

uint32_t tsk_lock() { return TSK_win_dsbl_int(); }
void tsk_unlock(uint32_t saved) {
  if (saved == 1) TSK_win_enbl_int();
}

static void switch_at_safe_point();

// The calling thread is the task thread that holds the processor. A switch decided on another
// thread (the tick or a host thread made a higher task ready) that this thread has not taken yet
// is taken here, so the caller goes on as the running task: without the lock held the thread
// switches out now and answers once it runs again; with the lock held the switch waits for its
// release and the thread still holds the processor.
bool tsk_caller_is_task() {
  tsk_thrd_type* cur = tls_rec;
  if (!cur || cur->tcb != g_phys.load(std::memory_order_acquire)) return false;
  if (cur->tcb != tsk_running_unlocked()) switch_at_safe_point();
  return cur->tcb == g_phys.load(std::memory_order_acquire);
}

tsk_tcb_type* tsk_thread_tcb() { return tls_rec ? tls_rec->tcb : nullptr; }

tsk_tcb_type* tsk_win_processor_holder() { return g_phys.load(std::memory_order_acquire); }

// ---- preemption by signal ----

static bool may_switch_now() {
  return tls_rec && tls_rec->int_enbl && g_owner.load() != plat_self_id();
}

static void switch_at_safe_point() {
  uint32_t s = TSK_win_dsbl_int();
  tsk_unlock(s);
}

// ---- the switch ----

uint32_t tsk_switch(tsk_tcb_type* out, tsk_tcb_type* in, uint32_t result) {
  (void)out;
  if (in->id != 0) tsk_win_tick_wake();   // a task runs: the ticks count again
  uint32_t id = in->id;
  tsk_thrd_type* cur = tls_rec;
  if (cur && cur->tcb == g_phys && g_phys) {
    if (in == cur->tcb) return result;
    store_wake_result(id, result);
    return switch_out_self(cur, in);
  }
  // Not on the thread that holds the processor (boot, tick, host thread).
  if (!g_phys) {
    store_wake_result(id, result);
    g_phys = in;
    resume_thread_of(in);
  } else if (g_phys != in) {
    store_wake_result(id, result);
    // A switch decided by a tick is asked for once, when the ticks are done (run_ticks): asked
    // now, the woken thread would only wait for the lock the ticks hold, and be asked again.
    if (tls_in_ticks) return 0;
    if (is_away(g_phys))
      switch_from_away(in);
    else
      plat_thread_preempt(tsk_thrd[g_phys.load()->id].thread);
  }
  return 0;
}

// ---- task threads ----

static void task_thread_main(void* arg) {
  auto* rec = static_cast<tsk_thrd_type*>(arg);
  tls_rec = rec;
  plat_fpe_apply();
  // Results stored for this id before its thread first ran belong to no blocked service.
  take_lock_after_park();
  take_wake_result(rec->id);
  unlock_raw();
  tsk_entry_type entry = rec->tcb->desc ? rec->tcb->desc->entry : nullptr;
  if (entry) entry();
  tsk_pvg_end_tsk();
  plat_thread_exit();
}

void tsk_thread_kill(uint32_t id) {
  tsk_thrd_type* rec = &tsk_thrd[id];
  if (!rec->thread) return;
  if (rec == tls_rec) {
    rec->exit = 1;       // ends at its switch
    return;
  }
  if (tsk_tcb_type* p = g_phys.load(); p && p->id == id) g_phys = nullptr;
  if (g_away.load() == rec) g_away.store(nullptr);
  plat_thread_terminate(rec->thread);
  rec->thread = nullptr;
  rec->os_id = 0;
  take_wake_result(id);
}

void tsk_thread_create(tsk_tcb_type* t) {
  uint32_t id = t->id;
  tsk_thrd_type* rec = &tsk_thrd[id];
  if (rec->thread && rec != tls_rec) tsk_thread_kill(id);
  if (rec == tls_rec) {
    // Re-creating the calling task's own thread cannot happen through the services; refuse.
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "task re-creates its own thread");
    return;
  }
  rec->tcb = t;
  rec->id = id;
  rec->exit = 0;
  rec->int_enbl = 1;
  take_wake_result(id);
  rec->thread = plat_thread_create(t->desc && t->desc->name ? t->desc->name : "task", task_thread_main, rec);
  rec->os_id = plat_thread_os_id(rec->thread);
  if (!rec->thread) UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "task thread not created");
}

// ---- the background task's sleep ----

// Back from its sleep, the background task's thread found another task holding the processor:
// it parks until a switch gives the processor back to it. Called and returns with the lock held.
static void wait_for_processor(tsk_thrd_type* me) {
  plat_thread* self = me->thread;
  plat_no_preempt_enter();
  plat_thread_mark_parked(self);
  unlock_raw();
  plat_thread_park(self);
  take_lock_after_park();
  plat_no_preempt_leave();
  take_wake_result(me->id);
}

static int64_t mono_ms() {
  struct timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The background task never waits on the kernel; between its looks it sleeps on the host. The
// sleep is spent away from the kernel: a task made ready meanwhile takes the processor without
// waking this thread, and gives it back by recording the switch alone, so a task that runs for
// a tick wakes one thread, not three. On waking, the thread goes on at once when it holds the
// processor, else parks until it gets it back. Other callers sleep as SIM_sleep does.
void tsk_win_idle_sleep(uint32_t ms) {
  tsk_thrd_type* me = tls_rec;
  if (!me || !me->thread || me->id != 0) {
    plat_sleep_ms(ms);
    return;
  }
  const int64_t end = mono_ms() + ms;
  uint32_t saved = TSK_win_dsbl_int();
  for (;;) {
    complete_pending_switch();   // a task made ready meanwhile runs first
    int64_t left = end - mono_ms();
    if (left <= 0 || me->exit) break;
    g_away.store(me);
    me->int_enbl = 1;
    unlock_raw();
    plat_wait_poke_ms(static_cast<uint32_t>(left));
    lock_raw();   // ends the thread here when it is being ended
    me->int_enbl = 0;
    g_away.store(nullptr);
    if (g_phys.load() != me->tcb) wait_for_processor(me);
  }
  tsk_unlock(saved);
}

// ---- timer thread ----

extern "C" uint32_t tsk_win_ticks_due(int32_t scale) {
  g_scale_acc += scale;
  uint32_t n = 0;
  while (g_scale_acc > 0) {
    g_scale_acc -= 100;
    ++n;
  }
  return n;
}

static void run_ticks(uint32_t n) {
  tls_in_ticks = true;
  for (uint32_t i = 0; i < n; ++i) {
    lock_raw();
    tsk_tick();
    unlock_raw();
  }
  tls_in_ticks = false;
  // A switch that the running thread has not taken yet is asked for: the ticks' own, and one
  // asked for earlier whose request the thread missed.
  lock_raw();
  tsk_tcb_type* phys = g_phys.load();
  if (phys && phys != tsk_rdy_head && tsk_rdy_head && is_away(phys))
    switch_from_away(tsk_rdy_head);
  else if (phys && phys != tsk_rdy_head && tsk_thrd[phys->id].thread)
    plat_thread_preempt(tsk_thrd[phys->id].thread);
  unlock_raw();
}

// The timer thread sleeps through ticks that can do nothing: while only the background task is
// ready and runs (it never waits on the kernel's clock), a tick does nothing but count until the
// first timer record falls due. Its next wake-up is put off to that tick whenever the kernel
// becomes idle (after the timer thread's own ticks, and when a task switches to the background
// task); the ticks slept through run at once when it wakes, so the clock stays where real time
// is. Anything that makes a task ready or arms a timer record brings the wake-up back to the next
// tick (tsk_win_tick_wake). Not at another time scale. All of it under the interrupt lock.
static void put_off_next_tick() {
  tsk_tcb_type* phys = g_phys.load();
  if (!phys || phys->id != 0 || tsk_rdy_head != phys || g_timer_stop.load()) return;
  if (!tsk_port_started || !tsk_dispatched || SIM_get_timescale() != 100) return;
  int32_t due_in = tsk_timr_list ? static_cast<int32_t>(tsk_timr_list->due - tsk_ms_counter) : PLAT_TIMER_QUIET_MAX;
  if (due_in <= 1) return;
  g_wakers.fetch_add(1);
  if (plat_timer* t = g_timer.load()) {
    plat_timer_wake_at(t, static_cast<uint32_t>(due_in));
    g_quiet.store(true);
  }
  g_wakers.fetch_sub(1);
}

static void after_ticks(plat_timer*, void*) {
  lock_raw();
  g_quiet.store(false);   // the thread armed itself for the next tick
  put_off_next_tick();
  unlock_raw();
}

void tsk_win_tick_wake() {
  if (!g_quiet.load(std::memory_order_relaxed)) return;
  g_quiet.store(false);
  g_wakers.fetch_add(1);
  plat_timer_wake_at(g_timer.load(), 1);
  g_wakers.fetch_sub(1);
}

static bool on_timer_event(void*) {
  if (g_timer_stop.load()) return false;
  if (!g_timer_id.load()) g_timer_id.store(plat_self_id());
  if (!tsk_port_started || !tsk_dispatched) return true;
  // Awake: the thread arms its next wake-up itself once these ticks have run (after_ticks), so
  // the tasks that its ticks make ready need not bring it back to the next tick.
  g_quiet.store(false, std::memory_order_relaxed);
  run_ticks(tsk_win_ticks_due(SIM_get_timescale()));
  return true;
}

extern "C" void tsk_win_step_ticks(uint32_t n) {
  uint32_t was = tls_host_enbl;
  tls_host_enbl = 0;
  run_ticks(n);
  tls_host_enbl = static_cast<uint8_t>(was);
}

static void stop_timer() {
  plat_timer* t = g_timer.load();
  if (!t) return;
  g_timer_stop.store(true);
  // Out of the wakers' reach first, and gone once none of them still holds it.
  g_timer = nullptr;
  g_quiet.store(false);
  while (g_wakers.load() != 0) sched_yield();
  plat_timer_stop(t);
  g_timer_id.store(0);
}

// ---- reset and shutdown ----

static void end_all_threads_but_mine() {
  for (uint32_t id = 0; id < TSK_TSK_CNT; ++id)
    if (tsk_thrd[id].thread && &tsk_thrd[id] != tls_rec) tsk_thread_kill(id);
}

void tsk_win_reset() {
  stop_timer();
  end_all_threads_but_mine();
  for (uint32_t id = 0; id < TSK_TSK_CNT; ++id) {
    if (&tsk_thrd[id] == tls_rec) continue;
    tsk_thrd[id] = tsk_thrd_type{};
  }
  for (uint32_t i = 0; i < 100; ++i) {
    g_wake[i] = 0;
    g_wake_set[i] = false;
  }
  g_phys = nullptr;
  g_away.store(nullptr);
  g_scale_acc = 0;
  plat_preempt_install(may_switch_now, switch_at_safe_point);
  plat_own_code_add(reinterpret_cast<const void*>(&tsk_win_reset));
}

void tsk_win_start_timer() {
  g_timer_stop.store(false);
  g_timer = plat_timer_start_armed("timer_irq", on_timer_event, after_ticks, nullptr);
  tsk_port_started = true;
}

extern "C" void TSK_win_shutdown(void) {
  if (!tsk_port_started) return;
  stop_timer();
  lock_raw();
  end_all_threads_but_mine();
  // A task thread that shuts down goes on alone: no other task runs again, so a switch left
  // pending for one (a tick or a host thread made it ready) is dropped rather than handed to a
  // thread that is gone.
  g_phys = nullptr;
  tsk_port_started = false;
  unlock_raw();
}
