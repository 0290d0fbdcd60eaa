// The gauge-limit sub-pages of AIRFRAME CONFIGURATION (variants A, A2, B, C and D): the colour-band
// limits of the engine and systems gauges of an airframe with its own engine page, beside its
// engine items, speed bugs, tape ranges, usable fuel and navigation centre offset. A limit can
// move only as far as its neighbours; a step of one writes every gauge of the variant to its
// records (both engines' on a twin) and reloads the airframe configuration cache.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_cnvt.h"
#include "cdp_fld.h"
#include "cdp_fld_int.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_arfrm.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_shell.h"
#include "iop_arfrm_cnfg.h"
#include "sys_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_arfrm_lim";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  FLD_STYLE = 0x5026,
  VAL_STYLE = 0x205026,
  ROW_H = 30,
  LIM_DIGITS = 9,
  // Tags that store_knob, key and choice pass to cfg_arfrm_write; the gauges' own tags stand in
  // the GAUGES_ tables.
  TAG_OVSPD = 6078,
  TAG_TACH_MIN = 6079,
  TAG_TACH_ONE = 6080,
  TAG_ALT_RNG = 6055,
  TAG_AS_RNG = 6056,
  TAG_VS_RNG = 6057,
  TAG_FUEL_LEFT = 6045,
  TAG_FUEL_RGHT = 6046,
  TAG_FUEL_CNTR = 6044,
  TAG_NAV_VERT = 6256,
};
enum : uint16_t { OP_CHOICE = 0x8047 };
// LIM_TOP bounds MAX, which has no neighbour above it. NEG is the floor of MIN for gauges whose
// limits may lie below zero.
constexpr float LIM_TOP = 1000000.0f, NEG = -1000.0f;

// The page's fields, in cursor order; the tach timer fields only in variants A and A2.
enum : uint8_t {
  // build_fields must lay its descriptors in this same order, because point_fields sets states and
  // flags by these numbers. The eight limits take 4 to 11, so F_BUG is 12 and F_COUNT is 20.
  F_OVSPD,
  F_TACH_MIN,
  F_TACH_ONE,
  F_GAUGE,
  F_LIM0,
  F_BUG = F_LIM0 + 8,
  F_ALT_RNG,
  F_AS_RNG,
  F_VS_RNG,
  F_FUEL_LEFT,
  F_FUEL_RGHT,
  F_FUEL_CNTR,
  F_NAV_VERT,
  F_COUNT,
};
// The 8 in F_BUG is written by hand. This stops the build if the number of limits changes and the
// bug field would no longer follow the last limit.
static_assert(F_BUG - F_LIM0 == CFG_ARFRM_LIMITS);
enum : uint8_t { FLAG_HIDDEN = 0, FLAG_SHOWN = 2, FLAG_EDIT = 3 };

// Listed from lowest to highest, so the rows before and after a limit are also the bounds it may
// move between.
const char* const LIM_LABELS[CFG_ARFRM_LIMITS] = {"MIN",      "WARNING MIN", "CAUTION MIN", "SAFE MIN",
                                                   "SAFE MAX", "CAUTION MAX", "WARNING MAX", "MAX"};
// Maps a row on the page to its float in the record. The record keeps MAX second, so row 7 is
// float 1 and row 1 (WARNING MIN) is float 2. Indexing a slot directly by row would mix up the
// limits.
constexpr uint8_t LIM_REC[CFG_ARFRM_LIMITS] = {0, 2, 3, 4, 5, 6, 7, 1};
const char* const VS_RANGES[4] = {"+/-2000fpm", "+/-4000fpm", "+/-6000fpm", "unknown"};
const char* const ENG_TYPES[3] = {"RECIPROCATING", "TURBINE", "TURBOPROP"};
const char* const FUEL_TYPES[4] = {"AV gas", "Jet A", "Jet B", "Diesel"};

// A row gives the picker text, the tag read, the tags written (0 for none), the number format, the
// decimals and the floor of MIN. MANIFOLD PRES has one decimal, so it turns in steps of 0.1. In
// this table just BATTERY AMPS may go below zero.
const cfg_arfrm_lim_gauge GAUGES_A[] = {
    {"MANIFOLD PRES", 6032, {6032, 0}, 0x8C, 1, 0.0f}, {"TACHOMETER", 6042, {6042, 0}, 0x05, 0, 0.0f},
    {"FUEL FLOW", 6024, {6024, 0}, 0x93, 0, 0.0f},     {"OIL PRES", 6038, {6038, 0}, 0x8B, 0, 0.0f},
    {"OIL TEMP", 6040, {6040, 0}, 0x8F, 0, 0.0f},      {"CYL HEAD TEMP", 6020, {6020, 0}, 0x8F, 0, 0.0f},
    {"EX GAS TEMP", 6022, {6022, 0}, 0x8F, 0, 0.0f},   {"BATTERY AMPS", 6019, {6019, 0}, 0x54, 0, NEG},
    {"BUS VOLTAGE", 6051, {6051, 0}, 0x90, 1, 0.0f},   {"FUEL QUANTITY", 6048, {6048, 0}, 0x12, 0, 0.0f},
    {"VACUUM", 6053, {6053, 0}, 0x8D, 1, 0.0f},
};
const cfg_arfrm_lim_gauge GAUGES_A2[] = {
    {"MANIFOLD PRES", 6032, {6032, 0}, 0x8C, 1, 0.0f}, {"TACHOMETER", 6042, {6042, 0}, 0x05, 0, 0.0f},
    {"FUEL FLOW", 6024, {6024, 0}, 0x93, 0, 0.0f},     {"OIL PRES", 6038, {6038, 0}, 0x8B, 0, 0.0f},
    {"OIL TEMP", 6040, {6040, 0}, 0x8F, 0, 0.0f},      {"CYL HEAD TEMP", 6020, {6020, 0}, 0x8F, 0, 0.0f},
    {"TUR INLT TEMP", 6075, {6075, 0}, 0x8F, 0, 0.0f}, {"BATTERY AMPS", 6019, {6019, 0}, 0x54, 0, NEG},
    {"BUS VOLTAGE", 6051, {6051, 0}, 0x90, 1, 0.0f},   {"FUEL QUANTITY", 6048, {6048, 0}, 0x12, 0, 0.0f},
    {"EX GAS TEMP", 6022, {6022, 0}, 0x8F, 0, 0.0f},   {"VACUUM", 6053, {6053, 0}, 0x8D, 1, 0.0f},
};
const cfg_arfrm_lim_gauge GAUGES_B[] = {
    {"MANIFOLD PRES", 6032, {6032, 0}, 0x8C, 1, 0.0f},   {"TACHOMETER", 6042, {6042, 0}, 0x05, 0, 0.0f},
    {"FUEL FLOW", 6024, {6024, 0}, 0x93, 0, 0.0f},       {"CYL HEAD TEMP", 6020, {6020, 0}, 0x8F, 0, 0.0f},
    {"OIL TEMP", 6040, {6040, 0}, 0x8F, 0, 0.0f},        {"OIL PRES", 6038, {6038, 0}, 0x8B, 0, 0.0f},
    {"ALTERNATOR AMPS", 6016, {6016, 0}, 0x54, 0, 0.0f}, {"BUS VOLTAGE", 6051, {6051, 0}, 0x90, 1, 0.0f},
    {"BATTERY AMPS", 6019, {6019, 0}, 0x54, 0, NEG},     {"FUEL QUANTITY", 6048, {6048, 0}, 0x12, 0, 0.0f},
    {"EX GAS TEMP", 6022, {6022, 0}, 0x8F, 0, 0.0f},
};
// Where a second tag is given, the limits are read from the first record and written to both, so
// the second engine's stored limits are replaced by the first's. FUEL TEMP, FUEL QUANTITY, DEICE
// QUANTITY and RUDDER TRIM have a single record.
const cfg_arfrm_lim_gauge GAUGES_C[] = {
    {"ENGINE LOAD", 6088, {6088, 6089}, 0x89, 0, NEG},      {"TACHOMETER", 6042, {6042, 6043}, 0x05, 0, NEG},
    {"FUEL FLOW", 6024, {6024, 6025}, 0x93, 0, NEG},        {"OIL TEMP", 6040, {6040, 6041}, 0x8F, 0, NEG},
    {"OIL PRES", 6038, {6038, 6039}, 0x108B, 1, NEG},       {"COOLANT TEMP", 6084, {6084, 6085}, 0x8F, 0, NEG},
    {"GEARBOX TEMP", 6086, {6086, 6087}, 0x8F, 0, NEG},     {"ALTERNATOR AMPS", 6016, {6016, 6017}, 0x54, 0, NEG},
    {"BUS VOLTAGE", 6051, {6051, 6052}, 0x90, 1, NEG},      {"FUEL TEMP", 6082, {6082, 0}, 0x8F, 0, NEG},
    {"FUEL QUANTITY", 6048, {6048, 0}, 0x12, 0, NEG},       {"DEICE QUANTITY", 6190, {6190, 0}, 0x12, 1, NEG},
    {"RUDDER TRIM", 6165, {6165, 0}, 0x9E, 1, NEG},
};
const cfg_arfrm_lim_gauge GAUGES_D[] = {
    {"MANIFOLD PRES", 6032, {6032, 6033}, 0x8C, 1, NEG},    {"TACHOMETER", 6042, {6042, 6043}, 0x05, 0, NEG},
    {"FUEL FLOW", 6024, {6024, 6025}, 0x93, 0, NEG},        {"CYL HEAD TEMP", 6020, {6020, 6021}, 0x8F, 0, NEG},
    {"OIL TEMP", 6040, {6040, 6041}, 0x8F, 0, NEG},         {"OIL PRES", 6038, {6038, 6039}, 0x108B, 1, NEG},
    {"ALTERNATOR AMPS", 6016, {6016, 6017}, 0x54, 0, NEG},  {"BUS VOLTAGE", 6051, {6051, 6052}, 0x90, 1, NEG},
    {"FUEL QUANTITY", 6048, {6048, 0}, 0x12, 0, NEG},       {"EX GAS TEMP", 6022, {6022, 6023}, 0x8F, 0, NEG},
    {"DEICE QUANTITY", 6190, {6190, 0}, 0x12, 1, NEG},
};
// C is the longest table with 13 rows; the others have 11 or 12. A row added here must raise the
// constant too, since read_slots fills one slot and one option per row.
static_assert(sizeof GAUGES_C / sizeof GAUGES_C[0] == CFG_ARFRM_LIM_GAUGES);

// Where a variant puts its content: A and A2 on the left with the tach timer rows, B, C and D
// from x 472 with the navigation centre offset under the gauges.
struct layout {
  // Also sets the height of the engine box, decides whether the two tach fields are hidden, and is
  // passed to cfg_arfrm_open_strip and cfg_arfrm_skey_update.
  bool tach;                    // the tach timer rows
  int16_t box_x, val_x;         // the engine and gauge column's box and values
  int16_t name_x;
  // Limit i stands 30 * (i + 1) below this row: with 348, MIN is at 378 and MAX at 588.
  int16_t gauge_y;              // the gauge selector's row; the limits below it
  int16_t col2_box_x, col2_val_x;   // airspeeds, PFD and fuel
  int16_t bug_x;
  int16_t nav_box_x, nav_box_y, nav_val_x, nav_val_y;
  int8_t fuel_dec;              // left and right usable fuel
  // The lowest value the centre tank field accepts: 1 in A and A2, 0 in the others.
  float cntr_min;
};
// Indexed by variant number, like TABLES in cfg_arfrm_lim_table, so both must keep the same order
// of variants.
const layout LAYOUT[CFG_ARFRM_VARS] = {
    {true, 170, 418, 693, 348, 445, 693, 452, 720, 100, 967, 130, 1, 1.0f},
    {true, 170, 418, 693, 348, 445, 687, 452, 720, 100, 967, 130, 1, 1.0f},
    {false, 472, 720, 995, 288, 747, 995, 754, 472, 566, 719, 596, 0, 0.0f},
    {false, 472, 720, 995, 288, 747, 995, 754, 472, 566, 719, 596, 0, 0.0f},
    {false, 472, 720, 995, 288, 747, 995, 754, 472, 566, 719, 596, 0, 0.0f},
};

#pragma pack(push, 1)
// A descriptor with its screen position straight after it. Packing keeps padding out, since the
// fields are laid end to end in one byte buffer.
struct list_fld {
  cdp_fld_pick_list_desc d;
  uint32_t pos;
};
struct flt_fld {
  cdp_fld_flt_rng_desc d;
  uint32_t pos;
};
#pragma pack(pop)

// x goes in the low half and y in the high half: 418, 220 gives 0x00DC01A2. The uint16_t casts
// stop a negative x from spreading its sign bits over y.
uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }
cfg_arfrm_lim_data* data_of(cdp_ctx* ctx) {
  return ctx->cur ? static_cast<cfg_arfrm_lim_data*>(ctx->cur->data) : nullptr;
}
// The code lies in bytes 2 and 3 of the message data, low byte first.
uint16_t key_code(const cdp_msg* m) { return uint16_t(m->data[2] | m->data[3] << 8); }
const cfg_arfrm_lim_gauge* table_of(const cfg_arfrm_lim_data* d, uint32_t* n) {
  return cfg_arfrm_lim_table(d->variant, n);
}
void reload() { iop_arfrm_cnfg_load_cache(); }

// ---- the page copies ----

void read_slots(cfg_arfrm_lim_data* d) {
  uint32_t n = 0;
  const cfg_arfrm_lim_gauge* t = table_of(d, &n);
  for (uint32_t g = 0; g < n; ++g) {
    d->options[g] = t[g].option;
    const uint8_t* at = cfg_arfrm_cached(t[g].read, CFG_ARFRM_LIM_REC);
    // Without a cached record the slot is zeroed. With a floor of 0, MAX is then the one limit
    // with room to move, and the others gain room from the top down once it is raised.
    if (at) memcpy(d->slot[g], at, CFG_ARFRM_LIM_REC);
    else memset(d->slot[g], 0, CFG_ARFRM_LIM_REC);
  }
}


// ---- fields ----

uint8_t* put_num(uint8_t* at, int16_t x, int16_t y, uint16_t fmt, uint8_t digits, int8_t dec, float lo, float hi,
                 float step) {
  flt_fld f;
  memset(&f, 0, sizeof f);
  f.d.base = {0x51, FLD_STYLE, fmt, digits, dec, int16_t(digits * 10), {}};
  f.d.min = lo;
  f.d.max = hi;
  f.d.step = step;
  f.pos = pos_word(x, y);
  memcpy(at, &f, sizeof f);
  return at + sizeof f;
}
// The field keeps the pointer, not the texts, so the array must live as long as the fields do:
// options is in the page data and VS_RANGES is static.
uint8_t* put_list(uint8_t* at, int16_t x, int16_t y, int16_t w, int16_t cnt, const void* texts) {
  list_fld f;
  memset(&f, 0, sizeof f);
  f.d = {0x42, FLD_STYLE, 0, 0, w, cnt, 0, texts, 0};
  f.pos = pos_word(x, y);
  memcpy(at, &f, sizeof f);
  return at + sizeof f;
}

// Callback of the speed bug table. It gets the context and not the page data, so it finds the bug
// list through the current page.
uint8_t bug_row_fill(cdp_ctx* ctx, void* item, int32_t index) {
  cfg_arfrm_lim_data* d = ctx && ctx->cur ? static_cast<cfg_arfrm_lim_data*>(ctx->cur->data) : nullptr;
  return cfg_arfrm_bug_fill(d ? &d->bugs : nullptr, item, index);
}

// Lays out every field in every variant, even the tach timer fields that B, C and D hide, so that
// the field numbers stay the same everywhere.
void build_fields(cfg_arfrm_lim_data* d) {
  const layout& l = LAYOUT[d->variant];
  uint32_t n = 0;
  const cfg_arfrm_lim_gauge* t = table_of(d, &n);
  uint8_t* at = d->fields;
  at = put_num(at, l.val_x, 220, 5, 4, 0, 0.0f, 5000.0f, 10.0f);
  at = put_num(at, l.val_x, 250, 5, 4, 0, 0.0f, 5000.0f, 10.0f);
  at = put_num(at, l.val_x, 280, 5, 4, 0, 0.0f, 5000.0f, 10.0f);
  at = put_list(at, l.val_x, l.gauge_y, 180, int16_t(n), d->options);
  for (uint32_t i = 0; i < CFG_ARFRM_LIMITS; ++i) {
    // Remembered because set_limits patches these descriptors whenever the gauge or a neighbouring
    // limit changes.
    d->lim_at[i] = uint16_t(at - d->fields);
    // Starts with the first gauge's format and the full range; set_limits narrows it before the
    // fields are drawn.
    at = put_num(at, l.val_x, int16_t(l.gauge_y + ROW_H * (i + 1)), t[0].fmt, LIM_DIGITS, int8_t(t[0].decimals),
                 -LIM_TOP, LIM_TOP, cfg_arfrm_lim_step(t[0].decimals));
  }
  at = cfg_arfrm_put_bug_tbl(at, l.bug_x, 130, &d->bugs_tbl, bug_row_fill);
  at = put_num(at, l.col2_val_x, 438, 0, 5, 0, 61.0f, 457.2f, 100.0f);
  at = put_num(at, l.col2_val_x, 468, 14, 3, 0, 25.7f, 51.44f, 10.0f);
  // Three of the four texts are offered, so "unknown" cannot be picked.
  at = put_list(at, l.col2_val_x, 498, 100, 3, VS_RANGES);
  at = put_num(at, l.col2_val_x, 566, 18, 6, l.fuel_dec, 0.0f, 3785.41f, 1.0f);
  at = put_num(at, l.col2_val_x, 596, 18, 6, l.fuel_dec, 0.0f, 3785.41f, 1.0f);
  at = put_num(at, l.col2_val_x, 626, 18, 6, 0, l.cntr_min, 3785.41f, 1.0f);
  at = cfg_arfrm_put_vert(at, l.nav_val_x, l.nav_val_y, &d->vert, &d->v.nav_vert);
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, sizeof end);
}

flt_fld* lim_fld(cfg_arfrm_lim_data* d, uint32_t i) { return reinterpret_cast<flt_fld*>(d->fields + d->lim_at[i]); }

// The limit fields for the chosen gauge: its format, decimals and step, and each range from the
// neighbouring limits.
void set_limits(cfg_arfrm_lim_data* d) {
  uint32_t n = 0;
  const cfg_arfrm_lim_gauge& g = table_of(d, &n)[d->gauge];
  for (uint32_t i = 0; i < CFG_ARFRM_LIMITS; ++i) {
    flt_fld* f = lim_fld(d, i);
    float lo = 0.0f, hi = 0.0f;
    cfg_arfrm_lim_range(d->slot[d->gauge], i, g.floor, &lo, &hi);
    const uint16_t fmt = g.fmt;
    const int8_t dec = int8_t(g.decimals);
    const float step = cfg_arfrm_lim_step(g.decimals);
    // These offsets hold only while the base is the first member of the range descriptor and that
    // descriptor is the first member of flt_fld.
    memcpy(reinterpret_cast<uint8_t*>(f) + offsetof(cdp_fld_int_desc, fmt), &fmt, 2);
    memcpy(reinterpret_cast<uint8_t*>(f) + offsetof(cdp_fld_int_desc, decimals), &dec, 1);
    memcpy(reinterpret_cast<uint8_t*>(f) + offsetof(cdp_fld_flt_rng_desc, min), &lo, 4);
    memcpy(reinterpret_cast<uint8_t*>(f) + offsetof(cdp_fld_flt_rng_desc, max), &hi, 4);
    memcpy(reinterpret_cast<uint8_t*>(f) + offsetof(cdp_fld_flt_rng_desc, step), &step, 4);
  }
}

void point_fields(cdp_page_inst* p, cfg_arfrm_lim_data* d) {
  p->fld_state[F_OVSPD] = &d->v.ovspd;
  p->fld_state[F_TACH_MIN] = &d->v.tach_min;
  p->fld_state[F_TACH_ONE] = &d->v.tach_one;
  p->fld_state[F_GAUGE] = &d->gauge;
  // The limit fields edit the chosen gauge's slot directly. If these pointers were not set again
  // after d->gauge changes, a turn of the knob would alter the gauge chosen before.
  for (uint32_t i = 0; i < CFG_ARFRM_LIMITS; ++i) p->fld_state[F_LIM0 + i] = &d->slot[d->gauge][LIM_REC[i]];
  p->fld_state[F_BUG] = &d->bugs_tbl.st;
  p->fld_state[F_ALT_RNG] = &d->v.alt_rng;
  p->fld_state[F_AS_RNG] = &d->v.as_rng;
  p->fld_state[F_VS_RNG] = &d->v.vs_item;
  p->fld_state[F_FUEL_LEFT] = &d->v.fuel[0];
  p->fld_state[F_FUEL_RGHT] = &d->v.fuel[1];
  p->fld_state[F_FUEL_CNTR] = &d->v.fuel[2];
  p->fld_state[F_NAV_VERT] = &d->vert.st;
  // The exceptions come after this loop, which would otherwise undo them.
  for (uint32_t f = 0; f < F_COUNT; ++f) p->fld_flags[f] = FLAG_EDIT;
  if (!LAYOUT[d->variant].tach) p->fld_flags[F_TACH_MIN] = p->fld_flags[F_TACH_ONE] = FLAG_HIDDEN;
  if (d->bugs.n == 0) p->fld_flags[F_BUG] = FLAG_HIDDEN;   // no bug to show or edit
  // A range stored as unknown is shown without the edit flag.
  if (d->v.vs_item >= CFG_ARFRM_VS_UNKNOWN) p->fld_flags[F_VS_RNG] = FLAG_SHOWN;
}

// ---- drawing ----

void draw_static(cdp_ctx* ctx, const cfg_arfrm_lim_data* d) {
  const layout& l = LAYOUT[d->variant];
  const int16_t lx = int16_t(l.box_x + 8), cx = int16_t(l.col2_box_x + 8);
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "AIRFRAME CONFIGURATION", 0);
  cfg_pg_draw_box(ctx, l.box_x, 32, 531, 44, "IDENTIFICATION");
  cfg_pg_draw_text(ctx, lx, 62, LBL_STYLE, "AIRCRAFT", 0);
  static const char* const ENG[6] = {"ENGINE TYPE",           "NUM ENGINES",        "NUM CYLINDERS",
                                     "OVERSPEED WARNING RPM", "MIN TACH TIMER RPM", "TACH TIMER 1:1 RPM"};
  // The last two labels are the tach timer rows; without them the box below is 60 shorter.
  const int16_t eng_rows = l.tach ? 6 : 4;
  cfg_pg_draw_box(ctx, l.box_x, 100, 256, int16_t(l.tach ? 194 : 134), "ENGINE");
  for (int16_t i = 0; i < eng_rows; ++i) cfg_pg_draw_text(ctx, lx, int16_t(130 + ROW_H * i), LBL_STYLE, ENG[i], 0);
  cfg_pg_draw_box(ctx, l.box_x, int16_t(l.gauge_y - 30), 256, 284, "GAUGES");
  cfg_pg_draw_text(ctx, lx, l.gauge_y, LBL_STYLE, "GAUGE", 0);
  for (int16_t i = 0; i < int16_t(CFG_ARFRM_LIMITS); ++i)
    cfg_pg_draw_text(ctx, lx, int16_t(l.gauge_y + ROW_H * (i + 1)), LBL_STYLE, LIM_LABELS[i], 0);
  cfg_pg_draw_box(ctx, l.col2_box_x, 100, 256, 284, "AIRSPEEDS");
  cfg_pg_draw_box(ctx, l.col2_box_x, 408, 256, 104, "PFD");
  static const char* const PFD[3] = {"ALT TAPE RANGE", "IAS TAPE RANGE", "VS TAPE RANGE"};
  for (int16_t i = 0; i < 3; ++i) cfg_pg_draw_text(ctx, cx, int16_t(438 + ROW_H * i), LBL_STYLE, PFD[i], 0);
  cfg_pg_draw_box(ctx, l.col2_box_x, 536, 256, 134, "FUEL");
  static const char* const FUEL[4] = {"LEFT TANK USEABLE", "RIGHT TANK USEABLE", "CNTR TANK USEABLE", "TYPE"};
  for (int16_t i = 0; i < 4; ++i) cfg_pg_draw_text(ctx, cx, int16_t(566 + ROW_H * i), LBL_STYLE, FUEL[i], 0);
  cfg_pg_draw_box(ctx, l.nav_box_x, l.nav_box_y, 256, 74, "NAVIGATION CENTER OFFSET");
  cfg_pg_draw_text(ctx, int16_t(l.nav_box_x + 8), int16_t(l.nav_box_y + 30), LBL_STYLE, "VERTICAL", 0);
}

// These values are plain text and not fields, so the cursor cannot reach them. An engine or fuel
// code past its table is drawn as the table's first name, which keeps the lookup inside the array.
void draw_values(cdp_ctx* ctx, cfg_arfrm_lim_data* d) {
  const layout& l = LAYOUT[d->variant];
  char buf[16];
  cfg_pg_draw_text(ctx, l.name_x, 62, VAL_STYLE, d->v.name, 300);
  cfg_pg_draw_text(ctx, l.val_x, 130, VAL_STYLE, ENG_TYPES[d->v.eng_type < 3 ? d->v.eng_type : 0], 140);
  snprintf(buf, sizeof buf, "%d", int(d->v.num_eng));
  cfg_pg_draw_text(ctx, l.val_x, 160, VAL_STYLE, buf, 60);
  snprintf(buf, sizeof buf, "%d", int(d->v.num_cyl));
  cfg_pg_draw_text(ctx, l.val_x, 190, VAL_STYLE, buf, 60);
  cfg_pg_draw_text(ctx, l.col2_val_x, 656, VAL_STYLE, FUEL_TYPES[d->v.fuel_type < 4 ? d->v.fuel_type : 0], 100);
}

void draw(cdp_ctx* ctx, cfg_arfrm_lim_data* d) {
  cdp_page_inst* p = ctx->cur;
  // With another page on top nothing is painted, and a pending full_fill stays set for a later
  // draw.
  if (ctx->top != p) return;
  if (p->full_fill) {
    draw_static(ctx, d);
    p->full_fill = 0;
  }
  // Ranges, pointers and flags must be current before the field list is drawn, because the key or
  // choice just handled may have changed the gauge or a limit.
  set_limits(d);
  point_fields(p, d);
  draw_values(ctx, d);
  // key also calls draw, and ctx->msg is then the key message. The field list gets an update
  // message made here instead.
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->cnvs.dirty = 1;
}

// ---- the handlers ----

// Only a reciprocating engine has these pages: another stored type is set back.
void force_reciprocating() {
  // Under the in-air lockout nothing is written; the stored type stays and draw_values shows it.
  if (cfg_arfrm_cached_byte(CFG_ARFRM_TAG_ENG_TYPE, 0) == 0 || cdp_cnfg_is_in_air_lockout()) return;
  const uint8_t zero = 0;
  cfg_arfrm_write(CFG_ARFRM_TAG_ENG_TYPE, &zero, 1);
  reload();
}

// The order of steps matters: the variant picks the table for read_slots and build_fields, the
// engine type is set back before cfg_arfrm_read_vals, and the bugs are read before their count is
// used for the table and the flags.
void open(cdp_ctx* ctx, uint8_t variant) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_arfrm_lim_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_arfrm_lim_data), F_COUNT));
  if (!d) return;
  // Zeroing also selects the first gauge.
  memset(d, 0, sizeof *d);
  d->variant = variant;
  force_reciprocating();
  read_slots(d);
  cfg_arfrm_read_vals(&d->v);
  cfg_arfrm_read_bugs(&d->bugs, 12);
  build_fields(d);
  cfg_row_list_reset(&d->bugs_tbl, d->bugs.n);
  cdp_fld_utl_reg_flds(p, d->fields);
  p->fld_sel = CDP_FLD_NONE;
  set_limits(d);
  point_fields(p, d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  cfg_row_list_open(ctx, F_BUG);
  cfg_arfrm_open_strip(ctx, LAYOUT[variant].tach);
  // Makes the first draw paint the boxes and labels too, not just the values.
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Every gauge of the table from its slot to each of its records.
void write_limits(cfg_arfrm_lim_data* d) {
  uint32_t n = 0;
  const cfg_arfrm_lim_gauge* t = table_of(d, &n);
  // Gauges are written whether changed or not. For OIL PRES in variant C that means tags 6038 and
  // 6039; for FUEL QUANTITY just 6048, as its second tag is 0.
  for (uint32_t g = 0; g < n; ++g)
    for (uint16_t tag : t[g].written)
      if (tag) cfg_arfrm_write(tag, d->slot[g], CFG_ARFRM_LIM_REC);
}

// The limit of field f held between its neighbours: the field rounds a turned value to its step
// after stopping it at the range, and a neighbour off the step's grid would be passed.
void hold_within_neighbours(cfg_arfrm_lim_data* d, uint8_t f) {
  if (f < F_LIM0 || f >= F_BUG) return;
  const uint32_t i = f - F_LIM0;
  uint32_t n = 0;
  const cfg_arfrm_lim_gauge& g = table_of(d, &n)[d->gauge];
  float lo = 0.0f, hi = 0.0f;
  cfg_arfrm_lim_range(d->slot[d->gauge], i, g.floor, &lo, &hi);
  float& v = d->slot[d->gauge][LIM_REC[i]];
  // Example: with one decimal and the upper neighbour at 24.75, a value rounded to 24.8 goes back
  // to 24.75. The lower bound is tested last, so it wins if the stored limits are out of order.
  if (v > hi) v = hi;
  if (v < lo) v = lo;
}

// Stores the field just turned. The gauge selector has nothing to store, the VS range is stored by
// choice and the vertical offset by key, so those three return without a reload.
void store_knob(cfg_arfrm_lim_data* d, uint8_t f) {
  switch (f) {
    case F_OVSPD: cfg_arfrm_write(TAG_OVSPD, &d->v.ovspd, 4); break;
    case F_TACH_MIN: cfg_arfrm_write(TAG_TACH_MIN, &d->v.tach_min, 4); break;
    case F_TACH_ONE: cfg_arfrm_write(TAG_TACH_ONE, &d->v.tach_one, 4); break;
    // key has already copied the table's cursor to bugs.row by the time this runs.
    case F_BUG: cfg_arfrm_write_bug(&d->bugs); break;
    case F_ALT_RNG: cfg_arfrm_write(TAG_ALT_RNG, &d->v.alt_rng, 4); break;
    case F_AS_RNG: cfg_arfrm_write(TAG_AS_RNG, &d->v.as_rng, 4); break;
    case F_FUEL_LEFT: cfg_arfrm_write(TAG_FUEL_LEFT, &d->v.fuel[0], 4); break;
    case F_FUEL_RGHT: cfg_arfrm_write(TAG_FUEL_RGHT, &d->v.fuel[1], 4); break;
    case F_FUEL_CNTR: cfg_arfrm_write(TAG_FUEL_CNTR, &d->v.fuel[2], 4); break;
    default:
      if (f >= F_LIM0 && f < F_BUG) write_limits(d);
      else return;
  }
  reload();
}

// Keeps the bug list's row in step with the table's cursor; a negative cursor counts as row 0.
void take_bug_row(cfg_arfrm_lim_data* d) {
  const int32_t b = cfg_row_list_crsr(&d->bugs_tbl);
  d->bugs.row = uint16_t(b < 0 ? 0 : b);
}

void key(cdp_ctx* ctx, cfg_arfrm_lim_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t k = key_code(ctx->msg);
  // Read before the field handler runs, because the key may move the cursor and the rest concerns
  // the field the key was meant for.
  const uint8_t sel = p->fld_sel;
  const bool editing = sel != CDP_FLD_NONE && cdp_fld_edit_pos(ctx) != CDP_FLD_NOT_EDITING;
  // CLR steps back through the speed bugs where no value is being typed (ENT and the knobs move
  // the row inside the table).
  if (sel == F_BUG && !editing && k == CDP_KEY_CLR && cfg_row_list_step(&d->bugs_tbl, -1)) {
    take_bug_row(d);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    draw(ctx, d);
    return;
  }
  const uint8_t r = cdp_pg_fld_key_hndlr(ctx);
  // Must come before store_knob, so that a turned bug is stored for the row the cursor is on now.
  take_bug_row(d);
  if (sel == CDP_FLD_NONE) return;
  // The vertical offset is stored once, when ENT accepts it; the knob fields below are stored at
  // each accepted turn.
  if (k == CDP_KEY_ENT && r == CDP_FLD_ENTERED && sel == F_NAV_VERT) {
    cfg_arfrm_write(TAG_NAV_VERT, &d->v.nav_vert, 4);
    reload();
  } else if (k == CDP_KEY_FMS_VAL && r == CDP_FLD_ENTERED) {
    // Done first, so that a limit beyond its neighbour does not reach the records.
    hold_within_neighbours(d, sel);
    store_knob(d, sel);
  }
  draw(ctx, d);
}

void choice(cdp_ctx* ctx, cfg_arfrm_lim_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint8_t sel = p->fld_sel;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (sel == CDP_FLD_NONE) return;   // the cursor was removed in the air
  if (sel != F_GAUGE && sel != F_VS_RNG) {
    UTL_rpt_err(SRC, __LINE__, 0, "list result for another field");
    return;
  }
  // Kept because the field code puts the picked index into d->gauge itself; an index past the
  // table is undone with this copy.
  const uint16_t gauge = d->gauge;
  cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  uint32_t n = 0;
  table_of(d, &n);
  if (sel == F_GAUGE) {
    if (d->gauge >= n) d->gauge = gauge;
  } else if (d->v.vs_item < CFG_ARFRM_VS_UNKNOWN) {
    const uint8_t v = uint8_t(d->v.vs_item);
    cfg_arfrm_write(TAG_VS_RNG, &v, 1);
    reload();
    // Remembers the stored range, which the branch below restores when the pick is not a known
    // range.
    d->v.vs_rng = v;
  } else {
    d->v.vs_item = d->v.vs_rng;
  }
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
}

void hndlr(cdp_ctx* ctx, uint8_t variant) {
  const uint16_t op = ctx->msg->op;
  // Answered before the page check, as it needs no current page.
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) {
    // Must come before data_of, since the page data is allocated in open.
    open(ctx, variant);
    return;
  }
  cfg_arfrm_lim_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE:
      cfg_arfrm_skey_update(ctx, LAYOUT[d->variant].tach);
      draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY: key(ctx, d); break;
    case OP_CHOICE: choice(ctx, d); break;
    case CDP_OP_SKEY_PRESS: cfg_arfrm_skey(ctx); break;
    case CDP_OP_CLOSE: cfg_arfrm_close(ctx); break;
    default: break;
  }
}

}  // namespace

extern "C" {

// A variant out of range gets the table of B. count may be null when just the rows are wanted.
const cfg_arfrm_lim_gauge* cfg_arfrm_lim_table(uint8_t variant, uint32_t* count) {
  struct tbl {
    const cfg_arfrm_lim_gauge* rows;
    uint32_t n;
  };
  static const tbl TABLES[CFG_ARFRM_VARS] = {
      {GAUGES_A, sizeof GAUGES_A / sizeof GAUGES_A[0]},   {GAUGES_A2, sizeof GAUGES_A2 / sizeof GAUGES_A2[0]},
      {GAUGES_B, sizeof GAUGES_B / sizeof GAUGES_B[0]},   {GAUGES_C, sizeof GAUGES_C / sizeof GAUGES_C[0]},
      {GAUGES_D, sizeof GAUGES_D / sizeof GAUGES_D[0]},
  };
  const tbl& t = TABLES[variant < CFG_ARFRM_VARS ? variant : uint8_t(CFG_ARFRM_VAR_B)];
  if (count) *count = t.n;
  return t.rows;
}

// Row 7 (MAX) gives 1. An index out of range gives 0, which is also the answer for MIN.
uint32_t cfg_arfrm_lim_rec_index(uint32_t i) { return i < CFG_ARFRM_LIMITS ? LIM_REC[i] : 0; }

// Example: with MIN 0, WARNING MIN 10, CAUTION MIN 20, WARNING MAX 90 and MAX 100, row 1 may move
// from 0 to 20 and row 7 from 90 to 1000000. The floor matters for MIN alone.
void cfg_arfrm_lim_range(const float slot[CFG_ARFRM_LIMITS], uint32_t i, float floor, float* lo, float* hi) {
  *lo = i == 0 ? floor : slot[LIM_REC[i - 1]];
  *hi = i + 1 >= CFG_ARFRM_LIMITS ? LIM_TOP : slot[LIM_REC[i + 1]];
}

// No decimals gives 1 and one decimal gives 0.1, so a step changes the last digit shown.
float cfg_arfrm_lim_step(uint8_t decimals) { return std::pow(10.0f, -float(decimals)); }

// Each variant has its own entry point. The number passed is used when the page opens; after that
// d->variant decides.
void cdp_pg_cnfg_arfrm_lim_a_hndlr(cdp_ctx* ctx) { hndlr(ctx, CFG_ARFRM_VAR_A); }
void cdp_pg_cnfg_arfrm_lim_a2_hndlr(cdp_ctx* ctx) { hndlr(ctx, CFG_ARFRM_VAR_A2); }
void cdp_pg_cnfg_arfrm_lim_b_hndlr(cdp_ctx* ctx) { hndlr(ctx, CFG_ARFRM_VAR_B); }
void cdp_pg_cnfg_arfrm_lim_c_hndlr(cdp_ctx* ctx) { hndlr(ctx, CFG_ARFRM_VAR_C); }
void cdp_pg_cnfg_arfrm_lim_d_hndlr(cdp_ctx* ctx) { hndlr(ctx, CFG_ARFRM_VAR_D); }

}  // extern "C"
