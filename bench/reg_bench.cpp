// Benchmarks of the registry tag store on the RAM file system: reg_read and reg_write of a
// small tag of a cached store and of a 1024-byte tag of a file store, each timed in the same run
// as memcpy plus the CRC-32 of the same bytes (bench_floor.h); and the kernel's CRC-32 against
// zlib's. Each write changes the tag (two patterns take turns), as a new value does; the small
// write is timed once more rewriting the bytes the tag holds already, which leaves its page
// clean. The scheduler does not run: the calls come from the host thread, which takes no
// semaphore, in the configuration mode (the host thread has no privilege class).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench_floor.h"
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "mem_krnl.h"
#include "plat_thread.h"
#include "reg_pvg.h"
#include "sys_krnl.h"
#include "sys_pvg.h"
#include "utl_crc.h"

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
constexpr int kRounds = 21, kCalls = 2000;

// What a tag call costs at the least: the record (header and data) copied and the CRC of the
// data computed, on the caller's own bytes.
struct Floor {
  std::vector<uint8_t> dst;
  const uint8_t* src;
  uint32_t size;
  Floor(const std::vector<uint8_t>& data) : dst(data.size() + 16), src(data.data()), size(static_cast<uint32_t>(data.size())) {}
  void operator()() {
    memcpy(dst.data() + 16, src, size);
    memcpy(dst.data(), src, 16);
    benchmark::DoNotOptimize(crc32(0, dst.data() + 16, size));
    benchmark::ClobberMemory();
  }
};

std::vector<uint8_t> pattern(uint32_t n) {
  std::vector<uint8_t> v(n);
  for (uint32_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 131 + 7);
  return v;
}

// Argument: 0 the small tag, 1 the large one, 2 the small one rewritten with its own bytes.
void BM_reg_write(benchmark::State& st) {
  Registry r;
  const bool again = st.range(0) == 2;
  uint32_t i = again ? 0 : static_cast<uint32_t>(st.range(0));
  std::vector<uint8_t> data = pattern(kSizes[i]);
  uint16_t cnt = 1;
  std::vector<uint8_t> other = data;
  if (!again)
    for (uint8_t& b : other) b = static_cast<uint8_t>(~b);
  const uint8_t* turn[2] = {data.data(), other.data()};
  unsigned w = 0;
  Floor fl(data);
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { benchmark::DoNotOptimize(reg_write(kTags[i] | REG_OPT_NO_XFIL, turn[++w & 1], kSizes[i], &cnt)); },
                                      fl, kRounds, kCalls);
    bench_floor::report(st, p,
                        again    ? "reg_write 12 B again, cached store / memcpy + CRC-32"
                        : i == 0 ? "reg_write 12 B, cached store / memcpy + CRC-32"
                                 : "reg_write 1 KB, file store / memcpy + CRC-32",
                        i == 0 ? 5.0 : 2.0);
  }
}

void BM_reg_read(benchmark::State& st) {
  Registry r;
  uint32_t i = static_cast<uint32_t>(st.range(0));
  std::vector<uint8_t> data = pattern(kSizes[i]), out(kSizes[i]);
  uint16_t cnt = 1;
  reg_write(kTags[i] | REG_OPT_NO_XFIL, data.data(), kSizes[i], &cnt);
  Floor fl(data);
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { benchmark::DoNotOptimize(reg_read(kTags[i], out.data(), kSizes[i], nullptr)); },
                                      fl, kRounds, kCalls);
    if (out != data) st.SkipWithError("the tag did not read back");
    bench_floor::report(st, p, i == 0 ? "reg_read 12 B, cached store / memcpy + CRC-32" : "reg_read 1 KB, file store / memcpy + CRC-32",
                        i == 0 ? 5.0 : 2.0);
  }
}

// The kernel's CRC-32 register against zlib's on the same 64 KB.
void BM_utl_crc32_calc(benchmark::State& st) {
  std::vector<uint8_t> buf(65536);
  uint32_t seed = 1;
  for (auto& b : buf) b = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
  uint32_t ours = 0, theirs = 0;
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { ours = utl_crc32_calc(buf.data(), 65536, 0xFFFFFFFFu); benchmark::DoNotOptimize(ours); },
                                      [&] { theirs = static_cast<uint32_t>(crc32(0, buf.data(), 65536)); benchmark::DoNotOptimize(theirs); },
                                      kRounds, 50);
    if (~ours != theirs) st.SkipWithError("the registers differ");
    bench_floor::report(st, p, "utl_crc32_calc 64 KB / zlib crc32", 1.2);
  }
}

BENCHMARK(BM_reg_write)->Arg(0)->Arg(2)->Arg(1)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->ReportAggregatesOnly(true);
BENCHMARK(BM_reg_read)->Arg(0)->Arg(1)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->ReportAggregatesOnly(true);
BENCHMARK(BM_utl_crc32_calc)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->ReportAggregatesOnly(true);

// `reg_bench --writes N`: N cached 12-byte writes (two patterns taking turns) and nothing else,
// for instruction counts under valgrind --tool=callgrind (toggle collection on reg_write).
// Valgrind reads no symbols of a kernel library whose zero-filled data got a segment of its own
// ("ELF section outside all mapped regions", nothing collected): run against a copy linked with
// -Wl,-z,noseparate-code -Wl,-z,max-page-size=0x4000 through LD_LIBRARY_PATH, or compare the
// totals of two counts N.
int write_small(int n) {
  Registry r;
  std::vector<uint8_t> data = pattern(kSizes[0]), other = data;
  for (uint8_t& b : other) b = static_cast<uint8_t>(~b);
  uint16_t cnt = 1;
  for (int i = 0; i < n; ++i)
    if (reg_write(kTags[0] | REG_OPT_NO_XFIL, i & 1 ? other.data() : data.data(), kSizes[0], &cnt) < 0) return 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], "--writes") == 0) return write_small(atoi(argv[2]));
  return bench_floor::main(argc, argv);
}
