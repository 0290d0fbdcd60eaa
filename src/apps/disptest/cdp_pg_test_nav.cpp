// The NAV TEST page: the navigation client unit tests, one screen per test. ENT shows the next
// test and after the last the title page again; every 50 ms update clears the canvas and runs the
// test on show.
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_mfd_pages.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "nav_test.h"
#include "pvt_intf.h"
#include "res_bank.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t { TICK_MS = 50, FONT = 14, CLR_GROUND = 0, FILL_SOLID = 3 };

void draw(cdp_ctx* ctx, const tst_nav_page_data* d) {
  GFX_ctx* c = &ctx->cnvs;
  c->fill_mode = FILL_SOLID;
  c->fill_fg = CLR_GROUND;
  GFX_fill_rect(c, 0, 0, TST_PAGE_W, TST_PAGE_H);
  const uint8_t* font = FNT_get_fnt_hdr(FONT);
  if (!font) return;
  nav_test_run(c, font, d->test);
}

void key(cdp_ctx* ctx, tst_nav_page_data* d) {
  const uint16_t k = utl_get_le16(ctx->msg->data + (CDP_MSG_KEY_CODE - 8));
  if (k != TST_KEY_ENT) return;
  nav_test_leave(d->test);
  d->test = d->test >= NAV_TEST_CNT ? 0 : static_cast<uint8_t>(d->test + 1);
  cdp_main_send_op(ctx, ctx->cur, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" void cdp_pg_test_nav_hndlr(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = p ? static_cast<tst_nav_page_data*>(p->data) : nullptr;
  switch (ctx->msg->op) {
    case CDP_OP_OPEN:
      d = static_cast<tst_nav_page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(tst_nav_page_data), 0));
      if (d) memset(d, 0, sizeof *d);
      p->fld_sel = CDP_FLD_NONE;
      cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, TST_PAGE_W, TST_PAGE_H, CDP_WND_SCREEN_BM);
      cdp_pg_set_updt_period(ctx, p, TICK_MS);
      pvt_intf_get_fix();
      cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_DRAW:
      cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY:
      if (d) key(ctx, d);
      break;
    case CDP_OP_UPDATE:
      if (!d || !cdp_cnvs_utl_sel_page(ctx, p)) break;
      draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_CLOSE:
      if (d) nav_test_leave(d->test);
      break;
    default:
      break;
  }
}

// The page under its shell name.
extern "C" void nav_test_pg_hndlr(cdp_ctx* ctx) __attribute__((alias("cdp_pg_test_nav_hndlr")));
