// Benchmarks of the file calls on the RAM file system: read and write throughput through
// FIL_vfs_read / FIL_vfs_write, each timed in the same run against its floor: memcpy of the
// same bytes in the same pieces between the caller's buffer and the file's own pages (reached
// through a shared mapping of the file); and copies through that mapping. The scheduler does not
// run: the calls come from the host thread, which takes no semaphore, so the numbers show the
// cost of the file path itself.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "mem_krnl.h"
#include "plat_thread.h"

extern "C" int SIM_get_timescale(void) { return 0; }
extern "C" void SIM_sleep(uint32_t ms) { plat_sleep_ms(ms); }

namespace {

constexpr uint32_t kBytes = 4u << 20;   // one 4 MB file

// 4 MB is 1024 pages; a mapping is made contiguous in runs of at most 511 pages, so the file is
// mapped as 1 MB windows.
constexpr uint32_t kWin = 1u << 20;

struct Tree {
  int32_t h = 0;
  uint8_t* page[kBytes / kWin] = {};   // the file's pages, window by window
  Tree() {
    mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE);
    tsk_cur_proc = 0;
    fil_vfs_init();
    h = FIL_vfs_open("/shr_mem/bench", 14, 0x777);
    std::vector<uint8_t> fill(kBytes, 0x5A);
    FIL_vfs_write(h, fill.data(), kBytes);
    for (uint32_t i = 0; i < kBytes / kWin; ++i)
      page[i] = static_cast<uint8_t*>(mem_host_ptr(static_cast<uint32_t>(
          FIL_vfs_mmap(h, 0, kWin, i * kWin, MEM_PROT_READ | MEM_PROT_WRITE, MEM_MMAP_SHARED))));
  }
  uint8_t* at(uint32_t ofs) { return page[ofs / kWin] + ofs % kWin; }
  ~Tree() {
    fil_close_proc_files(0);
    mem_release_aspace(0);
  }
};

void BM_vfs_read(benchmark::State& st) {
  Tree t;
  if (!t.page[0]) {
    st.SkipWithError("the file does not map");
    return;
  }
  const uint32_t n = static_cast<uint32_t>(st.range(0));
  std::vector<uint8_t> buf(n);
  for (auto _ : st) {
    auto p = bench_floor::time_paired(
        [&] {
          FIL_vfs_seek(t.h, 0, 0);
          for (uint32_t done = 0; done < kBytes; done += n) benchmark::DoNotOptimize(FIL_vfs_read(t.h, buf.data(), n));
        },
        [&] {
          for (uint32_t done = 0; done < kBytes; done += n) {
            memcpy(buf.data(), t.at(done), n);
            benchmark::ClobberMemory();
          }
        },
        9, 2);
    bench_floor::report(st, p, "FIL_vfs_read 4 MB in pieces of " + std::to_string(n) + " B / memcpy", n <= 512 ? 10 : n <= 4096 ? 3 : 2);
  }
}

void BM_vfs_write(benchmark::State& st) {
  Tree t;
  if (!t.page[0]) {
    st.SkipWithError("the file does not map");
    return;
  }
  const uint32_t n = static_cast<uint32_t>(st.range(0));
  std::vector<uint8_t> buf(n);
  uint8_t v = 0;
  for (auto _ : st) {
    auto p = bench_floor::time_paired(
        [&] {
          memset(buf.data(), ++v, n);   // changed bytes: every page is written
          FIL_vfs_seek(t.h, 0, 0);
          for (uint32_t done = 0; done < kBytes; done += n) benchmark::DoNotOptimize(FIL_vfs_write(t.h, buf.data(), n));
        },
        [&] {
          memset(buf.data(), ++v, n);
          for (uint32_t done = 0; done < kBytes; done += n) {
            memcpy(t.at(done), buf.data(), n);
            benchmark::ClobberMemory();
          }
        },
        9, 2);
    bench_floor::report(st, p, "FIL_vfs_write 4 MB in pieces of " + std::to_string(n) + " B / memcpy", n <= 512 ? 10 : n <= 4096 ? 3 : 2);
  }
}

// Copies through the shared mapping: the file's pages themselves.
void BM_mapped_copy(benchmark::State& st) {
  Tree t;
  std::vector<uint8_t> buf(kWin);
  bool write = st.range(0) != 0;
  for (auto _ : st) {
    for (uint8_t* w : t.page) {
      if (write)
        memcpy(w, buf.data(), kWin);
      else
        memcpy(buf.data(), w, kWin);
    }
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kBytes);
}

}  // namespace

BENCHMARK(BM_vfs_read)->Arg(512)->Arg(4096)->Arg(65536)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime();
BENCHMARK(BM_vfs_write)->Arg(512)->Arg(4096)->Arg(65536)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime();
BENCHMARK(BM_mapped_copy)->Arg(0)->Arg(1);

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
