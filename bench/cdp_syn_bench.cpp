// One periodic update (0x8064) of the ECS synoptic page (45 condition rows, 18 symbols, eight
// readouts) on the kernel test double, its drawing calls going to the kernel's drawing services
// and the host's software device, against replaying the drawing calls that update made into the
// same device: the interpretation's share over the calls it submits. The two pictures must be
// equal (./bench/cdp_syn_bench).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "gdi_krnl_draw.h"
#include "cdp_fld.h"
#include "cdp_low_ctx.h"
#include "cdp_mem.h"
#include "cdp_mfd_pages.h"
#include "fld_stand_ins.h"
#include "gdi_usr.h"
#include "iop_arfrm_cnfg.h"
#include "krnl_fake.h"
#include "mapdisp.h"

namespace {

void BM_ecs_update(benchmark::State& st) {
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
  std::vector<uint8_t> cnfg(IOP_ARFRM_CNFG_SIZE, 0xCC);
  cnfg[0] = MFD_ARFRM_31;
  const uint8_t* saved = iop_arfrm_cnfg;
  iop_arfrm_cnfg = cnfg.data();
  cdp_fld_init_fonts();
  cdp_fld_type_build(cdp_fld_mfd_type_tbl, CDP_FLD_MFD_TYPES);
  cdp_app_reset(ctx);
  auto* page = static_cast<cdp_page_inst*>(cdp_mem_alloc_for_ptrs(ctx, sizeof(cdp_page_inst)));
  *page = cdp_page_tmplt;
  page->handler = cdp_mfd_row_hndlr(MFD_ROW_SYS_FIRST + 1);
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
  krnl_draw::recording ops;
  const bool ok = krnl_draw::record_checked(st, [&] { send(CDP_OP_UPDATE); }, &ops);
  kf::clear_gdi_calls();
  for (auto _ : st) {
    if (!ok) break;
    auto p = bench_floor::time_paired(
        [&] {
          send(CDP_OP_UPDATE);
          kf::clear_gdi_calls();
        },
        [&] {
          krnl_draw::replay(ops);
          kf::clear_gdi_calls();
        },
        21, 200);
    bench_floor::report(st, p, "ECS page 0x8064 / replaying its " + std::to_string(ops.calls.size()) + " drawing calls", 3.5);
  }
  if (ok) krnl_draw::draws_same(st, [&] { send(CDP_OP_UPDATE); }, ops);
  kf::clear_gdi_calls();
  krnl_draw::close();
  iop_arfrm_cnfg = saved;
  kf::reset();
}
BENCHMARK(BM_ecs_update)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
