// The gauge layouts of the experimental-airframe engine page: the strip's ENGINE view stacked
// from the rows the installation has, its LEAN and SYSTEM views, the lower-right column of trim
// and flaps gauges, and the full page with the positions that follow from the configured inputs
// (TIT or carburettor gauge, second battery current, trims and flaps).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "cdp_engn_lay.h"
#include "cdp_pg_engn_exp_page.h"
#include "iop_zok_intf.h"

namespace {

constexpr float INVALID = 9.9e24f;
// Size of one displayed unit in the unit the items hold: litres, pascals and litres per second.
// GPH is GAL / 3600, so 5 * GPH is a tick each 5 gallons per hour.
constexpr float GAL = 3.7854118f, INHG = 3386.3867f, GPH = 0.0010515033f, PSI = 6894.7593f;
constexpr float GAL_PER_L = 0.26417205f;

// These numbers repeat those of the page's own file, which reads the values; a change in one place
// has to be made in the other.
enum : uint32_t {
  IN_BATT_AMPS_2 = 86, IN_ELEV_TRIM = 104, IN_FLAPS = 105, IN_RUDDER_TRIM = 103, IN_AIL_TRIM = 112, IN_TIT_1 = 31,
  IN_CARB_TEMP = 118,
};
enum : uint16_t { U_MAP = 4, U_RPM = 5, U_DELTA = 9, U_TRIM = 10, U_PSI = 12, U_TEMP = 14, U_VOLT = 17, U_AMP = 18,
                  U_FUEL = 24, U_FF = 26, U_MPG = 28, U_RANGE = 31 };
// Row kinds of the stacking.
enum : uint32_t { KIND_DIAL = 1, KIND_BAR = 2, KIND_DOUBLE = 3, KIND_BOX = 4, KIND_GROUP4 = 7, KIND_GROUP = 9, KIND_SPACE = 10 };

using rec = cdp_engn_rec;
rec record(uint32_t n) { return cdp_engn_rec_get(n); }
const cdp_gauge_val_src* src_of(cdp_exp_data* d, uint32_t item, const rec& r) { return cdp_engn_src(d->items, item, &r); }
float range_of(const rec& r) { return r.scale.max - r.scale.min; }

// ---- builders ----

void dial(cdp_exp_data* d, cdp_gauge_dial& g, const char* title, uint32_t n, uint32_t item, uint16_t kind, float y,
          float major, float lbl_factor) {
  const rec r = record(n);
  cdp_gauge_dial_init(&g, title, &r.scale, 7, y, 128, 128);
  cdp_engn_dial_arc(&g, &r.scale, 165, 375);
  g.rdout_fmt.kind = kind;
  // A record without readout limits leaves the ones the gauge was initialised with.
  if (r.rdout.valid) cdp_gauge_dial_set_pt(r.rdout.min, r.rdout.max, &g);
  cdp_gauge_dial_bind_val(src_of(d, item, r), 1, &g);
  // The value is bound before this test, so a gauge without a valid record still has its source
  // but gets no ticks or labels, whose positions depend on the scale.
  if (!r.valid) return;
  cdp_gauge_draw_ticks(major, 0, -0.2f, &g);
  // lbl_factor scales the printed numbers: the RPM dial ticks each 500 and passes 0.01, so 2500 is
  // labelled 25.
  cdp_gauge_draw_scale_lbls(major, "%.0f", lbl_factor, 0, 9, &g);
}

void inset(cdp_exp_data* d, cdp_gauge_dial_inset& g, const char* title, uint32_t n, uint32_t item, uint16_t kind,
           float x, float y, float size, float start, float end, float major, float minor, float lbl_factor, float lbl_h) {
  const rec r = record(n);
  cdp_gauge_dial_init_inset(&g, title, &r.scale, x, y, size, size);
  cdp_engn_dial_arc(&g.dial, &r.scale, start, end);
  g.dial.rdout_fmt.kind = kind;
  if (r.rdout.valid) cdp_gauge_dial_set_pt(r.rdout.min, r.rdout.max, &g.dial);
  cdp_gauge_dial_bind_val(src_of(d, item, r), 1, &g.dial);
  if (!r.valid) return;
  // A major step of 0 stands for the whole range, which leaves ticks at the two ends of the scale
  // and none between.
  const float m = major > 0 ? major : range_of(r);
  cdp_gauge_draw_ticks(m, minor, -0.2f, &g.dial);
  // A label height of 0 leaves the labels out, as the oil pressure half does.
  if (lbl_h > 0) cdp_gauge_draw_scale_lbls(m, "%.0f", lbl_factor, 0, lbl_h, &g.dial);
  g.dial.rdout.y += 20;
}

void lin(cdp_exp_data* d, cdp_gauge_lin& g, const char* title, uint32_t n, uint32_t item, uint32_t vals, uint16_t kind,
         float x, float y, float w, float h, uint8_t vertical, float tick_step, float len) {
  const rec r = record(n);
  cdp_gauge_lin_init_ext(&g, title, &r.scale, x, y, w, h, vertical, vals == 2 ? 1 : 0);
  if (r.rdout.valid) cdp_gauge_lin_set_pt(r.rdout.min, r.rdout.max, &g);
  g.rdout_fmt.kind = kind;
  cdp_gauge_lin_bind_vals(src_of(d, item, r), vals, 1, &g);
  if (!r.valid) return;
  // As in inset(), a tick step of 0 means one step over the whole range.
  cdp_gauge_lin_draw_ticks_b(tick_step > 0 ? tick_step : range_of(r), 0, len, &g);
}

void box(cdp_gauge_tri& g, const char* title, const rec& r, const cdp_gauge_val_src* s, uint32_t vals, uint16_t kind,
         float x, float y, float w, float h) {
  cdp_gauge_tri_init(&g, title, &r.scale, x, y, w, h);
  g.rdout_cnt = static_cast<uint8_t>(vals);
  for (uint32_t i = 0; i < vals; ++i) {
    cdp_gauge_rdout_rec& o = g.rdouts[i];
    // Of two values the first stands at the left edge and the second at the right; a single value
    // stands at the right. For x = 7 and w = 135 the edges are 7 and 142.
    const bool left = vals == 2 && i == 0;
    o.x = left ? x : x + w, o.y = y + h, o.fx = left ? 0.0f : 1.0f, o.fy = 1, o.size = 12;
    // Values outside these limits are shown as invalid dashes, which is how an unknown range or
    // economy of -1 appears.
    if (r.rdout.valid) o.min = r.rdout.min, o.max = r.rdout.max;
  }
  g.titles[0].x = x, g.titles[0].y = y + h, g.titles[0].fx = 0, g.titles[0].fy = 1, g.titles[0].size = 12;
  g.rdout_fmt.kind = kind;
  cdp_gauge_tri_bind_vals(s, vals, &g);
}

void time_box(cdp_gauge_lbl& g, const char* title, const uint32_t* seconds, float x, float y, float w, float h) {
  const rec r = record(17);
  cdp_gauge_lbl_init(&g, title, &r.scale, x, y + h, w, h);
  // 359999 seconds is 99:59:59. The INT_MAX of an unknown endurance lies beyond it.
  cdp_gauge_lbl_set_lims(0, 359999, &g);
  cdp_gauge_lbl_bind_vals(seconds, 1, &g);
}

// The Δ PEAK box's own record: one band from -500 to 0, behaviour 6.
rec peak_record() {
  // Both ends match the clamping in upd_peaks(), which keeps the difference between -500 and 0, so
  // a known difference always lies inside the scale.
  rec r{};
  r.scale.count = 1;
  r.scale.min = -500, r.scale.max = 0;
  r.scale.val[0] = 0;
  r.scale.zone[0] = 6;
  r.valid = true;
  r.rdout = {-500, 0, true};
  return r;
}

// ---- the layout values ----

void layout_values(cdp_exp_data* d) {
  const uint8_t in = d->inputs;
  // A TIT or carburettor gauge stands between the two bar groups, so EGT moves 20 to the left and
  // CHT 20 to the right to make room.
  const bool between = in & (CDP_EXP_IN_TIT | CDP_EXP_IN_CARB);
  d->egt_x = between ? 523 : 543;
  d->cht_x = between ? 844 : 824;
  const bool vert = in & (CDP_EXP_IN_ELEV | CDP_EXP_IN_FLAPS), horiz = in & (CDP_EXP_IN_AIL | CDP_EXP_IN_RUDDER);
  float o = 838;
  // Any upright gauge, elevator trim or flaps, gives the column offset 152; without one it is 171.
  // With no trims or flaps at all the fuel calculation also moves 90 to the left, its boxes from
  // 738 to 648.
  if (vert && horiz) d->col_ofst = 152;
  else if (vert || horiz) d->col_ofst = horiz ? 171 : 152;
  else d->col_ofst = 171, o = 748;
  // The boxes and their frame derive from one origin, so they move together: 838 gives 738 and
  // 672.
  d->calc_x = o - 100;
  d->calc_frame_x = o - 166;
}

// ---- the strip ----

void strip_engine(cdp_exp_data* d) {
  // Stacks the rows first and then builds the gauges at the heights found. A gauge whose input is
  // not configured is built as well, and its flag keeps it off the screen.
  const uint8_t in = d->inputs;
  const bool tit = in & CDP_EXP_IN_TIT, carb = !tit && (in & CDP_EXP_IN_CARB);
  const bool trim = in & (CDP_EXP_IN_AIL | CDP_EXP_IN_RUDDER);
  // The rows in their order; a row whose input is not configured moves behind the others.
  const struct {
    float h, before, after;
    uint32_t kind;
    bool on;
  } rows[CDP_EXP_ENGINE_ROWS] = {
      {128, 0, -28, KIND_DIAL, true},   {128, 0, -28, KIND_DIAL, true},   {37, 15, 15, KIND_DOUBLE, true},
      {18.5f, 14, 13, KIND_BAR, true},  {18.5f, 14, 0, KIND_BAR, true},   {18.5f, 14, 0, KIND_BAR, true},
      {18.5f, 14, 0, KIND_BAR, true},   {tit ? 37.0f : 18.5f, tit ? 27.0f : 14.0f, 0, tit ? KIND_DOUBLE : KIND_BAR, tit || carb},
      {18.5f, 14, 0, KIND_BAR, true},   {18.5f, 14, 0, KIND_BAR, trim},
  };
  // Two passes number the rows: those in use get the first places, the others follow. With trim
  // but no TIT or carburettor, row 8 is seventh counting from 0, row 9 eighth and the unused row 7
  // ninth. The index in d->rows does not change.
  uint8_t order = 0;
  for (uint32_t i = 0; i < CDP_EXP_ENGINE_ROWS; ++i)
    if (rows[i].on) d->rows[i] = {static_cast<uint8_t>(i), order++, 0, rows[i].kind, 7, 0, 135, rows[i].h, rows[i].before, rows[i].after, 1};
  // Taken between the passes, so it counts just the rows in use.
  d->row_cnt = order;
  for (uint32_t i = 0; i < CDP_EXP_ENGINE_ROWS; ++i)
    if (!rows[i].on) d->rows[i] = {static_cast<uint8_t>(i), order++, 0, rows[i].kind, 7, 0, 135, rows[i].h, rows[i].before, rows[i].after, 0};
  // With a TIT and a trim row the rows use 539 of the 666 available, leaving 127 / 9 = 14.1
  // between neighbours. The second dial then starts at 10 + 128 - 28 + 14.1 = 124.1, and the last
  // row ends at 676.
  const float spacing = cdp_gauge_stack_rows(d->rows, CDP_EXP_ENGINE_ROWS, 10, 676);
  // Looks a row up by its fixed index, not by its place on the screen, and gives a useful height
  // only after the stacking.
  auto y = [d](uint32_t i) { return d->rows[i].y; };
  cdp_engn_list& l = d->strip;
  l.n = 0;
  dial(d, d->s_map, "MAN IN", 0, CDP_EXP_I_MAP, U_MAP, y(0), 5 * INHG, 1);
  dial(d, d->s_rpm, "RPM", 1, CDP_EXP_I_RPM, U_RPM, y(1), 500, 0.01f);
  cdp_engn_list_add(&l, CDP_ENGN_K_DIAL, &d->s_map, CDP_EXP_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_DIAL, &d->s_rpm, CDP_EXP_F_ALWAYS);
  const rec r8 = record(8), r2 = record(2);
  // The limit of 117.34776 litres is 31 gallons: smaller scales are ticked each 5 gallons, others
  // each 10, which keeps the ticks from crowding.
  lin(d, d->s_fuel, "FUEL QTY GAL", 8, CDP_EXP_I_LQTY, 2, U_FUEL, 7, y(2), 135, 37, 0,
      r8.scale.max < 117.34776f ? 5 * GAL : 10 * GAL, -0.3f);
  d->s_fuel.ptrs[0].fill = d->s_fuel.ptrs[1].fill = 0xFF00FFFFu;
  // Pointers 2 and 3 are for the fuel selector. They copy the shape of the tank pointers, so lin()
  // must have run first; upd_selector() binds and colours them later.
  d->s_fuel.ptrs[2] = d->s_fuel.ptrs[0];
  d->s_fuel.ptrs[3] = d->s_fuel.ptrs[1];
  // Kept in d because full_page() marks the same quantity on its two tank dials; 0 means no mark.
  d->full_tank = cdp_pg_engn_exp_full_tank(r8.scale.max);
  if (r8.valid && d->full_tank > 0) {
    const cdp_gauge_mark_item m[2] = {{d->full_tank, 0.4f, {}}, {d->full_tank, -0.4f, {}}};
    cdp_gauge_lin_set_mark(&m[0], d->s_fuel.mark_cnt, &d->s_fuel);
    cdp_gauge_lin_set_mark(&m[1], d->s_fuel.mark_cnt, &d->s_fuel);
  }
  // Here the change from 5 to 10 gallons per hour comes at 0.028390586 litres per second, which is
  // 27 gallons per hour.
  lin(d, d->s_ff, "FFLOW GPH", 2, CDP_EXP_I_FF, 1, U_FF, 7, y(3), 135, 18.5f, 0,
      r2.scale.max < 0.028390586f ? 5 * GPH : 10 * GPH, -0.6f);
  lin(d, d->s_op, "OIL PSI", 3, CDP_EXP_I_OP, 1, U_PSI, 7, y(4), 135, 18.5f, 0, 0, -0.6f);
  lin(d, d->s_ot, "OIL \x91" "F", 4, CDP_EXP_I_OT, 1, U_TEMP, 7, y(5), 135, 18.5f, 0, 0, -0.6f);
  lin(d, d->s_egt, "EGT \x91" "F", 6, CDP_EXP_I_EGT1, 1, U_TEMP, 7, y(6), 135, 18.5f, 0, 0, -0.6f);
  // TIT and carburettor share row 7, and their flags exclude each other, so just one of them is
  // seen there.
  lin(d, d->s_tit, "TIT \x91" "F", 7, CDP_EXP_I_TIT1, 2, U_TEMP, 7, y(7) - 15, 135, 37, 0, 0, -0.6f);
  lin(d, d->s_carb, "CARB \x91" "F", 7, CDP_EXP_I_CARB, 1, U_TEMP, 7, y(7), 135, 18.5f, 0, 0, -0.6f);
  lin(d, d->s_cht, "CHT \x91" "F", 5, CDP_EXP_I_CHT1, 1, U_TEMP, 7, y(8), 135, 18.5f, 0, 0, -0.6f);
  const bool ail = in & CDP_EXP_IN_AIL;
  // There is one trim row for two possible inputs; where both are configured the aileron takes it.
  lin(d, d->s_trim, ail ? "AILERON TRIM" : "RUDDER TRIM", 9, ail ? CDP_EXP_I_AIL : CDP_EXP_I_RUDDER, 1, U_TRIM, 7, y(9),
      135, 18.5f, 0, 0, -0.6f);
  for (cdp_gauge_lin* g : {&d->s_fuel, &d->s_ff, &d->s_op, &d->s_ot, &d->s_egt})
    cdp_engn_list_add(&l, CDP_ENGN_K_LIN, g, CDP_EXP_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->s_tit, CDP_EXP_F_TIT);
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->s_carb, CDP_EXP_F_CARB);
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->s_cht, CDP_EXP_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->s_trim, CDP_EXP_F_TRIM);
  // The separator above the trim row, in the middle of the gap; none without a trim row.
  d->sep_y = trim ? y(9) - d->rows[9].gap_before - spacing / 2 : 687;
  // The lower-right column of elevator trim and flaps.
  const bool elev = in & CDP_EXP_IN_ELEV, flaps = in & CDP_EXP_IN_FLAPS;
  // With both gauges fitted the column is split, flaps from 492 to 569 and elevator from 599 to
  // 676. One alone gets a height of 160 from 513, and the elevator's title is then TRIM.
  lin(d, d->s_elev, flaps ? "ELEV" : "TRIM", 10, CDP_EXP_I_ELEV, 1, U_TRIM, 171, flaps ? 599 : 513, 18, flaps ? 77 : 160, 1, 0, 0.6f);
  lin(d, d->s_flaps, "FLAPS", 15, CDP_EXP_I_FLAPS, 1, U_TRIM, 171, elev ? 492 : 513, 18, elev ? 77 : 160, 1,
      range_of(record(15)) / 3, 0.6f);
  if (!elev) d->s_flaps.lbls[0].y -= 14;
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->s_elev, CDP_EXP_F_ELEV);
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->s_flaps, CDP_EXP_F_FLAPS);
}

void strip_lean(cdp_exp_data* d) {
  const bool tit = d->tit_present;
  // The stack ends 10 above the separator, or at 676 when there is none, so strip_engine() must
  // have set sep_y.
  const float bottom = (d->sep_y < 687 ? d->sep_y : 686) - 10;
  const uint32_t group = d->num_cyl == 4 ? KIND_GROUP4 : KIND_GROUP;
  const float gh = tit ? 80 : 128;
  // The first row is an empty space of 200 that keeps the others clear of the two dials. With a
  // TIT, row 3 is placed before the EGT bars, otherwise after them; the display order changes but
  // the indices used below do not.
  cdp_gauge_stack_row r[5] = {
      {0, 0, 0, KIND_SPACE, 7, 0, 135, 256 - 56, 0, 0, 1},
      {CDP_EXP_I_FF, 1, 0, KIND_BOX, 7, 0, 135, 15, 0, 0, 1},
      {CDP_EXP_I_EGT1, uint8_t(tit ? 3 : 2), 0, group, 7, 0, 135, gh, 0, 32, 1},
      {0, uint8_t(tit ? 2 : 3), 0, KIND_BOX, 7, 0, 135, tit ? 37.0f : 15.0f, tit ? 27.0f : 0.0f, tit ? 18.0f : 0.0f, 1},
      {CDP_EXP_I_CHT1, 4, 0, group, 7, 0, 135, gh, 0, 0, 1},
  };
  cdp_gauge_stack_rows(r, 5, 10, bottom);
  cdp_engn_list& l = d->lean_view;
  l.n = 0;
  const rec r2 = record(2), r6 = record(6), r5 = record(5), pk = peak_record();
  box(d->l_ff, "FFLOW GPH", r2, src_of(d, CDP_EXP_I_FF, r2), 1, U_FF, 7, r[1].y, 135, 15);
  cdp_gauge_multi_init(&d->l_egt, "EGT \x91" "F", &r6.scale, 7, r[2].y, 135, gh, d->num_cyl);
  d->l_egt.rdout_fmt.kind = U_TEMP;
  cdp_gauge_multi_bind_vals(src_of(d, CDP_EXP_I_EGT1, r6), d->num_cyl, 1, &d->l_egt);
  cdp_gauge_multi_init(&d->l_cht, "CHT \x91" "F", &r5.scale, 7, r[4].y, 135, gh, d->num_cyl);
  d->l_cht.rdout_fmt.kind = U_TEMP;
  cdp_gauge_multi_bind_vals(src_of(d, CDP_EXP_I_CHT1, r5), d->num_cyl, 1, &d->l_cht);
  // With a TIT the box holds two differences, one per TIT, taken from the neighbouring items;
  // without one it holds the difference of a single cylinder.
  box(d->l_peak, tit ? "\x05" : "\x05 PEAK", pk, src_of(d, CDP_EXP_I_PEAK1, pk), tit ? 2 : 1, U_DELTA, 7,
      r[3].y + r[3].h + 2, 135, 15);
  // The dials are the same objects as in the ENGINE view, so they stay at the heights
  // strip_engine() gave them and do not jump when the view changes.
  cdp_engn_list_add(&l, CDP_ENGN_K_DIAL, &d->s_map, CDP_EXP_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_DIAL, &d->s_rpm, CDP_EXP_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->l_ff, CDP_EXP_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_MULTI, &d->l_egt, CDP_EXP_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->s_tit, CDP_EXP_F_TIT);
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->l_peak, CDP_EXP_F_PEAK);
  cdp_engn_list_add(&l, CDP_ENGN_K_MULTI, &d->l_cht, CDP_EXP_F_ALWAYS);
}

void strip_system(cdp_exp_data* d) {
  const float bottom = (d->sep_y < 687 ? d->sep_y : 686) - 10;
  cdp_gauge_stack_row r[4] = {
      {0, 0, 0, KIND_SPACE, 7, 0, 135, 256 - 56, 0, 0, 1},
      {0, 1, 0, KIND_GROUP, 7, 0, 135, 145, 0, 0, 1},
      {0, 2, 0, KIND_GROUP, 7, 0, 135, 145, 0, 0, 1},
      {0, 3, 0, KIND_BOX, 7, 0, 135, 40, 0, 0, 1},
  };
  cdp_gauge_stack_rows(r, 4, 10, bottom);
  d->sys_top[0] = r[1].y, d->sys_top[1] = r[2].y, d->sys_h = 145;
  cdp_engn_list& l = d->sys;
  l.n = 0;
  cdp_engn_list_add(&l, CDP_ENGN_K_DIAL, &d->s_map, CDP_EXP_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_DIAL, &d->s_rpm, CDP_EXP_F_ALWAYS);
  const struct {
    const char* title;
    uint32_t rec, item;
    uint16_t kind;
  } boxes[9] = {{"OIL \x91" "F", 4, CDP_EXP_I_OT, U_TEMP}, {"OIL PSI", 3, CDP_EXP_I_OP, U_PSI},
                {"MAIN V", 14, CDP_EXP_I_MAIN_V, U_VOLT},    {"ALT A", 12, CDP_EXP_I_ALT, U_AMP},
                {"FFLOW GPH", 2, CDP_EXP_I_FF, U_FF},        {"GAL REM", 16, CDP_EXP_I_REM, U_FUEL},
                {"GAL USED", 16, CDP_EXP_I_USED, U_FUEL},    {"RANGE NM", 18, CDP_EXP_I_RANGE, U_RANGE},
                {"MPG", 18, CDP_EXP_I_MPG, U_MPG}};
  // Five boxes in each group, from its top + 11 to its bottom - 5 (the endurance is the third of FUEL).
  for (uint32_t g = 0; g < 2; ++g) {
    // For a height of 145 the pitch is (145 - 16 - 15) / 4 = 28.5. The fifth box starts at 11 +
    // 114 = 125 and ends at 140, 5 above the group's foot.
    const float top = d->sys_top[g] + 11, pitch = (d->sys_h - 16 - 15) / 4;
    for (uint32_t k = 0; k < 5; ++k) {
      const float y = top + pitch * static_cast<float>(k);
      if (g == 1 && k == 2) {
        time_box(d->y_endur, "ENDUR", &d->endur_u, 13, y, 123, 15);
        cdp_engn_list_add(&l, CDP_ENGN_K_TBOX, &d->y_endur, CDP_EXP_F_ALWAYS);
        continue;
      }
      // boxes[] has no row for the endurance, so the places after it step back by one: in the FUEL
      // group places 0, 1, 3 and 4 use rows 5, 6, 7 and 8.
      const uint32_t i = g == 0 ? k : 5 + (k > 2 ? k - 1 : k);
      const rec rr = record(boxes[i].rec);
      box(d->y_box[i], boxes[i].title, rr, src_of(d, boxes[i].item, rr), 1, boxes[i].kind, 13, y, 123, 15);
      cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->y_box[i], CDP_EXP_F_ALWAYS);
    }
  }
  const rec r18 = record(18);
  box(d->y_hours, "TTL TIME IN SVC", r18, src_of(d, CDP_EXP_I_RANGE, r18), 1, 10, 13, r[3].y + 20, 123, 15);
  d->y_hours.rdouts[0].value = &d->hours;
  cdp_gauge_copy_text(d->y_hours.rdout_fmt.unit, sizeof d->y_hours.rdout_fmt.unit, "HRS");
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->y_hours, CDP_EXP_F_ALWAYS);
}

// ---- the full page ----

void full_page(cdp_exp_data* d) {
  const uint8_t in = d->inputs;
  cdp_engn_list& l = d->full;
  cdp_engn_list& t = d->temp;
  // cdp_engn_list_add appends, so both lists are emptied before they are filled.
  l.n = t.n = 0;
  inset(d, d->map, "MAN IN HG", 0, CDP_EXP_I_MAP, U_MAP, 20, 20, 215, 165, 375, 5 * INHG, 2.5f * INHG, 1, 12);
  inset(d, d->rpm, "RPM", 1, CDP_EXP_I_RPM, U_RPM, 20, 250, 215, 165, 375, 500, 100, 0.01f, 12);
  // Oil temperature and pressure are two dials in one square at 250, 250: temperature has the arc
  // from 140 to 240, pressure the one from 40 to -60.
  inset(d, d->ot, "\x91" "F", 4, CDP_EXP_I_OT, U_TEMP, 250, 250, 215, 140, 240, 0, 0, 1, 12);
  inset(d, d->op, "PSI", 3, CDP_EXP_I_OP, U_PSI, 250, 250, 215, 40, -60, 0, 0, 1, 0);
  // The pressure half comes after the temperature half in the list, so a background of its own
  // would be painted over the other half.
  d->op.hide_bg = 1;
  d->op.dial.main.shape = 46;
  // Centred, as a whole dial has them, the two halves' titles ("°F", "PSI") stood on each other;
  // the readouts keep their own places beside the centre.
  cdp_engn_split_halves(&d->ot.dial, &d->op.dial, false);
  d->ot.dial.rdout.x -= 30;
  d->op.dial.rdout.x += 25;
  const rec r2 = record(2), r8 = record(8), r11 = record(11);
  // The limit is 40 gallons per hour, higher than on the strip, since this dial has more room for
  // ticks each 5.
  const float ff_major = r2.scale.max > 0.04206013f ? 10 * GPH : 5 * GPH;
  inset(d, d->ff, "FFLOW GPH", 2, CDP_EXP_I_FF, U_FF, 250, 20, 215, 165, 375, ff_major, ff_major / 2, 1, 12);
  const float fq_major = r8.scale.max < 117.34776f ? 5 * GAL : 10 * GAL;
  inset(d, d->lfuel, "L FUEL QTY GAL", 8, CDP_EXP_I_LQTY, U_FUEL, 480, 20, 175, 165, 375, fq_major, fq_major / 2, 1, 9);
  inset(d, d->rfuel, "R FUEL QTY GAL", 8, CDP_EXP_I_RQTY, U_FUEL, 660, 20, 175, 165, 375, fq_major, fq_major / 2, 1, 9);
  for (cdp_gauge_dial_inset* g : {&d->lfuel, &d->rfuel}) {
    g->dial.hide_rdout = 1;
    g->dial.main.shape = 46;
    if (r8.valid && d->full_tank > 0) {
      const cdp_gauge_mark_item m = {d->full_tank, -0.2f, {}};
      const int32_t slot = cdp_gauge_dial_next_slot(&g->dial);
      // A negative slot means the dial has no place left for another mark; the mark is then left
      // out and marks[] is not indexed.
      if (slot >= 0) {
        cdp_gauge_dial_add_arcs(&m, 1, static_cast<uint32_t>(slot), &g->dial);
        g->dial.marks[slot].width = 2;
      }
    }
  }
  // 172368.98 pascals is 25 psi: scales above it are ticked each 10 psi, others each 2.
  const float fp_major = r11.scale.max > 172368.98f ? 10 * PSI : 2 * PSI;
  inset(d, d->fp, "PSI", 11, CDP_EXP_I_FP, U_PSI, 840, 20, 175, 165, 375, fp_major, fp_major / 2, 1, 9);
  d->fp.dial.rdout.y -= 5;
  // A second battery current adds a fifth bar. The pitch then falls from 106 to 85, and AUX A
  // takes the middle place at 217.5.
  const bool aux = in & CDP_EXP_IN_BATT2;
  const struct {
    const char* title;
    uint32_t rec, item;
    uint16_t kind;
    float x;
    bool zero;
    uint8_t flag;
  } bars[5] = {{"ALT A", 12, CDP_EXP_I_ALT, U_AMP, aux ? 47.5f : 68.0f, false, CDP_EXP_F_ALWAYS},
               {"BATT A", 13, CDP_EXP_I_BATT, U_AMP, aux ? 132.5f : 174.0f, true, CDP_EXP_F_ALWAYS},
               {"MAIN V", 14, CDP_EXP_I_MAIN_V, U_VOLT, aux ? 302.5f : 280.0f, false, CDP_EXP_F_ALWAYS},
               {"ESS V", 14, CDP_EXP_I_ESS_V, U_VOLT, aux ? 387.5f : 386.0f, false, CDP_EXP_F_ALWAYS},
               {"AUX A", 19, CDP_EXP_I_AUX, U_AMP, 217.5f, true, CDP_EXP_F_AUX}};
  for (uint32_t i = 0; i < 5; ++i) {
    lin(d, d->bars[i], bars[i].title, bars[i].rec, bars[i].item, 1, bars[i].kind, bars[i].x, 535, 30, 121, 1, 0, 0.3f);
    if (bars[i].zero) {
      // Battery currents run both ways, so their bars get a labelled mark at 0 to tell charge from
      // discharge.
      const cdp_gauge_mark_item z = {0, 0.3f, {'0', 0}};
      cdp_gauge_lin_set_mark(&z, d->bars[i].mark_cnt, &d->bars[i]);
    }
  }
  const rec r6 = record(6), r5 = record(5), r7 = record(7);
  cdp_gauge_scale_init(&d->egt, "EGT \x91" "F", &r6.scale, d->egt_x, 472, 145, 175, d->num_cyl);
  d->egt.bars.rdout_fmt.kind = U_TEMP;
  cdp_gauge_multi_bind_vals(src_of(d, CDP_EXP_I_EGT1, r6), d->num_cyl, 1, &d->egt.bars);
  if (r6.valid) {
    // 83.333336 is a step of 150 degrees Fahrenheit in Celsius; the CHT scale below uses
    // 55.555557, which is 100.
    cdp_gauge_scale_draw_ticks(83.333336f, 0, 0.8f, &d->egt);
    cdp_gauge_scale_add_lbls(83.333336f, 1, "%.0f", 1, 1, &d->egt);
  }
  d->egt.bars.sel = 255;
  cdp_gauge_scale_init(&d->cht, "CHT \x91" "F", &r5.scale, d->cht_x, 472, 145, 175, d->num_cyl);
  d->cht.bars.rdout_fmt.kind = U_TEMP;
  cdp_gauge_multi_bind_vals(src_of(d, CDP_EXP_I_CHT1, r5), d->num_cyl, 1, &d->cht.bars);
  if (r5.valid) {
    cdp_gauge_scale_draw_ticks(55.555557f, 0, 0.8f, &d->cht);
    cdp_gauge_scale_add_lbls(55.555557f, 1, "%.0f", 1, 1, &d->cht);
    // 271.1111 is 520 degrees Fahrenheit. A scale going beyond it gets its top labelled
    // separately: a maximum of 287.7778 reads 550.
    if (r5.scale.max > 271.1111f) {
      cdp_gauge_mark_item m = {r5.scale.max, 0.8f, {}};
      snprintf(m.text, sizeof m.text, "%.0f", static_cast<double>(r5.scale.max * 1.8f + 32));
      // If the marks are full, the last one is replaced so that the index stays inside the array.
      cdp_gauge_scale_add_marks(&m, 1, d->cht.mark_cnt < CDP_GAUGE_MARKS ? d->cht.mark_cnt : CDP_GAUGE_MARKS - 1, &d->cht);
    }
  }
  cdp_gauge_bar_init_dual(&d->tit, "TIT \x91" "F", &r7.scale, 696, 472, 85, 175);
  d->tit.rdout_fmt.kind = U_TEMP;
  if (r7.rdout.valid) cdp_gauge_pair_set_pt(r7.rdout.min, r7.rdout.max, &d->tit);
  cdp_gauge_pair_bind_vals(src_of(d, CDP_EXP_I_TIT1, r7), 2, 1, &d->tit);
  if (r7.valid) cdp_gauge_draw_ticks_both(41.666668f * 2, 41.666668f, 0.6f, &d->tit);
  cdp_gauge_bar_init_single(&d->carb, "CARB \x91" "F", &r7.scale, 696, 472, 50, 175);
  d->carb.rdout_fmt.kind = U_TEMP;
  cdp_gauge_pair_bind_vals(src_of(d, CDP_EXP_I_CARB, r7), 1, 1, &d->carb);
  // Marks the ends of the scale and the two zeros: 0 Celsius and -17.7777, which is 0 Fahrenheit.
  // The end marks are the longer ones.
  if (r7.valid)
    for (const float v : {r7.scale.min, 0.0f, -17.7777f, r7.scale.max})
      cdp_gauge_bar_add_mark_both(v, v == r7.scale.min || v == r7.scale.max ? 0.3f : 0.18f, &d->carb);
  const rec pk = peak_record();
  // Two differences go in a wide box above the TIT bars. Without a TIT a small box for one
  // difference stands between the EGT and CHT bars.
  if (d->tit_present) box(d->peak, "\x05", pk, src_of(d, CDP_EXP_I_PEAK1, pk), 2, U_DELTA, 696, 447, 85, 15);
  else box(d->peak, "\x05 PEAK", pk, src_of(d, CDP_EXP_I_PEAK1, pk), 1, U_DELTA, 738, 530, 40, 15);
  const bool vert = in & (CDP_EXP_IN_ELEV | CDP_EXP_IN_FLAPS), horiz = in & (CDP_EXP_IN_AIL | CDP_EXP_IN_RUDDER);
  const bool ail = in & CDP_EXP_IN_AIL;
  lin(d, d->trim, ail ? "AILERON TRIM" : "RUDDER TRIM", 9, ail ? CDP_EXP_I_AIL : CDP_EXP_I_RUDDER, 1, U_TRIM, 492,
      vert ? 339 : 267, 152, 20, 0, 0, 0.6f);
  // A trim gauge lying across the bottom takes room from the upright ones, so with it they start
  // at 185 and are 122 high instead of 152.
  const float vy = horiz ? 185 : 207, vh = horiz ? 122 : 152;
  lin(d, d->elev, "TRIM", 10, CDP_EXP_I_ELEV, 1, U_TRIM, (in & CDP_EXP_IN_FLAPS) ? 625 : 558, vy, 20, vh, 1, 0, 0.6f);
  lin(d, d->flaps, "FLAPS", 15, CDP_EXP_I_FLAPS, 1, U_TRIM, (in & CDP_EXP_IN_ELEV) ? 537 : 558, vy, 20, vh, 1,
      range_of(record(15)) / 3, 0.6f);
  const rec r16 = record(16), r18 = record(18);
  const struct {
    const char* title;
    const rec* r;
    uint32_t item;
    uint16_t kind;
    float y;
  } calc[4] = {{"GAL REM", &r16, CDP_EXP_I_REM, U_FUEL, 237}, {"GAL USED", &r16, CDP_EXP_I_USED, U_FUEL, 264},
               {"RANGE NM", &r18, CDP_EXP_I_RANGE, U_RANGE, 318}, {"MPG", &r18, CDP_EXP_I_MPG, U_MPG, 345}};
  // The rows' texts stand on the foot of their box, the last one's ("MPG" at 345) on the FUEL CALC
  // frame's foot, the underscores of its invalid form under it: the rows rise together as far as
  // the last needs to end the gap of a line's descent above the frame's foot.
  constexpr float CALC_BOX_H = 15, CALC_DESCENT = 4;
  // The text of the last row needs to reach 345 + 15 + 4 = 364. If the frame ended at 360, all
  // rows would rise by 4; a frame ending at 364 or lower moves nothing.
  const float rise = std::max(0.0f, 345 + CALC_BOX_H + CALC_DESCENT - (CDP_EXP_CALC_TOP + CDP_EXP_CALC_H));
  for (uint32_t i = 0; i < 4; ++i)
    box(d->calc[i], calc[i].title, *calc[i].r, src_of(d, calc[i].item, *calc[i].r), 1, calc[i].kind, d->calc_x,
        calc[i].y - rise, 200, CALC_BOX_H);
  // Fills the gap the other rows leave: they stand 27 apart at 237, 264, 318 and 345, and this one
  // belongs at 291.
  time_box(d->calc_endur, "ENDUR", &d->endur_u, d->calc_x, 291 - rise, 200, CALC_BOX_H);
  // The gauge list: trims and flaps, electrical bars, the dials but fuel flow, carburettor.
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->trim, CDP_EXP_F_TRIM);
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->elev, CDP_EXP_F_ELEV);
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->flaps, CDP_EXP_F_FLAPS);
  // This list is skipped once the zoom has arrived, so whatever must remain visible in lean assist
  // belongs in the temperature list instead.
  for (uint32_t i = 0; i < 5; ++i) cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->bars[i], bars[i].flag);
  for (cdp_gauge_dial_inset* g : {&d->map, &d->rpm, &d->ot, &d->op, &d->lfuel, &d->rfuel, &d->fp})
    cdp_engn_list_add(&l, CDP_ENGN_K_INSET, g, CDP_EXP_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_BAR, &d->carb, CDP_EXP_F_CARB);
  // The temperature list: fuel flow, EGT, TIT, CHT, Δ PEAK and the fuel calculator.
  cdp_engn_list_add(&t, CDP_ENGN_K_INSET, &d->ff, CDP_EXP_F_ALWAYS);
  cdp_engn_list_add(&t, CDP_ENGN_K_SCALE, &d->egt, CDP_EXP_F_ALWAYS);
  cdp_engn_list_add(&t, CDP_ENGN_K_BAR, &d->tit, CDP_EXP_F_TIT);
  cdp_engn_list_add(&t, CDP_ENGN_K_SCALE, &d->cht, CDP_EXP_F_ALWAYS);
  cdp_engn_list_add(&t, CDP_ENGN_K_BOX, &d->peak, CDP_EXP_F_FULL_PEAK);
  cdp_engn_list_add(&t, CDP_ENGN_K_BOX, &d->calc[0], CDP_EXP_F_ALWAYS);
  cdp_engn_list_add(&t, CDP_ENGN_K_BOX, &d->calc[1], CDP_EXP_F_ALWAYS);
  cdp_engn_list_add(&t, CDP_ENGN_K_TBOX, &d->calc_endur, CDP_EXP_F_ALWAYS);
  cdp_engn_list_add(&t, CDP_ENGN_K_BOX, &d->calc[2], CDP_EXP_F_ALWAYS);
  cdp_engn_list_add(&t, CDP_ENGN_K_BOX, &d->calc[3], CDP_EXP_F_ALWAYS);
}

uint8_t read_inputs() {
  const struct {
    uint32_t in;
    uint8_t bit;
  } rows[] = {{IN_TIT_1, CDP_EXP_IN_TIT},    {IN_CARB_TEMP, CDP_EXP_IN_CARB},     {IN_BATT_AMPS_2, CDP_EXP_IN_BATT2},
              {IN_AIL_TRIM, CDP_EXP_IN_AIL}, {IN_RUDDER_TRIM, CDP_EXP_IN_RUDDER}, {IN_ELEV_TRIM, CDP_EXP_IN_ELEV},
              {IN_FLAPS, CDP_EXP_IN_FLAPS}};
  // Starts empty, so an input that is not configured leaves its bit at 0, and the layout and flags
  // treat that gauge as not fitted.
  uint8_t v = 0;
  for (const auto& r : rows)
    if (iop_zok_cnfg_is_cnfgd(r.in)) v |= r.bit;
  return v;
}

}  // namespace

extern "C" float cdp_gauge_stack_rows(cdp_gauge_stack_row* rows, uint32_t count, float top, float bottom) {
  // Nothing to place gives a spacing of 0 and touches no row.
  if (!rows || count == 0) return 0;
  uint32_t n = 0;
  float used = 0;
  for (uint32_t i = 0; i < count; ++i)
    if (rows[i].enabled) ++n, used += rows[i].h + rows[i].gap_before + rows[i].gap_after;
  // Shares what is left over equally between neighbours. Rows of 100 and 50 between 10 and 200
  // leave 40, so the second starts at 150. One row has no neighbour and gets 0; rows too high for
  // the space give a negative spacing and overlap.
  const float spacing = n > 1 ? (bottom - top - used) / static_cast<float>(n - 1) : 0;
  float y = top;
  for (uint32_t k = 0; k < count; ++k) {   // by display order
    for (uint32_t i = 0; i < count; ++i) {
      cdp_gauge_stack_row& r = rows[i];
      // Rows that are off keep the y they came with. Rows with the same order follow each other by
      // index, and an order of count or more is never reached.
      if (r.order != k || !r.enabled) continue;
      r.y = y + r.gap_before;
      y = r.y + r.h + r.gap_after + spacing;
    }
  }
  return spacing;
}

extern "C" float cdp_pg_engn_exp_full_tank(float max_litres) {
  // Keeps NaN, infinities and huge values away from the conversion to an integer below, which is
  // undefined for values an int32_t cannot hold.
  if (!std::isfinite(max_litres) || max_litres <= 0 || max_litres > 1e6f) return 0;
  const int32_t gal = static_cast<int32_t>(max_litres * GAL_PER_L);
  if (gal % 10 == 0) return 0;
  // Takes the next multiple of 5 above the whole gallons: 159 litres is 42 gallons, 42 / 5 * 5 + 5
  // is 45, and the result is 170.3 litres. A multiple of 10 has already returned 0.
  return static_cast<float>(gal / 5 * 5 + 5) * GAL;
}

extern "C" void cdp_pg_engn_exp_lay(cdp_exp_data* d) {
  if (!d) return;
  // Rounding step of each item in its own unit, in item order: 338.63867 is 0.1 inch of mercury,
  // 1.1111 is 2 degrees Fahrenheit, 0.5556 is 1, 689.476 is 0.1 psi and 42.51445 is 0.1 mile per
  // gallon.
  static const float STEPS[CDP_EXP_ITEMS] = {
      338.63867f, 10, 0.00010515f, 1.1111f, 1.1111f, 1.1111f, 1.1111f, 1.1111f, 1.1111f,       // 0-8
      0.5556f, 689.476f, 1, 1, 0.1f, 0.1f, 0.1f, 3.7854f, 3.7854f,                             // 9-17
      1.1111f, 1.1111f, 1.1111f, 1.1111f, 1.1111f, 1.1111f, 0.5556f, 0.5556f,                  // 18-25
      0.1f, 0.1f, 0.1f, 0.1f, 3.7854f, 3.7854f, 0.51446f, 42.51445f, 1, 1, 0.5556f, 689.476f,  // 26-37
  };
  for (uint32_t i = 0; i < CDP_EXP_ITEMS; ++i) d->items[i] = {STEPS[i], 1.0f, 1.0f};
  d->inputs = read_inputs();
  d->tit_present = (d->inputs & CDP_EXP_IN_TIT) ? 1 : 0;
  // Turns everything on, after which the lines below turn off what is not fitted. The two Δ PEAK
  // flags start at 0 until lean assist and the zoom set them.
  memset(d->flags, 3, sizeof d->flags);
  const uint8_t in = d->inputs;
  d->flags[CDP_EXP_F_PEAK] = d->flags[CDP_EXP_F_FULL_PEAK] = 0;
  d->flags[CDP_EXP_F_TIT] = d->tit_present ? 3 : 0;
  d->flags[CDP_EXP_F_CARB] = !d->tit_present && (in & CDP_EXP_IN_CARB) ? 3 : 0;
  d->flags[CDP_EXP_F_TRIM] = in & (CDP_EXP_IN_AIL | CDP_EXP_IN_RUDDER) ? 3 : 0;
  d->flags[CDP_EXP_F_ELEV] = in & CDP_EXP_IN_ELEV ? 3 : 0;
  d->flags[CDP_EXP_F_FLAPS] = in & CDP_EXP_IN_FLAPS ? 3 : 0;
  d->flags[CDP_EXP_F_AUX] = in & CDP_EXP_IN_BATT2 ? 3 : 0;
  // The order counts: strip_engine() sets sep_y, the dials and full_tank, which the other two
  // views and full_page() use, and full_page() also needs the positions from layout_values().
  layout_values(d);
  strip_engine(d);
  strip_lean(d);
  strip_system(d);
  if (d->full_page) full_page(d);
  // The zone states held neutral while the engine is stopped.
  cdp_gauge_zone_st** z = d->inhibit_st;
  uint32_t k = 0;
  z[k++] = &d->s_map.zone;
  z[k++] = &d->s_op.zones[0];
  z[k++] = &d->s_cht.zones[0];
  for (uint32_t c = 0; c < CDP_GAUGE_CYLS; ++c) z[k++] = &d->l_cht.zones[c];
  // These are members of d, so their addresses are good on the strip too, where full_page() has
  // not run. The array must hold six entries and two for each of CDP_GAUGE_CYLS cylinders.
  z[k++] = &d->map.dial.zone;
  z[k++] = &d->ot.dial.zone;
  z[k++] = &d->op.dial.zone;
  for (uint32_t c = 0; c < CDP_GAUGE_CYLS; ++c) z[k++] = &d->cht.bars.zones[c];
}
