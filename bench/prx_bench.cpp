// The proximity client's nearest list with distances (`prx_intf_get_nrst_dst` of a list of 25
// airports, sorted again and measured from the list position) against its floor: 25 pread(2)s
// of the same airports' records from the same database image in a file. On the kernel test
// double with a database of 2000 airports; run by hand (./bench/prx_bench).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "adb_hdr.h"
#include "adb_wpt.h"
#include "adb_read_rec.h"
#include "adb_wpt_img.h"
#include "bench_floor.h"
#include "krnl_fake.h"
#include "prx_intf.h"
#include "pvt_intf.h"

namespace {

constexpr int kRounds = 15;
using adb_read_rec::rd;

int32_t scir(double deg) { return static_cast<int32_t>(std::lround(deg / 180.0 * 2147483648.0 / 128.0)) * 128; }

struct scene {
  adbw::wpt_img img;
  std::vector<uint32_t> ids;   // the 25 of the nearest list, in the thread's order
  std::vector<rd> recs;        // each one's record: the longest read its position makes
  std::string path;
  int fd = -1;
  scene() {
    kf::reset();
    kf::set_caller(9);
    std::mt19937 g(11);
    for (uint32_t i = 0; i < 2000; ++i) {
      adbw::wpt x;
      x.tbl = 0;
      x.ident = "A" + std::to_string(1000 + i);
      // Within about 150 NM of 39 N 95 W.
      x.lat = scir(39.0 + (static_cast<double>(g() % 5000) - 2500) / 1000.0);
      x.lon = scir(-95.0 + (static_cast<double>(g() % 5000) - 2500) / 1000.0);
      x.name = "NAME " + x.ident;
      x.city = "CITY";
      img.w.push_back(x);
    }
    img.rgns = {"K3CENTRAL"};
    kf::bytes b = img.build();
    kf::rgn_set(ADB_RGN, b);
    adb_hdr_start();
    char tmpl[] = "/tmp/prx_bench_XXXXXX";
    fd = mkstemp(tmpl);
    path = tmpl;
    if (fd >= 0 && write(fd, b.data(), b.size()) != static_cast<ssize_t>(b.size())) {
      close(fd);
      fd = -1;
    }
    uint8_t* pvt = kf::pvt_build_region();
    kf::put_u16(pvt, PVT_OFS_FIX, PVT_THREE_D);
    uint8_t* r = kf::iop_build_region(PRX_INTF_PATH, PRX_INTF_SIZE);
    memset(r, 0, PRX_INTF_SIZE);
    kf::put_f32(r, PRX_OFS_KSCALE, 0.777f);
    kf::put_f32(r, PRX_OFS_LIST_POSN, static_cast<float>(39.0 * M_PI / 180));
    kf::put_f32(r, PRX_OFS_LIST_POSN + 4, static_cast<float>(-95.0 * M_PI / 180));
    kf::put_u16(r, PRX_OFS_LISTS, PRX_LIST_MAX);
    for (uint32_t i = 0; i < PRX_LIST_MAX; ++i) {
      ids.push_back(img.id(i * 79));
      kf::put_u32(r, PRX_OFS_LISTS + 4 + 4 * i, ids.back());
    }
    for (uint32_t id : ids) {
      double p[2];
      rd best = {0, 0};
      for (const rd& x : adb_read_rec::reads_of([&] { adb_wpt_get_posn(0, id, p); }))
        if (x.len > best.len) best = x;
      recs.push_back(best);
    }
  }
  ~scene() {
    if (fd >= 0) close(fd);
    unlink(path.c_str());
    kf::reset();
  }
};

void BM_get_nrst_dst_25(benchmark::State& st) {
  scene sc;
  prx_nrst_list l;
  float dist[PRX_LIST_MAX], crs[PRX_LIST_MAX];
  auto get = [&] {
    prx_intf_get_nrst_dst(0, &l, dist, crs);
    benchmark::DoNotOptimize(l);
    benchmark::DoNotOptimize(dist);
  };
  get();
  if (sc.fd < 0 || l.count != static_cast<int32_t>(PRX_LIST_MAX) || sc.recs[0].len == 0) {
    st.SkipWithError("the nearest list is not complete");
    return;
  }
  uint8_t buf[256];
  auto floor = [&] {
    for (const rd& r : sc.recs) benchmark::DoNotOptimize(pread(sc.fd, buf, r.len, r.ofst));
    benchmark::ClobberMemory();
  };
  for (auto _ : st) {
    bench_floor::paired p = bench_floor::time_paired(get, floor, kRounds, 200);
    bench_floor::report(st, p, "prx_intf_get_nrst_dst of 25 ids / 25 preads of their records", 3.2);
  }
}

BENCHMARK(BM_get_nrst_dst_25)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
