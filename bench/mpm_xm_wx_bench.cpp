// The data-link precipitation mosaic against its floor, on the kernel test double: a NEXRAD
// product of the weather-region producer (4 km cells, storm bands of changing codes around
// 39 N 95 W) drawn over a 1024 x 686 weather page view at range index 20, against the plainest
// loop that makes the same view pixels: the run-length rows expanded with memset into a bitmap
// of the cells, then every view pixel's position found, its cell looked up and coloured. The two
// pictures must agree (every pixel's colour within 2 px in the other). Run by hand
// (./bench/mpm_xm_wx_bench).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_floor.h"
#include "mpm_bench_view.h"
#include "krnl_fake.h"
#include "mpm.h"
#include "mpm_draw.h"
#include "mpm_utl.h"
#include "mpm_xm_wx.h"
#include "pvt_intf.h"
#include "wx_producer.h"

namespace {

using mpm_bench::LAT_39N;
using mpm_bench::LON_95W;
constexpr uint16_t COLS = 600, ROWS = 400;

wxp::grid mosaic() {
  wxp::grid g;
  g.lat = LAT_39N, g.lon = LON_95W, g.ref_lat = LAT_39N;
  g.cols = COLS, g.rows = ROWS, g.cell_m = 4000;
  for (uint32_t r = 0; r < ROWS; ++r) {
    wxp::row row;
    uint32_t used = 0;
    for (uint32_t k = 0; used < COLS; ++k) {
      const uint16_t len = static_cast<uint16_t>(std::min<uint32_t>(3 + (r * 7 + k * 13) % 17, COLS - used));
      row.push_back({len, static_cast<uint8_t>((r / 9 + k) % 8)});
      used += len;
    }
    g.row_runs.push_back(row);
  }
  return g;
}

mpm_view* weather_view() {
  mpm_view* v = mpm_bench::open_view(0x8, 20, [] {
    const uint32_t lrus = 0x800;
    kf::var_set(25, &lrus, 4);
  });
  if (!v) return nullptr;
  wxp::region r;
  r.add(WX_CVRG, {});
  r.add(WX_NEXRAD, wxp::precip(mosaic()));
  if (!wxp::produce(r)) return nullptr;
  return v;
}

// The floor: every row's runs expanded with memset into a bitmap of the grid's cells, then each
// view pixel coloured from the cell under it.
std::vector<uint8_t> g_cells(size_t{COLS} * ROWS);
wxp::bytes g_runs;
std::vector<uint32_t> g_row_at;
std::vector<uint8_t> g_view;

void expand_rows() {
  for (uint32_t r = 0; r < ROWS; ++r) {
    const uint8_t* p = g_runs.data() + g_row_at[r];
    uint8_t* out = g_cells.data() + size_t{COLS} * r;
    for (uint32_t used = 0; used < COLS; p += 3) {
      const uint16_t n = static_cast<uint16_t>(p[0] | p[1] << 8);
      memset(out + used, p[2], n);
      used += n;
    }
  }
}

// The mosaic's colours of precipitation codes 0 to 7 in a product of type flag 0.
constexpr uint8_t CODE_COLOUR[8] = {0, 57, 58, 14, 59, 60, 61, 62};

// The view is north up, so a pixel's latitude follows its row and its longitude its column: the
// cell row of each view row and the cell column of each view column are found once.
std::vector<int32_t> g_cell_row, g_cell_col;

void colour_view(const mpm_view* v, const mpm_wx_grid& g) {
  g_cell_row.resize(v->prj_h);
  g_cell_col.resize(v->prj_w);
  for (int16_t y = 0; y < v->prj_h; ++y) {
    const mpm_scrn s{0, y};
    mpm_posn p{};
    mpm_utl_pix_to_posn(v, &s, &p);
    const int64_t row = ((int64_t{g.north} - p.lat) << 16) / g.h;
    g_cell_row[y] = p.lat <= g.north && row < ROWS ? static_cast<int32_t>(row) : -1;
  }
  for (int16_t x = 0; x < v->prj_w; ++x) {
    const mpm_scrn s{x, 0};
    mpm_posn p{};
    mpm_utl_pix_to_posn(v, &s, &p);
    const int64_t col = ((int64_t{p.lon} - g.west) << 16) / g.w;
    g_cell_col[x] = p.lon >= g.west && col < COLS ? static_cast<int32_t>(col) : -1;
  }
  for (int y = 0; y < v->prj_h; ++y) {
    uint8_t* out = g_view.data() + static_cast<size_t>(y) * v->prj_w;
    if (g_cell_row[y] < 0) {
      memset(out, 0, v->prj_w);
      continue;
    }
    const uint8_t* cells = g_cells.data() + size_t{COLS} * g_cell_row[y];
    for (int x = 0; x < v->prj_w; ++x) out[x] = g_cell_col[x] < 0 ? 0 : CODE_COLOUR[cells[g_cell_col[x]] & 7];
  }
}

void BM_nexrad(benchmark::State& st) {
  mpm_view* v = weather_view();
  if (!v) {
    st.SkipWithError("the view was not drawn");
    return;
  }
  const wxp::grid g = mosaic();
  g_runs.clear();
  g_row_at.clear();
  for (const wxp::row& row : g.row_runs) {
    g_row_at.push_back(static_cast<uint32_t>(g_runs.size()));
    const wxp::bytes b = wxp::runs_of({row});
    g_runs.insert(g_runs.end(), b.begin(), b.end());
  }
  GFX_ctx* ctx = &mpm_slots[v->slot].ctx;
  ctx->bg_color = ctx->fg_color = 0;
  GFX_clear(ctx);
  mpm_xm_wx_draw_nexrad(v, ctx, WX_NEXRAD);
  const GFX_bm& bm = mpm_slots[v->slot].bm;
  size_t painted = 0;
  for (int y = 0; y < v->prj_h; ++y)
    for (int x = 0; x < v->prj_w; ++x) painted += bm.pixels[y * bm.stride + x] != 0;
  if (painted < static_cast<size_t>(v->prj_w) * v->prj_h / 4) {
    st.SkipWithError("the mosaic was not painted");
    return;
  }
  st.counters["painted_px"] = static_cast<double>(painted);
  if (!bench_floor::check(st, v->prj.rot_sin == 0, "the weather view is not north up")) return;
  mpm_wx_grid geom{};
  mpm_xm_wx_grid_geom(g.lat, g.lon, g.ref_lat, g.cols, g.rows, g.cell_m, &geom);
  g_view.assign(static_cast<size_t>(v->prj_w) * v->prj_h, 0);
  expand_rows();
  colour_view(v, geom);
  const std::vector<uint8_t> drawn = mpm_bench::view_pixels(v);
  const size_t off = mpm_bench::unmatched_px(drawn, g_view, v->prj_w, v->prj_h, 2) +
                     mpm_bench::unmatched_px(g_view, drawn, v->prj_w, v->prj_h, 2);
  st.counters["unmatched_px"] = static_cast<double>(off);
  if (!bench_floor::check(st, off == 0, "the mosaic and the floor's view pixels differ")) return;
  auto work = [&] {
    mpm_xm_wx_draw_nexrad(v, ctx, WX_NEXRAD);
    benchmark::ClobberMemory();
  };
  auto floor = [&] {
    expand_rows();
    colour_view(v, geom);
    benchmark::ClobberMemory();
  };
  for (auto _ : st) {
    bench_floor::paired r = bench_floor::time_paired(work, floor, 7, 5);
    bench_floor::report(st, r, "NEXRAD 1024 x 686 range 20 / cells expanded, each view pixel looked up", 2);
  }
  kf::reset();
}
BENCHMARK(BM_nexrad)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
