// The ZOK CONFIGURATION page: the inputs of the engine/airframe units. The installer chooses a
// unit, one of its boards, an input kind and an input; the page shows that input's SET record (as
// the configuration manager holds it), the ACTIVE record (as the unit reports it) and its live
// value, in one of five layouts by input kind. Every accepted change stores the channel's record
// at once; a changed data type then goes to the integrated avionics units, which hold the
// channels' data-type assignment, and a digital input changed to or from "DISCRETE" stores its
// counterpart record cleared, both while the PROGRESS page is shown.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_int.h"
#include "cdp_fld_num.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_variants.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iohub_dscrt_data_intf.h"
#include "iohub_dscrt_name_tbl.h"
#include "iop_anlg_data_type_tbl.h"
#include "iop_zok_cnfg_utl.h"
#include "iop_zok_intf.h"
#include "iop_zok_unit_rec.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_zok_anlg";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  FLD_STYLE = 0x1026,
  VAL_STYLE = 0x201026,
  NUM_KIND = 8,
  COPY_ACTIVE = 0,
  COPY_SET = 1,
  FLAG_HIDDEN = 0,
  FLAG_SHOWN = 2,
  FLAG_EDIT = 3,
  SK_USABLE = 0,
  SK_LOCKED = 1,
  CNFRM_OK_CANCEL = 1,
  ANS_YES = 1,
  // These three manager states are the ones follow_up() acts on; in any other state it simply
  // waits for the next tick.
  MNGR_COMPLETE = 7,
  MNGR_FAILED = 8,
  MNGR_CANCELLED = 9,
  PXO1_PRODUCT = 6,
  PXO2_PRODUCT = 7,
  PXO1_BIT = 0x100,
  PXO2_BIT = 0x200,
  ECHO_SIZE = 48,
  ECHO_KIND = 44,
  TICK_MS = 1000,
  DBNC_MAX = 999999,
  LINE_LAYOUT = 3897,
  LINE_QUESTION = 7424,
};
enum : uint16_t {
  OP_CHOICE = 0x8047,
  TXT_COPY = 1410,
  TXT_SET_ACTV = 1428,
  TXT_ACTV_SET = 1429,
  TXT_BACK = 584,
  TXT_UNKNOWN = 457,
  TXT_SK_FIRST = 4803,   // "ANLG/CUR" ... "DSCRT", "VERIFY", "THIS CHNL", "ALL CHNLS"
  TXT_NONE = 0xFFFF,
};
// Marks a value that cannot be shown. set_real() and draw() print "----" for a number whose
// magnitude reaches it, so a real reading has to lie strictly inside it.
constexpr float INVALID = CDP_NUM_INVALID;
constexpr int16_t LBL_X = 27, SET_X = 225, ACTV_X = 525, VALUE_X = 825, ROW_Y0 = 223, ROW_DY = 30;
constexpr int16_t GLYPH_X = 880, GLYPH_Y = 213;

// ---- the unit's tables ----

struct model_row {
  // Compared over its full length by cfg_zok_model_of(), with the bytes the unit reports.
  char name[CFG_ZOK_MODEL_NAME];
  uint8_t board[CFG_ZOK_BOARDS];   // 3: no board
};
constexpr model_row MODELS[CFG_ZOK_MODELS] = {
    {"ZOK 30", {0, 3, 3}},
    {"ZOK 31", {0, 1, 3}},
    {"ZOK 32", {0, 1, 2}},
};
// Row 2, "ZOK 32", has all three boards. It also stands in for a unit that has reported no name or
// an unlisted one, so that no board is withheld for lack of information.
constexpr uint32_t MODEL_FULL = 2;

const char* const UNIT_TXT[CFG_ZOK_BOARDS] = {"ZOK1", "ZOK2", "ZOK3"};
const char* const BOARD_TXT[CFG_ZOK_BOARDS] = {"ZOK MAIN", "ZOK I/O A", "ZOK I/O B"};

// Layout of each kind, and the softkey row of each kind (the same map both ways).
constexpr uint8_t KIND_LAYOUT[CFG_ZOK_KINDS] = {0, 0, 0, 0, 0, 1, 2, 3};
// Kinds 0 and 2 trade places and the rest map to themselves, so the table is its own inverse: kind
// 2 sits on row 0, and a press of row 0 gives KIND_ROW[0] = 2. skey() relies on this to turn a row
// into a kind; a new order that is not its own inverse would need a second table.
constexpr uint8_t KIND_ROW[CFG_ZOK_KINDS] = {2, 1, 0, 3, 4, 5, 6, 7};

// The value lists: each item's code; the texts end with "UNKNOWN".
struct code_list {
  // Holds cnt + 1 texts but cnt codes. Item number cnt is therefore the "UNKNOWN" text and has no
  // code behind it.
  const char* const* txt;
  const uint8_t* code;
  uint8_t cnt;   // without "UNKNOWN"
};
const char* const SNSR_TXT[] = {"LINEAR", "J_TYPE", "K_TYPE", "RTD", "THERMISTOR", "3RD ORDER", "DISCRETE", "UNKNOWN"};
// Item and code are equal here. choice() and item_stores() compare item numbers directly with the
// CFG_ZOK_SNSR_ codes, which holds only as long as this list stays in code order without gaps.
constexpr uint8_t SNSR_CODE[] = {0, 1, 2, 3, 4, 5, 6};
const char* const RATE_TXT[] = {"10Hz", "5Hz", "2Hz", "1Hz", "UNKNOWN"};
// Codes start at 2, so item and code differ: "10Hz" is item 0 and code 2, "1Hz" is item 3 and code
// 5. Conversions go through item_of_code() and code_of().
constexpr uint8_t RATE_CODE[] = {2, 3, 4, 5};
const char* const GAIN_TXT[] = {"25mV", "55mV", "100mV", "1V", "2.5V", "5V", "UNKNOWN"};
constexpr uint8_t GAIN_CODE[] = {0, 1, 2, 3, 4, 5};
const char* const LEVEL_TXT[] = {"LOW", "HIGH", "UNKNOWN"};
constexpr uint8_t LEVEL_CODE[] = {0, 1};
const char* const SW_TXT[] = {"DSBL", "ENBL"};
constexpr code_list SNSR = {SNSR_TXT, SNSR_CODE, 7};
constexpr code_list RATE = {RATE_TXT, RATE_CODE, 4};
constexpr code_list GAIN = {GAIN_TXT, GAIN_CODE, 6};
constexpr code_list LEVEL = {LEVEL_TXT, LEVEL_CODE, 2};

// The data-type lists as text ids, "UNKNOWN" last: analog (308), annunciator (107), discrete (457).
uint16_t g_anlg_ids[IOP_ANLG_DATA_TYPES + 1];
uint16_t g_annun_ids[CFG_ZOK_ANNUN_TYPES + 1];
uint16_t g_dscrt_ids[CFG_ZOK_DSCRT_TYPES + 1];

// A code without a name keeps its place in the list under the text "UNKNOWN". Leaving it out would
// shift the later items, and the item number is itself the data-type code that gets stored.
uint16_t named(uint16_t id) { return id == TXT_NONE ? uint16_t(TXT_UNKNOWN) : id; }

// Runs at each opening of the page, before the first build_fields(), whose list descriptors point
// into these arrays. The additional last entry is what an unreadable or out-of-range assignment
// shows.
void fill_type_lists() {
  for (uint32_t c = 0; c < IOP_ANLG_DATA_TYPES; ++c) g_anlg_ids[c] = named(iop_anlg_data_type_txt(c));
  g_anlg_ids[IOP_ANLG_DATA_TYPES] = TXT_UNKNOWN;
  for (uint32_t c = 0; c < CFG_ZOK_ANNUN_TYPES; ++c) g_annun_ids[c] = named(iohub_dscrt_out_get_code(c));
  g_annun_ids[CFG_ZOK_ANNUN_TYPES] = TXT_UNKNOWN;
  for (uint32_t c = 0; c < CFG_ZOK_DSCRT_TYPES; ++c) g_dscrt_ids[c] = named(iohub_dscrt_in_get_code(c));
  g_dscrt_ids[CFG_ZOK_DSCRT_TYPES] = TXT_UNKNOWN;
}

// ---- the layouts ----

enum class fk : uint8_t { type, snsr, rate, gain, sw, level, real, dbnc, hidden };
// One line of the page below the three choice fields. The field number is CFG_ZOK_FLD_TYPE plus
// the row's index, and kind selects the editor, the storage behind it and the check of a chosen
// item.
struct fld_row {
  const char* label;
  fk kind;
  uint8_t arg;   // switch: its record byte; real: its index; debounce: 0 active, 1 inactive
};
// The order of the rows is fixed by other code: with the first record field at 3, "SENSOR TYPE" is
// field 4, "GAIN" 6 and "PARAM #1" 12, and read_set(), read_active(), store_rec() and take_over()
// use those numbers literally. Moving a row means changing all four.
constexpr fld_row L_ANLG[] = {
    {"INPUT TYPE", fk::type, 0},    {"SENSOR TYPE", fk::snsr, 0},   {"UPDATE RATE", fk::rate, 0},
    {"GAIN", fk::gain, 0},          {"HSCM CTRL", fk::sw, 6},       {"CONST CURNT", fk::sw, 7},
    {"RESIST DIV", fk::sw, 8},      {"BIPLR", fk::sw, 9},           {"GND LOW SIDE", fk::sw, 4},
    {"PARAM #1", fk::real, 0},      {"PARAM #2", fk::real, 1},      {"PARAM #3", fk::real, 2},
    {"PARAM #4", fk::real, 3},      {"PARAM #5", fk::real, 4},      {"PARAM #6", fk::real, 5},
    {"FILTER", fk::real, 6},        {"HYSTERESIS", fk::real, 7},
};
constexpr fld_row L_ANNUN[] = {{"DATA TYPE", fk::type, 0}, {"ACTIVE", fk::level, 0}, {"", fk::hidden, 0}};
// "PARAM #1" is field 6 here and the reals start at record byte 4, against field 12 and byte 12 in
// the analog layout.
constexpr fld_row L_DGTL[] = {
    {"INPUT TYPE", fk::type, 0}, {"SENSOR TYPE", fk::snsr, 0}, {"UPDATE RATE", fk::rate, 0},
    {"PARAM #1", fk::real, 0},   {"PARAM #2", fk::real, 1},    {"PARAM #3", fk::real, 2},
    {"PARAM #4", fk::real, 3},   {"PARAM #5", fk::real, 4},    {"PARAM #6", fk::real, 5},
    {"FILTER", fk::real, 6},     {"HYSTERESIS", fk::real, 7},
};
// Serves two layouts. For an input of the discrete kind the sensor type row stays hidden; for a
// digital input used as discrete it is shown, since it is the way back to a digital sensor type.
constexpr fld_row L_DSCRT[] = {{"INPUT TYPE", fk::type, 0},           {"SENSOR TYPE", fk::snsr, 0},
                               {"ACTIVE", fk::level, 0},              {"ACTV DEBNCE (ms)", fk::dbnc, 0},
                               {"INACTV DEBNCE (ms)", fk::dbnc, 1},   {"", fk::hidden, 0}};
// Ties a layout to the manager's item and record size for it, and to the kind number the unit puts
// in its echo, which read_echo() checks.
struct layout_row {
  const fld_row* rows;
  uint8_t cnt;
  int16_t frame_h;
  uint8_t item, size, echo_kind;
};
// Indexed by layout number. KIND_LAYOUT leads to the first four entries; the fifth is reached when
// read_set() finds the sensor type "DISCRETE" in a digital input's record.
constexpr layout_row LAYOUTS[5] = {
    {L_ANLG, 17, 560, CFG_ZOK_ITEM_ANLG, CFG_ZOK_REC_ANLG, 0},
    {L_ANNUN, 3, 110, CFG_ZOK_ITEM_ANNUN, CFG_ZOK_REC_ANNUN, 1},
    {L_DGTL, 11, 380, CFG_ZOK_ITEM_DGTL, CFG_ZOK_REC_DGTL, 2},
    {L_DSCRT, 6, 200, CFG_ZOK_ITEM_DSCRT, CFG_ZOK_REC_DSCRT, 3},
    {L_DSCRT, 6, 200, CFG_ZOK_ITEM_DSCRT, CFG_ZOK_REC_DSCRT, 3},
};
// Returns null for the three choice fields and for numbers past the layout's last row, so callers
// can pass any field number and test the result.
const fld_row* row_of(uint8_t layout, uint32_t fld) {
  if (layout > CFG_ZOK_LAYOUT_DGTL_DSCRT || fld < CFG_ZOK_FLD_TYPE) return nullptr;
  const uint32_t r = fld - CFG_ZOK_FLD_TYPE;
  return r < LAYOUTS[layout].cnt ? &LAYOUTS[layout].rows[r] : nullptr;
}
bool dgtl_layout(uint8_t layout) { return layout == CFG_ZOK_LAYOUT_DGTL || layout == CFG_ZOK_LAYOUT_DGTL_DSCRT; }

#pragma pack(push, 1)
// The field utility takes the descriptors as one byte stream, each followed directly by its
// position word. The structs are packed so that no padding gets between the two.
struct list_fld {
  cdp_fld_pick_list_desc d;
  uint32_t pos;
};
struct flt_fld {
  cdp_fld_flt_rng_desc d;
  uint32_t pos;
};
struct int_fld {
  cdp_fld_int_rng_desc d;
  uint32_t pos;
};
#pragma pack(pop)

// Puts x in the low half and y in the high half: x 225, y 223 gives 0x00DF00E1. The casts through
// uint16_t keep a negative x from spilling into the y half.
uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }
// Field 3 lies at y 223, field 4 at 253. Valid from CFG_ZOK_FLD_TYPE up; put_list() places the
// choice fields itself.
int16_t row_y(uint32_t fld) { return int16_t(ROW_Y0 + ROW_DY * int32_t(fld - CFG_ZOK_FLD_TYPE)); }
cfg_zok_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_zok_data*>(ctx->cur->data) : nullptr; }
uint16_t key_code(const cdp_msg* m) { return uint16_t(m->data[2] | m->data[3] << 8); }
float f32_at(const uint8_t* p) {
  float v;
  memcpy(&v, p, 4);
  return v;
}
void put_f32(uint8_t* p, float v) { memcpy(p, &v, 4); }
// A debounce time as the integer the field edits: a value that is not finite counts 0, the rest
// is held within the field's range.
int32_t dbnc_of(float v) {
  // Infinity counts as 0 too, not as the maximum. For the rest the fraction is dropped: 12.9
  // becomes 12.
  if (!std::isfinite(v) || v <= 0.0f) return 0;
  return v >= float(DBNC_MAX) ? int32_t(DBNC_MAX) : int32_t(v);
}

// Appends one list descriptor and returns the address behind it. The item array is passed by
// pointer, so it has to outlive the field; callers pass static tables or arrays in the page data.
// The choice fields land at y 64, 94 and 124, level with the labels of draw_static().
uint8_t* put_list(uint8_t* at, uint32_t fld, int16_t x, int16_t cnt, const void* items, bool ids) {
  list_fld f;
  memset(&f, 0, sizeof f);
  f.d = {0x42, FLD_STYLE, uint8_t(ids ? 1 : 0), 0, 280, cnt, 0, items, 0};
  f.pos = pos_word(x, fld < CFG_ZOK_FLD_TYPE ? 64 + 30 * int32_t(fld) : row_y(fld));
  // Descriptors of different sizes follow one another in the buffer, so the address may be
  // unaligned; the struct is built locally and copied as bytes.
  memcpy(at, &f, sizeof f);
  return at + sizeof f;
}

// Null means the kind has no code list. build_fields() uses that to pass on to the switch, number
// and hidden cases.
const code_list* list_of(fk k) {
  switch (k) {
    case fk::snsr: return &SNSR;
    case fk::rate: return &RATE;
    case fk::gain: return &GAIN;
    case fk::level: return &LEVEL;
    default: return nullptr;
  }
}

// The data-type list of a layout: its texts and its count without "UNKNOWN".
const uint16_t* type_ids(uint8_t layout, uint16_t* cnt) {
  if (layout == CFG_ZOK_LAYOUT_ANNUN) {
    *cnt = CFG_ZOK_ANNUN_TYPES;
    return g_annun_ids;
  }
  if (layout == CFG_ZOK_LAYOUT_DSCRT || layout == CFG_ZOK_LAYOUT_DGTL_DSCRT) {
    *cnt = CFG_ZOK_DSCRT_TYPES;
    return g_dscrt_ids;
  }
  *cnt = IOP_ANLG_DATA_TYPES;
  return g_anlg_ids;
}
uint16_t type_count(uint8_t layout) {
  uint16_t n = 0;
  type_ids(layout, &n);
  return n;
}

// Rebuilds the whole descriptor stream for the current layout, registers it and then connects each
// field to its storage. Call it after anything that changes d->layout or d->input_cnt, and follow
// it with set_flags(), which goes by the new field count.
void build_fields(cdp_page_inst* p, cfg_zok_data* d) {
  uint8_t* at = d->fields;
  at = put_list(at, CFG_ZOK_FLD_UNIT, SET_X, CFG_ZOK_BOARDS, UNIT_TXT, false);
  at = put_list(at, CFG_ZOK_FLD_BOARD, SET_X, CFG_ZOK_BOARDS, d->board_txt, false);
  at = put_list(at, CFG_ZOK_FLD_INPUT, SET_X, d->input_cnt, d->input_txt, false);
  const layout_row& l = LAYOUTS[d->layout];
  for (uint32_t r = 0; r < l.cnt; ++r) {
    const fld_row& fr = l.rows[r];
    const uint32_t fld = CFG_ZOK_FLD_TYPE + r;
    if (fr.kind == fk::type) {
      uint16_t n = 0;
      const uint16_t* ids = type_ids(d->layout, &n);
      // The count is one higher than the number of codes so that the closing "UNKNOWN" can be
      // displayed; item_stores() refuses it as a choice.
      at = put_list(at, fld, SET_X, int16_t(n + 1), ids, true);
    } else if (const code_list* cl = list_of(fr.kind)) {
      at = put_list(at, fld, SET_X, int16_t(cl->cnt + 1), cl->txt, false);
    } else if (fr.kind == fk::sw) {
      at = put_list(at, fld, SET_X, 2, SW_TXT, false);
    } else if (fr.kind == fk::real) {
      flt_fld f;
      memset(&f, 0, sizeof f);
      f.d.base = {0x51, FLD_STYLE, uint16_t(uint32_t(NUM_KIND) | CDP_INT_NO_UNIT), 16, 6, 220, {}};
      f.d.min = -1.0e9f;
      f.d.max = 1.0e9f;
      f.d.step = 0.000001f;
      f.pos = pos_word(SET_X, row_y(fld));
      memcpy(at, &f, sizeof f);
      at += sizeof f;
    } else if (fr.kind == fk::dbnc) {
      int_fld f;
      memset(&f, 0, sizeof f);
      f.d.base = {0x52, FLD_STYLE, uint16_t(uint32_t(NUM_KIND) | CDP_INT_NO_UNIT), 6, 0, 100, {}};
      f.d.min = 0;
      f.d.max = DBNC_MAX;
      f.d.step = 1;
      f.pos = pos_word(SET_X, row_y(fld));
      memcpy(at, &f, sizeof f);
      at += sizeof f;
    } else {
      // The check box beside the state glyph: nothing to choose, it stays hidden.
      at = put_list(at, fld, VALUE_X, 0, nullptr, false);
    }
  }
  // The end mark has to be in place before the registration, because the stream carries no count.
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, sizeof end);
  cdp_fld_utl_reg_flds(p, d->fields);
  // All fields first point to their item number. The loop after this one redirects the number
  // fields to the float or integer they edit; in the analog layout, field 12 then points to
  // param[0].
  for (uint32_t f = 0; f < p->fld_cnt; ++f) p->fld_state[f] = &d->item[f];
  for (uint32_t r = 0; r < l.cnt; ++r) {
    const fld_row& fr = l.rows[r];
    if (fr.kind == fk::real) p->fld_state[CFG_ZOK_FLD_TYPE + r] = &d->param[fr.arg];
    else if (fr.kind == fk::dbnc) p->fld_state[CFG_ZOK_FLD_TYPE + r] = &d->dbnc[fr.arg];
  }
}

// The three choice fields are editable in every layout. Field numbers past the layout's rows are
// hidden, as are the row of kind hidden and the sensor type of a plain discrete input.
void set_flags(cdp_page_inst* p, const cfg_zok_data* d) {
  const uint32_t n = CFG_ZOK_FLD_TYPE + LAYOUTS[d->layout].cnt;
  for (uint32_t f = 0; f < p->fld_cnt; ++f) {
    const fld_row* fr = row_of(d->layout, f);
    uint8_t flag = f < n ? uint8_t(FLAG_EDIT) : uint8_t(FLAG_HIDDEN);
    if (fr && fr->kind == fk::hidden) flag = FLAG_HIDDEN;
    if (d->layout == CFG_ZOK_LAYOUT_DSCRT && f == CFG_ZOK_FLD_SNSR) flag = FLAG_HIDDEN;
    p->fld_flags[f] = flag;
  }
}

// ---- the choice of the input ----

uint8_t product_of(const cfg_zok_data* d) { return uint8_t(iop_zok_cnfg_unit_pkt(d->unit)); }

// A key's position is the item number in the input list, so it follows the installer's choice
// directly.
cfg_zok_key key_of(const cfg_zok_data* d) { return {d->board, d->kind, uint8_t(d->item[CFG_ZOK_FLD_INPUT])}; }
// The key of the record that a layout shows: a digital input as discrete has its discrete key.
cfg_zok_key shown_key(const cfg_zok_data* d) {
  const cfg_zok_key k = key_of(d);
  return d->layout == CFG_ZOK_LAYOUT_DGTL_DSCRT ? cfg_zok_dscrt_key(k.board, k.pos) : k;
}
cfg_zok_key dgtl_key(const cfg_zok_data* d) { return {d->board, uint8_t(CFG_ZOK_KIND_DIGITAL), uint8_t(d->item[CFG_ZOK_FLD_INPUT])}; }
// Packs the key the way the manager's requests take it: board 1, kind 6, position 3 becomes
// {0x0601, 3}.
iohub_cnfg_ver ver_of(const cfg_zok_key& k) { return {uint16_t(k.board | k.kind << 8), k.pos}; }
// Returns 0 when the key names no input. read_type() treats channel 0 as having no assignment and
// answers item 0 for it.
uint8_t chan_of(const cfg_zok_key& k) {
  uint8_t in = 0, ch = 0;
  return cfg_zok_key_input(&k, &in, &ch) ? ch : 0;
}
uint8_t input_no_of(const cfg_zok_key& k) {
  uint8_t in = 0, ch = 0;
  return cfg_zok_key_input(&k, &in, &ch) ? in : 0;
}

// Keeps the chosen board as long as it has inputs of the current kind, otherwise moves to the
// first that does. A "ZOK 30" has board 0 alone, so a choice of board 2 falls back to 0. d->kind
// and d->model must be set beforehand.
void build_board_list(cfg_zok_data* d) {
  for (uint32_t b = 0; b < CFG_ZOK_BOARDS; ++b) {
    d->board_txt[b] = BOARD_TXT[b];
    d->board_enbl[b] = cfg_zok_model_has_board(d->model, b) && cfg_zok_kind_count(b, d->kind) > 0;
  }
  if (d->board_enbl[d->board]) return;
  for (uint8_t b = 0; b < CFG_ZOK_BOARDS; ++b)
    if (d->board_enbl[b]) {
      d->board = b;
      break;
    }
  d->item[CFG_ZOK_FLD_BOARD] = d->board;
}

// Makes the names for the current board and goes back to the first input, since an old position
// may not exist in the new list. The count is capped at the size of the arrays in the page data.
// Callers that must keep the chosen input have to avoid this call.
void build_input_list(cfg_zok_data* d) {
  const uint32_t n = cfg_zok_list_count(d->board, d->kind);
  if (n > CFG_ZOK_MAX_INPUTS) UTL_rpt_err(SRC, __LINE__, 1, "input list");
  d->input_cnt = uint8_t(n > CFG_ZOK_MAX_INPUTS ? CFG_ZOK_MAX_INPUTS : n);
  for (uint32_t i = 0; i < d->input_cnt; ++i) {
    char name[IOP_ZOK_UNIT_NAME_SIZE];
    iop_zok_cnfg_frmt_unit_name(d->board, i, name);
    const size_t len = strnlen(name, sizeof d->input_name[i] - 1);
    memcpy(d->input_name[i], name, len);
    d->input_name[i][len] = 0;
    d->input_txt[i] = d->input_name[i];
  }
  d->item[CFG_ZOK_FLD_INPUT] = 0;
}

// ---- the SET record ----

bool editing(cdp_ctx* ctx) { return ctx->cur->fld_sel != CDP_FLD_NONE && cdp_fld_edit_pos(ctx) != CDP_FLD_NOT_EDITING; }

// Rate code 3 gives item 1, "5Hz"; a code that is not listed, such as 7, gives cnt, which is the
// item "UNKNOWN".
uint16_t item_of_code(const code_list* cl, uint8_t code) {
  for (uint8_t i = 0; i < cl->cnt; ++i)
    if (cl->code[i] == code) return i;
  return cl->cnt;
}

// The assignment of a channel (item 22 of product 6, else 7) as an item of the layout's list.
uint16_t read_type(const cfg_zok_data* d, uint8_t copy, uint8_t chan, uint8_t layout, bool* found) {
  const uint16_t n = type_count(layout);
  *found = true;
  if (chan == 0) return 0;
  const uint8_t k[2] = {d->unit, chan};
  uint16_t code = 0;
  // The second unit is asked only when the first gives no answer, so if both hold an assignment
  // the first one's is used.
  if (!iohub_cnfg_mngr_call_prod_hndlr(PXO1_PRODUCT, copy, CFG_ZOK_ITEM_TYPE, k, &code, sizeof code) &&
      !iohub_cnfg_mngr_call_prod_hndlr(PXO2_PRODUCT, copy, CFG_ZOK_ITEM_TYPE, k, &code, sizeof code)) {
    *found = false;
    return n;
  }
  if (code >= n) *found = false;
  return code < n ? code : n;
}

bool read_rec(const cfg_zok_data* d, uint8_t item, const cfg_zok_key& k, uint8_t* buf, uint32_t size) {
  const uint8_t key[3] = {k.board, k.kind, k.pos};
  return iohub_cnfg_mngr_call_prod_hndlr(product_of(d), COPY_SET, item, key, buf, size);
}

// The field values from the SET record; the field under edit keeps what the installer is typing.
// Returns the layout that the record asks for (a digital input's sensor type decides 2 or 4).
uint8_t read_set(cdp_ctx* ctx, cfg_zok_data* d) {
  const bool keep = editing(ctx);
  const uint8_t sel = ctx->cur->fld_sel;
  uint16_t items[CFG_ZOK_FLDS];
  memcpy(items, d->item, sizeof items);
  float params[CFG_ZOK_PARAMS];
  memcpy(params, d->param, sizeof params);
  int32_t dbnc[2] = {d->dbnc[0], d->dbnc[1]};
  uint8_t layout = d->layout;
  uint8_t buf[CFG_ZOK_REC_ANLG] = {};
  const cfg_zok_key k = key_of(d);
  bool found = false;
  if (dgtl_layout(d->layout)) {
    if (read_rec(d, CFG_ZOK_ITEM_DGTL, dgtl_key(d), buf, CFG_ZOK_REC_DGTL)) {
      memcpy(d->set_rec, buf, CFG_ZOK_REC_DGTL);
      items[CFG_ZOK_FLD_SNSR] = item_of_code(&SNSR, buf[2]);
      // Byte 2 decides how the rest of the digital record is read. As "DISCRETE" it has the level
      // in byte 6 and the debounce times at 8 and 12; otherwise byte 3 is the rate and eight
      // floats start at byte 4, over the same bytes.
      if (buf[2] == CFG_ZOK_SNSR_DSCRT) {
        layout = CFG_ZOK_LAYOUT_DGTL_DSCRT;
        items[CFG_ZOK_FLD_TYPE] = read_type(d, COPY_SET, chan_of(cfg_zok_dscrt_key(k.board, k.pos)), layout, &found);
        items[5] = item_of_code(&LEVEL, buf[6]);
        dbnc[0] = dbnc_of(f32_at(buf + 8));
        dbnc[1] = dbnc_of(f32_at(buf + 12));
      } else {
        layout = CFG_ZOK_LAYOUT_DGTL;
        items[CFG_ZOK_FLD_TYPE] = read_type(d, COPY_SET, chan_of(k), layout, &found);
        items[5] = item_of_code(&RATE, buf[3]);
        for (uint32_t i = 0; i < CFG_ZOK_PARAMS; ++i) params[i] = f32_at(buf + 4 + 4 * i);
      }
    }
  } else {
    const layout_row& l = LAYOUTS[d->layout];
    if (read_rec(d, l.item, k, buf, l.size)) {
      // The raw record is kept because store_rec() takes a byte from it whenever a field shows
      // "UNKNOWN".
      memcpy(d->set_rec, buf, l.size);
      items[CFG_ZOK_FLD_TYPE] = read_type(d, COPY_SET, chan_of(k), d->layout, &found);
      if (d->layout == CFG_ZOK_LAYOUT_ANLG) {
        items[4] = item_of_code(&SNSR, buf[2]);
        items[5] = item_of_code(&RATE, buf[3]);
        items[6] = item_of_code(&GAIN, buf[5]);
        for (uint32_t r = 0; r < l.cnt; ++r)
          if (l.rows[r].kind == fk::sw) items[CFG_ZOK_FLD_TYPE + r] = buf[l.rows[r].arg] == 1 ? 1 : 0;
        for (uint32_t i = 0; i < CFG_ZOK_PARAMS; ++i) params[i] = f32_at(buf + 12 + 4 * i);
      } else if (d->layout == CFG_ZOK_LAYOUT_ANNUN) {
        items[4] = item_of_code(&LEVEL, buf[2]);
      } else {
        items[5] = item_of_code(&LEVEL, buf[2]);
        dbnc[0] = dbnc_of(f32_at(buf + 4));
        dbnc[1] = dbnc_of(f32_at(buf + 8));
      }
    }
  }
  // Fields 0..2 are the choice, never the record's.
  for (uint32_t f = CFG_ZOK_FLD_TYPE; f < CFG_ZOK_FLDS; ++f)
    if (!(keep && f == sel)) d->item[f] = items[f];
  // Goes by the rows of the layout being returned, not the one on display, so the numbers that
  // belong to the new layout are taken over. The field being typed in is left out.
  for (uint32_t r = 0; r < LAYOUTS[layout].cnt; ++r) {
    const fld_row& fr = LAYOUTS[layout].rows[r];
    const bool held = keep && sel == CFG_ZOK_FLD_TYPE + r;
    if (fr.kind == fk::real && !held) d->param[fr.arg] = params[fr.arg];
    if (fr.kind == fk::dbnc && !held) d->dbnc[fr.arg] = dbnc[fr.arg];
  }
  return layout;
}

// ---- the ACTIVE record ----

const char* list_name(const code_list* cl, uint8_t code) { return cl->txt[item_of_code(cl, code)]; }
void set_txt(cfg_zok_data* d, uint32_t fld, const char* t) {
  if (fld < CFG_ZOK_FLDS) snprintf(d->actv_txt[fld], sizeof d->actv_txt[fld], "%s", t ? t : "");
}
void set_real(cfg_zok_data* d, uint32_t fld, float v) {
  char t[32];
  // Nine significant digits are enough to tell any two different floats apart, so SET and ACTIVE
  // values that differ slightly do not look equal here.
  if (std::isfinite(v) && std::fabs(v) < INVALID) snprintf(t, sizeof t, "%.9g", double(v));
  else snprintf(t, sizeof t, "----");
  set_txt(d, fld, t);
}

// With actv_ok at 0, draw() shows empty ACTIVE texts and the failure glyph. It also serves as the
// starting state of read_active(), so whatever that cannot fill in stays marked as invalid.
void clear_active(cfg_zok_data* d) {
  d->actv_ok = 0;
  for (auto& t : d->actv_txt) t[0] = 0;
  d->value = INVALID;
  d->glyph = CFG_IND_FAIL;
}

// The unit's echo of this input's configuration when it holds this input and the layout's kind.
bool read_echo(const cfg_zok_data* d, uint8_t* echo) {
  // The echo is fetched by unit, not by input, so it may still describe an input chosen earlier.
  // The input number in byte 0 and the kind in byte 44 must both match before any of it is used.
  if (iop_zok_get_input_cnfg(d->unit, echo) != 1) return false;
  return echo[0] == input_no_of(shown_key(d)) && echo[ECHO_KIND] == LAYOUTS[d->layout].echo_kind;
}

uint16_t active_code(const cfg_zok_data* d, uint8_t chan, bool* found) {
  return read_type(d, COPY_ACTIVE, chan, d->layout, found);
}

// Without a matching echo it blanks the ACTIVE column, sends a request for the shown record and
// returns. Nothing waits here: a later update looks again, and repeats the request as long as the
// echo does not match.
void read_active(cfg_zok_data* d) {
  uint8_t e[ECHO_SIZE] = {};
  if (!read_echo(d, e)) {
    clear_active(d);
    const cfg_zok_key k = shown_key(d);
    const iohub_cnfg_ver v = ver_of(k);
    iohub_cnfg_mngr_send_action2(product_of(d), LAYOUTS[d->layout].item, &v);
    return;
  }
  clear_active(d);
  d->actv_ok = 1;
  const uint8_t chan = chan_of(shown_key(d));
  bool found = false;
  const uint16_t code = active_code(d, chan, &found);
  uint16_t n = 0;
  const uint16_t* ids = type_ids(d->layout, &n);
  // The type comes from the ACTIVE assignment in the avionics units, not from the echo, whose byte
  // 1 is a channel number.
  set_txt(d, CFG_ZOK_FLD_TYPE, found ? TXT_get_string(ids[code]) : "UNKNOWN");
  switch (d->layout) {
    case CFG_ZOK_LAYOUT_ANLG: {
      set_txt(d, 4, list_name(&SNSR, e[2]));
      set_txt(d, 5, list_name(&RATE, e[3]));
      set_txt(d, 6, list_name(&GAIN, e[5]));
      const layout_row& l = LAYOUTS[d->layout];
      for (uint32_t r = 0; r < l.cnt; ++r)
        if (l.rows[r].kind == fk::sw) set_txt(d, CFG_ZOK_FLD_TYPE + r, SW_TXT[e[l.rows[r].arg] == 1 ? 1 : 0]);
      for (uint32_t i = 0; i < CFG_ZOK_PARAMS; ++i) set_real(d, 12 + i, f32_at(e + 12 + 4 * i));
      break;
    }
    case CFG_ZOK_LAYOUT_DGTL:
      set_txt(d, 4, list_name(&SNSR, e[2]));
      set_txt(d, 5, list_name(&RATE, e[3]));
      for (uint32_t i = 0; i < CFG_ZOK_PARAMS; ++i) set_real(d, 6 + i, f32_at(e + 4 + 4 * i));
      break;
    case CFG_ZOK_LAYOUT_ANNUN: set_txt(d, 4, list_name(&LEVEL, e[2])); break;
    // Both discrete layouts read the echo in the discrete record's form, level in byte 2 and
    // debounce at 4 and 8, even for a digital input, because shown_key() asked for its discrete
    // record.
    default: {
      if (d->layout == CFG_ZOK_LAYOUT_DGTL_DSCRT) set_txt(d, 4, "DISCRETE");
      set_txt(d, 5, list_name(&LEVEL, e[2]));
      char t[16];
      snprintf(t, sizeof t, "%d", int(dbnc_of(f32_at(e + 4))));
      set_txt(d, 6, t);
      snprintf(t, sizeof t, "%d", int(dbnc_of(f32_at(e + 8))));
      set_txt(d, 7, t);
      break;
    }
  }
  // The live value of the ACTIVE data type.
  if (d->layout == CFG_ZOK_LAYOUT_ANLG || d->layout == CFG_ZOK_LAYOUT_DGTL) {
    float v = INVALID;
    // Code 0 is "OFF" and has no live value, so it shows "----", as does an assignment that was
    // not found or a reading that fails.
    if (!found || code == 0 || !iop_zok_get_anlg_in(code, &v)) v = INVALID;
    d->value = v;
  } else if (found) {
    // If the assignment was not found, this branch is skipped and the failure glyph set by
    // clear_active() remains.
    uint8_t s = 0;
    const bool ok = d->layout == CFG_ZOK_LAYOUT_ANNUN ? iohub_dscrt_out_get_state(code, &s) : iohub_dscrt_data_get_in(code, &s);
    d->glyph = !ok ? uint16_t(CFG_IND_FAIL) : s ? uint16_t(CFG_IND_ON) : uint16_t(CFG_IND_OFF);
  }
}

// ---- drawing ----

void draw_static(cdp_ctx* ctx, const cfg_zok_data* d) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "ZOK CONFIGURATION", 0);
  cfg_pg_draw_box(ctx, 19, 32, 986, 110, "ZOK");
  cfg_pg_draw_text(ctx, LBL_X, 64, LBL_STYLE, "SELECT PXO/ZOK PAIR", 0);
  cfg_pg_draw_text(ctx, LBL_X, 94, LBL_STYLE, "SELECT ZOK BOARD", 0);
  cfg_pg_draw_text(ctx, LBL_X, 124, LBL_STYLE, "SELECT CHANNEL", 0);
  const layout_row& l = LAYOUTS[d->layout];
  cfg_pg_draw_box(ctx, 19, 161, 986, l.frame_h, "DATA");
  cfg_pg_draw_text(ctx, SET_X, 193, LBL_STYLE, "SET", 0);
  cfg_pg_draw_text(ctx, ACTV_X, 193, LBL_STYLE, "ACTIVE", 0);
  cfg_pg_draw_text(ctx, VALUE_X, 193, LBL_STYLE, "VALUE", 0);
  for (uint32_t r = 0; r < l.cnt; ++r) {
    if (d->layout == CFG_ZOK_LAYOUT_DSCRT && CFG_ZOK_FLD_TYPE + r == CFG_ZOK_FLD_SNSR) continue;
    cfg_pg_draw_text(ctx, LBL_X, row_y(CFG_ZOK_FLD_TYPE + r), LBL_STYLE, l.rows[r].label, 0);
  }
}

// Does nothing while another page is on top, which would otherwise be painted over.
void draw(cdp_ctx* ctx, cfg_zok_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (ctx->top != p) return;
  if (p->full_fill) {
    draw_static(ctx, d);
    p->full_fill = 0;
  }
  cfg_pg_draw_text(ctx, ACTV_X, 64, VAL_STYLE, d->model_name[0] ? d->model_name : " ", 200);
  const layout_row& l = LAYOUTS[d->layout];
  for (uint32_t r = 0; r < l.cnt; ++r) {
    const uint32_t f = CFG_ZOK_FLD_TYPE + r;
    if (l.rows[r].kind == fk::hidden || (d->layout == CFG_ZOK_LAYOUT_DSCRT && f == CFG_ZOK_FLD_SNSR)) continue;
    cfg_pg_draw_text(ctx, ACTV_X, row_y(f), VAL_STYLE, d->actv_ok ? d->actv_txt[f] : "", 280);
  }
  if (d->layout == CFG_ZOK_LAYOUT_ANLG || d->layout == CFG_ZOK_LAYOUT_DGTL) {
    char t[32] = "";
    if (d->actv_ok) {
      // Written as two comparisons that a NaN fails, so a NaN reading also ends up as "----".
      if (d->value < INVALID && d->value > -INVALID) snprintf(t, sizeof t, "%.3f", double(d->value));
      else snprintf(t, sizeof t, "----");
    }
    cfg_pg_draw_text(ctx, VALUE_X, ROW_Y0, VAL_STYLE, t, 160);
  } else {
    cfg_pg_draw_ind(ctx, GLYPH_X, GLYPH_Y, d->actv_ok ? d->glyph : uint16_t(CFG_IND_FAIL));
  }
  // The field drawing routine takes a message, so one is made up here for this page.
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->cnvs.dirty = 1;
}

// ---- layouts and kinds ----

void apply_layout(cdp_ctx* ctx, cfg_zok_data* d, uint8_t layout) {
  cdp_page_inst* p = ctx->cur;
  if (layout > CFG_ZOK_LAYOUT_DGTL_DSCRT) {
    UTL_rpt_err(SRC, LINE_LAYOUT, 0, "layout");
    return;
  }
  d->prev_layout = d->layout;
  d->layout = layout;
  // Going between the digital layout and its discrete form is still the same input, so the cursor
  // stays where it was, usually on the sensor type just changed. In any other switch the field
  // number would point to something unrelated.
  const bool keep_crsr = (layout == CFG_ZOK_LAYOUT_DGTL && dgtl_layout(d->prev_layout)) ||
                         (layout == CFG_ZOK_LAYOUT_DGTL_DSCRT && d->prev_layout == CFG_ZOK_LAYOUT_DGTL);
  // Rebuilding the lists would set the input back to the first one, and the page would jump away
  // from the digital input whose sensor type has just changed.
  const bool keep_lists = keep_crsr || layout == CFG_ZOK_LAYOUT_DGTL_DSCRT;
  if (!keep_lists) {
    build_board_list(d);
    build_input_list(d);
  }
  build_fields(p, d);
  if (!keep_crsr) {
    p->fld_sel = CDP_FLD_NONE;
    p->fld_sel_aux = 0;
  }
  set_flags(p, d);
  // The texts are stored by field number, so old ones would appear beside the wrong labels.
  clear_active(d);
  p->full_fill = 1;
}

void select_kind_key(cdp_ctx* ctx, uint8_t kind) {
  for (uint8_t k = 0; k < CFG_ZOK_KINDS; ++k) cdp_skey_set_sel(ctx, KIND_ROW[k], k == kind);
}

// The kind has to be set first, because apply_layout() builds the board and input lists from it.
void choose_kind(cdp_ctx* ctx, cfg_zok_data* d, uint8_t kind) {
  d->kind = kind;
  select_kind_key(ctx, kind);
  apply_layout(ctx, d, KIND_LAYOUT[kind]);
}

// The model the unit reports: boards it lacks are not offered, kinds none of its boards has are
// not selectable, and a chosen kind it lacks gives way to the next one it has.
void apply_model(cdp_ctx* ctx, cfg_zok_data* d) {
  iop_prod_info info;
  memset(&info, 0, sizeof info);
  const bool have = iop_zok_get_unit_info(d->unit, &info);
  // A missing report leaves the name empty, which cfg_zok_model_of() takes as the full model.
  memset(d->model_name, 0, sizeof d->model_name);
  if (have) memcpy(d->model_name, info.prod, strnlen(info.prod, CFG_ZOK_MODEL_NAME));
  const uint8_t model = uint8_t(cfg_zok_model_of(d->model_name));
  const bool changed = model != d->model;
  d->model = model;
  for (uint8_t k = 0; k < CFG_ZOK_KINDS; ++k) d->skey_state[KIND_ROW[k]] = cfg_zok_kind_usable(model, k) ? SK_USABLE : SK_LOCKED;
  const uint8_t kind = uint8_t(cfg_zok_usable_kind(model, d->kind));
  if (kind != d->kind) choose_kind(ctx, d, kind);
  else if (changed) {
    build_board_list(d);
    build_input_list(d);
    build_fields(ctx->cur, d);
    set_flags(ctx->cur, d);
    ctx->cur->full_fill = 1;
  }
  for (uint32_t b = 0; b < CFG_ZOK_BOARDS; ++b)
    d->board_enbl[b] = cfg_zok_model_has_board(model, b) && cfg_zok_kind_count(b, d->kind) > 0;
}

// ---- storing ----

void open_progress(cdp_ctx* ctx, const cfg_zok_data* d) {
  // Opens in the running state when more requests will follow, otherwise already in its end state.
  // dt_pending and ls_pending therefore have to be set before the call.
  cdp_cnfg_open_prgrs(ctx, d->dt_pending || d->ls_pending ? CFG_PRGRS_CNFG : CFG_PRGRS_CNFG_END, 0, "", 0.0f, nullptr);
}
void end_progress(cdp_ctx* ctx) { cdp_cnfg_updt_prgrs(ctx, CFG_PRGRS_CNFG_END, 0, "", 0.0f, nullptr); }

// An "UNKNOWN" item stores the byte the record already had, so editing one field does not
// overwrite an unlisted code in another.
uint8_t code_of(const code_list* cl, uint16_t item, uint8_t stored) { return item < cl->cnt ? cl->code[item] : stored; }

enum class rec { anlg, annun, dgtl, dscrt };

// Builds and sends one SET record of the input; a cleared record (the counterpart of a digital
// input that changes to or from "DISCRETE") carries only its sensor type and the 10 Hz rate.
void store_rec(cdp_ctx* ctx, cfg_zok_data* d, rec r, bool progress) {
  cfg_zok_key k = key_of(d);
  uint8_t item = 0, size = 0;
  switch (r) {
    case rec::anlg: item = CFG_ZOK_ITEM_ANLG, size = CFG_ZOK_REC_ANLG; break;
    case rec::annun: item = CFG_ZOK_ITEM_ANNUN, size = CFG_ZOK_REC_ANNUN; break;
    case rec::dgtl: item = CFG_ZOK_ITEM_DGTL, size = CFG_ZOK_REC_DGTL, k = dgtl_key(d); break;
    case rec::dscrt:
      item = CFG_ZOK_ITEM_DSCRT, size = CFG_ZOK_REC_DSCRT;
      // In a digital layout the position counts digital inputs, so the discrete record needs the
      // key of the counterpart.
      if (dgtl_layout(d->layout)) k = cfg_zok_dscrt_key(k.board, k.pos);
      break;
  }
  const bool cleared = d->ls_pending && (r == rec::dgtl || r == rec::dscrt);
  // A change to or from "DISCRETE" drops the data type, as the two sides use different type lists.
  // The assignment must then be sent as well, or the units would keep the old type for this
  // channel.
  if (cleared && d->item[CFG_ZOK_FLD_TYPE] != 0) {
    d->item[CFG_ZOK_FLD_TYPE] = 0;
    d->dt_pending = 1;
  }
  const uint16_t n = type_count(d->layout);
  const uint16_t ti = d->item[CFG_ZOK_FLD_TYPE];
  // "UNKNOWN" of the analog list stores as "OFF"; the discrete and annunciator lists store
  // their item number.
  const uint16_t code = ti < n ? ti : (n == IOP_ANLG_DATA_TYPES ? 0 : ti);
  const uint8_t chan = chan_of(k);
  // Zero-filled and sized for the analog record, which the other records share the buffer with;
  // bytes not set below go out as 0.
  uint8_t out[CFG_ZOK_REC_ANLG] = {};
  out[0] = input_no_of(k);
  // The channel number is stored only with a data type assigned; 0 says the channel has none.
  out[1] = code != 0 && !cleared ? chan : 0;
  const uint8_t* s = d->set_rec;
  switch (r) {
    case rec::anlg:
      out[2] = code_of(&SNSR, d->item[4], s[2]);
      out[3] = code_of(&RATE, d->item[5], s[3]);
      out[5] = code_of(&GAIN, d->item[6], s[5]);
      for (uint32_t i = 0; i < LAYOUTS[0].cnt; ++i)
        if (L_ANLG[i].kind == fk::sw) out[L_ANLG[i].arg] = d->item[CFG_ZOK_FLD_TYPE + i] == 1 ? 1 : 0;
      for (uint32_t i = 0; i < CFG_ZOK_PARAMS; ++i) put_f32(out + 12 + 4 * i, d->param[i]);
      break;
    case rec::annun: out[2] = code_of(&LEVEL, d->item[4], s[2]); break;
    case rec::dgtl:
      // Written even in a cleared record: it is the sensor type that decides which of the two
      // records is in use.
      out[2] = code_of(&SNSR, d->item[4], s[2]);
      if (cleared) {
        out[3] = RATE_CODE[0];
        break;
      }
      if (d->layout == CFG_ZOK_LAYOUT_DGTL) {
        out[3] = code_of(&RATE, d->item[5], s[3]);
        for (uint32_t i = 0; i < CFG_ZOK_PARAMS; ++i) put_f32(out + 4 + 4 * i, d->param[i]);
      } else {
        // The digital record has no rate field on screen in this layout, so the stored rate is
        // carried over.
        out[3] = s[3];
        out[6] = code_of(&LEVEL, d->item[5], s[6]);
        put_f32(out + 8, float(d->dbnc[0]));
        put_f32(out + 12, float(d->dbnc[1]));
      }
      break;
    case rec::dscrt:
      // Everything past the two leading bytes stays 0.
      if (cleared) break;
      out[2] = code_of(&LEVEL, d->item[5], s[2]);
      put_f32(out + 4, float(d->dbnc[0]));
      put_f32(out + 8, float(d->dbnc[1]));
      break;
  }
  d->asg_unit = d->unit;
  d->asg_chan = chan;
  d->asg_code = code;
  // follow_up() accepts a completion from this product alone, so this must name the receiver of
  // the request sent just below.
  d->asg_waiting = product_of(d);
  const iohub_cnfg_ver v = ver_of(k);
  iohub_cnfg_mngr_send_action4(product_of(d), 0, item, &v, out, size);
  // follow_up() passes false, because the PROGRESS page is already open by then.
  if (progress) open_progress(ctx, d);
}

rec rec_of_layout(uint8_t layout) {
  switch (layout) {
    case CFG_ZOK_LAYOUT_ANLG: return rec::anlg;
    case CFG_ZOK_LAYOUT_ANNUN: return rec::annun;
    case CFG_ZOK_LAYOUT_DGTL: return rec::dgtl;
    default: return rec::dscrt;
  }
}

// The channel's record of the layout; a digital input shown as discrete keeps its discrete
// record, the digital one is stored only for a change of its sensor type.
void store_channel(cdp_ctx* ctx, cfg_zok_data* d) { store_rec(ctx, d, rec_of_layout(d->layout), true); }

// Asks the second state source when the first reports 0. A source that gives no answer counts as
// 0, which follow_up() treats as not finished.
uint8_t mngr_state() {
  uint8_t s = 0;
  if (!iohub_cnfg_mngr_get_state(&s)) return 0;
  if (s == 0 && !iohub_cnfg_mngr_get_state2(&s)) return 0;
  return s;
}

// While the PROGRESS page is over the page: the data-type assignment goes to the integrated
// avionics units in turn, then the counterpart record of a layout switch.
void follow_up(cdp_ctx* ctx, cfg_zok_data* d) {
  if (!d->dt_pending && !d->ls_pending) return;
  const uint8_t s = mngr_state();
  if (s == MNGR_FAILED || s == MNGR_CANCELLED) {
    // Both flags are dropped, so a failed or cancelled request ends the sequence and no later step
    // is sent.
    d->dt_pending = d->ls_pending = 0;
    end_progress(ctx);
    return;
  }
  if (s != MNGR_COMPLETE) return;
  const uint8_t p = iohub_cnfg_mngr_get_byte2();
  if (p != d->asg_waiting) return;   // the completion of an earlier request
  if (d->dt_pending) {
    const uint8_t t = cfg_zok_asg_target(p, SYS_get_lrus_present());
    // cfg_zok_asg_target() returns its own argument once the last unit has been served, which ends
    // the round.
    if (t != p) {
      const uint8_t k[2] = {d->asg_unit, d->asg_chan};
      const iohub_cnfg_ver v = {uint16_t(k[0] | k[1] << 8), 0};
      iohub_cnfg_mngr_send_action4(t, 0, CFG_ZOK_ITEM_TYPE, &v, &d->asg_code, sizeof d->asg_code);
      d->asg_waiting = t;
      return;
    }
    d->dt_pending = 0;
    if (!d->ls_pending) end_progress(ctx);
    // With a counterpart pending, the PROGRESS page stays open and the next call goes past this
    // block.
    return;
  }
  // The layout has not changed since the sensor type was chosen, because read_set() does not run
  // under the PROGRESS page. It still shows the side stored first, so the other one is due now.
  // ls_pending is cleared after the call because store_rec() needs it to clear the record.
  store_rec(ctx, d, d->layout == CFG_ZOK_LAYOUT_DGTL ? rec::dscrt : rec::dgtl, false);
  d->ls_pending = 0;
  d->dt_pending = 0;
  end_progress(ctx);
}

// ---- the handlers ----

void init_skeys(cdp_ctx* ctx, cfg_zok_data* d) {
  struct sk {
    int16_t label;
    uint8_t pos, group, level, next;
  };
  constexpr uint8_t NONE = CDP_SKEY_NONE_8;
  // Row numbers are the ones skey() receives, so the order must match the CFG_ZOK_SK_ constants.
  // Level 0 has the kinds, "COPY" and "VERIFY"; "COPY" leads to level 1, from which "THIS CHNL"
  // goes to level 2 and "ALL CHNLS" to level 3. Group 1 makes the eight kinds selectable keys.
  const sk rows[CFG_ZOK_SKEYS] = {
      {int16_t(TXT_SK_FIRST + 0), 1, 1, 0, NONE}, {int16_t(TXT_SK_FIRST + 1), 2, 1, 0, NONE},
      {int16_t(TXT_SK_FIRST + 2), 3, 1, 0, NONE}, {int16_t(TXT_SK_FIRST + 3), 4, 1, 0, NONE},
      {int16_t(TXT_SK_FIRST + 4), 5, 1, 0, NONE}, {int16_t(TXT_SK_FIRST + 5), 6, 1, 0, NONE},
      {int16_t(TXT_SK_FIRST + 6), 7, 1, 0, NONE}, {int16_t(TXT_SK_FIRST + 7), 8, 1, 0, NONE},
      {int16_t(TXT_COPY), 9, NONE, 0, 1},         {int16_t(TXT_SK_FIRST + 8), 10, NONE, 0, NONE},
      {int16_t(TXT_SK_FIRST + 9), 1, NONE, 1, 2}, {int16_t(TXT_SK_FIRST + 10), 3, NONE, 1, 3},
      {int16_t(TXT_BACK), 11, NONE, 1, 0},        {int16_t(TXT_SET_ACTV), 1, NONE, 2, NONE},
      {int16_t(TXT_ACTV_SET), 2, NONE, 2, NONE},  {int16_t(TXT_BACK), 11, NONE, 2, 1},
      {int16_t(TXT_SET_ACTV), 1, NONE, 3, NONE},  {int16_t(TXT_ACTV_SET), 2, NONE, 3, NONE},
      {int16_t(TXT_BACK), 11, NONE, 3, 1},
  };
  cdp_skey_row t[CFG_ZOK_SKEYS];
  for (uint32_t r = 0; r < CFG_ZOK_SKEYS; ++r) {
    const uint8_t kind = rows[r].group == 1 ? CDP_SKEY_KIND_SEL : CDP_SKEY_KIND_PLAIN;
    t[r] = {rows[r].label, 0, kind, SK_USABLE, rows[r].pos, rows[r].group, rows[r].level, rows[r].next, 0};
    d->skey_state[r] = t[r].state;
  }
  cdp_skey_init_page(ctx, t, CFG_ZOK_SKEYS, 0, 0);
}

// The lockout is applied on top of skey_state without changing it, so the two keys come back by
// themselves when it ends.
void apply_skey_states(cdp_ctx* ctx, cfg_zok_data* d) {
  const bool locked = cdp_cnfg_is_in_air_lockout();
  for (uint8_t r = 0; r < CFG_ZOK_SKEYS; ++r) {
    uint8_t st = d->skey_state[r];
    if (locked && (r == CFG_ZOK_SK_COPY || r == CFG_ZOK_SK_VERIFY)) st = SK_LOCKED;
    cdp_skey_set_state(ctx, r, st);
  }
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_zok_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_zok_data), CFG_ZOK_FLDS));
  if (!d) return;
  // Zeroing gives the page its starting choice: first unit, first board, nothing pending.
  memset(d, 0, sizeof *d);
  fill_type_lists();
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  // Kind 2 sits on the first softkey.
  d->kind = 2;
  d->model = MODEL_FULL;
  // Must hold a valid layout before choose_kind(), which records it as the previous one.
  d->layout = d->prev_layout = CFG_ZOK_LAYOUT_ANLG;
  // The rows have to exist before choose_kind() marks one as selected.
  init_skeys(ctx, d);
  SYS_set_skey_blt(1);
  choose_kind(ctx, d, d->kind);
  cdp_main_set_page_tick(ctx, p, TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// On top, the page refreshes in a fixed order: model, SET record, ACTIVE record, drawing. The SET
// record comes before the ACTIVE one because it decides the layout, and with it the key to ask
// for. Under another page only the pending requests advance.
void update(cdp_ctx* ctx, cfg_zok_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (ctx->top == p) {
    apply_model(ctx, d);
    const uint8_t want = read_set(ctx, d);
    if (want != d->layout) {
      apply_layout(ctx, d, want);
      // The second read fills the rebuilt fields with the new layout's values before anything is
      // drawn.
      read_set(ctx, d);
      cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
    }
    read_active(d);
    draw(ctx, d);
  } else {
    follow_up(ctx, d);
  }
  apply_skey_states(ctx, d);
  // In the air the choice fields stay usable for viewing; a cursor on a record field is taken
  // away.
  if (cdp_cnfg_is_in_air_lockout() && p->fld_sel != CDP_FLD_NONE && p->fld_sel > CFG_ZOK_FLD_INPUT) {
    p->fld_sel = CDP_FLD_NONE;
    p->fld_sel_aux = 0;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

bool is_entry(const cfg_zok_data* d, uint8_t fld) {
  const fld_row* fr = row_of(d->layout, fld);
  return fr && (fr->kind == fk::real || fr->kind == fk::dbnc);
}

void key(cdp_ctx* ctx, cfg_zok_data* d) {
  cdp_page_inst* p = ctx->cur;
  const cdp_msg* m = ctx->msg;
  const uint16_t k = key_code(m);
  const int8_t steps = int8_t(m->data[0]);
  // Stops the cursor at the input choice in the air: with field 2 or higher selected, the enter
  // key and forward steps are consumed here, while backward steps still work.
  if (cdp_cnfg_is_in_air_lockout() && p->fld_sel != CDP_FLD_NONE && p->fld_sel > 1 &&
      (k == CDP_KEY_ENT || (k == CDP_KEY_FMS_CRSR && steps > 0))) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  // Saved first, as the handler may move the cursor on when an entry is accepted.
  const uint8_t sel = p->fld_sel;
  const uint8_t r = cdp_pg_fld_key_hndlr(ctx);
  // Number fields are stored here; list fields are stored by choice() when their result message
  // arrives.
  if (r == CDP_FLD_ENTERED && is_entry(d, sel)) store_channel(ctx, d);
}

// Whether a chosen item of a field may be stored: "UNKNOWN" and the items that the layout does
// not offer never are.
bool item_stores(const cfg_zok_data* d, uint8_t fld, uint16_t item) {
  const fld_row* fr = row_of(d->layout, fld);
  if (!fr) return false;
  switch (fr->kind) {
    case fk::type: return item < type_count(d->layout);
    case fk::snsr:
      // A digital input takes just these two of the seven sensor types, although the list displays
      // all of them.
      if (dgtl_layout(d->layout)) return item == CFG_ZOK_SNSR_3RD || item == CFG_ZOK_SNSR_DSCRT;
      return item < SNSR.cnt;
    case fk::rate: return item < RATE.cnt;
    case fk::gain: return item < GAIN.cnt;
    case fk::level: return item < LEVEL.cnt;
    case fk::sw: return item < 2;
    default: return false;
  }
}

// Refuses an unusable item before the message reaches the field utility, so the field keeps its
// old value. The unit, board and input choices only change what is shown; a choice in any other
// field is stored at once.
void choice(cdp_ctx* ctx, cfg_zok_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint8_t sel = p->fld_sel;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (sel >= CFG_ZOK_FLDS || sel >= p->fld_cnt) {
    UTL_rpt_err(SRC, __LINE__, 0, "list result for no field");
    return;
  }
  // Has to be read before the message is processed, since the field writes into this same item.
  const uint16_t before = d->item[sel];
  const uint16_t chosen = uint16_t(ctx->msg->data[2] | ctx->msg->data[3] << 8);
  // The board list names all three boards, including those the model lacks or that have no input
  // of this kind; choosing one of these has no effect.
  if (sel == CFG_ZOK_FLD_BOARD && (chosen >= CFG_ZOK_BOARDS || !d->board_enbl[chosen])) return;
  if (sel == CFG_ZOK_FLD_UNIT && chosen >= CFG_ZOK_BOARDS) return;
  if (sel == CFG_ZOK_FLD_INPUT && chosen >= d->input_cnt) return;
  if (sel > CFG_ZOK_FLD_INPUT && !item_stores(d, sel, chosen)) return;   // never stored, never taken
  cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  d->item[sel] = chosen;
  if (sel <= CFG_ZOK_FLD_INPUT) {
    if (sel == CFG_ZOK_FLD_UNIT) d->unit = uint8_t(chosen);
    if (sel == CFG_ZOK_FLD_BOARD) {
      d->board = uint8_t(chosen);
      build_input_list(d);
      build_fields(p, d);
      set_flags(p, d);
    }
    if (sel == CFG_ZOK_FLD_UNIT) apply_model(ctx, d);
    if (dgtl_layout(d->layout)) d->layout = CFG_ZOK_LAYOUT_DGTL;   // the new input's record decides
    // The ACTIVE values belong to the input just left.
    clear_active(d);
    p->full_fill = 1;
    cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
    return;
  }
  if (sel == CFG_ZOK_FLD_TYPE && chosen != before) d->dt_pending = 1;
  if (sel == CFG_ZOK_FLD_SNSR && dgtl_layout(d->layout)) {
    if (chosen == before) return;
    // Leaving "DISCRETE" stores the discrete record first, entering it stores the digital one
    // first; follow_up() sends the other. Both go out cleared because ls_pending is set before the
    // call.
    if (before == CFG_ZOK_SNSR_DSCRT) {
      d->ls_pending = 1;
      store_rec(ctx, d, rec::dscrt, true);
    } else {
      if (chosen == CFG_ZOK_SNSR_DSCRT) d->ls_pending = 1;
      store_rec(ctx, d, rec::dgtl, true);
    }
  } else {
    store_channel(ctx, d);
  }
  if (cdp_cnfg_is_in_air_lockout() && p->fld_sel > 1) p->fld_sel = CFG_ZOK_FLD_INPUT;
}

uint8_t question_of_layout(uint8_t layout, bool copy) {
  // Even numbers activate and odd ones copy: the analog layout asks 2 or 3, the plain discrete one
  // 8 or 9. Both digital layouts share 6 and 7.
  static constexpr uint8_t Q[5] = {2, 4, 6, 8, 6};
  return uint8_t(Q[layout] + (copy ? 1 : 0));
}

void skey(cdp_ctx* ctx, cfg_zok_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t r = ctx->msg->data[0];
  if (r < CFG_ZOK_KINDS) {
    const uint8_t kind = KIND_ROW[r];
    if (d->skey_state[r] != SK_USABLE) return;
    const uint8_t layout = KIND_LAYOUT[kind];
    // Pressing the key of the kind already shown does nothing in these layouts, which keeps the
    // chosen input. Five kinds share the analog layout, where a press rebuilds the page in each
    // case.
    const bool same = layout != CFG_ZOK_LAYOUT_ANLG &&
                      (d->layout == layout || (layout == CFG_ZOK_LAYOUT_DGTL && d->layout == CFG_ZOK_LAYOUT_DGTL_DSCRT));
    if (same && d->kind == kind) return;
    choose_kind(ctx, d, kind);
    cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_DRAW);
    return;
  }
  const bool locked = cdp_cnfg_is_in_air_lockout();
  switch (r) {
    case CFG_ZOK_SK_VERIFY:
      if (locked) return;
      iohub_cnfg_mngr_send_action6(product_of(d), CFG_UNIT_ITEM_ALL, nullptr);
      open_progress(ctx, d);
      return;
    case CFG_ZOK_SK_CHNL_SET_ACTV:
      // Nothing is sent yet; the question number comes back in the confirmation message and
      // answer() acts on it.
      cdp_cnfg_ask_cnfrm(ctx, CNFRM_OK_CANCEL, "Activate parameter settings?", question_of_layout(d->layout, false));
      return;
    case CFG_ZOK_SK_CHNL_ACTV_SET:
      cdp_cnfg_ask_cnfrm(ctx, CNFRM_OK_CANCEL, "Copy active settings?", question_of_layout(d->layout, true));
      return;
    case CFG_ZOK_SK_ALL_SET_ACTV: cdp_cnfg_ask_cnfrm(ctx, CNFRM_OK_CANCEL, "Activate all parameter settings?", 0); return;
    case CFG_ZOK_SK_ALL_ACTV_SET: cdp_cnfg_ask_cnfrm(ctx, CNFRM_OK_CANCEL, "Copy all active settings?", 1); return;
    default: return;   // the menu rows only move between the levels
  }
}

// The unit's reported values of this input into the SET fields, then stored: the echo must hold
// this input in the layout's kind (the digital one all eight reals finite). Its byte 1 is the
// channel number, not a data type: the data type is the ACTIVE assignment's.
void take_over(cdp_ctx* ctx, cfg_zok_data* d, uint8_t question) {
  uint8_t e[ECHO_SIZE] = {};
  // The echo is checked again, since the page may have moved on or the unit may hold another input
  // by the time the question is answered.
  if (!read_echo(d, e)) return;
  // Both digital layouts use question 7, but the eight reals exist in the digital one alone.
  if (question == 7 && d->layout == CFG_ZOK_LAYOUT_DGTL)
    for (uint32_t i = 0; i < CFG_ZOK_PARAMS; ++i)
      if (!std::isfinite(f32_at(e + 4 + 4 * i))) return;
  // An ACTIVE assignment that cannot be read leaves the SET data type as it is.
  bool found = false;
  const uint16_t code = active_code(d, chan_of(shown_key(d)), &found);
  if (found && code != d->item[CFG_ZOK_FLD_TYPE]) {
    d->item[CFG_ZOK_FLD_TYPE] = code;
    d->dt_pending = 1;
  }
  switch (d->layout) {
    case CFG_ZOK_LAYOUT_ANLG:
      // The echo becomes the base record, so a code without a list entry survives: rate code 7
      // shows as "UNKNOWN", and code_of() then stores the unit's own 7.
      memcpy(d->set_rec, e, CFG_ZOK_REC_ANLG);
      d->item[4] = item_of_code(&SNSR, e[2]);
      d->item[5] = item_of_code(&RATE, e[3]);
      d->item[6] = item_of_code(&GAIN, e[5]);
      for (uint32_t i = 0; i < LAYOUTS[0].cnt; ++i)
        if (L_ANLG[i].kind == fk::sw) d->item[CFG_ZOK_FLD_TYPE + i] = e[L_ANLG[i].arg] == 1 ? 1 : 0;
      for (uint32_t i = 0; i < CFG_ZOK_PARAMS; ++i) d->param[i] = f32_at(e + 12 + 4 * i);
      break;
    case CFG_ZOK_LAYOUT_ANNUN:
      memcpy(d->set_rec, e, CFG_ZOK_REC_ANNUN);
      d->item[4] = item_of_code(&LEVEL, e[2]);
      break;
    case CFG_ZOK_LAYOUT_DGTL:
      memcpy(d->set_rec, e, CFG_ZOK_REC_DGTL);
      d->item[4] = item_of_code(&SNSR, e[2]);
      d->item[5] = item_of_code(&RATE, e[3]);
      for (uint32_t i = 0; i < CFG_ZOK_PARAMS; ++i) d->param[i] = f32_at(e + 4 + 4 * i);
      break;
    default:
      memcpy(d->set_rec, e, CFG_ZOK_REC_DSCRT);
      d->item[5] = item_of_code(&LEVEL, e[2]);
      d->dbnc[0] = dbnc_of(f32_at(e + 4));
      d->dbnc[1] = dbnc_of(f32_at(e + 8));
      break;
  }
  store_channel(ctx, d);
}

// Questions 0 and 1 concern the whole unit and go straight to the manager; 2 to 9 concern the
// shown input and need the matching layout.
void answer(cdp_ctx* ctx, cfg_zok_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t yes = ctx->msg->data[0], q = ctx->msg->data[1];
  if (yes != ANS_YES) return;
  if (q > 9) {
    UTL_rpt_err(SRC, LINE_QUESTION, 0, "question number");
    return;
  }
  if (q <= 1) {
    iohub_cnfg_mngr_rqst_5(product_of(d), q, CFG_UNIT_ITEM_ALL, nullptr);
    open_progress(ctx, d);
    return;
  }
  // A question that belongs to another layout than the one shown is not acted on.
  const bool copy = (q & 1) != 0;
  // The layout can change between question and answer. Going on would store the fields of one
  // record kind under a question asked about another.
  if (q != question_of_layout(d->layout, copy)) {
    UTL_rpt_err(SRC, LINE_QUESTION, 0, "question of another layout");
    return;
  }
  if (copy) take_over(ctx, d, q);
  else store_channel(ctx, d);
}

}  // namespace

extern "C" {

// An empty, missing or unlisted name gives the model with all boards.
uint32_t cfg_zok_model_of(const char* name) {
  if (!name || !name[0]) return MODEL_FULL;
  for (uint32_t m = 0; m < CFG_ZOK_MODELS; ++m)
    if (strncmp(MODELS[m].name, name, CFG_ZOK_MODEL_NAME) == 0) return m;
  return MODEL_FULL;
}

bool cfg_zok_model_has_board(uint32_t model, uint32_t board) {
  if (model >= CFG_ZOK_MODELS || board >= CFG_ZOK_BOARDS) return false;
  // The filler 3 cannot match, as board has already been checked to be below the number of boards.
  for (uint8_t b : MODELS[model].board)
    if (b == board) return true;
  return false;
}

bool cfg_zok_kind_usable(uint32_t model, uint32_t kind) {
  for (uint32_t b = 0; b < CFG_ZOK_BOARDS; ++b)
    if (cfg_zok_model_has_board(model, b) && cfg_zok_kind_count(b, kind) > 0) return true;
  return false;
}

// Searches upward from the given kind and wraps round: with kinds 6 and 7 unusable, 6 leads to 0
// if that one is usable. A model with no usable kind is reported and gives 0.
uint32_t cfg_zok_usable_kind(uint32_t model, uint32_t kind) {
  if (kind >= CFG_ZOK_KINDS) kind = 0;
  for (uint32_t n = 0; n < CFG_ZOK_KINDS; ++n, kind = (kind + 1) % CFG_ZOK_KINDS)
    if (cfg_zok_kind_usable(model, kind)) return kind;
  UTL_rpt_err(SRC, __LINE__, 1, "model without inputs");
  return 0;
}

// Out-of-range arguments give 0, so callers can treat them as a group without inputs.
uint32_t cfg_zok_kind_count(uint32_t board, uint32_t kind) {
  if (board >= CFG_ZOK_BOARDS || kind >= CFG_ZOK_KINDS) return 0;
  return cfg_zok_grp_tbl[board].grp[kind].count;
}

// The end of the discrete group holds the counterparts of the board's digital inputs, which are
// not offered by themselves. With 20 in the group and 8 digital inputs, the list has 12.
uint32_t cfg_zok_list_count(uint32_t board, uint32_t kind) {
  const uint32_t n = cfg_zok_kind_count(board, kind);
  if (kind != CFG_ZOK_KIND_DSCRT) return n;
  const uint32_t dgtl = cfg_zok_kind_count(board, CFG_ZOK_KIND_DIGITAL);
  return n > dgtl ? n - dgtl : 0;
}

bool cfg_zok_key_input(const cfg_zok_key* key, uint8_t* input_no, uint8_t* chan) {
  // The position is checked against the full group, not the shorter list, because counterpart keys
  // lie past the list's end. On a false result the outputs are not to be used; one may have been
  // written.
  if (!key || !input_no || !chan || key->pos >= cfg_zok_kind_count(key->board, key->kind)) return false;
  // The board table's input numbers are its numbering A, its channels numbering B.
  return iop_zok_cnfg_chnl_a(key->board, key->kind, key->pos, input_no) &&
         iop_zok_cnfg_chnl_b(key->board, key->kind, key->pos, chan);
}

cfg_zok_key cfg_zok_dscrt_key(uint32_t board, uint32_t pos) {
  // Counterparts follow the listed discrete inputs in the order of the digital ones: with 12
  // listed, digital position 3 has discrete position 15.
  return {uint8_t(board), uint8_t(CFG_ZOK_KIND_DSCRT), uint8_t(pos + cfg_zok_list_count(board, CFG_ZOK_KIND_DSCRT))};
}

// Gives the next product to receive the assignment after current. From a ZOK's product with both
// present, the sequence is 6, 7, 7; with the second one absent it is 6, 6. The repeated value
// tells follow_up() that it is done.
uint8_t cfg_zok_asg_target(uint8_t current, uint32_t present) {
  if (!(present & PXO2_BIT)) return PXO1_PRODUCT;
  if (current != PXO1_PRODUCT && current != PXO2_PRODUCT && (present & PXO1_BIT)) return PXO1_PRODUCT;
  return PXO2_PRODUCT;
}

void cdp_pg_cnfg_zok_anlg_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  // Answered before the test of ctx->cur, so this message is handled even without a current page.
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur) return;
  // Handled before the page data is fetched, because open() is what allocates it; the messages
  // below are dropped when there is none.
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cfg_zok_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx, d); break;
    case OP_CHOICE: choice(ctx, d); break;
    case CDP_OP_SKEY_PRESS: skey(ctx, d); break;
    case CDP_OP_CONFIRM_RESULT: answer(ctx, d); break;
    case CDP_OP_CLOSE: cdp_pg_close_hndlr(ctx); break;
    default: break;
  }
}

}  // extern "C"
