// The configuration shell's part in every message: before the page (keys move the navigation
// box's mark and reach the softkeys, the lockout is sampled), after it (softkey bar, the box on
// a page change, the in-air banner) and for what the page left unhandled (ENT and the FMS knob
// on the fields, the knobs through the page list).
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld_list.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_shell.h"
#include "gfx.h"
#include "res_bank.h"

namespace {

enum : uint16_t {
  OP_SKEY_BAR = 0x805E,
  OP_SKEY_CMD = 0x805D,
  KEY_MENU = 29,
  KEY_ENT = 33,
  KEY_FMS_PRESS = 40,
  KEY_INNER = 56,
  KEY_OUTER = 57,
  KEY_CODE_MAX = 0x3FFF,
  OP_SEL_MOVED = 0x8039,
};
enum : uint32_t { SEL_MOVED_LEN = 12 };
enum : uint8_t { KEY_PRESS = 1, NO_FLD = 0xFF, CRSR_OFF = 0x80, SKEY_ENG_FIRST = 20, SKEY_ENG_LAST = 49 };
enum : uint32_t { BANNER_FONT = 10, BANNER_FG = 0xFFFF, BANNER_BG = 12 };
constexpr int16_t BANNER_X = 1005, BANNER_Y = 19, FULL_WIDTH = 1024;

uint8_t g_lockout_seen = 0;

uint16_t key_code(const cdp_msg* m) { return static_cast<uint16_t>(m->data[2] | m->data[3] << 8); }
int8_t knob_count(const cdp_msg* m) { return static_cast<int8_t>(m->data[0]); }
uint16_t u16_at8(const cdp_msg* m) { return static_cast<uint16_t>(m->data[0] | m->data[1] << 8); }

bool is_skey_key(uint16_t k) {
  return (k >= CDP_KEY_SKEY_1 && k <= CDP_KEY_SKEY_12) || (k >= CDP_KEY_SKEY_ACT && k <= CDP_KEY_SKEY_FWD);
}

void draw_banner(cdp_ctx* ctx) {
  const uint8_t* font = FNT_get_fnt_hdr(BANNER_FONT);
  if (!font) return;
  ctx->cnvs.fg_color = BANNER_FG;
  ctx->cnvs.bg_color = BANNER_BG;
  ctx->cnvs.cur_x = BANNER_X;
  ctx->cnvs.cur_y = BANNER_Y;
  GFX_text(&ctx->cnvs, font, "IN-AIR CONFIGURATION LOCKOUT", 0, 0);
}

// A page that asks for it hears, first in its queue, which field was selected before the key and
// which is now.
void notify_sel(cdp_ctx* ctx, uint8_t before) {
  cdp_page_inst* p = ctx->cur;
  if (!p->app_a[CDP_PAGE_SEL_NTFY]) return;
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = OP_SEL_MOVED;
  m.page = cdp_main_page_ref(p);
  m.data[0] = before;
  m.data[1] = p->fld_sel;
  cdp_main_send_msg_first(ctx, &m, SEL_MOVED_LEN);
}

void knob(cdp_ctx* ctx, bool inner) {
  cdp_page_inst* p = ctx->cur;
  const int8_t n = knob_count(ctx->msg);
  if (p->fld_sel != NO_FLD) {
    if (!inner) {
      const uint8_t before = p->fld_sel;
      cdp_fld_list_step_sel(ctx, p->fld_sel, n);
      notify_sel(ctx, before);
    }
    return;
  }
  const bool moved = inner ? cdp_page_list_step_page(ctx, n) : cdp_page_list_step_grp(ctx, n);
  if (!moved && cdp_cnvs_utl_page_is_wnd(ctx, ctx->top)) cdp_cnfg_show_nav_box(ctx);
}

void dflt_key(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t k = key_code(ctx->msg);
  if (k > KEY_CODE_MAX) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  const uint8_t before = p->fld_sel;
  switch (k) {
    case KEY_ENT:
      if (p->fld_sel != NO_FLD) cdp_fld_list_step_sel(ctx, p->fld_sel, 1);
      notify_sel(ctx, before);
      break;
    case KEY_FMS_PRESS:
      if (p->fld_sel == NO_FLD) {
        if (p->fld_sel_aux != NO_FLD) cdp_fld_list_step_sel(ctx, p->fld_sel_aux, 0);
      } else if (p->crsr != CRSR_OFF) {
        p->crsr = CRSR_OFF;   // the cursor is taken off the field, and that is all
        break;
      } else {
        cdp_fld_list_sel_item(ctx, p->fld_sel);
      }
      notify_sel(ctx, before);
      break;
    case KEY_MENU:
      if (ctx->msg->data[0] == KEY_PRESS && cfg_pg_open_page_menu(ctx)) ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case KEY_INNER:
      knob(ctx, true);
      break;
    case KEY_OUTER:
      knob(ctx, false);
      break;
    default:
      break;
  }
  if (ctx->dspch_state == CDP_DSPCH_DELIVER) ctx->dspch_state = CDP_DSPCH_DFLT_DONE;
}

}  // namespace

extern "C" {

void cdp_cnfg_pre_dspch(cdp_ctx* ctx) {
  const cdp_msg* m = ctx->msg;
  switch (m->op) {
    case CDP_OP_KEY:
      cdp_cnfg_nav_box_key();
      if (ctx->cur && ctx->cur->skey_rows && is_skey_key(key_code(m))) cdp_skey_proc_key(ctx);
      break;
    case OP_SKEY_BAR:
      if (ctx->cur) cdp_skey_send_bar(ctx);
      break;
    case CDP_OP_UPDATE: {
      const uint8_t now = cdp_cnfg_is_in_air_lockout() ? 1 : 0;
      if (now != g_lockout_seen && ctx->cur) ctx->cur->full_fill = 1;
      g_lockout_seen = now;
      break;
    }
    case CDP_OP_OPEN:
      g_lockout_seen = cdp_cnfg_is_in_air_lockout() ? 1 : 0;
      break;
    default:
      break;
  }
}

void cdp_cnfg_post_dspch(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  cdp_page_inst* p = ctx->cur;
  if (!p) return;
  if (op == CDP_OP_OPEN && !p->skey_init) cdp_skey_init_page(ctx, nullptr, 0, 0, 0);
  if (ctx->create_pend == 0 && (p->skey_dirty || op == CDP_OP_UNCOVERED)) {
    p->skey_dirty = 0;
    cdp_skey_send_bar(ctx);
  }
  if (op == CDP_OP_OPEN && cdp_cnvs_utl_page_is_wnd(ctx, p)) cdp_cnfg_show_nav_box(ctx);
  if (op == CDP_OP_UNCOVERED && ctx->create_pend == 0 && u16_at8(ctx->msg) != 0 && cdp_cnvs_utl_page_is_wnd(ctx, p))
    cdp_cnfg_show_nav_box(ctx);
  if (op == CDP_OP_UPDATE && ctx->cnvs.clip_width == FULL_WIDTH && cdp_cnfg_is_in_air_lockout()) draw_banner(ctx);
}

void cdp_cnfg_dflt_key(cdp_ctx* ctx) {
  if (!ctx->cur) return;
  switch (ctx->msg->op) {
    case CDP_OP_KEY:
      dflt_key(ctx);
      break;
    case OP_SKEY_CMD:
      if (!ctx->cur->skey_std_cnt) break;
      if (ctx->msg->data[0] < SKEY_ENG_FIRST)
        cdp_skey_cmn_proc_sys_key(ctx);
      else if (ctx->msg->data[0] <= SKEY_ENG_LAST)
        cdp_skey_cmn_proc_eng_key(ctx);
      break;
    case CDP_OP_COVERED:
      if (ctx->cur->fld_cnt) {
        ctx->fld_inactive = 1;
        cdp_fld_utl_proc_msg(ctx, ctx->cur, ctx->msg);
        ctx->fld_inactive = 0;
      }
      break;
    default:
      break;
  }
}

void cdp_cnfg_redraw_hook(cdp_ctx* ctx, uint32_t phase) {
  if (phase == 0) cdp_cnfg_draw_nav_box(ctx);
}

}  // extern "C"
