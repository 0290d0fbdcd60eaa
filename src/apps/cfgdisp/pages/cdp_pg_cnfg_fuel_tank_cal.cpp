// The FUEL TANK CALIBRATION page: the calibration tables of the left, centre and right tanks, each
// pairing a known fuel quantity with the summed reading of the tank's sensors taken live, beside
// each sensor's floor and ceiling, the engines' fuel-flow scale and the fuel-temperature offsets.
// Every change is written to the registry at once; nothing is written in the air.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_list.h"
#include "cdp_fld_num.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_arfrm.h"
#include "cfgdisp_cal.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_shell.h"
#include "iop_eis_intf.h"
#include "iop_zok_intf.h"
#include "reg_pvg.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "sys_usr_ftr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_fuel_tank_cal";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  FLD_STYLE = 0x5026,
  VAL_STYLE = 0x205026,
  TAG_FFLOW = 6117,
  TAG_TEMP_L = 6355,
  TAG_TEMP_R = 6356,
  IN_TEMP_L = 78,
  IN_TEMP_R = 79,
  FTR_DFLT_UNIT = 4,
  LIST_ROWS = 8,
  LIST_ROW_H = 30,
  LIM_X = 567,
  LIM_Y = 131,
  LIM_DY = 31,
  IN_Y = 119,
  IN_DY = 30,
  TXT_CALIBRATE = 3871,
  UNIT_LITRES = 3,
  KIND_ASK = 0,
  KIND_INFO = 2,
  ANS_OK = 1,
  SK_OFF = 2,
};
// Set per field: hidden, shown but not selectable, or open to editing. set_flags() chooses among
// them for the page's fields.
enum : uint8_t { FLAG_HIDDEN = 0, FLAG_SHOWN = 2, FLAG_EDIT = 3 };
// In litres, the unit of the stored tables. It absorbs the rounding of converting a quantity to
// the chosen unit and back.
constexpr float SAME_QTY = 0.01f;

// The softkeys, by their code (the row index).
enum : uint8_t { SK_FUL_FLW, SK_TNK_SEL, SK_LIMITS, SK_EMPTY, SK_FULL, SK_SCALE, SK_FUEL_QTY, SK_CAL_TBL, SK_DELETE,
                 SK_EDIT, SK_COUNT };
// Rows stand in the order of the enum above, because the index is the code skey() receives. SCALE
// is the one selectable key, with an on/off state of its own.
const cdp_skey_row SKEYS[SK_COUNT] = {
    {3861, 0, CDP_SKEY_KIND_PLAIN, 0, 1, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
    {3862, 0, CDP_SKEY_KIND_PLAIN, 0, 3, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
    {3863, 0, CDP_SKEY_KIND_PLAIN, 0, 4, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
    {3864, 0, CDP_SKEY_KIND_PLAIN, 0, 6, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
    {3865, 0, CDP_SKEY_KIND_PLAIN, 0, 7, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
    {3666, 0, CDP_SKEY_KIND_SEL, 0, 8, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
    {3866, 0, CDP_SKEY_KIND_PLAIN, 0, 9, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
    {3867, 0, CDP_SKEY_KIND_PLAIN, 0, 10, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
    {1412, 0, CDP_SKEY_KIND_PLAIN, 0, 11, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
    {1258, 0, CDP_SKEY_KIND_PLAIN, 0, 12, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
};

// What each tank has: its sensors' inputs, registry records, first limit field and texts.
struct tank_row {
  // How many entries of input are in use. The rest are zero padding, which must not be taken for
  // input 0, so loops over sensors stop at n.
  uint8_t n;
  uint8_t input[CFG_FUEL_SENSORS];
  // Registry tags. The limits, coeff and range records hold one pair of floats for each sensor, so
  // they are 8 * n bytes long.
  uint16_t table, limits, coeff, range, measurable, usable;
  uint8_t first_lim;
  const char* name;        // of the sensor labels
};
// Indexed by tank number, in the same order as TANK_OPTIONS, since the picked option is used
// directly as the tank.
const tank_row TANKS[CFG_FUEL_TANKS] = {
    {5, {60, 61, 62, 63, 64}, 6265, 6090, 6114, 6157, 6358, 6045, CFG_FUEL_FLD_LIM_L, "LEFT"},
    {2, {58, 59, 0, 0, 0}, 6266, 6091, 6115, 6158, 6357, 6044, CFG_FUEL_FLD_LIM_C, "CENTER"},
    {5, {65, 66, 67, 68, 69}, 6267, 6092, 6116, 6159, 6359, 6046, CFG_FUEL_FLD_LIM_R, "RIGHT"},
};
const char* const TANK_OPTIONS[CFG_FUEL_TANKS] = {"LEFT", "CENTER", "RIGHT"};

// Must stay in the order of the U_ constants, which index it and select the conversion factors.
const cfg_fuel_unit UNITS[CFG_FUEL_UNITS] = {
    {13, 9, 1814, 1985},    // US gallons
    {16, 10, 2295, 2287},   // imperial gallons
    {19, 11, 2467, 2462},   // kilograms
    {26, 12, 2610, 2677},   // litres
    {24, 13, 3250, 2496},   // pounds
};
enum : uint8_t { U_GAL, U_IG, U_KG, U_LT, U_LB };

// Litres per kilogram and per pound, and their inverses, by fuel type (AV gas for another type).
struct density {
  double l_per_kg, kg_per_l, l_per_lb, lb_per_l;
};
// Indexed by fuel type. For type 1, 10 kilograms are 12.43669 litres.
const density DENSITY[4] = {
    {1.438796, 0.6950255632400513, 0.652627, 1.5322688817977905},
    {1.243669, 0.8040724396705627, 0.564119, 1.772675633430481},
    {1.283849, 0.7789077758789063, 0.582344, 1.717198133468628},
    {0.850768, 1.1754084825515747, 0.533157, 1.8756201267242432},
};

#pragma pack(push, 1)
struct num_fld {
  cdp_fld_num_desc d;
  uint32_t pos;
};
struct list_fld {
  cdp_fld_pick_list_desc d;
  uint32_t pos;
};
// Holds no text: the label's text number comes through the field's state pointer, set in
// point_fields().
struct lbl_fld {
  uint32_t type;
  uint8_t frame;
  uint8_t rsvd[3];
  uint32_t style;
  uint16_t box_w;
  uint8_t rsvd2[2];
  uint32_t pos;
};
struct item_tmplt {
  uint32_t type, style;
  int16_t box_w, max_len;
  uint32_t pos;
};
#pragma pack(pop)
// A calibration row's cells: the quantity ending 125 pixels in, its unit symbol after it and
// the calibrated value ending at 326; the quantity is the row's stop.
#pragma pack(push, 1)
struct row_cells {
  item_tmplt qty, unit, value;
  uint32_t end;
};
struct row_item {
  cdp_fld_grp_desc d;
  uint32_t pos;
};
#pragma pack(pop)
// The x positions count from the start of the row, so one template serves all rows of the table.
const row_cells ROW_CELLS = {
    {0x54, 0x5026 | CDP_STYLE_READ_ONLY, 120, 15, 125},
    {0x54, 0x1026 | CDP_STYLE_READ_ONLY, 50, 7, 131},
    {0x54, 0x5026 | CDP_STYLE_READ_ONLY, 180, 23, 326},
    CDP_FLD_LIST_END};
// Wraps the three cells into one group, which the list draws once for each row.
const row_item ITEM = {{0x57, &ROW_CELLS}, 0};
// One entry per cell: the quantity is stop 0, and -1 marks the unit and value as not selectable.
// ROW_MEMBER is the reverse map, from stop to cell.
const int8_t ROW_POS[3] = {0, -1, -1};
const uint8_t ROW_MEMBER[1] = {0};

uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }
cfg_fuel_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_fuel_data*>(ctx->cur->data) : nullptr; }
uint16_t key_code(const cdp_msg* m) { return uint16_t(m->data[2] | m->data[3] << 8); }
bool valid(float v) { return std::isfinite(v) && v != CFG_CAL_INVALID; }
bool in_air() { return cdp_cnfg_is_in_air_lockout(); }
// A tank number out of range falls back to the left tank, so TANKS is not indexed past its end.
const tank_row& tank_of(const cfg_fuel_data* d) { return TANKS[d->tank < CFG_FUEL_TANKS ? d->tank : 0]; }
// unit_item counts the units offered, not all units. If litres and pounds alone are offered, item
// 1 goes through d->unit_of[1] to U_LB, which is 4.
uint32_t unit_of(const cfg_fuel_data* d) {
  return d->unit_item < d->n_units ? d->unit_of[d->unit_item] : uint32_t(U_LT);
}
double units_per_litre(const cfg_fuel_data* d) { return cfg_fuel_units_per_litre(unit_of(d), d->fuel_type); }
double litres_per_unit(const cfg_fuel_data* d) { return cfg_fuel_litres_per_unit(unit_of(d), d->fuel_type); }

// ---- the registry ----

void read_or_report(uint32_t tag, void* buf, uint32_t size, uint32_t line) {
  // The caller's line is passed in so that the report points at the failing read and not at this
  // helper. Callers preset the buffer, because a failure is not returned to them.
  if (REG_read(tag, buf, size) < 0) UTL_rpt_err(SRC, line, 0, "registry read");
}
void write_or_report(uint32_t tag, const void* buf, uint32_t size, uint32_t line) {
  if (REG_write_and_bkup(tag, buf, size) < 0) UTL_rpt_err(SRC, line, 0, "registry write");
}

void read_table(cfg_fuel_data* d) {
  // Cleared first so that a failed read leaves an empty table and not the points of the tank shown
  // before.
  memset(&d->tbl, 0, sizeof d->tbl);
  read_or_report(tank_of(d).table, &d->tbl, sizeof d->tbl, __LINE__);
  // A stored count above the array size is cut down here, so later loops over pts stay inside it.
  d->tbl.count = uint8_t(cfg_fuel_pt_cnt(&d->tbl));
}
// Saves the whole table to the current tank's record, so d->tank must still be the tank the table
// was read for.
void write_table(const cfg_fuel_data* d) { write_or_report(tank_of(d).table, &d->tbl, sizeof d->tbl, __LINE__); }

void read_limits(cfg_fuel_data* d, uint8_t t) {
  // Read into a local array so that a failure cannot leave half-changed limits. The centre tank
  // reads 16 bytes, and its other three pairs are copied as zeros.
  float rec[CFG_FUEL_SENSORS][2] = {};
  if (REG_read(TANKS[t].limits, rec, 8u * TANKS[t].n) < 0) return;   // the page keeps what it had
  memcpy(d->lim[t], rec, sizeof rec);
}

// ---- the units ----

void build_units(cfg_fuel_data* d) {
  // Collects the units that are allowed, plus the default unit even if it is not allowed. With
  // litres allowed and pounds the default, unit_of becomes {3, 4} and unit_item 1.
  uint8_t dflt = 0;
  sys_usr_ftr_get(FTR_DFLT_UNIT, &dflt);
  d->n_units = 0;
  d->unit_item = 0;
  bool found = false;
  for (uint8_t u = 0; u < CFG_FUEL_UNITS; ++u) {
    uint8_t allowed = 0;
    sys_usr_ftr_get(UNITS[u].ftr, &allowed);
    const bool is_dflt = UNITS[u].code == dflt;
    if (!allowed && !is_dflt) continue;
    if (is_dflt) {
      // n_units is the position this unit is about to take, so it must be noted before the
      // increment.
      d->unit_item = d->n_units;
      found = true;
    }
    d->unit_of[d->n_units] = u;
    d->unit_txt[d->n_units] = UNITS[u].option_txt;
    ++d->n_units;
  }
  if (d->n_units == 0) {   // nothing offered: litres
    d->unit_of[0] = U_LT;
    d->unit_txt[0] = UNITS[U_LT].option_txt;
    d->n_units = 1;
  } else if (!found) {
    d->unit_item = 0;
  }
  // Comes last because unit_of() depends on the final unit_item.
  d->symbol_txt = UNITS[unit_of(d)].symbol_txt;
}

// ---- the live values ----

float sensor_value(uint32_t input) {
  float v = CFG_CAL_INVALID;
  // The input must be configured, readable and finite. Failing one of these gives the invalid
  // marker, which keeps NaN out of the sums.
  if (!iop_zok_cnfg_is_cnfgd(input) || !cfg_cal_input(input, &v) || !std::isfinite(v)) return CFG_CAL_INVALID;
  return v;
}

// Each tank's sensors held to their floor and ceiling; the sum of the current tank's is the
// calibration value.
void read_sensors(cfg_fuel_data* d) {
  // The limits are read again on each pass, so an edited limit acts on the readings from the next
  // update.
  for (uint8_t t = 0; t < CFG_FUEL_TANKS; ++t) {
    read_limits(d, t);
    float sum = 0.0f;
    bool any = false;
    for (uint8_t s = 0; s < CFG_FUEL_SENSORS; ++s) {
      if (s >= TANKS[t].n) {
        // Slots beyond the tank's sensor count are marked invalid and add nothing to the sum.
        d->snsr[t][s] = CFG_CAL_INVALID;
        continue;
      }
      float v = sensor_value(TANKS[t].input[s]);
      if (valid(v)) {
        // The stored pair is ceiling first, floor second, the reverse of the order on screen. With
        // ceiling 4.0 and floor 0.5, a reading of 4.3 counts as 4.0 and one of 0.2 as 0.5.
        const float ceiling = d->lim[t][s][0], floor = d->lim[t][s][1];
        if (v < floor) v = floor;
        if (v > ceiling) v = ceiling;
        sum += v;
        // Tells a true sum of zero from a tank with no valid reading, which must not be offered as
        // a calibration value.
        any = true;
      }
      d->snsr[t][s] = v;
    }
    if (t == d->tank) d->cal_value = any ? sum : CFG_CAL_INVALID;
  }
}

void read_live(cfg_fuel_data* d) {
  // The record holds four floats, with the engine scales at 0 and 2. If the read fails, the scales
  // shown before are kept.
  float ff[4] = {};
  if (REG_read(TAG_FFLOW, ff, sizeof ff) < 0) {
    UTL_rpt_err(SRC, __LINE__, 0, "fuel flow scale not read");
  } else {
    d->fflow[0] = ff[0];
    d->fflow[1] = ff[2];
  }
  const uint32_t temp_in[2] = {IN_TEMP_L, IN_TEMP_R};
  for (uint32_t i = 0; i < 2; ++i) {
    d->temp_raw[i] = sensor_value(temp_in[i]);
    float c = 0.0f;
    if (cfg_cal_input_cal(temp_in[i], &c)) d->temp_cal[i] = c;
  }
  read_sensors(d);
  float q = 0.0f;
  bool ok = false;
  switch (d->tank) {
    case CFG_FUEL_LEFT: ok = iop_eis_get_left_fuel_qty(&q); break;
    case CFG_FUEL_CNTR: ok = iop_eis_get_cntr_fuel_qty(&q); break;
    default: ok = iop_eis_get_right_fuel_qty(&q); break;
  }
  // The quantity is scaled from litres to the chosen unit, so 100 litres show as about 26.42 US
  // gallons.
  d->cal_total = ok && std::isfinite(q) ? float(q * units_per_litre(d)) : CFG_CAL_INVALID;
}

// ---- fields ----

uint8_t* put_num(uint8_t* at, int16_t x, int16_t y, uint32_t style, uint16_t fmt, uint8_t digits, int8_t dec) {
  // Appends one number field and returns the address just past it, so calls can be chained. The
  // box is 12 pixels per digit, or 84 for seven digits.
  num_fld f;
  memset(&f, 0, sizeof f);
  f.d.type = 0x46;
  f.d.style = style;
  f.d.fmt = fmt;
  f.d.width = digits;
  f.d.decimals = dec;
  f.d.box_w = int16_t(digits * 12);
  f.pos = pos_word(x, y);
  memcpy(at, &f, sizeof f);
  return at + sizeof f;
}
// ids tells how items is read: 0 for string pointers, as with TANK_OPTIONS, and 1 for text
// numbers, as with unit_txt. The descriptor keeps the pointer, so the array must live as long as
// the page.
uint8_t* put_list(uint8_t* at, int16_t x, int16_t y, int16_t cnt, uint8_t ids, const void* items) {
  list_fld f;
  memset(&f, 0, sizeof f);
  f.d = {0x42, FLD_STYLE, ids, 0, 140, cnt, 0, items, 0};
  f.pos = pos_word(x, y);
  memcpy(at, &f, sizeof f);
  return at + sizeof f;
}

// Declared ahead because build_fields() stores it as the list's fill function.
uint8_t list_row(cdp_ctx* ctx, void* item, int32_t index);

void build_fields(cfg_fuel_data* d) {
  const uint16_t no_unit = uint16_t(CDP_NUM_NO_UNIT);
  // The stream must follow the CFG_FUEL_FLD_ numbering, as states and flags are set by those
  // numbers. build_units() has to run first, because n_units is written into the unit list here.
  uint8_t* at = d->fields;
  at = put_num(at, 227, 66, FLD_STYLE, uint16_t(8 | no_unit), 7, 5);
  at = put_num(at, 227, 84, FLD_STYLE, uint16_t(8 | no_unit), 7, 5);
  at = put_num(at, 227, 139, FLD_STYLE, uint16_t(0x48 | no_unit), 6, 3);
  at = put_num(at, 227, 248, FLD_STYLE, uint16_t(0x48 | no_unit), 6, 3);
  at = put_list(at, 537, 66, CFG_FUEL_TANKS, 0, TANK_OPTIONS);
  at = put_list(at, 927, 66, int16_t(d->n_units), 1, d->unit_txt);
  // All tanks' limit fields are created, each tank starting at the same place on screen. They
  // overlap, so set_flags() must hide those of the tanks not chosen.
  for (const tank_row& t : TANKS)
    for (uint32_t k = 0; k < 2u * t.n; ++k)
      at = put_num(at, LIM_X, int16_t(LIM_Y + LIM_DY * k), FLD_STYLE, uint16_t(5 | no_unit), 12, 5);
  at = put_num(at, 738, 332, FLD_STYLE, uint16_t(5 | no_unit), 8, 2);
  lbl_fld c;
  memset(&c, 0, sizeof c);
  c.type = 0x34;
  c.style = FLD_STYLE;
  c.pos = pos_word(748, 364);
  memcpy(at, &c, sizeof c);
  at += sizeof c;
  cdp_fld_list_desc l;
  memset(&l, 0, sizeof l);
  l.type = 0x64;
  l.opts = CDP_LIST_ROWS_ALL | CDP_LIST_BAR_NEEDED;
  l.item_size = sizeof(cfg_fuel_row);
  l.item = &ITEM;
  l.fill = list_row;
  l.rows = LIST_ROWS;
  l.row_h = LIST_ROW_H;
  memcpy(at, &l, sizeof l);
  at += sizeof l;
  // The list's position word follows its descriptor by hand here, as the packed structs do for the
  // other fields, and the end mark comes after it.
  const uint32_t pos = pos_word(613, 449), end = CDP_FLD_LIST_END;
  memcpy(at, &pos, 4);
  memcpy(at + 4, &end, 4);
  at += 8;
  // The 29 number fields are four scales and offsets, 24 limits (two for each of 12 sensors) and
  // the actual quantity. The 8 covers the last position word and the end mark.
  static_assert(sizeof(num_fld) * 29 + sizeof(list_fld) * 2 + sizeof(lbl_fld) + sizeof(cdp_fld_list_desc) + 8 <=
                sizeof(cfg_fuel_data::fields));
  // The read-only values: the current tank's sensors, the calibration value and total, the
  // temperatures' raw and calibrated values.
  const uint32_t ro = uint32_t(VAL_STYLE) | CDP_STYLE_READ_ONLY;
  const uint16_t ro_fmt = uint16_t(5 | CDP_NUM_READ_ONLY | no_unit);
  // A second stream, not registered with the page, so the selection cannot land on it. Its order
  // must match the ro array in draw().
  at = d->ro_desc;
  for (uint32_t s = 0; s < CFG_FUEL_SENSORS; ++s) at = put_num(at, 939, int16_t(IN_Y + IN_DY * s), ro, ro_fmt, 12, 5);
  at = put_num(at, 939, 332, ro, ro_fmt, 12, 5);
  at = put_num(at, 933, 714, ro, uint16_t(5 | CDP_NUM_READ_ONLY | no_unit), 8, 2);
  const uint16_t temp = uint16_t(0x100F | CDP_NUM_READ_ONLY);
  // Raw and calibrated of the left, then of the right, level with the labels: 108 + 67 = 175 and
  // 108 + 85 = 193, then 109 lower.
  for (int16_t y : {175, 193, 284, 302}) at = put_num(at, 227, y, ro, temp, 6, 3);
  memcpy(at, &end, 4);
}

void point_fields(cdp_page_inst* p, cfg_fuel_data* d) {
  // The fields work directly on the page data through these pointers, so an edit changes d at once
  // and store_field() just has to save it.
  p->fld_state[CFG_FUEL_FLD_SCALE1] = &d->fflow[0];
  p->fld_state[CFG_FUEL_FLD_SCALE2] = &d->fflow[1];
  p->fld_state[CFG_FUEL_FLD_TEMP_L] = &d->temp_ofst[0];
  p->fld_state[CFG_FUEL_FLD_TEMP_R] = &d->temp_ofst[1];
  p->fld_state[CFG_FUEL_FLD_TANK] = &d->tank_item;
  p->fld_state[CFG_FUEL_FLD_UNIT] = &d->unit_item;
  for (uint8_t t = 0; t < CFG_FUEL_TANKS; ++t)
    for (uint32_t s = 0; s < TANKS[t].n; ++s) {
      // Each sensor takes two fields, floor on the even offset and ceiling on the odd one. The
      // third sensor (s = 2) uses first_lim + 4 and + 5.
      p->fld_state[TANKS[t].first_lim + 2 * s] = &d->lim[t][s][1];       // FLOOR: min
      p->fld_state[TANKS[t].first_lim + 2 * s + 1] = &d->lim[t][s][0];   // CEILING: max
    }
  p->fld_state[CFG_FUEL_FLD_ACTUAL] = &d->actual;
  // Static because the field state keeps its address after this function returns.
  static const uint16_t CALIBRATE = TXT_CALIBRATE;
  p->fld_state[CFG_FUEL_FLD_CALIBRATE] = const_cast<uint16_t*>(&CALIBRATE);
  p->fld_state[CFG_FUEL_FLD_TABLE] = &d->list;
}

// Only the current tank's limit fields are shown; the table only while it has points.
void set_flags(cdp_page_inst* p, const cfg_fuel_data* d) {
  // Starts with all fields editable and then takes away, so a field hidden for the previous tank
  // comes back without separate handling.
  for (uint32_t f = 0; f < CFG_FUEL_FIELDS; ++f) p->fld_flags[f] = FLAG_EDIT;
  for (uint8_t t = 0; t < CFG_FUEL_TANKS; ++t)
    if (t != d->tank)
      for (uint32_t k = 0; k < 2u * TANKS[t].n; ++k) p->fld_flags[TANKS[t].first_lim + k] = FLAG_HIDDEN;
  // With a single unit there is nothing to choose, so the field is displayed but cannot be
  // entered.
  if (d->n_units < 2) p->fld_flags[CFG_FUEL_FLD_UNIT] = FLAG_SHOWN;
  if (d->tbl.count == 0) {
    p->fld_flags[CFG_FUEL_FLD_TABLE] = FLAG_SHOWN;
    // The selection must not stay on a field that has just stopped being selectable, as happens
    // when the last point is deleted.
    if (p->fld_sel == CFG_FUEL_FLD_TABLE) p->fld_sel = CDP_FLD_NONE;
  }
}

// ---- drawing ----

void draw_static(cdp_ctx* ctx, const cfg_fuel_data* d) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "FUEL TANK CALIBRATION", 0);
  cfg_pg_draw_box(ctx, 17, 35, 220, 58, "FUEL FLOW");
  cfg_pg_draw_text(ctx, 25, 66, LBL_STYLE, "ENG 1 SCALE", 0);
  cfg_pg_draw_text(ctx, 25, 84, LBL_STYLE, "ENG 2 SCALE", 0);
  const char* const TEMP[2] = {"FUEL TEMP L", "FUEL TEMP R"};
  for (int16_t i = 0; i < 2; ++i) {
    const int16_t y = int16_t(108 + 109 * i);
    cfg_pg_draw_box(ctx, 17, y, 220, 94, TEMP[i]);
    cfg_pg_draw_text(ctx, 25, int16_t(y + 31), LBL_STYLE, "OFFSET", 0);
    cfg_pg_draw_text(ctx, 25, int16_t(y + 67), LBL_STYLE, "RAW VAL", 0);
    cfg_pg_draw_text(ctx, 25, int16_t(y + 85), LBL_STYLE, "CAL VAL", 0);
  }
  cfg_pg_draw_box(ctx, 257, 35, 747, 698, "FUEL CALIBRATION POINTS");
  cfg_pg_draw_text(ctx, 337, 66, LBL_STYLE, "CURRENT TANK", 0);
  cfg_pg_draw_text(ctx, 657, 66, LBL_STYLE, "FUEL UNITS", 0);
  cfg_pg_draw_text(ctx, 387, 99, LBL_STYLE, "SENSOR LIMITS", 0);
  cfg_pg_draw_text(ctx, 743, 97, LBL_STYLE, "SENSOR INPUTS", 0);
  // The sensor labels depend on the tank, so changing the tank needs a full repaint and not just
  // new values.
  const tank_row& t = tank_of(d);
  char buf[32];
  for (uint32_t s = 0; s < t.n; ++s) {
    // Floors and ceilings alternate 31 pixels apart: sensor 2 has its floor at 131 + 62 = 193 and
    // its ceiling at 224.
    snprintf(buf, sizeof buf, "%s %u FLOOR", t.name, unsigned(s + 1));
    cfg_pg_draw_text(ctx, 307, int16_t(LIM_Y + LIM_DY * 2 * s), LBL_STYLE, buf, 0);
    snprintf(buf, sizeof buf, "%s %u CEILING", t.name, unsigned(s + 1));
    cfg_pg_draw_text(ctx, 307, int16_t(LIM_Y + LIM_DY * (2 * s + 1)), LBL_STYLE, buf, 0);
    snprintf(buf, sizeof buf, "%s %u", t.name, unsigned(s + 1));
    cfg_pg_draw_text(ctx, 707, int16_t(IN_Y + IN_DY * s), LBL_STYLE, buf, 0);
  }
  cfg_pg_draw_text(ctx, 668, 297, LBL_STYLE, "ACTUAL", 0);
  cfg_pg_draw_text(ctx, 643, 312, LBL_STYLE, "FUEL QUANTITY", 0);
  cfg_pg_draw_text(ctx, 803, 312, LBL_STYLE, "CALIBRATION VALUE", 0);
  cfg_pg_draw_text(ctx, 728, 397, LBL_STYLE, "CALIBRATION TABLE", 0);
  cfg_pg_draw_text(ctx, 633, 427, LBL_STYLE, "ACTUAL QUANTITY", 0);
  cfg_pg_draw_text(ctx, 818, 427, LBL_STYLE, "CALIBRATED VALUE", 0);
  cfg_pg_draw_text(ctx, 633, 714, LBL_STYLE, "CALIBRATED TOTAL", 0);
}

void draw(cdp_ctx* ctx, cfg_fuel_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (ctx->top != p) return;
  if (p->full_fill) {
    draw_static(ctx, d);
    p->full_fill = 0;
  }
  const char* sym = TXT_get_string(d->symbol_txt);
  // Drawn on each pass and not in draw_static(), because choosing another unit requests an update
  // without a full repaint.
  cfg_pg_draw_text(ctx, 739, 332, LBL_STYLE, sym, 40);
  cfg_pg_draw_text(ctx, 934, 714, LBL_STYLE, sym, 40);
  const tank_row& t = tank_of(d);
  void* ro[CFG_FUEL_RO];
  uint8_t mask[CFG_FUEL_RO];
  for (uint32_t s = 0; s < CFG_FUEL_SENSORS; ++s) {
    ro[s] = &d->snsr[d->tank][s];
    // The centre tank has two sensors, so its last three slots are hidden.
    mask[s] = s < t.n ? FLAG_SHOWN : FLAG_HIDDEN;
  }
  // Same order as the end of ro_desc: value, total, then raw and calibrated for each temperature.
  float* rest[6] = {&d->cal_value, &d->cal_total, &d->temp_raw[0], &d->temp_cal[0], &d->temp_raw[1], &d->temp_cal[1]};
  for (uint32_t i = 0; i < 6; ++i) {
    ro[CFG_FUEL_SENSORS + i] = rest[i];
    mask[CFG_FUEL_SENSORS + i] = FLAG_SHOWN;
  }
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  // The read-only stream is drawn with its own mask and no selection; the page's registered fields
  // follow with theirs.
  cdp_fld_draw_all(ctx, &m, d->ro_desc, ro, mask, CDP_FLD_NONE);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->cnvs.dirty = 1;
}

uint8_t list_row(cdp_ctx* ctx, void* item, int32_t index) {
  cfg_fuel_data* d = data_of(ctx);
  auto* row = static_cast<cfg_fuel_row*>(item);
  // The group's selection belongs to the list and is carried over, while the rest of the group is
  // rebuilt on each call.
  const int8_t sel = row->grp.sel;
  row->grp = {sel, ROW_POS, ROW_MEMBER, row->states};
  // The texts are emptied before the row is looked up, so an index without a point leaves blanks
  // and not an earlier row's text.
  row->qty[0] = row->unit[0] = row->value[0] = 0;
  // The pointers lead into this same item, so they have to be set for each item the list passes
  // in.
  row->states[0] = row->qty;
  row->states[1] = row->unit;
  row->states[2] = row->value;
  float q = 0.0f, v = 0.0f;
  if (!d || !cdp_pg_cnfg_fuel_tank_cal_row(d, index, &q, &v)) return 0;
  snprintf(row->qty, sizeof row->qty, "%.2f", double(q));
  snprintf(row->unit, sizeof row->unit, "%s", TXT_get_string(d->symbol_txt));
  snprintf(row->value, sizeof row->value, "%.5f", double(v));
  return 1;
}

// ---- softkey states ----

void set_skeys(cdp_ctx* ctx, const cfg_fuel_data* d) {
  const uint8_t sel = ctx->cur->fld_sel;
  // All keys start enabled and the rules below switch them off in turn. Their order matters: a
  // later rule overrides the table selection, so EDIT is off without a calibration value even when
  // a row is selected.
  uint8_t st[SK_COUNT] = {};
  st[SK_DELETE] = st[SK_EDIT] = SK_OFF;
  if (sel == CFG_FUEL_FLD_TABLE) st[SK_DELETE] = st[SK_EDIT] = 0;
  // With no field selected, SCALE alone stays usable; this is also the state that update() brings
  // about in the air.
  if (sel == CDP_FLD_NONE)
    for (uint8_t k = 0; k < SK_COUNT; ++k)
      if (k != SK_SCALE) st[k] = SK_OFF;
  if (!valid(d->cal_value)) st[SK_EDIT] = st[SK_EMPTY] = st[SK_FULL] = SK_OFF;
  if (d->tbl.count == 0) st[SK_DELETE] = st[SK_CAL_TBL] = SK_OFF;
  // SCALE is passed over so that its own on/off state is not overwritten.
  for (uint8_t k = 0; k < SK_COUNT; ++k)
    if (k != SK_SCALE) cdp_skey_set_state(ctx, k, st[k]);
}

// ---- taking, overwriting and deleting points ----

// The current tank's sensors re-zeroed at their live raw values.
void rezero(const cfg_fuel_data* d) {
  const tank_row& t = tank_of(d);
  float coeff[CFG_FUEL_SENSORS][2] = {}, range[CFG_FUEL_SENSORS][2] = {};
  const uint32_t size = 8u * t.n;
  // Both records are needed, and nothing is written if either read fails. A partial set would
  // replace good coefficients with zeros.
  if (REG_read(t.coeff, coeff, size) < 0 || REG_read(t.range, range, size) < 0) {
    UTL_rpt_err(SRC, __LINE__, 0, "sensor coefficients not read");
    return;
  }
  for (uint32_t s = 0; s < t.n; ++s) {
    float f = 0.0f;
    // A sensor without a usable raw reading keeps its coefficients, and the others are still
    // adjusted.
    if (!cfg_cal_input(t.input[s], &f) || !std::isfinite(f)) continue;
    if (!cfg_fuel_rezero(&coeff[s][0], &coeff[s][1], f, range[s][0], range[s][1]))
      UTL_rpt_err(SRC, __LINE__, 0, "sensor not re-zeroed");
  }
  // The coefficients of all the tank's sensors go back in one write, after the loop.
  write_or_report(t.coeff, coeff, size, __LINE__);
}

void take_point(cdp_ctx* ctx, cfg_fuel_data* d) {
  if (!valid(d->actual)) {
    cdp_cnfg_ask_cnfrm(ctx, KIND_INFO, "Invalid fuel quantity entered unable to calibrate.", CFG_FUEL_Q_INVALID);
    return;
  }
  if (!valid(d->cal_value)) {
    cdp_cnfg_ask_cnfrm(ctx, KIND_INFO, "Invalid calibration value unable to calibrate.", CFG_FUEL_Q_INVALID);
    return;
  }
  // Points are stored in litres whatever unit is shown: 10 US gallons become 37.854.
  const float q = float(double(d->actual) * litres_per_unit(d));
  // Tested before the full check, so a point that exists can still be replaced in a full table.
  // Nothing changes here; answer() calls overwrite() once the question is accepted.
  if (cfg_fuel_find_pt(&d->tbl, q) >= 0) {
    cdp_cnfg_ask_cnfrm(ctx, KIND_ASK, "Data point already exists. Overwrite data?", CFG_FUEL_Q_OVERWRITE);
    return;
  }
  if (d->tbl.count >= CFG_FUEL_PTS) {
    cdp_cnfg_ask_cnfrm(ctx, KIND_INFO, "Calibration table is full unable to calibrate.", CFG_FUEL_Q_FULL);
    return;
  }
  // The first point of a table, taken at exactly zero, also marks the sensors' empty position.
  // cal_value is built from raw inputs, so the new coefficients do not alter the point inserted
  // next.
  if (d->tbl.count == 0 && d->actual == 0.0f) rezero(d);
  if (!cfg_fuel_insert_pt(&d->tbl, q, d->cal_value)) return;
  d->list.count = d->tbl.count;
  write_table(d);
}

void overwrite(cfg_fuel_data* d) {
  // The readings may have changed while the question was open, so the values are validated and the
  // point is looked up again.
  if (!valid(d->actual) || !valid(d->cal_value)) return;
  const float q = float(double(d->actual) * litres_per_unit(d));
  const int32_t f = cfg_fuel_find_pt(&d->tbl, q);
  if (f < 0) return;
  if (!cfg_fuel_overwrite_pt(&d->tbl, f, d->cal_value, d->scale != 0, cfg_fuel_capacity(d->tank))) return;
  // The counterpart of the rule in take_point(): an empty point that is still the table's sole
  // entry sets the sensors' zero again.
  if (d->tbl.count == 1 && d->actual == 0.0f) rezero(d);
  write_table(d);
}

void delete_selected(cfg_fuel_data* d) {
  if (!cfg_fuel_delete_pt(&d->tbl, d->list.crsr)) return;   // no row: nothing written
  d->list.count = d->tbl.count;
  // Keeps the cursor on a row that exists. Deleting the last of five rows moves it from 4 to 3,
  // and an emptied table puts it at 0.
  if (d->list.crsr >= int16_t(d->tbl.count)) d->list.crsr = int16_t(d->tbl.count ? d->tbl.count - 1 : 0);
  write_table(d);
}

// ---- the handlers ----

// The current tank's table again from the registry and its limits shown.
void show_tank(cdp_ctx* ctx, cfg_fuel_data* d) {
  // d->tank is settled first because read_table() and set_flags() both go by it. A pick out of
  // range becomes the left tank.
  d->tank = uint8_t(d->tank_item < CFG_FUEL_TANKS ? d->tank_item : 0);
  read_table(d);
  d->list.first = 0;
  d->list.crsr = 0;
  d->list.count = d->tbl.count;
  set_flags(ctx->cur, d);
  // Asks for a full draw and not an update, because the sensor labels belong to the fixed part of
  // the page.
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_DRAW);
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_fuel_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_fuel_data), CFG_FUEL_FIELDS));
  if (!d) return;
  memset(d, 0, sizeof *d);
  // Taken once, so conversions between volume and weight use the same density for as long as the
  // page is open.
  d->fuel_type = SYS_get_fuel_type();
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, ctx->page_w, ctx->page_h, CDP_WND_SCREEN_BM);
  build_units(d);
  build_fields(d);
  // Registered before point_fields() and set_flags() fill the state and flag arrays for these
  // fields.
  cdp_fld_utl_reg_flds(p, d->fields);
  point_fields(p, d);
  cdp_skey_init_page(ctx, SKEYS, SK_COUNT, 0, 0);
  SYS_set_skey_blt(1);
  p->fld_sel = CDP_FLD_NONE;
  // The cleared data holds zeros, and zero is a valid actual quantity. Without this, ENT on
  // CALIBRATE could take an empty point that no one had entered.
  d->fflow[0] = d->fflow[1] = d->actual = d->cal_value = d->cal_total = CFG_CAL_INVALID;
  d->temp_raw[0] = d->temp_raw[1] = d->temp_cal[0] = d->temp_cal[1] = CFG_CAL_INVALID;
  read_or_report(TAG_TEMP_L, &d->temp_ofst[0], 4, __LINE__);
  read_or_report(TAG_TEMP_R, &d->temp_ofst[1], 4, __LINE__);
  d->tank = d->tank_item = CFG_FUEL_LEFT;
  read_table(d);
  for (uint8_t t = 0; t < CFG_FUEL_TANKS; ++t) read_limits(d, t);
  d->list.count = d->tbl.count;
  // Gives the list a row buffer in the page data, where the state pointers set by list_row() stay
  // valid between drawings.
  d->list.crsr_item = &d->row_text;
  d->scale = 0;
  set_flags(p, d);
  {
    cdp_msg m{};
    m.op = CDP_OP_OPEN;   // the list's own state is made by its first drawing
    cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, nullptr, p->fld_sel);
  }
  cdp_main_set_page_tick(ctx, p, CFG_TICK_MS);   // live sensor values
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// The order matters: the live values come first, then the selection and flags, then the softkeys,
// which depend on both, and the drawing last.
void update(cdp_ctx* ctx, cfg_fuel_data* d) {
  cdp_page_inst* p = ctx->cur;
  read_live(d);
  if (in_air()) p->fld_sel = CDP_FLD_NONE;
  set_flags(p, d);
  // A covered page leaves the softkeys alone, since they then serve the page on top.
  if (ctx->top == p) set_skeys(ctx, d);
  draw(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void to_field(cdp_ctx* ctx, uint8_t f) { cdp_fld_list_set_sel(f, ctx, ctx->cur->fld_sel); }

void skey(cdp_ctx* ctx, cfg_fuel_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t k = ctx->msg->data[0];
  if (k >= SK_COUNT || in_air()) return;
  switch (k) {
    case SK_FUL_FLW: to_field(ctx, CFG_FUEL_FLD_SCALE1); break;
    case SK_TNK_SEL: to_field(ctx, CFG_FUEL_FLD_TANK); break;
    case SK_LIMITS: to_field(ctx, tank_of(d).first_lim); break;
    case SK_EMPTY:
      // Fills in the quantity and moves to CALIBRATE; the point is taken when ENT is pressed
      // there.
      d->actual = 0.0f;
      to_field(ctx, CFG_FUEL_FLD_CALIBRATE);
      break;
    case SK_FULL:
      // The capacity is in litres, while actual is held in the unit on screen.
      d->actual = float(double(cfg_fuel_capacity(d->tank)) * units_per_litre(d));
      to_field(ctx, CFG_FUEL_FLD_CALIBRATE);
      break;
    case SK_SCALE: d->scale = ctx->msg->data[2] == 1; break;
    case SK_FUEL_QTY: to_field(ctx, CFG_FUEL_FLD_ACTUAL); break;
    case SK_CAL_TBL:
      if (d->tbl.count) to_field(ctx, CFG_FUEL_FLD_TABLE);
      break;
    case SK_DELETE:
      if (d->tbl.count) to_field(ctx, CFG_FUEL_FLD_TABLE);
      // The deletion waits for the answer and then acts on the row under the list cursor.
      cdp_cnfg_ask_cnfrm(ctx, KIND_ASK, "Delete selected calibration point?", CFG_FUEL_Q_DELETE);
      break;
    case SK_EDIT: {
      float q = 0.0f, v = 0.0f;
      // Puts the row's quantity into the actual field. ENT on CALIBRATE then finds that point
      // again, within SAME_QTY, and asks to overwrite it.
      if (cdp_pg_cnfg_fuel_tank_cal_row(d, d->list.crsr, &q, &v)) d->actual = q;
      to_field(ctx, CFG_FUEL_FLD_CALIBRATE);
      break;
    }
    default: break;
  }
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
}

void store_field(cfg_fuel_data* d, uint8_t f) {
  if (f == CFG_FUEL_FLD_SCALE1 || f == CFG_FUEL_FLD_SCALE2) {
    // The record is read, changed and written back, because two of its four floats are not held in
    // the page data.
    float ff[4] = {};
    if (REG_read(TAG_FFLOW, ff, sizeof ff) < 0) {
      UTL_rpt_err(SRC, __LINE__, 0, "fuel flow scale not read");
      return;   // the offsets are not overwritten with zeros
    }
    // Engine 1 goes to element 0 and engine 2 to element 2, as read_live() takes them out.
    ff[f == CFG_FUEL_FLD_SCALE1 ? 0 : 2] = d->fflow[f - CFG_FUEL_FLD_SCALE1];
    write_or_report(TAG_FFLOW, ff, sizeof ff, __LINE__);
  } else if (f == CFG_FUEL_FLD_TEMP_L || f == CFG_FUEL_FLD_TEMP_R) {
    write_or_report(f == CFG_FUEL_FLD_TEMP_L ? TAG_TEMP_L : TAG_TEMP_R, &d->temp_ofst[f - CFG_FUEL_FLD_TEMP_L], 4,
                    __LINE__);
  } else if (f >= CFG_FUEL_FLD_LIM_L && f < CFG_FUEL_FLD_ACTUAL) {
    // The limit fields run left, centre, right, so testing from the highest start downwards finds
    // the tank. Its whole limit record is then saved, not just the edited value.
    const uint8_t t = f >= CFG_FUEL_FLD_LIM_R ? CFG_FUEL_RIGHT : f >= CFG_FUEL_FLD_LIM_C ? CFG_FUEL_CNTR : CFG_FUEL_LEFT;
    write_or_report(TANKS[t].limits, d->lim[t], 8u * TANKS[t].n, __LINE__);
  }
}

void key(cdp_ctx* ctx, cfg_fuel_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t k = key_code(ctx->msg);
  if (in_air()) {
    if (k != CDP_KEY_FMS_VAL && k != CDP_KEY_FMS_CRSR) ctx->dspch_state = CDP_DSPCH_HANDLED;
    p->fld_sel = CDP_FLD_NONE;
    return;
  }
  // Kept before the field handler runs, since entering a value may move the selection on and
  // store_field() needs the field that was edited.
  const uint8_t sel = p->fld_sel;
  // CALIBRATE acts as a button, so its ENT is taken here and does not reach the general field
  // handler.
  if (sel == CFG_FUEL_FLD_CALIBRATE && k == CDP_KEY_ENT) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    take_point(ctx, d);
    cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
    return;
  }
  const uint8_t r = cdp_pg_fld_key_hndlr(ctx);
  if (sel != CDP_FLD_NONE && r == CDP_FLD_ENTERED) store_field(d, sel);
}

void choice(cdp_ctx* ctx, cfg_fuel_data* d) {
  cdp_page_inst* p = ctx->cur;
  // Saved first because handling the message may change the selection, and the branch below must
  // follow the list that was open.
  const uint8_t sel = p->fld_sel;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (sel != CFG_FUEL_FLD_TANK && sel != CFG_FUEL_FLD_UNIT) return;
  // The field code takes the pick before unit_item or tank_item is used below.
  cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  if (sel == CFG_FUEL_FLD_UNIT) {
    if (d->unit_item >= d->n_units) d->unit_item = 0;
    d->symbol_txt = UNITS[unit_of(d)].symbol_txt;
    cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  } else {
    show_tank(ctx, d);
  }
}

void answer(cdp_ctx* ctx, cfg_fuel_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (ctx->msg->data[0] != ANS_OK || in_air()) return;
  // The notices about an invalid value or a full table carry other numbers, so accepting one does
  // no more than refresh the page.
  if (ctx->msg->data[1] == CFG_FUEL_Q_OVERWRITE) overwrite(d);
  else if (ctx->msg->data[1] == CFG_FUEL_Q_DELETE) delete_selected(d);
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
}

}  // namespace

extern "C" {

const cfg_fuel_unit* cfg_fuel_units(void) { return UNITS; }

// Litres and unknown units give 1. The weight units depend on the fuel type; the volume units
// ignore it.
double cfg_fuel_litres_per_unit(uint32_t u, uint8_t fuel_type) {
  const density& k = DENSITY[fuel_type < 4 ? fuel_type : 0];
  switch (u) {
    case U_GAL: return 3.7854118;
    case U_IG: return 4.546;
    case U_KG: return k.l_per_kg;
    case U_LB: return k.l_per_lb;
    default: return 1.0;
  }
}

// The inverse factors are written out and not computed, so a change to one table must be matched
// in the other.
double cfg_fuel_units_per_litre(uint32_t u, uint8_t fuel_type) {
  const density& k = DENSITY[fuel_type < 4 ? fuel_type : 0];
  switch (u) {
    case U_GAL: return 0.26417205;
    case U_IG: return 0.21997361;
    case U_KG: return k.kg_per_l;
    case U_LB: return k.lb_per_l;
    default: return 1.0;
  }
}

float cfg_fuel_capacity(uint8_t tank) {
  const tank_row& t = TANKS[tank < CFG_FUEL_TANKS ? tank : 0];
  const float m = cfg_arfrm_cached_f32(t.measurable);
  // A measurable capacity of zero counts as not set, and the usable capacity is taken in its
  // place.
  return m != 0.0f ? m : cfg_arfrm_cached_f32(t.usable);
}

uint32_t cfg_fuel_pt_cnt(const iop_eis_fuel_cal_tbl* t) {
  return t->count > CFG_FUEL_PTS ? uint32_t(CFG_FUEL_PTS) : t->count;
}

// Returns the first point within 0.01 litre, so 40.005 matches a point at 40, or -1 if there is
// none.
int32_t cfg_fuel_find_pt(const iop_eis_fuel_cal_tbl* t, float q) {
  const uint32_t n = cfg_fuel_pt_cnt(t);
  for (uint32_t i = 0; i < n; ++i)
    if (std::fabs(q - t->pts[i].qty) <= SAME_QTY) return int32_t(i);
  return -1;
}

bool cfg_fuel_insert_pt(iop_eis_fuel_cal_tbl* t, float q, float value) {
  uint32_t n = cfg_fuel_pt_cnt(t);
  if (n >= CFG_FUEL_PTS || !valid(q) || !valid(value)) return false;
  // Larger quantities move up one slot, which keeps the table in ascending order provided it was
  // so before. Inserting 60 into 0, 40, 80 moves 80 to index 3 and writes 60 at index 2.
  while (n > 0 && t->pts[n - 1].qty > q) {
    t->pts[n] = t->pts[n - 1];
    --n;
  }
  t->pts[n].qty = q;
  t->pts[n].snsr = value;
  // n was lowered by the loop and is now the insert position, so the old count is taken from the
  // table again.
  t->count = uint8_t(cfg_fuel_pt_cnt(t) + 1);
  return true;
}

bool cfg_fuel_overwrite_pt(iop_eis_fuel_cal_tbl* t, int32_t f, float value, bool scale, float capacity) {
  const uint32_t n = cfg_fuel_pt_cnt(t);
  if (f < 0 || uint32_t(f) >= n || !valid(value)) return false;
  const uint32_t last = n - 1;
  const bool end = f == 0 || uint32_t(f) == last;
  // Inner points are rescaled just when an end point of a table running from zero to capacity is
  // replaced and there is something between the ends.
  if (scale && end && n > 2 && std::fabs(t->pts[last].qty - capacity) <= SAME_QTY &&
      std::fabs(t->pts[0].qty) <= SAME_QTY) {
    const float first_m = t->pts[0].snsr, last_m = t->pts[last].snsr, at_f = t->pts[f].snsr;
    const float span = last_m - first_m;
    // The new span, measured from the end that stays. With readings 1, 2, 5 and the last replaced
    // by 9, h is 8 and the old span 4. The middle becomes 9 + 8 * (2 - 5) / 4 = 3, still a quarter
    // of the way up.
    const float h = uint32_t(f) == last ? value - first_m : last_m - value;
    // A zero old span would divide by zero, and a zero new span would collapse all inner points
    // onto one value.
    if (span != 0.0f && h != 0.0f)
      for (uint32_t j = 1; j < last; ++j) t->pts[j].snsr = value + h * (t->pts[j].snsr - at_f) / span;
  }
  t->pts[f].snsr = value;
  return true;
}

bool cfg_fuel_delete_pt(iop_eis_fuel_cal_tbl* t, int32_t row) {
  const uint32_t n = cfg_fuel_pt_cnt(t);
  if (row < 0 || uint32_t(row) >= n) return false;
  // Closes the gap so that the points stay contiguous and in order; the slot left over at the end
  // is then cleared.
  for (uint32_t i = uint32_t(row); i + 1 < n; ++i) t->pts[i] = t->pts[i + 1];
  t->pts[n - 1] = {0.0f, 0.0f};
  t->count = uint8_t(n - 1);
  return true;
}

// Turns the line value = slope * raw + offset so that the present raw value f reads empty, while
// the raw value that read full still does. With slope 2, offset 0, full 100, empty 0 and f = 10,
// full lies at raw 50. The new line is 2.5 * raw - 25, giving 0 at 10 and 100 at 50.
bool cfg_fuel_rezero(float* slope, float* offset, float f, float full, float empty) {
  const float s = *slope, o = *offset;
  if (!std::isfinite(s) || !std::isfinite(o) || !std::isfinite(f) || !std::isfinite(full) || !std::isfinite(empty))
    return false;
  // A zero slope has no inverse, and an offset equal to full would make the divisor full - o zero
  // below.
  if (s == 0.0f || o == full) return false;
  const float r_full = (full - o) / s;   // the raw value that maps to full
  // Empty and full at the same raw value would leave no line to draw.
  if (f == r_full) return false;
  const float o2 = (f * full - (full - o) * (empty / s)) / (f - (full - o) / s);
  const float s2 = (full - o2) * s / (full - o);
  // The outputs are written after this test, so each refusal leaves the old coefficients intact.
  if (!std::isfinite(o2) || !std::isfinite(s2)) return false;
  *slope = s2;
  *offset = o2;
  return true;
}

bool cdp_pg_cnfg_fuel_tank_cal_row(const cfg_fuel_data* d, int32_t row, float* qty, float* value) {
  *qty = *value = CFG_CAL_INVALID;
  // Both outputs have been marked invalid by now, so a caller that ignores the result does not see
  // stale numbers. A null d is accepted.
  if (!d || row < 0 || uint32_t(row) >= cfg_fuel_pt_cnt(&d->tbl)) return false;
  *qty = float(double(d->tbl.pts[row].qty) * units_per_litre(d));
  *value = d->tbl.pts[row].snsr;
  return true;
}

void cdp_pg_cnfg_fuel_tank_cal_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    cdp_pg_swallow_hndlr(ctx);
    return;
  }
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cfg_fuel_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx, d); break;
    case CDP_FLD_EV_SEL_CHOICE: choice(ctx, d); break;
    case CDP_OP_SKEY_PRESS: skey(ctx, d); break;
    case CDP_OP_CONFIRM_RESULT: answer(ctx, d); break;
    // Treated as a change of tank, so the table is reloaded and the page repainted for the tank
    // now in tank_item.
    case CDP_FLD_EV_SPIN:
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      show_tank(ctx, d);
      break;
    case CDP_OP_CLOSE: cdp_pg_close_hndlr(ctx); break;
    default: break;
  }
}

}  // extern "C"
