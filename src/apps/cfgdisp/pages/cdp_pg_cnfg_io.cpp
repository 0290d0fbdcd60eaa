// PXO I/O CONFIGURATION and QUN I/O CONFIGURATION: the wired interfaces of one integrated avionics
// unit (its discrete inputs and outputs, analog inputs and outputs) or one data concentrator (its
// discrete inputs), one table row per channel with SET beside ACTIVE and a lamp of the channel's
// state. A data type is assigned to one channel of a direction only; the debounce times are
// entered in their cells. Every choice and entry goes to the configuration manager at once;
// SET>ACTV and ACTV>SET move the set between the system and the unit.
#include "cfgdisp_io.h"

#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_int.h"
#include "cdp_fld_list.h"
#include "cdp_fld_pal.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_qun.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_tbls.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_unit_tbl.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iohub_dscrt_data_intf.h"
#include "iohub_dscrt_name_tbl.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_io";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  SMALL_LBL_STYLE = 0x042F,   // the debounce headings, which are wider than their columns in the labels' size
  NAME_STYLE = 0x0826,
  FLD_STYLE = 0x1026,
  VAL_STYLE = 0x201026,
  PRGRS_CNFG = 1,
  COPY_ACTIVE = 0,
  COPY_SET = 1,
  SIDE_IO = 1,
  SK_USABLE = 0,
  SK_LOCKED = 1,
  SKEYS = 2,
  FLAG_EDIT = 3,
  TBL_X = 35,
  TBL_Y = 215,
  TBL_W = 954,
  ROW_H = 23,
  LAMP_DX = 109,
  PAGE_CLR = 1,
  RULE_CLR = 15,
  LAMP_SIZE = 12,
  DEB_DIGITS = 5,
  INT_KIND = 8,
  TXT_UNKNOWN = 457,
};
constexpr int16_t LAMP_DY = -10;
// The x of each SET cell and its ACTIVE text, from the table's left edge.
constexpr int16_t SET_DX[4] = {160, 490, 670, 810};
constexpr int16_t ACTV_DX[4] = {325, 580, 740, 880};
constexpr int16_t SET_W[4] = {160, 85, 65, 65};
enum : uint16_t { OP_CHOICE = 0x8047, OP_LIST_LEFT = 0x8044, TXT_SET_ACTV = 1428, TXT_ACTV_SET = 1429 };

const char* const CAT_TXT[CFG_IO_CATS] = {"DISCRETE IN", "DISCRETE OUT", "ANALOG IN", "ANALOG OUT"};
const char* const BOOL_TXT[2] = {"FALSE", "TRUE"};
// The 0 is not used as a count: rows_of takes the input count from the instance instead. The other
// counts hold for each instance that offers the direction.
const uint8_t ROWS[CFG_IO_CATS] = {0, 42, 10, 11};   // "DISCRETE IN": the family's count
const uint8_t ITEM[CFG_IO_CATS] = {CFG_IO_ITEM_IN, CFG_IO_ITEM_OUT, CFG_IO_ITEM_AIN, CFG_IO_ITEM_AOUT};
const char* const PXO_UNIT_TXT[2] = {"PXO1", "PXO2"};

const cfg_name_item NAME_ITEM = {0x54, uint32_t(NAME_STYLE) | uint32_t(CDP_STYLE_READ_ONLY), int16_t(LAMP_DX - 4), 15, 0};

#pragma pack(push, 1)
struct int_fld {
  cdp_fld_int_desc d;
  uint32_t pos;
};
#pragma pack(pop)
// The entry's field record is built inside the raw bytes of int_desc, so it must fit there.
static_assert(sizeof(int_fld) <= sizeof(cfg_io_data::int_desc));

uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }
cfg_io_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_io_data*>(ctx->cur->data) : nullptr; }
uint16_t key_code(const cdp_msg* m) { return uint16_t(m->data[2] | m->data[3] << 8); }
// The unit field's value with a fallback to the first unit, so a value out of range cannot lead to
// another product's number.
uint32_t unit_of(const cfg_io_data* d) { return d->unit < d->inst->units ? d->unit : 0; }
// The units of a family have consecutive product numbers: unit 1 is product0 + 1.
uint8_t product_of(const cfg_io_inst* inst, uint32_t unit) { return uint8_t(inst->product0 + (unit < inst->units ? unit : 0)); }
// An instance that offers fewer directions falls back to the discrete inputs, the direction both
// instances have.
uint32_t cat_of(const cfg_io_data* d) { return d->cat < d->inst->cats ? uint32_t(d->cat) : uint32_t(CFG_IO_IN); }
uint32_t rows_of(const cfg_io_inst* inst, uint32_t cat) { return cat == CFG_IO_IN ? inst->in_rows : ROWS[cat]; }
bool locked() { return cdp_cnfg_is_in_air_lockout(); }
// The record size and type count of a discrete direction.
uint32_t rec_of(const cfg_io_inst* inst, uint32_t cat) { return cat == CFG_IO_IN ? inst->in_rec : 4; }
// For discrete directions. The count doubles as the number of the "UNKNOWN" entry, which stands
// right after the last real type.
uint32_t types_of(uint32_t cat) { return cat == CFG_IO_IN ? CFG_IO_IN_TYPES : CFG_IO_OUT_TYPES; }
const char* txt(uint32_t id) {
  const char* t = TXT_get_string(uint16_t(id));
  return t ? t : "";
}
uint16_t named(uint16_t id) { return id == IOHUB_DSCRT_NO_TEXT ? uint16_t(TXT_UNKNOWN) : id; }

// The record is cleared before the call. The result must still be checked: a record of zeros also
// reads as a type of 0, which is a valid "OFF".
bool read_rec(const cfg_io_inst* inst, uint32_t unit, uint8_t copy, uint32_t cat, uint32_t i, uint8_t* rec, uint32_t len) {
  const uint8_t key[3] = {uint8_t(i), 0, 0};
  memset(rec, 0, len);
  return iohub_cnfg_mngr_call_prod_hndlr(product_of(inst, unit), copy, uint8_t(ITEM[cat]), key, rec, len);
}

// Sends a complete record. The callers therefore read the SET record first and change just their
// own bytes, so that the rest of the channel's settings survives.
void write_rec(const cfg_io_data* d, uint32_t cat, uint32_t i, const uint8_t* rec, uint32_t len) {
  const iohub_cnfg_ver key = {uint16_t(i), 0};
  iohub_cnfg_mngr_send_action4(product_of(d->inst, unit_of(d)), SIDE_IO, uint8_t(ITEM[cat]), &key, rec, len);
}

// The text of a discrete type of a direction; "UNKNOWN" past the list.
const char* type_txt(uint32_t cat, uint32_t type) {
  if (type >= types_of(cat)) return txt(TXT_UNKNOWN);
  return txt(named(cat == CFG_IO_IN ? iohub_dscrt_in_get_code(type) : iohub_dscrt_out_get_code(type)));
}

// The lamp of an assigned discrete from its ACTIVE type's state.
uint16_t dscrt_lamp(const cfg_io_inst* inst, uint32_t unit, uint32_t cat, bool actv_ok, uint32_t type) {
  // Without an ACTIVE record, or with a type past the list, there is no state to look up, and the
  // lamp shows a failure instead of "off".
  if (!actv_ok || type >= types_of(cat)) return CFG_IND_FAIL;
  uint8_t st = 0;
  // An input's state belongs to a unit, so the unit is passed along; an output's state is looked
  // up by its type alone.
  const bool read = cat == CFG_IO_IN ? iohub_dscrt_data_read(type, &st, uint8_t(unit < inst->units ? unit : 0))
                                     : iohub_dscrt_out_get_state(type, &st);
  if (!read) return CFG_IND_FAIL;
  return st ? CFG_IND_ON : CFG_IND_OFF;
}

// Record layout: byte 0 is 1 for inverted, bytes 2 and 3 hold the type, low byte first, and for
// inputs bytes 4 to 7 and 8 to 11 hold the two debounce times. So 01 00 05 00 is type 5, inverted.
// An output's record ends after the type.
void fill_dscrt(const cfg_io_inst* inst, uint32_t unit, uint32_t cat, uint32_t i, cfg_io_row* r) {
  const uint32_t len = rec_of(inst, cat), types = types_of(cat);
  uint8_t rec[CFG_IO_REC_MAX];
  r->set_ok = read_rec(inst, unit, COPY_SET, cat, i, rec, len);
  const uint32_t type = utl_get_le16(rec + 2);
  // An unreadable record and a type past the list both give the number after the last type, which
  // shows as "UNKNOWN" and which choose_dscrt recognises.
  r->sel = uint16_t(r->set_ok && type < types ? type : types);
  r->inv = r->set_ok && rec[0] == 1 ? 1 : 0;
  for (uint32_t k = 0; k < 2; ++k) r->deb[k] = r->set_ok && cat == CFG_IO_IN ? int32_t(utl_get_le32(rec + 4 + 4 * k)) : 0;
  // Type 0 means unassigned. A readable record with an unknown type still counts as full, so its
  // other cells stay reachable; an unreadable one does not.
  r->full = r->set_ok && r->sel != 0;
  // The ACTIVE record goes into the same buffer, so whatever is needed from SET must have been
  // taken by now.
  const bool actv = read_rec(inst, unit, COPY_ACTIVE, cat, i, rec, len);
  const uint32_t actv_type = utl_get_le16(rec + 2);
  r->actv_sel = actv ? type_txt(cat, actv_type) : "";
  r->actv_inv = actv ? BOOL_TXT[rec[0] == 1 ? 1 : 0] : "";
  for (uint32_t k = 0; k < 2; ++k) {
    r->actv_deb[k][0] = 0;
    if (actv && cat == CFG_IO_IN) snprintf(r->actv_deb[k], sizeof r->actv_deb[k], "%u", unsigned(utl_get_le32(rec + 4 + 4 * k)));
  }
  // SET decides whether the row has a live lamp, but the state shown is that of the ACTIVE type,
  // the one the unit is working with.
  r->lamp = r->full ? dscrt_lamp(inst, unit, cat, actv, actv_type) : uint16_t(CFG_IND_OFF);
}

void fill_anlg(const cfg_io_inst* inst, uint32_t unit, uint32_t cat, uint32_t i, cfg_io_row* r) {
  uint8_t b = 0;
  r->set_ok = read_rec(inst, unit, COPY_SET, cat, i, &b, 1);
  if (!r->set_ok) b = 0;   // an unreadable option counts as "OFF"
  // An option that this particular input does not accept is turned into CFG_IO_OPTS, the "UNKNOWN"
  // entry of opt_ids. An analog output knows just 0 and 1, and anything but 1 counts as 0.
  if (cat == CFG_IO_AIN)
    r->sel = uint16_t(iop_anlg_in_opt_ok(i, b) ? b : uint8_t(CFG_IO_OPTS));
  else
    r->sel = b == 1 ? 1 : 0;
  const bool actv = read_rec(inst, unit, COPY_ACTIVE, cat, i, &b, 1);
  if (!actv)
    r->actv_sel = "";
  else if (cat == CFG_IO_AIN)
    r->actv_sel = iop_anlg_in_opt_ok(i, b) ? txt(iop_anlg_txt_adf(b)) : txt(TXT_UNKNOWN);
  else
    r->actv_sel = BOOL_TXT[b == 1 ? 1 : 0];
  r->inv = 0;
  r->deb[0] = r->deb[1] = 0;
  r->actv_inv = "";
  r->actv_deb[0][0] = r->actv_deb[1][0] = 0;
  // Leaving full at 0 gives an analog row a single cell and no lamp.
  r->full = 0;
  r->lamp = CFG_IND_OFF;
}

void refresh(cfg_io_data* d) {
  // The rows stand still during a write, an open list or an entry. choose_dscrt relies on this: it
  // takes the row's shown type as the one being replaced.
  if (d->busy || d->pop_open || d->editing) return;
  const uint32_t cat = cat_of(d), n = rows_of(d->inst, cat);
  // Every row of the direction is read, not just the visible ones, because step_cell needs to know
  // how many cells the next row has before that row scrolls into view.
  for (uint32_t i = 0; i < n; ++i) cdp_pg_cnfg_pxo_io_row(d->inst, unit_of(d), cat, i, &d->rows[i]);
}

// ---- fields ----

uint8_t name_row(cdp_ctx* ctx, void* item, int32_t index) {
  // Called back by the list for each row's name. The text is emptied first, so a row that does not
  // exist leaves an empty string along with the result 0.
  char* out = static_cast<char*>(item);
  out[0] = 0;
  const cfg_io_data* d = data_of(ctx);
  if (!d) return 0;
  const uint32_t cat = cat_of(d);
  if (index < 0 || index >= int32_t(rows_of(d->inst, cat))) return 0;
  const char* name = cat == CFG_IO_IN ? txt(d->inst->in_name(uint32_t(index)))
                     : cat == CFG_IO_OUT ? txt(iohub_cnfg_lbl_pxo_out(uint32_t(index)))
                                         : "";
  // Brackets mark the name as the cursor cell. This happens just for an assigned output, whose
  // first cell is its name; in the other directions the cursor stands in a SET cell and draw_rows
  // draws the brackets.
  const bool crsr = d->on_table && index == d->list.crsr && cat == CFG_IO_OUT && d->rows[index].full && d->col == 0;
  snprintf(out, 16, crsr ? "[%s]" : "%s", name);
  return 1;
}

void build_fields(cfg_io_data* d) {
  // The order unit, direction, table gives the field numbers under which open binds the states.
  // The direction list gets the instance's own count, so a concentrator offers just "DISCRETE IN".
  uint8_t* at = cfg_put_pick_fld(d->fields, d->inst->unit_txt, int16_t(d->inst->units), 150, 27, 88);
  at = cfg_put_pick_fld(at, CAT_TXT, int16_t(d->inst->cats), 228, 289, 88);
  const uint16_t opts = uint16_t(CDP_LIST_ROWS_ALL | CDP_LIST_BAR_NEEDED | PAGE_CLR);
  at = cfg_put_name_list(at, &NAME_ITEM, name_row, opts, CFG_IO_VIS_ROWS, ROW_H, int16_t(TBL_W + 4), TBL_X, TBL_Y);
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, 4);
  static_assert(2 * sizeof(cfg_pick_fld) + sizeof(cdp_fld_list_desc) + 8 <= sizeof(cfg_io_data::fields));
}

// The lists are indexed by type or option number, so the chosen line is directly the number to
// store. Each has one more entry, "UNKNOWN", which gives a row with an unlisted value something to
// show.
void build_lists(cfg_io_data* d) {
  for (uint32_t t = 0; t < CFG_IO_IN_TYPES; ++t) d->in_ids[t] = named(iohub_dscrt_in_get_code(t));
  d->in_ids[CFG_IO_IN_TYPES] = TXT_UNKNOWN;
  for (uint32_t t = 0; t < CFG_IO_OUT_TYPES; ++t) d->out_ids[t] = named(iohub_dscrt_out_get_code(t));
  d->out_ids[CFG_IO_OUT_TYPES] = TXT_UNKNOWN;
  for (uint32_t o = 0; o < CFG_IO_OPTS; ++o) d->opt_ids[o] = iop_anlg_txt_adf(o);
  d->opt_ids[CFG_IO_OPTS] = TXT_UNKNOWN;
}

// The debounce entry's field record at the cursor cell.
int_fld* entry_fld(cfg_io_data* d, uint32_t k) {
  // Built again for each key, because its position depends on the cursor row and the scroll. With
  // k = 1, cursor row 5 and first visible row 2, it lies at x 35 + 810 = 845 and y 215 + 23 * 3 =
  // 284.
  int_fld* f = reinterpret_cast<int_fld*>(d->int_desc);
  memset(f, 0, sizeof *f);
  f->d = {0x47, FLD_STYLE, uint16_t(uint32_t(INT_KIND) | CDP_INT_NO_UNIT | CDP_INT_SIGNED), uint8_t(DEB_DIGITS + 1), 0,
          SET_W[2 + k], {}};
  f->pos = pos_word(TBL_X + SET_DX[2 + k], TBL_Y + ROW_H * (d->list.crsr - d->list.first));
  return f;
}

// The debounce entry is the cursor cell's, not the selected field's: the page's edit position is
// set only while the entry's field takes a key or draws, so that the table's name column never
// shows the entry. Whether the entry is still open afterwards.
bool entry_call(cdp_ctx* ctx, cfg_io_data* d, int_fld* f, const cdp_msg* m, uint32_t* result = nullptr) {
  cdp_fld_set_edit_pos(ctx, d->editing ? d->edit_pos : int8_t(CDP_FLD_NOT_EDITING));
  // The active mark is raised for this one call and then put back, since it otherwise describes
  // the page's selected field and not this entry.
  const uint8_t actv = ctx->fld_actv;
  ctx->fld_actv = 1;
  const uint32_t r = cdp_fld_int_evnt(ctx, &f->d, &f->pos, &d->entry, m);
  ctx->fld_actv = actv;
  if (result) *result = r;
  // The position reached is saved in the page data before the context's own is reset; the next key
  // resumes from it, and it also tells whether the entry is still open.
  d->edit_pos = cdp_fld_edit_pos(ctx);
  cdp_fld_set_edit_pos(ctx, CDP_FLD_NOT_EDITING);
  return d->edit_pos != CDP_FLD_NOT_EDITING;
}

// ---- drawing ----

void draw_headings(cdp_ctx* ctx, uint32_t cat) {
  GFX_ctx* g = &ctx->cnvs;
  {
    cdp_fld_cnvs_keep keep(g);
    cdp_fld_set_all(g, cdp_fld_pal(PAGE_CLR));
    GFX_fill_rect(g, 22, 150, 980, 42);
  }
  const auto t = [&](int16_t x, int16_t y, const char* s) { cfg_pg_draw_text(ctx, x, y, LBL_STYLE, s, 0); };
  const auto rule = [&](int16_t x, int16_t w) {
    cdp_fld_cnvs_keep keep(g);
    cdp_fld_set_all(g, cdp_fld_pal(RULE_CLR));
    GFX_fill_rect(g, x, 167, w, 1);
  };
  if (cat == CFG_IO_IN || cat == CFG_IO_OUT) {
    t(35, 162, "CHANNEL");
    t(135, 162, "DATA");
    t(195, 162, "DATA TYPE");
    rule(195, 320);
    t(195, 187, "SET");
    t(360, 187, "ACTIVE");
    t(525, 162, "INVERTED");
    rule(525, 170);
    t(525, 187, "SET");
    t(615, 187, "ACTIVE");
  }
  if (cat == CFG_IO_IN) {
    cfg_pg_draw_text(ctx, 705, 162, SMALL_LBL_STYLE, "ACTV DEBNCE (ms)", 0);
    rule(705, 130);
    t(705, 187, "SET");
    t(775, 187, "ACTIVE");
    cfg_pg_draw_text(ctx, 845, 162, SMALL_LBL_STYLE, "INACTV DEBNCE (ms)", 0);
    rule(845, 130);
    t(845, 187, "SET");
    t(915, 187, "ACTIVE");
  }
  // The analog directions use the first two column positions for other things: the function's name
  // and the option. They have no SET and ACTIVE line beneath.
  if (cat == CFG_IO_AIN || cat == CFG_IO_AOUT) {
    t(195, 162, "FUNCTION");
    t(525, 162, "ENABLED");
  }
}

void draw_static(cdp_ctx* ctx, const cfg_io_data* d) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, d->inst->title, 0);
  cfg_pg_draw_box(ctx, 19, 56, 238, 50, d->inst->unit_box);
  cfg_pg_draw_box(ctx, 281, 56, 238, 50, "SELECT INPUT/OUTPUT");
  cfg_pg_draw_box(ctx, 19, 130, 986, 607, "CONFIGURATION");
}

// The table is redrawn without clearing the page, so a lamp left by another direction or a
// scrolled row has to be painted over.
void blank_lamp(cdp_ctx* ctx, int16_t x, int16_t y) {
  GFX_ctx* g = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(g);
  cdp_fld_set_all(g, cdp_fld_pal(PAGE_CLR));
  GFX_fill_rect(g, x, y, LAMP_SIZE, LAMP_SIZE);
}

// The texts of a row's SET cells (0..3) and ACTIVE cells in the category's columns.
void row_texts(const cfg_io_data* d, uint32_t cat, uint32_t i, const char* set[4], const char* actv[4], char deb[2][12]) {
  const cfg_io_row& r = d->rows[i];
  // Cells that the direction does not use stay empty strings, and drawing those in their column
  // clears what stood there.
  for (uint32_t k = 0; k < 4; ++k) set[k] = actv[k] = "";
  if (cat == CFG_IO_IN || cat == CFG_IO_OUT) {
    set[0] = type_txt(cat, r.sel);
    actv[0] = r.actv_sel;
    set[1] = BOOL_TXT[r.inv ? 1 : 0];
    actv[1] = r.actv_inv;
    if (cat == CFG_IO_IN) {
      for (uint32_t k = 0; k < 2; ++k) {
        // set[] will point into deb, so the caller owns that buffer and must keep it until the row
        // is drawn.
        snprintf(deb[k], 12, "%d", int(r.deb[k]));
        set[2 + k] = deb[k];
        actv[2 + k] = r.actv_deb[k];
      }
    }
  } else {
    // For analog rows the first column names the channel's function and is not a setting. The
    // option goes to the second column, where column_of also places CFG_IO_C_OPT.
    set[0] = txt(cat == CFG_IO_AIN ? iop_anlg_txt_in(i) : iop_anlg_txt_out(i));
    set[1] = cat == CFG_IO_AIN ? txt(d->opt_ids[r.sel <= CFG_IO_OPTS ? uint32_t(r.sel) : uint32_t(CFG_IO_OPTS)]) : BOOL_TXT[r.sel ? 1 : 0];
    actv[1] = r.actv_sel;
  }
}

// The SET column (0..3) of a cell.
int32_t column_of(uint8_t cell) {
  switch (cell) {
    case CFG_IO_C_TYPE: return 0;
    case CFG_IO_C_INV: return 1;
    case CFG_IO_C_OPT: return 1;
    case CFG_IO_C_DEB_ACT: return 2;
    case CFG_IO_C_DEB_INACT: return 3;
    // The -1 matches no column in draw_rows, so no SET cell gets brackets, and it makes open_pop
    // return without a list.
    default: return -1;   // the name
  }
}

// Goes through all visible places, even past the last row. When a 42-row table gives way to a
// 10-row one, the extra places are drawn with empty texts and a blanked lamp.
void draw_rows(cdp_ctx* ctx, cfg_io_data* d, bool table_sel) {
  const uint32_t cat = cat_of(d), n = rows_of(d->inst, cat);
  const int16_t first = d->list.first < 0 ? 0 : d->list.first;
  for (int32_t v = 0; v < int32_t(CFG_IO_VIS_ROWS); ++v) {
    const uint32_t i = uint32_t(first + v);
    const int16_t y = int16_t(TBL_Y + ROW_H * v);
    const bool shown = i < n;
    if (shown && d->rows[i].full)
      cfg_pg_draw_ind(ctx, int16_t(TBL_X + LAMP_DX), int16_t(y + LAMP_DY), d->rows[i].lamp);
    else if (shown && (cat == CFG_IO_IN || cat == CFG_IO_OUT))
      cfg_pg_draw_ind(ctx, int16_t(TBL_X + LAMP_DX), int16_t(y + LAMP_DY), CFG_IND_OFF);
    else
      blank_lamp(ctx, int16_t(TBL_X + LAMP_DX), int16_t(y + LAMP_DY));
    const char* set[4] = {"", "", "", ""};
    const char* actv[4] = {"", "", "", ""};
    char deb[2][12];
    if (shown) row_texts(d, cat, i, set, actv, deb);
    const bool crsr_row = shown && table_sel && int32_t(i) == d->list.crsr;
    // The brackets appear just while the table is the selected field. The cell number depends on
    // the direction and on whether the row is assigned, so it goes through cfg_io_cell and
    // column_of.
    const int32_t crsr_col = crsr_row ? column_of(cfg_io_cell(cat, d->rows[i].full, d->col)) : -1;
    for (int32_t k = 0; k < 4; ++k) {
      char c[40];
      snprintf(c, sizeof c, k == crsr_col ? "[%s]" : "%s", set[k]);
      cfg_pg_draw_text(ctx, int16_t(TBL_X + SET_DX[k]), y, VAL_STYLE, c, SET_W[k]);
      cfg_pg_draw_text(ctx, int16_t(TBL_X + ACTV_DX[k]), y, VAL_STYLE, actv[k],
                       int16_t(k + 1 < 4 ? SET_DX[k + 1] - ACTV_DX[k] - 5 : TBL_W - ACTV_DX[k] - 4));
    }
  }
  // The open entry is drawn last, over the SET text of its cell. It reuses the record that
  // entry_fld built for the latest key, which still fits because keys go to the entry while it is
  // open and do not move the cursor.
  if (d->editing && table_sel) {
    int_fld* f = reinterpret_cast<int_fld*>(d->int_desc);
    cdp_msg m{};
    m.op = CDP_FLD_EV_DRAW;
    entry_call(ctx, d, f, &m);
  }
}

// The name list covers the whole width of the table, so the lamps and cells must be drawn after
// it.
void draw(cdp_ctx* ctx, cfg_io_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (p->full_fill) {
    p->full_fill = 0;
    draw_static(ctx, d);
  }
  draw_headings(ctx, cat_of(d));
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  draw_rows(ctx, d, p->fld_sel == CFG_IO_FLD_TABLE);
  ctx->cnvs.dirty = 1;
}

// ---- the cursor ----

void stop_entry(cfg_io_data* d) {
  // Gives up an open entry without storing it. The row still holds the old time, so that is what
  // shows again.
  d->editing = 0;
  d->edit_pos = CDP_FLD_NOT_EDITING;
}

void enter_table(cfg_io_data* d, const cdp_page_inst* p) {
  // Compares the selection with the last known one to notice arrival and departure. Arriving puts
  // the cursor on the first cell of the first row; leaving drops an open entry. Both update and
  // key call this, so whichever runs first sees the change.
  const bool on = p->fld_sel == CFG_IO_FLD_TABLE;
  if (on && !d->on_table) {
    d->list.crsr = 0;
    d->list.first = 0;
    d->col = 0;
  }
  if (!on) stop_entry(d);
  d->on_table = on;
}

// The number of cells must agree with cfg_io_cell. An unassigned discrete has just its type cell,
// since inversion and debounce mean nothing without a type.
uint32_t cells_of(uint32_t cat, bool full) {
  if (!full) return 1;
  return cat == CFG_IO_IN ? 4 : cat == CFG_IO_OUT ? 3 : 1;
}

// The FMS outer knob on the table: across the cursor row's cells, then to the next rows.
void step_cell(cdp_ctx* ctx, cfg_io_data* d, int8_t steps) {
  const uint32_t cat = cat_of(d), n = rows_of(d->inst, cat);
  if (d->list.crsr < 0 || uint32_t(d->list.crsr) >= n) d->list.crsr = 0;
  // Walks one cell at a time because rows differ in length. On the inputs, a step forward from
  // cell 3 of a full row 3 goes to cell 0 of row 4, and a step back returns to cell 3. At the last
  // cell of the last row further steps do nothing.
  for (int32_t s = 0; s < (steps < 0 ? -steps : steps); ++s) {
    const uint32_t cells = cells_of(cat, d->rows[d->list.crsr].full);
    if (steps > 0) {
      if (d->col + 1u < cells) {
        ++d->col;
      } else if (uint32_t(d->list.crsr + 1) < n) {
        ++d->list.crsr;
        d->col = 0;
      }
    } else if (d->col > 0) {
      --d->col;
    } else if (d->list.crsr > 0) {
      --d->list.crsr;
      d->col = uint8_t(cells_of(cat, d->rows[d->list.crsr].full) - 1);
    } else {
      // Turning back past the first cell leaves the table for the direction field. The remaining
      // steps are dropped, since they were meant for the table.
      cdp_fld_list_set_sel(CFG_IO_FLD_CAT, ctx, CFG_IO_FLD_TABLE);
      return;
    }
  }
  // Scrolls just far enough to show the cursor row: one row below the window moves the window by
  // one.
  if (d->list.crsr < d->list.first) d->list.first = d->list.crsr;
  if (d->list.crsr >= d->list.first + int16_t(CFG_IO_VIS_ROWS)) d->list.first = int16_t(d->list.crsr - CFG_IO_VIS_ROWS + 1);
}

// Tells what the cursor cell is. A cursor outside the row array gives the name cell, so d->rows is
// not read out of bounds.
uint8_t crsr_cell(const cfg_io_data* d) {
  const int32_t i = d->list.crsr;
  if (i < 0 || i >= int32_t(CFG_IO_ROWS_MAX)) return CFG_IO_C_NAME;
  return cfg_io_cell(cat_of(d), d->rows[i].full, d->col);
}

// The list of the cursor cell: the direction's data types (those of other channels greyed), the
// analog options the input accepts, or "FALSE"/"TRUE".
void open_pop(cdp_ctx* ctx, cfg_io_data* d) {
  const uint32_t cat = cat_of(d);
  const int32_t i = d->list.crsr;
  const uint8_t cell = crsr_cell(d);
  const cfg_io_row& r = d->rows[i];
  const int16_t y = int16_t(TBL_Y + ROW_H * (i - d->list.first));
  const int32_t col = column_of(cell);
  // The name has no list; it is acted on with ENT.
  if (col < 0) return;
  const int16_t x = int16_t(TBL_X + SET_DX[col]);
  if (cell == CFG_IO_C_INV || (cell == CFG_IO_C_OPT && cat == CFG_IO_AOUT)) {
    // The list edits a copy of the current value, so the row itself stays unchanged until the
    // choice has been accepted and written.
    d->pop_sel = cell == CFG_IO_C_INV ? r.inv : r.sel;
    cfg_qun_open_list(ctx, d->pop_desc, BOOL_TXT, 2, &d->pop_sel, x, y, 90);
    d->pop_open = 1;
    return;
  }
  uint16_t cnt;
  const uint32_t* ids;
  if (cell == CFG_IO_C_TYPE) {
    const uint32_t types = types_of(cat);
    const uint8_t* free_of = cat == CFG_IO_IN ? d->in_free : d->out_free;
    // The loop includes the entry after the last type: "UNKNOWN" can be shown as the present
    // value, but its flag is 0, so it cannot be chosen.
    for (uint32_t t = 0; t <= types; ++t) d->pop_ok[t] = free_of[t];
    // The row's own type is marked as taken, by this very row, so it is allowed again here.
    if (r.sel < types) d->pop_ok[r.sel] = 1;   // the row's own type
    cnt = uint16_t(types + 1);
    ids = cat == CFG_IO_IN ? d->in_ids : d->out_ids;
  } else {
    for (uint32_t o = 0; o <= CFG_IO_OPTS; ++o) d->pop_ok[o] = iop_anlg_in_opt_ok(uint32_t(i), o) ? 1 : 0;
    cnt = uint16_t(CFG_IO_OPTS + 1);
    ids = d->opt_ids;
  }
  cfg_open_id_list(ctx, &d->pop_list, ids, d->pop_ok, d->pop_tmplts, cnt, r.sel, x, y, cell == CFG_IO_C_TYPE ? 165 : 90);
  d->pop_open = 1;
}

// ---- the writes ----

void written(cdp_ctx* ctx, cfg_io_data* d) {
  // Stops refresh from reading the rows while the write is under way. An update that arrives with
  // another page on top, such as the progress display, clears the mark again.
  d->busy = 1;
  cdp_cnfg_open_prgrs(ctx, PRGRS_CNFG, 0, "", 0.0f, nullptr);
}

void set_free(cfg_io_data* d, uint32_t cat, uint32_t type, uint8_t free) {
  // Type 0 is left out because any number of channels may be "OFF" at once. A type past the list
  // has no flag to change.
  if (type == 0 || type >= types_of(cat)) return;
  (cat == CFG_IO_IN ? d->in_free : d->out_free)[type] = free;
}

// A discrete's type or polarity chosen: the SET record with the new type and polarity, its old
// type freed and the new one taken; "OFF" clears the polarity and the debounce times.
void choose_dscrt(cdp_ctx* ctx, cfg_io_data* d, uint32_t cat, uint32_t i, uint8_t cell, uint16_t chosen) {
  const uint32_t types = types_of(cat), len = rec_of(d->inst, cat);
  cfg_io_row& r = d->rows[i];
  const uint8_t* free_of = cat == CFG_IO_IN ? d->in_free : d->out_free;
  // The list's greying is checked again here: the type must be in the list and either be free or
  // be the row's own. If type 7 belongs to another channel, choosing it changes nothing.
  if (cell == CFG_IO_C_TYPE && (chosen >= types || (chosen != r.sel && !free_of[chosen]))) return;
  if (cell == CFG_IO_C_INV && chosen > 1) return;
  uint8_t rec[CFG_IO_REC_MAX];
  const bool ok = read_rec(d->inst, unit_of(d), COPY_SET, cat, i, rec, len);
  // The row keeps what it showed while its list was open: its selection is the one replaced.
  const bool from_unknown = cell == CFG_IO_C_TYPE && r.sel == types;
  // A SET record that cannot be read is replaced just when a type is chosen on an "UNKNOWN" row;
  // the new record then starts from zeros. An inversion choice needs the existing record.
  if (!ok) {
    if (!from_unknown) return;
    memset(rec, 0, sizeof rec);
  }
  // The old type is freed before the new one is taken. Choosing type 5 again on its own row frees
  // 5 and then takes it, so it ends up taken. From "UNKNOWN" there was no listed type to free.
  if (!from_unknown) set_free(d, cat, utl_get_le16(rec + 2), 1);
  // A change of polarity keeps the type the row shows. If that type is unknown, the record becomes
  // "OFF" instead of keeping a number the list does not have.
  const uint16_t type = cell == CFG_IO_C_TYPE ? chosen : r.sel < types ? r.sel : uint16_t(0);
  rec[2] = uint8_t(type);
  rec[3] = uint8_t(type >> 8);
  if (type != 0) {
    rec[0] = uint8_t(cell == CFG_IO_C_INV ? chosen : r.inv);
    set_free(d, cat, type, 0);
  } else {
    rec[0] = 0;
    if (cat == CFG_IO_IN) memset(rec + 4, 0, 8);
    // An unassigned row has a single cell, so the cursor goes back to it.
    d->col = 0;
  }
  write_rec(d, cat, i, rec, len);
  written(ctx, d);
}

void choose_anlg(cdp_ctx* ctx, cfg_io_data* d, uint32_t cat, uint32_t i, uint16_t chosen) {
  uint8_t b = 0;
  // The value read is not used; the read makes sure that the channel has a SET record before it is
  // overwritten.
  if (!read_rec(d->inst, unit_of(d), COPY_SET, cat, i, &b, 1)) return;
  // For inputs the bound also rejects the "UNKNOWN" entry, whose number is CFG_IO_OPTS. For
  // outputs just 0 and 1 pass.
  if (cat == CFG_IO_AIN ? !(chosen < CFG_IO_OPTS && iop_anlg_in_opt_ok(i, chosen)) : chosen > 1) return;
  b = uint8_t(chosen);
  write_rec(d, cat, i, &b, 1);
  written(ctx, d);
}

// ENT on a debounce cell: the entered value's magnitude into the SET record.
void write_debounce(cdp_ctx* ctx, cfg_io_data* d, uint32_t k) {
  const uint32_t i = uint32_t(d->list.crsr), len = d->inst->in_rec;
  // The record is read fresh and one time in it replaced: k = 0 is at byte 4 and k = 1 at byte 8.
  // Type, inversion and the other time go back unchanged.
  uint8_t rec[CFG_IO_REC_MAX];
  if (!read_rec(d->inst, unit_of(d), COPY_SET, CFG_IO_IN, i, rec, len)) return;
  const uint32_t v = cfg_io_debounce(d->entry);
  memcpy(rec + 4 + 4 * k, &v, 4);
  write_rec(d, CFG_IO_IN, i, rec, len);
  written(ctx, d);
}

// ENT on an assigned output's name: its commanded state turned over, for a test of the wiring.
void toggle_output(cfg_io_data* d) {
  uint8_t rec[4];
  if (!read_rec(d->inst, unit_of(d), COPY_SET, CFG_IO_OUT, uint32_t(d->list.crsr), rec, sizeof rec)) return;
  const uint16_t type = utl_get_le16(rec + 2);
  uint8_t st = 0;
  // The output is left alone when its type is not in the list or its present state cannot be read,
  // as there is then nothing to turn over. The configuration record itself is not written.
  if (type >= CFG_IO_OUT_TYPES || !iohub_dscrt_out_get_state(type, &st)) return;
  iohub_dscrt_data_set_out(type, st == 1 ? 0 : 1);
}

// ---- the handlers ----

void init_skeys(cdp_ctx* ctx) {
  const cdp_skey_row rows[SKEYS] = {
      {int16_t(TXT_SET_ACTV), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 1, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
      {int16_t(TXT_ACTV_SET), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 2, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
  };
  cdp_skey_init_page(ctx, rows, SKEYS, 0, 0);
}

void open(cdp_ctx* ctx, const cfg_io_inst* inst) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_io_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_io_data), 3));
  if (!d) return;
  memset(d, 0, sizeof *d);
  // The page keeps this pointer for its whole life, so the instance must outlive it; both are
  // constants of the program.
  d->inst = inst;
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  p->fld_state[CFG_IO_FLD_UNIT] = &d->unit;
  p->fld_state[CFG_IO_FLD_CAT] = &d->cat;
  p->fld_state[CFG_IO_FLD_TABLE] = &d->list;
  for (uint32_t f = 0; f < 3; ++f) p->fld_flags[f] = FLAG_EDIT;
  p->fld_sel = CDP_FLD_NONE;
  build_lists(d);
  // The taken types are collected before any list can open, since open_pop greys its lines from
  // these flags.
  cdp_pg_cnfg_pxo_io_used(d);
  init_skeys(ctx);
  SYS_set_skey_blt(1);
  d->list.count = uint16_t(rows_of(inst, CFG_IO_IN));
  d->list.crsr_item = d->crsr_name;
  refresh(d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  {
    cdp_msg m{};
    m.op = CDP_OP_OPEN;
    // The fields get the open message before the first drawing, by which time their states, the
    // row count and the rows are in place.
    cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, nullptr, p->fld_sel);
  }
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, cfg_io_data* d) {
  cdp_page_inst* p = ctx->cur;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (ctx->top == p) {
    // The order matters: a newly selected table first resets its cursor, then the row count
    // follows the direction, and the rows are read before they are drawn.
    enter_table(d, p);
    d->list.count = uint16_t(rows_of(d->inst, cat_of(d)));
    refresh(d);
    draw(ctx, d);
  } else {
    // With another page on top the table is neither read nor drawn. Clearing the mark here lets
    // the first update after that page closes read the rows again.
    d->busy = 0;
  }
  const bool lock = locked();
  if (lock) stop_entry(d);
  for (uint8_t r = 0; r < SKEYS; ++r) cdp_skey_set_state(ctx, r, lock ? uint8_t(SK_LOCKED) : uint8_t(SK_USABLE));
}

// A key to the open debounce entry; ENT writes what it holds, CLR drops it.
void entry_key(cdp_ctx* ctx, cfg_io_data* d, uint32_t k) {
  int_fld* f = entry_fld(d, k);
  uint32_t r = CDP_FLD_NOT_TAKEN;
  // The entry itself tells whether it is still open. The time is written just when the result says
  // it was entered; any other ending leaves the record as it was.
  d->editing = entry_call(ctx, d, f, ctx->msg, &r);
  if (r == CDP_FLD_ENTERED) write_debounce(ctx, d, k);
  ctx->cnvs.dirty = 1;
}

// The order of the tests decides who gets a key: another selected field first, then an open
// debounce entry, then the movement between cells, and last what the cursor cell does with it.
// enter_table runs first so that a table just selected starts at its first cell.
void key(cdp_ctx* ctx, cfg_io_data* d) {
  cdp_page_inst* p = ctx->cur;
  uint16_t k = key_code(ctx->msg);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  enter_table(d, p);
  if (p->fld_sel != CFG_IO_FLD_TABLE) {
    cdp_pg_fld_key_hndlr(ctx);
    return;
  }
  const bool lock = locked();
  if (lock) {
    stop_entry(d);
    if (k == CDP_KEY_FMS_VAL) k = CDP_KEY_FMS_CRSR;   // the cursor moves, nothing opens
  }
  const uint8_t cell = crsr_cell(d);
  const bool deb = cell == CFG_IO_C_DEB_ACT || cell == CFG_IO_C_DEB_INACT;
  const uint32_t deb_k = cell == CFG_IO_C_DEB_INACT ? 1 : 0;
  if (d->editing && deb) {
    entry_key(ctx, d, deb_k);
    cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
    return;
  }
  if (k == CDP_KEY_FMS_CRSR) {
    // The knob's steps come as a signed byte: 0xFF is one step back.
    step_cell(ctx, d, int8_t(ctx->msg->data[0]));
    cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
    return;
  }
  if (k == CDP_KEY_ENT && cell == CFG_IO_C_NAME) {
    if (!lock) toggle_output(d);
    return;
  }
  if (deb && !lock) {
    if (k == CDP_KEY_ENT) {
      // ENT on a closed debounce cell stores the time as it is shown.
      d->entry = d->rows[d->list.crsr].deb[deb_k];
      write_debounce(ctx, d, deb_k);
      return;
    }
    if (k == CDP_KEY_FMS_VAL || k == CDP_KEY_CHAR || k == CDP_KEY_SIGN || k == CDP_KEY_CLR) {
      // The entry starts from the row's present time, and the key that opened it is passed on at
      // once, so the first digit typed is not lost.
      d->entry = d->rows[d->list.crsr].deb[deb_k];
      entry_key(ctx, d, deb_k);
      cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      return;
    }
  }
  if (k == CDP_KEY_FMS_VAL && cell != CFG_IO_C_NAME && !deb) {
    open_pop(ctx, d);
    return;
  }
  // On a debounce cell the remaining keys end here, except the knob press, which goes on to the
  // page's handler.
  if (deb && k != CDP_KEY_FMS_PRESS) return;
  cdp_pg_fld_key_hndlr(ctx);
}

void choice(cdp_ctx* ctx, cfg_io_data* d) {
  cdp_page_inst* p = ctx->cur;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  // Remembered before it is cleared, because the same message also reports choices from the unit
  // and direction fields. A result counts for the table just if the table opened the list and
  // still has the cursor.
  const bool from_table = d->pop_open;
  d->pop_open = 0;
  const uint16_t chosen = uint16_t(ctx->msg->data[2] | ctx->msg->data[3] << 8);
  if (from_table && p->fld_sel == CFG_IO_FLD_TABLE) {
    const uint32_t cat = cat_of(d), i = uint32_t(d->list.crsr);
    const uint8_t cell = crsr_cell(d);
    // Checked again because the lockout may have begun while the list was open.
    if (!locked() && i < rows_of(d->inst, cat)) {
      if (cat == CFG_IO_IN || cat == CFG_IO_OUT)
        choose_dscrt(ctx, d, cat, i, cell, chosen);
      else
        choose_anlg(ctx, d, cat, i, chosen);
    }
  } else if (p->fld_sel == CFG_IO_FLD_UNIT || p->fld_sel == CFG_IO_FLD_CAT) {
    const uint8_t f = p->fld_sel;
    cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    if (d->unit >= d->inst->units) d->unit = 0;
    if (d->cat >= d->inst->cats) d->cat = 0;
    // The flags cover both directions of one unit, so a new unit needs a new scan and a new
    // direction does not.
    if (f == CFG_IO_FLD_UNIT) cdp_pg_cnfg_pxo_io_used(d);
    d->list.crsr = 0;
    d->list.first = 0;
    d->col = 0;
    // Without this refresh would return early and the table would keep showing the previous unit's
    // or direction's rows.
    d->busy = 0;
    d->list.count = uint16_t(rows_of(d->inst, cat_of(d)));
    refresh(d);
  } else {
    UTL_rpt_err(SRC, __LINE__, 0, "list result for another field");
  }
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
}

void skey(cdp_ctx* ctx) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t r = ctx->msg->data[0];
  // A key row this page did not set up is reported and opens no question.
  if (r >= SKEYS) {
    UTL_rpt_err(SRC, __LINE__, 0, "softkey row");
    return;
  }
  if (locked()) return;
  cdp_pg_cnfg_prompt_set_actv(ctx, r, CFG_UNIT_Q_ACTV, CFG_UNIT_Q_COPY);
}

void answer(cdp_ctx* ctx, cfg_io_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t q = ctx->msg->data[1];
  if (q > CFG_UNIT_Q_COPY) {
    UTL_rpt_err(SRC, __LINE__, 0, "question number");
    return;
  }
  // The lockout may have begun while the question was on the screen, so it is tested again before
  // anything is copied.
  if (locked()) return;
  if (cdp_pg_cnfg_answer_set_actv(ctx, product_of(d->inst, unit_of(d)), CFG_UNIT_ITEM_ALL, CFG_UNIT_Q_ACTV,
                                  CFG_UNIT_Q_COPY)) {
    d->busy = 1;
    // Copying ACTIVE into SET can change which types the channels hold, so the flags are collected
    // again.
    if (q == CFG_UNIT_Q_COPY) cdp_pg_cnfg_pxo_io_used(d);
  }
}

void handle(cdp_ctx* ctx, const cfg_io_inst* inst) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) {
    open(ctx, inst);
    return;
  }
  cfg_io_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx, d); break;
    case OP_CHOICE: choice(ctx, d); break;
    case OP_LIST_LEFT:
      // The list was closed without a choice; clearing the mark lets refresh read the rows again.
      d->pop_open = 0;
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_SKEY_PRESS: skey(ctx); break;
    case CDP_OP_CONFIRM_RESULT: answer(ctx, d); break;
    case CDP_OP_CLOSE: cdp_pg_close_hndlr(ctx); break;
    default: break;
  }
}

}  // namespace

extern "C" {

const cfg_io_inst cfg_io_pxo = {"PXO I/O CONFIGURATION", "SELECT PXO UNIT", PXO_UNIT_TXT, 2, CFG_IO_CATS, 41, 12, 6,
                                iohub_cnfg_lbl_pxo_in};
// With one direction instead of four, the tests against cats keep this page on its discrete
// inputs, including the scan for taken types.
const cfg_io_inst cfg_io_qun = {"QUN I/O CONFIGURATION", "SELECT QUN UNIT", cfg_qun_unit_txt, 2, 1, 45, 16, 25,
                                iohub_cnfg_lbl_qun_in};

// Turns a cursor column into the kind of cell, which depends on the direction: column 0 of a full
// output is its name, but of a full input its type. A column past the end gives the first cell.
uint8_t cfg_io_cell(uint32_t cat, bool full, uint32_t col) {
  if (cat == CFG_IO_AIN || cat == CFG_IO_AOUT) return CFG_IO_C_OPT;
  if (!full) return CFG_IO_C_TYPE;
  static const uint8_t IN[4] = {CFG_IO_C_TYPE, CFG_IO_C_INV, CFG_IO_C_DEB_ACT, CFG_IO_C_DEB_INACT};
  static const uint8_t OUT[3] = {CFG_IO_C_NAME, CFG_IO_C_TYPE, CFG_IO_C_INV};
  if (cat == CFG_IO_IN) return IN[col < 4 ? col : 0];
  return OUT[col < 3 ? col : 0];
}

// The two bounds are tested before the lookup, so callers may pass the "UNKNOWN" number
// CFG_IO_OPTS and get false.
bool iop_anlg_in_opt_ok(uint32_t input, uint32_t opt) {
  return input < ROWS[CFG_IO_AIN] && opt < CFG_IO_OPTS && iop_anlg_kind_ok(input, opt) != 0;
}

// A sign typed by mistake does no harm: -250 becomes 250. INT32_MIN has no positive counterpart in
// 32 bits, and negating it would overflow, so it becomes 2147483647.
uint32_t cfg_io_debounce(int32_t entry) {
  if (entry >= 0) return uint32_t(entry);
  return entry == INT32_MIN ? uint32_t(INT32_MAX) : uint32_t(-entry);
}

void cdp_pg_cnfg_pxo_io_row(const cfg_io_inst* inst, uint32_t unit, uint32_t cat, uint32_t i, cfg_io_row* out) {
  // Bad arguments leave the output row untouched, so a caller should not read it as a fresh
  // result.
  if (!inst || !out || cat >= inst->cats || i >= rows_of(inst, cat)) return;
  if (cat == CFG_IO_IN || cat == CFG_IO_OUT)
    fill_dscrt(inst, unit, cat, i, out);
  else
    fill_anlg(inst, unit, cat, i, out);
}

// Starts with all types free and takes those found in the unit's SET records. The entry after the
// last type is cleared so that "UNKNOWN" cannot be picked. A channel whose record cannot be read
// takes no type.
void cdp_pg_cnfg_pxo_io_used(cfg_io_data* d) {
  memset(d->in_free, 1, sizeof d->in_free);
  memset(d->out_free, 1, sizeof d->out_free);
  d->in_free[CFG_IO_IN_TYPES] = 0;
  d->out_free[CFG_IO_OUT_TYPES] = 0;
  for (uint32_t cat = CFG_IO_IN; cat <= CFG_IO_OUT && cat < d->inst->cats; ++cat) {
    const uint32_t n = rows_of(d->inst, cat), len = rec_of(d->inst, cat);
    for (uint32_t i = 0; i < n; ++i) {
      uint8_t rec[CFG_IO_REC_MAX];
      if (read_rec(d->inst, unit_of(d), COPY_SET, cat, i, rec, len)) set_free(d, cat, utl_get_le16(rec + 2), 0);
    }
  }
}

// Both pages share one handler; the instance passed here makes the difference, and it is stored in
// the page data at opening.
void cdp_pg_cnfg_pxo_io_hndlr(cdp_ctx* ctx) { handle(ctx, &cfg_io_pxo); }
void cdp_pg_cnfg_qun_io_hndlr(cdp_ctx* ctx) { handle(ctx, &cfg_io_qun); }

}  // extern "C"
