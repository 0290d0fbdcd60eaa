// What the data concentrators' configuration pages share with the other unit table pages: the
// unit table, the pop-up text list that a table cell opens under itself, and the timed progress
// of a nonvolatile-memory clear.
#include <cstring>

#include "cdp_fld_sel.h"
#include "cfgdisp.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_qun.h"

namespace {

enum : uint32_t { FLD_STYLE = 0x1026, ROW_TOP = 18, ROW_BELOW = 4 };
constexpr uint8_t PRODUCT[CFG_QUN_UNITS] = {25, 26};
constexpr uint32_t PRESENT[CFG_QUN_UNITS] = {0x1000, 0x2000};
const char CLR_UNCONFIRMED[] = "Clear sent, not confirmed by the unit";
static_assert(sizeof CLR_UNCONFIRMED <= CFG_QUN_PRGRS_TEXT);
// An unconfirmed clear ends below the progress page's "COMPLETE" mark.
constexpr float CLR_UNCONFIRMED_VALUE = 0.98f;

}  // namespace

extern "C" {

const char* const cfg_qun_unit_txt[CFG_QUN_UNITS] = {"QUN1", "QUN2"};

uint8_t cfg_qun_product(uint32_t unit) { return unit < CFG_QUN_UNITS ? PRODUCT[unit] : PRODUCT[0]; }
uint32_t cfg_qun_present_bit(uint32_t unit) { return unit < CFG_QUN_UNITS ? PRESENT[unit] : 0; }

void cfg_qun_open_list(cdp_ctx* ctx, uint8_t* desc_buf, const char* const* items, uint16_t cnt, uint16_t* sel,
                       int16_t x, int16_t y, int16_t w) {
  cfg_list_b_desc desc;
  memset(&desc, 0, sizeof desc);
  desc.type = CFG_LIST_CODE_B;
  desc.style = FLD_STYLE;
  desc.count = cnt;
  desc.items = items;
  static_assert(sizeof desc <= CFG_QUN_LIST_DESC);
  memcpy(desc_buf, &desc, sizeof desc);
  cdp_fld_sel_open_msg m;
  memset(&m, 0, sizeof m);
  m.op = CFG_OP_LIST_B;
  m.desc = desc_buf;
  m.state = sel;
  m.kind = CFG_LIST_CODE_B;
  m.hndlr = cdp_main_hndlr_ref(ctx->cur->handler);
  const int16_t rect[4] = {x, int16_t(y - ROW_TOP), int16_t(x + w), int16_t(y + ROW_BELOW)};
  for (int i = 0; i < 4; ++i) m.rect[i] = int16_t(rect[i] + (i % 2 ? ctx->cur->y : ctx->cur->x));
  cdp_main_send_msg_first(ctx, &m, sizeof m);
  ctx->cur->pop_open = 1;
  cdp_main_goto_page(ctx, 0, cfg_page_tbl[CFG_ROW_LIST_B].handler, 0);
}

cfg_qun_clr_step cfg_clr_progress(uint32_t elapsed_ms, uint32_t total_ms, const char* text) {
  if (elapsed_ms <= total_ms)
    return {CFG_PRGRS_OWN, CFG_PRGRS_F_TEXT, total_ms ? float(elapsed_ms) / float(total_ms) : 1.0f, text, 0};
  return {CFG_PRGRS_OWN_END, uint16_t(CFG_PRGRS_F_TEXT | CFG_PRGRS_F_INCOMPLETE), CLR_UNCONFIRMED_VALUE, CLR_UNCONFIRMED, 1};
}

}  // extern "C"
