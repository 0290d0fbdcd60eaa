// The map pages against their floors, on the kernel test double: a full weather radar redraw
// (257 radials of 600 bins whose colour alternates every two bins) against replaying its drawing
// calls (the same quads handed to gdi_usr_draw_arrays from the recorded arrays, in the redraw's
// 60-vertex batches), both drawing through the kernel's drawing services into the host's
// software device and their pictures compared, and the navigation map's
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
#include "gdi_krnl_draw.h"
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

// Vertices handed to draw_arrays in a recording.
size_t drawn_vertices(const krnl_draw::recording& r) {
  size_t n = 0;
  for (const krnl_draw::call& c : r.calls)
    if (c.fn == krnl_draw::fn_of("draw_arrays")) n += size_t(c.i[2] > 0 ? c.i[2] : 0);
  return n;
}

void BM_radar_full_redraw(benchmark::State& st) {
  kf::reset();
  // A window of the map page's size, which holds the radar's whole fan.
  if (!krnl_draw::open(1024, 686)) {
    bench_floor::fail(st, "the kernel's drawing device: " + krnl_draw::why());
    return;
  }
  auto g = std::make_unique<cdp_wx_rdr_geom>();
  cdp_wx_rdr_geom_init(g.get(), 0, BINS, 436.0f);
  auto recs = std::make_unique<iohub_dru_radial[]>(IOHUB_DRU_SLOTS);
  for (uint32_t i = 0; i < IOHUB_DRU_SLOTS; ++i) {
    memset(&recs[i], 0, sizeof recs[i]);
    recs[i].valid = 1;
    recs[i].pixels = BINS;
    // Codes 1, 1, 2, 2, ...: runs of two bins, each a quad with an area (a quad of one bin
    // spans no distance along its radial).
    for (uint32_t k = 0; k < BINS / 2; ++k) recs[i].data[k] = k % 2 ? 0x22 : 0x11;
  }
  cdp_wx_rdr_batch batch{};
  uint32_t quads = 0;
  auto work = [&] {
    quads = cdp_wx_rdr_draw_radials(g.get(), recs.get(), 0, CDP_RDR_RADIALS - 1, &batch);
    kf::clear_gdi_calls();
  };
  // The floor: the same calls again, the quads from the recorded arrays.
  krnl_draw::recording calls;
  const bool same = krnl_draw::record_checked(st, work, &calls);
  auto floor = [&] {
    krnl_draw::replay(calls);
    kf::clear_gdi_calls();
  };
  if (same && !bench_floor::check(st, quads == CDP_RDR_RADIALS * BINS / 2 && drawn_vertices(calls) == size_t(quads) * 4,
                                  "the redraw did not make one quad a run of two bins"))
    return krnl_draw::close();
  for (auto _ : st) {
    if (!same) break;
    bench_floor::paired r = bench_floor::time_paired(work, floor, kRounds, 2);
    bench_floor::report(st, r, "full radar redraw of 257 x 600 bins / replaying its drawing calls", 1.5);
  }
  if (same) krnl_draw::draws_same(st, work, calls);
  krnl_draw::close();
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
