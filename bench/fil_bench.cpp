// Benchmarks of the file calls on the RAM file system: read and write throughput through
// FIL_vfs_read / FIL_vfs_write and through a shared mapping of the same file, next to memcpy of
// the same bytes. The scheduler does not run: the calls come from the host thread, which takes
// no semaphore, so the numbers show the cost of the file path itself.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "mem_krnl.h"
#include "plat_thread.h"

extern "C" int SIM_get_timescale(void) { return 0; }
extern "C" void SIM_sleep(uint32_t ms) { plat_sleep_ms(ms); }

namespace {

constexpr uint32_t kBytes = 4u << 20;   // one 4 MB file

struct Tree {
  int32_t h = 0;
  Tree() {
    mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE);
    tsk_cur_proc = 0;
    fil_vfs_init();
    h = FIL_vfs_open("/shr_mem/bench", 14, 0x777);
    std::vector<uint8_t> fill(kBytes, 0x5A);
    FIL_vfs_write(h, fill.data(), kBytes);
  }
  ~Tree() {
    fil_close_proc_files(0);
    mem_release_aspace(0);
  }
};

void BM_vfs_read(benchmark::State& st) {
  Tree t;
  std::vector<uint8_t> buf(static_cast<size_t>(st.range(0)));
  for (auto _ : st) {
    FIL_vfs_seek(t.h, 0, 0);
    for (uint32_t done = 0; done < kBytes; done += static_cast<uint32_t>(buf.size()))
      benchmark::DoNotOptimize(FIL_vfs_read(t.h, buf.data(), static_cast<uint32_t>(buf.size())));
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kBytes);
}

void BM_vfs_write(benchmark::State& st) {
  Tree t;
  std::vector<uint8_t> buf(static_cast<size_t>(st.range(0)));
  uint8_t v = 0;
  for (auto _ : st) {
    memset(buf.data(), ++v, buf.size());   // changed bytes: every page is written
    FIL_vfs_seek(t.h, 0, 0);
    for (uint32_t done = 0; done < kBytes; done += static_cast<uint32_t>(buf.size()))
      benchmark::DoNotOptimize(FIL_vfs_write(t.h, buf.data(), static_cast<uint32_t>(buf.size())));
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kBytes);
}

// 4 MB is 1024 pages; a mapping is made contiguous in runs of at most 511 pages, so the file is
// mapped as 1 MB windows.
void BM_mapped_copy(benchmark::State& st) {
  Tree t;
  constexpr uint32_t kWin = 1u << 20;
  uint32_t win[kBytes / kWin];
  for (uint32_t i = 0; i < kBytes / kWin; ++i)
    win[i] = static_cast<uint32_t>(FIL_vfs_mmap(t.h, 0, kWin, i * kWin, MEM_PROT_READ | MEM_PROT_WRITE, MEM_MMAP_SHARED));
  std::vector<uint8_t> buf(kWin);
  bool write = st.range(0) != 0;
  for (auto _ : st) {
    for (uint32_t w : win) {
      if (write)
        memcpy(mem_host_ptr(w), buf.data(), kWin);
      else
        memcpy(buf.data(), mem_host_ptr(w), kWin);
    }
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kBytes);
}

void BM_memcpy(benchmark::State& st) {
  std::vector<uint8_t> a(kBytes, 1), b(kBytes);
  for (auto _ : st) {
    memcpy(b.data(), a.data(), kBytes);
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kBytes);
}

}  // namespace

BENCHMARK(BM_vfs_read)->Arg(512)->Arg(4096)->Arg(65536);
BENCHMARK(BM_vfs_write)->Arg(512)->Arg(4096)->Arg(65536);
BENCHMARK(BM_mapped_copy)->Arg(0)->Arg(1);
BENCHMARK(BM_memcpy);
BENCHMARK_MAIN();
