// The chart task's open of a vector chart (the render task's part of request 0x8006 up to its
// open-done notice 0x4000000; the main task's 200 ms hold is left out): a chart taken out of
// charts.bin into the chart memory file and loaded by the renderer, then closed again. The chart
// is the demo database's airport diagram made the size of a full chart: the 1 MB chart of the
// renderer's benchmark put in its entry of the demo's charts.bin, which the database's tables
// list as before. Its floor is the least work the same entry needs: zlib inflating it and the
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

#include "bench_big_chart.h"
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
const char CHART[] = "KMCIAPT", ENTRY[] = "kmciapt.tcl";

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
    if (!chartgen::write_demo_db(card, FONTS) || !enlarge_chart(card + "/charts/charts.bin")) return;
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
  // The archive's entries by their 40-byte directory entries: name (26), data offset, compressed
  // and inflated sizes.
  static bool entries(const std::vector<uint8_t>& b, std::vector<chartgen::ArchiveEntry>* out) {
    if (b.size() < 28) return false;
    const uint32_t count = le32(&b[8]), dir = le32(&b[12]);
    for (uint32_t i = 0; i < count; ++i) {
      if (size_t(dir) + 40 * (i + 1) > b.size()) return false;
      const uint8_t* e = &b[dir + 40 * i];
      const uint32_t o = le32(e + 26), c = le32(e + 30);
      uLongf u = le32(e + 34);
      if (size_t(o) + c > b.size()) return false;
      chartgen::ArchiveEntry a;
      a.name.assign(reinterpret_cast<const char*>(e), strnlen(reinterpret_cast<const char*>(e), 26));
      a.data.resize(u);
      if (uncompress(a.data.data(), &u, &b[o], c) != Z_OK || u != a.data.size()) return false;
      a.unused = e[38], a.revision = e[39];
      out->push_back(a);
    }
    return true;
  }
  // Writes charts.bin again with the big chart in the airport diagram's entry.
  static bool enlarge_chart(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<chartgen::ArchiveEntry> es;
    if (!entries(b, &es)) return false;
    std::vector<std::string> texts;
    bool found = false;
    for (chartgen::ArchiveEntry& e : es)
      if (e.name == ENTRY) e.data = bench_big_chart::big_chart(&texts), found = true;
    const std::string begin(reinterpret_cast<const char*>(&b[16]), strnlen(reinterpret_cast<const char*>(&b[16]), 11));
    const std::vector<uint8_t> out = chartgen::chart_archive(es, begin);
    std::ofstream o(path, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return found && bool(o);
  }
  // The chart's entry in the archive.
  bool find_entry() {
    std::vector<chartgen::ArchiveEntry> es;
    if (!entries(bin, &es)) return false;
    const uint32_t count = le32(&bin[8]), dir = le32(&bin[12]);
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* e = &bin[dir + 40 * i];
      if (std::strncmp(reinterpret_cast<const char*>(e), ENTRY, 26) != 0) continue;
      ofst = le32(e + 26), csize = le32(e + 30), usize = le32(e + 34);
      return true;
    }
    return false;
  }
  std::string chart = CHART;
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
    bench_floor::paired p = bench_floor::time_paired(open, floor, kRounds, 3);
    bench_floor::report(st, p, "vector chart open (0x8006 to 0x4000000) / inflate + CRC-32Q", 6);
  }
  bench_floor::check(st, opened > 0, "the chart did not open in every round");
  bench_floor::check(st, inflated, "the floor did not inflate the chart's entry");
  st.SetLabel(sc.chart + ", " + std::to_string(sc.usize) + " bytes");
}

BENCHMARK(BM_vector_open)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
