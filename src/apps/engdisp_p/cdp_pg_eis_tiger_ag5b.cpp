// The Tiger AG-5B engine strip: the manifold-pressure dial where its input is configured and the
// engine-speed dial over the main view (fuel flow and pressure, the shown cylinder's head
// temperature, oil, alternator, bus and fuel quantity), the lean view (each cylinder's exhaust-gas
// and cylinder-head bars with two or more probes, else the one gauge, and in lean mode how far the
// first peaked cylinder lies below its peak) and the system view with the fuel calculation. The
// gauges of inputs the airframe does not have are left out at open and the others spread over the
// strip's height.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "cdp_cnvs_utl.h"
#include "cdp_cnvt.h"
#include "cdp_fld_num.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_time.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_eis_da42_page.h"
#include "cdp_pg_eis_da42l_page.h"
#include "cdp_pg_eis_tiger_page.h"
#include "cdp_utl_gauge_types.h"
#include "engdisp_p.h"
#include "engdisp_p_pages.h"
#include "fuel_plan.h"
#include "iohub_cnfg_unit_intf.h"
#include "iohub_dscrt_data_intf.h"
#include "iop_eis_intf.h"
#include "iop_zok_intf.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "sys_usr_ftr.h"
#include "usr_prof.h"
#include "utl_iir_fltr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_eis_tiger_ag5b.cpp";

enum : uint32_t {
  TAG_ALT1_AMP = 6016, TAG_CHT = 6020, TAG_EGT = 6022, TAG_FF = 6024, TAG_FP = 6026, TAG_MAP = 6032, TAG_OP = 6038,
  TAG_OT = 6040, TAG_TACH = 6042, TAG_FQ_WING = 6048, TAG_PBUS_VLT = 6051, TAG_CO = 6199,
  IN_AMPS = 1, IN_CHT0 = 8, IN_EGT0 = 14, IN_FF = 20, IN_FP = 22, IN_MAP = 24, IN_OP = 28, IN_OT = 29, IN_RPM = 30,
  IN_CO = 155, DSCRT_CO = 188, UNIT_CO = 16, FTR_FUEL = 50,
  SYS_MODE_CNFG = 2,
  VIEW_MAIN = 0, VIEW_LEAN = 1, VIEW_SYS = 2,
  KIND_FUEL = 18, KIND_DIST = 2,
};
enum : int16_t { PAGE_W = 151, PAGE_H = 686, DIAL_TOP = 7, DIAL_H = 127 };

constexpr float INVALID = CDP_EIS_INVALID, PEAK_DROP = 4;
constexpr float FF_SCALE = 100000, AMPS_SCALE = 100, FILTER_TAU = 1.0f, FILTER_DT = 0.125f;
constexpr uint16_t TXT_NONE = 0x8000, TEMP_KIND = 0x100F;
constexpr uint16_t TEXT_IDS[TIG_TXTS] = {3996, 1715, 3414, 4231, 1340, 3383, 4184, 2248};
enum : uint32_t { T_SYSTEM, T_FUEL_CALC, T_REM, T_USED, T_ENDUR, T_RANGE, T_TTL, T_HRS };

constexpr cdp_utl_gauge_desc gd(uint32_t type, uint32_t style, int16_t w, int16_t h, uint16_t fmt) {
  return {type, style, w, h, static_cast<uint8_t>(fmt & 0xFF), static_cast<uint8_t>(fmt >> 8), 0};
}
constexpr uint32_t DIAL = CDP_GAUGE_DIAL, LIN = CDP_GAUGE_LIN, DGTL = CDP_GAUGE_DGTL;

// Each gauge's descriptor and limits record.
struct gauge_row {
  cdp_utl_gauge_desc desc;
  uint32_t tag;
};
const gauge_row GAUGES[TIG_G_CNT] = {
    {gd(DIAL, 0x1C48, 127, 127, 0x0106), TAG_MAP},     {gd(DIAL, 0x0C4C, 127, 127, 0x0006), TAG_TACH},
    {gd(LIN, 0x0108, 127, 13, 0x0209), TAG_FF},        {gd(LIN, 0x0108, 127, 13, 0x0300), TAG_FP},
    {gd(LIN, 0x0108, 127, 13, 0x0600), TAG_CHT},       {gd(LIN, 0x0108, 127, 13, 0x0700), TAG_OT},
    {gd(LIN, 0x0108, 127, 13, 0x0800), TAG_OP},        {gd(LIN, 0x1588, 127, 13, 0x0900), TAG_ALT1_AMP},
    {gd(LIN, 0x1188, 127, 13, 0x0C00), TAG_PBUS_VLT},  {gd(LIN, 0x1148, 127, 28, 0x0404), TAG_FQ_WING},
    {gd(DGTL, 0x1808, 127, 13, 0x0209), TAG_FF},       {gd(DGTL, 0x1808, 127, 13, 0x0500), TAG_EGT},
    {gd(LIN, 0x0108, 127, 13, 0x0500), TAG_EGT},       {gd(DGTL, 0x5808, 127, 8, 0x0500), TAG_EGT},
    {gd(DGTL, 0x1808, 127, 13, 0x0600), TAG_CHT},      {gd(LIN, 0x0108, 127, 13, 0x0600), TAG_CHT},
    {gd(DGTL, 0x1888, 127, 13, 0x0700), TAG_OT},       {gd(DGTL, 0x1888, 127, 13, 0x0800), TAG_OP},
    {gd(DGTL, 0x1D88, 127, 13, 0x0900), TAG_ALT1_AMP}, {gd(DGTL, 0x1888, 127, 13, 0x0209), TAG_FF},
    {gd(DGTL, 0x1888, 127, 13, 0x0300), TAG_FP},       {gd(DGTL, 0x1800, 127, 13, 0x1B00), TAG_CO},
};

constexpr cdp_utl_gauge_cyl_desc D_EGT_COL = {CDP_GAUGE_CYL, 0x858F, 0x1A000000, 127, 6, 0x10, {5, 0, 0}};
constexpr cdp_utl_gauge_cyl_desc D_CHT_COL = {CDP_GAUGE_CYL, 0x858F, 0x16000000, 127, 6, 0x0C, {6, 0, 0}};

using label_desc = cdp_eis_label_desc;
constexpr uint32_t STYLE_LEFT = 0x098F, STYLE_CTR = 0x898F;
constexpr cdp_fld_wndw_desc D_BG = {0x32, 0x0C, {}};
constexpr cdp_fld_box_desc D_FRAME = {0x4C, PAGE_W + 1, PAGE_H + 2, 0x098F, {}};
constexpr cdp_fld_box_desc D_SEP = {0x4C, 127, 15, 0x1CE, {}};
constexpr label_desc D_LEFT = {0x54, STYLE_LEFT, 0, 0};
constexpr label_desc D_CTR = {0x54, STYLE_CTR, 0, 0};
constexpr label_desc D_UNIT = {0x54, STYLE_LEFT, 0x1B, 3};
constexpr label_desc D_DIST_UNIT = {0x54, STYLE_LEFT, 0x12, 2};
constexpr cdp_fld_num_desc D_REM = {0x46, 0x518F, 0x1212, 0x05, 0x01, 0, {}};
constexpr cdp_fld_num_desc D_RANGE = {0x46, 0x518F, 0x0202, 0x05, 0x00, 0, {}};
constexpr cdp_fld_num_desc D_HRS = {0x46, 0x518F, 0x0305, 0x06, 0x01, 0x3C, {}};
constexpr cdp_fld_time_desc D_ENDUR = {0x55, 0x518F, 38, 0};

// What a list entry draws.
enum : uint8_t { E_GAUGE, E_EGT_COL, E_CHT_COL, E_SEP, E_TEXT, E_CTR_TEXT, E_LEAN_TEXT, E_VOL, E_DIST, E_REM,
                 E_USED, E_ENDUR, E_RANGE, E_HRS };
// When an entry is shown.
enum : uint8_t { V_ALWAYS, V_FF, V_FP, V_EGT_BARS, V_EGT_ONE, V_CHT_BARS, V_CHT_ONE, V_LEAN, V_CO, V_CALC };

struct entry {
  uint8_t what;
  uint8_t ref;     // the gauge, or the text of the view's text record
  int16_t x;
  int16_t gap, h;
  uint8_t stretch;
  uint8_t line;    // 1: on the line of the entry before
  uint8_t rule;
};

const entry VIEW0[] = {
    {E_GAUGE, TIG_G0_FF, 10, 16, 46, 1, 0, V_FF},     {E_GAUGE, TIG_G0_FP, 10, 0, 35, 1, 0, V_FP},
    {E_GAUGE, TIG_G0_CHT, 10, 0, 35, 1, 0, V_ALWAYS}, {E_GAUGE, TIG_G0_OT, 10, 0, 35, 1, 0, V_ALWAYS},
    {E_GAUGE, TIG_G0_OP, 10, 0, 35, 1, 0, V_ALWAYS},  {E_GAUGE, TIG_G0_ALT, 10, 0, 46, 1, 0, V_ALWAYS},
    {E_GAUGE, TIG_G0_BUS, 10, 0, 35, 1, 0, V_ALWAYS}, {E_GAUGE, TIG_G0_FQ, 10, 0, 50, 1, 0, V_ALWAYS},
};
const entry VIEW1[] = {
    {E_GAUGE, TIG_G1_FF, 10, 0, 29, 0, 0, V_FF},
    {E_EGT_COL, 0, 10, 0, 118, 1, 0, V_EGT_BARS},
    {E_GAUGE, TIG_G1_EGT_SEL, 10, 4, 29, 0, 0, V_EGT_BARS},
    {E_GAUGE, TIG_G1_EGT, 10, 0, 38, 1, 0, V_EGT_ONE},
    {E_LEAN_TEXT, 0, 10, 19, 0, 0, 0, V_LEAN},
    {E_GAUGE, TIG_G1_DELTA, 127, 0, 8, 0, 0, V_LEAN},
    {E_CHT_COL, 0, 10, 0, 94, 1, 0, V_CHT_BARS},
    {E_GAUGE, TIG_G1_CHT_SEL, 10, 0, 29, 0, 0, V_CHT_BARS},
    {E_GAUGE, TIG_G1_CHT, 10, 0, 58, 1, 0, V_CHT_ONE},
};
const entry VIEW2[] = {
    {E_SEP, 0, 10, 10, 0, 0, 0, V_ALWAYS},           {E_CTR_TEXT, T_SYSTEM, 73, 0, 0, 0, 1, V_ALWAYS},
    {E_GAUGE, TIG_G2_OT, 10, 25, 0, 0, 0, V_ALWAYS},  {E_GAUGE, TIG_G2_OP, 10, 25, 0, 0, 0, V_ALWAYS},
    {E_GAUGE, TIG_G2_ALT, 10, 25, 0, 0, 0, V_ALWAYS}, {E_GAUGE, TIG_G2_FF, 10, 25, 0, 0, 0, V_FF},
    {E_GAUGE, TIG_G2_FP, 10, 25, 0, 0, 0, V_FP},      {E_GAUGE, TIG_G2_CO, 10, 25, 0, 0, 0, V_CO},
    {E_SEP, 0, 10, 30, 0, 0, 0, V_CALC},             {E_CTR_TEXT, T_FUEL_CALC, 73, 0, 0, 0, 1, V_CALC},
    {E_VOL, 0, 10, 25, 0, 0, 0, V_CALC},             {E_TEXT, T_REM, 42, 0, 0, 0, 1, V_CALC},
    {E_REM, 0, 137, 0, 0, 0, 1, V_CALC},             {E_VOL, 0, 10, 25, 0, 0, 0, V_CALC},
    {E_TEXT, T_USED, 42, 0, 0, 0, 1, V_CALC},        {E_USED, 0, 137, 0, 0, 0, 1, V_CALC},
    {E_TEXT, T_ENDUR, 10, 25, 0, 0, 0, V_CALC},      {E_ENDUR, 0, 137, 0, 0, 0, 1, V_CALC},
    {E_TEXT, T_RANGE, 10, 25, 0, 0, 0, V_CALC},      {E_DIST, 0, 64, 0, 0, 0, 1, V_CALC},
    {E_RANGE, 0, 137, 0, 0, 0, 1, V_CALC},           {E_CTR_TEXT, T_TTL, 73, 30, 15, 1, 0, V_ALWAYS},
    {E_SEP, 0, 10, 0, 0, 0, 1, V_ALWAYS},            {E_HRS, 0, 50, 25, 0, 0, 0, V_ALWAYS},
    {E_TEXT, T_HRS, 93, 0, 0, 0, 1, V_ALWAYS},
};
struct view_tbl {
  const entry* e;
  uint32_t n;
};
const view_tbl VIEWS[CDP_EIS_VIEWS] = {{VIEW0, sizeof VIEW0 / sizeof VIEW0[0]}, {VIEW1, sizeof VIEW1 / sizeof VIEW1[0]},
                                       {VIEW2, sizeof VIEW2 / sizeof VIEW2[0]}};
// The view-1 entries of lean mode.
constexpr uint32_t V1_LEAN_TEXT = 4, V1_DELTA = 5;

tiger_data* data_of(const cdp_page_inst* p) {
  auto* d = p ? static_cast<tiger_data*>(p->data) : nullptr;
  return d && d->mark == TIG_MARK ? d : nullptr;
}

// ---- visibility and layout ----

bool ftr_bit(uint8_t bit) {
  uint8_t v = 0;
  sys_usr_ftr_get(FTR_FUEL, &v);
  return (v >> bit) & 1;
}

bool shown(const tiger_data* d, uint8_t rule) {
  const bool ff_in = iop_zok_cnfg_is_cnfgd(IN_FF);
  switch (rule) {
    case V_FF: return ff_in && !ftr_bit(1);
    case V_FP: return iop_zok_cnfg_is_cnfgd(IN_FP) && ftr_bit(0);
    case V_EGT_BARS: return d->egt_n >= 2;
    case V_EGT_ONE: return d->egt_n < 2;
    case V_CHT_BARS: return d->cht_n >= 2;
    case V_CHT_ONE: return d->cht_n < 2;
    case V_CO: return d->co_shown;
    case V_CALC: return ff_in;
    default: return true;
  }
}

void* state_of(tiger_data* d, const entry& e) {
  switch (e.what) {
    case E_GAUGE: return &d->g[e.ref];
    case E_EGT_COL: return &d->egt_col;
    case E_CHT_COL: return &d->cht_col;
    case E_TEXT:
    case E_CTR_TEXT: {
      const char* t = TXT_get_string(d->txt[e.ref]);
      return const_cast<char*>(t ? t : "");
    }
    case E_LEAN_TEXT: return const_cast<char*>("LEAN");
    case E_VOL: return d->vol_unit;
    case E_DIST: return d->dist_unit;
    case E_REM: return &d->rem;
    case E_USED: return &d->used;
    case E_ENDUR: return &d->endurance;
    case E_RANGE: return &d->range;
    case E_HRS: return &d->hrs;
    default: return nullptr;
  }
}

void add_entry(cdp_eis_list* l, tiger_data* d, const entry& e, int16_t y) {
  void* st = state_of(d, e);
  switch (e.what) {
    case E_GAUGE: cdp_eis_list_add(l, &GAUGES[e.ref].desc, sizeof GAUGES[e.ref].desc, e.x, y, st); break;
    case E_EGT_COL: cdp_eis_list_add(l, &D_EGT_COL, sizeof D_EGT_COL, e.x, y, st); break;
    case E_CHT_COL: cdp_eis_list_add(l, &D_CHT_COL, sizeof D_CHT_COL, e.x, y, st); break;
    case E_SEP: cdp_eis_list_add(l, &D_SEP, sizeof D_SEP, e.x, y, nullptr); break;
    case E_CTR_TEXT: cdp_eis_list_add(l, &D_CTR, sizeof D_CTR, e.x, y, st); break;
    case E_TEXT:
    case E_LEAN_TEXT: cdp_eis_list_add(l, &D_LEFT, sizeof D_LEFT, e.x, y, st); break;
    case E_VOL: cdp_eis_list_add(l, &D_UNIT, sizeof D_UNIT, e.x, y, st); break;
    case E_DIST: cdp_eis_list_add(l, &D_DIST_UNIT, sizeof D_DIST_UNIT, e.x, y, st); break;
    case E_REM:
    case E_USED: cdp_eis_list_add(l, &D_REM, sizeof D_REM, e.x, y, st); break;
    case E_RANGE: cdp_eis_list_add(l, &D_RANGE, sizeof D_RANGE, e.x, y, st); break;
    case E_ENDUR: cdp_eis_list_add(l, &D_ENDUR, sizeof D_ENDUR, e.x, y, st); break;
    case E_HRS: cdp_eis_list_add(l, &D_HRS, sizeof D_HRS, e.x, y, st); break;
    default: break;
  }
}

void build_lists(tiger_data* d) {
  cdp_eis_list_init(&d->bg_all);
  cdp_eis_list_add(&d->bg_all, &D_BG, sizeof D_BG, 0, 0, nullptr);
  cdp_eis_list_add(&d->bg_all, &D_FRAME, sizeof D_FRAME, -1, -1, nullptr);
  // The dials stacked from the top: the engine-speed dial moves up without manifold pressure.
  cdp_eis_list_init(&d->big);
  int16_t y = DIAL_TOP;
  const bool map = iop_zok_cnfg_is_cnfgd(IN_MAP);
  cdp_eis_list_add(&d->big, &GAUGES[TIG_G_MAP].desc, sizeof(cdp_utl_gauge_desc), 10, y, &d->g[TIG_G_MAP]);
  if (map) y = static_cast<int16_t>(y + DIAL_H);
  else d->big.vis[0] = CDP_EIS_VIS_OFF;
  cdp_eis_list_add(&d->big, &GAUGES[TIG_G_RPM].desc, sizeof(cdp_utl_gauge_desc), 10, y, &d->g[TIG_G_RPM]);
  d->top = static_cast<int16_t>(y + DIAL_H);

  for (uint32_t v = 0; v < CDP_EIS_VIEWS; ++v) {
    const view_tbl& t = VIEWS[v];
    tiger_row rows[CDP_EIS_LIST_FLDS] = {};
    for (uint32_t i = 0; i < t.n && i < CDP_EIS_LIST_FLDS; ++i) {
      const entry& e = t.e[i];
      rows[i] = {e.gap, e.h, e.stretch, static_cast<uint8_t>(!e.line && shown(d, e.rule)), 0};
    }
    d->stretch[v] = cdp_pg_eis_tiger_layout(rows, t.n, d->top);
    cdp_eis_list* l = &d->view_list[v];
    cdp_eis_list_init(l);
    int16_t line_y = d->top;
    for (uint32_t i = 0; i < t.n && i < CDP_EIS_LIST_FLDS; ++i) {
      const entry& e = t.e[i];
      if (!e.line) line_y = rows[i].y;
      add_entry(l, d, e, line_y);
      if (!shown(d, e.rule)) l->vis[l->n - 1] = CDP_EIS_VIS_OFF;
    }
  }
}

// ---- values ----

void load_limits(tiger_data* d) {
  for (uint32_t i = 0; i < TIG_G_CNT; ++i) cdp_eis_limits(GAUGES[i].tag, &d->g[i]);
  for (cdp_utl_gauge_rec& r : d->g) r.label_txt = TXT_NONE;
  memcpy(d->g[TIG_G0_FQ].name[0], "L", 2);
  memcpy(d->g[TIG_G0_FQ].name[1], "R", 2);
  cdp_utl_gauge_rec egt = {}, cht = {};
  cdp_eis_limits(TAG_EGT, &egt);
  cdp_eis_limits(TAG_CHT, &cht);
  d->egt_col.min = egt.min, d->egt_col.max = egt.max, d->egt_col.caut = egt.norm_end, d->egt_col.warn = egt.hi_caut_end;
  d->cht_col.min = cht.min, d->cht_col.max = cht.max, d->cht_col.caut = cht.norm_end, d->cht_col.warn = cht.hi_caut_end;
}

float read_eis(bool (*fn)(float*)) {
  float v = INVALID;
  return fn(&v) ? v : INVALID;
}

void show(tiger_data* d, uint32_t g, uint32_t i, float v) { cdp_eis_show(&GAUGES[g].desc, &d->g[g], i, v); }

void restart_search(tiger_data* d) {
  d->peaked_cnt = 0;
  d->first_peaked = TIG_CYL_NONE;
  d->auto_egt = d->auto_cht = 1;
  memset(d->peak, 0, sizeof d->peak);
  memset(d->peaked, 0, sizeof d->peaked);
}

void cylinders(tiger_data* d) {
  uint8_t hot_egt = TIG_CYL_NONE, hot_cht = TIG_CYL_NONE;
  for (uint32_t i = 0; i < d->num_cyl; ++i) {
    d->egt_ok[i] = 0;
    if (d->egt_cnfg[i]) {
      float v = INVALID;
      d->egt_ok[i] = iop_zok_get_anlg_in(IN_EGT0 + i, &v) && cdp_eis_val_ok(v);
      d->egt[i] = d->egt_ok[i] ? v : 0;
      if (d->egt_ok[i] && (hot_egt == TIG_CYL_NONE || d->egt[i] > d->egt[hot_egt])) hot_egt = static_cast<uint8_t>(i);
    }
    if (d->lean && d->egt_ok[i]) {
      if (cdp_pg_eis_tiger_peak_step(d, i, d->egt[i])) restart_search(d);
    } else if (d->peaked[i]) {
      restart_search(d);
    } else {
      d->peak[i] = 0;
    }
    d->cht_ok[i] = 0;
    if (d->cht_cnfg[i]) {
      float v = INVALID;
      d->cht_ok[i] = iop_zok_get_anlg_in(IN_CHT0 + i, &v) && cdp_eis_val_ok(v);
      d->cht[i] = d->cht_ok[i] ? v : 0;
      if (d->cht_ok[i] && (hot_cht == TIG_CYL_NONE || d->cht[i] > d->cht[hot_cht])) hot_cht = static_cast<uint8_t>(i);
    }
  }
  if (d->lean && d->peaked_cnt >= 1 && d->peaked_cnt <= 3 && d->first_peaked < TIG_CYLS)
    d->sel_egt = d->sel_cht = d->first_peaked;
  if (d->auto_egt) d->sel_egt = hot_egt;
  if (d->auto_cht) d->sel_cht = hot_cht;

  const uint8_t se = d->sel_egt, sc = d->sel_cht;
  const float egt = se < TIG_CYLS && d->egt_ok[se] ? d->egt[se] : INVALID;
  const float cht = sc < TIG_CYLS && d->cht_ok[sc] ? d->cht[sc] : INVALID;
  for (uint32_t g : {uint32_t{TIG_G1_EGT_SEL}, uint32_t{TIG_G1_EGT}}) show(d, g, 0, egt);
  for (uint32_t g : {uint32_t{TIG_G0_CHT}, uint32_t{TIG_G1_CHT_SEL}, uint32_t{TIG_G1_CHT}}) show(d, g, 0, cht);
  // The cylinder's number with two or more probes of its kind.
  const char egt_no[2] = {d->egt_n >= 2 && se < TIG_CYLS ? static_cast<char>('1' + se) : '\0', 0};
  const char cht_no[2] = {d->cht_n >= 2 && sc < TIG_CYLS ? static_cast<char>('1' + sc) : '\0', 0};
  for (uint32_t g : {uint32_t{TIG_G1_EGT_SEL}, uint32_t{TIG_G1_EGT}}) memcpy(d->g[g].name[0], egt_no, sizeof egt_no);
  for (uint32_t g : {uint32_t{TIG_G0_CHT}, uint32_t{TIG_G1_CHT_SEL}, uint32_t{TIG_G1_CHT}})
    memcpy(d->g[g].name[0], cht_no, sizeof cht_no);
  d->delta = INVALID;
  if (d->lean && se < TIG_CYLS && d->peaked[se]) {
    const float below = cdp_cnvt_to_dspl_pkd({d->peak[se], TEMP_KIND}) - cdp_cnvt_to_dspl_pkd({d->egt[se], TEMP_KIND});
    d->delta = cdp_cnvt_from_dspl({below > 0 ? below : 0, TEMP_KIND});
  }
  show(d, TIG_G1_DELTA, 0, d->delta);
  for (uint32_t i = 0; i < TIG_CYLS; ++i) {
    d->egt_vals[i] = d->egt[i];
    d->cht_vals[i] = d->cht[i];
    d->egt_sel_bar[i] = i == se ? 1 : 0;
    d->cht_sel_bar[i] = i == sc ? 1 : 0;
  }
}

void co(tiger_data* d) {
  if (!d->co_shown) return;
  show(d, TIG_G2_CO, 0, iop_zok_get_anlg_in_or_inv(IN_CO));
  cdp_utl_gauge_rec cnfg = {};
  if (!cdp_eis_limits(TAG_CO, &cnfg)) return;
  uint8_t v = 0;
  const bool ok = iohub_dscrt_data_get_in(DSCRT_CO, &v);
  cdp_pg_eis_da42l_co_limits(&d->g[TIG_G2_CO], &cnfg, ok, v);
}

void data_cycle(tiger_data* d) {
  d->hrs = fuel_get_cnfg_rate();
  show(d, TIG_G_RPM, 0, iop_zok_get_anlg_in_or_inv(IN_RPM));
  show(d, TIG_G_MAP, 0, iop_zok_get_anlg_in_or_inv(IN_MAP));
  show(d, TIG_G0_FQ, 0, read_eis(iop_eis_get_left_fuel_qty));
  show(d, TIG_G0_FQ, 1, read_eis(iop_eis_get_right_fuel_qty));
  const float fp = iop_zok_get_anlg_in_or_inv(IN_FP);
  show(d, TIG_G0_FP, 0, fp);
  show(d, TIG_G2_FP, 0, fp);
  const float ff = cdp_eis_filter(&d->ff_f, read_eis(iop_eis_get_eng1_fflow), FF_SCALE);
  for (uint32_t g : {uint32_t{TIG_G0_FF}, uint32_t{TIG_G1_FF}, uint32_t{TIG_G2_FF}}) show(d, g, 0, ff);
  co(d);
  cdp_pg_eis_da42_unit_texts(d->vol_unit, d->dist_unit, sizeof d->vol_unit);
  cdp_pg_eis_fuel_calc_flow(ff, &d->used, &d->rem, &d->endurance, &d->range);
  cylinders(d);
  const float ot = iop_zok_get_anlg_in_or_inv(IN_OT), op = iop_zok_get_anlg_in_or_inv(IN_OP);
  show(d, TIG_G0_OT, 0, ot);
  show(d, TIG_G2_OT, 0, ot);
  show(d, TIG_G0_OP, 0, op);
  show(d, TIG_G2_OP, 0, op);
  float amps = INVALID;
  if (iop_zok_get_anlg_in(IN_AMPS, &amps)) amps = cdp_eis_filter(&d->amps_f, amps, AMPS_SCALE);
  else amps = INVALID;
  show(d, TIG_G0_ALT, 0, amps);
  show(d, TIG_G2_ALT, 0, amps);
  show(d, TIG_G0_BUS, 0, read_eis(iop_eis_get_item4));
}

// Configuration mode with the live flag: the limits as edited and every gauge at its lower safe end.
void live_preview(tiger_data* d) {
  load_limits(d);
  for (cdp_utl_gauge_rec& r : d->g)
    for (uint32_t e = 0; e < CDP_GAUGE_VALS; ++e) {
      r.ptr_val[e] = r.rdout_val[e] = r.lo_caut_end;
      r.valid[e] = 1;
    }
  for (uint32_t i = 0; i < TIG_CYLS; ++i) {
    d->egt_vals[i] = d->egt[i] = d->g[TIG_G1_EGT].lo_caut_end;
    d->cht_vals[i] = d->cht[i] = d->g[TIG_G1_CHT].lo_caut_end;
    d->egt_ok[i] = d->cht_ok[i] = 1;
  }
}

// ---- messages ----

void draw(cdp_ctx* ctx, tiger_data* d, bool full) {
  const uint8_t v = d->view < CDP_EIS_VIEWS ? d->view : 0;
  cdp_eis_list& l1 = d->view_list[VIEW_LEAN];
  for (uint32_t i : {V1_LEAN_TEXT, V1_DELTA}) l1.vis[i] = d->lean ? CDP_EIS_VIS_ON : CDP_EIS_VIS_OFF;
  if (full) cdp_eis_list_draw(ctx, &d->bg_all);
  cdp_eis_list_draw(ctx, &d->big);
  cdp_eis_list_draw(ctx, &d->view_list[v]);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void queue_draw(cdp_ctx* ctx, cdp_page_inst* p) {
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// The next configured cylinder after c (modulo 4); c when none other is.
uint8_t next_cnfgd(const uint8_t* cnfg, uint8_t c) {
  for (uint32_t k = 1; k <= TIG_CYLS; ++k) {
    const uint8_t n = static_cast<uint8_t>((c + k) % TIG_CYLS);
    if (cnfg[n]) return n;
  }
  return c;
}

void cyl_select(tiger_data* d) {
  if (d->lean) return;
  if (d->egt_n >= 2) {
    d->sel_egt = next_cnfgd(d->egt_cnfg, d->sel_egt < TIG_CYLS ? d->sel_egt : 0);
    d->auto_egt = 0;
    if (d->cht_n >= 2) {
      d->sel_cht = d->sel_egt;
      d->auto_cht = 0;
    }
  } else if (d->cht_n >= 2) {
    d->sel_cht = next_cnfgd(d->cht_cnfg, d->sel_cht < TIG_CYLS ? d->sel_cht : 0);
    d->auto_cht = 0;
  }
}

void lean_toggle(tiger_data* d) {
  d->lean = d->lean ? 0 : 1;
  usr_set_put_2023(d->lean);
  if (d->lean) {
    d->first_peaked = TIG_CYL_NONE;
  } else {
    d->auto_egt = d->auto_cht = 1;
    d->peaked_cnt = 0;
  }
}

void open(cdp_ctx* ctx, cdp_page_inst* p, bool placed, uint8_t index) {
  auto* d = static_cast<tiger_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(tiger_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->mark = TIG_MARK;
  cdp_eis_page_wnd(ctx, placed, index);
  static const uint32_t NO_FIELDS = CDP_FLD_LIST_END;
  cdp_fld_utl_reg_flds(p, &NO_FIELDS);
  p->fld_sel = 0xFF;
  for (cdp_utl_gauge_rec& r : d->g)
    for (uint32_t i = 0; i < CDP_GAUGE_VALS; ++i) r.ptr_val[i] = r.rdout_val[i] = INVALID;
  cdp_eis_lean cnt = {};
  cdp_eis_lean_init(&cnt, 1, TIG_CYLS, SRC, __LINE__);
  d->num_cyl = cnt.num_cyl;
  for (uint32_t i = 0; i < TIG_CYLS; ++i) {
    d->egt_cnfg[i] = i < d->num_cyl && iop_zok_cnfg_is_cnfgd(IN_EGT0 + i);
    d->cht_cnfg[i] = i < d->num_cyl && iop_zok_cnfg_is_cnfgd(IN_CHT0 + i);
    d->egt_n = static_cast<uint8_t>(d->egt_n + d->egt_cnfg[i]);
    d->cht_n = static_cast<uint8_t>(d->cht_n + d->cht_cnfg[i]);
  }
  d->co_shown = iohub_cnfg_is_unit_type_cnctd(UNIT_CO);
  d->sep = 15;
  memcpy(d->txt, TEXT_IDS, sizeof d->txt);
  for (cdp_utl_gauge_cyl_rec* c : {&d->egt_col, &d->cht_col}) c->groups = 1, c->bars = d->num_cyl;
  d->egt_col.valid = d->egt_ok, d->egt_col.values = d->egt_vals, d->egt_col.init = d->egt;
  d->egt_col.peak = d->peak, d->egt_col.peak_valid = d->peaked, d->egt_col.selected = d->egt_sel_bar;
  d->cht_col.valid = d->cht_ok, d->cht_col.values = d->cht_vals, d->cht_col.init = d->cht;
  d->cht_col.selected = d->cht_sel_bar;
  load_limits(d);
  utl_iir_fltr_init(&d->ff_f, 0, FILTER_TAU, FILTER_DT);
  utl_iir_fltr_init(&d->amps_f, 0, FILTER_TAU, FILTER_DT);
  build_lists(d);
  const uint8_t view = usr_set_get_2022();
  d->view = view < CDP_EIS_VIEWS ? view : CDP_EIS_VIEWS - 1;
  if (placed) d->view = index < CDP_EIS_VIEWS ? index : 0;
  d->lean = usr_set_get_2023() ? 1 : 0;
  d->hrs = fuel_get_cnfg_rate();
  d->auto_egt = d->auto_cht = 1;
  d->first_peaked = TIG_CYL_NONE;
  d->sel_egt = d->sel_cht = 0;
  d->endurance = INT_MAX;
  d->used = d->rem = d->range = d->delta = INVALID;
  cdp_pg_eis_da42_unit_texts(d->vol_unit, d->dist_unit, sizeof d->vol_unit);
  ctx->cur = p;
  cdp_eis_list_draw(ctx, &d->big);
  for (const cdp_eis_list& l : d->view_list) cdp_eis_list_draw(ctx, &l);
  cdp_main_set_page_tick(ctx, p, EIS_TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" int16_t cdp_pg_eis_tiger_layout(tiger_row* rows, uint32_t n, int16_t top) {
  if (!rows) return 0;
  int32_t sum = top, stretchy = 0;
  for (uint32_t i = 0; i < n; ++i)
    if (rows[i].shown) {
      sum += rows[i].gap + rows[i].h;
      stretchy += rows[i].stretch ? 1 : 0;
    }
  int32_t s = stretchy ? (static_cast<int32_t>(TIG_STRIP_H) - sum) / stretchy : 0;
  if (s < 0) s = 0;
  int32_t y = top;
  for (uint32_t i = 0; i < n; ++i) {
    if (!rows[i].shown) {
      rows[i].y = static_cast<int16_t>(y);
      continue;
    }
    y += rows[i].gap;
    rows[i].y = static_cast<int16_t>(y);
    y += rows[i].h + (rows[i].stretch ? s : 0);
  }
  return static_cast<int16_t>(s);
}

extern "C" bool cdp_pg_eis_tiger_peak_step(tiger_data* d, uint32_t i, float egt) {
  if (!d || i >= TIG_CYLS || !cdp_eis_val_ok(egt)) return false;
  if (egt > d->peak[i]) {
    d->peak[i] = egt;
    if (d->peaked[i]) return true;
  }
  if (d->peak[i] - egt >= PEAK_DROP && !d->peaked[i] && d->peaked_cnt == 0 && d->first_peaked == TIG_CYL_NONE) {
    d->first_peaked = static_cast<uint8_t>(i);
    d->peaked[i] = 1;
    ++d->peaked_cnt;
    d->auto_egt = d->auto_cht = 0;
  }
  return false;
}

extern "C" tiger_data* cdp_pg_eis_tiger_data(const cdp_page_inst* page) { return data_of(page); }

extern "C" void cdp_pg_eis_tiger_ag5b_page(cdp_ctx* ctx, bool placed, uint8_t index) {
  if (!ctx || !ctx->msg) return;
  cdp_page_inst* p = ctx->cur;
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) {
    if (p) open(ctx, p, placed, index);
    return;
  }
  tiger_data* d = data_of(p);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE:
      data_cycle(d);
      if (SYS_get_mode() == SYS_MODE_CNFG && d->live) live_preview(d);
      draw(ctx, d, true);
      break;
    case CDP_OP_BLINK_ON:
    case CDP_OP_BLINK_OFF:
      draw(ctx, d, false);
      break;
    case CDP_EIS_OP_VIEW: {
      const uint8_t view = ctx->msg->data[0];
      if (view >= CDP_EIS_VIEWS) {
        UTL_rpt_err(SRC, __LINE__, 0, "engine page view out of range");
        break;
      }
      d->view = view;
      usr_set_put_2022(view);
      d->auto_egt = d->auto_cht = 1;
      d->first_peaked = TIG_CYL_NONE;
      if (d->lean) {
        d->lean = 0;
        usr_set_put_2023(0);
      }
      queue_draw(ctx, p);
      break;
    }
    case CDP_EIS_OP_CYL_SLCT:
      cyl_select(d);
      queue_draw(ctx, p);
      break;
    case CDP_EIS_OP_ASSIST:
      lean_toggle(d);
      queue_draw(ctx, p);
      break;
    case CDP_EIS_OP_TEST_ON:
      d->live = 1;
      break;
    case CDP_EIS_OP_TEST_OFF:
      d->live = 0;
      break;
    case CDP_OP_INIT_CALL:
      usr_set_put_2023(0);
      d->lean = 0;
      break;
    default:
      break;
  }
}

extern "C" void cdp_pg_eis_tiger_ag5b_hndlr(cdp_ctx* ctx) { cdp_pg_eis_tiger_ag5b_page(ctx, false, 0); }
