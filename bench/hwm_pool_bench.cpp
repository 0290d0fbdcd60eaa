// The hardware coverage run's data-bus buffer pool count (selector 34: the pool's outcomes and
// 20000 one-byte allocations and frees under the bus lock) against 20000 malloc(16) and free in
// the same run. Both run on one kernel task, so the lock is taken as the test page takes it; the
// task times the pair and hands the ratio to the host thread (./bench/hwm_pool_bench).
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "bench_floor.h"
#include "hwm_hsdb_krnl.h"
#include "hwm_test_pvg.h"
#include "krnl_boot.h"
#include "mem_krnl.h"
#include "plat_thread.h"
#include "sys_krnl.h"

extern "C" int SIM_get_timescale(void) { return 0; }
extern "C" void SIM_sleep(uint32_t ms) { plat_sleep_ms(ms); }

namespace {

constexpr uint32_t kProcIdx = 17;
constexpr uint32_t kRunner = 1;
constexpr uint32_t kFill = 20000;
constexpr uint8_t kPoolSelector = 34;
constexpr uint8_t kPoolCount = 12;   // an empty pool: every one-byte block fits
constexpr int kRounds = 15;

struct outcome {
  std::atomic<int> done{0};
  bool counted_ok = true;
  bench_floor::paired pair;
};
outcome g_out;

void* g_blocks[kFill];

void malloc_floor() {
  for (void*& p : g_blocks) {
    p = malloc(16);
    if (!p) abort();
    *static_cast<volatile char*>(p) = 0;
  }
  for (void* p : g_blocks) free(p);
}

void runner_main() {
  uint32_t bits = 0;
  SYS_enter_krnl();
  TSK_pvg_wait_evnt(&bits);
  auto work = [] {
    if (HWM_test_ws_cov(kPoolSelector) != kPoolCount) g_out.counted_ok = false;
  };
  g_out.pair = bench_floor::time_paired(work, malloc_floor, kRounds, 1);
  g_out.done.store(1, std::memory_order_release);
  for (;;) TSK_pvg_wait_evnt(&bits);
}

template <class Pred>
bool wait_until(Pred pred, double seconds) {
  if (bench_floor::smoke()) seconds *= 6;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > deadline) return pred();
    timespec ts{0, 1000000};
    nanosleep(&ts, nullptr);
  }
  return true;
}

const int32_t kIds[] = {kRunner};
tsk_desc_type g_descs[1];

void BM_pool_count(benchmark::State& st) {
  for (auto _ : st) {
    g_out.done = 0;
    g_out.counted_ok = true;
    g_descs[0] = test_desc(runner_main, 50, "bench pool");
    if (!bench_floor::check(st, mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE) == 0, "memory manager")) return;
    tsk_reset();
    tsk_load_hdr(0, &tsk_krnl_hdr);
    krnl_hold_start();
    tsk_hdr_type h = test_hdr(kProcIdx, 1, kIds, g_descs, "BENCH PROC");
    tsk_load_hdr(kProcIdx, &h);
    sys_var_init();
    SYS_set_mode(SYS_TEST);
    hwm_hsdb_init();
    tsk_boot_dispatch();
    bool ok = wait_until(krnl_only_background_ready, 5.0);
    if (ok) {
      krnl_host_send(kRunner, TSK_EVNT_START);
      ok = wait_until([] { return g_out.done.load(std::memory_order_acquire) != 0; }, 60.0);
    }
    TSK_win_shutdown();
    if (!bench_floor::check(st, ok, "the pool run did not finish")) return;
    if (!bench_floor::check(st, g_out.counted_ok, "the pool count was not 12 on an empty pool")) return;
    bench_floor::report(st, g_out.pair, "bus pool count (selector 34) / 20000 malloc(16) and free", 700);
  }
}
BENCHMARK(BM_pool_count)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
