// 1 ms timer thread on timerfd.
#include "plat_timer.h"
#include "plat_thread.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <sys/timerfd.h>
#include <unistd.h>

struct plat_timer {
  pthread_t th;
  int fd;
  std::atomic<int> stop{0};
  bool (*on_expiry)(void*);
  void* arg;
  char name[16];
};

static void* timer_main(void* p) {
  auto* t = static_cast<plat_timer*>(p);
  plat_set_thread_name(t->name);
  while (!t->stop.load()) {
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

plat_timer* plat_timer_start(const char* name, bool (*on_expiry)(void*), void* arg) {
  auto* t = new plat_timer;
  t->on_expiry = on_expiry;
  t->arg = arg;
  snprintf(t->name, sizeof t->name, "%s", name ? name : "timer");
  t->fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
  if (t->fd < 0) {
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
    delete t;
    return nullptr;
  }
  return t;
}

void plat_timer_stop(plat_timer* t) {
  if (!t) return;
  t->stop.store(1);
  pthread_join(t->th, nullptr);
  close(t->fd);
  delete t;
}
