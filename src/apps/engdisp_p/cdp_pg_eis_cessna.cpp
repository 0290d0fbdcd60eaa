// The engine strip of the Cessna 172R and 172S: the engine speed dial always; the main view with
// the fuel flow, oil, exhaust-gas, vacuum and fuel quantity bars, the engine hours and the
// electrical boxes; the lean view with the cylinder columns, the shown cylinders' boxes and lean
// assist; the system view with the oil and fuel boxes and the fuel calculations. The 172S's
// engine-speed limit follows pressure altitude; the battery currents are filtered and held steady
// near their limits; a gauge that newly enters its zone outside the main view asks the display
// with the engine softkeys for the engine view.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "cdp_eis_page.h"
#include "cdp_cnvs_utl.h"
#include "cdp_cnvt.h"
#include "cdp_fld_num.h"
#include "cdp_fld_struct.h"
#include "cdp_utl_gauge_cyl.h"
#include "cdp_utl_gauge_types.h"
#include "engdisp_p.h"
#include "cdp_pg_eis_c172_page.h"
#include "engdisp_p_pages.h"
#include "fuel_plan.h"
#include "iop_air_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_eis_intf.h"
#include "iop_zok_intf.h"
#include "sys_usr.h"
#include "usr_prof.h"
#include "utl_iir_fltr.h"
#include "utl_val_rdr.h"

namespace {

const char SRC[] = "cdp_pg_eis_cessna_172.cpp";

enum : uint32_t {
  ARFRM_172S = 0x0E,
  CYLS = 4,
  IN_CHT0 = 8,
  IN_EGT0 = 14,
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
  TAG_PBUS_VLT = 6051,
  TAG_VAC = 6053,
  TXT_FFLOW = 1615,
  TXT_NONE = 0x8000,
  TXT_DELTA_PEAK = 1123,
  EXCEED_REQ = 3,
  SYS_MODE_CNFG = 2,
  VIEW_MAIN = 0,
  VIEW_LEAN = 1,
  VIEW_SYSTEM = 2,
  PAGE_W = 151,
  PAGE_H = 686,
  DELTA_LBL = 3,   // the delta-peak label and value: entries 3 and 4 of the lean view
  DELTA_VAL = 4,
};

constexpr float TEMP_STEP = 5, BATT_M_STEP = 0.5f, FUEL_USED_MAX = 378.16266f, PEAK_DROP = 4;
constexpr float FF_SCALE = 100000, BATT_SCALE = 100, FILTER_TAU = 1.0f, FILTER_DT = 0.125f;
constexpr float HRS_PER_S = 1.0f / 3600;
// The 172S's engine-speed limit by pressure altitude (m), with bands between that keep it.
constexpr float ALT_4700_FT = 1432.5774f, ALT_5300_FT = 1615.4596f, ALT_9700_FT = 2956.596f, ALT_10300_FT = 3139.478f;
constexpr float RPM_LOW = 2500, RPM_MID = 2600, RPM_HIGH = 2700;

// The descriptors of the page's gauges.
constexpr cdp_utl_gauge_desc gd(uint32_t type, uint32_t flags, int16_t w, int16_t h, uint8_t ticks, uint8_t qty) {
  return {type, flags, w, h, ticks, qty, 0};
}
constexpr cdp_utl_gauge_desc D_RPM = gd(CDP_GAUGE_DIAL, 0x2C40, 127, 127, 2, 0);
constexpr cdp_utl_gauge_desc D_FF = gd(CDP_GAUGE_LIN, 0x5440, 127, 13, 9, 2);
constexpr cdp_utl_gauge_desc D_OP = gd(CDP_GAUGE_LIN, 0x2000, 127, 13, 5, 8);
constexpr cdp_utl_gauge_desc D_OT = gd(CDP_GAUGE_LIN, 0x8000, 127, 13, 6, 7);
constexpr cdp_utl_gauge_desc D_EGT_HOT = gd(CDP_GAUGE_LIN, 0x8160, 127, 13, 7, 5);
constexpr cdp_utl_gauge_desc D_VAC = gd(CDP_GAUGE_LIN, 0x0, 127, 13, 3, 17);
constexpr cdp_utl_gauge_desc D_FQ = gd(CDP_GAUGE_LIN, 0x1148, 127, 28, 2, 4);
constexpr cdp_utl_gauge_desc D_BUS = gd(CDP_GAUGE_DGTL, 0x1888, 127, 28, 0, 12);
constexpr cdp_utl_gauge_desc D_BATT_M = gd(CDP_GAUGE_DGTL, 0x18880, 127, 28, 0, 10);
constexpr cdp_utl_gauge_desc D_BATT_S = gd(CDP_GAUGE_DGTL, 0x10880, 127, 28, 0, 10);
constexpr cdp_utl_gauge_desc D_BATT_SEL = gd(CDP_GAUGE_DGTL, 0x1088, 127, 28, 0, 10);
constexpr cdp_utl_gauge_desc D_FF_BOX = gd(CDP_GAUGE_DGTL, 0x1800, 127, 28, 9, 2);
constexpr cdp_utl_gauge_desc D_EGT_BOX = gd(CDP_GAUGE_DGTL, 0x9800, 127, 28, 0, 5);
constexpr cdp_utl_gauge_desc D_CHT_BOX = gd(CDP_GAUGE_DGTL, 0x9800, 127, 28, 0, 6);
constexpr cdp_utl_gauge_desc D_OP_BOX = gd(CDP_GAUGE_DGTL, 0x3800, 127, 13, 0, 8);
constexpr cdp_utl_gauge_desc D_OT_BOX = gd(CDP_GAUGE_DGTL, 0x9800, 127, 13, 0, 7);
constexpr cdp_utl_gauge_cyl_desc D_EGT_COL = {CDP_GAUGE_CYL, 0x858F, 0x1A008000, 127, 6, 0x10, {5, 0, 0}};
constexpr cdp_utl_gauge_cyl_desc D_CHT_COL = {CDP_GAUGE_CYL, 0x858F, 0x16008000, 127, 6, 0x0C, {6, 0, 0}};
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

// A watched gauge value and the zone from which it counts.
struct watch {
  uint32_t gauge, value;
  uint8_t zone;      // 2: caution or warning, 3: warning
};
const watch WATCHED[] = {{C172_G_RPM, 0, 3},    {C172_G_OP, 0, 3},  {C172_G_OT, 0, 3},     {C172_G_FQ, 0, 2},    {C172_G_FQ, 1, 2},
                         {C172_G_BUS, 0, 3},    {C172_G_BUS, 1, 3}, {C172_G_BATT_M, 0, 2}, {C172_G_BATT_S, 0, 2}};
static_assert(sizeof WATCHED / sizeof WATCHED[0] == C172_WATCH_CNT);
constexpr uint32_t WATCH_CNT = C172_WATCH_CNT;


c172_data* data_of(const cdp_page_inst* p) { return p ? static_cast<c172_data*>(p->data) : nullptr; }

float read_in(uint32_t in) { return iop_zok_get_anlg_in_or_inv(in); }
float read_eis(bool (*fn)(float*)) {
  float v = CDP_EIS_INVALID;
  return fn(&v) ? v : CDP_EIS_INVALID;
}

// ---- gauge records ----

void load_limits(c172_data* d) {
  cdp_utl_gauge_rec* g = d->g;
  const struct {
    uint32_t gauge, tag;
  } rows[] = {{C172_G_RPM, TAG_TACH},      {C172_G_FF, TAG_FF},         {C172_G_OP, TAG_OP},          {C172_G_OT, TAG_OT},
              {C172_G_EGT_HOT, TAG_EGT},   {C172_G_VAC, TAG_VAC},       {C172_G_FQ, TAG_FQ_WING},     {C172_G_BUS, TAG_PBUS_VLT},
              {C172_G_BATT_M, TAG_BATT_AMP}, {C172_G_BATT_S, TAG_BATT_AMP}, {C172_G_BATT_SEL, TAG_BATT_AMP}, {C172_G_EGT_BOX, TAG_EGT},
              {C172_G_CHT_BOX, TAG_CHT}};
  for (const auto& r : rows) cdp_eis_limits(r.tag, &g[r.gauge]);
  g[C172_G_BATT_M].lo_caut_end = -1.0f;   // the configured value is not used for the M battery
  for (uint32_t i : {C172_G_OT, C172_G_EGT_HOT, C172_G_EGT_BOX, C172_G_CHT_BOX}) g[i].step = TEMP_STEP;
  g[C172_G_BATT_M].step = BATT_M_STEP;
  for (cdp_utl_gauge_rec& r : d->g) r.label_txt = TXT_NONE;
  g[C172_G_FF].label_txt = TXT_FFLOW;
  g[C172_G_FQ].name[0][0] = 'L';
  g[C172_G_FQ].name[1][0] = 'R';
  cdp_utl_gauge_rec egt = {}, cht = {};
  cdp_eis_limits(TAG_EGT, &egt);
  cdp_eis_limits(TAG_CHT, &cht);
  d->egt_rec.min = egt.min;
  d->egt_rec.max = egt.max;
  d->egt_rec.caut = egt.norm_end;
  d->egt_rec.warn = egt.hi_caut_end;
  d->cht_rec.min = cht.lo_caut_end;
  d->cht_rec.max = cht.max;
  d->cht_rec.caut = cht.norm_end;
  d->cht_rec.warn = cht.hi_caut_end;
}

void init_col(cdp_utl_gauge_cyl_rec* r, const uint8_t* ok, float* vals, const float* init, const float* peak,
              const uint8_t* peak_ok, const uint8_t* sel) {
  r->groups = 1;
  r->bars = CYLS;
  r->valid = ok;
  r->values = vals;
  r->init = init;
  r->peak = peak;
  r->peak_valid = peak_ok;
  r->selected = sel;
}

// ---- lists ----

void add_labels(cdp_eis_list* l, const label* rows, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    const label_desc ld = lbl(rows[i].style);
    cdp_eis_list_add(l, &ld, sizeof ld, rows[i].x, rows[i].y, const_cast<char*>(rows[i].text));
  }
}

void add_fuel_scale(cdp_eis_list* l, int16_t y) {
  const label rows[] = {{"0", STYLE_SCALE, 10, y}, {"10", STYLE_SCALE, 52, y}, {"20", STYLE_SCALE, 94, y},
                        {"F", STYLE_SCALE, 132, y}};
  add_labels(l, rows, 4);
}

void add_electrical_bg(cdp_eis_list* l) {
  cdp_eis_list_add(l, &D_HEADING, sizeof D_HEADING, 10, 554, nullptr);
  const label rows[] = {{"ELECTRICAL", STYLE_CTR, 73, 559}, {"BUS", STYLE_CTR, 73, 582}, {"M", STYLE_CTR, 25, 582},
                        {"E", STYLE_CTR, 122, 582},         {"BATT", STYLE_CTR, 73, 647}, {"M", STYLE_CTR, 25, 647},
                        {"S", STYLE_CTR, 122, 647}};
  add_labels(l, rows, sizeof rows / sizeof rows[0]);
}

void add_electrical(c172_data* d, cdp_eis_list* l) {
  cdp_eis_list_add(l, &D_BUS, sizeof D_BUS, 10, 590, &d->g[C172_G_BUS]);
  cdp_eis_list_add(l, &D_BATT_M, sizeof D_BATT_M, -103, 655, &d->g[C172_G_BATT_M]);
  cdp_eis_list_add(l, &D_BATT_S, sizeof D_BATT_S, -3, 655, &d->g[C172_G_BATT_S]);
  cdp_eis_list_add(l, &D_BATT_SEL, sizeof D_BATT_SEL, 10, 655, &d->g[C172_G_BATT_SEL]);
}

void build_lists(c172_data* d) {
  cdp_eis_list_init(&d->bg_all);
  cdp_eis_list_add(&d->bg_all, &D_BG, sizeof D_BG, 0, 0, nullptr);
  cdp_eis_list_add(&d->bg_all, &D_FRAME, sizeof D_FRAME, -1, -1, nullptr);
  for (cdp_eis_list& l : d->bg) cdp_eis_list_init(&l);
  add_fuel_scale(&d->bg[VIEW_MAIN], 487);
  const label eng_hrs[] = {{"ENG", STYLE_LEFT, 10, 525}, {"HRS", STYLE_RIGHT, 137, 525}};
  add_labels(&d->bg[VIEW_MAIN], eng_hrs, 2);
  add_electrical_bg(&d->bg[VIEW_MAIN]);
  add_fuel_scale(&d->bg[VIEW_LEAN], 670);
  cdp_eis_list_add(&d->bg[VIEW_SYSTEM], &D_HEADING, sizeof D_HEADING, 10, 283, nullptr);
  const label calc[] = {{"FUEL CALC", STYLE_CTR, 73, 288}, {"GAL USED", STYLE_LEFT, 10, 365}, {"GAL REM", STYLE_LEFT, 10, 411}};
  add_labels(&d->bg[VIEW_SYSTEM], calc, 3);
  add_fuel_scale(&d->bg[VIEW_SYSTEM], 506);
  add_electrical_bg(&d->bg[VIEW_SYSTEM]);

  cdp_eis_list_init(&d->all);
  cdp_eis_list_add(&d->all, &D_RPM, sizeof D_RPM, 10, 6, &d->g[C172_G_RPM]);

  cdp_eis_list* v = &d->view[VIEW_MAIN];
  cdp_eis_list_init(v);
  cdp_eis_list_add(v, &D_FF, sizeof D_FF, 10, 159, &d->g[C172_G_FF]);
  cdp_eis_list_add(v, &D_OP, sizeof D_OP, 10, 223, &d->g[C172_G_OP]);
  cdp_eis_list_add(v, &D_OT, sizeof D_OT, 10, 277, &d->g[C172_G_OT]);
  cdp_eis_list_add(v, &D_EGT_HOT, sizeof D_EGT_HOT, 10, 331, &d->g[C172_G_EGT_HOT]);
  cdp_eis_list_add(v, &D_VAC, sizeof D_VAC, 10, 385, &d->g[C172_G_VAC]);
  cdp_eis_list_add(v, &D_FQ, sizeof D_FQ, 10, 442, &d->g[C172_G_FQ]);
  cdp_eis_list_add(v, &D_HRS, sizeof D_HRS, 74, 525, &d->hrs);
  add_electrical(d, v);

  v = &d->view[VIEW_LEAN];
  cdp_eis_list_init(v);
  cdp_eis_list_add(v, &D_FF_BOX, sizeof D_FF_BOX, 10, 550, &d->g[C172_G_FF]);
  cdp_eis_list_add(v, &D_EGT_COL, sizeof D_EGT_COL, 10, 172, &d->egt_rec);
  cdp_eis_list_add(v, &D_EGT_BOX, sizeof D_EGT_BOX, 10, 302, &d->g[C172_G_EGT_BOX]);
  const uint32_t delta_lbl[3] = {LBL_TYPE_ID, STYLE_LEFT, 0};
  cdp_eis_list_add(v, delta_lbl, sizeof delta_lbl, 10, 345, &d->delta_txt);
  cdp_eis_list_add(v, &D_DELTA, sizeof D_DELTA, 132, 345, &d->delta);
  cdp_eis_list_add(v, &D_CHT_COL, sizeof D_CHT_COL, 10, 400, &d->cht_rec);
  cdp_eis_list_add(v, &D_CHT_BOX, sizeof D_CHT_BOX, 10, 500, &d->g[C172_G_CHT_BOX]);
  cdp_eis_list_add(v, &D_FQ, sizeof D_FQ, 10, 625, &d->g[C172_G_FQ]);

  v = &d->view[VIEW_SYSTEM];
  cdp_eis_list_init(v);
  cdp_eis_list_add(v, &D_OP_BOX, sizeof D_OP_BOX, 10, 193, &d->g[C172_G_OP]);
  cdp_eis_list_add(v, &D_OT_BOX, sizeof D_OT_BOX, 10, 233, &d->g[C172_G_OT]);
  cdp_eis_list_add(v, &D_FF_BOX, sizeof D_FF_BOX, 10, 304, &d->g[C172_G_FF]);
  cdp_eis_list_add(v, &D_USED, sizeof D_USED, 137, 365, &d->used);
  cdp_eis_list_add(v, &D_REM, sizeof D_REM, 137, 411, &d->rem);
  cdp_eis_list_add(v, &D_FQ, sizeof D_FQ, 10, 461, &d->g[C172_G_FQ]);
  add_electrical(d, v);
}

// ---- the data update ----

void follow_altitude(c172_data* d) {
  if (cdp_eis_arfrm() != ARFRM_172S) return;
  float alt = CDP_EIS_INVALID;
  const bool ok = iop_air_get_baro_alt(&alt) && cdp_eis_val_ok(alt);
  d->g[C172_G_RPM].norm_end = cdp_pg_eis_c172s_rpm_limit(d->g[C172_G_RPM].norm_end, ok, alt);
}

void update_cylinders(c172_data* d) {
  cdp_eis_lean& s = d->lean;
  d->hot_egt = d->hot_cht = CDP_EIS_NO_CYL;
  for (uint32_t n = 0; n < CYLS; ++n) {
    d->egt[n] = read_in(IN_EGT0 + n);
    d->cht[n] = read_in(IN_CHT0 + n);
    d->egt_ok[n] = cdp_eis_val_ok(d->egt[n]);
    d->cht_ok[n] = cdp_eis_val_ok(d->cht[n]);
    if (!d->egt_ok[n]) d->egt[n] = 0;
    if (!d->cht_ok[n]) d->cht[n] = 0;
    if (d->egt_ok[n] && (d->hot_egt == CDP_EIS_NO_CYL || d->egt[n] > d->egt[d->hot_egt])) d->hot_egt = uint8_t(n);
    if (d->cht_ok[n] && (d->hot_cht == CDP_EIS_NO_CYL || d->cht[n] > d->cht[d->hot_cht])) d->hot_cht = uint8_t(n);
    if (s.lean) {
      const float egt = std::round(d->egt[n]);
      if (d->egt_ok[n] && !d->peaked[n] && egt > d->peak[n]) d->peak[n] = egt;
      if (d->egt_ok[n] && !d->peaked[n] && s.first_peaked[0] == CDP_EIS_NO_CYL && d->peak[n] - d->egt[n] > PEAK_DROP) {
        s.first_peaked[0] = uint8_t(n);
        d->peaked[n] = 1;
        ++s.peaked_cnt[0];
        s.auto_egt = 0;
      }
    } else {
      d->peak[n] = 0;
      d->peaked[n] = 0;
    }
    d->peak_ok[n] = s.lean && d->peak[n] > 0;
  }
  if (s.peaked_cnt[0] >= 1 && s.peaked_cnt[0] < s.num_cyl) s.shown_egt[0] = s.shown_cht[0] = s.first_peaked[0];
  if (d->hot_cht != CDP_EIS_NO_CYL && d->cht[d->hot_cht] > d->g[C172_G_CHT_BOX].norm_end) s.auto_cht = 1;
  if (s.auto_cht && d->hot_cht != CDP_EIS_NO_CYL) s.shown_cht[0] = d->hot_cht;
  if (s.auto_egt && d->hot_egt != CDP_EIS_NO_CYL) s.shown_egt[0] = d->hot_egt;
  const uint8_t se = s.shown_egt[0] < CYLS ? s.shown_egt[0] : 0, sc = s.shown_cht[0] < CYLS ? s.shown_cht[0] : 0;
  d->delta = s.lean && d->peaked[se] ? cdp_cnvt_to_dspl_pkd({d->egt[se], 0x104F}) - cdp_cnvt_to_dspl_pkd({d->peak[se], 0x104F})
                                     : CDP_EIS_INVALID;
  if (d->delta != CDP_EIS_INVALID) d->delta = cdp_cnvt_from_dspl({d->delta, 0x104F});
  // Columns, boxes and the hottest bar, rounded to the temperature step.
  for (uint32_t n = 0; n < CYLS; ++n) {
    d->egt_col[n] = d->egt_ok[n] ? std::floor(d->egt[n] / TEMP_STEP + 0.5f) * TEMP_STEP : 0;
    d->cht_col[n] = d->cht_ok[n] ? std::floor(d->cht[n] / TEMP_STEP + 0.5f) * TEMP_STEP : 0;
    d->sel_egt[n] = n == se ? 1 : 0;
    d->sel_cht[n] = n == sc ? 1 : 0;
  }
  cdp_eis_show(&D_EGT_BOX, &d->g[C172_G_EGT_BOX], 0, d->egt_ok[se] ? d->egt[se] : CDP_EIS_INVALID);
  cdp_eis_show(&D_CHT_BOX, &d->g[C172_G_CHT_BOX], 0, d->cht_ok[sc] ? d->cht[sc] : CDP_EIS_INVALID);
  cdp_eis_show(&D_EGT_HOT, &d->g[C172_G_EGT_HOT], 0, d->hot_egt != CDP_EIS_NO_CYL ? d->egt[d->hot_egt] : CDP_EIS_INVALID);
  const char num[2] = {static_cast<char>('1' + se), 0};
  memcpy(d->g[C172_G_EGT_BOX].name[0], num, sizeof num);
  const char hot[2] = {static_cast<char>('1' + (d->hot_egt < CYLS ? d->hot_egt : 0)), 0};
  memcpy(d->g[C172_G_EGT_HOT].name[0], hot, sizeof hot);
  const char cnum[2] = {static_cast<char>('1' + sc), 0};
  memcpy(d->g[C172_G_CHT_BOX].name[0], cnum, sizeof cnum);
}

void update(c172_data* d) {
  cdp_utl_gauge_rec* g = d->g;
  cdp_eis_show(&D_RPM, &g[C172_G_RPM], 0, read_in(IN_RPM));
  const float rate = fuel_get_cnfg_rate();
  d->hrs = cdp_eis_val_ok(rate) ? rate * HRS_PER_S : CDP_EIS_INVALID;
  follow_altitude(d);
  cdp_eis_show(&D_FQ, &g[C172_G_FQ], 0, read_eis(iop_eis_get_left_fuel_qty));
  cdp_eis_show(&D_FQ, &g[C172_G_FQ], 1, read_eis(iop_eis_get_right_fuel_qty));
  cdp_eis_show(&D_FF, &g[C172_G_FF], 0, cdp_eis_filter(&d->ff_f, read_eis(iop_eis_get_eng1_fflow), FF_SCALE));
  const float used = iop_eis_get_fuel_used();
  d->used = cdp_eis_val_ok(used) ? (used > FUEL_USED_MAX ? FUEL_USED_MAX : used) : CDP_EIS_INVALID;
  const float rem = fuel_get_rmng();
  d->rem = cdp_eis_val_ok(rem) ? rem : CDP_EIS_INVALID;
  update_cylinders(d);
  cdp_eis_show(&D_OT, &g[C172_G_OT], 0, read_in(IN_OT));
  cdp_eis_show(&D_OP, &g[C172_G_OP], 0, read_in(IN_OP));
  cdp_eis_show(&D_VAC, &g[C172_G_VAC], 0, read_in(IN_VAC));
  cdp_eis_show_held(&D_BATT_M, &g[C172_G_BATT_M], cdp_eis_filter(&d->batt_m_f, read_in(IN_BATT_M), BATT_SCALE), -1.5f, -1.0f, -1.4f,
            -1.0f, -1.5f);
  cdp_eis_show_held(&D_BATT_S, &g[C172_G_BATT_S], cdp_eis_filter(&d->batt_s_f, read_in(IN_BATT_S), BATT_SCALE), -0.28f, 0.0f, -0.25f,
            0.0f, -0.3f);
  cdp_eis_show(&D_BUS, &g[C172_G_BUS], 0, read_eis(iop_eis_get_item4));
  cdp_eis_show(&D_BUS, &g[C172_G_BUS], 1, read_eis(iop_eis_get_item5));
}

// Every gauge shows its min_safe, valid, while the installer checks the configured bands.
void test_pattern(c172_data* d) {
  load_limits(d);
  for (cdp_utl_gauge_rec& r : d->g)
    for (uint32_t i = 0; i < CDP_GAUGE_VALS; ++i) {
      r.ptr_val[i] = r.rdout_val[i] = r.lo_caut_end;
      r.valid[i] = 1;
    }
  cdp_utl_gauge_rec egt = {}, cht = {};
  cdp_eis_limits(TAG_EGT, &egt);
  cdp_eis_limits(TAG_CHT, &cht);
  for (uint32_t n = 0; n < CYLS; ++n) {
    d->egt_col[n] = d->egt[n] = egt.lo_caut_end;
    d->cht_col[n] = d->cht[n] = cht.lo_caut_end;
    d->egt_ok[n] = d->cht_ok[n] = 1;
  }
}

const cdp_utl_gauge_desc* desc_of(uint32_t gauge) {
  switch (gauge) {
    case C172_G_RPM: return &D_RPM;
    case C172_G_OP: return &D_OP;
    case C172_G_OT: return &D_OT;
    case C172_G_FQ: return &D_FQ;
    case C172_G_BUS: return &D_BUS;
    case C172_G_BATT_M: return &D_BATT_M;
    default: return &D_BATT_S;
  }
}

// One request per watched value that newly entered its zone, outside the main view; a battery
// in caution also becomes the one the wide box shows.
void watch_zones(c172_data* d) {
  const uint8_t req[9] = {static_cast<uint8_t>(CDP_EIS_OP_EXCEED & 0xFF), static_cast<uint8_t>(CDP_EIS_OP_EXCEED >> 8),
                          0, 0, 0, 0, 0, 0, EXCEED_REQ};
  for (uint32_t i = 0; i < WATCH_CNT; ++i) {
    const watch& w = WATCHED[i];
    const uint8_t z = cdp_utl_gauge_get_zone(desc_of(w.gauge), &d->g[w.gauge], w.value);
    const uint8_t in = z >= w.zone && (w.zone != 2 || z <= 3) ? 1 : 0;
    if (in && !d->in_zone[i] && d->lean.view != VIEW_MAIN) cdp_eis_send_exceed(req, sizeof req, &d->refused);
    d->in_zone[i] = in;
  }
  if (cdp_utl_gauge_get_zone(&D_BATT_M, &d->g[C172_G_BATT_M], 0) == CDP_GAUGE_ZONE_CAUT)
    d->batt_sel = 0;
  else if (cdp_utl_gauge_get_zone(&D_BATT_S, &d->g[C172_G_BATT_S], 0) == CDP_GAUGE_ZONE_CAUT)
    d->batt_sel = 1;
  cdp_utl_gauge_rec& sel = d->g[C172_G_BATT_SEL];
  const cdp_utl_gauge_rec& src = d->g[d->batt_sel ? C172_G_BATT_S : C172_G_BATT_M];
  memcpy(sel.valid, src.valid, sizeof sel.valid);
  memcpy(sel.ptr_val, src.ptr_val, sizeof sel.ptr_val);
  memcpy(sel.rdout_val, src.rdout_val, sizeof sel.rdout_val);
  sel.step = src.step;
}

void draw(cdp_ctx* ctx, c172_data* d, bool backgrounds) {
  const uint8_t v = d->lean.view < CDP_EIS_VIEWS ? d->lean.view : 0;
  d->view[VIEW_LEAN].vis[DELTA_LBL] = d->view[VIEW_LEAN].vis[DELTA_VAL] = d->lean.lean ? CDP_EIS_VIS_ON : CDP_EIS_VIS_OFF;
  if (backgrounds) {
    cdp_eis_list_draw(ctx, &d->bg_all);
    cdp_eis_list_draw(ctx, &d->bg[v]);
  }
  cdp_eis_list_draw(ctx, &d->all);
  cdp_eis_list_draw(ctx, &d->view[v]);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<c172_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(c172_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, PAGE_W, PAGE_H, CDP_WND_SCREEN_BM);
  for (cdp_utl_gauge_rec& r : d->g)
    for (uint32_t i = 0; i < CDP_GAUGE_VALS; ++i) r.ptr_val[i] = r.rdout_val[i] = CDP_EIS_INVALID;
  load_limits(d);
  init_col(&d->egt_rec, d->egt_ok, d->egt_vals, d->egt_col, d->peak, d->peak_ok, d->sel_egt);
  init_col(&d->cht_rec, d->cht_ok, d->cht_vals, d->cht_col, nullptr, nullptr, d->sel_cht);
  utl_iir_fltr_init(&d->ff_f, 0, FILTER_TAU, FILTER_DT);
  utl_iir_fltr_init(&d->batt_m_f, 0, FILTER_TAU, FILTER_DT);
  utl_iir_fltr_init(&d->batt_s_f, 0, FILTER_TAU, FILTER_DT);
  // The filters start from their first readings.
  int32_t first = 0;
  if (cdp_eis_scaled(read_eis(iop_eis_get_eng1_fflow), FF_SCALE, &first)) d->ff_f.value = first;
  if (cdp_eis_scaled(read_in(IN_BATT_M), BATT_SCALE, &first)) d->batt_m_f.value = first;
  if (cdp_eis_scaled(read_in(IN_BATT_S), BATT_SCALE, &first)) d->batt_s_f.value = first;
  d->batt_sel = 1;
  d->delta_txt = TXT_DELTA_PEAK;
  d->delta = CDP_EIS_INVALID;
  build_lists(d);
  cdp_eis_lean_init(&d->lean, 1, CYLS, SRC, __LINE__);
  ctx->cur = p;
  cdp_eis_list_draw(ctx, &d->all);
  for (const cdp_eis_list& l : d->view) cdp_eis_list_draw(ctx, &l);
  cdp_main_set_page_tick(ctx, p, EIS_TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void queue_draw(cdp_ctx* ctx, cdp_page_inst* p) {
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" c172_data* cdp_pg_eis_c172_data(const cdp_page_inst* page) { return data_of(page); }

extern "C" float cdp_pg_eis_c172s_rpm_limit(float limit, bool alt_ok, float alt) {
  if (!alt_ok || alt < ALT_4700_FT) return RPM_LOW;
  if (alt >= ALT_5300_FT && alt <= ALT_9700_FT) return RPM_MID;
  if (alt > ALT_10300_FT) return RPM_HIGH;
  return limit;
}

extern "C" void cdp_pg_eis_c172_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    usr_set_put_2023(0);
    return;
  }
  cdp_page_inst* p = ctx->cur;
  if (op == CDP_OP_OPEN) {
    if (p) open(ctx, p);
    return;
  }
  c172_data* d = data_of(p);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE:
      update(d);
      if (SYS_get_mode() == SYS_MODE_CNFG && d->test) test_pattern(d);
      watch_zones(d);
      draw(ctx, d, true);
      break;
    case CDP_OP_BLINK_ON:
    case CDP_OP_BLINK_OFF:
      draw(ctx, d, false);
      break;
    case CDP_EIS_OP_VIEW:
      if (cdp_eis_view_select(&d->lean, ctx->msg->data[0], SRC, __LINE__)) queue_draw(ctx, p);
      else ctx->dspch_state = CDP_DSPCH_HANDLED;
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
      d->test = 1;
      break;
    case CDP_EIS_OP_TEST_OFF:
      d->test = 0;
      break;
    default:
      break;
  }
}
