// Layout helpers that the engine page families share: gauge records with their readout limits,
// the value sources gauges bind to, a dial's arc, and the measures of texts and readouts.
#include "cdp_engn_lay.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>

namespace {
// Stands for "no reading". The measuring loops below also pass it as a value, so that a box covers
// what a readout shows while its reading is invalid.
constexpr float INVALID = 9.9e24f;
}

// One entry per cylinder, so that code which steps over the cylinders from the pointer
// cdp_engn_src returns, as cdp_gauge_lin_bind_hottest does, meets an invalid reading at each step
// and stays inside the array.
extern "C" const cdp_gauge_val_src cdp_engn_invalid_src[CDP_GAUGE_CYLS] = {
    {0, INVALID, INVALID}, {0, INVALID, INVALID}, {0, INVALID, INVALID},
    {0, INVALID, INVALID}, {0, INVALID, INVALID}, {0, INVALID, INVALID}};

// Joins the scale of gauge record n with the limits of readout record n. The two can fail
// separately: r.valid speaks for the scale alone, and the readout's own valid flag is left for the
// caller to test.
extern "C" cdp_engn_rec cdp_engn_rec_get(uint32_t n) {
  cdp_engn_rec r{};
  cdp_engn_gauge g{};
  r.valid = cdp_engn_gauge_get(n, &g);
  r.scale = g.scale;
  // A missing item read as 0xCC bytes arrives with its count clamped to ten and meaningless bands.
  // A count of 0 keeps loops over the bands away from them.
  if (!r.valid) r.scale.count = 0;
  cdp_engn_readout_get(n, &r.rdout);
  return r;
}

// Returns a pointer into the items, so a gauge bound once follows each later update. A gauge bound
// while its record is invalid stays on the invalid source until it is bound again. The index is
// not checked here: the caller keeps it inside its array.
extern "C" const cdp_gauge_val_src* cdp_engn_src(cdp_engn_item* items, uint32_t item, const cdp_engn_rec* r) {
  if (!items || !r || !r->valid) return cdp_engn_invalid_src;
  // The cast holds only while cdp_engn_item begins with the fields of cdp_gauge_val_src in the
  // same order; a change to either struct must keep that.
  return reinterpret_cast<const cdp_gauge_val_src*>(&items[item]);
}

// Sets the dial's range and its value-to-angle table for either direction of travel. The table
// holds offsets from the lower angle: start 225 and end -45 give lo -45 and sweep 270, so the
// minimum maps to 270 and the maximum to 0. Start 0 and end 180 map them to 0 and 180. The needle
// is put at start, the scale's minimum, and the marks are computed last, once range and table are
// in place.
extern "C" void cdp_engn_dial_arc(cdp_gauge_dial* g, const cdp_gauge_scale* s, float start, float end) {
  if (!g || !s) return;
  const float lo = start < end ? start : end, sweep = start < end ? end - start : start - end;
  g->start = lo, g->end = lo + sweep;
  g->tbl[0] = {s->min, start < end ? 0.0f : sweep, 1.0f};
  g->tbl[1] = {s->max, start < end ? sweep : 0.0f, 1.0f};
  g->main.angle = g->main.angle2 = start;
  cdp_gauge_dial_calc_marks(s, g);
}

// Puts the texts of two half dials back to back about the left dial's centre. The left one's end
// half a gap before it (fx 1) and the right one's begin half a gap after it (fx 0), which leaves
// one text gap between them. The right dial's own centre is not consulted.
extern "C" void cdp_engn_split_halves(cdp_gauge_dial* left, cdp_gauge_dial* right, bool readouts) {
  if (!left || !right) return;
  const float cx = left->main.cx, half_gap = CDP_ENGN_TEXT_GAP / 2;
  for (cdp_gauge_dial* g : {left, right}) {
    const bool on_left = g == left;
    const float x = on_left ? cx - half_gap : cx + half_gap, fx = on_left ? 1.0f : 0.0f;
    for (cdp_gauge_txt& t : g->lbls) t.x = x, t.fx = fx;
    if (readouts) g->rdout.x = x, g->rdout.fx = fx;
  }
}

extern "C" void cdp_engn_text_span(const char* text, const gdi_text_plc* plc, float* left, float* right) {
  gdi_text_lay lay{};
  gdi_text_place(text, plc, &lay, true);
  *left = lay.box_x;
  *right = lay.box_x + lay.box_w;
}

extern "C" float cdp_engn_text_right(const char* text, float x, float y, float size, float fx, float fy) {
  const gdi_text_plc plc = {x, y, gdi_get_fnt_for_hght(size), size, 0, 0, fx, fy, 0};
  float left = 0, right = 0;
  cdp_engn_text_span(text, &plc, &left, &right);
  return right;
}

// Widens the span over the invalid text and both limits, taking values between the limits as no
// wider. It starts at the anchor, so the anchor is always inside it, and a readout that cannot be
// measured gives a span of no width.
extern "C" void cdp_engn_rdout_span(cdp_ctx* ctx, const cdp_gauge_rdout_rec* r, uint16_t kind, const char* unit,
                                    float* left, float* right) {
  *left = *right = r->x;
  for (float v : {INVALID, r->min, r->max}) {
    int16_t box[4];
    if (!cdp_gauge_measure_rdout(ctx, r, kind, unit, 1, v, box)) continue;
    *left = std::min(*left, static_cast<float>(box[0]));
    *right = std::max(*right, static_cast<float>(box[2]));
  }
}

// The whole pixels by which something starting at left must move right to stand a text gap after
// right, or 0 when it already does. With a gap of 4 for the example, right 50.3 and left 48 give
// 6.3, rounded up to 7.
extern "C" float cdp_engn_clearance(float right, float left) {
  return std::max(0.0f, std::ceil(right + CDP_ENGN_TEXT_GAP - left));
}

extern "C" cdp_engn_box cdp_engn_text_box(const char* text, const gdi_text_plc* plc) {
  gdi_text_lay lay{};
  gdi_text_place(text, plc, &lay, true);
  return {lay.box_x, lay.box_y, lay.box_x + lay.box_w, lay.box_y + lay.box_h};
}

// An empty text gives a box of no size at its anchor. Such a point can still meet a neighbour in
// cdp_engn_boxes_meet, so a caller to whom an absent title must not matter tests text[0] first.
extern "C" cdp_engn_box cdp_engn_txt_box(const cdp_gauge_txt* t) {
  if (!t->text[0]) return {t->x, t->y, t->x, t->y};
  const gdi_text_plc plc = {t->x, t->y, gdi_get_fnt_for_hght(t->size), t->size, 0, 0, t->fx, t->fy, 0};
  return cdp_engn_text_box(t->text, &plc);
}

// Does on both axes what cdp_engn_rdout_span does across. It reads the record's present size, so
// callers that try smaller sizes must measure again after each change.
extern "C" cdp_engn_box cdp_engn_rdout_box(cdp_ctx* ctx, const cdp_gauge_rdout_rec* r, uint16_t kind, const char* unit) {
  cdp_engn_box b = {r->x, r->y, r->x, r->y};
  for (float v : {INVALID, r->min, r->max}) {
    int16_t m[4];
    if (!cdp_gauge_measure_rdout(ctx, r, kind, unit, 1, v, m)) continue;
    b.x0 = std::min(b.x0, static_cast<float>(m[0])), b.y0 = std::min(b.y0, static_cast<float>(m[1]));
    b.x1 = std::max(b.x1, static_cast<float>(m[2])), b.y1 = std::max(b.y1, static_cast<float>(m[3]));
  }
  return b;
}

extern "C" cdp_engn_box cdp_engn_time_box(const cdp_time_fld* f) {
  cdp_engn_box b = {f->x, f->y, f->x, f->y};
  // The two texts measured are "__:__:__", which INT32_MAX prints, and 99:59:59, since 99 * 3600 +
  // 59 * 60 + 59 = 359999.
  for (int32_t v : {INT32_MAX, 359999}) {
    char text[16];
    cdp_time_fld_text(v, text, sizeof text);
    const gdi_text_plc plc = {f->x, f->y, f->font, f->height, 0, f->colour, f->fx, f->fy, 0};
    const cdp_engn_box t = cdp_engn_text_box(text, &plc);
    b.x0 = std::min(b.x0, t.x0), b.y0 = std::min(b.y0, t.y0), b.x1 = std::max(b.x1, t.x1), b.y1 = std::max(b.y1, t.y1);
  }
  return b;
}

// Boxes meet when they overlap, or come closer than the text gap, on both axes at once. The
// comparisons are strict, so boxes exactly one gap apart count as apart; the shifts computed by
// cdp_engn_clearance and cdp_engn_drop rely on that to end the conflict.
extern "C" bool cdp_engn_boxes_meet(const cdp_engn_box* a, const cdp_engn_box* b) {
  return a->x0 < b->x1 + CDP_ENGN_TEXT_GAP && b->x0 < a->x1 + CDP_ENGN_TEXT_GAP && a->y0 < b->y1 + CDP_ENGN_TEXT_GAP &&
         b->y0 < a->y1 + CDP_ENGN_TEXT_GAP;
}

// The vertical counterpart of cdp_engn_clearance, with y growing downwards. The same distance
// serves to lower the item under bottom or to raise the one above it.
extern "C" float cdp_engn_drop(float bottom, float top) {
  return std::max(0.0f, std::ceil(bottom + CDP_ENGN_TEXT_GAP - top));
}

// Raises the title until its foot is a text gap above the readout's top. Only the first label is
// measured, but all move by the same amount, so the lines of the title keep their spacing.
extern "C" void cdp_engn_title_over_rdout(cdp_ctx* ctx, cdp_gauge_dial* g) {
  if (!ctx || !g || !g->lbls[0].text[0]) return;
  const cdp_engn_box title = cdp_engn_txt_box(&g->lbls[0]);
  const cdp_engn_box rdout = cdp_engn_rdout_box(ctx, &g->rdout, g->rdout_fmt.kind, cdp_gauge_fmt_unit(&g->rdout_fmt));
  if (!cdp_engn_boxes_meet(&title, &rdout)) return;
  const float up = std::max(0.0f, std::ceil(title.y1 + CDP_ENGN_TEXT_GAP - rdout.y0));
  for (cdp_gauge_txt& t : g->lbls) t.y -= up;
}

// Parts a horizontal bar's title from its last readout in two stages: a shift of the title, then a
// smaller readout. Vertical bars, empty titles and gauges without readouts are left alone.
extern "C" void cdp_engn_lin_title_apart(cdp_ctx* ctx, cdp_gauge_lin* g) {
  if (!ctx || !g || g->vertical || !g->lbls[0].text[0] || g->rdout_cnt == 0) return;
  cdp_gauge_txt& t = g->lbls[0];
  cdp_gauge_rdout_rec& r = g->rdouts[g->rdout_cnt - 1];
  const char* unit = cdp_gauge_fmt_unit(&g->rdout_fmt);
  const cdp_engn_box title = cdp_engn_txt_box(&t);
  cdp_engn_box rdout = cdp_engn_rdout_box(ctx, &r, g->rdout_fmt.kind, unit);
  if (!cdp_engn_boxes_meet(&title, &rdout)) return;
  // The title moves left, no further than the bar's left end.
  const float shift = std::min(std::ceil(title.x1 + CDP_ENGN_TEXT_GAP - rdout.x0), title.x0 - g->x);
  // The shift is negative when the title already begins left of the bar; it then stays where it
  // is.
  if (shift > 0) t.x -= shift;
  // Where that is not enough, the readout takes the largest size down to the scale labels' at which
  // the two stand apart.
  const cdp_engn_box moved = cdp_engn_txt_box(&t);
  const float own = r.size;
  // Testing size - 1 before the step keeps the readout from going below the minimum height.
  while (cdp_engn_boxes_meet(&moved, &rdout) && r.size - 1 >= CDP_ENGN_MIN_RDOUT_H) {
    r.size -= 1;
    rdout = cdp_engn_rdout_box(ctx, &r, g->rdout_fmt.kind, unit);
  }
  // When even the smallest size meets the title, shrinking gained nothing and the readout gets its
  // own size back. The title keeps its shift.
  if (cdp_engn_boxes_meet(&moved, &rdout)) r.size = own;
}

// Raises the first label over the higher of the first two readouts, even when it meets just one of
// them. The other labels do not move.
extern "C" void cdp_engn_lin_title_over_rdouts(cdp_ctx* ctx, cdp_gauge_lin* g) {
  if (!ctx || !g || g->vertical || !g->lbls[0].text[0] || g->rdout_cnt < 2) return;
  const char* unit = cdp_gauge_fmt_unit(&g->rdout_fmt);
  const cdp_engn_box title = cdp_engn_txt_box(&g->lbls[0]);
  // Starting from the title's own foot makes the rise at least one text gap, also when both
  // readouts begin below the title.
  float top = title.y1;
  bool meets = false;
  for (uint32_t i = 0; i < 2; ++i) {
    const cdp_engn_box r = cdp_engn_rdout_box(ctx, &g->rdouts[i], g->rdout_fmt.kind, unit);
    meets = meets || cdp_engn_boxes_meet(&title, &r);
    top = std::min(top, r.y0);
  }
  if (!meets) return;
  const float up = std::ceil(title.y1 + CDP_ENGN_TEXT_GAP - top);
  if (up > 0) g->lbls[0].y -= up;
}

namespace {

// Measures the first readout only, so callers must have checked that rdout_cnt is not 0.
cdp_engn_box rdout_box_of(cdp_ctx* ctx, const cdp_gauge_lin* g) {
  return cdp_engn_rdout_box(ctx, &g->rdouts[0], g->rdout_fmt.kind, cdp_gauge_fmt_unit(&g->rdout_fmt));
}

}  // namespace

// Gives both readouts one common size, the largest from a's size down at which they stand apart.
// With a at 20 and b at 16 the first try is 20 for both, so b can grow. On false both have their
// own sizes again.
extern "C" bool cdp_engn_rdouts_apart(cdp_ctx* ctx, cdp_gauge_rdout_rec* a, uint16_t kind_a, const char* unit_a,
                                      cdp_gauge_rdout_rec* b, uint16_t kind_b, const char* unit_b) {
  if (!ctx || !a || !b) return false;
  auto apart = [&] {
    const cdp_engn_box ba = cdp_engn_rdout_box(ctx, a, kind_a, unit_a), bb = cdp_engn_rdout_box(ctx, b, kind_b, unit_b);
    return !cdp_engn_boxes_meet(&ba, &bb);
  };
  const float own_a = a->size, own_b = b->size;
  for (float size = own_a; size >= CDP_ENGN_MIN_RDOUT_H; size -= 1) {
    a->size = b->size = size;
    if (apart()) return true;
  }
  a->size = own_a, b->size = own_b;
  return false;
}

// Seeks one size for the column readouts at which none meets another or a mark's label, first with
// the unit and then without it. On success the new sizes, and perhaps no_unit, stay in the gauge;
// on failure everything is put back.
extern "C" bool cdp_engn_scale_lbls_apart(cdp_ctx* ctx, cdp_gauge_scl* g) {
  if (!ctx || !g) return false;
  cdp_gauge_multi& m = g->bars;
  const uint32_t n = std::min<uint32_t>(m.bar_cnt, CDP_GAUGE_CYLS);
  auto apart = [&] {
    // Fetched inside the lambda because the second pass changes no_unit: a unit taken once outside
    // would still be measured with its glyph.
    const char* unit = cdp_gauge_fmt_unit(&m.rdout_fmt);
    cdp_engn_box lbl[CDP_GAUGE_CYLS];
    for (uint32_t i = 0; i < n; ++i) lbl[i] = cdp_engn_rdout_box(ctx, &m.rdouts[i], m.rdout_fmt.kind, unit);
    for (uint32_t i = 0; i < n; ++i) {
      // A readout with no value bound takes no part, neither against the other readouts nor
      // against the marks.
      if (!m.rdouts[i].value) continue;
      for (uint32_t j = i + 1; j < n; ++j)
        if (m.rdouts[j].value && cdp_engn_boxes_meet(&lbl[i], &lbl[j])) return false;
      for (uint32_t k = 0; k < std::min<uint32_t>(g->mark_cnt, CDP_GAUGE_MARKS); ++k) {
        if (!g->marks[k].lbl.text[0]) continue;
        const cdp_engn_box t = cdp_engn_txt_box(&g->marks[k].lbl);
        if (cdp_engn_boxes_meet(&lbl[i], &t)) return false;
      }
    }
    return true;
  };
  float own[CDP_GAUGE_CYLS];
  for (uint32_t i = 0; i < n; ++i) own[i] = m.rdouts[i].size;
  auto fit = [&] {
    // Starts from the first readout's saved size, not its current one, because a failed pass
    // leaves the readouts at the last size tried.
    for (float size = n ? own[0] : 0; size >= CDP_ENGN_MIN_RDOUT_H; size -= 1) {
      for (uint32_t i = 0; i < n; ++i) m.rdouts[i].size = size;
      if (apart()) return true;
    }
    return false;
  };
  if (fit()) return true;
  // Too wide with the unit's glyph at every size: the values alone, under the title that names the
  // unit.
  const uint8_t own_no_unit = m.rdout_fmt.no_unit;
  m.rdout_fmt.no_unit = 1;
  if (fit()) return true;
  m.rdout_fmt.no_unit = own_no_unit;
  for (uint32_t i = 0; i < n; ++i) m.rdouts[i].size = own[i];
  return false;
}

extern "C" void cdp_engn_vbar_title_over_rdout(cdp_ctx* ctx, cdp_gauge_lin* g) {
  if (!ctx || !g || !g->vertical || !g->lbls[0].text[0] || g->rdout_cnt == 0) return;
  const cdp_engn_box title = cdp_engn_txt_box(&g->lbls[0]), rdout = rdout_box_of(ctx, g);
  if (!cdp_engn_boxes_meet(&title, &rdout)) return;
  const float up = cdp_engn_drop(title.y1, rdout.y0);
  for (cdp_gauge_txt& t : g->lbls) t.y -= up;
}

// Arranges the readouts and titles of a row of vertical bars between the frame edges x0 and x1.
// One null, horizontal or readout-less bar makes it leave the whole row unchanged.
extern "C" void cdp_engn_vbar_row_rdouts(cdp_ctx* ctx, cdp_gauge_lin* const* bars, uint32_t n, float x0, float x1) {
  if (!ctx || !bars) return;
  for (uint32_t i = 0; i < n; ++i)
    if (!bars[i] || !bars[i]->vertical || bars[i]->rdout_cnt == 0) return;
  // Whether a readout at its place leaves the frame or meets another bar's readout or title.
  auto clear = [&] {
    for (uint32_t i = 0; i < n; ++i) {
      const cdp_engn_box r = rdout_box_of(ctx, bars[i]);
      if (r.x0 < x0 + CDP_ENGN_TEXT_GAP || r.x1 > x1 - CDP_ENGN_TEXT_GAP) return false;
      for (uint32_t j = 0; j < n; ++j) {
        if (j == i) continue;
        const cdp_engn_box o = rdout_box_of(ctx, bars[j]), t = cdp_engn_txt_box(&bars[j]->lbls[0]);
        if (cdp_engn_boxes_meet(&r, &o) || cdp_engn_boxes_meet(&r, &t)) return false;
      }
    }
    return true;
  };
  // One conflict moves all the readouts, so that the row keeps a common arrangement: each is
  // centred over its own bar.
  if (!clear()) {
    for (uint32_t i = 0; i < n; ++i) {
      cdp_gauge_lin& g = *bars[i];
      cdp_gauge_rdout_rec& r = g.rdouts[0];
      r.x = g.x + g.w / 2, r.fx = 0.5f, r.fy = 1.0f, r.y = g.y;
      const cdp_engn_box b = rdout_box_of(ctx, &g);
      // The readout is first placed with its foot on the bar's top, then measured and lifted by
      // what is missing. A measured foot exactly at g.y gives a lift of one text gap.
      r.y -= cdp_engn_drop(b.y1, g.y);
    }
  }
  // Taken after the readouts have their final places. The largest rise any title needs is applied
  // to all bars, so titles that were level stay level.
  float up = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const cdp_engn_box title = cdp_engn_txt_box(&bars[i]->lbls[0]), rdout = rdout_box_of(ctx, bars[i]);
    if (cdp_engn_boxes_meet(&title, &rdout)) up = std::max(up, cdp_engn_drop(title.y1, rdout.y0));
  }
  for (uint32_t i = 0; i < n; ++i)
    for (cdp_gauge_txt& t : bars[i]->lbls) t.y -= up;
}

// The y of the hub's lower edge, with the hub radius given as a fraction of the dial's height. A
// null dial gives 0.
extern "C" float cdp_engn_hub_foot(const cdp_gauge_dial* g) { return g ? g->main.cy + CDP_ENGN_HUB_R * g->h : 0.0f; }

namespace {
// The box of a dial's readout over its least and largest values: a dial draws no readout while its
// reading is invalid.
cdp_engn_box dial_rdout_box(cdp_ctx* ctx, const cdp_gauge_dial* g) {
  const cdp_gauge_rdout_rec& r = g->rdout;
  cdp_engn_box b = {r.x, r.y, r.x, r.y};
  // The first measured box replaces the anchor point instead of being joined to it, unlike in
  // cdp_engn_rdout_box. The caller moves the readout by this box's edges, and an anchor outside
  // the glyphs would falsify the distance.
  bool first = true;
  for (float v : {r.min, r.max}) {
    int16_t m[4];
    if (!cdp_gauge_measure_rdout(ctx, &r, g->rdout_fmt.kind, cdp_gauge_fmt_unit(&g->rdout_fmt), 1, v, m)) continue;
    const cdp_engn_box t = {float(m[0]), float(m[1]), float(m[2]), float(m[3])};
    b = first ? t : cdp_engn_box{std::min(b.x0, t.x0), std::min(b.y0, t.y0), std::max(b.x1, t.x1), std::max(b.y1, t.y1)};
    first = false;
  }
  return b;
}
}  // namespace

// Puts title and readout side by side on one line near bottom, centred on the dial, when the
// readout reaches too low or meets the title. Returns false with nothing changed when neither is
// so, and true once the pair has been moved.
extern "C" bool cdp_engn_dial_title_beside_rdout(cdp_ctx* ctx, cdp_gauge_dial* g, float bottom) {
  if (!ctx || !g || !g->lbls[0].text[0]) return false;
  cdp_gauge_txt& t = g->lbls[0];
  cdp_gauge_rdout_rec& r = g->rdout;
  const cdp_engn_box title = cdp_engn_txt_box(&t);
  cdp_engn_box rdout = dial_rdout_box(ctx, g);
  if (rdout.y1 + CDP_ENGN_TEXT_GAP <= bottom && !cdp_engn_boxes_meet(&title, &rdout)) return false;
  // The line's foot, the hub's and its sides, and the blank between the two (a pixel more than the
  // text gap: the readout's box is measured on whole pixels).
  const float foot = bottom - CDP_ENGN_TEXT_GAP, hub = cdp_engn_hub_foot(g), gap = CDP_ENGN_TEXT_GAP + 1;
  const float hub_l = g->main.cx - CDP_ENGN_HUB_R * g->h, hub_r = g->main.cx + CDP_ENGN_HUB_R * g->h;
  const float tw = title.x1 - title.x0;
  // The readout's size: the largest at which the pair fits across the dial and the readout, where
  // it lies under the hub, stands clear of it by half the text gap, as a title of the line's height
  // does (the boxes hold blank rows round the glyphs). Its left edge stands after the title.
  r.fx = 0.0f;
  float rx0 = 0;
  for (float size = r.size; size >= CDP_ENGN_MIN_RDOUT_H; size -= 1) {
    r.size = size;
    rdout = dial_rdout_box(ctx, g);
    const float rw = rdout.x1 - rdout.x0, rh = rdout.y1 - rdout.y0;
    // Centres title, gap and readout as one block and takes the readout's left edge. With cx 100,
    // title 30, gap 5 and readout 40 it is 100 - 37.5 + 35 = 97.5, rounded to 98; the title then
    // begins at 63.
    rx0 = std::round(g->main.cx - (tw + gap + rw) / 2 + tw + gap);
    const bool under_hub = rx0 < hub_r + CDP_ENGN_TEXT_GAP && rx0 + rw > hub_l - CDP_ENGN_TEXT_GAP;
    if (rx0 - tw - gap >= g->x && rx0 + rw <= g->x + g->w && (!under_hub || foot - rh >= hub + CDP_ENGN_TEXT_GAP / 2))
      break;
  }
  // Moves by the difference between the wanted and the measured edges, so the distance between the
  // anchor and the glyph box does not matter.
  r.x += rx0 - rdout.x0, r.y += foot - rdout.y1;
  const float tx0 = rx0 - gap - tw;
  // Each label takes the first one's displacement, which keeps a title of several lines together.
  for (cdp_gauge_txt& l : g->lbls) l.x += tx0 - title.x0, l.y += foot - title.y1;
  return true;
}
