// The AIRPORT INFORMATION page handler and the chart mode dispatcher: neither draws anything;
// each hands every display message to the handler of the current airport view or chart tab,
// and takes the view or tab back from the root or stacked copy when the page opens, is uncovered
// or closes. Also the view and tab switches, which reopen the page in place of itself.
#include "cdp_pg_apt.h"

#include <cstring>

#include "cdp_fld_cht.h"
#include "cdp_apt_proc_tab.h"
#include "cdp_pg_appr.h"
#include "cdp_pg_apt_chrt_apt.h"
#include "cdp_pg_apt_wx.h"
#include "cdp_pg_proc.h"
#include "cdp_skey.h"
#include "sys_usr.h"
#include "utl.h"

// The APR, STAR, DP and WX views and every chart tab are served here.
cdp_page_hndlr cdp_apt_view_hndlrs[CDP_APT_VIEWS] = {cdp_pg_appr_main, cdp_pg_arvl_main, nullptr, cdp_pg_dprt_main,
                                                     cdp_pg_apt_wx, nullptr};
cdp_page_hndlr cdp_apt_tab_hndlrs[CDP_APT_VIEWS] = {cdp_apt_appr_tab, cdp_apt_arvl_tab, nullptr, cdp_apt_dprt_tab,
                                                    cdp_pg_apt_chrt_wx, cdp_pg_apt_chrt_info};

namespace {

constexpr uint8_t MODE_TEST = 8, MODE_CNFG = 2, STATE_SMALL = 1;
constexpr uint32_t PFD_LRU_BITS = 0x23;
constexpr int32_t MOVE_REPLACE = 1, MOVE_CLOSE = 1;   // closing: replaced by no page

bool at_bottom(const cdp_ctx* ctx) { return ctx->cur && ctx->cur == ctx->bottom; }

void run(cdp_ctx* ctx, cdp_page_hndlr h) {
  if (h)
    h(ctx);
  else
    cdp_pg_apt_info(ctx);
}

// Views 0, 1, 3 and 4 by their handlers; 2 the chart dispatcher; 5 and the rest INFO.
void dispatch_view(cdp_ctx* ctx, uint8_t view) {
  switch (view) {
    case CDP_APT_VIEW_APR:
    case CDP_APT_VIEW_STAR:
    case CDP_APT_VIEW_DP:
    case CDP_APT_VIEW_WX:
      run(ctx, cdp_apt_view_hndlrs[view]);
      break;
    case CDP_APT_VIEW_CHRT:
      if (cdp_apt_small_wnd())
        cdp_pg_apt_info(ctx);
      else
        cdp_pg_apt_chrt(ctx);
      break;
    default:
      cdp_pg_apt_info(ctx);
      break;
  }
}

// Tabs 1, 3, 4 and 5 by their handlers; 0, 2 and the rest the approach tab.
uint8_t tab_slot(uint8_t tab) {
  switch (tab) {
    case CDP_APT_TAB_STAR:
    case CDP_APT_TAB_DP:
    case CDP_APT_TAB_WX:
    case CDP_APT_TAB_INFO:
      return tab;
    default:
      return CDP_APT_TAB_APR;
  }
}

}  // namespace

extern "C" bool cdp_apt_small_wnd(void) {
  const uint8_t mode = SYS_get_mode();
  if (mode == MODE_TEST || mode == MODE_CNFG) return false;
  return (SYS_get_this_lru() & PFD_LRU_BITS) != 0 || SYS_get_state() == STATE_SMALL;
}

extern "C" void cdp_pg_apt_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  cdp_apt_grp_state_t& g = cdp_apt_grp_state;
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    // The group is entered in its INFO view until a switch or an opening page chooses another.
    g.cur_view = g.root_view = CDP_APT_VIEW_INFO;
    g.follow_nrst = 1;
    g.reopen_by_switch = 0;
    cdp_pg_apt_chrt(ctx);
  } else if (op == CDP_OP_OPEN || op == CDP_OP_UNCOVERED) {
    if (cdp_apt_get_sel_wpt(0) != g.start_apt) g.follow_nrst = 0;
    g.cur_view = at_bottom(ctx) ? g.root_view : g.stk_view;
  }
  dispatch_view(ctx, g.cur_view);
  if (op == CDP_OP_INIT_CALL) g.start_apt = cdp_apt_get_sel_wpt(0);
  if (op == CDP_OP_CLOSE) g.cur_view = ctx->bottom ? g.stk_view : g.root_view;
}

extern "C" void cdp_pg_apt_chrt(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  cdp_apt_grp_state_t& g = cdp_apt_grp_state;
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    memset(g.tab_mem, 0, sizeof g.tab_mem);
    g.cur_tab = CDP_APT_TAB_INFO;
    cdp_fld_cht_reset();
    // Every tab resets its own memory on the start-up call.
    const uint8_t order[] = {CDP_APT_TAB_APR, CDP_APT_TAB_STAR, CDP_APT_TAB_DP, CDP_APT_TAB_INFO, CDP_APT_TAB_WX};
    for (uint8_t t : order)
      if (cdp_apt_tab_hndlrs[t]) cdp_apt_tab_hndlrs[t](ctx);
    return;
  }
  if (op == CDP_OP_OPEN || op == CDP_OP_UNCOVERED) g.cur_tab = at_bottom(ctx) ? g.root_tab : g.stk_tab;
  run(ctx, cdp_apt_tab_hndlrs[tab_slot(g.cur_tab)]);
  if (op == CDP_OP_CLOSE) g.cur_tab = ctx->bottom ? g.stk_tab : g.root_tab;
}

extern "C" uint32_t cdp_apt_switch(cdp_ctx* ctx, uint8_t view, uint8_t tab, uint16_t op, uint32_t apt, uint32_t rtn) {
  if (!ctx || !ctx->cur) return 0;
  cdp_apt_grp_state_t& g = cdp_apt_grp_state;
  g.reopen_by_switch = 1;
  if (ctx->cur->crsr != CDP_APT_CRSR_OFF) g.follow_nrst = 0;
  if (ctx->cur->below) {
    g.stk_view = view;
    if (view == CDP_APT_VIEW_CHRT) g.stk_tab = tab;
    cdp_apt_hand_over_msg m = {op, 0, 0, apt, rtn};
    cdp_main_send_msg(ctx, &m, sizeof m);
  } else {
    g.root_view = view;
    if (view == CDP_APT_VIEW_CHRT) g.root_tab = tab;
  }
  return cdp_main_goto_page(ctx, MOVE_REPLACE, cdp_pg_apt_hndlr, 0);
}

extern "C" void cdp_apt_view_skey(cdp_ctx* ctx, uint8_t row, uint8_t own, uint32_t apt, bool stacked,
                                  uint8_t chrt_tab) {
  enum : uint8_t { ROW_CHRT = 50, ROW_INFO, ROW_DP, ROW_STAR, ROW_APR, ROW_WX, ROW_NOTAM, ROW_BACK };
  if (row < ROW_CHRT || row > ROW_BACK || row == own) return;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (cdp_skey_get_state(ctx, row) != 0) return;   // an inert key does nothing
  static const uint8_t VIEW_OF[] = {CDP_APT_VIEW_CHRT, CDP_APT_VIEW_INFO, CDP_APT_VIEW_DP,
                                    CDP_APT_VIEW_STAR, CDP_APT_VIEW_APR,  CDP_APT_VIEW_WX};
  if (row <= ROW_WX) {
    const uint8_t tab = row == ROW_CHRT ? chrt_tab : 0;
    cdp_apt_switch(ctx, VIEW_OF[row - ROW_CHRT], tab, CDP_OP_APT_HAND_OVER, apt, 0);
  } else if (row == ROW_NOTAM) {
    cdp_apt_notam_rqst(ctx, apt);
  } else if (stacked) {
    cdp_main_goto_page(ctx, MOVE_CLOSE, nullptr, 0);
  }
}
