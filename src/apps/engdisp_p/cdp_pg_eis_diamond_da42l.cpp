// The Diamond DA42L engine strip: manifold pressure and propeller speed always shown over the
// engine view (fuel flow, the shown cylinder's head temperature, oil, bus, alternators, fuel),
// the lean view (both engines' exhaust-gas and cylinder-head columns, the shown cylinders and,
// with lean assist, how far the first peaked cylinder lies below its peak) and the systems and
// fuel view with the carbon monoxide where its detector is connected and the page's fuel
// calculation. Lean assist finds each engine's first cylinder to fall more than 4 degrees below
// its peak.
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
#include "cdp_utl_gauge_types.h"
#include "engdisp_p.h"
#include "engdisp_p_pages.h"
#include "fuel_plan.h"
#include "iohub_cnfg_unit_intf.h"
#include "iohub_dscrt_data_intf.h"
#include "iop_eis_intf.h"
#include "iop_zok_intf.h"
#include "sys_usr.h"
#include "usr_prof.h"
#include "utl_iir_fltr.h"
#include "utl_rpt.h"

namespace {

// Feeds the strip's gauges from two paths that meet before drawing: read_gauges takes the engine
// inputs, while update_cylinders reads every cylinder, runs the peak search and picks the cylinder
// to show, which cylinders_to_gauges then copies out. The lean record in the page's block carries
// the search and the selection from cycle to cycle, and messages change it between draws. The
// lists point into the same block, so the block must outlive them. The layout helpers and the fuel
// calculation come from the DA42 strip.
const char SRC[] = "cdp_pg_eis_diamond_da42l.cpp";

enum : uint32_t {
  TAG_ALT1_AMP = 6016, TAG_CHT = 6020, TAG_EGT = 6022, TAG_FF = 6024, TAG_MAP = 6032, TAG_OP = 6038, TAG_OT = 6040,
  TAG_TACH = 6042, TAG_FQ_WING = 6048, TAG_PBUS_VLT = 6051, TAG_DEICE = 6190, TAG_CO = 6199,
  // Cylinder inputs are consecutive from these bases: engine 2's third cylinder, n = 2, has its
  // exhaust-gas temperature on 39 + 2 = 41. The bases of one engine lie 6 apart, so a seventh
  // cylinder head would read the first exhaust-gas input.
  IN_CHT0 = 8, IN_EGT0 = 14, IN_ENG2_CHT0 = 33, IN_ENG2_EGT0 = 39, IN_CO = 155, IN_DEICE = 109,
  DSCRT_CO = 188, UNIT_CO = 16,
  TXT_DEICE = 1107, TXT_DELTA_PEAK = 1123,
  SYS_MODE_CNFG = 2,
  VIEW_MAIN = 0, VIEW_LEAN = 1, VIEW_SYS = 2,
  SRC_NONE = 0, SRC_ANLG, SRC_FF, SRC_AMPS, SRC_FQ, SRC_BUS, SRC_CHT, SRC_EGT, SRC_DELTA,
};
enum : int16_t { PAGE_W = 151, PAGE_H = 686 };

// DELTA_NONE marks "no peak to compare with", as distinct from a failed reading. PEAK_DROP is the
// fall below the peak that must be exceeded.
constexpr float INVALID = CDP_EIS_INVALID, DELTA_NONE = 1e25f, PEAK_DROP = 4;
constexpr float FF_SCALE = 100000, AMPS_SCALE = 100, FILTER_TAU = 1.0f, FILTER_DT = 0.125f;
constexpr uint16_t TXT_NONE = 0x8000, TEMP_KIND = 0x104F;

using row = cdp_eis_twin_row;
constexpr auto gd = cdp_eis_twin_desc;
constexpr uint32_t RAIL = CDP_GAUGE_RAIL, LIN = CDP_GAUGE_LIN, DGTL = CDP_GAUGE_DGTL;

// Indexed by the DA42L_G_ constants, with the same columns as the DA42 table. The alternator rows
// carry no inputs because read_gauges reads inputs 1 and 2 itself, and the cylinder sources are
// filled by cylinders_to_gauges. Adding or moving a row in the lean or systems view means checking
// the VIS_ positions below.
const row ROWS[DA42L_G_CNT] = {
    {gd(RAIL, 0x0C4C, 127, 96, 0x0006), -1, 10, 137, SRC_ANLG, 30, 55, TAG_TACH},
    {gd(RAIL, 0x1C48, 127, 86, 0x0106), -1, 10, 15, SRC_ANLG, 24, 49, TAG_MAP},
    {gd(DGTL, 0x1808, 127, 28, 0x0209), VIEW_MAIN, 10, 279, SRC_FF, 0, 0, TAG_FF},
    {gd(LIN, 0x0108, 127, 28, 0x0600), VIEW_MAIN, 10, 333, SRC_CHT, 0, 0, TAG_CHT},
    {gd(LIN, 0x0108, 127, 28, 0x0700), VIEW_MAIN, 10, 393, SRC_ANLG, 29, 54, TAG_OT},
    {gd(LIN, 0x0108, 127, 28, 0x0800), VIEW_MAIN, 10, 453, SRC_ANLG, 28, 53, TAG_OP},
    {gd(LIN, 0x1188, 127, 28, 0x0C00), VIEW_MAIN, 10, 573, SRC_BUS, 0, 0, TAG_PBUS_VLT},
    {gd(LIN, 0x1588, 127, 28, 0x0900), VIEW_MAIN, 10, 513, SRC_AMPS, 0, 0, TAG_ALT1_AMP},
    {gd(LIN, 0x1148, 127, 28, 0x0404), VIEW_MAIN, 10, 638, SRC_FQ, 0, 0, TAG_FQ_WING},
    {gd(DGTL, 0x1808, 127, 28, 0x0209), VIEW_LEAN, 10, 279, SRC_FF, 0, 0, TAG_FF},
    {gd(DGTL, 0x1808, 127, 28, 0x0500), VIEW_LEAN, 10, 461, SRC_EGT, 0, 0, TAG_EGT},
    {gd(DGTL, 0x5808, 127, 28, 0x0500), VIEW_LEAN, 10, 499, SRC_DELTA, 0, 0, TAG_EGT},
    {gd(DGTL, 0x1808, 127, 28, 0x0600), VIEW_LEAN, 10, 657, SRC_CHT, 0, 0, TAG_CHT},
    {gd(DGTL, 0x1888, 127, 13, 0x0700), VIEW_SYS, 10, 398, SRC_ANLG, 29, 54, TAG_OT},
    {gd(DGTL, 0x1888, 127, 28, 0x0800), VIEW_SYS, 10, 422, SRC_ANLG, 28, 53, TAG_OP},
    {gd(DGTL, 0x1988, 127, 28, 0x0C00), VIEW_SYS, 10, 279, SRC_BUS, 0, 0, TAG_PBUS_VLT},
    {gd(DGTL, 0x1D88, 127, 28, 0x0900), VIEW_SYS, 10, 303, SRC_AMPS, 0, 0, TAG_ALT1_AMP},
    {gd(DGTL, 0x1800, 127, 28, 0x1B00), VIEW_SYS, 10, 351, SRC_ANLG, IN_CO, 0, TAG_CO},
    {gd(DGTL, 0x1888, 127, 13, 0x0409), VIEW_SYS, 10, 469, SRC_FQ, 0, 0, TAG_FQ_WING},
    {gd(DGTL, 0x1888, 127, 28, 0x0209), VIEW_SYS, 10, 493, SRC_FF, 0, 0, TAG_FF},
    {gd(LIN, 0x4040, 127, 14, 0x0403), VIEW_SYS, 10, 662, SRC_ANLG, IN_DEICE, 0, TAG_DEICE},
};
// The list entries whose showing changes: the delta-peak gauge (lean view, after the two EGT
// columns), the carbon monoxide and the de-icing fluid (systems view).
constexpr uint32_t VIS_DELTA = 4, VIS_CO = 4, VIS_DEICE = 7;

constexpr cdp_utl_gauge_cyl_desc D_EGT_COL = {CDP_GAUGE_CYL, 0x858F, 0x1A000000, 59, 6, 0x10, {5, 0, 0}};
constexpr cdp_utl_gauge_cyl_desc D_CHT_COL = {CDP_GAUGE_CYL, 0x858F, 0x16000000, 59, 6, 0x0C, {6, 0, 0}};

constexpr uint32_t STYLE_LEFT = CDP_EIS_TWIN_LEFT, STYLE_CTR = CDP_EIS_TWIN_CTR;
constexpr cdp_fld_num_desc D_HRS = {0x46, 0x518F, 0x0305, 0x06, 0x01, 0x3C, {}};

using label = cdp_eis_label;

da42l_data* data_of(const cdp_page_inst* p) {
  auto* d = p ? static_cast<da42l_data*>(p->data) : nullptr;
  return d && d->mark == DA42L_MARK ? d : nullptr;
}

// ---- lists ----

void init_col(cdp_utl_gauge_cyl_rec* r, uint8_t bars, const uint8_t* ok, float* vals, const float* init, const float* peak,
              const uint8_t* peak_ok, const uint8_t* sel) {
  // The column keeps pointers to the block's arrays, so it is wired once at open, and later cycles
  // only rewrite the arrays. A null peak leaves a column without peak marks, as for the cylinder
  // heads.
  r->groups = 1;
  r->bars = bars;
  r->valid = ok;
  r->values = vals;
  r->init = init;
  r->peak = peak;
  r->peak_valid = peak_ok;
  r->selected = sel;
}

// Runs at open and after a unit text change, and needs the unit texts in place for measuring. It
// also sets co_shown and deice_shown; read_gauges and co_limits rely on the first.
void build_lists(da42l_data* d) {
  cdp_pg_eis_twin_bg(&d->bg_all);
  for (cdp_eis_list& l : d->bg) cdp_eis_list_init(&l);
  cdp_pg_eis_twin_fq_scale(&d->bg[VIEW_MAIN], 681);
  for (int16_t y : {272, 391, 462, 533}) cdp_pg_eis_twin_heading(&d->bg[VIEW_SYS], y);
  const int16_t lbl_x = cdp_pg_eis_twin_fuel_lbl_x(d->vol_unit);
  const label sys[] = {{"SYSTEM", STYLE_CTR, 73, 277},    {"OIL", STYLE_CTR, 73, 396},
                       {"FUEL", STYLE_CTR, 73, 467},      {"FUEL CALC", STYLE_CTR, 73, 538},
                       {"REM", STYLE_LEFT, lbl_x, 558},   {"USED", STYLE_LEFT, lbl_x, 582},
                       {"ENDUR", STYLE_LEFT, 10, 606},    {"RANGE", STYLE_LEFT, 10, 630},
                       {"FLT HRS", STYLE_LEFT, 10, 347}};
  cdp_eis_list_add_labels(&d->bg[VIEW_SYS], sys, sizeof sys / sizeof sys[0]);

  cdp_eis_list_init(&d->big);
  for (cdp_eis_list& l : d->view_list) cdp_eis_list_init(&l);
  for (uint32_t i = 0; i < DA42L_G_CNT; ++i) {
    const row& r = ROWS[i];
    cdp_eis_list* l = r.list < 0 ? &d->big : &d->view_list[r.list];
    // The columns go in before their gauge. The lean view therefore holds fuel flow 0, exhaust-gas
    // columns 1 and 2, their gauge 3 and the delta peak 4, which is what VIS_DELTA counts on.
    if (i == DA42L_G1_EGT)
      for (uint32_t e = 0; e < CDP_EIS_ENGS; ++e)
        cdp_eis_list_add(l, &D_EGT_COL, sizeof D_EGT_COL, static_cast<int16_t>(e ? 79 : 10), 314, &d->egt_col[e]);
    if (i == DA42L_G1_CHT)
      for (uint32_t e = 0; e < CDP_EIS_ENGS; ++e)
        cdp_eis_list_add(l, &D_CHT_COL, sizeof D_CHT_COL, static_cast<int16_t>(e ? 79 : 10), 537, &d->cht_col[e]);
    cdp_eis_list_add(l, &r.desc, sizeof r.desc, r.x, r.y, &d->g[i]);
  }
  cdp_eis_list* v2 = &d->view_list[VIEW_SYS];
  const cdp_eis_twin_fuel_rows fuel_rows = {558, 582, 606, 630};
  const cdp_eis_twin_fuel_vals fuel_vals = {d->vol_unit, d->dist_unit, &d->rem, &d->used, &d->endurance, &d->range};
  cdp_pg_eis_twin_fuel_flds(v2, &fuel_rows, &fuel_vals);
  cdp_eis_list_add(v2, &D_HRS, sizeof D_HRS, 137, 347, &d->hrs);
  d->co_shown = iohub_cnfg_is_unit_type_cnctd(UNIT_CO);
  d->deice_shown = iop_zok_cnfg_is_cnfgd(IN_DEICE);
  // In the systems view, oil temperature, oil pressure, bus and alternators take entries 0 to 3,
  // so the carbon monoxide is 4; fuel quantity and flow follow, and the de-icing fluid is 7.
  if (!d->co_shown) v2->vis[VIS_CO] = CDP_EIS_VIS_OFF;
  if (!d->deice_shown) v2->vis[VIS_DEICE] = CDP_EIS_VIS_OFF;
}

// ---- values ----

void load_limits(da42l_data* d) {
  for (uint32_t i = 0; i < DA42L_G_CNT; ++i) cdp_eis_limits(ROWS[i].tag, &d->g[i]);
  for (cdp_utl_gauge_rec& r : d->g) r.label_txt = TXT_NONE;
  d->g[DA42L_G2_DEICE].label_txt = TXT_DEICE;
  d->g[DA42L_G1_DELTA].label_txt = TXT_DELTA_PEAK;
  // The columns use a different record type, so the limits are read into scratch gauges and
  // copied. The normal end becomes the caution mark and the high caution end the warning mark.
  cdp_utl_gauge_rec egt = {}, cht = {};
  cdp_eis_limits(TAG_EGT, &egt);
  cdp_eis_limits(TAG_CHT, &cht);
  for (uint32_t e = 0; e < CDP_EIS_ENGS; ++e) {
    cdp_utl_gauge_cyl_rec& ec = d->egt_col[e];
    ec.min = egt.min, ec.max = egt.max, ec.caut = egt.norm_end, ec.warn = egt.hi_caut_end;
    cdp_utl_gauge_cyl_rec& cc = d->cht_col[e];
    cc.min = cht.min, cc.max = cht.max, cc.caut = cht.norm_end, cc.warn = cht.hi_caut_end;
  }
}

float read_eis(bool (*fn)(float*)) {
  float v = INVALID;
  return fn(&v) ? v : INVALID;
}

// Forgets engine e's peaks, so its next readings set new ones. auto_egt is one flag for both
// engines.
void restart_search(da42l_data* d, uint32_t e) {
  cdp_eis_lean& s = d->lean;
  s.peaked_cnt[e] = 0;
  s.first_peaked[e] = CDP_EIS_CYL_NONE;
  memset(d->peaked[e], 0, sizeof d->peaked[e]);
  memset(d->peak[e], 0, sizeof d->peak[e]);
  s.auto_egt = 1;
}

// Runs each cycle before cylinders_to_gauges. For each engine it reads the temperatures and finds
// the hottest, then advances the peak search, then chooses the shown cylinders.
void update_cylinders(da42l_data* d) {
  cdp_eis_lean& s = d->lean;
  // Comes from the cylinder-head gauge's limits, so load_limits must have run.
  const float cht_safe = d->g[DA42L_G0_CHT].norm_end;
  for (uint32_t e = 0; e < s.num_eng; ++e) {
    uint8_t hot_egt = CDP_EIS_CYL_NONE, hot_cht = CDP_EIS_CYL_NONE;
    for (uint32_t n = 0; n < s.num_cyl; ++n) {
      const float egt = iop_zok_get_anlg_in_or_inv((e ? IN_ENG2_EGT0 : IN_EGT0) + n);
      const float cht = iop_zok_get_anlg_in_or_inv((e ? IN_ENG2_CHT0 : IN_CHT0) + n);
      d->egt_ok[e][n] = cdp_eis_val_ok(egt);
      d->cht_ok[e][n] = cdp_eis_val_ok(cht);
      // An invalid temperature is stored as 0 with its flag cleared. The search for the hottest
      // goes by the flag, and on equal readings the lower-numbered cylinder stays.
      d->egt[e][n] = d->egt_ok[e][n] ? egt : 0;
      d->cht[e][n] = d->cht_ok[e][n] ? cht : 0;
      if (d->egt_ok[e][n] && (hot_egt == CDP_EIS_CYL_NONE || d->egt[e][n] > d->egt[e][hot_egt])) hot_egt = uint8_t(n);
      if (d->cht_ok[e][n] && (hot_cht == CDP_EIS_CYL_NONE || d->cht[e][n] > d->cht[e][hot_cht])) hot_cht = uint8_t(n);
    }
    if (s.lean) {
      for (uint32_t n = 0; n < s.num_cyl; ++n) {
        // Peaks are kept as whole degrees, so a flicker of a fraction does not keep raising them:
        // 1400.6 is held as 1401.
        const float rounded = std::trunc(d->egt[e][n] + 0.5f);
        if (rounded > d->peak[e][n]) {
          const bool was_peaked = d->peaked[e][n];
          d->peak[e][n] = rounded;
          // A cylinder that climbs above its peak after being called peaked had not reached it
          // yet, so the engine's search starts over. The continue keeps it from being tested
          // against the cleared peak. Cylinders after it set new peaks in this same pass, it and
          // those before it in the next cycle.
          if (was_peaked) {
            restart_search(d, e);
            continue;
          }
        }
        // The drop is taken from the unrounded temperature: with a peak of 1401, a reading of 1397
        // is exactly 4 below and does not count, while 1396.9 does. The count test lets only an
        // engine's first cylinder be marked.
        if (d->peak[e][n] - d->egt[e][n] > PEAK_DROP && !d->peaked[e][n] && s.peaked_cnt[e] == 0) {
          d->peaked[e][n] = 1;
          s.first_peaked[e] = uint8_t(n);
          ++s.peaked_cnt[e];
          // Stops the display from following the hottest cylinder, which would replace the peaked
          // one at once.
          s.auto_egt = 0;
        }
      }
    } else {
      // Without lean assist the peaks stay at zero, so a later search measures from its own
      // readings.
      memset(d->peak[e], 0, sizeof d->peak[e]);
      memset(d->peaked[e], 0, sizeof d->peaked[e]);
    }
    // A peaked cylinder is shown for both temperatures; a cylinder head above its safe end
    // brings back the hottest one.
    const bool peaked = s.peaked_cnt[e] > 0 && s.first_peaked[e] < s.num_cyl;
    // hot_cht must be tested first, as CDP_EIS_CYL_NONE is no index into the array.
    const bool cht_hot = hot_cht != CDP_EIS_CYL_NONE && d->cht[e][hot_cht] > cht_safe;
    if (peaked) s.shown_egt[e] = s.shown_cht[e] = s.first_peaked[e];
    // This also undoes a manual selection, and the flag stays set after the head has cooled, until
    // a cylinder is selected by hand.
    if (cht_hot) s.auto_cht = 1;
    // Comes after the peaked cylinder is assigned, so a hot cylinder head takes the place of the
    // peaked one, for the head temperature only.
    if (s.auto_cht && hot_cht != CDP_EIS_CYL_NONE && (!peaked || cht_hot)) s.shown_cht[e] = hot_cht;
    if (s.auto_egt && hot_egt != CDP_EIS_CYL_NONE) s.shown_egt[e] = hot_egt;
    d->hot_cht[e] = hot_cht;
  }
}

// The shown cylinders into the gauges, with their numbers; the delta peak with lean assist.
void cylinders_to_gauges(da42l_data* d) {
  cdp_eis_lean& s = d->lean;
  for (uint32_t e = 0; e < CDP_EIS_ENGS; ++e) {
    const bool on = e < s.num_eng;
    // A selection past the cylinder count, such as none found yet, falls back to the first
    // cylinder, so the lookups below stay within the arrays.
    const uint8_t se = s.shown_egt[e] < s.num_cyl ? s.shown_egt[e] : 0, sc = s.shown_cht[e] < s.num_cyl ? s.shown_cht[e] : 0;
    const float egt = on && d->egt_ok[e][se] ? d->egt[e][se] : INVALID;
    const float cht = on && d->cht_ok[e][sc] ? d->cht[e][sc] : INVALID;
    cdp_eis_show(&ROWS[DA42L_G1_EGT].desc, &d->g[DA42L_G1_EGT], e, egt);
    cdp_eis_show(&ROWS[DA42L_G0_CHT].desc, &d->g[DA42L_G0_CHT], e, cht);
    cdp_eis_show(&ROWS[DA42L_G1_CHT].desc, &d->g[DA42L_G1_CHT], e, cht);
    // The number is a single character counted from 1, so index 2 shows "3"; it holds for up to
    // nine cylinders.
    const char egt_no[2] = {static_cast<char>('1' + se), 0}, cht_no[2] = {static_cast<char>('1' + sc), 0};
    memcpy(d->g[DA42L_G1_EGT].name[e], egt_no, sizeof egt_no);
    memcpy(d->g[DA42L_G0_CHT].name[e], cht_no, sizeof cht_no);
    memcpy(d->g[DA42L_G1_CHT].name[e], cht_no, sizeof cht_no);
    d->delta[e] = DELTA_NONE;
    // The delta belongs to the shown exhaust-gas cylinder and exists only while that one is marked
    // as peaked.
    if (on && s.lean && d->peaked[e][se]) {
      // Both temperatures are converted before subtracting, because a scale with an offset does
      // not convert differences. For Celsius shown in Fahrenheit, 700 and 690 become 1292 and
      // 1274, a delta of 18; converting the 10 alone would give 50.
      const float below = cdp_cnvt_to_dspl_pkd({d->peak[e][se], TEMP_KIND}) - cdp_cnvt_to_dspl_pkd({d->egt[e][se], TEMP_KIND});
      // A reading can lie a fraction above its rounded peak without restarting the search, for
      // example 1400.4 over 1400. That counts as 0, not as a negative delta. The result goes back
      // to the stored unit because the gauge converts it again for display.
      d->delta[e] = cdp_cnvt_from_dspl({below > 0 ? below : 0, TEMP_KIND});
    }
    cdp_eis_show(&ROWS[DA42L_G1_DELTA].desc, &d->g[DA42L_G1_DELTA], e, d->delta[e]);
    for (uint32_t n = 0; n < DA42L_CYLS; ++n) {
      // The columns read these copies, and exactly one bar per column is marked as selected.
      d->egt_vals[e][n] = d->egt[e][n];
      d->cht_vals[e][n] = d->cht[e][n];
      d->sel_egt[e][n] = n == se ? 1 : 0;
      d->sel_cht[e][n] = n == sc ? 1 : 0;
    }
  }
}

void read_gauges(da42l_data* d) {
  // Fuel flow and alternators feed gauges in several views, so each filter is stepped once here
  // and its result shared. A failed current reading leaves its filter untouched.
  const float ff[2] = {cdp_eis_filter(&d->ff_f[0], read_eis(iop_eis_get_eng1_fflow), FF_SCALE),
                       cdp_eis_filter(&d->ff_f[1], read_eis(iop_eis_get_eng2_fflow), FF_SCALE)};
  float amps[2] = {INVALID, INVALID};
  for (uint32_t e = 0; e < 2; ++e) {
    float v = INVALID;
    if (iop_zok_get_anlg_in(1 + e, &v)) amps[e] = cdp_eis_filter(&d->amps_f[e], v, AMPS_SCALE);
  }
  for (uint32_t i = 0; i < DA42L_G_CNT; ++i) {
    const row& r = ROWS[i];
    // Without the detector the carbon monoxide entry is hidden, so its input is not read.
    if (i == DA42L_G2_CO && !d->co_shown) continue;
    for (uint32_t e = 0; e < 2; ++e) {
      float v = INVALID;
      switch (r.src) {
        case SRC_ANLG: {
          const uint16_t in = e ? r.in2 : r.in1;
          // This continues with the next engine: the carbon monoxide and the de-icing fluid have
          // no second input, and their second value is not written here.
          if (!in) continue;
          v = iop_zok_get_anlg_in_or_inv(in);
          break;
        }
        case SRC_FF: v = ff[e]; break;
        case SRC_AMPS: v = amps[e]; break;
        case SRC_FQ: v = read_eis(e ? iop_eis_get_right_fuel_qty : iop_eis_get_left_fuel_qty); break;
        case SRC_BUS: v = read_eis(e ? iop_eis_get_item5 : iop_eis_get_item4); break;
        default: continue;   // the cylinders' gauges are fed from the cylinders
      }
      cdp_eis_show(&r.desc, &d->g[i], e, v);
    }
  }
}

// Reads the configured limits on each cycle, since the gauge's own normal end may have been
// replaced by the detector's signal. Without configured limits the gauge keeps what it has.
void co_limits(da42l_data* d) {
  if (!d->co_shown) return;
  cdp_utl_gauge_rec cnfg = {};
  if (!cdp_eis_limits(TAG_CO, &cnfg)) return;
  uint8_t v = 0;
  const bool ok = iohub_dscrt_data_get_in(DSCRT_CO, &v);
  cdp_pg_eis_da42l_co_limits(&d->g[DA42L_G2_CO], &cnfg, ok, v);
}

// Must run last before drawing, or read_gauges and cylinders_to_gauges would write over its
// values. Limits are loaded again on each cycle.
void test_pattern(da42l_data* d) {
  load_limits(d);
  for (uint32_t i = 0; i < DA42L_G_CNT; ++i) {
    cdp_utl_gauge_rec& r = d->g[i];
    float v = r.lo_caut_end;
    if (i == DA42L_G_RPM) v = r.norm_end;
    if (i == DA42L_G_MAN) v = 0.87f * r.norm_end;
    if (i == DA42L_G2_DEICE) v = 0.6f * r.norm_end;
    for (uint32_t e = 0; e < CDP_GAUGE_VALS; ++e) {
      r.ptr_val[e] = r.rdout_val[e] = v;
      r.valid[e] = 1;
    }
  }
  cdp_utl_gauge_rec egt = {}, cht = {};
  cdp_eis_limits(TAG_EGT, &egt);
  cdp_eis_limits(TAG_CHT, &cht);
  for (uint32_t e = 0; e < CDP_EIS_ENGS; ++e)
    for (uint32_t n = 0; n < DA42L_CYLS; ++n) {
      // The bars rise in steps so that each can be told apart: from a minimum of 1000 they stand
      // at 1100, 1150, 1200 and so on. Both arrays are written because the column refers to both.
      d->egt_vals[e][n] = d->egt[e][n] = egt.min + 100 + 50.0f * static_cast<float>(n);
      d->cht_vals[e][n] = d->cht[e][n] = cht.lo_caut_end + 30.0f * static_cast<float>(n);
      d->egt_ok[e][n] = d->cht_ok[e][n] = 1;
    }
}

// ---- messages ----

void draw(cdp_ctx* ctx, da42l_data* d, bool full) {
  const uint8_t v = d->view < CDP_EIS_VIEWS ? d->view : 0;
  // Set at each draw and not in build_lists, so it follows the lean assist switch and survives a
  // rebuild of the lists.
  d->view_list[VIEW_LEAN].vis[VIS_DELTA] = d->lean.lean ? CDP_EIS_VIS_ON : CDP_EIS_VIS_OFF;
  if (full) {
    cdp_eis_list_draw(ctx, &d->bg_all);
    cdp_eis_list_draw(ctx, &d->bg[v]);
  }
  cdp_eis_list_draw(ctx, &d->big);
  cdp_eis_list_draw(ctx, &d->view_list[v]);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Steps both engines to the same cylinder, counted on from engine 1's shown exhaust-gas one; with
// six cylinders, index 5 goes back to 0. The automatic choice is switched off, or the next cycle
// would undo the step. Ignored with lean assist, where the search chooses. num_cyl must not be
// zero.
void cyl_select(da42l_data* d) {
  cdp_eis_lean& s = d->lean;
  if (s.lean) return;
  s.auto_egt = s.auto_cht = 0;
  const uint8_t next = static_cast<uint8_t>((s.shown_egt[0] + 1) % s.num_cyl);
  for (uint32_t e = 0; e < CDP_EIS_ENGS; ++e) s.shown_egt[e] = s.shown_cht[e] = next;
}

int16_t placed_x(uint8_t index) { return index == 1 ? 151 : index == 2 ? 302 : 0; }

// Follows the DA42 strip's order, with the lean record initialised before the columns, which take
// their number of bars from it, and the unit texts fetched before the lists are built.
void open(cdp_ctx* ctx, cdp_page_inst* p, bool placed, uint8_t index) {
  auto* d = static_cast<da42l_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(da42l_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->mark = DA42L_MARK;
  cdp_cnvs_utl_set_page_wnd(ctx, placed ? placed_x(index) : 0, placed ? 47 : 0, PAGE_W, PAGE_H, CDP_WND_SCREEN_BM);
  static const uint32_t NO_FIELDS = CDP_FLD_LIST_END;
  cdp_fld_utl_reg_flds(p, &NO_FIELDS);
  p->fld_sel = 0xFF;
  for (cdp_utl_gauge_rec& r : d->g)
    for (uint32_t i = 0; i < CDP_GAUGE_VALS; ++i) r.ptr_val[i] = r.rdout_val[i] = INVALID;
  cdp_eis_lean_init(&d->lean, CDP_EIS_ENGS, DA42L_CYLS, SRC, __LINE__);
  for (uint32_t e = 0; e < CDP_EIS_ENGS; ++e) {
    // Set after the memset, as a delta of 0 would read as a cylinder right at its peak.
    d->delta[e] = INVALID;
    init_col(&d->egt_col[e], d->lean.num_cyl, d->egt_ok[e], d->egt_vals[e], d->egt[e], d->peak[e], d->peaked[e],
             d->sel_egt[e]);
    init_col(&d->cht_col[e], d->lean.num_cyl, d->cht_ok[e], d->cht_vals[e], d->cht[e], nullptr, nullptr, d->sel_cht[e]);
  }
  load_limits(d);
  cdp_pg_eis_da42_unit_texts(d->vol_unit, d->dist_unit, sizeof d->vol_unit);
  build_lists(d);
  for (utl_iir_fltr_type* f : {&d->ff_f[0], &d->ff_f[1], &d->amps_f[0], &d->amps_f[1]})
    utl_iir_fltr_init(f, 0, FILTER_TAU, FILTER_DT);
  d->endurance = INT_MAX;
  d->range = d->rem = d->used = d->hrs = INVALID;
  d->delta_txt = TXT_DELTA_PEAK;
  // A placed strip shows the view of its position. The view is held in the lean record and in the
  // block, so both must be set together.
  if (placed && index < CDP_EIS_VIEWS) d->lean.view = index;
  d->view = d->lean.view;
  ctx->cur = p;
  cdp_eis_list_draw(ctx, &d->big);
  for (const cdp_eis_list& l : d->view_list) cdp_eis_list_draw(ctx, &l);
  cdp_main_set_page_tick(ctx, p, EIS_TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// For changes whose effect is worked out while drawing: the queued message runs the whole read and
// draw cycle.
void queue_draw(cdp_ctx* ctx, cdp_page_inst* p) {
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

// Puts the detector's signal into the gauge's limits. A signal of 1 sets the normal end to -1, so
// even a reading of 0 lies above it; any other value restores the configured end. Without a signal
// both configured ends apply.
extern "C" void cdp_pg_eis_da42l_co_limits(cdp_utl_gauge_rec* g, const cdp_utl_gauge_rec* cnfg, bool ok, uint8_t dscrt) {
  if (!g || !cnfg) return;
  if (!ok) {
    g->lo_warn_end = cnfg->lo_warn_end;
    g->norm_end = cnfg->norm_end;
  } else {
    g->norm_end = dscrt == 1 ? -1.0f : cnfg->norm_end;
  }
}

extern "C" da42l_data* cdp_pg_eis_da42l_data(const cdp_page_inst* page) { return data_of(page); }

extern "C" void cdp_pg_eis_da42l_page(cdp_ctx* ctx, bool placed, uint8_t index) {
  if (!ctx || !ctx->msg) return;
  cdp_page_inst* p = ctx->cur;
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) {
    if (p) open(ctx, p, placed, index);
    return;
  }
  da42l_data* d = data_of(p);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE:
      // The cylinder steps must keep this order: update_cylinders chooses, cylinders_to_gauges
      // copies out. The test values then replace both, and drawing comes last.
      read_gauges(d);
      co_limits(d);
      cdp_pg_eis_da42_fuel_calc(&d->used, &d->rem, &d->endurance, &d->range);
      d->hrs = fuel_get_cnfg_rate();
      // The labels after the unit texts are placed for the texts shown.
      if (cdp_pg_eis_unit_texts_changed(d->vol_unit, d->dist_unit, sizeof d->vol_unit)) build_lists(d);
      update_cylinders(d);
      cylinders_to_gauges(d);
      if (SYS_get_mode() == SYS_MODE_CNFG && d->test) test_pattern(d);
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
      // Kept in both places, as at opening, and stored for later.
      d->view = d->lean.view = view;
      usr_set_put_2022(view);
      cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
      break;
    }
    case CDP_EIS_OP_CYL_SLCT:
      cyl_select(d);
      queue_draw(ctx, p);
      break;
    case CDP_EIS_OP_ASSIST:
      // Turning lean assist on drops the deltas of an earlier search; the queued draw then works
      // them out again.
      cdp_eis_lean_toggle(&d->lean);
      if (d->lean.lean) d->delta[0] = d->delta[1] = INVALID;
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

// The strip on its own page: it stands at the window's origin and starts with the view the lean
// record was given.
extern "C" void cdp_pg_eis_da42l_hndlr(cdp_ctx* ctx) { cdp_pg_eis_da42l_page(ctx, false, 0); }
