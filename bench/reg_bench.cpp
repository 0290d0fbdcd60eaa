// Benchmarks of the registry tag store on the RAM file system: reg_read and reg_write of a
// small tag of a cached store and of a 1024-byte tag of a file store, next to memcpy plus the
// CRC-32 of the same bytes. The scheduler does not run: the calls come from the host thread,
// which takes no semaphore, in the configuration mode (the host thread has no privilege class).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "mem_krnl.h"
#include "plat_thread.h"
#include "reg_pvg.h"
#include "sys_krnl.h"
#include "sys_pvg.h"

extern "C" int SIM_get_timescale(void) { return 0; }
extern "C" void SIM_sleep(uint32_t ms) { plat_sleep_ms(ms); }

namespace {

struct Registry {
  Registry() {
    mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE);
    tsk_cur_proc = 0;
    fil_vfs_init();
    FIL_vfs_mkdir("/mnt/sys_nand0/usr", 0x755);
    FIL_vfs_mkdir("/mnt/sys_nand0/usr/DEFAULT PROFILE", 0x755);
    FIL_vfs_symlink("/mnt/sys_nand0/usr/DEFAULT PROFILE", "/symlinks/crnt_usr");
    sys_var_init();
    uint8_t mode = SYS_CONFIG;
    SYS_pvg_var_ctrl(SYS_VAR_SET_MODE, &mode);
    reg_init_all();
    reg_finish_deferred_fmt();
  }
  ~Registry() {
    fil_close_proc_files(0);
    mem_release_aspace(0);
  }
};

// 6099: 12 bytes in the cached configuration store; 17000: 1024 bytes in a file store.
constexpr uint32_t kTags[2] = {6099, 17000};
constexpr uint32_t kSizes[2] = {12, 1024};

void BM_reg_write(benchmark::State& st) {
  Registry r;
  uint32_t i = static_cast<uint32_t>(st.range(0));
  std::vector<uint8_t> data(kSizes[i], 0x5A);
  uint16_t cnt = 1;
  for (auto _ : st) benchmark::DoNotOptimize(reg_write(kTags[i] | REG_OPT_NO_XFIL, data.data(), kSizes[i], &cnt));
  st.SetItemsProcessed(static_cast<int64_t>(st.iterations()));
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kSizes[i]);
}

void BM_reg_read(benchmark::State& st) {
  Registry r;
  uint32_t i = static_cast<uint32_t>(st.range(0));
  std::vector<uint8_t> data(kSizes[i], 0x5A);
  uint16_t cnt = 1;
  reg_write(kTags[i] | REG_OPT_NO_XFIL, data.data(), kSizes[i], &cnt);
  for (auto _ : st) benchmark::DoNotOptimize(reg_read(kTags[i], data.data(), kSizes[i], nullptr));
  st.SetItemsProcessed(static_cast<int64_t>(st.iterations()));
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kSizes[i]);
}

// What a read costs at the least: the record copied out and its CRC checked.
void BM_memcpy_crc32(benchmark::State& st) {
  uint32_t i = static_cast<uint32_t>(st.range(0));
  std::vector<uint8_t> src(kSizes[i] + 16, 0x5A), dst(kSizes[i] + 16);
  for (auto _ : st) {
    memcpy(dst.data(), src.data(), dst.size());
    benchmark::DoNotOptimize(crc32(0, dst.data() + 16, kSizes[i]));
  }
  st.SetItemsProcessed(static_cast<int64_t>(st.iterations()));
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kSizes[i]);
}

BENCHMARK(BM_reg_write)->Arg(0)->Arg(1);
BENCHMARK(BM_reg_read)->Arg(0)->Arg(1);
BENCHMARK(BM_memcpy_crc32)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
