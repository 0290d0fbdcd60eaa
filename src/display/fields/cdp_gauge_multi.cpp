// The cylinder bar graph (field type 106): its set-up, binding and lean-assist labels, and its
// drawing: limit lines, bars in their readings' zone colours with the grid, peak lines, invalid
// bars, the title, the cylinder numbers and the selected cylinder's readout.
#include "cdp_gauge_multi.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdp_gauge_box.h"
#include "gdi_draw_util.h"
#include "gdi_gauge.h"
#include "gdi_usr.h"

namespace {

// Lays out and paints a graph of one to six vertical bars and keeps its labels in step with lean
// assist. cdp_gauge_multi_init clears the state and places bars, texts and readouts, so
// cdp_gauge_multi_bind_vals has to follow it. Binding stores pointers, and the event handler reads
// the values through them at draw time. A bar takes its height from the position and its colour
// from the reading. The bars, title and readout share one zone state per cylinder, while
// cdp_gauge_multi_lean_updt sets the peak lines, labels and selection for the next draw.
constexpr uint32_t BLACK = 0xFF000000u, CYAN = 0xFF00FFFFu, GRID = 0xFF202020u;
constexpr uint32_t LIMIT_ZONE = 7;
// LEAN_PEAKED is compared with a cylinder's own state and LEAN_LEAN with the result of the whole
// update, so their equal values are not interchangeable.
constexpr uint8_t LEAN_PEAKED = 2, LEAN_RICH = 3, LEAN_LEAN = 2;
// Both tables are indexed by lbl_style: 0 gives "Rich", 1 gives "R", 2 gives "1st".
const char* const RICH_LBL[] = {"Rich", "R", "1st"};
const char* const LEAN_LBL[] = {"Lean", "L", "Last"};

// False for an unbound pointer as well as for an invalid value; draw_invalid_bars tells the two
// apart by testing the pointer itself.
bool valid_ptr(const float* p) { return p && cdp_gauge_valid(*p); }

// The cylinder numbers "1" to "n" at size 9, empty for a single bar.
void number_cyls(cdp_gauge_multi* g) {
  // Goes over all six slots, so a lean-assist label left in any of them is wiped and its size 12
  // goes back to 9.
  for (uint32_t j = 0; j < CDP_GAUGE_CYLS; ++j) {
    cdp_gauge_txt& t = g->nums[j];
    t.size = 9.0f;
    if (g->bar_cnt > 1 && j < g->bar_cnt)
      snprintf(t.text, sizeof t.text, "%u", j + 1);
    else
      t.text[0] = 0;
  }
}

// An invalid reading returns before the cylinder's zone state is passed on, so that state is left
// as it was.
uint32_t zone_of(cdp_gauge_multi* g, uint32_t j) {
  if (!valid_ptr(g->reading[j])) return CDP_GAUGE_ZONE_RESET;
  return cdp_gauge_get_zone(*g->reading[j], g->rngs, CDP_GAUGE_SCALE_PTS, &g->zones[j]);
}

// The bar colour of a zone.
uint32_t bar_clr(uint32_t zone) {
  uint32_t fg = 0, bg = 0;
  cdp_gauge_zone_clrs_c(zone, &fg, &bg, 0);
  return bg;
}

// Starts at entry 1, so the first range gets no line. Limits go through the bars' table but are
// not quantised, and one beyond the scale lands on the box's edge.
void draw_limits(const cdp_gauge_multi* g) {
  const float bottom = g->y + g->h;
  for (uint32_t i = 1; i < CDP_GAUGE_SCALE_PTS; ++i) {
    const cdp_gauge_rng& r = g->rngs[i];
    if (r.zone < LIMIT_ZONE || !cdp_gauge_valid(r.lim)) continue;
    const float y = bottom - std::clamp(utl_interp_tbl(r.lim, g->tbl, 2), 0.0f, g->h);
    gdi_draw_line(g->x, y, g->x + g->w, y, 1.0f, bar_clr(r.zone));
  }
}

void draw_bars(cdp_gauge_multi* g) {
  gdi_usr_enable(GDI_CAP_BLEND);
  gdi_usr_blend_func(GDI_BLEND_SRC_ALPHA, GDI_BLEND_ONE_MINUS_SRC_ALPHA);
  for (uint32_t j = 0; j < g->bar_cnt; ++j) {
    if (!valid_ptr(g->pos[j])) continue;
    cdp_gauge_bar_rec& b = g->bars[j];
    // Height comes from the position and colour from the reading, so a bar with a valid position
    // but an invalid reading is still drawn, in the reset zone's colour.
    b.h = cdp_gauge_multi_bar_h(g, *g->pos[j]);
    b.clr = bar_clr(zone_of(g, j));
    if (b.h > 0.0f) gdi_fill_rect_clr(b.x, b.y - b.h, b.x + b.w, b.y, b.clr);
  }
  gdi_usr_disable(GDI_CAP_BLEND);
  // Drawn after the bars so that the lines cut across them. With h = 200 and 4 lines they fall at
  // 0, 50, 100 and 150 below the top; with 0 lines the loop does not run and nothing is divided by
  // zero.
  for (uint32_t i = 0; i < g->grid_lines; ++i) {
    const float y = g->y + g->h / static_cast<float>(g->grid_lines) * static_cast<float>(i);
    gdi_draw_line(g->x, y, g->x + g->w, y, 1.0f, GRID);
  }
}

void draw_peaks(const cdp_gauge_multi* g) {
  for (uint32_t j = 0; j < g->bar_cnt; ++j) {
    if (!valid_ptr(g->pos[j]) || !valid_ptr(g->peak[j])) continue;
    const cdp_gauge_bar_rec& b = g->bars[j];
    // Worked out again instead of reading b.h, which draw_bars does not refresh while the bars are
    // hidden.
    const float top = b.y - cdp_gauge_multi_bar_h(g, *g->pos[j]);
    // Smaller y is higher, so min keeps the line from falling inside the bar: with the bottom at
    // 300, a bar 120 high and a peak 100 high, it picks 180 over 200.
    const float y = std::min(b.y - cdp_gauge_multi_bar_h(g, *g->peak[j]), top);
    gdi_draw_line(b.x, y, b.x + b.w, y, 1.0f, CYAN);
  }
}

void draw_invalid_bars(const cdp_gauge_multi* g) {
  for (uint32_t j = 0; j < g->bar_cnt; ++j) {
    // An unbound cylinder shows nothing; a bound one with an invalid position gets an outline the
    // full height of the box.
    if (!g->pos[j] || valid_ptr(g->pos[j])) continue;
    const cdp_gauge_bar_rec& b = g->bars[j];
    gdi_draw_outlined_rect_at(b.x, b.y, b.w, g->h, 0.0f, 1.0f);
  }
}

void draw_title(cdp_ctx* ctx, cdp_gauge_multi* g) {
  // sel is a plain public field, so it is held to the last slot before it indexes the arrays.
  const uint32_t s = std::min<uint32_t>(g->sel, CDP_GAUGE_CYLS - 1);
  const bool valid = valid_ptr(g->pos[s]);
  const uint32_t zone = valid ? zone_of(g, s) : CDP_GAUGE_ZONE_RESET;
  cdp_gauge_title_clrs(&g->title, valid, zone, g->title_clr_mode, g->zones[s].in_zone_ms);
  cdp_gauge_draw_txt(ctx, &g->title);
}

void draw_nums(cdp_ctx* ctx, const cdp_gauge_multi* g) {
  for (uint32_t j = 0; j < CDP_GAUGE_CYLS; ++j) {
    if (!g->nums[j].text[0]) continue;
    // Works on a copy, so the selected cylinder's highlight does not stay in the stored text when
    // the selection moves on.
    cdp_gauge_txt t = g->nums[j];
    if (j == g->sel && valid_ptr(g->pos[j])) t.txt_clr = BLACK, t.box_clr = CYAN;
    cdp_gauge_draw_txt(ctx, &t);
  }
}

void draw_sel_rdout(cdp_ctx* ctx, cdp_gauge_multi* g) {
  if (g->rdout_clr_mode == 1) return;
  const uint32_t s = std::min<uint32_t>(g->sel, CDP_GAUGE_CYLS - 1);
  cdp_gauge_rdout_rec& r = g->rdouts[s];
  if (valid_ptr(r.value)) {
    cdp_gauge_zone_clrs_a(zone_of(g, s), &r.txt_clr, &r.box_clr, g->rdout_clr_mode, g->zones[s].in_zone_ms);
    cdp_gauge_draw_rdout(ctx, &r, g->rdout_fmt.kind, cdp_gauge_fmt_unit(&g->rdout_fmt), g->rdout_fmt.cnvt_opt);
  } else if (r.value && g->hide_bars) {
    // With the bars shown, draw_invalid_bars marks an invalid position instead.
    cdp_gauge_draw_fail_box(&r);
  }
}

}  // namespace

extern "C" void cdp_gauge_multi_init(cdp_gauge_multi* g, const char* label, const cdp_gauge_scale* scale, float x,
                                     float y, float w, float h, uint32_t n) {
  if (!g || !scale) return;
  *g = {};
  // Between one bar and six: no bars would divide the width by zero.
  n = std::clamp<uint32_t>(n, 1, CDP_GAUGE_CYLS);
  g->x = x, g->y = y, g->w = w, g->h = h;
  g->min = scale->min, g->max = scale->max;
  g->bar_cnt = static_cast<uint8_t>(n);
  // With w = 120 and six bars the pitch is 20: a bar starts 4 into its slot and is 16 wide, which
  // leaves a gap of 4 before the next one.
  const float p = w / static_cast<float>(n), bottom = y + h;
  for (uint32_t j = 0; j < CDP_GAUGE_CYLS; ++j) {
    const float fj = static_cast<float>(j);
    g->bars[j] = j < n ? cdp_gauge_bar_rec{x + p * fj + 0.2f * p, bottom, 0.8f * p, 0.0f, 0}
                       : cdp_gauge_bar_rec{x + p * fj, bottom, 0.9f * p, 0.0f, 0};
    cdp_gauge_set_txt(&g->nums[j], g->bars[j].x + 0.5f * g->bars[j].w, bottom + 4.0f, 0.5f, 0.0f, 9.0f);
  }
  // Reads bar_cnt, so it must come after that is set.
  number_cyls(g);
  const float title_y = bottom + 32.0f;
  cdp_gauge_set_txt(&g->title, x, title_y, 0.0f, 1.0f, 12.0f);
  cdp_gauge_copy_text(g->title.text, CDP_GAUGE_LBL_CHARS + 1, label);
  // The six readouts share one spot, which works because draw_sel_rdout draws just the selected
  // one.
  for (cdp_gauge_rdout_rec& r : g->rdouts) cdp_gauge_set_rdout(&r, x + w, title_y, 1.0f, 1.0f, scale);
  cdp_gauge_rdout_fmt_dflt(&g->rdout_fmt);
  for (cdp_gauge_zone_st& z : g->zones) cdp_gauge_zone_reset(&z);
  cdp_gauge_fill_rngs(scale, g->rngs);
  // The table maps a value to a height above the box's bottom: 0 at the scale's minimum, h at its
  // maximum.
  g->tbl[0] = {scale->min, 0.0f, 1.0f};
  g->tbl[1] = {scale->max, h, 1.0f};
  g->lbl_style = n == 1 ? CDP_GAUGE_LBL_WORDS : CDP_GAUGE_LBL_FIRST_LAST;
}

extern "C" void cdp_gauge_multi_init6(cdp_gauge_multi* g, const char* label, const cdp_gauge_scale* scale, float x,
                                      float y, float w, float h) {
  cdp_gauge_multi_init(g, label, scale, x, y, w, h, CDP_GAUGE_CYLS);
}

// Keeps addresses, so the sources must stay in place while the gauge is drawn. A count of 8 binds
// six and returns src + 6; with rdout 0 the readouts keep the value pointers they had.
extern "C" const cdp_gauge_val_src* cdp_gauge_multi_bind_vals(const cdp_gauge_val_src* src, uint32_t count,
                                                              uint8_t rdout, cdp_gauge_multi* g) {
  if (!g || !src) return src;
  const uint32_t n = std::min<uint32_t>(count, CDP_GAUGE_CYLS);
  for (uint32_t j = 0; j < n; ++j) {
    g->pos[j] = &src[j].pos;
    g->reading[j] = &src[j].reading;
    if (rdout) g->rdouts[j].value = &src[j].reading;
  }
  return src + n;
}

// Changes the readouts' range alone; the bars keep the scale given at init.
extern "C" void cdp_gauge_multi_set_orgn(float min, float max, cdp_gauge_multi* g) {
  if (!g) return;
  for (cdp_gauge_rdout_rec& r : g->rdouts) r.min = min, r.max = max;
}

extern "C" uint8_t cdp_gauge_multi_lean_updt(cdp_eis_lean_st* st, cdp_gauge_multi* g) {
  if (!st || !g) return 0;
  const uint8_t result = cdp_eis_lean_assist_updt(st, 0);
  // Points into st, which must therefore outlive the drawing. Reassigned on each update, so a
  // cylinder that leaves the peaked state loses its line.
  for (uint32_t j = 0; j < CDP_GAUGE_CYLS; ++j) g->peak[j] = st->state[j] == LEAN_PEAKED ? &st->peak[j] : nullptr;
  const uint8_t style = std::min<uint8_t>(g->lbl_style, CDP_GAUGE_LBL_FIRST_LAST);
  const uint8_t lead = st->show;
  if ((result == LEAN_RICH || result == LEAN_LEAN) && lead < CDP_GAUGE_CYLS) {
    // The lead label stands alone: the numbers are cleared here and come back through number_cyls
    // on an update with another result.
    for (cdp_gauge_txt& t : g->nums) t.text[0] = 0;
    cdp_gauge_txt& t = g->nums[lead];
    cdp_gauge_copy_text(t.text, sizeof t.text, result == LEAN_RICH ? RICH_LBL[style] : LEAN_LBL[style]);
    t.size = 12.0f;
  } else {
    number_cyls(g);
  }
  // An out-of-range lead means there is none, and the former selection stays.
  if (lead < CDP_GAUGE_CYLS) g->sel = lead;
  return result;
}

extern "C" float cdp_gauge_multi_bar_h(const cdp_gauge_multi* g, float v) {
  if (!g) return 0.0f;
  // Steps are counted from the minimum, not from zero: with min 100 and quant 25, 160 is 2.4
  // steps, rounds to 2 and becomes 150.
  if (g->quant > 0.0f) v = g->min + std::round((v - g->min) / g->quant) * g->quant;
  return std::clamp(utl_interp_tbl(v, g->tbl, 2), 0.0f, g->h);
}

// Returns not taken even after drawing. Draw and update events paint everything, limits first so
// that bars cover them and peaks later so that they stay visible; other accepted events repaint
// just the title and the selected readout.
extern "C" uint32_t cdp_fld_cyl_bars_evnt(cdp_ctx* ctx, const void*, const uint32_t*, void* state, const cdp_msg* msg) {
  if (!ctx || !state || !cdp_gauge_draws_on(msg, true)) return CDP_FLD_NOT_TAKEN;
  auto* g = static_cast<cdp_gauge_multi*>(state);
  const uint16_t op = cdp_fld_msg_op(msg);
  if (op == CDP_FLD_EV_DRAW || op == CDP_FLD_EV_UPDATE) {
    if (!g->hide_lims) draw_limits(g);
    if (!g->hide_bars) draw_bars(g);
    if (!g->hide_peaks) draw_peaks(g);
    if (!g->hide_bars) draw_invalid_bars(g);
    draw_title(ctx, g);
    if (!g->hide_nums) draw_nums(ctx, g);
  } else {
    draw_title(ctx, g);
  }
  draw_sel_rdout(ctx, g);
  return CDP_FLD_NOT_TAKEN;
}
