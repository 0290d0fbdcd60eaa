// Symbol lines.
#include "cht_symline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cht_extent.h"
#include "cht_geom.h"
#include "cht_line.h"
#include "cht_mf.h"
#include "cht_walk.h"

namespace {

// Draws a pen with a symbol style as a row of symbols, or one symbol, along a segment or arc.
// Setup resolves the style, builds the scaled symbol and turns the style's first distance and
// spacing into 1/32 pixel; it must succeed before a segment or arc is drawn. The walkers then call
// back per pixel, and the placer adds up distance and places a symbol whenever the next mark is
// reached. The transformed page belongs to the style, so placers of one style share it and cannot
// be interleaved.
constexpr int32_t STYLE_INDEX = -28;
constexpr uint16_t DRAW_ALL = 0x100;
// Walk distances in 1/32 pixel: a diagonal step is 32 x 1.414 = 45.25, kept as 45 so that the sum
// stays in integers.
constexpr int32_t STRAIGHT = 32, DIAGONAL = 45;

// Set while a symbol is drawn: a symbol page's own symbol lines would place without end.
bool placing = false;

// Without a chart the scale passed is 0, which makes the factor 0 and lets prepare refuse the
// placer.
float size_factor(const cht_symbol_placer* p) {
  return p->style->size_to_units(p->parms.width_scale, p->chart ? p->chart->scale : 0.0f);
}

// Moves by the difference from the translation already applied: from (10, 5) to (14, 5) is a move
// of (4, 0). Any other move of the symbol must keep moved in step.
void move_symbol(cht_symbol_placer* p, int32_t x, int32_t y) {
  p->symbol->move(x - p->moved[0], y - p->moved[1]);
  p->moved[0] = x, p->moved[1] = y;
}

void orient(cht_symbol_placer* p, int32_t x, int32_t y) {
  if (p->arcs) cht_symbol_orient_arc(p, x, y);
  else cht_symbol_orient_line(p, x, y);
}

// Turns the symbol to (c, s), or only moves it back to the origin when it already points so.
void turn_to(cht_symbol_placer* p, float c, float s) {
  if (c == p->cos && s == p->sin) {
    p->symbol->move(-p->moved[0], -p->moved[1]);
  } else {
    // Rebuilding from the template before each turn keeps rounding from piling up over many turns.
    // Prepare resets cos and sin to 1 and 0, so the new direction is stored after it.
    cht_symbol_placer_prepare(p);
    p->cos = c, p->sin = s;
    p->symbol->rotate(0, 0, c, s, 0);
  }
  p->moved[0] = p->moved[1] = 0;
  p->oriented = 1;
}

cht_box symbol_extent(cht_symbol_placer* p) { return cht_obj_extent(p->symbol); }

// The band ahead of the symbol at (x, y) to the segment's end, on the side its anchor gives.
cht_box band_box(cht_symbol_placer* p, int32_t x, int32_t y) {
  // Measured on the untouched template, so the height is that of the symbol before scaling and
  // turning.
  const cht_box t = cht_obj_extent(p->style->symbol);
  const int32_t h = t.y2 - t.y1;
  const int32_t ex = p->seg[2], ey = p->seg[3];
  const int32_t anchor = p->style->anchor & 0x0F;
  cht_xy P1{x, y}, P2{ex, ey};
  // Low nibble 0 hangs the symbol from its top, so the band lies towards larger y. For a line (10,
  // 20) to (50, 20) and h = 8 the corners reach y = 28; a middle anchor gives 24 and 16, one on
  // each side.
  if (anchor == 0) P1.y += h, P2.y += h;
  else if (anchor == 2) P1.y -= h, P2.y -= h;
  else P1.y += h / 2, P2.y -= h / 2;
  cht_rotate_about(cht_xy{x, y}, &P1, p->cos, p->sin);
  cht_rotate_about(cht_xy{ex, ey}, &P2, p->cos, p->sin);
  const cht_xy four[4] = {{x, y}, {ex, ey}, P1, P2};
  return cht_box_of_points(four);
}

void place(cht_symbol_placer* p, int32_t x, int32_t y) {
  p->at[0] = x, p->at[1] = y;
  move_symbol(p, x, y);
  const cht_box box = (p->style->flag & 0x08) && !p->arcs ? band_box(p, x, y) : symbol_extent(p);
  cht_symbol_draw_at(p, box);
}

void pixel(cht_symbol_placer* p, int32_t x, int32_t y) {
  if (p->first) {
    p->run = 0;
    p->first = 0;
    p->at[0] = p->last[0] = x, p->at[1] = p->last[1] = y;
    if (!p->arcs) orient(p, x, y);
  }
  // The first pixel counts as a straight step, since last was just set to it. With next = 320 the
  // first symbol falls on the tenth pixel of a horizontal line.
  p->run += (x == p->last[0] || y == p->last[1]) ? STRAIGHT : DIAGONAL;
  if (p->run >= p->next) {
    // An arc's direction changes with the pixel, so it is turned at each symbol; a line is turned
    // once, at the first pixel.
    if (p->arcs) orient(p, x, y);
    place(p, x, y);
    // The mark advances from its own value and run is not reset, so overshoot does not add up. At
    // most one symbol is placed per pixel, even with a step of 0.
    p->next += p->step;
  }
  p->last[0] = x, p->last[1] = y;
}

// One symbol at the start or end when the style asks for it; true when it does.
bool single(cht_symbol_placer* p, int32_t sx, int32_t sy, int32_t ex, int32_t ey) {
  const uint8_t where = p->style->placement;
  if (where != 1 && where != 2) return false;
  // Still true on earlier segments: the caller then skips the walk, and no symbols appear there.
  if (!p->last_segment) return true;
  const int32_t x = where == 1 ? sx : ex, y = where == 1 ? sy : ey;
  orient(p, x, y);
  place(p, x, y);
  return true;
}

bool plain_pen(cht_symbol_placer* p) {
  const float cs = p->chart ? p->chart->scale : 0.0f;
  // Rounded to the nearest pixel and kept within 1 to 32767: width scale 2, line width 30 and
  // chart scale 20 give 3. A chart scale of 0 gives 1.
  const double w = cs != 0 ? std::trunc(double(p->parms.width_scale) * p->style->line_width / cs + 0.5) : 1;
  return cht_select_tools(cht_pen{p->colour, int32_t(std::clamp(w, 1.0, 32767.0)), 0, 0}, nullptr);
}

int32_t isqrt_round(int64_t v) { return int32_t(std::llround(std::sqrt(double(v)))); }

}  // namespace

int32_t cht_symbol_placer_setup(cht_symbol_placer* p, cht_chart* chart, const cht_draw_parms* parms,
                                const cht_pen& pen) {
  if (!chart || !parms || placing) return STYLE_INDEX;
  const cht_line_style* s = cht_style_lookup(cht_ctx().styles, pen.style);
  if (!s || s->kind != cht_line_style::SYMBOL) return STYLE_INDEX;
  // The variant is chosen by the caller before setup and has to survive the reset below.
  const uint8_t arcs = p->arcs;
  *p = cht_symbol_placer{};
  p->arcs = arcs;
  p->style = static_cast<const cht_symbol_style*>(s);
  p->chart = chart;
  p->parms = *parms;
  p->colour = pen.colour;
  if (p->style->flag & 0x08) p->parms.flags = uint16_t(p->parms.flags & ~DRAW_ALL);
  const int32_t r = cht_symbol_placer_prepare(p);
  if (r != 1) return r;
  const double k = size_factor(p);
  // With k = 0.5 and first = 10 this is 160, or five pixels. A negative distance becomes 0, which
  // puts a symbol on the first pixel.
  p->next = uint32_t(std::clamp(std::trunc(k * p->style->first * 32 + 0.5), 0.0, 4294967295.0));
  p->step = uint32_t(std::clamp(std::trunc(k * p->style->spacing * 32 + 0.5), 0.0, 4294967295.0));
  return 1;
}

int32_t cht_symbol_placer_prepare(cht_symbol_placer* p) {
  const cht_symbol_style* st = p->style;
  if (!st || !st->symbol || !st->prepared) return STYLE_INDEX;
  p->symbol = st->prepared;
  if (cht_chart_assign_state(p->symbol, st->symbol) != 1) return STYLE_INDEX;
  const float k = size_factor(p);
  if (k == 0 || !std::isfinite(k)) return STYLE_INDEX;
  // The cast is needed because the chart's own scale member hides the base class's scale method.
  static_cast<cht_obj*>(p->symbol)->scale(k, k);
  const uint8_t c = p->colour;
  p->symbol->set_pen(&c, nullptr, nullptr);
  p->symbol->set_brush(&c, nullptr, nullptr);
  cht_text_attrs a;
  a.colour = &c;
  p->symbol->set_text_attrs(a);
  p->cos = 1.0f, p->sin = 0.0f;
  p->moved[0] = p->moved[1] = 0;
  return 1;
}

void cht_symbol_orient_line(cht_symbol_placer* p, int32_t, int32_t) {
  // Taken from the chart units, not the rounded device points, so short segments keep their true
  // direction: (0, 0) to (30, 40) gives (0.6, 0.8).
  const float dx = float(p->seg_units[2]) - float(p->seg_units[0]), dy = float(p->seg_units[3]) - float(p->seg_units[1]);
  const float len = std::sqrt(dx * dx + dy * dy);
  turn_to(p, len > 0 ? dx / len : 0.0f, len > 0 ? dy / len : 0.0f);
}

// Turns the symbol at right angles to the ray from the box's centre: a point straight to the right
// gives (0, -1), up the screen. The box must be set first.
void cht_symbol_orient_arc(cht_symbol_placer* p, int32_t x, int32_t y) {
  const int32_t cx = int32_t((int64_t(p->box[0]) + p->box[2]) / 2), cy = int32_t((int64_t(p->box[1]) + p->box[3]) / 2);
  const float dx = float(x - cx), dy = float(y - cy), len = std::sqrt(dx * dx + dy * dy);
  // The tangent of the counter-clockwise walk.
  turn_to(p, len > 0 ? dy / len : 0.0f, len > 0 ? -dx / len : 0.0f);
}

void cht_symbol_line_fn(int32_t x, int32_t y, void* p) { pixel(static_cast<cht_symbol_placer*>(p), x, y); }
void cht_symbol_arc_fn(int32_t x, int32_t y, void* p) { pixel(static_cast<cht_symbol_placer*>(p), x, y); }

void cht_symbol_draw_at(cht_symbol_placer* p, const cht_box& box) {
  cht_draw_parms d;
  d.dc = p->parms.dc;
  // The symbol is already in device pixels after prepare and the move, so it is drawn one to one.
  d.sx = d.sy = 1.0f;
  d.width_scale = p->parms.width_scale;
  d.flags = uint16_t(p->parms.flags & 0x03);
  d.box = box;
  d.ox = p->parms.ox, d.oy = p->parms.oy;
  placing = true;
  // The qualified call runs the group's drawing directly, bypassing any override in the chart
  // class.
  p->symbol->cht_group::draw(&d);
  placing = false;
}

void cht_symbol_line_segment(int32_t x0, int32_t y0, int32_t x1, int32_t y1, cht_symbol_placer* p) {
  if (!p || !p->symbol) return;
  const double sx = p->parms.sx, sy = p->parms.sy;
  const int32_t X0 = cht_round(x0 * sx), Y0 = cht_round(y0 * sy), X1 = cht_round(x1 * sx), Y1 = cht_round(y1 * sy);
  const int32_t dev[4] = {X0, Y0, X1, Y1}, units[4] = {x0, y0, x1, y1};
  // Both forms are stored before any symbol is placed: orientation reads the units, the band box
  // the device points.
  for (int i = 0; i < 4; ++i) p->seg[i] = dev[i], p->seg_units[i] = units[i];
  p->oriented = 1;
  if (!single(p, X0, Y0, X1, Y1)) cht_walk_line(X0, Y0, X1, Y1, cht_symbol_line_fn, p);
  if ((p->style->flag & 0x01) && plain_pen(p)) {
    cht_mf_move_to(p->parms.dc, X0, Y0);
    cht_rend_check(cht_mf_line_to(p->parms.dc, X1, Y1));
  }
}

void cht_symbol_arc(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t xs, int32_t ys, int32_t xe, int32_t ye,
                    cht_symbol_placer* p) {
  if (!p || !p->symbol) return;
  const double sx = p->parms.sx, sy = p->parms.sy;
  // Centre and radii are halved in whole chart units before scaling, so the box is symmetric about
  // the centre: 0 to 101 at scale 1 gives centre 50, radius 50 and a box from 0 to 100.
  const int32_t cx = cht_round(double((int64_t(x0) + x1) / 2) * sx), cy = cht_round(double((int64_t(y0) + y1) / 2) * sy);
  const int32_t rx = cht_round(double((int64_t(x1) - x0) / 2) * sx), ry = cht_round(double((int64_t(y1) - y0) / 2) * sy);
  p->box[0] = cx - rx, p->box[1] = cy - ry, p->box[2] = cx + rx, p->box[3] = cy + ry;
  const int32_t S[2] = {p->box[0] + cht_round((double(xs) - x0) * sx), p->box[1] + cht_round((double(ys) - y0) * sy)};
  const int32_t E[2] = {p->box[0] + cht_round((double(xe) - x0) * sx), p->box[1] + cht_round((double(ye) - y0) * sy)};
  p->last[0] = S[0], p->last[1] = S[1];
  p->oriented = 1;
  if (!single(p, S[0], S[1], E[0], E[1]))
    cht_walk_arc(cht_arc_walk{p->box[0], p->box[1], p->box[2], p->box[3], S[0], S[1], E[0], E[1], cht_symbol_arc_fn, p});
  if (!(p->style->flag & 0x01) || !plain_pen(p)) return;
  cht_mf_dc* dc = p->parms.dc;
  int32_t s[2] = {cht_round(xs * sx), cht_round(ys * sy)}, e[2] = {cht_round(xe * sx), cht_round(ye * sy)};
  const bool at_centre = (s[0] == cx && s[1] == cy) || (e[0] == cx && e[1] == cy);
  // A box of at most two pixels, or an end on the centre, which has no direction, is drawn as a
  // whole unfilled ellipse with a one-pixel pen.
  if ((p->box[2] - p->box[0] <= 2 && p->box[3] - p->box[1] <= 2) || at_centre) {
    cht_brush hollow;
    hollow.colour = 0;
    hollow.style = 1;
    if (cht_select_tools(cht_pen{p->colour, 1, 0, 0}, &hollow))
      cht_rend_check(cht_mf_ellipse(dc, p->box[0], p->box[1], p->box[2], p->box[3]));
    return;
  }
  // An end beside the centre on a diagonal gives no usable direction: it is pushed out along its ray.
  for (int32_t* q : {s, e}) {
    const int32_t dx = q[0] - cx, dy = q[1] - cy;
    if (std::abs(dx) != 1 || std::abs(dy) != 1) continue;
    const int32_t width = p->box[2] - p->box[0];
    // The root of 2 rounds to 1, so the end moves out by the full box width: (1, -1) with width 40
    // becomes (40, -40) from the centre.
    const int32_t nx = dx * width / isqrt_round(int64_t(dx) * dx + int64_t(dy) * dy);
    const int32_t ny = int32_t(std::llround(std::fabs(double(nx) * dy / std::abs(dx)))) * (dy < 0 ? -1 : 1);
    q[0] = cx + nx, q[1] = cy + ny;
  }
  cht_rend_check(cht_mf_arc(dc, p->box[0], p->box[1], p->box[2] + 1, p->box[3] + 1, s[0], s[1], e[0], e[1]));
}

void cht_draw_symbol_arc(cht_chart* chart, const cht_draw_parms* parms, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         int32_t sx, int32_t sy, int32_t ex, int32_t ey, const cht_pen& pen) {
  cht_symbol_placer placer;
  placer.arcs = 1;
  if (cht_rend_check(cht_symbol_placer_setup(&placer, chart, parms, pen))) {
    // An arc is its own last segment; without this a start or end symbol would not be drawn.
    placer.last_segment = 1;
    cht_symbol_arc(x1, y1, x2, y2, sx, sy, ex, ey, &placer);
  }
  // Done even when setup fails, so that the next line does not take up a dash pattern from before
  // the arc.
  cht_stroke_cont_invalidate();
}
