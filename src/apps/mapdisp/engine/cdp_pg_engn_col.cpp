// The Columbia 350/400 engine page (airframes 23 and 24): open and close in both forms, the
// engine values read each update with the fuel selector, the endurance average, the hottest
// cylinders and lean tracking (the Columbia 400 on its two turbine inlet temperatures, the 350 on
// its cylinders), the band behaviours of a stopped engine and of a tolerated overboost, the zoom
// of lean assist onto the temperature panel with the strip beside it, the preview of the
// configured ranges, and the DCLTR, ASSIST and fuel softkeys.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "cdp_cnvs_draw.h"
#include "cdp_cnvs_utl.h"
#include "cdp_engn_cnfg.h"
#include "cdp_engn_cnvs.h"
#include "cdp_pg_engn_col_page.h"
#include "cdp_skey.h"
#include "fuel_plan.h"
#include "gdi_draw_util.h"
#include "gdi_gauge.h"
#include "gdi_usr.h"
#include "iohub_dscrt_data_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_eis_intf.h"
#include "iop_zok_intf.h"
#include "reg_usr.h"
#include "sys_usr.h"
#include "sys_usr_ftr.h"
#include "tsk_usr.h"
#include "mth.h"
#include "utl_val_rdr.h"

namespace {

constexpr float INVALID = 9.9e24f;
constexpr uint32_t WHITE = 0xFFFFFFFFu, BLACK = 0xFF000000u, CYAN = 0xFF00FFFFu, STRIP_BG = 0xFF202020u;
constexpr float HYST_PCT = 40;
constexpr uint8_t NO_FIELD = 255, NOT_SELECTABLE = 2, NO_CYL = 255, MODE_PREVIEW = 2;
constexpr float PEAK_FLOOR = -500, STOPPED_RPM = 500, FIVE_GAL = 18.92706f;
constexpr float ZOOM_A = 85, ZOOM_B = -285, ZOOM_C = 100;
constexpr uint8_t STOPPED = 6;

// Analog inputs of the engine/airframe units.
enum : uint32_t {
  IN_ALT_AMPS_1 = 1, IN_ALT_AMPS_2 = 2, IN_BATT_AMPS_1 = 3, IN_BATT_VOLTS_1 = 4, IN_BATT_VOLTS_2 = 5,
  IN_CHT_1 = 8, IN_EGT_1 = 14, IN_FUEL_PRESS = 22, IN_MAP = 24, IN_OP = 28, IN_OT = 29, IN_TACH = 30,
  IN_TIT_1 = 31, IN_TIT_2 = 56, IN_BATT_AMPS_2 = 86, IN_ELEV_TRIM = 104, IN_AIL_TRIM = 112,
  IN_OXY_TANK_PRESS = 167, IN_OXY_VALVE_PRESS = 168, IN_CO_LEVEL = 155,
};

struct input_row {
  uint32_t item, input;
};
// Pairs an item index with its analog input. Items without a row stay invalid until upd_data fills
// them from their own getters.
constexpr input_row INPUTS[] = {
    {0, IN_MAP},         {1, IN_TACH},        {3, IN_CHT_1},       {4, IN_CHT_1 + 1},   {5, IN_CHT_1 + 2},
    {6, IN_CHT_1 + 3},   {7, IN_CHT_1 + 4},   {8, IN_CHT_1 + 5},   {9, IN_OT},          {10, IN_OP},
    {11, IN_ALT_AMPS_1}, {12, IN_ALT_AMPS_2}, {13, IN_BATT_AMPS_1}, {14, IN_BATT_AMPS_2}, {15, IN_BATT_VOLTS_1},
    {16, IN_BATT_VOLTS_2}, {19, IN_EGT_1},    {20, IN_EGT_1 + 1},  {21, IN_EGT_1 + 2},  {22, IN_EGT_1 + 3},
    {23, IN_EGT_1 + 4},  {24, IN_EGT_1 + 5},  {25, IN_FUEL_PRESS}, {26, IN_TIT_1},      {27, IN_TIT_2},
    {28, IN_OXY_TANK_PRESS}, {29, IN_OXY_VALVE_PRESS},
};
// A row added or removed must be matched here.
static_assert(sizeof INPUTS / sizeof INPUTS[0] == 27);

// Items shown at the middle of a gauge record's range in the preview.
struct preview_row {
  uint32_t item, rec;
};
// Several items may share a record, as items 19 to 24 share record 9. Items without a row, such as
// 3 to 8, keep their live readings in the preview.
constexpr preview_row PREVIEW[] = {{0, 0},  {1, 1},  {9, 4},  {10, 5}, {11, 6}, {12, 6}, {15, 7}, {16, 7},
                                   {17, 8}, {18, 8}, {19, 9}, {20, 9}, {21, 9}, {22, 9}, {23, 9}, {24, 9}, {37, 18}};

// The softkeys of the full page beyond the engine style's own rows.
const cdp_skey_row OWN_SKEYS[5] = {
    {1089, 0, CDP_SKEY_KIND_SEL, 0, 5, 0xFF, CDP_ENGN_SKEY_LVL, 0xFF, 0},     // DCLTR
    {2114, 0, CDP_SKEY_KIND_SEL, 0, 6, 0xFF, CDP_ENGN_SKEY_LVL, 0xFF, 0},     // ASSIST
    {2116, 0, CDP_SKEY_KIND_PLAIN, 0, 10, 0xFF, CDP_ENGN_SKEY_LVL, 0xFF, 0},  // DEC FUEL
    {2117, 0, CDP_SKEY_KIND_PLAIN, 0, 11, 0xFF, CDP_ENGN_SKEY_LVL, 0xFF, 0},  // INC FUEL
    {2118, 0, CDP_SKEY_KIND_PLAIN, 0, 12, 0xFF, CDP_ENGN_SKEY_LVL, 0xFF, 0},  // RST FUEL
};

cdp_col_data* data_of(const cdp_page_inst* p) { return p ? static_cast<cdp_col_data*>(p->data) : nullptr; }

// INVALID is itself a finite float, so isfinite alone would let it through.
bool valid(float v) { return std::isfinite(v) && v != INVALID; }
// A reading kept only where valid.
float checked(float v) { return valid(v) ? v : INVALID; }
// A getter's value, read through its pointer only once the getter has written it.
float got(bool ok, const float* v) { return ok ? checked(*v) : INVALID; }
float to_f(float c) { return c * 1.8f + 32.0f; }

// Turns the raw reading into the shown one. The first valid reading is rounded to the nearest
// step: 183 with step 10 gives 180. After that the value last shown goes into the rounding, so
// that a reading hovering between two steps does not make the display flicker. A step of 0 passes
// the first reading through unrounded.
void round_item(cdp_engn_item& it) {
  if (!valid(it.raw)) {
    it.shown = INVALID;
  } else if (!valid(it.shown) || !(it.step > 0)) {
    it.shown = it.step > 0 ? std::floor(it.raw / it.step + 0.5f) * it.step : it.raw;
  } else {
    it.shown = utl_round_hyst(it.raw, it.shown, HYST_PCT, it.step);
  }
}

// Needs the same shared field order as cdp_engn_src, but does not ask whether a gauge record is
// valid.
const cdp_gauge_val_src* src(cdp_col_data* d, uint32_t item) {
  return reinterpret_cast<const cdp_gauge_val_src*>(&d->items[item]);
}

// ---- the engine values ----

void upd_selector(cdp_col_data* d) {
  // The inputs start at 0, so one that is not delivered counts as not selected.
  uint8_t left = 0, right = 0, off = 0;
  iohub_dscrt_data_get_in(CDP_COL_DSCRT_LEFT, &left);
  iohub_dscrt_data_get_in(CDP_COL_DSCRT_RIGHT, &right);
  iohub_dscrt_data_get_in(CDP_COL_DSCRT_OFF, &off);
  // Left and right together contradict each other and are treated like OFF: no lamp lit and no
  // selection on the fuel strip.
  const bool none = (left && right) || off;
  // Both positions are cleared first; only the selected side gets its pointer back below.
  d->s_fuel.pos[2] = d->s_fuel.pos[3] = nullptr;
  for (uint32_t side = 0; side < 2; ++side) {
    const bool on = !none && (side == 0 ? left : right);
    d->lamps[side].clr1 = d->lamps[side].clr2 = on ? CYAN : BLACK;
    if (!on) continue;
    const float q = d->items[side == 0 ? CDP_COL_I_LQTY : CDP_COL_I_RQTY].raw;
    // The selection sits five US gallons, in litres, below the tank's quantity, or above it where
    // that would be negative: 60 gives 41.07, while 10 gives 28.93. An invalid quantity stays
    // INVALID, because so small a term is lost at that magnitude.
    float v = q - FIVE_GAL;
    if (v < 0) v = q + FIVE_GAL;
    d->sel_value = v;
    d->s_fuel.pos[2 + side] = &d->sel_value;
  }
}

void upd_endurance(cdp_col_data* d) {
  const int32_t e = fuel_calc_endurance();
  if (e < 0) return;   // unknown: the previous average stays
  d->endurance = static_cast<int32_t>(cdp_pg_engn_mov_avg(d->endur_hist, CDP_COL_ENDUR_N, static_cast<uint32_t>(e)));
}

// Works out how far the temperature lies below its peak, from raw values. The 400 tracks its two
// turbine inlet temperatures here; the 350 leaves the search to the lean state and uses the
// cylinder that it names. With lean assist off, no EGT column is selected.
void upd_peaks(cdp_col_data* d) {
  cdp_engn_item* it = d->items;
  if (d->lean_on && d->is_400) {
    const float ff = it[CDP_COL_I_FF].raw;
    for (uint32_t i = 0; i < 2; ++i) {
      const float t = it[CDP_COL_I_TIT1 + i].raw;
      it[CDP_COL_I_PEAK1 + i].raw = INVALID;
      if (!valid(t)) continue;
      // The peaks start at 0, so the first valid reading above that becomes the peak. An equal
      // reading also refreshes the fuel flow, which draw_full compares with the present flow.
      if (t >= d->tit_peak[i]) {
        d->tit_peak[i] = t;
        d->fflow_at_tit_peak[i] = ff;
      }
      // The distance is in Fahrenheit degrees and held between -500 and 0. A peak of 900 °C and a
      // reading of 850 °C give 1562 - 1652 = -90.
      const float dp = std::fmin(to_f(t) - to_f(d->tit_peak[i]), 0.0f);
      it[CDP_COL_I_PEAK1 + i].raw = std::fmax(dp, PEAK_FLOOR);
    }
  } else if (d->lean_on) {
    cdp_gauge_lean_apply(&d->lean, &d->egt);
    const uint8_t c = d->lean.show;
    it[CDP_COL_I_PEAK1].raw = INVALID;
    // The index is checked before use because the lean state may name no cylinder.
    if (c < CDP_GAUGE_CYLS && valid(it[CDP_COL_I_EGT1 + c].raw) && valid(d->lean.peak[c])) {
      const float dp = std::fmin((it[CDP_COL_I_EGT1 + c].raw - d->lean.peak[c]) * 1.8f, 0.0f);
      it[CDP_COL_I_PEAK1].raw = std::fmax(dp, PEAK_FLOOR);
    }
  } else {
    d->egt.bars.sel = NO_CYL;
  }
}

void upd_data(cdp_col_data* d) {
  cdp_engn_item* it = d->items;
  // Clears every raw value first, so that a getter which fails leaves INVALID and not the previous
  // update's reading.
  for (uint32_t i = 0; i < CDP_COL_ITEMS; ++i) it[i].raw = INVALID;
  for (const input_row& r : INPUTS) it[r.item].raw = iop_zok_get_anlg_in_or_inv(r.input);
  float v = 0;
  it[CDP_COL_I_FF].raw = got(iop_eis_get_eng1_fflow(&v), &v);
  it[CDP_COL_I_LQTY].raw = got(iop_eis_get_left_fuel_qty(&v), &v);
  it[CDP_COL_I_RQTY].raw = got(iop_eis_get_right_fuel_qty(&v), &v);
  it[CDP_COL_I_REM].raw = checked(fuel_get_rmng());
  it[CDP_COL_I_USED].raw = checked(iop_eis_get_fuel_used_fwd());
  const float range = fuel_calc_range();
  // An unknown range becomes -1 instead of INVALID, so the item counts as valid and is rounded and
  // shown as such.
  it[CDP_COL_I_RANGE].raw = valid(range) && range >= 0 ? range : -1.0f;
  it[CDP_COL_I_AIL].raw = got(iop_zok_get_cal_anlg_in(IN_AIL_TRIM, &v), &v);
  it[CDP_COL_I_ELEV].raw = got(iop_zok_get_cal_anlg_in(IN_ELEV_TRIM, &v), &v);
  // The CO level only where this installation's units measure it: read without its packet, the
  // input would be reported at every update.
  if (iop_zok_cnfg_is_cnfgd(IN_CO_LEVEL)) it[CDP_COL_I_CO].raw = got(iop_zok_get_anlg_in(IN_CO_LEVEL, &v), &v);
  uint8_t co = 0;
  d->flags[CDP_COL_F_CO] = iohub_dscrt_data_get_in(CDP_COL_DSCRT_CO, &co) && co ? 3 : 0;
  // Must follow the fuel quantities, which it reads for the selected side.
  upd_selector(d);
  upd_endurance(d);
  // The hottest cylinders of the strip, found on the values shown so far.
  cdp_gauge_lin_bind_hottest(src(d, CDP_COL_I_CHT1), CDP_GAUGE_CYLS, &d->s_cht);
  // Runs on the raw temperatures, before the rounding below, so that a peak is not tied to the
  // display's steps.
  upd_peaks(d);
  cdp_gauge_lin_bind_hottest(src(d, CDP_COL_I_EGT1), CDP_GAUGE_CYLS, &d->s_egt);
  for (cdp_engn_item& i : d->items) round_item(i);
  // Gives three consecutive fuel items, beginning with the fuel remaining, a second source with
  // the unrounded value as both position and reading.
  for (uint32_t i = 0; i < 3; ++i) {
    const float r = it[CDP_COL_I_REM + i].raw;
    d->raw_src[i] = {0, r, r};
  }
}

// ---- band behaviours ----

void set_behaviour(cdp_gauge_rng* rngs, uint32_t band, uint8_t b) {
  if (band < CDP_GAUGE_SCALE_PTS) rngs[band].zone = b;
}

// Looks up the configured behaviour of a band, which upd_zones needs to undo an override. The
// getter's result can be ignored: a missing record leaves a count of 0, and that yields the reset
// zone.
uint8_t rec_behaviour(uint32_t rec, uint32_t band) {
  cdp_engn_gauge g{};
  cdp_engn_gauge_get(rec, &g);
  return band < CDP_GAUGE_SCALE_PTS && band < g.scale.count ? g.scale.zone[band] : uint8_t(CDP_GAUGE_ZONE_RESET);
}

// The Columbia 400 tolerates a manifold pressure over the overboost threshold (the start of
// GAUGE0's band 3) for its window, none past the configured limit.
bool overboost_tolerated(cdp_col_data* d) {
  if (!d->is_400) return false;
  cdp_engn_gauge g{};
  const float shown = d->items[CDP_COL_I_MAP].shown;
  // A count above 2 guarantees that val[2], the threshold, is a configured point.
  const bool have = cdp_engn_gauge_get(0, &g) && g.scale.count > 2;
  const uint32_t now = tsk_usr_get_timer();
  if (!have || !valid(shown) || !(shown > g.scale.val[2])) {
    // Falling back to the threshold, or losing the reading, ends the episode; the next excess gets
    // a full window.
    d->ob_start = -1;
    return false;
  }
  if (d->ob_start < 0) {
    d->ob_start = now;
    d->ob_window = CDP_COL_OVERBOOST_MS;
  }
  // Passing the limit empties the window for the rest of the episode. It is refilled only at a new
  // start, so dropping just below the limit does not bring the tolerance back.
  if (valid(d->ob_limit) && shown > d->ob_limit) d->ob_window = 0;
  // The unsigned difference stays right when the timer wraps: a start of 0xFFFFFF00 and a present
  // time of 0x100 give 512 ms.
  return static_cast<uint32_t>(now - static_cast<uint32_t>(d->ob_start)) < d->ob_window;
}

// Writes the behaviours anew at each update, either the stopped one or the configured one, so an
// override vanishes as soon as its cause does. The strip's gauge and the full page's get the same
// value and cannot disagree. An invalid RPM does not count as a stopped engine.
void upd_zones(cdp_col_data* d) {
  const bool tolerated = overboost_tolerated(d);
  const float rpm = d->items[CDP_COL_I_RPM].shown;
  const bool stopped = valid(rpm) && rpm < STOPPED_RPM;
  const uint8_t map_b = stopped || tolerated ? STOPPED : rec_behaviour(0, 3);
  const uint8_t op_b = stopped ? STOPPED : rec_behaviour(5, 0);
  const uint8_t cht_b = stopped ? STOPPED : rec_behaviour(3, 0);
  const uint8_t bus_b = stopped ? STOPPED : rec_behaviour(7, 1);
  set_behaviour(d->s_map.rngs, 3, map_b);
  set_behaviour(d->map.dial.rngs, 3, map_b);
  set_behaviour(d->s_op.rngs, 0, op_b);
  set_behaviour(d->op.dial.rngs, 0, op_b);
  set_behaviour(d->s_cht.rngs, 0, cht_b);
  set_behaviour(d->cht.bars.rngs, 0, cht_b);
  for (cdp_gauge_bar_side& s : d->bus.sides) set_behaviour(s.rngs, 1, bus_b);
  uint8_t oxy = 0;
  const bool oxy_on = REG_read_or_assert(CDP_COL_TAG_OXY_ON, &oxy, 1) >= 0 && oxy != 0;
  // The oxygen bands depend on the stored oxygen switch, not on the engine. Band 2 is not touched.
  for (uint32_t b : {0u, 1u, 3u}) set_behaviour(d->oxy_out.dial.rngs, b, oxy_on ? rec_behaviour(17, b) : STOPPED);
}

void preview(cdp_col_data* d) {
  // Sets the shown value along with the raw one because the rounding has already run for this
  // update. An invalid record puts INVALID in both.
  for (const preview_row& r : PREVIEW) d->items[r.item].raw = d->items[r.item].shown = cdp_engn_gauge_mid(r.rec);
}

// ---- drawing ----

void fill(cdp_ctx* ctx, uint32_t colour) {
  static const cdp_cnvs_item ITEM = {nullptr, nullptr};
  const cdp_engn_fill f = {colour};
  const cdp_cnvs_cmd cmds[] = {{CDP_ENGN_CNVS_FILL, 0, 0, &f}};
  const cdp_cnvs_cmd_list bg = {cmds, 1, cdp_engn_cnvs_cbs, CDP_CNVS_OPS, 1};
  cdp_cnvs_draw_cmd_list(ctx, &bg, &ITEM, -1);
}

void text_at(float x, float y, const char* t, float fx) {
  const gdi_text_plc plc = {x, y, 2, 12, 0, WHITE, fx, 1.0f, 0};
  gdi_draw_text_pxl(&plc, t);
}

// True only once the averaged zoom equals the target exactly. While the zoom is still moving, the
// full page's gauges continue to be drawn.
bool zoomed(const cdp_col_data* d) { return d->lean_on && d->zoom.avg[0] == ZOOM_A; }

void trim_frame() {
  static const struct {
    float x, y;
    uint32_t c;
  } corners[] = {{620, 570, 0}, {935, 569, 2}, {936, 380, 0}, {1015, 380, 1}, {1015, 645, 2}, {620, 645, 3}};
  // The straight lines stop 8 to 11 pixels short of the corner points, leaving room for the
  // rounded corners of radius 8.
  static const float lines[][4] = {{628, 570, 924, 570},     {935.5f, 390, 935.5f, 559}, {946, 380, 1004, 380},
                                   {1014.5f, 390, 1014.5f, 635}, {628, 645.5f, 1004, 645.5f}, {620, 580.5f, 620, 635}};
  gdi_usr_color_u32(WHITE);
  for (const auto& c : corners) gdi_draw_frame_corner(c.x, c.y, c.c);
  for (const auto& l : lines) gdi_draw_line(l[0], l[1], l[2], l[3], 1, WHITE);
}

// "ELEV" stands one text line above the elevator trim's raised title "TRIM", never over it; a
// line is 16 pixels, as between a gauge's own two label lines.
constexpr float TEXT_LINE = 16;
void elev_text(const cdp_gauge_lin& g) { text_at(g.x + g.w / 2, g.lbls[0].y - TEXT_LINE, "ELEV", 0.5f); }

void draw_lists_full(cdp_ctx* ctx, cdp_col_data* d) {
  if (zoomed(d)) return;
  cdp_engn_list_run(ctx, &d->full, d->flags, CDP_COL_FLAGS);
  cdp_engn_list_run(ctx, &d->oxy, d->flags, CDP_COL_FLAGS);
}

// An update steps the zoom; a flash draws the page at the zoom it has.
void draw_full(cdp_ctx* ctx, cdp_col_data* d, bool step_zoom) {
  fill(ctx, BLACK);
  if (step_zoom) cdp_pg_engn_zoom_updt(&d->zoom, CDP_ENGN_FULL_W, CDP_ENGN_FULL_H);
  // What is drawn from here to the matching pop is in zoomed coordinates. The background was
  // filled before, so it covers the page at any zoom.
  cdp_pg_engn_zoom_push(&d->zoom, ctx->cur);
  gdi_draw_titled_frame("TEMPERATURE", 5, 380, 600, 290);
  gdi_draw_titled_frame("ELECTRICAL", 620, 380, 300, 175);
  trim_frame();
  if (!zoomed(d)) {
    draw_lists_full(ctx, d);
    for (const cdp_col_lamp& l : d->lamps) gdi_draw_tex_lamp(l.x, l.y, l.w, l.h, l.clr1, l.clr2);
    gdi_draw_titled_frame("FUEL CALC", 552, 250, 240, 110);
  }
  cdp_engn_list_run(ctx, &d->temp, d->flags, CDP_COL_FLAGS);
  text_at(CDP_COL_OIL_X, CDP_COL_OIL_Y, "OIL", 0.5f);
  text_at(d->endur_x, 280, "ENDUR", 0.5f);
  if (d->is_400 && d->lean_on) {
    const float ff = d->items[CDP_COL_I_FF].raw;
    for (uint32_t i = 0; i < 2; ++i) {
      // Compares the present fuel flow with the flow noted at the peak: a peak found at 60 and a
      // flow of 55 now read LEAN, a flow of 65 reads RICH.
      const char* t = valid(ff) && ff < d->fflow_at_tit_peak[i] ? "LEAN" : "RICH";
      text_at(i == 0 ? 235.0f : 355.0f, 669, t, i == 0 ? 0.0f : 1.0f);
    }
  }
  elev_text(d->elev);
  cdp_pg_engn_zoom_pop();
}

void draw_strip(cdp_ctx* ctx, cdp_col_data* d) {
  // On the full page the strip is drawn over the zoomed panel, so filling here would wipe that
  // out.
  if (!d->full_page) fill(ctx, STRIP_BG);
  gdi_draw_rect_outline(0, 0, 152, 646, 1.0f, WHITE);
  const gdi_pt sep[] = {{151, 469}, {209, 469}, {209, 686}};
  gdi_draw_polyline_at(sep, 3, WHITE, 1.0f, 0, 0);
  cdp_engn_list_run(ctx, &d->strip, d->flags, CDP_COL_FLAGS);
  elev_text(d->s_elev);
}

// The order matters: the zones need the values shown in this update, and the preview comes after
// both so that it replaces what is displayed without affecting the engine state derived from live
// values. On the full page the strip appears only beside the zoomed temperature panel.
void draw(cdp_ctx* ctx, cdp_col_data* d) {
  upd_data(d);
  upd_zones(d);
  if (SYS_get_mode() == MODE_PREVIEW && d->preview) preview(d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (d->full_page) {
    draw_full(ctx, d, true);
    if (!zoomed(d)) return;
  }
  draw_strip(ctx, d);
}

// The page drawn whole again with the data, zones and zoom it has.
void flash(cdp_ctx* ctx, cdp_col_data* d) {
  const cdp_engn_as_update as_update(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (d->full_page) {
    draw_full(ctx, d, false);
    if (!zoomed(d)) return;
  }
  draw_strip(ctx, d);
}

// ---- events ----

void set_row(cdp_page_inst* p, uint8_t row, uint8_t state, uint8_t sel) {
  // A page without softkey rows, or with fewer than asked for, is left unchanged.
  if (!p->skey_rows || row >= p->skey_row_cnt) return;
  auto& r = static_cast<cdp_skey_row*>(const_cast<void*>(p->skey_rows))[row];
  r.state = state;
  r.sel = sel;
}

float map_limit() {
  uint32_t width = 0;
  const uint8_t* p = sys_arfrm_cnfg_field(CDP_COL_TAG_MAP_LIMIT, &width);
  float v = INVALID;
  // The field is used only when it is wide enough for a float, and copied because its bytes may
  // not be aligned. INVALID as the result means that overboost_tolerated applies no limit.
  if (p && width >= sizeof v) memcpy(&v, p, sizeof v);
  return valid(v) ? v : INVALID;
}

// Forgets all peaks and takes their markers off the gauges. It runs at opening and at each press
// of ASSIST, so that a new leaning never starts from an old peak.
void lean_reset(cdp_col_data* d) {
  d->items[CDP_COL_I_PEAK1].raw = d->items[CDP_COL_I_PEAK1 + 1].raw = 0;
  d->tit_peak[0] = d->tit_peak[1] = 0;
  d->fflow_at_tit_peak[0] = d->fflow_at_tit_peak[1] = 0;
  d->tit.sides[0].marker = d->tit.sides[1].marker = nullptr;
  for (auto& pk : d->egt.bars.peak) pk = nullptr;
  d->flags[CDP_COL_F_PEAK] = 0;
  cdp_eis_lean_assist_updt(&d->lean, 1);
  // The inputs are bound after the reset call, so they hold whatever that call clears.
  d->lean.cyls = CDP_GAUGE_CYLS;
  for (uint32_t c = 0; c < CDP_GAUGE_CYLS; ++c) d->lean.temp[c] = &d->items[CDP_COL_I_EGT1 + c].raw;
  d->lean.fflow = &d->items[CDP_COL_I_FF].raw;
}

// Builds the page for one of its two forms, chosen by the task it runs in: the full page with
// softkeys, or the strip alone. If the data cannot be allocated it stops at once, and the handler
// then ignores later events for lack of data.
void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cdp_col_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cdp_col_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->arfrm = cdp_engn_arfrm();
  d->is_400 = d->arfrm == CDP_COL_400;
  d->full_page = ctx->task_id == CDP_ENGN_MFD_TASK;
  uint8_t style = 0;
  sys_usr_ftr_get(CDP_COL_FTR_SKEY_STYLE, &style);
  d->oxy_style = style == CDP_COL_SKEY_OXYGEN;
  const float w = d->full_page ? float(CDP_ENGN_FULL_W) : float(CDP_COL_STRIP_W);
  if (d->full_page) {
    SYS_set_engn_pg_full(1);
    cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CDP_ENGN_FULL_W, CDP_ENGN_FULL_H, CDP_WND_CMP);
    cdp_skey_init_page(ctx, OWN_SKEYS, 5, CDP_ENGN_SKEY_LVL, 1);
    if (d->oxy_style) {
      uint32_t status = 0;
      uint8_t on = 0;
      REG_read_or_assert(CDP_COL_TAG_OXY_ON, &on, 1);
      // The oxygen key shows the stored switch state when unit 0 answers, and cannot be selected
      // otherwise.
      if (iop_zok_get_unit_status(0, &status)) set_row(p, CDP_COL_ROW_OXY, 0, on ? 1 : 0);
      else set_row(p, CDP_COL_ROW_OXY, NOT_SELECTABLE, 0);
    }
    ctx->app_flag = 0;
  } else {
    cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CDP_COL_STRIP_W, CDP_ENGN_FULL_H, CDP_WND_CMP);
  }
  cdp_pg_engn_zoom_init(&d->zoom, w, CDP_ENGN_FULL_H);
  const int32_t e = fuel_calc_endurance();
  // Filling the whole history with the present endurance starts the average there, not at a climb
  // from 0. An unknown endurance shows as dashes through INT_MAX.
  for (uint32_t& h : d->endur_hist) h = e >= 0 ? static_cast<uint32_t>(e) : 0;
  d->endurance = e >= 0 ? e : INT_MAX;
  d->ob_start = -1;
  d->ob_window = CDP_COL_OVERBOOST_MS;
  d->ob_limit = map_limit();
  d->lamps[0] = {317, 315, 20, 20, BLACK, BLACK};
  d->lamps[1] = {462, 315, 20, 20, BLACK, BLACK};
  // The layout comes first: lean_reset then clears markers in the gauges it built, and the lists
  // can be run only once it has filled them.
  cdp_pg_engn_col_lay(ctx, d);
  lean_reset(d);
  for (const cdp_engn_list* l : {&d->strip, &d->full, &d->oxy, &d->temp}) cdp_engn_list_run(ctx, l, d->flags, CDP_COL_FLAGS);
  p->fld_sel = NO_FIELD;
  cdp_main_set_page_tick(ctx, p, CDP_COL_TICK_MS);
  // Requests an update straight away, so the page need not wait for its first tick.
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Toggles lean assist. Switching it only sets the zoom's target; draw_full moves there step by
// step on later updates.
void assist(cdp_col_data* d) {
  lean_reset(d);
  if (d->lean_on) {
    d->lean_on = 0;
    // Gives the columns their plain numbers 1 to 6 and their text size back, whatever lean
    // tracking put there.
    for (uint32_t c = 0; c < CDP_GAUGE_CYLS; ++c) {
      cdp_gauge_txt& t = d->egt.bars.nums[c];
      const char n[2] = {static_cast<char>('1' + c), 0};
      cdp_gauge_copy_text(t.text, sizeof t.text, n);
      t.size = 9;
    }
    d->zoom.target[0] = d->zoom.target[1] = d->zoom.target[2] = 0;
    return;
  }
  d->lean_on = 1;
  d->zoom.target[0] = ZOOM_A, d->zoom.target[1] = ZOOM_B, d->zoom.target[2] = ZOOM_C;
  d->tit.sides[0].marker = &d->tit_peak[0];
  d->tit.sides[1].marker = &d->tit_peak[1];
  d->flags[CDP_COL_F_PEAK] = 3;
}

// The message's first data item is the softkey row. A row not listed returns before the event is
// marked handled. Each key that changes the fuel on board also resets the fuel used, so that both
// count from the same moment.
void skey(cdp_ctx* ctx, cdp_col_data* d) {
  switch (ctx->msg->data[0]) {
    case CDP_COL_ROW_DCLTR: {
      const uint8_t on = cdp_skey_is_sel(ctx, CDP_COL_ROW_DCLTR) == 1 ? 1 : 0;
      d->egt.hide_lbls = d->cht.hide_lbls = on;
      break;
    }
    case CDP_COL_ROW_ASSIST: assist(d); break;
    case CDP_COL_ROW_DEC: fuel_on_board_dec(); fuel_rst_used(); break;
    case CDP_COL_ROW_INC: fuel_on_board_inc(); fuel_rst_used(); break;
    case CDP_COL_ROW_RST: fuel_rst_used(); fuel_set_full(); break;
    default: return;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" cdp_col_data* cdp_pg_engn_col_data(const cdp_page_inst* page) { return data_of(page); }

// Opening is dealt with before the data is looked up, because it is what creates the data; any
// other event on a page without data is dropped.
extern "C" void cdp_pg_engn_afrm23_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cdp_col_data* d = data_of(ctx->cur);
  if (!d) return;
  switch (op) {
    case CDP_OP_CLOSE:
      // Only the full form changed the shared full-page state when it opened, so only that form
      // puts it back.
      if (d->full_page) {
        SYS_set_engn_pg_full(0);
        ctx->app_flag = 1;
      }
      break;
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE: draw(ctx, d); break;
    case CDP_ENGN_OP_FLASH_ON:
    case CDP_ENGN_OP_FLASH_OFF: flash(ctx, d); break;
    // Merely noted here: the next update shows the preview, and only while the system is in
    // preview mode.
    case CDP_ENGN_OP_PRVW_ON: d->preview = 1; break;
    case CDP_ENGN_OP_PRVW_OFF: d->preview = 0; break;
    case CDP_OP_SKEY_PRESS: skey(ctx, d); break;
    default: break;
  }
}
