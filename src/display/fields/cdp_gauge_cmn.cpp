// What the gauges share: the set-up of text records, readouts and range tables, and the drawing
// of text records, readouts and invalid boxes.
#include "cdp_gauge_cmn.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdp_cnvt.h"
#include "cdp_fld_vec.h"
#include "gdi_gauge.h"
#include "gdi_usr.h"
#include "mth.h"

// Fills and draws the small records that gauges are built from: texts, readouts, zone ranges and
// tick marks. The setters reset a record completely, so texts and value pointers go in after them.
// For drawing, a readout is turned into a temporary value-field state by rdout_state, which also
// applies the limits. Marks are placed through the axis table first and labelled afterwards, since
// the label's place is worked out from the tick. Drawing a readout also leaves its box in
// ctx->fld_extent.
extern "C" const char cdp_gauge_no_unit[] = "";

namespace {

constexpr float INVALID = 9.9e24f;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint16_t RDOUT_KIND = 10;
constexpr uint8_t RDOUT_OPT = 1;

// The digits of the maximum printed with the kind's format (0 when the kind has none).
uint32_t digits_of(float max, uint16_t kind) {
  // Signs and decimal points are not counted: a maximum of 120 printed with "%.1f" gives "120.0",
  // which is 4 digits.
  const char* fmt = cdp_fld_val_kind_fmt(kind);
  if (!fmt || !std::isfinite(max)) return 0;
  char buf[48];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  snprintf(buf, sizeof buf, fmt, static_cast<double>(max));
#pragma GCC diagnostic pop
  uint32_t n = 0;
  for (const char* p = buf; *p; ++p) n += *p >= '0' && *p <= '9';
  return n;
}

// The limits may come in either order and both belong to the range; NaN is never inside.
bool in_limits(float v, float a, float b) { return v >= std::min(a, b) && v <= std::max(a, b); }

// The value field's state for a readout; false when it has no value bound.
bool rdout_state(const cdp_gauge_rdout_rec* r, uint16_t kind, const char* unit, uint8_t opt, cdp_fld_val_state* s) {
  if (!r || !r->value) return false;
  *s = {};
  s->kind = kind;
  s->value = *r->value;
  s->txt = {r->txt_clr, r->box_clr, r->size, 0.0f, gdi_get_fnt_for_hght(r->size), r->fx, r->fy};
  // cdp_gauge_no_unit is recognised by its address and passed on as it is; any other empty unit
  // becomes null, so the two cases stay distinct.
  s->unit_txt = unit == cdp_gauge_no_unit || (unit && unit[0]) ? unit : nullptr;
  s->cnvt_opt = opt;
  // The width comes from the upper limit rather than the value, so it does not change with the
  // reading.
  s->inv_width = digits_of(r->max, kind);
  // A valid value outside the limits is shown as an invalid one in the out-of-range colour with
  // box colour 0. With limits 0 to 100, 130 is replaced while 100 still shows.
  if (cdp_gauge_valid(s->value) && !in_limits(s->value, r->min, r->max)) {
    s->value = INVALID;
    s->txt.fg = r->oor_clr;
    s->txt.bg = 0;
  }
  return true;
}

}  // namespace

// cap includes the terminator: with cap 5, "ABCDEF" becomes "ABCD". A null source gives an empty
// text.
extern "C" void cdp_gauge_copy_text(char* dst, uint32_t cap, const char* src) {
  if (!dst || cap == 0) return;
  uint32_t n = 0;
  if (src)
    while (n + 1 < cap && src[n]) {
      dst[n] = src[n];
      ++n;
    }
  dst[n] = '\0';
}

// Everything is reset, the text included, so the text must be copied in after this call and
// anything worth keeping read before it.
extern "C" void cdp_gauge_set_txt(cdp_gauge_txt* t, float x, float y, float fx, float fy, float size) {
  *t = {};
  t->x = x;
  t->y = y;
  t->txt_clr = WHITE;
  t->fx = fx;
  t->fy = fy;
  t->size = size;
}

// The value pointer is cleared too, so bind the value afterwards.
extern "C" void cdp_gauge_set_rdout(cdp_gauge_rdout_rec* r, float x, float y, float fx, float fy,
                                    const cdp_gauge_scale* scale) {
  *r = {};
  r->x = x;
  r->y = y;
  r->txt_clr = r->oor_clr = WHITE;
  // Without a scale both limits are 0, and any value but 0 counts as out of range until limits are
  // set.
  r->min = scale ? scale->min : 0.0f;
  r->max = scale ? scale->max : 0.0f;
  r->fx = fx;
  r->fy = fy;
  r->size = 15.0f;
}

extern "C" void cdp_gauge_fill_rngs(const cdp_gauge_scale* scale, cdp_gauge_rng* rngs) {
  if (!rngs) return;
  const uint32_t n = scale ? std::min<uint32_t>(scale->count, CDP_GAUGE_SCALE_PTS) : 0;
  // Every row is written, so rows beyond the scale's count hold the invalid value and the reset
  // zone.
  for (uint32_t i = 0; i < CDP_GAUGE_SCALE_PTS; ++i)
    rngs[i] = i < n ? cdp_gauge_rng{scale->val[i], scale->zone[i]} : cdp_gauge_rng{INVALID, CDP_GAUGE_ZONE_RESET};
}

extern "C" void cdp_gauge_rdout_fmt_dflt(cdp_gauge_rdout_fmt* f) {
  *f = {};
  f->kind = RDOUT_KIND;
  f->cnvt_opt = RDOUT_OPT;
}

extern "C" const char* cdp_gauge_fmt_unit(const cdp_gauge_rdout_fmt* f) {
  return f->no_unit ? cdp_gauge_no_unit : f->unit;
}

extern "C" void cdp_gauge_draw_txt(cdp_ctx* ctx, const cdp_gauge_txt* t) {
  // An empty record draws nothing, not even its box.
  if (!ctx || !t || !t->text[0]) return;
  // The record is copied bytewise into the drawing type. The assertion checks just the size, so a
  // change to one type's field order must be repeated in the other.
  static_assert(sizeof(gdi_label_rec) == sizeof(cdp_gauge_txt));
  gdi_label_rec l;
  memcpy(&l, t, sizeof l);
  // Forces an end on a text that fills its array.
  l.text[sizeof l.text - 1] = 0;
  gdi_draw_label_pxl(ctx, &l);
}

extern "C" void cdp_gauge_draw_rdout(cdp_ctx* ctx, const cdp_gauge_rdout_rec* r, uint16_t kind, const char* unit,
                                     uint8_t opt) {
  cdp_fld_val_state s;
  // With no value bound nothing is drawn, and fld_extent keeps what an earlier field left there.
  if (!ctx || !rdout_state(r, kind, unit, opt, &s)) return;
  cdp_fld_val_draw_at(ctx, &s, r->x, r->y, CDP_FLD_EV_DRAW);
  // Where the readout's box lies, for the lines that lead to it.
  cdp_fld_val_draw_at(ctx, &s, r->x, r->y, CDP_FLD_EV_MEASURE);
}

extern "C" bool cdp_gauge_measure_rdout(cdp_ctx* ctx, const cdp_gauge_rdout_rec* r, uint16_t kind, const char* unit,
                                        uint8_t opt, float v, int16_t* box) {
  if (!ctx || !r || !box) return false;
  // A copy whose value points at the argument v, so the readout can be measured for a value it
  // doesn't hold, even when none is bound.
  cdp_gauge_rdout_rec probe = *r;
  probe.value = &v;
  cdp_fld_val_state s;
  if (!rdout_state(&probe, kind, unit, opt, &s)) return false;
  int16_t keep[4];
  // Measuring overwrites the context's extent, so it is saved here and put back below; box, which
  // needs room for four numbers, is written just on success.
  memcpy(keep, ctx->fld_extent, sizeof keep);
  const bool measured = cdp_fld_val_draw_at(ctx, &s, r->x, r->y, CDP_FLD_EV_MEASURE) == CDP_FLD_TAKEN;
  if (measured) memcpy(box, ctx->fld_extent, sizeof keep);
  memcpy(ctx->fld_extent, keep, sizeof keep);
  return measured;
}

extern "C" void cdp_gauge_draw_rdout_boxed(cdp_ctx* ctx, const cdp_gauge_rdout_rec* r, uint16_t kind,
                                           const char* unit, uint8_t opt) {
  cdp_fld_val_state s;
  if (!ctx || !rdout_state(r, kind, unit, opt, &s)) return;
  cdp_fld_val_draw_at(ctx, &s, r->x, r->y, CDP_FLD_EV_DRAW);
  cdp_fld_val_draw_at(ctx, &s, r->x, r->y, CDP_FLD_EV_MEASURE);
  // rdout_state leaves s.text empty, so the placement for the frame has to follow the calls above
  // that are given the state.
  const gdi_text_plc plc = cdp_fld_vtxt_plc(s.txt, r->x, r->y);
  gdi_text_lay lay;
  gdi_text_place(s.text, &plc, &lay, true);
  // The frame takes the state's text colour and so changes with the text when the value is out of
  // range.
  gdi_draw_rect_outline(lay.box_x, lay.box_y, lay.box_w, lay.box_h, 1.5f, s.txt.fg);
}

extern "C" void gdi_draw_val_lim(cdp_ctx* ctx, const cdp_gauge_rdout_rec* r, uint16_t kind, uint8_t boxed,
                                 uint8_t opt) {
  if (boxed)
    cdp_gauge_draw_rdout_boxed(ctx, r, kind, "", opt);
  else
    cdp_gauge_draw_rdout(ctx, r, kind, "", opt);
}

extern "C" void cdp_gauge_draw_fail_box(const cdp_gauge_rdout_rec* r) {
  if (!r) return;
  // The width is fixed and the height is the text size, so the box does not depend on the failed
  // value.
  gdi_draw_outlined_rect_at(r->x, r->y, static_cast<float>(CDP_GAUGE_FAIL_BOX_W), r->size, r->fx, r->fy);
}

extern "C" void gdi_fill_rect_alpha(float x, float y, float w, float h, uint32_t opacity) {
  gdi_usr_enable(GDI_CAP_BLEND);
  gdi_usr_blend_func(GDI_BLEND_SRC_ALPHA, GDI_BLEND_ONE_MINUS_SRC_ALPHA);
  // The opacity becomes the top byte over a black colour: 128 gives 0x80000000. Without the cap,
  // 300 would lose its upper bits in the shift and come out as 0x2C000000.
  gdi_usr_color_u32(std::min<uint32_t>(opacity, 255) << 24);
  gdi_usr_begin(GDI_PRIM_QUADS);
  gdi_usr_vertex3f(x, y, 0.0f);
  gdi_usr_vertex3f(x + w, y, 0.0f);
  gdi_usr_vertex3f(x + w, y + h, 0.0f);
  gdi_usr_vertex3f(x, y + h, 0.0f);
  gdi_usr_end();
  // Blending is switched off whatever it was before the call.
  gdi_usr_disable(GDI_CAP_BLEND);
}

extern "C" float cdp_gauge_axis_ofst(const gdi_axis_rec* a, float v) {
  if (!a) return 0.0f;
  // The row count is forced into 1 to 6, so a zeroed axis record still reads one row.
  return utl_interp_tbl(v, a->tbl, std::clamp<uint32_t>(a->rows, 1, 6));
}

extern "C" void cdp_gauge_set_tick(float value, float len, cdp_gauge_mark* marks, uint32_t index,
                                   const gdi_axis_rec* a) {
  if (!marks || !a || index >= CDP_GAUGE_MARKS) return;
  cdp_gauge_mark& m = marks[index];
  const float ofst = cdp_gauge_axis_ofst(a, value);
  if (a->vertical) {
    // len counts in column widths and its sign gives the direction: -0.5 on a column 40 wide ends
    // 20 pixels left of the axis. The mark's label is not touched.
    m.x1 = a->x, m.x2 = a->x + len * a->col_w;
    m.y1 = m.y2 = a->bottom - ofst;
  } else {
    m.x1 = m.x2 = a->x + ofst;
    m.y1 = a->bottom, m.y2 = a->bottom + len * a->col_w;
  }
  m.width = 1.0f;
  m.clr = WHITE;
}

extern "C" void cdp_gauge_set_mark_lbl(float value, const char* fmt, float factor, uint8_t opt, uint16_t kind,
                                         cdp_gauge_mark* marks, uint32_t index) {
  if (!marks || !fmt || index >= CDP_GAUGE_MARKS) return;
  cdp_gauge_mark& m = marks[index];
  uint8_t unit = 0;
  const float shown = cdp_cnvt_to_dspl(value, static_cast<uint8_t>(kind), opt, &unit);
  char text[CDP_GAUGE_MARK_CHARS + 1];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  snprintf(text, sizeof text, fmt, static_cast<double>(factor * shown));
#pragma GCC diagnostic pop
  // Read before cdp_gauge_set_txt clears the record; a label without a size gets 9.
  const float size = m.lbl.size > 0.0f ? m.lbl.size : 9.0f;
  // The label goes on the other side of the axis from the tick, 4 pixels off, so the tick must
  // already be set. A tick from x = 100 to 108 puts the label at 96, aligned by its right edge.
  if (m.x2 != m.x1) {
    const bool right = m.x2 > m.x1;
    cdp_gauge_set_txt(&m.lbl, right ? m.x1 - 4.0f : m.x1 + 4.0f, m.y1, right ? 1.0f : 0.0f, 0.5f, size);
  } else {
    const bool down = m.y2 > m.y1;
    cdp_gauge_set_txt(&m.lbl, m.x1, down ? m.y1 - 4.0f : m.y1 + 4.0f, 0.5f, down ? 1.0f : 0.0f, size);
  }
  cdp_gauge_copy_text(m.lbl.text, sizeof text, text);
}

extern "C" void cdp_gauge_draw_marks(cdp_ctx* ctx, const cdp_gauge_mark* marks, uint32_t count) {
  if (!ctx || !marks) return;
  for (uint32_t i = 0; i < std::min<uint32_t>(count, CDP_GAUGE_MARKS); ++i) {
    const cdp_gauge_mark& m = marks[i];
    // Cleared slots have width 0 and draw no line, though a label without a tick still appears.
    if (m.width > 0.0f) gdi_draw_line(m.x1, m.y1, m.x2, m.y2, m.width, m.clr);
    if (m.lbl.text[0]) cdp_gauge_draw_txt(ctx, &m.lbl);
  }
}

extern "C" uint32_t cdp_gauge_put_ticks(float min, float max, float major, float minor, float len,
                                        cdp_gauge_mark* marks, const gdi_axis_rec* axis) {
  if (!marks || !axis) return 0;
  const float step = minor > 0.0f ? minor : major;
  // A step that is not above 0 would never end.
  if (!(step > 0.0f)) return 0;
  // Counts minor steps per major one. With major 20 and minor 5, k = 4, so ticks 0, 4, 8 and so on
  // are full length and the rest 0.6 of it; k = 0 makes them all full.
  const int32_t k = minor > 0.0f ? mth_round_s(major / minor) : 0;
  uint32_t n = 0;
  for (; n < CDP_GAUGE_MARKS; ++n) {
    // Computed from min each time, so rounding errors don't add up. The half step of slack keeps
    // the tick at max: 0 to 100 by 5 gives 21 ticks, given enough slots.
    const float v = min + step * static_cast<float>(n);
    if (!(v < max + step / 2)) break;
    const bool full = k <= 0 || static_cast<int32_t>(n) % k == 0;
    cdp_gauge_set_tick(v, full ? len : 0.6f * len, marks, n, axis);
  }
  return n;
}

// Without a valid value the zone and time passed in are ignored in favour of the reset zone and 0.
extern "C" void cdp_gauge_title_clrs(cdp_gauge_txt* t, bool valid, uint32_t zone, uint8_t mode, uint32_t in_zone_ms) {
  if (!t) return;
  if (valid)
    cdp_gauge_zone_clrs_b(zone, &t->txt_clr, &t->box_clr, mode, in_zone_ms);
  else
    cdp_gauge_zone_clrs_b(CDP_GAUGE_ZONE_RESET, &t->txt_clr, &t->box_clr, mode, 0);
}

extern "C" void cdp_gauge_draw_zone_texts(cdp_ctx* ctx, cdp_gauge_txt* titles, uint32_t title_cnt, uint8_t title_mode,
                                          cdp_gauge_txt* lbls, uint8_t lbl_mode, const uint32_t* zone,
                                          const bool* valid, const cdp_gauge_zone_st* zones, uint32_t n) {
  int32_t top = -1;
  for (uint32_t i = 0; i < n; ++i)
    if (valid[i] && (top < 0 || zone[i] > zone[top])) top = static_cast<int32_t>(i);
  for (uint32_t k = 0; k < title_cnt; ++k) {
    cdp_gauge_title_clrs(&titles[k], top >= 0, top < 0 ? 0 : zone[top], title_mode, top < 0 ? 0 : zones[top].in_zone_ms);
    cdp_gauge_draw_txt(ctx, &titles[k]);
  }
  for (uint32_t i = 0; i < n; ++i) {
    cdp_gauge_txt& t = lbls[i];
    // A label belongs to its value and vanishes while that is invalid; titles are drawn
    // regardless.
    if (!t.text[0] || !valid[i]) continue;
    cdp_gauge_zone_clrs_b(zone[i], &t.txt_clr, &t.box_clr, lbl_mode, zones[i].in_zone_ms);
    cdp_gauge_draw_txt(ctx, &t);
  }
}
