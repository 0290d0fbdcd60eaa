// 1 ms timer thread on timerfd. The plain timer reads a periodic timerfd. The timer with an
// owner that arms its wake-ups keeps the same 1 ms grid but is one-shot: after each batch of
// expirations its owner may arm it for a later point while the next expirations can do nothing,
// else it is armed for the next grid point; on waking it runs every grid point passed since the
// last.
#include "plat_timer.h"
#include "plat_thread.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <sys/timerfd.h>
#include <unistd.h>

struct plat_timer {
  pthread_t th;
  int fd;
  std::atomic<int> stop{0};
  bool (*on_expiry)(void*);
  void (*after_batch)(plat_timer*, void*);
  void* arg;
  int64_t base_ns = 0;                // the grid's origin (CLOCK_MONOTONIC)
  std::atomic<uint64_t> passed{0};    // grid points run (or dropped) so far
  std::atomic<uint32_t> arms{0};      // wake-ups armed so far
  char name[16];
};

static constexpr int64_t MS = 1000000;

static int64_t mono_ns() {
  struct timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Arms the one-shot timer for grid point `at`.
static void arm_at(plat_timer* t, uint64_t at) {
  int64_t ns = t->base_ns + static_cast<int64_t>(at) * MS;
  struct itimerspec its{{0, 0}, {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)}};
  t->arms.fetch_add(1);
  timerfd_settime(t->fd, TFD_TIMER_ABSTIME, &its, nullptr);
}

// Runs n expirations unless stopped or told to stop.
static void run_expirations(plat_timer* t, uint64_t n) {
  for (uint64_t i = 0; i < n && !t->stop.load(); ++i)
    if (!t->on_expiry(t->arg)) t->stop.store(1);
}

static void periodic_loop(plat_timer* t) {
  while (!t->stop.load()) {
    uint64_t n = 0;
    ssize_t got = read(t->fd, &n, sizeof n);
    if (got != sizeof n) {
      if (errno == EINTR || errno == EAGAIN) continue;
      break;
    }
    if (n > PLAT_TIMER_CATCH_UP_MAX) n = PLAT_TIMER_CATCH_UP_MAX;
    run_expirations(t, n);
  }
}

static void armed_loop(plat_timer* t) {
  while (!t->stop.load()) {
    uint64_t n = 0;
    ssize_t got = read(t->fd, &n, sizeof n);
    if (got != sizeof n) {
      if (errno == EINTR || errno == EAGAIN) continue;
      break;
    }
    uint64_t now = static_cast<uint64_t>((mono_ns() - t->base_ns) / MS);
    uint64_t from = t->passed.load();
    uint64_t due = now > from ? now - from : 0;
    // Beyond the catch-up the oldest are dropped, as a late periodic timer drops them.
    if (due > PLAT_TIMER_CATCH_UP_MAX) {
      t->passed.store(now - PLAT_TIMER_CATCH_UP_MAX);
      due = PLAT_TIMER_CATCH_UP_MAX;
    }
    for (uint64_t i = 0; i < due && !t->stop.load(); ++i) {
      t->passed.fetch_add(1);
      if (!t->on_expiry(t->arg)) t->stop.store(1);
    }
    if (t->stop.load()) break;
    // The owner arms the wake-up it wants (once the kernel is idle, usually later than the next
    // point); when nobody armed one meanwhile, the next point it is.
    const uint32_t arms = t->arms.load();
    t->after_batch(t, t->arg);
    if (t->arms.load() == arms) arm_at(t, t->passed.load() + 1);
  }
}

static void* timer_main(void* p) {
  auto* t = static_cast<plat_timer*>(p);
  plat_set_thread_name(t->name);
  if (t->after_batch)
    armed_loop(t);
  else
    periodic_loop(t);
  return nullptr;
}

static plat_timer* start(const char* name, bool (*on_expiry)(void*), void (*after_batch)(plat_timer*, void*),
                         void* arg) {
  auto* t = new plat_timer;
  t->on_expiry = on_expiry;
  t->after_batch = after_batch;
  t->arg = arg;
  snprintf(t->name, sizeof t->name, "%s", name ? name : "timer");
  t->fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
  if (t->fd < 0) {
    delete t;
    return nullptr;
  }
  if (after_batch) {
    t->base_ns = mono_ns();
    arm_at(t, 1);
  } else {
    struct itimerspec its{{0, 1000000}, {0, 1000000}};
    timerfd_settime(t->fd, 0, &its, nullptr);
  }
  // The timer thread never receives the preemption signal meant for task threads.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &old);
  int rc = pthread_create(&t->th, nullptr, timer_main, t);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (rc != 0) {
    close(t->fd);
    delete t;
    return nullptr;
  }
  return t;
}

plat_timer* plat_timer_start(const char* name, bool (*on_expiry)(void*), void* arg) {
  return start(name, on_expiry, nullptr, arg);
}

plat_timer* plat_timer_start_armed(const char* name, bool (*on_expiry)(void*), void (*after_batch)(plat_timer*, void*),
                                   void* arg) {
  return after_batch ? start(name, on_expiry, after_batch, arg) : nullptr;
}

void plat_timer_wake_at(plat_timer* t, uint32_t n) {
  if (!t || !t->after_batch) return;
  if (n < 1) n = 1;
  if (n > PLAT_TIMER_QUIET_MAX) n = PLAT_TIMER_QUIET_MAX;
  arm_at(t, t->passed.load() + n);
}

void plat_timer_stop(plat_timer* t) {
  if (!t) return;
  t->stop.store(1);
  if (t->after_batch) {
    // Due at once: the thread wakes to see the stop.
    struct itimerspec its{{0, 0}, {0, 1}};
    timerfd_settime(t->fd, 0, &its, nullptr);
  }
  pthread_join(t->th, nullptr);
  close(t->fd);
  delete t;
}
