// Terrain awareness and the 3D terrain mesh against their floors, on the kernel test double over
// the demo data card's terrain and airport-terrain databases, with an obstacle database of towers
// along the corridor written by the terrain tools: one cycle with a full forward look (the
// databases' search of a low, fast corridor, every point classified and the alerting ones
// published) against the same search call alone on the same corridor, with the cycle's share of
// its 1000-ms period beside it, in parts per million; and a mesh recompute of 50 x 50 samples
// against its 2500 elevation look-ups alone in the same database.
// The benchmark fails when the search finds fewer than 18 terrain and 18 obstacle points, the
// cycle publishes no alerting point or the mesh is not made. Run by hand (./bench/taws_bench).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "bench_floor.h"
#include "krnl_fake.h"
#include "m3d.h"
#include "prx_taws.h"
#include "pvt_intf.h"
#include "pvt_io_prj.h"
#include "tdb_state.h"
#include "tdb_taws.h"
#include "tdb_write.h"
#include "utl_posn.h"

namespace {

int g_failed = 0;
constexpr double PT_PER_RAD = 1073741824.0 / M_PI;
constexpr double LAT = 0.680678, LON = -1.658063;
constexpr float SPEED = 150.0f;

volatile int32_t g_sink = 0;

kf::bytes load(const char* name) {
  std::ifstream f(std::string(DEMO_TERRAIN_DIR) + "/" + name, std::ios::binary);
  return kf::bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Towers 120 m tall in two rows 400 m apart along the track north from the aircraft, one each
// 300 m from 600 m to 9 km ahead, standing on the terrain under them.
kf::bytes corridor_towers() {
  constexpr int32_t DEG = tdbgen::UNITS_PER_DEG;   // the databases' own units
  tdbgen::obstacle_spec o;
  o.cell_h = o.cell_w = 5 * DEG;
  for (double ahead = 600; ahead <= 9000; ahead += 300)
    for (double side : {-200.0, 200.0}) {
      const double lat = LAT + ahead / 6378137.0, lon = LON + side / (6378137.0 * std::cos(LAT));
      int32_t sc[2];
      geo_posn_rad_to_scir(sc, lat, lon);
      const int16_t ground = TDB_get_tdb_elev(sc[0], sc[1]);
      o.obstacles.push_back({static_cast<int32_t>(lat * 180 / M_PI * DEG), static_cast<int32_t>(lon * 180 / M_PI * DEG),
                             static_cast<int16_t>(ground + 120), 120, true});
    }
  const std::vector<uint8_t> db = tdbgen::write_obstacles(o);
  return kf::bytes(db.begin(), db.end());
}

// The card's terrain (region 10) and airport-terrain (23) databases, the corridor's towers (21).
bool install_terrain() {
  const kf::bytes t = load("terrain.tdb"), a = load("terrain.adb");
  if (t.empty() || a.empty()) return false;
  kf::rgn_set(10, t);
  kf::rgn_set(23, a);
  tdb_init();
  kf::rgn_set(21, corridor_towers());
  tdb_init();
  return true;
}

bool check(benchmark::State& st, bool ok, const char* what) {
  if (ok) return true;
  fprintf(stderr, "FAILED: %s\n", what);
  st.SkipWithError(what);
  g_failed = 1;
  return false;
}

// The task available en route over the demo terrain, northbound at 150 m/s and 30 m above the
// ground under it, so that the corridor ahead meets terrain and towers.
uint8_t* setup_taws(float* alt) {
  kf::reset();
  kf::set_caller(PRX_TAWS_TASK_ID);
  kf::set_msg_size(PRX_TAWS_TASK_ID, PRX_TAWS_MSG_SIZE);
  if (!install_terrain()) return nullptr;
  for (uint32_t rgn : {6u, 10u, 21u, 23u}) kf::rgn_status_set(rgn, 0);
  const uint32_t mfd = 4;
  kf::var_set(35, &mfd, 4);
  kf::ftr_set(45, 2);
  kf::ftr_set(59, 3);
  kf::hsdb_set_online(0x100);
  kf::reg_set(TAWS_TAG_PWRUP_TEST, {0});
  prx_taws_terr_set_src(nullptr);
  prx_taws_lib_init();
  prx_taws_init();
  int32_t sc[2];
  geo_posn_rad_to_scir(sc, LAT, LON);
  *alt = static_cast<float>(TDB_get_tdb_elev(sc[0], sc[1])) + 30.0f;
  uint8_t* p = kf::pvt_build_region();
  kf::put_u16(p, PVT_OFS_FIX, PVT_THREE_D);
  kf::put_f64(p, PVT_OFS_LAT, LAT);
  kf::put_f64(p, PVT_OFS_LON, LON);
  kf::put_f32(p, PVT_OFS_ALT, *alt);
  kf::put_f32(p, PVT_OFS_GS, SPEED);
  kf::put_u8(p, PVT_OFS_GS_VALID, 1);
  kf::put_u8(p, PVT_OFS_MOTION_VALID, 1);
  kf::put_f32(p, PVT_OFS_VEL + 4, SPEED);
  kf::put_f32(p, PVT_OFS_F1476, 40.0f);
  return p;
}

void BM_CycleWithFullForwardLook(benchmark::State& st) {
  float alt = 0;
  uint8_t* p = setup_taws(&alt);
  if (!check(st, p != nullptr, "the demo terrain databases are missing (built with the data card)")) return;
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
  // The request of the cycle's own pass, as the floor repeats it.
  prx_taws_state* s = prx_taws_state_get();
  prx_taws_flta_rqst rq{};
  int16_t floor_ofst = 0;
  prx_taws_flta_req(&rq, &floor_ofst, prx_taws_flta_clr());
  prx_taws_flta_list lists[2];
  prx_taws_terr_flta(&rq, floor_ofst, s->flta_apt, lists);
  if (!check(st, lists[0].cnt >= 18 && lists[1].cnt >= 18, "the corridor holds fewer than 18 points of each list"))
    return;
  auto floor = [&] {
    prx_taws_terr_flta(&rq, floor_ofst, s->flta_apt, lists);
    g_sink = g_sink + lists[0].cnt;
  };
  for (auto _ : st) {
    const bench_floor::paired pr = bench_floor::time_paired(tick, floor, 21, 20);
    if (!check(st, s->cycle_ran == 1, "the cycle did not run its alerts")) return;
    if (!check(st, s->status == TAWS_STS_AVAIL, "not available")) return;
    const uint8_t* r = prx_taws_rgn();
    if (!check(st, r && (r[TAWS_TRN_CNT] || r[TAWS_OBS_CNT]), "no alerting point published")) return;
    bench_floor::report(st, pr, "cycle with a full forward look vs the search alone", 2.5);
    bench_floor::report(st, {pr.work_ns, 1e3}, "  its share of the 1000-ms period, parts per million", 250);
    kf::clear_sends();
  }
  (void)alt;
}
BENCHMARK(BM_CycleWithFullForwardLook)->UseManualTime()->Iterations(1);

void BM_MeshRecompute(benchmark::State& st) {
  kf::reset();
  kf::set_caller(M3D_TASK);
  if (!check(st, install_terrain(), "the demo terrain databases are missing (built with the data card)")) return;
  m3d_set_terr_src(nullptr);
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
  // The same 2500 positions as the mesh samples.
  m3d_terr_update_from(v, zero);
  const m3d_terr_rgn* w = m3d_work_get();
  auto floor = [&] {
    int32_t s = 0;
    for (uint32_t k = 0; k < M3D_SAMPLES; ++k) s += TDB_get_elev_point(w->posn[k][0], w->posn[k][1], nullptr);
    g_sink = g_sink + s;
  };
  for (auto _ : st) {
    const bench_floor::paired pr = bench_floor::time_paired(work, floor, 21, 5);
    if (!check(st, made && w->box[0] != 0, "the mesh was not made")) return;
    bench_floor::report(st, pr, "mesh recompute vs its 2500 elevation look-ups", 1.7);
  }
}
BENCHMARK(BM_MeshRecompute)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  bench_floor::main(argc, argv);
  return g_failed;
}
