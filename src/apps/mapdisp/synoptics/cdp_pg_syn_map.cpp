// The SYNOPTIC MAP popup: a map-window field over the left part of the synoptic page window, the
// softkey table shared with the synoptic page below, and the keys and softkey rows handed on to
// that page.
#include "cdp_pg_syn_map.h"

#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_map.h"
#include "cdp_fld_utl.h"
#include "iop_arfrm_cnfg.h"
#include "mapdisp.h"
#include "sys_usr.h"

namespace {

enum : uint16_t {
  KEY_SKEY_FIRST = 15,
  KEY_SKEY_LAST = 26,
  KEY_MAP_FIRST = 45,
  KEY_MAP_LAST = 53,
  KEY_MAP_EXTRA = 60,
  OP_FLD_A = 0x8005,
  OP_FLD_B = 0x8006,
  OP_FLD_C = 0x8048,
  OP_FLD_D = 0x8049,
  OP_FLD_E = 0x804A,
};
enum : uint8_t {
  ROW_ELEC_29 = 51,
  ROW_GEN_29 = 53,
  SKEY_ROW_AT = 8,   // byte of the softkey row in the press message
  SIZES = 3,
};
constexpr int32_t MOVE_SYN_29 = -7;
constexpr int32_t NO_POSN = 0x7FFFFFFF;

constexpr cdp_syn_map_wnd WNDS[SIZES] = {{151, 0, 439, 686}, {279, 0, 355, 686}, {279, 0, 355, 714}};

#pragma pack(push, 1)
struct map_list {
  cdp_fld_map_desc d;
  uint32_t pos;
  uint32_t end;
};
#pragma pack(pop)

struct syn_map_data {
  cdp_fld_map_state fld;
  map_list list;
};

// The softkeys the next open takes, set by the synoptic page.
struct skey_setting {
  const cdp_skey_row* rows = nullptr;
  uint8_t extra = 0;
  uint8_t level = 0;
  uint8_t sel_row = CDP_SKEY_NONE_8;
} g_skeys;

syn_map_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<syn_map_data*>(ctx->cur->data) : nullptr; }

uint8_t airframe() { return iop_arfrm_cnfg ? iop_arfrm_cnfg[0] : uint8_t{MFD_ARFRM_NONE}; }

uint8_t run_fld(cdp_ctx* ctx, syn_map_data* d) {
  void* const states[1] = {&d->fld};
  return cdp_fld_draw_all(ctx, ctx->msg, &d->list, states, nullptr, CDP_FLD_NONE);
}

// The current message handed on to the page below, at the front of the queue: the whole message,
// so that the key code or softkey row travels with its op.
void pass_below(cdp_ctx* ctx) {
  cdp_page_inst* below = ctx->cur->below;
  if (!below) return;
  cdp_msg m;
  memcpy(&m, ctx->msg, sizeof m);
  m.page = cdp_main_page_ref(below);
  cdp_main_send_msg_first(ctx, &m, sizeof m);
}

// The page below draws its softkey changes into the popup's bar: it takes the popup's table.
void share_skeys(cdp_page_inst* p) {
  cdp_page_inst* b = p->below;
  if (!b) return;
  b->skey_row_cnt = p->skey_row_cnt;
  b->skey_hl_actv = p->skey_hl_actv;
  b->skey_hl_slot = p->skey_hl_slot;
  b->skey_menu_lvl = p->skey_menu_lvl;
  b->skey_rows = p->skey_rows;
  memcpy(b->skey_slot_rows, p->skey_slot_rows, sizeof b->skey_slot_rows);
  memcpy(b->skey_slot_idx, p->skey_slot_idx, sizeof b->skey_slot_idx);
  b->skey_std_cnt = p->skey_std_cnt;
  b->skey_init = p->skey_init;
}

// The popup's table goes with its memory at close: the page below no longer points into it.
void unshare_skeys(cdp_page_inst* p) {
  cdp_page_inst* b = p->below;
  if (!b || !p->skey_rows || b->skey_rows != p->skey_rows) return;
  b->skey_rows = nullptr;
  b->skey_row_cnt = 0;
  b->skey_init = 0;
  for (uint32_t s = 0; s < CDP_SKEY_SLOTS; ++s) {
    b->skey_slot_rows[s] = nullptr;
    b->skey_slot_idx[s] = CDP_SKEY_NONE_8;
  }
}

void init_skeys(cdp_ctx* ctx, cdp_page_inst* p) {
  cdp_skey_init_page(ctx, g_skeys.rows, g_skeys.rows ? g_skeys.extra : 0, g_skeys.level, 1);
  cdp_skey_set_menu(ctx, g_skeys.level);
  cdp_skey_set_sel(ctx, g_skeys.sel_row, 1);
  if (p->skey_rows && g_skeys.sel_row < p->skey_row_cnt) {
    const auto* rows = static_cast<const cdp_skey_row*>(p->skey_rows);
    const uint8_t pos = rows[g_skeys.sel_row].pos;
    if (pos >= 1 && pos <= CDP_SKEY_SLOTS) p->skey_hl_slot = uint8_t(pos - 1);
  }
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<syn_map_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(syn_map_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  const cdp_syn_map_wnd w = cdp_syn_map_wnd_of(SYS_get_dspl_size());
  cdp_cnvs_utl_set_page_wnd(ctx, w.x, w.y, w.w, w.h, 0);
  init_skeys(ctx, p);
  share_skeys(p);
  d->list = {{0x43, CDP_SYN_MAP_FLD_W, CDP_SYN_MAP_FLD_H, CDP_SYN_MAP_FLD_OPTS, 0, {0, 0}}, 0, CDP_FLD_LIST_END};
  d->fld.kind = 1;
  d->fld.view = nullptr;
  d->fld.view_id = CDP_MAP_NO_VIEW;
  d->fld.marker[0] = d->fld.marker[1] = NO_POSN;
  p->fld_sel = CDP_FLD_NONE;
  run_fld(ctx, d);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key(cdp_ctx* ctx, syn_map_data* d) {
  const uint16_t code = cdp_fld_key_code(ctx->msg);
  if (ctx->dspch_state == CDP_DSPCH_DELIVER &&
      ((code >= KEY_MAP_FIRST && code <= KEY_MAP_LAST) || code == KEY_MAP_EXTRA))
    ctx->dspch_state = run_fld(ctx, d);
  if (code < KEY_SKEY_FIRST || code > KEY_SKEY_LAST) pass_below(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void skey(cdp_ctx* ctx) {
  const uint8_t row = ctx->msg->data[SKEY_ROW_AT - 8];
  if (airframe() == CDP_SYN_MAP_ARFRM_29 && row >= ROW_ELEC_29 && row <= ROW_GEN_29) {
    cdp_page_hndlr h = cdp_mfd_row_hndlr(CDP_SYN_MAP_ROW_ELEC_29 + (row - ROW_ELEC_29));
    if (h) cdp_main_goto_page(ctx, MOVE_SYN_29, h, 0);
  } else {
    pass_below(ctx);
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" void cdp_syn_map_set_skeys(const cdp_skey_row* rows, uint8_t extra, uint8_t level, uint8_t sel_row) {
  g_skeys = {rows, extra, level, sel_row};
}

extern "C" cdp_syn_map_wnd cdp_syn_map_wnd_of(uint8_t size) { return WNDS[size < SIZES ? size : 0]; }

extern "C" void cdp_pg_syn_map_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  syn_map_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_CLOSE:
      run_fld(ctx, d);
      unshare_skeys(ctx->cur);
      break;
    case OP_FLD_A:
    case OP_FLD_B:
    case CDP_OP_COVERED:
    case OP_FLD_C:
    case OP_FLD_D:
    case OP_FLD_E:
    case CDP_OP_UNCOVERED:
      run_fld(ctx, d);
      break;
    case CDP_OP_BLINK_ON:
    case CDP_OP_BLINK_OFF:
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE:
      run_fld(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY: key(ctx, d); break;
    case CDP_OP_SKEY_PRESS: skey(ctx); break;
    default: break;
  }
}
