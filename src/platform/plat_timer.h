// The 1 ms periodic timer that drives the kernel tick: a thread reading a CLOCK_MONOTONIC
// timerfd. Missed expirations are delivered too (capped), so simulated time follows real time.
#pragma once
#include <cstdint>

struct plat_timer;
// Calls on_expiry once per elapsed millisecond until stopped; on_expiry returns false to stop.
plat_timer* plat_timer_start(const char* name, bool (*on_expiry)(void* arg), void* arg);
// Stops the timer thread and waits for it to end (not from the timer thread itself).
void plat_timer_stop(plat_timer* t);
// Largest number of missed expirations run after one late wake-up.
enum { PLAT_TIMER_CATCH_UP_MAX = 100 };
