// Benchmarks of the task kernel on its host threads:
//  - event ping-pong between two tasks, and the same hand-off between two bare host threads
//    through a semaphore pair (the least a switch can cost on this machine);
//  - synchronous request/reply round trips between two tasks, with the same comparison;
//  - lateness of the 1 ms kernel tick against CLOCK_MONOTONIC, seen by a periodic task;
//  - a round trip through the test-code application's test runner TST_main (it takes a
//    semaphore, a page's reserve of it fails, it gives it back, the page's reserve succeeds),
//    timed against the event ping-pong in alternating rounds of the same run.
//
// The benchmark loop runs on the host thread, which never calls a blocking kernel service: it
// posts a "go" event, the tasks run a batch of round trips and time it themselves, and the host
// polls (bounded) until they report the batch done. The kernel's state is global, so every
// benchmark boots its own kernel and shuts it down at its end.
//
// Every round trip runs twice: with the threads free to spread over the machine's processors,
// and with both sides (and every thread the kernel starts) pinned to one processor, where every
// host context switch the kernel adds to a task switch shows (csw_per_trip). The summary holds
// the pinned kernel to twice the pinned floor of the same run; the free figures are printed as
// they are.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ctime>
#include <sched.h>
#include <semaphore.h>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include "bench_floor.h"
#include "krnl_boot.h"
#include "mem_krnl.h"
#include "plat_thread.h"
#include "tst_main.h"

// ---- host services the kernel calls ----

// Percent of real time the kernel clock runs at. 0 everywhere but the tick benchmark, so that
// no tick (and no budget or timer work) lands in the switch measurements.
static std::atomic<int> g_timescale{0};

extern "C" int SIM_get_timescale(void) { return g_timescale.load(std::memory_order_relaxed); }
extern "C" void SIM_sleep(uint32_t ms) { plat_sleep_ms(ms); }

namespace {

// ---- parameters ----

constexpr uint32_t kTripsPerBatch = 2000;   // round trips per benchmark iteration
constexpr int kBatches = 10;                // iterations of each round-trip benchmark
constexpr uint32_t kTickWarmUp = 50;        // periodic events not counted
constexpr uint32_t kTicks = 2000;           // periodic events measured
constexpr double kBatchTimeout = 10.0;      // seconds before a batch counts as stuck

constexpr uint32_t kProcIdx = 17;
enum : uint32_t { PING = 1, PONG = 2, CLIENT = 3, SERVER = 4, TICKER = 5, RUNNER_PAGE = 6 };
constexpr uint32_t kRunnerTrips = 200;   // runner round trips per batch
// Semaphore 94 of commands 7 and 8 is the kernel's own (a task's reserve is not permitted): the
// round trip takes the pair of commands 11 and 12, semaphore 15, which tasks may hold.
enum : uint8_t { RUNNER_TAKE = 11, RUNNER_GIVE = 12 };
enum : uint32_t { SMPHR_RUNNER = 15 };
enum : uint32_t { EV_GO = 0x100, EV_PING = 0x1000, EV_PONG = 0x2000 };

uint64_t mono_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

// Context switches of every thread of the process but the calling one (the host thread's
// own polling does not count).
uint64_t others_switches() {
  rusage all, mine;
  getrusage(RUSAGE_SELF, &all);
  getrusage(RUSAGE_THREAD, &mine);
  auto sum = [](const rusage& r) { return static_cast<uint64_t>(r.ru_nvcsw) + static_cast<uint64_t>(r.ru_nivcsw); };
  return sum(all) - sum(mine);
}

// Polls pred until it holds or `seconds` have passed (six times as long in a smoke run, beside
// the other tests on a busy machine); the host thread sleeps in between.
template <class Pred>
bool wait_until(Pred pred, double seconds) {
  if (bench_floor::smoke()) seconds *= 6;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > deadline) return pred();
    timespec ts{0, 50000};
    nanosleep(&ts, nullptr);
  }
  return true;
}

// The request and the reply of the request/reply benchmarks.
struct Msg {
  uint32_t seq;
  uint32_t word[3];
};
static_assert(sizeof(Msg) == 16);

// What the measured tasks and the host share. A task publishes a finished batch by bumping
// done_seq (release); the host reads the rest after seeing it (acquire).
struct BatchState {
  std::atomic<uint32_t> want{0};
  std::atomic<uint32_t> done_seq{0};
  std::atomic<uint32_t> errors{0};
  std::atomic<uint64_t> elapsed_ns{0};
  std::atomic<uint64_t> woke_ns{0};    // when the leading task saw the go event
};
BatchState g_batch;

struct TickState {
  std::atomic<uint32_t> n{0};
  uint32_t want = 0;
  uint32_t kern[kTickWarmUp + kTicks];
  uint64_t mono[kTickWarmUp + kTicks];
  std::atomic<uint32_t> errors{0};
};
TickState g_tick;

// Median time of one round trip and context switches per round trip (NaN when not run).
struct TripResult {
  double ns = NAN;
  double csw = NAN;
  double floor_ns = NAN;   // the floor's median trip in batches alternating with these ones
};

// Results kept for the summary printed after the run, [pinned] first.
struct Summary {
  TripResult floor_event[2], floor_rqst[2];
  TripResult kern_event[2][2], kern_rqst[2];   // event: [pinned][receiver better]
  double host_wake_us = NAN;
  double tick_mean_us = NAN, tick_p99_us = NAN, tick_max_us = NAN, tick_drift_us = NAN;
  uint32_t tick_coalesced = 0, tick_count = 0;
};
Summary g_sum;

// ---- task bodies ----

// Waits until one of `want` arrives; false on a service error or when it does not come within
// a few wake-ups (nothing else is sent to these tasks during a batch).
bool wait_for(uint32_t want) {
  uint32_t bits = 0;
  for (int i = 0; i < 8; ++i) {
    if (TSK_pvg_wait_evnt(&bits) != TSK_OK) return false;
    if (bits & want) return true;
  }
  return false;
}

// Waits for the go event; returns the batch size and starts the batch clock.
uint32_t wait_for_go(uint64_t* t0) {
  uint32_t bits = 0;
  for (;;) {
    if (TSK_pvg_wait_evnt(&bits) != TSK_OK) {
      g_batch.errors.fetch_add(1);
      continue;
    }
    if (bits & EV_GO) break;
  }
  *t0 = mono_ns();
  g_batch.woke_ns.store(*t0, std::memory_order_relaxed);
  return g_batch.want.load(std::memory_order_relaxed);
}

void finish_batch(uint64_t t0) {
  g_batch.elapsed_ns.store(mono_ns() - t0, std::memory_order_relaxed);
  g_batch.done_seq.fetch_add(1, std::memory_order_release);
}

void ping_main() {
  for (;;) {
    uint64_t t0;
    uint32_t n = wait_for_go(&t0);
    for (uint32_t i = 0; i < n; ++i) {
      if (TSK_pvg_send_evnt(PONG, EV_PING) != TSK_OK || !wait_for(EV_PONG)) {
        g_batch.errors.fetch_add(1);
        break;
      }
    }
    finish_batch(t0);
  }
}

void pong_main() {
  uint32_t bits = 0;
  for (;;) {
    if (TSK_pvg_wait_evnt(&bits) != TSK_OK)
      g_batch.errors.fetch_add(1);
    else if ((bits & EV_PING) && TSK_pvg_send_evnt(PING, EV_PONG) != TSK_OK)
      g_batch.errors.fetch_add(1);
  }
}

void client_main() {
  for (;;) {
    uint64_t t0;
    uint32_t n = wait_for_go(&t0);
    for (uint32_t i = 0; i < n; ++i) {
      Msg rq{i, {1, 2, 3}}, ans{};
      tsk_reply_type reply{&ans, sizeof ans, -1};
      tsk_rqst_type blk{&rq, sizeof rq, &reply, -1, TSK_MODE_RQST};
      uint32_t r = TSK_pvg_send_msg_ex(SERVER, &blk);
      if (r != TSK_OK || reply.size != sizeof ans || reply.result != 0 || ans.seq != i + 1) {
        g_batch.errors.fetch_add(1);
        break;
      }
    }
    finish_batch(t0);
  }
}

void server_main() {
  uint32_t bits = 0;
  for (;;) {
    if (TSK_pvg_wait_evnt(&bits) != TSK_OK) {
      g_batch.errors.fetch_add(1);
      continue;
    }
    // One requester: at most one request is pending; the bound only guards against a kernel
    // that keeps answering "request received".
    for (int k = 0; k < 16; ++k) {
      Msg in{};
      uint32_t sender = 0;
      uint32_t r = TSK_pvg_get_msg(&in, &sender);
      if (r == TSK_NO_MSG) break;
      if (r != TSK_RQST_RCVD) {
        g_batch.errors.fetch_add(1);
        break;
      }
      Msg out{in.seq + 1, {in.word[2], in.word[1], in.word[0]}};
      tsk_reply_type rp{&out, sizeof out, 0};
      if (TSK_pvg_reply_msg(sender, &rp) != TSK_OK) g_batch.errors.fetch_add(1);
    }
  }
}

// The page side of the test runner's round trip: the runner takes the semaphore, the page's own
// reserve of it fails; the runner gives it back, the page's reserve succeeds and the page gives
// it back too.
bool runner_trip() {
  uint8_t take = RUNNER_TAKE, give = RUNNER_GIVE;
  if (TSK_pvg_send_msg(TST_MAIN_TASK, &take, 60000, 1) != TSK_OK) return false;
  if (TSK_pvg_reserve_smphr(SMPHR_RUNNER, 0) != TSK_BUSY) return false;
  if (TSK_pvg_send_msg(TST_MAIN_TASK, &give, 60000, 1) != TSK_OK) return false;
  if (TSK_pvg_reserve_smphr(SMPHR_RUNNER, 0) != TSK_OK) return false;
  return TSK_pvg_release_smphr(SMPHR_RUNNER) == TSK_OK;
}

void runner_page_main() {
  for (;;) {
    uint64_t t0;
    uint32_t n = wait_for_go(&t0);
    for (uint32_t i = 0; i < n; ++i) {
      if (!runner_trip()) {
        g_batch.errors.fetch_add(1);
        break;
      }
    }
    finish_batch(t0);
  }
}

void ticker_main() {
  uint32_t bits = 0;
  for (;;) {
    if (TSK_pvg_wait_evnt(&bits) != TSK_OK) {
      g_tick.errors.fetch_add(1);
      continue;
    }
    if (!(bits & TSK_EVNT_PERIODIC)) continue;
    uint32_t kern = TSK_pvg_get_timer();
    uint64_t mono = mono_ns();
    uint32_t i = g_tick.n.load(std::memory_order_relaxed);
    if (i >= g_tick.want) continue;
    g_tick.kern[i] = kern;
    g_tick.mono[i] = mono;
    g_tick.n.store(i + 1, std::memory_order_release);
  }
}

// ---- the kernel session ----

const int32_t kIds[] = {PING, PONG, CLIENT, SERVER, TICKER, RUNNER_PAGE, TST_MAIN_TASK};
const tsk_quota_type kServerQuota[] = {{CLIENT, 4, {}}};
const tsk_quota_type kRunnerQuota[] = {{RUNNER_PAGE, 4, {}}};
tsk_desc_type g_descs[7];   // the loaded process keeps pointing here

// Boots the kernel with the kernel's own process and one process holding all measured tasks
// (none started); shuts it down when it goes out of scope.
class KernelSession {
 public:
  explicit KernelSession(uint8_t pong_prio = 50) {
    g_timescale.store(0);
    g_batch.errors.store(0);
    g_tick.errors.store(0);
    plat_own_code_add(reinterpret_cast<const void*>(&krnl_host_send));
    g_descs[0] = test_desc(ping_main, 50, "bench ping");
    g_descs[1] = test_desc(pong_main, pong_prio, "bench pong");
    g_descs[2] = test_desc(client_main, 50, "bench client");
    g_descs[3] = test_desc(server_main, 50, "bench server");
    g_descs[3].msg_size = sizeof(Msg);
    g_descs[3].q_depth = 8;
    g_descs[3].quotas = kServerQuota;
    g_descs[3].quota_cnt = 1;
    g_descs[4] = test_desc(ticker_main, 5, "bench ticker");
    g_descs[4].period = 1;
    // The test runner runs before its page, as in the test-code process.
    g_descs[5] = test_desc(runner_page_main, 50, "bench runner page");
    g_descs[6] = test_desc(tst_main, 26, "TST_main");
    g_descs[6].msg_size = 1;
    g_descs[6].q_depth = 8;
    g_descs[6].quotas = kRunnerQuota;
    g_descs[6].quota_cnt = 1;
    if (mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE) != 0) return;
    tsk_reset();
    tsk_load_hdr(0, &tsk_krnl_hdr);
    krnl_hold_start();
    tsk_hdr_type h{};
    h.magic = TSK_HDR_MAGIC;
    h.proc_idx = kProcIdx;
    h.tsk_cnt = 7;
    h.main_tsk = PING;
    h.tsk_ids = kIds;
    h.descs = g_descs;
    h.sw_vrsn = "8.20au";
    h.part_nmbr = "BENCH";
    strncpy(h.name, "BENCH PROC", sizeof h.name - 1);
    tsk_load_hdr(kProcIdx, &h);
    tsk_boot_dispatch();
    ok_ = wait_until(krnl_only_background_ready, 5.0);
  }
  ~KernelSession() {
    g_timescale.store(0);
    TSK_win_shutdown();
  }
  KernelSession(const KernelSession&) = delete;
  KernelSession& operator=(const KernelSession&) = delete;

  bool ok() const { return ok_; }
  // Starts tasks and waits until they wait for their first event.
  bool start(std::initializer_list<uint32_t> ids) {
    for (uint32_t id : ids) krnl_host_send(id, TSK_EVNT_START);
    return wait_until(krnl_only_background_ready, 5.0);
  }

 private:
  bool ok_ = false;
};

// Runs one batch of round trips led by task `leader`; false when it did not finish in time.
bool run_kernel_batch(uint32_t leader, uint32_t trips, double* seconds, double* wake_us) {
  uint32_t seq = g_batch.done_seq.load();
  g_batch.want.store(trips);
  uint64_t go = mono_ns();
  krnl_host_send(leader, EV_GO);
  if (!wait_until([seq] { return g_batch.done_seq.load(std::memory_order_acquire) != seq; }, kBatchTimeout))
    return false;
  *seconds = static_cast<double>(g_batch.elapsed_ns.load()) * 1e-9;
  *wake_us = static_cast<double>(g_batch.woke_ns.load() - go) * 1e-3;
  return true;
}

// While it lives, the calling thread and every thread started from it run on one processor
// (the one it is on); then the thread's processors are as before.
class PinToOne {
 public:
  explicit PinToOne(bool on) : on_(on) {
    if (!on_) return;
    CPU_ZERO(&was_);
    if (sched_getaffinity(0, sizeof was_, &was_) != 0) {
      on_ = false;
      return;
    }
    int cpu = sched_getcpu();
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu >= 0 ? cpu : 0, &one);
    on_ = sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~PinToOne() {
    if (on_) sched_setaffinity(0, sizeof was_, &was_);
  }
  bool pinned() const { return on_; }
  PinToOne(const PinToOne&) = delete;
  PinToOne& operator=(const PinToOne&) = delete;

 private:
  bool on_;
  cpu_set_t was_;
};

// ---- the floor: two bare host threads ----

// Hands the processor back and forth between two host threads through a semaphore pair, the
// way the kernel's switch resumes one thread and parks the other. With `payload`, a 16-byte
// request and reply travel through a shared slot as well.
class FloorPair {
 public:
  explicit FloorPair(bool payload) : payload_(payload) {
    for (sem_t* s : {&go_, &done_, &to_pong_, &to_ping_}) sem_init(s, 0, 0);
    ping_ = std::thread([this] { ping_loop(); });
    pong_ = std::thread([this] { pong_loop(); });
  }
  ~FloorPair() {
    stop_.store(true);
    sem_post(&go_);
    sem_post(&to_pong_);
    ping_.join();
    pong_.join();
    for (sem_t* s : {&go_, &done_, &to_pong_, &to_ping_}) sem_destroy(s);
  }
  FloorPair(const FloorPair&) = delete;
  FloorPair& operator=(const FloorPair&) = delete;

  // One batch; false when it did not finish in time (the threads then finish it on their own).
  bool run(uint32_t trips, double* seconds) {
    trips_ = trips;
    sem_post(&go_);
    timespec dl;
    clock_gettime(CLOCK_MONOTONIC, &dl);
    dl.tv_sec += static_cast<time_t>(kBatchTimeout);
    while (sem_clockwait(&done_, CLOCK_MONOTONIC, &dl) != 0)
      if (errno != EINTR) return false;
    *seconds = static_cast<double>(elapsed_ns_) * 1e-9;
    return true;
  }
  uint32_t errors() const { return errors_.load(); }

 private:
  static void wait(sem_t* s) {
    while (sem_wait(s) != 0 && errno == EINTR) {
    }
  }
  void ping_loop() {
    for (;;) {
      wait(&go_);
      if (stop_.load()) return;
      uint64_t t0 = mono_ns();
      for (uint32_t i = 0; i < trips_; ++i) {
        if (payload_) {
          Msg rq{i, {1, 2, 3}};
          memcpy(&slot_rq_, &rq, sizeof rq);
        }
        sem_post(&to_pong_);
        wait(&to_ping_);
        if (payload_) {
          Msg ans;
          memcpy(&ans, &slot_rp_, sizeof ans);
          if (ans.seq != i + 1) errors_.fetch_add(1);
        }
      }
      elapsed_ns_ = mono_ns() - t0;
      sem_post(&done_);
    }
  }
  void pong_loop() {
    for (;;) {
      wait(&to_pong_);
      if (stop_.load()) return;
      if (payload_) {
        Msg in;
        memcpy(&in, &slot_rq_, sizeof in);
        Msg out{in.seq + 1, {in.word[2], in.word[1], in.word[0]}};
        memcpy(&slot_rp_, &out, sizeof out);
      }
      sem_post(&to_ping_);
    }
  }

  bool payload_;
  sem_t go_, done_, to_pong_, to_ping_;
  std::atomic<bool> stop_{false};
  std::atomic<uint32_t> errors_{0};
  uint32_t trips_ = 0;
  uint64_t elapsed_ns_ = 0;
  Msg slot_rq_{}, slot_rp_{};
  std::thread ping_, pong_;
};

// ---- driving the batches ----

// Runs the benchmark's iterations as batches of kTripsPerBatch round trips through `run`
// (bool run(double* seconds)); false when a batch got stuck. Reports the median batch, which
// a hiccup of the host does not move, and the context switches of all threads but the host's
// during the batches. With `pair`, a batch of the floor follows every batch, so that both see
// the same load of the machine; their medians give x_floor_same_run.
template <class Run>
bool drive(benchmark::State& st, Run run, const TripResult& floor, TripResult* keep, FloorPair* pair = nullptr) {
  std::vector<double> batch, floor_batch;
  uint64_t csw = 0;
  for (auto _ : st) {
    double s = 0;
    uint64_t c0 = others_switches();
    if (!run(&s)) {
      st.SkipWithError("a batch did not finish in time");
      return false;
    }
    csw += others_switches() - c0;
    st.SetIterationTime(s);
    batch.push_back(s);
    double f = 0;
    if (pair && pair->run(kTripsPerBatch, &f)) floor_batch.push_back(f);
  }
  if (!floor_batch.empty()) {
    std::sort(floor_batch.begin(), floor_batch.end());
    keep->floor_ns = floor_batch[floor_batch.size() / 2] * 1e9 / kTripsPerBatch;
  }
  if (batch.empty()) return true;
  std::sort(batch.begin(), batch.end());
  double med = batch[batch.size() / 2];
  if (med <= 0) return true;
  uint64_t trips = static_cast<uint64_t>(kTripsPerBatch) * batch.size();
  keep->ns = med * 1e9 / kTripsPerBatch;
  keep->csw = static_cast<double>(csw) / static_cast<double>(trips);
  st.counters["trips_per_s"] = kTripsPerBatch / med;
  st.counters["us_per_trip"] = keep->ns * 1e-3;
  st.counters["csw_per_trip"] = keep->csw;
  if (!std::isnan(floor.ns)) st.counters["x_floor"] = keep->ns / floor.ns;
  if (!std::isnan(keep->floor_ns)) st.counters["x_floor_same_run"] = keep->ns / keep->floor_ns;
  return true;
}

// ---- benchmarks ----

void floor_bench(benchmark::State& st, bool payload, TripResult* keep) {
  PinToOne pin(st.range(0) != 0);
  if (st.range(0) && !pin.pinned()) {
    bench_floor::skip(st, "could not pin to one processor");
    return;
  }
  FloorPair pair(payload);
  TripResult none;
  bool ok = drive(st, [&pair](double* s) { return pair.run(kTripsPerBatch, s); }, none, keep);
  if (ok && pair.errors()) st.SkipWithError("floor reply mismatch");
}

// range(0): 1 pinned to one processor.
void BM_floor_sem_pingpong(benchmark::State& st) { floor_bench(st, false, &g_sum.floor_event[st.range(0) ? 1 : 0]); }
void BM_floor_sem_request_reply(benchmark::State& st) { floor_bench(st, true, &g_sum.floor_rqst[st.range(0) ? 1 : 0]); }

void kernel_bench(benchmark::State& st, KernelSession& k, uint32_t leader, std::initializer_list<uint32_t> ids,
                  const TripResult& floor, TripResult* keep, FloorPair* pair = nullptr) {
  if (!k.ok() || !k.start(ids)) {
    st.SkipWithError("kernel did not boot or the tasks did not start");
    return;
  }
  double wake = 0;
  auto run = [leader, &wake](double* s) {
    double w = 0;
    bool done = run_kernel_batch(leader, kTripsPerBatch, s, &w);
    wake = std::max(wake, w);
    return done;
  };
  if (!drive(st, run, floor, keep, pair)) return;
  if (g_batch.errors.load()) {
    st.SkipWithError("a kernel service failed during the batches");
    return;
  }
  // The go event comes from the host thread; this is how long until the leader saw it.
  st.counters["host_wake_max_us"] = wake;
  g_sum.host_wake_us = std::isnan(g_sum.host_wake_us) ? wake : std::max(g_sum.host_wake_us, wake);
}

// range(0): 1 when the receiving task has the better priority (it runs at once on the send),
// 0 when both are equal (it runs when the sender waits); range(1): 1 pinned to one processor
// (the kernel's threads start pinned).
void BM_kernel_event_pingpong(benchmark::State& st) {
  bool better = st.range(0) != 0, pinned = st.range(1) != 0;
  PinToOne pin(pinned);
  if (pinned && !pin.pinned()) {
    bench_floor::skip(st, "could not pin to one processor");
    return;
  }
  KernelSession k(better ? 40 : 50);
  // Pinned, the floor's threads share the processor too and run between the kernel's batches.
  std::unique_ptr<FloorPair> pair(pinned ? new FloorPair(false) : nullptr);
  kernel_bench(st, k, PING, {PING, PONG}, g_sum.floor_event[pinned], &g_sum.kern_event[pinned][better ? 1 : 0],
               pair.get());
}

void BM_kernel_request_reply(benchmark::State& st) {
  bool pinned = st.range(0) != 0;
  PinToOne pin(pinned);
  if (pinned && !pin.pinned()) {
    bench_floor::skip(st, "could not pin to one processor");
    return;
  }
  KernelSession k;
  kernel_bench(st, k, CLIENT, {CLIENT, SERVER}, g_sum.floor_rqst[pinned], &g_sum.kern_rqst[pinned]);
}

// The test runner's round trip against the event ping-pong (equal priorities), timed in
// alternating rounds of one run; printed as their ratio.
double g_runner_ratio = NAN;
void BM_tst_main_round_trip(benchmark::State& st) {
  KernelSession k;
  if (!k.ok() || !k.start({PING, PONG, TST_MAIN_TASK, RUNNER_PAGE})) {
    st.SkipWithError("kernel did not boot or the tasks did not start");
    return;
  }
  bool stuck = false;
  auto batch = [&stuck](uint32_t leader, uint32_t trips) {
    return [&stuck, leader, trips] {
      double s = 0, w = 0;
      if (!run_kernel_batch(leader, trips, &s, &w)) stuck = true;
    };
  };
  auto runner = batch(RUNNER_PAGE, kRunnerTrips);
  auto pingpong = batch(PING, kRunnerTrips);
  bench_floor::paired p;
  for (auto _ : st) {
    p = bench_floor::time_paired(runner, pingpong, 5, 1);
    st.SetIterationTime(p.work_ns * 1e-9);
  }
  if (stuck || g_batch.errors.load()) {
    st.SkipWithError("a round trip failed or a batch did not finish in time");
    return;
  }
  g_runner_ratio = p.ratio();
  st.counters["runner_over_pingpong"] = g_runner_ratio;
}

// A periodic task with period 1 against the real 1 ms timer. Its offset at event i is
// monotonic time minus kernel time; lateness is the offset above the smallest one seen.
void BM_kernel_tick_lateness(benchmark::State& st) {
  KernelSession k;
  if (!k.ok()) {
    st.SkipWithError("kernel did not boot");
    return;
  }
  for (auto _ : st) {
    g_tick.want = kTickWarmUp + kTicks;
    g_tick.n.store(0);
    g_timescale.store(100);
    krnl_host_send(TICKER, TSK_EVNT_START);
    bool done = wait_until([] { return g_tick.n.load(std::memory_order_acquire) >= g_tick.want; },
                           (kTickWarmUp + kTicks) * 1e-3 + 5.0);
    g_timescale.store(0);
    if (!done || g_tick.errors.load()) {
      st.SkipWithError("periodic task did not record its ticks");
      return;
    }
    const uint32_t* kern = g_tick.kern + kTickWarmUp;
    const uint64_t* mono = g_tick.mono + kTickWarmUp;
    std::vector<int64_t> off(kTicks);
    for (uint32_t i = 0; i < kTicks; ++i)
      off[i] = static_cast<int64_t>(mono[i]) - static_cast<int64_t>(kern[i]) * 1000000;
    int64_t base = *std::min_element(off.begin(), off.end());
    std::vector<double> late(kTicks);
    double sum = 0;
    for (uint32_t i = 0; i < kTicks; ++i) {
      late[i] = static_cast<double>(off[i] - base) * 1e-3;
      sum += late[i];
    }
    uint32_t coalesced = 0;
    for (uint32_t i = 1; i < kTicks; ++i) coalesced += kern[i] - kern[i - 1] != 1;
    std::vector<double> sorted = late;
    std::sort(sorted.begin(), sorted.end());
    double elapsed = static_cast<double>(mono[kTicks - 1] - mono[0]) * 1e-9;
    st.SetIterationTime(elapsed);
    g_sum.tick_count = kTicks;
    g_sum.tick_mean_us = sum / kTicks;
    g_sum.tick_p99_us = sorted[kTicks * 99 / 100];
    g_sum.tick_max_us = sorted.back();
    g_sum.tick_coalesced = coalesced;
    g_sum.tick_drift_us = static_cast<double>(off[kTicks - 1] - off[0]) * 1e-3;
    st.counters["mean_late_us"] = g_sum.tick_mean_us;
    st.counters["p99_late_us"] = g_sum.tick_p99_us;
    st.counters["max_late_us"] = g_sum.tick_max_us;
    st.counters["coalesced"] = coalesced;
    st.counters["drift_us"] = g_sum.tick_drift_us;
  }
}

// Floors first: the kernel benchmarks divide by them.
BENCHMARK(BM_floor_sem_pingpong)->ArgName("pinned")->Arg(0)->Arg(1)->UseManualTime()->Iterations(kBatches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kernel_event_pingpong)
    ->ArgNames({"receiver_better", "pinned"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Iterations(kBatches)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_floor_sem_request_reply)->ArgName("pinned")->Arg(0)->Arg(1)->UseManualTime()->Iterations(kBatches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kernel_request_reply)->ArgName("pinned")->Arg(0)->Arg(1)->UseManualTime()->Iterations(kBatches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kernel_tick_lateness)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tst_main_round_trip)->UseManualTime()->Iterations(bench_floor::reps(3))->Unit(benchmark::kMillisecond);

void print_row(const char* what, const TripResult& floor, const TripResult& kern, double target) {
  if (std::isnan(kern.ns)) return;
  std::printf("  %-34s %8.2f us %8.0f/s %5.1f csw", what, kern.ns * 1e-3, 1e9 / kern.ns, kern.csw);
  if (!std::isnan(floor.ns)) {
    const double r = kern.ns / floor.ns;
    std::printf("   floor %6.2f us %8.0f/s %5.1f csw   kernel/floor %5.2f  target <= %.1f  %s", floor.ns * 1e-3,
                1e9 / floor.ns, floor.csw, r, target, r <= target ? "met" : "NOT MET");
  }
  std::printf("\n");
}

// The pinned event round trip against twice the pinned floor whose batches alternated with it.
void print_target(const char* what, const TripResult& kern) {
  if (std::isnan(kern.ns) || std::isnan(kern.floor_ns)) return;
  double r = kern.ns / kern.floor_ns;
  std::printf("  %-44s %6.2f us, floor %6.2f us in alternating batches: kernel/floor %5.2f   target <= 2.00   %s\n",
              what, kern.ns * 1e-3, kern.floor_ns * 1e-3, r, r <= 2.0 ? "met" : "NOT MET");
}

void print_summary() {
  std::printf("\nRound trips: median time, rate and context switches per trip; the floor is two bare host\n"
              "threads handing over through a semaphore pair, measured in this run\n");
  for (int pinned = 1; pinned >= 0; --pinned) {
    std::printf(pinned ? " both sides pinned to one processor:\n" : " free to spread over the processors (unpinned):\n");
    // Pinned, every trip is two switches of one processor, which the floor's threads make too;
    // free, both sides mostly wait for a wake-up on another processor.
    print_row("event ping-pong, equal priorities", g_sum.floor_event[pinned], g_sum.kern_event[pinned][0], pinned ? 2.2 : 1.8);
    print_row("event ping-pong, receiver better", g_sum.floor_event[pinned], g_sum.kern_event[pinned][1], pinned ? 2.2 : 1.8);
    print_row("request/reply, 16 bytes each way", g_sum.floor_rqst[pinned], g_sum.kern_rqst[pinned], pinned ? 3.7 : 1.8);
  }
  print_target("event ping-pong, equal priorities, pinned", g_sum.kern_event[1][0]);
  print_target("event ping-pong, receiver better, pinned", g_sum.kern_event[1][1]);
  if (!std::isnan(g_sum.host_wake_us))
    std::printf("  a go event sent from the host thread reached its task after at most %.0f us\n",
                g_sum.host_wake_us);
  if (!std::isnan(g_runner_ratio))
    std::printf("Test runner round trip (take and give back, the page's reserve failing between them) against the\n"
                "event ping-pong in alternating rounds: %.2f times its time\n",
                g_runner_ratio);
  if (g_sum.tick_count)
    std::printf("Tick lateness over %u periodic events: mean %.1f us, p99 %.1f us, max %.1f us, "
                "%u events covering more than one tick, drift %.1f us\n",
                g_sum.tick_count, g_sum.tick_mean_us, g_sum.tick_p99_us, g_sum.tick_max_us, g_sum.tick_coalesced,
                g_sum.tick_drift_us);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench_floor::failure_count rep;
  const size_t ran = benchmark::RunSpecifiedBenchmarks(&rep);
  print_summary();
  benchmark::Shutdown();
  return bench_floor::exit_status(ran);
}
