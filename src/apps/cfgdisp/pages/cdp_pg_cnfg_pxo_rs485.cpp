// The PXO RS-485 CONFIGURATION page: the input and output format of the five RS-485 ports of one
// integrated avionics unit, SET beside ACTIVE with their status lamps, and the data of its clocked
// data interface. A choice goes to the configuration manager at once; SET>ACTV and ACTV>SET move
// the set between the system and the unit.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_list.h"
#include "cdp_fld_pal.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_pxo.h"
#include "cfgdisp_qun.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_tbls.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_unit_tbl.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iop_pxo_cnfg_intf.h"
#include "sys_usr.h"
#include "utl_rpt.h"

namespace {

// Shows the stored set beside the active copy and holds the view still while a change is under
// way. update re-reads the rows through refresh unless pop_open or busy is set: pop_open while the
// format list is up, busy from a write until an update finds another page on top. The table has a
// cursor of the page's own, a row in list.crsr and a direction in cell, which enter_table and
// step_cell keep and draw_rows, open_pop and choice use. A request to copy the whole set first
// asks a question, whose reply comes back to answer as a separate message.
const char SRC[] = "cdp_pg_cnfg_pxo_rs485";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  NAME_STYLE = 0x0826,
  VAL_STYLE = 0x201026,
  PRGRS_CNFG = 1,
  COPY_ACTIVE = 0,
  COPY_SET = 1,
  SIDE_IO = 1,
  SK_USABLE = 0,
  SK_LOCKED = 1,
  SKEYS = 2,
  FLAG_EDIT = 3,
  PORT_KIND_RS485 = 1,
  TBL_X = 38,
  TBL_Y = 195,
  ROW_H = 27,
  // One more than the five ports, so the list never has to scroll. draw_rows relies on this: it
  // places row i at TBL_Y + ROW_H * i without looking at list.first.
  VIS_ROWS = 6,
  NAME_W = 24,
  LAMP_DX = 65,
  IN_DX = 80,
  IN_ACTV_DX = 244,
  OUT_DX = 418,
  OUT_ACTV_DX = 582,
  CELL_W = 164,
  CLKD_Y = 461,
  PAGE_CLR = 1,
  RULE_CLR = 15,
  LAMP_SIZE = 12,
  PORT_ANY_IN = 2,               // "CHNL 3" takes every input format
  PORT_ANY_OUT = 4,              // "CHNL 5" every output format
};
constexpr int16_t LAMP_DY = -10;
enum : uint16_t { OP_CHOICE = 0x8047, OP_LIST_LEFT = 0x8044, TXT_SET_ACTV = 1428, TXT_ACTV_SET = 1429 };

const char* const UNIT_TXT[CFG_PXO_UNITS] = {"PXO1", "PXO2"};
// Indexed by the format code; the last entry stands for codes outside the range and for records
// that could not be read. is_external names codes by their place here, so the order must stay.
const char* const FRMT_TXT[CFG_PXO_RS485_FRMTS + 1] = {
    "OFF",          "ZOK 1",        "ZOK 2",        "ZOK 3",        "MOQ500",       "ADF 3502 1",  "ADF 3502 2", "S-TEC\xAE 55",
    "CLNS DME42 1", "CLNS DME42 2", "CLNS ADF60 1", "CLNS ADF60 2", "FLAP BUS 1",   "AFCS DEBUG",  "UNKNOWN"};
const char* const CLKD_TXT[CFG_PXO_CLKD_CODES + 1] = {"OFF", "DME KN63 1", "DME KN63 2", "UNKNOWN"};
const char* const PORT_NAME[CFG_PXO_RS485_PORTS] = {"CHNL 1", "CHNL 2", "CHNL 3", "CHNL 4", "CHNL 5"};

const cfg_name_item NAME_ITEM = {0x54, uint32_t(NAME_STYLE) | uint32_t(CDP_STYLE_READ_ONLY), int16_t(LAMP_DX - 4), 15, 0};

cfg_pxo_rs485_data* data_of(cdp_ctx* ctx) {
  return ctx->cur ? static_cast<cfg_pxo_rs485_data*>(ctx->cur->data) : nullptr;
}
uint16_t key_code(const cdp_msg* m) { return uint16_t(m->data[2] | m->data[3] << 8); }
// An index outside the table falls back to the first unit, so callers can use the result without a
// further test.
uint32_t unit_of(const cfg_pxo_rs485_data* d) { return d->unit < CFG_PXO_UNITS ? d->unit : 0; }
// Unit 0 is product 6 and unit 1 is product 7 for the configuration manager.
uint8_t product_of(uint32_t unit) { return uint8_t(6 + unit); }
bool locked() { return cdp_cnfg_is_in_air_lockout(); }

// The external DME and ADF formats, which only one port in each direction takes.
bool is_external(uint32_t code) { return code == 5 || code == 6 || (code >= 8 && code <= 11); }

void clkd_refresh(cfg_pxo_rs485_data* d) {
  uint8_t b = 0;
  // While busy, the field keeps the choice just made instead of jumping back to the stored value.
  // A stored code outside the list selects the last entry, "UNKNOWN".
  if (!d->busy) d->clkd = iop_pxo_cnfg_get_clkd(unit_of(d), COPY_SET, &b) && b < CFG_PXO_CLKD_CODES ? uint16_t(b) : uint16_t(CFG_PXO_CLKD_CODES);
  // The active copy is read even while busy; if it gives no answer the cell stays empty, unlike an
  // unlisted code, which reads "UNKNOWN".
  d->clkd_actv = iop_pxo_cnfg_get_clkd(unit_of(d), COPY_ACTIVE, &b) ? CLKD_TXT[b < CFG_PXO_CLKD_CODES ? b : 3] : "";
}

void refresh(cfg_pxo_rs485_data* d) {
  // Re-reading the rows during a write or under an open format list would change the cell that is
  // being chosen for.
  if (!d->busy && !d->pop_open) cfg_pxo_rs485_ports(unit_of(d), d->rows);
  clkd_refresh(d);
}

// ---- fields ----

uint8_t name_row(cdp_ctx* ctx, void* item, int32_t index) {
  char* out = static_cast<char*>(item);
  out[0] = 0;
  if (!data_of(ctx) || index < 0 || index >= int32_t(CFG_PXO_RS485_PORTS)) return 0;
  strncpy(out, PORT_NAME[index], 15);
  return 1;
}

// The fields go in the order unit, table, clocked data, which is the index that open uses for
// fld_state and fld_flags. The list field draws only the port names; lamps and formats come from
// draw_rows.
void build_fields(cfg_pxo_rs485_data* d) {
  uint8_t* at = cfg_put_pick_fld(d->fields, UNIT_TXT, int16_t(CFG_PXO_UNITS), 228, 27, 64);
  at = cfg_put_name_list(at, &NAME_ITEM, name_row, uint16_t(uint32_t(CDP_LIST_ROWS_ALL) | PAGE_CLR), VIS_ROWS, ROW_H, 0,
                         TBL_X, TBL_Y);
  at = cfg_put_pick_fld(at, CLKD_TXT, int16_t(CFG_PXO_CLKD_CODES + 1), CELL_W, 118, CLKD_Y);
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, 4);
  static_assert(2 * sizeof(cfg_pick_fld) + sizeof(cdp_fld_list_desc) + 8 <= sizeof(cfg_pxo_rs485_data::fields));
}

// ---- drawing ----

void draw_static(cdp_ctx* ctx) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "RS-485 CONFIGURATION", 0);
  cfg_pg_draw_box(ctx, 19, 32, 238, 50, "SELECT PXO UNIT");
  cfg_pg_draw_box(ctx, 19, 106, 986, 247, "RS-485");
  cfg_pg_draw_text(ctx, 38, 138, LBL_STYLE, "CHANNEL", 0);
  cfg_pg_draw_text(ctx, 118, 138, LBL_STYLE, "INPUT DATA", 0);
  cfg_pg_draw_text(ctx, 118, 163, LBL_STYLE, "SET", 0);
  cfg_pg_draw_text(ctx, 282, 163, LBL_STYLE, "ACTIVE", 0);
  cfg_pg_draw_text(ctx, 456, 138, LBL_STYLE, "OUTPUT DATA", 0);
  cfg_pg_draw_text(ctx, 456, 163, LBL_STYLE, "SET", 0);
  cfg_pg_draw_text(ctx, 620, 163, LBL_STYLE, "ACTIVE", 0);
  cfg_pg_draw_box(ctx, 19, 377, 986, 103, "CLOCKED DATA INTERFACE");
  cfg_pg_draw_text(ctx, 38, 409, LBL_STYLE, "CHANNEL", 0);
  cfg_pg_draw_text(ctx, 113, 409, LBL_STYLE, "INPUT/OUTPUT DATA", 0);
  cfg_pg_draw_text(ctx, 118, 434, LBL_STYLE, "SET", 0);
  cfg_pg_draw_text(ctx, 282, 434, LBL_STYLE, "ACTIVE", 0);
  cfg_pg_draw_text(ctx, 38, CLKD_Y, NAME_STYLE, "CHNL 1", 0);
  GFX_ctx* g = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(g);
  cdp_fld_set_all(g, cdp_fld_pal(RULE_CLR));
  GFX_fill_rect(g, 118, 143, 320, 1);
  GFX_fill_rect(g, 456, 143, 320, 1);
}

void draw_rows(cdp_ctx* ctx, cfg_pxo_rs485_data* d, bool table_sel) {
  for (int32_t i = 0; i < int32_t(CFG_PXO_RS485_PORTS); ++i) {
    const cfg_pxo_rs485_row& r = d->rows[i];
    const int16_t y = int16_t(TBL_Y + ROW_H * i);
    cfg_pg_draw_ind(ctx, int16_t(TBL_X + LAMP_DX), int16_t(y + LAMP_DY), r.lamp);
    // The list knows only the row, so the page marks the cursor's cell itself by putting its text
    // in brackets.
    const bool crsr = table_sel && i == d->list.crsr;
    char c[2][24];
    for (uint32_t k = 0; k < 2; ++k)
      snprintf(c[k], sizeof c[k], crsr && d->cell == k ? "[%s]" : "%s", cfg_pxo_rs485_frmt_txt(r.sel[k]));
    cfg_pg_draw_text(ctx, int16_t(TBL_X + IN_DX), y, VAL_STYLE, c[0], int16_t(IN_ACTV_DX - IN_DX - 4));
    cfg_pg_draw_text(ctx, int16_t(TBL_X + IN_ACTV_DX), y, VAL_STYLE, r.actv[0], CELL_W);
    cfg_pg_draw_text(ctx, int16_t(TBL_X + OUT_DX), y, VAL_STYLE, c[1], int16_t(OUT_ACTV_DX - OUT_DX - 4));
    cfg_pg_draw_text(ctx, int16_t(TBL_X + OUT_ACTV_DX), y, VAL_STYLE, r.actv[1], CELL_W);
  }
}

void draw(cdp_ctx* ctx, cfg_pxo_rs485_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (p->full_fill) {
    p->full_fill = 0;
    draw_static(ctx);
  }
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  // The field list is drawn first, and the lamps and format texts go over it afterwards.
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  draw_rows(ctx, d, p->fld_sel == CFG_PXO_RS485_FLD_TABLE);
  cfg_pg_draw_text(ctx, 282, CLKD_Y, VAL_STYLE, d->clkd_actv, CELL_W);
  ctx->cnvs.dirty = 1;
}

// ---- the cursor ----

void enter_table(cfg_pxo_rs485_data* d, const cdp_page_inst* p) {
  const bool on = p->fld_sel == CFG_PXO_RS485_FLD_TABLE;
  if (on && !d->on_table) {
    d->list.crsr = 0;
    d->list.first = 0;
    d->cell = 0;
  }
  d->on_table = on;
}

// Walks the cells row by row, input before output. From the output cell of "CHNL 1", two steps
// forward go to the input and then the output of "CHNL 2". A step beyond either end moves the
// selection to the neighbouring field, and the steps left over are dropped.
void step_cell(cdp_ctx* ctx, cfg_pxo_rs485_data* d, int8_t steps) {
  for (int32_t n = 0; n < (steps < 0 ? -steps : steps); ++n) {
    if (steps > 0) {
      if (d->cell == 0) {
        d->cell = 1;
      } else if (d->list.crsr + 1 < int16_t(CFG_PXO_RS485_PORTS)) {
        ++d->list.crsr;
        d->cell = 0;
      } else {
        cdp_fld_list_set_sel(CFG_PXO_RS485_FLD_CLKD, ctx, CFG_PXO_RS485_FLD_TABLE);
        return;
      }
    } else {
      if (d->cell == 1) {
        d->cell = 0;
      } else if (d->list.crsr > 0) {
        --d->list.crsr;
        d->cell = 1;
      } else {
        cdp_fld_list_set_sel(CFG_PXO_RS485_FLD_UNIT, ctx, CFG_PXO_RS485_FLD_TABLE);
        return;
      }
    }
  }
}

// The format list of the cursor cell: the formats kept for another port and "UNKNOWN" greyed.
void open_pop(cdp_ctx* ctx, cfg_pxo_rs485_data* d) {
  const int32_t i = d->list.crsr;
  if (i < 0 || i >= int32_t(CFG_PXO_RS485_PORTS)) return;
  for (uint32_t k = 0; k <= CFG_PXO_RS485_FRMTS; ++k) {
    // The loop runs to CFG_PXO_RS485_FRMTS inclusive, so that a cell reading "UNKNOWN" still has
    // its entry in the list; cfg_pxo_rs485_choosable refuses that code, so it can be seen but not
    // picked.
    d->pop_ids[k] = iop_frmt_txt_6(uint8_t(k));
    d->pop_ok[k] = cfg_pxo_rs485_choosable(uint32_t(i), d->cell, k) ? 1 : 0;
  }
  const int16_t x = int16_t(TBL_X + (d->cell ? OUT_DX : IN_DX));
  cfg_open_id_list(ctx, &d->pop_list, d->pop_ids, d->pop_ok, d->pop_tmplts, uint16_t(CFG_PXO_RS485_FRMTS + 1), d->rows[i].sel[d->cell],
                   x, int16_t(TBL_Y + ROW_H * i), CELL_W);
  // Holds the rows still and tells choice that the next list result belongs to the table.
  d->pop_open = 1;
}

// ---- the handlers ----

void init_skeys(cdp_ctx* ctx) {
  const cdp_skey_row rows[SKEYS] = {
      {int16_t(TXT_SET_ACTV), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 1, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
      {int16_t(TXT_ACTV_SET), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 2, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
  };
  cdp_skey_init_page(ctx, rows, SKEYS, 0, 0);
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_pxo_rs485_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_pxo_rs485_data), 3));
  if (!d) return;
  memset(d, 0, sizeof *d);
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  p->fld_state[CFG_PXO_RS485_FLD_UNIT] = &d->unit;
  p->fld_state[CFG_PXO_RS485_FLD_TABLE] = &d->list;
  p->fld_state[CFG_PXO_RS485_FLD_CLKD] = &d->clkd;
  for (uint32_t f = 0; f < 3; ++f) p->fld_flags[f] = FLAG_EDIT;
  p->fld_sel = CDP_FLD_NONE;
  init_skeys(ctx);
  SYS_set_skey_blt(1);
  d->list.count = CFG_PXO_RS485_PORTS;
  d->list.crsr_item = d->crsr_name;
  d->clkd_actv = "";
  // Reads the stores at once, since the memset left busy and pop_open clear; the first draw then
  // has texts in all rows.
  refresh(d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  {
    // The fields get their own opening message once their state pointers, the row count and the
    // cursor's name buffer are set.
    cdp_msg m{};
    m.op = CDP_OP_OPEN;
    cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, nullptr, p->fld_sel);
  }
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, cfg_pxo_rs485_data* d) {
  cdp_page_inst* p = ctx->cur;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (ctx->top == p) {
    enter_table(d, p);
    refresh(d);
    draw(ctx, d);
  } else {
    // Another page on top, such as the progress window, ends the hold. When this page is on top
    // again, refresh reads what was really stored.
    d->busy = 0;
  }
  const bool lock = locked();
  // In the air only the unit choice stays selectable; the cursor is taken off the other fields.
  if (lock && p->fld_sel != CDP_FLD_NONE && p->fld_sel != CFG_PXO_RS485_FLD_UNIT) {
    p->fld_sel = CDP_FLD_NONE;
    p->fld_sel_aux = 0;
  }
  for (uint8_t r = 0; r < SKEYS; ++r) cdp_skey_set_state(ctx, r, lock ? uint8_t(SK_LOCKED) : uint8_t(SK_USABLE));
}

void key(cdp_ctx* ctx, cfg_pxo_rs485_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t k = key_code(ctx->msg);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (locked() && p->fld_sel != CDP_FLD_NONE && (k == CDP_KEY_ENT || k == CDP_KEY_FMS_CRSR)) return;
  enter_table(d, p);
  if (p->fld_sel == CFG_PXO_RS485_FLD_TABLE) {
    if (k == CDP_KEY_FMS_CRSR) {
      step_cell(ctx, d, int8_t(ctx->msg->data[0]));
      cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      return;
    }
    // Turning the inner knob on a cell only opens the list; neither direction nor count of steps
    // is used.
    if (k == CDP_KEY_FMS_VAL) {
      open_pop(ctx, d);
      return;
    }
  }
  cdp_pg_fld_key_hndlr(ctx);
}

void written(cdp_ctx* ctx, cfg_pxo_rs485_data* d) {
  // busy is set before the progress window opens, so the rows keep the new choice until the window
  // has taken over.
  d->busy = 1;
  cdp_cnfg_open_prgrs(ctx, PRGRS_CNFG, 0, "", 0.0f, nullptr);
}

void choice(cdp_ctx* ctx, cfg_pxo_rs485_data* d) {
  cdp_page_inst* p = ctx->cur;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  // The mark is taken and cleared first, so that a refused choice also ends the hold and the next
  // update shows the stored format again.
  const bool from_table = d->pop_open;
  d->pop_open = 0;
  const uint16_t chosen = uint16_t(ctx->msg->data[2] | ctx->msg->data[3] << 8);
  if (from_table && p->fld_sel == CFG_PXO_RS485_FLD_TABLE) {
    const int32_t i = d->list.crsr;
    // The lock and the choice are tested again here, because the lock may have come on while the
    // list was open.
    if (!locked() && i >= 0 && i < int32_t(CFG_PXO_RS485_PORTS) && cfg_pxo_rs485_choosable(uint32_t(i), d->cell, chosen)) {
      // The row is changed by hand because refresh leaves it alone while busy is set.
      d->rows[i].sel[d->cell] = uint8_t(chosen);
      const iohub_cnfg_ver key = {uint16_t(i), 0};
      // First the direction, 0 for input and 1 for output, then the format code; the port travels
      // in the key.
      const uint8_t data[2] = {d->cell, uint8_t(chosen)};
      iohub_cnfg_mngr_send_action4(product_of(unit_of(d)), SIDE_IO, CFG_PXO_ITEM_RS485_WR, &key, data, sizeof data);
      written(ctx, d);
    }
  } else if (p->fld_sel == CFG_PXO_RS485_FLD_UNIT) {
    cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    if (d->unit >= CFG_PXO_UNITS) d->unit = 0;
    // Must be cleared before refresh, or the rows of the former unit would stay under the new
    // unit's name.
    d->busy = 0;
    refresh(d);
  } else if (p->fld_sel == CFG_PXO_RS485_FLD_CLKD) {
    cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    // Leaves out the last entry, "UNKNOWN". Without a write busy stays clear, and the next refresh
    // puts the stored value back in the field.
    if (!locked() && chosen < CFG_PXO_CLKD_CODES) {
      const uint8_t code = uint8_t(chosen);
      iohub_cnfg_mngr_send_action4(product_of(unit_of(d)), SIDE_IO, CFG_PXO_ITEM_CLKD, nullptr, &code, 1);
      written(ctx, d);
    }
  } else {
    UTL_rpt_err(SRC, __LINE__, 0, "list result for another field");
  }
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
}

void skey(cdp_ctx* ctx) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t r = ctx->msg->data[0];
  if (r >= SKEYS) {
    UTL_rpt_err(SRC, __LINE__, 0, "softkey row");
    return;
  }
  if (locked()) return;
  cdp_pg_cnfg_prompt_set_actv(ctx, r, CFG_PXO_Q_ACTV, CFG_PXO_Q_COPY);
}

void answer(cdp_ctx* ctx, cfg_pxo_rs485_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t q = ctx->msg->data[1];
  if (q > CFG_PXO_Q_COPY) {
    UTL_rpt_err(SRC, __LINE__, 0, "question number");
    return;
  }
  if (locked()) return;
  // Only an answer that started a copy holds the rows; otherwise they go on being read at each
  // update.
  if (cdp_pg_cnfg_answer_set_actv(ctx, product_of(unit_of(d)), CFG_UNIT_ITEM_ALL, CFG_PXO_Q_ACTV, CFG_PXO_Q_COPY))
    d->busy = 1;
}

}  // namespace

extern "C" {

const char* cfg_pxo_rs485_frmt_txt(uint32_t code) {
  return FRMT_TXT[code < CFG_PXO_RS485_FRMTS ? code : uint32_t(CFG_PXO_RS485_FRMTS)];
}

// An external format fits "CHNL 3" as input and "CHNL 5" as output. Code 8 is thus allowed for
// port 2, direction 0 and for port 4, direction 1, but refused for port 4, direction 0. Code 7 is
// not external and fits every port both ways.
bool cfg_pxo_rs485_choosable(uint32_t port, uint32_t dir, uint32_t code) {
  if (code >= CFG_PXO_RS485_FRMTS) return false;
  if (!is_external(code)) return true;
  return dir == 0 ? port == PORT_ANY_IN : port == PORT_ANY_OUT;
}

void cfg_pxo_rs485_ports(uint32_t unit, cfg_pxo_rs485_row rows[CFG_PXO_RS485_PORTS]) {
  const uint8_t product = product_of(unit < CFG_PXO_UNITS ? unit : 0);
  for (uint32_t i = 0; i < CFG_PXO_RS485_PORTS; ++i) {
    cfg_pxo_rs485_row& r = rows[i];
    const uint8_t key[3] = {uint8_t(i), 0, 0};
    uint8_t rec[8] = {};
    const bool set = iohub_cnfg_mngr_call_prod_hndlr(product, COPY_SET, CFG_PXO_ITEM_RS485, key, rec, sizeof rec);
    // Byte 0 of the record is the input and byte 1 the output format. The selection is copied out
    // before the second read, which uses the same buffer.
    for (uint32_t k = 0; k < 2; ++k) r.sel[k] = set && rec[k] < CFG_PXO_RS485_FRMTS ? rec[k] : uint8_t(CFG_PXO_RS485_FRMTS);
    const bool actv = iohub_cnfg_mngr_call_prod_hndlr(product, COPY_ACTIVE, CFG_PXO_ITEM_RS485, key, rec, sizeof rec);
    // r.actv points at constant texts, so the rows own nothing and can be overwritten freely.
    for (uint32_t k = 0; k < 2; ++k) r.actv[k] = cfg_pxo_rs485_frmt_txt(actv ? uint32_t(rec[k]) : uint32_t(CFG_PXO_RS485_FRMTS));
    r.lamp = cfg_port_lamp(product_of(unit), PORT_KIND_RS485, i);
  }
}

// The two copies differ in what false means: for the set copy the result is true for any valid
// unit, so the caller must preset the byte, as clkd_refresh does with 0, while for the active copy
// false means that nothing was read.
bool iop_pxo_cnfg_get_clkd(uint32_t unit, uint8_t copy, uint8_t* out) {
  if (unit >= CFG_PXO_UNITS || !out) return false;
  const bool read = iop_pxo_cnfg_get_byte(unit, copy == COPY_SET, out);
  return copy == COPY_SET ? true : read;   // the stored record always answers (zero when unread)
}

void cdp_pg_cnfg_pxo_rs485_hndlr(cdp_ctx* ctx) {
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
  cfg_pxo_rs485_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx, d); break;
    case OP_CHOICE: choice(ctx, d); break;
    case OP_LIST_LEFT:
      // The list was left without a choice: the rows may be read again, and a later list result is
      // not taken for the table's.
      d->pop_open = 0;
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_SKEY_PRESS: skey(ctx); break;
    case CDP_OP_CONFIRM_RESULT: answer(ctx, d); break;
    case CDP_OP_CLOSE: cdp_pg_close_hndlr(ctx); break;
    default: break;
  }
}

}  // extern "C"
