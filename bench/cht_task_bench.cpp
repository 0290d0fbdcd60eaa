// The chart task's open of a vector chart (the render task's part of request 0x8006 up to its
// open-done notice 0x4000000; the main task's 200 ms hold is left out): the demo database's
// largest chart taken out of charts.bin into the chart memory file and loaded by the renderer,
// then closed again. Its floor is the least work the same entry needs: zlib inflating it and the
// CRC-32Q over the inflated bytes. On the kernel test double with the demo database that
// tools/chartgen writes; run by hand (./bench/cht_task_bench).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "chartdb.h"
#include "cht_jepp_db.h"
#include "cht_task.h"
#include "cht_vec.h"
#include "krnl_fake.h"
#include "cht_blk.h"
#include "ttf_text.h"

namespace {

constexpr int kRounds = 9;
const char FONTS[] = "/usr/share/fonts/truetype/dejavu";

struct rgn_file {
  uint32_t rgn;
  const char* name;
};
const rgn_file FILES[] = {{26, "airports.dbf"}, {27, "charts.bin"}, {28, "charts.dbf"},   {29, "charts.ini"},
                          {30, "chrtlink.dbf"}, {31, "ctypes.dbf"}, {32, "jeppesen.tfl"}, {33, "jeppesen.tls"},
                          {34, "lssdef.tcl"},   {35, "notams.dbf"}, {36, "notams.dbt"},   {37, "crcfiles.txt"}};

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The chart task started with the vector source on the demo database, the database open.
struct scene {
  std::vector<uint8_t> bin;      // charts.bin
  uint32_t ofst = 0, csize = 0, usize = 0;   // the chart's entry in it
  bool ok = false;
  scene() {
    kf::reset();
    cht_st_reset();
    kf::set_caller(CHT_MAIN_TSK);
    kf::ftr_set(CHT_SRC_FTR, CHT_SRC_VECTOR);
    if (cht_init() != 0) return;
    ttf_init();   // as the task's start does: the demo charts carry texts
    cht_jepp_select();
    cht_st().ops = cht_vec_get_ops();
    const std::string card = kf::host_path("/mnt/card0");
    if (!chartgen::write_demo_db(card, FONTS)) return;
    for (const rgn_file& f : FILES)
      if (!kf::rgn_file(f.rgn, card + "/charts/" + f.name)) return;
    cht_st().date = date_type{12, 29, 2026};
    if (!cht_jepp_files_ok(cht_st().date) || cht_jepp_db_open() != 1) return;
    cht_st().db_open = 1;
    std::ifstream in(card + "/charts/charts.bin", std::ios::binary);
    bin.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ok = find_entry();
  }
  ~scene() {
    cht_jepp_close();
    kf::reset();
  }
  // The largest chart by its 40-byte directory entry: name (26), data offset, compressed and
  // inflated sizes; the chart's name is its file's name in capitals without ".tcl".
  bool find_entry() {
    if (bin.size() < 16) return false;
    const uint32_t count = le32(&bin[8]), dir = le32(&bin[12]);
    for (uint32_t i = 0; i < count && size_t(dir) + 40 * (i + 1) <= bin.size(); ++i) {
      const uint8_t* e = &bin[dir + 40 * i];
      const uint32_t o = le32(e + 26), c = le32(e + 30), u = le32(e + 34);
      if (u <= usize || size_t(o) + c > bin.size()) continue;
      std::string name(reinterpret_cast<const char*>(e), strnlen(reinterpret_cast<const char*>(e), 26));
      if (name.size() < 5 || name.compare(name.size() - 4, 4, ".tcl") != 0) continue;
      ofst = o, csize = c, usize = u;
      chart.clear();
      for (size_t k = 0; k + 4 < name.size(); ++k) chart += char(std::toupper(static_cast<unsigned char>(name[k])));
    }
    return usize > 0;
  }
  std::string chart;   // the largest chart's name
};

void BM_vector_open(benchmark::State& st) {
  scene sc;
  const uint8_t no_date[4] = {0xFF, 0xFF, 0xFF, 0};
  if (!sc.ok || cht_open_chart(sc.chart.c_str(), no_date, ' ') <= 0) {
    bench_floor::fail(st, "the demo chart " + sc.chart + " does not open");
    return;
  }
  cht_vec_unload_all();
  int32_t opened = 1;
  auto open = [&] {
    opened = std::min(opened, cht_open_chart(sc.chart.c_str(), no_date, ' '));
    cht_vec_unload_all();
  };
  std::vector<uint8_t> out(sc.usize);
  bool inflated = true;
  auto floor = [&] {
    uLongf n = sc.usize;
    inflated &= uncompress(out.data(), &n, &sc.bin[sc.ofst], sc.csize) == Z_OK && n == sc.usize;
    benchmark::DoNotOptimize(cht_crc32q_update(0, out.data(), uint32_t(n)));
  };
  for (auto _ : st) {
    st.counters["inflated_bytes"] = double(sc.usize);
    bench_floor::paired p = bench_floor::time_paired(open, floor, kRounds, 20);
    bench_floor::report(st, p, "vector chart open (0x8006 to 0x4000000) / inflate + CRC-32Q", 0);
  }
  bench_floor::check(st, opened > 0, "the chart did not open in every round");
  bench_floor::check(st, inflated, "the floor did not inflate the chart's entry");
  st.SetLabel(sc.chart + ", " + std::to_string(sc.usize) + " bytes");
}

BENCHMARK(BM_vector_open)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
