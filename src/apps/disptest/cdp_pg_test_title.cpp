// The title page: a test page of the table that this build does not run shows its title from
// the page table at the top of a cleared screen, and has no softkeys.
#include "cdp_cnvs_utl.h"
#include "cdp_fld_utl.h"
#include "disptest.h"
#include "res_bank.h"

namespace {

enum : uint32_t { TITLE_FONT = 14, FILL_CLR = 0, TEXT_FG = 0, TEXT_BG = 16, FLAG_CENTRE = 1, FILL_SOLID = 3 };
constexpr int16_t TITLE_X = 512, TITLE_Y = 40;

const char* title_of(cdp_page_hndlr h) {
  const int32_t r = cdp_test_page_list_find_row(h);
  return r < 0 ? "" : tst_page_tbl[r].title;
}

void draw(cdp_ctx* ctx, cdp_page_inst* p) {
  GFX_ctx* c = &ctx->cnvs;
  c->fill_mode = FILL_SOLID;
  c->fill_fg = FILL_CLR;
  GFX_fill_rect(c, 0, 0, TST_PAGE_W, TST_PAGE_H);
  const uint8_t* font = FNT_get_fnt_hdr(TITLE_FONT);
  if (!font) return;
  c->fg_color = TEXT_FG;
  c->bg_color = TEXT_BG;
  c->cur_x = TITLE_X;
  c->cur_y = TITLE_Y;
  GFX_text(c, font, title_of(p->handler), 0, FLAG_CENTRE);
}

}  // namespace

extern "C" void cdp_test_title_pg_hndlr(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  switch (ctx->msg->op) {
    case CDP_OP_OPEN:
      cdp_main_alloc_page_data(ctx, p, 4, 0);
      cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, TST_PAGE_W, TST_PAGE_H, CDP_WND_SCREEN_BM);
      p->title = title_of(p->handler);
      p->fld_sel = CDP_FLD_NONE;
      cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE:
      if (!p || !cdp_cnvs_utl_sel_page(ctx, p)) break;
      draw(ctx, p);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    default:
      break;
  }
}
