// One periodic update (0x8064) of the full ENGINE page of each engine page family (read the
// engine values, compute the peaks and the fuel figures, draw every panel and gauge; the SR22T,
// the Columbia 400, the DA40, the experimental airframe, the M20TN and the PA-32) on the kernel
// test double, its drawing calls going to the kernel's drawing services and the host's software
// device, against replaying the drawing calls that update made into the same device: the page's
// own share over the calls it submits. The two pictures must be equal (./bench/cdp_engn_bench).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "gdi_krnl_draw.h"
#include "cdp_engn_cnfg.h"
#include "cdp_low_ctx.h"
#include "cdp_mem.h"
#include "cdp_pg_engn.h"
#include "gdi_usr.h"
#include "iop_arfrm_cnfg.h"
#include "krnl_fake.h"
#include "mapdisp.h"

namespace {

constexpr uint8_t SR22T = 35;
// A page message that the ENGINE page takes without doing anything (no page handles 0x80FE).
constexpr uint16_t OP_FORGET = 0x80FE;
constexpr size_t GAUGE0_AT = 3820, READOUT0_AT = 6392, TICK0_AT = 7116;

// Every gauge record of the page: two bands over a range with ten minor ticks to the range.
std::vector<uint8_t> cache(uint8_t arfrm) {
  std::vector<uint8_t> b(IOP_ARFRM_CNFG_SIZE, 0xCC);
  b[0] = arfrm;
  auto f32 = [&](size_t at, float v) { memcpy(b.data() + at, &v, 4); };
  for (uint32_t n = 0; n < CDP_ENGN_CNFG_RECS; ++n) {
    uint8_t* g = b.data() + GAUGE0_AT + n * CDP_ENGN_GAUGE_SIZE;
    memset(g, 0, CDP_ENGN_GAUGE_SIZE);
    g[0] = 2;
    const size_t at = GAUGE0_AT + n * CDP_ENGN_GAUGE_SIZE;
    f32(at + 4, 0), f32(at + 8, 100), f32(at + 12, 70), f32(at + 16, 100);
    const uint32_t clr[2] = {0xFF00FF00u, 0xFFFF0000u};
    memcpy(g + 52, clr, sizeof clr);
    g[92] = 6, g[93] = 12;
    f32(READOUT0_AT + 8 * n, 0), f32(READOUT0_AT + 8 * n + 4, 100);
    f32(TICK0_AT + 8 * n, 10), f32(TICK0_AT + 8 * n + 4, 20);
  }
  return b;
}

void update_against_replay(benchmark::State& st, uint8_t arfrm, const char* what) {
  kf::reset();
  if (!krnl_draw::open(MFD_PAGE_W, MFD_PAGE_H)) {
    bench_floor::fail(st, "the kernel's drawing device: " + krnl_draw::why());
    return;
  }
  kf::set_caller(MFD_TASK);
  kf::set_msg_size(MFD_TASK, CDP_MSG_SIZE);
  low_mem_ctx m(MFD_TASK, MFD_TICK_MS);
  cdp_ctx* ctx = m.ctx;
  ctx->page_w = MFD_PAGE_W;
  ctx->page_h = MFD_PAGE_H;
  std::vector<uint8_t> cnfg = cache(arfrm);
  const uint8_t* saved = iop_arfrm_cnfg;
  iop_arfrm_cnfg = cnfg.data();
  cdp_engn_page_tbl_fill();
  cdp_app_reset(ctx);
  auto* page = static_cast<cdp_page_inst*>(cdp_mem_alloc_for_ptrs(ctx, sizeof(cdp_page_inst)));
  *page = cdp_page_tmplt;
  page->handler = cdp_pg_engn_hndlr;
  ctx->top = ctx->bottom = ctx->cur = page;
  auto send = [&](uint16_t op) {
    memset(ctx->msg, 0, CDP_MSG_SIZE);
    ctx->msg->op = op;
    ctx->msg->page = cdp_main_page_ref(page);
    ctx->cur = page;
    ctx->dspch_state = CDP_DSPCH_DELIVER;
    page->handler(ctx);
  };
  send(CDP_OP_OPEN);
  kf::clear_gdi_calls();
  // An update that draws the page whole: a page that finds its data as its last drawing left it
  // draws nothing, so each update follows a message that makes it forget that drawing (as any
  // other page message does), as the values of a running engine change it.
  const auto update = [&] {
    send(OP_FORGET);
    send(CDP_OP_UPDATE);
  };
  krnl_draw::recording ops;
  const bool ok = krnl_draw::record_checked(st, update, &ops);
  kf::clear_gdi_calls();
  for (auto _ : st) {
    if (!ok) break;
    auto p = bench_floor::time_paired(
        [&] {
          update();
          kf::clear_gdi_calls();
        },
        [&] {
          krnl_draw::replay(ops);
          kf::clear_gdi_calls();
        },
        21, 100);
    bench_floor::report(st, p, std::string(what) + " ENGINE page 0x8064 / replaying its " + std::to_string(ops.calls.size()) +
                                   " drawing calls", 11);
  }
  if (ok) krnl_draw::draws_same(st, update, ops);
  kf::clear_gdi_calls();
  krnl_draw::close();
  iop_arfrm_cnfg = saved;
  kf::reset();
}
void BM_sr22t_update(benchmark::State& st) { update_against_replay(st, SR22T, "SR22T"); }
BENCHMARK(BM_sr22t_update)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_family_update(benchmark::State& st) {
  static const char* const NAMES[] = {"", "DA40", "", "", "", "", "", "", "PA-32", "", "", "", "", "", "", "M20M",
                                      "", "", "", "", "", "", "", "Columbia 400", "", "M20TN", "", "experimental"};
  const uint8_t id = static_cast<uint8_t>(st.range(0));
  update_against_replay(st, id, id < sizeof NAMES / sizeof NAMES[0] ? NAMES[id] : "");
}
BENCHMARK(BM_family_update)->Arg(23)->Arg(1)->Arg(27)->Arg(25)->Arg(8)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
