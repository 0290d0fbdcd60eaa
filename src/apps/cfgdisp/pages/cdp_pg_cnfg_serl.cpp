// The SERIAL CONFIGURATION page: the input and output format of every RS-232 port, the speed and
// data format of every ARINC 429 channel and the ARINC 429 SDI of one unit, SET beside ACTIVE.
// One page serves the display units, the integrated avionics units and the transponders; each of
// the three handlers names its instance before the common handler runs. A choice goes to the
// configuration manager at once; SET>ACTV and ACTV>SET move the set between the system and the
// unit, and on the integrated units CLR NV clears the unit's nonvolatile memory.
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
#include "cfgdisp_serl.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_tbls.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_unit_tbl.h"
#include "cfgdisp_variants.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iop_unit_cnfg_intf.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

// Passed to UTL_rpt_err() with the line number, so a report names its place.
const char SRC[] = "cdp_pg_cnfg_serl";

// The column offsets count from TBL_X and give the absolute positions that draw_headings() writes
// as plain numbers: 38 + 108 = 146, 38 + 324 = 362, 38 + 540 = 578 and 38 + 756 = 794. Moving a
// column means changing both places. The SK_ values are compared with the instance's skey_state
// entries.
enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  NAME_STYLE = 0x0826,
  VAL_STYLE = 0x201026,
  PRGRS_CNFG = 1,
  COPY_ACTIVE = 0,
  COPY_SET = 1,
  SIDE_SET = 0,
  SK_USABLE = 0,
  SK_LOCKED = 1,
  FLAG_EDIT = 3,
  FLAG_HIDDEN = 0,
  PORT_KIND_RS232 = 0,
  PORT_KIND_A429 = 2,
  TBL_X = 38,
  RS232_Y = 188,
  A429_Y = 459,
  RS232_VIS = 8,
  A429_VIS = 11,
  ROW_H = 22,
  NAME_W = 70,
  LAMP_DX = 75,
  CELL1_DX = 108,
  ACTV1_DX = 324,
  CELL2_DX = 540,
  ACTV2_DX = 756,
  CELL_W = 200,
  PAGE_CLR = 1,
  RULE_CLR = 15,
  LAMP_SIZE = 12,
  XPDR_SPEED_ROWS = 3,   // transponder channels from this one on offer no speed
};
// Added to a row's text y, so the lamp's square starts 10 above it.
constexpr int16_t LAMP_DY = -10;
enum : uint16_t { OP_CHOICE = 0x8047, OP_LIST_LEFT = 0x8044, TXT_SET_ACTV = 1428, TXT_ACTV_SET = 1429, TXT_CLR_NV = 4823 };

// Indexed by a row's sel[0] and by the speed byte of a record, so the order is fixed: 0 is low, 1
// is high.
const char* const SPEED_TXT[CFG_SERL_SPEEDS] = {"Low", "High"};
// The position is the SDI code itself. The extra last text is what d->sdi points at when the code
// can't be read or is out of range.
const char* const SDI_TXT[CFG_SERL_SDI_CODES + 1] = {"Common", "LNAV 1", "LNAV 2", "LNAV 3", "UNKNOWN"};
const char UNKNOWN_TXT[] = "UNKNOWN";
const char CLR_TXT[] = "Clearing non-volatile memory";
static_assert(sizeof CLR_TXT <= CFG_QUN_PRGRS_TEXT);

// The instance whose handler runs: set again at every call before anything else.
const cfg_serl_inst* g_inst = &cfg_serl_dsp;

// The limit of 15 characters goes with the 16 bytes the two name row functions allow for each name
// and its terminating zero.
const cfg_name_item NAME_ITEM = {0x54, uint32_t(NAME_STYLE) | uint32_t(CDP_STYLE_READ_ONLY), int16_t(NAME_W), 15, 0};

// Null without a current page, and the common handler also tests for a page whose data was never
// set up.
cfg_serl_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_serl_data*>(ctx->cur->data) : nullptr; }
// The key code is sent low byte first: 0x34 in data[2] and 0x12 in data[3] give 0x1234.
uint16_t key_code(const cdp_msg* m) { return uint16_t(m->data[2] | m->data[3] << 8); }
// A unit number outside the instance's table falls back to the first unit, so callers can use the
// result without a check.
const cfg_serl_unit& unit_of(const cfg_serl_data* d) {
  return d->inst->units[d->unit < d->inst->unit_cnt ? d->unit : 0];
}
bool is_xpdr(const cfg_serl_data* d) { return d->inst->kind == CFG_SERL_XPDR; }
// The inputs come first in the channel numbering and the outputs follow. A negative index counts
// as an input here; the callers that need a range check make their own.
bool is_a429_in(const cfg_serl_data* d, int32_t i) { return i < int32_t(d->inst->ins); }

// ---- format lists ----

// Whether a direction kind belongs to the input (dir 0) or output (dir 1) list.
bool kind_takes(uint8_t kind, uint32_t dir) { return kind == 2 || kind == 3 || kind == dir; }

// The last slot is kept free for the "UNKNOWN" entry that build_list() adds: with a limit of 10,
// nine formats fit and the tenth is reported and dropped. A format without a text is still listed,
// under "UNKNOWN".
void add_entry(cfg_serl_list* l, uint32_t limit, uint8_t code, const char* txt) {
  if (l->cnt + 1u >= limit) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "format list");
    return;
  }
  l->ent[l->cnt++] = {code, txt ? txt : UNKNOWN_TXT};
}

// Tries each candidate code below cand and keeps the ones offered for this direction. Positions in
// the list are therefore not codes: if only codes 0, 2 and 4 of 5 are taken, they sit at 0, 1 and
// 2. Rows and pop-ups hold positions; records hold codes.
void build_list(const cfg_serl_inst* inst, bool a429, uint32_t dir, cfg_serl_list* l) {
  const uint32_t cand = a429 ? inst->a429_cand[dir] : inst->rs232_cand[dir];
  const uint32_t limit = a429 ? CFG_SERL_A429_LIST : CFG_SERL_RS232_LIST;
  l->cnt = 0;
  for (uint32_t k = 0; k < cand; ++k) {
    const char* txt = nullptr;
    bool take = false;
    switch (inst->kind) {
      case CFG_SERL_DSP:
        take = kind_takes(a429 ? iop_kvr_a429_frmt_dir(k) : iop_kvr_rs232_frmt_dir(k), dir);
        txt = a429 ? iop_kvr_a429_frmt_txt(k) : iop_kvr_rs232_frmt_txt(k);
        break;
      case CFG_SERL_PXO:
        take = kind_takes(a429 ? iop_pxo_a429_frmt_dir(k) : iop_pxo_rs232_frmt_dir(k), dir);
        txt = a429 ? iop_pxo_a429_frmt_txt(k) : iop_pxo_rs232_frmt_txt(k);
        break;
      default:
        // No direction kind is asked for here: the text lookup takes the direction, and a null
        // text means the format is not offered.
        txt = a429 ? iop_xpdr_a429_frmt_txt(k, dir) : iop_xpdr_rs232_frmt_txt(k, dir);
        take = txt != nullptr;
        break;
    }
    if (take) add_entry(l, limit, uint8_t(k), txt);
  }
  // The entry past the counted ones. Its code is cand, one more than the highest candidate, so it
  // matches no listed format, and position cnt can be used as "nothing known" without a special
  // case.
  l->ent[l->cnt] = {uint8_t(cand), UNKNOWN_TXT};
}

// ---- rows ----

bool keeps_set(const cfg_serl_data* d) { return d->busy || d->pop_open; }

// Gives a row the state of one that could not be read. The two arguments are the positions shown
// in its SET cells, normally a list's cnt so that they read "UNKNOWN".
void blank_row(cfg_serl_row* row, uint8_t unknown1, uint8_t unknown2) {
  row->sel[0] = unknown1;
  row->sel[1] = unknown2;
  row->actv[0] = row->actv[1] = "";
  row->lamp = CFG_IND_OFF;
  row->has_lamp = 0;
  row->full = 0;
}

// ---- fields ----

uint8_t rs232_name_row(cdp_ctx* ctx, void* item, int32_t index) {
  char* out = static_cast<char*>(item);
  // Cleared before the checks, so a refused index leaves an empty name rather than old text.
  out[0] = 0;
  const cfg_serl_data* d = data_of(ctx);
  if (!d || index < 0 || index >= int32_t(d->inst->ports)) return 0;
  cfg_serl_rs232_name(d->inst, uint32_t(index), out, 16);
  return 1;
}

uint8_t a429_name_row(cdp_ctx* ctx, void* item, int32_t index) {
  char* out = static_cast<char*>(item);
  out[0] = 0;
  const cfg_serl_data* d = data_of(ctx);
  if (!d || index < 0 || index >= int32_t(d->inst->chnls)) return 0;
  cfg_serl_a429_name(d->inst, uint32_t(index), out, 16);
  return 1;
}

// The list field holds only the name column. The cells to its right are no fields of their own;
// draw_rows() paints them and step_cell() moves among them.
uint8_t* put_table(uint8_t* at, cdp_fld_list_item_fn fill, uint16_t rows, int32_t y) {
  return cfg_put_name_list(at, &NAME_ITEM, fill, uint16_t(uint32_t(CDP_LIST_ROWS_ALL) | PAGE_CLR), rows, ROW_H, 0, TBL_X, y);
}

// The fields must be put in the order of the CFG_SERL_FLD_ numbers, since open() ties states and
// flags to them by that number: unit, RS-232 table, ARINC 429 table, SDI.
void build_fields(cfg_serl_data* d, const char* const* unit_txt) {
  uint8_t* at = d->fields;
  at = cfg_put_pick_fld(at, unit_txt, int16_t(d->inst->unit_cnt), 228, 27, 64);
  at = put_table(at, rs232_name_row, RS232_VIS, RS232_Y);
  at = put_table(at, a429_name_row, A429_VIS, A429_Y);
  at = cfg_put_pick_fld(at, SDI_TXT, int16_t(CFG_SERL_SDI_CODES + 1), CELL_W, TBL_X + CELL1_DX, 714);
  const uint32_t end = CDP_FLD_LIST_END;
  // The end mark is copied as bytes because the write position is a plain byte pointer with no
  // promise of alignment.
  memcpy(at, &end, 4);
  // Covers two pick fields, two lists and the end mark. A further field needs its size added here
  // as well as room in the array.
  static_assert(2 * (sizeof(cfg_pick_fld) + sizeof(cdp_fld_list_desc) + 4) + 4 <= sizeof(cfg_serl_data::fields));
}

// ---- drawing ----

void draw_headings(cdp_ctx* ctx, int16_t y, const char* first, bool data_lbl) {
  cfg_pg_draw_text(ctx, 38, y, LBL_STYLE, "CHANNEL", 0);
  cfg_pg_draw_text(ctx, 146, y, LBL_STYLE, first, 0);
  cfg_pg_draw_text(ctx, 146, int16_t(y + 25), LBL_STYLE, "SET", 0);
  cfg_pg_draw_text(ctx, 362, int16_t(y + 25), LBL_STYLE, "ACTIVE", 0);
  cfg_pg_draw_text(ctx, 578, y, LBL_STYLE, first[0] == 'I' ? "OUTPUT" : "DATA", 0);
  cfg_pg_draw_text(ctx, 578, int16_t(y + 25), LBL_STYLE, "SET", 0);
  cfg_pg_draw_text(ctx, 794, int16_t(y + 25), LBL_STYLE, "ACTIVE", 0);
  // "DATA" over the indicators' column, clear of "SET" beside it.
  if (data_lbl) cfg_pg_draw_text(ctx, 97, int16_t(y + 25), LBL_STYLE, "DATA", 0);
  GFX_ctx* g = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(g);
  cdp_fld_set_all(g, cdp_fld_pal(RULE_CLR));
  GFX_fill_rect(g, 146, int16_t(y + 5), 410, 1);
  GFX_fill_rect(g, 578, int16_t(y + 5), 410, 1);
}

// Clears the whole page, so everything else has to be drawn after it. It reads a429_shown, which
// draw() must have settled first.
void draw_static(cdp_ctx* ctx, cfg_serl_data* d) {
  const bool xpdr = is_xpdr(d);
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "RS-232 / ARINC 429 CONFIG", 0);
  cfg_pg_draw_box(ctx, 19, 32, 238, 50, "SELECT UNIT");
  cfg_pg_draw_box(ctx, 19, 106, 986, 247, "RS-232");
  draw_headings(ctx, 138, "INPUT", !xpdr);
  if (d->a429_shown) {
    cfg_pg_draw_box(ctx, 19, 377, 986, 355, "ARINC 429");
    draw_headings(ctx, 409, "SPEED", !xpdr);
  }
  if (!xpdr) cfg_pg_draw_text(ctx, 38, 714, LBL_STYLE, "SDI", 0);
}

// Rows are repainted without clearing the page, so a row without a lamp has its square filled with
// the page colour.
void blank_lamp(cdp_ctx* ctx, int16_t x, int16_t y) {
  GFX_ctx* g = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(g);
  cdp_fld_set_all(g, cdp_fld_pal(PAGE_CLR));
  GFX_fill_rect(g, x, y, LAMP_SIZE, LAMP_SIZE);
}

// RS-232 picks its list by cell, input then output. ARINC 429 picks it by the channel's direction,
// and its first cell is the speed. A position above the list's count is brought down to cnt and
// reads "UNKNOWN".
const char* cell_txt(const cfg_serl_data* d, bool a429, int32_t i, uint32_t cell, uint8_t sel) {
  if (a429 && cell == CFG_SERL_CELL_1) return SPEED_TXT[sel ? 1 : 0];
  const cfg_serl_list& l = a429 ? d->a429[is_a429_in(d, i) ? 0 : 1] : d->rs232[cell];
  return l.ent[sel <= l.cnt ? sel : l.cnt].txt;
}

// The cells right of the names, the cursor cell marked in its brackets.
void draw_rows(cdp_ctx* ctx, cfg_serl_data* d, bool a429) {
  // Every row is read again from the configuration manager each time it is drawn, so no separate
  // refresh is needed. Rows are placed by index alone, with no scroll offset, so an instance must
  // not have more rows than RS232_VIS or A429_VIS.
  const cfg_serl_tbl& t = a429 ? d->a429_tbl : d->rs232_tbl;
  const bool sel = ctx->cur->fld_sel == (a429 ? CFG_SERL_FLD_A429 : CFG_SERL_FLD_RS232);
  const int32_t rows = a429 ? d->inst->chnls : d->inst->ports;
  const int16_t y0 = int16_t(a429 ? A429_Y : RS232_Y);
  for (int32_t i = 0; i < rows; ++i) {
    cfg_serl_row& row = a429 ? d->a429_rows[i] : d->rs232_rows[i];
    if (a429)
      serl_a429_row(d, i, &row);
    else
      serl_rs232_row(d, i, &row);
    // Row 3 of the ARINC 429 table, for example, is at 459 + 22 * 3 = 525.
    const int16_t y = int16_t(y0 + ROW_H * i);
    if (row.has_lamp)
      cfg_pg_draw_ind(ctx, int16_t(TBL_X + LAMP_DX), int16_t(y + LAMP_DY), row.lamp);
    else
      blank_lamp(ctx, int16_t(TBL_X + LAMP_DX), int16_t(y + LAMP_DY));
    // The row marker needs the table to hold the page's selection; a cursor left behind in the
    // other table is not shown.
    const bool crsr = sel && i == t.list.crsr;
    // The speed cell stays empty on an ARINC 429 row that is not full, as such a row offers no
    // speed to choose.
    const bool first_shown = !a429 || row.full;
    char c1[28] = "", c2[28] = "";
    if (first_shown)
      snprintf(c1, sizeof c1, crsr && t.cell == CFG_SERL_CELL_1 ? "[%s]" : "%s", cell_txt(d, a429, i, 0, row.sel[0]));
    snprintf(c2, sizeof c2, crsr && t.cell == CFG_SERL_CELL_2 ? "[%s]" : "%s", cell_txt(d, a429, i, 1, row.sel[1]));
    // The width is 324 - 108 - 6 = 210, which ends the SET text 6 short of the ACTIVE column.
    cfg_pg_draw_text(ctx, int16_t(TBL_X + CELL1_DX), y, VAL_STYLE, c1, int16_t(ACTV1_DX - CELL1_DX - 6));
    cfg_pg_draw_text(ctx, int16_t(TBL_X + ACTV1_DX), y, VAL_STYLE, row.actv[0], CELL_W);
    cfg_pg_draw_text(ctx, int16_t(TBL_X + CELL2_DX), y, VAL_STYLE, c2, int16_t(ACTV2_DX - CELL2_DX - 6));
    cfg_pg_draw_text(ctx, int16_t(TBL_X + ACTV2_DX), y, VAL_STYLE, row.actv[1], CELL_W);
  }
}

void draw(cdp_ctx* ctx, cfg_serl_data* d) {
  cdp_page_inst* p = ctx->cur;
  // The frames and headings are drawn only on a full fill. Whether the ARINC 429 table is shown is
  // decided here too and holds until the next one.
  if (p->full_fill) {
    p->full_fill = 0;
    // Only a transponder page can lose the table, when iop_is_side_unit_cnfgd() holds for the
    // unit's side.
    d->a429_shown = !(is_xpdr(d) && iop_is_side_unit_cnfgd(unit_of(d).side));
    p->fld_flags[CFG_SERL_FLD_A429] = d->a429_shown ? FLAG_EDIT : FLAG_HIDDEN;
    // A hidden field must not keep the selection, or the knobs would go on moving a cursor nobody
    // sees.
    if (!d->a429_shown && p->fld_sel == CFG_SERL_FLD_A429) p->fld_sel = CDP_FLD_NONE;
    draw_static(ctx, d);
  }
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  // Draws the pick fields and the name columns; the cells beside the names follow from
  // draw_rows().
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  draw_rows(ctx, d, false);
  if (d->a429_shown) draw_rows(ctx, d, true);
  if (!is_xpdr(d)) cfg_pg_draw_text(ctx, int16_t(TBL_X + ACTV1_DX), 714, VAL_STYLE, d->sdi_actv, CELL_W);
  ctx->cnvs.dirty = 1;
}

// ---- the SDI ----

void sdi_refresh(cfg_serl_data* d) {
  // The two copies fail differently: a SET code that can't be read shows as "UNKNOWN", while an
  // unreadable ACTIVE code shows as an empty text. A code that is read but out of range is
  // "UNKNOWN" in both.
  const uint8_t product = unit_of(d).product;
  uint8_t b = 0;
  d->sdi = iohub_cnfg_mngr_call_prod_hndlr(product, COPY_SET, CFG_SERL_ITEM_SDI, nullptr, &b, 1) && b < CFG_SERL_SDI_CODES
               ? b
               : uint16_t(CFG_SERL_SDI_CODES);
  if (iohub_cnfg_mngr_call_prod_hndlr(product, COPY_ACTIVE, CFG_SERL_ITEM_SDI, nullptr, &b, 1))
    d->sdi_actv = SDI_TXT[b < CFG_SERL_SDI_CODES ? uint32_t(b) : uint32_t(CFG_SERL_SDI_CODES)];
  else
    d->sdi_actv = "";
}

// ---- the cursor in a table ----

cfg_serl_tbl* tbl_of(cfg_serl_data* d, uint8_t fld) {
  // Null for the unit and SDI fields, which callers use as the test for "the selection is in a
  // table".
  return fld == CFG_SERL_FLD_RS232 ? &d->rs232_tbl : fld == CFG_SERL_FLD_A429 ? &d->a429_tbl : nullptr;
}
// Whether row i of a table offers its first cell.
bool first_cell_offered(cfg_serl_data* d, uint8_t fld, int32_t i) {
  // An ARINC 429 row is read again before the answer, because its full mark depends on the format
  // set at that moment.
  if (fld == CFG_SERL_FLD_RS232) return true;
  cfg_serl_row& row = d->a429_rows[i];
  serl_a429_row(d, i, &row);
  return row.full;
}

// Acts only on the change from not selected to selected: the cursor then goes to the top row, on
// the speed or input cell if offered. The on mark remembers the last state, so later calls leave
// the cursor where the knob put it.
void enter_tables(cfg_serl_data* d, const cdp_page_inst* p) {
  for (uint8_t fld : {uint8_t(CFG_SERL_FLD_RS232), uint8_t(CFG_SERL_FLD_A429)}) {
    cfg_serl_tbl* t = tbl_of(d, fld);
    const bool on = p->fld_sel == fld;
    if (on && !t->on) {
      t->list.crsr = 0;
      t->list.first = 0;
      t->cell = first_cell_offered(d, fld, 0) ? CFG_SERL_CELL_1 : CFG_SERL_CELL_2;
    }
    t->on = on;
  }
}

// The FMS outer knob on a table: across the cursor row's cells, then to the next rows; past
// either end to the next or previous field.
void step_cell(cdp_ctx* ctx, cfg_serl_data* d, uint8_t fld, int8_t steps) {
  cfg_serl_tbl* t = tbl_of(d, fld);
  const int16_t rows = int16_t(fld == CFG_SERL_FLD_RS232 ? d->inst->ports : d->inst->chnls);
  // One cell per step. With two RS-232 ports, three steps from the first cell of row 0 go to its
  // second cell, then to row 1's first and second cells; a fourth leaves the field. Steps left
  // over after leaving are dropped.
  for (int32_t n = 0; n < (steps < 0 ? -steps : steps); ++n) {
    if (steps > 0) {
      if (t->cell == CFG_SERL_CELL_1) {
        t->cell = CFG_SERL_CELL_2;
        continue;
      }
      if (t->list.crsr + 1 >= rows) {
        // The ARINC 429 table follows RS-232 if shown, and the SDI follows the last table except
        // on transponders, which have none. With nowhere to go the cursor stays on the last cell.
        const uint8_t next = fld == CFG_SERL_FLD_RS232 && d->a429_shown ? uint8_t(CFG_SERL_FLD_A429)
                             : !is_xpdr(d)                             ? uint8_t(CFG_SERL_FLD_SDI)
                                                                       : fld;
        if (next != fld) cdp_fld_list_set_sel(next, ctx, fld);
        return;
      }
      ++t->list.crsr;
      t->cell = first_cell_offered(d, fld, t->list.crsr) ? CFG_SERL_CELL_1 : CFG_SERL_CELL_2;
    } else {
      // Going back skips a first cell that isn't offered and moves straight to the row above.
      if (t->cell == CFG_SERL_CELL_2 && first_cell_offered(d, fld, t->list.crsr)) {
        t->cell = CFG_SERL_CELL_1;
        continue;
      }
      if (t->list.crsr == 0) {
        const uint8_t prev = fld == CFG_SERL_FLD_A429 ? uint8_t(CFG_SERL_FLD_RS232) : uint8_t(CFG_SERL_FLD_UNIT);
        if (prev == CFG_SERL_FLD_RS232) {
          // Coming back from below must land on the last port's output cell. Setting on beforehand
          // makes enter_tables() see the table as already entered; otherwise it would send the
          // cursor to the top.
          d->rs232_tbl.list.crsr = int16_t(d->inst->ports - 1);
          d->rs232_tbl.cell = CFG_SERL_CELL_2;
          d->rs232_tbl.on = 1;
        }
        cdp_fld_list_set_sel(prev, ctx, fld);
        return;
      }
      --t->list.crsr;
      t->cell = CFG_SERL_CELL_2;
    }
  }
}

// The pop-up list of the cursor cell: a format list with "UNKNOWN" last, or the speeds.
void open_pop(cdp_ctx* ctx, cfg_serl_data* d, uint8_t fld) {
  // The texts, the list's description and the preselected position are kept in the page's data,
  // not on the stack, as the list goes on being used after this returns.
  const bool a429 = fld == CFG_SERL_FLD_A429;
  cfg_serl_tbl* t = tbl_of(d, fld);
  const int32_t i = t->list.crsr;
  const cfg_serl_row& row = a429 ? d->a429_rows[i] : d->rs232_rows[i];
  uint16_t cnt = 0;
  if (a429 && t->cell == CFG_SERL_CELL_1) {
    for (const char* s : SPEED_TXT) d->pop_txt[cnt++] = s;
  } else {
    const cfg_serl_list& l = a429 ? d->a429[is_a429_in(d, i) ? 0 : 1] : d->rs232[t->cell];
    // Runs to cnt inclusive to take in "UNKNOWN", so a row whose format isn't known still has an
    // entry to be preselected.
    for (uint32_t k = 0; k <= l.cnt; ++k) d->pop_txt[cnt++] = l.ent[k].txt;
  }
  d->pop_sel = row.sel[t->cell];
  const int16_t y = int16_t((a429 ? A429_Y : RS232_Y) + ROW_H * i);
  const int16_t x = int16_t(TBL_X + (t->cell == CFG_SERL_CELL_1 ? CELL1_DX : CELL2_DX));
  cfg_qun_open_list(ctx, d->pop_desc, d->pop_txt, cnt, &d->pop_sel, x, y, CELL_W);
  // While this is set, the row functions leave the SET cells alone and choice() takes the next
  // result as meant for the cursor cell.
  d->pop_open = 1;
}

// ---- softkeys and lockout ----

void init_skeys(cdp_ctx* ctx) {
  // The order of these rows is a contract: it is the row number in a softkey press and the index
  // into the instance's skey_state, and answer() relies on the clear key being row 2.
  const cdp_skey_row rows[CFG_SERL_SKEYS] = {
      {int16_t(TXT_SET_ACTV), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 1, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
      {int16_t(TXT_ACTV_SET), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 2, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
      {int16_t(TXT_CLR_NV), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 6, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
  };
  cdp_skey_init_page(ctx, rows, CFG_SERL_SKEYS, 0, 0);
}

bool locked() { return cdp_cnfg_is_in_air_lockout(); }

// In the lockout only the unit may stay selected, so another unit can still be looked at; while
// memory is being cleared nothing may. The lockout turns only usable keys to locked and leaves a
// key in any other state as it is, but clearing locks all of them.
void apply_lockout(cdp_ctx* ctx, cfg_serl_data* d) {
  cdp_page_inst* p = ctx->cur;
  const bool lock = locked();
  if ((lock && p->fld_sel != CDP_FLD_NONE && p->fld_sel != CFG_SERL_FLD_UNIT) ||
      (d->clearing && p->fld_sel != CDP_FLD_NONE)) {
    p->fld_sel = CDP_FLD_NONE;
    p->fld_sel_aux = 0;
  }
  for (uint8_t r = 0; r < CFG_SERL_SKEYS; ++r) {
    const uint8_t s = d->inst->skey_state[r];
    cdp_skey_set_state(ctx, r, ((lock && s == SK_USABLE) || d->clearing) ? uint8_t(SK_LOCKED) : s);
  }
}

// Progress comes from the time since clr_start against CFG_SERL_CLR_MS, not from an answer by the
// unit. In update() this runs after apply_lockout(), so the keys come back at the update after the
// one that finishes.
void clr_tick(cdp_ctx* ctx, cfg_serl_data* d) {
  const cfg_qun_clr_step s = cfg_clr_progress(tsk_usr_get_timer() - d->clr_start, CFG_SERL_CLR_MS, d->clr_txt);
  cdp_cnfg_updt_prgrs(ctx, s.kind, s.flags, s.text, s.value, nullptr);
  if (s.done) {
    d->clearing = 0;
    d->clr_start = 0;
  }
}

// ---- the handlers ----

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_serl_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_serl_data), CFG_SERL_FLDS));
  if (!d) return;
  memset(d, 0, sizeof *d);
  // The page keeps its own instance pointer, because g_inst changes whenever another of the three
  // handlers runs. Code working on page data must use d->inst.
  d->inst = g_inst;
  // Static, so the name pointers given to the unit field outlive this call, with a separate row
  // for each kind so that opening one page doesn't change another's names.
  static const char* unit_txt[CFG_SERL_XPDR + 1][CFG_SERL_UNITS_MAX];
  const char** names = unit_txt[g_inst->kind];
  for (uint32_t u = 0; u < g_inst->unit_cnt; ++u) names[u] = g_inst->units[u].name;
  build_fields(d, names);
  cdp_fld_utl_reg_flds(p, d->fields);
  p->fld_state[CFG_SERL_FLD_UNIT] = &d->unit;
  p->fld_state[CFG_SERL_FLD_RS232] = &d->rs232_tbl.list;
  p->fld_state[CFG_SERL_FLD_A429] = &d->a429_tbl.list;
  p->fld_state[CFG_SERL_FLD_SDI] = &d->sdi;
  p->fld_flags[CFG_SERL_FLD_UNIT] = FLAG_EDIT;
  p->fld_flags[CFG_SERL_FLD_RS232] = FLAG_EDIT;
  p->fld_flags[CFG_SERL_FLD_A429] = FLAG_EDIT;
  p->fld_flags[CFG_SERL_FLD_SDI] = is_xpdr(d) ? FLAG_HIDDEN : FLAG_EDIT;
  p->fld_sel = CDP_FLD_NONE;
  init_skeys(ctx);
  SYS_set_skey_blt(1);
  // Must come before the rows are blanked below, since their "UNKNOWN" positions are the lists'
  // counts.
  cfg_serl_build_lists(g_inst, d->a429, d->rs232);
  // The selected unit: the first present one (the transponders are not tested).
  const uint32_t present = SYS_get_lrus_present();
  int32_t first = -1;
  for (uint32_t u = 0; u < g_inst->unit_cnt; ++u) {
    const uint32_t bits = g_inst->units[u].present;
    // Every bit of the unit's mask has to be present, not just one. The enable marks are kept so
    // that choice() can refuse an absent unit later.
    d->unit_enbl[u] = is_xpdr(d) || (present & bits) == bits;
    if (d->unit_enbl[u] && first < 0) first = int32_t(u);
  }
  // With no unit present the first is taken all the same, so the page has something to show.
  d->unit = uint16_t(first < 0 ? 0 : first);
  d->sdi = CFG_SERL_SDI_CODES;
  d->sdi_actv = "";
  d->a429_shown = 1;
  d->rs232_tbl.list.count = g_inst->ports;
  d->rs232_tbl.list.crsr_item = d->rs232_tbl.crsr_name;
  d->a429_tbl.list.count = g_inst->chnls;
  d->a429_tbl.list.crsr_item = d->a429_tbl.crsr_name;
  for (cfg_serl_row& r : d->rs232_rows) blank_row(&r, d->rs232[0].cnt, d->rs232[1].cnt);
  for (uint32_t i = 0; i < CFG_SERL_A429_MAX; ++i)
    blank_row(&d->a429_rows[i], 0, d->a429[is_a429_in(d, int32_t(i)) ? 0 : 1].cnt);
  // The record was zeroed above and one byte is held back, so the copy is terminated whatever its
  // length.
  strncpy(d->clr_txt, CLR_TXT, sizeof d->clr_txt - 1);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  {
    cdp_msg m{};
    m.op = CDP_OP_OPEN;   // the tables' own state is made by their first drawing
    cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, nullptr, p->fld_sel);
  }
  // Makes the first update draw the frames and headings as well as the values.
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Values are drawn only while the page is on top. The lockout and the clearing progress run either
// way, as the progress display may be covering the page.
void update(cdp_ctx* ctx, cfg_serl_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (!is_xpdr(d)) sdi_refresh(d);
  if (ctx->top == p) {
    enter_tables(d, p);
    draw(ctx, d);
  } else {
    // Another page is on top, such as the progress display, so the hold on the SET cells ends and
    // the next drawing reads the stored values again.
    d->busy = 0;
  }
  apply_lockout(ctx, d);
  if (d->clearing) clr_tick(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key(cdp_ctx* ctx, cfg_serl_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t k = key_code(ctx->msg);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  // The key has been marked handled already, so during clearing it is swallowed and goes no
  // further.
  if (d->clearing) return;
  // In the lockout a selected field can't be confirmed or moved on from; other keys still get
  // through.
  if (locked() && p->fld_sel != CDP_FLD_NONE && (k == CDP_KEY_ENT || k == CDP_KEY_FMS_CRSR)) return;
  // A key may arrive before the update that follows a change of field, so the cursor is brought
  // into line first.
  enter_tables(d, p);
  const uint8_t fld = p->fld_sel;
  if (tbl_of(d, fld)) {
    if (k == CDP_KEY_FMS_CRSR) {
      // The first data byte is the signed number of knob steps, negative for backwards.
      step_cell(ctx, d, fld, int8_t(ctx->msg->data[0]));
      cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      return;
    }
    if (k == CDP_KEY_FMS_VAL) {
      open_pop(ctx, d, fld);
      return;
    }
  }
  cdp_pg_fld_key_hndlr(ctx);
}

// The busy mark keeps the chosen value in the SET cell, instead of the old stored one being read
// back over it, until update() runs with another page on top.
void write_progress(cdp_ctx* ctx, cfg_serl_data* d) {
  d->busy = 1;
  cdp_cnfg_open_prgrs(ctx, PRGRS_CNFG, 0, "", 0.0f, nullptr);
}

// A choice in the cursor cell of a table, written at once; "UNKNOWN" writes nothing.
void table_choice(cdp_ctx* ctx, cfg_serl_data* d, uint8_t fld, uint16_t chosen) {
  if (locked()) return;
  const cfg_serl_tbl* t = tbl_of(d, fld);
  const int32_t i = t->list.crsr;
  const uint8_t product = unit_of(d).product;
  const iohub_cnfg_ver key = {uint16_t(i), 0};
  if (fld == CFG_SERL_FLD_RS232) {
    if (i < 0 || i >= int32_t(d->inst->ports)) return;
    const cfg_serl_list& l = d->rs232[t->cell];
    if (chosen >= l.cnt) return;
    d->rs232_rows[i].sel[t->cell] = uint8_t(chosen);
    // An RS-232 write names one cell and its format code, so the port's other direction is not
    // part of it. The code is sent, not the position: position 2 may stand for code 4.
    const uint8_t data[2] = {t->cell, l.ent[chosen].code};
    iohub_cnfg_mngr_send_action4(product, SIDE_SET, CFG_SERL_ITEM_RS232_WR, &key, data, sizeof data);
    cdp_cnfg_set_grp_enbl();
    write_progress(ctx, d);
    return;
  }
  if (i < 0 || i >= int32_t(d->inst->chnls)) return;
  cfg_serl_row& row = d->a429_rows[i];
  const cfg_serl_list& l = d->a429[is_a429_in(d, i) ? 0 : 1];
  if (row.full && t->cell == CFG_SERL_CELL_1) {
    // The record carries speed and format together, so a speed can't be written while the row's
    // format is unknown.
    if (chosen >= CFG_SERL_SPEEDS || row.sel[1] >= l.cnt) return;
    row.sel[0] = uint8_t(chosen);
    const uint8_t data[4] = {uint8_t(chosen), l.ent[row.sel[1]].code, 0, 0};
    iohub_cnfg_mngr_send_action4(product, SIDE_SET, CFG_SERL_ITEM_A429, &key, data, sizeof data);
    write_progress(ctx, d);
    return;
  }
  if (chosen >= l.cnt) return;
  row.sel[1] = uint8_t(chosen);
  // The row's present speed goes along with the new format. On a high-speed row, choosing a format
  // with code 7 sends 1, 7, 0, 0.
  const uint8_t data[4] = {uint8_t(row.sel[0] == 1 ? 1 : 0), l.ent[chosen].code, 0, 0};
  iohub_cnfg_mngr_send_action4(product, SIDE_SET, CFG_SERL_ITEM_A429, &key, data, sizeof data);
  cdp_cnfg_set_grp_enbl();
  write_progress(ctx, d);
}

void choice(cdp_ctx* ctx, cfg_serl_data* d) {
  cdp_page_inst* p = ctx->cur;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  // Remembered and cleared at once: the pop-up is gone whatever follows, and the mark must not be
  // taken for the next result, which may come from a pick field.
  const bool from_table = d->pop_open;
  d->pop_open = 0;
  const uint16_t chosen = uint16_t(ctx->msg->data[2] | ctx->msg->data[3] << 8);
  if (from_table && tbl_of(d, p->fld_sel)) {
    table_choice(ctx, d, p->fld_sel, chosen);
    cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
    return;
  }
  if (p->fld_sel == CFG_SERL_FLD_UNIT) {
    const uint16_t before = d->unit;
    cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    if (d->unit >= d->inst->unit_cnt || !d->unit_enbl[d->unit]) d->unit = before;   // an absent unit is not a choice
    // A change of unit asks for DRAW, which goes to the redraw handler, where the other choices
    // here are followed by an update or a write.
    cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
    return;
  }
  if (p->fld_sel == CFG_SERL_FLD_SDI && !is_xpdr(d)) {
    cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    // "UNKNOWN" is the position CFG_SERL_SDI_CODES and is not written. The field has already taken
    // it, but sdi_refresh() puts the stored code back at the next update.
    if (locked() || chosen >= CFG_SERL_SDI_CODES) return;
    const uint8_t code = uint8_t(chosen);
    iohub_cnfg_mngr_send_action4(unit_of(d).product, SIDE_SET, CFG_SERL_ITEM_SDI, nullptr, &code, 1);
    write_progress(ctx, d);
    return;
  }
  UTL_rpt_err(SRC, __LINE__, 0, "list result for another field");
}

void skey(cdp_ctx* ctx, cfg_serl_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t r = ctx->msg->data[0];
  if (r >= CFG_SERL_SKEYS) {
    UTL_rpt_err(SRC, __LINE__, 0, "softkey row");
    return;
  }
  // The instance's own state is tested, not the one displayed, so a key the unit doesn't offer
  // does nothing even if a press arrives.
  if (d->clearing || d->inst->skey_state[r] != SK_USABLE || locked()) return;
  if (r == CFG_SERL_SK_CLR) {
    cdp_cnfg_ask_cnfrm(ctx, 1, "Clear PXO nonvolatile memory?", CFG_SERL_Q_CLR);
    cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
    return;
  }
  // Only the two copy directions are left, and the row number tells the prompt which was pressed.
  // Nothing is copied until answer() gets the reply.
  cdp_pg_cnfg_prompt_set_actv(ctx, r, CFG_SERL_Q_ACTV, CFG_SERL_Q_COPY);
}

void answer(cdp_ctx* ctx, cfg_serl_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t ok = ctx->msg->data[0], q = ctx->msg->data[1];
  if (q > CFG_SERL_Q_COPY) {
    UTL_rpt_err(SRC, __LINE__, 0, "question number");
    return;
  }
  // The conditions are tested again because the lockout may have begun while the question was
  // open. Apart from the clear question, which uses row 2, question q belongs to row q - 1, so
  // question 2 checks row 1.
  if (ok != CFG_UNIT_ANS_OK || locked() || d->clearing || d->inst->skey_state[q == CFG_SERL_Q_CLR ? 2 : q - 1] != SK_USABLE)
    return;
  if (q == CFG_SERL_Q_CLR) {
    // The start time is set before the clearing mark, as clr_tick() measures from it once the mark
    // is on.
    d->clr_start = tsk_usr_get_timer();
    d->clearing = 1;
    iop_pxo_cnfg_clr_nv(unit_of(d).side);
    cdp_cnfg_open_prgrs(ctx, CFG_PRGRS_OWN, CFG_PRGRS_F_TEXT, d->clr_txt, 0.0f, nullptr);
    return;
  }
  // The page is marked busy only if the answer led to a copy; otherwise the SET cells go on
  // following the stored values.
  if (cdp_pg_cnfg_answer_set_actv(ctx, unit_of(d).product, CFG_UNIT_ITEM_ALL, CFG_SERL_Q_ACTV, CFG_SERL_Q_COPY)) {
    cdp_cnfg_set_grp_enbl();
    d->busy = 1;
  }
}

const cfg_serl_unit UNITS_DSP[] = {{0, 0x4, 3, "MFD1"}, {1, 0x1, 4, "PFD1"}, {2, 0x2, 5, "PFD2"}};
const cfg_serl_unit UNITS_PXO[] = {{0, 0x100, 6, "PXO1"}, {1, 0x200, 7, "PXO2"}};
// The presence masks are zero because open() enables transponders without looking at them.
const cfg_serl_unit UNITS_XPDR[] = {{0, 0, 10, "XPDR1"}, {1, 0, 11, "XPDR2"}};

}  // namespace

// The last group holds the softkey states in the order of init_skeys(). Zero is usable, so the
// display units offer none of the three keys, the PXO units all, and the transponders all but the
// clear key.
const cfg_serl_inst cfg_serl_dsp = {CFG_SERL_DSP, UNITS_DSP, 3, 2, 2, 2, {5, 5}, {8, 8}, {2, 2, 2}};
const cfg_serl_inst cfg_serl_pxo = {CFG_SERL_PXO, UNITS_PXO, 2, 8, 11, 8, {29, 29}, {24, 24}, {0, 0, 0}};
const cfg_serl_inst cfg_serl_xpdr = {CFG_SERL_XPDR, UNITS_XPDR, 2, 2, 6, 4, {6, 4}, {8, 5}, {0, 0, 2}};

extern "C" {

// Index 0 of both results is the input list and index 1 the output list, the order that the row
// functions and cell_txt() count on.
void cfg_serl_build_lists(const cfg_serl_inst* inst, cfg_serl_list a429[2], cfg_serl_list rs232[2]) {
  for (uint32_t dir = 0; dir < 2; ++dir) {
    build_list(inst, true, dir, &a429[dir]);
    build_list(inst, false, dir, &rs232[dir]);
  }
}

// Turns a record's code into a list position, or into cnt, the "UNKNOWN" entry, if the list lacks
// it. In a list of codes 0, 2 and 4, code 4 gives 2 and code 3 gives 3.
uint8_t cfg_serl_index(const cfg_serl_list* l, uint8_t code) {
  uint8_t found = l->cnt;
  for (uint8_t i = 0; i < l->cnt; ++i)
    if (l->ent[i].code == code) found = i;
  return found;
}

void cfg_serl_rs232_name(const cfg_serl_inst*, uint32_t i, char* out, uint32_t size) {
  if (out && size) snprintf(out, size, "CHNL %u", unsigned(i + 1));
}

// Outputs are numbered from 1 again: with 8 inputs, index 7 is "IN 8" and index 8 is "OUT 1".
void cfg_serl_a429_name(const cfg_serl_inst* inst, uint32_t i, char* out, uint32_t size) {
  if (!out || !size) return;
  if (i < inst->ins)
    snprintf(out, size, "IN %u", unsigned(i + 1));
  else
    snprintf(out, size, "OUT %u", unsigned(i - inst->ins + 1));
}

// Fills one row from both copies and returns false, with the row blanked, for an index past the
// ports. In the record, byte 0 is the input format and byte 1 the output format, matching the cell
// numbers.
bool serl_rs232_row(cfg_serl_data* d, int32_t i, cfg_serl_row* row) {
  if (i < 0 || i >= int32_t(d->inst->ports)) {
    blank_row(row, d->rs232[0].cnt, d->rs232[1].cnt);
    return false;
  }
  const uint8_t product = unit_of(d).product;
  const uint8_t key[3] = {uint8_t(i), 0, 0};
  row->actv[0] = row->actv[1] = "";
  row->has_lamp = !is_xpdr(d);
  row->lamp = row->has_lamp ? cfg_port_lamp(product, PORT_KIND_RS232, uint32_t(i)) : uint16_t(CFG_IND_OFF);
  row->full = 1;
  uint8_t rec[4] = {};
  // Skipped while a write is in progress or a pop-up is open, so a choice just made or being made
  // isn't replaced by the stored value.
  if (!keeps_set(d)) {
    const bool ok = iohub_cnfg_mngr_call_prod_hndlr(product, COPY_SET, CFG_SERL_ITEM_RS232, key, rec, sizeof rec);
    for (uint32_t c = 0; c < 2; ++c) row->sel[c] = ok ? cfg_serl_index(&d->rs232[c], rec[c]) : d->rs232[c].cnt;
  }
  if (iohub_cnfg_mngr_call_prod_hndlr(product, COPY_ACTIVE, CFG_SERL_ITEM_RS232, key, rec, sizeof rec)) {
    for (uint32_t c = 0; c < 2; ++c) row->actv[c] = d->rs232[c].ent[cfg_serl_index(&d->rs232[c], rec[c])].txt;
  } else if (is_xpdr(d)) {
    const iohub_cnfg_ver ver = {uint16_t(i), 0};
    iohub_cnfg_mngr_send_action2(product, CFG_SERL_ITEM_RS232, &ver);
  }
  return true;
}

bool serl_a429_row(cfg_serl_data* d, int32_t i, cfg_serl_row* row) {
  // Worked out before the range check because a blanked row also needs the count of its
  // direction's list.
  const bool in = is_a429_in(d, i);
  const cfg_serl_list& l = d->a429[in ? 0 : 1];
  if (i < 0 || i >= int32_t(d->inst->chnls)) {
    blank_row(row, 0, l.cnt);
    return false;
  }
  const uint8_t product = unit_of(d).product;
  const uint8_t key[3] = {uint8_t(i), 0, 0};
  row->actv[0] = row->actv[1] = "";
  row->has_lamp = in && !is_xpdr(d);
  row->lamp = row->has_lamp ? cfg_port_lamp(product, PORT_KIND_A429, uint32_t(i)) : uint16_t(CFG_IND_OFF);
  uint8_t rec[4] = {};
  if (!keeps_set(d)) {
    const bool ok = iohub_cnfg_mngr_call_prod_hndlr(product, COPY_SET, CFG_SERL_ITEM_A429, key, rec, sizeof rec);
    // Only a speed byte of 1 counts as high; any other value, or a failed read, is shown as low.
    row->sel[0] = ok && rec[0] == 1 ? 1 : 0;
    row->sel[1] = ok ? cfg_serl_index(&l, rec[1]) : l.cnt;
    // A row is full, and so offers a speed, when its format is known and isn't the list's first
    // entry. On transponders rows 3 and up never are: with the format at position 4, row 2 offers
    // a speed and row 3 doesn't.
    row->full = ok && row->sel[1] != 0 && row->sel[1] != l.cnt && !(is_xpdr(d) && i >= int32_t(XPDR_SPEED_ROWS));
  }
  if (iohub_cnfg_mngr_call_prod_hndlr(product, COPY_ACTIVE, CFG_SERL_ITEM_A429, key, rec, sizeof rec)) {
    row->actv[0] = SPEED_TXT[rec[0] == 1 ? 1 : 0];
    row->actv[1] = l.ent[cfg_serl_index(&l, rec[1])].txt;
  } else if (is_xpdr(d)) {
    const iohub_cnfg_ver ver = {uint16_t(i), 0};
    iohub_cnfg_mngr_send_action2(product, CFG_SERL_ITEM_A429, &ver);
  }
  return true;
}

// The initial call is answered before the page is looked at, as it needs none. Opening comes
// before the data check because it creates the data; the other operations are ignored without it.
void cdp_pg_cnfg_serl_hndlr(cdp_ctx* ctx) {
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
  cfg_serl_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx, d); break;
    case OP_CHOICE: choice(ctx, d); break;
    case OP_LIST_LEFT:
      // The list was left without a choice, so the hold on the SET cells ends and the next result
      // won't be taken for a table's.
      d->pop_open = 0;
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_SKEY_PRESS: skey(ctx, d); break;
    case CDP_OP_CONFIRM_RESULT: answer(ctx, d); break;
    case CDP_OP_CLOSE: cdp_pg_close_hndlr(ctx); break;
    default: break;
  }
}

void cdp_pg_cnfg_serl_dsp_hndlr(cdp_ctx* ctx) {
  // Has to be set before the common handler runs, because open() takes the instance, its units and
  // its lists from here.
  g_inst = &cfg_serl_dsp;
  cdp_pg_cnfg_serl_hndlr(ctx);
}
void cdp_pg_cnfg_serl_pxo_hndlr(cdp_ctx* ctx) {
  g_inst = &cfg_serl_pxo;
  cdp_pg_cnfg_serl_hndlr(ctx);
}
void cdp_pg_cnfg_serl_xpdr_hndlr(cdp_ctx* ctx) {
  g_inst = &cfg_serl_xpdr;
  cdp_pg_cnfg_serl_hndlr(ctx);
}

}  // extern "C"
