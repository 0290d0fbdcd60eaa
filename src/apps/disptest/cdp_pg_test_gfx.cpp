// The GFX TEST page: the ring of 23 raster graphics module tests, the current one run again on
// the page's canvas at every periodic update. ENT steps to the next test (the last back to the
// first), CLR jumps to the line-limits test. The region tests' pool is added at the init call.
#include "cdp_pg_test_gfx.h"

#include "cdp_cnvs_utl.h"
#include "cdp_fld_utl.h"
#include "disptest.h"
#include "gfx_test.h"
#include "res_bank.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t { UPDT_MS = 50, FONT = 14 };

int32_t g_pool = -1;

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  int32_t* idx = static_cast<int32_t*>(cdp_main_alloc_page_data(ctx, p, sizeof(int32_t), 0));
  if (idx) *idx = 0;
  p->fld_sel = CDP_FLD_NONE;
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, TST_PAGE_W, TST_PAGE_H, CDP_WND_SCREEN_BM);
  cdp_pg_set_updt_period(ctx, p, UPDT_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, int32_t idx) {
  if (idx < 0 || idx >= GFX_TEST_CNT) return;
  ctx->cnvs.dirty = 1;
  // The region tests (1 to 5) draw from the test pool.
  gfx_test_ring[idx](&ctx->cnvs, FNT_get_fnt_hdr(FONT), idx >= 1 && idx <= 5 ? g_pool : -1);
}

void key(cdp_ctx* ctx, int32_t* idx) {
  switch (utl_get_le16(ctx->msg->data + (CDP_MSG_KEY_CODE - 8))) {
    case TST_KEY_CLR:
      *idx = GFX_TEST_LINE_LIMITS;
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case TST_KEY_ENT:
      *idx = (*idx + 1) % GFX_TEST_CNT;
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" {

int32_t cdp_pg_test_gfx_pool(void) { return g_pool; }

void cdp_pg_test_gfx_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  if (ctx->msg->op == CDP_OP_INIT_CALL) {
    g_pool = gfx_test_pool_init();
    return;
  }
  cdp_page_inst* p = ctx->cur;
  if (!p) return;
  if (ctx->msg->op == CDP_OP_OPEN) {
    open(ctx, p);
    return;
  }
  auto* idx = static_cast<int32_t*>(p->data);
  if (!idx) return;
  switch (ctx->msg->op) {
    case CDP_OP_DRAW:
      cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      break;
    case CDP_OP_UPDATE:
      update(ctx, *idx);
      break;
    case CDP_OP_KEY:
      key(ctx, idx);
      break;
    default:
      break;
  }
}

}  // extern "C"
