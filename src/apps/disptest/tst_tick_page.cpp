// The frame of the test pages that draw on their page tick and take the bezel's keys: the record,
// the screen window and the tick at open, a draw asking for the update at once, the update
// drawing on the page's canvas, and the open page's record known to the page's tests.
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld_utl.h"
#include "cdp_mfd_pages.h"
#include "disptest.h"
#include "disptest_pages.h"

namespace {

constexpr uint32_t TICK_MS = 50;

void* open(cdp_ctx* ctx, cdp_page_inst* p, const tst_tick_page_def& def) {
  void* d = cdp_main_alloc_page_data(ctx, p, def.size, 0);
  if (d) memset(d, 0, def.size);
  p->fld_sel = CDP_FLD_NONE;
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, TST_PAGE_W, TST_PAGE_H, CDP_WND_SCREEN_BM);
  cdp_main_set_page_tick(ctx, p, TICK_MS);
  cdp_main_send_op_first(ctx, p, def.first_op);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  return d;
}

}  // namespace

void tst_tick_page_frame(cdp_ctx* ctx, const tst_tick_page_def& def) {
  cdp_page_inst* p = ctx->cur;
  void* d = p ? p->data : nullptr;
  switch (ctx->msg->op) {
    case CDP_OP_INIT_CALL:
      if (def.init_call) def.init_call();
      break;
    case CDP_OP_OPEN:
      if (def.open) {
        def.open(ctx, p);
      } else {
        d = open(ctx, p, def);
        if (def.current) *def.current = d;
      }
      break;
    case CDP_OP_DRAW:
      cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY:
      if (d && def.key) def.key(ctx, d);
      break;
    case CDP_OP_UPDATE:
      if (!d || !cdp_cnvs_utl_sel_page(ctx, p)) break;
      def.draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_CLOSE:
      if (d && def.closed) def.closed(d);
      if (def.current && *def.current == d) *def.current = nullptr;
      break;
    default:
      break;
  }
}
