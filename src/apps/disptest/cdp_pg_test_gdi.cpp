// The GDI TEST page: the ring of 13 drawing-interface tests drawn straight on the display window.
// ENT leaves the current test and enters the next (the twelfth returns to the start screen), CLR
// is passed to the current test, and every periodic update redraws its whole picture, so that
// animated tests keep moving. The texture loader test runs at every open: it makes the main test
// texture and the texture fonts 3 to 5 the tests use.
#include "cdp_pg_test_gdi.h"

#include "cdp_cnvs_utl.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_test_fil.h"
#include "disptest.h"
#include "gdi_test.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

enum : uint32_t { UPDT_MS = 66 };
const char SRC[] = "cdp_pg_test_gdi";

int32_t* index_of(const cdp_page_inst* p) { return p ? static_cast<int32_t*>(p->data) : nullptr; }

bool in_ring(int32_t i) { return i >= 0 && i < GDI_TEST_CNT; }

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  int32_t* idx = static_cast<int32_t*>(cdp_main_alloc_page_data(ctx, p, sizeof(int32_t), 0));
  if (idx) *idx = 0;
  // Textures belong to the window current when they are made: the page's own, which the tests
  // draw in.
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, TST_PAGE_W, TST_PAGE_H, CDP_WND_CMP);
  cdp_cnvs_utl_sel_page(ctx, p);
  tga_test();
  gdi_test_ring[0](p->window, GDI_TEST_ENTER);
  p->fld_sel = CDP_FLD_NONE;
  cdp_pg_set_updt_period(ctx, p, UPDT_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, cdp_page_inst* p, int32_t idx) {
  cdp_cnvs_utl_sel_page(ctx, p);
  if (!in_ring(idx)) {
    UTL_rpt_err(SRC, TST_GDI_LINE_INDEX, UTL_RPT_FATAL, nullptr);
    return;
  }
  gdi_test_ring[idx](p->window, GDI_TEST_UPDATE);
  ctx->redraw = 1;
}

void key(cdp_ctx* ctx, cdp_page_inst* p, int32_t* idx) {
  if (!in_ring(*idx)) return;
  switch (utl_get_le16(ctx->msg->data + (CDP_MSG_KEY_CODE - 8))) {
    case TST_KEY_CLR:
      gdi_test_ring[*idx](p->window, GDI_TEST_CLEAR);
      break;
    case TST_KEY_ENT:
      gdi_test_ring[*idx](p->window, GDI_TEST_LEAVE);
      *idx = (*idx + 1) % GDI_TEST_CNT;
      gdi_test_ring[*idx](p->window, GDI_TEST_ENTER);
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" void cdp_pg_test_gdi_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  cdp_page_inst* p = ctx->cur;
  if (!p) return;
  if (ctx->msg->op == CDP_OP_OPEN) {
    open(ctx, p);
    return;
  }
  int32_t* idx = index_of(p);
  if (!idx) return;
  switch (ctx->msg->op) {
    case CDP_OP_DRAW:
      cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      break;
    case CDP_OP_UPDATE:
      update(ctx, p, *idx);
      break;
    case CDP_OP_KEY:
      key(ctx, p, idx);
      break;
    default:
      // Closing tells the current test nothing: a window it made stays.
      break;
  }
}
