// The dial gauge (field type 104): its set-up, ticks, scale labels and value marks, and its
// drawing: range arcs, outline arc (its points kept while the angles stay), marks, further
// needles, the main needle in its reading's zone colours, the readout, labels and invalid forms.
#include "cdp_gauge_dial.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdp_cnvt.h"
#include "cdp_gauge_box.h"
#include "cdp_mngr_intf.h"
#include "gdi_draw_util.h"
#include "gdi_gauge.h"
#include "gdi_usr.h"
#include "mth.h"

namespace {

// Marks two things in this file: a range entry that ends beyond the scale, and outline angles for
// which no points have been built yet. Both are tested with ==, so store exactly this value.
constexpr float INVALID = 9.9e24f;
constexpr float DEG = 3.14159265358979f / 180.0f;
constexpr uint32_t WHITE = 0xFFFFFFFFu, BLACK = 0xFF000000u;
constexpr float SHORT_TICK = 0.6f;
constexpr int32_t NO_SECOND_SHAPE = 9;

struct xy {
  float x, y;
};
// Angles are in degrees from the positive x axis: 0 gives (cx + r, cy) and 90 gives (cx, cy + r).
xy on_ray(const cdp_gauge_dial* g, float r, float deg) {
  return {g->main.cx + r * std::cos(deg * DEG), g->main.cy + r * std::sin(deg * DEG)};
}

// Shared by both set-ups. The memset clears the pointers, hide flags and mark count, so whatever a
// page binds or adds has to come after this.
void layout(cdp_gauge_dial* g, const char* label, const cdp_gauge_scale* scale, float x, float y, float w, float h,
            float start, float sweep) {
  std::memset(g, 0, sizeof *g);
  g->x = g->inv_x = x, g->y = g->inv_y = y, g->w = g->inv_w = w, g->h = g->inv_h = h;
  g->min = scale->min, g->max = scale->max;
  g->start = start, g->end = start + sweep;
  // Two rows map the scale linearly onto the sweep. On a 0 to 100 scale with a sweep of 225, the
  // value 40 lies at offset 90, which is angle 240 when the start is 150.
  g->tbl[0] = {scale->min, 0.0f, 1.0f};
  g->tbl[1] = {scale->max, sweep, 1.0f};
  g->tbl_n = 2;
  g->main = {x + 0.5f * w, y + 0.5f * h, 0.5f * w, h / 8.0f, start, start, WHITE, BLACK, CDP_GAUGE_DIAL_SHAPE, 0.0f};
  // Copies the main needle's geometry, so it has to follow the assignment of g->main.
  for (cdp_gauge_dial_ndl& n : g->ndls) n.ndl = g->main;
  // No real angle equals the marker, so the first draw builds the outline points.
  g->arc_start = g->arc_end = INVALID;
  // Both labels get the same place, but only the first gets text; the second stays empty and draws
  // nothing until it is given some.
  for (cdp_gauge_txt& t : g->lbls) cdp_gauge_set_txt(&t, g->main.cx, g->main.cy + 35.0f, 0.5f, 1.0f, 12.0f);
  cdp_gauge_copy_text(g->lbls[0].text, CDP_GAUGE_LBL_CHARS + 1, label);
  cdp_gauge_set_rdout(&g->rdout, g->main.cx, g->main.cy + 38.0f, 0.5f, 0.0f, scale);
  g->rdout.size = 23.0f;
  cdp_gauge_rdout_fmt_dflt(&g->rdout_fmt);
  cdp_gauge_zone_reset(&g->zone);
  // Comes last because it turns the scale's points into angles through the start, end and table
  // set above.
  cdp_gauge_dial_calc_marks(scale, g);
}

// The offset along the sweep of a value, kept on the sweep.
float sweep_pos(const cdp_gauge_dial* g, float v) {
  // A row count outside 2 to 6 falls back to the first two rows, so the lookup stays inside the
  // table.
  const uint32_t n = g->tbl_n >= 2 && g->tbl_n <= CDP_GAUGE_DIAL_TBL_PTS ? g->tbl_n : 2;
  const float sweep = g->end - g->start;
  const float at = utl_interp_tbl(v, g->tbl, n);
  // std::clamp needs its lower bound first, so a dial that runs backwards swaps them: a sweep of
  // -90 keeps offsets between -90 and 0.
  return sweep >= 0.0f ? std::clamp(at, 0.0f, sweep) : std::clamp(at, sweep, 0.0f);
}

float sweep_angle(const cdp_gauge_dial* g, float v) { return g->start + sweep_pos(g, v); }

void set_ray_mark(cdp_gauge_dial* g, uint32_t slot, float v, float len, float width) {
  cdp_gauge_mark& m = g->marks[slot];
  const float a = g->start + sweep_pos(g, v);
  const xy p0 = on_ray(g, g->main.r, a), p1 = on_ray(g, g->main.r + len * g->main.r, a);
  m.x1 = p0.x, m.y1 = p0.y, m.x2 = p1.x, m.y2 = p1.y;
  m.width = width;
  m.clr = WHITE;
}

// The extra half step keeps the mark at the maximum despite float rounding: 0 to 100 by 25 gives
// 5. By 35 it gives 4, the last at 105, which sweep_pos then holds at the end of the sweep. A step
// that is zero, negative or NaN gives none.
uint32_t tick_count(const cdp_gauge_dial* g, float step, uint32_t cap) {
  if (!(step > 0.0f)) return 0;
  uint32_t n = 0;
  while (n < cap && g->min + step * static_cast<float>(n) < g->max + step / 2) ++n;
  return n;
}

void draw_range_arcs(const cdp_gauge_dial* g) {
  // Triangles of a ring between consecutive range marks, in the upper mark's colour, from the
  // angle of the scale's minimum (the sweep's start, or its end on a dial that runs backwards).
  float vtx[4 * 3 * 2 * 64];
  float prev = sweep_angle(g, g->min);
  for (uint32_t i = 0; i < CDP_GAUGE_DIAL_RNGS; ++i) {
    // An entry ending beyond the scale is drawn only when it has a colour, up to the maximum.
    const bool beyond = g->rng_angle[i] == INVALID;
    if (beyond && (g->rng_clr[i] >> 24) == 0) break;
    const float end = beyond ? sweep_angle(g, g->max) : g->rng_angle[i];
    // Sorted so that the loop below can step upwards on a backwards dial too; prev still takes the
    // unsorted end for the next range.
    const float a0 = std::min(prev, end), a1 = std::max(prev, end);
    uint32_t tris = 0;
    const float r0 = 0.85f * g->main.r, r1 = g->main.r;
    // Pieces of 7.5 degrees with a shorter last one: 150 to 170 gives 7.5, 7.5 and 5, so 6
    // triangles. The count test keeps the writes inside vtx, whose 64 pieces span 480 degrees.
    for (float a = a0; a < a1 && tris + 2 <= 2 * 64; a += 7.5f) {
      const float b = std::min(a + 7.5f, a1);
      const xy p[4] = {on_ray(g, r0, a), on_ray(g, r1, a), on_ray(g, r1, b), on_ray(g, r0, b)};
      const int idx[6] = {0, 1, 2, 0, 2, 3};
      // The texture runs once along each piece and from the inner edge (0) to the outer edge (1).
      const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      for (int k = 0; k < 6; ++k) {
        float* v = vtx + 4 * (3 * tris + k);
        v[0] = p[idx[k]].x, v[1] = p[idx[k]].y, v[2] = uv[idx[k]][0], v[3] = uv[idx[k]][1];
      }
      tris += 2;
    }
    if (tris) {
      gdi_usr_color_u32(g->rng_clr[i]);
      const gdi_tex_tri_rec rec{tris, vtx};
      gdi_draw_tex_tris(&rec);
    }
    prev = end;
    if (beyond) break;
  }
}

void draw_outline(cdp_gauge_dial* g) {
  // Only the angles are compared. Code that changes the centre or radius of a dial already drawn
  // must also set arc_start to INVALID to have the points rebuilt.
  if (g->arc_start != g->start || g->arc_end != g->end) {
    g->arc_cnt = gdi_bld_arc_pts(g->main.cx, g->main.cy, g->main.r, g->start, g->end, g->arc,
                                 CDP_GAUGE_DIAL_ARC_PTS);
    g->arc_start = g->start, g->arc_end = g->end;
  }
  gdi_draw_polyline(g->arc, g->arc_cnt, 1.5f, WHITE);
}

void draw_marks(cdp_ctx* ctx, const cdp_gauge_dial* g) {
  for (uint32_t i = 0; i < std::min<uint32_t>(g->mark_cnt, CDP_GAUGE_MARKS); ++i) {
    const cdp_gauge_mark& m = g->marks[i];
    // A slot may hold a line, a text or both; a cleared slot has width 0 and draws no line.
    if (m.width > 0.0f) gdi_draw_line(m.x1, m.y1, m.x2, m.y2, m.width, m.clr);
    if (m.lbl.text[0]) cdp_gauge_draw_txt(ctx, &m.lbl);
  }
}

// The main needle: a narrow triangle from the centre towards the rim; a further needle: a marker
// at the rim pointing in.
void draw_needle(const cdp_gauge_ndl& n, bool main) {
  if (main) {
    const float a = n.angle * DEG, c = std::cos(a), s = std::sin(a);
    // With radius 40, length 10 and no tip fraction, the tip is at 37.5 and the base reaches 2.5
    // to each side of the centre; the base never gets narrower than 2 to a side.
    const float tip = n.tip > 0.0f ? n.tip * n.r : n.r - 0.25f * n.len, half = std::max(2.0f, 0.25f * n.len);
    const float pts[] = {n.cx + tip * c, n.cy + tip * s, n.cx - half * s, n.cy + half * c, n.cx + half * s,
                         n.cy - half * c};
    gdi_usr_enable(GDI_CAP_BLEND);
    gdi_usr_blend_func(GDI_BLEND_SRC_ALPHA, GDI_BLEND_ONE_MINUS_SRC_ALPHA);
    gdi_usr_color_u32(n.fill);
    gdi_usr_begin(GDI_PRIM_TRIANGLES);
    for (int i = 0; i < 3; ++i) gdi_usr_vertex3f(pts[2 * i], pts[2 * i + 1], 0.0f);
    gdi_usr_end();
    gdi_usr_disable(GDI_CAP_BLEND);
    return;
  }
  const gdi_dial_rec d{n.cx, n.cy, n.r, n.len, n.angle, n.angle2, n.fill, 8, {}, 0};
  gdi_draw_dial(&d);
}

bool valid_ptr(const float* p) { return p && cdp_gauge_valid(*p); }

// Mode 1 means no readout, so the hide flag and a colour mode of 1 act alike for drawing and for
// the invalid box.
uint8_t rdout_mode(const cdp_gauge_dial* g) { return g->hide_rdout ? 1 : g->rdout_clr_mode; }

void draw_rdout(cdp_ctx* ctx, cdp_gauge_dial* g, uint32_t zone) {
  const uint8_t mode = rdout_mode(g);
  if (mode == 1 || !valid_ptr(g->rdout.value)) return;
  cdp_gauge_zone_clrs_a(zone, &g->rdout.txt_clr, &g->rdout.box_clr, mode, g->zone.in_zone_ms);
  cdp_gauge_draw_rdout(ctx, &g->rdout, g->rdout_fmt.kind, cdp_gauge_fmt_unit(&g->rdout_fmt), g->rdout_fmt.cnvt_opt);
}

void draw_lbls(cdp_ctx* ctx, cdp_gauge_dial* g, bool valid, uint32_t zone) {
  if (g->hide_lbls) return;
  for (cdp_gauge_txt& t : g->lbls) {
    cdp_gauge_title_clrs(&t, valid, zone, 0, g->zone.in_zone_ms);
    cdp_gauge_draw_txt(ctx, &t);
  }
}

// With the needle hidden, an invalid reading boxes just the readout. Otherwise the whole invalid
// box appears, but only when a position is bound; an unbound dial shows neither.
void draw_invalid(const cdp_gauge_dial* g, bool valid) {
  if (g->hide_ndl) {
    if (rdout_mode(g) != 1 && g->rdout.value && !cdp_gauge_valid(*g->rdout.value)) cdp_gauge_draw_fail_box(&g->rdout);
  } else if (g->pos && !valid) {
    gdi_draw_outlined_rect_at(g->inv_x, g->inv_y, g->inv_w, g->inv_h, 0.0f, 0.0f);
  }
}

}  // namespace

extern "C" void cdp_gauge_dial_init(cdp_gauge_dial* g, const char* label, const cdp_gauge_scale* scale, float x,
                                    float y, float w, float h) {
  if (!g || !scale) return;
  layout(g, label, scale, x, y, w, h, 150.0f, 225.0f);
}

extern "C" void cdp_gauge_dial_init_half(cdp_gauge_dial* g, const char* label, const cdp_gauge_scale* scale, float x,
                                         float y, float w, float h) {
  if (!g || !scale) return;
  layout(g, label, scale, x, y, w, h, 170.0f, 180.0f);
  // Replaces the places that layout gave the labels and readout, so it has to follow that call.
  for (cdp_gauge_txt& t : g->lbls) t.x = x, t.y = y + 0.75f * h, t.fx = 0.0f, t.fy = 1.0f;
  g->rdout.x = x + w, g->rdout.y = y + 0.75f * h + 1.0f, g->rdout.fx = 1.0f, g->rdout.fy = 1.0f;
}

extern "C" float cdp_gauge_dial_angle(const cdp_gauge_dial* g, float v) { return g ? g->start + sweep_pos(g, v) : 0.0f; }

// Fills the zone table and the arc entries from the same points. Call it again after changing the
// start, end or table, and set a colour for the entry after the last point afterwards, since this
// clears it.
extern "C" void cdp_gauge_dial_calc_marks(const cdp_gauge_scale* scale, cdp_gauge_dial* g) {
  if (!g || !scale) return;
  cdp_gauge_fill_rngs(scale, g->rngs);
  const uint32_t n = std::min<uint32_t>(scale->count, CDP_GAUGE_SCALE_PTS);
  for (uint32_t i = 0; i < CDP_GAUGE_DIAL_RNGS; ++i) {
    g->rng_angle[i] = i < n ? cdp_gauge_dial_angle(g, scale->val[i]) : INVALID;
    g->rng_clr[i] = i < n ? scale->extra[i] : 0;
  }
}

// Keeps pointers into src, so src must outlive the dial or be bound anew. The position moves the
// needle; the reading picks the zone and, if rdout is set, feeds the readout. A zero rdout leaves
// an earlier readout binding in place.
extern "C" void cdp_gauge_dial_bind_val(const cdp_gauge_val_src* src, uint8_t rdout, cdp_gauge_dial* g) {
  if (!g || !src) return;
  g->pos = &src->pos;
  g->reading = &src->reading;
  if (rdout) g->rdout.value = &src->reading;
}

extern "C" void cdp_gauge_dial_set_box(float x, float y, float w, float h, cdp_gauge_dial* g) {
  if (!g) return;
  g->inv_x = x, g->inv_y = y, g->inv_w = w, g->inv_h = h;
}

// Changes the readout's limits only; the scale, needle travel and ticks keep theirs.
extern "C" void cdp_gauge_dial_set_pt(float min, float max, cdp_gauge_dial* g) {
  if (!g) return;
  g->rdout.min = min, g->rdout.max = max;
}

// A null value switches the needle off, as drawing skips needles without a valid value. The second
// value is not touched.
extern "C" void cdp_gauge_dial_set_lbl(uint32_t idx, int32_t shape, const float* value, cdp_gauge_dial* g) {
  if (!g || idx >= CDP_GAUGE_DIAL_NDLS) return;
  g->ndls[idx].v1 = value;
  g->ndls[idx].ndl.shape = shape;
}

// Gives the slot after the highest one used; it does not look for gaps.
extern "C" int32_t cdp_gauge_dial_next_slot(cdp_gauge_dial* g) {
  if (!g || g->mark_cnt > CDP_GAUGE_LAST_MARK) return -1;
  return g->mark_cnt;
}

extern "C" void cdp_gauge_dial_add_arcs(const cdp_gauge_mark_item* items, uint32_t count, uint32_t first,
                                        cdp_gauge_dial* g) {
  if (!g || !items) return;
  for (uint32_t i = 0; i < count && first + i <= CDP_GAUGE_LAST_MARK; ++i) {
    const uint32_t slot = first + i;
    set_ray_mark(g, slot, items[i].value, items[i].len, 2.0f);
    cdp_gauge_mark& m = g->marks[slot];
    // Setting up the record empties its text, so the copy has to come after it.
    cdp_gauge_set_txt(&m.lbl, m.x1, m.y1 + 8.0f, 0.5f, 0.5f, 9.0f);
    cdp_gauge_copy_text(m.lbl.text, CDP_GAUGE_MARK_CHARS + 1, items[i].text);
    if (slot + 1 > g->mark_cnt) g->mark_cnt = static_cast<uint8_t>(slot + 1);
  }
}

// Fills mark slots from 0 for the next draw and overwrites what they held. It also empties their
// texts, so scale labels have to be set after the ticks.
extern "C" void cdp_gauge_draw_ticks(float interval, float step, float len, cdp_gauge_dial* g) {
  if (!g) return;
  const float s = step > 0.0f ? step : interval;
  const uint32_t n = tick_count(g, s, CDP_GAUGE_MARKS);
  // Interval 20 with step 5 makes every fourth tick long. The check below keeps the remainder from
  // dividing by zero when the step is more than twice the interval.
  int32_t every = step > 0.0f ? mth_round_s(interval / step) : 1;
  if (every < 1) every = 1;
  for (uint32_t i = 0; i < n; ++i) {
    const bool is_long = static_cast<int32_t>(i) % every == 0;
    set_ray_mark(g, i, g->min + s * static_cast<float>(i), is_long ? len : SHORT_TICK * len, is_long ? 2.0f : 1.5f);
    g->marks[i].lbl.text[0] = 0;
  }
  if (n > g->mark_cnt) g->mark_cnt = static_cast<uint8_t>(n);
}

// Label i goes in slot i whatever tick is there: with ticks by 5 and labels by 20 from 0, slot 2
// holds the tick at 10 and the text for 40. Each text carries its own place, so they need not
// match.
extern "C" void cdp_gauge_draw_scale_lbls(float step, const char* fmt, float factor, float rfactor, float size,
                                          cdp_gauge_dial* g) {
  if (!g || !fmt) return;
  const uint32_t n = tick_count(g, step, CDP_GAUGE_MARKS);
  for (uint32_t i = 0; i < n; ++i) {
    const float v = g->min + step * static_cast<float>(i);
    cdp_gauge_txt& t = g->marks[i].lbl;
    uint8_t unit = 0;
    // Only the text uses the converted value; the place on the dial comes from v in the scale's
    // own unit. The readout format therefore has to be set before the labels are made.
    const float shown = cdp_cnvt_to_dspl(v, static_cast<uint8_t>(g->rdout_fmt.kind), g->rdout_fmt.cnvt_opt, &unit);
    char text[CDP_GAUGE_MARK_CHARS + 1];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    snprintf(text, sizeof text, fmt, static_cast<double>(factor * shown));
#pragma GCC diagnostic pop
    // A small negative value can round to "-0", as -0.3 does with "%.0f".
    if (strcmp(text, "-0") == 0) strcpy(text, "0");
    // On the ray beyond the ticks, pushed out by half the text's size so that it clears them.
    const float a = g->start + sweep_pos(g, v);
    // A radius of 40 and an rfactor of 0.1 put the text at 44.4 before the push by its size.
    const float r = g->main.r + rfactor * 1.1f * g->main.r;
    const xy p = on_ray(g, r, a);
    const float tw = cdp_mngr_intf_str_width(gdi_get_fnt_for_hght(size), text, size);
    cdp_gauge_set_txt(&t, p.x + 0.5f * tw * std::cos(a * DEG), p.y + 0.5f * size * std::sin(a * DEG), 0.5f, 0.5f,
                      size);
    cdp_gauge_copy_text(t.text, CDP_GAUGE_MARK_CHARS + 1, text);
  }
  if (n > g->mark_cnt) g->mark_cnt = static_cast<uint8_t>(n);
}

extern "C" uint32_t cdp_fld_dial_evnt(cdp_ctx* ctx, const void*, const uint32_t*, void* state, const cdp_msg* msg) {
  if (!ctx || !state || !cdp_gauge_draws_on(msg, true)) return CDP_FLD_NOT_TAKEN;
  auto* g = static_cast<cdp_gauge_dial*>(state);
  const uint16_t op = cdp_fld_msg_op(msg);
  const bool full = op == CDP_FLD_EV_DRAW || op == CDP_FLD_EV_UPDATE;
  const bool valid = valid_ptr(g->pos);
  // Worked out once, before either path, so that the labels, readout and needle share one zone.
  const uint32_t zone = valid_ptr(g->reading)
                            ? cdp_gauge_get_zone(*g->reading, g->rngs, CDP_GAUGE_SCALE_PTS, &g->zone)
                            : CDP_GAUGE_ZONE_RESET;
  // Events other than draw and update refresh only the labels and readout; the arcs, marks and
  // needles are left as they are.
  if (!full) {
    draw_lbls(ctx, g, valid, zone);
    draw_rdout(ctx, g, zone);
    return CDP_FLD_NOT_TAKEN;
  }
  // Later items cover earlier ones, so the order matters: arcs, marks, further needles, main
  // needle, readout, invalid forms, labels.
  if (!g->hide_arc) {
    draw_range_arcs(g);
    draw_outline(g);
  }
  if (!g->hide_marks && !g->hide_ticks) draw_marks(ctx, g);
  for (cdp_gauge_dial_ndl& n : g->ndls) {
    if (!valid_ptr(n.v1)) continue;
    n.ndl.angle = cdp_gauge_dial_angle(g, *n.v1);
    // Without a usable second value both angles are equal, so no angle from an earlier draw
    // remains.
    n.ndl.angle2 = n.ndl.shape != NO_SECOND_SHAPE && valid_ptr(n.v2) ? cdp_gauge_dial_angle(g, *n.v2) : n.ndl.angle;
    draw_needle(n.ndl, false);
  }
  if (!g->hide_ndl && valid) {
    g->main.angle = cdp_gauge_dial_angle(g, *g->pos);
    cdp_gauge_zone_clrs_a(zone, &g->main.fill, &g->main.outline, 0, g->zone.in_zone_ms);
    draw_needle(g->main, true);
    // Drawn after the needle to lie over it, and before the readout and labels so that they stay
    // on top.
    if (g->main.shape == 41 || g->main.shape == 42) gdi_draw_tex_box(g->x, g->y, g->w, g->h, CDP_GAUGE_DIAL_COVER_TEX);
  }
  draw_rdout(ctx, g, zone);
  draw_invalid(g, valid);
  draw_lbls(ctx, g, valid, zone);
  return CDP_FLD_NOT_TAKEN;
}
