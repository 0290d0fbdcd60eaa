// The multi-bar graph (type 0x2b): G groups of L segmented bars with limit lines and colours, a
// highlighted bar per position, peak marks, group numbers and crosses over invalid bars.
#include "cdp_utl_gauge_cyl.h"

#include <cmath>
#include <cstring>

#include "cdp_fld_pal.h"
#include "cdp_mem.h"
#include "cdp_utl_gauge.h"

namespace {

// Draws a grid of segmented bars from the handler's open, draw and update messages. Open allocates
// the value array in the record, and draw paints nothing until that array exists. Each draw
// derives the bar width from the descriptor and record, puts the geometry in a graph, then paints
// background, limit lines and bars in that order, so bars cover the lines. Numbers and crosses
// follow once the canvas state kept for the fills has gone out of scope.
constexpr uint32_t CYAN = 6, YELLOW = 11, RED = 8, BLACK = 1;
constexpr uint32_t FLD_TXT = 0x54;

struct graph {
  int32_t x, y, bw, yb, height;  // height: (s + 1) N - 1
};

// Each bar takes its width plus a 2-pixel gap, and each group adds 3 more. With 2 bars of 14
// pixels, groups start 2 * 14 + 4 + 3 = 35 pixels apart.
int32_t group_x(const graph& g, const cdp_utl_gauge_cyl_rec* r, int32_t i) {
  return g.x + i * (r->bars * g.bw + 2 * r->bars + 3);
}
int32_t bar_x(const graph& g, const cdp_utl_gauge_cyl_rec* r, int32_t i, int32_t j) {
  return group_x(g, r, i) + j * (g.bw + 2);
}

int32_t font_h(uint32_t code) {
  const cdp_fld_font_slot* f = cdp_fld_get_font(code);
  return f && f->font2 ? cdp_fld_fnt_cell_h(f->font2) : 0;
}

void fill(GFX_ctx* c, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
  if (w <= 0 || h <= 0) return;
  cdp_fld_set_fill(c, cdp_fld_pal(colour), cdp_fld_pal(colour));
  GFX_fill_rect(c, int16_t(x), int16_t(y), int16_t(w), int16_t(h));
}

// A limit at min falls on row yb and one at max on the graph's top row. The finite check keeps a
// NaN or infinite limit from being converted to an integer.
void limit_line(GFX_ctx* c, const cdp_utl_gauge_cyl_desc* d, const cdp_utl_gauge_cyl_rec* r, const graph& g, float lim,
                uint32_t colour) {
  const float f = (lim - r->min) / (r->max - r->min);
  if (!std::isfinite(f)) return;
  const int32_t row = static_cast<int32_t>(std::trunc(float(g.yb) - f * float(g.height)));
  fill(c, g.x, row, d->w + 1, 1, colour);
}

// Order decides the colour: a value over a limit hides the highlight, and warning is tested before
// caution. A value equal to a limit does not exceed it.
uint32_t bar_colour(const cdp_utl_gauge_cyl_desc* d, const cdp_utl_gauge_cyl_rec* r, int32_t i, int32_t j, float v) {
  const bool limits = d->flags & CDP_CYL_LIMITS;
  const bool selected = r->selected && r->selected[j] == i;
  if (limits && v > r->warn) return RED;
  if (limits && v > r->caut) return YELLOW;
  if (selected) return CYAN;
  return d->code & 31;
}

void draw_bar(GFX_ctx* c, const cdp_utl_gauge_cyl_desc* d, const cdp_utl_gauge_cyl_rec* r, const graph& g, int32_t i,
              int32_t j) {
  const int32_t at = r->groups * j + i;
  const float v = r->values[at];
  const int32_t segs = cdp_utl_gauge_cyl_segs(d, r, v);
  const int32_t bx = bar_x(g, r, i, j), s = d->seg_h;
  const uint32_t colour = bar_colour(d, r, i, j, v);
  // Segments stack upwards with one empty row between them. With seg_h 4 and 10 segments yb is y +
  // 49, so segment 0 starts at y + 45 and segment 9 at y itself.
  for (int32_t k = 0; k < segs; ++k) fill(c, bx, g.yb - s - k * (s + 1), g.bw, s, colour);
  // Peaks are indexed like the values, within the graph's arrays.
  if (!(d->flags & CDP_CYL_PEAKS) || !r->peak || !r->peak_valid || !r->peak_valid[at] || r->max == r->min) return;
  const float p = r->peak[at];
  if (!std::isfinite(p)) return;
  // Rounded down, so that a peak below the first segment's half marks nothing.
  int32_t k = static_cast<int32_t>(std::floor((p - r->min) / (r->max - r->min) * float(d->segs) + 0.5f - 1.0f));
  if (k > d->segs - 1) k = d->segs - 1;
  if (k >= 0) fill(c, bx, g.yb - s - k * (s + 1), g.bw, s, BLACK);
}

void draw_numbers(cdp_ctx* ctx, const cdp_utl_gauge_cyl_desc* d, const cdp_utl_gauge_cyl_rec* r, const graph& g) {
  // The label is a single digit, so groups past the ninth get none.
  for (int32_t i = 0; i < r->groups && i < 9; ++i) {
    char text[2] = {char('1' + i), '\0'};
    uint32_t code = d->code;
    // With several bars per group the highlight belongs to a bar, so the number changes colour
    // only when the group has one bar.
    if (r->bars == 1 && r->selected && r->selected[0] == i) code = (code & ~31u) | CYAN;
    const cdp_fld_txt_desc td = {FLD_TXT, code, 0, 1, 0, 0, 0};
    const int32_t cx = group_x(g, r, i) + (r->bars * (g.bw + 2) - 2) / 2;
    const int32_t row = g.y + d->segs * (d->seg_h + 1) + font_h(d->code) + 2;
    const uint32_t pos = uint32_t(uint16_t(cx)) | uint32_t(uint16_t(row)) << 16;
    cdp_msg m = {};
    m.op = CDP_FLD_EV_DRAW;
    cdp_fld_txt_evnt(ctx, &td, &pos, text, &m);
  }
}

void draw(cdp_ctx* ctx, const cdp_utl_gauge_cyl_desc* d, int16_t x, int16_t y, const cdp_utl_gauge_cyl_rec* r) {
  const int32_t bw = cdp_utl_gauge_cyl_bar_w(d, r);
  // No groups, no bars, or bars narrower than a pixel: nothing to draw.
  if (bw < 1 || !r->valid || !r->values || d->segs == 0) return;
  graph g = {x, y, bw, y + (d->seg_h + 1) * d->segs - 1, (d->seg_h + 1) * d->segs - 1};
  GFX_ctx* c = &ctx->cnvs;
  {
    cdp_fld_cnvs_keep keep(c);
    // The background reaches down to the row where draw_numbers places its text, so the two height
    // formulas must change together.
    const int32_t fh = (d->flags & CDP_CYL_NUMBERS) ? (d->seg_h + 1) * d->segs + font_h(d->code) + 2 : g.height;
    fill(c, x, y, d->w, fh, (d->code >> 5) & 31);
    const bool span = r->max != r->min;
    if ((d->flags & CDP_CYL_LIMITS) && span) {
      limit_line(c, d, r, g, r->caut, YELLOW);
      limit_line(c, d, r, g, r->warn, RED);
    }
    for (int32_t i = 0; i < r->groups; ++i)
      for (int32_t j = 0; j < r->bars; ++j)
        if (r->valid[r->groups * j + i]) draw_bar(c, d, r, g, i, j);
  }
  if (d->flags & CDP_CYL_NUMBERS) draw_numbers(ctx, d, r, g);
  if (d->flags & CDP_CYL_CROSSES)
    for (int32_t i = 0; i < r->groups; ++i)
      for (int32_t j = 0; j < r->bars; ++j)
        if (!r->valid[r->groups * j + i]) {
          const int32_t bx = bar_x(g, r, i, j);
          cdp_fld_draw_fail_x_2d(ctx, int16_t(bx), y, int16_t(bx + bw), int16_t(y + g.height));
        }
}

// The init array, when given, must hold groups * bars floats. If the allocation fails, values
// keeps what it had, and draw paints nothing when that is null.
void open(cdp_ctx* ctx, cdp_utl_gauge_cyl_rec* r) {
  const uint32_t n = uint32_t(r->groups) * r->bars;
  if (n == 0) return;
  auto* v = static_cast<float*>(cdp_mem_alloc(ctx, n * sizeof(float)));
  if (!v) return;
  if (r->init) memcpy(v, r->init, n * sizeof(float));
  else memset(v, 0, n * sizeof(float));
  r->values = v;
}

}  // namespace

extern "C" int32_t cdp_utl_gauge_cyl_bar_w(const cdp_utl_gauge_cyl_desc* d, const cdp_utl_gauge_cyl_rec* r) {
  const int32_t G = r->groups, L = r->bars;
  if (G == 0 || L == 0) return 0;
  // The gaps after the last bar and group are not needed, hence the + 5. A width of 100 with 3
  // groups of 2 bars gives (100 - 21 + 5) / 6 = 14.
  return (d->w - (2 * L + 3) * G + 5) / (G * L);
}

extern "C" int32_t cdp_utl_gauge_cyl_segs(const cdp_utl_gauge_cyl_desc* d, const cdp_utl_gauge_cyl_rec* r, float v) {
  if (r->max == r->min || !std::isfinite(v)) return 0;
  if (v > r->max) v = r->max;
  // Adding 0.5 before truncating rounds to the nearest segment: with 10 segments over 0 to 100, 44
  // lights 4 and 45 lights 5. Values below min end at 0.
  const int32_t n = static_cast<int32_t>(std::trunc((v - r->min) / (r->max - r->min) * float(d->segs) + 0.5f));
  return n < 0 ? 0 : n > d->segs ? d->segs : n;
}

extern "C" uint32_t cdp_utl_gauge_cyl_hndlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                            const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !state || !msg) return CDP_FLD_NOT_TAKEN;
  cdp_utl_gauge_cyl_desc d;
  memcpy(&d, desc, sizeof d);
  auto* r = static_cast<cdp_utl_gauge_cyl_rec*>(state);
  const uint16_t op = cdp_fld_msg_op(msg);
  if (op == CDP_FLD_EV_OPEN) open(ctx, r);
  else if (op == CDP_FLD_EV_DRAW || op == CDP_FLD_EV_UPDATE) draw(ctx, &d, cdp_fld_pos_x(pos), cdp_fld_pos_y(pos), r);
  return CDP_FLD_NOT_TAKEN;
}
