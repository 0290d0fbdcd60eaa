// The MOQ CONFIGURATION page: for each of the two integrated avionics units that run the flight
// control system, whether an autopilot disconnect also removes the flight director and which servo
// or trim adapter is fitted in each of the six axes, SET beside ACTIVE. A choice from a list is
// stored at once as the unit's 16-byte flight-control record (item 8); SET>ACTV and ACTV>SET move
// the unit's whole parameter set.
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_moq.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iop_pxo_cnfg_intf.h"
#include "sys_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_moq";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  FLD_STYLE = 0x1026,
  VAL_STYLE = 0x201026,
  PRGRS_CNFG = 1,
  SIDE_SET = 1,
  SKEYS = 2,
  SK_USABLE = 0,
  SK_LOCKED = 1,
  FLAG_SHOWN = 2,
  FLAG_EDIT = 3,
  LIST_W = 180,
};
enum : uint16_t { OP_CHOICE = 0x8047, TXT_SET_ACTV = 1428, TXT_ACTV_SET = 1429 };
constexpr uint8_t PRODUCT[CFG_MOQ_UNITS] = {6, 7};
const char* const UNIT_TXT[CFG_MOQ_UNITS] = {"PXO 1", "PXO 2"};
const char* const AP_FD_TXT[2] = {"NO", "YES"};
const char* const SERVO_TXT[CFG_MOQ_SERVOS] = {"NONE", "KRU60", "KRU65", "VUK30", "EMB500 TRIM"};
const char* const ROW_LBL[CFG_MOQ_ROWS] = {"AP DISC REMOVES FD", "PITCH SERVO",      "ROLL SERVO",     "YAW SERVO",
                                           "PITCH TRIM SERVO",   "ROLL TRIM SERVO", "YAW TRIM SERVO"};
constexpr int16_t SET_X = 258, ACTV_X = 458, ROW_Y0 = 163, ROW_DY = 30;

#pragma pack(push, 1)
struct list_fld {
  cdp_fld_pick_list_desc d;
  uint32_t pos;
};
#pragma pack(pop)

uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }
cfg_moq_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_moq_data*>(ctx->cur->data) : nullptr; }
int16_t row_y(uint32_t r) { return int16_t(ROW_Y0 + ROW_DY * int32_t(r)); }

// The record byte, code list and its length of row r.
uint32_t row_ofs(uint32_t r) { return r == 0 ? uint32_t(CFG_MOQ_OFS_AP_FD) : CFG_MOQ_OFS_SERVO + (r - 1); }
const char* const* row_items(uint32_t r) { return r == 0 ? AP_FD_TXT : SERVO_TXT; }
uint16_t row_cnt(uint32_t r) { return r == 0 ? 2 : uint16_t(CFG_MOQ_SERVOS); }

uint8_t* put_list(uint8_t* at, int16_t x, int16_t y, int16_t cnt, const char* const* items) {
  list_fld f;
  memset(&f, 0, sizeof f);
  f.d = {0x42, FLD_STYLE, 0, 0, int16_t(LIST_W), cnt, 0, items, 0};
  f.pos = pos_word(x, y);
  memcpy(at, &f, sizeof f);
  return at + sizeof f;
}

void build_fields(cfg_moq_data* d) {
  uint8_t* at = put_list(d->fields, 27, 64, int16_t(CFG_MOQ_UNITS), UNIT_TXT);
  for (uint32_t r = 0; r < CFG_MOQ_ROWS; ++r) at = put_list(at, SET_X, row_y(r), int16_t(row_cnt(r)), row_items(r));
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, sizeof end);
}

// ---- the copies ----

// Both units' SET records; the chosen unit's rows into its fields. A list edits through its
// pop-up page and is stored at once, so the field under the cursor follows the record too.
void read_set(cfg_moq_data* d) {
  for (uint32_t u = 0; u < CFG_MOQ_UNITS; ++u) {
    uint8_t rec[CFG_MOQ_REC];
    if (!iohub_cnfg_mngr_call_prod_hndlr(PRODUCT[u], SIDE_SET, CFG_MOQ_ITEM, nullptr, rec, sizeof rec)) continue;
    memcpy(d->set[u], rec, sizeof rec);
    d->set_ok[u] = 1;
  }
  for (uint32_t r = 0; r < CFG_MOQ_ROWS; ++r) d->set_idx[r] = cfg_moq_index_of(r, d->set[d->unit][row_ofs(r)]);
}

// The chosen unit's ACTIVE record; a column that goes is wiped with a full redraw.
void read_active(cdp_ctx* ctx, cfg_moq_data* d) {
  uint8_t rec[CFG_MOQ_REC];
  const uint8_t was = d->active_ok;
  d->active_ok = iop_pxo_cnfg_get_fc_rec(d->unit, rec) ? 1 : 0;
  if (!d->active_ok) {
    if (was) ctx->cur->full_fill = 1;
    return;
  }
  memcpy(d->active, rec, sizeof rec);
  for (uint32_t r = 0; r < CFG_MOQ_ROWS; ++r) d->actv_idx[r] = cfg_moq_index_of(r, d->active[row_ofs(r)]);
}

// The chosen unit's fields are choosable only once its SET record has been read: a record never
// read is never written back.
void set_flags(cdp_page_inst* p, const cfg_moq_data* d) {
  p->fld_flags[CFG_MOQ_FLD_UNIT] = FLAG_EDIT;
  for (uint32_t f = CFG_MOQ_FLD_AP_FD; f < CFG_MOQ_FLDS; ++f) p->fld_flags[f] = d->set_ok[d->unit] ? FLAG_EDIT : FLAG_SHOWN;
  if (p->fld_sel < CFG_MOQ_FLDS && !(p->fld_flags[p->fld_sel] & 1)) p->fld_sel = CDP_FLD_NONE;
}

// ---- drawing ----

void draw_static(cdp_ctx* ctx) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "MOQ CONFIGURATION", 0);
  cfg_pg_draw_box(ctx, 19, 32, 238, 50, "SELECT PXO UNIT");
  cfg_pg_draw_box(ctx, 19, 101, 986, 290, "CONFIGURATION");
  cfg_pg_draw_text(ctx, SET_X, 133, LBL_STYLE, "SET", 0);
  cfg_pg_draw_text(ctx, ACTV_X, 133, LBL_STYLE, "ACTIVE", 0);
  for (uint32_t r = 0; r < CFG_MOQ_ROWS; ++r) cfg_pg_draw_text(ctx, 38, row_y(r), LBL_STYLE, ROW_LBL[r], 0);
}

void draw(cdp_ctx* ctx, cfg_moq_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (p->full_fill) {
    draw_static(ctx);
    p->full_fill = 0;
  }
  if (d->active_ok)
    for (uint32_t r = 0; r < CFG_MOQ_ROWS; ++r)
      cfg_pg_draw_text(ctx, ACTV_X, row_y(r), VAL_STYLE, row_items(r)[d->actv_idx[r]], int16_t(LIST_W));
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->cnvs.dirty = 1;
}

// ---- softkeys and lockout ----

void init_skeys(cdp_ctx* ctx, cfg_moq_data* d) {
  const cdp_skey_row rows[SKEYS] = {
      {int16_t(TXT_SET_ACTV), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 1, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
      {int16_t(TXT_ACTV_SET), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 2, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
  };
  cdp_skey_init_page(ctx, rows, SKEYS, 0, 0);
  for (uint32_t r = 0; r < SKEYS; ++r) d->skey_state[r] = rows[r].state;
}

void apply_lockout(cdp_ctx* ctx, cfg_moq_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (cdp_cnfg_is_in_air_lockout()) {
    if (p->fld_sel != CDP_FLD_NONE && p->fld_sel != CFG_MOQ_FLD_UNIT) {
      p->fld_sel = CDP_FLD_NONE;
      p->fld_sel_aux = 0;
    }
    cdp_skey_set_state(ctx, CFG_UNIT_SK_SET_ACTV, SK_LOCKED);
    cdp_skey_set_state(ctx, CFG_UNIT_SK_ACTV_SET, SK_LOCKED);
    return;
  }
  for (uint8_t r = 0; r < SKEYS; ++r) cdp_skey_set_state(ctx, r, d->skey_state[r]);
}

// ---- the handlers ----

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_moq_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_moq_data), CFG_MOQ_FLDS));
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  cdp_main_set_page_tick(ctx, p, CFG_UNIT_UPDATE_MS);
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  p->fld_state[CFG_MOQ_FLD_UNIT] = &d->unit;
  for (uint32_t r = 0; r < CFG_MOQ_ROWS; ++r) p->fld_state[CFG_MOQ_FLD_AP_FD + r] = &d->set_idx[r];
  p->fld_sel = CDP_FLD_NONE;
  p->fld_sel_aux = 0;
  init_skeys(ctx, d);
  SYS_set_skey_blt(1);
  read_set(d);
  read_active(ctx, d);
  set_flags(p, d);
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, cfg_moq_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (ctx->top == p) {
    read_set(d);
    read_active(ctx, d);
    set_flags(p, d);
  }
  apply_lockout(ctx, d);
  if (ctx->top == p) draw(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t k = uint16_t(ctx->msg->data[2] | ctx->msg->data[3] << 8);
  if (cdp_cnfg_is_in_air_lockout() && p->fld_sel != CDP_FLD_NONE && (k == CDP_KEY_ENT || k == CDP_KEY_FMS_CRSR)) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  cdp_pg_fld_key_hndlr(ctx);
}

// The chosen code into the unit's SET record, stored at once as item 8.
void store_row(cdp_ctx* ctx, cfg_moq_data* d, uint32_t r) {
  const uint32_t u = d->unit;
  if (!d->set_ok[u]) return;
  d->set[u][row_ofs(r)] = uint8_t(d->set_idx[r]);
  iohub_cnfg_mngr_send_action4(PRODUCT[u], SIDE_SET, CFG_MOQ_ITEM, nullptr, d->set[u], CFG_MOQ_REC);
  cdp_cnfg_open_prgrs(ctx, PRGRS_CNFG, 0, "", 0.0f, nullptr);
}

void choice(cdp_ctx* ctx, cfg_moq_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint8_t sel = p->fld_sel;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (sel == CDP_FLD_NONE) return;
  if (sel >= CFG_MOQ_FLDS) {
    UTL_rpt_err(SRC, __LINE__, 0, "list result for another field");
    return;
  }
  cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (sel == CFG_MOQ_FLD_UNIT) {
    if (d->unit >= CFG_MOQ_UNITS) d->unit = 0;
    read_set(d);
    read_active(ctx, d);
    set_flags(p, d);
    p->full_fill = 1;
    cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
    return;
  }
  const uint32_t r = sel - CFG_MOQ_FLD_AP_FD;
  if (d->set_idx[r] >= row_cnt(r)) d->set_idx[r] = 0;
  store_row(ctx, d, r);
}

void skey(cdp_ctx* ctx) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t r = ctx->msg->data[0];
  if (cdp_cnfg_is_in_air_lockout() && (r == CFG_UNIT_SK_SET_ACTV || r == CFG_UNIT_SK_ACTV_SET)) return;
  if (!cdp_pg_cnfg_prompt_set_actv(ctx, r, CFG_UNIT_Q_ACTV, CFG_UNIT_Q_COPY)) UTL_rpt_err(SRC, __LINE__, 0, "softkey row");
}

void answer(cdp_ctx* ctx, cfg_moq_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t q = ctx->msg->data[1];
  if (q != CFG_UNIT_Q_ACTV && q != CFG_UNIT_Q_COPY) {
    UTL_rpt_err(SRC, __LINE__, 0, "question number");
    return;
  }
  cdp_pg_cnfg_answer_set_actv(ctx, PRODUCT[d->unit < CFG_MOQ_UNITS ? d->unit : 0], CFG_UNIT_ITEM_ALL, CFG_UNIT_Q_ACTV,
                              CFG_UNIT_Q_COPY);
}

}  // namespace

extern "C" {

uint16_t cfg_moq_index_of(uint32_t r, uint8_t code) {
  if (r >= CFG_MOQ_ROWS) return 0;
  return code < row_cnt(r) ? code : 0;
}

void cdp_pg_cnfg_moq_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cfg_moq_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx); break;
    case OP_CHOICE: choice(ctx, d); break;
    case CDP_OP_SKEY_PRESS: skey(ctx); break;
    case CDP_OP_CONFIRM_RESULT: answer(ctx, d); break;
    case CDP_OP_CLOSE: cdp_pg_close_hndlr(ctx); break;
    default: break;
  }
}

}  // extern "C"
