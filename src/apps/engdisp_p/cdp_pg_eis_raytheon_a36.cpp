// The Raytheon A36 engine strip: the manifold-pressure and engine-speed dials always shown over
// the main view (fuel flow, turbine inlet, cylinder head, oil, electrical and fuel quantity
// gauges), the lean view (exhaust-gas and cylinder-head bars with lean assist) and the system
// view (oil, fuel calculation and electrical boxes). With the turbine inlet temperature probe
// every lower gauge moves down to make room for its gauges, and the fuel-flow target mark is left
// out; without it the mark shows the mean of the last 20 targets.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_draw.h"
#include "cdp_cnvs_utl.h"
#include "cdp_eis_box_lay.h"
#include "cdp_eis_page.h"
#include "cdp_engn_cnfg.h"
#include "cdp_engn_cnvs.h"
#include "cdp_fld_3d.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_eis_a36_page.h"
#include "engdisp_p.h"
#include "engdisp_p_pages.h"
#include "fuel_plan.h"
#include "gdi_draw_util.h"
#include "gdi_gauge.h"
#include "iop_air_intf.h"
#include "iop_eis_intf.h"
#include "iop_zok_intf.h"
#include "mth.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "usr_prof.h"
#include "utl.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_eis_raytheon_a36.cpp";

// The view numbers index d->views and are also the values saved through usr_set_put_2022, so
// renumbering them changes what a stored setting selects. IN_TIT serves both as the configuration
// query in open and as the analog channel in fetch.
enum : uint32_t {
  VIEW_MAIN = 0, VIEW_LEAN = 1, VIEW_SYS = 2,
  IN_TIT = 31,
  SYS_MODE_CNFG = 2,
};
// BEH_NONE is the code given to a band that must show nothing, and also what behaviour returns for
// a gauge or band that is not configured.
constexpr uint8_t BEH_NONE = 6, BEH_ALERT = 7;
constexpr float NOT_RUNNING_RPM = 500;
enum : int16_t { PAGE_W = 151, PAGE_H = 686 };
enum : uint16_t { Q_MAN = 4, Q_RPM = 5, Q_OP = 12, Q_TEMP_C = 14, Q_TEMP = 15, Q_VOLT = 17, Q_PCT = 18,
                  Q_PCT_LIN = 20, Q_FUEL = 24, Q_FF = 26, Q_DIST = 31 };
enum : uint16_t { OP_EXCEED_REQ = 0x8034 };

constexpr float INVALID = CDP_EIS_INVALID;
constexpr uint32_t BG = 0xFF202020u, WHITE = 0xFFFFFFFFu, TARGET_CLR = 0xFF00FFFFu;
constexpr float LIN_H1 = 18.5f, LIN_H2 = 37, BOX_H = 15;
// The least size of a linear gauge's readouts: the scale labels'.
constexpr float MIN_LIN_RDOUT_SIZE = 9;

constexpr float STEP_MAN = 338.638671875f, STEP_FF = 0.00010515f, STEP_OP = 689.476f, STEP_FQ = 3.7854f;
// 20 gal/h in litres per second (20 x 0.0010515). It fills the target history at opening, so the
// first means start from a plausible flow instead of zero.
constexpr float FF_SEED = 0.0210301f;

// The fuel-flow targets by pressure altitude, 0 to 16,000 ft every 2,000 ft.
constexpr float GPH = 3.785411784f / 3600.0f;
// Altitudes are in metres cut to whole numbers (2,000 ft is 609) and rise from row to row. GPH
// turns gallons per hour into litres per second, so 25.7 becomes about 0.0270, the unit of the
// fuel-flow items it is compared with.
const b58_ff_row FF_TBL[] = {
    {0, 25.7f * GPH, 23.7f * GPH, 20.35f * GPH},    {609, 25.7f * GPH, 23.7f * GPH, 20.65f * GPH},
    {1219, 25.1f * GPH, 23.1f * GPH, 20.65f * GPH}, {1828, 24.0f * GPH, 22.0f * GPH, 19.85f * GPH},
    {2438, 22.4f * GPH, 20.4f * GPH, 18.35f * GPH}, {3048, 20.9f * GPH, 18.9f * GPH, 16.95f * GPH},
    {3657, 19.6f * GPH, 17.6f * GPH, 15.75f * GPH}, {4267, 18.8f * GPH, 16.8f * GPH, 14.95f * GPH},
    {4876, 17.9f * GPH, 15.9f * GPH, 14.05f * GPH},
};
constexpr uint32_t FF_ROWS = sizeof FF_TBL / sizeof FF_TBL[0];
constexpr float FQ_FULL = 140.06f;   // 37 gal

// ---- configuration ----

struct rec {
  cdp_gauge_scale scale;
  cdp_engn_range rdout;
  // Speaks for the scale only. The readout range carries its own valid flag, so callers test
  // r.valid before using the scale and r.rdout.valid before using the range.
  bool valid;
};

// Reads one gauge's configuration afresh and returns it by value. A gauge that is not configured
// comes back with a band count of 0, so code that loops over or indexes the bands finds none.
rec record(uint32_t n) {
  rec r{};
  cdp_engn_gauge g{};
  r.valid = cdp_engn_gauge_get(n, &g);
  r.scale = g.scale;
  if (!r.valid) r.scale.count = 0;
  cdp_engn_readout_get(n, &r.rdout);
  return r;
}

uint8_t behaviour(uint32_t n, uint32_t band) {
  const rec r = record(n);
  return r.valid && band < r.scale.count ? r.scale.zone[band] : BEH_NONE;
}

// The configured upper end of a band, used as a limit in behaviours. A missing gauge or band gives
// INVALID, which timer and the load check treat as no limit at all, so nothing is raised.
float band_end(uint32_t n, uint32_t band) {
  const rec r = record(n);
  return r.valid && band < r.scale.count ? r.scale.val[band] : INVALID;
}

// The cast lets a gauge read an item in place, so the start of cdp_engn_item must keep the layout
// of cdp_gauge_val_src. Gauges with several values get the address of the first item and need the
// others to follow it directly, as the two alternator loads and the six cylinders do.
const cdp_gauge_val_src* src_of(a36_data* d, uint32_t i) { return reinterpret_cast<const cdp_gauge_val_src*>(&d->item[i]); }
const cdp_gauge_val_src* src_of(cdp_engn_item* it) { return reinterpret_cast<const cdp_gauge_val_src*>(it); }

// The position of a gauge: the first without the probe, the second with it.
float at(const a36_data* d, float without, float with) { return d->tit ? with : without; }

// ---- gauges ----

void dial(a36_data* d, cdp_gauge_dial& g, const char* label, uint32_t n, uint32_t item, float y, uint16_t kind) {
  // The order matters here: init sets up the dial first, then the readout kind, the binding and
  // the readout range are laid over it. The range is replaced only if one is configured.
  const rec r = record(n);
  cdp_gauge_dial_init(&g, label, &r.scale, 7, y, 128, 128);
  g.rdout_fmt.kind = kind;
  cdp_gauge_dial_bind_val(src_of(d, item), 1, &g);
  if (r.rdout.valid) cdp_gauge_dial_set_pt(r.rdout.min, r.rdout.max, &g);
}

void box(cdp_gauge_tri& g, const char* label, uint32_t n, const cdp_gauge_val_src* src, uint32_t vals, uint16_t kind,
         float y) {
  // Builds a titled box with one readout or two. As in dial and lin, the configured readout range
  // comes after init, and callers that need a wider one override its maximum once this returns.
  const rec r = record(n);
  if (vals == 2)
    cdp_gauge_box_init(&g, label, &r.scale, 7, y, 128, BOX_H);
  else
    cdp_gauge_box_init_va(&g, label, &r.scale, 7.0, static_cast<double>(y), 128.0, static_cast<double>(BOX_H));
  g.rdout_fmt.kind = kind;
  if (r.rdout.valid) cdp_gauge_tri_set_pt(r.rdout.min, r.rdout.max, &g);
  cdp_gauge_tri_bind_vals(src, vals, &g);
}

// A linear gauge of one needle (18.5 high) or of two needles "1" and "2" with readouts (37 high).
void lin(cdp_gauge_lin& g, const char* label, uint32_t n, const cdp_gauge_val_src* src, uint32_t vals, uint16_t kind,
         float y) {
  const rec r = record(n);
  cdp_gauge_lin_init_ext(&g, label, &r.scale, 7, y, 135, vals == 2 ? LIN_H2 : LIN_H1, 0, vals == 2 ? 1 : 0);
  g.rdout_fmt.kind = kind;
  if (r.rdout.valid) cdp_gauge_lin_set_pt(r.rdout.min, r.rdout.max, &g);
  cdp_gauge_lin_bind_vals(src, vals, 1, &g);
  // Positions are worked out from the scale's bands, so this is skipped when the gauge is not
  // configured and the scale has none.
  if (r.valid) cdp_gauge_lin_calc_posns(&r.scale, 0.4f, 0, &g);
  if (vals == 2) {
    snprintf(g.ptrs[0].text, sizeof g.ptrs[0].text, "1");
    snprintf(g.ptrs[1].text, sizeof g.ptrs[1].text, "2");
  }
}

// Marks at the ends of a scale: one side, or both sides with lengths -len and len.
void end_marks(cdp_gauge_lin& g, float lo, float hi, float len, bool both) {
  // Two ends on one or both sides make 2 or 4 marks, which is the size of the array.
  cdp_gauge_mark_item m[4];
  uint32_t k = 0;
  for (float v : {lo, hi}) {
    m[k++] = {v, -len, {}};
    if (both) m[k++] = {v, len, {}};
  }
  cdp_gauge_lin_add_marks(m, k, 0, &g);
}

// A turbine inlet temperature gauge's tick at each end of its range.
void tit_ticks(cdp_gauge_lin& g) {
  const float range = g.max - g.min;
  if (range > 0) cdp_gauge_lin_draw_ticks_b(range, range, -0.8f, &g);
}

void bars(cdp_gauge_multi& g, const char* label, uint32_t n, const cdp_gauge_val_src* src, float y) {
  const rec r = record(n);
  cdp_gauge_multi_init6(&g, label, &r.scale, 7, y, 128, 84);
  // The kind set here applies to both bar groups, exhaust gas and cylinder head, which differ in
  // their record, label and source items.
  g.rdout_fmt.kind = Q_TEMP_C;
  cdp_gauge_multi_bind_vals(src, 6, 0, &g);
  if (r.rdout.valid) cdp_gauge_multi_set_orgn(r.rdout.min, r.rdout.max, &g);
  g.grid_lines = 12;
}

// Numbers the bars from '1'. lean_reset calls this again, so the labels return to plain digits
// whenever lean assist is switched or the view changes.
void bar_labels(cdp_gauge_multi& g) {
  for (uint32_t c = 0; c < CDP_GAUGE_CYLS; ++c) {
    g.nums[c].text[0] = static_cast<char>('1' + c);
    g.nums[c].text[1] = 0;
  }
}

void dial_marks(a36_data* d) {
  // Pressures are in pascals: 33863.9 is 10 inHg and 118524 is 35 inHg, with the marks between
  // them every 5 inHg. Only the two ends carry text.
  const cdp_gauge_mark_item man[6] = {{33863.9f, -0.2f, "10"}, {50795.8f, -0.2f, ""}, {67727.7f, -0.2f, ""},
                                      {84659.7f, -0.2f, ""},   {101592, -0.2f, ""},   {118524, -0.2f, "35"}};
  const cdp_gauge_mark_item rpm[8] = {{0, -0.2f, "0"},   {1000, -0.2f, ""}, {1700, -0.2f, ""}, {2100, -0.2f, ""},
                                      {2300, -0.2f, ""}, {2500, -0.2f, ""}, {2700, -0.2f, ""}, {3000, -0.2f, "3000"}};
  cdp_gauge_dial_add_arcs(man, 6, 0, &d->man);
  cdp_gauge_dial_add_arcs(rpm, 8, 0, &d->rpm);
}

// The fuel-flow scale every 3 gal/h to "30 ", or with the probe to "42 ".
void ff_marks(a36_data* d) {
  cdp_gauge_mark_item m[15];
  // The index of the last mark: 10 x 3 gives 30 gal/h and 14 x 3 gives 42. The array holds 15
  // marks, just enough for the longer scale; a longer one needs a larger array.
  const uint32_t last = d->tit ? 14 : 10;
  for (uint32_t i = 0; i <= last; ++i)
    m[i] = {3.0f * GPH * static_cast<float>(i), i == 0 || i == last ? -0.8f : -0.6f, {}};
  snprintf(m[0].text, sizeof m[0].text, "0");
  snprintf(m[last].text, sizeof m[last].text, d->tit ? "42 " : "30 ");
  cdp_gauge_lin_add_marks(m, last + 1, 0, &d->ff);
}

// The fuel quantity scale: 0 to 37 gal in eighths on both sides, labelled at its ends.
void fq_marks(cdp_gauge_lin& g) {
  cdp_gauge_mark_item m[18];
  // Nine positions with a mark on each side fill all 18 entries. For i = 1 the value is 4.625 gal
  // with length 0.175, for i = 4 it is 18.5 gal with 0.3, and the ends 0 and 8 take 0.4.
  for (uint32_t i = 0; i <= 8; ++i) {
    const float v = FQ_FULL * static_cast<float>(i) / 8.0f;
    const float len = i % 8 == 0 ? 0.4f : i % 2 == 0 ? 0.3f : 0.175f;
    m[2 * i] = {v, -len, {}};
    m[2 * i + 1] = {v, len, {}};
  }
  // Odd entries are the marks of positive length, so m[1] and m[17] put both end labels on the
  // same side of the scale.
  snprintf(m[1].text, sizeof m[1].text, "0");
  snprintf(m[17].text, sizeof m[17].text, "37 ");
  cdp_gauge_lin_add_marks(m, 18, 0, &g);
}

// The fuel-flow target: a second pointer at the gauge's top edge, shown while it has a value.
void target_mark(a36_data* d) {
  cdp_gauge_lin& g = d->ff;
  g.pos[1] = g.reading[1] = &d->target;
  cdp_gauge_ptr& p = g.ptrs[1];
  // The second pointer starts as a copy of the first and then changes its place, size, shape and
  // colour, so this must run after lin has set up the first pointer.
  p = g.ptrs[0];
  p.at = g.y + 1;
  p.w = 13.5f;
  p.h = 16.65f;
  p.shape = 2;
  p.fill = TARGET_CLR;
  p.text[0] = 0;
  g.ptr_cnt = 2;
}

void main_view(a36_data* d) {
  // The literal is split because a hex escape takes every hex digit that follows: written
  // together, the C would be read as part of the escape. The same applies to the other labels
  // built this way.
  static const char TIT[] = "TIT \x91" "C";
  lin(d->ff, "FFLOW GPH", 2, src_of(d, A36_I_FF), 1, Q_FF, 285);
  // Keeps the configured minimum and raises the readout's maximum to 50 gal/h, beyond the scale's
  // end at 30 or 42, so a flow past the last mark still has a figure. It must follow lin, which
  // sets the configured range.
  cdp_gauge_lin_set_pt(d->ff.rdouts[0].min, 0.0525752f, &d->ff);
  ff_marks(d);
  target_mark(d);
  lin(d->tit_lin, TIT, 12, src_of(d, A36_I_TIT), 1, Q_TEMP_C, 340);
  tit_ticks(d->tit_lin);
  // Bound to cht_sel, a copy of the selected cylinder's item, not to the items themselves. The
  // needle therefore follows a new selection only after update has copied that item again.
  lin(d->cht, "CHT", 3, src_of(&d->cht_sel), 1, Q_TEMP, at(d, 343, 384));
  end_marks(d->cht, 50, 250, 0.8f, false);
  lin(d->ot, "OIL TEMP", 4, src_of(d, A36_I_OT), 1, Q_TEMP, at(d, 391, 428));
  end_marks(d->ot, 0, 120, 0.8f, false);
  lin(d->op, "OIL PRES", 5, src_of(d, A36_I_OP), 1, Q_OP, at(d, 439, 472));
  // The upper end is 105 psi in pascals.
  end_marks(d->op, 0, 723949.75f, 0.8f, false);
  lin(d->alt, "ALT LOAD", 6, src_of(d, A36_I_ALT), 2, Q_PCT_LIN, at(d, 487, 516));
  end_marks(d->alt, 0, 110, 0.4f, true);
  lin(d->bus, "BUS VOLTS", 7, src_of(d, A36_I_BUS), 2, Q_VOLT, at(d, 554, 575));
  end_marks(d->bus, 0, 33, 0.4f, true);
  lin(d->fq, "FUEL QTY GAL", 8, src_of(d, A36_I_FQ), 2, Q_FUEL, at(d, 621, 634));
  fq_marks(d->fq);
}

void lean_view(a36_data* d) {
  static const char TIT[] = "TIT \x91" "C", EGT[] = "EGT \x91" "C", CHT[] = "CHT \x91" "C", PEAK[] = "\x05PEAK";
  box(d->ff_box, "FFLOW GPH", 2, src_of(d, A36_I_FF), 1, Q_FF, 283);
  cdp_gauge_tri_set_pt(d->ff_box.min, 0.0525752f, &d->ff_box);
  const rec tit = record(12);
  cdp_gauge_scale_init(&d->tit_scale, TIT, &tit.scale, 75, 301, 35, 84, 1);
  d->tit_scale.bars.rdout_fmt.kind = Q_TEMP_C;
  if (tit.rdout.valid) cdp_gauge_scale_set_orgn(tit.rdout.min, tit.rdout.max, &d->tit_scale);
  cdp_gauge_multi_bind_vals(src_of(d, A36_I_TIT), 1, 1, &d->tit_scale.bars);
  // Ticks need a usable scale, so they are left out when the turbine inlet gauge is not
  // configured. The scale itself is still built, and its flag in lists decides whether it is
  // shown.
  if (tit.valid) cdp_gauge_scale_draw_ticks(100, 100, 0.8f, &d->tit_scale);
  bars(d->egt_bars, EGT, 9, src_of(d, A36_I_EGT), at(d, 333, 432));
  bars(d->cht_bars, CHT, 3, src_of(d, A36_I_CHT), at(d, 503, 564));
  bar_labels(d->egt_bars);
  bar_labels(d->cht_bars);
  box(d->peak_box, PEAK, 10, src_of(d, A36_I_PEAK), 1, Q_TEMP_C, at(d, 308, 424));
}

void system_view(a36_data* d) {
  static const char TIT[] = "TIT \x91" "C", OT[] = "OIL \x91" "C";
  lin(d->tit_lin2, TIT, 12, src_of(d, A36_I_TIT), 1, Q_TEMP_C, 289);
  tit_ticks(d->tit_lin2);
  cdp_gauge_tri* v = d->v2;
  box(v[A36_B_OT], OT, 4, src_of(d, A36_I_OT), 1, Q_TEMP_C, at(d, 319, 359));
  cdp_gauge_tri_set_pt(v[A36_B_OT].min, 150, &v[A36_B_OT]);
  box(v[A36_B_OP], "OIL PSI", 5, src_of(d, A36_I_OP), 1, Q_OP, at(d, 344, 384));
  box(v[A36_B_FF], "FFLOW GPH", 2, src_of(d, A36_I_FF), 1, Q_FF, at(d, 399, 439));
  cdp_gauge_tri_set_pt(v[A36_B_FF].min, 0.0525752f, &v[A36_B_FF]);
  box(v[A36_B_REM], "GAL REM", 10, src_of(d, A36_I_REM), 1, Q_FUEL, at(d, 424, 464));
  box(v[A36_B_USED], "GAL USED", 10, src_of(d, A36_I_USED), 1, Q_FUEL, at(d, 449, 489));
  box(v[A36_B_RANGE], "RANGE NM", 10, src_of(d, A36_I_RANGE), 1, Q_DIST, at(d, 499, 539));
  // 10,000 nautical miles in metres, so the readout's maximum does not cut off a long range.
  cdp_gauge_tri_set_pt(v[A36_B_RANGE].min, 1.85199e7f, &v[A36_B_RANGE]);
  box(v[A36_B_ALT], "ALT LOAD %", 6, src_of(d, A36_I_ALT), 2, Q_PCT, at(d, 554, 594));
  cdp_gauge_tri_set_pt(v[A36_B_ALT].min, 150, &v[A36_B_ALT]);
  box(v[A36_B_BUS], "BUS VOLTS", 7, src_of(d, A36_I_BUS), 2, Q_VOLT, at(d, 594, 639));
  // Both endurance fields are built, at y 474 and 514, and they always hold the same value. The
  // flags in lists show the one that matches the probe, on the same line as the "ENDUR" label.
  for (uint32_t i = 0; i < 2; ++i)
    d->endur[i] = {CDP_TIME_FLD_KIND, WHITE, 0, BOX_H, 60, 4, 1.0f, 1.0f, INT_MAX, 135, i == 0 ? 474.0f : 514.0f};
}

// Records which gauge is drawn in which view and under which flag. The lists hold addresses inside
// the page data, so the gauges must stay where they are. Changing a flag later shows or hides an
// entry without rebuilding the list, as lean_assist does with the peak box.
void lists(a36_data* d) {
  d->flags[A36_F_ON] = CDP_EIS_VIS_ON;
  d->flags[A36_F_PEAK] = CDP_EIS_VIS_OFF;
  d->flags[A36_F_TIT] = d->tit ? CDP_EIS_VIS_ON : CDP_EIS_VIS_OFF;
  d->flags[A36_F_END_LO] = d->tit ? CDP_EIS_VIS_OFF : CDP_EIS_VIS_ON;
  d->flags[A36_F_END_HI] = d->tit ? CDP_EIS_VIS_ON : CDP_EIS_VIS_OFF;
  cdp_engn_list_add(&d->always, CDP_ENGN_K_DIAL, &d->man, A36_F_ON);
  cdp_engn_list_add(&d->always, CDP_ENGN_K_DIAL, &d->rpm, A36_F_ON);
  cdp_engn_list& v0 = d->views[VIEW_MAIN];
  cdp_engn_list_add(&v0, CDP_ENGN_K_LIN, &d->ff, A36_F_ON);
  cdp_engn_list_add(&v0, CDP_ENGN_K_LIN, &d->tit_lin, A36_F_TIT);
  for (cdp_gauge_lin* g : {&d->cht, &d->ot, &d->op, &d->alt, &d->bus, &d->fq})
    cdp_engn_list_add(&v0, CDP_ENGN_K_LIN, g, A36_F_ON);
  cdp_engn_list& v1 = d->views[VIEW_LEAN];
  cdp_engn_list_add(&v1, CDP_ENGN_K_BOX, &d->ff_box, A36_F_ON);
  cdp_engn_list_add(&v1, CDP_ENGN_K_SCALE, &d->tit_scale, A36_F_TIT);
  cdp_engn_list_add(&v1, CDP_ENGN_K_MULTI, &d->egt_bars, A36_F_ON);
  cdp_engn_list_add(&v1, CDP_ENGN_K_MULTI, &d->cht_bars, A36_F_ON);
  cdp_engn_list_add(&v1, CDP_ENGN_K_BOX, &d->peak_box, A36_F_PEAK);
  cdp_engn_list& v2 = d->views[VIEW_SYS];
  cdp_engn_list_add(&v2, CDP_ENGN_K_LIN, &d->tit_lin2, A36_F_TIT);
  // Walks the box numbers as a range, so the enumeration order must keep oil temperature to fuel
  // used together, and range to bus volts together.
  for (uint32_t i = A36_B_OT; i <= A36_B_USED; ++i) cdp_engn_list_add(&v2, CDP_ENGN_K_BOX, &d->v2[i], A36_F_ON);
  cdp_engn_list_add(&v2, CDP_ENGN_K_TIME, &d->endur[0], A36_F_END_LO);
  cdp_engn_list_add(&v2, CDP_ENGN_K_TIME, &d->endur[1], A36_F_END_HI);
  for (uint32_t i = A36_B_RANGE; i <= A36_B_BUS; ++i) cdp_engn_list_add(&v2, CDP_ENGN_K_BOX, &d->v2[i], A36_F_ON);
}

void build(a36_data* d) {
  dial(d, d->man, "MAN IN HG", 0, A36_I_MAN, 2, Q_MAN);
  // Lowers the readout's minimum to 5 inHg, half the value of the first mark, and keeps the
  // configured maximum. It must follow dial, which sets that maximum.
  cdp_gauge_dial_set_pt(16931.934f, d->man.rdout.max, &d->man);
  dial(d, d->rpm, "RPM", 1, A36_I_RPM, 134, Q_RPM);
  dial_marks(d);
  main_view(d);
  lean_view(d);
  system_view(d);
  lists(d);
}

// Fills the table that exceedance hands to the monitor. The rows expand to 1 + 6 + 1 + 1 + 2 + 2 +
// 2 = 15 entries, bounded by A36_WATCH; the six cylinder heads each get their own entry but share
// one gauge's bands.
void watch_list(a36_data* d) {
  struct {
    uint32_t item, n;
    uint8_t rec;
    const cdp_gauge_lin* g;
    uint8_t threshold;
  } const rows[] = {{A36_I_FF, 1, 2, &d->ff, 7},  {A36_I_CHT, 6, 3, &d->cht, 7}, {A36_I_OT, 1, 4, &d->ot, 10},
                    {A36_I_OP, 1, 5, &d->op, 7},  {A36_I_ALT, 2, 6, &d->alt, 7}, {A36_I_BUS, 2, 7, &d->bus, 7},
                    {A36_I_FQ, 2, 8, &d->fq, 7}};
  uint32_t k = 0;
  for (const auto& r : rows)
    for (uint32_t i = 0; i < r.n && k < A36_WATCH; ++i) {
      cdp_eis_exceed_ent& e = d->watch[k++];
      e.armed = 1;
      e.band_cnt = record(r.rec).scale.count;
      // Points at the shown value, so the monitor judges the same rounded figure the pilot reads.
      e.value = &d->item[r.item + i].shown;
      // These are the gauge's live bands, not a copy: when behaviours silences a band for a
      // stopped engine, the monitor sees the change in the same cycle.
      e.marks = r.g->rngs;
      cdp_gauge_zone_reset(&e.zone);
      e.threshold = r.threshold;
    }
}

// ---- the data cycle ----

float read_eis(bool (*get)(float*)) {
  float v = INVALID;
  return get(&v) && cdp_eis_val_ok(v) ? v : INVALID;
}

void fetch(a36_data* d) {
  cdp_engn_item* it = d->item;
  // Everything starts as unknown, so an item whose source gives nothing this cycle cannot keep
  // last cycle's value. The fuel totals and the distance from peak are filled in later by other
  // steps.
  for (uint32_t i = 0; i < A36_ITEMS; ++i) it[i].raw = INVALID;
  it[A36_I_MAN].raw = iop_zok_get_anlg_in_or_inv(24);
  // Engine speed, and fuel flow below, go into two items each. The second copy has a coarser step
  // in STEPS and feeds only the fuel-flow target.
  it[A36_I_RPM].raw = it[A36_I_RPM_C].raw = iop_zok_get_anlg_in_or_inv(30);
  for (uint32_t c = 0; c < 6; ++c) {
    it[A36_I_CHT + c].raw = iop_zok_get_anlg_in_or_inv(8 + c);
    it[A36_I_EGT + c].raw = iop_zok_get_anlg_in_or_inv(14 + c);
  }
  it[A36_I_OT].raw = iop_zok_get_anlg_in_or_inv(29);
  it[A36_I_OP].raw = iop_zok_get_anlg_in_or_inv(28);
  for (uint32_t i = 0; i < 2; ++i) {
    it[A36_I_ALT + i].raw = iop_zok_get_anlg_in_or_inv(1 + i);
    it[A36_I_BUS + i].raw = iop_zok_get_anlg_in_or_inv(4 + i);
  }
  it[A36_I_TIT].raw = iop_zok_get_anlg_in_or_inv(IN_TIT);
  it[A36_I_FQ].raw = read_eis(iop_eis_get_left_fuel_qty);
  it[A36_I_FQ + 1].raw = read_eis(iop_eis_get_right_fuel_qty);
  it[A36_I_FF].raw = it[A36_I_FF_C].raw = read_eis(iop_eis_get_eng1_fflow);
  for (cdp_engn_item& i : d->item)
    if (!cdp_eis_val_ok(i.raw)) i.raw = INVALID;
}

// Drops the oldest value, appends the newest and averages the whole history, which must hold at
// least one entry. v is passed by value, so mean may point at the variable it came from, as it
// does for the alternator load.
void push_mean(float* hist, uint32_t n, float v, float* mean) {
  memmove(hist, hist + 1, (n - 1) * sizeof *hist);
  hist[n - 1] = v;
  *mean = cdp_pg_engn_avg_flt(hist, static_cast<int32_t>(n));
}

// Without the probe: this cycle's target joins the history and the mark shows the mean; no
// target this cycle (or no altitude) shows no mark.
void ff_target(a36_data* d) {
  d->target = INVALID;
  // With the probe the target stays INVALID, which makes show_target remove the mark.
  if (d->tit) return;
  float alt = INVALID;
  b58_ff_row t{};
  if (!(iop_air_get_baro_alt_crctd(&alt) && cdp_eis_val_ok(alt) && cdp_pg_eis_ff_targets(FF_TBL, FF_ROWS, alt, &t)))
    return;
  const float fresh = cdp_pg_eis_ff_new_target(&t, d->item[A36_I_RPM_C].shown, d->item[A36_I_FF_C].shown);
  // A cycle without a target leaves the history untouched, so averaging resumes from the older
  // targets. After opening, a first target of 24 gal/h gives (19 x 20 + 24) / 20 = 20.2 gal/h.
  if (cdp_eis_val_ok(fresh)) push_mean(d->ff_hist, A36_FF_HIST, fresh, &d->target);
}

// The target mark stands on the gauge only while there is a target: with none the gauge has no
// second pointer at all, so that it is not drawn as an invalid reading over the fuel flow's bar.
void show_target(a36_data* d) {
  float* t = cdp_eis_val_ok(d->target) ? &d->target : nullptr;
  d->ff.pos[1] = d->ff.reading[1] = t;
}

uint8_t hottest(const a36_data* d, uint32_t first) {
  float v[6];
  for (uint32_t c = 0; c < 6; ++c) v[c] = d->item[first + c].shown;
  // Compares shown values, so cylinders that round to the same figure are equal here. The
  // remainder keeps the result between 0 and 5 for use as an index.
  return static_cast<uint8_t>(cdp_gauge_get_max_idx(v, 0, 6) % 6);
}

// The watched value's distance from its peak; 9.9e24 while either is unknown.
float from_peak(const cdp_eis_lean_st& s, uint32_t i) {
  return i < CDP_EIS_CYLS && s.temp[i] ? cdp_pg_eis_from_peak(*s.temp[i], s.peak[i]) : INVALID;
}

void select_cylinders(a36_data* d) {
  // In manual mode both selections stay as next_cylinder left them.
  if (d->lean == A36_LEAN_MANUAL) return;
  if (d->lean == A36_LEAN_ASSIST) {
    cdp_eis_lean_st& s = d->lean_st;
    if (d->tit) {
      // With the probe, assist watches the single turbine inlet temperature, so entry 0 supplies
      // the distance from peak and the exhaust selection simply follows the hottest cylinder.
      cdp_gauge_lean_apply(&s, &d->tit_scale);
      d->item[A36_I_PEAK].raw = from_peak(s, 0);
      d->sel_egt = hottest(d, A36_I_EGT);
    } else {
      cdp_gauge_multi_lean_updt(&s, &d->egt_bars);
      d->item[A36_I_PEAK].raw = from_peak(s, s.show);
      // When the assist names no cylinder, the previous selection stays.
      if (s.show < 6) d->sel_egt = s.show;
    }
  } else {
    d->sel_egt = hottest(d, A36_I_EGT);
  }
  d->sel_cht = hottest(d, A36_I_CHT);
}

// Starts lean assist from nothing: no peaks, and one watched temperature with the probe or six
// without. Clearing first leaves the unused temperature pointers null, which from_peak checks. The
// pointers refer to raw values, so the assist sees unrounded temperatures.
void lean_reset(a36_data* d) {
  cdp_eis_lean_st& s = d->lean_st;
  memset(&s, 0, sizeof s);
  s.cyls = d->tit ? 1 : 6;
  for (uint32_t c = 0; c < s.cyls; ++c) s.temp[c] = d->tit ? &d->item[A36_I_TIT].raw : &d->item[A36_I_EGT + c].raw;
  s.fflow = &d->item[A36_I_FF].raw;
  cdp_eis_lean_assist_updt(&s, 1);
  bar_labels(d->egt_bars);
  // Both gauges drop their peak references, so neither shows a peak left over from an earlier run.
  for (const float*& p : d->egt_bars.peak) p = nullptr;
  for (const float*& p : d->tit_scale.bars.peak) p = nullptr;
}

void fuel_values(a36_data* d) {
  cdp_engn_item* it = d->item;
  it[A36_I_REM].raw = fuel_get_rmng();
  it[A36_I_USED].raw = iop_eis_get_fuel_used_fwd();
  it[A36_I_RANGE].raw = fuel_calc_range();
  for (uint32_t i : {uint32_t{A36_I_REM}, uint32_t{A36_I_USED}, uint32_t{A36_I_RANGE}})
    if (!cdp_eis_val_ok(it[i].raw)) it[i].raw = INVALID;
  const int32_t s = fuel_calc_endurance();
  for (cdp_time_fld& f : d->endur) f.value = s;
}

void set_band(cdp_gauge_rng* rngs, uint32_t band, uint8_t code) { rngs[band].zone = code; }

// The running time of a timer that runs while v is above the limit; 0 (and cleared) otherwise.
uint32_t timer(uint32_t* stamp, float v, float limit, uint32_t now) {
  // An unknown value or limit counts as not above it, so a single lost reading restarts the count.
  if (!(cdp_eis_val_ok(v) && cdp_eis_val_ok(limit) && v > limit)) {
    *stamp = 0;
    return 0;
  }
  // A stamp of 0 means the timer is stopped. Started at 5000 and asked again at 8000, it returns
  // 3000; the unsigned subtraction also holds when the tick counter wraps between the two.
  if (*stamp == 0) *stamp = now ? now : 1;
  return now - *stamp;
}

// Recomputes the changeable band codes from the configuration each cycle, so a silenced band comes
// back by itself. The main view's linear gauges and the system view's boxes have separate bands,
// and both must be written or the views would disagree.
void behaviours(a36_data* d) {
  const float rpm = d->item[A36_I_RPM].shown;
  // An engine counts as stopped only when its speed is known and below 500. With the speed
  // unknown, the oil and bus bands keep their configured codes.
  const bool stopped = cdp_eis_val_ok(rpm) && rpm < NOT_RUNNING_RPM;
  const uint8_t ot0 = stopped ? BEH_NONE : behaviour(4, 0), op0 = stopped ? BEH_NONE : behaviour(5, 0),
                op1 = stopped ? BEH_NONE : behaviour(5, 1), bus1 = stopped ? BEH_NONE : behaviour(7, 1);
  for (cdp_gauge_rng* r : {d->ot.rngs, d->v2[A36_B_OT].rngs}) set_band(r, 0, ot0);
  for (cdp_gauge_rng* r : {d->op.rngs, d->v2[A36_B_OP].rngs}) set_band(r, 0, op0), set_band(r, 1, op1);
  for (cdp_gauge_rng* r : {d->bus.rngs, d->v2[A36_B_BUS].rngs}) set_band(r, 1, bus1);

  const uint32_t now = tsk_usr_get_timer();
  const uint32_t run = timer(&d->speed_stamp, rpm, band_end(1, 1), now);
  // Speed above the end of band 1 turns band 2 to the alert code only after it has lasted longer
  // than the limit; until then the band keeps its configured code.
  set_band(d->rpm.rngs, 2, run > A36_SPEED_LIMIT_MS ? BEH_ALERT : behaviour(1, 2));

  const float load_lim = band_end(6, 0);
  const uint32_t load_run = timer(&d->load_stamp, d->item[A36_I_ALT + 1].shown, load_lim, now);
  const rec g11 = record(11);
  // The longest permitted load time is the maximum of record 11, in seconds. Without that record
  // NAN gives a limit of 0, so the load counts as too long as soon as any time has been measured.
  const uint32_t limit_ms = cdp_pg_eis_a36_load_limit_ms(g11.valid ? g11.scale.max : NAN);
  const float alt1 = d->item[A36_I_ALT].shown;
  // The two loads are judged differently: the second must stay above the limit for the permitted
  // time, while the first counts at once.
  const bool over = load_run > limit_ms || (cdp_eis_val_ok(alt1) && cdp_eis_val_ok(load_lim) && alt1 > load_lim);
  const uint8_t alt_code = over ? behaviour(6, 1) : BEH_NONE;
  for (cdp_gauge_rng* r : {d->alt.rngs, d->v2[A36_B_ALT].rngs}) set_band(r, 1, alt_code);
}

void exceedance(a36_data* d) {
  // The monitor comes first in the condition so that it runs every cycle, also in the main view,
  // where no request is sent.
  if (!cdp_eis_exceed_mon(d->watch, A36_WATCH) || d->view == VIEW_MAIN) return;
  uint8_t req[8];
  memset(req, 0, sizeof req);
  const uint16_t op = OP_EXCEED_REQ;
  memcpy(req, &op, sizeof op);
  cdp_eis_send_exceed(req, sizeof req, &d->refused);
  ++d->requests;
}

// Configuration mode with the flag: every value at the middle of its gauge's range; the six
// cylinder-head values take the linear cylinder-head gauge's.
void test_pattern(a36_data* d) {
  static const uint8_t REC[A36_ITEMS] = {0, 1, 2, 3, 3, 3, 3, 3, 3, 4, 5, 6, 6, 7, 7,
                                         8, 8, 9, 9, 9, 9, 9, 9, 10, 10, 10, 10, 1, 2, 12};
  // Sets raw and shown together, since no rounding pass follows in update. REC gives the gauge
  // record of each item and must keep the order of the items, as STEPS must.
  for (uint32_t i = 0; i < A36_ITEMS; ++i) d->item[i].raw = d->item[i].shown = cdp_engn_gauge_mid(REC[i]);
}

// ---- drawing ----

void background(cdp_ctx* ctx) {
  static const cdp_cnvs_item ITEM = {nullptr, nullptr};
  const cdp_engn_fill f = {BG};
  const cdp_engn_frame fr = {0, 0, PAGE_W + 1, PAGE_H + 2, WHITE, 1, BG};
  const cdp_cnvs_cmd cmds[] = {{CDP_ENGN_CNVS_FILL, 0, 0, &f}, {CDP_ENGN_CNVS_FRAME, 0, 0, &fr}};
  const cdp_cnvs_cmd_list bg = {cmds, 2, cdp_engn_cnvs_cbs, CDP_CNVS_OPS, 1};
  cdp_cnvs_draw_cmd_list(ctx, &bg, &ITEM, -1);
}

void heading(float y, const char* t) {
  // Centred on x 71, the middle of the separator lines that run from 7 to 135.
  const gdi_text_plc plc = {71, y, 2, 12, BG, WHITE, 0.5f, 0.5f, 0};
  gdi_text_lay lay{};
  gdi_draw_text_in_box_pxl(&plc, t, &lay);
}

// The "ENDUR" label of the system view, left-aligned at x 7 on its line.
gdi_text_plc endur_plc(const a36_data* d) { return {7, at(d, 474, 514), 2, 12, 0, WHITE, 0.0f, 1.0f, 0}; }

// The system view's boxes stand 25 pixels apart, less than a title over a readout is high: each
// title moves right of the readout above it, and the fuel used readout rises over "ENDUR".
void clear_system_texts(cdp_ctx* ctx, a36_data* d) {
  // Works on neighbouring pairs, so the boxes in v2 must stand in order from top to bottom.
  for (uint32_t i = 1; i < A36_V2_BOXES; ++i) cdp_eis_box_title_clear(ctx, &d->v2[i - 1], &d->v2[i]);
  const gdi_text_plc plc = endur_plc(d);
  gdi_text_lay lay{};
  gdi_text_place("ENDUR", &plc, &lay, true);
  const cdp_eis_text_box endur = {lay.box_x, lay.box_y, lay.box_x + lay.box_w, lay.box_y + lay.box_h};
  cdp_eis_box_rdout_raise(ctx, &d->v2[A36_B_USED], &endur);
}

// The main view's linear gauges show their readouts at the ends of the title's line over the gauge,
// where the widest values and the title do not fit at the readouts' own size ("159.0°C" ran into
// "CHT", "20.0A" into "ALT LOAD", "28.0V 28.0V" over "BUS VOLTS"). They take the largest size down
// to the scale labels' at which all stand apart; where the centred title leaves no room at that
// size ("88.0°C" on "OIL TEMP"), a gauge with one readout moves its title left, no further than
// the gauge's left end, as far as the readout needs; one that still has no room shows its value
// by its needle alone, and the fuel quantity, whose tanks' values no other view
// shows, reads them on the line under its gauge, the strip's last, between its scale's end labels.
void lin_rdouts_apart(cdp_ctx* ctx, a36_data* d) {
  for (cdp_gauge_lin* g : {&d->ff, &d->cht, &d->ot, &d->op, &d->alt, &d->bus, &d->fq})
    if (!cdp_eis_lin_rdouts_apart(ctx, g, MIN_LIN_RDOUT_SIZE) && !cdp_eis_lin_title_left(ctx, g, MIN_LIN_RDOUT_SIZE))
      g->hide_rdouts = 1;
  if (d->fq.hide_rdouts && cdp_eis_lin_rdouts_under(ctx, &d->fq, PAGE_H, MIN_LIN_RDOUT_SIZE)) d->fq.hide_rdouts = 0;
}

void system_headers(const a36_data* d) {
  const float y[3] = {at(d, 289, 329), at(d, 369, 409), at(d, 524, 564)};
  gdi_seg lines[3];
  for (uint32_t i = 0; i < 3; ++i) lines[i] = {7, y[i], 135, y[i], 1, WHITE};
  // The lines come first, so that the headings centred on them are drawn over them.
  gdi_draw_seg_list(lines, 3);
  heading(y[0], "SYSTEM");
  heading(y[1], "FUEL CALC");
  heading(y[2], "ELECTRICAL");
  const gdi_text_plc l = endur_plc(d);
  gdi_draw_text_pxl(&l, "ENDUR");
}

void run(cdp_ctx* ctx, a36_data* d, const cdp_engn_list& l) { cdp_engn_list_run(ctx, &l, d->flags, A36_FLAGS); }

void draw(cdp_ctx* ctx, a36_data* d, bool full) {
  const uint8_t v = d->view < CDP_EIS_VIEWS ? d->view : 0;
  // The background erases the whole strip, so a full draw has to paint it before the gauges. A
  // blink pass skips it and only runs the lists again over what is already there.
  if (full) {
    background(ctx);
    if (v == VIEW_SYS) system_headers(d);
  }
  run(ctx, d, d->always);
  run(ctx, d, d->views[v]);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// One data cycle, and its order matters: fetch, round, derive the target and the selection, adjust
// the loads, round again, judge the bands, then draw. The first rounding is needed because the
// target and the hottest cylinder are taken from shown values.
void update(cdp_ctx* ctx, a36_data* d) {
  fetch(d);
  cdp_gauge_round_vals(d->item, A36_ITEMS);
  ff_target(d);
  show_target(d);
  select_cylinders(d);
  d->cht_sel = d->item[A36_I_CHT + d->sel_cht];
  cdp_engn_item& alt2 = d->item[A36_I_ALT + 1];
  if (cdp_eis_val_ok(alt2.raw)) alt2.raw *= 5;
  fuel_values(d);
  cdp_engn_item& alt1 = d->item[A36_I_ALT];
  // An unknown load is neither averaged nor stored, so it shows as unknown and the history waits
  // for the next good reading.
  if (cdp_eis_val_ok(alt1.raw)) push_mean(d->alt_hist, A36_ALT_HIST, alt1.raw, &alt1.raw);
  // The second rounding brings the shown values into line with the raw ones changed since the
  // first: both loads, the fuel figures and the distance from peak.
  cdp_gauge_round_vals(d->item, A36_ITEMS);
  for (uint32_t i = 0; i < 2; ++i) {
    // A small negative load, such as -3, reads as 0. Only the shown value is clamped, which is
    // also the one that behaviours and the monitor use.
    float& a = d->item[A36_I_ALT + i].shown;
    if (cdp_eis_val_ok(a) && a < 0) a = 0;
  }
  behaviours(d);
  exceedance(d);
  // Placed after behaviours and exceedance, so those two judge the fetched values and the pattern
  // changes only what is drawn.
  if (SYS_get_mode() == SYS_MODE_CNFG && d->test) test_pattern(d);
  // Copied after the last change to the items, so the cylinder-head needle gets the final rounding
  // or the test value.
  d->cht_sel = d->item[A36_I_CHT + d->sel_cht];
  snprintf(d->cht.ptrs[0].text, sizeof d->cht.ptrs[0].text, "%u", static_cast<unsigned>(d->sel_cht + 1));
  draw(ctx, d, true);
}

// ---- messages ----

a36_data* data_of(const cdp_page_inst* p) {
  auto* d = p ? static_cast<a36_data*>(p->data) : nullptr;
  return d && d->mark == A36_MARK ? d : nullptr;
}

// One step per item, in item order. The coarse copies near the end use 102.5 for engine speed and
// 1 gal/h for fuel flow, against 10 and 0.1 gal/h for the displayed ones.
constexpr float STEPS[A36_ITEMS] = {STEP_MAN, 10, STEP_FF, 1,       1,       1, 1, 1, 1, 1, STEP_OP, 1, 1, 0.1f, 0.1f,
                                    STEP_FQ,  STEP_FQ, 1,  1,       1,       1, 1, 1, 1, STEP_FQ, STEP_FQ, 0.514456f,
                                    102.5f,   10 * STEP_FF, 1};

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<a36_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(a36_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->mark = A36_MARK;
  // Read once, before build: gauge positions, list flags and the lean state all depend on it, so a
  // change in the probe's configuration takes effect only when the page is opened again.
  d->tit = iop_zok_cnfg_is_cnfgd(IN_TIT) == 1 ? 1 : 0;
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, PAGE_W, PAGE_H, CDP_WND_CMP);
  static const uint32_t NO_FIELDS = CDP_FLD_LIST_END;
  cdp_fld_utl_reg_flds(p, &NO_FIELDS);
  p->fld_sel = 0xFF;
  const uint8_t view = usr_set_get_2022();
  // A stored view that is out of range falls back to the main view.
  d->view = view < CDP_EIS_VIEWS ? view : 0;
  for (uint32_t i = 0; i < A36_ITEMS; ++i) d->item[i] = {STEPS[i], 1.0f, 1.0f};
  d->target = INVALID;
  build(d);
  // build binds the target pointer to the fuel-flow gauge. The target is still INVALID, so this
  // removes the pointer before anything is drawn.
  show_target(d);
  // The text adjustments need finished gauges, and the watch list takes addresses and band counts
  // from them, so all three steps stay behind build.
  clear_system_texts(ctx, d);
  lin_rdouts_apart(ctx, d);
  watch_list(d);
  d->lean = A36_LEAN_AUTO;
  lean_reset(d);
  for (float& h : d->ff_hist) h = FF_SEED;
  ctx->cur = p;
  run(ctx, d, d->always);
  // Runs the lists of all views once, not just the selected one. The draw message sent below then
  // repaints the strip with its background and the chosen view.
  for (const cdp_engn_list& l : d->views) run(ctx, d, l);
  cdp_main_set_page_tick(ctx, p, EIS_TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// An invalid number is reported and changes nothing. A valid one always ends manual selection and
// lean assist and hides the peak box, even if the view is already showing, and is stored so that
// the next opening returns to it.
void view_select(cdp_ctx* ctx, cdp_page_inst* p, a36_data* d, uint8_t view) {
  if (view >= CDP_EIS_VIEWS) {
    UTL_rpt_err(SRC, __LINE__, 0, "engine page view out of range");
    return;
  }
  usr_set_put_2023(0);
  d->lean = A36_LEAN_AUTO;
  d->flags[A36_F_PEAK] = CDP_EIS_VIS_OFF;
  lean_reset(d);
  d->view = view;
  usr_set_put_2022(view);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
}

void next_cylinder(cdp_ctx* ctx, cdp_page_inst* p, a36_data* d) {
  if (d->lean != A36_LEAN_ASSIST) {
    d->lean = A36_LEAN_MANUAL;
    // Steps on from the exhaust selection and gives both bar groups the same cylinder: from index
    // 5, (5 + 1) % 6 returns to 0, cylinder 1. During assist the selection belongs to the assist,
    // so the key only redraws.
    d->sel_egt = d->sel_cht = static_cast<uint8_t>((d->sel_egt + 1) % 6);
  }
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
}

void lean_assist(cdp_ctx* ctx, cdp_page_inst* p, a36_data* d) {
  lean_reset(d);
  // Taken before the mode changes. Switching off leads to automatic selection, even if the mode
  // before assist was manual.
  const bool on = d->lean != A36_LEAN_ASSIST;
  d->lean = on ? A36_LEAN_ASSIST : A36_LEAN_AUTO;
  d->flags[A36_F_PEAK] = on ? CDP_EIS_VIS_ON : CDP_EIS_VIS_OFF;
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
}

}  // namespace

extern "C" uint32_t cdp_pg_eis_a36_load_limit_ms(float max_s) {
  // Written as a negated comparison so that NaN is caught along with negative values.
  if (!(max_s >= 0)) return 0;
  const float whole = floorf(max_s);
  // 4294967 s is the most that fits in milliseconds. From there on the result is the largest
  // possible value, which no running time can exceed, so the limit never triggers. Below it
  // fractions are dropped: 12.9 s gives 12000.
  if (whole >= static_cast<float>(UINT32_MAX / 1000u)) return UINT32_MAX;
  return static_cast<uint32_t>(whole) * 1000u;
}

extern "C" a36_data* cdp_pg_eis_a36_data(const cdp_page_inst* page) { return data_of(page); }

// The table is static and stays owned by this page; rows may be null if the count is not wanted.
extern "C" const b58_ff_row* cdp_pg_eis_a36_ff_tbl(uint32_t* rows) {
  if (rows) *rows = FF_ROWS;
  return FF_TBL;
}

extern "C" void cdp_pg_eis_a36_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  cdp_page_inst* p = ctx->cur;
  const uint16_t op = ctx->msg->op;
  // Opening comes before the data check because it is what creates the data.
  if (op == CDP_OP_OPEN) {
    if (p) open(ctx, p);
    return;
  }
  a36_data* d = data_of(p);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE:
      update(ctx, d);
      break;
    case CDP_OP_BLINK_ON:
    case CDP_OP_BLINK_OFF:
      // Blinking redraws the gauges from the values of the last update, without fetching anything.
      draw(ctx, d, false);
      break;
    case CDP_EIS_OP_VIEW:
      view_select(ctx, p, d, ctx->msg->data[0]);
      break;
    case CDP_EIS_OP_CYL_SLCT:
      next_cylinder(ctx, p, d);
      break;
    case CDP_EIS_OP_ASSIST:
      lean_assist(ctx, p, d);
      break;
    case CDP_EIS_OP_TEST_ON:
      // Only sets the flag. The pattern appears at the next update, and only in configuration
      // mode.
      d->test = 1;
      break;
    case CDP_EIS_OP_TEST_OFF:
      d->test = 0;
      break;
    case CDP_OP_INIT_CALL:
      usr_set_put_2023(0);
      break;
    default:
      break;
  }
}
