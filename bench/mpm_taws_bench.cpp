// The terrain overlay against its floor, on the kernel test double: painting the terrain of a
// 1024 x 686 view at range index 12 around 39 N 95 W against the plainest loop that makes the
// same view pixels: the same quadrants decoded into one grid of samples, then every view pixel's
// position found, the sample of its cell looked up and coloured. The two pictures must agree
// (every pixel's colour within 2 px in the other). Over the demo data card's terrain database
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

// The floor: the same quadrants decoded into one grid of the band's samples, then each view
// pixel coloured from the sample at the south-west corner of its cell.
struct sample_grid {
  int32_t lat0 = 0, lon0 = 0;           // the grid's south-west sample
  uint32_t spc_lat = 0, spc_lon = 0;
  uint32_t rows = 0, cols = 0;
  std::vector<int16_t> elev;            // TDB_ELEV_INVALID where no sample was decoded
};
sample_grid g_grid;
int16_t g_buf[3600];
int32_t g_blk_lat, g_blk_lon;
uint32_t g_rows_done;
std::vector<uint8_t> g_view;

void store_rows(uint32_t rows, uint32_t cols, tdb_elev_pt*, uint32_t) {
  for (uint32_t r = 0; r < rows && (r + 1) * cols <= 3600; ++r) {
    const int64_t i = (int64_t{g_blk_lat} + int64_t{g_rows_done + r} * g_grid.spc_lat - g_grid.lat0) / g_grid.spc_lat;
    for (uint32_t c = 0; c < cols; ++c) {
      const int64_t j = (int64_t{tdb_lon_diff(g_blk_lon, g_grid.lon0)} + int64_t{c} * g_grid.spc_lon) / g_grid.spc_lon;
      if (i >= 0 && j >= 0 && i < g_grid.rows && j < g_grid.cols) g_grid.elev[i * g_grid.cols + j] = g_buf[r * cols + c];
    }
  }
  g_rows_done += rows;
}

// Every quadrant of every band over the view decoded into the grid; false when a band's sample
// spacing differs from the first one's (the grid has one spacing) or a quadrant does not decode.
bool decode_quadrants(const mpm_view* v) {
  const uint32_t layer = mpm_taws_level(v);
  const int32_t n = tdb_semi_to_tdb(v->prj.north), s = tdb_semi_to_tdb(v->prj.south);
  const int32_t e = tdb_semi_to_tdb(v->prj.east), w = tdb_semi_to_tdb(v->prj.west);
  std::fill(g_grid.elev.begin(), g_grid.elev.end(), static_cast<int16_t>(TDB_ELEV_INVALID));
  int64_t band_s = s;
  for (uint32_t bands = 0; band_s <= n && bands < 400; ++bands) {
    tdb_tile_hdr b{};
    const uint32_t r = tdb_find_tile(layer, static_cast<int32_t>(band_s), w, &b);
    if (r != 0 || b.north <= band_s || b.blk_h == 0 || b.blk_w == 0) return false;
    if (b.spc_lat != g_grid.spc_lat || b.spc_lon != g_grid.spc_lon) return false;
    const int32_t top = n < b.north - 1 ? n : b.north - 1;
    for (int64_t lat = std::max<int64_t>(tdb_snap(static_cast<int32_t>(band_s), b.blk_h), b.south); lat <= top; lat += b.blk_h) {
      int32_t lon = std::max(tdb_snap(w, b.blk_w), b.west);
      for (uint32_t k = 0; tdb_lon_diff(lon, e) <= 0 && k < 4096; ++k, lon = tdb_lon_add(lon, static_cast<int32_t>(b.blk_w))) {
        g_blk_lat = static_cast<int32_t>(lat), g_blk_lon = lon, g_rows_done = 0;
        tdb_elev_pt res{};
        if (tdb_read_quadrant(layer, g_blk_lat, lon, g_buf, 3600, store_rows, 0, &res) != 0) return false;
      }
    }
    band_s = b.north;
  }
  return true;
}

// The grid laid over the view: its origin and size from the view's corners and the band's spacing.
bool size_grid(const mpm_view* v) {
  const int32_t n = tdb_semi_to_tdb(v->prj.north), s = tdb_semi_to_tdb(v->prj.south);
  const int32_t e = tdb_semi_to_tdb(v->prj.east), w = tdb_semi_to_tdb(v->prj.west);
  tdb_tile_hdr b{};
  if (tdb_find_tile(mpm_taws_level(v), s, w, &b) != 0 || b.spc_lat == 0 || b.spc_lon == 0) return false;
  g_grid.spc_lat = b.spc_lat, g_grid.spc_lon = b.spc_lon;
  g_grid.lat0 = tdb_snap(s, b.spc_lat) - static_cast<int32_t>(b.spc_lat);
  g_grid.lon0 = tdb_lon_add(tdb_snap(w, b.spc_lon), -static_cast<int32_t>(b.spc_lon));
  g_grid.rows = static_cast<uint32_t>((int64_t{n} - g_grid.lat0) / b.spc_lat + 2);
  g_grid.cols = static_cast<uint32_t>(tdb_lon_diff(e, g_grid.lon0) / static_cast<int64_t>(b.spc_lon) + 2);
  g_grid.elev.assign(size_t{g_grid.rows} * g_grid.cols, static_cast<int16_t>(TDB_ELEV_INVALID));
  return true;
}

// The view is north up, so a pixel's latitude follows its row and its longitude its column: the
// sample row of each view row and the sample column of each view column are found once, and
// each sample's colour once.
std::vector<int32_t> g_smpl_row, g_smpl_col;
std::vector<uint8_t> g_smpl_clr;

void colour_view(const mpm_view* v) {
  g_smpl_row.resize(v->prj_h);
  g_smpl_col.resize(v->prj_w);
  for (int16_t y = 0; y < v->prj_h; ++y) {
    const mpm_scrn sc{0, y};
    mpm_posn p{};
    mpm_utl_pix_to_posn(v, &sc, &p);
    const int64_t dlat = int64_t{p.lat >> 1} - g_grid.lat0, i = dlat / g_grid.spc_lat;
    g_smpl_row[y] = dlat >= 0 && i < g_grid.rows ? static_cast<int32_t>(i) : -1;
  }
  for (int16_t x = 0; x < v->prj_w; ++x) {
    const mpm_scrn sc{x, 0};
    mpm_posn p{};
    mpm_utl_pix_to_posn(v, &sc, &p);
    const int64_t dlon = tdb_lon_diff(p.lon >> 1, g_grid.lon0), j = dlon / g_grid.spc_lon;
    g_smpl_col[x] = dlon >= 0 && j < g_grid.cols ? static_cast<int32_t>(j) : -1;
  }
  g_smpl_clr.resize(g_grid.elev.size());
  for (size_t k = 0; k < g_grid.elev.size(); ++k)
    g_smpl_clr[k] = g_grid.elev[k] == TDB_ELEV_INVALID ? 0 : mpm_taws_elev_color(g_grid.elev[k]);
  for (int y = 0; y < v->prj_h; ++y) {
    uint8_t* out = g_view.data() + static_cast<size_t>(y) * v->prj_w;
    if (g_smpl_row[y] < 0) {
      memset(out, 0, v->prj_w);
      continue;
    }
    const uint8_t* clr = g_smpl_clr.data() + size_t{g_grid.cols} * g_smpl_row[y];
    for (int x = 0; x < v->prj_w; ++x) out[x] = g_smpl_col[x] < 0 ? 0 : clr[g_smpl_col[x]];
  }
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
  g_view.assign(static_cast<size_t>(v->prj_w) * v->prj_h, 0);
  if (!bench_floor::check(st, v->prj.rot_sin == 0, "the terrain view is not north up")) return;
  if (!bench_floor::check(st, size_grid(v) && decode_quadrants(v), "the floor's quadrants do not decode")) return;
  colour_view(v);
  const std::vector<uint8_t> drawn = mpm_bench::view_pixels(v);
  const size_t off = mpm_bench::unmatched_px(drawn, g_view, v->prj_w, v->prj_h, 2) +
                     mpm_bench::unmatched_px(g_view, drawn, v->prj_w, v->prj_h, 2);
  st.counters["unmatched_px"] = static_cast<double>(off);
  if (!bench_floor::check(st, off == 0, "the terrain and the floor's view pixels differ")) return;
  bool decoded = true;
  auto work = [&] {
    mpm_taws_draw_terrain(v, ctx);
    benchmark::ClobberMemory();
  };
  auto floor = [&] {
    decoded = decode_quadrants(v) && decoded;
    colour_view(v);
    benchmark::ClobberMemory();
  };
  for (auto _ : st) {
    bench_floor::paired r = bench_floor::time_paired(work, floor, 7, 5);
    bench_floor::report(st, r, label, 2);
  }
  bench_floor::check(st, decoded, "the floor's quadrants do not decode");
  kf::reset();
}

void BM_taws_demo_terrain(benchmark::State& st) {
  // 300 m: the demo terrain around 39 N 95 W (about 250 to 350 m) is red or yellow.
  run_terrain(st, demo_terrain_db(), 300.0f, "demo terrain painting 1024 x 686 range 12 / quadrants decoded, each view pixel looked up");
}
BENCHMARK(BM_taws_demo_terrain)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_taws_terrain(benchmark::State& st) {
  run_terrain(st, terrain_db(), 2500.0f, "terrain painting 1024 x 686 range 12 / quadrants decoded, each view pixel looked up");
}
BENCHMARK(BM_taws_terrain)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
