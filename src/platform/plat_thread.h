// Task threads of the simulated kernel on POSIX threads.
//
// A thread is created parked and runs only after a resume. Parking and resuming go through a
// per-thread semaphore and a parked flag, so a resume that arrives before the park is never lost.
// The timer thread (or a host thread) asks the running task thread to switch out by sending it a
// signal; the handler acts only at a safe point: the thread must not be inside the platform's
// own switch code, must have been interrupted in the project's own code (or inside a sleep that
// declared itself safe), and the kernel's predicate must agree (the thread does not hold the
// interrupt lock). Otherwise the request is remembered and the kernel takes it at its next lock
// release or tick. Under ThreadSanitizer, whose handler calls do not say where the thread is,
// only the sleep is such a point. A thread waiting in plat_sleep_ms gets the request without a signal: the
// sleep wakes and acts on it itself.
#pragma once
#include <cstdint>

struct plat_thread;
typedef void (*plat_thread_fn)(void* arg);

// Creates a parked thread that will call fn(arg) once it is first resumed; null on failure.
plat_thread* plat_thread_create(const char* name, plat_thread_fn fn, void* arg);
// Lets a parked thread run (clears its parked flag and posts its semaphore).
void plat_thread_resume(plat_thread* t);
// The calling thread declares that it is about to park (call before releasing the locks that
// let others resume it), then parks until resumed. A park ends the thread instead when its
// termination was requested.
void plat_thread_mark_parked(plat_thread* self);
void plat_thread_park(plat_thread* self);
// Ends another thread: a parked one at once, a running one at its next safe point. Waits up to
// plat_thread_end_wait_ms for it; returns false when it did not end: it is then left detached,
// still asked to end, and ends at its next safe point or wait for a lock (see
// plat_thread_exit_pending); its record is never freed.
bool plat_thread_terminate(plat_thread* t);
// The thread's end hook: called once on the thread itself when it ends (its function returned
// or it was ended), after its last switch, before plat_thread_terminate's wait is over; a
// second call replaces the first, null clears it. The hook must not wait for another thread.
typedef void (*plat_thread_end_fn)(void);
void plat_thread_set_end_fn(plat_thread* self, plat_thread_end_fn fn);
// How long plat_thread_terminate waits for a running thread (3000 ms unless set).
void plat_thread_set_end_wait_ms(uint32_t ms);
// True once the thread's start routine has returned (also for a detached thread).
bool plat_thread_ended(plat_thread* t);
// How many threads that plat_thread_terminate gave up on are still running.
uint32_t plat_thread_given_up_running();
// Ends the calling task thread; its start routine returns.
[[noreturn]] void plat_thread_exit();
// True on a task thread whose termination was requested: where it holds nothing (waiting for
// a lock, for one) it ends itself with plat_thread_exit.
bool plat_thread_exit_pending();

plat_thread* plat_thread_self();         // the calling task thread, or null for other threads
uint32_t plat_thread_os_id(plat_thread* t);
uint32_t plat_self_id();                 // a non-zero id unique to the calling thread
uint32_t plat_thread_uid(plat_thread* t); // the plat_self_id that thread t has
void plat_set_thread_name(const char* name);

// Preemption. may_switch runs inside the signal handler and tells whether the kernel can take
// the thread out now; do_switch then performs the switch (it returns when the thread is
// dispatched again).
void plat_preempt_install(bool (*may_switch)(), void (*do_switch)());
void plat_thread_preempt(plat_thread* t);
// True (and cleared) when a preemption request found the calling thread at an unsafe point.
bool plat_thread_take_deferred(plat_thread* self);
// Section in which the calling thread must not be preempted (nested).
void plat_no_preempt_enter();
void plat_no_preempt_leave();

// Registers the executable code of the module that holds addr as the project's own code.
void plat_own_code_add(const void* addr);
bool plat_is_own_code(uintptr_t pc);

// Gives the processor to other host threads for a moment.
void plat_yield();
// Sleeps the calling thread; a task thread may be switched out during the sleep.
void plat_sleep_ms(uint32_t ms);
// Waits on the calling task thread up to ms, without switching it out: a preemption request (a
// post, as in plat_sleep_ms) or a signal ends the wait early. True when the time was up.
bool plat_wait_poke_ms(uint32_t ms);
