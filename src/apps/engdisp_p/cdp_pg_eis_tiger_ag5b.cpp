// The Tiger AG-5B engine strip: the manifold-pressure dial where its input is configured and the
// engine-speed dial over the main view (fuel flow and pressure, the shown cylinder's head
// temperature, oil, alternator, bus and fuel quantity), the lean view (each cylinder's exhaust-gas
// and cylinder-head bars with two or more probes, else the one gauge, and in lean mode how far the
// first peaked cylinder lies below its peak) and the system view with the fuel calculation. The
// gauges of inputs the airframe does not have are left out at open and the others spread over the
// strip's height: each entry of the lists is an indirect field over a descriptor that the open
// copies from the entry's template into the page data with the place the layout gives it.
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "cdp_cnvs_utl.h"
#include "cdp_cnvt.h"
#include "cdp_fld_num.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_time.h"
#include "cdp_fld_txt.h"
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
// The system view's separator bars: their height, and how far below a bar's top its heading stands.
enum : int16_t { SEP_H = 15, HEAD_DY = 5 };

constexpr float INVALID = CDP_EIS_INVALID, PEAK_DROP = 4;
constexpr float FF_SCALE = 100000, AMPS_SCALE = 100, FILTER_TAU = 1.0f, FILTER_DT = 0.125f;
constexpr uint16_t TXT_NONE = 0x8000, TEMP_KIND = 0x100F;
constexpr uint16_t TEXT_IDS[TIG_TXTS] = {3996, 1715, 3414, 4231, 1340, 3383, 4184, 2248};
enum : uint32_t { T_SYSTEM, T_FUEL_CALC, T_REM, T_USED, T_ENDUR, T_RANGE, T_TTL, T_HRS };

constexpr uint32_t at(int16_t x, int16_t y) {
  return static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16 | static_cast<uint16_t>(x);
}

// A descriptor template: the field's descriptor and its default position word.
#pragma pack(push, 1)
template <class D>
struct tmpl {
  D desc;
  uint32_t pos;
};
#pragma pack(pop)

using gauge_tmpl = tmpl<cdp_utl_gauge_desc>;
constexpr gauge_tmpl gd(uint32_t type, uint32_t style, int16_t w, int16_t h, uint16_t fmt, int16_t x = 10,
                        int16_t y = 0) {
  return {{type, style, w, h, static_cast<uint8_t>(fmt & 0xFF), static_cast<uint8_t>(fmt >> 8), 0}, at(x, y)};
}
constexpr uint32_t DIAL = CDP_GAUGE_DIAL, LIN = CDP_GAUGE_LIN, DGTL = CDP_GAUGE_DGTL;

// Each gauge's descriptor template and limits record. The dials, the linear gauges (but the two
// tanks' fuel quantity) and the value boxes show the one engine's value: their style words count one
// value (a count of two drew the second engine's readout, always invalid: under the dial's first,
// over its foot and under the first row of the views, as a red cross right of each value box's
// unit, and as a red cross over the lower half of each linear gauge). The gauges of the selected
// cylinder carry its number after their label (flag 0x80000), not as a pointer letter over it.
struct gauge_row {
  gauge_tmpl t;
  uint32_t tag;
};
constexpr uint32_t LIN_ONE = 0x0100, CYL_NO = CDP_GAUGE_NAME_IN_TITLE;
const gauge_row GAUGES[TIG_G_CNT] = {
    {gd(DIAL, 0x1C40, 127, 127, 0x0106, 10, 7), TAG_MAP},     {gd(DIAL, 0x0C44, 127, 127, 0x0006, 10, 132), TAG_TACH},
    {gd(LIN, LIN_ONE, 127, 13, 0x0209, 10, 275), TAG_FF},     {gd(LIN, LIN_ONE, 127, 13, 0x0300, 10, 329), TAG_FP},
    {gd(LIN, LIN_ONE | CYL_NO, 127, 13, 0x0600, 10, 383), TAG_CHT},
    {gd(LIN, LIN_ONE, 127, 13, 0x0700, 10, 437), TAG_OT},
    {gd(LIN, LIN_ONE, 127, 13, 0x0800, 10, 491), TAG_OP},     {gd(LIN, 0x1580, 127, 13, 0x0900, 10, 545), TAG_ALT1_AMP},
    {gd(LIN, 0x1180, 127, 13, 0x0C00, 10, 614), TAG_PBUS_VLT}, {gd(LIN, 0x1148, 127, 28, 0x0404, 10, 683), TAG_FQ_WING},
    {gd(DGTL, 0x1800, 127, 13, 0x0209), TAG_FF},              {gd(DGTL, 0x1800 | CYL_NO, 127, 13, 0x0500), TAG_EGT},
    {gd(LIN, LIN_ONE | CYL_NO, 127, 13, 0x0500), TAG_EGT},    {gd(DGTL, 0x5800, 127, 8, 0x0500, 127), TAG_EGT},
    {gd(DGTL, 0x1800 | CYL_NO, 127, 13, 0x0600), TAG_CHT},    {gd(LIN, LIN_ONE | CYL_NO, 127, 13, 0x0600), TAG_CHT},
    {gd(DGTL, 0x1880, 127, 13, 0x0700), TAG_OT},              {gd(DGTL, 0x1880, 127, 13, 0x0800), TAG_OP},
    {gd(DGTL, 0x1D80, 127, 13, 0x0900), TAG_ALT1_AMP},        {gd(DGTL, 0x1880, 127, 13, 0x0209), TAG_FF},
    {gd(DGTL, 0x1880, 127, 13, 0x0300), TAG_FP},              {gd(DGTL, 0x1800, 127, 13, 0x1B00), TAG_CO},
};

constexpr tmpl<cdp_utl_gauge_cyl_desc> D_EGT_COL = {{CDP_GAUGE_CYL, 0x858F, 0x1A000000, 127, 6, 0x10, {5, 0, 0}}, 0};
constexpr tmpl<cdp_utl_gauge_cyl_desc> D_CHT_COL = {{CDP_GAUGE_CYL, 0x858F, 0x16000000, 127, 6, 0x0C, {6, 0, 0}}, 0};

constexpr uint32_t STYLE_LEFT = 0x098F, STYLE_CTR = 0x898F;
constexpr cdp_fld_wndw_desc D_BG = {0x32, 0x0C, {}};
constexpr cdp_fld_box_desc D_FRAME = {0x4C, PAGE_W + 1, PAGE_H + 2, 0x098F, {}};
constexpr tmpl<cdp_fld_box_desc> D_SEP = {{0x4C, 127, 15, 0x1CE, {}}, 0};
constexpr tmpl<cdp_fld_lbl_id_desc> D_TXT = {{0x56, STYLE_LEFT, 0, {}}, 0};
constexpr tmpl<cdp_fld_lbl_id_desc> D_CTR_TXT = {{0x56, STYLE_CTR, 0, {}}, 0};
constexpr tmpl<cdp_eis_label_desc> D_LEAN = {{0x54, STYLE_LEFT, 0, 0}, 0};
constexpr tmpl<cdp_eis_label_desc> D_UNIT = {{0x54, STYLE_LEFT, 0x1B, 3}, 0};
constexpr tmpl<cdp_eis_label_desc> D_DIST_UNIT = {{0x54, STYLE_LEFT, 0x12, 2}, 0};
constexpr tmpl<cdp_fld_num_desc> D_REM = {{0x46, 0x518F, 0x1212, 0x05, 0x01, 0, {}}, 0};
constexpr tmpl<cdp_fld_num_desc> D_RANGE = {{0x46, 0x518F, 0x0202, 0x05, 0x00, 0, {}}, 0};
constexpr tmpl<cdp_fld_num_desc> D_HRS = {{0x46, 0x518F, 0x0305, 0x06, 0x01, 0x3C, {}}, 0};
constexpr tmpl<cdp_fld_time_desc> D_ENDUR = {{0x55, 0x518F, 38, 0}, 0};
// The lists' own entry: the indirect field, its descriptor the type word alone.
constexpr uint32_t D_INDIR = 0x3B;

// When an entry is shown.
enum : uint8_t { V_ALWAYS, V_FF, V_FP, V_EGT_BARS, V_EGT_ONE, V_CHT_BARS, V_CHT_ONE, V_LEAN, V_CO, V_CALC };

// A template row: the entry's descriptor template, where its value record lies in the page data,
// its gap above, height, x and whether it takes the spare height; the rule that shows it, and
// whether it stands on the line of the entry before (a text beside a label).
struct tmpl_row {
  const void* tmpl;
  uint8_t size;    // the descriptor's bytes before its position word
  uint32_t value;  // offset of the value record in tiger_data
  int16_t gap, h, x;
  uint8_t stretch;
  uint8_t rule;
  uint8_t line;
};

template <class D>
constexpr const void* T(const tmpl<D>& t) { return &t; }
template <class D>
constexpr uint8_t SZ(const tmpl<D>&) { return sizeof(D); }
#define ROW(t, value, ...) {T(t), SZ(t), static_cast<uint32_t>(offsetof(tiger_data, value)), __VA_ARGS__}
#define GAUGE(k, ...) ROW(GAUGES[k].t, g[k], __VA_ARGS__)

// gap, height, x, stretchable, rule (, on the line before; the gap is then its offset down from
// that line). The system view's separators stand clear of the readout above them (the "FUEL CALC"
// one 40 below the last gauge), each drawn before the heading on it, whose text stands on the bar
// 5 below its top as the Diamond pages' headings do; the texts under "FUEL CALC" start below its
// bar. The total time in service keeps its heading and bar together: the spare height goes above
// that bar, and its last line keeps its text's height inside the strip.
const tmpl_row ALWAYS[] = {
    GAUGE(TIG_G_MAP, 0, DIAL_H, 10, 0, V_ALWAYS, 0),
    GAUGE(TIG_G_RPM, 0, DIAL_H, 10, 0, V_ALWAYS, 0),
};
const tmpl_row VIEW0[] = {
    GAUGE(TIG_G0_FF, 16, 46, 10, 1, V_FF, 0),      GAUGE(TIG_G0_FP, 0, 35, 10, 1, V_FP, 0),
    GAUGE(TIG_G0_CHT, 0, 35, 10, 1, V_ALWAYS, 0),  GAUGE(TIG_G0_OT, 0, 35, 10, 1, V_ALWAYS, 0),
    GAUGE(TIG_G0_OP, 0, 35, 10, 1, V_ALWAYS, 0),   GAUGE(TIG_G0_ALT, 0, 46, 10, 1, V_ALWAYS, 0),
    GAUGE(TIG_G0_BUS, 0, 35, 10, 1, V_ALWAYS, 0),  GAUGE(TIG_G0_FQ, 0, 50, 10, 1, V_ALWAYS, 0),
};
const tmpl_row VIEW1[] = {
    GAUGE(TIG_G1_FF, 0, 29, 10, 0, V_FF, 0),
    ROW(D_EGT_COL, egt_col, 0, 118, 10, 1, V_EGT_BARS, 0),
    GAUGE(TIG_G1_EGT_SEL, 4, 29, 10, 0, V_EGT_BARS, 0),
    GAUGE(TIG_G1_EGT, 0, 38, 10, 1, V_EGT_ONE, 0),
    ROW(D_LEAN, lean_txt, 19, 0, 10, 0, V_LEAN, 0),
    GAUGE(TIG_G1_DELTA, 0, 8, 127, 0, V_LEAN, 0),
    ROW(D_CHT_COL, cht_col, 0, 94, 10, 1, V_CHT_BARS, 0),
    GAUGE(TIG_G1_CHT_SEL, 0, 29, 10, 0, V_CHT_BARS, 0),
    GAUGE(TIG_G1_CHT, 0, 58, 10, 1, V_CHT_ONE, 0),
};
const tmpl_row VIEW2[] = {
    ROW(D_SEP, sep, 10, 0, 10, 0, V_ALWAYS, 0),          ROW(D_CTR_TXT, txt[T_SYSTEM], HEAD_DY, 0, 73, 0, V_ALWAYS, 1),
    GAUGE(TIG_G2_OT, 25, 0, 10, 0, V_ALWAYS, 0),        GAUGE(TIG_G2_OP, 25, 0, 10, 0, V_ALWAYS, 0),
    GAUGE(TIG_G2_ALT, 25, 0, 10, 0, V_ALWAYS, 0),       GAUGE(TIG_G2_FF, 25, 0, 10, 0, V_FF, 0),
    GAUGE(TIG_G2_FP, 25, 0, 10, 0, V_FP, 0),            GAUGE(TIG_G2_CO, 25, 0, 10, 0, V_CO, 0),
    ROW(D_SEP, sep, 40, SEP_H, 10, 0, V_CALC, 0),        ROW(D_CTR_TXT, txt[T_FUEL_CALC], HEAD_DY, 0, 73, 0, V_CALC, 1),
    ROW(D_UNIT, vol_unit, 25, 0, 10, 0, V_CALC, 0),      ROW(D_TXT, txt[T_REM], 0, 0, 42, 0, V_CALC, 1),
    ROW(D_REM, rem, 0, 0, 137, 0, V_CALC, 1),            ROW(D_UNIT, vol_unit, 25, 0, 10, 0, V_CALC, 0),
    ROW(D_TXT, txt[T_USED], 0, 0, 42, 0, V_CALC, 1),     ROW(D_REM, used, 0, 0, 137, 0, V_CALC, 1),
    ROW(D_TXT, txt[T_ENDUR], 25, 0, 10, 0, V_CALC, 0),   ROW(D_ENDUR, endurance, 0, 0, 137, 0, V_CALC, 1),
    ROW(D_TXT, txt[T_RANGE], 25, 0, 10, 0, V_CALC, 0),   ROW(D_DIST_UNIT, dist_unit, 0, 0, 64, 0, V_CALC, 1),
    ROW(D_RANGE, range, 0, 0, 137, 0, V_CALC, 1),        ROW(D_SEP, sep, 30, SEP_H, 10, TIG_STRETCH_ABOVE, V_ALWAYS, 0),
    ROW(D_CTR_TXT, txt[T_TTL], HEAD_DY, 0, 73, 0, V_ALWAYS, 1), ROW(D_HRS, hrs, 25, 15, 50, 0, V_ALWAYS, 0),
    ROW(D_TXT, txt[T_HRS], 0, 0, 93, 0, V_ALWAYS, 1),
};
#undef GAUGE
#undef ROW

struct view_tbl {
  const tmpl_row* e;
  uint32_t n;
};
const view_tbl VIEWS[CDP_EIS_VIEWS] = {{VIEW0, sizeof VIEW0 / sizeof VIEW0[0]}, {VIEW1, sizeof VIEW1 / sizeof VIEW1[0]},
                                       {VIEW2, sizeof VIEW2 / sizeof VIEW2[0]}};
static_assert(sizeof ALWAYS / sizeof ALWAYS[0] + sizeof VIEW0 / sizeof VIEW0[0] + sizeof VIEW1 / sizeof VIEW1[0] +
                  sizeof VIEW2 / sizeof VIEW2[0] == TIG_FLDS);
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

// The entry of a template row at (its x, y) on list l: its descriptor copied from the template
// (or from `desc`, the template fitted to its place) with that position, and an indirect field
// over it and its value record.
void add_entry(cdp_eis_list* l, tiger_data* d, const tmpl_row& r, int16_t x, int16_t y, bool vis,
               const void* desc = nullptr) {
  if (d->fld_n >= TIG_FLDS || r.size + sizeof(uint32_t) > TIG_DESC_BYTES) {
    UTL_rpt_err(SRC, __LINE__, 0, "engine page entry does not fit");
    return;
  }
  tiger_fld& f = d->fld[d->fld_n++];
  memcpy(f.desc, desc ? desc : r.tmpl, r.size);
  const uint32_t pos = at(x, y);
  memcpy(f.desc + r.size, &pos, sizeof pos);
  f.st = {0, 0, x, y, f.desc, reinterpret_cast<uint8_t*>(d) + r.value};
  if (cdp_eis_list_add(l, &D_INDIR, sizeof D_INDIR, x, y, &f.st) && !vis) l->vis[l->n - 1] = CDP_EIS_VIS_OFF;
}

// The text of a left-aligned text entry (a unit or a heading by its text id); null for others.
const char* left_text(const tiger_data* d, const tmpl_row& r) {
  const uint8_t* v = reinterpret_cast<const uint8_t*>(d) + r.value;
  if (r.tmpl == T(D_UNIT) || r.tmpl == T(D_DIST_UNIT)) return reinterpret_cast<const char*>(v);
  if (r.tmpl != T(D_TXT)) return nullptr;
  uint16_t id = 0;
  memcpy(&id, v, sizeof id);
  return TXT_get_string(id);
}

// A value of the fuel calculation, right-aligned in the values' column.
bool is_fuel_value(const tmpl_row& r) {
  return r.tmpl == T(D_REM) || r.tmpl == T(D_ENDUR) || r.tmpl == T(D_RANGE);
}

// An entry's x: a left-aligned text on the line of another text stands right of it as far as
// that text, in the unit's font, needs, a word's blank after it where the two are the words of one
// title ("GAL REM", "RANGE NM"); every other entry at its template's x.
int16_t entry_x(const tiger_data* d, const tmpl_row* prev, int16_t prev_x, const tmpl_row& r) {
  const char* before = prev && r.line ? left_text(d, *prev) : nullptr;
  if (!before || !left_text(d, r)) return r.x;
  // After the volume unit a space after the unit's ink, as on the Diamond strips' rows, whose unit
  // and label stand at this page's x, 10 and 42.
  if (prev->tmpl == T(D_UNIT)) return cdp_pg_eis_twin_fuel_lbl_x(before);
  return cdp_pg_eis_word_after(STYLE_LEFT, prev_x, before, r.x);
}

// The dials stacked from the top (the engine-speed dial moves up without manifold pressure), then
// each view's entries placed downwards from under them with the spare height spread.
void build_lists(tiger_data* d) {
  d->fld_n = 0;
  cdp_eis_list_init(&d->bg_all);
  cdp_eis_list_add(&d->bg_all, &D_BG, sizeof D_BG, 0, 0, nullptr);
  cdp_eis_list_add(&d->bg_all, &D_FRAME, sizeof D_FRAME, -1, -1, nullptr);
  cdp_eis_list_init(&d->big);
  const bool dial_shown[2] = {iop_zok_cnfg_is_cnfgd(IN_MAP) != 0, true};
  int16_t y = DIAL_TOP;
  for (uint32_t i = 0; i < 2; ++i) {
    y = static_cast<int16_t>(y + (dial_shown[i] ? ALWAYS[i].gap : 0));
    add_entry(&d->big, d, ALWAYS[i], ALWAYS[i].x, y, dial_shown[i]);
    if (dial_shown[i]) y = static_cast<int16_t>(y + ALWAYS[i].h);
  }
  d->top = y;

  for (uint32_t v = 0; v < CDP_EIS_VIEWS; ++v) {
    const view_tbl& t = VIEWS[v];
    tiger_row rows[CDP_EIS_LIST_FLDS] = {};
    const uint32_t n = t.n < CDP_EIS_LIST_FLDS ? t.n : uint32_t{CDP_EIS_LIST_FLDS};
    for (uint32_t i = 0; i < n; ++i) {
      const tmpl_row& e = t.e[i];
      rows[i] = {e.gap, e.h, e.stretch, static_cast<uint8_t>(!e.line && shown(d, e.rule)), 0};
    }
    d->stretch[v] = cdp_pg_eis_tiger_layout(rows, n, d->top);
    cdp_eis_list* l = &d->view_list[v];
    cdp_eis_list_init(l);
    // The texts after others on their line placed first, then the values of the fuel
    // calculation moved right together as far as the longest text before one of them needs.
    int16_t ys[CDP_EIS_LIST_FLDS] = {}, xs[CDP_EIS_LIST_FLDS] = {}, move = 0;
    int32_t line_right = INT_MIN;
    // The range takes the largest font whose widest form fits after the distance unit.
    cdp_fld_num_desc range = D_RANGE.desc;
    for (uint32_t i = 0; i < n; ++i) {
      const tmpl_row& e = t.e[i];
      ys[i] = e.line && i ? static_cast<int16_t>(ys[i - 1] + e.gap) : rows[i].y;
      xs[i] = entry_x(d, i ? &t.e[i - 1] : nullptr, i ? xs[i - 1] : 0, e);
      if (!e.line) line_right = INT_MIN;
      if (const char* text = left_text(d, e)) line_right = cdp_pg_eis_text_right(STYLE_LEFT, xs[i], text);
      if (is_fuel_value(e) && line_right != INT_MIN) {
        uint8_t* value = reinterpret_cast<uint8_t*>(d) + e.value;
        int16_t m = 0;
        if (e.tmpl == T(D_RANGE)) cdp_pg_eis_range_fit(&D_RANGE.desc, xs[i], ys[i], line_right, &range, &m);
        else m = cdp_pg_eis_value_move(e.tmpl, value, xs[i], ys[i], line_right);
        if (m > move) move = m;
      }
    }
    for (uint32_t i = 0; i < n; ++i)
      add_entry(l, d, t.e[i], static_cast<int16_t>(xs[i] + (is_fuel_value(t.e[i]) ? move : 0)), ys[i],
                shown(d, t.e[i].rule), t.e[i].tmpl == T(D_RANGE) ? &range : nullptr);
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

void show(tiger_data* d, uint32_t g, uint32_t i, float v) { cdp_eis_show(&GAUGES[g].t.desc, &d->g[g], i, v); }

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
  // The texts after the unit texts are placed for the texts shown.
  if (cdp_pg_eis_unit_texts_changed(d->vol_unit, d->dist_unit, sizeof d->vol_unit)) build_lists(d);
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
  memcpy(d->lean_txt, "LEAN", 5);
  for (cdp_utl_gauge_cyl_rec* c : {&d->egt_col, &d->cht_col}) c->groups = 1, c->bars = d->num_cyl;
  d->egt_col.valid = d->egt_ok, d->egt_col.values = d->egt_vals, d->egt_col.init = d->egt;
  d->egt_col.peak = d->peak, d->egt_col.peak_valid = d->peaked, d->egt_col.selected = d->egt_sel_bar;
  d->cht_col.valid = d->cht_ok, d->cht_col.values = d->cht_vals, d->cht_col.init = d->cht;
  d->cht_col.selected = d->cht_sel_bar;
  load_limits(d);
  utl_iir_fltr_init(&d->ff_f, 0, FILTER_TAU, FILTER_DT);
  utl_iir_fltr_init(&d->amps_f, 0, FILTER_TAU, FILTER_DT);
  cdp_pg_eis_da42_unit_texts(d->vol_unit, d->dist_unit, sizeof d->vol_unit);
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
    y += rows[i].gap + (rows[i].stretch == TIG_STRETCH_ABOVE ? s : 0);
    rows[i].y = static_cast<int16_t>(y);
    y += rows[i].h + (rows[i].stretch == TIG_STRETCH_BELOW ? s : 0);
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
