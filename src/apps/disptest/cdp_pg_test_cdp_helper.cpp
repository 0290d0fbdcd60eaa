// The page-stack helper "CDP HELPER 1": a 250 x 100 page that test pages open on top of
// themselves. It shows its title and the typed number; DONE runs test 0 (a further instance of
// itself on top), 1 (to the display core test page with the chapter move) or 2 (to the second
// data-field test page with the chapter move). Closing it leaves the softkey backlight on.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_mfd_pages.h"
#include "cdp_skey.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "res_bank.h"
#include "sys_usr.h"

namespace {

// Handles the messages of one page instance, whose typed number lives in that instance's own page
// data. Opening allocates and clears the data, sets up window and softkeys, and posts a draw; a
// draw in turn only requests an update, and painting happens on the update alone. Softkey commands
// therefore change the number first and then post an update to show it.
enum : uint32_t {
  ROW_CORE = 12,
  ROW_FLDS_2 = 47,
  ROW_HELPER = 48,
  CMD_DIGIT_LAST = 9,
  CMD_DONE = 10,
  CMD_CLEAR = 11,
  NUM_GROW_BELOW = 10000,
  FONT = 14,
  CLR_GROUND = 0,
  CLR_TEXT = 16,
  FILL_SOLID = 3,
  FLAG_LEFT = 2,
};
enum : int16_t { WND_X = 25, WND_Y = 25, WND_W = 250, WND_H = 100, TITLE_X = 60, TITLE_Y = 30, NUM_X = 20, NUM_Y = 60 };
enum : int32_t { MOVE_STAY = 0, MOVE_CHAPTER = -3 };
const char TITLE[] = "CDP Helper 1";

void text(GFX_ctx* c, const uint8_t* font, const char* t, int16_t x, int16_t y) {
  c->fg_color = CLR_TEXT;
  c->bg_color = CLR_GROUND;
  c->cur_x = x;
  c->cur_y = y;
  GFX_text(c, font, t, 0, FLAG_LEFT);
}

void draw(cdp_ctx* ctx, const tst_helper_page_data* d) {
  GFX_ctx* c = &ctx->cnvs;
  c->fill_mode = FILL_SOLID;
  c->fill_fg = CLR_GROUND;
  GFX_fill_rect(c, 0, 0, WND_W, WND_H);
  const uint8_t* font = FNT_get_fnt_hdr(FONT);
  // Without the font the page stays a cleared box.
  if (!font) return;
  text(c, font, d->title, TITLE_X, TITLE_Y);
  // Twelve bytes hold the longest 32-bit value, a sign and ten digits, with its terminator.
  char num[12];
  snprintf(num, sizeof num, "%6d", static_cast<int>(d->num));
  text(c, font, num, NUM_X, NUM_Y);
}

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<tst_helper_page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(tst_helper_page_data), 0));
  cdp_cnvs_utl_set_page_wnd(ctx, WND_X, WND_Y, WND_W, WND_H, CDP_WND_OWN_BM);
  uint8_t rows = 0;
  const cdp_skey_row* skeys = tst_num_skey_rows(&rows);
  cdp_skey_init_page(ctx, skeys, rows, CDP_SKEY_LVL_OWN, 0);
  SYS_set_skey_blt(1);
  // When the allocation gives nothing the page still opens, and the handler then skips updates and
  // softkey commands.
  if (d) {
    memset(d, 0, sizeof *d);
    memcpy(d->title, TITLE, sizeof TITLE);
  }
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void run(cdp_ctx* ctx, int32_t n) {
  switch (n) {
    case 0: cdp_main_goto_page(ctx, MOVE_STAY, tst_page_tbl[ROW_HELPER].handler, 1); break;
    case 1: cdp_main_goto_page(ctx, MOVE_CHAPTER, tst_page_tbl[ROW_CORE].handler, 0); break;
    case 2: cdp_main_goto_page(ctx, MOVE_CHAPTER, tst_page_tbl[ROW_FLDS_2].handler, 0); break;
    default: break;
  }
}

// A digit key's command is the digit itself, so 0 to 9 go straight into the number.
void skey_cmd(cdp_ctx* ctx, tst_helper_page_data* d, uint8_t cmd) {
  if (cmd <= CMD_DIGIT_LAST) {
    // The limit is tested before the digit is appended: 9999 and a 9 give 99999, after which
    // further digits change nothing. Five digits are thus the most.
    if (d->num < int32_t(NUM_GROW_BELOW)) d->num = d->num * 10 + cmd;
    cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
  } else if (cmd == CMD_DONE) {
    // The number is copied and cleared before the page move, so nothing touches the page data
    // after it.
    const int32_t n = d->num;
    d->num = 0;
    run(ctx, n);
  } else if (cmd == CMD_CLEAR) {
    d->num = 0;
    cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
  }
}

}  // namespace

extern "C" void cdp_pg_test_cdp_helper_1_hndlr(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = p ? static_cast<tst_helper_page_data*>(p->data) : nullptr;
  switch (ctx->msg->op) {
    case CDP_OP_OPEN:
      if (p) open(ctx, p);
      break;
    case CDP_OP_DRAW:
      if (p) cdp_pg_rqst_updt(ctx);
      break;
    case CDP_OP_UPDATE:
      // The page's canvas must be selected before drawing; if that fails, the message is not
      // marked handled.
      if (!d || !cdp_cnvs_utl_sel_page(ctx, p)) break;
      draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case TST_OP_SKEY_CMD:
      if (d) skey_cmd(ctx, d, ctx->msg->data[0]);
      break;
    default:
      break;
  }
}
