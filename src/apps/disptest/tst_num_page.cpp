// The frame of the test pages that take a test number on their digit softkeys: the page record,
// the screen window, the softkeys and their backlight, the draw and update steps, and the number
// typed.
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld_utl.h"
#include "cdp_mfd_pages.h"
#include "cdp_skey.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "sys_usr.h"

namespace {

// Digits are taken only while the number is below this: 1234 then 5 gives 12345, and further
// digits are ignored until done or clear.
constexpr uint32_t NUM_GROW_BELOW = 10000;

void open(cdp_ctx* ctx, cdp_page_inst* p, const tst_num_page_def& def) {
  void* d = cdp_main_alloc_page_data(ctx, p, def.size, 0);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, TST_PAGE_W, TST_PAGE_H, CDP_WND_SCREEN_BM);
  p->fld_sel = CDP_FLD_NONE;
  uint8_t rows = 0;
  const cdp_skey_row* skeys = tst_num_skey_rows(&rows);
  cdp_skey_init_page(ctx, skeys, rows, CDP_SKEY_LVL_OWN, 0);
  SYS_set_skey_blt(1);
  // Set even when the allocation failed, so the page's tests then see null and not an earlier
  // record.
  if (def.current) *def.current = d;
  if (d) {
    // Cleared before init runs, so init need only set what differs from zero.
    memset(d, 0, def.size);
    if (def.init) def.init(ctx, d, def.arg);
  }
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

// True only for the done command, the one case that writes *taken; the number then restarts at 0.
extern "C" bool tst_num_step(uint32_t* num, uint8_t cmd, uint32_t* taken) {
  if (cmd <= TST_NUM_CMD_DIGIT_LAST) {
    if (*num < NUM_GROW_BELOW) *num = *num * 10 + cmd;
  } else if (cmd == TST_NUM_CMD_DONE) {
    *taken = *num;
    *num = 0;
    return true;
  } else if (cmd == TST_NUM_CMD_CLEAR) {
    *num = 0;
  }
  return false;
}

void tst_num_page_frame(cdp_ctx* ctx, const tst_num_page_def& def) {
  cdp_page_inst* p = ctx->cur;
  void* d = p ? p->data : nullptr;
  switch (ctx->msg->op) {
    case CDP_OP_OPEN:
      open(ctx, p, def);
      break;
    case CDP_OP_DRAW:
      // Nothing is drawn here: this asks for an update, and def.draw runs when CDP_OP_UPDATE
      // arrives.
      if (p) cdp_pg_rqst_updt(ctx);
      break;
    case CDP_OP_UPDATE:
      // Without a record or a selected canvas the message is left unhandled.
      if (!p || !d || !cdp_cnvs_utl_sel_page(ctx, p)) break;
      def.draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case TST_OP_SKEY_CMD:
      if (!d) break;
      def.skey(ctx, d, ctx->msg->data[0], def.arg);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_CLOSE:
      SYS_set_skey_blt(0);
      // Runs while *def.current still names the record; d may be null here, so the callback must
      // accept that.
      if (def.closed) def.closed(d);
      // Compared first, so closing one instance does not clear the pointer to another.
      if (def.current && *def.current == d) *def.current = nullptr;
      break;
    default:
      break;
  }
}
