// The bar gauge (field type 109): one or two vertical columns, each with its colour bands, axis,
// ticks and labels, a pointer, a bar in its reading's zone colours with an optional marker line,
// its readout and label, and the titles in the highest zone's colours.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdp_cnvt.h"
#include "cdp_gauge_box.h"
#include "cdp_gauge_scale.h"
#include "gdi_draw_util.h"
#include "gdi_gauge.h"

namespace {

// Sets up and draws a gauge of one or two vertical columns held in a single record. An init call
// clears the record, so it comes first; bands, ticks, labels and value bindings follow. Values are
// bound by pointer and read afresh at each draw. The height of a bar comes from the side's pos,
// while its zone and colours come from its reading. Every height goes through side_ofst, which
// keeps it inside the column. The event handler draws from the back to the front and redraws just
// the texts on blink events.
constexpr float INVALID = 9.9e24f;
constexpr uint32_t WHITE = 0xFFFFFFFFu, BLACK = 0xFF000000u, CYAN = 0xFF00FFFFu;
// Per side: ticks and marks run left of side 0's axis and right of side 1's; bands lie inside.
constexpr float TICK_DIR[CDP_GAUGE_BAR_SIDES] = {-1.0f, 1.0f};
// The sign is applied to a width that cdp_gauge_bar_set_bands subtracts from the axis: 1 puts side
// 0's bands left of its axis, -1 puts side 1's right of it.
constexpr float BAND_DIR[CDP_GAUGE_BAR_SIDES] = {1.0f, -1.0f};
constexpr float LBL_FX[CDP_GAUGE_BAR_SIDES] = {0.0f, 1.0f};
constexpr int32_t PTR_SHAPE[CDP_GAUGE_BAR_SIDES] = {2, 3};

// Covers both an unbound value (null) and a bound one that is currently invalid.
bool valid_ptr(const float* p) { return p && cdp_gauge_valid(*p); }

// The column of a side: its axis at ax, w wide, over the box's height.
void set_col(cdp_gauge_bar* g, uint32_t side, float ax, float w, const cdp_gauge_scale* scale) {
  cdp_gauge_bar_side& s = g->sides[side];
  s.col = {};
  // Screen y grows downwards, so the column starts at y + h and offsets are subtracted from there.
  s.col.x = ax, s.col.bottom = g->y + g->h, s.col.col_w = w, s.col.len = g->h, s.col.vertical = 1, s.col.rows = 2;
  // The rows tie the scale's minimum to offset 0 and its maximum to the full height; a 0 to 100
  // scale in a box 200 high gets the ends 0 and 200.
  s.col.tbl[0] = {scale->min, 0.0f, 1.0f};
  s.col.tbl[1] = {scale->max, g->h, 1.0f};
}

// The side's bar: the part of its column that its bands leave, away from the axis.
void place_bar(cdp_gauge_bar_side& s, uint32_t side, float band_w) {
  // One pixel separates bar and bands, and a column too narrow for both gives a width of 0 rather
  // than a negative one. With col_w 40 and band_w 8 the bar is 31 wide: x - 40 to x - 9 on side 0,
  // x + 9 to x + 40 on side 1. Its height stays 0 until draw_bars sets it.
  const float w = std::max(0.0f, s.col.col_w - band_w - 1.0f);
  s.bar = {side == 0 ? s.col.x - s.col.col_w : s.col.x + band_w + 1.0f, s.col.bottom, w, 0.0f, 0};
}

float side_ofst(const cdp_gauge_bar_side& s, float v) {
  // A value beyond the scale stops at the column's end, so pointers, bars and bands cannot leave
  // the box.
  return std::clamp(cdp_gauge_axis_ofst(&s.col, v), 0.0f, s.col.len);
}

// The sides that draw: those below the column count.
uint32_t sides_of(const cdp_gauge_bar* g) { return std::clamp<uint32_t>(g->col_cnt, 1, CDP_GAUGE_BAR_SIDES); }

uint32_t zone_of(cdp_gauge_bar_side& s) {
  // Without a valid reading the side's zone state is left untouched; otherwise the lookup gets it
  // by address, which is why the side is not const.
  if (!valid_ptr(s.reading)) return CDP_GAUGE_ZONE_RESET;
  return cdp_gauge_get_zone(*s.reading, s.rngs, CDP_GAUGE_SCALE_PTS, &s.zone);
}

void draw_ptrs(cdp_gauge_bar* g) {
  // Both pointers take their size from side 0's bar, so side 0 must be placed even if just side 1
  // has a pointer.
  const float a = g->sides[0].bar.w;
  for (uint32_t i = 0; i < CDP_GAUGE_BAR_SIDES; ++i) {
    cdp_gauge_bar_side& s = g->sides[i];
    // The loop covers both sides whatever the column count; an unbound pointer is what keeps a
    // side out.
    if (!valid_ptr(s.ptr)) continue;
    const float y = s.col.bottom - side_ofst(s, *s.ptr);
    if (s.ptr_style == 1)
      gdi_draw_ptr_tri(s.col.x - 1.0f, y, a, 2.0f * a, PTR_SHAPE[i], CYAN);
    else
      gdi_draw_ptr(s.col.x, y, a, a, PTR_SHAPE[i], CYAN, BLACK);
  }
}

void draw_bars(cdp_gauge_bar* g) {
  for (uint32_t i = 0; i < sides_of(g); ++i) {
    cdp_gauge_bar_side& s = g->sides[i];
    if (!valid_ptr(s.pos)) continue;
    s.bar.h = side_ofst(s, *s.pos);
    uint32_t fg = 0, bg = 0;
    // If the zone gives no colours, the bar keeps the colour it had.
    if (cdp_gauge_zone_clrs_c(zone_of(s), &fg, &bg, 0)) s.bar.clr = bg;
    if (g->bar_style == 1)
      gdi_draw_bar_shaded(&s.bar);
    else
      gdi_draw_bar_split(&s.bar);
    // Drawn after the bar so that the marker line lies on top of it.
    if (s.marker && !g->hide_markers && cdp_gauge_valid(*s.marker)) {
      const float y = std::clamp(s.col.bottom - side_ofst(s, *s.marker), s.col.bottom - g->h, s.col.bottom);
      gdi_draw_hline3(s.bar.x, y, 2.0f * s.bar.w, CYAN);
    }
  }
}

void draw_texts(cdp_ctx* ctx, cdp_gauge_bar* g) {
  uint32_t zone[CDP_GAUGE_BAR_SIDES] = {};
  // Finds the side whose zone colours the titles. The comparison is strict, so side 0 wins a tie:
  // zones {2, 5} pick side 1, {3, 3} pick side 0. With no valid position top stays -1, and the
  // tests below keep it from being used as an index.
  int32_t top = -1;
  for (uint32_t i = 0; i < CDP_GAUGE_BAR_SIDES; ++i) {
    if (!valid_ptr(g->sides[i].pos)) continue;
    zone[i] = zone_of(g->sides[i]);
    if (top < 0 || zone[i] > zone[top]) top = static_cast<int32_t>(i);
  }
  for (cdp_gauge_txt& t : g->titles) {
    cdp_gauge_title_clrs(&t, top >= 0, top < 0 ? 0 : zone[top], g->title_opt,
                         top < 0 ? 0 : g->sides[top].zone.in_zone_ms);
    cdp_gauge_draw_txt(ctx, &t);
  }
  for (uint32_t i = 0; i < CDP_GAUGE_BAR_SIDES; ++i) {
    cdp_gauge_bar_side& s = g->sides[i];
    // An unbound side shows neither label nor readout. A bound but invalid reading still shows its
    // label, in the reset zone's colours.
    if (!s.reading) continue;
    if (s.lbl.text[0]) {
      cdp_gauge_zone_clrs_b(zone_of(s), &s.lbl.txt_clr, &s.lbl.box_clr, g->lbl_opt, s.zone.in_zone_ms);
      cdp_gauge_draw_txt(ctx, &s.lbl);
    }
    // An invalid readout is skipped here and left to draw_invalid.
    if (valid_ptr(s.rdout.value)) {
      cdp_gauge_zone_clrs_a(zone_of(s), &s.rdout.txt_clr, &s.rdout.box_clr, g->rdout_opt, s.zone.in_zone_ms);
      cdp_gauge_draw_rdout(ctx, &s.rdout, g->rdout_fmt.kind, cdp_gauge_fmt_unit(&g->rdout_fmt), g->rdout_fmt.cnvt_opt);
    }
  }
}

void draw_invalid(const cdp_gauge_bar* g) {
  for (uint32_t i = 0; i < CDP_GAUGE_BAR_SIDES; ++i) {
    const cdp_gauge_bar_side& s = g->sides[i];
    // With the bars hidden the failure shows at the readout, unless rdout_opt is 1; otherwise it
    // is an outline over the bar's place, as tall as the whole column. Unbound values draw
    // neither.
    if (g->hide_bars) {
      if (g->rdout_opt != 1 && s.rdout.value && !cdp_gauge_valid(*s.rdout.value)) cdp_gauge_draw_fail_box(&s.rdout);
    } else if (s.pos && !cdp_gauge_valid(*s.pos)) {
      gdi_draw_outlined_rect_at(s.bar.x, s.col.bottom, s.bar.w, s.col.len, 0.0f, 1.0f);
    }
  }
}

// A reference mark on a side: a white line from its axis over len column widths in its tick
// direction, its text at the mark's height where the set-up placed the side's mark texts.
void put_mark(cdp_gauge_bar_side& s, uint32_t side, uint32_t slot, float value, float len, const char* text,
              bool keep_text) {
  const cdp_gauge_txt old = s.marks[slot].lbl;
  cdp_gauge_set_tick(value, TICK_DIR[side] * len, s.marks, slot, &s.col);
  cdp_gauge_mark& m = s.marks[slot];
  // The slot's own label survives with just its alignment set for this side; text is not read, so
  // it may be null.
  if (keep_text) {
    m.lbl = old;
    m.lbl.fx = LBL_FX[side];
    return;
  }
  // Uses the height that cdp_gauge_set_tick has just stored in the mark, so the tick has to be set
  // first. A null text gives an empty label.
  cdp_gauge_set_txt(&m.lbl, s.mark_lbl_x, m.y1, LBL_FX[side], 0.5f, 9.0f);
  cdp_gauge_copy_text(m.lbl.text, CDP_GAUGE_MARK_CHARS + 1, text);
}

// A scale label into mark `index` of a side: the value as the readout format converts it,
// factor times, printed with fmt at the value's height.
void put_lbl(cdp_gauge_bar* g, uint32_t side, uint32_t index, float value, const char* fmt, float factor, float size,
             float fx) {
  cdp_gauge_bar_side& s = g->sides[side];
  uint8_t unit = 0;
  const float shown = cdp_cnvt_to_dspl(value, static_cast<uint8_t>(g->rdout_fmt.kind), g->rdout_fmt.cnvt_opt, &unit);
  char text[CDP_GAUGE_MARK_CHARS + 1];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  // fmt must take exactly one double. A converted value of 2500 with factor 0.01 and "%.0f" prints
  // 25; text too long for a mark is cut.
  snprintf(text, sizeof text, fmt, static_cast<double>(factor * shown));
#pragma GCC diagnostic pop
  cdp_gauge_txt& t = s.marks[index].lbl;
  // cdp_gauge_set_txt clears the whole record, so the old x is read first. An x of 0 counts as not
  // placed and falls back to the side's label column.
  const float keep_x = t.x ? t.x : s.mark_lbl_x;
  // The height follows the unconverted value, because the column's table is in scale units.
  cdp_gauge_set_txt(&t, keep_x, s.col.bottom - side_ofst(s, value), fx, 0.5f, size);
  cdp_gauge_copy_text(t.text, sizeof text, text);
}

}  // namespace

extern "C" void cdp_gauge_bar_init_cmn(cdp_gauge_bar* g, const char* label, const cdp_gauge_scale* scale, float x,
                                       float y, float w, float h) {
  if (!g || !scale) return;
  // This also drops bound values, marks and texts, so binding has to come after it.
  std::memset(g, 0, sizeof *g);
  g->x = x, g->y = y, g->w = w, g->h = h;
  g->min = scale->min, g->max = scale->max;
  cdp_gauge_rdout_fmt_dflt(&g->rdout_fmt);
  for (uint32_t i = 0; i < CDP_GAUGE_BAR_SIDES; ++i) {
    cdp_gauge_bar_side& s = g->sides[i];
    cdp_gauge_zone_reset(&s.zone);
    // A provisional column for both sides; the single and dual set-ups replace those they use.
    set_col(g, i, x, 0.1f * w, scale);
    cdp_gauge_set_rdout(&s.rdout, x, y, 1.0f, 1.0f, scale);
    cdp_gauge_set_txt(&s.lbl, x, y, 0.5f, 0.0f, 12.0f);
    // Unused rows hold the invalid value and the reset zone.
    for (cdp_gauge_rng& r : s.rngs) r = {INVALID, CDP_GAUGE_ZONE_RESET};
  }
  for (cdp_gauge_txt& t : g->titles) cdp_gauge_set_txt(&t, x + 0.5f * w, y, 0.5f, 1.0f, 12.0f);
  // Just the first title gets a text; the second stays empty and so draws nothing until it is
  // filled.
  cdp_gauge_copy_text(g->titles[0].text, CDP_GAUGE_LBL_CHARS + 1, label);
}

extern "C" void cdp_gauge_bar_init_single(cdp_gauge_bar* g, const char* label, const cdp_gauge_scale* scale, float x,
                                          float y, float w, float h) {
  if (!g || !scale) return;
  cdp_gauge_bar_init_cmn(g, label, scale, x, y, w, h);
  // The axis is the box's right edge. With x = 10 and w = 100 the axis is at 110, the column spans
  // 70 to 110, the bands 102 to 110 and the bar 70 to 101.
  set_col(g, 0, x + w, 0.4f * w, scale);
  g->sides[0].mark_lbl_x = x + w + 4.0f;
  g->col_cnt = 1;
  cdp_gauge_rdout_rec& r = g->sides[0].rdout;
  r.x = x, r.y = y - 4.0f, r.fx = 0.0f, r.fy = 1.0f, r.size = 15.0f;
  g->titles[0].y = y - 22.0f;
  // Band and bar widths are taken from the column, so this has to follow set_col.
  cdp_gauge_bar_set_bands_both(scale, 0.2f, g);
}

extern "C" void cdp_gauge_bar_init_dual(cdp_gauge_bar* g, const char* label, const cdp_gauge_scale* scale, float x,
                                        float y, float w, float h) {
  if (!g || !scale) return;
  cdp_gauge_bar_init_cmn(g, label, scale, x, y, w, h);
  // With x = 0 and w = 200 each column is 30 wide: side 0 spans 35 to 65 with its axis at 65, side
  // 1 spans 135 to 165 with its axis at 135, and the mark texts stand between them at 100.
  const float cw = 0.15f * w;
  set_col(g, 0, x + 0.25f * w + 0.5f * cw, cw, scale);
  set_col(g, 1, x + 0.75f * w - 0.5f * cw, cw, scale);
  for (cdp_gauge_bar_side& s : g->sides) s.mark_lbl_x = x + 0.5f * w;
  g->col_cnt = 2;
  cdp_gauge_rdout_rec& r0 = g->sides[0].rdout;
  r0.x = x, r0.y = y - 4.0f, r0.fx = 0.0f, r0.fy = 1.0f, r0.size = 15.0f;
  cdp_gauge_rdout_rec& r1 = g->sides[1].rdout;
  r1.x = x + w, r1.y = y - 4.0f, r1.fx = 1.0f, r1.fy = 1.0f, r1.size = 15.0f;
  g->titles[0].y = y - 22.0f;
  cdp_gauge_bar_set_bands_both(scale, 0.4f, g);
}

extern "C" void cdp_gauge_bar_set_bands(uint32_t side, const cdp_gauge_scale* scale, float wf, cdp_gauge_bar* g) {
  if (!g || !scale || side >= CDP_GAUGE_BAR_SIDES) return;
  cdp_gauge_bar_side& s = g->sides[side];
  const uint32_t n = std::min<uint32_t>(scale->count, CDP_GAUGE_SCALE_PTS);
  const float w = BAND_DIR[side] * wf * s.col.col_w;
  float prev = 0.0f;
  for (uint32_t i = 0; i < CDP_GAUGE_SCALE_PTS; ++i) {
    // Rows past the scale's count are cleared, so a shorter scale leaves nothing of an earlier
    // one.
    if (i >= n) {
      s.bands[i] = {};
      s.rngs[i] = {INVALID, CDP_GAUGE_ZONE_RESET};
      continue;
    }
    const float ofst = side_ofst(s, scale->val[i]);
    // Side 0's bands left of its axis, side 1's right of it: a width of either sign as drawn.
    const float x0 = std::min(s.col.x - w, s.col.x);
    // Each band reaches from the previous threshold up to its own, so the scale's values must
    // ascend or a height turns negative. Offsets of 80 and 200 give bands 80 and 120 high.
    s.bands[i] = {x0, s.col.bottom - ofst, std::fabs(w), ofst - prev, scale->extra[i]};
    s.rngs[i] = {scale->val[i], scale->zone[i]};
    prev = ofst;
  }
  s.band_cnt = static_cast<uint8_t>(n);
  // The bar takes what the bands leave, so it is placed anew whenever their width changes.
  place_bar(s, side, std::fabs(w));
}

extern "C" void cdp_gauge_bar_set_bands_both(const cdp_gauge_scale* scale, float wf, cdp_gauge_bar* g) {
  for (uint32_t i = 0; i < CDP_GAUGE_BAR_SIDES; ++i) cdp_gauge_bar_set_bands(i, scale, wf, g);
}

extern "C" void cdp_gauge_bar_add_marks(const cdp_gauge_mark_item* items, uint32_t count, uint32_t first,
                                        cdp_gauge_bar* g, uint32_t side) {
  if (!g || !items || side >= CDP_GAUGE_BAR_SIDES) return;
  cdp_gauge_bar_side& s = g->sides[side];
  // Marks before first are kept and those after the new ones cleared: with room enough, first = 5
  // and three items fill slots 5 to 7 and leave a count of 8. Items beyond the last slot are
  // dropped.
  uint32_t slot = first;
  for (uint32_t i = 0; i < count && slot < CDP_GAUGE_MARKS; ++i, ++slot)
    put_mark(s, side, slot, items[i].value, items[i].len, items[i].text, false);
  s.mark_cnt = static_cast<uint8_t>(std::min<uint32_t>(slot, CDP_GAUGE_MARKS));
  for (uint32_t i = s.mark_cnt; i < CDP_GAUGE_MARKS; ++i) s.marks[i] = {};
}

extern "C" void cdp_gauge_bar_bind_both(const cdp_gauge_mark_item* items, uint32_t count, uint32_t first,
                                        cdp_gauge_bar* g) {
  for (uint32_t i = 0; i < CDP_GAUGE_BAR_SIDES; ++i) cdp_gauge_bar_add_marks(items, count, first, g, i);
}

extern "C" uint32_t cdp_gauge_bar_add_mark_both(float value, float len, cdp_gauge_bar* g) {
  if (!g) return 0;
  for (uint32_t i = 0; i < CDP_GAUGE_BAR_SIDES; ++i) {
    cdp_gauge_bar_side& s = g->sides[i];
    // A full side takes no more marks.
    if (s.mark_cnt >= CDP_GAUGE_MARKS) continue;
    // The slot's label is kept, so a text put there earlier by put_lbl appears with the new mark.
    put_mark(s, i, s.mark_cnt, value, len, nullptr, true);
    ++s.mark_cnt;
  }
  return g->sides[0].mark_cnt;
}

// Draws nothing itself: it fills the mark slots from 0 and replaces the count, so extra marks are
// to be added afterwards. The returned count can serve as their first slot.
extern "C" uint32_t cdp_gauge_draw_ticks_both(float major, float minor, float len, cdp_gauge_bar* g) {
  if (!g) return 0;
  for (uint32_t i = 0; i < CDP_GAUGE_BAR_SIDES; ++i) {
    cdp_gauge_bar_side& s = g->sides[i];
    s.mark_cnt = static_cast<uint8_t>(
        cdp_gauge_put_ticks(g->min, g->max, major, minor, TICK_DIR[i] * len, s.marks, &s.col));
  }
  return g->sides[0].mark_cnt;
}

extern "C" void cdp_gauge_bar_add_lbls_both(float step, const char* fmt, float factor, float size, cdp_gauge_bar* g) {
  // Written as a negation so that a NaN step is refused as well.
  if (!g || !fmt || !(step > 0.0f)) return;
  for (uint32_t k = 0; k < CDP_GAUGE_MARKS; ++k) {
    const float v = g->min + step * static_cast<float>(k);
    // Half a step of slack keeps the top label despite rounding. From 0 to 100 by 25 the labels
    // are 0, 25, 50, 75 and 100, and 125 stops the loop.
    if (!(v < g->max + step / 2)) break;
    for (uint32_t i = 0; i < CDP_GAUGE_BAR_SIDES; ++i)
      put_lbl(g, i, k, v, fmt, factor, size, g->sides[i].marks[k].lbl.fx);
  }
}

// Replaces one label on both sides; index is the mark slot, and the slot's tick line stays as it
// is.
extern "C" void cdp_gauge_bar_set_lbl(float value, const char* fmt, float factor, float size, uint32_t index,
                                      cdp_gauge_bar* g) {
  if (!g || !fmt || index >= CDP_GAUGE_MARKS) return;
  for (uint32_t i = 0; i < CDP_GAUGE_BAR_SIDES; ++i) put_lbl(g, i, index, value, fmt, factor, size, LBL_FX[i]);
}

extern "C" const void* cdp_gauge_pair_bind_vals(const cdp_gauge_val_src* src, uint32_t count, uint8_t rdout,
                                                cdp_gauge_bar* g) {
  if (!g || !src) return src;
  const uint32_t n = std::min<uint32_t>(count, CDP_GAUGE_BAR_SIDES);
  for (uint32_t i = 0; i < n; ++i) {
    // Addresses inside src are stored, not values, so src must outlive the gauge or the next
    // binding.
    g->sides[i].pos = &src[i].pos;
    g->sides[i].reading = &src[i].reading;
    if (rdout) g->sides[i].rdout.value = &src[i].reading;
  }
  // The result points 8 bytes past the last item bound, and those bytes are not read here. It
  // counts n, which is capped at the number of sides, not the count passed in.
  return reinterpret_cast<const uint8_t*>(src + n) + 8;
}

extern "C" void cdp_gauge_pair_set_pt(float min, float max, cdp_gauge_bar* g) {
  if (!g) return;
  // Changes just the readouts' limits, outside which a value is shown as invalid; columns and
  // bands keep their scale.
  for (cdp_gauge_bar_side& s : g->sides) s.rdout.min = min, s.rdout.max = max;
}

extern "C" uint32_t cdp_fld_bar_gauge_evnt(cdp_ctx* ctx, const void*, const uint32_t*, void* state, const cdp_msg* msg) {
  if (!ctx || !state || !cdp_gauge_draws_on(msg, true)) return CDP_FLD_NOT_TAKEN;
  auto* g = static_cast<cdp_gauge_bar*>(state);
  const uint16_t op = cdp_fld_msg_op(msg);
  if (op == CDP_FLD_EV_DRAW || op == CDP_FLD_EV_UPDATE) {
    for (uint32_t i = 0; i < sides_of(g); ++i) {
      cdp_gauge_bar_side& s = g->sides[i];
      // Bands, axis and marks go down first so that pointers, bars, texts and finally the invalid
      // boxes lie above them.
      if (!g->hide_bands) gdi_draw_bands(s.band_cnt, s.bands, 1);
      if (!g->hide_axes) gdi_draw_axis_line(&s.col);
      if (!g->hide_marks) cdp_gauge_draw_marks(ctx, s.marks, s.mark_cnt);
    }
    if (!g->hide_ptrs) draw_ptrs(g);
    if (!g->hide_bars) draw_bars(g);
    draw_texts(ctx, g);
    draw_invalid(g);
    // The answer is the same whether or not anything was drawn, so a caller cannot tell from it
    // that the gauge handled the event.
    return CDP_FLD_NOT_TAKEN;
  }
  // Just the blink phases get here, and they change no more than the texts.
  draw_texts(ctx, g);
  return CDP_FLD_NOT_TAKEN;
}
