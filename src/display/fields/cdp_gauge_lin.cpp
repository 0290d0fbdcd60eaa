// The linear gauge's set-up and binding: its layout from the box and the orientation, the colour
// bands and range table from the scale, value sources, readout limits, pointer sizes and the
// value marks in their 50 slots.
#include "cdp_gauge_lin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cdp_cnvt.h"
#include "cdp_gauge_cmn.h"
#include "mth.h"

namespace {

// Marks a row or reading that holds no value: unused range rows get it as their boundary, and
// cdp_gauge_lin_bind_max compares against the same number.
constexpr float INVALID_F = 9.9e24f;
constexpr uint32_t WHITE = 0xFFFFFFFFu, BLACK = 0xFF000000u;
// Pointer sizes along the scale as fractions of the box, picked by index in
// cdp_gauge_lin_set_ptr_size; indices 1 to 3 give the same size.
constexpr float PTR_SIZE_FRAC[] = {0.2f, 0.1f, 0.1f, 0.1f};

// The box's size across the scale, which band depths and mark lengths are fractions of.
float across_extent(const cdp_gauge_lin* g) { return g->vertical ? g->w : g->h; }

// Replaces the whole record, so a former text, outline colour or text anchor is lost. Only the
// place across the scale is kept here; the place along it comes from the bound position at each
// draw.
void set_ptr(cdp_gauge_ptr* p, float at, float w, float h, float dir, int32_t dir_code, const char* text) {
  *p = {};
  p->at = p->inner = at;
  p->w = w;
  p->h = h;
  p->dir = dir;
  p->dir_code = dir_code;
  p->shape = CDP_GAUGE_PTR_SHAPE;
  p->fill = BLACK;
  cdp_gauge_copy_text(p->text, sizeof p->text, text);
  p->txt_size = 9.0f;
}

bool args_ok(const cdp_gauge_lin* g, const cdp_gauge_scale* scale) { return g && scale; }

}  // namespace

// The layout every linear gauge starts from, without its colour bands.
void cdp_gauge_lin_layout(cdp_gauge_lin* g, const char* label, const cdp_gauge_scale* scale, float x, float y,
                          float w, float h, uint8_t v) {
  // This also drops positions and readings bound earlier, the hide flags and the mirrored flag, so
  // sources have to be bound after the layout.
  std::memset(g, 0, sizeof *g);
  g->x = x;
  g->y = y;
  g->w = w;
  g->h = h;
  g->min = scale->min;
  g->max = scale->max;
  g->vertical = v ? 1 : 0;
  cdp_gauge_lin_geom& geo = g->geom;
  geo.w = w;
  geo.h = h;
  // Two rows tie the scale to pixels: a scale of 0 to 200 on a box 100 pixels long gives 0 to 0
  // and 200 to 100. Bands, ticks, marks and labels are placed through this table, so it has to be
  // filled before them.
  geo.tbl[0] = {scale->min, 0.0f, 1.0f};
  geo.tbl[1] = {scale->max, v ? h : w, 1.0f};
  geo.tbl_n = 2;
  float rx, ry;
  if (v) {
    // Places along a vertical scale are subtracted from ref_y, because screen y grows downwards
    // while values grow upwards.
    geo.ref_x = x + w;
    geo.ref_y = y + h;
    // All six pointers get the same start, one pixel inside the right edge, so a page that binds
    // more than one has somewhere to draw it.
    for (cdp_gauge_ptr& p : g->ptrs) set_ptr(&p, x + w - 1.0f, 0.9f * w, 0.1f * h, 1.0f, 3, "");
    cdp_gauge_set_txt(&g->lbls[0], x + w / 2, y - 4.0f, 0.5f, 1.0f, 12.0f);
    cdp_gauge_set_txt(&g->lbls[1], x + w / 2, y - 20.0f, 0.5f, 1.0f, 12.0f);
    rx = x;
    ry = y - 3.0f;
  } else {
    geo.ref_x = x;
    geo.ref_y = y + h;
    for (cdp_gauge_ptr& p : g->ptrs) set_ptr(&p, y + h - 1.0f, 0.1f * w, 0.9f * h, 1.0f, 1, "");
    cdp_gauge_set_txt(&g->lbls[0], x + w / 2, y - 2.0f, 0.5f, 1.0f, 12.0f);
    cdp_gauge_set_txt(&g->lbls[1], x + w / 2, y - 16.0f, 0.5f, 1.0f, 12.0f);
    rx = x + w;
    ry = y - 3.0f;
  }
  cdp_gauge_copy_text(g->lbls[0].text, CDP_GAUGE_LBL_CHARS + 1, label);
  for (cdp_gauge_rdout_rec& r : g->rdouts) cdp_gauge_set_rdout(&r, rx, ry, 1.0f, v ? 0.0f : 1.0f, scale);
  cdp_gauge_rdout_fmt_dflt(&g->rdout_fmt);
  for (cdp_gauge_zone_st& z : g->zones) cdp_gauge_zone_reset(&z);
  // Rows stay without a boundary until cdp_gauge_lin_calc_posns copies the scale's points into
  // them.
  for (cdp_gauge_rng& r : g->rngs) r = {INVALID_F, CDP_GAUGE_ZONE_RESET};
  g->ptr_cnt = 1;
  g->rdout_cnt = 1;
  g->mark_cnt = 0;
}

extern "C" void cdp_gauge_lin_init(cdp_gauge_lin* g, const char* label, const cdp_gauge_scale* scale, float x,
                                   float y, float w, float h, uint8_t v) {
  cdp_gauge_lin_init_ext(g, label, scale, x, y, w, h, v, 0);
}

extern "C" void cdp_gauge_lin_init_ext(cdp_gauge_lin* g, const char* label, const cdp_gauge_scale* scale, float x,
                                       float y, float w, float h, uint8_t v, uint8_t two) {
  // The layout reads both without a check of its own, so a null has to stop here.
  if (!args_ok(g, scale)) return;
  cdp_gauge_lin_layout(g, label, scale, x, y, w, h, v);
  if (!two) {
    cdp_gauge_lin_calc_posns(scale, 0.4f, 0.0f, g);
    return;
  }
  if (v) {
    const float cx = x + w / 2;
    // Both tips meet on the centre line. The body extends from the tip against dir, so "L" lies
    // left of the line and "R", with -1, right of it.
    set_ptr(&g->ptrs[0], cx, 0.45f * w, 0.1f * h, 1.0f, 3, "L");
    set_ptr(&g->ptrs[1], cx, 0.45f * w, 0.1f * h, -1.0f, 2, "R");
  } else {
    const float cy = y + h / 2;
    set_ptr(&g->ptrs[0], cy, 0.1f * w, 0.45f * h, 1.0f, 1, "L");
    set_ptr(&g->ptrs[1], cy, 0.1f * w, 0.45f * h, -1.0f, 0, "R");
  }
  // The layout put every readout in one place; these two move to opposite ends of the box.
  cdp_gauge_set_rdout(&g->rdouts[0], x, y - 3.0f, 0.0f, 1.0f, scale);
  cdp_gauge_set_rdout(&g->rdouts[1], x + w, y - 3.0f, 1.0f, 1.0f, scale);
  g->ptr_cnt = 2;
  // The readout count limits how many are drawn, whereas pointers are drawn wherever a valid
  // position is bound.
  g->rdout_cnt = 2;
  cdp_gauge_lin_calc_posns(scale, 0.2f, 0.5f, g);
}

extern "C" void cdp_gauge_lin_init3(cdp_gauge_lin* g, const char* label, const cdp_gauge_scale* scale, float x,
                                    float y, float w, float h, uint8_t v) {
  // Checked again although cdp_gauge_lin_init_ext checks too: that call merely returns on a null,
  // and the lines after it use both.
  if (!args_ok(g, scale)) return;
  cdp_gauge_lin_init_ext(g, label, scale, x, y, w, h, v, 1);
  // The third pointer on the centre line, pointing as the first, its readout centred above.
  const cdp_gauge_ptr& first = g->ptrs[0];
  set_ptr(&g->ptrs[2], v ? x + w / 2 : y + h / 2, first.w, first.h, first.dir, first.dir_code, "C");
  cdp_gauge_set_rdout(&g->rdouts[2], x + w / 2, y - 3.0f, 0.5f, 1.0f, scale);
  g->ptr_cnt = 3;
  g->rdout_cnt = 3;
}

extern "C" float cdp_gauge_lin_pos(const cdp_gauge_lin* g, float value) {
  const uint8_t n = g->geom.tbl_n;
  // A count of 0, or one above the table's size, falls back to the first two rows, so rows past
  // the array are not read.
  if (n <= 2 || n > CDP_GAUGE_LIN_TBL_PTS) return utl_interp_tbl(value, g->geom.tbl, 2);
  // Points placed beyond the scale's length stay on it.
  const float len = g->vertical ? g->geom.h : g->geom.w;
  return std::clamp(utl_interp_tbl(value, g->geom.tbl, n), 0.0f, len);
}

// Rewrites all ten rows, so a shorter scale leaves no bands or ranges from the one before.
// Positions come from the geometry table, which must be set first.
extern "C" void cdp_gauge_lin_calc_posns(const cdp_gauge_scale* scale, float frac, float side, cdp_gauge_lin* g) {
  if (!args_ok(g, scale)) return;
  const uint32_t n = std::min<uint32_t>(scale->count, CDP_GAUGE_SCALE_PTS);
  const float thick = frac * across_extent(g);
  const float edge = g->vertical ? g->geom.ref_x : g->geom.ref_y;
  float prev = 0.0f;
  for (uint32_t i = 0; i < CDP_GAUGE_SCALE_PTS; ++i) {
    cdp_gauge_band& b = g->bands[i];
    if (i >= n) {
      b = {};
      g->rngs[i] = {INVALID_F, CDP_GAUGE_ZONE_RESET};
      continue;
    }
    // Each band starts where the previous one ended, the first at the reference end. On a scale of
    // 0 to 100 over 200 pixels, points 40, 70 and 100 give bands 0 to 80, 80 to 140 and 140 to
    // 200.
    const float pos = cdp_gauge_lin_pos(g, scale->val[i]);
    b.pos0 = prev;
    b.pos1 = pos;
    b.edge = edge;
    // With 50 pixels across, frac 0.2 and side 0.5, the depth is 10 and the shift 5, so the band
    // is drawn from 5 to 15 pixels inside the edge.
    b.ofst = side * thick;
    b.thick = thick;
    b.clr = scale->extra[i];
    g->rngs[i] = {scale->val[i], scale->zone[i]};
    prev = pos;
  }
  g->band_cnt = static_cast<uint8_t>(n);
}

// Keeps pointers into the caller's array, which must outlive the gauge's use of it. The result is
// moved on by the number bound, so one list can feed several gauges in turn: of 5 sources, 3 are
// bound and src + 3 comes back.
extern "C" const cdp_gauge_val_src* cdp_gauge_lin_bind_vals(const cdp_gauge_val_src* src, uint32_t count,
                                                            uint8_t rdout, cdp_gauge_lin* g) {
  if (!g || !src) return src;
  const uint32_t n = std::min<uint32_t>(count, CDP_GAUGE_LIN_RDOUTS);
  for (uint32_t i = 0; i < n; ++i) {
    g->pos[i] = &src[i].pos;
    g->reading[i] = &src[i].reading;
    if (rdout) g->rdouts[i].value = &src[i].reading;
  }
  return src + n;
}

// Changes the readouts' limits alone; the scale, its bands and the colour ranges stay.
extern "C" void cdp_gauge_lin_set_pt(float min, float max, cdp_gauge_lin* g) {
  if (!g) return;
  for (cdp_gauge_rdout_rec& r : g->rdouts) {
    r.min = min;
    r.max = max;
  }
}

// Sets the size along the scale and leaves the one across it; index 0 on a 200-pixel scale gives
// 40 pixels. An index outside the table changes nothing.
extern "C" void cdp_gauge_lin_set_ptr_size(uint32_t idx, cdp_gauge_lin* g) {
  if (!g || idx >= sizeof PTR_SIZE_FRAC / sizeof PTR_SIZE_FRAC[0]) return;
  for (cdp_gauge_ptr& p : g->ptrs) {
    if (g->vertical)
      p.h = PTR_SIZE_FRAC[idx] * g->h;
    else
      p.w = PTR_SIZE_FRAC[idx] * g->w;
  }
}

// The slot counts as used at once, before anything is put in it. From a count of 49 on the answer
// is -1, so slot 49 is reached only by naming it.
extern "C" int32_t cdp_gauge_lin_next_slot(cdp_gauge_lin* g) {
  if (!g || g->mark_cnt >= CDP_GAUGE_LAST_MARK) return -1;
  return g->mark_cnt++;
}

extern "C" void cdp_gauge_lin_add_mark(const cdp_gauge_mark_item* item, uint32_t slot, cdp_gauge_lin* g) {
  if (!g || !item || slot > CDP_GAUGE_LAST_MARK) return;
  cdp_gauge_mark& m = g->marks[slot];
  const float pos = cdp_gauge_lin_pos(g, item->value);
  // Lengths are rounded to whole pixels: -0.24 of 50 pixels becomes -12, a tick running 12 pixels
  // into the box.
  const float len = static_cast<float>(mth_round_s(item->len * across_extent(g)));
  m = {};
  // From the box's edge out by the length, as the ticks run: a negative length points inward.
  if (g->vertical) {
    const float ym = g->geom.ref_y - pos;
    m.x1 = g->x + g->w;
    m.x2 = m.x1 + len;
    m.y1 = m.y2 = ym;
    cdp_gauge_set_txt(&m.lbl, g->x + g->w + 4.0f, ym, 0.5f, 0.5f, 9.0f);
  } else {
    const float xm = g->x + pos;
    m.y1 = g->y + g->h;
    m.y2 = m.y1 + len;
    m.x1 = m.x2 = xm;
    cdp_gauge_set_txt(&m.lbl, xm, g->y + g->h + 4.0f, 0.5f, 0.0f, 9.0f);
  }
  m.width = 1.0f;
  m.clr = WHITE;
  cdp_gauge_copy_text(m.lbl.text, CDP_GAUGE_MARK_CHARS + 1, item->text);
  // The count grows to cover the slot and never shrinks here: filling slot 5 of a gauge with 2
  // marks makes it 6, and the slots between are then drawn with whatever they hold.
  if (slot + 1 > g->mark_cnt) g->mark_cnt = static_cast<uint8_t>(slot + 1);
}

extern "C" void cdp_gauge_lin_add_marks(const cdp_gauge_mark_item* items, uint32_t count, uint32_t first,
                                        cdp_gauge_lin* g) {
  if (!g || !items) return;
  for (uint32_t i = 0; i < count && first + i <= CDP_GAUGE_LAST_MARK; ++i) cdp_gauge_lin_add_mark(&items[i], first + i, g);
}

// Works on the label records, not the pointers; their y, anchors and size stay.
extern "C" void cdp_gauge_lin_rst_ndls(cdp_gauge_lin* g) {
  if (!g) return;
  for (cdp_gauge_txt& t : g->lbls) {
    t.x = g->x;
    t.text[0] = '\0';
  }
}

namespace {

constexpr float SHORT_TICK = 0.6f;
constexpr uint32_t MAX_BIND = 16;   // sources looked at by bind_max

// Values from the minimum every `step` while below maximum + step / 2, at most `cap` of them.
uint32_t tick_count(const cdp_gauge_lin* g, float step, uint32_t cap) {
  // Written as a negation so that a NaN step gives no ticks either.
  if (!(step > 0.0f)) return 0;
  // The half-step margin keeps the tick at the maximum despite float rounding: 0 to 100 by 20
  // gives 6 values, the last being 100, and by 30 gives 4, ending at 90.
  uint32_t n = 0;
  while (n < cap && g->min + step * static_cast<float>(n) < g->max + step / 2) ++n;
  return n;
}

// Leaves the slot's label alone, unlike cdp_gauge_lin_add_mark, which clears the whole slot.
void set_tick(cdp_gauge_lin* g, uint32_t slot, float value, float len) {
  cdp_gauge_mark& m = g->marks[slot];
  const float pos = cdp_gauge_lin_pos(g, value);
  if (g->vertical) {
    m.x1 = g->geom.ref_x;
    m.x2 = g->geom.ref_x + len;
    m.y1 = m.y2 = g->geom.ref_y - pos;
  } else {
    m.y1 = g->geom.ref_y;
    m.y2 = g->geom.ref_y + len;
    m.x1 = m.x2 = g->x + pos;
  }
  m.width = 1.0f;
  m.clr = WHITE;
}

// One set of ticks from `first`; the number of slots used.
uint32_t tick_set(cdp_gauge_lin* g, float interval, float step, float len, uint32_t first) {
  const float s = step > 0.0f ? step : interval;
  const uint32_t n = tick_count(g, s, CDP_GAUGE_MARKS - first);
  int32_t every = 1;
  // An interval of 50 with a step of 10 makes ticks 0, 5, 10 and so on long. Without a step each
  // tick is long.
  if (step > 0.0f) every = mth_round_s(interval / step);
  // An interval under half a step rounds to 0, which would divide by zero in the remainder below.
  if (every < 1) every = 1;
  for (uint32_t i = 0; i < n; ++i) {
    const bool is_long = static_cast<int32_t>(i) % every == 0;
    set_tick(g, first + i, g->min + s * static_cast<float>(i), is_long ? len : SHORT_TICK * len);
  }
  return n;
}

}  // namespace

extern "C" void cdp_gauge_lin_draw_ticks_a(float interval, float step, float len, cdp_gauge_lin* g) {
  if (!g) return;
  // The inward set takes the first n slots and the outward one starts at n, limited to the slots
  // left. The count is overwritten, so slots are best taken for further marks after the ticks.
  const uint32_t n = tick_set(g, interval, step, -len, 0);
  g->mark_cnt = static_cast<uint8_t>(n + tick_set(g, interval, step, len, n));
}

extern "C" void cdp_gauge_lin_draw_ticks_b(float interval, float step, float len, cdp_gauge_lin* g) {
  if (!g) return;
  g->mark_cnt = static_cast<uint8_t>(tick_set(g, interval, step, len, 0));
}

// Call it after the ticks: they set the mark count outright, while this only raises it, so a later
// tick call could cut labels off.
extern "C" void cdp_gauge_lin_draw_scale_lbls(float step, const char* fmt, float factor, float size,
                                              cdp_gauge_lin* g) {
  if (!g || !fmt) return;
  const uint32_t n = tick_count(g, step, CDP_GAUGE_MARKS);
  for (uint32_t i = 0; i < n; ++i) {
    const float v = g->min + step * static_cast<float>(i);
    const float pos = cdp_gauge_lin_pos(g, v);
    cdp_gauge_txt& t = g->marks[i].lbl;
    if (g->vertical)
      cdp_gauge_set_txt(&t, g->geom.ref_x + 4.0f, g->geom.ref_y - pos, 0.0f, 0.5f, size);
    else
      cdp_gauge_set_txt(&t, g->x + pos, g->y + g->h + 3.0f, 0.5f, 0.0f, size);
    uint8_t unit = 0;
    // Only the printed number is converted; the place uses the scale's own value. The readout
    // format must therefore be set before the labels are made.
    const float shown = cdp_cnvt_to_dspl(v, static_cast<uint8_t>(g->rdout_fmt.kind), g->rdout_fmt.cnvt_opt, &unit);
    // The format must take exactly one double, and longer text is cut to fit: factor 0.01 with
    // "%.0f" prints 1500 as 15.
    std::snprintf(t.text, CDP_GAUGE_MARK_CHARS + 1, fmt, static_cast<double>(factor * shown));
  }
  if (n > g->mark_cnt) g->mark_cnt = static_cast<uint8_t>(n);
}

// The choice is made once, from the readings at the time of the call, so it has to be repeated for
// the gauge to follow a new maximum. The sources must outlive the binding.
extern "C" void cdp_gauge_lin_bind_max(const cdp_gauge_val_src* src, uint32_t count, cdp_gauge_lin* g) {
  if (!g || !src) return;
  float readings[MAX_BIND] = {};
  // Sources past the sixteenth are not considered.
  const uint32_t n = std::min<uint32_t>(count, MAX_BIND);
  if (n == 0) return;
  for (uint32_t i = 0; i < n; ++i) readings[i] = src[i].reading;
  const uint8_t best = cdp_gauge_get_max_idx(readings, 0, n);
  if (readings[best] == 9.9e24f) return;  // no valid reading: the binding stays
  // Position, reading and readout move together, so the pointer, its colour and the number shown
  // belong to the same source.
  g->pos[0] = &src[best].pos;
  g->reading[0] = &src[best].reading;
  g->rdouts[0].value = &src[best].reading;
  std::snprintf(g->ptrs[0].text, sizeof g->ptrs[0].text, "%d", best + 1);
}
