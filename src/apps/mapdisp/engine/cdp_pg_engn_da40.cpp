// The Diamond DA40 engine page (airframes 1 and 20): open and close in both forms, the engine
// values read each update with the smoothed current, fuel flow and range, the tank quantities
// (single senders, or two senders per tank estimated by the engine indication application and
// handed to the multi-function display through the registry), the lean state (automatic hottest
// cylinder, manual selection, lean assist), the CO alarm, the page mode and the softkeys.
#include <climits>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "cdp_cnvs_draw.h"
#include "cdp_cnvs_utl.h"
#include "cdp_engn_cnfg.h"
#include "cdp_engn_cnvs.h"
#include "cdp_pg_engn_da40_page.h"
#include "cdp_gauge_multi.h"
#include "cdp_skey.h"
#include "cdp_synoptics.h"
#include "fuel_plan.h"
#include "gdi_draw_util.h"
#include "gdi_gauge.h"
#include "iohub_dscrt_data_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_eis_intf.h"
#include "iop_zok_intf.h"
#include "mth.h"
#include "reg_usr.h"
#include "sys_usr.h"
#include "usr_prof.h"

namespace {

// Runs the engine page for two kinds of instance, a full page and a narrow strip, told apart at
// open by the task that opens them. The handler opens the page, then answers each draw or update
// by refreshing the item array in the page data and running the gauge lists over it. Raw values
// are collected first, then adjusted by the tank, lean and smoothing steps, and rounded last,
// because those steps need unrounded figures. Softkeys and page operations only change the state
// held in the page data or the fuel totals, which the next refresh picks up.
constexpr float INVALID = 9.9e24f;
constexpr uint32_t WHITE = 0xFFFFFFFFu, BLACK = 0xFF000000u;
constexpr float HYST_PCT = 40;
constexpr uint8_t NO_FIELD = 255, NO_CYL = 255;
constexpr float PEAK_FLOOR = -500, HALF_GAL = 1.8927059f, TWO_GAL = 7.5708236f;

enum : uint32_t {
  IN_ALT_AMPS_1 = 1, IN_BATT_VOLTS_1 = 4, IN_CHT_1 = 8, IN_EGT_1 = 14, IN_FUEL_PRESS = 22, IN_MAP = 24, IN_OP = 28,
  IN_OT = 29, IN_TACH = 30, IN_QTY_L_1 = 60, IN_QTY_L_2 = 61, IN_QTY_R_1 = 65, IN_QTY_R_2 = 66, IN_CO_LEVEL = 155,
};

struct input_row {
  uint32_t item, input;
};
// Pairs an index in the page's item array with the analogue input that feeds it. Items without a
// row here, such as the fuel flow and the tank quantities, are filled by their own code in
// upd_data and upd_tanks.
constexpr input_row INPUTS[] = {
    {0, IN_MAP},       {1, IN_TACH},       {3, IN_FUEL_PRESS}, {4, IN_CHT_1},      {5, IN_CHT_1 + 1}, {6, IN_CHT_1 + 2},
    {7, IN_CHT_1 + 3}, {8, IN_OT},         {9, IN_OP},         {10, IN_ALT_AMPS_1}, {11, IN_BATT_VOLTS_1},
    {14, IN_EGT_1},    {15, IN_EGT_1 + 1}, {16, IN_EGT_1 + 2}, {17, IN_EGT_1 + 3}, {23, IN_CO_LEVEL},
};
static_assert(sizeof INPUTS / sizeof INPUTS[0] == 16);

const cdp_skey_row OWN_SKEYS[4] = {
    {2112, 0, CDP_SKEY_KIND_SEL, 0, 6, 0xFF, CDP_ENGN_SKEY_LVL, 0xFF, 0},     // LEAN
    {2116, 0, CDP_SKEY_KIND_PLAIN, 0, 10, 0xFF, CDP_ENGN_SKEY_LVL, 0xFF, 0},  // DEC FUEL
    {2117, 0, CDP_SKEY_KIND_PLAIN, 0, 11, 0xFF, CDP_ENGN_SKEY_LVL, 0xFF, 0},  // INC FUEL
    {2118, 0, CDP_SKEY_KIND_PLAIN, 0, 12, 0xFF, CDP_ENGN_SKEY_LVL, 0xFF, 0},  // RST FUEL
};

cdp_da40_data* data_of(const cdp_page_inst* p) { return p ? static_cast<cdp_da40_data*>(p->data) : nullptr; }

bool valid(float v) { return std::isfinite(v) && v != INVALID; }
// A reading kept only where valid.
float checked(float v) { return valid(v) ? v : INVALID; }
// A getter's value, read through its pointer only once the getter has written it.
float got(bool ok, const float* v) { return ok ? checked(*v) : INVALID; }
float clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// Turns the raw value into the displayed one. The plain rounding to the nearest step applies only
// when no valid displayed value exists yet: with a step of 10, a raw 2344 gives 2340. After that
// the previous displayed value takes part, so a reading hovering between two steps does not
// flicker. A step of zero shows the raw value unrounded.
void round_item(cdp_engn_item& it) {
  if (!valid(it.raw)) {
    it.shown = INVALID;
  } else if (!valid(it.shown) || !(it.step > 0)) {
    it.shown = it.step > 0 ? std::floor(it.raw / it.step + 0.5f) * it.step : it.raw;
  } else {
    it.shown = utl_round_hyst(it.raw, it.shown, HYST_PCT, it.step);
  }
}

// A value smoothed by a fixed-point filter at the given scale; a value that does not scale to
// an integer passes unfiltered.
float smooth(utl_iir_fltr_type* f, float v, float scale) {
  int32_t in = 0;
  // An invalid value leaves the filter without a step, so its state survives a dropout and
  // smoothing resumes from there. At scale 100, a value of 25.37 enters the filter as 2537.
  if (!valid(v) || !cdp_syn_scale_to_int(scale, v, &in)) return v;
  return static_cast<float>(utl_iir_fltr_step(f, in)) / scale;
}

bool is_strip_task(const cdp_da40_data* d) { return !d->full_page; }

// The side's quantity written to item 9115 + side when it changed since the last write.
void publish(cdp_da40_data* d, uint32_t side, float v) {
  // Two invalid values count as equal, whatever their bit patterns, so a lasting fault is not
  // rewritten on each update.
  if (d->written_ok[side] && (d->written[side] == v || (!valid(v) && !valid(d->written[side])))) return;
  // A failed write leaves the remembered value alone, so the next update tries again.
  if (REG_write_or_assert(CDP_DA40_TAG_LEFT_Q + side, &v, sizeof v) < 0) return;
  d->written[side] = v;
  d->written_ok[side] = 1;
}

float read_published(uint32_t side) {
  float v = INVALID;
  if (REG_read_or_assert(CDP_DA40_TAG_LEFT_Q + side, &v, sizeof v) < 0) return INVALID;
  return valid(v) ? v : INVALID;
}

// With two senders per tank, only the strip instance runs the estimate here and publishes it; the
// full page takes the published figure. The estimate depends on its own previous result, so both
// instances show the same quantity only because one of them computes it.
void upd_tanks(cdp_da40_data* d) {
  cdp_engn_item* it = d->items;
  float v = 0;
  if (!d->dual_sender) {
    it[CDP_DA40_I_LQTY].raw = got(iop_eis_get_left_fuel_qty(&v), &v);
    it[CDP_DA40_I_RQTY].raw = got(iop_eis_get_right_fuel_qty(&v), &v);
    return;
  }
  for (uint32_t j = 0; j < 2; ++j) {
    if (is_strip_task(d)) {
      const float q = cdp_pg_engn_da40_dual_side(d, j);
      it[CDP_DA40_I_LQTY + j].raw = valid(q) ? q : INVALID;
      publish(d, j, it[CDP_DA40_I_LQTY + j].raw);
    } else {
      it[CDP_DA40_I_LQTY + j].raw = read_published(j);
    }
  }
}

void upd_lean(cdp_da40_data* d) {
  cdp_engn_item* it = d->items;
  float raw[CDP_DA40_ITEMS];
  // The selection calls take a plain float array, so the raw members are copied out in item order,
  // which keeps the EGT1 and CHT1 offsets usable.
  for (uint32_t i = 0; i < CDP_DA40_ITEMS; ++i) raw[i] = it[i].raw;
  const uint8_t n = d->num_cyl;
  // The manual state matches neither branch, which leaves the cylinder picked by cyl_next in
  // place.
  if (d->assist == CDP_DA40_AUTO) {
    d->egt.bars.sel = NO_CYL;
    d->sel_egt = cdp_gauge_get_max_idx(raw, CDP_DA40_I_EGT1, n);
    d->sel_cht = cdp_gauge_get_max_idx(raw, CDP_DA40_I_CHT1, n);
  } else if (d->assist == CDP_DA40_ASSIST) {
    cdp_gauge_lean_apply(&d->lean, &d->egt);
    cdp_gauge_multi_lean_updt(&d->lean, &d->l_egt);
    const uint8_t c = d->lean.show;
    it[CDP_DA40_I_PEAK].raw = INVALID;
    if (c < n && valid(it[CDP_DA40_I_EGT1 + c].raw) && valid(d->lean.peak[c])) {
      // The distance from peak is kept between -500 and 0 and then turned from Celsius degrees to
      // Fahrenheit degrees. A reading of 740 against a peak of 760 gives -20, stored as -36; a
      // reading above the recorded peak gives 0.
      const float dp = std::fmax(std::fmin(it[CDP_DA40_I_EGT1 + c].raw - d->lean.peak[c], 0.0f), PEAK_FLOOR);
      it[CDP_DA40_I_PEAK].raw = dp * 1.8f;
    }
    d->sel_cht = cdp_gauge_get_max_idx(raw, CDP_DA40_I_CHT1, n);
  }
  // An index outside the cylinder count falls back to the first cylinder, since both indices are
  // used below or later to address items.
  if (d->sel_egt >= n) d->sel_egt = 0;
  if (d->sel_cht >= n) d->sel_cht = 0;
  // The strip has a single CHT bar, so its sources are moved to the selected cylinder and its
  // pointer carries that cylinder's number, counted from one. With one cylinder, the binding made
  // by the layout already fits.
  if (n >= 2) {
    cdp_gauge_lin& bar = d->s_bar[2];
    const auto* src = reinterpret_cast<const cdp_gauge_val_src*>(&it[CDP_DA40_I_CHT1 + d->sel_cht]);
    if (bar.pos[0]) {   // a gauge with a drawable record
      bar.pos[0] = &src->pos;
      bar.reading[0] = &src->reading;
      bar.rdouts[0].value = &src->reading;
    }
    snprintf(bar.ptrs[0].text, sizeof bar.ptrs[0].text, "%d", d->sel_cht + 1);
  }
}

void upd_data(cdp_da40_data* d) {
  cdp_engn_item* it = d->items;
  // Everything starts invalid, so an input that yields nothing in this pass cannot leave the
  // previous reading on the display.
  for (uint32_t i = 0; i < CDP_DA40_ITEMS; ++i) it[i].raw = INVALID;
  for (const input_row& r : INPUTS) {
    if (r.input == IN_CO_LEVEL && !d->co_shown) continue;
    it[r.item].raw = iop_zok_get_anlg_in_or_inv(r.input);
  }
  // Cylinders above the configured count are invalidated even if their inputs deliver values.
  for (uint32_t c = d->num_cyl; c < CDP_DA40_CYLS; ++c) it[CDP_DA40_I_CHT1 + c].raw = it[CDP_DA40_I_EGT1 + c].raw = INVALID;
  it[CDP_DA40_I_AMPS].raw = smooth(&d->f_amps, it[CDP_DA40_I_AMPS].raw, 100);
  upd_tanks(d);
  it[CDP_DA40_I_REM].raw = checked(fuel_get_rmng());
  it[CDP_DA40_I_USED].raw = checked(iop_eis_get_fuel_used_fwd());
  const int32_t e = fuel_calc_endurance();
  // A negative or INT_MAX endurance stays out of the average, and the last averaged figure remains
  // on display.
  if (e >= 0 && e != INT_MAX)
    d->endurance = static_cast<int32_t>(cdp_pg_engn_mov_avg(d->endur_hist, CDP_DA40_ENDUR_N, static_cast<uint32_t>(e)));
  const float range = fuel_calc_range();
  // An unavailable range becomes -1 here, unlike the other items, which carry the invalid marker.
  it[CDP_DA40_I_RANGE].raw = valid(range) ? smooth(&d->f_range, range, 100) : -1.0f;
  it[CDP_DA40_I_HOURS].raw = checked(fuel_get_cnfg_rate());
  uint8_t co = 0;
  // The alarm needs both a successful read and a nonzero input; a failed read counts as normal.
  d->co_code = iohub_dscrt_data_get_in(CDP_DA40_DSCRT_CO, &co) && co ? CDP_DA40_CO_WARNING : CDP_DA40_CO_NORMAL;
  // The discrete input, not the measured level, sets the zone of both CO boxes. Index 6 is the CO
  // row in the layout's system view, so moving that row means changing this index.
  for (cdp_gauge_tri* g : {&d->co, &d->y_box[6]}) {
    g->zones[0].hold = 1;
    g->zones[0].zone = d->co_code;
  }
  float ff = 0;
  // The lean record points at this item's raw member, so upd_lean must run between this line and
  // the smoothing below to see the unsmoothed flow.
  it[CDP_DA40_I_FF].raw = got(iop_eis_get_eng1_fflow(&ff), &ff);
  upd_lean(d);
  // The large scale keeps small flows distinct as integers: a display step of a tenth of a gallon
  // per hour is about 0.000105 here, or some ten filter counts.
  it[CDP_DA40_I_FF].raw = smooth(&d->f_ff, it[CDP_DA40_I_FF].raw, 100000);
  for (cdp_engn_item& i : d->items) round_item(i);
  // The fuel remaining and used boxes read these two sources, which carry the unrounded value in
  // both members.
  d->raw_src[0] = {0, it[CDP_DA40_I_REM].raw, it[CDP_DA40_I_REM].raw};
  d->raw_src[1] = {0, it[CDP_DA40_I_USED].raw, it[CDP_DA40_I_USED].raw};
  d->endur.value = d->s_endur.value = d->endurance;
}

// ---- drawing ----

void fill(cdp_ctx* ctx, uint32_t colour) {
  static const cdp_cnvs_item ITEM = {nullptr, nullptr};
  const cdp_engn_fill f = {colour};
  const cdp_cnvs_cmd cmds[] = {{CDP_ENGN_CNVS_FILL, 0, 0, &f}};
  const cdp_cnvs_cmd_list bg = {cmds, 1, cdp_engn_cnvs_cbs, CDP_CNVS_OPS, 1};
  cdp_cnvs_draw_cmd_list(ctx, &bg, &ITEM, -1);
}

void text_at(float x, float y, const char* t) {
  const gdi_text_plc plc = {x, y, 2, 12, 0, WHITE, 0.5f, 1.0f, 0};
  gdi_draw_text_pxl(&plc, t);
}

void run(cdp_ctx* ctx, cdp_da40_data* d, const cdp_engn_list& l) { cdp_engn_list_run(ctx, &l, d->flags, CDP_DA40_FLAGS); }

void draw(cdp_ctx* ctx, cdp_da40_data* d) {
  if (d->full_page) {
    fill(ctx, BLACK);
    gdi_draw_titled_frame("TEMPERATURE", 510, 20, 250, 650);
    gdi_draw_titled_frame("ELECTRICAL", 795, 20, 220, 200);
    gdi_draw_titled_frame("FUEL CALCULATOR", 795, 455, 220, 130);
    gdi_draw_titled_frame("TOTAL TIME IN SERVICE", 795, 620, 220, 50);
    if (d->co_shown) gdi_draw_titled_frame("CARBON MONOXIDE", 795, 255, 220, 60);
    run(ctx, d, d->full);
    // These captions are centred on a box shared by two half dials: 255 + 225 / 2 is 367.5, and 10
    // + 225 / 2 is 122.5. The conditions match those under which the layout splits the box.
    if (d->fpres_shown) text_at(367.5f, 288.75f, "FUEL");
    if (d->map_cnfgd) text_at(122.5f, 288.75f, "OIL");
    return;
  }
  fill(ctx, BLACK);
  gdi_draw_line(151, 0, 151, 686, 1, WHITE);
  run(ctx, d, d->top);
  if (d->page_mode == cdp_ENGN_PG_MODE_LEAN) {
    run(ctx, d, d->lean_view);
  } else if (d->page_mode == cdp_ENGN_PG_MODE_FUEL) {
    run(ctx, d, d->sys);
    // The frame grows by one row pitch of 23 for each optional row: 135 with neither, 181 with
    // both CO and fuel pressure.
    gdi_draw_titled_frame_ctr("SYSTEM", 5, 285, 140, 135.0f + 23.0f * float(d->co_shown + d->fpres_shown));
    gdi_draw_titled_frame_ctr("FUEL CALC", 5, 505, 140, 110);
    text_at(75, 650, "TTL TIME IN SVC");
    gdi_draw_line(5, 653, 146, 653, 1, WHITE);
  } else {
    run(ctx, d, d->strip);
  }
}

// ---- events ----

void lean_reset(cdp_da40_data* d) {
  for (auto& pk : d->egt.bars.peak) pk = nullptr;
  for (auto& pk : d->l_egt.peak) pk = nullptr;
  cdp_eis_lean_assist_updt(&d->lean, 1);
  d->lean.cyls = d->num_cyl;
  for (uint32_t c = 0; c < CDP_GAUGE_CYLS; ++c) d->lean.temp[c] = &d->items[CDP_DA40_I_EGT1 + (c < 4 ? c : 3)].raw;
  d->lean.fflow = &d->items[CDP_DA40_I_FF].raw;
}

void number_columns(cdp_gauge_txt* nums, uint8_t n) {
  for (uint32_t c = 0; c < CDP_GAUGE_CYLS; ++c) {
    const char t[2] = {static_cast<char>('1' + c), 0};
    // A single cylinder gets no number, and columns beyond the count are blanked.
    cdp_gauge_copy_text(nums[c].text, sizeof nums[c].text, n >= 2 && c < n ? t : "");
    nums[c].size = 9;
  }
}

// The peak search restarts in both directions, so peaks from an earlier run do not carry over.
// Assist can be entered from automatic or manual selection but leaves to automatic.
void lean_toggle(cdp_da40_data* d) {
  lean_reset(d);
  if (d->assist == CDP_DA40_ASSIST) {
    d->assist = CDP_DA40_AUTO;
    d->flags[CDP_DA40_F_PEAK] = d->flags[CDP_DA40_F_S_PEAK] = 0;
    number_columns(d->egt.bars.nums, d->num_cyl);
    number_columns(d->l_egt.nums, d->num_cyl);
    return;
  }
  d->assist = CDP_DA40_ASSIST;
  d->flags[CDP_DA40_F_PEAK] = d->flags[CDP_DA40_F_S_PEAK] = 3;
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cdp_da40_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cdp_da40_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->arfrm = cdp_engn_arfrm();
  d->full_page = ctx->task_id == CDP_ENGN_MFD_TASK;
  if (d->full_page) {
    SYS_set_engn_pg_full(1);
    cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CDP_ENGN_FULL_W, CDP_ENGN_FULL_H, CDP_WND_CMP);
    cdp_skey_init_page(ctx, OWN_SKEYS, 4, CDP_ENGN_SKEY_LVL, 1);
    ctx->app_flag = 0;
  } else {
    cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CDP_ENGN_STRIP_W, CDP_ENGN_STRIP_H, CDP_WND_CMP);
  }
  const int32_t e = fuel_calc_endurance();
  // Filling the whole history with the current endurance makes the average start at that figure
  // instead of climbing from zero.
  for (uint32_t& h : d->endur_hist) h = e >= 0 && e != INT_MAX ? static_cast<uint32_t>(e) : 0;
  d->endurance = e >= 0 ? e : INT_MAX;
  d->assist = CDP_DA40_AUTO;
  // The family keeps four cylinders' values: a larger configured count shows four.
  d->num_cyl = std::min<uint8_t>(cdp_pg_engn_da40_num_cyl(), CDP_DA40_CYLS);
  lean_reset(d);
  p->fld_sel = NO_FIELD;
  cdp_pg_engn_da40_lay(d);
  d->page_mode = usr_set_get_2022();
  for (const cdp_engn_list* l : {&d->full, &d->top, &d->strip, &d->lean_view, &d->sys}) run(ctx, d, *l);
  cdp_main_set_page_tick(ctx, p, CDP_DA40_TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void cyl_next(cdp_ctx* ctx, cdp_da40_data* d) {
  if (d->assist != CDP_DA40_ASSIST && d->num_cyl > 0) {
    d->assist = CDP_DA40_MANUAL;
    // Stepping starts from the selected EGT cylinder, wraps after the last one (index 3 goes to 0
    // with four cylinders) and moves CHT to the same cylinder.
    d->sel_egt = d->sel_cht = static_cast<uint8_t>((d->sel_egt + 1) % d->num_cyl);
  }
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// A change of view ends manual selection or lean assist, and the mode is stored so that the next
// open restores it.
void set_mode(cdp_ctx* ctx, cdp_da40_data* d) {
  const uint8_t mode = ctx->msg->data[0];
  d->assist = CDP_DA40_AUTO;
  d->flags[CDP_DA40_F_S_PEAK] = 0;
  d->page_mode = mode;
  usr_set_put_2022(mode);
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void skey(cdp_ctx* ctx, cdp_da40_data* d) {
  switch (ctx->msg->data[0]) {
    case CDP_DA40_ROW_LEAN: lean_toggle(d); break;
    case CDP_DA40_ROW_DEC: fuel_on_board_dec(); fuel_rst_used(); break;
    case CDP_DA40_ROW_INC: fuel_on_board_inc(); fuel_rst_used(); break;
    case CDP_DA40_ROW_RST: fuel_rst_used(); fuel_set_full(); break;
    // Other rows leave the dispatch state untouched, so the press is not reported as handled.
    default: return;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" uint8_t cdp_pg_engn_da40_num_cyl(void) {
  if (!iop_arfrm_cnfg) return CDP_GAUGE_CYLS;
  const uint8_t n = iop_arfrm_cnfg[CDP_DA40_ARFRM_CYLS];
  return n >= 1 && n <= CDP_GAUGE_CYLS ? n : uint8_t(CDP_GAUGE_CYLS);
}

// Estimates one tank's quantity from its two senders and the indicated total. The result is kept
// in dual_q, because the range the senders cannot resolve is crossed from the previous estimate.
// Either sender failing gives an invalid result and leaves dual_q as it was.
extern "C" float cdp_pg_engn_da40_dual_side(cdp_da40_data* d, uint32_t j) {
  if (!d || j > 1) return INVALID;
  const cdp_da40_sender& s = d->sender[j];
  float s1 = 0, s2 = 0;
  const bool ok1 = iop_zok_get_anlg_in(j == 0 ? IN_QTY_L_1 : IN_QTY_R_1, &s1) && valid(s1);
  const bool ok2 = iop_zok_get_anlg_in(j == 0 ? IN_QTY_L_2 : IN_QTY_R_2, &s2) && valid(s2);
  const float main = ok1 ? clamp(s1, s.main_min, s.main_max) : s.main_max;
  const float aux = ok2 ? clamp(s2, s.aux_min, s.aux_max) : s.aux_max;
  if (!ok1 || !ok2) return INVALID;
  float tank = 0;
  const bool tank_ok = (j == 0 ? iop_eis_get_left_fuel_qty(&tank) : iop_eis_get_right_fuel_qty(&tank)) && valid(tank);
  float& q = d->dual_q[j];
  if (aux < HALF_GAL) {
    if (main < s.main_max - HALF_GAL) {
      if (!tank_ok) return INVALID;
      q = clamp(tank - (aux > 0 ? aux : 0), s.main_min, s.main_max);
    } else {
      // The auxiliary sender reads almost nothing while the main one is near its top, so the level
      // lies between them. The estimate falls by one dual_step per call, and not below the main
      // sender's maximum. With that at 60 and a step of 0.0417, 65 becomes about 64.96.
      const float from = valid(q) ? q : (tank_ok ? tank : d->derived1);
      q = std::fmax(from - d->dual_step, d->derived1);
    }
  } else if (main < s.main_max - TWO_GAL) {
    if (!tank_ok) return INVALID;
    q = clamp(tank - aux, s.main_min, s.main_max);
  } else {
    if (!tank_ok) return INVALID;
    // With the main sender near its top, the auxiliary part is moved above the gap. For a main
    // maximum of 60 and an auxiliary start of 70, a total of 75 gives 75 + 70 - 60 = 85.
    q = clamp(tank + d->derived2 - d->derived1, s.aux_min + d->derived2, s.aux_max + d->derived2);
  }
  return valid(q) ? q : INVALID;
}

extern "C" cdp_da40_data* cdp_pg_engn_da40_data(const cdp_page_inst* page) { return data_of(page); }

extern "C" void cdp_pg_engn_afrm1_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cdp_da40_data* d = data_of(ctx->cur);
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
      // A draw refreshes the data just as an update does, so the filters and the dual-sender step
      // advance on both operations.
      upd_data(d);
      draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_ENGN_OP_FLASH_ON:
    case CDP_ENGN_OP_FLASH_OFF:
      {
        // Flashing redraws the values already held, without reading inputs. The braces end this
        // object's lifetime before the dispatch state is set.
        const cdp_engn_as_update as_update(ctx);
        draw(ctx, d);
      }
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_ENGN_OP_CYL_NEXT: cyl_next(ctx, d); break;
    case CDP_ENGN_OP_ASSIST:
      lean_toggle(d);
      cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_DRAW);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_ENGN_OP_PRVW_ON: d->preview = 1; break;
    case CDP_ENGN_OP_PRVW_OFF: d->preview = 0; break;
    case CDP_ENGN_OP_PAGE_MODE: set_mode(ctx, d); break;
    case CDP_OP_SKEY_PRESS: skey(ctx, d); break;
    default: break;
  }
}
