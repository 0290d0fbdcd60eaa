// Host-side timing and waiting shared by the benchmarks that boot the kernel: a monotonic
// clock, a bounded poll for a condition, and the two tasks of an event ping-pong (the host
// wakes the first, which wakes the second, which stamps the time).
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>

#include "bench_floor.h"
#include "tsk_pvg.h"

namespace bench_host {

inline uint64_t mono_ns() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// Polls pred every 20 microseconds until it holds or the seconds run out; the last answer. A
// smoke run, beside the other tests on a busy machine, waits six times as long.
template <class Pred>
bool wait_until(Pred pred, double seconds) {
  if (bench_floor::smoke()) seconds *= 6;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > deadline) return pred();
    timespec ts{0, 20000};
    nanosleep(&ts, nullptr);
  }
  return true;
}

// The first task's loop: on ev_go sends ev_ping to the task pong.
[[noreturn]] inline void ping_loop(uint32_t pong, uint32_t ev_go, uint32_t ev_ping) {
  for (;;) {
    uint32_t bits = 0;
    TSK_pvg_wait_evnt(&bits);
    if (bits & ev_go) TSK_pvg_send_evnt(pong, ev_ping);
  }
}

// The second task's loop: on each ev_ping stamps the time into at, then counts it in cnt.
[[noreturn]] inline void pong_loop(uint32_t ev_ping, std::atomic<uint64_t>& at, std::atomic<uint32_t>& cnt) {
  for (;;) {
    uint32_t bits = 0;
    TSK_pvg_wait_evnt(&bits);
    if (bits & ev_ping) {
      at.store(mono_ns(), std::memory_order_relaxed);
      cnt.fetch_add(1, std::memory_order_release);
    }
  }
}

}  // namespace bench_host
