// The gauge layouts of the Cirrus SR20/SR22 engine page: the full ENGINE page, the strip's
// ENGINE view with its EGT group per airframe, and the SYSTEM view. Ranges, bands and titles
// come from the airframe configuration's gauge, readout and tick records; a gauge whose record
// is missing or cannot be drawn is bound to the invalid value and shows itself invalid. The
// values of the fuel boxes and the density altitude stand right of their labels as the build's
// fonts measure them.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "cdp_cnvt.h"
#include "cdp_engn_cnfg.h"
#include "cdp_engn_lay.h"
#include "cdp_gauge_engn.h"
#include "cdp_pg_engn_sr2x_page.h"
#include "res_bank.h"

namespace {

constexpr float INVALID = 9.9e24f;
constexpr uint32_t RED = 0xFFFF0000u;
// The source of an invalid record, as many values as a column gauge reads from it.
const cdp_gauge_val_src INVALID_SRC[CDP_GAUGE_CYLS] = {{0, INVALID, INVALID}, {0, INVALID, INVALID},
                                                       {0, INVALID, INVALID}, {0, INVALID, INVALID},
                                                       {0, INVALID, INVALID}, {0, INVALID, INVALID}};

// Unit kinds of the readouts.
enum : uint16_t {
  U_MAP = 4, U_RPM = 5, U_PCT = 7, U_EGT = 9, U_GAL = 10, U_PSI = 11, U_TEMP = 14, U_VOLT = 17, U_AMP = 19,
  U_DEST = 23, U_FUEL = 24, U_FF = 26, U_ECON = 28, U_RANGE = 31,
};

const char MAP_TITLE[] = "Man \"Hg";

struct rec {
  cdp_gauge_scale scale;
  bool valid;
  cdp_engn_range rdout;
  cdp_engn_ticks ticks;
};

rec record(uint32_t n) {
  rec r{};
  cdp_engn_gauge g{};
  r.valid = cdp_engn_gauge_get(n, &g);
  r.scale = g.scale;
  if (!r.valid) r.scale.count = 0;
  cdp_engn_readout_get(n, &r.rdout);
  cdp_engn_tick_get(n, &r.ticks);
  return r;
}

const cdp_gauge_val_src* src_of(cdp_sr2x_data* d, uint32_t item, const rec& r) {
  if (!r.valid) return INVALID_SRC;
  return reinterpret_cast<const cdp_gauge_val_src*>(&d->items[item]);
}

void set_unit(cdp_gauge_rdout_fmt& f, uint16_t kind, const char* unit) {
  f.kind = kind;
  cdp_gauge_copy_text(f.unit, sizeof f.unit, unit);
}

void add(cdp_sr2x_list& l, uint8_t kind, void* gauge, uint8_t flag = CDP_SR2X_F_ALWAYS) {
  if (l.n < CDP_SR2X_LIST_MAX) l.e[l.n++] = {kind, flag, gauge};
}

// Every major tick's step in mark slots: the number of minor ticks to a major one.
uint32_t per_major(const cdp_engn_ticks& t) {
  if (!(t.minor > 0)) return 1;
  const float k = t.major / t.minor + 0.5f;
  return k >= 1 ? static_cast<uint32_t>(k) : 1;
}

// ---- dials ----

// The dial's arc from start to end degrees (end below start: the scale runs the other way).
void set_arc(cdp_gauge_dial& g, const cdp_gauge_scale& s, float start, float end) {
  const float lo = start < end ? start : end, sweep = start < end ? end - start : start - end;
  g.start = lo, g.end = lo + sweep;
  g.tbl[0] = {s.min, start < end ? 0.0f : sweep, 1.0f};
  g.tbl[1] = {s.max, start < end ? sweep : 0.0f, 1.0f};
  g.main.angle = g.main.angle2 = start;
  cdp_gauge_dial_calc_marks(&s, &g);
}

void dial_common(cdp_gauge_dial& g, const rec& r, const cdp_gauge_val_src* src, uint16_t kind) {
  set_unit(g.rdout_fmt, kind, "");
  if (r.rdout.valid) cdp_gauge_dial_set_pt(r.rdout.min, r.rdout.max, &g);
  cdp_gauge_dial_bind_val(src, 1, &g);
}

void inset_dial(cdp_sr2x_data* d, cdp_gauge_dial_inset& g, const char* title, uint32_t n, uint32_t item, uint16_t kind,
                float x, float y, float size, float lbl_factor) {
  const rec r = record(n);
  cdp_gauge_dial_init_inset(&g, title, &r.scale, x, y, size, size);
  set_arc(g.dial, r.scale, 165, 375);
  dial_common(g.dial, r, src_of(d, item, r), kind);
  if (!r.valid || !r.ticks.valid) return;
  cdp_gauge_draw_ticks(r.ticks.major, r.ticks.minor, -0.2f, &g.dial);
  cdp_gauge_draw_scale_lbls(r.ticks.major, "%.0f", lbl_factor, 0.0f, 12, &g.dial);
  // The labels stand on every major tick: their slots follow the ticks' own.
  const uint32_t k = per_major(r.ticks);
  for (int32_t i = CDP_GAUGE_MARKS - 1; i >= 0; --i) {
    cdp_gauge_txt lbl = g.dial.marks[i].lbl;
    g.dial.marks[i].lbl.text[0] = 0;
    if (static_cast<uint32_t>(i) * k < CDP_GAUGE_MARKS && lbl.text[0]) g.dial.marks[i * k].lbl = lbl;
  }
}

struct tick_row {
  float value, len;
  const char* text;
};

// A tick table: each row a tick of its length and, with a label, the label at 1.1 times it.
void tick_table(cdp_gauge_dial& g, const tick_row* rows, uint32_t n, float size) {
  for (uint32_t i = 0; i < n && i < CDP_GAUGE_MARKS; ++i) {
    const cdp_gauge_mark_item it = {rows[i].value, rows[i].len, {}};
    cdp_gauge_dial_add_arcs(&it, 1, i, &g);
    cdp_gauge_mark& m = g.marks[i];
    m.lbl.text[0] = 0;
    if (!rows[i].text) continue;
    const float a = cdp_gauge_dial_angle(&g, rows[i].value) * 0.017453292f;
    const float r = g.main.r * (1 + 1.1f * rows[i].len);
    cdp_gauge_set_txt(&m.lbl, g.main.cx + r * cosf(a), g.main.cy + r * sinf(a), 0.5f, 0.5f, size);
    cdp_gauge_copy_text(m.lbl.text, CDP_GAUGE_MARK_CHARS + 1, rows[i].text);
  }
}

const tick_row OIL_T[] = {{23.8889f, -0.2f, "75"},  {37.7778f, -0.2f, "100"}, {51.6667f, -0.12f, nullptr},
                          {65.5556f, -0.2f, "150"}, {79.4445f, -0.12f, nullptr}, {93.3333f, -0.2f, "200"},
                          {107.2222f, -0.12f, nullptr}, {121.1111f, -0.2f, "250"}};

void oil_dials(cdp_sr2x_data* d) {
  static tick_row oil_p[11];
  static const char* const P_LBL[11] = {"0", nullptr, nullptr, "30", nullptr, nullptr, "60", nullptr, nullptr, "90", nullptr};
  for (uint32_t i = 0; i < 11; ++i) {
    const bool long_tick = i % 3 == 0 || i == 10;
    oil_p[i] = {68947.59f * static_cast<float>(i), long_tick ? -0.2f : -0.12f, P_LBL[i]};
  }
  const rec t = record(4), p = record(5);
  cdp_gauge_dial_inset& ot = d->dial[4];
  cdp_gauge_dial_init_inset(&ot, "\x91" "F", &t.scale, 832, 15, 188, 188);
  set_arc(ot.dial, t.scale, 140, 240);
  dial_common(ot.dial, t, src_of(d, CDP_SR2X_I_OT, t), U_TEMP);
  if (t.valid) tick_table(ot.dial, OIL_T, 8, 9);
  cdp_gauge_dial_inset& op = d->dial[5];
  cdp_gauge_dial_init_inset(&op, "PSI", &p.scale, 832, 15, 188, 188);
  op.hide_bg = 1;   // one background for both halves
  set_arc(op.dial, p.scale, 40, -60);
  dial_common(op.dial, p, src_of(d, CDP_SR2X_I_OP, p), U_PSI);
  if (p.valid) tick_table(op.dial, oil_p, 11, 9);
}

void tks_dial(cdp_sr2x_data* d) {
  static tick_row rows[15];
  static const char* const LBL[4] = {"0", "1", "2", "3"};
  for (uint32_t i = 0; i < 15; ++i) rows[i] = {0.25f * static_cast<float>(i), i % 2 == 0 ? -0.2f : -0.12f, i % 4 == 0 ? LBL[i / 4] : nullptr};
  const rec r = record(15);
  cdp_gauge_dial_init_inset(&d->tks, "TKS Qty Gal", &r.scale, 28, 524, 140, 140);
  set_arc(d->tks.dial, r.scale, 165, 375);
  dial_common(d->tks.dial, r, src_of(d, CDP_SR2X_I_TKS, r), U_GAL);
  if (r.valid) tick_table(d->tks.dial, rows, 15, 12);
}

// ---- boxes and bars ----

// A value box: the title at its left, one readout at its right, text height 15.
void value_box(cdp_gauge_tri& g, const char* title, const rec& r, const cdp_gauge_val_src* src, uint16_t kind,
               const char* unit, float x, float y, float w, float h, float largest = 0) {
  cdp_gauge_tri_init(&g, title, &r.scale, x, y, w, h);
  g.rdout_cnt = 1;
  cdp_gauge_rdout_rec& o = g.rdouts[0];
  o.x = x + w, o.y = y + h, o.fx = 1, o.fy = 1, o.size = 15;
  if (r.rdout.valid) o.min = r.rdout.min, o.max = r.rdout.max;
  if (largest > 0) o.max = largest;
  cdp_gauge_txt& t = g.titles[0];
  t.x = x, t.y = y + h, t.fx = 0, t.fy = 1, t.size = 15;
  set_unit(g.rdout_fmt, kind, unit);
  cdp_gauge_tri_bind_vals(src, 1, &g);
}

// A value box's title centred 3 pixels above the box, at the title's own size.
void title_above(cdp_gauge_txt& t, float x, float y, float w) {
  t.x = x + w / 2, t.y = y - 3, t.fx = 0.5f, t.fy = 1;
}

void time_box(cdp_gauge_lbl& g, const char* title, const rec& r, const uint32_t* seconds, float x, float y, float w,
              float h, const char* unit) {
  cdp_gauge_lbl_init(&g, title, &r.scale, x, y + h, w, h);
  cdp_gauge_lbl_set_lims(0, 35999, &g);
  g.titles[0].size = 15;
  if (unit) {
    cdp_gauge_set_txt(&g.titles[1], x + 0.4f * w, y + h, 0, 1, 12);
    cdp_gauge_copy_text(g.titles[1].text, CDP_GAUGE_LBL_CHARS + 1, unit);
  }
  cdp_gauge_lbl_bind_vals(seconds, 1, &g);
}

void lin_bar(cdp_gauge_lin& g, const char* title, const rec& r, const cdp_gauge_val_src* src, uint16_t kind, float x,
             float y, float w, float h, uint8_t vertical, float end_len) {
  cdp_gauge_lin_init(&g, title, &r.scale, x, y, w, h, vertical);
  if (r.valid) cdp_gauge_lin_calc_posns(&r.scale, 0.3f, 0, &g);
  if (r.rdout.valid) cdp_gauge_lin_set_pt(r.rdout.min, r.rdout.max, &g);
  g.rdout_fmt.kind = kind;
  cdp_gauge_lin_bind_vals(src, 1, 1, &g);
  if (end_len != 0 && r.valid) cdp_gauge_lin_draw_ticks_b(r.scale.max - r.scale.min, 0, end_len, &g);
}

void lin_marks(cdp_gauge_lin& g, const float* v, const char* const* lbl, uint32_t n, uint32_t red_from, uint32_t red_to) {
  for (uint32_t i = 0; i < n; ++i) {
    cdp_gauge_mark_item it = {v[i], -0.8f, {}};
    if (lbl && lbl[i]) cdp_gauge_copy_text(it.text, sizeof it.text, lbl[i]);
    cdp_gauge_lin_add_mark(&it, i, &g);
    if (i >= red_from && i <= red_to) g.marks[i].clr = RED, g.marks[i].width = 3;
  }
  g.mark_cnt = static_cast<uint8_t>(n);
}

const float BATT_MARKS[] = {-59, 0, 59};
const char* const BATT_LBL[] = {nullptr, "0", nullptr};
const float ESS_MARKS[] = {0, 24.49f, 32.01f, 36};
const float MAIN_MARKS[] = {0, 32.01f, 36};

void column(cdp_gauge_scl& g, const char* title, const rec& r, const cdp_gauge_val_src* src, uint32_t n, uint16_t kind,
            float x, float y, float w, float h, float len, bool labels) {
  cdp_gauge_scale_init(&g, title, &r.scale, x, y, w, h, n);
  g.bars.rdout_fmt.kind = kind;
  if (r.rdout.valid) cdp_gauge_scale_set_orgn(r.rdout.min, r.rdout.max, &g);
  cdp_gauge_multi_bind_vals(src, n, 1, &g.bars);
  if (!r.valid || !r.ticks.valid) return;
  cdp_gauge_scale_draw_ticks(r.ticks.major, r.ticks.minor, len, &g);
  if (labels) cdp_gauge_scale_add_lbls(r.ticks.major, per_major(r.ticks), "%.0f", 1, 1, &g);
}

// ---- texts kept apart ----

constexpr uint32_t NO_TIME = 0x7FFFFFFF;
constexpr float FT_X = 927;         // the static "FT" after the density altitude
constexpr float DA_X = 917;

float title_right(const cdp_gauge_txt& t) { return cdp_engn_text_right(t.text, t.x, t.y, t.size, t.fx, t.fy); }

float rdout_left(cdp_ctx* ctx, const cdp_gauge_rdout_rec& r, uint16_t kind, const char* unit) {
  float left = 0, right = 0;
  cdp_engn_rdout_span(ctx, &r, kind, unit, &left, &right);
  return left;
}

// The left edge of a time box's widest time: its invalid form and its largest time.
float time_left(const cdp_gauge_lbl& g) {
  float left = g.tvals[0].x;
  for (uint32_t v : {NO_TIME, static_cast<uint32_t>(std::max<int32_t>(g.max, 0))}) {
    cdp_fld_tval_state t = g.tvals[0];
    t.seconds = v;
    char text[CDP_FLD_TVAL_TXT_SIZE];
    cdp_fld_tval_fmt(&t, sizeof text, text);
    const gdi_text_plc plc = cdp_fld_vtxt_plc(t.txt, t.x, t.y);
    float l = 0, r = 0;
    cdp_engn_text_span(text, &plc, &l, &r);
    left = std::min(left, l);
  }
  return left;
}

// The fuel boxes' values stay one column at the laid-out right edge, moved right as far as the
// longest label, and the time box's unit text after its label, need in the build's font.
void clear_fuel_labels(cdp_ctx* ctx, cdp_sr2x_data* d) {
  cdp_gauge_lbl& t = d->time_rem;
  cdp_gauge_txt& unit = t.titles[1];
  if (unit.text[0]) unit.x += cdp_engn_clearance(title_right(t.titles[0]), unit.x);
  float move = cdp_engn_clearance(title_right(unit.text[0] ? unit : t.titles[0]), time_left(t));
  for (const cdp_gauge_tri& b : d->fuel) {
    const cdp_gauge_rdout_rec& r = b.rdouts[0];
    const float left = rdout_left(ctx, r, b.rdout_fmt.kind, b.rdout_fmt.unit);
    move = std::max(move, cdp_engn_clearance(title_right(b.titles[0]), left));
  }
  for (cdp_gauge_tri& b : d->fuel) b.rdouts[0].x += move;
  t.tvals[0].x += move;
}

// The density altitude in feet is its number alone, the page's "FT" after it naming the unit;
// in any other unit it shows that unit's own glyph and the "FT" is left out, so that one unit
// text stands after the number and it is the number's own.
void set_da_unit(cdp_sr2x_data* d) {
  uint8_t unit = CDP_UNIT_NONE;
  cdp_cnvt_to_dspl(0.0f, d->da.kind, 1, &unit);
  d->ft_shown = unit == CDP_UNIT_FT;
  d->da.bare = d->ft_shown;
}

// The density altitude right of its label, and the "FT" after it by as much.
void clear_da_label(cdp_ctx* ctx, cdp_sr2x_data* d) {
  const cdp_sr2x_text& l = d->texts[2];
  const float label = cdp_engn_text_right(TXT_get_string(l.txt_id), l.x, l.y, l.height, 0, 1);
  const char* unit = d->da.bare ? cdp_gauge_no_unit : d->da.unit;
  const float move = cdp_engn_clearance(label, rdout_left(ctx, d->da.rdout, d->da.kind, unit));
  d->da.rdout.x = DA_X + move;
  d->ft_x = FT_X + move;
}

constexpr float LARGEST_TEXT = 15, SMALLEST_TEXT = 9;

struct text_box {
  float x0, y0, x1, y1;
};

bool apart(const text_box& a, const text_box& b, float gap) {
  return a.x1 + gap <= b.x0 || b.x1 + gap <= a.x0 || a.y1 + gap <= b.y0 || b.y1 + gap <= a.y0;
}

// The box a gauge's readout takes showing its least or its largest value: the readouts of these
// gauges are drawn only while their value is valid (an invalid one crosses out the gauge).
text_box rdout_box(cdp_ctx* ctx, const cdp_gauge_rdout_rec& r, const cdp_gauge_rdout_fmt& f) {
  text_box b = {r.x, r.y, r.x, r.y};
  for (float v : {r.min, r.max}) {
    int16_t m[4];
    if (!cdp_gauge_measure_rdout(ctx, &r, f.kind, cdp_gauge_fmt_unit(&f), f.cnvt_opt, v, m)) continue;
    b = {std::min(b.x0, float(m[0])), std::min(b.y0, float(m[1])), std::max(b.x1, float(m[2])),
         std::max(b.y1, float(m[3]))};
  }
  return b;
}

text_box label_box(const cdp_gauge_txt& t) {
  const gdi_text_plc plc = {t.x, t.y, gdi_get_fnt_for_hght(t.size), t.size, 0, 0, t.fx, t.fy, 0};
  gdi_text_lay lay{};
  gdi_text_place(t.text, &plc, &lay, true);
  return {lay.box_x, lay.box_y, lay.box_x + lay.box_w, lay.box_y + lay.box_h};
}

// The fuel calculator's rows rise together, as far as the lowest one's texts need to stand clear
// of the bottom edge of their frame.
constexpr float FUEL_FRAME_BOTTOM = 413 + 172;

void clear_fuel_frame(cdp_ctx* ctx, cdp_sr2x_data* d) {
  float low = 0;
  for (const cdp_gauge_tri& b : d->fuel) {
    low = std::max(low, label_box(b.titles[0]).y1);
    low = std::max(low, rdout_box(ctx, b.rdouts[0], b.rdout_fmt).y1);
  }
  for (const cdp_gauge_txt& t : d->time_rem.titles)
    if (t.text[0]) low = std::max(low, label_box(t).y1);
  const float up = std::ceil(low - (FUEL_FRAME_BOTTOM - 1));
  if (up <= 0) return;
  for (cdp_gauge_tri& b : d->fuel) b.titles[0].y -= up, b.rdouts[0].y -= up;
  for (cdp_gauge_txt& t : d->time_rem.titles) t.y -= up;
  for (cdp_fld_tval_state& t : d->time_rem.tvals) t.y -= up;
}

// The ")" closing the ISA deviation stands right of the widest deviation the air can have (two
// digits and a sign), as far as it needs, its laid-out place the least.
constexpr float CLOSE_X = 983;

void place_isa_close(cdp_sr2x_data* d) {
  const cdp_sr2x_temp& t = d->temps[2];
  const float right = cdp_engn_text_right("-99\x91" "C", t.x + t.w / 2, t.y + t.h / 2, 15, 0.5f, 0.5f);
  d->close_x = CLOSE_X + cdp_engn_clearance(right, CLOSE_X);
}

// The leader lines from the bars up to their labels are 3 pixels wide; a label keeps 3 pixels'
// gap to the next one.
constexpr float LEADER_W = 3, LEADER_GAP = 3;

// The cylinder labels stand in two rows, each centred over its bar, and the leader lines of the
// other row's labels pass between them: the labels show their numbers alone (the title names the
// unit) at the largest text size at which each one's widest text keeps clear of its neighbours'
// lines.
void fit_bar_labels(cdp_ctx* ctx, cdp_gauge_scl& g) {
  cdp_gauge_multi& b = g.bars;
  b.rdout_fmt.no_unit = 1;
  const float pitch = b.nums[1].x - b.nums[0].x;
  for (float size = LARGEST_TEXT; size >= SMALLEST_TEXT; --size) {
    bool clear = true;
    for (cdp_gauge_rdout_rec& r : b.rdouts) {
      r.size = size;
      const text_box t = rdout_box(ctx, r, b.rdout_fmt);
      clear = clear && std::max(r.x - t.x0, t.x1 - r.x) + LEADER_W / 2 + LEADER_GAP <= pitch;
    }
    if (clear) return;
  }
}

// The oil dial's two halves share one dial: the temperature's title and readout stand left of
// its centre line and the pressure's right of it, each readout its number alone (the titles name
// the units) at the largest size (from its own) at which it stays within the dial's circle and
// clear of the scale labels of both halves.
void split_oil_texts(cdp_ctx* ctx, cdp_gauge_dial& temp, cdp_gauge_dial& pres) {
  const float cx = temp.main.cx, cy = temp.main.cy, radius = temp.main.r, half_gap = CDP_ENGN_TEXT_GAP / 2;
  for (cdp_gauge_dial* g : {&temp, &pres}) {
    const bool left = g == &temp;
    const float x = left ? cx - half_gap : cx + half_gap, fx = left ? 1.0f : 0.0f;
    for (cdp_gauge_txt& t : g->lbls) t.x = x, t.fx = fx;
    cdp_gauge_rdout_rec& r = g->rdout;
    g->rdout_fmt.no_unit = 1;
    r.x = x, r.fx = fx;
    for (float size = r.size; size >= SMALLEST_TEXT; --size) {
      r.size = size;
      const text_box b = rdout_box(ctx, r, g->rdout_fmt);
      const float out = std::max(cx - b.x0, b.x1 - cx), down = b.y1 - cy;
      bool clear = out * out + down * down <= radius * radius;
      for (const cdp_gauge_dial* s : {&temp, &pres})
        for (const cdp_gauge_mark& m : s->marks)
          clear = clear && (!m.lbl.text[0] || apart(b, label_box(m.lbl), CDP_ENGN_TEXT_GAP));
      if (clear) break;
    }
  }
}

// The electrical bars' readouts under their bars, centred, their numbers alone (the headings
// name the units), at the largest text size at which neighbours keep clear of each other and all
// stay within the Electrical frame.
constexpr float ELEC_LEFT = 692, ELEC_RIGHT = 692 + 320;

void place_bar_readouts(cdp_ctx* ctx, cdp_sr2x_data* d) {
  for (cdp_gauge_lin& g : d->bar) {
    cdp_gauge_rdout_rec& r = g.rdouts[0];
    r.x = g.x + g.w / 2, r.y = g.y + g.h + 3, r.fx = 0.5f, r.fy = 0.0f;
    g.rdout_fmt.no_unit = 1;
  }
  for (float size = LARGEST_TEXT; size >= SMALLEST_TEXT; --size) {
    float prev_right = ELEC_LEFT;
    bool clear = true;
    for (cdp_gauge_lin& g : d->bar) {
      cdp_gauge_rdout_rec& r = g.rdouts[0];
      r.size = size;
      const text_box b = rdout_box(ctx, r, g.rdout_fmt);
      clear = clear && b.x0 >= prev_right + CDP_ENGN_TEXT_GAP;
      prev_right = b.x1;
    }
    if (clear && prev_right + CDP_ENGN_TEXT_GAP <= ELEC_RIGHT) return;
  }
}

// ---- the full page ----

void full_page(cdp_ctx* ctx, cdp_sr2x_data* d) {
  cdp_sr2x_list& l = d->full;
  l.n = 0;
  inset_dial(d, d->dial[0], MAP_TITLE, 0, CDP_SR2X_I_MAP, U_MAP, 418, 15, 188, 1);
  inset_dial(d, d->dial[1], "RPM x100", 1, CDP_SR2X_I_RPM, U_RPM, 211, 15, 188, 0.01f);
  inset_dial(d, d->dial[2], "% Power", 2, CDP_SR2X_I_PCT, U_PCT, 4, 15, 188, 1);
  inset_dial(d, d->dial[3], "FFlow GPH", 3, CDP_SR2X_I_FF, U_FF, 625, 15, 188, 1);
  oil_dials(d);
  split_oil_texts(ctx, d->dial[4].dial, d->dial[5].dial);
  for (auto& g : d->dial) add(l, CDP_SR2X_K_INSET, &g);
  d->texts[0] = {917, 50, 3010, 12, 2, 0};
  d->texts[1] = {457, 656, 1006, 15, 4, 0};
  add(l, CDP_SR2X_K_TEXT, &d->texts[0]);
  add(l, CDP_SR2X_K_TEXT, &d->texts[1], CDP_SR2X_F_COWL);
  tks_dial(d);
  add(l, CDP_SR2X_K_INSET, &d->tks, CDP_SR2X_F_TKS);
  inset_dial(d, d->oxy, "Oxy PSI x100", 16, CDP_SR2X_I_OXY, U_EGT, 215, 524, 140, 0.01f);
  add(l, CDP_SR2X_K_INSET, &d->oxy, CDP_SR2X_F_OXY);
  const rec cht = record(6), tit = record(7), egt = record(8);
  column(d->cht, "CHT \x91" "F", cht, src_of(d, CDP_SR2X_I_CHT1, cht), 6, U_TEMP, 65, 291, 175, 175, 0.8f, true);
  fit_bar_labels(ctx, d->cht);
  add(l, CDP_SR2X_K_SCALE, &d->cht);
  cdp_gauge_bar_init_dual(&d->tit, "TIT \x91" "F", &tit.scale, 270, 291, 87, 175);
  d->tit.rdout_fmt.kind = U_EGT;
  cdp_gauge_copy_text(d->tit.sides[0].lbl.text, sizeof d->tit.sides[0].lbl.text, "L");
  cdp_gauge_copy_text(d->tit.sides[1].lbl.text, sizeof d->tit.sides[1].lbl.text, "R");
  if (tit.rdout.valid) cdp_gauge_pair_set_pt(tit.rdout.min, tit.rdout.max, &d->tit);
  cdp_gauge_pair_bind_vals(src_of(d, CDP_SR2X_I_TIT1, tit), 2, 1, &d->tit);
  if (tit.valid && tit.ticks.valid) {
    cdp_gauge_draw_ticks_both(tit.ticks.major, tit.ticks.minor, 0.8f, &d->tit);
    cdp_gauge_bar_add_lbls_both(tit.ticks.major, "%.0f", 1, 12, &d->tit);
  }
  add(l, CDP_SR2X_K_BAR, &d->tit, CDP_SR2X_F_TIT);
  column(d->egt, "EGT \x91" "F", egt, src_of(d, CDP_SR2X_I_EGT1, egt), 6, U_EGT, 417, 291, 175, 175, 0.8f, true);
  fit_bar_labels(ctx, d->egt);
  add(l, CDP_SR2X_K_SCALE, &d->egt);
  const rec peak = record(9);
  value_box(d->peak, "\x05 PEAK", peak, src_of(d, CDP_SR2X_I_PEAK, peak), U_EGT, "", 607, 378, 42, 20);
  // The box is narrower than its title, which therefore stands centred above it, as the box
  // gauge places its title, rather than on the readout's line.
  title_above(d->peak.titles[0], 607, 378, 42);
  add(l, CDP_SR2X_K_BOX, &d->peak, CDP_SR2X_F_PEAK);
  const rec alt = record(10), batt = record(11), ess = record(18), bus = record(12);
  const struct {
    const char* title;
    const rec* r;
    uint32_t item;
    uint16_t kind;
    float x;
  } bars[CDP_SR2X_BARS] = {{"Alt1", &alt, 22, U_AMP, 712},  {"Alt2", &alt, 23, U_AMP, 758}, {"Batt1", &batt, 24, U_AMP, 808},
                           {"Ess", &ess, 25, U_VOLT, 873}, {"M1", &bus, 26, U_VOLT, 923}, {"M2", &bus, 27, U_VOLT, 973}};
  for (uint32_t i = 0; i < CDP_SR2X_BARS; ++i) {
    const auto& b = bars[i];
    lin_bar(d->bar[i], b.title, *b.r, src_of(d, b.item, *b.r), b.kind, b.x, 284, 20, 85, 1, i < 2 ? 0.8f : 0);
    add(l, CDP_SR2X_K_LIN, &d->bar[i]);
  }
  lin_marks(d->bar[2], BATT_MARKS, BATT_LBL, 3, 1, 0);
  lin_marks(d->bar[3], ESS_MARKS, nullptr, 4, 1, 2);
  lin_marks(d->bar[4], MAIN_MARKS, nullptr, 3, 1, 1);
  lin_marks(d->bar[5], MAIN_MARKS, nullptr, 3, 1, 1);
  place_bar_readouts(ctx, d);
  const rec dest = record(17), used = record(13), rem = record(19), r14 = record(14);
  value_box(d->fuel[0], "Dest", dest, src_of(d, CDP_SR2X_I_DEST, dest), U_DEST, "Gal", 752, 439, 128, 20);
  value_box(d->fuel[1], "Used", used, used.valid ? &d->raw_src[0] : INVALID_SRC, U_FUEL, "Gal", 752, 465, 128, 20);
  value_box(d->fuel[2], "Rem", rem, rem.valid ? &d->raw_src[1] : INVALID_SRC, U_FUEL, "Gal", 752, 491, 128, 20);
  value_box(d->fuel[3], "Range", r14, r14.valid ? &d->raw_src[2] : INVALID_SRC, U_RANGE, "NM", 752, 543, 128, 20, 3703978);
  value_box(d->fuel[4], "Econ", r14, src_of(d, CDP_SR2X_I_ECON, r14), U_ECON, "NMPG", 752, 569, 128, 20, 24462.1875f);
  time_box(d->time_rem, "Time Rem", r14, &d->endurance, 752, 517, 128, 20, "(H:MM)");
  clear_fuel_labels(ctx, d);
  clear_fuel_frame(ctx, d);
  for (uint32_t i = 0; i < 3; ++i) add(l, CDP_SR2X_K_BOX, &d->fuel[i]);
  add(l, CDP_SR2X_K_TIME, &d->time_rem);
  add(l, CDP_SR2X_K_BOX, &d->fuel[3]);
  add(l, CDP_SR2X_K_BOX, &d->fuel[4]);
  d->texts[2] = {752, 632, 1129, 15, 4, 1};
  add(l, CDP_SR2X_K_TEXT, &d->texts[2]);
  cdp_gauge_set_rdout(&d->da.rdout, DA_X, 632, 1, 1, &r14.scale);
  d->da.rdout.size = 15, d->da.rdout.min = -99999, d->da.rdout.max = 99999;
  d->da.rdout.value = &d->items[CDP_SR2X_I_DA].shown;
  d->da.kind = 21;
  set_da_unit(d);
  clear_da_label(ctx, d);
  add(l, CDP_SR2X_K_VALUE, &d->da);
  d->texts[3] = {722, 666, 2991, 15, 4, 1};
  d->texts[4] = {892, 666, 2443, 15, 4, 1};
  add(l, CDP_SR2X_K_TEXT, &d->texts[3]);
  d->temps[0] = {777, 646, 26, 26, 0, 1, 0, INVALID};
  d->temps[1] = {827, 646, 26, 26, 0, 2, 0, INVALID};
  d->temps[2] = {952, 646, 26, 26, 0, 2, 1, INVALID};
  add(l, CDP_SR2X_K_TEMP, &d->temps[0]);
  add(l, CDP_SR2X_K_TEMP, &d->temps[1]);
  add(l, CDP_SR2X_K_TEXT, &d->texts[4]);
  add(l, CDP_SR2X_K_TEMP, &d->temps[2]);
  place_isa_close(d);
}

// ---- the strip ----

void pct_dial(cdp_sr2x_data* d, cdp_gauge_dial& g) {
  const rec r = record(2);
  cdp_gauge_dial_init(&g, "% Pwr", &r.scale, 12, 15, 128, 128);
  set_arc(g, r.scale, 180, 320);
  dial_common(g, r, src_of(d, CDP_SR2X_I_PCT, r), U_PCT);
  if (r.valid) cdp_gauge_draw_ticks(r.scale.max - r.scale.min, 0, -0.2f, &g);
}

// The power dial's readout follows its title on the title's line, the number alone (the title
// names the unit), so that it reaches no lower than the title over the RPM row; the two stand
// centred together under the hub, at the largest size from its own at which both stay within the
// dial's circle.
void place_pwr_rdout(cdp_ctx* ctx, cdp_gauge_dial& g) {
  cdp_gauge_txt& t = g.lbls[0];
  cdp_gauge_rdout_rec& r = g.rdout;
  g.rdout_fmt.no_unit = 1;
  r.y = t.y, r.fx = 0, r.fy = 1;
  const float cx = g.main.cx, cy = g.main.cy, radius = g.main.r;
  const float title_w = label_box(t).x1 - label_box(t).x0;
  for (float size = r.size; size >= SMALLEST_TEXT; --size) {
    r.size = size, r.x = 0;
    const text_box at_0 = rdout_box(ctx, r, g.rdout_fmt);
    const float left = cx - (title_w + CDP_ENGN_TEXT_GAP + at_0.x1) / 2;
    t.x = left + title_w / 2;
    r.x = left + title_w + CDP_ENGN_TEXT_GAP;
    const text_box b = rdout_box(ctx, r, g.rdout_fmt), l = label_box(t);
    const float out = std::max(cx - l.x0, b.x1 - cx);
    const float off = std::max(cy - std::min(b.y0, l.y0), std::max(b.y1, l.y1) - cy);
    if (out * out + off * off <= radius * radius) return;
  }
}

// The strip's bars, top to bottom: each readout stands right-aligned over its bar's end, the
// number alone (the titles name the units), no lower than the cylinder labels under the last bar
// allow, at the largest size from its own at which it keeps clear of its own title and of what
// stands above it (the Gal Dest row over the first bar, the bar above over the others).
void place_strip_bar_rdouts(cdp_ctx* ctx, cdp_sr2x_data* d) {
  const cdp_gauge_tri& dest = d->s_box[2];
  float above = std::max(label_box(dest.titles[0]).y1, rdout_box(ctx, dest.rdouts[0], dest.rdout_fmt).y1);
  float labels_top = CDP_ENGN_STRIP_H;
  for (const cdp_gauge_rdout_rec& l : d->s_cht.bars.rdouts)
    labels_top = std::min(labels_top, rdout_box(ctx, l, d->s_cht.bars.rdout_fmt).y0);
  for (uint32_t i : {0u, 2u, 1u, 3u, 4u}) {
    cdp_gauge_lin& g = d->s_bar[i];
    cdp_gauge_rdout_rec& r = g.rdouts[0];
    g.rdout_fmt.no_unit = 1;
    r.y = std::min(r.y, labels_top - CDP_ENGN_TEXT_GAP);
    const float title = label_box(g.lbls[0]).x1;
    for (float size = r.size; size >= SMALLEST_TEXT; --size) {
      r.size = size;
      const text_box b = rdout_box(ctx, r, g.rdout_fmt);
      if (b.y0 >= above + CDP_ENGN_TEXT_GAP && b.x0 >= title + CDP_ENGN_TEXT_GAP) break;
    }
    above = g.y + g.h;
  }
}

// The strip's column gauges are too narrow for six labels side by side, and the rows above them
// leave room for one line only: each gauge labels its hottest cylinder alone (the one the strip
// highlights), its number only (the title names the unit), on the label line over its bar, at the
// largest size from its own at which the label's box keeps clear of what stands above, moved down
// as far as that needs but never onto the gauge, and stays inside the strip.
constexpr float LBL_MARGIN = 2;   // the selected label's box around its text

void fit_strip_labels(cdp_ctx* ctx, cdp_gauge_scl& g, float above) {
  cdp_gauge_multi& b = g.bars;
  b.rdout_fmt.no_unit = 1;
  const uint32_t n = std::min<uint32_t>(b.bar_cnt, CDP_GAUGE_CYLS);
  const float line = g.y - 4;
  for (float size = LARGEST_TEXT; size >= SMALLEST_TEXT; --size) {
    const float strip_w = CDP_ENGN_STRIP_W;
    float down = 0, bottom = 0, left = strip_w, right = 0;
    for (uint32_t i = 0; i < n; ++i) {
      cdp_gauge_rdout_rec& r = b.rdouts[i];
      r.size = size, r.y = line;
      const text_box t = rdout_box(ctx, r, b.rdout_fmt);
      down = std::max(down, above + 1 - (t.y0 - LBL_MARGIN));
      bottom = std::max(bottom, t.y1 + LBL_MARGIN), left = std::min(left, t.x0 - LBL_MARGIN);
      right = std::max(right, t.x1 + LBL_MARGIN);
    }
    down = std::max(down, 0.0f);
    for (uint32_t i = 0; i < n; ++i) b.rdouts[i].y = line + std::ceil(down);
    if (bottom + std::ceil(down) <= g.y && left >= 0 && right < strip_w) return;
  }
}

// The lowest edge of the cylinder numbers and the title under a column gauge.
float under_gauge(const cdp_gauge_scl& g) {
  float y = label_box(g.bars.title).y1;
  for (const cdp_gauge_txt& t : g.bars.nums)
    if (t.text[0]) y = std::max(y, label_box(t).y1);
  return y;
}

// The value boxes over the bars: their numbers alone (the titles name the units); the Gal Dest
// row rises as far as the fuel-flow bar's title under it needs.
void place_strip_boxes(cdp_sr2x_data* d) {
  for (cdp_gauge_tri& b : d->s_box) b.rdout_fmt.no_unit = 1;
  cdp_gauge_tri& dest = d->s_box[2];
  const float up = label_box(dest.titles[0]).y1 - label_box(d->s_bar[0].lbls[0]).y0;
  if (up <= 0) return;
  dest.titles[0].y -= std::ceil(up);
  dest.rdouts[0].y -= std::ceil(up);
}

void strip_engine(cdp_ctx* ctx, cdp_sr2x_data* d) {
  cdp_sr2x_list& l = d->strip;
  l.n = 0;
  pct_dial(d, d->s_pwr);
  add(l, CDP_SR2X_K_DIAL, &d->s_pwr);
  const rec rpm = record(1), map = record(0), dest = record(17);
  value_box(d->s_box[0], "RPM", rpm, src_of(d, CDP_SR2X_I_RPM, rpm), U_RPM, "", 7, 116, 140, 20);
  value_box(d->s_box[1], MAP_TITLE, map, src_of(d, CDP_SR2X_I_MAP, map), U_MAP, "", 7, 146, 140, 20);
  value_box(d->s_box[2], "Gal Dest", dest, src_of(d, CDP_SR2X_I_DEST, dest), U_DEST, "", 7, 196, 140, 20);
  for (auto& b : d->s_box) add(l, CDP_SR2X_K_BOX, &b);
  const struct {
    const char* title;
    uint32_t rec_n, item;
    uint16_t kind;
    float y;
  } bars[CDP_SR2X_STRIP_BARS] = {{"FFlow GPH", 3, 3, U_FF, 231},  {"Oil PSI", 5, 5, U_PSI, 341}, {"Oil \x91" "F", 4, 4, U_TEMP, 291},
                                 {"Batt1 A", 11, 24, U_AMP, 391}, {"Ess Bus V", 18, 25, U_VOLT, 441}};
  for (uint32_t i = 0; i < CDP_SR2X_STRIP_BARS; ++i) {
    const rec r = record(bars[i].rec_n);
    lin_bar(d->s_bar[i], bars[i].title, r, src_of(d, bars[i].item, r), bars[i].kind, 7, bars[i].y, 135, 20, 0,
            i == 4 ? 0 : -0.8f);
    add(l, CDP_SR2X_K_LIN, &d->s_bar[i]);
  }
  lin_marks(d->s_bar[4], ESS_MARKS, nullptr, 4, 1, 2);
  d->mark_slot = d->is_sr22t ? cdp_gauge_lin_next_slot(&d->s_bar[0]) : -1;
  if (d->mark_slot >= 0) d->s_bar[0].mark_cnt = static_cast<uint8_t>(d->mark_slot + 1);
  const rec cht = record(6);
  column(d->s_cht, "CHT \x91" "F", cht, src_of(d, CDP_SR2X_I_CHT1, cht), 6, U_TEMP, 7, 476, 130, 60, -0.8f, false);
  add(l, CDP_SR2X_K_SCALE, &d->s_cht);
  fit_strip_labels(ctx, d->s_cht, d->s_bar[4].y + d->s_bar[4].h);
  place_strip_boxes(d);
  place_pwr_rdout(ctx, d->s_pwr);
  place_strip_bar_rdouts(ctx, d);
}

// Whether every readout of the gauge, at the size, keeps clear of the title's right end.
bool rdouts_clear_at(cdp_ctx* ctx, cdp_gauge_multi& g, float size, float title_end) {
  bool clear = true;
  for (cdp_gauge_rdout_rec& r : g.rdouts) {
    r.size = size;
    clear = clear && rdout_box(ctx, r, g.rdout_fmt).x0 >= title_end + 1;
  }
  return clear;
}

// The SR22T's EGT/TIT gauge shows its selected cylinder's readout on its title's line at the
// gauge's right end: the number alone (the title names the unit), at the largest size from its
// own at which it keeps clear of the title. Where the title leaves no room for it even at the
// smallest size, the title is drawn smaller too, as little as makes room.
void fit_multi_rdout(cdp_ctx* ctx, cdp_gauge_multi& g) {
  g.rdout_fmt.no_unit = 1;
  const float rdout_size = g.rdouts[0].size;
  for (float title = g.title.size; title >= SMALLEST_TEXT; --title) {
    g.title.size = title;
    const float title_end = label_box(g.title).x1;
    for (float size = rdout_size; size >= SMALLEST_TEXT; --size)
      if (rdouts_clear_at(ctx, g, size, title_end)) return;
  }
}

void strip_egt(cdp_ctx* ctx, cdp_sr2x_data* d) {
  const rec egt = record(8), tit = record(7);
  d->strip_egt.n = d->strip_egt_tit.n = 0;
  column(d->s_egt, "EGT \x91" "F", egt, src_of(d, CDP_SR2X_I_EGT1, egt), 6, U_EGT, 7, 586, 130, 60, -0.8f, false);
  add(d->strip_egt, CDP_SR2X_K_SCALE, &d->s_egt);
  const float cht_bottom = under_gauge(d->s_cht);
  fit_strip_labels(ctx, d->s_egt, cht_bottom);
  cdp_gauge_multi_init(&d->s_egt_tit, "EGT/TIT \x91" "F", &egt.scale, 7, 586, 85, 60, 6);
  d->s_egt_tit.rdout_fmt.kind = U_EGT;
  cdp_gauge_multi_bind_vals(src_of(d, CDP_SR2X_I_EGT1, egt), 6, 1, &d->s_egt_tit);
  fit_multi_rdout(ctx, d->s_egt_tit);
  add(d->strip_egt_tit, CDP_SR2X_K_MULTI, &d->s_egt_tit, CDP_SR2X_F_S_TIT);
  column(d->s_tit, "", tit, src_of(d, CDP_SR2X_I_TIT1, tit), 2, U_EGT, 102, 586, 42, 60, 0.8f, false);
  cdp_gauge_copy_text(d->s_tit.bars.nums[0].text, sizeof d->s_tit.bars.nums[0].text, "L");
  cdp_gauge_copy_text(d->s_tit.bars.nums[1].text, sizeof d->s_tit.bars.nums[1].text, "R");
  fit_strip_labels(ctx, d->s_tit, cht_bottom);
  add(d->strip_egt_tit, CDP_SR2X_K_SCALE, &d->s_tit, CDP_SR2X_F_S_TIT);
  value_box(d->s_hot, "", tit, src_of(d, CDP_SR2X_I_HOT, tit), U_EGT, "", 97, 681, 46, 20);
  add(d->strip_egt_tit, CDP_SR2X_K_BOX, &d->s_hot, CDP_SR2X_F_S_TIT);
}

void strip_system(cdp_ctx* ctx, cdp_sr2x_data* d) {
  cdp_sr2x_list& l = d->sys;
  l.n = 0;
  pct_dial(d, d->y_pwr);
  place_pwr_rdout(ctx, d->y_pwr);
  add(l, CDP_SR2X_K_DIAL, &d->y_pwr);
  const struct {
    const char* title;
    uint32_t rec_n;
    int32_t item;   // -1, -2, -3: the raw fuel used, remaining and range
    uint16_t kind;
    const char* unit;
    float y, w;
    uint8_t flag;
  } boxes[CDP_SR2X_SYS_BOXES] = {
      {"RPM", 1, 1, U_RPM, "", 116, 140, 0},          {MAP_TITLE, 0, 0, U_MAP, "", 146, 140, 0},
      {"Gal Dest", 17, 28, U_DEST, "", 199, 128, 0},   {"FFlow GPH", 3, 3, U_FF, "", 227, 128, 0},
      {"Gal Used", 13, -1, U_FUEL, "", 255, 128, 0},   {"Gal Rem", 19, -2, U_FUEL, "", 283, 128, 0},
      {"Econ NMPG", 14, 32, U_ECON, "", 339, 128, 0},  {"Batt1", 11, 24, U_AMP, "A", 399, 128, 0},
      {"Alt1", 10, 22, U_AMP, "A", 437, 128, 0},       {"Alt2", 10, 23, U_AMP, "A", 465, 128, 0},
      {"Ess Bus", 18, 25, U_VOLT, "V", 506, 128, 0},   {"M. Bus 1", 12, 26, U_VOLT, "V", 534, 128, 0},
      {"M. Bus 2", 12, 27, U_VOLT, "V", 562, 128, 0},  {"De-Ice Gal", 15, 33, U_GAL, "", 647, 128, CDP_SR2X_F_S_TKS},
      {"Oxy PSI", 16, 34, U_EGT, "", 675, 128, CDP_SR2X_F_S_OXY}, {nullptr, 0, 0, 0, nullptr, 0, 0, 0},
  };
  for (uint32_t i = 0; i < CDP_SR2X_SYS_BOXES && boxes[i].title; ++i) {
    const auto& b = boxes[i];
    const rec r = record(b.rec_n);
    const cdp_gauge_val_src* src = b.item >= 0 ? src_of(d, static_cast<uint32_t>(b.item), r)
                                               : (r.valid ? &d->raw_src[-b.item - 1] : INVALID_SRC);
    value_box(d->y_box[i], b.title, r, src, b.kind, b.unit, 7, b.y, b.w, 20, b.kind == U_ECON ? 24462.1875f : 0);
    add(l, CDP_SR2X_K_BOX, &d->y_box[i], b.flag);
    if (i == 6) {
      time_box(d->y_time, "Time Rem", record(14), &d->endurance, 7, 311, 128, 20, nullptr);
      add(l, CDP_SR2X_K_TIME, &d->y_time);
    }
  }
  d->texts[5] = {7, 619, 1479, 15, 4, 0};
  add(l, CDP_SR2X_K_TEXT, &d->texts[5]);
  const rec r14 = record(14);
  cdp_gauge_set_rdout(&d->hours.rdout, 145, 619, 1, 1, &r14.scale);
  d->hours.rdout.size = 15, d->hours.rdout.min = 0, d->hours.rdout.max = 999999;
  d->hours.rdout.value = &d->eng_hours;
  d->hours.kind = 10;
  add(l, CDP_SR2X_K_VALUE, &d->hours);
}

}  // namespace

extern "C" void cdp_pg_engn_sr2x_lay_all(cdp_ctx* ctx, cdp_sr2x_data* d) {
  if (!d) return;
  static const float STEPS[CDP_SR2X_ITEMS] = {
      338.63867f, 10, 0.01f, 0.00010515033f, 0.5555556f, 6894.7593f,               // 0-5
      1.1111112f, 1.1111112f, 1.1111112f, 1.1111112f, 1.1111112f, 1.1111112f,     // 6-11 CHT
      5, 5, 5, 5, 5, 5, 10, 10, 5, 1,                                              // 12-21
      1, 1, 1, 0.1f, 0.1f, 0.1f,                                                   // 22-27
      3.7854118f, 0.37854120f, 0.37854120f, 1851.989f, 48.924374f, 0.1f, 10,       // 28-34
      30.480370f, 0.5555556f, 1, 1,                                                // 35-38
  };
  for (uint32_t i = 0; i < CDP_SR2X_ITEMS; ++i) d->items[i] = {STEPS[i], 1.0f, 1.0f};
  memset(d->flags, 3, sizeof d->flags);
  if (!d->oxy_cnfgd) d->flags[CDP_SR2X_F_OXY] = d->flags[CDP_SR2X_F_S_OXY] = 0;
  if (!d->tks_cnfgd) d->flags[CDP_SR2X_F_TKS] = d->flags[CDP_SR2X_F_S_TKS] = 0;
  if (!d->is_sr22t) d->flags[CDP_SR2X_F_TIT] = d->flags[CDP_SR2X_F_S_TIT] = 0;
  if (!d->is_sr22f) d->flags[CDP_SR2X_F_COWL] = 0;
  d->flags[CDP_SR2X_F_PEAK] = d->lean_on ? 3 : 0;
  full_page(ctx, d);
  strip_engine(ctx, d);
  strip_system(ctx, d);
  strip_egt(ctx, d);
  cdp_pg_engn_sr2x_strip_lbls(d);
}

extern "C" void cdp_pg_engn_sr2x_strip_lbls(cdp_sr2x_data* d) {
  if (!d) return;
  for (cdp_gauge_scl* g : {&d->s_cht, &d->s_egt, &d->s_tit})
    for (uint32_t i = 0; i < CDP_GAUGE_CYLS; ++i)
      g->bars.rdouts[i].value = i == g->bars.sel ? g->bars.reading[i] : nullptr;
}
