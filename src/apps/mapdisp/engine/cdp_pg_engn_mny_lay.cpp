// The gauge layouts of the Mooney engine page: the full page, fixed per model (the TIT scale of
// the M20M and M20TN, the fuel-pressure half dial of the M20M), the strip's common gauges, its
// ENGINE bars, LEAN and SYSTEM views with the gauges that move between them, and the table of
// indications the exceedance monitor watches.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "cdp_engn_lay.h"
#include "cdp_pg_engn_mny_page.h"
#include "iop_arfrm_cnfg.h"

namespace {

constexpr float GAL = 3.7854118f, INHG = 3386.3867f;
enum : uint16_t { U_MAP = 4, U_RPM = 5, U_DELTA = 9, U_HRS = 10, U_TRIM = 10, U_PSI = 12, U_TEMP = 14, U_VOLT = 17,
                  U_AMP = 19, U_FUEL = 24, U_FF = 26, U_RANGE = 31 };

using rec = cdp_engn_rec;
rec record(uint32_t n) { return cdp_engn_rec_get(n); }
const cdp_gauge_val_src* src_of(cdp_mny_data* d, uint32_t item, const rec& r) { return cdp_engn_src(d->items, item, &r); }
float span(const rec& r) { return r.scale.max - r.scale.min; }

void inset(cdp_mny_data* d, cdp_gauge_dial_inset& g, const char* title, uint32_t n, uint32_t item, uint16_t kind,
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

void scale(cdp_mny_data* d, cdp_gauge_scl& g, const char* title, uint32_t n, uint32_t item, uint32_t cols, float x,
           float w) {
  const rec r = record(n);
  cdp_gauge_scale_init(&g, title, &r.scale, x, 80, w, 245, cols);
  g.bars.rdout_fmt.kind = U_TEMP;
  if (r.rdout.valid) cdp_gauge_scale_set_orgn(r.rdout.min, r.rdout.max, &g);
  cdp_gauge_multi_bind_vals(src_of(d, item, r), cols, 1, &g.bars);
  if (!r.valid) return;
  cdp_gauge_scale_draw_ticks(55.555557f, 27.777779f, 0.8f, &g);
  cdp_gauge_scale_add_lbls(55.555557f, 2, "%.0f", 1, 1, &g);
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

void lin(cdp_mny_data* d, cdp_gauge_lin& g, const char* title, uint32_t n, uint32_t item, uint32_t vals, uint16_t kind,
         float x, float y, float w, float h, uint8_t vertical, float minor, float len) {
  const rec r = record(n);
  cdp_gauge_lin_init_ext(&g, title, &r.scale, x, y, w, h, vertical, vals == 2 ? 1 : 0);
  if (r.rdout.valid) cdp_gauge_lin_set_pt(r.rdout.min, r.rdout.max, &g);
  g.rdout_fmt.kind = kind;
  cdp_gauge_lin_bind_vals(src_of(d, item, r), vals, 1, &g);
  if (!r.valid) return;
  cdp_gauge_lin_draw_ticks_b(span(r), minor, len, &g);
}

void end_labels(cdp_gauge_lin& g, const char* lo, const char* hi, float size) {
  cdp_gauge_mark_item m[2] = {{g.min, 0, {}}, {g.max, 0, {}}};
  cdp_gauge_copy_text(m[0].text, sizeof m[0].text, lo);
  cdp_gauge_copy_text(m[1].text, sizeof m[1].text, hi);
  for (const auto& it : m) cdp_gauge_lin_set_mark(&it, g.mark_cnt, &g);
  for (uint32_t i = g.mark_cnt - 2; i < g.mark_cnt; ++i) g.marks[i].lbl.size = size;
}

// ---- texts apart in the FUEL CALC and ELECTRICAL frames ----

// A value box's title and its readout at its widest.
struct box_texts {
  cdp_engn_box t[2];
};
box_texts texts_of(cdp_ctx* ctx, const cdp_gauge_tri& g) {
  return {{cdp_engn_txt_box(&g.titles[0]), cdp_engn_rdout_box(ctx, &g.rdouts[0], g.rdout_fmt.kind, g.rdout_fmt.unit)}};
}

// "ENDURANCE" and the endurance at its widest.
box_texts endur_texts(const cdp_mny_data* d) {
  const gdi_text_plc plc = {CDP_MNY_ENDUR_LBL_X, d->endur_lbl_y, CDP_MNY_LBL_FONT, CDP_MNY_LBL_H, 0, 0, 0, 1, 0};
  return {{cdp_engn_text_box("ENDURANCE", &plc), cdp_engn_time_box(&d->endur)}};
}

// How far the texts of a line must move down to clear each text of the line above that they meet.
float drop_below(const box_texts& upper, const box_texts& lower) {
  float dy = 0;
  for (const cdp_engn_box& u : upper.t)
    for (const cdp_engn_box& l : lower.t)
      if (cdp_engn_boxes_meet(&u, &l)) dy = std::max(dy, cdp_engn_drop(u.y1, l.y0));
  return dy;
}

// The least height of the endurance, that of the scale labels.
constexpr float MIN_ENDUR_H = 9;

// A box whose readout at its widest (RANGE NM's underscores while no range is known) reaches its
// title on their line: the readout takes the largest size down to the scale labels' at which the
// two stand apart; its own size where none does.
void range_apart(cdp_ctx* ctx, cdp_gauge_tri& g) {
  auto apart = [&] {
    const box_texts t = texts_of(ctx, g);
    return !cdp_engn_boxes_meet(&t.t[0], &t.t[1]);
  };
  cdp_engn_shrink_until_apart(g.rdouts[0].size, apart);
}

// The lines of FUEL CALC stand 25 pixels apart, each box's texts on the line under its place, so
// that "ENDURANCE" and its time, on the line that ends at their place, meet GAL REM's: they move
// down, together, as far as GAL REM needs in the unit's fonts, and RANGE NM as far as they then
// need. On their own line the time, at its widest, reached "ENDURANCE": it takes the largest height
// down to the scale labels' at which the two stand apart; RANGE NM's readout likewise.
void fuel_calc_apart(cdp_ctx* ctx, cdp_mny_data* d) {
  auto on_line_apart = [d] {
    const box_texts e = endur_texts(d);
    return !cdp_engn_boxes_meet(&e.t[0], &e.t[1]);
  };
  const float own_h = d->endur.height;
  const uint32_t own_font = d->endur.font;
  while (!on_line_apart() && d->endur.height - 1 >= MIN_ENDUR_H) {
    d->endur.height -= 1;
    d->endur.font = gdi_get_fnt_for_hght(d->endur.height);
  }
  if (!on_line_apart()) d->endur.height = own_h, d->endur.font = own_font;
  const float dy = drop_below(texts_of(ctx, d->rem), endur_texts(d));
  d->endur.y += dy;
  d->endur_lbl_y += dy;
  range_apart(ctx, d->range);
  const float dr = drop_below(endur_texts(d), texts_of(ctx, d->range));
  if (dr > 0) cdp_gauge_tri_move(d->range.x, d->range.y + dr, &d->range);
}

// The top of a frame's title, set into its top edge 20 pixels from its left.
constexpr float FRAME_TITLE_X = 20;
float title_top(const cdp_mny_frame& f, const char* title) {
  const gdi_text_plc plc = {f.x + FRAME_TITLE_X, f.y, CDP_MNY_LBL_FONT, CDP_MNY_LBL_H, 0, 0, 0, 0.5f, 0};
  return cdp_engn_text_box(title, &plc).y0;
}

// A frame's foot moves down, where the texts of the boxes on its last line reach it, to stand the
// text gap under them, never into the title of the frame under it.
void clear_foot(cdp_mny_frame& f, const box_texts& last, const cdp_mny_frame* next, const char* next_title) {
  float foot = f.y + f.h;
  for (const cdp_engn_box& t : last.t)
    if (t.y0 < foot) foot = std::max(foot, std::ceil(t.y1 + CDP_ENGN_TEXT_GAP));
  if (next) foot = std::min(foot, std::floor(title_top(*next, next_title) - CDP_ENGN_TEXT_GAP));
  f.h = std::max(f.h, foot - f.y);
}

void frames(cdp_ctx* ctx, cdp_mny_data* d) {
  static const cdp_mny_frame FRAMES[CDP_MNY_FRAMES] = {
      {480, 20, 540, 350}, {830, 395, 190, 65}, {830, 485, 190, 90}, {830, 600, 190, 40}};
  for (uint32_t i = 0; i < CDP_MNY_FRAMES; ++i) d->frames[i] = FRAMES[i];
  cdp_mny_frame* f = d->frames;
  clear_foot(f[CDP_MNY_FR_ELEC], texts_of(ctx, d->amps), &f[CDP_MNY_FR_FUEL], "FUEL CALC");
  clear_foot(f[CDP_MNY_FR_FUEL], texts_of(ctx, d->range), &f[CDP_MNY_FR_HOURS], "ENGINE HOURS");
  clear_foot(f[CDP_MNY_FR_HOURS], texts_of(ctx, d->hours_box), nullptr, nullptr);
}

void full(cdp_ctx* ctx, cdp_mny_data* d) {
  cdp_engn_list& l = d->full;
  l.n = 0;
  const uint8_t n = d->num_cyl;
  inset(d, d->map, "MAN IN HG", 0, CDP_MNY_I_MAP, U_MAP, 10, 10, 215, 165, 375, 5 * INHG, INHG, 5 * INHG, 1, 12);
  d->map.dial.rdout.y += 20;
  inset(d, d->rpm, "RPM", 1, CDP_MNY_I_RPM, U_RPM, 245, 10, 215, 165, 375, 0, 100, 0, 1, 12);
  d->rpm.dial.rdout.y = 10 + 0.75f * 215;
  if (record(1).valid) {
    cdp_gauge_mark_item m[2] = {{2200, -0.2f, {'2', '2', '0', '0', 0}}, {record(1).scale.max, -0.2f, {}}};
    const int32_t slot = cdp_gauge_dial_next_slot(&d->rpm.dial);
    if (slot >= 0) cdp_gauge_dial_add_arcs(m, d->is_m20m ? 2 : 1, static_cast<uint32_t>(slot), &d->rpm.dial);
  }
  inset(d, d->ot, "\x91" "F", 6, CDP_MNY_I_OT, U_TEMP, 10, 245, 215, 140, 240, 0, 0, 0, 1, 0);
  inset(d, d->op, "PSI", 5, CDP_MNY_I_OP, U_PSI, 10, 245, 215, 40, -60, 999740.1f, 0, 0, 1, 0);
  d->op.hide_bg = 1;
  d->op.dial.main.shape = 46;
  // Centred, as a whole dial has them, the two halves' titles ("°F", "PSI") and readouts stood on
  // each other.
  cdp_engn_split_halves(&d->ot.dial, &d->op.dial, true);
  const float fs = span(record(4));
  if (d->is_m20m) {
    inset(d, d->ff, "GPH", 4, CDP_MNY_I_FF, U_FF, 245, 245, 215, 140, 240, 0.2f * fs, 0.1f * fs, fs, 1, 12);
    inset(d, d->fp, "PSI", 3, CDP_MNY_I_FP, U_PSI, 245, 245, 215, 40, -60, 0, 0, 0, 1, 0);
    d->fp.hide_bg = 1;
    d->fp.dial.main.shape = 46;
    cdp_engn_split_halves(&d->ff.dial, &d->fp.dial, true);
  } else {
    inset(d, d->ff, "FFLOW GPH", 4, CDP_MNY_I_FF, U_FF, 245, 245, 215, 165, 375, 0.2f * fs, 0.1f * fs, 0.2f * fs, 1, 12);
  }
  inset(d, d->lfuel, "L FUEL QTY", 2, CDP_MNY_I_LQTY, U_FUEL, 27, 480, 180, 165, 375, 0, 5 * GAL, 10 * GAL, 1, 12);
  inset(d, d->rfuel, "R FUEL QTY", 2, CDP_MNY_I_RQTY, U_FUEL, 262, 480, 180, 165, 375, 0, 5 * GAL, 10 * GAL, 1, 12);
  for (cdp_gauge_dial_inset* g : {&d->lfuel, &d->rfuel}) {
    g->dial.hide_rdout = 1;
    cdp_gauge_copy_text(g->dial.rdout_fmt.unit, sizeof g->dial.rdout_fmt.unit, "GAL");
  }
  scale(d, d->egt, "EGT \x91" "F", 8, CDP_MNY_I_EGT1, n, d->has_tit ? 635 : 525, d->has_tit ? 151 : 205);
  scale(d, d->tit, "TIT \x91" "F", 7, CDP_MNY_I_TIT, 1, 525, 30);
  scale(d, d->cht, "CHT \x91" "F", 9, CDP_MNY_I_CHT1, n, d->has_tit ? 856 : 805, d->has_tit ? 151 : 205);
  d->egt.bars.sel = d->tit.bars.sel = 255;
  const rec r16 = record(16), r10 = record(10), r11 = record(11), r18 = record(18), r17 = record(17), r15 = record(15);
  box(d->peak, "\x05 PEAK", r16, src_of(d, CDP_MNY_I_PEAK, r16), U_DELTA, "", 495, 360, 100, 15);
  box(d->volts, "VOLTS1", r10, src_of(d, CDP_MNY_I_VOLTS, r10), U_VOLT, "", 840, 425, 170, 15);
  box(d->amps, "BAT1 AMPS", r11, src_of(d, CDP_MNY_I_AMPS, r11), U_AMP, "", 840, 450, 170, 15);
  box(d->rem, "GAL REM", r18, src_of(d, CDP_MNY_I_REM, r18), U_FUEL, "", 840, 515, 170, 15);
  d->endur = {CDP_TIME_FLD_KIND, 0xFFFFFFFFu, 0, 15, 60, 4, 1.0f, 1.0f, INT_MAX, 1010, 540};
  box(d->range, "RANGE NM", r17, src_of(d, CDP_MNY_I_RANGE, r17), U_RANGE, "", 840, 565, 170, 15);
  lin(d, d->rudder, "RUDDER TRIM", 12, CDP_MNY_I_RUDDER, 1, U_TRIM, 480, 626, 240, 30, 0, 0, 0.8f);
  end_labels(d->rudder, "L", "R", 12);
  const rec r14 = record(14);
  cdp_gauge_flap_init(&d->flap, "FLAPS", &r14.scale, 560, 470, 80, 40, 0);
  lin(d, d->elev, "TRIM", 13, CDP_MNY_I_ELEV, 1, U_TRIM, 750, 426, 30, 230, 1, 0, 0.8f);
  end_labels(d->elev, "UP", "DN", 9);
  box(d->hours_box, "", r15, &d->hours, U_HRS, "", 925, 630, 0, 15);
  d->endur_lbl_y = CDP_MNY_ENDUR_LBL_Y;
  fuel_calc_apart(ctx, d);
  frames(ctx, d);
  for (cdp_gauge_dial_inset* g : {&d->map, &d->rpm, &d->ot, &d->op, &d->ff})
    cdp_engn_list_add(&l, CDP_ENGN_K_INSET, g, CDP_MNY_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_INSET, &d->fp, CDP_MNY_F_M20M);
  cdp_engn_list_add(&l, CDP_ENGN_K_INSET, &d->lfuel, CDP_MNY_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_INSET, &d->rfuel, CDP_MNY_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_SCALE, &d->egt, CDP_MNY_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_SCALE, &d->tit, CDP_MNY_F_TIT);
  cdp_engn_list_add(&l, CDP_ENGN_K_SCALE, &d->cht, CDP_MNY_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->peak, CDP_MNY_F_PEAK);
  for (cdp_gauge_tri* g : {&d->volts, &d->amps, &d->rem}) cdp_engn_list_add(&l, CDP_ENGN_K_BOX, g, CDP_MNY_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_TIME, &d->endur, CDP_MNY_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->range, CDP_MNY_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->rudder, CDP_MNY_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_FLAP, &d->flap, CDP_MNY_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->elev, CDP_MNY_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->hours_box, CDP_MNY_F_ALWAYS);
}

// ---- the strip's electrical boxes ----

// The box of a value box's title and readout together.
cdp_engn_box row_box(cdp_ctx* ctx, const cdp_gauge_tri& g) {
  const cdp_engn_box t = cdp_engn_txt_box(&g.titles[0]);
  const cdp_engn_box r = cdp_engn_rdout_box(ctx, &g.rdouts[0], g.rdout_fmt.kind, cdp_gauge_fmt_unit(&g.rdout_fmt));
  return {std::min(t.x0, r.x0), std::min(t.y0, r.y0), std::max(t.x1, r.x1), std::max(t.y1, r.y1)};
}

// The row's title and readout moved up by dy.
void raise_row(cdp_gauge_tri& g, float dy) {
  g.titles[0].y -= dy;
  g.rdouts[0].y -= dy;
}

// The VOLTS and AMPS boxes over the rudder trim's title: each readout takes the largest size down
// to its title's at which it ends right of the title by the text gap, and where none does, the title
// and the readout take the largest size down to the scale labels' at which they do; then the AMPS
// row rises to end the text gap above "RUDDER TRIM", and the VOLTS row as far as the AMPS row then
// needs. At their places "BAT2 AMPS" ran under its readout, the two readouts' boxes touched, and
// "RUDDER TRIM" stood on the AMPS row.
void elec_rows_apart(cdp_ctx* ctx, cdp_mny_data* d) {
  cdp_gauge_tri* const rows[2] = {&d->s_volts, &d->s_amps};
  const float title_h = d->s_volts.titles[0].size;
  // Both rows at one size: the least that either needs.
  auto fits = [&](cdp_gauge_tri* g, float size) {
    cdp_gauge_txt t = g->titles[0];
    cdp_gauge_rdout_rec r = g->rdouts[0];
    r.size = size, t.size = std::min(title_h, size);
    const cdp_engn_box tb = cdp_engn_txt_box(&t);
    const cdp_engn_box b = cdp_engn_rdout_box(ctx, &r, g->rdout_fmt.kind, cdp_gauge_fmt_unit(&g->rdout_fmt));
    return b.x0 >= tb.x1 + CDP_ENGN_TEXT_GAP && size <= title_h;
  };
  float size = d->s_volts.rdouts[0].size;
  while (size > CDP_ENGN_MIN_RDOUT_H && !(fits(rows[0], size) && fits(rows[1], size))) size -= 1;
  for (cdp_gauge_tri* g : rows) g->rdouts[0].size = size, g->titles[0].size = std::min(title_h, size);
  const cdp_engn_box rudder = cdp_engn_txt_box(&d->s_rudder.lbls[0]);
  raise_row(d->s_amps, std::max(0.0f, std::ceil(row_box(ctx, d->s_amps).y1 + CDP_ENGN_TEXT_GAP - rudder.y0)));
  raise_row(d->s_volts, std::max(0.0f, std::ceil(row_box(ctx, d->s_volts).y1 + CDP_ENGN_TEXT_GAP -
                                                 row_box(ctx, d->s_amps).y0)));
}

void strip(cdp_ctx* ctx, cdp_mny_data* d) {
  cdp_engn_list& c = d->common;
  c.n = 0;
  inset(d, d->s_map, "MAN IN", 0, CDP_MNY_I_MAP, U_MAP, -1, -8, 150, 165, 375, 0, 0, 0, 1, 9);
  inset(d, d->s_rpm, "RPM", 1, CDP_MNY_I_RPM, U_RPM, -1, 116, 150, 165, 375, 0, 0, 0, 1, 9);
  d->s_map.dial.rdout.y -= 15;
  d->s_rpm.dial.rdout.y -= 15;
  // Moved up inside the dials' boxes, the readouts stood on the titles "MAN IN" and "RPM".
  cdp_engn_title_over_rdout(ctx, &d->s_map.dial);
  cdp_engn_title_over_rdout(ctx, &d->s_rpm.dial);
  lin(d, d->s_fuel, "FUEL QTY GAL", 2, CDP_MNY_I_LQTY, 2, U_FUEL, 10, 266, 130, 37, 0, 5 * GAL, 0.4f);
  const rec r10 = record(10), r11 = record(11);
  box(d->s_volts, "VOLTS1", r10, src_of(d, CDP_MNY_I_VOLTS, r10), U_VOLT, "", 10, 609, 130, 15);
  box(d->s_amps, "BAT1 AMPS", r11, src_of(d, CDP_MNY_I_AMPS, r11), U_AMP, "", 10, 632, 130, 15);
  lin(d, d->s_rudder, "RUDDER TRIM", 12, CDP_MNY_I_RUDDER, 1, U_TRIM, 10, 662, 130, 18, 0, 0, 0.8f);
  end_labels(d->s_rudder, "L", "R", 9);
  elec_rows_apart(ctx, d);
  const rec r14 = record(14);
  cdp_gauge_flap_init(&d->s_flap, "FLAPS", &r14.scale, 156, 490, 45, 25, 0);
  lin(d, d->s_elev, "TRIM", 13, CDP_MNY_I_ELEV, 1, U_TRIM, 165, 559, 15, 120, 1, 0, 0.8f);
  end_labels(d->s_elev, "UP", "DN", 9);
  cdp_engn_list_add(&c, CDP_ENGN_K_INSET, &d->s_map, CDP_MNY_F_ALWAYS);
  cdp_engn_list_add(&c, CDP_ENGN_K_INSET, &d->s_rpm, CDP_MNY_F_ALWAYS);
  cdp_engn_list_add(&c, CDP_ENGN_K_LIN, &d->s_fuel, CDP_MNY_F_ALWAYS);
  cdp_engn_list_add(&c, CDP_ENGN_K_BOX, &d->s_volts, CDP_MNY_F_ALWAYS);
  cdp_engn_list_add(&c, CDP_ENGN_K_BOX, &d->s_amps, CDP_MNY_F_ALWAYS);
  cdp_engn_list_add(&c, CDP_ENGN_K_LIN, &d->s_rudder, CDP_MNY_F_ALWAYS);
  cdp_engn_list_add(&c, CDP_ENGN_K_FLAP, &d->s_flap, CDP_MNY_F_ALWAYS);
  cdp_engn_list_add(&c, CDP_ENGN_K_LIN, &d->s_elev, CDP_MNY_F_ALWAYS);
  // ENGINE view bars and the EGT or TIT bar shared with the other views.
  cdp_engn_list& e = d->engine;
  e.n = 0;
  const float ff_minor = 0.1f * span(record(4));
  lin(d, d->s_ff, "FFLOW GPH", 4, CDP_MNY_I_FF, 1, U_FF, 10, 343, 130, 18, 0, ff_minor, 0.8f);
  lin(d, d->s_fp, "FUEL PSI", 3, CDP_MNY_I_FP, 1, U_PSI, 10, 343, 130, 18, 0, 0, 0.8f);
  lin(d, d->s_op, "OIL PSI", 5, CDP_MNY_I_OP, 1, U_PSI, 10, 401, 130, 18, 0, 0, 0.8f);
  lin(d, d->s_ot, "OIL \x91" "F", 6, CDP_MNY_I_OT, 1, U_TEMP, 10, 449, 130, 18, 0, 0, 0.8f);
  lin(d, d->s_cht, "CHT \x91" "F", 9, CDP_MNY_I_CHT1, 1, U_TEMP, 10, 545, 130, 18, 0, 0, 0.8f);
  cdp_engn_list_add(&e, CDP_ENGN_K_LIN, &d->s_ff, CDP_MNY_F_NOT_M20M);
  cdp_engn_list_add(&e, CDP_ENGN_K_LIN, &d->s_fp, CDP_MNY_F_M20M);
  cdp_engn_list_add(&e, CDP_ENGN_K_LIN, &d->s_op, CDP_MNY_F_ALWAYS);
  cdp_engn_list_add(&e, CDP_ENGN_K_LIN, &d->s_ot, CDP_MNY_F_ALWAYS);
  cdp_engn_list_add(&e, CDP_ENGN_K_LIN, &d->s_cht, CDP_MNY_F_ALWAYS);
  cdp_engn_list& s = d->shared;
  s.n = 0;
  if (d->has_tit) lin(d, d->s_egt, "TIT \x91" "F", 7, CDP_MNY_I_TIT, 1, U_TEMP, 10, 497, 130, 18, 0, 0, 0.8f);
  else lin(d, d->s_egt, "EGT \x91" "F", 7, CDP_MNY_I_EGT1, 1, U_TEMP, 10, 497, 130, 18, 0, 0.1f * span(record(7)), 0.8f);
  const rec r4 = record(4);
  box(d->l_ff, "FFLOW GPH", r4, src_of(d, CDP_MNY_I_FF, r4), U_FF, "", 10, 341, 130, 15);
  // Centred over their bars, the titles ran under the readouts at the bars' right ends.
  for (cdp_gauge_lin* g : {&d->s_ff, &d->s_fp, &d->s_op, &d->s_ot, &d->s_cht, &d->s_egt}) cdp_engn_lin_title_apart(ctx, g);
  cdp_engn_list_add(&s, CDP_ENGN_K_LIN, &d->s_egt, CDP_MNY_F_ALWAYS);
  // LEAN view.
  cdp_engn_list& l = d->lean_view;
  l.n = 0;
  const rec r8 = record(8), r9 = record(9), r16 = record(16);
  cdp_gauge_multi_init(&d->l_egt, "EGT \x91" "F", &r8.scale, 10, d->has_tit ? 394 : 349, 130, d->has_tit ? 110 : 125, d->num_cyl);
  d->l_egt.rdout_fmt.kind = U_TEMP;
  d->l_egt.grid_lines = d->has_tit ? 12 : 16;
  cdp_gauge_multi_bind_vals(src_of(d, CDP_MNY_I_EGT1, r8), d->num_cyl, 1, &d->l_egt);
  cdp_gauge_multi_init(&d->l_cht, "CHT \x91" "F", &r9.scale, 10, 542, 130, 110, d->num_cyl);
  d->l_cht.rdout_fmt.kind = U_TEMP;
  d->l_cht.grid_lines = 12;
  cdp_gauge_multi_bind_vals(src_of(d, CDP_MNY_I_CHT1, r9), d->num_cyl, 1, &d->l_cht);
  box(d->l_peak, "\x05 PEAK", r16, src_of(d, CDP_MNY_I_PEAK, r16), U_DELTA, "\x91" "F", 10, 529, 130, 15);
  cdp_engn_list_add(&l, CDP_ENGN_K_MULTI, &d->l_egt, CDP_MNY_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_MULTI, &d->l_cht, CDP_MNY_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->l_peak, CDP_MNY_F_S_PEAK);
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->l_ff, CDP_MNY_F_ALWAYS);
  // SYSTEM view.
  cdp_engn_list& y = d->sys;
  y.n = 0;
  const float dy = d->is_m20m ? 50 : 0;
  const rec r5 = record(5), r6 = record(6), r15 = record(15), r18 = record(18);
  box(d->y_box[0], "OIL PSI", r5, src_of(d, CDP_MNY_I_OP, r5), U_PSI, "", 10, 346 + dy, 130, 15);
  box(d->y_box[1], "OIL \x91" "F", r6, src_of(d, CDP_MNY_I_OT, r6), U_TEMP, "", 10, 376 + dy, 130, 15);
  box(d->y_box[2], "ENG", r15, &d->hours, U_HRS, " HRS", 10, 406 + dy, 130, 15);
  box(d->y_box[3], "GAL REM", r18, src_of(d, CDP_MNY_I_REM, r18), U_FUEL, "", 10, 506 + dy, 130, 15);
  for (uint32_t i = 0; i < 4; ++i) cdp_engn_list_add(&y, CDP_ENGN_K_BOX, &d->y_box[i], CDP_MNY_F_ALWAYS);
  cdp_engn_list_add(&y, CDP_ENGN_K_BOX, &d->l_ff, CDP_MNY_F_ALWAYS);
}

// The indications watched for exceedances: gauge record, value item and threshold zone.
void exceed_table(cdp_mny_data* d) {
  struct row {
    uint32_t rec, item;
    uint8_t threshold;
  };
  row rows[CDP_MNY_EXCEED_MAX] = {{1, CDP_MNY_I_RPM, 10}, {5, CDP_MNY_I_OP, 10}, {6, CDP_MNY_I_OT, 10}};
  uint32_t n = 3;
  for (uint32_t c = 0; c < CDP_GAUGE_CYLS; ++c) rows[n++] = {9, CDP_MNY_I_CHT1 + c, 10};
  rows[n++] = {2, CDP_MNY_I_LQTY, 7};
  rows[n++] = {2, CDP_MNY_I_RQTY, 7};
  rows[n++] = {10, CDP_MNY_I_VOLTS, 10};
  rows[n++] = {11, CDP_MNY_I_AMPS, 10};
  if (d->has_tit) rows[n++] = {7, CDP_MNY_I_TIT, 10};
  d->exceed_cnt = n;
  for (uint32_t i = 0; i < n; ++i) {
    cdp_eis_exceed_ent& e = d->exceed[i];
    const rec r = record(rows[i].rec);
    e.armed = 1;
    e.band_cnt = r.valid ? r.scale.count : 0;
    e.value = &d->items[rows[i].item].shown;
    e.threshold = rows[i].threshold;
    cdp_gauge_zone_reset(&e.zone);
  }
}

}  // namespace

extern "C" void cdp_pg_engn_mny_place_shared(cdp_mny_data* d) {
  if (!d) return;
  const float dy = d->is_m20m ? 50 : 0;
  const float egt_y = d->page_mode == cdp_ENGN_PG_MODE_LEAN ? 371 : d->page_mode == cdp_ENGN_PG_MODE_FUEL ? 536 + dy : 497;
  const float ff_y = d->page_mode == cdp_ENGN_PG_MODE_FUEL ? 476 + dy : 341;
  const float dv = egt_y - d->s_egt.y;
  d->s_egt.y += dv;
  d->s_egt.geom.ref_y += dv;
  for (cdp_gauge_ptr& p : d->s_egt.ptrs) p.at += dv;
  for (cdp_gauge_txt& t : d->s_egt.lbls) t.y += dv;
  for (cdp_gauge_rdout_rec& r : d->s_egt.rdouts) r.y += dv;
  for (uint32_t i = 0; i < d->s_egt.mark_cnt && i < CDP_GAUGE_MARKS; ++i) {
    cdp_gauge_mark& m = d->s_egt.marks[i];
    m.y1 += dv, m.y2 += dv, m.lbl.y += dv;
  }
  for (cdp_gauge_band& b : d->s_egt.bands) b.edge += dv;
  cdp_gauge_tri_move(d->l_ff.x, ff_y, &d->l_ff);
}

extern "C" void cdp_pg_engn_mny_lay(cdp_ctx* ctx, cdp_mny_data* d) {
  if (!ctx || !d) return;
  static const float STEPS[CDP_MNY_ITEMS] = {
      338.63867f, 10, 3.7854f, 3.7854f, 6894.759f, 0.00010515f, 689.476f, 0.5556f, 0.5556f,   // 0-8
      0.5556f, 0.5556f, 0.5556f, 0.5556f, 0.5556f, 0.5556f,                                   // 9-14 EGT
      0.5556f, 0.5556f, 0.5556f, 0.5556f, 0.5556f, 0.5556f,                                   // 15-20 CHT
      1, 0.1f, 1, 1, 3.7854f, 1, 1851.989f, 3.7854f,                                          // 21-28
  };
  for (uint32_t i = 0; i < CDP_MNY_ITEMS; ++i) d->items[i] = {STEPS[i], 1.0f, 1.0f};
  memset(d->flags, 3, sizeof d->flags);
  d->flags[CDP_MNY_F_TIT] = d->has_tit ? 3 : 0;
  d->flags[CDP_MNY_F_NO_TIT] = d->has_tit ? 0 : 3;
  d->flags[CDP_MNY_F_M20M] = d->is_m20m ? 3 : 0;
  d->flags[CDP_MNY_F_NOT_M20M] = d->is_m20m ? 0 : 3;
  d->flags[CDP_MNY_F_PEAK] = d->flags[CDP_MNY_F_S_PEAK] = 0;
  full(ctx, d);
  strip(ctx, d);
  exceed_table(d);
  // The monitor compares with the ranges of the full page's or strip's own gauges.
  const cdp_gauge_rng* marks[CDP_MNY_EXCEED_MAX] = {d->rpm.dial.rngs, d->op.dial.rngs, d->ot.dial.rngs};
  for (uint32_t c = 0; c < CDP_GAUGE_CYLS; ++c) marks[3 + c] = d->cht.bars.rngs;
  marks[9] = marks[10] = d->lfuel.dial.rngs;
  marks[11] = d->volts.rngs;
  marks[12] = d->amps.rngs;
  marks[13] = d->tit.bars.rngs;
  for (uint32_t i = 0; i < d->exceed_cnt; ++i) d->exceed[i].marks = marks[i];
}
