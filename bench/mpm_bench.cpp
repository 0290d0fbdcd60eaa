// The map view copy against its floor, on the kernel test double: a 1024 x 686 view that the map
// task drew and composed, copied out of the map task's region into a canvas of the same size,
// against memcpy of its bytes; the composition of that view by channel 0 (the slot picture's shown
// part and the overlays into the region) against memcpy of its rows; and the map
// projection of a million points against the double-precision rotated equirectangular formula
// on the same points; and a start of the map database list whose ten-tile container is unchanged
// (its stored records reused) against a rebuild that opens every tile; and the drawing of a
// 1024 x 686 view over the demo basemap at range indexes 1, 12, 20 and 28 against the walk of the
// same tiles and features through the same pass filters without drawing. Run by hand
// (./bench/mpm_bench).
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "gfx.h"
#include "krnl_fake.h"
#include "map_cntr.h"
#include "map_tile.h"
#include "mdb_db_lst.h"
#include "mdb_img.h"
#include "mpm.h"
#include "mpm_draw.h"
#include "mpm_bench_view.h"
#include "mpm_intf.h"
#include "mpm_mdb_ftr.h"
#include "mdb_area.h"
#include "mdb_pnt.h"
#include "mdb_tile.h"
#include "mpm_utl.h"

namespace {

// A measured path or its floor that did not do its work ends the run with a failure.
[[noreturn]] void work_failed(const char* why) {
  std::fprintf(stderr, "mpm_bench: FAILED: %s\n", why);
  std::exit(1);
}

constexpr int kRounds = 15;
constexpr int16_t W = 1024, H = 686;

// One control channel of the request task on a view; its reply byte.
uint8_t chnl(uint16_t ch, uint8_t id, std::vector<uint8_t> arg = {}) {
  uint8_t io[MPM_CTRL_IO_MAX] = {};
  memcpy(io, arg.data(), arg.size());
  mpm_view_control(ch, id, io);
  return io[0];
}

// The map task's view of W x H on slot 0, opened, sized, configured, enabled and drawn by the
// drawing task: its id, or 255.
uint8_t drawn_view() {
  kf::set_caller(MPM_TSK_CTRL);
  kf::set_msg_size(MPM_TSK_CTRL, MPM_MSG_SIZE);
  mpm_ctrl_reset();
  mpm_init();
  uint8_t id = 255;
  if (!mpm_rgn || mpm_view_open(0, 0, 9, &id) != MPM_DONE) return 255;
  std::vector<uint8_t> geom(10, 0);
  geom[6] = W & 0xFF;
  geom[7] = W >> 8;
  geom[8] = H & 0xFF;
  geom[9] = H >> 8;
  chnl(3, id, geom);
  mpm_view_config(0, 0, id);
  chnl(4, id);
  kf::set_caller(MPM_TSK_MAIN);
  mpm_draw_views();
  kf::set_caller(MPM_TSK_CTRL);
  mpm_view* v = mpm_view_get(id);
  return v && v->drawn ? id : 255;
}

void BM_draw_view_1024x686(benchmark::State& st) {
  kf::reset();
  const uint8_t id = drawn_view();
  if (id == 255 || chnl(0, id) != 1) {
    work_failed("the map task composed no view");
  }
  kf::set_caller(9);
  const uint8_t* rgn = static_cast<const uint8_t*>(mpm_rgn);
  const size_t bytes = size_t(mpm_intf_view_stride(W)) * H;
  std::vector<uint8_t> px(bytes, 0x77), dst(bytes, 0);
  GFX_bm bm = {px.data(), H, W, 8, 0, static_cast<uint16_t>(W)};
  GFX_ctx ctx;
  GFX_init_ctx(&ctx, &bm, 0);
  // The canvas's first pixel is changed before every copy, so that no row is found already drawn.
  auto work = [&] {
    px[0] ^= 0x5A;
    benchmark::DoNotOptimize(mpm_intf_draw_view(&ctx, 0, 0, W, H));
    benchmark::ClobberMemory();
  };
  auto floor = [&] {
    dst[0] ^= 0x5A;
    memcpy(dst.data(), rgn, bytes);
    benchmark::ClobberMemory();
  };
  if (mpm_intf_draw_view(&ctx, 0, 0, W, H) != 0 || memcmp(px.data(), rgn, bytes) != 0) {
    work_failed("the view was not copied");
  }
  for (auto _ : st) {
    bench_floor::paired r = bench_floor::time_paired(work, floor, kRounds, 50);
    bench_floor::report(st, r, "mpm_intf_draw_view 1024 x 686 / memcpy of its bytes", 2.0);
  }
  mpm_intf_rst_ptr();
  kf::reset();
}

BENCHMARK(BM_draw_view_1024x686)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Channel 0 composing the drawn view (a new drawing each time) against memcpy of its rows out of
// the slot picture into the region.
void BM_compose_1024x686(benchmark::State& st) {
  kf::reset();
  const uint8_t id = drawn_view();
  mpm_view* v = id == 255 ? nullptr : mpm_view_get(id);
  if (!v || chnl(0, id) != 1) {
    work_failed("the map task composed no view");
  }
  const mpm_slot& s = mpm_slots[0];
  uint8_t* rgn = static_cast<uint8_t*>(mpm_rgn);
  const uint32_t stride = v->out_bm.stride;
  uint8_t composed = 0;
  auto work = [&] {
    v->new_drawing = 1;
    composed += chnl(0, id);
    benchmark::ClobberMemory();
  };
  auto floor = [&] {
    for (int32_t y = 0; y < H; ++y) memcpy(rgn + size_t(y) * stride, s.bm.pixels + size_t(y + v->pan_y) * s.bm.stride + v->pan_x, W);
    benchmark::ClobberMemory();
  };
  for (auto _ : st) {
    bench_floor::paired r = bench_floor::time_paired(work, floor, kRounds, 20);
    bench_floor::report(st, r, "channel 0 composing 1024 x 686 / memcpy of its rows", 3.0);
  }
  benchmark::DoNotOptimize(composed);
  kf::reset();
}

BENCHMARK(BM_compose_1024x686)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_posn_to_pix_1M(benchmark::State& st) {
  kf::reset();
  kf::set_caller(MPM_TSK_MAIN);
  static mpm_view v;
  v = mpm_view{};
  v.prj_w = W;
  v.prj_h = H;
  for (float& s : v.range_tbl) s = 300.0f;
  v.prj.range_idx = 10;
  v.ptr_active = 1;   // the record's own rotation
  v.orient = 1;
  v.prj.rotation = 0x12345678;
  const mpm_posn c{0x1C000000, -0x43000000};
  if (!mpm_utl_set_prj(&v, &c)) {
    work_failed("the projection was not set up");
  }
  constexpr int N = 1000000;
  std::vector<mpm_posn> pts(N);
  std::mt19937 rng(110);
  std::uniform_int_distribution<int32_t> d(-600, 600);
  for (mpm_posn& p : pts) p = {c.lat + d(rng) * v.prj.lat_per_px, c.lon + d(rng) * v.prj.lon_per_px};
  std::vector<mpm_pix> out(N);
  std::vector<uint16_t> codes(N);
  std::vector<double> fx(N), fy(N);
  // The formula in real numbers with the record's effective pixel sizes.
  const double rot = v.prj.rotation * (3.14159265358979323846 / 2147483648.0), sn = std::sin(rot), cs = std::cos(rot);
  const double latpp = v.prj.lat_per_px_f, lonpp = v.prj.lon_per_px_f;
  auto work = [&] {
    mpm_utl_posns_to_pix(pts.data(), out.data(), codes.data(), N, 0, &v.prj);
    benchmark::ClobberMemory();
  };
  auto floor = [&] {
    for (int i = 0; i < N; ++i) {
      const double dlat = double(pts[i].lat) - v.prj.ctr_lat, dlon = double(pts[i].lon) - v.prj.ctr_lon;
      fx[i] = v.prj.ctr_x + cs * dlon / lonpp - sn * dlat / latpp;
      fy[i] = v.prj.ctr_y - sn * dlon / lonpp - cs * dlat / latpp;
    }
    benchmark::ClobberMemory();
  };
  work();
  floor();
  for (int i = 0; i < N; i += 997)
    if (std::fabs(out[i].x - fx[i]) > 2.0 || std::fabs(out[i].y - fy[i]) > 2.0) {
      work_failed("the projection and the formula disagree");
    }
  for (int i = 0; i < N; i += 997) {
    mpm_pix one;
    if (mpm_utl_posn_to_pix(&pts[i], &one, 0, &v.prj) != codes[i] || one.x != out[i].x || one.y != out[i].y) {
      work_failed("the run of points and the single point disagree");
    }
  }
  for (auto _ : st) {
    bench_floor::paired r = bench_floor::time_paired(work, floor, 7, 1);
    bench_floor::report(st, r, "mpm_utl_posns_to_pix of 1M points / double formula", 1.5);
  }
  kf::reset();
}

BENCHMARK(BM_posn_to_pix_1M)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

// A container of ten tiles of two subdivision levels.
std::vector<uint8_t> ten_tiles() {
  constexpr int32_t DEG = 0x40000000 / 90;
  std::vector<mapgen::cntr_file> files;
  for (uint32_t k = 0; k < 10; ++k) {
    mapgen::tile_desc d;
    d.north = (40 + int32_t(k)) * DEG;
    d.south = (39 + int32_t(k)) * DEG;
    d.east = -94 * DEG;
    d.west = -95 * DEG;
    d.id = 0x100 + k;
    d.levels = {{1, 18, false}, {0, 22, false}};
    d.subdivs = {{1, d.south + DEG / 2, -94 * DEG - DEG / 2, 0x100, 0x100, true, 2, {}},
                 {0, d.south + DEG / 2, -94 * DEG - DEG / 2, 0x1000, 0x1000, true, 0, {}}};
    const mapgen::tile_files t = mapgen::write_tile(d);
    const std::string name = std::to_string(100 + k).insert(0, 5, '0');
    files.push_back({name, "TRE", t.tre, 0});
    files.push_back({name, "RGN", t.rgn, 0});
    files.push_back({name, "LBL", t.lbl, 0});
  }
  return mapgen::write_cntr({}, files);
}

void BM_db_list_start_unchanged(benchmark::State& st) {
  kf::reset();
  kf::set_caller(MPM_TSK_CTRL);
  mdb_img_init();
  kf::rgn_set(7, ten_tiles());
  mdb_img_updt_rgn_status();
  mdb_db_init();
  const kf::bytes p0 = kf::reg_get(2003), c0 = kf::reg_get(2004), p1 = kf::reg_get(2106), c1 = kf::reg_get(2107);
  auto work = [&] {
    mdb_db_init();
    benchmark::ClobberMemory();
  };
  // A rebuild: the stored records are gone, so every tile is opened and both records written.
  auto floor = [&] {
    kf::reg_del(2003);
    kf::reg_del(2106);
    mdb_db_init();
    benchmark::ClobberMemory();
  };
  const uint32_t opened = mdb_bld_db_lst_tiles_opened();
  work();
  if (mdb_bld_db_lst_tiles_opened() != opened || mdb_lst_tile_cnt(0) != 10) {
    work_failed("the unchanged start opened tiles");
  }
  for (auto _ : st) {
    bench_floor::paired r = bench_floor::time_paired(work, floor, kRounds, 20);
    bench_floor::report(st, r, "list start, unchanged container / rebuild opening every tile", 0.5);
  }
  mdb_clr_lists();
  kf::reset();
}

BENCHMARK(BM_db_list_start_unchanged)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMicrosecond);

namespace {

// The features of the view's map areas that its drawing fetches, walked pass by pass through the
// same filters, without drawing: how many.
uint32_t walk_view_features(mpm_view* v) {
  static std::vector<uint8_t> buf(sizeof(mdb_line_rec) + sizeof(mdb_pnt) * 1024);
  uint32_t n = 0;
  for (uint32_t i = 0; i < v->area_cnt && i < 4; ++i) {
    mdb_tile_ctx* tc = &v->tile_ctx;
    if (mdb_tile_select(tc, v->areas[i].tile) != 0) continue;
    mdb_level_for_res(tc, v->prj.detail_bits);
    tc->iter.query = mdb_box{v->prj.north, v->prj.east, v->prj.south, v->prj.west};
    uint8_t state = 0;
    auto* a = reinterpret_cast<mdb_area_rec*>(buf.data());
    for (uint8_t code = 6; mpm_ftr_next_query(code, v, &state); code = 7)
      for (int32_t r = mdb_area_first(tc, a, 1024); r == 0 || r == 2; r = mdb_area_next(tc, a, 1024)) ++n;
    auto* l = reinterpret_cast<mdb_line_rec*>(buf.data());
    for (uint8_t code = 8; mpm_ftr_next_query(code, v, &state); code = 9)
      for (int32_t r = mdb_line_first(tc, l, 1024); r == 0 || r == 2; r = mdb_line_next(tc, l, 1024)) ++n;
    mdb_pnt_rec p{};
    for (uint8_t code = 10; mpm_ftr_next_query(code, v, &state); code = 11)
      for (int32_t r = mdb_point_first(tc, &p); r == 0; r = mdb_point_next(tc, &p)) ++n;
  }
  return n;
}

void BM_draw_basemap_view(benchmark::State& st) {
  std::ifstream in(DEMO_BASEMAP, std::ios::binary);
  const kf::bytes img((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const uint8_t range_idx = static_cast<uint8_t>(st.range(0));
  mpm_view* v = mpm_bench::open_view(0, range_idx, [&] {
    mdb_img_init();
    kf::rgn_set(7, img);
    mdb_img_updt_rgn_status();
    mdb_lst_clear();
    mdb_bld_db_lst_build();
  });
  if (img.empty() || !v || v->area_cnt == 0) {
    work_failed("the demo basemap's view was not drawn");
  }
  auto work = [&] {
    v->redraw_state = 2;
    mpm_draw_views();
    benchmark::ClobberMemory();
  };
  auto floor = [&] { benchmark::DoNotOptimize(walk_view_features(v)); };
  const uint32_t features = walk_view_features(v);
  for (auto _ : st) {
    bench_floor::paired r = bench_floor::time_paired(work, floor, kRounds, 5);
    bench_floor::report(st, r, "mpm_draw_views 1024 x 686 demo basemap, range index " + std::to_string(range_idx) +
                                   " / walk of its features", 10.0);
  }
  st.counters["features"] = features;
  mdb_clr_lists();
  kf::reset();
}

BENCHMARK(BM_draw_basemap_view)->Arg(1)->Arg(12)->Arg(20)->Arg(28)->Iterations(1)->Repetitions(3)->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
