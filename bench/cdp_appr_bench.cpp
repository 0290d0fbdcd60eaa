// The APPROACH page's highlight step against its floor, on the kernel test double with the demo
// aviation database: one highlight message (0x8045) on the approach list (the lists rebuilt, the
// preview route cleared and loaded, the leg rows filled, the page's update) against the same two
// route-client requests and cdp_fpl_fill_rows called directly and the step's raster calls
// (recorded through the linker's wrap, one recording for each of the two rows) made again on the
// same screen; the two pictures of each row must be equal. Run by hand (./bench/cdp_appr_bench).
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "adb_hdr.h"
#include "adb_wpt.h"
#include "bench_floor.h"
#include "cdp_main.h"
#include "cdp_mfd_pages.h"
#include "cdp_pg_appr.h"
#include "cdp_pg_apt.h"
#include "gfx_replay.h"
#include "krnl_fake.h"
#include "mfd_pages_app.h"
#include "nav_intf.h"
#include "nav_intf_rqst.h"
#include "rte_mngr.h"
#include "rte_store.h"
#include "udb_rte_edit.h"
#include "wpt_ident.h"

namespace {

constexpr int kRounds = 7;
constexpr uint32_t NONE = 0x3FFFF;

void post(const void* m, size_t n) {
  const auto* b = static_cast<const uint8_t*>(m);
  kf::push_msg(mfd::TASK, kf::bytes(b, b + n), false);
  kf::post(mfd::TASK, 0x2);
}

uint32_t demo_apt() {
  uint32_t cnt = 0, first = NONE;
  adb_wpt_get_dflt(ADB_CLS_APT, &cnt, &first);
  for (uint32_t i = 0; i < cnt && first != NONE; ++i) {
    char id[8] = {};
    adb_wpt_get_ident(first + i, id);
    if (strncmp(id, "XDM1", 4) == 0) return first + i;
  }
  return NONE;
}

void BM_appr_hilite(benchmark::State& st) {
  kf::reset();
  udb_intf_reset_mapping();
  nav_intf_reset_mapping();
  kf::set_caller(mfd::TASK);
  kf::set_proc_status(1, 5);
  const uint32_t mfd1 = 4;
  kf::var_set(35, &mfd1, sizeof mfd1);
  kf::start_task(mfd::TASK, cdp_main_task, 2, "MFD task");
  kf::post(mfd::TASK, 0x10);
  std::ifstream f(ORL_DEMO_DB, std::ios::binary);
  kf::rgn_set(6, kf::bytes(std::istreambuf_iterator<char>(f), {}));
  adb_init_hdr_cache();
  adb_hdr_start();
  rte_store store;
  store.route(0, {});
  rte_mngr mngr;
  mngr.install();
  const uint32_t apt = demo_apt();
  cdp_ctx* ctx = cdp_main_ctx();
  cdp_main_goto_page(ctx, 0, mfd::row("APPROACH"), 0);
  kf::post(mfd::TASK, 0x2);
  cdp_proc_load_msg m{};
  m.op = CDP_OP_PROC_LOAD;
  m.proc = 0;
  m.trans = 255;
  m.apt = apt;
  m.word = NONE;
  post(&m, sizeof m);
  cdp_appr_view v{};
  if (apt == NONE || !ctx->top || !cdp_pg_appr_view_of(ctx->top, &v) || v.appr_cnt == 0) {
    st.SkipWithError("the approach page did not open on the demo airport");
    return;
  }
  ctx->top->fld_sel = CDP_APPR_FLD_APPRS;
  uint8_t row = 0;
  auto work = [&] {
    uint8_t h[10] = {};
    h[0] = CDP_OP_LIST_HILITE & 0xFF;
    h[1] = CDP_OP_LIST_HILITE >> 8;
    h[8] = row;
    row ^= 1;
    post(h, sizeof h);
    mngr.rqsts.clear();
  };
  auto rows = std::make_unique<cdp_fpl_rows>();
  std::vector<gfx_replay::call> calls[2];   // the step's raster calls, for each row
  auto floor = [&] {
    udb_intf_rte_clr(CDP_APPR_PRVW_RTE);
    udb_intf_rte_load_appr(CDP_APPR_PRVW_RTE, apt, row, 255, 0, 0);
    cdp_fpl_fill_rows(CDP_APPR_PRVW_RTE, 1, rows.get());
    gfx_replay::replay(calls[row]);
    row ^= 1;
    benchmark::DoNotOptimize(rows->cnt);
    mngr.rqsts.clear();
  };
  const GFX_bm* bm = ctx->cnvs.bm;
  bool same = bench_floor::check(st, bm && bm->pixels, "no screen bitmap");
  for (uint8_t r = 0; r < 2 && same; ++r) {
    row = r;
    gfx_replay::clear(bm);
    gfx_replay::start();
    work();
    calls[r] = gfx_replay::stop();
    const std::vector<uint8_t> drawn = gfx_replay::rows(bm);
    row = r;
    gfx_replay::clear(bm);
    floor();
    same = bench_floor::check(st, gfx_replay::lit(drawn) > 0, "the highlight step drew nothing") &&
           bench_floor::check(st, gfx_replay::rows(bm) == drawn, "the step's picture and its raster calls' differ");
  }
  row = 0;
  for (auto _ : st) {
    if (!same) break;
    bench_floor::paired r = bench_floor::time_paired(work, floor, kRounds, 20);
    bench_floor::report(st, r, "approach list highlight step / the route requests, leg rows and raster calls", 700);
  }
  kf::reset();
}

BENCHMARK(BM_appr_hilite)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
