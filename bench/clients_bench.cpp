// Two client-library paths against their floors, on the kernel test double: a 40-row
// configuration loader, which rereads its file for every key, against one open and read of the
// same file; and the run-length decoding of 257 radials against memset of the same output
// bytes. Run by hand (./bench/clients_bench).
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "fil_usr_stubs.h"
#include "iohub_cnfg_ini_file_intf.h"
#include "iohub_dru_intf.h"
#include "krnl_fake.h"

namespace {

constexpr int kRounds = 15;
const char* const INI_PATH = "/mnt/card0/bench.ini";
constexpr uint32_t ROWS = 40;

// A unit file of four sections of ten keys, each row's field a 32-bit value.
struct ini_scene {
  std::vector<iohub_ini_row> rows;
  uint32_t rec[ROWS] = {};
  uint32_t size = 0;
  ini_scene() {
    kf::reset();
    kf::set_caller(9);
    std::string text;
    for (uint32_t s = 0; s < 4; ++s) {
      text += "[UNIT.SECTION." + std::to_string(s) + "]\r\n";
      for (uint32_t k = 0; k < 10; ++k) {
        iohub_ini_row r = {};
        snprintf(r.sect, sizeof r.sect, "UNIT.SECTION.%u", s);
        snprintf(r.key, sizeof r.key, "key_%02u", k);
        r.kind = INI_KIND_U32;
        r.ofst = static_cast<uint32_t>(4 * rows.size());
        r.size = 4;
        rows.push_back(r);
        text += std::string(r.key) + "=" + std::to_string(1000 * s + k) + "\r\n";
      }
    }
    const std::string h = kf::host_path(INI_PATH);
    std::filesystem::create_directories(std::filesystem::path(h).parent_path());
    std::ofstream(h, std::ios::binary | std::ios::trunc) << text;
    size = static_cast<uint32_t>(text.size());
  }
  ~ini_scene() { kf::reset(); }
};

void BM_ini_loader_40_rows(benchmark::State& st) {
  ini_scene sc;
  std::vector<char> buf(sc.size + 1);
  auto load = [&] { benchmark::DoNotOptimize(iohub_cnfg_ini_load(INI_PATH, sc.rows.data(), ROWS, sc.rec)); };
  auto read_once = [&] {
    int32_t h = fil_usr_open(INI_PATH, 4, 0x711);
    benchmark::DoNotOptimize(fil_usr_read(h, buf.data(), sc.size));
    fil_usr_close(h);
  };
  if (!iohub_cnfg_ini_load(INI_PATH, sc.rows.data(), ROWS, sc.rec) || sc.rec[ROWS - 1] != 3009) {
    st.SkipWithError("the loader did not load the file");
    return;
  }
  for (auto _ : st) {
    bench_floor::paired p = bench_floor::time_paired(load, read_once, kRounds, 20);
    bench_floor::report(st, p, "ini loader, 40 rows / one read of the file", 0);
  }
}

// 257 radials of 2048 pixels in runs of 1 to 32 pixels of cycling colours.
void BM_rle_decode_257_radials(benchmark::State& st) {
  std::vector<uint8_t> code;
  uint32_t pixels = 0;
  for (uint32_t i = 0; pixels < IOHUB_DRU_PIXELS_MAX; ++i) {
    uint32_t run = 1 + (i * 7) % 32;
    if (pixels + run > IOHUB_DRU_PIXELS_MAX) run = IOHUB_DRU_PIXELS_MAX - pixels;
    code.push_back(static_cast<uint8_t>((run - 1) << 3 | (i % 8)));
    pixels += run;
  }
  std::vector<uint8_t> out(IOHUB_DRU_SLOTS * IOHUB_DRU_DATA_SIZE);
  auto decode = [&] {
    for (uint32_t k = 0; k < IOHUB_DRU_SLOTS; ++k)
      benchmark::DoNotOptimize(iohub_dru_rle_decode(out.data() + IOHUB_DRU_DATA_SIZE * k, code.data(),
                                                    IOHUB_DRU_PIXELS_MAX, static_cast<uint16_t>(code.size())));
    benchmark::ClobberMemory();
  };
  auto fill = [&] {
    for (uint32_t k = 0; k < IOHUB_DRU_SLOTS; ++k) memset(out.data() + IOHUB_DRU_DATA_SIZE * k, k & 7, IOHUB_DRU_DATA_SIZE);
    benchmark::ClobberMemory();
  };
  for (auto _ : st) {
    bench_floor::paired p = bench_floor::time_paired(decode, fill, kRounds, 20);
    bench_floor::report(st, p, "rle decode of 257 radials / memset of the output", 0);
  }
}

BENCHMARK(BM_ini_loader_40_rows)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_rle_decode_257_radials)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
