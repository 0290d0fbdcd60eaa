// The gauge layouts of the Columbia 350/400 engine page: the 210-pixel strip (also drawn beside
// the zoomed full page in lean assist), the full page's gauge list, its oxygen list and its
// temperature list. Ranges, bands and titles come from the airframe configuration's gauge and
// readout records, the tick steps are the family's own; a gauge whose record is missing or
// cannot be drawn is bound to the invalid value and shows itself invalid.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "cdp_engn_cnfg.h"
#include "cdp_engn_lay.h"
#include "cdp_pg_engn_col_page.h"

namespace {

constexpr float INVALID = 9.9e24f;
const cdp_gauge_val_src INVALID_SRC[CDP_GAUGE_CYLS] = {{0, INVALID, INVALID}, {0, INVALID, INVALID},
                                                       {0, INVALID, INVALID}, {0, INVALID, INVALID},
                                                       {0, INVALID, INVALID}, {0, INVALID, INVALID}};

constexpr float GAL = 3.7854118f, PSI = 6894.7593f, INHG = 3386.3867f, GPH = 0.0010515033f;

// Unit kinds of the readouts.
enum : uint16_t {
  U_MAP = 4, U_RPM = 5, U_DELTA = 9, U_TRIM = 10, U_PSI = 11, U_PSI_DIAL = 12, U_TEMP = 14, U_VOLT = 17,
  U_AMP = 18, U_FUEL = 24, U_FF = 26, U_CO = 29, U_RANGE = 31,
};

struct rec {
  cdp_gauge_scale scale;
  bool valid;
  cdp_engn_range rdout;
};

rec record(uint32_t n) {
  rec r{};
  cdp_engn_gauge g{};
  r.valid = cdp_engn_gauge_get(n, &g);
  r.scale = g.scale;
  if (!r.valid) r.scale.count = 0;
  cdp_engn_readout_get(n, &r.rdout);
  return r;
}

const cdp_gauge_val_src* src_of(cdp_col_data* d, uint32_t item, const rec& r) {
  if (!r.valid) return INVALID_SRC;
  return reinterpret_cast<const cdp_gauge_val_src*>(&d->items[item]);
}

// ---- dials ----

void set_arc(cdp_gauge_dial& g, const cdp_gauge_scale& s, float start, float end) {
  const float lo = start < end ? start : end, sweep = start < end ? end - start : start - end;
  g.start = lo, g.end = lo + sweep;
  g.tbl[0] = {s.min, start < end ? 0.0f : sweep, 1.0f};
  g.tbl[1] = {s.max, start < end ? sweep : 0.0f, 1.0f};
  g.main.angle = g.main.angle2 = start;
  cdp_gauge_dial_calc_marks(&s, &g);
}

void bind_dial(cdp_gauge_dial& g, const rec& r, const cdp_gauge_val_src* src, uint16_t kind) {
  g.rdout_fmt.kind = kind;
  if (r.rdout.valid) cdp_gauge_dial_set_pt(r.rdout.min, r.rdout.max, &g);
  cdp_gauge_dial_bind_val(src, 1, &g);
}

struct dial_ticks {
  float major, minor, len, lbl_factor, lbl_h;
};

void dial_scale(cdp_gauge_dial& g, const rec& r, const dial_ticks& t) {
  if (!r.valid || !(t.major > 0)) return;
  cdp_gauge_draw_ticks(t.major, t.minor, t.len, &g);
  if (t.lbl_h > 0) cdp_gauge_draw_scale_lbls(t.major, "%.0f", t.lbl_factor, 0.0f, t.lbl_h, &g);
}

void strip_dial(cdp_col_data* d, cdp_gauge_dial& g, const char* title, uint32_t n, uint32_t item, uint16_t kind,
                float y, const dial_ticks& t) {
  const rec r = record(n);
  cdp_gauge_dial_init(&g, title, &r.scale, 7, y, 128, 128);
  set_arc(g, r.scale, 165, 375);
  bind_dial(g, r, src_of(d, item, r), kind);
  dial_scale(g, r, t);
}

void inset_dial(cdp_col_data* d, cdp_gauge_dial_inset& g, const char* title, uint32_t n, uint32_t item, uint16_t kind,
                float x, float y, float size, float start, float end, const dial_ticks& t) {
  const rec r = record(n);
  cdp_gauge_dial_init_inset(&g, title, &r.scale, x, y, size, size);
  set_arc(g.dial, r.scale, start, end);
  bind_dial(g.dial, r, src_of(d, item, r), kind);
  dial_scale(g.dial, r, t);
}

// The oil dial's two halves share one face with "OIL" at its centre: the temperature's title and
// readout stand left of the centre line and the pressure's right of it, the titles on the line
// under "OIL" and the readouts under them, at the half dials' readout size, which keeps a wide
// pressure clear of its arc. Centred, as a whole dial has them, the two titles stood on each other
// and on "OIL", and the two readouts on each other.
constexpr float HALF_RDOUT_SIZE = 18;

void split_oil_halves(cdp_gauge_dial& temp, cdp_gauge_dial& pres) {
  cdp_engn_split_halves(&temp, &pres, true);
  for (cdp_gauge_dial* g : {&temp, &pres}) {
    for (cdp_gauge_txt& t : g->lbls) t.fy = 1.0f, t.y = CDP_COL_OIL_Y + t.size + CDP_ENGN_TEXT_GAP;
    g->rdout.fy = 0.0f, g->rdout.y = g->lbls[0].y + CDP_ENGN_TEXT_GAP, g->rdout.size = HALF_RDOUT_SIZE;
  }
}

// The tank dials' ticks: one at each end of the range, then every 10 gal with minor ticks every
// 5 gal; the tick at the maximum replaces the last regular one above 50 gal, else follows them.
uint32_t fuel_ticks(cdp_gauge_dial& g, const rec& r) {
  if (!r.valid) return 0;
  cdp_gauge_mark_item it[CDP_GAUGE_MARKS] = {};
  uint32_t n = 0;
  it[n++] = {r.scale.min, -0.2f, {}};
  it[n++] = {r.scale.max, -0.2f, {}};
  int32_t last_major = -1;
  for (uint32_t k = 0; n + 1 < CDP_GAUGE_MARKS; ++k) {
    const float v = r.scale.min + 5 * GAL * static_cast<float>(k);
    if (v > r.scale.max + 0.01f) break;
    if (k % 2 == 0) last_major = static_cast<int32_t>(n);
    it[n++] = {v, k % 2 == 0 ? -0.2f : -0.12f, {}};
  }
  // The tick at the maximum replaces the last regular one above 50 gal, else follows them.
  if (r.scale.max > 50 * GAL && last_major >= 0) it[last_major].value = r.scale.max;
  else if (n < CDP_GAUGE_MARKS) it[n++] = {r.scale.max, -0.2f, {}};
  cdp_gauge_dial_add_arcs(it, n, 0, &g);
  return n;
}

// ---- linear gauges ----

struct lin_mark {
  float value, len;
  const char* text;
};

void lin_marks(cdp_gauge_lin& g, const lin_mark* m, uint32_t n) {
  for (uint32_t i = 0; i < n && i < CDP_GAUGE_MARKS; ++i) {
    cdp_gauge_mark_item it = {m[i].value, m[i].len, {}};
    if (m[i].text) cdp_gauge_copy_text(it.text, sizeof it.text, m[i].text);
    cdp_gauge_lin_set_mark(&it, i, &g);
  }
}

void lin(cdp_col_data* d, cdp_gauge_lin& g, const char* title, uint32_t n, uint32_t item, uint32_t vals, uint16_t kind,
         float x, float y, float w, float h, uint8_t vertical, bool rdout) {
  const rec r = record(n);
  cdp_gauge_lin_init_ext(&g, title, &r.scale, x, y, w, h, vertical, vals == 2 ? 1 : 0);
  if (r.rdout.valid) cdp_gauge_lin_set_pt(r.rdout.min, r.rdout.max, &g);
  g.rdout_fmt.kind = kind;
  cdp_gauge_lin_bind_vals(src_of(d, item, r), vals, rdout ? 1 : 0, &g);
  if (!rdout) g.rdout_cnt = 0;
}

// Marks at the two ends of a range in display units converted to storage units.
void end_marks(cdp_gauge_lin& g, float lo, float hi, float len, bool both_sides) {
  const lin_mark m[4] = {{lo, len, nullptr}, {hi, len, nullptr}, {lo, -len, nullptr}, {hi, -len, nullptr}};
  lin_marks(g, m, both_sides ? 4 : 2);
}

float f_to_c(float f) { return (f - 32) / 1.8f; }

void strip(cdp_ctx* ctx, cdp_col_data* d) {
  cdp_engn_list& l = d->strip;
  l.n = 0;
  strip_dial(d, d->s_map, "MAN IN HG", 0, CDP_COL_I_MAP, U_MAP, 5, {5 * INHG, 0, -0.2f, 1, 9});
  strip_dial(d, d->s_rpm, "RPM", 1, CDP_COL_I_RPM, U_RPM, 139, {500, 0, -0.2f, 0.01f, 9});
  cdp_engn_list_add(&l, CDP_ENGN_K_DIAL, &d->s_map, CDP_COL_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_DIAL, &d->s_rpm, CDP_COL_F_ALWAYS);
  lin(d, d->s_fuel, "FUEL QTY GAL", 8, CDP_COL_I_LQTY, 2, U_FUEL, 7, 294, 135, 37, 0, true);
  {
    lin_mark m[12];
    uint32_t n = 0;
    for (uint32_t i = 0; i <= 4; ++i) {
      const float v = 10 * GAL * static_cast<float>(i), len = i == 0 ? 0.4f : 0.3f;
      m[n++] = {v, len, nullptr};
      m[n++] = {v, -len, i == 0 ? "0" : nullptr};
    }
    const rec r = record(8);
    m[n++] = {r.scale.max, -0.4f, nullptr};
    m[n++] = {r.scale.max, 0.4f, "F "};
    lin_marks(d->s_fuel, m, n);
  }
  // The selected tank's indicators: pointers 2 (left) and 3 (right), bound at each update.
  d->s_fuel.ptrs[2] = d->s_fuel.ptrs[0];
  d->s_fuel.ptrs[3] = d->s_fuel.ptrs[1];
  d->s_fuel.ptrs[2].fill = d->s_fuel.ptrs[3].fill = 0xFF00FFFFu;
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->s_fuel, CDP_COL_F_ALWAYS);
  lin(d, d->s_ff, "FFLOW GPH", 2, CDP_COL_I_FF, 1, U_FF, 7, 376, 135, 18.5f, 0, true);
  {
    const float top = d->is_400 ? 45 : 30, step = d->is_400 ? 5 : 3;
    lin_mark m[16];
    uint32_t n = 0;
    for (float v = 0; v <= top + 0.01f && n < 16; v += step) m[n++] = {v * GPH, v == 0 || v >= top ? -0.8f : -0.6f, nullptr};
    m[0].text = "0";
    m[n - 1].text = d->is_400 ? "45 " : "30 ";
    lin_marks(d->s_ff, m, n);
  }
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->s_ff, CDP_COL_F_ALWAYS);
  lin(d, d->s_op, "OIL PSI", 5, CDP_COL_I_OP, 1, U_PSI, 7, 439, 135, 18.5f, 0, true);
  end_marks(d->s_op, 0, 723949.75f, -0.8f, false);
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->s_op, CDP_COL_F_ALWAYS);
  lin(d, d->s_ot, "OIL \x91" "F", 4, CDP_COL_I_OT, 1, U_TEMP, 7, 494, 135, 18.5f, 0, true);
  end_marks(d->s_ot, f_to_c(0), f_to_c(250), -0.8f, false);
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->s_ot, CDP_COL_F_ALWAYS);
  lin(d, d->s_tit, "TIT \x91" "F", 10, CDP_COL_I_TIT1, 2, U_TEMP, 7, 560, 135, 37, 0, true);
  end_marks(d->s_tit, f_to_c(1000), f_to_c(1900), 0.4f, true);
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->s_tit, CDP_COL_F_S_TIT);
  lin(d, d->s_cht, "CHT \x91" "F", 3, CDP_COL_I_CHT1, 1, U_TEMP, 7, 623, 135, 18.5f, 0, true);
  end_marks(d->s_cht, f_to_c(100), f_to_c(500), -0.8f, false);
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->s_cht, CDP_COL_F_ALWAYS);
  lin(d, d->s_egt, "EGT \x91" "F", 9, CDP_COL_I_EGT1, 1, U_TEMP, 7, 560, 135, 18.5f, 0, true);
  end_marks(d->s_egt, f_to_c(1000), f_to_c(1900), -0.8f, false);
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->s_egt, CDP_COL_F_S_EGT);
  // Centred over their bars, the titles ran under the readouts at the bars' right ends.
  for (cdp_gauge_lin* g : {&d->s_ff, &d->s_op, &d->s_ot, &d->s_cht, &d->s_egt}) cdp_engn_lin_title_apart(ctx, g);
  // The two turbine inlet readouts stand at the bar's ends; "1400" ran into the title between them.
  cdp_engn_lin_title_over_rdouts(ctx, &d->s_tit);
  // A record missing leaves the hottest-cylinder gauges on the invalid value.
  if (!record(3).valid) d->s_cht.pos[0] = nullptr;
  lin(d, d->s_ail, "AILERON TRIM", 11, CDP_COL_I_AIL, 1, U_TRIM, 7, 664, 135, 18.5f, 0, false);
  end_marks(d->s_ail, 0, 100, -0.8f, false);
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->s_ail, CDP_COL_F_ALWAYS);
  lin(d, d->s_elev, "TRIM", 12, CDP_COL_I_ELEV, 1, U_TRIM, 171, 513, 18.5f, 160, 1, false);
  {
    const lin_mark m[2] = {{0, -0.8f, "D"}, {100, -0.8f, "U"}};
    lin_marks(d->s_elev, m, 2);
    d->s_elev.lbls[0].y -= 8;
  }
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->s_elev, CDP_COL_F_ALWAYS);
}

// ---- the full page ----

void bar2(cdp_col_data* d, cdp_gauge_bar& g, const char* title, uint32_t n, uint32_t item, uint16_t kind, float x,
          float y, float w, float h, const float* marks, uint32_t mark_cnt) {
  const rec r = record(n);
  cdp_gauge_bar_init_dual(&g, title, &r.scale, x, y, w, h);
  g.rdout_fmt.kind = kind;
  if (r.rdout.valid) cdp_gauge_pair_set_pt(r.rdout.min, r.rdout.max, &g);
  cdp_gauge_pair_bind_vals(src_of(d, item, r), 2, 1, &g);
  if (!r.valid) return;
  for (uint32_t i = 0; i < mark_cnt; ++i) cdp_gauge_bar_add_mark_both(marks[i], 0.8f, &g);
}

void value_box(cdp_gauge_tri& g, const char* title, const rec& r, const cdp_gauge_val_src* s, uint32_t vals,
               uint16_t kind, float x, float y, float w, float h) {
  cdp_gauge_tri_init(&g, title, &r.scale, x, y, w, h);
  g.rdout_cnt = static_cast<uint8_t>(vals);
  for (uint32_t i = 0; i < vals; ++i) {
    cdp_gauge_rdout_rec& o = g.rdouts[i];
    o.x = vals == 2 && i == 0 ? x : x + w, o.y = y + h, o.fx = vals == 2 && i == 0 ? 0.0f : 1.0f, o.fy = 1, o.size = 15;
    if (r.rdout.valid) o.min = r.rdout.min, o.max = r.rdout.max;
  }
  g.titles[0].x = x, g.titles[0].y = y, g.titles[0].fx = 0, g.titles[0].fy = 1, g.titles[0].size = 12;
  g.rdout_fmt.kind = kind;
  cdp_gauge_tri_bind_vals(s, vals, &g);
}

constexpr float ENDUR_X = 732;   // "ENDUR" and its time, centred
constexpr float ELEC_X0 = 620;   // the ELECTRICAL frame's left edge
constexpr float ELEC_X1 = 920;   // and its right edge

// The widest time of the time field, "__:__:__" or ten hours and more: its box's left edge.
float endur_left(const cdp_time_fld& f) {
  float left = f.x;
  for (int32_t v : {INT32_MAX, 359999}) {
    char text[16];
    cdp_time_fld_text(v, text, sizeof text);
    const gdi_text_plc plc = {f.x, f.y, f.font, f.height, 0, f.colour, f.fx, f.fy, 0};
    float l = 0, r = 0;
    cdp_engn_text_span(text, &plc, &l, &r);
    left = std::min(left, l);
  }
  return left;
}

// "ENDUR" and its time move right, together, as far as the widest value of GAL REM beside them
// needs in the build's font.
void clear_endur(cdp_ctx* ctx, cdp_col_data* d) {
  float left = 0, right = 0;
  cdp_engn_rdout_span(ctx, &d->rem.rdouts[0], d->rem.rdout_fmt.kind, d->rem.rdout_fmt.unit, &left, &right);
  const float move = cdp_engn_clearance(right, endur_left(d->endur));
  d->endur.x = ENDUR_X + move;
  d->endur_x = ENDUR_X + move;
}

// The two columns' readouts over a bar gauge 75 pixels wide each stand at a corner over their
// column, and at their widest ("28.0V" beside "28.0V") they meet. Both take the largest size down
// to that of the scale labels at which they stand apart. Where even that is too wide for the gauge
// ("32.0V" twice over the BUS VOLTS columns), the first one, at that size, moves left as far as the
// two then need, no further than the text gap from left_limit (the texts left of the gauge).
void bar_rdouts_apart(cdp_ctx* ctx, cdp_gauge_bar& g, float left_limit) {
  constexpr float MIN_SIZE = 9;
  cdp_gauge_rdout_rec& a = g.sides[0].rdout;
  cdp_gauge_rdout_rec& b = g.sides[1].rdout;
  const char* unit = cdp_gauge_fmt_unit(&g.rdout_fmt);
  auto lack = [&] {
    float l0 = 0, r0 = 0, l1 = 0, r1 = 0;
    cdp_engn_rdout_span(ctx, &a, g.rdout_fmt.kind, unit, &l0, &r0);
    cdp_engn_rdout_span(ctx, &b, g.rdout_fmt.kind, unit, &l1, &r1);
    return cdp_engn_clearance(r0, l1);
  };
  const float own = a.size;
  for (float size = own; size >= MIN_SIZE; size -= 1) {
    a.size = b.size = size;
    if (lack() <= 0) return;
  }
  float l0 = 0, r0 = 0;
  cdp_engn_rdout_span(ctx, &a, g.rdout_fmt.kind, unit, &l0, &r0);
  const float move = lack();
  if (l0 - move >= left_limit + CDP_ENGN_TEXT_GAP) {
    a.x -= move;
    return;
  }
  a.size = b.size = own;
}

// The right edge of a bar gauge's second readout at its widest.
float right_rdout_end(cdp_ctx* ctx, const cdp_gauge_bar& g) {
  float l = 0, r = 0;
  cdp_engn_rdout_span(ctx, &g.sides[1].rdout, g.rdout_fmt.kind, cdp_gauge_fmt_unit(&g.rdout_fmt), &l, &r);
  return r;
}

// How far a bar gauge's title, centred between its two readouts, must rise to end the text gap above
// both when it meets one of them at its widest.
float bar_title_rise(cdp_ctx* ctx, const cdp_gauge_bar& g) {
  const cdp_engn_box title = cdp_engn_txt_box(&g.titles[0]);
  float top = title.y1;
  bool meets = false;
  for (const cdp_gauge_bar_side& s : g.sides) {
    const cdp_engn_box r = cdp_engn_rdout_box(ctx, &s.rdout, g.rdout_fmt.kind, cdp_gauge_fmt_unit(&g.rdout_fmt));
    meets = meets || cdp_engn_boxes_meet(&title, &r);
    top = std::min(top, r.y0);
  }
  return meets ? std::max(0.0f, std::ceil(title.y1 + CDP_ENGN_TEXT_GAP - top)) : 0.0f;
}

void raise_titles(cdp_gauge_bar& g, float up) {
  for (cdp_gauge_txt& t : g.titles) t.y -= up;
}

// The bar gauges' titles, each centred over its gauge, stand inside the frame's edges x0 and x1 by
// the text gap: the first one moves right and the last one left as far as it needs to ("ALT AMPS"
// and "BUS VOLTS" stood on the ELECTRICAL frame's edges), never into the text gap beside the title
// next to it.
void titles_in_frame(cdp_gauge_bar* const* bars, uint32_t n, float x0, float x1) {
  cdp_gauge_txt& first = bars[0]->titles[0];
  cdp_gauge_txt& last = bars[n - 1]->titles[0];
  const cdp_engn_box f = cdp_engn_txt_box(&first), l = cdp_engn_txt_box(&last);
  if (n > 1) {
    const float next_x0 = cdp_engn_txt_box(&bars[1]->titles[0]).x0;
    const float right = cdp_engn_clearance(x0, f.x0);
    first.x += std::min(right, std::max(0.0f, std::floor(next_x0 - CDP_ENGN_TEXT_GAP - f.x1)));
    const float prev_x1 = cdp_engn_txt_box(&bars[n - 2]->titles[0]).x1;
    const float left = cdp_engn_clearance(l.x1, x1);
    last.x -= std::min(left, std::max(0.0f, std::floor(l.x0 - prev_x1 - CDP_ENGN_TEXT_GAP)));
  }
}

void full(cdp_ctx* ctx, cdp_col_data* d) {
  cdp_engn_list& l = d->full;
  l.n = 0;
  lin(d, d->ail, "AILERON TRIM", 11, CDP_COL_I_AIL, 1, U_TRIM, 645, 605, 280, 25, 0, false);
  end_marks(d->ail, 0, 100, -0.8f, false);
  lin(d, d->elev, "TRIM", 12, CDP_COL_I_ELEV, 1, U_TRIM, 965, 435, 25, 200, 1, false);
  {
    const lin_mark m[2] = {{0, -0.8f, "D"}, {100, -0.8f, "U"}};
    lin_marks(d->elev, m, 2);
    d->elev.lbls[0].y -= 15;
  }
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->ail, CDP_COL_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->elev, CDP_COL_F_ALWAYS);
  static const float ALT_M[] = {0, 70}, BATT_M[] = {-30, 0, 70}, BUS_M[] = {0, 33};
  bar2(d, d->alt, "ALT AMPS", 6, CDP_COL_I_ALT1, U_AMP, 625, 445, 75, 95, ALT_M, 2);
  bar2(d, d->batt, "BATT AMPS", 19, CDP_COL_I_BATT1, U_AMP, 732, 445, 75, 95, BATT_M, 3);
  bar2(d, d->bus, "BUS VOLTS", 7, CDP_COL_I_BUS1, U_VOLT, 839, 445, 75, 95, BUS_M, 2);
  // The three titles stay on one line, as high as the one whose readouts need most.
  float left_limit = ELEC_X0, up = 0;
  for (cdp_gauge_bar* g : {&d->alt, &d->batt, &d->bus}) {
    bar_rdouts_apart(ctx, *g, left_limit);
    up = std::max(up, bar_title_rise(ctx, *g));
    left_limit = right_rdout_end(ctx, *g);
  }
  for (cdp_gauge_bar* g : {&d->alt, &d->batt, &d->bus}) raise_titles(*g, up);
  cdp_gauge_bar* const elec[3] = {&d->alt, &d->batt, &d->bus};
  titles_in_frame(elec, 3, ELEC_X0, ELEC_X1);
  cdp_engn_list_add(&l, CDP_ENGN_K_BAR, &d->alt, CDP_COL_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_BAR, &d->batt, CDP_COL_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_BAR, &d->bus, CDP_COL_F_ALWAYS);
  const rec r14 = record(14), r15 = record(15), r18 = record(18);
  value_box(d->rem, "GAL REM", r14, r14.valid ? &d->raw_src[0] : INVALID_SRC, 1, U_FUEL, 612, 280, 110, 20);
  value_box(d->co, "CO LVL HIGH PPM", r18, src_of(d, CDP_COL_I_CO, r18), 1, U_CO, 625, 675, 160, 20);
  value_box(d->used, "GAL USED", r14, r14.valid ? &d->raw_src[1] : INVALID_SRC, 1, U_FUEL, 612, 330, 110, 20);
  value_box(d->range, "RANGE NM", r15, r15.valid ? &d->raw_src[2] : INVALID_SRC, 1, U_RANGE, 732, 330, 110, 20);
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->rem, CDP_COL_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->co, CDP_COL_F_CO);
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->used, CDP_COL_F_ALWAYS);
  d->endur = {CDP_TIME_FLD_KIND, 0xFFFFFFFFu, 0, 15, 110, 4, 0.5f, 0.0f, d->endurance, ENDUR_X, 283};
  clear_endur(ctx, d);
  cdp_engn_list_add(&l, CDP_ENGN_K_TIME, &d->endur, CDP_COL_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->range, CDP_COL_F_ALWAYS);
  inset_dial(d, d->map, "MAN IN HG", 0, CDP_COL_I_MAP, U_MAP, 287, 15, 215, 165, 375, {5 * INHG, INHG, -0.2f, 1, 12});
  inset_dial(d, d->rpm, "RPM", 1, CDP_COL_I_RPM, U_RPM, 522, 15, 215, 165, 375, {500, 100, -0.2f, 0.01f, 12});
  inset_dial(d, d->ot, "\x91" "F", 4, CDP_COL_I_OT, U_TEMP, 75, 15, 175, 140, 240, {0, 0, 0, 0, 0});
  inset_dial(d, d->op, "PSI", 5, CDP_COL_I_OP, U_PSI_DIAL, 75, 15, 175, 40, -60, {0, 0, 0, 0, 0});
  d->op.hide_bg = 1;   // one background for both halves
  d->op.dial.main.shape = 46;
  split_oil_halves(d->ot.dial, d->op.dial);
  // The readouts at the dials' places ran into their titles ("19.3" under "MAN IN HG").
  for (cdp_gauge_dial_inset* g : {&d->map, &d->rpm}) cdp_engn_title_over_rdout(ctx, &g->dial);
  inset_dial(d, d->lfuel, "L FUEL QTY GAL", 8, CDP_COL_I_LQTY, U_FUEL, 242, 240, 125, 165, 375, {0, 0, 0, 0, 0});
  inset_dial(d, d->rfuel, "R FUEL QTY GAL", 8, CDP_COL_I_RQTY, U_FUEL, 387, 240, 125, 165, 375, {0, 0, 0, 0, 0});
  const rec r8 = record(8);
  for (cdp_gauge_dial_inset* g : {&d->lfuel, &d->rfuel}) {
    fuel_ticks(g->dial, r8);
    g->dial.hide_rdout = 1;
    g->dial.main.shape = 46;
  }
  for (cdp_gauge_dial_inset* g : {&d->map, &d->rpm, &d->ot, &d->op, &d->lfuel, &d->rfuel})
    cdp_engn_list_add(&l, CDP_ENGN_K_INSET, g, CDP_COL_F_ALWAYS);
}

void oxygen(cdp_col_data* d) {
  cdp_engn_list& l = d->oxy;
  l.n = 0;
  const bool titled = d->oxy_style;
  inset_dial(d, d->oxy_qty, titled ? "OXY QTY" : "", 13, CDP_COL_I_OXY_TANK, U_PSI, 774, 15, 175, 165, 375,
             {500 * PSI, 100 * PSI, -0.2f, 0.01f, 12});
  inset_dial(d, d->oxy_out, titled ? "OXY OUTLET" : "", 17, CDP_COL_I_OXY_OUT, U_PSI, 829, 190, 175, 165, 375,
             {5 * PSI, PSI, -0.2f, 1, 12});
  // Without the oxygen softkey style the dials stay blank squares of the page background.
  d->oxy_qty.hide_dial = d->oxy_out.hide_dial = titled ? 0 : 1;
  cdp_engn_list_add(&l, CDP_ENGN_K_INSET, &d->oxy_qty, CDP_COL_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_INSET, &d->oxy_out, CDP_COL_F_ALWAYS);
}

void column(cdp_col_data* d, cdp_gauge_scl& g, const char* title, uint32_t n, uint32_t item, float x) {
  const rec r = record(n);
  cdp_gauge_scale_init(&g, title, &r.scale, x, 455, 140, 190, CDP_GAUGE_CYLS);
  g.bars.rdout_fmt.kind = U_TEMP;
  if (r.rdout.valid) cdp_gauge_scale_set_orgn(r.rdout.min, r.rdout.max, &g);
  cdp_gauge_multi_bind_vals(src_of(d, item, r), CDP_GAUGE_CYLS, 1, &g.bars);
}

void temperature(cdp_ctx* ctx, cdp_col_data* d) {
  cdp_engn_list& l = d->temp;
  l.n = 0;
  column(d, d->egt, "EGT \x91" "F", 9, CDP_COL_I_EGT1, 55);
  column(d, d->cht, "CHT \x91" "F", 3, CDP_COL_I_CHT1, 440);
  {
    const float egt_f[] = {1000, 1150, 1300, 1450, 1600, 1750, 1900};
    cdp_gauge_mark_item m[7];
    for (uint32_t i = 0; i < 7; ++i) {
      m[i] = {f_to_c(egt_f[i]), 0.8f, {}};
      snprintf(m[i].text, sizeof m[i].text, "%.0f ", static_cast<double>(egt_f[i]));
    }
    if (record(9).valid) cdp_gauge_scale_add_marks(m, 7, 0, &d->egt);
    const float cht_f[] = {100, 200, 300, 400, 500};
    cdp_gauge_mark_item c[5];
    for (uint32_t i = 0; i < 5; ++i) {
      c[i] = {f_to_c(cht_f[i]), i == 0 || i == 4 ? 0.8f : 0.6f, {}};
      snprintf(c[i].text, sizeof c[i].text, "%.0f ", static_cast<double>(cht_f[i]));
    }
    if (record(3).valid) cdp_gauge_scale_add_marks(c, 5, 0, &d->cht);
  }
  // The cylinders' values, in two rows over bars 21 pixels apart, ran into each other ("1346 1372 1356")
  // and into the scale's top label.
  for (cdp_gauge_scl* g : {&d->egt, &d->cht}) cdp_engn_scale_lbls_apart(ctx, g);
  const rec tit = record(10);
  cdp_gauge_bar_init_dual(&d->tit, "TIT \x91" "F", &tit.scale, 235, 429, 120, 190);
  d->tit.rdout_fmt.kind = U_TEMP;
  if (tit.rdout.valid) cdp_gauge_pair_set_pt(tit.rdout.min, tit.rdout.max, &d->tit);
  cdp_gauge_pair_bind_vals(src_of(d, CDP_COL_I_TIT1, tit), 2, 1, &d->tit);
  // The two turbine inlet readouts ran into each other and the title between them ("1400 1400").
  bar_rdouts_apart(ctx, d->tit, d->tit.x);
  raise_titles(d->tit, bar_title_rise(ctx, d->tit));
  if (tit.valid)
    for (float f = 1000; f <= 1900.5f; f += 75) {
      const uint32_t k = cdp_gauge_bar_add_mark_both(f_to_c(f), f == 1000 || f >= 1900 ? 0.8f : 0.6f, &d->tit);
      (void)k;
    }
  cdp_engn_list_add(&l, CDP_ENGN_K_SCALE, &d->egt, CDP_COL_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_BAR, &d->tit, CDP_COL_F_TIT);
  cdp_engn_list_add(&l, CDP_ENGN_K_SCALE, &d->cht, CDP_COL_F_ALWAYS);
  inset_dial(d, d->ff, "FFLOW GPH", 2, CDP_COL_I_FF, U_FF, 20, 190, 175, 165, 375, {5 * GPH, 2.5f * GPH, -0.2f, 1, 9});
  cdp_engn_list_add(&l, CDP_ENGN_K_INSET, &d->ff, CDP_COL_F_ALWAYS);
  const rec r16 = record(16);
  if (d->is_400)
    value_box(d->peak, "", r16, src_of(d, CDP_COL_I_PEAK1, r16), 2, U_DELTA, 235, 634, 120, 15);
  else
    value_box(d->peak, "\x05 PEAK", r16, src_of(d, CDP_COL_I_PEAK1, r16), 1, U_DELTA, 255, 429, 1, 15);
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->peak, CDP_COL_F_PEAK);
}

}  // namespace

extern "C" void cdp_pg_engn_col_lay(cdp_ctx* ctx, cdp_col_data* d) {
  if (!d) return;
  static const float STEPS[CDP_COL_ITEMS] = {
      338.63867f, 10, 0.00010515033f,                                               // 0-2
      1.1111112f, 1.1111112f, 1.1111112f, 1.1111112f, 1.1111112f, 1.1111112f,      // 3-8 CHT
      0.5555556f, 689.47595f, 1, 1, 1, 1, 0.1f, 0.1f, 3.7854118f, 3.7854118f,       // 9-18
      1.1111112f, 1.1111112f, 1.1111112f, 1.1111112f, 1.1111112f, 1.1111112f,      // 19-24 EGT
      0.1f, 0.5555556f, 0.5555556f, 6894.7593f, 6894.7593f, 0.1f, 0.1f,             // 25-31
      3.7854118f, 3.7854118f, 0.5144562f, 1, 1, 0.1f,                               // 32-37
  };
  for (uint32_t i = 0; i < CDP_COL_ITEMS; ++i) d->items[i] = {STEPS[i], 1.0f, 1.0f};
  memset(d->flags, 3, sizeof d->flags);
  d->flags[CDP_COL_F_CO] = 0;
  d->flags[CDP_COL_F_PEAK] = d->lean_on ? 3 : 0;
  if (d->is_400) d->flags[CDP_COL_F_S_EGT] = 0;
  else d->flags[CDP_COL_F_S_TIT] = d->flags[CDP_COL_F_TIT] = 0;
  strip(ctx, d);
  full(ctx, d);
  oxygen(d);
  temperature(ctx, d);
}
