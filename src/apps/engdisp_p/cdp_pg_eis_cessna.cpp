// The Cessna engine strips' family, whose members are the 172R/S, 182T, 206H, T182T and T206H
// pages: the dials always drawn; the main view with the fuel flow, oil, cylinder-head,
// exhaust-gas or turbine-inlet, vacuum and fuel quantity bars, the engine hours and the electrical
// boxes; the lean view with the cylinder columns, the shown cylinders' boxes and lean assist; the
// system view with the oil and fuel boxes and the fuel calculations. Limits may follow pressure
// altitude; the battery currents are filtered and held steady near their limits; a gauge that
// newly enters its zone outside the main view asks the display with the engine softkeys for the
// engine view.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "cdp_eis_page.h"
#include "cdp_cnvs_utl.h"
#include "cdp_cnvt.h"
#include "cdp_fld_num.h"
#include "cdp_fld_pal.h"
#include "cdp_fld_struct.h"
#include "cdp_pg_eis_cessna_page.h"
#include "cdp_utl_gauge_cyl.h"
#include "cdp_utl_gauge_types.h"
#include "engdisp_p.h"
#include "engdisp_p_pages.h"
#include "fuel_plan.h"
#include "iop_air_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_eis_intf.h"
#include "iop_zok_intf.h"
#include "sys_usr.h"
#include "usr_prof.h"
#include "utl_iir_fltr.h"
#include "gfx.h"
#include "utl_val_rdr.h"

namespace {

const char SRC[] = "cdp_pg_eis_cessna.cpp";

// The IN_ values are analogue input numbers passed to read_in; the TAG_ values name configuration
// entries and the CLR_ values are codes for cdp_fld_pal. VIEW_MAIN to VIEW_SYSTEM index the bg and
// view arrays directly, so they have to stay 0, 1 and 2.
enum : uint32_t {
  CYLS = CES_CYLS,
  IN_CHT0 = 8,
  IN_EGT0 = 14,
  IN_ENG2_CHT0 = 33,
  IN_ENG2_EGT0 = 39,
  IN_MAP = 24,
  IN_TIT = 31,
  TAG_MAP = 6032,
  TAG_TIT = 6075,
  IN_BATT_M = 3,
  IN_OP = 28,
  IN_OT = 29,
  IN_RPM = 30,
  IN_VAC = 32,
  IN_BATT_S = 86,
  TAG_BATT_AMP = 6019,
  TAG_CHT = 6020,
  TAG_EGT = 6022,
  TAG_FF = 6024,
  TAG_OP = 6038,
  TAG_OT = 6040,
  TAG_TACH = 6042,
  TAG_FQ_WING = 6048,
  TAG_CPTY_LEFT = 6045,
  TAG_CPTY_RGHT = 6046,
  TAG_PBUS_VLT = 6051,
  TAG_VAC = 6053,
  TXT_FFLOW = 1615,
  TXT_NONE = 0x8000,
  TXT_DELTA_PEAK = 1123,
  SYS_MODE_CNFG = 2,
  ARFRM_172S = 0x0E,
  CLR_BLACK = 1,
  CLR_GREEN = 4,
  CLR_RED = 8,
  CLR_YELLOW = 11,
  CLR_WHITE = 15,
  VIEW_MAIN = 0,
  VIEW_LEAN = 1,
  VIEW_SYSTEM = 2,
  PAGE_W = 151,
  PAGE_H = 686,
  DELTA_LBL = 3,   // the delta-peak label and value: entries 3 and 4 of the lean view
  DELTA_VAL = 4,
};

// PEAK_DROP is compared with a strict "greater than": a fall of exactly 4 does not yet count as a
// peak.
constexpr float TEMP_STEP = 5, BATT_M_STEP = 0.5f, FUEL_USED_MAX = 378.16266f, PEAK_DROP = 4;
// The scales go with integer filter values: cdp_eis_scaled takes the float reading with its scale
// and yields an int32. The seeds in open and the readings in update must use the same scale for
// the same filter, or the first outputs would be off by the ratio of the two.
constexpr float FF_SCALE = 100000, BATT_SCALE = 100, FILTER_TAU = 1.0f, FILTER_DT = 0.125f;
constexpr float HRS_PER_S = 1.0f / 3600;
// The 172S's engine-speed limit by pressure altitude (m), with bands between that keep it.
constexpr float ALT_4700_FT = 1432.5774f, ALT_5300_FT = 1615.4596f, ALT_9700_FT = 2956.596f, ALT_10300_FT = 3139.478f;
constexpr float RPM_LOW = 2500, RPM_MID = 2600, RPM_HIGH = 2700;
// The T182T's manifold-pressure limit by pressure altitude.
constexpr float ALT_14700_FT = 4480.6143f, ALT_15300_FT = 4663.4966f, MAP_28_INHG = 94818.83f, MAP_27_INHG = 91432.44f;
// The turbocharged pages' marks: the manifold-pressure mark at 25 inHg from radius 63 to 73 round
// the dial centre, and the fuel-flow bar's scale from x 11 over 126 pixels.
constexpr float MAP_25_INHG = 84659.67f, MARK_R0 = 63, MARK_R1 = 73, DIAL_CX = 73, DIAL_CY = 77;
constexpr int16_t FF_BAR_X = 11, FF_BAR_W = 126;

// The descriptors of the page's gauges.
constexpr cdp_utl_gauge_desc gd(uint32_t type, uint32_t flags, int16_t w, int16_t h, uint8_t ticks, uint8_t qty) {
  return {type, flags, w, h, ticks, qty, 0};
}
constexpr cdp_utl_gauge_desc D_OP = gd(CDP_GAUGE_LIN, 0x2000, 127, 13, 5, 8);
constexpr cdp_utl_gauge_desc D_OT = gd(CDP_GAUGE_LIN, 0x8000, 127, 13, 6, 7);
constexpr cdp_utl_gauge_desc D_CHT_HOT = gd(CDP_GAUGE_LIN, 0x8100, 127, 13, 3, 6);
constexpr cdp_utl_gauge_desc D_TIT = gd(CDP_GAUGE_LIN, 0x8000, 127, 13, 3, 18);
constexpr cdp_utl_gauge_desc D_TIT_BAR = gd(CDP_GAUGE_LIN, 0x80, 127, 13, 3, 18);
constexpr cdp_utl_gauge_desc D_VAC = gd(CDP_GAUGE_LIN, 0x0, 127, 13, 3, 17);
constexpr cdp_utl_gauge_desc D_BUS = gd(CDP_GAUGE_DGTL, 0x1888, 127, 28, 0, 12);
constexpr cdp_utl_gauge_desc D_BATT_M = gd(CDP_GAUGE_DGTL, 0x18880, 127, 28, 0, 10);
constexpr cdp_utl_gauge_desc D_BATT_S = gd(CDP_GAUGE_DGTL, 0x10880, 127, 28, 0, 10);
constexpr cdp_utl_gauge_desc D_BATT_SEL = gd(CDP_GAUGE_DGTL, 0x1088, 127, 28, 0, 10);
constexpr cdp_utl_gauge_desc D_EGT_BOX = gd(CDP_GAUGE_DGTL, 0x9800, 127, 28, 0, 5);
constexpr cdp_utl_gauge_desc D_CHT_BOX = gd(CDP_GAUGE_DGTL, 0x9800, 127, 28, 0, 6);
constexpr cdp_utl_gauge_desc D_OP_BOX = gd(CDP_GAUGE_DGTL, 0x3800, 127, 13, 0, 8);
constexpr cdp_utl_gauge_desc D_OT_BOX = gd(CDP_GAUGE_DGTL, 0x9800, 127, 13, 0, 7);
constexpr cdp_utl_gauge_desc D_FF_ZONE = gd(CDP_GAUGE_LIN, 0, 127, 13, 0, 2);
constexpr cdp_utl_gauge_cyl_desc D_CHT_COL = {CDP_GAUGE_CYL, 0x858F, 0x16008000, 127, 6, 0x0C, {6, 0, 0}};

// The member's own descriptors.
struct member_descs {
  // The descriptors that differ between members; those shared by the whole family are the
  // constants above. fq and fq1 both draw the CES_G_FQ record, with different flags for different
  // views.
  cdp_utl_gauge_desc rpm, map, ff, ff_box, egt_hot, fq, fq1, tit_box;
  cdp_utl_gauge_cyl_desc egt_col;
};
// Depends on nothing but the member's fields, so build_lists, update and watch_zones each build
// their own copy and still work with identical descriptors.
member_descs descs_of(const cessna_member* m) {
  return {gd(CDP_GAUGE_DIAL, m->rpm_flags, 127, 127, 2, 0),
          gd(CDP_GAUGE_DIAL, m->map_flags, 127, 127, 2, 1),
          gd(CDP_GAUGE_LIN, m->ff_flags, 127, 13, m->ff_ticks, 2),
          gd(CDP_GAUGE_DGTL, m->ff_box_flags, 127, 28, m->ff_ticks, 2),
          gd(CDP_GAUGE_LIN, 0x8160, 127, 13, m->egt_ticks, 5),
          gd(CDP_GAUGE_LIN, 0x1148, 127, 28, m->fq_ticks, 4),
          gd(CDP_GAUGE_LIN, m->fq1_flags, 127, 28, m->fq_ticks, 4),
          gd(CDP_GAUGE_DGTL, 0x9800, 127, 28, m->tit_box_ticks, 18),
          {CDP_GAUGE_CYL, 0x858F, m->turbo ? 0x12008000u : 0x1A008000u, 127, 6, 0x10, {5, 0, 0}}};
}
constexpr cdp_fld_num_desc D_HRS = {0x46, 0x918F, 0x0305, 0x06, 0x01, 0x3C, {}};
constexpr cdp_fld_num_desc D_DELTA = {0x46, 0x518F, 0x104F, 0x05, 0x00, 0, {}};
constexpr cdp_fld_num_desc D_USED = {0x46, 0x518F, 0x1212, 0x05, 0x01, 0, {}};
constexpr cdp_fld_num_desc D_REM = {0x46, 0x518F, 0x1212, 0x05, 0x00, 0, {}};
constexpr cdp_fld_wndw_desc D_BG = {0x32, 0x0C, {}};
constexpr cdp_fld_box_desc D_FRAME = {0x4C, PAGE_W + 1, PAGE_H + 2, 0x098F, {}};
constexpr cdp_fld_box_desc D_HEADING = {0x4C, 127, 15, 0x1CE, {}};
#pragma pack(push, 1)
struct label_desc {
  uint32_t type, style;
  int16_t box_w, max_len;
};
#pragma pack(pop)
constexpr label_desc lbl(uint32_t style) { return {0x54, style, 0, 0}; }
constexpr uint32_t STYLE_SCALE = 0x858F, STYLE_LEFT = 0x098F, STYLE_RIGHT = 0x498F, STYLE_CTR = 0x898F;
constexpr uint32_t LBL_TYPE_ID = 0x56;

// A label of the backgrounds: its text, style and place.
struct label {
  const char* text;
  uint32_t style;
  int16_t x, y;
};

// A watched gauge value and the zone from which it counts (2: caution or warning, 3: warning).
struct watch {
  // gauge indexes cessna_data::g and value picks the reading inside that record: for CES_G_FQ, 0
  // is the left tank and 1 the right.
  uint32_t gauge, value;
  uint8_t zone;
};
// A gauge added here also needs a case in desc_of, whose default hands out the S battery's
// descriptor.
const watch WATCH_COMMON[] = {{CES_G_RPM, 0, 3}, {CES_G_OP, 0, 3},  {CES_G_OT, 0, 3},       {CES_G_FQ, 0, 2},
                              {CES_G_FQ, 1, 2},  {CES_G_BUS, 0, 3}, {CES_G_BUS, 1, 3},      {CES_G_BATT_M, 0, 2},
                              {CES_G_BATT_S, 0, 2}};
const watch WATCH_CHT = {CES_G_CHT_HOT, 0, 3}, WATCH_MAP = {CES_G_MAP, 0, 3}, WATCH_TIT = {CES_G_TIT, 0, 3};
constexpr uint32_t COMMON_CNT = sizeof WATCH_COMMON / sizeof WATCH_COMMON[0];

// The member's watch list into out (at most CES_WATCH_MAX); its length.
uint32_t watch_list(const cessna_member* m, watch* out) {
  // The position in the list is also the index into in_zone, so the order must not change while a
  // page is open. It depends on the member alone: a turbocharged six-cylinder member gets 1 + 9 +
  // 2 = 12 rows with the manifold pressure first, a plain four-cylinder one gets the 9 common
  // rows.
  uint32_t n = 0;
  if (m->turbo) out[n++] = WATCH_MAP;
  for (const watch& w : WATCH_COMMON) out[n++] = w;
  if (m->cyls > 4) out[n++] = WATCH_CHT;
  if (m->turbo) out[n++] = WATCH_TIT;
  return n;
}
// The 3 stands for the optional rows watch_list may add: manifold pressure, cylinder head and
// turbine inlet. Another optional row has to be counted here too.
static_assert(COMMON_CNT + 3 <= CES_WATCH_MAX);

// Null for a missing page and also for a page whose data was never allocated, so callers need one
// test for both.
cessna_data* data_of(const cdp_page_inst* p) { return p ? static_cast<cessna_data*>(p->data) : nullptr; }

float read_in(uint32_t in) { return iop_zok_get_anlg_in_or_inv(in); }
// A false return discards whatever the call left in v, so a failed reading reaches the gauges as
// the invalid marker.
float read_eis(bool (*fn)(float*)) {
  float v = CDP_EIS_INVALID;
  return fn(&v) ? v : CDP_EIS_INVALID;
}

// Covers the gauges named in the watch tables; any other index falls through to the S battery.
const cdp_utl_gauge_desc* desc_of(const member_descs& md, uint32_t gauge) {
  switch (gauge) {
    case CES_G_RPM: return &md.rpm;
    case CES_G_MAP: return &md.map;
    case CES_G_OP: return &D_OP;
    case CES_G_OT: return &D_OT;
    case CES_G_FQ: return &md.fq;
    case CES_G_BUS: return &D_BUS;
    case CES_G_BATT_M: return &D_BATT_M;
    case CES_G_CHT_HOT: return &D_CHT_HOT;
    case CES_G_TIT: return &D_TIT;
    default: return &D_BATT_S;
  }
}

// ---- gauge records ----

void load_limits(cessna_data* d) {
  // Runs at opening and again on each pass of the test pattern. It reads d->m, so the member must
  // be set first, and it puts every norm_end back to its configured value, including those that
  // follow_altitude has moved.
  cdp_utl_gauge_rec* g = d->g;
  const struct {
    uint32_t gauge, tag;
  } rows[] = {{CES_G_RPM, TAG_TACH},        {CES_G_FF, TAG_FF},         {CES_G_OP, TAG_OP},
              {CES_G_OT, TAG_OT},           {CES_G_EGT_HOT, TAG_EGT},   {CES_G_VAC, TAG_VAC},
              {CES_G_FQ, TAG_FQ_WING},      {CES_G_BUS, TAG_PBUS_VLT},  {CES_G_BATT_M, TAG_BATT_AMP},
              {CES_G_BATT_S, TAG_BATT_AMP}, {CES_G_BATT_SEL, TAG_BATT_AMP}, {CES_G_EGT_BOX, TAG_EGT},
              {CES_G_CHT_BOX, TAG_CHT},     {CES_G_MAP, TAG_MAP},       {CES_G_CHT_HOT, TAG_CHT},
              {CES_G_TIT, TAG_TIT}};
  // Several records share one tag: the three battery gauges all take TAG_BATT_AMP, and the
  // hottest-cylinder bar and the box of each temperature take the same limits. Adjustments to
  // single records have to follow this loop, which would overwrite them.
  for (const auto& r : rows) cdp_eis_limits(r.tag, &g[r.gauge]);
  g[CES_G_BATT_M].lo_caut_end = -1.0f;   // the configured value is not used for the M battery
  for (uint32_t i : {CES_G_OT, CES_G_EGT_HOT, CES_G_EGT_BOX, CES_G_CHT_BOX, CES_G_CHT_HOT, CES_G_TIT}) g[i].step = TEMP_STEP;
  g[CES_G_BATT_M].step = BATT_M_STEP;
  // The blanket default comes first; the fuel-flow label is set after it and would otherwise be
  // lost.
  for (cdp_utl_gauge_rec& r : d->g) r.label_txt = TXT_NONE;
  g[CES_G_FF].label_txt = TXT_FFLOW;
  g[CES_G_FQ].name[0][0] = 'L';
  g[CES_G_FQ].name[1][0] = 'R';
  cdp_utl_gauge_rec egt = {}, cht = {};
  cdp_eis_limits(TAG_EGT, &egt);
  cdp_eis_limits(TAG_CHT, &cht);
  // With egt_from_safe the columns start at lo_caut_end, and both thresholds are put at the top of
  // the scale. Otherwise the columns span the full configured range with caution from norm_end and
  // warning from hi_caut_end.
  if (d->m->egt_from_safe) {
    d->egt_rec.min = egt.lo_caut_end;
    d->egt_rec.caut = d->egt_rec.warn = egt.max;
  } else {
    d->egt_rec.min = egt.min;
    d->egt_rec.caut = egt.norm_end;
    d->egt_rec.warn = egt.hi_caut_end;
  }
  d->egt_rec.max = egt.max;
  d->cht_rec.min = cht.lo_caut_end;
  d->cht_rec.max = cht.max;
  d->cht_rec.caut = cht.norm_end;
  d->cht_rec.warn = cht.hi_caut_end;
}

// The record stores pointers into cessna_data, not values. update_cylinders therefore just
// rewrites the arrays and the columns follow, and the data block must stay where it is while the
// page lives. The rounded columns are passed as init; the cylinder-head columns pass null for both
// peak arrays.
void init_col(cdp_utl_gauge_cyl_rec* r, uint8_t bars, const uint8_t* ok, float* vals, const float* init, const float* peak,
              const uint8_t* peak_ok, const uint8_t* sel) {
  r->groups = 1;
  r->bars = bars;
  r->valid = ok;
  r->values = vals;
  r->init = init;
  r->peak = peak;
  r->peak_valid = peak_ok;
  r->selected = sel;
}

// ---- lists ----

void add(cdp_eis_list* l, const void* desc, uint32_t size, int16_t x, int16_t y, void* state) {
  // A y of CES_NO_Y means the member does not have this item. This lets one build_lists serve the
  // whole family, but a skipped item also moves the index of every entry after it.
  if (y != CES_NO_Y) cdp_eis_list_add(l, desc, size, x, y, state);
}

void add_labels(cdp_eis_list* l, const label* rows, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    const label_desc ld = lbl(rows[i].style);
    // The cast is there because the state parameter is not const. The texts are string literals,
    // so nothing may write through this pointer.
    add(l, &ld, sizeof ld, rows[i].x, rows[i].y, const_cast<char*>(rows[i].text));
  }
}

void add_fuel_scale(cdp_eis_list* l, const cessna_member* m, int16_t y) {
  // These numbers are fixed text, while the bar takes its range from the limits under TAG_FQ_WING
  // and its ticks from fq_ticks. The three have to agree for a member, or the bar would be read
  // against the wrong scale.
  if (m->scale_30) {
    const label rows[] = {{"0", STYLE_SCALE, 10, y},  {"10", STYLE_SCALE, 41, y}, {"20", STYLE_SCALE, 73, y},
                          {"30", STYLE_SCALE, 106, y}, {"F", STYLE_SCALE, 132, y}};
    add_labels(l, rows, 5);
  } else {
    const label rows[] = {{"0", STYLE_SCALE, 10, y}, {"10", STYLE_SCALE, 52, y}, {"20", STYLE_SCALE, 94, y},
                          {"F", STYLE_SCALE, 132, y}};
    add_labels(l, rows, 4);
  }
}

void add_eng_hrs(cdp_eis_list* l, int16_t y) {
  const label rows[] = {{"ENG", STYLE_LEFT, 10, y}, {"HRS", STYLE_RIGHT, 137, y}};
  add_labels(l, rows, 2);
}

// The electrical heading and labels: the heading bar at y, the bus labels 28 and the battery
// labels 93 (95 with the 172's layout) below it.
void add_electrical_bg(cdp_eis_list* l, const cessna_member* m) {
  // The battery labels hang from the gauge row v0_batt, not from the heading. The main and system
  // views both use this function and add_electrical, so the electrical block stands in the same
  // place in both. The y values are computed, so add could not recognise CES_NO_Y in them; bg_elec
  // and v0_batt must be real positions.
  const int16_t y = m->bg_elec, bus = static_cast<int16_t>(y + 28), batt = static_cast<int16_t>(m->v0_batt - 8);
  add(l, &D_HEADING, sizeof D_HEADING, 10, y, nullptr);
  const label rows[] = {{"ELECTRICAL", STYLE_CTR, 73, static_cast<int16_t>(y + 5)},
                        {"BUS", STYLE_CTR, 73, bus},   {"M", STYLE_CTR, 25, bus},   {"E", STYLE_CTR, 122, bus},
                        {"BATT", STYLE_CTR, 73, batt}, {"M", STYLE_CTR, 25, batt},  {"S", STYLE_CTR, 122, batt}};
  add_labels(l, rows, sizeof rows / sizeof rows[0]);
}

void add_electrical(cessna_data* d, cdp_eis_list* l) {
  const cessna_member* m = d->m;
  add(l, &D_BUS, sizeof D_BUS, 10, m->v0_bus, &d->g[CES_G_BUS]);
  // The box is 127 wide, so x -103 puts its right edge at 24, by the M label at 25. The S box at x
  // -3 ends in the same way at 124, by the S label at 122.
  add(l, &D_BATT_M, sizeof D_BATT_M, -103, m->v0_batt, &d->g[CES_G_BATT_M]);
  add(l, &D_BATT_S, sizeof D_BATT_S, -3, m->v0_batt, &d->g[CES_G_BATT_S]);
  add(l, &D_BATT_SEL, sizeof D_BATT_SEL, 10, m->v0_batt, &d->g[CES_G_BATT_SEL]);
}

// Runs once, from open. The entries keep the addresses of the gauge records and number fields, so
// later passes only change those values and never rebuild a list. Backgrounds are kept apart from
// the live fields so that a blink can redraw the fields alone.
void build_lists(cessna_data* d) {
  const cessna_member* m = d->m;
  const member_descs md = descs_of(m);
  cdp_eis_list_init(&d->bg_all);
  cdp_eis_list_add(&d->bg_all, &D_BG, sizeof D_BG, 0, 0, nullptr);
  cdp_eis_list_add(&d->bg_all, &D_FRAME, sizeof D_FRAME, -1, -1, nullptr);
  for (cdp_eis_list& l : d->bg) cdp_eis_list_init(&l);
  add_fuel_scale(&d->bg[VIEW_MAIN], m, m->bg0_scale);
  if (m->bg0_hrs != CES_NO_Y) add_eng_hrs(&d->bg[VIEW_MAIN], m->bg0_hrs);
  add_electrical_bg(&d->bg[VIEW_MAIN], m);
  if (m->bg1_scale != CES_NO_Y) add_fuel_scale(&d->bg[VIEW_LEAN], m, m->bg1_scale);
  cdp_eis_list* b2 = &d->bg[VIEW_SYSTEM];
  if (m->bg2_hrs != CES_NO_Y) add_eng_hrs(b2, m->bg2_hrs);
  add(b2, &D_HEADING, sizeof D_HEADING, 10, m->bg2_heading, nullptr);
  // The title's y is computed from bg2_heading, so CES_NO_Y would not be caught there; the member
  // needs a real heading position.
  const label calc[] = {{"FUEL CALC", STYLE_CTR, 73, static_cast<int16_t>(m->bg2_heading + 5)},
                        {"GAL USED", STYLE_LEFT, 10, m->bg2_used},
                        {"GAL REM", STYLE_LEFT, 10, m->bg2_rem}};
  add_labels(b2, calc, 3);
  add_fuel_scale(b2, m, m->bg2_scale);
  add_electrical_bg(b2, m);

  cdp_eis_list_init(&d->all);
  add(&d->all, &md.map, sizeof md.map, 10, m->map_y, &d->g[CES_G_MAP]);
  add(&d->all, &md.rpm, sizeof md.rpm, 10, m->rpm_y, &d->g[CES_G_RPM]);

  cdp_eis_list* v = &d->view[VIEW_MAIN];
  cdp_eis_list_init(v);
  add(v, &md.ff, sizeof md.ff, 10, m->v0_ff, &d->g[CES_G_FF]);
  add(v, &D_OP, sizeof D_OP, 10, m->v0_op, &d->g[CES_G_OP]);
  add(v, &D_OT, sizeof D_OT, 10, m->v0_ot, &d->g[CES_G_OT]);
  add(v, &D_CHT_HOT, sizeof D_CHT_HOT, 10, m->v0_cht, &d->g[CES_G_CHT_HOT]);
  add(v, &md.egt_hot, sizeof md.egt_hot, 10, m->v0_egt, &d->g[CES_G_EGT_HOT]);
  add(v, &D_TIT, sizeof D_TIT, 10, m->v0_tit, &d->g[CES_G_TIT]);
  add(v, &D_VAC, sizeof D_VAC, 10, m->v0_vac, &d->g[CES_G_VAC]);
  add(v, &md.fq, sizeof md.fq, 10, m->v0_fq, &d->g[CES_G_FQ]);
  add(v, &D_HRS, sizeof D_HRS, 74, m->v0_hrs, &d->hrs);
  add_electrical(d, v);

  // The lean view: the delta-peak label and value are always entries 3 and 4.
  v = &d->view[VIEW_LEAN];
  cdp_eis_list_init(v);
  // draw switches the delta-peak entries by index. The fuel-flow box is entry 0 and the next two
  // entries come from either branch below, which puts the label at 3 and its value at 4. The
  // positions v1_ff and those used in the chosen branch must therefore not be CES_NO_Y, and
  // nothing may be inserted before the label.
  add(v, &md.ff_box, sizeof md.ff_box, 10, m->v1_ff, &d->g[CES_G_FF]);
  if (m->turbo) {
    add(v, &D_TIT_BAR, sizeof D_TIT_BAR, 10, m->v1_tit_bar, &d->g[CES_G_TIT]);
    add(v, &md.tit_box, sizeof md.tit_box, 10, m->v1_tit_box, &d->g[CES_G_TIT]);
  } else {
    add(v, &md.egt_col, sizeof md.egt_col, 10, m->v1_egt_col, &d->egt_rec);
    add(v, &D_EGT_BOX, sizeof D_EGT_BOX, 10, m->v1_egt_box, &d->g[CES_G_EGT_BOX]);
  }
  // Built as raw words because its state is a text number, delta_txt, whereas the labels of
  // label_desc point to a string.
  const uint32_t delta_lbl[3] = {LBL_TYPE_ID, STYLE_LEFT, 0};
  add(v, delta_lbl, sizeof delta_lbl, 10, m->v1_delta, &d->delta_txt);
  add(v, &D_DELTA, sizeof D_DELTA, 132, m->v1_delta, &d->delta);
  // The turbocharged members get their exhaust-gas columns after the delta pair, because the
  // turbine-inlet bar and box hold the two entries before it.
  if (m->turbo) {
    add(v, &md.egt_col, sizeof md.egt_col, 10, m->v1_egt_col, &d->egt_rec);
    add(v, &D_EGT_BOX, sizeof D_EGT_BOX, 10, m->v1_egt_box, &d->g[CES_G_EGT_BOX]);
  }
  add(v, &D_CHT_COL, sizeof D_CHT_COL, 10, m->v1_cht_col, &d->cht_rec);
  add(v, &D_CHT_BOX, sizeof D_CHT_BOX, 10, m->v1_cht_box, &d->g[CES_G_CHT_BOX]);
  add(v, &md.fq1, sizeof md.fq1, 10, m->v1_fq, &d->g[CES_G_FQ]);

  v = &d->view[VIEW_SYSTEM];
  cdp_eis_list_init(v);
  add(v, &D_OP_BOX, sizeof D_OP_BOX, 10, m->v2_op, &d->g[CES_G_OP]);
  add(v, &D_OT_BOX, sizeof D_OT_BOX, 10, m->v2_ot, &d->g[CES_G_OT]);
  add(v, &D_HRS, sizeof D_HRS, 74, m->v2_hrs, &d->hrs);
  add(v, &D_VAC, sizeof D_VAC, 10, m->v2_vac, &d->g[CES_G_VAC]);
  add(v, &md.ff_box, sizeof md.ff_box, 10, m->v2_ff, &d->g[CES_G_FF]);
  add(v, &D_USED, sizeof D_USED, 137, m->v2_used, &d->used);
  add(v, &D_REM, sizeof D_REM, 137, m->v2_rem, &d->rem);
  add(v, &md.fq, sizeof md.fq, 10, m->v2_fq, &d->g[CES_G_FQ]);
  add_electrical(d, v);
}

// ---- the data update ----

void follow_altitude(cessna_data* d) {
  if (!d->m->rpm_alt && !d->m->map_alt) return;
  float alt = CDP_EIS_INVALID;
  // Both tests are needed: the call may succeed and still deliver an invalid value. With ok false
  // the limit functions ignore alt.
  const bool ok = iop_air_get_baro_alt(&alt) && cdp_eis_val_ok(alt);
  // The airframe is tested besides the member's flag, so a page with rpm_alt keeps its configured
  // limit on any other airframe. The current norm_end is passed in and written back, which makes
  // the gauge record itself the memory for the bands between two limits.
  if (d->m->rpm_alt && cdp_eis_arfrm() == ARFRM_172S)
    d->g[CES_G_RPM].norm_end = cdp_pg_eis_c172s_rpm_limit(d->g[CES_G_RPM].norm_end, ok, alt);
  if (d->m->map_alt) d->g[CES_G_MAP].norm_end = cdp_pg_eis_t182t_map_limit(d->g[CES_G_MAP].norm_end, ok, alt);
}

// Reads the cylinders, follows the exhaust-gas peaks while leaning, settles which cylinder each
// box shows, and only then fills columns, boxes and bars. The order matters: the choice of
// cylinder needs the hottest ones and the peak state from the loop.
void update_cylinders(cessna_data* d) {
  cdp_eis_lean& s = d->lean;
  const member_descs md = descs_of(d->m);
  const uint32_t cyls = s.num_cyl;
  d->hot_egt = d->hot_cht = CDP_EIS_CYL_NONE;
  // The engine whose cylinders the page shows: engine index 0 (inputs of engine index 1 on a
  // second engine).
  const uint32_t egt0 = IN_EGT0, cht0 = IN_CHT0;
  for (uint32_t n = 0; n < cyls; ++n) {
    d->egt[n] = read_in(egt0 + n);
    d->cht[n] = read_in(cht0 + n);
    // The flags must be taken before the values are zeroed, because after that a failed reading
    // can no longer be told from a real zero.
    d->egt_ok[n] = cdp_eis_val_ok(d->egt[n]);
    d->cht_ok[n] = cdp_eis_val_ok(d->cht[n]);
    if (!d->egt_ok[n]) d->egt[n] = 0;
    if (!d->cht_ok[n]) d->cht[n] = 0;
    // The strict comparison keeps the lowest index among equals: 700, 720, 720 gives index 1. With
    // no valid reading the index stays CDP_EIS_CYL_NONE, which the code below tests before using
    // it.
    if (d->egt_ok[n] && (d->hot_egt == CDP_EIS_CYL_NONE || d->egt[n] > d->egt[d->hot_egt])) d->hot_egt = uint8_t(n);
    if (d->cht_ok[n] && (d->hot_cht == CDP_EIS_CYL_NONE || d->cht[n] > d->cht[d->hot_cht])) d->hot_cht = uint8_t(n);
    // Turbocharged members take the other branch even while leaning, since their peak is followed
    // on the turbine inlet temperature in update_tit.
    if (s.lean && !d->m->turbo) {
      const float egt = std::round(d->egt[n]);
      // The peak is kept rounded and stops following once the cylinder has peaked. The drop below
      // is measured from it to the unrounded reading: after 700.4 the peak is 700, so 696 is not
      // enough and 695.9 is.
      if (d->egt_ok[n] && !d->peaked[n] && egt > d->peak[n]) d->peak[n] = egt;
      // While first_peaked is set no further cylinder is marked. If two fall far enough in the
      // same pass, the lower index wins; the others go on raising their own peaks.
      if (d->egt_ok[n] && !d->peaked[n] && s.first_peaked[0] == CDP_EIS_CYL_NONE && d->peak[n] - d->egt[n] > PEAK_DROP) {
        s.first_peaked[0] = uint8_t(n);
        d->peaked[n] = 1;
        ++s.peaked_cnt[0];
        // Ends the following of the hottest cylinder, which would otherwise replace the peaked one
        // in the box a few lines below.
        s.auto_egt = 0;
      }
    } else {
      // Clearing outside lean assist makes the next run start without an old peak.
      d->peak[n] = 0;
      d->peaked[n] = 0;
    }
    // A peak of 0 means none has been seen yet, so no peak is flagged for the column.
    d->peak_ok[n] = s.lean && d->peak[n] > 0;
  }
  // Both boxes go to the first peaked cylinder on every pass. This stands before the automatic
  // choices so that a hot cylinder head can still take over its own box.
  if (s.peaked_cnt[0] >= 1 && s.peaked_cnt[0] < s.num_cyl) s.shown_egt[0] = s.shown_cht[0] = s.first_peaked[0];
  // Once a head passes norm_end the box follows the hottest head, and this function does not clear
  // auto_cht again when the head cools.
  if (d->hot_cht != CDP_EIS_CYL_NONE && d->cht[d->hot_cht] > d->g[CES_G_CHT_BOX].norm_end) s.auto_cht = 1;
  if (s.auto_cht && d->hot_cht != CDP_EIS_CYL_NONE) s.shown_cht[0] = d->hot_cht;
  if (s.auto_egt && d->hot_egt != CDP_EIS_CYL_NONE) s.shown_egt[0] = d->hot_egt;
  // An index beyond the cylinders is read as 0 for this pass; the stored choice is left as it is.
  const uint8_t se = s.shown_egt[0] < cyls ? s.shown_egt[0] : 0, sc = s.shown_cht[0] < cyls ? s.shown_cht[0] : 0;
  if (!d->m->turbo) {
    // Reading and peak are converted to display units before they are subtracted, and the result
    // is negative below the peak. With no peak reached in the shown cylinder there is no
    // difference to give.
    d->delta = s.lean && d->peaked[se] ? cdp_cnvt_to_dspl_pkd({d->egt[se], 0x104F}) - cdp_cnvt_to_dspl_pkd({d->peak[se], 0x104F})
                                       : CDP_EIS_INVALID;
    // The result is converted back because D_DELTA draws it with the same code 0x104F. The test
    // keeps the invalid marker out of the conversion, which would turn it into an ordinary number.
    if (d->delta != CDP_EIS_INVALID) d->delta = cdp_cnvt_from_dspl({d->delta, 0x104F});
  }
  // Columns, boxes and the hottest bars, rounded to the temperature step.
  for (uint32_t n = 0; n < cyls; ++n) {
    // Rounds to the nearest multiple of 5 with halves going up: 702.4 gives 700 and 702.5 gives
    // 705. The unrounded values stay in egt and cht for the peak logic and the boxes.
    d->egt_col[n] = d->egt_ok[n] ? std::floor(d->egt[n] / TEMP_STEP + 0.5f) * TEMP_STEP : 0;
    d->cht_col[n] = d->cht_ok[n] ? std::floor(d->cht[n] / TEMP_STEP + 0.5f) * TEMP_STEP : 0;
    d->sel_egt[n] = n == se ? 1 : 0;
    d->sel_cht[n] = n == sc ? 1 : 0;
  }
  // The stored value of a failed cylinder is 0, so the flag is checked again here to show it as
  // invalid instead of as a cold cylinder.
  cdp_eis_show(&D_EGT_BOX, &d->g[CES_G_EGT_BOX], 0, d->egt_ok[se] ? d->egt[se] : CDP_EIS_INVALID);
  cdp_eis_show(&D_CHT_BOX, &d->g[CES_G_CHT_BOX], 0, d->cht_ok[sc] ? d->cht[sc] : CDP_EIS_INVALID);
  cdp_eis_show(&md.egt_hot, &d->g[CES_G_EGT_HOT], 0, d->hot_egt != CDP_EIS_CYL_NONE ? d->egt[d->hot_egt] : CDP_EIS_INVALID);
  cdp_eis_show(&D_CHT_HOT, &d->g[CES_G_CHT_HOT], 0, d->hot_cht != CDP_EIS_CYL_NONE ? d->cht[d->hot_cht] : CDP_EIS_INVALID);
  // Cylinders are numbered from 1, so index 0 becomes "1". An index not below CYLS also becomes
  // "1", which keeps the name to one digit and its terminator.
  const auto number = [](cdp_utl_gauge_rec& r, uint8_t n) {
    const char t[2] = {static_cast<char>('1' + (n < CYLS ? n : 0)), 0};
    memcpy(r.name[0], t, sizeof t);
  };
  number(d->g[CES_G_EGT_BOX], se);
  number(d->g[CES_G_CHT_BOX], sc);
  number(d->g[CES_G_EGT_HOT], d->hot_egt);
  number(d->g[CES_G_CHT_HOT], d->hot_cht);
}

// Lean assist of the turbocharged pages, on the turbine inlet temperature: the peak follows its
// rise; 4 degrees below it the peak is reached; a failed reading ends lean assist.
void update_tit(cessna_data* d, float tit) {
  cdp_eis_lean& s = d->lean;
  // The reset runs on every pass outside lean assist, so switching it on starts from a peak of 0
  // that the first reading replaces.
  if (!s.lean) {
    d->tit_peak = 0;
    d->tit_peaked = 0;
    d->delta = CDP_EIS_INVALID;
    return;
  }
  if (!cdp_eis_val_ok(tit)) {
    // draw runs after this in the same pass and reads s.lean, so the delta-peak label and value
    // disappear at once.
    s.lean = 0;   // the user setting is left as it is
    d->tit_peak = 0;
    d->tit_peaked = 0;
    d->delta = CDP_EIS_INVALID;
    return;
  }
  // The peak is frozen once passed, so later rises do not move the reference. From a peak of 870 a
  // reading of 866 is not enough, while 865.9 marks it reached; the difference is shown from that
  // pass on.
  if (!d->tit_peaked && tit > d->tit_peak) d->tit_peak = tit;
  if (d->tit_peak - tit > PEAK_DROP) d->tit_peaked = 1;
  d->delta = d->tit_peaked ? cdp_cnvt_from_dspl({cdp_cnvt_to_dspl_pkd({tit, 0x104F}) - cdp_cnvt_to_dspl_pkd({d->tit_peak, 0x104F}),
                                                 0x104F})
                           : CDP_EIS_INVALID;
}

// Copies every reading into the gauge records and number fields without drawing. All views share
// these records, so all are refreshed whichever is shown, and a change of view needs no extra
// reading.
void update(cessna_data* d) {
  const cessna_member* m = d->m;
  const member_descs md = descs_of(m);
  cdp_utl_gauge_rec* g = d->g;
  cdp_eis_show(&md.rpm, &g[CES_G_RPM], 0, read_in(IN_RPM));
  if (m->map_y != CES_NO_Y) cdp_eis_show(&md.map, &g[CES_G_MAP], 0, read_in(IN_MAP));
  const float rate = fuel_get_cnfg_rate();
  // The value is divided by 3600 for the hours field: 5400 gives 1.5.
  d->hrs = cdp_eis_val_ok(rate) ? rate * HRS_PER_S : CDP_EIS_INVALID;
  follow_altitude(d);
  // Value 0 is the left tank and value 1 the right, matching the names L and R set in load_limits
  // and the indexes in the watch table.
  cdp_eis_show(&md.fq, &g[CES_G_FQ], 0, read_eis(iop_eis_get_left_fuel_qty));
  cdp_eis_show(&md.fq, &g[CES_G_FQ], 1, read_eis(iop_eis_get_right_fuel_qty));
  cdp_eis_show(&md.ff, &g[CES_G_FF], 0, cdp_eis_filter(&d->ff_f, read_eis(iop_eis_get_eng1_fflow), FF_SCALE));
  const float used = iop_eis_get_fuel_used();
  // Caps the figure at FUEL_USED_MAX; the validity test comes first so that an invalid marker is
  // not capped into a plausible amount.
  d->used = cdp_eis_val_ok(used) ? (used > FUEL_USED_MAX ? FUEL_USED_MAX : used) : CDP_EIS_INVALID;
  const float rem = fuel_get_rmng();
  d->rem = cdp_eis_val_ok(rem) ? rem : CDP_EIS_INVALID;
  update_cylinders(d);
  if (m->turbo) {
    // Read once and used twice, so the gauge and the peak logic work on the same value within a
    // pass.
    const float tit = read_in(IN_TIT);
    cdp_eis_show(&D_TIT, &g[CES_G_TIT], 0, tit);
    update_tit(d, tit);
  }
  cdp_eis_show(&D_OT, &g[CES_G_OT], 0, read_in(IN_OT));
  cdp_eis_show(&D_OP, &g[CES_G_OP], 0, read_in(IN_OP));
  cdp_eis_show(&D_VAC, &g[CES_G_VAC], 0, read_in(IN_VAC));
  cdp_eis_show_held(&D_BATT_M, &g[CES_G_BATT_M], cdp_eis_filter(&d->batt_m_f, read_in(IN_BATT_M), BATT_SCALE), -1.5f, -1.0f,
                    -1.4f, -1.0f, -1.5f);
  cdp_eis_show_held(&D_BATT_S, &g[CES_G_BATT_S], cdp_eis_filter(&d->batt_s_f, read_in(IN_BATT_S), BATT_SCALE), -0.28f, 0.0f,
                    -0.25f, 0.0f, -0.3f);
  cdp_eis_show(&D_BUS, &g[CES_G_BUS], 0, read_eis(iop_eis_get_item4));
  cdp_eis_show(&D_BUS, &g[CES_G_BUS], 1, read_eis(iop_eis_get_item5));
}

// A wing tank's usable capacity; a tank the configuration leaves out holds nothing.
float tank_cpty(uint32_t tag) {
  // Turning an invalid or negative entry into 0 lets the two tanks be added without further
  // checks.
  const float v = cdp_eis_cnfg_f32(tag);
  return cdp_eis_val_ok(v) && v > 0 ? v : 0;
}

// The fuel remaining of the test pattern: full wing tanks on the 172 and 182T, twice the
// quantity gauge's min_safe on the others.
float test_fuel_total(const cessna_data* d) {
  // The capacities are read from the configuration on each call. The other branch needs the fuel
  // gauge's limits loaded; it doubles one value because both wings share one gauge record, so 50
  // would give 100.
  if (d->m->test_fuel_cpty) return tank_cpty(TAG_CPTY_LEFT) + tank_cpty(TAG_CPTY_RGHT);
  return 2 * d->g[CES_G_FQ].lo_caut_end;
}

// Every gauge shows its min_safe, valid, while the installer checks the configured bands.
void test_pattern(cessna_data* d) {
  // Runs after update and replaces its readings. The reload also drops the altitude-dependent
  // limits, so the installer sees the configured bands; the next update starts from those values
  // again.
  load_limits(d);
  for (cdp_utl_gauge_rec& r : d->g)
    for (uint32_t i = 0; i < CDP_GAUGE_VALS; ++i) {
      // lo_caut_end is each gauge's own, so the M battery shows the -1.0 that load_limits sets and
      // not the configured value.
      r.ptr_val[i] = r.rdout_val[i] = r.lo_caut_end;
      r.valid[i] = 1;
    }
  cdp_utl_gauge_rec egt = {}, cht = {};
  cdp_eis_limits(TAG_EGT, &egt);
  cdp_eis_limits(TAG_CHT, &cht);
  // Columns are written directly because update_cylinders has already run in this pass and would
  // not carry these values over.
  for (uint32_t n = 0; n < CYLS; ++n) {
    d->egt_col[n] = d->egt[n] = egt.lo_caut_end;
    d->cht_col[n] = d->cht[n] = cht.lo_caut_end;
    d->egt_ok[n] = d->cht_ok[n] = 1;
  }
  d->rem = test_fuel_total(d);
}

// One request per watched value that newly entered its zone, outside the main view; a battery
// in caution also becomes the one the wide box shows.
void watch_zones(cessna_data* d) {
  const member_descs md = descs_of(d->m);
  // Nine bytes: the operation code with its low byte first, six zero bytes, and the member's
  // request code last.
  const uint8_t req[9] = {static_cast<uint8_t>(CDP_EIS_OP_EXCEED & 0xFF), static_cast<uint8_t>(CDP_EIS_OP_EXCEED >> 8),
                          0, 0, 0, 0, 0, 0, d->m->exceed_req};
  watch list[CES_WATCH_MAX];
  const uint32_t n = watch_list(d->m, list);
  for (uint32_t i = 0; i < n; ++i) {
    const watch& w = list[i];
    const uint8_t in = cdp_utl_gauge_get_zone(desc_of(md, w.gauge), &d->g[w.gauge], w.value) >= w.zone ? 1 : 0;
    // A request goes out on entry only, not on each pass spent in the zone. in_zone is also kept
    // up on the main view, so a gauge that entered there is not reported when the user later
    // changes view. After opening, all flags are 0, so a gauge already in its zone counts as newly
    // entered.
    if (in && !d->in_zone[i] && d->lean.view != VIEW_MAIN) cdp_eis_send_exceed(req, sizeof req, &d->refused);
    d->in_zone[i] = in;
  }
  // The M battery is asked first and wins when both are in caution. With neither in caution
  // batt_sel keeps its last choice, so the wide box does not jump back when a current recovers.
  if (cdp_utl_gauge_get_zone(&D_BATT_M, &d->g[CES_G_BATT_M], 0) == CDP_GAUGE_ZONE_CAUT)
    d->batt_sel = 0;
  else if (cdp_utl_gauge_get_zone(&D_BATT_S, &d->g[CES_G_BATT_S], 0) == CDP_GAUGE_ZONE_CAUT)
    d->batt_sel = 1;
  cdp_utl_gauge_rec& sel = d->g[CES_G_BATT_SEL];
  const cdp_utl_gauge_rec& src = d->g[d->batt_sel ? CES_G_BATT_S : CES_G_BATT_M];
  // Readings, validity and step are copied, while the wide box keeps its own limits and label from
  // load_limits. This must follow update and test_pattern, or the box would lag one pass behind.
  memcpy(sel.valid, src.valid, sizeof sel.valid);
  memcpy(sel.ptr_val, src.ptr_val, sizeof sel.ptr_val);
  memcpy(sel.rdout_val, src.rdout_val, sizeof sel.rdout_val);
  sel.step = src.step;
}

// ---- the turbocharged pages' marks ----

int16_t ff_x(const cdp_utl_gauge_rec& r, float v) {
  const float span = r.max - r.min;
  // Guards the division below. Written as a negated test, it also catches a span that is not a
  // number.
  if (!(span > 0)) return FF_BAR_X;
  const float c = v < r.min ? r.min : v > r.max ? r.max : v;
  // The clamped value keeps marks and pointer on the bar, and the cast drops the fraction: with
  // limits 0 and 20, a flow of 5 gives 11 + 126 * 5 / 20 = 42.5, so x is 42.
  return static_cast<int16_t>(FF_BAR_X + FF_BAR_W * (c - r.min) / span);
}

// Sets line and fill colours alike, so the same call serves both the lines and the filled
// rectangles.
void set_colour(GFX_ctx* c, uint32_t code) {
  const uint16_t clr = cdp_fld_pal(code);
  c->fg_color = c->bg_color = c->fill_fg = c->fill_bg = clr;
}

// Called last in draw, so the marks lie over the gauges. The dial mark belongs to every view,
// because the dials do; the fuel-flow marks go with the bar of the main view.
void draw_marks(cdp_ctx* ctx, const cessna_data* d) {
  const cessna_member* m = d->m;
  if (!m->turbo) return;
  GFX_ctx* c = &ctx->cnvs;
  const cdp_fld_cnvs_keep keep(c);
  c->line_mode = 3;
  c->line_width = 1;
  const cdp_utl_gauge_rec& map = d->g[CES_G_MAP];
  if (map.max > map.min && m->map_y != CES_NO_Y) {
    // The scale runs clockwise from 210 degrees at min through 225 degrees to -15 at max. A mark
    // halfway between the limits would stand at 97.5 degrees, slightly left of the top. The test
    // above keeps the divisor positive.
    const float deg = 210 - 225 * (MAP_25_INHG - map.min) / (map.max - map.min);
    const float a = deg * 3.1415927f / 180, cx = DIAL_CX, cy = DIAL_CY;
    set_colour(c, CLR_WHITE);
    c->cur_x = static_cast<int16_t>(cx + MARK_R0 * std::cos(a));
    // The sine is subtracted because y grows downwards on the screen.
    c->cur_y = static_cast<int16_t>(cy - MARK_R0 * std::sin(a));
    GFX_line_to(c, static_cast<int16_t>(cx + MARK_R1 * std::cos(a)), static_cast<int16_t>(cy - MARK_R1 * std::sin(a)), 2);
  }
  if (d->lean.view != VIEW_MAIN) return;
  const cdp_utl_gauge_rec& ff = d->g[CES_G_FF];
  const int16_t y = m->v0_ff;
  // A zero or negative ff_line means the member has no such line; ff_mark works the same way.
  if (m->ff_line > 0) {
    set_colour(c, CLR_WHITE);
    const int16_t x = ff_x(ff, m->ff_line);
    c->cur_x = x;
    c->cur_y = static_cast<int16_t>(y - 1);
    GFX_line_to(c, x, static_cast<int16_t>(y + 16), 2);
  }
  if (m->ff_mark > 0) {
    set_colour(c, CLR_GREEN);
    GFX_fill_rect(c, static_cast<int16_t>(ff_x(ff, m->ff_mark) - 2), static_cast<int16_t>(y + 8), 4, 4);
  }
  // The fuel-flow pointer: red in the warning zone, yellow in caution, white otherwise.
  if (!ff.valid[0]) return;
  // D_FF_ZONE is used for this zone test alone and is not in any list; the bar itself is drawn
  // with the member's own descriptor.
  const uint8_t z = cdp_utl_gauge_get_zone(&D_FF_ZONE, &ff, 0);
  set_colour(c, z == CDP_GAUGE_ZONE_WARN ? CLR_RED : z == CDP_GAUGE_ZONE_CAUT ? CLR_YELLOW : CLR_WHITE);
  const int16_t x = ff_x(ff, ff.ptr_val[0]);
  // Fills a downward triangle row by row, from 23 pixels wide at y - 4 to a single one at y + 13.
  // At r = 8, half is 11 * 9 / 17 = 5, so the row is 11 wide.
  for (int16_t r = 0; r <= 17; ++r) {
    const int16_t half = static_cast<int16_t>(11 * (17 - r) / 17);
    GFX_fill_rect(c, static_cast<int16_t>(x - half), static_cast<int16_t>(y - 4 + r), static_cast<int16_t>(2 * half + 1), 1);
  }
  set_colour(c, CLR_BLACK);
  // Outlines the triangle with three joined lines. Each GFX_line_to starts where the last one
  // ended, so the order of the calls matters.
  c->cur_x = static_cast<int16_t>(x - 11);
  c->cur_y = static_cast<int16_t>(y - 4);
  GFX_line_to(c, static_cast<int16_t>(x + 11), static_cast<int16_t>(y - 4), 2);
  GFX_line_to(c, x, static_cast<int16_t>(y + 13), 2);
  GFX_line_to(c, static_cast<int16_t>(x - 11), static_cast<int16_t>(y - 4), 2);
}

void draw(cdp_ctx* ctx, cessna_data* d, bool backgrounds) {
  // An out-of-range view falls back to the main view, so the arrays are not indexed past their
  // end.
  const uint8_t v = d->lean.view < CDP_EIS_VIEWS ? d->lean.view : 0;
  // Set on each draw, before the list is drawn, because lean assist may have been switched by the
  // user or ended by update_tit since the last one.
  d->view[VIEW_LEAN].vis[DELTA_LBL] = d->view[VIEW_LEAN].vis[DELTA_VAL] = d->lean.lean ? CDP_EIS_VIS_ON : CDP_EIS_VIS_OFF;
  // A blink passes false and repaints just the live fields over the background already there. A
  // change of view needs true, or the old view's fields would remain.
  if (backgrounds) {
    cdp_eis_list_draw(ctx, &d->bg_all);
    cdp_eis_list_draw(ctx, &d->bg[v]);
  }
  cdp_eis_list_draw(ctx, &d->all);
  cdp_eis_list_draw(ctx, &d->view[v]);
  draw_marks(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void open(cdp_ctx* ctx, cdp_page_inst* p, const cessna_member* m) {
  auto* d = static_cast<cessna_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cessna_data), 0));
  // The page then has no data, and the handler ignores its later messages through data_of.
  if (!d) return;
  memset(d, 0, sizeof *d);
  // Must come before load_limits and build_lists, which both read the member through d.
  d->m = m;
  cdp_eis_page_wnd(ctx, false, 0);   // the dispatcher places every page at (0, 0)
  // After the memset every value is 0, which would look like a real reading, so each is marked
  // invalid until the first update.
  for (cdp_utl_gauge_rec& r : d->g)
    for (uint32_t i = 0; i < CDP_GAUGE_VALS; ++i) r.ptr_val[i] = r.rdout_val[i] = CDP_EIS_INVALID;
  load_limits(d);
  // Gives the altitude bands a defined start after load_limits has put in the configured value. A
  // page opened at 4550 m, between the two thresholds, therefore begins with the 28 inHg limit.
  if (m->map_alt) d->g[CES_G_MAP].norm_end = MAP_28_INHG;
  // Has to precede the two init_col calls, which take the number of cylinders from it.
  cdp_eis_lean_init(&d->lean, m->max_eng, m->cyls, SRC, __LINE__);
  init_col(&d->egt_rec, d->lean.num_cyl, d->egt_ok, d->egt_vals, d->egt_col, d->peak, d->peak_ok, d->sel_egt);
  init_col(&d->cht_rec, d->lean.num_cyl, d->cht_ok, d->cht_vals, d->cht_col, nullptr, nullptr, d->sel_cht);
  // The filters start from their first readings.
  utl_iir_fltr_init(&d->ff_f, 0, FILTER_TAU, FILTER_DT);
  utl_iir_fltr_init(&d->batt_m_f, 0, FILTER_TAU, FILTER_DT);
  utl_iir_fltr_init(&d->batt_s_f, 0, FILTER_TAU, FILTER_DT);
  int32_t first = 0;
  // Without this start value the output would climb from 0 over the filter's time constant and
  // show a false low flow at first. If the reading fails, the filter stays at 0.
  if (cdp_eis_scaled(read_eis(iop_eis_get_eng1_fflow), FF_SCALE, &first)) d->ff_f.value = first;
  if (cdp_eis_scaled(read_in(IN_BATT_M), BATT_SCALE, &first)) d->batt_m_f.value = first;
  if (cdp_eis_scaled(read_in(IN_BATT_S), BATT_SCALE, &first)) d->batt_s_f.value = first;
  // The wide box starts on the S battery until watch_zones finds one in caution.
  d->batt_sel = 1;
  d->delta_txt = TXT_DELTA_PEAK;
  d->delta = CDP_EIS_INVALID;
  build_lists(d);
  ctx->cur = p;
  cdp_eis_list_draw(ctx, &d->all);
  for (const cdp_eis_list& l : d->view) cdp_eis_list_draw(ctx, &l);
  cdp_main_set_page_tick(ctx, p, EIS_TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Asks for a draw message instead of drawing here, so the change passes through update and
// watch_zones first, as on any other pass.
void queue_draw(cdp_ctx* ctx, cdp_page_inst* p) {
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" cessna_data* cdp_pg_eis_cessna_data(const cdp_page_inst* page) { return data_of(page); }

// An unusable altitude gives the lowest limit. Between 4700 and 5300 ft and between 9700 and 10300
// ft the current limit is returned, so it does not flicker near a threshold: at 1500 m a climbing
// aircraft keeps 2500 and a descending one keeps 2600.
extern "C" float cdp_pg_eis_c172s_rpm_limit(float limit, bool alt_ok, float alt) {
  if (!alt_ok || alt < ALT_4700_FT) return RPM_LOW;
  if (alt >= ALT_5300_FT && alt <= ALT_9700_FT) return RPM_MID;
  if (alt > ALT_10300_FT) return RPM_HIGH;
  return limit;
}

// Here the limit falls with altitude, so an unusable altitude gives the same lower limit as flight
// above 15300 ft. Between the thresholds the caller's limit stands: at 4550 m it stays at 28 inHg
// in a climb and at 27 inHg in a descent.
extern "C" float cdp_pg_eis_t182t_map_limit(float limit, bool alt_ok, float alt) {
  if (!alt_ok || alt > ALT_15300_FT) return MAP_27_INHG;
  if (alt < ALT_14700_FT) return MAP_28_INHG;
  return limit;
}

// The one entry point for all members, each of which passes its own description. Operations that
// return early or merely break leave the dispatch state untouched.
extern "C" void cdp_pg_eis_cessna_hndlr(cdp_ctx* ctx, const cessna_member* m) {
  if (!ctx || !ctx->msg || !m) return;
  const uint16_t op = ctx->msg->op;
  // Comes before any page is looked up, since this message needs no page data.
  if (op == CDP_OP_INIT_CALL) {
    usr_set_put_2023(0);
    return;
  }
  cdp_page_inst* p = ctx->cur;
  if (op == CDP_OP_OPEN) {
    if (p) open(ctx, p, m);
    return;
  }
  cessna_data* d = data_of(p);
  // Messages for a page opened with another member's description are ignored, because its lists
  // and watch order would not fit m.
  if (!d || d->m != m) return;
  switch (op) {
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE:
      // The order is fixed: update takes the readings, the test pattern may replace them,
      // watch_zones judges what will be shown and fills the wide battery box, and draw comes last.
      update(d);
      // The test flag alone is not enough. Outside configuration mode real readings are shown even
      // if the flag is still set.
      if (SYS_get_mode() == SYS_MODE_CNFG && d->test) test_pattern(d);
      watch_zones(d);
      draw(ctx, d, true);
      break;
    case CDP_OP_BLINK_ON:
    case CDP_OP_BLINK_OFF:
      // A blink takes no new readings, so the values stay the same through both phases.
      draw(ctx, d, false);
      break;
    case CDP_EIS_OP_VIEW:
      // A false result means no redraw is queued; the message is just marked as handled.
      if (cdp_eis_view_select(&d->lean, ctx->msg->data[0], SRC, __LINE__))
        queue_draw(ctx, p);
      else
        ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_EIS_OP_CYL_SLCT:
      cdp_eis_cyl_select(&d->lean);
      queue_draw(ctx, p);
      break;
    case CDP_EIS_OP_ASSIST:
      cdp_eis_lean_toggle(&d->lean);
      queue_draw(ctx, p);
      break;
    case CDP_EIS_OP_TEST_ON:
      // Sets a flag only; the pattern appears with the next draw or update message.
      d->test = 1;
      break;
    case CDP_EIS_OP_TEST_OFF:
      d->test = 0;
      break;
    default:
      break;
  }
}
