// The NAVIGATION MAP page: the map task's navigation view in the page window through the map
// field, with declutter, bearing and distance measurement, clearing the lightning sensor's
// strikes, MAP SETUP, and the jump to the airport chart (the pointed airport's or the one of the
// loaded procedure) through the airport hand-over.
#include <cstring>

#include "adb_wpt.h"
#include "cdp_apt_sel.h"
#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_cnvs_utl.h"
#include "cdp_pg_map.h"
#include "cdp_skey.h"
#include "cdp_skey_std.h"
#include "cht_intf.h"
#include "iop_tcas_intf.h"
#include "sys_usr.h"
#include "sys_usr_posn.h"

namespace {

enum : uint8_t {
  ITEM_SETUP = 0,
  ITEM_DCLTR = 1,
  ITEM_MEASURE = 2,
  ITEM_STRM_CLEAR = 3,
  ITEM_CHART = 4,
  ITEMS = 5,
  ROW_DCLTR = CDP_MAP_ROW_OWN,
  ROW_CHART = CDP_MAP_ROW_OWN + 1,
  FLAG_SEL = 3,
  FLAG_GREY = 2,
  FLAG_HIDDEN = 0,
  SKEY_ON = 0,
  SKEY_NOT_NOW = 1,
  SKEY_ABSENT = 2,
  SKEY_ROW_AT = 8,
  WPT_KIND = 0,          // the pointer's item is a waypoint
  CLS_APT = 0,
  TAB_APR = 0,
  TAB_STAR = 1,
  TAB_DP = 3,
  TAB_APT_CHART = 5,
  BG_COLOUR = 1,
};
enum : uint16_t { KEY_MENU = 29, OP_MENU_CHOICE = 0x804D, OP_SKEY = 0x805D };
constexpr int32_t NO_POSN = 0x7FFFFFFF;
constexpr uint16_t UPDATE_MS = 1000;

const uint16_t ITEM_TXT[ITEMS] = {CDP_TXT_MAP_SETUP, CDP_TXT_DCLTR_MENU, CDP_TXT_MEASURE, CDP_TXT_STRM_CLEAR,
                                  CDP_TXT_SHOW_CHART};

const cdp_skey_row OWN_ROWS[] = {
    {static_cast<int16_t>(CDP_TXT_DCLTR), 0, 0, SKEY_ON, 10, 0xFF, 0, 0xFF, 0},
    {static_cast<int16_t>(CDP_TXT_SHW_CHRT), 0, 0, SKEY_ABSENT, 11, 0xFF, 0, 0xFF, 0},
};

#pragma pack(push, 1)
// The background: one window field, plain, in a palette colour.
struct bg_list {
  uint32_t type;
  uint8_t colour;
  uint8_t rsvd[3];
  uint32_t pos;
  uint32_t end;
};
#pragma pack(pop)
static_assert(sizeof(bg_list) == 16);

struct nav_data {
  cdp_fld_map_state fld;   // first: the field's state pointer is the page data
  uint8_t item_flags[ITEMS];
  uint16_t item_txt[ITEMS];
  cdp_pg_menu_def menu;
  cdp_map_fld_list list;
  bg_list bg;
  uint8_t charts_on;
};

nav_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<nav_data*>(ctx->cur->data) : nullptr; }

void run_bg(cdp_ctx* ctx, nav_data* d, const cdp_msg* msg) {
  cdp_fld_draw_all(ctx, msg, &d->bg, nullptr, nullptr, CDP_FLD_NONE);
}

// The DCLTR softkey follows the declutter level: its label, selected below level 0.
void show_dcltr(cdp_ctx* ctx, const nav_data* d) {
  static const uint16_t LBL[4] = {CDP_TXT_DCLTR, CDP_TXT_DCLTR_1, CDP_TXT_DCLTR_2, CDP_TXT_DCLTR_3};
  const int8_t lvl = d->fld.dclt;
  const uint32_t i = lvl < 0 && lvl >= -3 ? static_cast<uint32_t>(-lvl) : 0;
  cdp_skey_set_label(ctx, ROW_DCLTR, static_cast<int16_t>(LBL[i]));
  cdp_skey_set_sel(ctx, ROW_DCLTR, i != 0 ? 1 : 0);
}

// Chart availability: 0 available, 1 not now, 2 not at all (also without charts in this mode).
uint8_t chart_avail(const nav_data* d) {
  if (!d->charts_on) return SKEY_ABSENT;
  const uint8_t a = cht_intf_get_avail();
  return a == 0 ? SKEY_ON : a == 1 ? SKEY_NOT_NOW : SKEY_ABSENT;
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<nav_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(nav_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  const uint8_t size = SYS_get_dspl_size();
  const cdp_map_page_wnd w = cdp_map_page_wnd_of(size);
  cdp_cnvs_utl_set_page_wnd(ctx, w.x, w.y, w.w, w.h, CDP_WND_SCREEN_BM);
  cdp_main_set_page_tick(ctx, p, UPDATE_MS);
  d->fld.kind = CDP_MAP_KIND_NAV;
  d->fld.obj_focus = 0;
  d->fld.view = nullptr;
  d->fld.view_id = CDP_MAP_NO_VIEW;
  d->fld.crsr[0] = d->fld.crsr[1] = NO_POSN;
  p->map_pan = 0;
  cdp_map_fld_list_init(&d->list, size);
  d->bg = {CDP_FLD_WNDW_TYPE, BG_COLOUR, {0, 0, 0}, 0, CDP_FLD_LIST_END};
  memset(d->item_flags, FLAG_SEL, sizeof d->item_flags);
  memcpy(d->item_txt, ITEM_TXT, sizeof d->item_txt);
  d->menu = {d->item_txt, 0, d->item_flags, ITEMS, {0, 0}};
  p->menu_def = &d->menu;
  p->fld_sel = CDP_FLD_NONE;
  cdp_map_run_fld(ctx, &d->list, &d->fld);
  cdp_skey_init_page(ctx, OWN_ROWS, sizeof OWN_ROWS / sizeof OWN_ROWS[0], 0, 1);
  show_dcltr(ctx, d);
  cdp_msg draw;
  memset(&draw, 0, sizeof draw);
  draw.op = CDP_OP_DRAW;
  run_bg(ctx, d, &draw);
  d->charts_on = sys_usr_ftr61_in_mode();
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, nav_data* d) {
  d->item_txt[ITEM_MEASURE] = d->fld.obj_focus ? CDP_TXT_MEASURE_STOP : CDP_TXT_MEASURE;
  cdp_skey_set_state(ctx, ROW_CHART, chart_avail(d));
  if (ctx->redraw) run_bg(ctx, d, ctx->msg);   // a full redraw: the background first
  cdp_map_run_fld(ctx, &d->list, &d->fld);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Before the page menu opens: the items that depend on the configuration and the live state.
void refresh_menu(nav_data* d) {
  d->item_flags[ITEM_STRM_CLEAR] = iop_is_unit_type4_cnfgd() ? FLAG_SEL : FLAG_HIDDEN;
  uint8_t chart = FLAG_HIDDEN;
  if (d->charts_on) {
    const uint8_t a = cht_intf_get_avail();
    chart = a == 0 ? FLAG_SEL : a == 1 ? FLAG_GREY : FLAG_HIDDEN;
  }
  d->item_flags[ITEM_CHART] = chart;
  const int8_t lvl = d->fld.dclt;
  d->item_txt[ITEM_DCLTR] = lvl == -3   ? CDP_TXT_DCLTR_MENU_3
                            : lvl == -2 ? CDP_TXT_DCLTR_MENU_2
                            : lvl == -1 ? CDP_TXT_DCLTR_MENU_1
                                        : CDP_TXT_DCLTR_MENU;
}

void key(cdp_ctx* ctx, nav_data* d) {
  const uint16_t code = cdp_fld_key_code(ctx->msg);
  if (code == KEY_MENU) refresh_menu(d);
  if (ctx->dspch_state == CDP_DSPCH_DELIVER && cdp_map_is_fld_key(code, true))
    ctx->dspch_state = static_cast<uint8_t>(cdp_fld_utl_call_fld(ctx, ctx->msg, &d->list, &d->fld));
  if (ctx->dspch_state == CDP_DSPCH_DELIVER) ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, ctx->cur, ctx->msg);
}

void dcltr(cdp_ctx* ctx, nav_data* d) {
  cdp_fld_map_dclt_step(ctx, nullptr, &d->fld);
  show_dcltr(ctx, d);
}

void measure(cdp_ctx* ctx, nav_data* d) {
  const bool was = d->fld.obj_focus != 0;
  d->fld.obj_focus = was ? 0 : 1;
  d->item_txt[ITEM_MEASURE] = was ? CDP_TXT_MEASURE : CDP_TXT_MEASURE_STOP;
  cdp_fld_map_obj_focus(ctx, &d->list.d, &d->fld);
}

// The airport whose chart the page shows: the pointed airport on its airport chart tab, else
// the chart client's airport on the tab of its procedure; the stored airport when none.
void show_chart(cdp_ctx* ctx, nav_data* d) {
  uint32_t pointed = CDP_APT_NONE;
  if (ctx->cur->map_pan == 1 && d->fld.crsr_obj[0] == WPT_KIND) memcpy(&pointed, d->fld.crsr_obj + 8, 4);
  if (pointed != CDP_APT_NONE && adb_wpt_get_cls(pointed) == CLS_APT) {
    cdp_apt_open_grp(ctx, pointed, CDP_APT_VIEW_CHRT, TAB_APT_CHART, false);
    return;
  }
  uint32_t apt = CDP_APT_NONE;
  const uint8_t kind = cht_intf_get_chrt_apt(&apt);
  const uint8_t tab = kind == CHT_APT_APPR ? TAB_APR : kind == CHT_APT_ARR ? TAB_STAR : kind == CHT_APT_DEP ? TAB_DP
                                                                                                             : TAB_APT_CHART;
  if (apt == CDP_APT_NONE) apt = cdp_apt_get_sel_wpt(CLS_APT);
  cdp_apt_open_grp(ctx, apt, CDP_APT_VIEW_CHRT, tab, true);
}

void menu_choice(cdp_ctx* ctx, nav_data* d) {
  uint16_t item;
  memcpy(&item, ctx->msg->data, 2);
  switch (item) {
    case ITEM_SETUP:
      cdp_main_goto_page(ctx, 0, cdp_map_row_hndlr("MAP SETUP"), 0);
      break;
    case ITEM_DCLTR: dcltr(ctx, d); break;
    case ITEM_MEASURE: measure(ctx, d); break;
    case ITEM_STRM_CLEAR:
      iop_strm_clear();
      cdp_fld_map_refresh(ctx, &d->fld);
      break;
    case ITEM_CHART: show_chart(ctx, d); break;
    default: break;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void skey(cdp_ctx* ctx, nav_data* d) {
  const uint8_t row = ctx->msg->data[SKEY_ROW_AT - 8];
  if (row == ROW_DCLTR) dcltr(ctx, d);
  if (row == ROW_CHART) show_chart(ctx, d);
  if (row == ROW_DCLTR || row == ROW_CHART) ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" void cdp_pg_map_nav(cdp_ctx* ctx) {
  if (!cdp_map_pg_enter(ctx, open)) return;
  nav_data* d = data_of(ctx);
  if (!d) return;
  if (cdp_map_pg_fld_event(ctx, &d->list, &d->fld)) {
    if (ctx->msg->op == CDP_OP_UNCOVERED) cdp_skey_sync_map(ctx, d->fld.view_id);
    return;
  }
  switch (ctx->msg->op) {
    case CDP_OP_DRAW:
      cdp_pg_rqst_updt(ctx);
      break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_MAP_EV_MENU:
      ctx->dspch_state = static_cast<uint8_t>(cdp_fld_utl_call_fld(ctx, ctx->msg, &d->list, &d->fld));
      break;
    case CDP_OP_KEY: key(ctx, d); break;
    case OP_MENU_CHOICE: menu_choice(ctx, d); break;
    case OP_SKEY: skey(ctx, d); break;
    default: break;
  }
}
