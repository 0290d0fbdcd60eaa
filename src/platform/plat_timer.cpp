// 1 ms timer thread on timerfd, with quiet stretches: while its owner says that the next
// expirations can do nothing, the thread sleeps through them (woken early by plat_timer_wake)
// and runs the ones it slept through at once when it wakes.
#include "plat_timer.h"
#include "plat_thread.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

struct plat_timer {
  pthread_t th;
  int fd;
  int wake_fd;
  std::atomic<int> stop{0};
  bool (*on_expiry)(void*);
  uint32_t (*quiet_ms)(void*);
  void* arg;
  char name[16];
};

// Sleeps up to ms unless woken; clears a wake-up that came meanwhile.
static void sleep_quiet(plat_timer* t, uint32_t ms) {
  if (ms > PLAT_TIMER_QUIET_MAX) ms = PLAT_TIMER_QUIET_MAX;
  pollfd p{t->wake_fd, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(ms)) > 0) {
    uint64_t n = 0;
    if (read(t->wake_fd, &n, sizeof n) < 0) {
    }
  }
}

static void* timer_main(void* p) {
  auto* t = static_cast<plat_timer*>(p);
  plat_set_thread_name(t->name);
  while (!t->stop.load()) {
    if (t->quiet_ms)
      if (uint32_t q = t->quiet_ms(t->arg)) sleep_quiet(t, q);
    uint64_t n = 0;
    ssize_t got = read(t->fd, &n, sizeof n);
    if (got != sizeof n) {
      if (errno == EINTR || errno == EAGAIN) continue;
      break;
    }
    if (n > PLAT_TIMER_CATCH_UP_MAX) n = PLAT_TIMER_CATCH_UP_MAX;
    for (uint64_t i = 0; i < n && !t->stop.load(); ++i)
      if (!t->on_expiry(t->arg)) t->stop.store(1);
  }
  return nullptr;
}

plat_timer* plat_timer_start_quiet(const char* name, bool (*on_expiry)(void*), uint32_t (*quiet_ms)(void*),
                                   void* arg) {
  auto* t = new plat_timer;
  t->on_expiry = on_expiry;
  t->quiet_ms = quiet_ms;
  t->arg = arg;
  snprintf(t->name, sizeof t->name, "%s", name ? name : "timer");
  t->fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
  t->wake_fd = t->fd < 0 ? -1 : eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (t->fd < 0 || t->wake_fd < 0) {
    if (t->fd >= 0) close(t->fd);
    delete t;
    return nullptr;
  }
  struct itimerspec its{{0, 1000000}, {0, 1000000}};
  timerfd_settime(t->fd, 0, &its, nullptr);
  // The timer thread never receives the preemption signal meant for task threads.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &old);
  int rc = pthread_create(&t->th, nullptr, timer_main, t);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (rc != 0) {
    close(t->fd);
    close(t->wake_fd);
    delete t;
    return nullptr;
  }
  return t;
}

plat_timer* plat_timer_start(const char* name, bool (*on_expiry)(void*), void* arg) {
  return plat_timer_start_quiet(name, on_expiry, nullptr, arg);
}

void plat_timer_wake(plat_timer* t) {
  if (!t) return;
  uint64_t one = 1;
  if (write(t->wake_fd, &one, sizeof one) < 0) {
    // The counter is full: a wake-up is pending already.
  }
}

void plat_timer_stop(plat_timer* t) {
  if (!t) return;
  t->stop.store(1);
  plat_timer_wake(t);
  pthread_join(t->th, nullptr);
  close(t->fd);
  close(t->wake_fd);
  delete t;
}
