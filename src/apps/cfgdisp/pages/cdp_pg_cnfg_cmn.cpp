// What the system pages of configuration mode share: the nine units with their labels and LRU
// bits, the units online, the common close, draw, swallow and list-key handlers of the
// configuration pages, the
// drawing helpers of their frames (texts, titled boxes, indicators) and the unlock sequence of
// the in-air lockout.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_pal.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cfgdisp_pages.h"
#include "sys_usr.h"
#include "hwm_hsdb_pvg.h"

namespace {

enum : uint32_t { PAGE_CLR = 1, BOX_LINE_CLR = 15, IND_SIZE = 12, CAPTION_STYLE = 0x098F };
constexpr int16_t CAPTION_INSET = 12;

uint16_t g_unlock[CFG_UNLOCK_KEYS];
bool g_unlock_set = false;

uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

}  // namespace

extern "C" {

const cfg_sys_unit cfg_sys_units[CFG_SYS_UNIT_CNT] = {
    {"MFD1", 0x4},    {"PFD1", 0x1},    {"PFD2", 0x2},     {"PXO1", 0x100}, {"PXO2", 0x200},
    {"QUN1", 0x1000}, {"QUN2", 0x2000}, {"WYK12", 0x800}, {"DRU", 0x400},
};

uint32_t cfg_sys_lrus_online(void) { return HWM_pvg_hsdb_get_lrus_online() | SYS_get_this_lru(); }

void cfg_sys_states_of(uint32_t bits, uint16_t* states) {
  for (uint32_t i = 0; i < CFG_SYS_UNIT_CNT; ++i) states[i] = (bits & cfg_sys_units[i].bit) ? CFG_IND_ON : CFG_IND_OFF;
}

void cdp_pg_close_hndlr(cdp_ctx* ctx) {
  SYS_set_skey_blt(0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void cdp_pg_redraw_hndlr(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  if (p) {
    p->full_fill = 1;
    cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void cdp_pg_swallow_hndlr(cdp_ctx* ctx) { ctx->dspch_state = CDP_DSPCH_HANDLED; }

// With a field selected the inner knob moves as the outer one; a key the page has not handled
// then goes to the field, whose answer is the dispatch state.
void cdp_pg_list_key_hndlr(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  if (!p || ctx->dspch_state == CDP_DSPCH_HANDLED) return;
  cdp_msg m = *ctx->msg;
  const uint16_t code = uint16_t(m.data[2] | m.data[3] << 8);
  if (p->fld_sel != CDP_FLD_NONE && code == CDP_KEY_FMS_VAL) {
    m.data[2] = CDP_KEY_FMS_CRSR;
    m.data[3] = 0;
  }
  ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, p, &m);
}

void cfg_pg_draw_text(cdp_ctx* ctx, int16_t x, int16_t y, uint32_t style, const char* text, int16_t box_w) {
  cdp_fld_txt_desc d{};
  d.type = 0x54;
  d.style = style | CDP_STYLE_READ_ONLY;
  d.box_w = box_w;
  const uint32_t pos = pos_word(x, y);
  cdp_fld_draw_txt(ctx, &d, &pos, text ? text : "");
}

void cfg_pg_draw_box(cdp_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h, const char* caption) {
  GFX_ctx* c = &ctx->cnvs;
  {
    cdp_fld_cnvs_keep keep(c);
    cdp_fld_set_outline(c, cdp_fld_pal(BOX_LINE_CLR), cdp_fld_pal(BOX_LINE_CLR));
    GFX_rectangle(c, x, y, w, h, 2);
  }
  if (caption && *caption) cfg_pg_draw_text(ctx, int16_t(x + CAPTION_INSET), y, CAPTION_STYLE, caption, 0);
}

void cfg_pg_draw_ind(cdp_ctx* ctx, int16_t x, int16_t y, uint16_t code) {
  cdp_fld_box_pal_draw(ctx, x, y, IND_SIZE, IND_SIZE, code);
}

void cfg_pg_clear(cdp_ctx* ctx) {
  const cdp_page_inst* p = ctx->cur;
  if (!p) return;
  GFX_ctx* c = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(c);
  cdp_fld_set_all(c, cdp_fld_pal(PAGE_CLR));
  GFX_fill_rect(c, 0, 0, p->w, p->h);
}

void cdp_cnfg_set_unlock_seq(const char* text) {
  g_unlock_set = false;
  if (!text) return;
  uint16_t keys[CFG_UNLOCK_KEYS];
  const char* at = text;
  for (uint32_t i = 0; i < CFG_UNLOCK_KEYS; ++i) {
    char* end = nullptr;
    const long v = strtol(at, &end, 10);
    if (end == at || v < 0 || v > 0x3FFF) return;
    keys[i] = uint16_t(v);
    at = end;
    if (i + 1 < CFG_UNLOCK_KEYS) {
      if (*at != ',') return;
      ++at;
    }
  }
  if (*at != 0) return;
  memcpy(g_unlock, keys, sizeof keys);
  g_unlock_set = true;
}

bool cdp_cnfg_get_unlock_seq(uint16_t out[CFG_UNLOCK_KEYS]) {
  if (!g_unlock_set) return false;
  memcpy(out, g_unlock, sizeof g_unlock);
  return true;
}

}  // extern "C"
