// Task threads parked on semaphores, and preemption by signal at safe points.
#include "plat_thread.h"

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <vector>

struct plat_thread {
  pthread_t th;
  sem_t sem;
  std::atomic<int> parked{1};
  std::atomic<int> exit_req{0};
  std::atomic<int> done{0};
  std::atomic<int> deferred{0};
  std::atomic<uint32_t> os_id{0};
  uint32_t uid = 0;       // plat_self_id of the thread, known before it first runs
  int no_preempt = 0;     // only touched by the thread itself
  int safe_call = 0;      // inside plat_sleep_ms
  // Waiting in plat_sleep_ms, where a preemption request is a post of `poke` rather than a
  // signal: the sleep itself acts on it, as the signal's handler would.
  std::atomic<int> sleeping{0};
  sem_t poke;
  sigjmp_buf start_env;
  plat_thread_fn fn;
  void* arg;
  std::atomic<plat_thread_end_fn> end_fn{nullptr};
  char name[16];
};

// Read on every interrupt lock: initial-exec, an offset from the thread pointer instead of a
// call into the dynamic loader (the kernel library is loaded with the program, never opened later).
static thread_local plat_thread* tls_self __attribute__((tls_model("initial-exec")));
static thread_local uint32_t tls_id __attribute__((tls_model("initial-exec")));
static std::atomic<uint32_t> next_id{1};

static bool (*g_may_switch)();
static void (*g_do_switch)();
static int g_preempt_sig;

// ---- own code ranges (read lock-free from the signal handler) ----
enum { MAX_RANGES = 64 };
static uintptr_t range_lo[MAX_RANGES], range_hi[MAX_RANGES];
static std::atomic<int> range_count{0};
static pthread_mutex_t range_mutex = PTHREAD_MUTEX_INITIALIZER;

struct range_search { uintptr_t base; };

static int add_ranges_of(struct dl_phdr_info* info, size_t, void* data) {
  auto* s = static_cast<range_search*>(data);
  if (info->dlpi_addr != s->base) return 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X)) continue;
    uintptr_t lo = info->dlpi_addr + ph.p_vaddr, hi = lo + ph.p_memsz;
    int n = range_count.load();
    bool known = false;
    for (int k = 0; k < n; ++k) known |= (range_lo[k] == lo);
    if (known || n >= MAX_RANGES) continue;
    range_lo[n] = lo;
    range_hi[n] = hi;
    range_count.store(n + 1);
  }
  return 1;
}

void plat_own_code_add(const void* addr) {
  Dl_info di;
  struct link_map* lm = nullptr;
  if (!dladdr1(addr, &di, reinterpret_cast<void**>(&lm), RTLD_DL_LINKMAP) || !lm) return;
  range_search s{static_cast<uintptr_t>(lm->l_addr)};
  pthread_mutex_lock(&range_mutex);
  dl_iterate_phdr(add_ranges_of, &s);
  pthread_mutex_unlock(&range_mutex);
}

bool plat_is_own_code(uintptr_t pc) {
  int n = range_count.load();
  for (int i = 0; i < n; ++i)
    if (pc >= range_lo[i] && pc < range_hi[i]) return true;
  return false;
}

// ---- thread ids and names ----
uint32_t plat_self_id() {
  if (!tls_id) tls_id = tls_self ? tls_self->uid : next_id.fetch_add(1);
  return tls_id;
}

uint32_t plat_thread_uid(plat_thread* t) { return t ? t->uid : 0; }

plat_thread* plat_thread_self() { return tls_self; }
uint32_t plat_thread_os_id(plat_thread* t) { return t ? t->os_id.load() : 0; }

void plat_set_thread_name(const char* name) {
  char n[16];
  strncpy(n, name ? name : "", sizeof n - 1);
  n[sizeof n - 1] = 0;
  pthread_setname_np(pthread_self(), n);
}

// ---- parking ----
// Every resume posts one count and every park takes one, so a resume that comes before the
// thread gets to park (even before it marks itself parked) wakes that park instead of being
// lost, and no count is ever left over to start a thread that nobody resumed. The parked flag
// only tells plat_thread_terminate whether the thread needs a signal to reach a safe point.
static void wait_for_resume(plat_thread* t) {
  if (!t->exit_req.load())
    while (sem_wait(&t->sem) != 0 && errno == EINTR) {
    }
  t->parked.store(0, std::memory_order_release);
}

void plat_thread_mark_parked(plat_thread* self) { self->parked.store(1, std::memory_order_release); }

void plat_thread_park(plat_thread* self) {
  self->no_preempt++;
  wait_for_resume(self);
  self->no_preempt--;
  if (self->exit_req.load()) plat_thread_exit();
}

void plat_thread_resume(plat_thread* t) {
  if (!t) return;
  sem_post(&t->sem);
}

[[noreturn]] void plat_thread_exit() {
  plat_thread* t = tls_self;
  // An ending thread takes no more preemption signals: one delivered on the way out would end
  // it again on top of its own stack, over and over while the terminating side keeps sending.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, g_preempt_sig);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  siglongjmp(t->start_env, 1);
}

bool plat_thread_exit_pending() { return tls_self && tls_self->exit_req.load(); }

static void* thread_start(void* p) {
  auto* t = static_cast<plat_thread*>(p);
  tls_self = t;
  t->os_id.store(static_cast<uint32_t>(syscall(SYS_gettid)));
  plat_set_thread_name(t->name);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, g_preempt_sig);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  t->no_preempt = 1;
  wait_for_resume(t);
  // The mask is not saved: the jump of plat_thread_exit keeps the preemption signal blocked.
  if (!t->exit_req.load() && sigsetjmp(t->start_env, 0) == 0) {
    t->no_preempt = 0;
    t->fn(t->arg);
  }
  // The thread's end hook runs here, on the thread itself, with preemption held off.
  if (plat_thread_end_fn end = t->end_fn.exchange(nullptr)) {
    t->no_preempt = 1;
    end();
  }
  t->done.store(1);
  return nullptr;
}

plat_thread* plat_thread_create(const char* name, plat_thread_fn fn, void* arg) {
  auto* t = new plat_thread;
  t->uid = next_id.fetch_add(1);
  sem_init(&t->sem, 0, 0);
  sem_init(&t->poke, 0, 0);
  t->fn = fn;
  t->arg = arg;
  strncpy(t->name, name ? name : "", sizeof t->name - 1);
  t->name[sizeof t->name - 1] = 0;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 1 << 20);
  int rc = pthread_create(&t->th, &attr, thread_start, t);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    sem_destroy(&t->sem);
    sem_destroy(&t->poke);
    delete t;
    return nullptr;
  }
  return t;
}

static std::atomic<uint32_t> g_end_wait_ms{3000};

// Threads that did not end in time go on detached and may still read their record: it is kept
// for the life of the process, in a list that is never destroyed (a rare case: a thread held
// where it could not be ended).
static pthread_mutex_t g_given_up_mutex = PTHREAD_MUTEX_INITIALIZER;
static std::vector<plat_thread*>* g_given_up = new std::vector<plat_thread*>;

static void keep_given_up(plat_thread* t) {
  pthread_mutex_lock(&g_given_up_mutex);
  g_given_up->push_back(t);
  pthread_mutex_unlock(&g_given_up_mutex);
}

void plat_thread_set_end_fn(plat_thread* self, plat_thread_end_fn fn) {
  if (self) self->end_fn.store(fn);
}

void plat_thread_set_end_wait_ms(uint32_t ms) { g_end_wait_ms.store(ms); }

bool plat_thread_ended(plat_thread* t) { return t && t->done.load(); }

uint32_t plat_thread_given_up_running() {
  uint32_t n = 0;
  pthread_mutex_lock(&g_given_up_mutex);
  for (const plat_thread* t : *g_given_up) n += t->done.load() ? 0 : 1;
  pthread_mutex_unlock(&g_given_up_mutex);
  return n;
}

bool plat_thread_terminate(plat_thread* t) {
  if (!t || t == tls_self) return false;
  t->exit_req.store(1);
  plat_thread_resume(t);
  for (uint32_t i = 0, n = g_end_wait_ms.load(); i < n && !t->done.load(); ++i) {
    if (!t->parked.load()) pthread_kill(t->th, g_preempt_sig);
    struct timespec ts{0, 1000000};
    nanosleep(&ts, nullptr);
  }
  if (!t->done.load()) {
    pthread_detach(t->th);
    keep_given_up(t);
    return false;
  }
  pthread_join(t->th, nullptr);
  sem_destroy(&t->sem);
  sem_destroy(&t->poke);
  delete t;
  return true;
}

// ---- preemption ----

// A preemption request met on the thread itself: switched out now at a safe point, or kept
// for the next one.
static void take_preemption(plat_thread* t, bool safe) {
  if (safe && t->exit_req.load()) plat_thread_exit();
  if (safe && g_may_switch && g_may_switch()) {
    t->deferred.store(0);
    t->no_preempt++;
    g_do_switch();
    t->no_preempt--;
    if (t->exit_req.load()) plat_thread_exit();
  } else {
    t->deferred.store(1);
  }
}

// Whether the address that the handler's context gives is where the thread is while the handler
// runs. Under ThreadSanitizer it is not: the sanitizer holds a signal back that comes while the
// thread runs the project's code and hands it to the handler later, at its own next point (an
// atomic operation, or the end of a call it watches, such as a mutex lock inside a library),
// with the context of the signal's arrival. The address then names the project's code while the
// thread is inside that call, perhaps holding the lock it has just taken; a switch there parks
// the thread with the lock, and an end there never gives it back. So under that sanitizer the
// handler switches only inside plat_sleep_ms; any other request is remembered, and the kernel
// takes it at its next lock release or tick.
#if defined(__SANITIZE_THREAD__)
constexpr bool HANDLER_PC_IS_CURRENT = false;
#else
constexpr bool HANDLER_PC_IS_CURRENT = true;
#endif

// The thread was interrupted where it may be switched out or ended: not inside the platform's
// own switch code, and inside a sleep that declared itself safe or in the project's own code.
static bool at_safe_point(const plat_thread* t, uintptr_t pc) {
  if (t->no_preempt != 0) return false;
  return t->safe_call || (HANDLER_PC_IS_CURRENT && plat_is_own_code(pc));
}

static void on_preempt_signal(int, siginfo_t*, void* ctx) {
  plat_thread* t = tls_self;
  if (!t) return;
  int saved_errno = errno;
  auto* uc = static_cast<ucontext_t*>(ctx);
  uintptr_t pc = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
  take_preemption(t, at_safe_point(t, pc));
  errno = saved_errno;
}

void plat_preempt_install(bool (*may_switch)(), void (*do_switch)()) {
  g_may_switch = may_switch;
  g_do_switch = do_switch;
  if (g_preempt_sig) return;
  g_preempt_sig = SIGRTMIN + 3;
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_sigaction = on_preempt_signal;
  sa.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&sa.sa_mask);
  sigaction(g_preempt_sig, &sa, nullptr);
}

void plat_thread_preempt(plat_thread* t) {
  if (!t || !g_preempt_sig || t->done.load()) return;
  // A request that finds the thread just leaving its sleep is not lost: the kernel asks again
  // at the next tick while the switch is not taken, and a post left over only wakes the next
  // sleep once to look.
  if (t->sleeping.load())
    sem_post(&t->poke);
  else
    pthread_kill(t->th, g_preempt_sig);
}

bool plat_thread_take_deferred(plat_thread* self) {
  return self && self->deferred.exchange(0) != 0;
}

void plat_no_preempt_enter() {
  if (tls_self) tls_self->no_preempt++;
}
void plat_no_preempt_leave() {
  if (tls_self) tls_self->no_preempt--;
}

void plat_yield() { sched_yield(); }

static int64_t mono_ns() {
  struct timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

static struct timespec mono_at(int64_t ns) {
  return {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

bool plat_wait_poke_ms(uint32_t ms) {
  plat_thread* t = tls_self;
  if (!t) return true;
  struct timespec end = mono_at(mono_ns() + int64_t(ms) * 1000000);
  t->sleeping.store(1);
  int r = sem_clockwait(&t->poke, CLOCK_MONOTONIC, &end);
  int err = errno;
  t->sleeping.store(0);
  return r != 0 && err == ETIMEDOUT;
}

void plat_sleep_ms(uint32_t ms) {
  plat_thread* t = tls_self;
  if (!t) {
    struct timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
    return;
  }
  t->safe_call++;
  // Time spent switched out does not count, as with a sleep that a signal interrupts.
  int64_t left = int64_t(ms) * 1000000;
  while (left > 0) {
    int64_t from = mono_ns();
    struct timespec end = mono_at(from + left);
    t->sleeping.store(1);
    int r = sem_clockwait(&t->poke, CLOCK_MONOTONIC, &end);
    int err = errno;
    t->sleeping.store(0);
    left -= mono_ns() - from;
    if (r == 0)
      take_preemption(t, t->no_preempt == 0);
    else if (err != EINTR)
      break;   // the time is up
  }
  t->safe_call--;
}
