// The NEAREST AIRPORTS page against its floor, on the kernel test double with the proximity and
// map tasks' stand-ins: one refresh of the page with 25 airports (the list, the selected
// airport's details, the draw of its fields) against the same client reads made directly (the
// nearest list, 25 airport summaries, one runway and frequency set) and the refresh's raster
// calls (recorded through the linker's wrap) made again on the same screen bitmap; the two
// pictures must be equal. Run by hand (./bench/cdp_nrst_pages_bench).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "adb_apt.h"
#include "adb_apt_img.h"
#include "adb_hdr.h"
#include "adb_wpt.h"
#include "bench_floor.h"
#include "cdp_main.h"
#include "cdp_pg_apt_info.h"
#include "cdp_pg_nrst.h"
#include "gfx_replay.h"
#include "krnl_fake.h"
#include "mfd_pages_app.h"
#include "mpm_task_fake.h"
#include "nav_intf_rqst.h"
#include "prx_intf.h"
#include "prx_rgn_writer.h"
#include "pvt_intf.h"
#include "rte_intf.h"

namespace {

constexpr int kRounds = 7;
constexpr int32_t DEG = 11930465;
constexpr uint32_t APTS = 25;

void BM_nrst_apt_refresh(benchmark::State& st) {
  kf::reset();
  udb_intf_reset_mapping();
  nav_intf_reset_mapping();
  prx_intf_reset_mapping();
  pvt_intf_init();
  kf::set_caller(mfd::TASK);
  kf::set_proc_status(1, 5);
  const uint32_t mfd1 = 4;
  kf::var_set(35, &mfd1, sizeof mfd1);
  adbt::apt_db db;
  std::vector<uint32_t> ids;
  for (uint32_t k = 0; k < APTS; ++k) ids.push_back(db.airport(static_cast<int32_t>((0.1 * k + 0.05) * DEG), 0));
  adbt::rnwy a;
  a.num = 16;
  a.len_ft = 6000;
  adbt::freq f0, f1;
  f0.code = 1002, f0.type = 0;
  f1.code = 1005, f1.type = 1;
  db.detail(ids[0], {{ADB_LIST_RNWY, adbt::rnwy_list({a}, db.sizes)}, {ADB_LIST_FREQ, adbt::freq_list({f0, f1}, db.sizes)}});
  kf::rgn_set(ADB_RGN, db.done());
  adb_init_hdr_cache();
  adb_hdr_start();
  uint8_t* pvt = kf::pvt_build_region();
  kf::put_u16(pvt, PVT_OFS_FIX, PVT_THREE_D);
  stand_in::prx_rgn prx;
  prx.install();
  mpmf::install();
  prx.set_list_posn(0, 0);
  prx.set_list(0, ids);
  kf::start_task(mfd::TASK, cdp_main_task, 2, "MFD task");
  kf::post(mfd::TASK, 0x10);
  cdp_ctx* ctx = cdp_main_ctx();
  cdp_main_goto_page(ctx, -1, mfd::row("NEAREST AIRPORTS"), 0);
  kf::post(mfd::TASK, 0x2);
  cdp_nrst_apt_view v{};
  if (!ctx->top || !cdp_pg_nrst_apt_view_of(ctx->top, &v) || v.list.count != APTS) {
    st.SkipWithError("the page did not list 25 airports");
    kf::reset();
    return;
  }
  auto work = [&] {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = CDP_OP_UPDATE;
    m.page = cdp_main_page_ref(ctx->top);
    const auto* b = reinterpret_cast<const uint8_t*>(&m);
    kf::push_msg(mfd::TASK, kf::bytes(b, b + CDP_EVNT_SIZE), false);
    kf::post(mfd::TASK, 0x2);
  };
  // The refresh's raster calls, on a cleared screen, and their picture.
  const GFX_bm* bm = ctx->cnvs.bm;
  gfx_replay::clear(bm);
  gfx_replay::start();
  work();
  const std::vector<gfx_replay::call> calls = gfx_replay::stop();
  const std::vector<uint8_t> drawn = gfx_replay::rows(bm);
  auto floor = [&] {
    gfx_replay::replay(calls);
    prx_nrst_list l{};
    float dist[PRX_LIST_MAX], crs[PRX_LIST_MAX];
    prx_intf_get_nrst_dst(0, &l, dist, crs);
    adb_apt_info info;
    for (int32_t i = 0; i < l.count; ++i) adb_apt_get_info(l.id[i], &info);
    const uint32_t apt = l.id[0];
    adb_rnwy_info r;
    adb_apt_get_rnwy_info(apt, 0, &r);
    benchmark::DoNotOptimize(adb_apt_get_rnwy_cnt(apt));
    char txt[16];
    adb_apt_rnwy_dsgn_txt(apt, 0, txt);
    const uint32_t n = adb_apt_get_freq_cnt(apt) + adb_apt_get_navaid_cnt(apt);
    cdp_apt_freq_row row{};
    for (uint32_t i = 0; i < n && i < 3; ++i) cdp_apt_freq_row_fill(&row, int32_t(i), apt, uint8_t(n), int32_t(n));
    benchmark::DoNotOptimize(info);
  };
  gfx_replay::clear(bm);
  floor();
  const bool same = bench_floor::check(st, bm && gfx_replay::lit(drawn) > 0, "the refresh drew nothing") &&
                    bench_floor::check(st, gfx_replay::rows(bm) == drawn, "the refresh's picture and its raster calls' differ");
  for (auto _ : st) {
    if (!same) break;
    bench_floor::paired p = bench_floor::time_paired(work, floor, kRounds, 20);
    bench_floor::report(st, p, "nearest airports refresh with 25 airports / the same reads and raster calls", 140);
  }
  st.counters["raster_calls"] = double(calls.size());
  kf::reset();
  prx_intf_reset_mapping();
  pvt_intf_init();
}

BENCHMARK(BM_nrst_apt_refresh)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
