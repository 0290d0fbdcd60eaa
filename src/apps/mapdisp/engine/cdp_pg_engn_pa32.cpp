// The Piper PA-32 engine page (airframes 8 to 11): open and close in both forms, the engine values
// read each update, lean assist on the six cylinders, the band behaviours of a stopped engine,
// the standby alternator's delayed alert with its start time kept in the registry by the engine
// strip, the strip's choice of the MAIN ALT or STBY ALT box, its three views and the softkeys.
#include <climits>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "cdp_cnvs_draw.h"
#include "cdp_cnvs_utl.h"
#include "cdp_engn_cnfg.h"
#include "cdp_engn_cnvs.h"
#include "cdp_gauge_multi.h"
#include "cdp_pg_engn_pa32_page.h"
#include "cdp_skey.h"
#include "fuel_plan.h"
#include "gdi_draw_util.h"
#include "gdi_gauge.h"
#include "iop_eis_intf.h"
#include "iop_zok_intf.h"
#include "mth.h"
#include "reg_usr.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "usr_prof.h"

namespace {

// Marks a reading that has no value. valid() compares with it exactly, so it has to be stored as
// it is: scaled or rounded, it would pass as an ordinary finite number.
constexpr float INVALID = 9.9e24f;
constexpr uint32_t WHITE = 0xFFFFFFFFu, BLACK = 0xFF000000u;
constexpr float HYST_PCT = 40, PEAK_FLOOR_C = -500, STOPPED_RPM = 500;
constexpr uint8_t NO_FIELD = 255, NO_CYL = 255, NEUTRAL = 6, NOT_SELECTABLE = 2;
constexpr uint32_t NEVER = 0xFFFFFFFFu;

enum : uint32_t {
  IN_ALT_AMPS_1 = 1, IN_ALT_AMPS_2 = 2, IN_BATT_AMPS_1 = 3, IN_BATT_VOLTS_1 = 4, IN_BATT_VOLTS_2 = 5, IN_CHT_1 = 8,
  IN_EGT_1 = 14, IN_MAP = 24, IN_OP = 28, IN_OT = 29, IN_TACH = 30, IN_TIT_1 = 31, IN_CABIN_TEMP = 102,
};

struct input_row {
  uint8_t item;
  uint16_t input;
};
// Items 2, 16, 17 and 26 to 29 are absent here because upd_data and upd_peaks fill them from the
// fuel getters, the fuel plan and the lean assist.
constexpr input_row INPUTS[] = {
    {0, IN_MAP},        {1, IN_TACH},        {3, IN_CHT_1},        {4, IN_CHT_1 + 1},    {5, IN_CHT_1 + 2},
    {6, IN_CHT_1 + 3},  {7, IN_CHT_1 + 4},   {8, IN_CHT_1 + 5},    {9, IN_OT},           {10, IN_OP},
    {11, IN_ALT_AMPS_1}, {12, IN_ALT_AMPS_2}, {13, IN_BATT_AMPS_1}, {14, IN_BATT_VOLTS_1}, {15, IN_BATT_VOLTS_2},
    {18, IN_EGT_1},     {19, IN_EGT_1 + 1},  {20, IN_EGT_1 + 2},   {21, IN_EGT_1 + 3},   {22, IN_EGT_1 + 4},
    {23, IN_EGT_1 + 5}, {24, IN_TIT_1},      {25, IN_CABIN_TEMP},
};
static_assert(sizeof INPUTS / sizeof INPUTS[0] == 23);

// The order has to match the CDP_PA32_ROW_ numbers, by which set_row picks a row and skey tells
// which key was pressed.
const cdp_skey_row OWN_SKEYS[4] = {
    {2114, 0, CDP_SKEY_KIND_SEL, 0, 5, 0xFF, CDP_ENGN_SKEY_LVL, 0xFF, 0},    // ASSIST
    {2116, 0, CDP_SKEY_KIND_PLAIN, 0, 7, 0xFF, CDP_ENGN_SKEY_LVL, 0xFF, 0},  // DEC FUEL
    {2117, 0, CDP_SKEY_KIND_PLAIN, 0, 8, 0xFF, CDP_ENGN_SKEY_LVL, 0xFF, 0},  // INC FUEL
    {2118, 0, CDP_SKEY_KIND_PLAIN, 0, 9, 0xFF, CDP_ENGN_SKEY_LVL, 0xFF, 0},  // RST FUEL
};

cdp_pa32_data* data_of(const cdp_page_inst* p) { return p ? static_cast<cdp_pa32_data*>(p->data) : nullptr; }
bool valid(float v) { return std::isfinite(v) && v != INVALID; }
// A reading kept only where valid.
float checked(float v) { return valid(v) ? v : INVALID; }
// A getter's value, read through its pointer only once the getter has written it.
float got(bool ok, const float* v) { return ok ? checked(*v) : INVALID; }

// Turns raw into the displayed value. Once a value is showing, hysteresis around it keeps a
// reading on the edge of two steps from flickering between them.
void round_item(cdp_engn_item& it) {
  if (!valid(it.raw)) {
    // Dropping the old value makes the next valid reading start from plain rounding, not from
    // hysteresis around a stale number.
    it.shown = INVALID;
  } else if (!valid(it.shown) || !(it.step > 0)) {
    // The first valid reading goes to the nearest step: with a step of 10, 2347 gives floor(234.7
    // + 0.5) * 10 = 2350. Without a positive step the raw value is shown as it is.
    it.shown = it.step > 0 ? std::floor(it.raw / it.step + 0.5f) * it.step : it.raw;
  } else {
    it.shown = utl_round_hyst(it.raw, it.shown, HYST_PCT, it.step);
  }
}

// The gauges read an item through this cast, so the fields of cdp_engn_item must keep the layout
// that cdp_gauge_val_src expects.
const cdp_gauge_val_src* src(cdp_pa32_data* d, uint32_t item) {
  return reinterpret_cast<const cdp_gauge_val_src*>(&d->items[item]);
}

cdp_engn_gauge gauge_rec(uint32_t n) {
  // Zeroed first and returned whatever the getter reports, so callers have to test valid before
  // they trust the scale.
  cdp_engn_gauge g{};
  cdp_engn_gauge_get(n, &g);
  return g;
}

uint8_t behaviour(uint32_t n, uint32_t band) {
  const cdp_engn_gauge g = gauge_rec(n);
  return g.valid && band < g.scale.count ? g.scale.zone[band] : uint8_t(CDP_GAUGE_ZONE_RESET);
}

// A band value of a record, 9.9e24 when the record cannot be drawn or the value is not finite.
float band_value(uint32_t n, uint32_t band) {
  const cdp_engn_gauge g = gauge_rec(n);
  // The index is bounded by the array's size, not by scale.count as in behaviour(), so a band past
  // the count still gives its stored value.
  const float v = band < CDP_GAUGE_SCALE_PTS ? g.scale.val[band] : INVALID;
  return g.valid && std::isfinite(v) ? v : INVALID;
}

// ---- the engine values ----

void upd_peaks(cdp_pa32_data* d) {
  cdp_engn_item* it = d->items;
  // The search for the hottest cylinder takes a plain float array, so the raw values are copied
  // out of the items.
  float raw[CDP_PA32_ITEMS];
  for (uint32_t i = 0; i < CDP_PA32_ITEMS; ++i) raw[i] = it[i].raw;
  const uint8_t hot_egt = cdp_gauge_get_max_idx(raw, CDP_PA32_I_EGT1, CDP_GAUGE_CYLS);
  const uint8_t hot_cht = cdp_gauge_get_max_idx(raw, CDP_PA32_I_CHT1, CDP_GAUGE_CYLS);
  // In automatic mode both selections follow the hottest cylinder; in lean assist only the CHT one
  // does. In manual mode neither branch runs, which keeps the cylinder chosen by
  // CDP_ENGN_OP_CYL_NEXT.
  if (d->assist == CDP_PA32_AUTO) {
    d->egt.bars.sel = NO_CYL;
    d->sel_egt = hot_egt, d->sel_cht = hot_cht;
  } else if (d->assist == CDP_PA32_ASSIST) {
    cdp_gauge_lean_apply(&d->lean, &d->egt);
    cdp_gauge_multi_lean_updt(&d->lean, &d->l_egt);
    const uint8_t c = d->lean.show;
    it[CDP_PA32_I_PEAK].raw = INVALID;
    // The peak difference stays invalid while the assist names no cylinder in range, or that
    // cylinder lacks a reading or a recorded peak.
    if (c < CDP_GAUGE_CYLS && valid(it[CDP_PA32_I_EGT1 + c].raw) && valid(d->lean.peak[c])) {
      // The difference is held between -500 and 0 degrees C, then scaled to Fahrenheit degrees
      // without the 32 offset, being a difference. A peak of 800 and a reading of 760 give -40,
      // shown as -72; a reading of 805 gives 0.
      const float dp = std::fmax(std::fmin(it[CDP_PA32_I_EGT1 + c].raw - d->lean.peak[c], 0.0f), PEAK_FLOOR_C);
      it[CDP_PA32_I_PEAK].raw = dp * 1.8f;
    }
    d->sel_cht = hot_cht;
  }
}

void upd_data(cdp_pa32_data* d) {
  cdp_engn_item* it = d->items;
  // Clearing everything first matters for the peak difference, which is set only during lean
  // assist and would otherwise keep its last value afterwards.
  for (uint32_t i = 0; i < CDP_PA32_ITEMS; ++i) it[i].raw = INVALID;
  for (const input_row& r : INPUTS) it[r.item].raw = iop_zok_get_anlg_in_or_inv(r.input);
  // Bound again on each update, since another cylinder may have become the hottest.
  cdp_gauge_lin_bind_hottest(src(d, CDP_PA32_I_CHT1), CDP_GAUGE_CYLS, &d->s_cht);
  float v = 0;
  // v goes by address because C++ leaves the order of evaluating arguments open: passed by value,
  // it could be copied before the getter had filled it.
  it[CDP_PA32_I_LQTY].raw = got(iop_eis_get_left_fuel_qty(&v), &v);
  it[CDP_PA32_I_RQTY].raw = got(iop_eis_get_right_fuel_qty(&v), &v);
  it[CDP_PA32_I_FF].raw = got(iop_eis_get_eng1_fflow(&v), &v);
  it[CDP_PA32_I_REM].raw = checked(fuel_get_rmng());
  it[CDP_PA32_I_USED].raw = checked(iop_eis_get_fuel_used_fwd());
  const int32_t e = fuel_calc_endurance();
  // A negative or INT_MAX result is kept out of the moving average, and the endurance computed
  // last stays in place.
  if (e >= 0 && e != INT_MAX)
    d->endurance = static_cast<int32_t>(cdp_pg_engn_mov_avg(d->endur_hist, CDP_PA32_ENDUR_N, static_cast<uint32_t>(e)));
  d->endur.value = d->endurance;
  const float range = fuel_calc_range();
  // Unlike INVALID, -1 is finite, so round_item treats it as a reading.
  it[CDP_PA32_I_RANGE].raw = valid(range) ? range : -1.0f;
  upd_peaks(d);
  // Rounding comes last so that the peak difference just computed by upd_peaks is rounded in the
  // same update.
  for (cdp_engn_item& i : d->items) round_item(i);
}

// Below 500 RPM the bands that would alarm on a stopped engine are neutral.
void upd_inhibit(cdp_pa32_data* d) {
  const float rpm = d->items[CDP_PA32_I_RPM].shown;
  // An invalid engine speed does not count as stopped, so losing the tachometer leaves the alarm
  // bands active.
  const bool stopped = valid(rpm) && rpm < STOPPED_RPM;
  // The configured behaviour is fetched again on each update, which brings it back as soon as the
  // engine runs.
  const uint8_t map_b = stopped ? NEUTRAL : behaviour(0, 1);
  const uint8_t op_b = stopped ? NEUTRAL : behaviour(5, 0);
  const uint8_t ess_b = stopped ? NEUTRAL : behaviour(16, 0);
  d->map.dial.rngs[1].zone = d->s_map.dial.rngs[1].zone = map_b;
  d->op.dial.rngs[0].zone = d->s_op.rngs[0].zone = d->y_box[2].rngs[0].zone = op_b;
  d->ess.rngs[0].zone = d->b_ess.rngs[0].zone = ess_b;
}

// The standby alternator's alert: the strip in the engine indication task keeps the time the
// standby current rose above GAUGE7's band value 0 in item 9110 (written only when it changes);
// both forms show the alert colours once the configured delay has passed since then.
void upd_stby(cdp_pa32_data* d, uint32_t task) {
  uint32_t t = d->stby_timer;
  // Read into a local so that a failed read leaves the last known start time alone. This is how
  // the full page, which never writes the item, learns of the strip's timing.
  if (REG_read_or_assert(CDP_PA32_TAG_STBY, &t, sizeof t) >= 0) d->stby_timer = t;
  if (task == CDP_ENGN_STRIP_TASK) {
    const float cur = d->items[CDP_PA32_I_STBY].shown, lim = band_value(7, 0);
    const bool above = valid(cur) && valid(lim) && cur > lim;
    // The start is taken only from zero, so a current that stays above the limit keeps its first
    // time and the delay can run out.
    if (above && d->stby_timer == 0) {
      const uint32_t now = tsk_usr_get_timer();
      d->stby_timer = now ? now : 1;   // 0 means no start
    } else if (!above) {
      // One update at or below the limit, or with either value invalid, ends the timing; the next
      // rise waits the full delay again.
      d->stby_timer = 0;
    }
    if (!d->stby_written_ok || d->stby_written != d->stby_timer) {
      if (REG_write_or_assert(CDP_PA32_TAG_STBY, &d->stby_timer, sizeof d->stby_timer) >= 0) {
        d->stby_written = d->stby_timer;
        d->stby_written_ok = 1;
      }
    }
  }
  const uint32_t delay = cdp_pg_engn_pa32_stby_delay_ms();
  // Unsigned subtraction gives the right age even when the counter has wrapped: a start at
  // 0xFFFFFF00 and a present time of 0x100 make 512.
  d->stby_alert = d->stby_timer != 0 && delay != NEVER && tsk_usr_get_timer() - d->stby_timer > delay;
  const uint8_t b = d->stby_alert ? behaviour(7, 1) : NEUTRAL;
  d->stby_alt.rngs[1].zone = d->b_stby.rngs[1].zone = b;
}

// The two boxes are laid out at the same place, so exactly one may be shown. An invalid current or
// limit selects MAIN ALT.
void choose_alt_box(cdp_pa32_data* d) {
  const float cur = d->b_stby.src[0] ? d->b_stby.src[0]->reading : INVALID;
  const float lim = band_value(7, 9);
  const bool stby = valid(cur) && valid(lim) && cur > lim;
  d->flags[CDP_PA32_F_STBY] = stby ? 3 : 0;
  d->flags[CDP_PA32_F_MAIN] = stby ? 0 : 3;
}

// ---- drawing ----

void fill(cdp_ctx* ctx, uint32_t colour) {
  static const cdp_cnvs_item ITEM = {nullptr, nullptr};
  const cdp_engn_fill f = {colour};
  const cdp_cnvs_cmd cmds[] = {{CDP_ENGN_CNVS_FILL, 0, 0, &f}};
  const cdp_cnvs_cmd_list bg = {cmds, 1, cdp_engn_cnvs_cbs, CDP_CNVS_OPS, 1};
  cdp_cnvs_draw_cmd_list(ctx, &bg, &ITEM, -1);
}

void text_at(float x, float y, const char* t, float fy) {
  const gdi_text_plc plc = {x, y, CDP_PA32_LBL_FONT, CDP_PA32_LBL_H, 0, WHITE, 0.5f, fy, 0};
  gdi_draw_text_pxl(&plc, t);
}

void run(cdp_ctx* ctx, cdp_pa32_data* d, const cdp_engn_list& l) { cdp_engn_list_run(ctx, &l, d->flags, CDP_PA32_FLAGS); }

void draw(cdp_ctx* ctx, cdp_pa32_data* d) {
  if (d->full_page) {
    fill(ctx, BLACK);
    gdi_draw_titled_frame("TEMPERATURE", 510, 20, 500, 300);
    gdi_draw_titled_frame("ELECTRICAL", 510, 355, 500, 175);
    gdi_draw_titled_frame("FUEL CALC", 510, 565, 240, 110);
    text_at(CDP_PA32_ENDUR_LBL_X, CDP_PA32_ENDUR_LBL_Y, "ENDUR", 1.0f);
    run(ctx, d, d->full);
    // Drawn after the list so that the oil dials' background cannot cover the word.
    text_at(CDP_PA32_OIL_X, CDP_PA32_OIL_Y, "OIL", 1.0f);
    return;
  }
  fill(ctx, BLACK);
  gdi_draw_line(151, 0, 151, 686, 1, WHITE);
  run(ctx, d, d->common);
  // The lean view goes without the boxes: its CHT bars span y 550 to 650, while the first box
  // starts at 624.
  if (d->page_mode == cdp_ENGN_PG_MODE_LEAN) {
    run(ctx, d, d->lean_view);
  } else if (d->page_mode == cdp_ENGN_PG_MODE_FUEL) {
    run(ctx, d, d->sys);
    gdi_draw_line(5, 401, 30, 401, 1, WHITE);
    gdi_draw_line(115, 401, 146, 401, 1, WHITE);
    text_at(72, 407, "FUEL CALC", 0.5f);
    run(ctx, d, d->boxes);
  } else {
    // Any mode value other than lean or fuel, including one from the stored setting, ends up here.
    run(ctx, d, d->engine);
    run(ctx, d, d->boxes);
  }
}

// ---- events ----

void lean_reset(cdp_pa32_data* d) {
  for (auto& pk : d->egt.bars.peak) pk = nullptr;
  for (auto& pk : d->l_egt.peak) pk = nullptr;
  cdp_eis_lean_assist_updt(&d->lean, 1);
  d->lean.cyls = CDP_GAUGE_CYLS;
  // The assist keeps pointers into the items, so it sees each update's unrounded temperatures.
  // They are set after the reset call and stay good only while the page data stays where it is.
  for (uint32_t c = 0; c < CDP_GAUGE_CYLS; ++c) d->lean.temp[c] = &d->items[CDP_PA32_I_EGT1 + c].raw;
  d->lean.fflow = &d->items[CDP_PA32_I_FF].raw;
}

void lean_toggle(cdp_pa32_data* d) {
  // Reset in both directions, so a new assist run never starts from the peaks of an earlier one.
  lean_reset(d);
  if (d->assist == CDP_PA32_ASSIST) {
    d->assist = CDP_PA32_AUTO;
    d->flags[CDP_PA32_F_PEAK] = 0;
    // Leaving the assist puts the cylinder numbers 1 to 6 back as the bars' captions, in their
    // normal size.
    for (cdp_gauge_txt* nums : {d->egt.bars.nums, d->l_egt.nums})
      for (uint32_t c = 0; c < CDP_GAUGE_CYLS; ++c) {
        const char t[2] = {static_cast<char>('1' + c), 0};
        cdp_gauge_copy_text(nums[c].text, sizeof nums[c].text, t);
        nums[c].size = 9;
      }
    return;
  }
  d->assist = CDP_PA32_ASSIST;
  d->flags[CDP_PA32_F_PEAK] = 3;
}

void set_row(cdp_page_inst* p, uint8_t row, uint8_t state) {
  if (!p->skey_rows || row >= p->skey_row_cnt) return;
  static_cast<cdp_skey_row*>(const_cast<void*>(p->skey_rows))[row].state = state;
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cdp_pa32_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cdp_pa32_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->arfrm = cdp_engn_arfrm();
  d->is_turbo = d->arfrm == 9 || d->arfrm == 11;
  // One handler serves both forms; the task it runs in decides which one this instance is.
  d->full_page = ctx->task_id == CDP_ENGN_MFD_TASK;
  if (d->full_page) {
    SYS_set_engn_pg_full(1);
    cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CDP_ENGN_FULL_W, CDP_ENGN_FULL_H, CDP_WND_CMP);
    cdp_skey_init_page(ctx, OWN_SKEYS, 4, CDP_ENGN_SKEY_LVL, 1);
    // The turbocharged models show TIT in place of the EGT bars, so ASSIST cannot be selected;
    // skey() refuses it as well.
    if (d->is_turbo) set_row(p, CDP_PA32_ROW_ASSIST, NOT_SELECTABLE);
    ctx->app_flag = 0;
  } else {
    cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CDP_ENGN_STRIP_W, CDP_ENGN_STRIP_H, CDP_WND_CMP);
  }
  const int32_t e = fuel_calc_endurance();
  // Filling the whole history with the present endurance lets the average start there instead of
  // climbing from zero.
  for (uint32_t& h : d->endur_hist) h = e >= 0 && e != INT_MAX ? static_cast<uint32_t>(e) : 0;
  d->endurance = INT_MAX;
  lean_reset(d);
  // The layout reads is_turbo to choose between the EGT and TIT gauges, so it has to be set by
  // now. It also fills the lists that are run below.
  cdp_pg_engn_pa32_lay(ctx, d);
  d->stby_timer = 0;
  // Only the strip clears the stored start time, so that one left from before this opening is not
  // taken for a running alert.
  if (ctx->task_id == CDP_ENGN_STRIP_TASK &&
      REG_write_or_assert(CDP_PA32_TAG_STBY, &d->stby_timer, sizeof d->stby_timer) >= 0)
    d->stby_written_ok = 1;
  d->page_mode = usr_set_get_2022();
  for (const cdp_engn_list* l : {&d->full, &d->common, &d->engine, &d->boxes, &d->lean_view, &d->sys}) run(ctx, d, *l);
  p->fld_sel = NO_FIELD;
  cdp_main_set_page_tick(ctx, p, CDP_PA32_TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// The handler treats a draw like an update, so this also reads all values afresh.
void redraw_first(cdp_ctx* ctx) {
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Returning early, for an unknown row or ASSIST on a turbocharged model, leaves the press not
// marked as handled.
void skey(cdp_ctx* ctx, cdp_pa32_data* d) {
  switch (ctx->msg->data[0]) {
    case CDP_PA32_ROW_ASSIST:
      if (d->is_turbo) return;
      lean_toggle(d);
      break;
    // Changing the fuel on board also restarts the used count, so that it is counted from the new
    // amount.
    case CDP_PA32_ROW_DEC: fuel_on_board_dec(); fuel_rst_used(); break;
    case CDP_PA32_ROW_INC: fuel_on_board_inc(); fuel_rst_used(); break;
    case CDP_PA32_ROW_RST: fuel_rst_used(); fuel_set_full(); break;
    default: return;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" uint32_t cdp_pg_engn_pa32_stby_delay_ms(void) {
  // The maximum of record 18's scale holds the delay in seconds: 4.6 rounds to 5 and gives 5000.
  // An unusable record or a value out of range gives NEVER, which upd_stby takes as no alert at
  // all.
  const cdp_engn_gauge g = gauge_rec(18);
  const float m = g.scale.max;
  if (!g.valid || !std::isfinite(m) || m < 0 || m > float(CDP_PA32_STBY_MAX_S)) return NEVER;
  return static_cast<uint32_t>(std::lround(m)) * 1000u;
}

extern "C" cdp_pa32_data* cdp_pg_engn_pa32_data(const cdp_page_inst* page) { return data_of(page); }

extern "C" void cdp_pg_engn_afrm8_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  // Handled before the data lookup because opening is what allocates the data. Any other operation
  // is dropped while there is none, for instance after a failed allocation.
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cdp_pa32_data* d = data_of(ctx->cur);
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
      // The order matters: upd_inhibit and upd_stby use the rounded values from upd_data, and draw
      // needs the zones and flags set by all the steps before it.
      upd_data(d);
      upd_inhibit(d);
      upd_stby(d, ctx->task_id);
      choose_alt_box(d);
      draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_ENGN_OP_FLASH_ON:
    case CDP_ENGN_OP_FLASH_OFF:
      {
        // A flash redraws with the values already held. The inner braces end this object's life
        // straight after the draw.
        const cdp_engn_as_update as_update(ctx);
        draw(ctx, d);
      }
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_ENGN_OP_CYL_NEXT:
      if (d->assist != CDP_PA32_ASSIST) {
        d->assist = CDP_PA32_MANUAL;
        // Steps on from the EGT selection, wrapping from index 5 to 0, and moves the CHT selection
        // to the same cylinder.
        d->sel_egt = d->sel_cht = static_cast<uint8_t>((d->sel_egt + 1) % CDP_GAUGE_CYLS);
      }
      redraw_first(ctx);
      break;
    case CDP_ENGN_OP_ASSIST:
      lean_toggle(d);
      redraw_first(ctx);
      break;
    case CDP_ENGN_OP_PRVW_ON: d->preview = 1; break;
    case CDP_ENGN_OP_PRVW_OFF: d->preview = 0; break;
    case CDP_ENGN_OP_PAGE_MODE:
      d->assist = CDP_PA32_AUTO;
      d->flags[CDP_PA32_F_PEAK] = 0;
      d->page_mode = ctx->msg->data[0];
      // Stored as a user setting, from which open() takes the view the next time.
      usr_set_put_2022(d->page_mode);
      redraw_first(ctx);
      break;
    case CDP_OP_SKEY_PRESS: skey(ctx, d); break;
    default: break;
  }
}
