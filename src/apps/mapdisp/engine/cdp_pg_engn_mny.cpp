// The Mooney M20M, M20R and M20TN engine page (airframes 15, 16 and 25): open and close in both
// forms, the engine values read each update with the smoothed battery current, fuel flow and
// range, the battery selection's titles, lean assist on the cylinders or the TIT, the exceedance
// monitor that tells task 14 once per excursion, the strip's three views and the softkeys.
#include <climits>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "cdp_cnvs_draw.h"
#include "cdp_cnvs_utl.h"
#include "cdp_engn_cnvs.h"
#include "cdp_gauge_multi.h"
#include "cdp_pg_engn_mny_page.h"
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
#include "sys_usr.h"
#include "tsk_usr.h"
#include "usr_prof.h"
#include "utl_iir_fltr.h"

namespace {

// A finite sentinel, so std::isfinite alone lets it through; valid() also compares against this
// exact value, and invalid readings must be set to this constant rather than to a nearby number.
constexpr float INVALID = 9.9e24f;
constexpr uint32_t WHITE = 0xFFFFFFFFu, BLACK = 0xFF000000u;
constexpr float HYST_PCT = 40, PEAK_FLOOR_C = -500;
constexpr uint8_t NO_FIELD = 255, NO_CYL = 255, STATE_RUN = 1;

enum : uint32_t {
  IN_BATT_AMPS_1 = 3, IN_BATT_VOLTS_1 = 4, IN_CHT_1 = 8, IN_EGT_1 = 14, IN_FUEL_PRESS = 22, IN_MAP = 24, IN_OP = 28,
  IN_OT = 29, IN_TACH = 30, IN_TIT_1 = 31, IN_RUDDER_TRIM = 103, IN_ELEV_TRIM = 104, IN_FLAPS = 105,
};

struct input_row {
  uint8_t item;
  uint16_t input;
};
// Pairs an index into items with an analogue input. The CHT and EGT names are the first of six
// consecutive inputs, so cylinder 3's CHT is IN_CHT_1 + 2 = 10 and goes to item 17. Items without
// a row are filled from other sources in upd_data.
constexpr input_row INPUTS[] = {
    {0, IN_MAP},        {1, IN_TACH},       {15, IN_CHT_1},     {16, IN_CHT_1 + 1}, {17, IN_CHT_1 + 2},
    {18, IN_CHT_1 + 3}, {19, IN_CHT_1 + 4}, {20, IN_CHT_1 + 5}, {7, IN_OT},         {6, IN_OP},
    {21, IN_BATT_AMPS_1}, {22, IN_BATT_VOLTS_1}, {9, IN_EGT_1}, {10, IN_EGT_1 + 1}, {11, IN_EGT_1 + 2},
    {12, IN_EGT_1 + 3}, {13, IN_EGT_1 + 4}, {14, IN_EGT_1 + 5}, {4, IN_FUEL_PRESS}, {8, IN_TIT_1},
};
// The array takes its size from its rows, so this stops the build when a row is added or lost
// without the count being revised. It does not notice two rows naming the same item.
static_assert(sizeof INPUTS / sizeof INPUTS[0] == 20);

const cdp_skey_row OWN_SKEYS[4] = {
    {2112, 0, CDP_SKEY_KIND_SEL, 0, 5, 0xFF, CDP_ENGN_SKEY_LVL, 0xFF, 0},     // LEAN
    {2116, 0, CDP_SKEY_KIND_PLAIN, 0, 10, 0xFF, CDP_ENGN_SKEY_LVL, 0xFF, 0},  // DEC FUEL
    {2117, 0, CDP_SKEY_KIND_PLAIN, 0, 11, 0xFF, CDP_ENGN_SKEY_LVL, 0xFF, 0},  // INC FUEL
    {2118, 0, CDP_SKEY_KIND_PLAIN, 0, 12, 0xFF, CDP_ENGN_SKEY_LVL, 0xFF, 0},  // RST FUEL
};

cdp_mny_data* data_of(const cdp_page_inst* p) { return p ? static_cast<cdp_mny_data*>(p->data) : nullptr; }
bool valid(float v) { return std::isfinite(v) && v != INVALID; }
// A reading kept only where valid.
float checked(float v) { return valid(v) ? v : INVALID; }
// A getter's value, read through its pointer only once the getter has written it.
float got(bool ok, const float* v) { return ok ? checked(*v) : INVALID; }

// Derives the displayed value from raw. An invalid raw also wipes shown, so the first good reading
// afterwards is rounded afresh instead of being held near an old value by the hysteresis.
void round_item(cdp_engn_item& it) {
  if (!valid(it.raw)) {
    it.shown = INVALID;
  } else if (!valid(it.shown) || !(it.step > 0)) {
    // Rounds to the nearest step, halves upward: with step 5, 12.4 gives floor(2.48 + 0.5) * 5 =
    // 10 and 12.5 gives 15. A step of zero or less passes raw through unrounded.
    it.shown = it.step > 0 ? std::floor(it.raw / it.step + 0.5f) * it.step : it.raw;
  } else {
    it.shown = utl_round_hyst(it.raw, it.shown, HYST_PCT, it.step);
  }
}

// The filter works on integers, so scale sets the resolution kept: at 100, 12.34 goes in as about
// 1234 and the result is divided back. An invalid or unconvertible value is returned as it came
// and does not step the filter, which keeps its state for the next good reading.
float smooth(utl_iir_fltr_type* f, float v, float scale) {
  int32_t in = 0;
  if (!valid(v) || !cdp_syn_scale_to_int(scale, v, &in)) return v;
  return static_cast<float>(utl_iir_fltr_step(f, in)) / scale;
}

// Views an item in place as a gauge source, without a copy. The cast holds only while the start of
// cdp_engn_item matches cdp_gauge_val_src, so a change to either layout must be made in both.
const cdp_gauge_val_src* src(cdp_mny_data* d, uint32_t item) {
  return reinterpret_cast<const cdp_gauge_val_src*>(&d->items[item]);
}

// ---- the engine values ----

void titles(cdp_mny_data* d) {
  uint8_t b1 = 0;
  // A failed read counts the same as a low input: both select the battery 2 titles.
  d->batt1 = iohub_dscrt_data_get_in(CDP_MNY_DSCRT_BATT1, &b1) && b1 ? 1 : 0;
  const char* v = d->batt1 ? "VOLTS1" : "VOLTS2";
  const char* a = d->batt1 ? "BAT1 AMPS" : "BAT2 AMPS";
  for (cdp_gauge_tri* g : {&d->volts, &d->s_volts}) cdp_gauge_copy_text(g->titles[0].text, sizeof g->titles[0].text, v);
  for (cdp_gauge_tri* g : {&d->amps, &d->s_amps}) cdp_gauge_copy_text(g->titles[0].text, sizeof g->titles[0].text, a);
}

// Works on raw values, so it must follow the reads in upd_data and precede the rounding, which
// also covers the PEAK item written here. In manual mode neither branch runs and the cylinders
// picked by CDP_ENGN_OP_CYL_NEXT stand.
void upd_peaks(cdp_mny_data* d) {
  cdp_engn_item* it = d->items;
  // The maximum search takes a plain float array with a first index and a count, while the
  // readings sit inside larger structs, hence the copy.
  float raw[CDP_MNY_ITEMS];
  for (uint32_t i = 0; i < CDP_MNY_ITEMS; ++i) raw[i] = it[i].raw;
  const uint8_t n = d->num_cyl;
  const uint8_t hot_egt = cdp_gauge_get_max_idx(raw, CDP_MNY_I_EGT1, n);
  const uint8_t hot_cht = cdp_gauge_get_max_idx(raw, CDP_MNY_I_CHT1, n);
  if (d->assist == CDP_MNY_AUTO) {
    d->egt.bars.sel = NO_CYL;
    d->sel_egt = hot_egt, d->sel_cht = hot_cht;
  } else if (d->assist == CDP_MNY_ASSIST) {
    float delta = INVALID;
    if (!d->has_tit) {
      cdp_gauge_lean_apply(&d->lean, &d->egt);
      cdp_gauge_multi_lean_updt(&d->lean, &d->l_egt);
      const uint8_t c = d->lean.show;
      // The index is tested before it is used, so a show value outside the fitted cylinders leaves
      // delta invalid instead of reading past the EGT items.
      if (c < n && valid(it[CDP_MNY_I_EGT1 + c].raw) && valid(d->lean.peak[c]))
        delta = it[CDP_MNY_I_EGT1 + c].raw - d->lean.peak[c];
    } else {
      cdp_gauge_lean_apply(&d->lean, &d->tit);
      d->sel_egt = hot_egt;
      if (valid(it[CDP_MNY_I_TIT].raw) && valid(d->lean.peak[0])) delta = it[CDP_MNY_I_TIT].raw - d->lean.peak[0];
    }
    // Limits the difference to -500..0 and turns Celsius degrees into Fahrenheit degrees; being a
    // difference, it takes no offset of 32. A reading of 800 against a peak of 830 gives -30 * 1.8
    // = -54, and one above the peak gives 0.
    it[CDP_MNY_I_PEAK].raw = valid(delta) ? std::fmax(std::fmin(delta, 0.0f), PEAK_FLOOR_C) * 1.8f : INVALID;
    d->sel_cht = hot_cht;
  }
  // Keeps the index inside the CHT items for the pointer and label below; an out-of-range result
  // falls back to the first cylinder.
  if (d->sel_cht >= n) d->sel_cht = 0;
  // The strip's CHT bar shows the selected cylinder with its number.
  cdp_gauge_lin& bar = d->s_cht;
  // Pointers are moved rather than values copied, so the bar follows the chosen item by itself.
  // Page data starts zeroed, and a bar whose first pointer is still null is left unbound.
  if (bar.pos[0]) {
    const cdp_gauge_val_src* s = src(d, CDP_MNY_I_CHT1 + d->sel_cht);
    bar.pos[0] = &s->pos, bar.reading[0] = &s->reading, bar.rdouts[0].value = &s->reading;
  }
  snprintf(bar.ptrs[0].text, sizeof bar.ptrs[0].text, "%d", d->sel_cht + 1);
  if (!d->has_tit) cdp_gauge_lin_bind_hottest(src(d, CDP_MNY_I_EGT1), n, &d->s_egt);
}

void upd_data(cdp_mny_data* d) {
  cdp_engn_item* it = d->items;
  // Clearing first keeps last update's readings from surviving. The PEAK item depends on it: it is
  // written only during lean assist and otherwise stays invalid.
  for (uint32_t i = 0; i < CDP_MNY_ITEMS; ++i) it[i].raw = INVALID;
  for (const input_row& r : INPUTS) it[r.item].raw = iop_zok_get_anlg_in_or_inv(r.input);
  it[CDP_MNY_I_AMPS].raw = smooth(&d->f_amps, it[CDP_MNY_I_AMPS].raw, 100);
  float v = 0;
  it[CDP_MNY_I_LQTY].raw = got(iop_eis_get_left_fuel_qty(&v), &v);
  it[CDP_MNY_I_RQTY].raw = got(iop_eis_get_right_fuel_qty(&v), &v);
  it[CDP_MNY_I_REM].raw = checked(fuel_get_rmng());
  it[CDP_MNY_I_USED].raw = checked(iop_eis_get_fuel_used_fwd());
  // A negative or INT_MAX endurance is not averaged in: the history is left alone and the last
  // average stays on display.
  const int32_t e = fuel_calc_endurance();
  if (e >= 0 && e != INT_MAX)
    d->endurance = static_cast<int32_t>(cdp_pg_engn_mov_avg(d->endur_hist, CDP_MNY_ENDUR_N, static_cast<uint32_t>(e)));
  d->endur.value = d->endurance;
  const float range = fuel_calc_range();
  it[CDP_MNY_I_RANGE].raw = valid(range) ? smooth(&d->f_range, range, 100) : -1.0f;
  d->hours.reading = fuel_get_cnfg_rate();
  it[CDP_MNY_I_RUDDER].raw = got(iop_zok_get_cal_anlg_in(IN_RUDDER_TRIM, &v), &v);
  it[CDP_MNY_I_ELEV].raw = got(iop_zok_get_cal_anlg_in(IN_ELEV_TRIM, &v), &v);
  d->flaps = got(iop_zok_get_cal_anlg_in(IN_FLAPS, &v), &v);
  d->flap.value = d->s_flap.value = d->flaps;
  titles(d);
  // The order matters: lean.fflow points at this item, so during upd_peaks it holds the unsmoothed
  // flow, and only afterwards is it replaced by the filtered one for display.
  it[CDP_MNY_I_FF].raw = got(iop_eis_get_eng1_fflow(&v), &v);
  upd_peaks(d);
  it[CDP_MNY_I_FF].raw = smooth(&d->f_ff, it[CDP_MNY_I_FF].raw, 100000);
  for (cdp_engn_item& i : d->items) round_item(i);
  // An unknown range (-1 m) is no reading: rounded to its one-mile step it read "-0". Kept below 0
  // it lies outside the boxes' readout range, which show their invalid dashes.
  cdp_engn_item& range_item = it[CDP_MNY_I_RANGE];
  if (valid(range_item.raw) && range_item.raw < 0) range_item.shown = range_item.raw;
}

// An indication entering its exceedance zone is told to task 14 once, while the system runs and
// the page shows a view other than ENGINE; a message that cannot be queued at once is dropped.
// The kernel copies a whole message of the receiver's size: the code and a zero word lead a
// zeroed display message.
void exceed(cdp_mny_data* d) {
  // The monitor runs before the tests below, so an excursion that begins while the message is held
  // back is used up and is not told later when the view changes.
  const bool entered = cdp_eis_exceed_mon(d->exceed, d->exceed_cnt);
  if (!entered || SYS_get_state() != STATE_RUN || d->page_mode == cdp_ENGN_PG_MODE_DFLT) return;
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_MNY_OP_EXCEED;
  // Only a send that returns 0 is counted, so exceed_sent leaves out dropped messages.
  if (tsk_usr_send_msg(CDP_MNY_EXCEED_TASK, &m, 0, 1) == 0) ++d->exceed_sent;
}

// ---- drawing ----

void fill(cdp_ctx* ctx, uint32_t colour) {
  static const cdp_cnvs_item ITEM = {nullptr, nullptr};
  const cdp_engn_fill f = {colour};
  const cdp_cnvs_cmd cmds[] = {{CDP_ENGN_CNVS_FILL, 0, 0, &f}};
  const cdp_cnvs_cmd_list bg = {cmds, 1, cdp_engn_cnvs_cbs, CDP_CNVS_OPS, 1};
  cdp_cnvs_draw_cmd_list(ctx, &bg, &ITEM, -1);
}

void centred(float x, float y, const char* t) {
  const gdi_text_plc plc = {x, y, 2, 12, 0, WHITE, 0.5f, 0.5f, 0};
  gdi_draw_text_pxl(&plc, t);
}

void run(cdp_ctx* ctx, cdp_mny_data* d, const cdp_engn_list& l) { cdp_engn_list_run(ctx, &l, d->flags, CDP_MNY_FLAGS); }

void draw(cdp_ctx* ctx, cdp_mny_data* d) {
  if (d->full_page) {
    fill(ctx, BLACK);
    static const char* const TITLES[CDP_MNY_FRAMES] = {"TEMPERATURE", "ELECTRICAL", "FUEL CALC", "ENGINE HOURS"};
    for (uint32_t i = 0; i < CDP_MNY_FRAMES; ++i) {
      const cdp_mny_frame& f = d->frames[i];
      gdi_draw_titled_frame(TITLES[i], f.x, f.y, f.w, f.h);
    }
    run(ctx, d, d->full);
    const gdi_text_plc plc = {CDP_MNY_ENDUR_LBL_X, d->endur_lbl_y, CDP_MNY_LBL_FONT, CDP_MNY_LBL_H, 0, WHITE, 0, 1, 0};
    gdi_draw_text_pxl(&plc, "ENDURANCE");
    centred(117.5f, 277.25f, "OIL");
    if (d->is_m20m) centred(352.5f, 277.25f, "FUEL");
    return;
  }
  fill(ctx, BLACK);
  run(ctx, d, d->common);
  // The lean view leaves out the shared list, which the other two views draw at positions set by
  // cdp_pg_engn_mny_place_shared for the current mode. A mode that is neither LEAN nor FUEL gets
  // the engine view.
  if (d->page_mode == cdp_ENGN_PG_MODE_LEAN) {
    run(ctx, d, d->lean_view);
  } else if (d->page_mode == cdp_ENGN_PG_MODE_FUEL) {
    run(ctx, d, d->sys);
    run(ctx, d, d->shared);
    const float y = d->is_m20m ? 491.0f : 441.0f;
    gdi_draw_line(10, y, 140, y, 1, WHITE);
    centred(75, y - 8, "FUEL CALC");
  } else {
    run(ctx, d, d->engine);
    run(ctx, d, d->shared);
  }
}

// ---- events ----

void lean_reset(cdp_mny_data* d) {
  for (auto& pk : d->egt.bars.peak) pk = nullptr;
  for (auto& pk : d->tit.bars.peak) pk = nullptr;
  for (auto& pk : d->l_egt.peak) pk = nullptr;
  // The count and the pointers are written after this reset call, so they stand whatever it
  // clears. They point into the page data, which must therefore stay at one address while the page
  // is open.
  cdp_eis_lean_assist_updt(&d->lean, 1);
  if (d->has_tit) {
    d->lean.cyls = 1;
    d->lean.temp[0] = &d->items[CDP_MNY_I_TIT].raw;
  } else {
    d->lean.cyls = d->num_cyl;
    for (uint32_t c = 0; c < CDP_GAUGE_CYLS; ++c) d->lean.temp[c] = &d->items[CDP_MNY_I_EGT1 + c].raw;
  }
  d->lean.fflow = &d->items[CDP_MNY_I_FF].raw;
}

// Labels the fitted cylinders from 1 and blanks the rest: with n = 4, the fifth and later entries
// get the empty text left in t.
void number(cdp_gauge_txt* nums, uint8_t n) {
  for (uint32_t c = 0; c < CDP_GAUGE_CYLS; ++c) {
    char t[4] = {};
    if (c < n) snprintf(t, sizeof t, "%u", static_cast<unsigned>(c + 1));
    cdp_gauge_copy_text(nums[c].text, sizeof nums[c].text, t);
    nums[c].size = 9;
  }
}

// Peaks are reset in both directions, so each start of lean assist begins with none remembered.
// Assist can start from automatic or manual, but leaving it leads to automatic.
void lean_toggle(cdp_mny_data* d) {
  lean_reset(d);
  if (d->assist == CDP_MNY_ASSIST) {
    d->assist = CDP_MNY_AUTO;
    d->flags[CDP_MNY_F_PEAK] = d->flags[CDP_MNY_F_S_PEAK] = 0;
    number(d->egt.bars.nums, d->num_cyl);
    number(d->l_egt.nums, d->num_cyl);
    d->tit.bars.nums[0].text[0] = 0;
    d->tit.bars.sel = NO_CYL;
    return;
  }
  d->assist = CDP_MNY_ASSIST;
  d->flags[CDP_MNY_F_PEAK] = d->flags[CDP_MNY_F_S_PEAK] = 3;
}

// The result is between 1 and CDP_GAUGE_CYLS; a missing configuration or a count outside that
// range gives the maximum. The cylinder loops and the modulo in the handler rely on this.
uint8_t num_cyl() {
  if (!iop_arfrm_cnfg) return CDP_GAUGE_CYLS;
  const uint8_t n = iop_arfrm_cnfg[25];
  return n >= 1 && n <= CDP_GAUGE_CYLS ? n : uint8_t(CDP_GAUGE_CYLS);
}

// Starts each filter at the present reading so that the display does not creep up from 0. The
// factors must equal those passed to smooth in upd_data: 12.5 A is seeded as 1250 because amps are
// filtered at 100.
void filters(cdp_mny_data* d) {
  float v = 0;
  const float amps = iop_zok_get_anlg_in_or_inv(IN_BATT_AMPS_1);
  utl_iir_fltr_init(&d->f_amps, valid(amps) ? amps * 100 : 0, 1.0f, 0.125f);
  utl_iir_fltr_init(&d->f_ff, iop_eis_get_eng1_fflow(&v) && valid(v) ? v * 100000 : 0, 1.0f, 0.125f);
  const float r = fuel_calc_range();
  utl_iir_fltr_init(&d->f_range, valid(r) ? r * 100 : 0, 1.0f, 0.125f);
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cdp_mny_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cdp_mny_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->arfrm = cdp_engn_arfrm();
  d->has_tit = d->arfrm != CDP_MNY_M20R;
  d->is_m20m = d->arfrm == CDP_MNY_M20M;
  d->full_page = ctx->task_id == CDP_ENGN_MFD_TASK;
  if (d->full_page) {
    SYS_set_engn_pg_full(1);
    cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CDP_ENGN_FULL_W, CDP_ENGN_FULL_H, CDP_WND_CMP);
    cdp_skey_init_page(ctx, OWN_SKEYS, 4, CDP_ENGN_SKEY_LVL, 1);
    ctx->app_flag = 0;
  } else {
    cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CDP_MNY_STRIP_W, CDP_ENGN_FULL_H, CDP_WND_CMP);
  }
  const int32_t e = fuel_calc_endurance();
  // Filling the whole history with the present value makes the moving average start there instead
  // of being pulled down by zeros.
  for (uint32_t& h : d->endur_hist) h = e >= 0 && e != INT_MAX ? static_cast<uint32_t>(e) : 0;
  d->endurance = INT_MAX;
  // From here the order is fixed: lean_reset needs has_tit and the cylinder count, and the shared
  // gauges can be placed only once page_mode has been loaded.
  d->num_cyl = num_cyl();
  lean_reset(d);
  cdp_pg_engn_mny_lay(ctx, d);
  filters(d);
  d->page_mode = usr_set_get_2022();
  cdp_pg_engn_mny_place_shared(d);
  // Runs every list, including those of views not selected, while ctx still carries the open
  // message, so a later change of view meets lists that have already had it.
  for (const cdp_engn_list* l : {&d->full, &d->common, &d->engine, &d->shared, &d->lean_view, &d->sys}) run(ctx, d, *l);
  p->fld_sel = NO_FIELD;
  cdp_main_set_page_tick(ctx, p, CDP_MNY_TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// The queued draw comes back through the CDP_OP_DRAW case, which reads the values again, so a
// changed selection or mode is worked out before it is painted.
void redraw_first(cdp_ctx* ctx) {
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// No redraw is requested here, so the effect of a key appears with the next update. An unknown row
// returns early and leaves dspch_state untouched.
void skey(cdp_ctx* ctx, cdp_mny_data* d) {
  switch (ctx->msg->data[0]) {
    case CDP_MNY_ROW_LEAN: lean_toggle(d); break;
    case CDP_MNY_ROW_DEC: fuel_on_board_dec(); fuel_rst_used(); break;
    case CDP_MNY_ROW_INC: fuel_on_board_inc(); fuel_rst_used(); break;
    case CDP_MNY_ROW_RST: fuel_rst_used(); fuel_set_full(); break;
    default: return;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" cdp_mny_data* cdp_pg_engn_mny_data(const cdp_page_inst* page) { return data_of(page); }

extern "C" void cdp_pg_engn_afrm15_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cdp_mny_data* d = data_of(ctx->cur);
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
      // New values must be in place before the monitor and the drawing use them. A draw message
      // takes this path too, so each extra redraw also advances the filters and the endurance
      // average by one step.
      upd_data(d);
      exceed(d);
      draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_ENGN_OP_FLASH_ON:
    case CDP_ENGN_OP_FLASH_OFF:
      {
        // The braces end this object's life straight after the draw. Values are not read again
        // here, so flashing leaves the filters and the monitor alone.
        const cdp_engn_as_update as_update(ctx);
        draw(ctx, d);
      }
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_ENGN_OP_CYL_NEXT:
      if (d->assist != CDP_MNY_ASSIST && d->num_cyl > 0) {
        d->assist = CDP_MNY_MANUAL;
        // Steps on from the EGT cylinder and wraps: with six cylinders, index 5 gives (5 + 1) % 6
        // = 0. The CHT selection joins it, even if the hottest CHT was on another cylinder.
        d->sel_egt = d->sel_cht = static_cast<uint8_t>((d->sel_egt + 1) % d->num_cyl);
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
      d->assist = CDP_MNY_AUTO;
      d->flags[CDP_MNY_F_S_PEAK] = 0;
      d->page_mode = ctx->msg->data[0];
      cdp_pg_engn_mny_place_shared(d);
      // Stores the view so that the next open, which reads this setting back, starts in it.
      usr_set_put_2022(d->page_mode);
      redraw_first(ctx);
      break;
    case CDP_OP_SKEY_PRESS: skey(ctx, d); break;
    default: break;
  }
}
