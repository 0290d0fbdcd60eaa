// The proximity task's rebuild of its list of airports around 39 N 95 W on the demo aviation
// database (the grid walk with its narrowing window and the re-sort of the six lists), next to a
// plain scan of the same airports' 16-bit positions with std::partial_sort of the 31 nearest, on
// the kernel test double (./bench/prx_task_bench). The ratio is the rebuild's time over the scan's.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "adb_hdr.h"
#include "adb_wpt.h"
#include "bench_floor.h"
#include "krnl_fake.h"
#include "nav_intf_rqst.h"
#include "prx.h"
#include "prx_intf.h"
#include "prx_nrst.h"
#include "pvt_intf.h"

namespace {

struct scan_set {
  std::vector<int32_t> lat, lon;
  std::vector<uint32_t> id;
};

const scan_set& setup() {
  static scan_set s;
  if (!s.id.empty()) return s;
  kf::reset();
  kf::set_caller(38);
  pvt_intf_init();
  double p[2] = {39.0 * M_PI / 180, -95.0 * M_PI / 180};
  kf::bytes b(16);
  memcpy(b.data(), p, 16);
  kf::reg_set(PVT_REG_POSN, b);
  std::ifstream f(ORL_DEMO_DB, std::ios::binary);
  kf::rgn_set(ADB_RGN, kf::bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>()));
  adb_hdr_start();
  prx_intf_reset_mapping();
  prx_init();
  prx_on_start();
  const uint8_t tbl = adb_cls_to_tbl(ADB_CLS_APT);
  for (uint32_t r = 0; r < adb_tbl_rec_cnt(tbl); ++r) {
    const uint32_t id = adb_tbl_idx_to_wpt(ADB_CLS_APT, r);
    int32_t q[2];
    adb_wpt_get_posn_int(id, q);
    s.id.push_back(id);
    s.lat.push_back(q[0] >> 16);
    s.lon.push_back(q[1] >> 16);
  }
  return s;
}

void BM_AirportListRebuild(benchmark::State& st) {
  const scan_set& s = setup();
  const int32_t clat = prx_angle16(prx_rgn->posn[0]), clon = prx_angle16(prx_rgn->posn[1]);
  const float k = prx_rgn->cos_lat;
  std::vector<std::pair<uint32_t, uint32_t>> d(s.id.size());
  auto ours = [&] {
    prx_rgn->nrst_list[0].radius = 606;
    prx_nrst_build_list(0);
    prx_nrst_sort_all(false);
    benchmark::DoNotOptimize(prx_rgn->nrst_list[0].id[0]);
  };
  auto theirs = [&] {
    for (size_t i = 0; i < s.id.size(); ++i) d[i] = {posn16_dst2(clat, clon, s.lat[i], s.lon[i], k), s.id[i]};
    std::partial_sort(d.begin(), d.begin() + 31, d.end());
    benchmark::DoNotOptimize(d[0]);
  };
  for (auto _ : st) bench_floor::report(st, bench_floor::time_paired(ours, theirs, 9, 50), "airport list rebuild / scan with partial_sort", 2.1);
  // Both find the same nearest airport.
  bench_floor::check(st, prx_rgn->nrst_list[0].count > 0 && prx_rgn->nrst_list[0].id[0] == d[0].second,
                     "the list's nearest airport is not the scan's");
}
BENCHMARK(BM_AirportListRebuild)->UseManualTime()->Iterations(1)->Repetitions(bench_floor::reps(5));

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
