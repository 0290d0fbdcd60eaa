// The region file reader against its floor, on the kernel test double: the position of the last
// entry of a 20-block file (a verifying scan of every block header, entry header and checksum)
// against one open and read of the whole file. Run by hand (./bench/clients_rmdr_bench).
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench_floor.h"
#include "fil_pvg.h"
#include "krnl_fake.h"
#include "upld_rgn.h"
#include "utl_crc.h"

namespace {

constexpr int kRounds = 15;
const char* const RGN_PATH = "/mnt/card0/FILE.RGN";
constexpr uint32_t BLOCKS = 20, ENTRIES = 4, ENTRY_DATA = 2048;

// 20 blocks of four entries of 2 KiB, every header checksum right.
struct rgn_scene {
  uint32_t size = 0;
  rgn_scene() {
    kf::reset();
    kf::set_caller(9);
    std::vector<uint8_t> f;
    for (uint32_t b = 0; b < BLOCKS; ++b) {
      std::vector<uint8_t> h(UPLD_RGN_HDR_SIZE, static_cast<uint8_t>(b));
      h[4] = 1830 & 0xFF;
      h[5] = 1830 >> 8;
      h[6] = 104;
      h[7] = 0;
      h[128] = ENTRIES;
      uint32_t crc = utl_crc32_calc(h.data() + 4, 140, 0xFFFFFFFFu);
      memcpy(h.data(), &crc, 4);
      f.insert(f.end(), h.begin(), h.end());
      for (uint32_t e = 0; e < ENTRIES; ++e) {
        std::vector<uint8_t> eh(UPLD_RGN_ENTRY_SIZE, 0x22);
        memcpy(eh.data() + 60, &ENTRY_DATA, 4);
        f.insert(f.end(), eh.begin(), eh.end());
        f.insert(f.end(), ENTRY_DATA, static_cast<uint8_t>(e));
      }
    }
    const std::string hp = kf::host_path(RGN_PATH);
    std::filesystem::create_directories(std::filesystem::path(hp).parent_path());
    std::ofstream(hp, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(f.data()), f.size());
    size = static_cast<uint32_t>(f.size());
  }
  ~rgn_scene() { kf::reset(); }
};

void BM_entry_pos_20_blocks(benchmark::State& st) {
  rgn_scene sc;
  std::vector<uint8_t> buf(sc.size);
  upld_rgn_pos p;
  auto work = [&] { benchmark::DoNotOptimize(upld_rgn_entry_pos(RGN_PATH, BLOCKS - 1, ENTRIES - 1, &p)); };
  auto read_once = [&] {
    int32_t h = FIL_vfs_open(RGN_PATH, 4, 0x777);
    benchmark::DoNotOptimize(FIL_vfs_read(h, buf.data(), sc.size));
    FIL_vfs_close(h);
  };
  if (upld_rgn_entry_pos(RGN_PATH, BLOCKS - 1, ENTRIES - 1, &p) == 0 || p.size != ENTRY_DATA) {
    st.SkipWithError("the reader found no last entry");
    return;
  }
  for (auto _ : st) {
    bench_floor::paired r = bench_floor::time_paired(work, read_once, kRounds, 20);
    bench_floor::report(st, r, "upld_rgn_entry_pos, 20 blocks / one read of the file", 0);
  }
}

BENCHMARK(BM_entry_pos_20_blocks)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
