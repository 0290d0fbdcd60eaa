// The QUN RS-485 CONFIGURATION page: the input and output data format of each of a data
// concentrator's sixteen RS-485 channels, SET beside ACTIVE with the channel's status lamp; a
// choice goes to the configuration manager at once, and SET>ACTV and ACTV>SET move the set between
// the system and the unit.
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
#include "cfgdisp_qun.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_unit_tbl.h"
#include "iohub_cnfg_mngr_intf.h"
#include "sys_usr.h"
#include "utl_rpt.h"

namespace {

// Runs a page that shows one selected unit's sixteen channels, with an editable SET format and a
// display-only ACTIVE format for input and output. The handler at the end dispatches messages by
// op: open builds the page data and posts an update, and an update on the top page reads the unit,
// settles cursor and lockout, then draws. A table edit goes from key through open_pop, returns as
// OP_CHOICE, and ends in cfg_qun_rs485_write. The flags list_open and busy in the page data hold
// off rereads while a list is open or a request has just gone out, so the rows are not replaced
// meanwhile.
const char SRC[] = "cdp_pg_cnfg_qun_rs485";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  NAME_STYLE = 0x0826,      // the channel names: the fields' colour in the smaller labels' size
  VAL_STYLE = 0x201026,
  PRGRS_CNFG = 1,
  COPY_ACTIVE = 0,
  COPY_SET = 1,
  SIDE_RS485 = 1,
  SK_USABLE = 0,
  SK_LOCKED = 1,
  SKEYS = 2,
  FLAG_EDIT = 3,
  PORT_KIND_RS485 = 1,
  TBL_X = 35,
  TBL_Y = 191,
  TBL_W = 954,
  ROW_H = 23,
  // The DX values are offsets from TBL_X, so input SET is drawn at 35 + 80 = 115. The headings in
  // draw_static use literal positions 3 to the right of the columns (118, 282, 456, 620) and must
  // be moved by hand with them.
  LAMP_DX = 65,
  SET_IN_DX = 80,
  ACTV_IN_DX = 244,
  SET_OUT_DX = 418,
  ACTV_OUT_DX = 582,
  ACTV_W = 164,
  RS485_REC = 8,
};
constexpr int16_t LAMP_DY = -10;
enum : uint16_t { OP_CHOICE = 0x8047, OP_LIST_LEFT = 0x8044, TXT_SET_ACTV = 1428, TXT_ACTV_SET = 1429 };

// Format codes 0..6, then the text of a code the unit does not know.
const char* const FRMT_TXT[CFG_QUN_RS485_FRMTS + 1] = {"OFF", "ECS 0", "FLAP BUS 0", "FYB 0",
                                                       "FYB 1", "OFF", "OFF", "UNKNOWN"};
const char* const CHNL_NAME[CFG_QUN_RS485_ROWS] = {"CHNL 1",  "CHNL 2",  "CHNL 3",  "CHNL 4",  "CHNL 5",  "CHNL 6",
                                                   "CHNL 7",  "CHNL 8",  "CHNL 9",  "CHNL 10", "CHNL 11", "CHNL 12",
                                                   "CHNL 13", "CHNL 14", "CHNL 15", "CHNL 16"};

const cfg_name_item NAME_ITEM = {0x54, uint32_t(NAME_STYLE) | uint32_t(CDP_STYLE_READ_ONLY), int16_t(LAMP_DX - 4), 15, 0};

cfg_qun_rs485_data* data_of(cdp_ctx* ctx) {
  return ctx->cur ? static_cast<cfg_qun_rs485_data*>(ctx->cur->data) : nullptr;
}
// The code is sent low byte first: data[2] = 0x47 and data[3] = 0x01 give 0x0147.
uint16_t key_code(const cdp_msg* m) { return uint16_t(m->data[2] | m->data[3] << 8); }
// An out-of-range selection falls back to unit 0, so callers can use the result as an index
// without their own check.
uint32_t unit_of(const cfg_qun_rs485_data* d) { return d->unit < CFG_QUN_UNITS ? d->unit : 0; }
// The result is used directly as an index into FRMT_TXT and as the pop-up's selected row, so codes
// past the known formats are folded onto the "UNKNOWN" entry here.
uint8_t sel_of(uint8_t code) { return code < CFG_QUN_RS485_FRMTS ? code : uint8_t(CFG_QUN_RS485_UNKNOWN); }

// ---- fields ----

uint8_t list_row(cdp_ctx* ctx, void* item, int32_t index) {
  char* out = static_cast<char*>(item);
  out[0] = 0;
  if (!data_of(ctx) || index < 0 || index >= int32_t(CFG_QUN_RS485_ROWS)) return 0;
  strncpy(out, CHNL_NAME[index], 15);
  out[15] = 0;
  return 1;
}

// Lays the descriptors end to end in d->fields: the unit selector, the channel table, then the end
// mark. Each helper returns where the next one goes. The assertion leaves 8 bytes beyond the two
// descriptors, of which the end mark takes 4.
void build_fields(cfg_qun_rs485_data* d) {
  uint8_t* at = cfg_put_pick_fld(d->fields, cfg_qun_unit_txt, int16_t(CFG_QUN_UNITS), 150, 27, 64);
  const uint16_t opts = uint16_t(CDP_LIST_ROWS_ALL | 1);   // rows cleared to the page colour
  at = cfg_put_name_list(at, &NAME_ITEM, list_row, opts, CFG_QUN_RS485_VIS_ROWS, ROW_H, int16_t(TBL_W + 4), TBL_X, TBL_Y);
  const uint32_t end = CDP_FLD_LIST_END;
  // Copying the mark as bytes avoids requiring the write position to be aligned for a uint32_t.
  memcpy(at, &end, 4);
  static_assert(sizeof(cfg_pick_fld) + sizeof(cdp_fld_list_desc) + 8 <= sizeof(cfg_qun_rs485_data::fields));
}

// ---- drawing ----

void draw_static(cdp_ctx* ctx) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "QUN RS-485 CONFIGURATION", 0);
  cfg_pg_draw_box(ctx, 19, 32, 238, 50, "SELECT QUN UNIT");
  cfg_pg_draw_box(ctx, 19, 106, 986, 607, "RS-485");
  cfg_pg_draw_text(ctx, 38, 138, LBL_STYLE, "CHANNEL", 0);
  cfg_pg_draw_text(ctx, 78, 163, LBL_STYLE, "DATA", 0);
  cfg_pg_draw_text(ctx, 118, 138, LBL_STYLE, "INPUT DATA", 0);
  cfg_pg_draw_text(ctx, 118, 163, LBL_STYLE, "SET", 0);
  cfg_pg_draw_text(ctx, 282, 163, LBL_STYLE, "ACTIVE", 0);
  cfg_pg_draw_text(ctx, 456, 138, LBL_STYLE, "OUTPUT DATA", 0);
  cfg_pg_draw_text(ctx, 456, 163, LBL_STYLE, "SET", 0);
  cfg_pg_draw_text(ctx, 620, 163, LBL_STYLE, "ACTIVE", 0);
  GFX_ctx* g = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(g);
  cdp_fld_set_all(g, cdp_fld_pal(15));
  GFX_fill_rect(g, 118, 143, 328, 1);
  GFX_fill_rect(g, 456, 143, 328, 1);
}

// Adds the lamp and four format columns that the list field does not draw itself. Brackets mark
// the cell under the cursor, and only while the table is the selected field. The longest text,
// "FLAP BUS 0", takes 13 bytes with brackets and terminator, within the 20-byte buffers. The set
// codes index FRMT_TXT unchecked, so rows must hold values that have passed through sel_of or an
// equal range check.
void draw_columns(cdp_ctx* ctx, const cfg_qun_rs485_data* d, bool table_sel) {
  for (uint32_t r = 0; r < CFG_QUN_RS485_ROWS; ++r) {
    const cfg_qun_rs485_row& row = d->rows[r];
    const int16_t y = int16_t(TBL_Y + ROW_H * r);
    cfg_pg_draw_ind(ctx, int16_t(TBL_X + LAMP_DX), int16_t(y + LAMP_DY), row.lamp);
    const bool crsr = table_sel && int16_t(r) == d->list.crsr;
    char in[20], out[20];
    snprintf(in, sizeof in, crsr && d->col == CFG_QUN_COL_IN ? "[%s]" : "%s", FRMT_TXT[row.set_in]);
    snprintf(out, sizeof out, crsr && d->col == CFG_QUN_COL_OUT ? "[%s]" : "%s", FRMT_TXT[row.set_out]);
    cfg_pg_draw_text(ctx, int16_t(TBL_X + SET_IN_DX), y, VAL_STYLE, in, int16_t(ACTV_IN_DX - SET_IN_DX - 6));
    cfg_pg_draw_text(ctx, int16_t(TBL_X + ACTV_IN_DX), y, VAL_STYLE, row.actv_in, ACTV_W);
    cfg_pg_draw_text(ctx, int16_t(TBL_X + SET_OUT_DX), y, VAL_STYLE, out, int16_t(ACTV_OUT_DX - SET_OUT_DX - 6));
    cfg_pg_draw_text(ctx, int16_t(TBL_X + ACTV_OUT_DX), y, VAL_STYLE, row.actv_out, ACTV_W);
  }
}

void draw(cdp_ctx* ctx, cfg_qun_rs485_data* d) {
  cdp_page_inst* p = ctx->cur;
  // The frame and headings are drawn only when a full redraw is requested; other updates repaint
  // just the fields and columns.
  if (p->full_fill) {
    draw_static(ctx);
    p->full_fill = 0;
  }
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  // This has to follow the field list, whose table option clears the rows and would wipe out the
  // columns.
  draw_columns(ctx, d, p->fld_sel == CFG_QUN_FLD_TABLE);
  ctx->cnvs.dirty = 1;
}

// ---- the cursor ----

// Coming onto the table: its first channel's input column.
void enter_table(cfg_qun_rs485_data* d, const cdp_page_inst* p) {
  const bool on = p->fld_sel == CFG_QUN_FLD_TABLE;
  if (on && !d->on_table) {
    d->list.crsr = 0;
    d->col = CFG_QUN_COL_IN;
  }
  d->on_table = on;
}

// The FMS outer knob on the table: input, output, then the next channel; before the first cell
// the unit selector.
void step_cell(cdp_ctx* ctx, cfg_qun_rs485_data* d, int8_t steps) {
  // Cells are numbered row by row, two to a row. From row 2, column 1, the cell is 5; one step
  // forward gives 6, which splits back into row 3, column 0.
  int32_t cell = int32_t(d->list.crsr) * 2 + d->col + steps;
  if (cell < 0) {
    cdp_fld_list_set_sel(CFG_QUN_FLD_UNIT, ctx, CFG_QUN_FLD_TABLE);
    // Clearing this makes the next entry to the table start again at the first cell.
    d->on_table = 0;
    return;
  }
  const int32_t last = int32_t(CFG_QUN_RS485_ROWS) * 2 - 1;
  // Past the end the cursor stays on cell 31, the last channel's output, instead of wrapping
  // round.
  if (cell > last) cell = last;
  d->list.crsr = int16_t(cell / 2);
  d->col = uint8_t(cell % 2);
}

// Opens the format list under the current cell with that cell's SET code selected. The selection
// and descriptor live in the page data because the list message carries pointers to them, which
// must outlast this call. The count includes "UNKNOWN" so that an unrecognised code has a row to
// stand on; table_choice refuses it as an answer. For row 2, input, the anchor is x = 115, y = 191
// + 46 = 237.
void open_pop(cdp_ctx* ctx, cfg_qun_rs485_data* d) {
  const cfg_qun_rs485_row& row = d->rows[d->list.crsr];
  d->pop_sel = d->col == CFG_QUN_COL_IN ? row.set_in : row.set_out;
  const int16_t x = int16_t(TBL_X + (d->col == CFG_QUN_COL_IN ? SET_IN_DX : SET_OUT_DX));
  cfg_qun_open_list(ctx, d->pop_desc, FRMT_TXT, CFG_QUN_RS485_FRMTS + 1, &d->pop_sel, x,
                    int16_t(TBL_Y + ROW_H * d->list.crsr), ACTV_W);
  d->list_open = 1;
}

// ---- softkeys and lockout ----

void init_skeys(cdp_ctx* ctx, cfg_qun_rs485_data* d) {
  const cdp_skey_row rows[SKEYS] = {
      {int16_t(TXT_SET_ACTV), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 1, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
      {int16_t(TXT_ACTV_SET), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 2, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
  };
  cdp_skey_init_page(ctx, rows, SKEYS, 0, 0);
  // The unlocked states are kept so that apply_lockout can put them back once the lockout ends.
  for (uint32_t r = 0; r < SKEYS; ++r) d->skey_state[r] = rows[r].state;
}

// Runs on each update, so both the start and the end of a lockout take effect then. While locked,
// a selection on the table is dropped but one on the unit selector is kept, and both softkeys are
// locked.
void apply_lockout(cdp_ctx* ctx, cfg_qun_rs485_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (cdp_cnfg_is_in_air_lockout()) {
    if (p->fld_sel != CDP_FLD_NONE && p->fld_sel != CFG_QUN_FLD_UNIT) {
      p->fld_sel = CDP_FLD_NONE;
      p->fld_sel_aux = 0;
    }
    for (uint8_t r = 0; r < SKEYS; ++r) cdp_skey_set_state(ctx, r, SK_LOCKED);
    return;
  }
  for (uint8_t r = 0; r < SKEYS; ++r) cdp_skey_set_state(ctx, r, d->skey_state[r]);
}

// ---- the handlers ----

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_qun_rs485_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_qun_rs485_data), 2));
  if (!d) return;
  // Zeroing selects unit 0 and leaves busy, list_open and on_table clear, which the first update
  // relies on.
  memset(d, 0, sizeof *d);
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  p->fld_state[CFG_QUN_FLD_UNIT] = &d->unit;
  p->fld_state[CFG_QUN_FLD_TABLE] = &d->list;
  p->fld_flags[CFG_QUN_FLD_UNIT] = FLAG_EDIT;
  p->fld_flags[CFG_QUN_FLD_TABLE] = FLAG_EDIT;
  p->fld_sel = CDP_FLD_NONE;
  init_skeys(ctx, d);
  SYS_set_skey_blt(1);
  d->list.count = CFG_QUN_RS485_ROWS;
  d->list.crsr_item = d->crsr_name;
  // Placeholder values keep the rows drawable before the first read: the codes index the "UNKNOWN"
  // text and the active texts are empty strings, not null.
  for (cfg_qun_rs485_row& r : d->rows) r = {uint8_t(CFG_QUN_RS485_UNKNOWN), uint8_t(CFG_QUN_RS485_UNKNOWN), "", "", CFG_IND_OFF};
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  {
    cdp_msg m{};
    m.op = CDP_OP_OPEN;   // the table's own state is made by its first drawing
    cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, nullptr, p->fld_sel);
  }
  // Nothing is painted here; the posted update finds full_fill set, reads the unit and draws the
  // whole page.
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, cfg_qun_rs485_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (ctx->top == p) {
    // A reread while a list is open or a request has just been sent could overwrite the value on
    // show, so both flags suppress it.
    if (!d->busy && !d->list_open) cfg_qun_rs485_read(unit_of(d), d->rows);
    enter_table(d, p);
    apply_lockout(ctx, d);
    draw(ctx, d);
  } else {
    // Another page on top, such as the progress page, ends the hold, so the rows are read again on
    // the first update after this page is back on top.
    d->busy = 0;
    apply_lockout(ctx, d);
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key(cdp_ctx* ctx, cfg_qun_rs485_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t k = key_code(ctx->msg);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  enter_table(d, p);
  if (cdp_cnfg_is_in_air_lockout() && p->fld_sel != CDP_FLD_NONE && (k == CDP_KEY_ENT || k == CDP_KEY_FMS_CRSR))
    return;
  if (p->fld_sel == CFG_QUN_FLD_TABLE) {
    if (k == CDP_KEY_FMS_CRSR) {
      // The step count is signed: a data byte of 0xFF is one step back, not 255 forward.
      step_cell(ctx, d, int8_t(ctx->msg->data[0]));
      cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      return;
    }
    if (k == CDP_KEY_FMS_VAL) {
      open_pop(ctx, d);
      return;
    }
  }
  cdp_pg_fld_key_hndlr(ctx);
}

// A choice in the table: the chosen input or output format written at once, never "UNKNOWN".
void table_choice(cdp_ctx* ctx, cfg_qun_rs485_data* d, uint16_t chosen) {
  // Lockout is tested again because it may have begun while the list was open. A choice of
  // "UNKNOWN" is also dropped here, with nothing sent to the unit.
  if (cdp_cnfg_is_in_air_lockout() || chosen >= CFG_QUN_RS485_FRMTS) return;
  const uint32_t r = uint32_t(d->list.crsr);
  if (r >= CFG_QUN_RS485_ROWS) return;
  const uint8_t dir = d->col == CFG_QUN_COL_OUT ? 1 : 0;
  (dir ? d->rows[r].set_out : d->rows[r].set_in) = uint8_t(chosen);
  cfg_qun_rs485_write(cfg_qun_product(unit_of(d)), r, dir, uint8_t(chosen));
  cdp_cnfg_open_prgrs(ctx, PRGRS_CNFG, 0, "", 0.0f, nullptr);
  // The row already holds the new code, and this keeps an update from replacing it with a reread
  // before the progress page covers this one.
  d->busy = 1;
}

void choice(cdp_ctx* ctx, cfg_qun_rs485_data* d) {
  cdp_page_inst* p = ctx->cur;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  // Taken before the flag is cleared, since it tells a table list's answer from the unit
  // selector's.
  const bool from_table = d->list_open;
  d->list_open = 0;
  if (from_table && p->fld_sel == CFG_QUN_FLD_TABLE) {
    table_choice(ctx, d, uint16_t(ctx->msg->data[2] | ctx->msg->data[3] << 8));
  } else if (p->fld_sel == CFG_QUN_FLD_UNIT) {
    cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    if (d->unit >= CFG_QUN_UNITS) d->unit = 0;
    // The rows still belong to the previous unit, so they are read at once for the one just
    // chosen.
    cfg_qun_rs485_read(unit_of(d), d->rows);
  } else {
    UTL_rpt_err(SRC, __LINE__, 0, "list result for another field");
  }
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
}

void skey(cdp_ctx* ctx) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t r = ctx->msg->data[0];
  // Only the two real softkeys are silently ignored under lockout; another row number goes on to
  // the prompt call and is reported if that refuses it.
  if (r < SKEYS && cdp_cnfg_is_in_air_lockout()) return;
  if (!cdp_pg_cnfg_prompt_set_actv(ctx, r, CFG_UNIT_Q_ACTV, CFG_UNIT_Q_COPY)) UTL_rpt_err(SRC, __LINE__, 0, "softkey row");
}

void answer(cdp_ctx* ctx, cfg_qun_rs485_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  // The reply carries the question number given when the prompt was opened in skey, and other
  // numbers are reported and dropped.
  const uint8_t q = ctx->msg->data[1];
  if (q != CFG_UNIT_Q_ACTV && q != CFG_UNIT_Q_COPY) {
    UTL_rpt_err(SRC, __LINE__, 0, "question number");
    return;
  }
  if (cdp_cnfg_is_in_air_lockout()) return;
  if (cdp_pg_cnfg_answer_set_actv(ctx, cfg_qun_product(unit_of(d)), CFG_UNIT_ITEM_ALL, CFG_UNIT_Q_ACTV, CFG_UNIT_Q_COPY))
    d->busy = 1;
}

}  // namespace

extern "C" {

const char* cfg_qun_rs485_frmt_txt(uint32_t code) {
  return FRMT_TXT[code < CFG_QUN_RS485_FRMTS ? code : uint32_t(CFG_QUN_RS485_UNKNOWN)];
}

// Fills the rows with two queries per channel, one for the set copy and one for the active copy;
// byte 0 of a record is the input format and byte 1 the output. Set formats are kept as codes
// because the pop-up needs an index, active ones as pointers to constant text that nobody has to
// free. The channel key counts from zero, so "CHNL 1" is key 0.
void cfg_qun_rs485_read(uint32_t unit, cfg_qun_rs485_row rows[CFG_QUN_RS485_ROWS]) {
  const uint8_t product = cfg_qun_product(unit);
  for (uint32_t c = 0; c < CFG_QUN_RS485_ROWS; ++c) {
    cfg_qun_rs485_row& r = rows[c];
    const uint8_t key = uint8_t(c);
    uint8_t rec[RS485_REC] = {};
    if (iohub_cnfg_mngr_call_prod_hndlr(product, COPY_SET, CFG_QUN_ITEM_RS485, &key, rec, sizeof rec)) {
      r.set_in = sel_of(rec[0]);
      r.set_out = sel_of(rec[1]);
    } else {
      // A failed query shows as "UNKNOWN" and not as "OFF", which is a real setting.
      r.set_in = r.set_out = CFG_QUN_RS485_UNKNOWN;
    }
    if (iohub_cnfg_mngr_call_prod_hndlr(product, COPY_ACTIVE, CFG_QUN_ITEM_RS485, &key, rec, sizeof rec)) {
      r.actv_in = cfg_qun_rs485_frmt_txt(rec[0]);
      r.actv_out = cfg_qun_rs485_frmt_txt(rec[1]);
    }
    if (!r.actv_in) r.actv_in = "";
    if (!r.actv_out) r.actv_out = "";
    r.lamp = cfg_port_lamp(cfg_qun_product(unit), PORT_KIND_RS485, c);
  }
}

// Sends one direction of one channel, leaving the other direction out of the request. Setting the
// output of "CHNL 3" to "FYB 0" sends key {2, 0} and data {1, 3}. The channel is passed on
// unchecked, so callers must keep it in range, as table_choice does.
void cfg_qun_rs485_write(uint8_t product, uint32_t chnl, uint8_t dir, uint8_t code) {
  const iohub_cnfg_ver key = {uint16_t(chnl), 0};
  const uint8_t data[2] = {dir, code};
  iohub_cnfg_mngr_send_action4(product, SIDE_RS485, CFG_QUN_ITEM_RS485_WR, &key, data, sizeof data);
}

void cdp_pg_cnfg_qun_rs485_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  // Answered before the current-page test, so this op is marked handled even when there is no
  // current page.
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur) return;
  // Open comes before the data lookup because it is what allocates the data; later ops are ignored
  // while there is none.
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cfg_qun_rs485_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx, d); break;
    case OP_CHOICE: choice(ctx, d); break;
    case OP_LIST_LEFT:
      // The list closed without a choice, so rereads may resume with the next update.
      d->list_open = 0;
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_SKEY_PRESS: skey(ctx); break;
    case CDP_OP_CONFIRM_RESULT: answer(ctx, d); break;
    case CDP_OP_CLOSE: cdp_pg_close_hndlr(ctx); break;
    default: break;
  }
}

}  // extern "C"
