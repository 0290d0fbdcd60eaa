// Two client-library paths against their floors, on the kernel test double: a 40-row
// configuration loader, which reopens and rereads its file for every key, against a floor that
// for every row opens the same file, reads it whole, closes it and finds the section, the key
// and its decimal value with plain scans; and the run-length decoding of 257 radials against a
// plain loop that writes the same runs pixel by pixel. Each fails when its floor's record or
// output differs from the measured code's. The file is written before the timed part. Run by
// hand (./bench/clients_bench).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
int g_failed = 0;

// Fails the benchmark with a message when a check of its results does not hold.
bool check(benchmark::State& st, bool ok, const char* what) {
  if (ok) return true;
  fprintf(stderr, "FAILED: %s\n", what);
  st.SkipWithError(what);
  g_failed = 1;
  return false;
}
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

// The floor's lookup of one row in the file's text: its section header, then the key's line
// before the next header, then the decimal value; false when one is missing.
bool plain_find(const std::string& text, const iohub_ini_row& r, uint32_t* out) {
  const size_t sect = text.find("[" + std::string(r.sect) + "]");
  if (sect == std::string::npos) return false;
  const size_t end = text.find('[', sect + 1);
  const size_t key = text.find("\n" + std::string(r.key) + "=", sect);
  if (key == std::string::npos || key > end) return false;
  *out = static_cast<uint32_t>(strtoul(text.c_str() + key + strlen(r.key) + 2, nullptr, 10));
  return true;
}

void BM_ini_loader_40_rows(benchmark::State& st) {
  ini_scene sc;
  std::string text(sc.size, '\0');
  uint32_t floor_rec[ROWS] = {};
  auto load = [&] { benchmark::DoNotOptimize(iohub_cnfg_ini_load(INI_PATH, sc.rows.data(), ROWS, sc.rec)); };
  auto read_and_find = [&] {
    for (uint32_t i = 0; i < ROWS; ++i) {
      int32_t h = fil_usr_open(INI_PATH, 4, 0x711);
      const bool read = fil_usr_read(h, text.data(), sc.size) == static_cast<int32_t>(sc.size);
      fil_usr_close(h);
      if (read) plain_find(text, sc.rows[i], &floor_rec[i]);
    }
    benchmark::DoNotOptimize(floor_rec);
  };
  if (!check(st, iohub_cnfg_ini_load(INI_PATH, sc.rows.data(), ROWS, sc.rec) && sc.rec[ROWS - 1] == 3009,
             "the loader did not load the file"))
    return;
  for (auto _ : st) {
    memset(sc.rec, 0, sizeof sc.rec);
    memset(floor_rec, 0, sizeof floor_rec);
    bench_floor::paired p = bench_floor::time_paired(load, read_and_find, kRounds, 20);
    if (!check(st, memcmp(sc.rec, floor_rec, sizeof floor_rec) == 0 && floor_rec[ROWS - 1] == 3009,
               "the loader's record differs from the floor's"))
      return;
    bench_floor::report(st, p, "ini loader, 40 rows / per row a file read and a scan", 3);
  }
}

// The floor's decoding: each code byte's run of its colour, one 4-bit pixel at a time, the
// first pixel of a byte in its high half.
void plain_decode(uint8_t* dst, const uint8_t* code, uint32_t len, uint32_t pixels) {
  uint32_t pos = 0;
  for (uint32_t i = 0; i < len && pos < pixels; ++i)
    for (uint32_t n = (code[i] >> 3) + 1u; n > 0 && pos < pixels; --n, ++pos) {
      const uint8_t c = code[i] & 7;
      dst[pos / 2] = pos & 1 ? static_cast<uint8_t>((dst[pos / 2] & 0xF0) | c) : static_cast<uint8_t>(c << 4);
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
  std::vector<uint8_t> out(IOHUB_DRU_SLOTS * IOHUB_DRU_DATA_SIZE), floor_out(out.size());
  auto decode = [&] {
    for (uint32_t k = 0; k < IOHUB_DRU_SLOTS; ++k)
      benchmark::DoNotOptimize(iohub_dru_rle_decode(out.data() + IOHUB_DRU_DATA_SIZE * k, code.data(),
                                                    IOHUB_DRU_PIXELS_MAX, static_cast<uint16_t>(code.size())));
    benchmark::ClobberMemory();
  };
  auto plain = [&] {
    for (uint32_t k = 0; k < IOHUB_DRU_SLOTS; ++k)
      plain_decode(floor_out.data() + IOHUB_DRU_DATA_SIZE * k, code.data(), static_cast<uint32_t>(code.size()),
                   IOHUB_DRU_PIXELS_MAX);
    benchmark::ClobberMemory();
  };
  for (auto _ : st) {
    std::fill(out.begin(), out.end(), 0xEE);
    std::fill(floor_out.begin(), floor_out.end(), 0xEE);
    bench_floor::paired p = bench_floor::time_paired(decode, plain, kRounds, 20);
    if (!check(st, out == floor_out, "the decoded radials differ from the floor's")) return;
    bench_floor::report(st, p, "rle decode of 257 radials / a plain decoding loop", 0.5);
  }
}

BENCHMARK(BM_ini_loader_40_rows)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_rle_decode_257_radials)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  printf("floors: per row an open, whole read and close of the file and a plain scan; a plain run decoder\n");
  int rc = bench_floor::main(argc, argv);
  return g_failed ? 1 : rc;
}
