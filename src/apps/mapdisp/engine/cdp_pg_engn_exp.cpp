// The experimental-airframe engine page (airframe 27): open and close in both forms, the engine
// values read each update (or the fixed values of the demonstration mode), the engine-off
// inhibit of the warning colours, the fuel selector's pointer, the fuel calculation, the hottest
// cylinders and lean assist on the EGT cylinders or the two TITs, the zoom of lean assist onto
// the temperature gauges, the strip's three views and the softkeys.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "cdp_cnvs_draw.h"
#include "cdp_cnvs_utl.h"
#include "cdp_engn_cnvs.h"
#include "cdp_gauge_multi.h"
#include "cdp_pg_engn_exp_page.h"
#include "cdp_skey.h"
#include "fuel_plan.h"
#include "gdi_draw_util.h"
#include "gdi_gauge.h"
#include "iohub_dscrt_data_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_eis_intf.h"
#include "iop_zok_intf.h"
#include "mth.h"
#include "pvt_intf.h"
#include "sys_usr.h"
#include "usr_prof.h"

namespace {

// Marks an unknown reading. valid() finds it by exact equality, so a value has to be tested before
// any scaling: INVALID * 1.8 is still finite, no longer equals the mark and would pass as a
// reading.
constexpr float INVALID = 9.9e24f;
constexpr uint32_t WHITE = 0xFFFFFFFFu, BLACK = 0xFF000000u, CYAN = 0xFF00FFFFu;
// PEAK_FLOOR has to agree with the -500 in the layout's peak_record(). ZOOM_INSET is both the
// first zoom target and the value that zoomed() and zoom_edge() compare with, so the two uses must
// stay one constant.
constexpr float HYST_PCT = 40, PEAK_FLOOR = -500, STOPPED_RPM = 500, ZOOM_INSET = 95, ZOOM_Y = 100;
constexpr float DEMO_SPEED = 44.704727f;   // m/s
constexpr uint8_t NO_FIELD = 255, NO_CYL = 255;

// The first cylinder's number is the base of a run: INPUTS adds 0 to 5 to it, giving 8 to 13 for
// CHT and 14 to 19 for EGT.
enum : uint32_t {
  IN_ALT_AMPS_1 = 1, IN_BATT_AMPS_1 = 3, IN_CHT_1 = 8, IN_EGT_1 = 14, IN_FUEL_PRESS = 22, IN_MAP = 24, IN_OP = 28,
  IN_OT = 29, IN_TACH = 30, IN_TIT_1 = 31, IN_TIT_2 = 56, IN_BATT_AMPS_2 = 86, IN_RUDDER_TRIM = 103,
  IN_ELEV_TRIM = 104, IN_FLAPS = 105, IN_AIL_TRIM = 112, IN_ALT_VOLTS_1 = 114, IN_ALT_VOLTS_2 = 115, IN_CARB_TEMP = 118,
  DSCRT_LEFT = 204, DSCRT_RIGHT = 205,
};

struct input_row {
  uint8_t item;
  uint16_t input;
};
// Holds the items read straight from an analogue input. Fuel flow, tank quantities, trims and
// flaps are absent because upd_data fetches them through other getters.
constexpr input_row INPUTS[] = {
    {0, IN_MAP},       {1, IN_TACH},       {3, IN_CHT_1},         {4, IN_CHT_1 + 1},     {5, IN_CHT_1 + 2},
    {6, IN_CHT_1 + 3}, {7, IN_CHT_1 + 4},  {8, IN_CHT_1 + 5},     {9, IN_OT},            {10, IN_OP},
    {11, IN_ALT_AMPS_1}, {12, IN_BATT_AMPS_1}, {13, IN_ALT_VOLTS_2}, {14, IN_ALT_VOLTS_1}, {15, IN_BATT_AMPS_2},
    {18, IN_EGT_1},    {19, IN_EGT_1 + 1}, {20, IN_EGT_1 + 2},    {21, IN_EGT_1 + 3},    {22, IN_EGT_1 + 4},
    {23, IN_EGT_1 + 5}, {24, IN_TIT_1},    {25, IN_TIT_2},        {36, IN_CARB_TEMP},    {37, IN_FUEL_PRESS},
};
static_assert(sizeof INPUTS / sizeof INPUTS[0] == 25);

// The demonstration mode's values.
constexpr float DEMO[CDP_EXP_ITEMS] = {
    93464.27f, 2300, 0.0110408f, 126.67f, 137.78f, 148.89f, 160.0f, 171.11f, 182.22f, 82.22f, 275790.4f, 40, 40,
    14, 14, 40, 68.137f, 68.137f, 871.11f, 815.56f, 843.33f, 898.89f, 837.78f, 804.44f, 648.89f, 690.56f,
    0.48f, 0.48f, 0.5f, 1.0f, 3.7854f, 3.7854f, 0.5145f, 42.514f, 0, 0, 23.89f, 34473.8f,
};

// The count 5 is repeated in open()'s call of cdp_skey_init_page, and skey() has a case for each
// row, so another key needs all three places changed.
const cdp_skey_row OWN_SKEYS[5] = {
    {1089, 0, CDP_SKEY_KIND_SEL, 0, 5, 0xFF, CDP_ENGN_SKEY_LVL, 0xFF, 0},     // DCLTR
    {2114, 0, CDP_SKEY_KIND_SEL, 0, 6, 0xFF, CDP_ENGN_SKEY_LVL, 0xFF, 0},     // ASSIST
    {2116, 0, CDP_SKEY_KIND_PLAIN, 0, 10, 0xFF, CDP_ENGN_SKEY_LVL, 0xFF, 0},  // DEC FUEL
    {2117, 0, CDP_SKEY_KIND_PLAIN, 0, 11, 0xFF, CDP_ENGN_SKEY_LVL, 0xFF, 0},  // INC FUEL
    {2118, 0, CDP_SKEY_KIND_PLAIN, 0, 12, 0xFF, CDP_ENGN_SKEY_LVL, 0xFF, 0},  // RST FUEL
};

cdp_exp_data* data_of(const cdp_page_inst* p) { return p ? static_cast<cdp_exp_data*>(p->data) : nullptr; }
bool valid(float v) { return std::isfinite(v) && v != INVALID; }
// A reading kept only where valid.
float checked(float v) { return valid(v) ? v : INVALID; }
// A getter's value, read through its pointer only once the getter has written it.
float got(bool ok, const float* v) { return ok ? checked(*v) : INVALID; }

void round_item(cdp_engn_item& it) {
  // An unknown reading also drops the old shown value, so the next good reading is rounded afresh
  // instead of being held back by hysteresis around a stale number.
  if (!valid(it.raw)) {
    it.shown = INVALID;
  } else if (!valid(it.shown) || !(it.step > 0)) {
    // Rounds to the nearest step, halves upwards: with a step of 10, raw 2304 gives floor(230.4 +
    // 0.5) * 10 = 2300. A step of 0 or less shows the raw value as it is.
    it.shown = it.step > 0 ? std::floor(it.raw / it.step + 0.5f) * it.step : it.raw;
  } else {
    it.shown = utl_round_hyst(it.raw, it.shown, HYST_PCT, it.step);
  }
}

const cdp_gauge_val_src* src(cdp_exp_data* d, uint32_t item) {
  // Views an item through another type, which works only while the layouts of cdp_engn_item and
  // cdp_gauge_val_src agree; a field moved in either one breaks this.
  return reinterpret_cast<const cdp_gauge_val_src*>(&d->items[item]);
}

// ---- the engine values ----

// While the engine is stopped the warning colours of the listed gauges are held neutral.
void upd_inhibit(cdp_exp_data* d) {
  // upd_data rounds after calling this, so the shown RPM is the one from the previous update.
  const float rpm = d->items[CDP_EXP_I_RPM].shown;
  // An unknown RPM does not count as stopped, so losing the tachometer releases the colours: 490
  // holds them, 500 or INVALID does not.
  const bool stopped = valid(rpm) && rpm < STOPPED_RPM;
  // d->inhibit remembers that the hold is in force, so the zones are reset once on the way in and
  // released once on the way out, not at each update.
  if (stopped && !d->inhibit) {
    for (cdp_gauge_zone_st* z : d->inhibit_st) {
      if (!z) continue;
      z->hold = 1;
      z->zone = CDP_GAUGE_ZONE_RESET;
    }
    d->inhibit = 1;
  } else if (!stopped && d->inhibit) {
    for (cdp_gauge_zone_st* z : d->inhibit_st)
      if (z) z->hold = 0;
    d->inhibit = 0;
  }
}

void upd_peaks(cdp_exp_data* d) {
  cdp_engn_item* it = d->items;
  // cdp_gauge_get_max_idx works on a plain float array, so the raw values are copied out of the
  // items first.
  float raw[CDP_EXP_ITEMS];
  for (uint32_t i = 0; i < CDP_EXP_ITEMS; ++i) raw[i] = it[i].raw;
  const uint8_t n = d->num_cyl;
  const uint8_t hot_cht = cdp_gauge_get_max_idx(raw, CDP_EXP_I_CHT1, n);
  const uint8_t hot_egt = cdp_gauge_get_max_idx(raw, CDP_EXP_I_EGT1, n);
  if (d->assist == CDP_EXP_AUTO) {
    d->sel_egt = hot_egt, d->sel_cht = hot_cht;
    d->egt.bars.sel = NO_CYL;
  } else if (d->assist == CDP_EXP_ASSIST && !d->tit_present) {
    // The lean state is worked against the bar gauge of the form that is open, the full page's or
    // the strip's.
    if (d->full_page) cdp_gauge_lean_apply(&d->lean, &d->egt);
    else cdp_gauge_multi_lean_updt(&d->lean, &d->l_egt);
    const uint8_t c = d->lean.show;
    it[CDP_EXP_I_PEAK1].raw = INVALID;
    if (c < n && valid(it[CDP_EXP_I_EGT1 + c].raw) && valid(d->lean.peak[c])) {
      // A temperature difference goes from Celsius to Fahrenheit by the factor 1.8 without the 32:
      // 800 against a peak of 810 gives -18. The next line keeps the result between -500 and 0.
      const float dp = (it[CDP_EXP_I_EGT1 + c].raw - d->lean.peak[c]) * 1.8f;
      it[CDP_EXP_I_PEAK1].raw = std::fmax(std::fmin(dp, 0.0f), PEAK_FLOOR);
    }
  } else if (d->assist == CDP_EXP_ASSIST) {
    const float ff = it[CDP_EXP_I_FF].raw;
    for (uint32_t i = 0; i < 2; ++i) {
      const float t = it[CDP_EXP_I_TIT1 + i].raw;
      it[CDP_EXP_I_PEAK1 + i].raw = INVALID;
      if (!valid(t)) continue;
      // The peaks start at 0, so the first positive reading becomes the peak with a difference of
      // 0. Fuel flow is stored at the same moment, for lean_texts() to compare with later.
      if (t > d->peak_tit[i]) {
        d->peak_tit[i] = t;
        d->fflow_at_peak_tit[i] = ff;
      }
      it[CDP_EXP_I_PEAK1 + i].raw = std::fmax(std::fmin((t - d->peak_tit[i]) * 1.8f, 0.0f), PEAK_FLOOR);
    }
    d->sel_egt = hot_egt, d->sel_cht = hot_cht;
  }
  cdp_gauge_lin_bind_hottest(src(d, CDP_EXP_I_CHT1), n, &d->s_cht);
  cdp_gauge_lin_bind_hottest(src(d, CDP_EXP_I_EGT1), n, &d->s_egt);
}

void upd_selector(cdp_exp_data* d) {
  uint8_t l = 0, r = 0;
  const bool ok = iohub_dscrt_data_get_in(DSCRT_LEFT, &l) && iohub_dscrt_data_get_in(DSCRT_RIGHT, &r);
  // Both pointers are taken away first, so a failed read, no tank or both tanks selected leaves
  // none on the gauge.
  d->s_fuel.pos[2] = d->s_fuel.pos[3] = nullptr;
  d->s_fuel.ptrs[2].fill = d->s_fuel.ptrs[3].fill = BLACK;
  if (!ok || (l != 0) == (r != 0)) return;
  const uint32_t side = l ? 0 : 1;
  const float k = d->s_fuel.max * 0.0869565f;
  const float q = d->items[CDP_EXP_I_LQTY + side].raw;
  // Sets the pointer 8.7 % of the scale beside the quantity, below it where there is room. With a
  // maximum of 100, a quantity of 50 puts it at 41.3, and 5 puts it at 13.7. INVALID is so large
  // that k vanishes in the rounding and the position stays INVALID.
  d->sel_at[side] = q - k < 0 ? q + k : q - k;
  // The gauge keeps this address, so the position lives in the page data and not in a local
  // variable.
  d->s_fuel.pos[2 + side] = &d->sel_at[side];
  d->s_fuel.ptrs[2 + side].fill = CYAN;
}

void upd_fuel(cdp_exp_data* d, bool demo) {
  cdp_engn_item* it = d->items;
  it[CDP_EXP_I_REM].raw = checked(fuel_get_rmng());
  it[CDP_EXP_I_USED].raw = checked(iop_eis_get_fuel_used_fwd());
  const float ff = it[CDP_EXP_I_FF].raw;
  // INT_MAX stands for an unknown endurance, and -1 for an unknown economy, until a calculation
  // replaces them.
  int32_t e = INT_MAX;
  float range = INVALID, econ = -1;
  if (demo) {
    if (valid(ff) && ff > 0 && valid(it[CDP_EXP_I_REM].raw)) {
      // Litres over litres per second give seconds: 100 / 0.0110408 is 9057 s, which at the
      // demonstration speed is a range of about 405 km and an economy of about 4049 m per litre,
      // or 9.5 miles per gallon.
      const float s = it[CDP_EXP_I_REM].raw / ff;
      // 2147483520 is the largest float below 2^31. Converting a float of 2^31 or more to int32_t
      // is undefined, so long times become INT_MAX.
      e = s < 2147483520.0f ? static_cast<int32_t>(s) : INT_MAX;
      range = static_cast<float>(e) * DEMO_SPEED;
      econ = DEMO_SPEED / ff;
    }
  } else {
    e = fuel_calc_endurance();
    range = fuel_calc_range();
    float gs = 0;
    if (pvt_intf_get_gs(&gs) && valid(gs) && valid(ff) && ff != 0) econ = gs / ff;
  }
  // An unknown endurance stays out of the moving average, and d->endurance then keeps its earlier
  // value.
  if (e != INT_MAX && e >= 0)
    d->endurance = static_cast<int32_t>(cdp_pg_engn_mov_avg(d->endur_hist, CDP_EXP_ENDUR_N, static_cast<uint32_t>(e)));
  // An unknown endurance (INT_MAX) is the time box's invalid time, which takes no zone.
  d->endur_u = static_cast<uint32_t>(d->endurance);
  // An unknown range is -1, not INVALID. It stays negative when rounded to its step of 0.51446,
  // about -1.03, and so remains outside the readout limits.
  it[CDP_EXP_I_RANGE].raw = valid(range) ? range : -1.0f;
  it[CDP_EXP_I_MPG].raw = econ;
}

void upd_data(cdp_exp_data* d) {
  cdp_engn_item* it = d->items;
  const bool demo = SYS_get_mode() == CDP_EXP_MODE_DEMO;
  if (demo) {
    for (uint32_t i = 0; i < CDP_EXP_ITEMS; ++i) it[i].raw = DEMO[i];
    // upd_peaks() does not run in this mode, so the TIT peaks and the cylinder numbers it would
    // work out are set by hand.
    d->peak_tit[0] = 648.889f, d->peak_tit[1] = 690.556f;
    for (cdp_gauge_lin* g : {&d->s_egt, &d->s_cht}) snprintf(g->ptrs[0].text, sizeof g->ptrs[0].text, "4");
  } else {
    // Clearing all items first means that one whose source is absent or fails shows as unknown and
    // not with its last value.
    for (uint32_t i = 0; i < CDP_EXP_ITEMS; ++i) it[i].raw = INVALID;
    for (const input_row& r : INPUTS) it[r.item].raw = iop_zok_get_anlg_in_or_inv(r.input);
    float v = 0;
    // Has to come before upd_peaks(), which stores the fuel flow together with a new TIT peak.
    it[CDP_EXP_I_FF].raw = got(iop_eis_get_eng1_fflow(&v), &v);
    upd_inhibit(d);
    upd_peaks(d);
    it[CDP_EXP_I_LQTY].raw = got(iop_eis_get_left_fuel_qty(&v), &v);
    it[CDP_EXP_I_RQTY].raw = got(iop_eis_get_right_fuel_qty(&v), &v);
    const uint16_t trims[4] = {IN_AIL_TRIM, IN_RUDDER_TRIM, IN_ELEV_TRIM, IN_FLAPS};
    // The order of trims[] has to follow the items from CDP_EXP_I_AIL upwards: aileron, rudder,
    // elevator, flaps.
    for (uint32_t i = 0; i < 4; ++i) it[CDP_EXP_I_AIL + i].raw = got(iop_zok_get_cal_anlg_in(trims[i], &v), &v);
  }
  d->hours = fuel_get_cnfg_rate();
  // Needs the tank quantities read above, since the selector's pointer is placed relative to them.
  upd_selector(d);
  upd_fuel(d, demo);
  for (cdp_engn_item& i : d->items) round_item(i);
  // An unknown economy (-1) is no reading: rounded to its 0.1 mile-per-gallon step it read "-0.0".
  // Kept below 0 it lies outside the boxes' readout range, which show their invalid dashes, as
  // they do for an unknown range.
  cdp_engn_item& econ = d->items[CDP_EXP_I_MPG];
  if (valid(econ.raw) && econ.raw < 0) econ.shown = econ.raw;
}

// ---- drawing ----

void fill(cdp_ctx* ctx, uint32_t colour) {
  static const cdp_cnvs_item ITEM = {nullptr, nullptr};
  const cdp_engn_fill f = {colour};
  const cdp_cnvs_cmd cmds[] = {{CDP_ENGN_CNVS_FILL, 0, 0, &f}};
  const cdp_cnvs_cmd_list bg = {cmds, 1, cdp_engn_cnvs_cbs, CDP_CNVS_OPS, 1};
  cdp_cnvs_draw_cmd_list(ctx, &bg, &ITEM, -1);
}

void run(cdp_ctx* ctx, cdp_exp_data* d, const cdp_engn_list& l) { cdp_engn_list_run(ctx, &l, d->flags, CDP_EXP_FLAGS); }

void separators(const cdp_exp_data* d) {
  const float y = d->sep_y;
  gdi_draw_line(151, 0, 151, y, 1, WHITE);
  // sep_y is 687 when there is no trim row; then the upright line runs the full height and no
  // cross line is drawn.
  if (y < 687) gdi_draw_line(151, y, 0, y, 1, WHITE);
  // With elevator trim or flaps the strip has an extra column at its lower right, framed from 469
  // down. Without it, the upright line is continued below the cross line.
  if (d->inputs & (CDP_EXP_IN_FLAPS | CDP_EXP_IN_ELEV)) {
    gdi_draw_line(151, 469, 209, 469, 1, WHITE);
    gdi_draw_line(209, 469, 209, 686, 1, WHITE);
  } else if (y < 686) {
    gdi_draw_line(151, y, 151, 686, 1, WHITE);
  }
}

// True only when the zoom has landed exactly on its target. On the way there, and on the way back,
// the whole page is drawn.
bool zoomed(const cdp_exp_data* d) { return d->assist == CDP_EXP_ASSIST && d->zoom.avg[0] == ZOOM_INSET; }

void lean_texts(cdp_exp_data* d) {
  if (d->assist != CDP_EXP_ASSIST || !d->tit_present) return;
  const float ff = d->items[CDP_EXP_I_FF].raw;
  for (uint32_t i = 0; i < 2; ++i) {
    // Less fuel now than at the peak means the lean side: 0.0105 against 0.0110 reads LEAN, while
    // an equal or higher flow reads RICH.
    const bool lean = valid(ff) && d->fflow_at_peak_tit[i] > ff;
    cdp_gauge_copy_text(d->s_tit.lbls[1].text, sizeof d->s_tit.lbls[1].text, lean ? "LEAN" : "RICH");
    cdp_gauge_copy_text(d->tit.sides[i].lbl.text, sizeof d->tit.sides[i].lbl.text, lean ? "  L  " : "  R  ");
  }
}

// On entering and leaving the zoomed view the full page's Δ PEAK box follows.
void zoom_edge(cdp_exp_data* d) {
  const uint8_t now = d->zoom.avg[0] == ZOOM_INSET ? 1 : 0;
  if (now == d->zoomed_prev) return;
  d->zoomed_prev = now;
  d->flags[CDP_EXP_F_FULL_PEAK] = now ? 3 : 0;
}

void draw_strip_view(cdp_ctx* ctx, cdp_exp_data* d) {
  fill(ctx, BLACK);
  if (d->page_mode == cdp_ENGN_PG_MODE_LEAN) {
    run(ctx, d, d->lean_view);
  } else if (d->page_mode == cdp_ENGN_PG_MODE_FUEL) {
    run(ctx, d, d->sys);
    gdi_draw_titled_frame_ctr("SYSTEM", 7, d->sys_top[0], 135, d->sys_h);
    gdi_draw_titled_frame_ctr("FUEL", 7, d->sys_top[1], 135, d->sys_h);
  } else {
    run(ctx, d, d->strip);
  }
  separators(d);
}

// An update steps the zoom; a flash draws the page at the zoom it has.
void draw(cdp_ctx* ctx, cdp_exp_data* d, bool step_zoom) {
  if (!d->full_page) {
    draw_strip_view(ctx, d);
    return;
  }
  fill(ctx, BLACK);
  if (step_zoom) {
    cdp_pg_engn_zoom_updt(&d->zoom, CDP_ENGN_FULL_W, CDP_ENGN_FULL_H);
    zoom_edge(d);
  }
  // Push and pop must stay paired around the scaled drawing. The strip below is drawn after the
  // pop, so it keeps its normal size.
  cdp_pg_engn_zoom_push(&d->zoom, ctx->cur);
  if (!zoomed(d)) {
    run(ctx, d, d->full);
    gdi_draw_titled_frame("ELECTRICAL", 20, 480, 445, 186);
  }
  run(ctx, d, d->temp);
  gdi_draw_titled_frame("FUEL CALC", zoomed(d) ? 672 : d->calc_frame_x, CDP_EXP_CALC_TOP, 332, CDP_EXP_CALC_H);
  gdi_draw_titled_frame("TEMPERATURE", 472, 394, 532, 272);
  cdp_pg_engn_zoom_pop();
  if (zoomed(d)) {
    run(ctx, d, d->strip);
    separators(d);
  }
}

// ---- events ----

void lean_reset(cdp_exp_data* d) {
  for (auto& pk : d->egt.bars.peak) pk = nullptr;
  for (auto& pk : d->l_egt.peak) pk = nullptr;
  d->peak_tit[0] = d->peak_tit[1] = 0;
  d->fflow_at_peak_tit[0] = d->fflow_at_peak_tit[1] = 0;
  d->tit.sides[0].marker = d->tit.sides[1].marker = nullptr;
  d->s_tit.pos[2] = d->s_tit.pos[3] = nullptr;
  // The reset comes before the assignments below, which give the lean state its cylinder count and
  // its sources again. Those sources point at raw values inside d, not at the rounded ones.
  cdp_eis_lean_assist_updt(&d->lean, 1);
  d->lean.cyls = d->num_cyl;
  for (uint32_t c = 0; c < CDP_GAUGE_CYLS; ++c) d->lean.temp[c] = &d->items[CDP_EXP_I_EGT1 + c].raw;
  d->lean.fflow = &d->items[CDP_EXP_I_FF].raw;
}

void number(cdp_gauge_txt* nums, uint8_t n) {
  for (uint32_t c = 0; c < CDP_GAUGE_CYLS; ++c) {
    char t[4] = {};
    if (c < n) snprintf(t, sizeof t, "%u", static_cast<unsigned>(c + 1));
    cdp_gauge_copy_text(nums[c].text, sizeof nums[c].text, t);
    nums[c].size = 9;
  }
}

void assist_tgl(cdp_exp_data* d) {
  // Runs in both directions and clears the TIT markers and pointers, so it has to precede the
  // lines that set them again for lean assist.
  lean_reset(d);
  if (d->assist == CDP_EXP_ASSIST) {
    d->assist = CDP_EXP_AUTO;
    number(d->egt.bars.nums, d->num_cyl);
    number(d->l_egt.nums, d->num_cyl);
    d->zoom.target[0] = d->zoom.target[1] = d->zoom.target[2] = 0;
    d->flags[CDP_EXP_F_PEAK] = 0;
    return;
  }
  d->assist = CDP_EXP_ASSIST;
  d->tit.sides[0].marker = &d->peak_tit[0];
  d->tit.sides[1].marker = &d->peak_tit[1];
  d->s_tit.pos[2] = &d->peak_tit[0];
  d->s_tit.pos[3] = &d->peak_tit[1];
  d->flags[CDP_EXP_F_PEAK] = 3;
  // Sets just the target; draw() moves the zoom towards it update by update. The strip returns
  // from draw() before that step, so it does not zoom.
  d->zoom.target[0] = ZOOM_INSET, d->zoom.target[1] = d->col_ofst, d->zoom.target[2] = ZOOM_Y;
}

uint8_t num_cyl() {
  if (!iop_arfrm_cnfg) return CDP_GAUGE_CYLS;
  const uint8_t n = iop_arfrm_cnfg[25];
  // A count of 0 or one above the arrays' size becomes CDP_GAUGE_CYLS, which keeps cylinder loops
  // inside their arrays and the modulo in cyl_next() away from 0.
  return n >= 1 && n <= CDP_GAUGE_CYLS ? n : uint8_t(CDP_GAUGE_CYLS);
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cdp_exp_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cdp_exp_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->full_page = ctx->task_id == CDP_ENGN_MFD_TASK;
  if (d->full_page) {
    SYS_set_engn_pg_full(1);
    cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CDP_ENGN_FULL_W, CDP_ENGN_FULL_H, CDP_WND_CMP);
    cdp_skey_init_page(ctx, OWN_SKEYS, 5, CDP_ENGN_SKEY_LVL, 1);
    ctx->app_flag = 0;
  } else {
    cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CDP_EXP_STRIP_W, CDP_ENGN_FULL_H, CDP_WND_CMP);
  }
  cdp_pg_engn_zoom_init(&d->zoom, d->full_page ? float(CDP_ENGN_FULL_W) : float(CDP_EXP_STRIP_W), CDP_ENGN_FULL_H);
  const int32_t e = fuel_calc_endurance();
  // Filling the history with the present endurance lets the average start there instead of
  // climbing from 0; an unknown endurance does fill it with 0.
  for (uint32_t& h : d->endur_hist) h = e >= 0 && e != INT_MAX ? static_cast<uint32_t>(e) : 0;
  d->endurance = e >= 0 ? e : INT_MAX;
  d->assist = CDP_EXP_AUTO;
  // The cylinder count and full_page must be known before lean_reset() and the layout, which both
  // build on them.
  d->num_cyl = num_cyl();
  lean_reset(d);
  cdp_pg_engn_exp_lay(d);
  d->page_mode = usr_set_get_2022();
  for (const cdp_engn_list* l : {&d->strip, &d->full, &d->temp}) run(ctx, d, *l);
  p->fld_sel = NO_FIELD;
  cdp_main_set_page_tick(ctx, p, CDP_EXP_TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void cyl_next(cdp_exp_data* d) {
  if (d->assist == CDP_EXP_ASSIST && !d->tit_present) return;
  if (d->num_cyl == 0) return;
  d->sel_egt = static_cast<uint8_t>((d->sel_egt + 1) % d->num_cyl);
  d->sel_cht = static_cast<uint8_t>((d->sel_cht + 1) % d->num_cyl);
  // Leaving AUTO keeps upd_peaks() from putting the hottest cylinder back at the next update.
  if (d->assist != CDP_EXP_ASSIST) d->assist = CDP_EXP_MANUAL;
}

void set_mode(cdp_ctx* ctx, cdp_exp_data* d) {
  const uint8_t mode = ctx->msg->data[0];
  d->assist = CDP_EXP_AUTO;
  d->flags[CDP_EXP_F_PEAK] = 0;
  d->s_tit.pos[2] = d->s_tit.pos[3] = nullptr;
  d->page_mode = mode;
  // The mode is also stored in the user's settings, from which open() and the flash operations
  // read it back.
  usr_set_put_2022(mode);
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void skey(cdp_ctx* ctx, cdp_exp_data* d) {
  switch (ctx->msg->data[0]) {
    case CDP_EXP_ROW_DCLTR: {
      const uint8_t on = cdp_skey_is_sel(ctx, CDP_EXP_ROW_DCLTR) == 1 ? 1 : 0;
      d->egt.hide_lbls = d->cht.hide_lbls = on;
      d->tit.hide_markers = on;
      break;
    }
    case CDP_EXP_ROW_ASSIST: assist_tgl(d); break;
    case CDP_EXP_ROW_DEC: fuel_on_board_dec(); fuel_rst_used(); break;
    case CDP_EXP_ROW_INC: fuel_on_board_inc(); fuel_rst_used(); break;
    case CDP_EXP_ROW_RST: fuel_rst_used(); fuel_set_full(); break;
    // Returns past the line that marks the message as handled, so an unknown row is left for
    // others.
    default: return;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" cdp_exp_data* cdp_pg_engn_exp_data(const cdp_page_inst* page) { return data_of(page); }

extern "C" void cdp_pg_engn_afrm27_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  // Open is dealt with before the data check because it is what creates the data.
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cdp_exp_data* d = data_of(ctx->cur);
  if (!d) return;
  switch (op) {
    case CDP_OP_CLOSE:
      if (d->full_page) {
        SYS_set_engn_pg_full(0);
        ctx->app_flag = 1;
      }
      break;
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE:
      upd_data(d);
      lean_texts(d);
      draw(ctx, d, true);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_ENGN_OP_FLASH_ON:
    case CDP_ENGN_OP_FLASH_OFF:
      d->page_mode = usr_set_get_2022();
      {
        // Lives for the inner block, so it covers this draw and is gone before the state is set.
        // No values are read for a flash.
        const cdp_engn_as_update as_update(ctx);
        draw(ctx, d, false);
      }
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_ENGN_OP_CYL_NEXT:
      cyl_next(d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_ENGN_OP_ASSIST:
      assist_tgl(d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_ENGN_OP_PAGE_MODE: set_mode(ctx, d); break;
    case CDP_OP_SKEY_PRESS: skey(ctx, d); break;
    default: break;
  }
}
