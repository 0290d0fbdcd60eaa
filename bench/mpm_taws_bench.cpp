// The terrain overlay against its floor, on the kernel test double: painting the terrain of a
// 1024 x 686 view at range index 12 around 39 N 95 W against decoding the same quadrants with one
// colour-table lookup per cell and no projection, over the demo data card's terrain database
// (as the build makes it) and over a terrain database of the writer (smooth terrain with
// plateaus). Run by hand (./bench/mpm_taws_bench).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "bench_floor.h"
#include "mpm_bench_view.h"
#include "krnl_fake.h"
#include "mpm.h"
#include "mpm_draw.h"
#include "mpm_layers.h"
#include "mpm_ovl.h"
#include "mpm_ramp.h"
#include "mpm_utl.h"
#include "pvt_intf.h"
#include "tdb_state.h"
#include "tdb_taws.h"
#include "tdb_write.h"

namespace {

constexpr int32_t DEG = 5965200;

std::vector<uint8_t> terrain_db() {
  tdbgen::terrain_spec spec;
  tdbgen::band_spec b{};
  b.south = 33 * DEG, b.north = 45 * DEG, b.west = -103 * DEG, b.east = -87 * DEG;
  b.blk_h = b.blk_w = DEG / 2;
  b.spc_lat = b.spc_lon = DEG / 240;
  b.rows = b.cols = 120;
  b.near = 2;
  for (int l = 0; l < 8; ++l) spec.layers.push_back({b});
  auto elev = [](int32_t lat, int32_t lon) {
    const int32_t r = (lat / (DEG / 240)) & 0xFFFF, c = (lon / (DEG / 240)) & 0xFFFF;
    int32_t e = 200 + (40 * r + 25 * c) % 3000;
    if ((r / 7 + c / 5) % 3 == 0) e = 1200;
    return e;
  };
  std::vector<uint8_t> db = tdbgen::write_terrain(spec, elev);
  tdbgen::append_crc(db);
  return db;
}

// The demo data card's terrain database; empty when the build has not made it.
std::vector<uint8_t> demo_terrain_db() {
  std::ifstream in(DEMO_TERRAIN_TDB, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

mpm_view* terrain_view(const std::vector<uint8_t>& db, float alt_m) {
  mpm_view* v = mpm_bench::open_view(0, 12, [&db] {
    kf::rgn_set(10, kf::bytes(db.begin(), db.end()));
    tdb_init();
  });
  if (!v) return nullptr;
  v->terr.terr_allowed = v->terr.terr_on = 1;
  v->cls_range[10] = MPM_RANGE_ALL;
  mpm_taws_set_alt(alt_m, 1);
  return v;
}

// The floor: the same quadrants decoded, each cell's colour looked up once.
int16_t g_buf[3600];
uint64_t g_sum;
void lookup_rows(uint32_t rows, uint32_t cols, tdb_elev_pt*, uint32_t) {
  for (uint32_t i = 0; i < rows * cols && i < 3600; ++i) g_sum += mpm_ramp_elev_clr[(g_buf[i] + 1000) & 0x7FFF];
}

uint64_t decode_quadrants(const mpm_view* v) {
  g_sum = 0;
  const uint32_t layer = mpm_taws_level(v);
  const int32_t n = tdb_semi_to_tdb(v->prj.north), s = tdb_semi_to_tdb(v->prj.south);
  const int32_t e = tdb_semi_to_tdb(v->prj.east), w = tdb_semi_to_tdb(v->prj.west);
  tdb_tile_hdr b{};
  if (tdb_find_tile(layer, s, w, &b) != 0) return 0;
  for (int64_t lat = tdb_snap(s, b.blk_h); lat <= n; lat += b.blk_h)
    for (int32_t lon = tdb_snap(w, b.blk_w); tdb_lon_diff(lon, e) <= 0; lon = tdb_lon_add(lon, static_cast<int32_t>(b.blk_w))) {
      tdb_elev_pt res{};
      tdb_read_quadrant(layer, static_cast<int32_t>(lat), lon, g_buf, 3600, lookup_rows, 0, &res);
    }
  return g_sum;
}

void run_terrain(benchmark::State& st, const std::vector<uint8_t>& db, float alt_m, const char* label) {
  if (db.empty()) {
    st.SkipWithError("no terrain database");
    return;
  }
  mpm_view* v = terrain_view(db, alt_m);
  if (!v) {
    st.SkipWithError("the view was not drawn");
    return;
  }
  GFX_ctx* ctx = &mpm_slots[v->slot].ctx;
  ctx->bg_color = ctx->fg_color = 0;
  GFX_clear(ctx);
  mpm_taws_draw_terrain(v, ctx);
  const GFX_bm& bm = mpm_slots[v->slot].bm;
  size_t painted = 0;
  for (int y = 0; y < v->prj_h; ++y)
    for (int x = 0; x < v->prj_w; ++x) painted += bm.pixels[y * bm.stride + x] != 0;
  if (painted < static_cast<size_t>(v->prj_w) * v->prj_h / 10) {
    st.SkipWithError("the terrain was not painted");
    return;
  }
  st.counters["painted_px"] = static_cast<double>(painted);
  volatile uint64_t sink = 0;
  auto work = [&] {
    mpm_taws_draw_terrain(v, ctx);
    benchmark::ClobberMemory();
  };
  auto floor = [&] { sink = sink + decode_quadrants(v); };
  for (auto _ : st) {
    bench_floor::paired r = bench_floor::time_paired(work, floor, 7, 5);
    bench_floor::report(st, r, label, 8.5);
  }
  kf::reset();
}

void BM_taws_demo_terrain(benchmark::State& st) {
  // 300 m: the demo terrain around 39 N 95 W (about 250 to 350 m) is red or yellow.
  run_terrain(st, demo_terrain_db(), 300.0f, "demo terrain painting 1024 x 686 range 12 / quadrant decode with lookup");
}
BENCHMARK(BM_taws_demo_terrain)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_taws_terrain(benchmark::State& st) {
  run_terrain(st, terrain_db(), 2500.0f, "terrain painting 1024 x 686 range 12 / quadrant decode with lookup");
}
BENCHMARK(BM_taws_terrain)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
