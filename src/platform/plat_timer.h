// The 1 ms periodic timer that drives the kernel tick: a thread reading a CLOCK_MONOTONIC
// timerfd. Missed expirations are delivered too (capped), so simulated time follows real time.
#pragma once
#include <cstdint>

struct plat_timer;
// Calls on_expiry once per elapsed millisecond until stopped; on_expiry returns false to stop.
plat_timer* plat_timer_start(const char* name, bool (*on_expiry)(void* arg), void* arg);
// The same, and before each wait the thread asks quiet_ms for how many milliseconds from now
// the expirations can do nothing (0: the next one may). It then sleeps that long (at most
// PLAT_TIMER_QUIET_MAX) unless plat_timer_wake ends the sleep early, and runs every expiration
// it slept through at once, in order, as it does after a late wake-up.
plat_timer* plat_timer_start_quiet(const char* name, bool (*on_expiry)(void* arg), uint32_t (*quiet_ms)(void* arg),
                                   void* arg);
// Ends a quiet sleep now (or the next one before it starts); from any thread.
void plat_timer_wake(plat_timer* t);
// Stops the timer thread and waits for it to end (not from the timer thread itself).
void plat_timer_stop(plat_timer* t);
// Largest number of missed expirations run after one late wake-up.
enum { PLAT_TIMER_CATCH_UP_MAX = 100 };
// Longest quiet sleep, in milliseconds: well inside the catch-up, so no expiration is lost.
enum { PLAT_TIMER_QUIET_MAX = 50 };
