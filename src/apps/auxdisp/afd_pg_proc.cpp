// The PROCEDURES window: the procedure actions of the active flight plan as a menu. The knobs
// move the highlight; ENT does the highlighted action: vectors to final or the approach
// activated (then back to the flight display's map), the missed approach activated (then ACTIVE
// FLIGHT PLAN), or one of the selection windows of approaches, arrivals and departures; CLR and
// the FMS press close the window.
#include <cstring>

#include "auxdisp.h"
#include "auxdisp_draw.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_mfd_pages.h"
#include "nav_sync.h"
#include "rte_intf.h"
#include "sys_usr.h"
#include "udb_rte_edit.h"
#include "udb_rte_qry.h"
#include "utl_bytes.h"

namespace {

enum : uint8_t {
  ITEM_VTF = 0,
  ITEM_ACTV_APPR = 1,
  ITEM_MISSED = 2,
  ITEM_SEL_APPR = 3,
  ITEM_SEL_ARVL = 4,
  ITEM_SEL_DPRT = 5,
  ITEMS = 6,
  KEY_PRESS = 1,
  ACTV_RTE = 0,
  VTF_TRANS = 255,   // the approach's transition of vectors to final
  GRP_POPUP = 1,
};
enum : uint32_t { ROW_SEL_APPR = 14, ROW_SEL_ARVL = 15, ROW_SEL_DPRT = 16, WPT_NONE = 0x3FFFF };
enum : int32_t { MOVE_ALL = -1 };
enum : int16_t { FIRST_Y = 34, ROW_PITCH = 24, ITEM_X = 16 };

const char* const ITEM_TXT[ITEMS] = {"ACTIVATE VECTORS TO FINAL", "ACTIVATE APPROACH", "ACTIVATE MISSED APPROACH",
                                     "SELECT APPROACH",           "SELECT ARRIVAL",    "SELECT DEPARTURE"};

struct proc_data {
  uint8_t sel;   // the highlighted item
};

proc_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<proc_data*>(ctx->cur->data) : nullptr; }

// The approach actions need an approach in the active flight plan.
bool has_appr() { return udb_rte_appr_apt(ACTV_RTE) != WPT_NONE; }
bool usable(uint8_t item) { return item >= ITEM_SEL_APPR || has_appr(); }

void draw(cdp_ctx* ctx, const proc_data* d) {
  cdp_page_inst* p = ctx->cur;
  cdp_cnvs_utl_sel_page(ctx, p);
  afd_draw_frame(ctx, "PROCEDURES");
  for (uint8_t i = 0; i < ITEMS; ++i) {
    const int16_t y = static_cast<int16_t>(FIRST_Y + i * ROW_PITCH);
    const uint16_t clr = !usable(i) ? afd_clr(AFD_CLR_FRAME) : i == d->sel ? afd_clr(AFD_CLR_TITLE) : afd_clr(AFD_CLR_TEXT);
    if (i == d->sel) {
      // The highlight: a frame around the item.
      GFX_ctx* c = &ctx->cnvs;
      c->line_mode = 3;
      c->fg_color = afd_clr(AFD_CLR_TITLE);
      GFX_rectangle(c, ITEM_X - 6, static_cast<int16_t>(y - 3), AFD_WND_W - 2 * (ITEM_X - 6), ROW_PITCH - 2, 0);
    }
    afd_text(ctx, ITEM_TXT[i], ITEM_X, y, clr, AFD_CAP_TEXT);
  }
}

// The flight display places its windows over the map: the target window replaces every window.
// Elsewhere the pop-ups and selection windows above the base window close first.
int32_t target_move(cdp_ctx* ctx) {
  if (cdp_pg_flight_placement()) return MOVE_ALL;
  int32_t n = 0;
  for (cdp_page_inst* p = ctx->top; p && p != ctx->bottom; p = p->below) {
    const int32_t row = afd_hndlr_row(p->handler);
    const bool popup = row >= 0 && afd_page_tbl[row].group == GRP_POPUP;
    const bool sel = row == int32_t(ROW_SEL_APPR) || row == int32_t(ROW_SEL_ARVL) || row == int32_t(ROW_SEL_DPRT);
    if (!popup && !sel) break;
    ++n;
  }
  return n;
}

// The flight display's map is under the windows: going to it closes them all.
void to_map(cdp_ctx* ctx) {
  cdp_main_goto_page(ctx, MOVE_ALL, nullptr, 0);
  SYS_set_afd_on(0);
}

void act(cdp_ctx* ctx, uint8_t item) {
  if (!usable(item)) return;
  switch (item) {
    case ITEM_VTF: {
      const uint32_t r = udb_intf_rte_load_appr(ACTV_RTE, udb_rte_appr_apt(ACTV_RTE), udb_intf_get_rte_appr_idx(ACTV_RTE),
                                                VTF_TRANS, 1, 0);
      to_map(ctx);
      // Its message shows over the map (taken after the windows have closed).
      cdp_fpl_rslt_popup(ctx, r);
      break;
    }
    case ITEM_ACTV_APPR:
      udb_rte_actv_appr(VTF_TRANS);
      to_map(ctx);
      break;
    case ITEM_MISSED:
      nav_intf_rqst_8006();
      cdp_main_goto_page(ctx, target_move(ctx), afd_row_hndlr(AFD_ROW_FPL), 0);
      break;
    case ITEM_SEL_APPR: cdp_main_goto_page(ctx, target_move(ctx), afd_row_hndlr(ROW_SEL_APPR), 0); break;
    case ITEM_SEL_ARVL: cdp_main_goto_page(ctx, target_move(ctx), afd_row_hndlr(ROW_SEL_ARVL), 0); break;
    case ITEM_SEL_DPRT: cdp_main_goto_page(ctx, target_move(ctx), afd_row_hndlr(ROW_SEL_DPRT), 0); break;
    default: break;
  }
}

void key(cdp_ctx* ctx, proc_data* d) {
  const cdp_msg* m = ctx->msg;
  const uint16_t code = utl_get_le16(m->data + (CDP_MSG_KEY_CODE - 8));
  switch (code) {
    case AFD_KEY_FMS_INNER:
    case AFD_KEY_FMS_OUTER: {
      // The highlight stays at the ends.
      int32_t sel = d->sel + static_cast<int8_t>(m->data[0]);
      if (sel < 0) sel = 0;
      if (sel >= ITEMS) sel = ITEMS - 1;
      d->sel = static_cast<uint8_t>(sel);
      cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_DRAW);
      break;
    }
    case AFD_KEY_ENT:
      if (m->data[0] == KEY_PRESS) act(ctx, d->sel);
      break;
    case AFD_KEY_CLR:
    case AFD_KEY_FMS_PRESS:
      if (m->data[0] == KEY_PRESS) afd_pop_wnd(ctx);
      break;
    default:
      return;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" void afd_pg_proc_hndlr(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  const cdp_msg* m = ctx->msg;
  switch (m->op) {
    case CDP_OP_OPEN: {
      auto* d = static_cast<proc_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(proc_data), 0));
      if (!d) return;
      memset(d, 0, sizeof *d);
      cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, AFD_WND_W, AFD_WND_H, CDP_WND_SCREEN_BM);
      p->fld_sel = CDP_FLD_NONE;
      // Without an approach the highlight starts on the first selection window.
      if (!has_appr()) d->sel = ITEM_SEL_APPR;
      cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    }
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE:
      if (!p || !data_of(ctx)) break;
      draw(ctx, data_of(ctx));
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY:
      if (p && data_of(ctx)) key(ctx, data_of(ctx));
      break;
    default:
      break;
  }
}
