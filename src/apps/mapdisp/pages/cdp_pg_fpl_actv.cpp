// The ACTIVE FLIGHT PLAN page: the legs of the active flight plan (route 0) as rows of name, fix
// description, desired track and distance, refreshed when the route changes; the cursor steps
// over the rows with the FMS outer knob. Also the activation of the active route's approach.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_mfd_pages.h"
#include "rte_intf.h"
#include "udb_rte_edit.h"
#include "udb_rte_qry.h"
#include "tsk_types.h"
#include "utl.h"

namespace {

enum : uint32_t {
  ROWS = 12,
  ROW_TXT = 72,
  ROW_H = 28,
  TOP = 40,
  LEFT = 16,
  ROW_W = 480,
  ROW_STYLE = 0x1000 | 0x8026,
  FLAG_HIDDEN = 0,
  FLAG_SEL = 3,
  ACTV_RTE = 0,
  UPDT_MS = 1000,
};

struct fpl_data {
  uint8_t chg;           // the route's change byte when the rows were filled
  uint8_t first;         // the leg of the top row
  uint8_t rsvd[2];
  char text[ROWS][ROW_TXT];
  alignas(8) uint8_t list[ROWS * 16 + 4];
};

uint32_t pos_word(int32_t x, int32_t y) { return static_cast<uint16_t>(x) | static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16; }

fpl_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<fpl_data*>(ctx->cur->data) : nullptr; }

// The texts of the visible rows from the row record; rows past the legs are hidden.
void fill_texts(cdp_ctx* ctx, fpl_data* d) {
  cdp_page_inst* p = ctx->cur;
  const cdp_fpl_rows* rows = cdp_fpl_actv_rows();
  for (uint32_t i = 0; i < ROWS; ++i) {
    const uint32_t row = d->first + i;
    cdp_fpl_cell c[CDP_FPL_CELL_CNT];
    memset(c, 0, sizeof c);
    const uint32_t n = cdp_fpl_fmt_row(ctx, rows, row, CDP_FPL_CELL_CNT, c);
    if (n == CDP_FPL_CELL_CNT)
      snprintf(d->text[i], ROW_TXT, "%-12s %-5s %5s %9s", c[0].text, c[1].text, c[2].text, c[3].text);
    else
      UTL_strncpy(d->text[i], c[0].text, ROW_TXT);
    p->fld_flags[i] = row < rows->cnt ? uint8_t{FLAG_SEL} : uint8_t{FLAG_HIDDEN};
  }
  if (p->fld_sel != CDP_FLD_NONE && p->fld_flags[p->fld_sel] != FLAG_SEL) p->fld_sel = CDP_FLD_NONE;
}

void refill(cdp_ctx* ctx, fpl_data* d) {
  cdp_fpl_fill_rows(ACTV_RTE, 0, cdp_fpl_actv_rows());
  const uint8_t cnt = cdp_fpl_actv_rows()->cnt;
  if (d->first >= cnt) d->first = cnt > ROWS ? static_cast<uint8_t>(cnt - ROWS) : 0;
  fill_texts(ctx, d);
}

void layout(cdp_ctx* ctx, fpl_data* d) {
  cdp_page_inst* p = ctx->cur;
  uint8_t* at = d->list;
  for (uint32_t i = 0; i < ROWS; ++i) {
    cdp_fld_txt_desc t;
    memset(&t, 0, sizeof t);
    t.type = 84;
    t.style = ROW_STYLE;
    t.box_w = ROW_W;
    t.max_len = ROW_TXT - 1;
    memcpy(at, &t, 12);
    const uint32_t pos = pos_word(LEFT, TOP + static_cast<int32_t>(i) * ROW_H);
    memcpy(at + 12, &pos, 4);
    at += 16;
  }
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, 4);
  cdp_fld_utl_reg_flds(p, d->list);
  for (uint32_t i = 0; i < ROWS; ++i) p->fld_state[i] = d->text[i];
  p->fld_sel = CDP_FLD_NONE;
}

// The cursor moves a row; at the ends of the visible rows the rows scroll.
void step(cdp_ctx* ctx, fpl_data* d, int32_t steps) {
  cdp_page_inst* p = ctx->cur;
  const int32_t cnt = cdp_fpl_actv_rows()->cnt;
  if (cnt == 0) return;
  int32_t leg = p->fld_sel == CDP_FLD_NONE ? d->first - (steps > 0 ? 1 : 0) : d->first + p->fld_sel;
  leg += steps;
  if (leg < 0) leg = 0;
  if (leg >= cnt) leg = cnt - 1;
  if (leg < d->first) d->first = static_cast<uint8_t>(leg);
  if (leg >= d->first + int32_t{ROWS}) d->first = static_cast<uint8_t>(leg - ROWS + 1);
  fill_texts(ctx, d);
  p->fld_sel = static_cast<uint8_t>(leg - d->first);
}

}  // namespace

extern "C" void cdp_pg_fpl_actv_init(void) { memset(cdp_fpl_actv_rows(), 0, sizeof(cdp_fpl_rows)); }

extern "C" uint32_t cdp_pg_proc_actv_appr(cdp_ctx* ctx) {
  if (udb_rte_appr_apt(ACTV_RTE) == CDP_WPT_NONE) return TSK_INVALID;
  const uint32_t r = udb_rte_actv_appr(255);
  cdp_goto_nav_map_pg(ctx);
  return r;
}

extern "C" void cdp_pg_fpl_actv_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    cdp_pg_fpl_actv_init();
    return;
  }
  if (op == CDP_OP_OPEN) {
    auto* d = static_cast<fpl_data*>(cdp_main_alloc_page_data(ctx, ctx->cur, sizeof(fpl_data), ROWS));
    if (!d) return;
    memset(d, 0, sizeof *d);
    // A full page: it draws into the screen bitmap.
    cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, ctx->page_w, ctx->page_h, CDP_WND_SCREEN_BM);
    layout(ctx, d);
    udb_intf_rte_changed(ACTV_RTE, &d->chg);
    refill(ctx, d);
    cdp_main_set_page_tick(ctx, ctx->cur, UPDT_MS);
    return;
  }
  fpl_data* d = data_of(ctx);
  if (!d) return;
  if (op == CDP_OP_PAGE_UPDT) {
    if (udb_intf_rte_changed(ACTV_RTE, &d->chg)) refill(ctx, d);
    cdp_page_inst* p = ctx->cur;
    cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
  } else if (op == CDP_OP_DRAW) {
    // The rows drawn, then an update that brings them up to date with the route.
    cdp_pg_draw_common(ctx);
  } else if (op == CDP_OP_KEY && cdp_fld_key_code(ctx->msg) == CDP_KEY_FMS_CRSR) {
    step(ctx, d, cdp_fld_key_steps(ctx->msg));
    ctx->redraw = 1;
    cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_DRAW);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
  }
}
