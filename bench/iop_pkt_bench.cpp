// Whole-packet reads of packet store C on the kernel: a task of the benchmark's task library
// reads a stored packet 1000 times with the client's read (semaphore 18, validity and age, one
// copy) and 1000 times takes semaphore 18, copies the same bytes with memcpy and gives it back,
// for an 8-byte and a 1300-byte packet; the ratio of the two per read. Both copies must equal
// the stored bytes, or the benchmark fails. Run by hand (./bench/iop_pkt_bench).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <vector>

#include "bench_floor.h"
#include "bench_host_wait.h"
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "krnl_boot.h"
#include "mem_krnl.h"
#include "plat_thread.h"

extern "C" int SIM_get_timescale(void) { return 0; }
extern "C" void SIM_sleep(uint32_t ms) { plat_sleep_ms(ms); }
extern "C" const tsk_hdr_type tsk_iop_bench_hdr;

namespace {

enum : uint32_t { TASK = 16, PROC = 16, EV_RUN = 0x100 };
constexpr int kRounds = 50;

struct result {
  uint32_t size;
  double read_ns, copy_ns;
  bool same;
};
std::atomic<uint32_t> g_results{0};
result g_last[2];

using bench_host::wait_until;

// The kernel with its file tree ("/shr_mem" for the store) and the reader's process.
class Session {
 public:
  Session() {
    plat_own_code_add(reinterpret_cast<const void*>(&krnl_host_send));
    if (mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE) != 0) return;
    tsk_cur_proc = 0;
    if (fil_vfs_init() != 0) return;
    FIL_vfs_mkdir("/shr_mem", 0777);
    tsk_reset();
    tsk_load_hdr(0, &tsk_krnl_hdr);
    krnl_hold_start();
    tsk_load_hdr(PROC, &tsk_iop_bench_hdr);
    tsk_boot_dispatch();
    if (!wait_until(krnl_only_background_ready, 5.0)) return;
    krnl_host_send(TASK, TSK_EVNT_START);
    if (!wait_until(krnl_only_background_ready, 5.0)) return;
    ok_ = true;
  }
  ~Session() {
    TSK_win_shutdown();
    TSK_sch_running = 0;
  }
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

bool run_once() {
  uint32_t before = g_results.load(std::memory_order_acquire);
  krnl_host_send(TASK, EV_RUN);
  bool done = wait_until([&] { return g_results.load(std::memory_order_acquire) >= before + 2; }, 5.0);
  wait_until(krnl_only_background_ready, 5.0);
  return done && g_last[0].size && g_last[1].size;
}

// The read and the floor's copy both gave the stored bytes.
bool copies_equal() { return g_last[0].same && g_last[1].same; }

int g_mismatch = 0;

void BM_pkt_reads(benchmark::State& st) {
  Session s;
  if (!s.ok()) {
    st.SkipWithError("kernel or reader task not up");
    return;
  }
  for (auto _ : st) {
    std::vector<double> read[2], copy[2];
    for (int r = 0; r < kRounds; ++r) {
      if (!run_once()) {
        st.SkipWithError("the reader found no store or no packet");
        g_mismatch = 1;
        return;
      }
      if (!copies_equal()) {
        st.SkipWithError("the client's read and the floor's copy differ from the stored packet");
        g_mismatch = 1;
        return;
      }
      for (int i = 0; i < 2; ++i) {
        read[i].push_back(g_last[i].read_ns);
        copy[i].push_back(g_last[i].copy_ns);
      }
    }
    bench_floor::paired small{bench_floor::median(read[0]), bench_floor::median(copy[0])};
    bench_floor::paired large{bench_floor::median(read[1]), bench_floor::median(copy[1])};
    bench_floor::report(st, small, "store C whole read, 8 bytes / semaphore 18 + memcpy", 2.1);
    bench_floor::report(st, large, "store C whole read, 1300 bytes / semaphore 18 + memcpy", 2.0);
  }
}
BENCHMARK(BM_pkt_reads)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

// Called by the reader task for each packet size after its 1000 reads and 1000 copies.
extern "C" void iop_bench_result(uint32_t size, double read_ns, double copy_ns, bool same) {
  uint32_t i = size == 8 ? 0 : 1;
  g_last[i] = {size, read_ns, copy_ns, same};
  g_results.fetch_add(1, std::memory_order_release);
}

int main(int argc, char** argv) {
  printf("floor: semaphore 18 taken, the stored bytes copied with memcpy, semaphore given back\n");
  int rc = bench_floor::main(argc, argv);
  if (g_mismatch) {
    fprintf(stderr, "FAILED: the store C read did not give the stored packet's bytes\n");
    return 1;
  }
  return rc;
}
