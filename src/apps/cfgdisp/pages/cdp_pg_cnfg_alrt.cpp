// The ALERT CONFIGURATION page: the editor of the alert configuration sets. LIST mode shows all
// alerts and all triggers of the chosen set (CAS or LOG); DETAIL mode edits one alert and one
// trigger side by side, with the alert's logic drawn as a gate diagram (or listed node by node)
// and the monitor's live node states. A save checks the whole set with the loader's own check and
// writes one registry tag, or shows why it refused and writes nothing.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_int.h"
#include "cdp_fld_pal.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_alrt_cnfg.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_shell.h"
#include "gfx.h"
#include "iohub_dscrt_name_tbl.h"
#include "iop_anlg_data_type_tbl.h"
#include "mon_log_intf.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "sys_usr_alrt.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_alrt";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  FLD_STYLE = 0x1026,
  VAL_STYLE = 0x201026,
  NODE_DESC_STYLE = 0x4806,   // small, cyan on the node area, ending at its place
  NODE_LBL_STYLE = 0x0810,    // small, in the pen's grey on the node area
  NUM_KIND = 8,
  LIST_ROWS = 22,
  NODE_ROWS = 10,
  ROW_H = 30,
  LIST_W = 460,
  NODE_W = 940,
  SK_USABLE = 0,
  SK_LOCKED = 1,
  CNFRM_ASK = 0,
  CNFRM_NOTICE = 2,
  ANS_YES = 1,
  ACK_ALL_FLAGS = 255,
  ACK_ALL_ALERTS = 0xFFFF,
  // Trigger numbers in a node are tested against this limit before they index the trigger table,
  // so a stored node naming trigger 1000 or above shows no description and no value.
  REF_RECS = 1000,
  OTHER_VALUES = 55,
  // These operator numbers are positions in TOP_TXT: 4 is "=", 5 is "!=", 6 is "NOP". Reordering
  // that table without changing them would make the descriptions compare by the wrong operator.
  OP_NOP = 6,
  OP_EQ = 4,
  OP_NE = 5,
  OP_MASK_SET = 7,
  OP_MASK_CLR = 8,
  // These node operations are positions in NODE_OP_TXT, and NODE_LBL and the cases of draw_symbol
  // use the same numbering. A new operation has to be entered in all of them.
  NODE_LEAF = 1,
  NODE_ALERT = 14,
  NODE_ALERT_NOT = 15,
  LINE_SKEY = 3089,
  PEN_OFF = 16,
  PEN_ON = 11,
  AREA_X = 19,
  AREA_Y = 364,
  AREA_W = 968,
  AREA_H = 366,
  TICK_MS = 1000,
};
enum : uint16_t {
  OP_CHOICE = 0x8047,
  TXT_LIST = 4814,
  TXT_DETAIL = 4815,
  TXT_TRIGGERS = 4816,
  TXT_SV_ALRT = 4817,
  TXT_SV_TRGR = 4818,
  TXT_ACK = 4819,
  TXT_NODE = 4820,
  TXT_CAS = 749,
  TXT_LOG = 2644,
  TXT_ALERTS = 346,
  TXT_NONE = 0xFFFF,
};
// Placeholder for a real that has no value, such as the trigger and parent of an unused node. It
// lies far outside the range of the fields that show it, so code has to test the node's operation
// or the range before converting it to an integer.
constexpr float INVALID = 9.9e24f;

const char* const LEVEL_TXT[ALRT_LEVEL_CNT] = {"WARNING", "CAUTION", "ANNUN ADVISORY", "MSG ADVISORY",
                                               "SAFE OPERATING ANNUNC"};
const char* const SOURCE_TXT[ALRT_TRGR_SRC_CNT] = {
    "NOT USED",  "DISCRETE INPUT",     "ANALOG INPUT", "HSDB B PACKET",     "HSDB C PACKET",    "HSDB D PACKET",
    "ALERT SET", "ALERT ACKNOWLEDGED", "OTHER",        "ALERT SET FOR LRU", "HSDB ROUTER TABLE"};
const char* const TYPE_TXT[ALRT_TRGR_TYPE_CNT] = {"UINT8", "UINT32", "FLOAT", "SINT16"};
const char* const TOP_TXT[ALRT_TRGR_OP_CNT] = {"<", "<=", ">", ">=", "=", "!=", "NOP", "MASK SET", "MASK CLR"};
const char* const NODE_OP_TXT[ALRT_NODE_OP_CNT] = {
    "NOT USED", "LEAF",    "AND",          "NAND",        "OR",         "NOR",   "XOR",
    "XNOR",     "NOT",     "ACK",          "FALLING EDGE", "RISING EDGE", "INHIBIT ON", "LATCH",
    "ALERT",    "ALERT NOT SET", "INHIBIT OFF"};
const char* const NODE_LBL[ALRT_NODE_OP_CNT] = {"", "", "", "", "", "", "", "", "", "ACK", "FE", "RE", "INH", "LT", "ALR", "ALR", "IG"};
const char* const OTHER_TXT[OTHER_VALUES] = {
    "ON GROUND", "BARO ALTITUDE", "PRESSURE ALTITUDE", "OXYGEN ON", "OIL PRES 1 < TRANS CAUT",
    "OIL PRES 2 < TRANS CAUT", "OIL PRES 1 < TRANS WARN", "OIL PRES 2 < TRANS WARN", "MAX TIT",
    "LANDING OPERATION", "TAKEOFF OPERATION", "HIGH ALTITUDE MODE", "FUEL IMBALANCE", "FUEL QTY L",
    "FUEL QTY C", "FUEL QTY R", "TRIM MASTER", "CANCEL AUTO DISCONNECT", "EMER BUS", "ENGINE SHUTDOWN L",
    "ENGINE SHUTDOWN R", "ENGINE START L", "ENGINE START R", "ENGINE STABILE L", "ENGINE STABILE R", "IAS",
    "ALTITUDE STABILITY", "OAT", "MAINTENANCE MODE", "GPS ALTITUDE AGL", "PRES ALTITUDE AGL",
    "ALT ABOVE TAKEOFF", "ALT ABOVE LANDING", "DATE TIME", "FUEL QTY TOTAL", "MANIFEST", "OXYGEN PRESSURE",
    "FUEL REMAINING", "CABIN ALTITUDE", "DIFF PRESSURE", "XPDR SELECTED", "ALT METER OVERLAY",
    "PRESSURE UNITS", "AOA HEATING FAULT", "AOA MISCOMPARE", "AOA RANGE FAULT", "STALL ANTICIPATED",
    "STALL CONFIG VALID", "STALL ICE CONDITION", "STALL WARNING ALERT", "STALL ICE INHIBIT", "FUEL FLOW L",
    "FUEL FLOW R", "FUEL TEMP L", "FUEL TEMP R"};

// ---- numbers ----

// Reals into the record's integer fields: held within the field's range, NaN as 0.
int32_t sat(float v, int32_t lo, int32_t hi) {
  // Converting a NaN or an out-of-range real to an integer is undefined in C++, so both are dealt
  // with before the cast. With limits 0 and 255, 300.0 gives 255, -4.0 gives 0, and 12.7 is cut to
  // 12.
  if (std::isnan(v)) return 0;
  if (v <= float(lo)) return lo;
  if (v >= float(hi)) return hi;
  return int32_t(v);
}
uint32_t sat_u32(float v) {
  if (std::isnan(v) || v <= 0.0f) return 0;
  // The literal rounds to 4294967296.0 as a float, so this catches everything from two to the
  // power 32 up. The next smaller float is 4294967040, which still fits, so the cast below is
  // always in range.
  if (v >= 4294967295.0f) return 0xFFFFFFFFu;
  return uint32_t(v);
}
// Builds the word byte by byte, low byte first, so the field in the packed record needs no
// alignment. Each byte is widened before its shift, which keeps a top byte of 0x80 or more out of
// the sign bit of an int.
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// A trigger's threshold or extinguish value as a real, by the trigger's type.
float value_of(const uint8_t* v, uint8_t type) {
  switch (type) {
    case 0: return float(v[0]);
    case 1: return float(le32(v));
    case 2: {
      float f;
      memcpy(&f, v, 4);
      return f;
    }
    // The two bytes are joined as unsigned and only then read as signed: FB FF becomes 0xFFFB,
    // which is -5.
    case 3: return float(int16_t(uint16_t(v[0] | v[1] << 8)));
    default: return INVALID;
  }
}
// The inverse of value_of: the edited real goes back into the four raw bytes in the form the type
// asks for, held within that type's range. A value of 300 becomes 255 for UINT8 and stays 300 for
// SINT16.
void put_value(uint8_t* v, uint8_t type, float f) {
  // All four bytes are cleared first, because the shorter types fill only one or two.
  // cfg_alrt_trgr_desc reads a UINT8 threshold as a whole 32-bit word when it prints it, and the
  // zeros make that word equal the single byte.
  memset(v, 0, 4);
  switch (type) {
    case 0: v[0] = uint8_t(sat(f, 0, 255)); break;
    case 1: {
      const uint32_t u = sat_u32(f);
      memcpy(v, &u, 4);
      break;
    }
    case 2: memcpy(v, &f, 4); break;
    case 3: {
      const int16_t s = int16_t(sat(f, INT16_MIN, INT16_MAX));
      memcpy(v, &s, 2);
      break;
    }
    default: break;
  }
}

// Copies at most size - 1 characters and always ends the result with a zero. The source needs no
// terminator as long as size - 1 bytes of it may be read, which suits fixed-length record texts. A
// null text gives an empty string, and a null or zero-sized output is left alone.
void bounded(char* out, uint32_t size, const char* text) {
  if (!out || size == 0) return;
  const size_t n = text ? strnlen(text, size - 1) : 0;
  if (n) memcpy(out, text, n);
  out[n] = 0;
}

// The query takes a whole alert record, so a blank one is built that carries nothing but the id in
// its first two bytes, low byte first. The argument is the alert's id, not its place in the table.
bool alert_set(uint32_t id) {
  uint8_t rec[84] = {};
  rec[0] = uint8_t(id);
  rec[1] = uint8_t(id >> 8);
  return sys_usr_alrt_id_is_set(rec, nullptr);
}

// ---- descriptions ----

void trgr_name(const alrt_trgr_rec* t, char* out, uint32_t size) {
  char ref[ALRT_MAIN_TXT_SIZE];
  // The meaning of the trigger's id depends on its source: a discrete input, an analog data type,
  // a packet number, an alert id, an index into OTHER_TXT or a unit. Source 0 and unknown sources
  // give an empty name.
  switch (t->source) {
    case 1: {
      const uint16_t txt = iohub_dscrt_in_get_code(t->id);
      bounded(out, size, txt == TXT_NONE ? "" : TXT_get_string(txt));
      return;
    }
    case 2: bounded(out, size, TXT_get_string(iop_anlg_data_type_txt(t->id))); return;
    case 3: snprintf(out, size, "HSDB B %d", int(t->id)); return;
    case 4: snprintf(out, size, "HSDB C %d", int(t->id)); return;
    case 5: snprintf(out, size, "HSDB D %d", int(t->id)); return;
    case 6:
    case 7:
    case 9:
      cdp_alrt_ref_name(t->id, ref);
      bounded(out, size, ref);
      return;
    // OTHER_TXT has exactly OTHER_VALUES entries, so an id of 55 or more from a stored record must
    // be stopped here before it indexes past the end.
    case 8: bounded(out, size, t->id < OTHER_VALUES ? OTHER_TXT[t->id] : ""); return;
    case 10: {
      char unit[16] = "";
      sys_usr_get_lru_name(t->id, unit, int32_t(sizeof unit));
      // The terminator is forced so that the print below ends within the buffer whatever the call
      // left in its last byte.
      unit[sizeof unit - 1] = 0;
      snprintf(out, size, "%s ROUTER", unit);
      return;
    }
    default: bounded(out, size, ""); return;
  }
}

// ---- the diagram's layout ----

struct layout_state {
  const alrt_cnfg_rec* a;
  cfg_alrt_place* out;
  // Marks the nodes on the path from the current root down to the node being placed. A node met
  // again on its own path is skipped, so parent links that form a ring cannot recurse without end.
  bool visiting[ALRT_CNFG_NODES];
};

// Places node n and its subtree and returns the next free row. The first child shares its parent's
// row, and each further child starts where the previous subtree ended. With node 0 as parent of
// leaves 1 and 2, leaf 1 lands at depth 1, row 0, leaf 2 at depth 1, row 1, node 0 at depth 0, row
// 0, and 2 is returned for the next root.
int32_t lay_out(layout_state& s, uint32_t n, int32_t depth, int32_t row, int32_t parent_row) {
  if (s.visiting[n] || depth > int32_t(CFG_ALRT_DEPTH_MAX)) return row;
  s.visiting[n] = true;
  int32_t next = row;
  bool any = false;
  for (uint32_t j = 0; j < ALRT_CNFG_NODES; ++j) {
    const alrt_node& c = s.a->node[j];
    if (j == n || s.out[j].drawn || s.visiting[j] || c.op == 0 || c.parent != int32_t(n)) continue;
    next = lay_out(s, j, depth + 1, next, row);
    any = true;
  }
  // A node is recorded once, after its children. Later calls for a node already drawn change
  // nothing and return the row they were given. Only a node without children uses up a row itself,
  // since otherwise its children have already advanced the count.
  if (!s.out[n].drawn && s.a->node[n].op != 0) {
    s.out[n] = {int8_t(depth), int8_t(row), int8_t(parent_row), 1};
    if (!any) next = row + 1;
  }
  s.visiting[n] = false;
  return next;
}

// ---- the page ----

#pragma pack(push, 1)
struct int_fld {
  // Each of these structs is one entry of a field list: a descriptor followed directly by its
  // position. Entries of different sizes are written back to back as raw bytes, so the packing has
  // to stay: padding would shift everything that follows.
  cdp_fld_int_rng_desc d;
  uint32_t pos;
};
struct flt_fld {
  cdp_fld_flt_rng_desc d;
  uint32_t pos;
};
struct list_fld {
  cdp_fld_pick_list_desc d;
  uint32_t pos;
};
struct row_fld {
  cdp_fld_list_desc d;
  uint32_t pos;
};
struct item_tmplt {
  uint32_t type, style;
  int16_t box_w, max_len;
  uint32_t pos;
};
#pragma pack(pop)
// Shared by the alert and trigger lists. The text length, CFG_ALRT_ROW, ties this template to the
// row size given to put_rows and to the size alrt_row and trgr_row print into.
const item_tmplt LIST_ITEM = {0x54, uint32_t(FLD_STYLE) | uint32_t(CDP_STYLE_READ_ONLY), LIST_W, CFG_ALRT_ROW, 0};

// A node row's cells under the list's headings: the number (the column ENT jumps from), the
// trigger, parent and operation edited in the row, then state, description and value.
enum : int16_t {
  NODE_NUM_W = 30,
  NODE_TRIG_X = 62,
  NODE_PARENT_X = 161,
  NODE_OP_X = 241,
  NODE_STATE_X = 382,
  NODE_DESC_X = 451,
  NODE_VALUE_X = 802,
};
#pragma pack(push, 1)
// A complete field list for one node row, closed by its own end mark. The order of its seven cells
// is the order of the states that node_row sets up, and NODE_POS has one entry for each of them.
struct node_cells_tmplt {
  item_tmplt num;
  flt_fld trig, parent;
  list_fld op;
  item_tmplt state, desc, value;
  uint32_t end;
};
struct node_item_tmplt {
  cdp_fld_grp_desc d;
  uint32_t pos;
};
#pragma pack(pop)
// Only x is given, and y stays 0, because a cell sits on the top edge of its row. The cast through
// 16 bits keeps x out of the upper half, which holds y.
constexpr uint32_t cell_pos(int32_t x) { return uint32_t(uint16_t(x)); }
// The low limit of -1 given for both uses lets a node name no trigger or no parent. The box is 14
// pixels a digit plus 10: four digits make 66, so the trigger cell at 62 ends at 128, clear of the
// parent cell at 161.
constexpr flt_fld node_real(int32_t x, uint8_t width, float lo, float hi) {
  return {{{0x51, FLD_STYLE, uint16_t(uint32_t(NUM_KIND) | CDP_INT_NO_UNIT), width, 0, int16_t(14 * width + 10), {}},
           lo, hi, 1.0f, 0, {}},
          cell_pos(x)};
}
const node_cells_tmplt NODE_CELLS = {
    {0x54, uint32_t(FLD_STYLE) | uint32_t(CDP_STYLE_READ_ONLY), NODE_NUM_W, 2, 0},
    node_real(NODE_TRIG_X, 4, -1.0f, float(ALRT_CNFG_RECS - 1)),
    node_real(NODE_PARENT_X, 3, -1.0f, float(ALRT_CNFG_NODES - 1)),
    {{0x42, FLD_STYLE, 0, 0, NODE_STATE_X - NODE_OP_X - 4, int16_t(ALRT_NODE_OP_CNT), 0, NODE_OP_TXT, 0},
     cell_pos(NODE_OP_X)},
    {0x54, uint32_t(FLD_STYLE) | uint32_t(CDP_STYLE_READ_ONLY), NODE_DESC_X - NODE_STATE_X - 4, 3, cell_pos(NODE_STATE_X)},
    {0x54, uint32_t(FLD_STYLE) | uint32_t(CDP_STYLE_READ_ONLY), NODE_VALUE_X - NODE_DESC_X - 4, CFG_ALRT_DESC,
     cell_pos(NODE_DESC_X)},
    {0x54, uint32_t(FLD_STYLE) | uint32_t(CDP_STYLE_READ_ONLY), int16_t(int32_t(NODE_W) - NODE_VALUE_X), 13, cell_pos(NODE_VALUE_X)},
    CDP_FLD_LIST_END};
const node_item_tmplt NODE_ITEM = {{0x57, &NODE_CELLS}, 0};
// The number, trigger, parent and operation are the row's stops.
const int8_t NODE_POS[7] = {0, 1, 2, 3, -1, -1, -1};
// Gives the cell for each stop, the reverse of NODE_POS. The two tables have to change together,
// and key() counts on stop 0 being the node number.
const uint8_t NODE_MEMBER[4] = {0, 1, 2, 3};

// Packs x into the low and y into the high 16 bits. Going through uint16_t first stops a negative
// x from spreading its sign bits over y.
uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }
// Gives null when no page is current or its data was never allocated. The row callbacks and the
// page handler test for that before touching the edit copies.
cfg_alrt_data* data_of(cdp_ctx* ctx) { return ctx && ctx->cur ? static_cast<cfg_alrt_data*>(ctx->cur->data) : nullptr; }
uint16_t key_code(const cdp_msg* m) { return uint16_t(m->data[2] | m->data[3] << 8); }

// Appends one packed entry and returns the address just behind it, so calls can be chained. The
// copy is bytewise because an entry can start at any address. Nothing is measured here: the buffer
// in the page data has to hold all entries plus the end mark.
template <typename T>
uint8_t* put(uint8_t* at, const T& f) {
  memcpy(at, &f, sizeof f);
  return at + sizeof f;
}
// Fills an integer entry, cleared first so that whatever is not set stays zero. Hex fields are
// padded with zeros to their full width. The box is 12 pixels a digit plus 6, so three digits take
// 42 pixels.
uint8_t* put_int(uint8_t* at, int16_t x, int16_t y, int32_t min, int32_t max, uint8_t width, bool hex, bool wrap) {
  int_fld f;
  memset(&f, 0, sizeof f);
  const uint32_t fmt = hex ? uint32_t(CDP_INT_KIND_HEX) | CDP_INT_ZERO_PAD | CDP_INT_NO_UNIT : uint32_t(NUM_KIND) | CDP_INT_NO_UNIT;
  f.d.base = {0x52, FLD_STYLE, uint16_t(fmt), width, 0, int16_t(12 * width + 6), {}};
  f.d.min = min;
  f.d.max = max;
  f.d.step = 1;
  f.d.wrap = wrap ? 1 : 0;
  f.pos = pos_word(x, y);
  return put(at, f);
}
uint8_t* put_real(uint8_t* at, int16_t x, int16_t y, float min, float max, uint8_t width, int8_t decimals) {
  flt_fld f;
  memset(&f, 0, sizeof f);
  f.d.base = {0x51, FLD_STYLE, uint16_t(uint32_t(NUM_KIND) | CDP_INT_NO_UNIT), width, decimals, int16_t(14 * width + 10), {}};
  f.d.min = min;
  f.d.max = max;
  // Fields with decimals step by a hundredth, fields without by one.
  f.d.step = decimals ? 0.01f : 1.0f;
  f.pos = pos_word(x, y);
  return put(at, f);
}
uint8_t* put_pick(uint8_t* at, int16_t x, int16_t y, int16_t cnt, const char* const* items, int16_t w) {
  list_fld f;
  memset(&f, 0, sizeof f);
  f.d = {0x42, FLD_STYLE, 0, 0, w, cnt, 0, items, 0};
  f.pos = pos_word(x, y);
  return put(at, f);
}
// A one-line text entry: the first 12 bytes of the text descriptor, then the position.
uint8_t* put_txt(uint8_t* at, int16_t x, int16_t y, int16_t max_len, int16_t w) {
  const item_tmplt f = {0x54, FLD_STYLE, w, max_len, pos_word(x, y)};
  return put(at, f);
}
// The default item size is one text row with its terminator. The node list passes the size of its
// row struct instead, since its row carries the cell texts and the pointers to the cell states.
uint8_t* put_rows(uint8_t* at, int16_t x, int16_t y, const void* item, uint16_t rows, cdp_fld_list_item_fn fill,
                  uint16_t item_size = CFG_ALRT_ROW + 1) {
  row_fld f;
  memset(&f, 0, sizeof f);
  f.d.type = 0x64;
  f.d.opts = CDP_LIST_ROWS_ALL | CDP_LIST_BAR_NEEDED;
  f.d.item_size = item_size;
  f.d.item = item;
  f.d.fill = fill;
  f.d.rows = rows;
  f.d.row_h = ROW_H;
  f.pos = pos_word(x, y);
  return put(at, f);
}

// ---- edit copies ----

void load_alrt(cfg_alrt_data* d) {
  const uint32_t n = uint32_t(d->alrt_no);
  // The table entry is refreshed before it is copied, so the edit copy starts from what the reload
  // leaves there. The alert number must already be within the table, which the callers see to.
  cdp_alrt_set_reload_alrt(n);
  const alrt_cnfg_rec& r = cdp_alrt_tbl[n];
  cfg_alrt_edit& e = d->alrt;
  bounded(e.main_txt, sizeof e.main_txt, r.main_txt);
  bounded(e.desc_txt, sizeof e.desc_txt, r.desc_txt);
  e.id = float(r.id);
  // The level indexes the texts of a pick list, so an unknown stored value falls back to the first
  // choice. The node operations below get the same treatment.
  e.level = r.level < ALRT_LEVEL_CNT ? r.level : uint16_t(0);
  e.notify = r.notify;
  e.ack_flags = r.ack_flags;
  e.clear_flags = r.clear_flags;
  e.act_sec = r.act_sec;
  e.deact_sec = r.deact_sec;
  e.set_log = r.set_log;
  e.clr_log = r.clr_log;
  e.set_aud = r.set_aud;
  e.clr_aud = r.clr_aud;
  for (uint32_t k = 0; k < ALRT_CNFG_NODES; ++k) {
    const alrt_node& nd = r.node[k];
    e.op[k] = nd.op < ALRT_NODE_OP_CNT ? nd.op : uint16_t(0);
    // An unused node gets the placeholder in both reals instead of whatever its record holds.
    // alrt_from_edit relies on the operation being 0 to leave those two record fields alone.
    e.trig[k] = nd.op ? float(nd.trig) : INVALID;
    e.parent[k] = nd.op ? float(nd.parent) : INVALID;
  }
  d->alrt_mod = 0;
}

// Works as load_alrt does, for the trigger number. Source, type and the two operators are brought
// within their pick lists, while both values are decoded by the type as stored.
void load_trgr(cfg_alrt_data* d) {
  const uint32_t n = uint32_t(d->trgr_no);
  cdp_alrt_set_reload_trgr(n);
  const alrt_trgr_rec& r = cdp_alrt_trgr_tbl[n];
  cfg_trgr_edit& e = d->trgr;
  e.source = r.source < ALRT_TRGR_SRC_CNT ? r.source : uint16_t(0);
  e.type = r.type < ALRT_TRGR_TYPE_CNT ? r.type : uint16_t(0);
  e.thresh_op = r.thresh_op < ALRT_TRGR_OP_CNT ? r.thresh_op : uint16_t(0);
  e.exting_op = r.exting_op < ALRT_TRGR_OP_CNT ? r.exting_op : uint16_t(0);
  e.id = r.id;
  e.ofst = r.ofst;
  // The flags keep their bit pattern in a signed field: 0xFFFFFFFF is held as -1, and
  // trgr_from_edit turns it back unchanged.
  e.flags = int32_t(r.flags);
  e.set_time = int32_t(r.set_time);
  e.clr_time = int32_t(r.clr_time);
  e.thresh = value_of(r.thresh, r.type);
  e.exting = value_of(r.exting, r.type);
  d->trgr_mod = 0;
}

// Switches between the CAS and LOG sets. The alert and trigger numbers are kept, so alert 12 of
// one set is followed by alert 12 of the other. Both edit copies have to be read again after the
// table load, or they would still hold the records of the former set.
void load_set(cfg_alrt_data* d, uint32_t alrt_base, uint32_t trgr_base) {
  d->alrt_base = alrt_base;
  d->trgr_base = trgr_base;
  cdp_alrt_set_load(alrt_base, trgr_base);
  load_alrt(d);
  load_trgr(d);
}

alrt_cnfg_rec alrt_from_edit(const cfg_alrt_data* d) {
  // Starts from the record in the table, so whatever the page does not edit is carried through a
  // save unchanged.
  alrt_cnfg_rec r = cdp_alrt_tbl[d->alrt_no];
  const cfg_alrt_edit& e = d->alrt;
  // The whole text fields are cleared before copying, so a shorter new text leaves no remains of
  // the old one behind its terminator in the stored record.
  memset(r.main_txt, 0, sizeof r.main_txt);
  memset(r.desc_txt, 0, sizeof r.desc_txt);
  bounded(r.main_txt, sizeof r.main_txt, e.main_txt);
  bounded(r.desc_txt, sizeof r.desc_txt, e.desc_txt);
  r.id = uint16_t(sat(e.id, 0, UINT16_MAX));
  r.level = uint8_t(e.level);
  r.notify = uint8_t(e.notify);
  r.ack_flags = uint8_t(e.ack_flags);
  r.clear_flags = uint8_t(e.clear_flags);
  r.act_sec = uint8_t(e.act_sec);
  r.deact_sec = uint8_t(e.deact_sec);
  r.set_log = uint8_t(sat(e.set_log, 0, 255));
  r.clr_log = uint8_t(sat(e.clr_log, 0, 255));
  r.set_aud = uint8_t(sat(e.set_aud, 0, 255));
  r.clr_aud = uint8_t(sat(e.clr_aud, 0, 255));
  for (uint32_t k = 0; k < ALRT_CNFG_NODES; ++k) {
    r.node[k].op = uint8_t(e.op[k]);
    // An unused node's invalid reals are never cast: it keeps what it holds.
    if (e.op[k] == 0) continue;
    r.node[k].trig = int16_t(sat(e.trig[k], INT16_MIN, INT16_MAX));
    r.node[k].parent = int8_t(sat(e.parent[k], INT8_MIN, INT8_MAX));
  }
  return r;
}

// Builds the trigger record on top of the one in the table, as alrt_from_edit does. The type has
// to be assigned before the values are encoded, because put_value picks the byte form from it.
// After a change of type the displayed number is kept and encoded anew.
alrt_trgr_rec trgr_from_edit(const cfg_alrt_data* d) {
  alrt_trgr_rec r = cdp_alrt_trgr_tbl[d->trgr_no];
  const cfg_trgr_edit& e = d->trgr;
  r.source = uint8_t(e.source);
  r.type = uint8_t(e.type);
  r.thresh_op = uint8_t(e.thresh_op);
  r.exting_op = uint8_t(e.exting_op);
  r.id = uint16_t(e.id);
  r.ofst = uint16_t(e.ofst);
  r.flags = uint32_t(e.flags);
  r.set_time = uint32_t(e.set_time);
  r.clr_time = uint32_t(e.clr_time);
  put_value(r.thresh, r.type, e.thresh);
  put_value(r.exting, r.type, e.exting);
  return r;
}

void refuse(cdp_ctx* ctx, const char* msg) { cdp_cnfg_ask_cnfrm(ctx, CNFRM_NOTICE, msg, CFG_ALRT_Q_NOTICE); }

// The modified mark is cleared only when the save succeeds. After a refusal the edits and the mark
// remain, so the operator can correct the entry and the softkey can be used again.
void save_alrt(cdp_ctx* ctx, cfg_alrt_data* d) {
  const alrt_cnfg_rec r = alrt_from_edit(d);
  char msg[ALRT_CNFG_MSG_SIZE] = "";
  if (cdp_alrt_set_save_alrt(uint32_t(d->alrt_no), &r, msg)) d->alrt_mod = 0;
  else refuse(ctx, msg);
}

// Same rule as save_alrt: a refused trigger stays in the edit copy, still marked as modified, and
// the reason is shown.
void save_trgr(cdp_ctx* ctx, cfg_alrt_data* d) {
  const alrt_trgr_rec r = trgr_from_edit(d);
  char msg[ALRT_CNFG_MSG_SIZE] = "";
  if (cdp_alrt_set_save_trgr(uint32_t(d->trgr_no), &r, msg)) d->trgr_mod = 0;
  else refuse(ctx, msg);
}

// ---- list rows ----

uint8_t alrt_row(cdp_ctx* ctx, void* item, int32_t index) {
  // The row is emptied before the checks, so a call for an index outside the table returns 0 and
  // leaves a blank text instead of an unset buffer.
  char* out = static_cast<char*>(item);
  out[0] = 0;
  if (!data_of(ctx) || index < 0 || index >= int32_t(ALRT_CNFG_RECS)) return 0;
  char txt[ALRT_MAIN_TXT_SIZE];
  bounded(txt, sizeof txt, cdp_alrt_tbl[index].main_txt);
  snprintf(out, CFG_ALRT_ROW + 1, "%04d  %s", int(index), txt);
  return 1;
}

uint8_t trgr_row(cdp_ctx* ctx, void* item, int32_t index) {
  char* out = static_cast<char*>(item);
  out[0] = 0;
  if (!data_of(ctx) || index < 0 || index >= int32_t(ALRT_CNFG_RECS)) return 0;
  char desc[31];
  // The description includes the comparison and is cut to 30 characters here, before the
  // four-digit number is put in front of it.
  cfg_alrt_trgr_desc(&cdp_alrt_trgr_tbl[index], true, desc, sizeof desc);
  snprintf(out, CFG_ALRT_ROW + 1, "%04d  %s", int(index), desc);
  return 1;
}

// A node row: number, trigger and parent (the edit copy's, edited in the row), operation, state,
// description and value.
uint8_t node_row(cdp_ctx* ctx, void* item, int32_t index) {
  auto* row = static_cast<cfg_alrt_node_row*>(item);
  // The selected column is the one thing in the row that has to outlive a refill. Everything else
  // is rebuilt on each call, since most of the state pointers point into this very row.
  const int8_t col = row->grp.sel;
  row->grp = {col, NODE_POS, NODE_MEMBER, row->states};
  row->num[0] = row->state[0] = row->desc[0] = row->value[0] = 0;
  row->no_op = 0;
  row->states[0] = row->num;
  // Until a node is known to be in use, its trigger, parent and operation cells point to
  // placeholders inside the row. Every cell therefore has something valid to point to, even when
  // the call returns 0.
  row->states[1] = &row->no_value;
  row->states[2] = &row->no_value;
  row->states[3] = &row->no_op;
  row->states[4] = row->state;
  row->states[5] = row->desc;
  row->states[6] = row->value;
  row->no_value = INVALID;
  cfg_alrt_data* d = data_of(ctx);
  if (!d || index < 0 || index >= int32_t(ALRT_CNFG_NODES)) return 0;
  cfg_alrt_edit& e = d->alrt;
  const uint32_t n = uint32_t(index);
  snprintf(row->num, sizeof row->num, "%02u", unsigned(n));
  row->states[3] = &e.op[n];   // the edit copy's operation is always one of the list's
  // An unused node's trigger and parent show as invalid.
  if (e.op[n] != 0) {
    // The cells point straight at the edit copy, so a turn of the knob in the row changes the
    // alert being edited and not a copy in the row.
    row->states[1] = &e.trig[n];
    row->states[2] = &e.parent[n];
    // The sorted-out limits come from the record's field type: the real is held within 16 bits
    // before the cast. Only the trigger and operation are filled in, as the description uses
    // nothing else of the node.
    const alrt_node nd = {int16_t(sat(e.trig[n], INT16_MIN, INT16_MAX)), 0, uint8_t(e.op[n])};
    cfg_alrt_node_desc(&nd, row->desc, sizeof row->desc);
    cfg_alrt_node_value(&cdp_alrt_tbl[d->alrt_no], n, row->value, sizeof row->value);
  }
  const bool on = mon_get_item_byte(uint32_t(sat(e.id, 0, UINT16_MAX)), n) != 0;
  snprintf(row->state, sizeof row->state, "%s", on ? "ON" : "OFF");
  return 1;
}

// Writes the field list and connects each field to the variable it edits. The order of the put
// calls is the field numbering, and states below must list the variables in that same order. The
// alert number is field 0, the node list 14, the trigger number 15, the two long lists 27 and 28.
// The CFG_ALRT_FLD constants and the plain numbers in choice() depend on it.
void build_fields(cdp_page_inst* p, cfg_alrt_data* d) {
  uint8_t* at = d->fields;
  at = put_int(at, 189, 64, 0, 999, 3, false, true);
  at = put_real(at, 189, 94, 0.0f, 9999.0f, 4, 0);
  at = put_txt(at, 189, 124, ALRT_MAIN_TXT_SIZE - 1, 260);
  at = put_txt(at, 189, 154, ALRT_DESC_TXT_SIZE - 1, 300);   // within the alert block
  at = put_pick(at, 189, 184, ALRT_LEVEL_CNT, LEVEL_TXT, 260);
  for (int16_t y : {214, 244, 274}) at = put_int(at, 189, y, 0, 255, 2, true, false);
  for (int16_t y : {304, 334}) at = put_int(at, 189, y, 0, 255, 3, false, false);
  for (int16_t y : {244, 274, 304, 334}) at = put_real(at, 389, y, 0.0f, 99.0f, 2, 0);
  at = put_rows(at, 38, 424, &NODE_ITEM, NODE_ROWS, node_row, sizeof(cfg_alrt_node_row));
  at = put_int(at, 652, 64, 0, 999, 3, false, true);
  at = put_pick(at, 652, 94, ALRT_TRGR_SRC_CNT, SOURCE_TXT, 300);
  at = put_int(at, 652, 124, 0, 9999, 4, false, false);
  at = put_pick(at, 652, 154, ALRT_TRGR_TYPE_CNT, TYPE_TXT, 120);
  at = put_int(at, 652, 184, 0, 999, 3, false, false);
  at = put_int(at, 652, 214, INT32_MIN, INT32_MAX, 8, true, false);
  at = put_pick(at, 652, 244, ALRT_TRGR_OP_CNT, TOP_TXT, 90);
  at = put_real(at, 752, 244, -1.0e9f, 1.0e9f, 10, 2);
  at = put_pick(at, 652, 274, ALRT_TRGR_OP_CNT, TOP_TXT, 90);
  at = put_real(at, 752, 274, -1.0e9f, 1.0e9f, 10, 2);
  for (int16_t y : {304, 334}) at = put_int(at, 652, y, 0, 999999, 6, false, false);
  at = put_rows(at, 38, 64, &LIST_ITEM, LIST_ROWS, alrt_row);
  at = put_rows(at, 531, 64, &LIST_ITEM, LIST_ROWS, trgr_row);
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, sizeof end);
  cdp_fld_utl_reg_flds(p, d->fields);
  cfg_alrt_edit& a = d->alrt;
  cfg_trgr_edit& t = d->trgr;
  void* states[CFG_ALRT_FLDS] = {&d->alrt_no, &a.id,        &a.main_txt,  &a.desc_txt, &a.level,   &a.notify,
                                 &a.ack_flags, &a.clear_flags, &a.act_sec, &a.deact_sec, &a.set_log, &a.clr_log,
                                 &a.set_aud,  &a.clr_aud,   &d->nodes,    &d->trgr_no, &t.source,  &t.id,
                                 &t.type,     &t.ofst,      &t.flags,     &t.thresh_op, &t.thresh, &t.exting_op,
                                 &t.exting,   &t.set_time,  &t.clr_time,  &d->alrts,   &d->trgrs};
  // The state pointers lead into the page data itself, so that block must stay where it is for as
  // long as the page uses these fields.
  for (uint32_t f = 0; f < CFG_ALRT_FLDS && f < p->fld_cnt; ++f) p->fld_state[f] = states[f];
}

// Fields of the current mode get 3 and the others 0, so the two modes can share one field list
// with overlapping places. In DETAIL mode the node list is on only when chosen, because the
// diagram uses the same area.
void set_flags(cdp_page_inst* p, const cfg_alrt_data* d) {
  for (uint32_t f = 0; f < p->fld_cnt; ++f) {
    const bool list = f == CFG_ALRT_FLD_ALRT_LIST || f == CFG_ALRT_FLD_TRGR_LIST;
    uint8_t flag = d->list_mode ? (list ? 3 : 0) : (list ? 0 : 3);
    if (!d->list_mode && f == CFG_ALRT_FLD_NODES && !d->node_list) flag = 0;
    p->fld_flags[f] = flag;
  }
}

// ---- drawing ----

// Both outline colours of the pen: grey, or yellow while the monitor has the node true.
void pen(GFX_ctx* c, bool on) {
  const uint16_t clr = cdp_fld_pal(on ? PEN_ON : PEN_OFF);
  cdp_fld_set_outline(c, clr, clr);
}

void line(GFX_ctx* c, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  GFX_xypt(c, x0, y0);
  GFX_line_to(c, x1, y1, 2);
}

// Symbols fit a box 30 wide and 24 high with x, y at its upper left, and their output leaves at
// mid height, y + 12. draw_diagram starts its connecting lines from that point, so a change of
// size here has to be followed there.
void draw_symbol(cdp_ctx* ctx, uint8_t op, int16_t x, int16_t y) {
  GFX_ctx* c = &ctx->cnvs;
  switch (op) {
    case 1: GFX_rectangle(c, x, int16_t(y + 6), 30, 12, 2); break;
    case 2:
    case 3:   // AND: a flat back and a round front
      line(c, x, y, int16_t(x + 15), y);
      line(c, x, int16_t(y + 24), int16_t(x + 15), int16_t(y + 24));
      line(c, x, y, x, int16_t(y + 24));
      GFX_arc(c, int16_t(x + 15), int16_t(y + 12), 12, 2, int16_t(x + 15), y);
      break;
    case 4:
    case 5:
    case 6:
    case 7:   // OR: a curved back; exclusive OR one more curve behind it
      line(c, x, y, int16_t(x + 18), y);
      line(c, x, int16_t(y + 24), int16_t(x + 18), int16_t(y + 24));
      GFX_arc(c, int16_t(x - 8), int16_t(y + 12), 13, 2, x, y);
      GFX_arc(c, int16_t(x + 18), int16_t(y + 12), 12, 2, int16_t(x + 18), y);
      if (op >= 6) GFX_arc(c, int16_t(x - 12), int16_t(y + 12), 13, 2, int16_t(x - 4), y);
      break;
    case 8: {
      const int16_t tri[8] = {x, y, int16_t(x + 30), int16_t(y + 12), x, int16_t(y + 24), x, y};
      GFX_polyline(c, 4, tri, 2);
      break;
    }
    default:
      // Operations without a gate shape of their own become a labelled box. Operation 0 has an
      // empty label and draws nothing.
      if (op < ALRT_NODE_OP_CNT && NODE_LBL[op][0]) {
        GFX_rectangle(c, x, y, 30, 24, 2);
        cfg_pg_draw_text(ctx, int16_t(x + 2), int16_t(y + 4), NODE_LBL_STYLE, NODE_LBL[op], 0);
      }
      break;
  }
  // A small circle at the output marks the negated forms: NAND, NOR, XNOR, NOT and ALERT NOT SET.
  // ALERT and ALERT NOT SET share the label ALR, so the circle alone tells them apart.
  if (op == 3 || op == 5 || op == 7 || op == 8 || op == 15) GFX_circle(c, int16_t(x + 33), int16_t(y + 12), 3, 2);
}

// The stored record's tree, root on the right; the pens show the monitor's node states.
void draw_diagram(cdp_ctx* ctx, const cfg_alrt_data* d) {
  GFX_ctx* c = &ctx->cnvs;
  const alrt_cnfg_rec& a = cdp_alrt_tbl[d->alrt_no];
  cfg_alrt_place pl[ALRT_CNFG_NODES];
  cfg_alrt_layout(&a, pl);
  cdp_fld_cnvs_keep keep(c);
  cdp_fld_set_all(c, cdp_fld_pal(0));
  // The area is filled on every drawing, not only after a change of mode, because pen colours and
  // texts change with the live states and would otherwise be drawn over the old ones.
  GFX_fill_rect(c, AREA_X, AREA_Y, AREA_W, AREA_H);
  const uint32_t id = uint32_t(sat(d->alrt.id, 0, UINT16_MAX));
  for (uint32_t n = 0; n < ALRT_CNFG_NODES; ++n) {
    if (!pl[n].drawn) continue;
    // Each depth lies 75 pixels further left and each row 40 further down. A node at depth 1, row
    // 1 is drawn at 762, 429.
    const int16_t x = int16_t(837 - 75 * pl[n].depth), y = int16_t(389 + 40 * pl[n].row);
    pen(c, mon_get_item_byte(id, n) != 0);
    draw_symbol(ctx, a.node[n].op, x, y);
    if (pl[n].parent_row >= 0) {
      // The link runs right from the node's output, then up or down to the parent's mid height,
      // then right to the parent's left edge. At depth 1 it leaves at 792, turns at 822 and ends
      // at 912 - 75 = 837, where depth 0 begins. Roots have parent row -1 and get no link.
      const int16_t py = int16_t(401 + 40 * pl[n].parent_row);
      line(c, int16_t(x + 30), int16_t(y + 12), int16_t(x + 60), int16_t(y + 12));
      line(c, int16_t(x + 60), int16_t(y + 12), int16_t(x + 60), py);
      line(c, int16_t(x + 60), py, int16_t(912 - 75 * pl[n].depth), py);
    }
    if (a.node[n].trig != -1) {
      char desc[CFG_ALRT_DESC + 1];
      cfg_alrt_node_desc(&a.node[n], desc, sizeof desc);
      cfg_pg_draw_text(ctx, int16_t(x - 5), int16_t(y + 14), NODE_DESC_STYLE, desc, 0);
    }
  }
}

void draw(cdp_ctx* ctx, cfg_alrt_data* d) {
  cdp_page_inst* p = ctx->cur;
  // While another page is on top nothing is drawn, so the live updates do not paint over it.
  // full_fill stays set and the frames follow with the first drawing after that.
  if (ctx->top != p) return;
  if (p->full_fill) {
    // The two frames hold the lists in LIST mode, the alert and trigger blocks in DETAIL mode.
    const int16_t frame_h = d->list_mode ? int16_t(686) : int16_t(320);
    cfg_pg_clear(ctx);
    cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "ALERT CONFIGURATION", 0);
    cfg_pg_draw_box(ctx, 19, 32, 480, frame_h, "ALERTS");
    cfg_pg_draw_box(ctx, 512, 32, 493, frame_h, "TRIGGERS");
    p->full_fill = 0;
  }
  set_flags(p, d);
  if (!d->list_mode) {
    cfg_pg_draw_box(ctx, AREA_X, AREA_Y, AREA_W, AREA_H, "");
    static const char* const LEFT[] = {"ALERT", "ID", "BRIEF TEXT", "DESCRIPTIVE TEXT", "LEVEL", "NOTIFY",
                                       "ACK FLAGS", "CLR FLAGS", "ACTV DEBNCE", "INACTV DEBNCE"};
    // The captions are spaced 30 pixels apart from 64 down, matching the y positions build_fields
    // gives the entries beside them. Moving a field means moving its caption too.
    for (uint32_t i = 0; i < 10; ++i) cfg_pg_draw_text(ctx, 38, int16_t(64 + 30 * i), LBL_STYLE, LEFT[i], 0);
    static const char* const AUDIO[] = {"SET LOG", "CLR LOG", "SET AUDIO", "CLR AUDIO"};
    for (uint32_t i = 0; i < 4; ++i) cfg_pg_draw_text(ctx, 269, int16_t(244 + 30 * i), LBL_STYLE, AUDIO[i], 0);
    static const char* const TRGR[] = {"TRIGGER", "SOURCE", "ID", "TYPE", "OFFSET", "FLAGS", "THRESHOLD",
                                       "EXTINGUISH", "SET TIME", "CLR TIME"};
    for (uint32_t i = 0; i < 10; ++i) cfg_pg_draw_text(ctx, 531, int16_t(64 + 30 * i), LBL_STYLE, TRGR[i], 0);
    struct head {
      int16_t x;
      const char* t;
    };
    static const head HEADS[] = {{38, "NODE"}, {100, "TRIGGER"}, {200, "PARENT"}, {280, "OPERATION"},
                                 {420, "ACTIVE"}, {490, "DESCRIPTION"}, {840, "VALUE"}};
    if (d->node_list)
      for (const head& h : HEADS) cfg_pg_draw_text(ctx, h.x, 394, LBL_STYLE, h.t, 0);
    cfg_pg_draw_ind(ctx, 239, 52, d->glyph);
    cfg_pg_draw_text(ctx, 712, 124, VAL_STYLE, d->trgr_name, 290);
    if (!d->node_list) draw_diagram(ctx, d);
  }
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  // The fields come after the boxes, captions and diagram so that they end up on top. The flags
  // set earlier in this function decide which of them take part.
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  if (d->list_mode) {
    // Each visible alert's state beside its row.
    for (int32_t r = 0; r < int32_t(LIST_ROWS); ++r) {
      const int32_t n = d->alrts.first + r;
      // The last screenful can reach past the end of the table, so the loop stops there instead of
      // reading beyond it.
      if (n < 0 || n >= int32_t(ALRT_CNFG_RECS)) break;
      cfg_pg_draw_ind(ctx, 438, int16_t(53 + ROW_H * r), alert_set(cdp_alrt_tbl[n].id) ? CFG_IND_ON : CFG_IND_OFF);
    }
  }
  ctx->cnvs.dirty = 1;
}

// ---- modes and softkeys ----

void set_mode(cdp_ctx* ctx, cfg_alrt_data* d, bool list) {
  // Changes what is shown and what the softkeys do, but leaves the edit copies and their modified
  // marks alone: going to LIST and back keeps unsaved edits.
  d->list_mode = list ? 1 : 0;
  cdp_skey_set_sel(ctx, CFG_ALRT_SK_LIST, list);
  cdp_skey_set_sel(ctx, CFG_ALRT_SK_DETAIL, !list);
  cdp_skey_set_label(ctx, CFG_ALRT_SK_ALRTS, int16_t(list ? TXT_ALERTS : TXT_SV_ALRT));
  cdp_skey_set_label(ctx, CFG_ALRT_SK_TRGRS, int16_t(list ? TXT_TRIGGERS : TXT_SV_TRGR));
  // In LIST mode these two keys move the cursor to a list and are free to use. In DETAIL mode they
  // save, so they start locked, and update() frees them once there is something to save.
  cdp_skey_set_state(ctx, CFG_ALRT_SK_ALRTS, list ? SK_USABLE : SK_LOCKED);
  cdp_skey_set_state(ctx, CFG_ALRT_SK_TRGRS, list ? SK_USABLE : SK_LOCKED);
  cdp_skey_set_state(ctx, CFG_ALRT_SK_NODE, list ? SK_LOCKED : SK_USABLE);
  // The selection is dropped because the field it named may not belong to the new mode. The full
  // fill is needed as the frames differ in height between the modes, 686 against 320.
  ctx->cur->fld_sel = CDP_FLD_NONE;
  ctx->cur->fld_sel_aux = 0;
  ctx->cur->full_fill = 1;
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_DRAW);
}

// LIST and CAS start as selected, which has to agree with open(), where list mode is set and the
// CAS set is loaded. The order of the rows is the softkey numbering that skey() and set_mode() go
// by.
void init_skeys(cdp_ctx* ctx) {
  constexpr uint8_t NONE = CDP_SKEY_NONE_8;
  const cdp_skey_row rows[CFG_ALRT_SKEYS] = {
      {int16_t(TXT_LIST), 1, CDP_SKEY_KIND_SEL, SK_USABLE, 1, 0, 0, NONE, 0},
      {int16_t(TXT_DETAIL), 0, CDP_SKEY_KIND_SEL, SK_USABLE, 2, 0, 0, NONE, 0},
      {int16_t(TXT_CAS), 1, CDP_SKEY_KIND_SEL, SK_USABLE, 4, 1, 0, NONE, 0},
      {int16_t(TXT_LOG), 0, CDP_SKEY_KIND_SEL, SK_USABLE, 5, 1, 0, NONE, 0},
      {int16_t(TXT_ALERTS), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 7, NONE, 0, NONE, 0},
      {int16_t(TXT_TRIGGERS), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 8, NONE, 0, NONE, 0},
      {int16_t(TXT_ACK), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 11, NONE, 0, NONE, 0},
      {int16_t(TXT_NODE), 0, CDP_SKEY_KIND_PLAIN, SK_LOCKED, 12, NONE, 0, NONE, 0},
  };
  cdp_skey_init_page(ctx, rows, CFG_ALRT_SKEYS, 0, 0);
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_alrt_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_alrt_data), CFG_ALRT_FLDS));
  // Without page data nothing is set up. The page handler finds no data for later operations and
  // returns early.
  if (!d) return;
  // Clearing the block also selects alert 0 and trigger 0 and marks both as unmodified, which
  // load_set below relies on.
  memset(d, 0, sizeof *d);
  d->list_mode = 1;
  d->nodes.count = NODE_ROWS;
  d->nodes.crsr_item = &d->node_row;
  d->alrts.count = ALRT_CNFG_RECS;
  d->alrts.crsr_item = d->alrt_row;
  d->trgrs.count = ALRT_CNFG_RECS;
  d->trgrs.crsr_item = d->trgr_row;
  build_fields(p, d);
  load_set(d, ALRT_CAS_ALRT_TAG, ALRT_CAS_TRGR_TAG);
  init_skeys(ctx);
  SYS_set_skey_blt(1);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  {
    cdp_msg m{};
    m.op = CDP_OP_OPEN;   // the lists' own states are made by their first drawing
    cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, nullptr, CDP_FLD_NONE);
  }
  // This comes after init_skeys, because it changes the selection, labels and states of rows that
  // must already exist.
  set_mode(ctx, d, true);
  cdp_main_set_page_tick(ctx, p, TICK_MS);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, cfg_alrt_data* d) {
  // The lockout is read again on each update, so a save key that was free is locked as soon as the
  // lockout begins, even if edits are waiting. In LIST mode the keys are left alone, since they
  // only move the cursor there.
  const bool locked = cdp_cnfg_is_in_air_lockout();
  if (!d->list_mode) {
    cdp_skey_set_state(ctx, CFG_ALRT_SK_ALRTS, d->alrt_mod && !locked ? SK_USABLE : SK_LOCKED);
    cdp_skey_set_state(ctx, CFG_ALRT_SK_TRGRS, d->trgr_mod && !locked ? SK_USABLE : SK_LOCKED);
  }
  // The name and the state beside the numbers come from the records in the table, not from the
  // edit copies, so they change only when the record itself does.
  cfg_alrt_trgr_desc(&cdp_alrt_trgr_tbl[d->trgr_no], false, d->trgr_name, sizeof d->trgr_name);
  d->glyph = alert_set(cdp_alrt_tbl[d->alrt_no].id) ? CFG_IND_ON : CFG_IND_OFF;
  draw(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void skey(cdp_ctx* ctx, cfg_alrt_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  cdp_page_inst* p = ctx->cur;
  // Tested here as well as in update(), because the state shown on a key is only as fresh as the
  // last update.
  const bool locked = cdp_cnfg_is_in_air_lockout();
  switch (ctx->msg->data[0]) {
    case CFG_ALRT_SK_LIST: set_mode(ctx, d, true); break;
    case CFG_ALRT_SK_DETAIL: set_mode(ctx, d, false); break;
    case CFG_ALRT_SK_CAS: load_set(d, ALRT_CAS_ALRT_TAG, ALRT_CAS_TRGR_TAG); break;
    case CFG_ALRT_SK_LOG: load_set(d, ALRT_LOG_ALRT_TAG, ALRT_LOG_TRGR_TAG); break;
    case CFG_ALRT_SK_ALRTS:
      if (d->list_mode) p->fld_sel = CFG_ALRT_FLD_ALRT_LIST;
      else if (d->alrt_mod && !locked) save_alrt(ctx, d);
      break;
    case CFG_ALRT_SK_TRGRS:
      if (d->list_mode) p->fld_sel = CFG_ALRT_FLD_TRGR_LIST;
      else if (d->trgr_mod && !locked) save_trgr(ctx, d);
      break;
    case CFG_ALRT_SK_ACK:
      SYS_alrt_ack(ACK_ALL_FLAGS, ACK_ALL_ALERTS, 0);
      SYS_alrt_ack(ACK_ALL_FLAGS, ACK_ALL_ALERTS, 1);
      break;
    case CFG_ALRT_SK_NODE:
      if (d->list_mode) break;
      d->node_list = d->node_list ? 0 : 1;
      p->full_fill = 1;
      break;
    // An unknown key number is reported and ends the call without asking for an update.
    default: UTL_rpt_err(SRC, LINE_SKEY, 0, "softkey row"); return;
  }
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
}

// These two fields choose which record is edited. They are not part of a record, so a turn on them
// loads another one instead of marking a modification.
bool number_wraps(uint8_t sel) { return sel == CFG_ALRT_FLD_ALRT || sel == CFG_ALRT_FLD_TRGR; }

void key(cdp_ctx* ctx, cfg_alrt_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t k = key_code(ctx->msg);
  const uint8_t sel = p->fld_sel;
  if (k == CDP_KEY_ENT) {
    const auto* cells = static_cast<const cfg_alrt_node_row*>(cdp_fld_list_crsr_row(&d->nodes));
    // ENT jumps to the trigger only from the number column. On the other stops of the row it goes
    // on to the field handler, which opens the entry there.
    const bool on_number = !cells || cells->grp.sel <= 0;
    if (sel == CFG_ALRT_FLD_NODES && on_number && d->nodes.crsr >= 0 && d->nodes.crsr < int16_t(ALRT_CNFG_NODES)) {
      const uint32_t n = uint32_t(d->nodes.crsr);
      const float t = d->alrt.trig[n];
      // The test is made on the real, before the cast: an unused node's placeholder and the -1 for
      // no trigger both fail it, and the shown trigger then stays.
      if (d->alrt.op[n] != 0 && t >= 0.0f && t < float(ALRT_CNFG_RECS)) {
        d->trgr_no = int32_t(t);
        load_trgr(d);
      }
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      return;
    }
    if (sel == CFG_ALRT_FLD_ALRT_LIST || sel == CFG_ALRT_FLD_TRGR_LIST) {
      const int16_t row = sel == CFG_ALRT_FLD_ALRT_LIST ? d->alrts.crsr : d->trgrs.crsr;
      if (row >= 0 && row < int16_t(ALRT_CNFG_RECS)) {
        if (sel == CFG_ALRT_FLD_ALRT_LIST) {
          // Choosing a row makes it the current record, loads its edit copy and goes on to DETAIL
          // mode. An out-of-range cursor changes the mode alone and keeps the record already
          // loaded.
          d->alrt_no = row;
          load_alrt(d);
        } else {
          d->trgr_no = row;
          load_trgr(d);
        }
      }
      set_mode(ctx, d, false);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      return;
    }
  }
  // The number has to be kept before the field handler runs, because the handler writes the new
  // one straight into the same variable. Without it neither a real change could be recognised nor
  // the turn be taken back.
  if (k == CDP_KEY_FMS_VAL && number_wraps(sel)) d->remembered = sel == CFG_ALRT_FLD_ALRT ? d->alrt_no : d->trgr_no;
  const uint8_t r = cdp_pg_fld_key_hndlr(ctx);
  if (k == CDP_KEY_FMS_VAL && number_wraps(sel)) {
    // A number takes effect with the turn: no entry stays open on it.
    cdp_fld_set_edit_pos(ctx, CDP_FLD_NOT_EDITING);
    const bool alrt = sel == CFG_ALRT_FLD_ALRT;
    int32_t& no = alrt ? d->alrt_no : d->trgr_no;
    if (no < 0 || no >= int32_t(ALRT_CNFG_RECS)) no = d->remembered;
    // A turn that ends on the same number loads nothing, so unsaved edits of that record stay.
    if (no == d->remembered) return;
    const bool modified = alrt ? d->alrt_mod : d->trgr_mod;
    // With unsaved edits the new number is already in place, but its record is not loaded until
    // the answer. From alert 12 to 13, the remembered number is 12 and the edit copy is still that
    // of 12 while the question is open. During the lockout no question is asked, as the edits
    // could not be saved then anyway.
    if (modified && !cdp_cnfg_is_in_air_lockout()) {
      cdp_cnfg_ask_cnfrm(ctx, CNFRM_ASK, alrt ? "Alert has not been saved. Continue?\n" : "Trigger has not been saved. Continue?\n",
                         alrt ? CFG_ALRT_Q_ALRT : CFG_ALRT_Q_TRGR);
      return;
    }
    if (alrt) load_alrt(d);
    else load_trgr(d);
    cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
    return;
  }
  if (r == CDP_FLD_ENTERED && !d->list_mode) {
    // An unused node's trigger and parent cells edit nothing of the alert.
    const int16_t n = d->nodes.crsr;
    const bool unused_node = sel == CFG_ALRT_FLD_NODES && (n < 0 || n >= int16_t(ALRT_CNFG_NODES) || d->alrt.op[n] == 0);
    // Field 0 is left out because the alert number is a selection, not part of the record.
    // Everything after it up to the node list belongs to the alert, and everything after the
    // trigger number to the trigger.
    if (sel >= 1 && sel <= CFG_ALRT_FLD_NODES && !unused_node) d->alrt_mod = 1;
    else if (sel > CFG_ALRT_FLD_TRGR && sel < CFG_ALRT_FLDS) d->trgr_mod = 1;
    if (sel == CFG_ALRT_FLD_NODES) ctx->dspch_state = CDP_DSPCH_HANDLED;
  }
}

void choice(cdp_ctx* ctx, cfg_alrt_data* d) {
  cdp_page_inst* p = ctx->cur;
  // Read before the message is passed on, so the test below goes by the field that was selected
  // when the choice arrived.
  const uint8_t sel = p->fld_sel;
  cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  // Field 4 is the alert's level, and 16, 18, 21 and 23 in the next line are the trigger's source,
  // type and two operators: the pick lists in the order of build_fields. Adding a field ahead of
  // them shifts these numbers.
  if (sel == 4 || sel == CFG_ALRT_FLD_NODES) d->alrt_mod = 1;
  if (sel == 16 || sel == 18 || sel == 21 || sel == 23) d->trgr_mod = 1;
}

void answer(cdp_ctx* ctx, cfg_alrt_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  // The message carries the answer in its first byte and the number of the question it belongs to
  // in the second, so one handler serves all the questions this page asks.
  const bool yes = ctx->msg->data[0] == ANS_YES;
  switch (ctx->msg->data[1]) {
    case CFG_ALRT_Q_ALRT:
      // Yes discards the edits by loading the alert whose number is already set. No puts the
      // former number back and loads nothing, so the edit copy and its modified mark are as they
      // were before the turn.
      if (yes) load_alrt(d);
      else d->alrt_no = d->remembered;
      break;
    case CFG_ALRT_Q_TRGR:
      if (!yes) d->trgr_no = d->remembered;
      load_trgr(d);
      break;
    case CFG_ALRT_Q_NOTICE: break;
    default: UTL_rpt_err(SRC, __LINE__, 0, "question number"); return;
  }
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
}

}  // namespace

extern "C" {

// Describes a trigger by its name and, if asked, by its comparison, such as "OAT > 5.0". Unused
// triggers and those with the NOP operator have nothing to compare and show the name alone.
void cfg_alrt_trgr_desc(const alrt_trgr_rec* t, bool with_cmp, char* out, uint32_t size) {
  if (!out || size == 0) return;
  out[0] = 0;
  if (!t) return;
  char name[CFG_ALRT_NAME + 1];
  trgr_name(t, name, sizeof name);
  if (!with_cmp || t->source == 0 || t->thresh_op == OP_NOP) {
    bounded(out, size, name);
    return;
  }
  const char* op = t->thresh_op < ALRT_TRGR_OP_CNT ? TOP_TXT[t->thresh_op] : "";
  const uint32_t raw = le32(t->thresh);
  // UINT8 triggers that act as yes or no read better without numbers. For ON GROUND, "= 0" and "!=
  // 1" both give "!ON GROUND", while "= 1" and "!= 0" give "ON GROUND". Any other operator or
  // threshold goes on to the numeric form below.
  if (t->type == 0) {
    const uint8_t v = t->thresh[0];
    if ((t->thresh_op == OP_EQ && v == 0) || (t->thresh_op == OP_NE && v == 1)) {
      snprintf(out, size, "!%s", name);
      return;
    }
    if ((t->thresh_op == OP_NE && v == 0) || (t->thresh_op == OP_EQ && v == 1)) {
      bounded(out, size, name);
      return;
    }
  }
  // The bytes are printed by type: a real with one decimal, a SINT16 from the low half of the word
  // with its sign. Masks are shown in hex, where single bits can be read off.
  if (t->type == 2) snprintf(out, size, "%s %s %.1f", name, op, double(value_of(t->thresh, 2)));
  else if (t->type == 3) snprintf(out, size, "%s %s %d", name, op, int(int16_t(uint16_t(raw))));
  else if (t->thresh_op == OP_MASK_SET || t->thresh_op == OP_MASK_CLR) snprintf(out, size, "%s %s 0x%" PRIx32, name, op, raw);
  else snprintf(out, size, "%s %s %" PRId32, name, op, int32_t(raw));
}

void cfg_alrt_node_desc(const alrt_node* n, char* out, uint32_t size) {
  if (!out || size == 0) return;
  out[0] = 0;
  if (!n) return;
  // In these two operations the trig field holds an alert id instead of a trigger number, so the
  // name comes from the alerts and the trigger table is not touched.
  if (n->op == NODE_ALERT || n->op == NODE_ALERT_NOT) {
    char ref[ALRT_MAIN_TXT_SIZE];
    cdp_alrt_ref_name(uint32_t(uint16_t(n->trig)), ref);
    bounded(out, size, n->trig >= 0 ? ref : "");
    return;
  }
  if (n->op != 0 && n->trig >= 0 && n->trig < int16_t(REF_RECS)) cfg_alrt_trgr_desc(&cdp_alrt_trgr_tbl[n->trig], true, out, size);
}

void cfg_alrt_node_value(const alrt_cnfg_rec* a, uint32_t n, char* out, uint32_t size) {
  if (!out || size == 0) return;
  out[0] = 0;
  if (!a || n >= ALRT_CNFG_NODES) return;
  const alrt_node& nd = a->node[n];
  if (nd.op == NODE_ALERT || nd.op == NODE_ALERT_NOT) {
    // Shows whether the node's condition is met, not whether the alert is set: with the alert set,
    // ALERT gives 1 and ALERT NOT SET gives 0, and with it clear the other way round. A negative
    // id counts as not set.
    const bool set = nd.trig >= 0 && alert_set(uint32_t(nd.trig));
    snprintf(out, size, "%d", (nd.op == NODE_ALERT) == set ? 1 : 0);
    return;
  }
  // Leaf, NOT, ACK, the edge, inhibit and latch operations can have a trigger of their own, whose
  // input is shown. The AND and OR families and their negations are left blank here.
  const bool valued = nd.op == NODE_LEAF || (nd.op >= 8 && nd.op <= 13) || nd.op == 16;
  if (!valued || nd.trig < 0 || nd.trig >= int16_t(REF_RECS)) return;
  // The monitor gives the raw 32 bits, and the type of the trigger decides how they are read. For
  // SINT16 a word of 0xFFFB shows as -5, for UINT32 as 0xFFFB.
  const uint32_t v = mon_get_item_word(a->id, n);
  switch (cdp_alrt_trgr_tbl[nd.trig].type) {
    case 0: snprintf(out, size, "%d", int(v & 0xFF)); break;
    case 1: snprintf(out, size, "0x%" PRIX32, v); break;
    case 2: {
      // A value that is no number (the monitor's input not valid) shows nothing, never the C
      // library's "nan" or "inf".
      float f;
      memcpy(&f, &v, 4);
      if (std::isfinite(f)) snprintf(out, size, "%.5f", double(f));
      break;
    }
    case 3: snprintf(out, size, "%d", int(int16_t(uint16_t(v & 0xFFFF)))); break;
    default: break;
  }
}

void cfg_alrt_layout(const alrt_cnfg_rec* a, cfg_alrt_place out[ALRT_CNFG_NODES]) {
  // Every place is set to not drawn first, so a null record gives an empty diagram and unused
  // nodes stay undrawn.
  for (uint32_t n = 0; n < ALRT_CNFG_NODES; ++n) out[n] = {0, 0, -1, 0};
  if (!a) return;
  layout_state s{a, out, {}};
  int32_t row = 0;
  // Each node is tried as a root in number order, each one starting at the row the last one left
  // free. Nodes already placed under a parent are passed over without using a row, so several
  // separate trees end up below one another.
  for (uint32_t n = 0; n < ALRT_CNFG_NODES; ++n) row = lay_out(s, n, 0, row, -1);
}

void cdp_pg_cnfg_alrt_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  // INIT_CALL is answered before this because it needs no current page. OPEN comes next, ahead of
  // the test for page data, since it is the operation that allocates that data.
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cfg_alrt_data* d = data_of(ctx);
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
