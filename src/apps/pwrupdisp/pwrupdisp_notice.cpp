// The database notice page: up to five lines of the aviation database's notice (or of a database
// revision that this software does not support) in their colour, over the power-up page in a
// window of its own, with the prompt to press ENT, which closes it.
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_main.h"
#include "gdi_gauge.h"
#include "gdi_usr.h"
#include "pwrupdisp.h"
#include "res_bank.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  WND_X = 624, WND_Y = 250, WND_W = 375, WND_H = 230,
  TXT_PRESS_ENT = 3276,
  LINE_X = 25, LINE_Y0 = 25, LINE_DY = 25,
  MSG_COLOUR = 0, MSG_COUNT = 4, MSG_LINES = 8,
};
enum : uint16_t { OP_SET_LINES = 0x8065 };

const pwrp_style PROMPT = {0xFF00FFFFu, 0xFF202020u, 15.0f, 0.0f, 0};

struct notice_data {
  uint8_t full_redraw;
  int32_t count;
  pwrp_style style;
  char lines[PWRP_NOTICE_LINES][PWRP_NOTICE_LINE];
};

uint16_t key_code(const cdp_msg* m) { return static_cast<uint16_t>(m->data[2] | m->data[3] << 8); }

void create(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<notice_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(notice_data), 1));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->full_redraw = 1;
  cdp_cnvs_utl_set_page_wnd(ctx, WND_X, WND_Y, WND_W, WND_H, CDP_WND_KRNL);
  p->fld_desc[0] = nullptr;
  p->fld_state[0] = nullptr;
  p->fld_sel = 0;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
}

// The lines of a set-lines message: the count kept within 0..5, each line ended after 36
// characters.
void set_lines(cdp_ctx* ctx) {
  auto* d = static_cast<notice_data*>(ctx->cur->data);
  if (!d) return;
  const uint8_t* m = ctx->msg->data;
  const int32_t colour = static_cast<int32_t>(utl_get_le32(m + MSG_COLOUR));
  int32_t n = static_cast<int32_t>(utl_get_le32(m + MSG_COUNT));
  if (n < 0) n = 0;
  if (n > static_cast<int32_t>(PWRP_NOTICE_LINES)) n = PWRP_NOTICE_LINES;
  d->count = n;
  d->style = pwrp_style_normal;
  d->style.fg = colour == 1 ? 0xFFFFFF00u : colour == 2 ? 0xFFFF0000u : 0xFFFFFFFFu;
  for (int32_t i = 0; i < n; ++i) {
    memcpy(d->lines[i], m + MSG_LINES + i * PWRP_NOTICE_LINE, PWRP_NOTICE_LINE - 1);
    d->lines[i][PWRP_NOTICE_LINE - 1] = 0;
  }
  d->full_redraw = 1;
  ctx->redraw = 1;
}

void draw(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<notice_data*>(p->data);
  if (!d || p->window == -1) return;
  cdp_cnvs_utl_sel_page(ctx, p);
  if (d->full_redraw) {
    d->full_redraw = 0;
    gdi_fill_rect_clr(0, 0, WND_W, WND_H, 0xFF808080u);
    gdi_fill_rect_clr(2, 2, WND_W - 2, WND_H - 2, 0xFF202020u);
  }
  const char* prompt = TXT_get_string(TXT_PRESS_ENT);
  pwrp_draw_text(prompt ? prompt : "", 187 - 80, 180, &PROMPT);
  for (int32_t i = 0; i < d->count; ++i) pwrp_draw_text(d->lines[i], LINE_X, static_cast<float>(LINE_Y0 + LINE_DY * i), &d->style);
  ctx->redraw = 1;
}

}  // namespace

extern "C" void cdp_pg_db_notice_hndlr(cdp_ctx* ctx) {
  switch (ctx->msg->op) {
    case CDP_OP_OPEN:
      create(ctx);
      break;
    case CDP_OP_DRAW:
      cdp_main_send_op(ctx, ctx->cur, CDP_OP_UPDATE);
      break;
    case CDP_OP_UPDATE:
      draw(ctx);
      break;
    case OP_SET_LINES:
      set_lines(ctx);
      break;
    case CDP_OP_KEY:
      if (key_code(ctx->msg) == PWRP_KEY_ENT) cdp_main_goto_page(ctx, 1, nullptr, 0);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    default:
      break;
  }
}
