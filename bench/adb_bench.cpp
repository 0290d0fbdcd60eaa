// The aviation database's readers against their floor, on the kernel test double with a
// database of 4000 airports, 4000 intersections, 500 NDBs and 1000 VORs: an identifier search
// over every table (`adb_wpt_find_by_ident`) and 25 airport summaries (`adb_apt_get_info`),
// each against pread(2) of the same byte ranges, which a recording of the region reads gives,
// from the same image in a file. Run by hand (./bench/adb_bench).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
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

struct scene {
  adbw::wpt_img img;
  std::vector<std::string> apt_idents;
  std::string path;
  int fd = -1;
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
    kf::bytes b = img.build();
    kf::rgn_set(ADB_RGN, b);
    adb_hdr_start();
    char tmpl[] = "/tmp/adb_bench_XXXXXX";
    fd = mkstemp(tmpl);
    path = tmpl;
    if (fd >= 0 && write(fd, b.data(), b.size()) != static_cast<ssize_t>(b.size())) {
      close(fd);
      fd = -1;
    }
  }
  ~scene() {
    if (fd >= 0) close(fd);
    unlink(path.c_str());
    kf::reset();
  }
  // The reads that fn makes.
  template <typename Fn>
  static std::vector<rd> reads_of(Fn&& fn) {
    return adb_read_rec::reads_of(std::forward<Fn>(fn));
  }
  void pread_all(const std::vector<rd>& reads, uint8_t* buf) const {
    for (const rd& r : reads) benchmark::DoNotOptimize(pread(fd, buf, r.len, r.ofst));
    benchmark::ClobberMemory();
  }
};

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
  if (sc.fd < 0 || count == 0 || first == 0x3FFFF) {
    st.SkipWithError("the identifier was not found");
    return;
  }
  auto floor = [&] { sc.pread_all(reads, buf.data()); };
  for (auto _ : st) {
    bench_floor::paired p = bench_floor::time_paired(find, floor, kRounds, 200);
    bench_floor::report(st, p, "adb_wpt_find_by_ident / pread of its " + std::to_string(reads.size()) + " reads", 0);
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
  if (sc.fd < 0 || info.ident[0] == '_') {
    st.SkipWithError("no airport summary");
    return;
  }
  auto floor = [&] { sc.pread_all(reads, buf.data()); };
  for (auto _ : st) {
    bench_floor::paired p = bench_floor::time_paired(get, floor, kRounds, 50);
    bench_floor::report(st, p, "25 adb_apt_get_info / pread of their " + std::to_string(reads.size()) + " reads", 0);
  }
}

BENCHMARK(BM_find_by_ident)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_apt_get_info_25)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
