// The scale gauge (field type 111): a vertical scale column with its bands, axis, ticks and
// labels beside a cylinder bar graph, whose six values stand as labels above the bars in two
// rows, each joined to its bar by a line.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "cdp_cnvt.h"
#include "cdp_gauge_box.h"
#include "cdp_gauge_scale.h"
#include "gdi_gauge.h"

namespace {

// Puts a scale column to the left of an embedded cylinder bar graph and stands that graph's
// readouts above the bars as labels; a second gauge sets a dial inside a background texture. The
// scale's init fills the axis first, because bands, ticks and marks are all placed through it. The
// band setter also writes the bar graph's ranges, so bands, bar colours and limit lines follow the
// same scale. Both event handlers paint their own parts and then pass the same message on to the
// nested gauge.
constexpr float INVALID = 9.9e24f;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr float MIN_COL = 10.0f;

// Blanks the slots from the given one to the end; a start at or past the capacity does nothing.
void clear_marks(cdp_gauge_mark* marks, uint32_t from) {
  for (uint32_t i = from; i < CDP_GAUGE_MARKS; ++i) marks[i] = {};
}

// Each valid label in its zone colours, the selected one boxed; on full draws a line from the
// bar's bottom up to the label. An invalid label shows the invalid box only when no bar shows.
void draw_bar_lbls(cdp_ctx* ctx, cdp_gauge_scl* g, bool full) {
  cdp_gauge_multi& b = g->bars;
  for (uint32_t i = 0; i < CDP_GAUGE_CYLS; ++i) {
    cdp_gauge_rdout_rec& r = b.rdouts[i];
    if (!r.value) continue;
    if (!cdp_gauge_valid(*r.value)) {
      // While the graph is showing, its own outline stands for an invalid bar, so the box would be
      // a second sign of the same thing.
      if (g->hide_graph || b.hide_bars) cdp_gauge_draw_fail_box(&r);
      continue;
    }
    // Uses the zone state the bar graph itself uses, so label and bar share one record of the
    // cylinder's zone.
    const uint32_t zone = cdp_gauge_get_zone(*r.value, b.rngs, CDP_GAUGE_SCALE_PTS, &b.zones[i]);
    // The caller comes here only when hide_lbls is 0, so the colour mode passed is 0.
    cdp_gauge_zone_clrs_a(zone, &r.txt_clr, &r.box_clr, g->hide_lbls, b.zones[i].in_zone_ms);
    if (i == b.sel)
      cdp_gauge_draw_rdout_boxed(ctx, &r, b.rdout_fmt.kind, cdp_gauge_fmt_unit(&b.rdout_fmt), b.rdout_fmt.cnvt_opt);
    else
      cdp_gauge_draw_rdout(ctx, &r, b.rdout_fmt.kind, cdp_gauge_fmt_unit(&b.rdout_fmt), b.rdout_fmt.cnvt_opt);
    if (full) {
      // The extent is read after the label's draw call, and the line takes its middle and its end
      // from it, so keep this order.
      const float cx = 0.5f * (ctx->fld_extent[0] + ctx->fld_extent[2]);
      gdi_draw_line(cx, b.bars[i].y, cx, ctx->fld_extent[3], 3.0f, WHITE);
    }
  }
}

}  // namespace

extern "C" void cdp_gauge_scale_init(cdp_gauge_scl* g, const char* label, const cdp_gauge_scale* scale, float x,
                                     float y, float w, float h, uint32_t n) {
  if (!g || !scale) return;
  // Zeroes the hide flags too, so a new gauge shows all its parts.
  std::memset(g, 0, sizeof *g);
  g->x = x, g->y = y, g->w = w, g->h = h;
  n = std::clamp<uint32_t>(n, 1, CDP_GAUGE_CYLS);
  // The column takes one share of n + 4: with w = 200 and six bars it is 20 wide and leaves 180
  // for the graph. With w = 60 the share would be 6, and the minimum of 10 applies.
  const float col = std::max(w / static_cast<float>(n + 4), MIN_COL);
  gdi_axis_rec& a = g->axis;
  a.x = x, a.bottom = y + h, a.col_w = col, a.len = h, a.vertical = 1, a.rows = 2;
  a.tbl[0] = {scale->min, 0.0f, 1.0f};
  a.tbl[1] = {scale->max, h, 1.0f};
  for (uint32_t i = 2; i < 6; ++i) a.tbl[i] = {0.0f, 0.0f, 1.0f};
  cdp_gauge_multi_init(&g->bars, label, scale, x + col, y, w - col, h, n);
  for (uint32_t i = 0; i < CDP_GAUGE_CYLS; ++i) {
    cdp_gauge_rdout_rec& r = g->bars.rdouts[i];
    // Replaces the shared spot that cdp_gauge_multi_init gave the readouts. Indexes 0, 2 and 4
    // stand 4 above the box and 1, 3 and 5 stand 30 above it, so neighbouring labels have room
    // side by side.
    cdp_gauge_set_rdout(&r, g->bars.nums[i].x, i % 2 ? y - 30.0f : y - 4.0f, 0.5f, 1.0f, scale);
    r.box_clr = 0;
  }
  // The bar graph's own readout would stand beside these labels.
  g->bars.rdout_clr_mode = 1;
  // Needs the axis table filled above, and must follow cdp_gauge_multi_init, whose ranges it
  // overwrites.
  cdp_gauge_scale_set_bands(scale, 0.5f, g);
}

extern "C" void cdp_gauge_scale_init_dflt(cdp_gauge_scl* g, const char* label, const cdp_gauge_scale* scale, float x,
                                          float y, float w, float h) {
  cdp_gauge_scale_init(g, label, scale, x, y, w, h, CDP_GAUGE_CYLS);
}

// Bands are stacked from the axis bottom, each starting where the one before ended, so the scale's
// values should ascend. Offsets of 50 and then 150 give bands 50 and 100 deep.
extern "C" void cdp_gauge_scale_set_bands(const cdp_gauge_scale* scale, float wf, cdp_gauge_scl* g) {
  if (!g || !scale) return;
  const uint32_t n = std::min<uint32_t>(scale->count, CDP_GAUGE_SCALE_PTS);
  float prev = 0.0f;
  for (uint32_t i = 0; i < CDP_GAUGE_SCALE_PTS; ++i) {
    // Slots past the scale's count are reset, so a shorter scale leaves nothing behind from a
    // longer one.
    if (i >= n) {
      g->bands[i] = {};
      g->bars.rngs[i] = {INVALID, CDP_GAUGE_ZONE_RESET};
      continue;
    }
    const float ofst = cdp_gauge_axis_ofst(&g->axis, scale->val[i]);
    g->bands[i] = {g->axis.x, g->axis.bottom - ofst, wf * g->axis.col_w, ofst - prev, scale->extra[i]};
    // The bar graph picks its zone colours and limit lines from these ranges, so calling this
    // later recolours the bars as well.
    g->bars.rngs[i] = {scale->val[i], scale->zone[i]};
    prev = ofst;
  }
  g->band_cnt = static_cast<uint8_t>(n);
}

// Fills the mark slots and their count; the painting happens in the event handler. The range comes
// from the bar graph, so init must have run.
extern "C" uint32_t cdp_gauge_scale_draw_ticks(float major, float minor, float len, cdp_gauge_scl* g) {
  if (!g) return 0;
  const uint32_t n = cdp_gauge_put_ticks(g->bars.min, g->bars.max, major, minor, len, g->marks, &g->axis);
  g->mark_cnt = static_cast<uint8_t>(n);
  return n;
}

// Labels every idx_step-th slot. With a range of 0 to 400, step 100 and idx_step 2, the labels 0
// to 400 go to slots 0, 2, 4, 6 and 8. mark_cnt is not changed, so the ticks have to be set first.
extern "C" void cdp_gauge_scale_add_lbls(float step, uint32_t idx_step, const char* fmt, float factor, uint8_t opt,
                                         cdp_gauge_scl* g) {
  // The negated test also turns away a NaN step. An idx_step of 0 would write label after label
  // into slot 0.
  if (!g || !fmt || !(step > 0.0f) || idx_step == 0) return;
  for (uint32_t k = 0; k * idx_step < CDP_GAUGE_MARKS; ++k) {
    const float v = g->bars.min + step * static_cast<float>(k);
    // The half step of margin keeps the label at the maximum even when rounding puts v slightly
    // above it.
    if (!(v < g->bars.max + step / 2)) break;
    cdp_gauge_set_mark_lbl(v, fmt, factor, opt, g->bars.rdout_fmt.kind, g->marks, k * idx_step);
  }
}

// Writes from slot first on, keeps the slots before it and drops those after the last item: first
// 3 with two items fills slots 3 and 4, sets the count to 5 and clears the rest. Items past the
// capacity are ignored.
extern "C" void cdp_gauge_scale_add_marks(const cdp_gauge_mark_item* items, uint32_t count, uint32_t first,
                                          cdp_gauge_scl* g) {
  if (!g || !items) return;
  uint32_t slot = first;
  for (uint32_t i = 0; i < count && slot < CDP_GAUGE_MARKS; ++i, ++slot) {
    cdp_gauge_set_tick(items[i].value, items[i].len, g->marks, slot, &g->axis);
    cdp_gauge_mark& m = g->marks[slot];
    // The label sits at the tick's first end, so the tick must be set before it.
    cdp_gauge_set_txt(&m.lbl, m.x1, m.y1, 1.0f, 0.5f, 12.0f);
    cdp_gauge_copy_text(m.lbl.text, CDP_GAUGE_MARK_CHARS + 1, items[i].text);
  }
  g->mark_cnt = static_cast<uint8_t>(std::min<uint32_t>(slot, CDP_GAUGE_MARKS));
  clear_marks(g->marks, g->mark_cnt);
}

extern "C" void cdp_gauge_scale_set_orgn(float min, float max, cdp_gauge_scl* g) {
  if (g) cdp_gauge_multi_set_orgn(min, max, &g->bars);
}

extern "C" uint32_t cdp_fld_scale_gauge_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                             const cdp_msg* msg) {
  if (!ctx || !state || !cdp_gauge_draws_on(msg, true)) return CDP_FLD_NOT_TAKEN;
  auto* g = static_cast<cdp_gauge_scl*>(state);
  const uint16_t op = cdp_fld_msg_op(msg);
  const bool full = op == CDP_FLD_EV_DRAW || op == CDP_FLD_EV_UPDATE;
  if (full) {
    if (!g->hide_bands) gdi_draw_bands(g->band_cnt, g->bands, 1);
    if (!g->hide_axis) gdi_draw_axis_line(&g->axis);
    if (!g->hide_marks) cdp_gauge_draw_marks(ctx, g->marks, g->mark_cnt);
  }
  // Labels come before the graph so that the bars are painted over the joining lines, which start
  // at the bars' bottoms.
  if (!g->hide_lbls) draw_bar_lbls(ctx, g, full);
  // The graph checks the message again and decides for itself between a full and a partial draw;
  // its result is not used.
  if (!g->hide_graph) cdp_fld_cyl_bars_evnt(ctx, desc, pos, &g->bars, msg);
  return CDP_FLD_NOT_TAKEN;
}

// ---- the dial over its background ----

extern "C" void cdp_gauge_dial_init_inset(cdp_gauge_dial_inset* g, const char* label, const cdp_gauge_scale* scale,
                                          float x, float y, float w, float h) {
  if (!g || !scale) return;
  std::memset(g, 0, sizeof *g);
  g->x = x, g->y = y, g->w = w, g->h = h;
  // A margin of 0.075 on either side leaves 0.85 for the dial: in a box 200 wide it starts 15 in
  // and is 170 wide.
  cdp_gauge_dial_init(&g->dial, label, scale, x + 0.075f * w, y + 0.075f * h, 0.85f * w, 0.85f * h);
  g->tex = CDP_GAUGE_DIAL_BG_TEX;
}

// Same margins and background as cdp_gauge_dial_init_inset, but the dial is set up by its half
// variant.
extern "C" void cdp_gauge_dial_init_inset2(cdp_gauge_dial_inset* g, const char* label, const cdp_gauge_scale* scale,
                                           float x, float y, float w, float h) {
  if (!g || !scale) return;
  std::memset(g, 0, sizeof *g);
  g->x = x, g->y = y, g->w = w, g->h = h;
  cdp_gauge_dial_init_half(&g->dial, label, scale, x + 0.075f * w, y + 0.075f * h, 0.85f * w, 0.85f * h);
  g->tex = CDP_GAUGE_DIAL_BG_TEX;
}

// This and the next two calls check for null and hand over to the nested dial, so the inset stays
// as init left it.
extern "C" void cdp_gauge_dial_calc(const cdp_gauge_scale* scale, cdp_gauge_dial_inset* g) {
  if (g) cdp_gauge_dial_calc_marks(scale, &g->dial);
}
extern "C" void cdp_gauge_dial_set_pt2(float min, float max, cdp_gauge_dial_inset* g) {
  if (g) cdp_gauge_dial_set_pt(min, max, &g->dial);
}
extern "C" void cdp_gauge_dial_add_arcs2(const cdp_gauge_mark_item* items, uint32_t count, uint32_t first,
                                         cdp_gauge_dial_inset* g) {
  if (g) cdp_gauge_dial_add_arcs(items, count, first, &g->dial);
}

extern "C" uint32_t cdp_fld_dial_gauge_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                            const cdp_msg* msg) {
  if (!ctx || !state || !cdp_gauge_draws_on(msg, true)) return CDP_FLD_NOT_TAKEN;
  auto* g = static_cast<cdp_gauge_dial_inset*>(state);
  const uint16_t op = cdp_fld_msg_op(msg);
  // The background is painted before the dial, which it would otherwise cover, and only on draw
  // and update events; the dial gets every accepted message.
  if ((op == CDP_FLD_EV_DRAW || op == CDP_FLD_EV_UPDATE) && !g->hide_bg) gdi_draw_tex_box(g->x, g->y, g->w, g->h, g->tex);
  if (!g->hide_dial) cdp_fld_dial_evnt(ctx, desc, pos, &g->dial, msg);
  return CDP_FLD_NOT_TAKEN;
}
