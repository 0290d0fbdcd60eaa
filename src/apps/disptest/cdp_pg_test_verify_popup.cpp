// The verification popup page: a small page of its own 256 x 256 bitmap with one waypoint entry
// field, which the 2D data-field test page opens so that a field's entry runs in a popup window.
// The field starts on no waypoint; keys go to it, and a redraw blanks the window first.
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_mfd_pages.h"
#include "cdp_pg_test_utl.h"
#include "tst_fld_pack.h"

namespace {

enum : uint32_t {
  FLD_WPT_ENTRY = 0x5F,
  BLANK_FLD = 0x32,
  WPT_STYLE = 0x1026,
  WPT_BOX = 0x0006003C,  // box 60 pixels wide, six characters
  WPT_OPTS = 0x13,       // in place, any class
};
enum : int16_t { WPT_X = 20, WPT_Y = 40 };

void build_lists(tst_vfy_pop_page_data* d) {
  tst_fld_packer blank = {d->blank, sizeof d->blank, 0, d->blank_data, 0, 1};
  tst_fld_close_list(&blank);
  tst_fld_add(&blank, BLANK_FLD, {1}, 0, 0, nullptr);
  tst_fld_packer flds = {d->flds, sizeof d->flds, 0, d->fld_data, 0, 1};
  tst_fld_close_list(&flds);
  tst_fld_add(&flds, FLD_WPT_ENTRY, {WPT_STYLE, WPT_BOX, WPT_OPTS}, WPT_X, WPT_Y, &d->wpt);
}

void draw_field(cdp_ctx* ctx, cdp_page_inst* p, const cdp_msg* m) {
  cdp_fld_draw_list(ctx, m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
}

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<tst_vfy_pop_page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(tst_vfy_pop_page_data), 1));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->wpt = TST_VFY_POP_NO_WPT;
  d->clear = 1;
  build_lists(d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, TST_VFY_POP_W, TST_VFY_POP_H, CDP_WND_OWN_BM);
  cdp_fld_utl_reg_flds(p, d->flds);
  if (p->fld_cnt > 0) {
    p->fld_state[0] = &d->wpt;
    p->fld_sel = 0;
  }
  if (cdp_cnvs_utl_sel_page(ctx, p)) draw_field(ctx, p, ctx->msg);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, cdp_page_inst* p, tst_vfy_pop_page_data* d) {
  if (!cdp_cnvs_utl_sel_page(ctx, p)) return;
  if (d->clear) {
    d->clear = 0;
    cdp_fld_draw_all(ctx, ctx->msg, d->blank, d->blank_data, nullptr, CDP_FLD_NONE);
  }
  draw_field(ctx, p, ctx->msg);
  ctx->cnvs.dirty = 1;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" void cdp_pg_test_verify_popup_hndlr(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = p ? static_cast<tst_vfy_pop_page_data*>(p->data) : nullptr;
  switch (ctx->msg->op) {
    case CDP_OP_OPEN:
      if (p) open(ctx, p);
      break;
    case CDP_OP_DRAW:
      if (d) {
        d->clear = 1;
        cdp_pg_rqst_updt(ctx);
      }
      break;
    case CDP_OP_KEY:
      if (d) ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
      break;
    case CDP_OP_UPDATE:
      if (d) update(ctx, p, d);
      break;
    default:
      break;
  }
}
