// The aviation database's readers against their floor, on the kernel test double with a
// database of 4000 airports, 4000 intersections, 500 NDBs and 1000 VORs: an identifier search
// over every table (`adb_wpt_find_by_ident`) and 25 airport summaries (`adb_apt_get_info`),
// each against the same region reads, one per record as the reader makes them (a recording of
// its reads gives their offsets and lengths), through the same region read of the kernel. The
// benchmark fails when the reader makes other reads in the timed part than the recorded ones,
// or finds other records than the ones it was given. Run by hand (./bench/adb_bench).
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "adb_hdr.h"
#include "adb_srch.h"
#include "adb_wpt.h"
#include "adb_read_rec.h"
#include "adb_wpt_img.h"
#include "bench_floor.h"
#include "krnl_fake.h"

namespace {

constexpr int kRounds = 15;
using adb_read_rec::rd;

std::string ident_of(std::mt19937& g, uint32_t len) {
  static const char A[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string s(1, static_cast<char>('A' + g() % 26));
  while (s.size() < len) s += A[g() % 36];
  return s;
}

int g_failed = 0;

// Fails the benchmark with a message when a check of its results does not hold.
bool check(benchmark::State& st, bool ok, const char* what) {
  if (ok) return true;
  fprintf(stderr, "FAILED: %s\n", what);
  st.SkipWithError(what);
  g_failed = 1;
  return false;
}

struct scene {
  adbw::wpt_img img;
  std::vector<std::string> apt_idents;
  scene() {
    kf::reset();
    kf::set_caller(9);
    std::mt19937 g(7);
    const uint32_t counts[4] = {4000, 4000, 500, 1000}, lens[4] = {4, 5, 3, 3};
    for (uint32_t t = 0; t < 4; ++t)
      for (uint32_t i = 0; i < counts[t]; ++i) {
        adbw::wpt x;
        x.tbl = t;
        x.ident = ident_of(g, lens[t]);
        x.lat = static_cast<int32_t>(g() % 0x40000000u) - 0x20000000;
        x.lat &= ~127;
        x.lon = static_cast<int32_t>(g()) & ~127;
        x.name = "NAME " + x.ident;
        x.city = "CITY " + std::to_string(i % 97);
        img.w.push_back(x);
        if (t == 0) apt_idents.push_back(x.ident);
      }
    img.rgns = {"K3CENTRAL"};
    kf::rgn_set(ADB_RGN, img.build());
    adb_hdr_start();
  }
  ~scene() { kf::reset(); }
  // The reads that fn makes.
  template <typename Fn>
  static std::vector<rd> reads_of(Fn&& fn) {
    return adb_read_rec::reads_of(std::forward<Fn>(fn));
  }
  // The floor: the same reads of the region, one per record, through the kernel's region read;
  // false when one of them fails.
  static bool read_all(const std::vector<rd>& reads, uint8_t* buf) {
    uint16_t err = 0;
    for (const rd& r : reads) err |= __real_HWM_pvg_read_rgn(ADB_RGN, r.ofst, r.len, buf);
    benchmark::ClobberMemory();
    return err == 0;
  }
};

// The same reads in the same order.
bool same_reads(const std::vector<rd>& a, const std::vector<rd>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].ofst != b[i].ofst || a[i].len != b[i].len) return false;
  return true;
}

void BM_find_by_ident(benchmark::State& st) {
  scene sc;
  const char* ident = sc.apt_idents[1234].c_str();
  uint32_t first = 0;
  uint8_t dup = 0, count = 0;
  adb_wpt_list list;
  auto find = [&] {
    adb_wpt_find_by_ident(ident, &first, &dup, list, &count);
    benchmark::DoNotOptimize(first);
  };
  std::vector<rd> reads = scene::reads_of(find);
  std::vector<uint8_t> buf(4096);
  if (!check(st, count != 0 && first != 0x3FFFF, "adb_wpt_find_by_ident did not find the identifier")) return;
  if (!check(st, scene::read_all(reads, buf.data()), "a region read of the floor failed")) return;
  const uint32_t found = first;
  auto floor = [&] { scene::read_all(reads, buf.data()); };
  for (auto _ : st) {
    bench_floor::paired p = bench_floor::time_paired(find, floor, kRounds, 200);
    if (!check(st, first == found && same_reads(scene::reads_of(find), reads),
               "adb_wpt_find_by_ident found another record or made other reads than the floor"))
      return;
    bench_floor::report(st, p, "adb_wpt_find_by_ident / its " + std::to_string(reads.size()) + " region reads", 11);
  }
}

void BM_apt_get_info_25(benchmark::State& st) {
  scene sc;
  std::vector<uint32_t> ids;
  for (uint32_t i = 0; i < 25; ++i) ids.push_back(1000 + i * 157);
  adb_apt_info info;
  auto get = [&] {
    for (uint32_t id : ids) adb_apt_get_info(id, &info);
    benchmark::DoNotOptimize(info);
  };
  std::vector<rd> reads = scene::reads_of(get);
  std::vector<uint8_t> buf(4096);
  if (!check(st, info.ident[0] != '_', "adb_apt_get_info gave no airport summary")) return;
  if (!check(st, scene::read_all(reads, buf.data()), "a region read of the floor failed")) return;
  const adb_apt_info first_info = info;
  auto floor = [&] { scene::read_all(reads, buf.data()); };
  for (auto _ : st) {
    bench_floor::paired p = bench_floor::time_paired(get, floor, kRounds, 50);
    if (!check(st, memcmp(&info, &first_info, sizeof info) == 0 && same_reads(scene::reads_of(get), reads),
               "adb_apt_get_info gave another summary or made other reads than the floor"))
      return;
    bench_floor::report(st, p, "25 adb_apt_get_info / their " + std::to_string(reads.size()) + " region reads", 11);
  }
}

BENCHMARK(BM_find_by_ident)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_apt_get_info_25)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  printf("floor: the reader's region reads (one per record, same offsets and lengths) through the kernel's region read\n");
  int rc = bench_floor::main(argc, argv);
  return g_failed ? 1 : rc;
}
