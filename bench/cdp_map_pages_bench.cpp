// The map pages against their floors, on the kernel test double: a full weather radar redraw
// (257 radials of 600 bins whose colour alternates from bin to bin) against the same quads handed
// to gdi_usr_draw_arrays from a prebuilt array in 60-vertex batches, and the navigation map's
// update on a new view bitmap (op 0x8006, in the multi-function display's task with the map
// task's stand-in) against memcpy of the 873 x 686 bytes. Run by hand
// (./bench/cdp_map_pages_bench).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench_floor.h"
#include "cdp_fld_map.h"
#include "cdp_main.h"
#include "cdp_wx_rdr_pic.h"
#include "gdi_pvg.h"
#include "gdi_usr.h"
#include "krnl_fake.h"
#include "mfd_pages_app.h"
#include "mpm_intf.h"
#include "mpm_task_fake.h"
#include "nav_intf_rqst.h"

namespace {

constexpr int kRounds = 7;
constexpr uint32_t BINS = 600;

void BM_radar_full_redraw(benchmark::State& st) {
  kf::reset();
  auto g = std::make_unique<cdp_wx_rdr_geom>();
  cdp_wx_rdr_geom_init(g.get(), 0, BINS, 436.0f);
  auto recs = std::make_unique<iohub_dru_radial[]>(IOHUB_DRU_SLOTS);
  for (uint32_t i = 0; i < IOHUB_DRU_SLOTS; ++i) {
    memset(&recs[i], 0, sizeof recs[i]);
    recs[i].valid = 1;
    recs[i].pixels = BINS;
    memset(recs[i].data, 0x12, BINS / 2);   // codes 1, 2, 1, 2, ...
  }
  cdp_wx_rdr_batch batch{};
  // The floor: the same quads, built once, in batches of 60 vertices.
  std::vector<float> v, c;
  const uint32_t quads = cdp_wx_rdr_draw_radials(g.get(), recs.get(), 0, CDP_RDR_RADIALS - 1, &batch);
  for (const kf::gdi_call& call : kf::gdi_calls()) {
    if (call.name != "draw_arrays") continue;
    const size_t n = static_cast<size_t>(call.args[2]);
    v.insert(v.end(), call.f.begin(), call.f.begin() + static_cast<long>(3 * n));
    c.insert(c.end(), call.f.begin() + static_cast<long>(3 * n), call.f.end());
  }
  kf::clear_gdi_calls();
  if (quads != CDP_RDR_RADIALS * BINS || v.size() != size_t(quads) * 12) {
    st.SkipWithError("the redraw did not make one quad a bin");
    return;
  }
  auto work = [&] {
    benchmark::DoNotOptimize(cdp_wx_rdr_draw_radials(g.get(), recs.get(), 0, CDP_RDR_RADIALS - 1, &batch));
    kf::clear_gdi_calls();
  };
  auto floor = [&] {
    gdi_usr_enable_client_state(GDI_VERTEX_ARRAY);
    gdi_usr_enable_client_state(GDI_COLOR_ARRAY);
    const size_t verts = v.size() / 3;
    for (size_t at = 0; at < verts; at += CDP_RDR_BATCH) {
      const int32_t n = static_cast<int32_t>(verts - at < CDP_RDR_BATCH ? verts - at : uint32_t{CDP_RDR_BATCH});
      gdi_usr_vertex_pointer(3, GDI_FLOAT, 0, n, v.data() + 3 * at);
      gdi_usr_color_pointer(4, GDI_FLOAT, 0, n, c.data() + 4 * at);
      gdi_usr_draw_arrays(GDI_QUADS, 0, n);
    }
    gdi_usr_disable_client_state(GDI_COLOR_ARRAY);
    gdi_usr_disable_client_state(GDI_VERTEX_ARRAY);
    kf::clear_gdi_calls();
  };
  for (auto _ : st) {
    bench_floor::paired r = bench_floor::time_paired(work, floor, kRounds, 2);
    bench_floor::report(st, r, "full radar redraw of 257 x 600 bins / the same quads from a prebuilt array", 1.5);
  }
  kf::reset();
}

// The navigation map on top of the display task, its view open in the map task's stand-in.
cdp_fld_map_state* open_nav_map() {
  kf::reset();
  udb_intf_reset_mapping();
  nav_intf_reset_mapping();
  mpm_intf_rst_ptr();
  kf::set_caller(mfd::TASK);
  kf::set_proc_status(1, 5);
  const uint32_t mfd1 = 4;
  kf::var_set(35, &mfd1, sizeof mfd1);
  mpmf::install();
  kf::start_task(mfd::TASK, cdp_main_task, 2, "MFD task");
  kf::post(mfd::TASK, 0x10);
  cdp_ctx* ctx = cdp_main_ctx();
  cdp_main_goto_page(ctx, -1, mfd::row("NAVIGATION MAP"), 0);
  kf::post(mfd::TASK, 0x2);
  if (!ctx->top || ctx->top->handler != mfd::row("NAVIGATION MAP") || !ctx->top->data) return nullptr;
  return static_cast<cdp_fld_map_state*>(ctx->top->data);
}

void BM_nav_map_update_873x686(benchmark::State& st) {
  constexpr int16_t W = 873, H = 686;
  cdp_fld_map_state* fld = open_nav_map();
  cdp_ctx* ctx = cdp_main_ctx();
  uint8_t* view = mpmf::write_view(W, H, 5);
  mpmf::set_ctrl_reply(0, {1});   // the map task has a new bitmap
  const size_t bytes = size_t(W) * H;
  std::vector<uint8_t> src(bytes), dst(bytes, 0);
  for (int16_t y = 0; y < H; ++y) memcpy(src.data() + size_t(y) * W, view + size_t(y) * mpm_intf_view_stride(W), W);
  auto work = [&] {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = 0x8006;
    m.page = cdp_main_page_ref(ctx->top);
    const auto* b = reinterpret_cast<const uint8_t*>(&m);
    kf::push_msg(mfd::TASK, kf::bytes(b, b + CDP_EVNT_SIZE), false);
    kf::post(mfd::TASK, 0x2);
  };
  auto floor = [&] {
    dst[0] ^= 0x5A;
    memcpy(dst.data(), src.data(), bytes);
    benchmark::ClobberMemory();
  };
  if (!fld) {
    st.SkipWithError("the navigation map did not open");
    kf::reset();
    return;
  }
  work();
  // The view lands in the shared screen bitmap at the page window's place.
  const GFX_ctx& c = ctx->cnvs;
  const int32_t x = ctx->top->x + c.org_x + 100, y = ctx->top->y + c.org_y + 300;
  if (!cdp_fld_map_is_current(fld) || !c.bm || c.bm->pixels[size_t(y) * c.bm->stride + x] != mpmf::pixel(100, 300, 5)) {
    st.SkipWithError("the update did not copy the view");
    kf::reset();
    return;
  }
  for (auto _ : st) {
    bench_floor::paired r = bench_floor::time_paired(work, floor, kRounds, 20);
    bench_floor::report(st, r, "navigation map update on a new 873 x 686 view (0x8006) / memcpy of its bytes", 12);
  }
  kf::reset();
  mpm_intf_rst_ptr();
  udb_intf_reset_mapping();
  nav_intf_reset_mapping();
}

BENCHMARK(BM_radar_full_redraw)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_nav_map_update_873x686)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
