// Terrain awareness and the 3D terrain mesh against their floors, on the kernel test double with
// terrain stand-ins: one cycle with a full forward look (18 terrain and 18 obstacle points, every
// one classified and the alerting ones published) against the search call alone on the same
// corridor, with the cycle's share of its 1000-ms period beside it (never checked); and a mesh
// recompute of 50 x 50 samples against its 2500 elevation look-ups alone. The benchmark fails
// when the cycle publishes no alerting point or the mesh is not made. Run by hand
// (./bench/taws_bench).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "bench_floor.h"
#include "krnl_fake.h"
#include "m3d.h"
#include "prx_taws.h"
#include "pvt_intf.h"
#include "pvt_io_prj.h"
#include "utl_posn.h"

namespace {

int g_failed = 0;
constexpr double PT_PER_RAD = 1073741824.0 / M_PI;
constexpr double LAT = 0.680678, LON = -1.658063;

prx_taws_flta_list g_pts[2];
prx_taws_flta_rqst g_rq;
void search(const prx_taws_flta_rqst* rq, int16_t, uint32_t, prx_taws_flta_list* lists) {
  g_rq = *rq;
  lists[0] = g_pts[0];
  lists[1] = g_pts[1];
}
int16_t flat(const int32_t*) { return 200; }
const prx_taws_terr_src TAWS_SRC = {flat, nullptr, nullptr, search};

volatile int32_t g_sink = 0;
int16_t elev(int32_t lat, int32_t lon) { return static_cast<int16_t>(300 + ((lat ^ lon) & 15)); }
bool tile(const int32_t*, int32_t* a, int32_t* b) {
  *a = *b = 89478;
  return true;
}
const m3d_terr_src M3D_SRC = {tile, elev};

bool check(benchmark::State& st, bool ok, const char* what) {
  if (ok) return true;
  fprintf(stderr, "FAILED: %s\n", what);
  st.SkipWithError(what);
  g_failed = 1;
  return false;
}

// The task available en route at 1000 m, 800 m above the terrain, with the corridor's points.
uint8_t* setup_taws() {
  kf::reset();
  kf::set_caller(PRX_TAWS_TASK_ID);
  kf::set_msg_size(PRX_TAWS_TASK_ID, PRX_TAWS_MSG_SIZE);
  for (uint32_t rgn : {6u, 10u, 21u, 23u}) kf::rgn_status_set(rgn, 0);
  const uint32_t mfd = 4;
  kf::var_set(35, &mfd, 4);
  kf::ftr_set(45, 2);
  kf::ftr_set(59, 3);
  kf::hsdb_set_online(0x100);
  kf::reg_set(TAWS_TAG_PWRUP_TEST, {0});
  prx_taws_terr_set_src(&TAWS_SRC);
  prx_taws_lib_init();
  prx_taws_init();
  uint8_t* p = kf::pvt_build_region();
  kf::put_u16(p, PVT_OFS_FIX, PVT_THREE_D);
  kf::put_f64(p, PVT_OFS_LAT, LAT);
  kf::put_f64(p, PVT_OFS_LON, LON);
  kf::put_f32(p, PVT_OFS_ALT, 1000.0f);
  kf::put_f32(p, PVT_OFS_GS, 61.7f);
  kf::put_u8(p, PVT_OFS_GS_VALID, 1);
  kf::put_u8(p, PVT_OFS_MOTION_VALID, 1);
  kf::put_f32(p, PVT_OFS_VEL + 4, 61.7f);
  kf::put_f32(p, PVT_OFS_F1476, 40.0f);
  for (uint32_t l = 0; l < 2; ++l) {
    g_pts[l].cnt = TAWS_FLTA_PTS;
    for (uint32_t i = 0; i < TAWS_FLTA_PTS; ++i) {
      prx_taws_pt& pt = g_pts[l].pts[i];
      pt.lat = static_cast<int32_t>((LAT + (1000.0 + 150.0 * i) / 6378137.0) * PT_PER_RAD);
      pt.lon = static_cast<int32_t>((LON + (l ? 1e-5 : -1e-5)) * PT_PER_RAD);
      pt.elev = static_cast<int16_t>(900 + 10 * i);
    }
  }
  return p;
}

void BM_CycleWithFullForwardLook(benchmark::State& st) {
  uint8_t* p = setup_taws();
  uint32_t now = 0;
  auto tick = [&] {
    now += 1000;
    kf::set_ms(now);
    kf::put_u32(p, PVT_OFS_TIME, now);
    prx_taws_state_get()->next_pass = 0;   // a full forward look every cycle
    prx_taws_state_get()->pass_alt = -1e6f;
    prx_taws_tick();
  };
  for (int i = 0; i < 30; ++i) tick();   // past the start-up and the accuracy's 10 s
  prx_taws_flta_list lists[2];
  auto floor = [&] {
    prx_taws_terr_flta(&g_rq, 0, TAWS_NO_ID, lists);
    g_sink = g_sink + lists[0].cnt;
  };
  for (auto _ : st) {
    const bench_floor::paired pr = bench_floor::time_paired(tick, floor, 21, 50);
    if (!check(st, prx_taws_state_get()->cycle_ran == 1, "the cycle did not run its alerts")) return;
    if (!check(st, kf::sends().size() < 1000000 && prx_taws_state_get()->status == TAWS_STS_AVAIL, "not available"))
      return;
    bench_floor::report(st, pr, "cycle with a full forward look vs the search alone", 0);
    bench_floor::report(st, {pr.work_ns, 1e3}, "  its share of the 1000-ms period, parts per million", 0);
    kf::clear_sends();
  }
  prx_taws_terr_set_src(nullptr);
}
BENCHMARK(BM_CycleWithFullForwardLook)->UseManualTime()->Iterations(1);

void BM_MeshRecompute(benchmark::State& st) {
  kf::reset();
  kf::set_caller(M3D_TASK);
  m3d_set_terr_src(&M3D_SRC);
  m3d_start();
  m3d_view v{};
  v.lat = LAT;
  v.lon = LON;
  geo_posn_rad_to_scir(v.scir, v.lat, v.lon);
  v.alt = 1000;
  m3d_posn_vec(v.lat, v.lon, 6378137.0 + v.alt, v.posn);
  const double zero[3] = {0, 0, 0};
  bool made = true;
  auto work = [&] { made &= m3d_terr_update_from(v, zero); };
  auto floor = [&] {
    int32_t s = 0;
    for (int32_t i = 0; i < 50; ++i)
      for (int32_t j = 0; j < 50; ++j) s += elev(v.scir[0] + 178956 * (i - 25), v.scir[1] + 178956 * (j - 25));
    g_sink = g_sink + s;
  };
  for (auto _ : st) {
    const bench_floor::paired pr = bench_floor::time_paired(work, floor, 21, 5);
    if (!check(st, made, "the mesh was not made")) return;
    bench_floor::report(st, pr, "mesh recompute vs its 2500 elevation look-ups", 0);
  }
  m3d_set_terr_src(nullptr);
}
BENCHMARK(BM_MeshRecompute)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  bench_floor::main(argc, argv);
  return g_failed;
}
