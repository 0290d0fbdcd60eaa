// The multi-function display's small popups that take a set-up message: ACTIVATE LEG, DIRECT
// TO, CLOSEST PT OF FPL, PARALLEL TRACK, SEARCH AND RESCUE, FREQUENCY INFORMATION and MAP
// SETUP. Each keeps what its message gives in its page data, shows it as text
// lines under its title in a framed window of its own (so that nothing of the page below shows
// through), acts on ENT and closes on CLR or the FMS press.
#include <cstring>

#include "wpt_ident.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_mfd_pages.h"
#include "cdp_page_list.h"
#include "cdp_pg_popup.h"
#include "nav_dto.h"
#include "nav_intf.h"
#include "nav_sync.h"
#include "rte_intf.h"
#include "utl.h"

namespace {

enum : uint32_t {
  LINE_MAX = 4,
  LINE_TXT = 44,
  ROW_H = 24,
  MARGIN = 8,
  POP_W = 296,
  TITLE_STYLE = 0x1000 | 0x802F,
  LINE_STYLE = 0x1000 | 0x8026,
  FLAG_SHOWN = 2,
  LEG_NONE = 255,
};

enum class pop : uint8_t { actv_leg, direct_to, closest_pt, prll_trk, sar, freq_info, map_setup };

#pragma pack(push, 1)
// The window's background: filled and framed, drawn before the lines.
struct wndw_list {
  cdp_fld_wndw_desc fill;
  uint32_t pos;
  uint32_t end;
};
#pragma pack(pop)

struct setup_data {
  pop kind;
  uint8_t built;
  uint8_t b8, b9;                 // the bytes at 8 and 9 of the set-up message
  uint16_t op;                    // the set-up message taken last (0 none)
  uint8_t lines;
  uint8_t rsvd;
  uint32_t wpt;                   // waypoint or airport id, 0x3FFFF none
  int32_t lat, lon;               // semicircles (0x8028, 0x8029)
  char text[LINE_MAX + 1][LINE_TXT];
  alignas(8) uint8_t list[(LINE_MAX + 1) * 16 + 4];
  alignas(8) wndw_list wndw;
};

setup_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<setup_data*>(ctx->cur->data) : nullptr; }

uint32_t get32(const uint8_t* p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}

void put_line(setup_data* d, const char* text) {
  if (d->lines < LINE_MAX) UTL_strncpy(d->text[1 + d->lines++], text ? text : "", LINE_TXT);
}

void put_ident(setup_data* d, uint32_t id) {
  if (id == CDP_WPT_NONE) return;
  char ident[8] = {};
  adb_wpt_get_ident(id, ident);
  put_line(d, ident);
}

// The fields: the title and the lines, none selectable.
void layout(cdp_ctx* ctx, setup_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint32_t n = 1u + d->lines;
  cdp_pg_text_pop_layout(ctx, d->list, n, TITLE_STYLE, LINE_STYLE, LINE_TXT - 1, POP_W, MARGIN, ROW_H);
  for (uint32_t i = 0; i < n && i < p->fld_cnt; ++i) {
    p->fld_state[i] = d->text[i];
    p->fld_flags[i] = FLAG_SHOWN;
  }
  p->fld_sel = CDP_FLD_NONE;
  d->wndw = {{50, CDP_WNDW_FRAMED | 1, {}}, 0, CDP_FLD_LIST_END};
  d->built = 1;
}

setup_data* open(cdp_ctx* ctx, pop kind) {
  cdp_page_inst* p = ctx->cur;
  if (p->data) return static_cast<setup_data*>(p->data);
  auto* d = static_cast<setup_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(setup_data), LINE_MAX + 1));
  if (!d) return nullptr;
  memset(d, 0, sizeof *d);
  d->kind = kind;
  d->wpt = CDP_WPT_NONE;
  cdp_page_list_get_title(p, nullptr, d->text[0]);
  return d;
}

// The waypoint that DIRECT TO offers for a message without one: the active flight plan's
// "to" waypoint.
uint32_t current_choice() {
  const uint8_t leg = NAV_get_actv_rte_wpt();
  return leg < RTE_LEG_CNT_MAX ? udb_intf_get_rte_wpt(0, leg) : uint32_t{CDP_WPT_NONE};
}

// Takes a set-up message; false when the op is not this page's.
bool take(cdp_ctx* ctx, setup_data* d) {
  const uint16_t op = ctx->msg->op;
  const uint8_t* m = reinterpret_cast<const uint8_t*>(ctx->msg);
  bool mine = false;
  switch (d->kind) {
    case pop::actv_leg: mine = op == CDP_OP_ACTV_LEG; break;
    case pop::direct_to:
      mine = op == CDP_OP_DIRECT_TO || op == CDP_OP_DIRECT_TO_FEAT || op == CDP_OP_DIRECT_TO_POSN;
      break;
    case pop::closest_pt: mine = op == CDP_OP_CLOSEST_PT; break;
    case pop::prll_trk: mine = op == CDP_OP_PRLL_TRK; break;
    case pop::sar: mine = op == CDP_OP_SAR; break;
    case pop::freq_info: mine = op == CDP_OP_FREQ_INFO; break;
    case pop::map_setup: mine = false; break;
  }
  if (!mine) return false;
  d->op = op;
  d->b8 = m[8];
  d->b9 = m[9];
  d->lines = 0;
  d->wpt = CDP_WPT_NONE;
  switch (d->kind) {
    case pop::actv_leg: {
      char name[RTE_LEG_NAME_SIZE] = {};
      udb_intf_get_rte_leg_name(0, d->b8, name);
      put_line(d, name);
      break;
    }
    case pop::direct_to:
      d->wpt = get32(m + 12);
      if (op == CDP_OP_DIRECT_TO && d->wpt == CDP_WPT_NONE && d->b8 == LEG_NONE) d->wpt = current_choice();
      if (op != CDP_OP_DIRECT_TO) {
        d->lat = static_cast<int32_t>(get32(m + 16));
        d->lon = static_cast<int32_t>(get32(m + 20));
      }
      if (op == CDP_OP_DIRECT_TO_FEAT) {
        char name[8] = {};
        memcpy(name, m + 24, 7);
        put_line(d, name);
      } else {
        put_ident(d, d->wpt);
      }
      break;
    case pop::sar:
    case pop::freq_info:
      d->wpt = get32(m + 12);
      put_ident(d, d->wpt);
      break;
    default:
      break;
  }
  return true;
}

void close(cdp_ctx* ctx) {
  cdp_main_goto_page(ctx, 1, nullptr, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ENT: the page's action, then the page closes.
void enter(cdp_ctx* ctx, setup_data* d) {
  switch (d->kind) {
    case pop::actv_leg:
      if (d->op) nav_sync_actv_leg(d->b8);
      break;
    case pop::direct_to:
      if (d->wpt != CDP_WPT_NONE) nav_dto_wpt(d->wpt, d->b8, RTE_NO_VALUE, 0, 0.0f);
      break;
    default:
      break;
  }
  close(ctx);
}

void setup_hndlr(cdp_ctx* ctx, pop kind) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) {
    setup_data* d = open(ctx, kind);
    // MAP SETUP has no set-up message: it shows at once.
    if (d && kind == pop::map_setup) {
      layout(ctx, d);
      cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_DRAW);
    }
    return;
  }
  setup_data* d = data_of(ctx);
  if (!d) return;
  if (take(ctx, d)) {
    layout(ctx, d);
    cdp_pg_rqst_updt(ctx);
    return;
  }
  if (!d->built) return;
  if (op == CDP_OP_DRAW || op == CDP_OP_PAGE_UPDT) {
    cdp_page_inst* p = ctx->cur;
    cdp_fld_draw_all(ctx, ctx->msg, &d->wndw, nullptr, nullptr, CDP_FLD_NONE);
    cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
  } else if (op == CDP_OP_KEY) {
    const uint16_t code = cdp_fld_key_code(ctx->msg);
    if (code == CDP_KEY_ENT) enter(ctx, d);
    else if (code == CDP_KEY_CLR || code == CDP_KEY_FMS_PRESS) close(ctx);
  }
}

}  // namespace

extern "C" void cdp_pg_actv_leg_hndlr(cdp_ctx* ctx) { setup_hndlr(ctx, pop::actv_leg); }
extern "C" void cdp_pg_direct_to_hndlr(cdp_ctx* ctx) { setup_hndlr(ctx, pop::direct_to); }
extern "C" void cdp_pg_closest_pt_hndlr(cdp_ctx* ctx) { setup_hndlr(ctx, pop::closest_pt); }
extern "C" void cdp_pg_prll_trk_hndlr(cdp_ctx* ctx) { setup_hndlr(ctx, pop::prll_trk); }
extern "C" void cdp_pg_sar_hndlr(cdp_ctx* ctx) { setup_hndlr(ctx, pop::sar); }
extern "C" void cdp_pg_freq_info_hndlr(cdp_ctx* ctx) { setup_hndlr(ctx, pop::freq_info); }
extern "C" void cdp_pg_map_setup_hndlr(cdp_ctx* ctx) { setup_hndlr(ctx, pop::map_setup); }
