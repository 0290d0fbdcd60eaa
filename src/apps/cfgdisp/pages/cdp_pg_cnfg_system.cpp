// The SYSTEM CONFIGURATION page: which of the nine units the system is configured to have. A
// unit's toggle flips it between present and absent, "SET ONLN" takes the units online now; each
// change is stored at once with the configuration manager and the present set, and the page
// groups are enabled anew.
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_shell.h"
#include "iohub_cnfg_mngr_intf.h"
#include "sys_usr.h"
#include "utl_rpt.h"

namespace {

// Shows the nine units as toggle fields with a lamp beside each and keeps their states in the
// page's data block. OPEN builds the fields and reads the present set; UPDATE reads that set again
// and redraws. A toggle or the softkey changes the states, passes them through store and then
// draws. The store has to happen, because the next UPDATE takes the states from the present set
// and would undo a change that had not reached it. The in-air lockout blocks both ways of changing
// a state.
const char SRC[] = "cdp_pg_cnfg_system";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  ENTRY_STYLE = 0x1026,
  TXT_SET_ONLN = 3597,
  PROD_SYSTEM = 1,
  UNIT_SYSTEM = 14,
  FLD_X = 26,
};
enum : uint16_t { KEY_INNER = 56, KEY_OUTER = 57 };
constexpr int16_t IND_DX = 55, IND_DY = -10;
// Text base lines of the rows, in the order of cfg_sys_units. They fall into the four boxes as 3,
// 2, 2 and 2 rows, so a change of the unit order or of a row has to be matched in BOXES.
constexpr int16_t ROWS_Y[CFG_SYS_UNIT_CNT] = {64, 94, 124, 193, 223, 292, 322, 391, 421};

struct box {
  int16_t x, y, w, h;
  const char* caption;
};
constexpr box BOXES[] = {{19, 32, 986, 110, "KVRS PRESENT"},
                         {19, 161, 986, 80, "PXOS PRESENT"},
                         {19, 260, 986, 80, "QUNS PRESENT"},
                         {19, 359, 986, 80, "OTHER LRUS PRESENT"}};

#pragma pack(push, 1)
// A toggle-text field (a label of the page's text that takes ENT): type, frame byte, style, width, then its position.
struct toggle_fld {
  uint32_t type;
  uint8_t frame;
  uint8_t rsvd[3];
  uint32_t style;
  uint16_t box_w;
  uint8_t rsvd2[2];
  uint32_t pos;
};
#pragma pack(pop)
static_assert(sizeof(toggle_fld) == 20);

cfg_system_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_system_data*>(ctx->cur->data) : nullptr; }
uint16_t key_code(const cdp_msg* m) { return static_cast<uint16_t>(m->data[2] | m->data[3] << 8); }

// Packs one 20-byte record per unit and then the end marker, 9 * 20 + 4 = 184 bytes that the
// fields array must hold. Record i, label i and state i belong to the same unit.
void build_fields(cfg_system_data* d) {
  uint8_t* at = d->fields;
  for (uint32_t i = 0; i < CFG_SYS_UNIT_CNT; ++i) {
    toggle_fld f{};
    f.type = 0x61;
    f.frame = 0;
    f.style = ENTRY_STYLE;
    f.box_w = 0;
    // x takes the low half and y the high half: the first row, at 26 and 64, gives 0x0040001A.
    f.pos = uint32_t(FLD_X) | uint32_t(uint16_t(ROWS_Y[i])) << 16;
    memcpy(at, &f, sizeof f);
    at += sizeof f;
    d->lbl[i].ref = cfg_sys_units[i].label;
    d->lbl[i].flags = 0;
  }
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, 4);
}

uint32_t mask_of(const uint16_t* states) {
  uint32_t m = 0;
  for (uint32_t i = 0; i < CFG_SYS_UNIT_CNT; ++i)
    if (states[i] == CFG_IND_ON) m |= cfg_sys_units[i].bit;
  return m;
}

// Sends the complete mask rather than the one changed bit, so the states array must be up to date
// for every unit before the call. The groups are enabled last, after the new present set is in
// place.
void store(const cfg_system_data* d) {
  const uint32_t mask = mask_of(d->state);
  uint8_t block[4];
  memcpy(block, &mask, sizeof block);
  iohub_cnfg_mngr_send_action4(PROD_SYSTEM, 0, UNIT_SYSTEM, nullptr, block, sizeof block);
  SYS_set_lrus_present(mask);
  cdp_cnfg_set_grp_enbl();
}

void draw_frame(cdp_ctx* ctx) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "SYSTEM CONFIGURATION", 0);
  for (const box& b : BOXES) cfg_pg_draw_box(ctx, b.x, b.y, b.w, b.h, b.caption);
}

void draw(cdp_ctx* ctx, cfg_system_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (p->full_fill) {
    draw_frame(ctx);
    p->full_fill = 0;
  }
  // Under the lockout the cursor is not drawn, but fld_sel keeps its value, so the cursor is back
  // in its place once the lockout ends.
  const uint8_t crsr = cdp_cnfg_is_in_air_lockout() ? uint8_t(CDP_FLD_NONE) : p->fld_sel;
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, crsr);
  for (uint32_t i = 0; i < CFG_SYS_UNIT_CNT; ++i)
    cfg_pg_draw_ind(ctx, int16_t(FLD_X + IND_DX), int16_t(ROWS_Y[i] + IND_DY), d->state[i]);
  ctx->cnvs.dirty = 1;
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_system_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_system_data), CFG_SYS_UNIT_CNT));
  // Without a data block the page stays empty, and data_of then makes the handler ignore the later
  // messages.
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  for (uint32_t i = 0; i < CFG_SYS_UNIT_CNT; ++i) p->fld_state[i] = &d->lbl[i];
  const cdp_skey_row set_onln = {TXT_SET_ONLN, 0, CDP_SKEY_KIND_PLAIN, 0, 1, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0};
  cdp_skey_init_page(ctx, &set_onln, 1, 0, 0);
  SYS_set_skey_blt(1);
  cfg_sys_states_of(SYS_get_lrus_present(), d->state);
  p->fld_sel = CDP_FLD_NONE;
  p->full_fill = 1;
  draw(ctx, d);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key(cdp_ctx* ctx, cfg_system_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t k = key_code(ctx->msg);
  if (cdp_cnfg_is_in_air_lockout()) {
    // Only the knob turns pass, to step the pages.
    ctx->dspch_state = (k == KEY_INNER || k == KEY_OUTER) ? CDP_DSPCH_DELIVER : CDP_DSPCH_HANDLED;
    return;
  }
  // Taken before the field code runs, so the toggle goes to the unit that was selected when the
  // key arrived. CDP_FLD_NONE and other values past the last unit are stopped by the range test
  // below.
  const uint8_t sel = p->fld_sel;
  const uint8_t r = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  ctx->dspch_state = r;
  if (r != CDP_FLD_ENTERED || sel >= CFG_SYS_UNIT_CNT) return;
  d->state[sel] = d->state[sel] == CFG_IND_ON ? CFG_IND_OFF : CFG_IND_ON;
  store(d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  draw(ctx, d);
}

void skey(cdp_ctx* ctx, cfg_system_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (cdp_cnfg_is_in_air_lockout()) return;
  if (ctx->msg->data[0] != 0) {
    // A softkey this page does not have: reported, nothing changes.
    UTL_rpt_err(SRC, __LINE__, 0, "softkey index");
    return;
  }
  // Fills the states from the online mask with the same routine that open and UPDATE use for the
  // present mask.
  cfg_sys_states_of(cfg_sys_lrus_online(), d->state);
  store(d);
  draw(ctx, d);
}

}  // namespace

extern "C" void cdp_pg_cnfg_system_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  // Answered before the test of ctx->cur, since this message needs no open page.
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cfg_system_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
      cdp_pg_redraw_hndlr(ctx);
      break;
    case CDP_OP_UPDATE:
      cfg_sys_states_of(SYS_get_lrus_present(), d->state);
      draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY:
      key(ctx, d);
      break;
    case CDP_OP_SKEY_PRESS:
      skey(ctx, d);
      break;
    case CDP_OP_CLOSE:
      cdp_pg_close_hndlr(ctx);
      break;
    default:
      break;
  }
}
