// The 1 ms periodic timer that drives the kernel tick: a thread waiting on a CLOCK_MONOTONIC
// timerfd. Missed expirations are delivered too (capped), so simulated time follows real time.
#pragma once
#include <cstdint>

struct plat_timer;
// Calls on_expiry once per elapsed millisecond until stopped; on_expiry returns false to stop.
plat_timer* plat_timer_start(const char* name, bool (*on_expiry)(void* arg), void* arg);
// The same 1 ms grid of expirations, with wake-ups that its owner may put off: after each batch
// of expirations the thread calls after_batch, which may call plat_timer_wake_at, and is armed for
// the next one when nothing armed it meanwhile; on waking it runs every expiration it slept
// through, in order.
plat_timer* plat_timer_start_armed(const char* name, bool (*on_expiry)(void* arg),
                                   void (*after_batch)(plat_timer* t, void* arg), void* arg);
// Arms the next wake-up of an armed timer for the n-th expiration from those run so far (1:
// the next; at most PLAT_TIMER_QUIET_MAX), from any thread: the last call wins, so callers
// that put it off and callers that bring it forward must be serialised by their owner.
void plat_timer_wake_at(plat_timer* t, uint32_t n);
// Stops the timer thread and waits for it to end (not from the timer thread itself).
void plat_timer_stop(plat_timer* t);
// Largest number of missed expirations run after one late wake-up.
enum { PLAT_TIMER_CATCH_UP_MAX = 100 };
// Longest put-off, in expirations: well inside the catch-up, so none is lost.
enum { PLAT_TIMER_QUIET_MAX = 50 };
