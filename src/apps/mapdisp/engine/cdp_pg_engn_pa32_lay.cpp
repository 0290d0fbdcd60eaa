// The gauge layouts of the Piper PA-32 engine page: the full page with the EGT scale or, on the
// turbocharged models, the TIT bar, the electrical bars of the main and standby alternators, the
// fuel calculator and the cabin dial; the strip's common gauges with the 51-gallon tab marks, its
// ENGINE bars, the alternator and bus boxes, the LEAN and SYSTEM views.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "cdp_engn_lay.h"
#include "cdp_pg_engn_pa32_page.h"

namespace {

constexpr float GAL = 3.7854118f, INHG = 3386.3867f, GPH = 0.0010515033f, TAB_51_GAL = 193.056f;
enum : uint16_t { U_MAP = 4, U_RPM = 5, U_DELTA = 9, U_PSI = 12, U_TEMP = 14, U_VOLT = 17, U_AMP = 18, U_FUEL = 24,
                  U_FF = 26, U_RANGE = 31 };

using rec = cdp_engn_rec;
rec record(uint32_t n) { return cdp_engn_rec_get(n); }
const cdp_gauge_val_src* src_of(cdp_pa32_data* d, uint32_t item, const rec& r) { return cdp_engn_src(d->items, item, &r); }
float span(const rec& r) { return r.scale.max - r.scale.min; }

void inset(cdp_pa32_data* d, cdp_gauge_dial_inset& g, const char* title, uint32_t n, uint32_t item, uint16_t kind,
           float x, float y, float size, float start, float end, float major, float minor, float lbl_step,
           float lbl_factor, float lbl_h) {
  const rec r = record(n);
  cdp_gauge_dial_init_inset(&g, title, &r.scale, x, y, size, size);
  cdp_engn_dial_arc(&g.dial, &r.scale, start, end);
  g.dial.rdout_fmt.kind = kind;
  if (r.rdout.valid) cdp_gauge_dial_set_pt(r.rdout.min, r.rdout.max, &g.dial);
  cdp_gauge_dial_bind_val(src_of(d, item, r), 1, &g.dial);
  if (!r.valid) return;
  cdp_gauge_draw_ticks(major > 0 ? major : span(r), minor, -0.2f, &g.dial);
  if (lbl_h > 0) cdp_gauge_draw_scale_lbls(lbl_step > 0 ? lbl_step : span(r), "%.0f", lbl_factor, 0, lbl_h, &g.dial);
}

void lin(cdp_pa32_data* d, cdp_gauge_lin& g, const char* title, uint32_t n, uint32_t item, uint32_t vals,
         uint16_t kind, float x, float y, float w, float h, uint8_t vertical, float step, float len) {
  const rec r = record(n);
  cdp_gauge_lin_init_ext(&g, title, &r.scale, x, y, w, h, vertical, vals == 2 ? 1 : 0);
  if (r.rdout.valid) cdp_gauge_lin_set_pt(r.rdout.min, r.rdout.max, &g);
  g.rdout_fmt.kind = kind;
  cdp_gauge_lin_bind_vals(src_of(d, item, r), vals, 1, &g);
  if (!r.valid) return;
  cdp_gauge_lin_draw_ticks_b(step > 0 ? step : span(r), 0, len, &g);
}

void box(cdp_gauge_tri& g, const char* title, const rec& r, const cdp_gauge_val_src* s, uint16_t kind, const char* unit,
         float x, float y, float w, float h) {
  cdp_gauge_tri_init(&g, title, &r.scale, x, y, w, h);
  g.rdout_cnt = 1;
  cdp_gauge_rdout_rec& o = g.rdouts[0];
  o.x = x + w, o.y = y + h, o.fx = 1, o.fy = 1, o.size = 15;
  if (r.rdout.valid) o.min = r.rdout.min, o.max = r.rdout.max;
  g.titles[0].x = x, g.titles[0].y = y + h, g.titles[0].fx = 0, g.titles[0].fy = 1, g.titles[0].size = 12;
  g.rdout_fmt.kind = kind;
  cdp_gauge_copy_text(g.rdout_fmt.unit, sizeof g.rdout_fmt.unit, unit);
  cdp_gauge_tri_bind_vals(s, 1, &g);
}

void zero_mark(cdp_gauge_lin& g) {
  const cdp_gauge_mark_item z = {0, 0.4f, {'0', 0}};
  cdp_gauge_lin_set_mark(&z, g.mark_cnt, &g);
}

void scale(cdp_pa32_data* d, cdp_gauge_scl& g, const char* title, uint32_t n, uint32_t item, float x, float tick) {
  const rec r = record(n);
  cdp_gauge_scale_init(&g, title, &r.scale, x, 115, 140, 180, CDP_GAUGE_CYLS);
  g.bars.rdout_fmt.kind = U_TEMP;
  if (r.rdout.valid) cdp_gauge_scale_set_orgn(r.rdout.min, r.rdout.max, &g);
  cdp_gauge_multi_bind_vals(src_of(d, item, r), CDP_GAUGE_CYLS, 1, &g.bars);
  g.bars.sel = 255;
  if (!r.valid) return;
  cdp_gauge_scale_draw_ticks(tick, 0, 0.8f, &g);
  cdp_gauge_scale_add_lbls(55.555557f, tick < 55 ? 2 : 1, "%.0f", 1, 1, &g);
}

// The oil dial's two halves share one face with "OIL" on the line where a whole dial has its title.
// Each half's title stands on its own side of the centre line (centred, "\x91F" and "PSI" stood on
// each other and on "OIL"), on a line that moves down as far as "OIL" needs in the unit's fonts;
// each readout, 35 pixels left or 30 right of the centre, moves down as far as the titles then need.
void split_oil(cdp_ctx* ctx, cdp_pa32_data* d) {
  cdp_gauge_dial* const halves[2] = {&d->ot.dial, &d->op.dial};
  cdp_engn_split_halves(halves[0], halves[1], false);
  const gdi_text_plc plc = {CDP_PA32_OIL_X, CDP_PA32_OIL_Y, CDP_PA32_LBL_FONT, CDP_PA32_LBL_H, 0, 0, 0.5f, 1.0f, 0};
  const cdp_engn_box oil = cdp_engn_text_box("OIL", &plc);
  float dy = 0;
  for (const cdp_gauge_dial* g : halves) {
    const cdp_engn_box t = cdp_engn_txt_box(&g->lbls[0]);
    if (cdp_engn_boxes_meet(&oil, &t)) dy = std::max(dy, cdp_engn_drop(oil.y1, t.y0));
  }
  for (cdp_gauge_dial* g : halves)
    for (cdp_gauge_txt& t : g->lbls) t.y += dy;
  for (cdp_gauge_dial* g : halves) {
    cdp_gauge_rdout_rec& o = g->rdout;
    for (const cdp_gauge_dial* h : halves) {
      const cdp_engn_box t = cdp_engn_txt_box(&h->lbls[0]);
      const cdp_engn_box r = cdp_engn_rdout_box(ctx, &o, g->rdout_fmt.kind, g->rdout_fmt.unit);
      if (cdp_engn_boxes_meet(&t, &r)) o.y += cdp_engn_drop(t.y1, r.y0);
    }
  }
}

// ---- FUEL CALC ----

// The frame's left and right edges, the least margin inside them and the endurance column's
// centre.
constexpr float FUEL_X0 = 510, FUEL_X1 = 750, FUEL_MARGIN = 8, ENDUR_X = CDP_PA32_ENDUR_LBL_X;

cdp_engn_box rdout_box(cdp_ctx* ctx, const cdp_gauge_tri& g) {
  return cdp_engn_rdout_box(ctx, &g.rdouts[0], g.rdout_fmt.kind, g.rdout_fmt.unit);
}

bool rows_meet(const cdp_engn_box& a, const cdp_engn_box& b) {
  return a.y0 < b.y1 + CDP_ENGN_TEXT_GAP && b.y0 < a.y1 + CDP_ENGN_TEXT_GAP;
}

// "RANGE NM" and its value, on one line from x 690, reach past the frame's right edge in the
// unit's fonts: the title then stands centred over its value in the endurance's column, as high
// over it as "ENDUR" stands over the endurance.
void stack_range(cdp_ctx* ctx, cdp_pa32_data* d) {
  cdp_gauge_tri& g = d->range;
  cdp_gauge_txt& t = g.titles[0];
  const cdp_engn_box title = cdp_engn_txt_box(&t), value = rdout_box(ctx, g);
  if (!cdp_engn_boxes_meet(&title, &value) && title.x1 <= FUEL_X1 - FUEL_MARGIN) return;
  cdp_gauge_rdout_rec& o = g.rdouts[0];
  o.x = ENDUR_X, o.fx = 0.5f;
  t.x = ENDUR_X, t.fx = 0.5f, t.fy = 1.0f;
  t.y = std::floor(rdout_box(ctx, g).y0) - (CDP_PA32_ENDUR_Y - CDP_PA32_ENDUR_LBL_Y);
}

// A box of the left column: its readout ends clear of the texts right of it on its line (`right`),
// its title moves left, never past the frame's margin, as far as the readout then needs, and
// where that is not enough the readout takes the largest size down to the scale labels' at which
// it stands clear of its title.
void left_box_apart(cdp_ctx* ctx, cdp_gauge_tri& g, const cdp_engn_box* right, uint32_t n) {
  cdp_gauge_rdout_rec& o = g.rdouts[0];
  cdp_gauge_txt& t = g.titles[0];
  for (uint32_t i = 0; i < n; ++i) {
    const cdp_engn_box v = rdout_box(ctx, g);
    if (rows_meet(v, right[i]) && v.x1 + CDP_ENGN_TEXT_GAP > right[i].x0)
      o.x -= std::ceil(v.x1 + CDP_ENGN_TEXT_GAP - right[i].x0);
  }
  const cdp_engn_box v = rdout_box(ctx, g), title = cdp_engn_txt_box(&t);
  if (cdp_engn_boxes_meet(&title, &v))
    t.x -= std::min(cdp_engn_clearance(title.x1, v.x0), std::max(0.0f, std::floor(title.x0 - FUEL_X0 - FUEL_MARGIN)));
  auto apart = [&] {
    const cdp_engn_box a = cdp_engn_txt_box(&t), b = rdout_box(ctx, g);
    return !cdp_engn_boxes_meet(&a, &b);
  };
  cdp_engn_shrink_until_apart(o.size, apart);
}

// GAL REM and GAL USED with their values in the left column, "ENDUR" over the endurance and RANGE
// NM in the right one: at the places laid out, GAL REM's value ran into its title and under
// "ENDUR" and the endurance, RANGE NM past the frame, in the unit's fonts.
void fuel_calc_apart(cdp_ctx* ctx, cdp_pa32_data* d) {
  stack_range(ctx, d);
  const gdi_text_plc plc = {ENDUR_X, CDP_PA32_ENDUR_LBL_Y, CDP_PA32_LBL_FONT, CDP_PA32_LBL_H, 0, 0, 0.5f, 1.0f, 0};
  const cdp_engn_box endur[2] = {cdp_engn_text_box("ENDUR", &plc), cdp_engn_time_box(&d->endur)};
  left_box_apart(ctx, d->rem, endur, 2);
  const cdp_engn_box range[2] = {cdp_engn_txt_box(&d->range.titles[0]), rdout_box(ctx, d->range)};
  left_box_apart(ctx, d->used, range, 2);
}

// The ELECTRICAL frame's left and right edges.
constexpr float ELEC_X0 = 510, ELEC_X1 = 1010;

void full(cdp_ctx* ctx, cdp_pa32_data* d) {
  cdp_engn_list& l = d->full;
  l.n = 0;
  inset(d, d->map, "MAN IN HG", 0, CDP_PA32_I_MAP, U_MAP, 10, 10, 225, 165, 375, 5 * INHG, INHG, 5 * INHG, 1, 12);
  inset(d, d->rpm, "RPM", 1, CDP_PA32_I_RPM, U_RPM, 255, 10, 225, 165, 375, 500, 100, 500, 0.01f, 12);
  inset(d, d->ot, "\x91" "F", 4, CDP_PA32_I_OT, U_TEMP, 10, 255, 225, 140, 240, 144.44446f, 0, 0, 1, 0);
  inset(d, d->op, "PSI", 5, CDP_PA32_I_OP, U_PSI, 10, 255, 225, 40, -60, 999740.1f, 0, 0, 1, 0);
  d->op.hide_bg = 1;
  d->op.dial.main.shape = 46;
  d->ot.dial.rdout.x -= 35;
  d->op.dial.rdout.x += 30;
  inset(d, d->ff, "FFLOW GPH", 2, CDP_PA32_I_FF, U_FF, 255, 255, 225, 165, 375, 5 * GPH, 2.5f * GPH, 5 * GPH, 1, 12);
  for (cdp_gauge_dial_inset* g : {&d->map, &d->rpm, &d->ot, &d->op, &d->ff}) g->dial.rdout.y += 20;
  split_oil(ctx, d);
  // At 35 pixels left and 30 right of the centre the two readouts ran into each other ("18660.0").
  cdp_engn_rdouts_apart(ctx, &d->ot.dial.rdout, d->ot.dial.rdout_fmt.kind, cdp_gauge_fmt_unit(&d->ot.dial.rdout_fmt),
                        &d->op.dial.rdout, d->op.dial.rdout_fmt.kind, cdp_gauge_fmt_unit(&d->op.dial.rdout_fmt));
  inset(d, d->lfuel, "L FUEL QTY", 8, CDP_PA32_I_LQTY, U_FUEL, 32, 500, 180, 165, 375, 10 * GAL, 5 * GAL, 10 * GAL, 1, 12);
  inset(d, d->rfuel, "R FUEL QTY", 8, CDP_PA32_I_RQTY, U_FUEL, 277, 500, 180, 165, 375, 10 * GAL, 5 * GAL, 10 * GAL, 1, 12);
  const rec r8 = record(8);
  for (cdp_gauge_dial_inset* g : {&d->lfuel, &d->rfuel}) {
    g->dial.hide_rdout = 1;
    cdp_gauge_copy_text(g->dial.rdout_fmt.unit, sizeof g->dial.rdout_fmt.unit, "GAL");
    const int32_t slot = cdp_gauge_dial_next_slot(&g->dial);
    if (r8.valid && slot >= 0) {
      const cdp_gauge_mark_item m = {r8.scale.max, -0.2f, {'F', 0}};
      cdp_gauge_dial_add_arcs(&m, 1, static_cast<uint32_t>(slot), &g->dial);
    }
  }
  scale(d, d->cht, "CHT \x91" "F", 3, CDP_PA32_I_CHT1, 560, 27.777779f);
  scale(d, d->egt, "EGT \x91" "F", 9, CDP_PA32_I_EGT1, 850, 55.555557f);
  // The cylinders' values, in two rows over bars 21 pixels apart, ran into each other ("1346 1372 1356").
  for (cdp_gauge_scl* g : {&d->cht, &d->egt}) cdp_engn_scale_lbls_apart(ctx, g);
  lin(d, d->tit, "TIT \x91" "F", 10, CDP_PA32_I_TIT, 1, U_TEMP, 850, 89, 40, 206, 1, 27.777779f, 0.4f);
  cdp_engn_vbar_title_over_rdout(ctx, &d->tit);
  const rec r15 = record(15), r13 = record(13), r14 = record(14);
  box(d->peak, "\x05 PEAK", r15, src_of(d, CDP_PA32_I_PEAK, r15), U_DELTA, "", 800, 65, 150, 15);
  const struct {
    cdp_gauge_lin* g;
    const char* title;
    uint32_t rec, item;
    uint16_t kind;
    float x, step;
    const char* unit;
    bool zero;
    uint8_t flag;
  } bars[5] = {{&d->ess, "ESS BUS", 16, CDP_PA32_I_ESS, U_VOLT, 545, 33, " V", false, CDP_PA32_F_ALWAYS},
               {&d->emer, "EMER BATT", 17, CDP_PA32_I_EMER, U_VOLT, 645, 33, " V", false, CDP_PA32_F_ALWAYS},
               {&d->main_alt, "MAIN ALT", 6, CDP_PA32_I_MAIN, U_AMP, 745, 0, " A", true, CDP_PA32_F_ALWAYS},
               {&d->stby_alt, "STBY ALT", 7, CDP_PA32_I_STBY, U_AMP, 845, 26, " A", true, CDP_PA32_F_ALWAYS},
               {&d->batt, "BATT", 11, CDP_PA32_I_BATT, U_AMP, 945, 100, " A", true, CDP_PA32_F_ALWAYS}};
  for (const auto& b : bars) {
    lin(d, *b.g, b.title, b.rec, b.item, 1, b.kind, b.x, 420, 30, 95, 1, b.step, 0.4f);
    cdp_gauge_copy_text(b.g->rdout_fmt.unit, sizeof b.g->rdout_fmt.unit, b.unit);
    if (b.zero) zero_mark(*b.g);
  }
  // Beside the bars' tops the readouts ran under the titles of their own and the next bar ("28.0 V" on
  // "ESS BUS" and "EMER BATT"), the first one past the frame's left edge.
  cdp_gauge_lin* const row[5] = {&d->ess, &d->emer, &d->main_alt, &d->stby_alt, &d->batt};
  cdp_engn_vbar_row_rdouts(ctx, row, 5, ELEC_X0, ELEC_X1);
  box(d->rem, "GAL REM", r13, src_of(d, CDP_PA32_I_REM, r13), U_FUEL, "", 570, 595, 100, 15);
  box(d->used, "GAL USED", r13, src_of(d, CDP_PA32_I_USED, r13), U_FUEL, "", 570, 645, 100, 15);
  d->endur = {CDP_TIME_FLD_KIND, 0xFFFFFFFFu, 0, 15, 60, 4, 0.5f, 0.0f, INT_MAX, ENDUR_X, CDP_PA32_ENDUR_Y};
  box(d->range, "RANGE NM", r14, src_of(d, CDP_PA32_I_RANGE, r14), U_RANGE, "", ENDUR_X, 645, 50, 15);
  fuel_calc_apart(ctx, d);
  inset(d, d->cabin, "CABIN \x91" "F", 12, CDP_PA32_I_CABIN, U_TEMP, 830, 545, 130, 165, 375, 22.222223f, 5.5555558f,
        22.222223f, 1, 9);
  for (cdp_gauge_dial_inset* g : {&d->map, &d->rpm, &d->ot, &d->op, &d->ff, &d->lfuel, &d->rfuel})
    cdp_engn_list_add(&l, CDP_ENGN_K_INSET, g, CDP_PA32_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_SCALE, &d->cht, CDP_PA32_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_SCALE, &d->egt, CDP_PA32_F_EGT);
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->tit, CDP_PA32_F_TIT);
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->peak, CDP_PA32_F_PEAK);
  for (const auto& b : bars) cdp_engn_list_add(&l, CDP_ENGN_K_LIN, b.g, b.flag);
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->rem, CDP_PA32_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->used, CDP_PA32_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_TIME, &d->endur, CDP_PA32_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->range, CDP_PA32_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_INSET, &d->cabin, CDP_PA32_F_ALWAYS);
}

// ---- the strip's value boxes ----

// The strip's edge: the white line at x 151.
constexpr float STRIP_X1 = 151;

// A column of the strip's value boxes, titles at the left and readouts ending at the column's
// right: where a readout at its widest meets its title ("28.0V" over "EMER BATT"), the column's
// readouts move right together as far as that one needs, no nearer the strip's edge than the text
// gap; where that is not enough, each one that still meets its title takes the largest size down
// to the scale labels' at which the two stand apart (its own size where none does).
void strip_boxes_apart(cdp_ctx* ctx, cdp_gauge_tri* const* boxes, uint32_t n) {
  float need = 0, right = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const cdp_engn_box t = cdp_engn_txt_box(&boxes[i]->titles[0]), v = rdout_box(ctx, *boxes[i]);
    right = std::max(right, v.x1);
    if (cdp_engn_boxes_meet(&t, &v)) need = std::max(need, cdp_engn_clearance(t.x1, v.x0));
  }
  if (need <= 0) return;
  const float shift = std::min(need, std::max(0.0f, std::floor(STRIP_X1 - CDP_ENGN_TEXT_GAP - right)));
  for (uint32_t i = 0; i < n; ++i) boxes[i]->rdouts[0].x += shift;
  for (uint32_t i = 0; i < n; ++i) {
    cdp_gauge_tri& g = *boxes[i];
    auto apart = [&] {
      const cdp_engn_box t = cdp_engn_txt_box(&g.titles[0]), v = rdout_box(ctx, g);
      return !cdp_engn_boxes_meet(&t, &v);
    };
    cdp_engn_shrink_until_apart(g.rdouts[0].size, apart);
  }
}

// A bar's readouts on its title's line move under the bar, their tops the text gap below it.
void rdouts_under(cdp_ctx* ctx, cdp_gauge_lin& g) {
  const char* unit = cdp_gauge_fmt_unit(&g.rdout_fmt);
  for (uint32_t i = 0; i < g.rdout_cnt; ++i) {
    const cdp_engn_box v = cdp_engn_rdout_box(ctx, &g.rdouts[i], g.rdout_fmt.kind, unit);
    g.rdouts[i].y += cdp_engn_drop(g.y + g.h, v.y0);
  }
}

// A one-readout bar whose title, moved left to the bar's end, still meets its readout at its
// widest: the title moves on to the strip's left edge and the readout right, no nearer the strip's
// edge than the text gap; then the readout takes the largest size down to the scale labels' at which
// the two stand apart (its own size, the title and readout back at their places, where none does).
void rdout_beside_title(cdp_ctx* ctx, cdp_gauge_lin& g) {
  cdp_gauge_txt& t = g.lbls[0];
  cdp_gauge_rdout_rec& r = g.rdouts[0];
  const char* unit = cdp_gauge_fmt_unit(&g.rdout_fmt);
  auto apart = [&] {
    const cdp_engn_box tb = cdp_engn_txt_box(&t), v = cdp_engn_rdout_box(ctx, &r, g.rdout_fmt.kind, unit);
    return !cdp_engn_boxes_meet(&tb, &v);
  };
  if (apart()) return;
  const float own_tx = t.x, own_rx = r.x;
  t.x -= std::max(0.0f, std::floor(cdp_engn_txt_box(&t).x0));
  r.x += std::max(0.0f, std::floor(STRIP_X1 - CDP_ENGN_TEXT_GAP - cdp_engn_rdout_box(ctx, &r, g.rdout_fmt.kind, unit).x1));
  if (!cdp_engn_shrink_until_apart(r.size, apart)) t.x = own_tx, r.x = own_rx;
}

void strip(cdp_ctx* ctx, cdp_pa32_data* d) {
  cdp_engn_list& c = d->common;
  c.n = 0;
  inset(d, d->s_map, "MAN IN", 0, CDP_PA32_I_MAP, U_MAP, -7, -10, 160, 165, 375, 5 * INHG, 0, 5 * INHG, 1, 9);
  const rec r0 = record(0);
  if (d->is_turbo && r0.valid) {
    const cdp_gauge_mark_item m = {r0.scale.max, -0.2f, {}};
    const int32_t slot = cdp_gauge_dial_next_slot(&d->s_map.dial);
    if (slot >= 0) cdp_gauge_dial_add_arcs(&m, 1, static_cast<uint32_t>(slot), &d->s_map.dial);
  }
  inset(d, d->s_rpm, "RPM", 1, CDP_PA32_I_RPM, U_RPM, -7, 105, 160, 165, 375, 500, 0, 500, 0.01f, 9);
  lin(d, d->s_fuel, "FUEL QTY GAL", 8, CDP_PA32_I_LQTY, 2, U_FUEL, 5, 255, 135, 37, 0, 10 * GAL, 0.4f);
  // The tanks' readouts at the bar's ends lay over "FUEL QTY GAL", centred between them on their
  // line, and the engine speed's readout stands just above that line: they stand under the bar.
  rdouts_under(ctx, d->s_fuel);
  // Under its title, the manifold pressure's readout lay under the engine-speed dial's background,
  // and the engine speed's covered "FUEL QTY GAL": each dial's title and readout share the line
  // above what follows the dial.
  cdp_engn_dial_title_beside_rdout(ctx, &d->s_map.dial, d->s_rpm.y);
  cdp_engn_dial_title_beside_rdout(ctx, &d->s_rpm.dial, cdp_engn_txt_box(&d->s_fuel.lbls[0]).y0);
  // The 51-gallon tab marks, whatever the configured capacity.
  for (float len : {0.4f, -0.4f}) {
    const cdp_gauge_mark_item m = {TAB_51_GAL, len, {}};
    cdp_gauge_lin_set_mark(&m, d->s_fuel.mark_cnt, &d->s_fuel);
  }
  const rec r2 = record(2);
  lin(d, d->s_ff, "FFLOW GPH", 2, CDP_PA32_I_FF, 1, U_FF, 5, 339, 135, 18, 0, 5 * GPH, 0.8f);
  if (r2.valid) cdp_gauge_lin_draw_scale_lbls(span(r2) / (d->is_turbo ? 3 : 4), "%.0f", 1, 9, &d->s_ff);
  for (cdp_gauge_dial_inset* g : {&d->s_map, &d->s_rpm}) cdp_engn_list_add(&c, CDP_ENGN_K_INSET, g, CDP_PA32_F_ALWAYS);
  cdp_engn_list_add(&c, CDP_ENGN_K_LIN, &d->s_fuel, CDP_PA32_F_ALWAYS);
  cdp_engn_list_add(&c, CDP_ENGN_K_LIN, &d->s_ff, CDP_PA32_F_ALWAYS);
  cdp_engn_list& e = d->engine;
  e.n = 0;
  lin(d, d->s_ot, "OIL \x91" "F", 4, CDP_PA32_I_OT, 1, U_TEMP, 5, 404, 135, 18, 0, 144.44446f, 0.8f);
  lin(d, d->s_op, "OIL PSI", 5, CDP_PA32_I_OP, 1, U_PSI, 5, 459, 135, 18, 0, 999740.1f, 0.8f);
  lin(d, d->s_egt, "EGT \x91" "F", 9, CDP_PA32_I_EGT1, 1, U_TEMP, 5, 514, 135, 18, 0, 333.33334f, 0.8f);
  lin(d, d->s_tit, "TIT \x91" "F", 10, CDP_PA32_I_TIT, 1, U_TEMP, 5, 514, 135, 18, 0, 0, 0.8f);
  lin(d, d->s_cht, "CHT \x91" "F", 3, CDP_PA32_I_CHT1, 1, U_TEMP, 5, 569, 135, 18, 0, 250.00002f, 0.8f);
  // Centred over their bars, the titles ran under the readouts at the bars' right ends.
  for (cdp_gauge_lin* g : {&d->s_ff, &d->s_ot, &d->s_op, &d->s_egt, &d->s_tit, &d->s_cht}) cdp_engn_lin_title_apart(ctx, g);
  // "FFLOW GPH", moved left to the bar's end, still met the fuel flow at its widest ("30.0GAL/H").
  rdout_beside_title(ctx, d->s_ff);
  cdp_engn_list_add(&e, CDP_ENGN_K_LIN, &d->s_ot, CDP_PA32_F_ALWAYS);
  cdp_engn_list_add(&e, CDP_ENGN_K_LIN, &d->s_op, CDP_PA32_F_ALWAYS);
  cdp_engn_list_add(&e, CDP_ENGN_K_LIN, &d->s_egt, CDP_PA32_F_EGT);
  cdp_engn_list_add(&e, CDP_ENGN_K_LIN, &d->s_tit, CDP_PA32_F_TIT);
  cdp_engn_list_add(&e, CDP_ENGN_K_LIN, &d->s_cht, CDP_PA32_F_ALWAYS);
  cdp_engn_list& b = d->boxes;
  b.n = 0;
  const rec r17 = record(17), r16 = record(16), r6 = record(6), r7 = record(7);
  box(d->b_emer, "EMER BATT", r17, src_of(d, CDP_PA32_I_EMER, r17), U_VOLT, "V", 5, 624, 135, 15);
  box(d->b_ess, "ESS BUS", r16, src_of(d, CDP_PA32_I_ESS, r16), U_VOLT, "V", 5, 647, 135, 15);
  box(d->b_main, "MAIN ALT", r6, src_of(d, CDP_PA32_I_MAIN, r6), U_AMP, "A", 5, 670, 135, 15);
  box(d->b_stby, "STBY ALT", r7, src_of(d, CDP_PA32_I_STBY, r7), U_AMP, "A", 5, 670, 135, 15);
  cdp_gauge_tri* const col[4] = {&d->b_emer, &d->b_ess, &d->b_main, &d->b_stby};
  strip_boxes_apart(ctx, col, 4);
  cdp_engn_list_add(&b, CDP_ENGN_K_BOX, &d->b_emer, CDP_PA32_F_ALWAYS);
  cdp_engn_list_add(&b, CDP_ENGN_K_BOX, &d->b_ess, CDP_PA32_F_ALWAYS);
  cdp_engn_list_add(&b, CDP_ENGN_K_BOX, &d->b_main, CDP_PA32_F_MAIN);
  cdp_engn_list_add(&b, CDP_ENGN_K_BOX, &d->b_stby, CDP_PA32_F_STBY);
  cdp_engn_list& l = d->lean_view;
  l.n = 0;
  const rec r9 = record(9), r3 = record(3), r15 = record(15);
  cdp_gauge_multi_init(&d->l_egt, "EGT \x91" "F", &r9.scale, 5, 405, 140, 100, CDP_GAUGE_CYLS);
  d->l_egt.rdout_fmt.kind = U_TEMP;
  cdp_gauge_multi_bind_vals(src_of(d, CDP_PA32_I_EGT1, r9), CDP_GAUGE_CYLS, 1, &d->l_egt);
  lin(d, d->l_tit, "TIT \x91" "F", 10, CDP_PA32_I_TIT, 1, U_TEMP, 5, 405, 135, 18, 0, 0, 0.8f);
  cdp_gauge_multi_init(&d->l_cht, "CHT \x91" "F", &r3.scale, 5, 550, 140, 100, CDP_GAUGE_CYLS);
  d->l_cht.rdout_fmt.kind = U_TEMP;
  cdp_gauge_multi_bind_vals(src_of(d, CDP_PA32_I_CHT1, r3), CDP_GAUGE_CYLS, 1, &d->l_cht);
  box(d->l_peak, "\x05 PEAK", r15, src_of(d, CDP_PA32_I_PEAK, r15), U_DELTA, "", 5, 397, 135, 15);
  cdp_engn_list_add(&l, CDP_ENGN_K_MULTI, &d->l_egt, CDP_PA32_F_EGT);
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->l_tit, CDP_PA32_F_TIT);
  cdp_engn_list_add(&l, CDP_ENGN_K_MULTI, &d->l_cht, CDP_PA32_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->l_peak, CDP_PA32_F_PEAK);
  cdp_engn_list& y = d->sys;
  y.n = 0;
  const rec r13 = record(13), r5 = record(5), r4 = record(4), r12 = record(12), r11 = record(11);
  box(d->y_box[0], "GAL USED", r13, src_of(d, CDP_PA32_I_USED, r13), U_FUEL, "", 5, 430, 135, 15);
  box(d->y_box[1], "GAL REM", r13, src_of(d, CDP_PA32_I_REM, r13), U_FUEL, "", 5, 453, 135, 15);
  box(d->y_box[2], "OIL PSI", r5, src_of(d, CDP_PA32_I_OP, r5), U_PSI, "", 5, 518, 135, 15);
  box(d->y_box[3], "OIL \x91" "F", r4, src_of(d, CDP_PA32_I_OT, r4), U_TEMP, "", 5, 541, 135, 15);
  box(d->y_box[4], "CABIN \x91" "F", r12, src_of(d, CDP_PA32_I_CABIN, r12), U_TEMP, "", 5, 564, 135, 15);
  box(d->y_box[5], "BATT", r11, src_of(d, CDP_PA32_I_BATT, r11), U_AMP, "A", 5, 601, 135, 15);
  cdp_gauge_tri* const sys_col[6] = {&d->y_box[0], &d->y_box[1], &d->y_box[2], &d->y_box[3], &d->y_box[4], &d->y_box[5]};
  strip_boxes_apart(ctx, sys_col, 6);
  for (cdp_gauge_tri& g : d->y_box) cdp_engn_list_add(&y, CDP_ENGN_K_BOX, &g, CDP_PA32_F_ALWAYS);
}

}  // namespace

extern "C" void cdp_pg_engn_pa32_lay(cdp_ctx* ctx, cdp_pa32_data* d) {
  if (!ctx || !d) return;
  static const float STEPS[CDP_PA32_ITEMS] = {
      338.63867f, 10, 0.00010515f, 1.1111f, 1.1111f, 1.1111f, 1.1111f, 1.1111f, 1.1111f,   // 0-8
      0.5556f, 689.476f, 1, 1, 1, 0.1f, 0.1f, 3.7854f, 3.7854f,                            // 9-17
      1.1111f, 1.1111f, 1.1111f, 1.1111f, 1.1111f, 1.1111f, 0.5556f, 0.5556f,              // 18-25
      3.7854f, 3.7854f, 0.51446f, 1,                                                       // 26-29
  };
  for (uint32_t i = 0; i < CDP_PA32_ITEMS; ++i) d->items[i] = {STEPS[i], 1.0f, 1.0f};
  memset(d->flags, 3, sizeof d->flags);
  d->flags[CDP_PA32_F_TIT] = d->is_turbo ? 3 : 0;
  d->flags[CDP_PA32_F_EGT] = d->is_turbo ? 0 : 3;
  d->flags[CDP_PA32_F_PEAK] = d->flags[CDP_PA32_F_STBY] = 0;
  full(ctx, d);
  strip(ctx, d);
}
