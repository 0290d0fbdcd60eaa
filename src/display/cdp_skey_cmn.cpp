// The press actions of the common standard softkeys: the CAS scroll keys, the checklist key, the
// map overlay keys with their stored record and the map views, the airway mode and the
// carbon-monoxide reset.
#include <cstring>

#include "cdp_fld_map.h"
#include "cdp_page_list.h"
#include "cdp_skey_std.h"
#include "iohub_pkt_intf.h"
#include "mpm_intf.h"
#include "reg_pvg.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

static const char SRC[] = "cdp_skey_cmn";

namespace {

enum : uint32_t {
  LINE_BAD_ROW = 559,
  CAS_TASK = 5,
  CAS_MS = 10000,
  OP_CAS_SCROLL = 0x8018,
  OVERLAY_BYTES = 8,
  CH_AIRWAYS = 17,
  PROP_AIRWAYS = 4,
};

struct overlay_key {
  uint8_t row, byte;
  uint16_t channel;
  uint8_t clears[2];   // rows turned off when this one is turned on (0: none)
};
const overlay_key KEYS[] = {
    {10, 4, 54, {0, 0}},  {11, 3, 52, {0, 0}},   {12, 2, 49, {15, 0}},
    {14, 5, 27, {15, 16}}, {15, 0, 36, {12, 14}}, {16, 6, 59, {14, 0}},
};

const overlay_key* key_of(uint8_t row) {
  for (const overlay_key& k : KEYS)
    if (k.row == row) return &k;
  return nullptr;
}

// A page without a map view (a title page) has the overlay keys too: there the keys keep only
// their record, as the map task has no view to take the setting.
void send_flag(uint16_t channel, uint8_t v) {
  if (cdp_fld_map_any_view()) mpm_intf_send_ctrl(channel, MPM_ALL_VIEWS, &v);
}

// The overlay key's new flag in the record and the views; turning one on turns its exclusive
// partners off in the rows, the record and the views.
void overlay_act(cdp_ctx* ctx, const overlay_key& k, uint8_t on) {
  static const uint8_t zero[OVERLAY_BYTES] = {};
  uint8_t rec[OVERLAY_BYTES] = {};
  REG_read_or_dflt(CDP_SKEY_TAG_OVERLAYS, rec, sizeof rec, zero);
  rec[k.byte] = on;
  const overlay_key* cleared[2] = {};
  uint32_t n = 0;
  if (on)
    for (uint8_t r : k.clears) {
      const overlay_key* c = r ? key_of(r) : nullptr;
      if (!c) continue;
      cdp_skey_set_sel(ctx, c->row, 0);
      if (rec[c->byte] != 0) cleared[n++] = c;
      rec[c->byte] = 0;
    }
  REG_write(CDP_SKEY_TAG_OVERLAYS, rec, sizeof rec);
  send_flag(k.channel, on);
  for (uint32_t i = 0; i < n; ++i) send_flag(cleared[i]->channel, 0);
}

// Next airway mode 0 -> 1 -> 2 -> 3 -> 0 from the map's own; nothing when the map does not say
// or has no view to say it.
void airways_act(cdp_ctx* ctx) {
  if (!cdp_fld_map_any_view()) return;
  uint8_t mode = 0;
  if (mpm_intf_get_view_prop(PROP_AIRWAYS, MPM_ALL_VIEWS, &mode) != MPM_OK) return;
  uint8_t next = mode >= 3 ? 0 : static_cast<uint8_t>(mode + 1);
  cdp_skey_set_airway_lbl(ctx, next);
  mpm_intf_send_ctrl(CH_AIRWAYS, MPM_ALL_VIEWS, &next);
}

// The CAS scroll message to the engine display and to the own queue.
void cas_scroll(cdp_ctx* ctx, uint8_t up) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = OP_CAS_SCROLL;
  m.data[0] = up;
  tsk_usr_send_msg(CAS_TASK, &m, CAS_MS, 1);
  cdp_main_send_msg(ctx, &m, sizeof m);
}

cdp_page_hndlr page_titled(const char* title) {
  for (uint32_t i = 0; i < CDP_PAGE_CNT; ++i)
    if (strcmp(cdp_page_list_rows[i].title, title) == 0) return cdp_app_page_hndlrs[i];
  return nullptr;
}

void checklist_act(cdp_ctx* ctx) {
  cdp_page_hndlr ckl = page_titled("CHECKLIST");
  if (ctx->top && ckl && ctx->top->handler == ckl)
    cdp_main_goto_page(ctx, -8, nullptr, 0);
  else if (ckl)
    cdp_main_goto_page(ctx, -7, ckl, 0);
}

}  // namespace

extern "C" void cdp_skey_cmn_act(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  const uint8_t row = ctx->msg->data[0];
  const uint8_t sel = ctx->msg->data[2];
  switch (row) {
    case 0: case 1: case 2: case 9: case 18:
      return;   // the level change is done
    case 3: case 7:
      cas_scroll(ctx, 1);
      return;
    case 4: case 8:
      cas_scroll(ctx, 0);
      return;
    case 5: case 6:
      checklist_act(ctx);
      return;
    case 13:
      airways_act(ctx);
      return;
    case 19:
      iohub_d_send_pkt336();
      return;
    default:
      break;
  }
  const overlay_key* k = key_of(row);
  if (!k) {
    UTL_rpt_err(SRC, LINE_BAD_ROW, UTL_RPT_FATAL, nullptr);
    return;
  }
  overlay_act(ctx, *k, sel ? 1 : 0);
}
