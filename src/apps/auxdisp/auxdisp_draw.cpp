// Drawing of the auxiliary windows: the window frame with its title, text in the windows' fonts
// and the title windows of the rows whose window this build does not carry (they show their
// title and close with CLR).
#include <cstring>

#include "auxdisp.h"
#include "auxdisp_draw.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "gdi_clr.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "utl_bytes.h"

namespace {
enum : uint32_t { CODE_PAGE = 1252, BLTIN_BLACK = 1, BLTIN_WHITE = 15, BLTIN_CYAN = 6, BLTIN_GRAY = 14 };
enum : int16_t { TITLE_Y = 4, TEXT_START = 2 };
}  // namespace

extern "C" {

uint16_t afd_clr(uint32_t which) {
  switch (which) {
    case AFD_CLR_BG: return gdi_clr_index_map[BLTIN_BLACK];
    case AFD_CLR_TEXT: return gdi_clr_index_map[BLTIN_WHITE];
    case AFD_CLR_TITLE: return gdi_clr_index_map[BLTIN_CYAN];
    case AFD_CLR_FRAME: return gdi_clr_index_map[BLTIN_GRAY];
    default: return gdi_clr_index_map[BLTIN_WHITE];
  }
}

const uint8_t* afd_font(int32_t cap) { return FNT_get_fnt_hdr(FNT_pick_font(CODE_PAGE, cap, 0)); }

int32_t afd_text_w(const char* s, int32_t cap) {
  const uint8_t* f = afd_font(cap);
  return f && s ? GFX_text_width(f, s, 0) : 0;
}

void afd_text(cdp_ctx* ctx, const char* s, int16_t x, int16_t y, uint16_t clr, int32_t cap) {
  const uint8_t* f = afd_font(cap);
  if (!f || !s || !*s) return;
  GFX_ctx* c = &ctx->cnvs;
  c->fg_color = clr;
  // y is the top of the text: the point is on its base line.
  c->cur_x = x;
  c->cur_y = static_cast<int16_t>(y + cap);
  GFX_text(c, f, s, 0, TEXT_START);
}

void afd_draw_frame(cdp_ctx* ctx, const char* title) {
  GFX_ctx* c = &ctx->cnvs;
  GFX_set_clip(c, 0, 0, AFD_WND_W, AFD_WND_H);
  c->fill_mode = 3;
  c->fill_fg = afd_clr(AFD_CLR_BG);
  GFX_fill_rect(c, 0, 0, AFD_WND_W, AFD_WND_H);
  c->line_mode = 3;
  c->fg_color = afd_clr(AFD_CLR_FRAME);
  GFX_rectangle(c, 0, 0, AFD_WND_W, AFD_WND_H, 0);
  GFX_rectangle(c, 1, 1, AFD_WND_W - 2, AFD_WND_H - 2, 0);
  const int32_t w = afd_text_w(title, AFD_CAP_TITLE);
  afd_text(ctx, title, static_cast<int16_t>((AFD_WND_W - w) / 2), TITLE_Y, afd_clr(AFD_CLR_TITLE), AFD_CAP_TITLE);
  ctx->redraw = 1;
}

const char* afd_title_of(cdp_page_hndlr h) {
  const int32_t r = afd_hndlr_row(h);
  if (r >= 0) return afd_page_tbl[r].title;
  if (h == afd_pg_adf_dme_hndlr) return "ADF/DME TUNING";
  return "";
}

// A window of this build that shows only its title.
void afd_pg_title_hndlr(cdp_ctx* ctx) {
  const cdp_msg* m = ctx->msg;
  cdp_page_inst* p = ctx->cur;
  switch (m->op) {
    case CDP_OP_OPEN:
      cdp_main_alloc_page_data(ctx, p, 4, 0);
      cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, AFD_WND_W, AFD_WND_H, CDP_WND_SCREEN_BM);
      p->title = afd_title_of(p->handler);
      p->fld_sel = CDP_FLD_NONE;
      cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_DRAW:
      if (!p) break;
      cdp_cnvs_utl_sel_page(ctx, p);
      afd_draw_frame(ctx, afd_title_of(p->handler));
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY:
      if (p && utl_get_le16(m->data + (CDP_MSG_KEY_CODE - 8)) == AFD_KEY_CLR && m->data[0] == 1) {
        afd_pop_wnd(ctx);
        ctx->dspch_state = CDP_DSPCH_HANDLED;
      }
      break;
    default:
      break;
  }
}

}  // extern "C"
