// The STATUS page of the status box: its creation, the display role and the field kinds of the
// role, the periodic update with the values, labels, active leg, status text and annunciation
// row, and the drawing of the box into the status bitmap.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fpl_fix_desc.h"
#include "gfx.h"
#include "hwm_usr.h"
#include "iohub_cnfg_unit_intf.h"
#include "nav_intf.h"
#include "nav_sts_fld.h"
#include "nav_sts_fld_draw.h"
#include "res_bank.h"
#include "statdisp.h"
#include "sys_usr.h"
#include "sys_usr_ftr.h"
#include "tsk_usr.h"
#include "usr_set.h"

namespace {

enum : uint32_t {
  TEXT_START = 2,   // text flags: drawn from the point on
  LRU_FLIGHT = 0x23,
  STATE_REVERSION = 1,
  FTR_75 = 75,
  TXT_EMPTY = 2973,
  TXT_MSG = 2888,
  VAR_STS_1 = 0,
  VAR_STS_2 = 1,
  WPT_NONE = 0x3FFFF,
  RTE_DTO_OFF = 3,
  ACTV_RTE = 0,   // the active flight plan
  CLR_CNT = 18,
  STS_VAR_TITLE = 40,
};

const uint8_t RGB[CLR_CNT][3] = {
    {64, 64, 64},  {0, 0, 0},     {0, 0, 128},     {0, 0, 255},     {0, 128, 0},     {0, 255, 0},
    {0, 255, 255}, {128, 0, 0},   {255, 0, 0},     {255, 0, 255},   {128, 128, 0},   {255, 255, 0},
    {32, 32, 32},  {192, 192, 192}, {128, 128, 128}, {255, 255, 255}, {220, 220, 220}, {84, 84, 84},
};

uint8_t g_clr[CLR_CNT];
sts_page_data* g_data = nullptr;

struct layout {
  int16_t lbl_x[4], lbl_y[4], val_x[4], val_y[4];
  int16_t sts_x, sts_y;
};
const layout BAR = {{4, 127, 250, 373}, {22, 22, 22, 22}, {35, 158, 281, 404}, {22, 22, 22, 22}, 248, 48};
const layout BAR_WIDE = {{7, 124, 241, 358}, {19, 19, 19, 19}, {41, 158, 275, 390}, {19, 19, 19, 19}, 607, 20};
// Slot 0 is not shown and slot 1 hidden; slots 2 and 3 show settings 6 and 7.
const layout PRIMARY = {{0, 7, 288, 398}, {22, 22, 22, 22}, {0, 41, 322, 432}, {22, 22, 22, 22}, 0, 0};

// The two navigation status text fields of the primary role: the first shows the navigation's
// status texts, the second the vertical advisories (top and bottom of descent).
constexpr uint32_t NAV_STS_STYLE = 0x91EC;
const nav_sts_fld_desc NAV_STS_FLD[2] = {{STS_FLD_NAV_STS_TXT, NAV_STS_STYLE, 0, 0, 0},
                                         {STS_FLD_NAV_STS_TXT, NAV_STS_STYLE, 0, 1, 0}};
const uint32_t NAV_STS_POS[2] = {139u | 21u << 16, 387u | 21u << 16};

// Gives a message to both fields; their draw and update messages carry the vertical state.
void nav_sts_flds(cdp_ctx* ctx, uint16_t op, uint8_t vert_state) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = op;
  m.data[0] = vert_state;
  for (uint32_t i = 0; i < 2; ++i) cdp_fld_nav_sts_txt(ctx, &NAV_STS_FLD[i], &NAV_STS_POS[i], nullptr, &m);
}

bool primary_role() { return (SYS_get_this_lru() & LRU_FLIGHT) != 0 || SYS_get_state() == STATE_REVERSION; }

uint8_t ftr(uint32_t item) {
  uint8_t rec[4] = {};
  sys_usr_ftr_get(item, rec);
  return rec[0];
}

void set_window(cdp_ctx* ctx, sts_page_data* d) {
  d->size2 = SYS_get_dspl_size() == 2;
  const bool wide = d->size2 && !d->primary;
  d->w = static_cast<int16_t>(wide ? STS_W_WIDE : STS_W);
  d->h = static_cast<int16_t>(wide ? STS_H_WIDE : STS_H);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, d->w, d->h, CDP_WND_SCREEN_BM);
  sts_make_window(ctx, d->w);
}

void read_kinds(sts_page_data* d) {
  const uint32_t first = d->primary ? 4 : 0;
  for (uint32_t i = 0; i < 4; ++i) {
    d->kinds[i] = usr_set_get_u8(first + i);
    if (d->kinds[i] >= STS_KINDS) d->kinds[i] = STS_XTK;
    d->vals[i].kind = d->kinds[i];
    d->labels[i] = sts_kind_lbl(d->kinds[i]);
  }
}

void apply_layout(sts_page_data* d) {
  const layout& l = d->primary ? PRIMARY : (d->w == STS_W_WIDE ? BAR_WIDE : BAR);
  for (uint32_t i = 0; i < 4; ++i) {
    d->lbl_x[i] = l.lbl_x[i];
    d->lbl_y[i] = l.lbl_y[i];
    d->val_x[i] = l.val_x[i];
    d->val_y[i] = l.val_y[i];
    d->slot_shown[i] = !d->primary || i >= 2;
  }
}

// Variable 0 is the status text's id, variable 1 the 40-byte text after it.
void status_text(sts_page_data* d) {
  uint16_t id = TXT_EMPTY;
  char title[STS_VAR_TITLE + 8] = {};
  sys_usr_var_ctrl(VAR_STS_1, &id);
  sys_usr_var_ctrl(VAR_STS_2, title);
  title[STS_VAR_TITLE - 1] = 0;
  const char* a = TXT_get_string(id);
  if (id == TXT_EMPTY)
    snprintf(d->status, sizeof d->status, "%s", a ? a : "");
  else
    snprintf(d->status, sizeof d->status, "%s - %s", a ? a : "", title);
  d->status_shown = !d->primary && d->status[0] != 0;
}

// The active "to" waypoint's identifier; on a route (not a direct-to off it) with a valid
// waypoint, a blank and the active leg's fix description follow.
void active_leg(sts_page_data* d) {
  NAV_get_state(&d->nav);
  char id[sizeof d->nav.ident + 1] = {};
  memcpy(id, d->nav.ident, sizeof d->nav.ident);
  const char* desc = nullptr;
  if (d->nav.to_wpt != WPT_NONE && d->nav.rte_state != RTE_DTO_OFF)
    desc = cdp_fpl_leg_fix_desc_txt(ACTV_RTE, d->nav.actv_leg);
  if (desc)
    snprintf(d->leg, sizeof d->leg, "%s %s", id, desc);
  else
    snprintf(d->leg, sizeof d->leg, "%s", id);
  d->leg_shown = d->primary && id[0] != 0;
}

// ---- drawing ----

const uint8_t* font(uint32_t cap) { return FNT_get_fnt_hdr(FNT_pick_font(1252, static_cast<int32_t>(cap), 0)); }

void text(GFX_ctx* c, const uint8_t* f, const char* s, int16_t x, int16_t y, uint8_t clr) {
  if (!f || !s || !*s) return;
  c->fg_color = g_clr[clr < CLR_CNT ? clr : 15];
  c->cur_x = x;
  c->cur_y = y;
  GFX_text(c, f, s, 0, TEXT_START);
}

void fill(GFX_ctx* c, int16_t x, int16_t y, int16_t w, int16_t h, uint8_t clr) {
  c->fill_mode = 3;
  c->fill_fg = g_clr[clr];
  GFX_fill_rect(c, x, y, w, h);
}

void frame(GFX_ctx* c, int16_t x, int16_t y, int16_t w, int16_t h, uint8_t clr) {
  c->line_mode = 3;
  c->fg_color = g_clr[clr];
  GFX_rectangle(c, x, y, w, h, 0);
}

// Where an item's text starts, by the alignment of its style (bits 14 and 15): below 0x4000 at
// its place, from 0x8000 to 0xBFFF centred on it, otherwise ending at it. So a mode stands centred
// on its place and the vertical reference ends where the armed modes begin.
int16_t item_x(const uint8_t* f, const sts_afcs_item& it) {
  if (!f || it.style < 0x4000) return it.x;
  const int32_t w = GFX_text_width(f, it.text, 0);
  const bool centred = it.style >= 0x8000 && it.style <= 0xBFFF;
  return static_cast<int16_t>(it.x - (centred ? w / 2 : w));
}

void draw_item(GFX_ctx* c, const uint8_t* f, const sts_afcs_item& it, uint8_t phase) {
  if (!it.shown || !it.text[0]) return;
  if (!it.steady && !it.visible && !phase) return;
  text(c, f, it.text, item_x(f, it), it.y, it.color);
}

void draw(cdp_ctx* ctx, sts_page_data* d) {
  GFX_ctx* c = &ctx->cnvs;
  GFX_set_clip(c, 0, 0, d->w, d->h);
  fill(c, 0, 0, d->w, d->h, 1);
  const bool wide = d->w == STS_W_WIDE;
  if (wide) {
    frame(c, 470, -1, 276, 28, 15);
    frame(c, -1, -1, 472, 28, 15);
  } else {
    frame(c, -1, -1, 497, 29, 15);
    frame(c, -1, 27, 497, 29, 15);
  }
  const uint8_t* f = font(wide ? 9 : 11);
  const uint8_t val_clr = d->degraded ? 11 : 9;
  char buf[32];
  for (uint32_t i = 0; i < 4; ++i) {
    if (!d->slot_shown[i]) continue;
    text(c, f, d->labels[i], d->lbl_x[i], d->lbl_y[i], 15);
    sts_fmt_val(&d->vals[i], buf, sizeof buf);
    const bool plain = d->kinds[i] == STS_DTK || d->kinds[i] == STS_TAS;
    text(c, f, buf, d->val_x[i], d->val_y[i], plain ? 9 : val_clr);
  }
  if (d->status_shown) {
    const int32_t tw = f ? GFX_text_width(f, d->status, 0) : 0;
    text(c, f, d->status, static_cast<int16_t>(wide ? 607 - tw / 2 : 248 - tw / 2), wide ? 20 : 48, 15);
  }
  if (d->primary) {
    c->line_mode = 3;
    fill(c, 278, 0, 1, 28, 15);
    if (d->leg_shown) text(c, f, d->leg, 139, 23, 9);
    nav_sts_flds(ctx, CDP_FLD_EV_DRAW, d->vert_sts);
    if (d->ap_kind == 0) {
      const sts_afcs_item* row[] = {&d->lat_armed, &d->lat_actv, &d->ap, &d->cpl, &d->yd, &d->csc,
                                    &d->vref, &d->vert_actv, &d->vert_arm1, &d->vert_arm2};
      for (const sts_afcs_item* it : row) draw_item(c, f, *it, cdp_dspl_flash_on());
      fill(c, 125, 27, 1, 29, 15);
      if (d->ftr75 == 1) {
        fill(c, 148, 27, 1, 29, 15);
        fill(c, 286, 27, 1, 29, 15);
      }
      fill(c, 216, 27, 1, 29, 15);
    } else if (d->ap_kind == 1) {
      for (const sts_afcs_item& it : d->bits) draw_item(c, f, it, cdp_dspl_flash_on());
    } else if (d->msg.shown) {
      const char* m = TXT_get_string(TXT_MSG);
      const int32_t tw = f && m ? GFX_text_width(f, m, 0) : 0;
      text(c, f, m, static_cast<int16_t>(248 - tw / 2), 50, d->msg_bytes[0] == 2 ? 15 : 11);
    }
  }
  c->dirty = 1;
  ctx->redraw = 1;
}

// ---- messages ----

void create(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<sts_page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(sts_page_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  g_data = d;
  d->primary = primary_role();
  d->link = iohub_cnfg_is_lnk_cnfgd(3) || iohub_cnfg_is_lnk_cnfgd(5);
  d->ftr75 = ftr(FTR_75);
  set_window(ctx, d);
  read_kinds(d);
  apply_layout(d);
  cdp_fld_sts_nav_reset(&d->cache);
  const uint32_t now = tsk_usr_get_timer();
  cdp_pg_sts_afcs_init(d, now);
  cdp_main_set_page_tick(ctx, p, STS_TICK_MS);
  nav_sts_flds(ctx, CDP_FLD_EV_OPEN, 0);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, sts_page_data* d) {
  const uint32_t now = tsk_usr_get_timer();
  d->degraded = nav_intf_get_aux_flag() != 0;
  const uint8_t was = d->primary;
  d->primary = primary_role();
  if (d->primary != was) set_window(ctx, d);
  read_kinds(d);
  apply_layout(d);
  if (d->primary) {
    active_leg(d);
    // No part of this build produces the vertical-navigation advisories: none is active.
    d->vert_sts = STS_VERT_NONE;
    if (sts_tod_bod_active(d->vert_sts)) d->leg_shown = 0;
  } else {
    d->leg_shown = 0;
    sts_afcs_item* items[] = {&d->ap, &d->yd, &d->csc, &d->cpl, &d->lat_armed, &d->lat_actv,
                              &d->vert_actv, &d->vert_arm1, &d->vert_arm2, &d->vref, &d->msg};
    for (sts_afcs_item* it : items) it->shown = 0;
    for (sts_afcs_item& it : d->bits) it.shown = 0;
  }
  for (uint32_t i = 0; i < 4; ++i)
    if (d->slot_shown[i]) cdp_fld_sts_nav_get(&d->cache, &d->vals[i], now);
  status_text(d);
  if (d->primary) cdp_pg_sts_afcs(d, now);
  draw(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" {

sts_page_data* cdp_pg_sts_data(void) { return g_data; }

bool sts_tod_bod_active(uint8_t vert_state) {
  char text[NAV_STS_TXT_SIZE];
  return nav_sts_txt(&NAV_STS_FLD[1], vert_state, text) != NAV_STS_NONE;
}

void cdp_pg_sts_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) {
    create(ctx);
    return;
  }
  auto* d = static_cast<sts_page_data*>(ctx->cur ? ctx->cur->data : nullptr);
  if (!d) return;
  switch (op) {
    case CDP_OP_UPDATE:
      update(ctx, d);
      break;
    case CDP_OP_TITLE:
      cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_BLINK_ON:
    case CDP_OP_BLINK_OFF:
      if (d->primary) nav_sts_flds(ctx, op, d->vert_sts);
      draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    default:
      break;
  }
}

void sts_one_time_init(void) {
  g_data = nullptr;
  for (uint32_t i = 0; i < CLR_CNT; ++i) g_clr[i] = hwm_usr_get_color(RGB[i][0], RGB[i][1], RGB[i][2]);
}

}  // extern "C"
