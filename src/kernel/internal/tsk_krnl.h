// Kernel-internal state of the task kernel: task control blocks, wait queues, semaphores,
// timers, the process table and the operations that the task modules and the other kernel
// subsystems share. Everything here is touched only under the interrupt lock.
#pragma once
#include <atomic>
#include <cstdint>

#include "krnl_bind.h"
#include "tsk_pvg.h"
#include "tsk_types.h"

struct plat_thread;
struct tsk_tcb_type;

// Task states.
enum : uint16_t {
  TSK_ST_DORMANT = 0x1,
  TSK_ST_READY = 0x2,
  TSK_ST_CREATED = 0x4,
  TSK_ST_SIGNALLED = 0x8,
  TSK_ST_SLEEP = 0x10,
  TSK_ST_REMOVED = 0x20,
  TSK_ST_EVNT = 0x40,
  TSK_ST_SMPHR = 0x100,
  TSK_ST_TSK_END = 0x200,
  TSK_ST_Q_FULL = 0x400,
  TSK_ST_REPLY = 0x800,
  TSK_ST_WAIT_Q = 0xF00,
  TSK_ST_TIMEOUT = 0x1000,
  TSK_ST_RUNNING_MASK = 0xF32,
};

// Control-block flags.
enum : uint8_t { TSK_FLG_OVR_BUDGET = 0x1, TSK_FLG_USER = 0x2 };

// Timer kinds.
enum : uint32_t {
  TSK_TIMR_WINDOW = 0,
  TSK_TIMR_PERIODIC = 1,
  TSK_TIMR_SCHED = 2,
  TSK_TIMR_SLEEP = 3,
  TSK_TIMR_TIMEOUT = 4,
};

// A timer is due when (counter - due) is below this many milliseconds.
enum : uint32_t { TSK_TIMR_DUE_SPAN = 600000 };

struct tsk_timr_type {
  tsk_timr_type* next;      // timer list, or the free list of scheduled events
  tsk_tcb_type* owner;
  uint32_t due;
  uint32_t kind;
  uint32_t arg;             // period, or event bits
  bool armed;
};

enum : uint32_t { TSK_WQ_PRIO = 0x4 };

struct tsk_wait_q_type {
  tsk_tcb_type* first;
  tsk_tcb_type* last;
  tsk_tcb_type* owner;      // semaphore holder, or the task whose queue this is
  uint32_t flags;           // TSK_WQ_PRIO: ordered by priority, else FIFO
};

struct tsk_smphr_type {
  tsk_smphr_type* held_next;   // owner's list of held semaphores
  tsk_wait_q_type wq;          // owner field: the holder
  const char* name;
  int32_t limit_ms;            // of the holder's CPU time; -1 = none
  uint32_t taken_cpu_ms;
  int32_t number;              // 0..97, -1 for semaphores in callers' storage
};

// Kernel side of a synchronous request (one per sender task).
struct tsk_rqst_krnl_type {
  tsk_rqst_type* user_blk;     // the caller's block
  tsk_rqst_type blk;           // kernel copy
  tsk_reply_type reply;        // kernel copy of the reply descriptor
  uint32_t msg_size;
  uint32_t reply_size;         // bytes delivered
  uint8_t buf[TSK_RQST_MAX];   // message, then the reply behind it
};

struct tsk_tcb_type {
  tsk_tcb_type* rdy_next;
  uint32_t events;
  uint32_t sig_code;
  const char* sig_text;
  uint8_t base_prio;
  uint8_t cur_prio;
  uint16_t state;
  uint8_t flags;
  tsk_wait_q_type q_full;      // FIFO: senders waiting for a free slot here
  tsk_wait_q_type q_reply;     // ordered: requesters waiting for this task's reply
  uint32_t ring_depth, ring_mask, ring_wr, ring_rd;
  uint8_t* ring;
  tsk_rqst_krnl_type* rqst;    // the request this task sent and waits on
  uint32_t rsvd_word;
  tsk_smphr_type* held;
  uint32_t id;
  tsk_timr_type tm_window;     // kind 0
  tsk_timr_type tm_period;     // kind 1
  tsk_timr_type tm_wait;       // kinds 3 and 4
  uint32_t evnt_ret_cpu_us;    // CPU time at the last return from an event wait
  uint32_t evnt_ret_ms;        // millisecond counter at that return
  uint32_t acct_stamp_us;
  uint32_t cpu_us;             // remainder below 1000
  uint32_t cpu_ms;
  int32_t budget;
  int32_t budget_per_window;
  uint32_t cpu_ms_last_wait;
  tsk_wait_q_type* wq;         // the wait queue this task waits in
  tsk_tcb_type* wq_next;
  tsk_tcb_type* wq_prev;
  uint32_t wq_enter_us;
  tsk_wait_q_type q_end;       // ordered: tasks waiting for this one to end
  tsk_desc_type* desc;
  tsk_timr_type sched[TSK_SCHD_EVNT_CNT];
  tsk_timr_type* sched_free;
  uint32_t sched_free_cnt;
  uint32_t evnt_wait_us;       // when the current event wait began
  bool in_rdy;                 // linked in the ready list
  tsk_rqst_krnl_type rqst_buf;
};

// Thread record of one task id.
struct tsk_thrd_type {
  tsk_tcb_type* tcb;
  plat_thread* thread;
  uint32_t id;
  uint32_t os_id;
  uint8_t int_enbl;            // 1 while the task does not hold the interrupt lock
  uint8_t exit;                // the thread ends at its next switch
  // The process the task acts for, set when it is dispatched. Read by its own thread only: a
  // switch decided on another thread changes tsk_cur_proc before this thread has switched out.
  // A dispatch on another thread may write it while the task runs: relaxed atomic accesses only.
  uint32_t proc;
};

// ---- kernel tables (tsk_init) ----
extern tsk_tcb_type* tsk_tcb;                // [TSK_TSK_CNT]
extern tsk_mon_type tsk_mon[TSK_TSK_CNT];
extern tsk_desc_type tsk_desc_tbl[TSK_TSK_CNT];
extern bool tsk_desc_used[TSK_TSK_CNT];
extern tsk_thrd_type tsk_thrd[TSK_TSK_CNT];
extern tsk_smphr_type tsk_smphr[TSK_SMPHR_CNT];
extern tsk_msg_fltr_type tsk_smphr_fltr;

// ---- kernel-wide state ----
extern tsk_tcb_type* tsk_rdy_head;           // the running task
// The kernel's millisecond count: stepped by the tick, read by task and host threads without the lock.
extern std::atomic<uint32_t> tsk_ms_counter;
extern bool tsk_in_tick;
// Read by the timer thread without the lock.
extern std::atomic<bool> tsk_port_started;
extern std::atomic<bool> tsk_dispatched;
// Set when the background task first runs and the scheduler flag is raised; a caller that clears
// the flag later still has the kernel's clock counting.
extern std::atomic<bool> tsk_sch_started;
extern uint32_t tsk_cur_proc;                // the process of the last dispatch
// The process of the caller: on a task thread its own task's, on a host or boot thread the
// process of the last dispatch.
uint32_t tsk_caller_proc();

inline bool tsk_has_desc(uint32_t id) { return id < TSK_TSK_CNT && tsk_desc_used[id]; }
// Links of the ready list are stored whole: a host thread reads the head without the lock.
inline void tsk_rdy_link_set(tsk_tcb_type** link, tsk_tcb_type* t) {
  std::atomic_ref<tsk_tcb_type*>(*link).store(t, std::memory_order_release);
}
inline tsk_tcb_type* tsk_running_unlocked() {
  return std::atomic_ref<tsk_tcb_type*>(tsk_rdy_head).load(std::memory_order_acquire);
}
// The running task; task threads also ask it outside the lock, so it is read whole.
inline tsk_tcb_type* tsk_running() { return tsk_running_unlocked(); }
inline uint32_t tsk_now_us() { return tsk_ms_counter * 1000u; }
bool tsk_passes_filter(const tsk_msg_fltr_type* f, uint32_t code, uint32_t sender);

// ---- interrupt lock and thread switch (tsk_win) ----
uint32_t tsk_lock();                         // TSK_win_dsbl_int
void tsk_unlock(uint32_t saved);             // releases when saved is 1
uint32_t tsk_switch(tsk_tcb_type* out, tsk_tcb_type* in, uint32_t result);
void tsk_thread_create(tsk_tcb_type* t);
void tsk_thread_kill(uint32_t id);
KRNL_BOUND bool tsk_caller_is_task();        // the calling thread is the running task's thread
KRNL_BOUND tsk_tcb_type* tsk_thread_tcb();   // the task of the calling task thread; null on others
// The caller's privilege class (tsk_pvg.h), asked by the kernel's own hot paths too.
extern "C" KRNL_BOUND uint32_t TSK_pvg_get_crit(void);
// Kernel semaphores guard the call: the scheduler runs and the caller is the running task's
// thread (before the scheduler, and on the host's threads, the caller is alone).
inline bool tsk_caller_is_sched_task() { return TSK_sch_running != 0 && tsk_caller_is_task(); }
void tsk_win_reset();
// The task whose thread holds the processor (the last switch taken), null before the first
// dispatch: it differs from the ready list's head while a switch that a tick or a host thread
// decided waits for that thread to take it.
tsk_tcb_type* tsk_win_processor_holder();
// Starts the timer thread; tsk_reset calls it once the tables are cleared.
void tsk_win_start_timer();
void tsk_win_start_port();
// Ends the timer thread's sleep through quiet ticks, when it sleeps: a task is made ready or a
// timer record is armed, so the ticks from now on may matter.
void tsk_win_tick_wake();
// The background task's sleep between its looks, spent away from the kernel (tsk_win.cpp).
void tsk_win_idle_sleep(uint32_t ms);
// The background task's time between its looks at the unit model (5000 ms; tests shorten it),
// and how many looks it has made.
extern std::atomic<uint32_t> tsk_bkgd_look_ms;
extern std::atomic<uint32_t> tsk_bkgd_looks;

// ---- scheduler (TSK_ctrl) ----
void tsk_rdy_insert(tsk_tcb_type* t);
void tsk_rdy_remove(tsk_tcb_type* t);
uint32_t tsk_dispatch(tsk_tcb_type* out);
void tsk_preempt_check();                    // dispatch when the head's successor is better
void tsk_prio_set(tsk_tcb_type* t, uint8_t prio);
void tsk_make_ready(tsk_tcb_type* t, uint16_t state);
void tsk_make_ready_now(tsk_tcb_type* t, uint16_t state);   // ahead of the running task when better
void tsk_account(tsk_tcb_type* t);
void tsk_prio_recompute(tsk_tcb_type* t);
void tsk_prio_raise(tsk_tcb_type* t, uint8_t prio);
void tsk_budget_refill(tsk_tcb_type* t);
int32_t tsk_create_tcb(uint32_t id);
void tsk_start(tsk_tcb_type* t);
void tsk_end(tsk_tcb_type* t);
void tsk_ctrl_reset();
uint32_t tsk_block(tsk_tcb_type* b, tsk_wait_q_type* q, uint16_t state, int32_t timeout);
bool tsk_wake(tsk_tcb_type* w, tsk_wait_q_type* q, uint16_t state);
void tsk_wq_init(tsk_wait_q_type* q, tsk_tcb_type* owner, uint32_t flags);
void tsk_wq_remove(tsk_tcb_type* t);
// A wait on a wait object (a queue set up with tsk_wq_init): counts one wait for the caller
// (monitor word 1) and one waited-on event for the object's owner (word 3), then 15 when the
// caller owns the object, 2 with a pending signal, 16 for a time of 0, else waits.
uint32_t tsk_wait_obj_wait(tsk_wait_q_type* q, uint16_t flags, int32_t timeout);

// ---- events (TSK_msg) ----
uint32_t tsk_evnt_send(tsk_tcb_type* from, uint32_t id, uint32_t bits, bool internal);
void tsk_msg_reset_ring(tsk_tcb_type* t);

// ---- semaphores (TSK_sem) ----
void tsk_sem_reset();
void tsk_sem_handover(tsk_smphr_type* s, tsk_tcb_type* holder);
void tsk_sem_check_limits(tsk_tcb_type* t);
void tsk_sem_release_all(tsk_tcb_type* t);
// Shutdown preparation of a task: priority 0 as current and base priority, no budget limit per
// period, every held semaphore given back; nothing for no task. tsk_make_unbounded prepares the
// calling task (nothing on a thread that is not a task's).
extern "C" void tsk_make_unbounded_task(tsk_tcb_type* t);
extern "C" void tsk_make_unbounded(void);

// ---- timers (TSK_timr) ----
void tsk_timr_reset();
void tsk_timr_arm(tsk_timr_type* r, uint32_t due);
void tsk_timr_cancel(tsk_timr_type* r);
void tsk_timr_cancel_all(tsk_tcb_type* t);
void tsk_timr_expire();
void tsk_tick();
uint32_t tsk_timr_schedule_for(tsk_tcb_type* t, uint32_t bits, uint32_t delay);
inline bool tsk_timr_due(uint32_t due) { return tsk_ms_counter - due < TSK_TIMR_DUE_SPAN; }
extern tsk_timr_type* tsk_timr_list;

// ---- signals (TSK_signal) ----
uint32_t tsk_signal_send(tsk_tcb_type* t, uint32_t code, const char* text);
void tsk_signal_handle(tsk_tcb_type* t);

// ---- process hooks (tsk_prj) ----
void tsk_prj_count_task(uint32_t id);
void tsk_prj_uncount_task(uint32_t id);
int32_t tsk_proc_of_task(uint32_t id);
// The loaded image of a process row (0 to 29); a row beyond them is a fatal report and 0.
uint32_t tsk_proc_image_hndl(uint32_t row);
// The display restart of a unit-model change (mode 2 for model 29, else 0): asked by task 0,
// which may never wait, and carried out by the process manager task, which may.
void tsk_proc_dspl_restart_ask(uint32_t mode);
// The restart itself, on a task that may wait: the display processes killed and created again
// for the new model (only in the normal and demo modes of a started system).
void tsk_proc_dspl_restart(uint32_t mode);
// Task 0's look at the unit-model register: the model last seen in *last (-1 before the first
// look); a change asks for the display restart. True when it asked.
bool tsk_unit_model_watch(int32_t* last);
// The processes the process manager creates at its start, in order, for the system mode: the
// standard nine, and the simulation I/O process (22) in the simulator mode (4) only. Writes at
// most cap indexes and returns how many.
enum : uint32_t { TSK_PROC_START_MAX = 10 };
uint32_t tsk_proc_start_list(uint8_t sys_mode, uint32_t* idx, uint32_t cap);

// Kernel-internal services of the task kernel.
struct tsk_smphr_type;
struct tsk_wait_q_type;

extern "C" {
// Kernel-internal services used by the other kernel areas.
uint32_t tsk_smphr_reserve_krnl(uint32_t n, int32_t timeout);
uint32_t tsk_smphr_release_krnl(uint32_t n);
// Kernel semaphore n around a service that also runs off the task threads (the boot thread,
// the host, tests): only a scheduled task waits for it, and a task that already holds it goes
// on without taking it again; any other caller runs alone. True when the service may go on,
// with *held telling whether the semaphore was taken; false when a task's wait ended without
// it. tsk_smphr_give_for_task lets go of what tsk_smphr_take_for_task took.
KRNL_BOUND bool tsk_smphr_take_for_task(uint32_t n, int32_t timeout, bool* held);
KRNL_BOUND void tsk_smphr_give_for_task(uint32_t n, bool held);
uint32_t tsk_sem_init_obj(tsk_smphr_type* s, int32_t limit_ms, const char* name);
uint32_t tsk_sem_reserve_obj(tsk_smphr_type* s, int32_t timeout);
uint32_t tsk_sem_release_obj(tsk_smphr_type* s);
uint32_t tsk_sem_get_stats_obj(tsk_smphr_type* s, void* buf);
bool tsk_sem_is_holder(tsk_smphr_type* s);
void tsk_wait_q_init(tsk_wait_q_type* q, uint32_t flags);
uint32_t tsk_wait_q_wait(tsk_wait_q_type* q, const uint32_t* smphrs, uint32_t count, int32_t timeout);
uint32_t tsk_wait_q_wake(tsk_wait_q_type* q, uint32_t n);
void tsk_seize_cpu(void);
void tsk_adv_timer(uint32_t ms);

// Boot and time driving: reset the task tables, load a process header, dispatch task 0.
void tsk_reset(void);
void tsk_load_hdr(uint32_t idx, const tsk_hdr_type* hdr);
void tsk_boot_dispatch(void);
uint32_t tsk_win_ticks_due(int32_t scale);   // ticks that one timer event runs at this scale
void tsk_win_step_ticks(uint32_t n);         // runs n ticks on the calling (host) thread

// The kernel's own process header (its ten tasks).
extern const tsk_hdr_type tsk_krnl_hdr;
// Entries of the kernel's own tasks 37 (process manager) and 36 (process loader).
void tsk_proc_mngr_main(void);
void tsk_proc_loader_main(void);
}

// The process table.
enum : uint32_t {
  TSK_PROC_NEVER = 0,
  TSK_PROC_KILLED = 1,
  TSK_PROC_CLEANED = 2,
  TSK_PROC_LOADED = 3,
  TSK_PROC_RESTART = 4,
};

struct tsk_proc_rec_type {
  tsk_hdr_type hdr;             // copy; its task-id pointer aims at ids
  int32_t ids[TSK_TSK_CNT];
  int32_t live;                 // tasks of the process that have a thread
  uint32_t status;
  uint32_t restarts;            // clean-ups done
  uint32_t start_ms;
  uint32_t image;
  uint32_t cleanup_hold;        // while not 0 the clean-up is reported instead of made
};

extern tsk_proc_rec_type tsk_proc[TSK_PROC_CNT];
uint32_t tsk_proc_task_count(const tsk_proc_rec_type& p);
void tsk_proc_reset();

// A task's flags are changed by its own thread (kernel mode around a service) and by the tick's
// thread (the budget mark): each change is one atomic update, so that neither loses the other's
// bit.
inline bool tsk_flag_test(const tsk_tcb_type* t, uint8_t f) { return __atomic_load_n(&t->flags, __ATOMIC_RELAXED) & f; }
inline void tsk_flag_set(tsk_tcb_type* t, uint8_t f) { __atomic_fetch_or(&t->flags, f, __ATOMIC_RELAXED); }
inline void tsk_flag_clr(tsk_tcb_type* t, uint8_t f) {
  __atomic_fetch_and(&t->flags, static_cast<uint8_t>(~f), __ATOMIC_RELAXED);
}

// Kernel mode for a service that acts for the calling task: the caller's user-mode flag is
// cleared for the service's duration and set again afterwards when it was set. Only the running
// task's own thread changes its flag; a call from any other thread (the host, a test) leaves
// every task as it is.
class krnl_mode {
 public:
  krnl_mode() : t_(tsk_caller_is_task() ? tsk_running() : nullptr), was_(t_ && tsk_flag_test(t_, TSK_FLG_USER)) {
    if (was_) tsk_flag_clr(t_, TSK_FLG_USER);
  }
  ~krnl_mode() {
    if (was_) tsk_flag_set(t_, TSK_FLG_USER);
  }
  krnl_mode(const krnl_mode&) = delete;
  krnl_mode& operator=(const krnl_mode&) = delete;

 private:
  tsk_tcb_type* t_;
  bool was_;
};

// Runs a service in kernel mode and hands back its result.
template <typename F>
inline auto krnl_call(F&& f) {
  krnl_mode km;
  return f();
}

// Scoped form of tsk_smphr_take_for_task and tsk_smphr_give_for_task.
class tsk_task_smphr {
 public:
  tsk_task_smphr(uint32_t n, int32_t timeout) : n_(n) { ok_ = tsk_smphr_take_for_task(n, timeout, &held_); }
  ~tsk_task_smphr() { tsk_smphr_give_for_task(n_, held_); }
  tsk_task_smphr(const tsk_task_smphr&) = delete;
  tsk_task_smphr& operator=(const tsk_task_smphr&) = delete;
  bool ok() const { return ok_; }

 private:
  uint32_t n_;
  bool held_ = false;
  bool ok_ = false;
};
