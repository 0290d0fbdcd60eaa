// Patterned lines and arcs.
#include "cht_stroke.h"

#include <cmath>
#include <cstring>

#include "cht_bytes.h"
#include "cht_geom.h"
#include "cht_line.h"
#include "cht_mf.h"
#include "cht_walk.h"

namespace {

constexpr int32_t MAX_ELEMENTS = 6;
// A diagonal step is about 32 times the square root of 2. Ten of them add 450 to the run, and 450
// >> 5 counts as 14 pixels.
constexpr int32_t STRAIGHT = 32, DIAGONAL = 45;  // a step's length in 1/32 pixel

// A dash element: dash length, gap length, stroke width, placement and side offset.
struct Element {
  int32_t dash = 0, gap = 0, width = 0;
  uint8_t placement = 0;
  int32_t offset = 0;
};

using cht::rds32;

const cht_pattern_style* pattern(const cht_stroke* s) { return static_cast<const cht_pattern_style*>(s->style); }
bool dots(const cht_stroke* s) { return s->style->kind == cht_line_style::DOTTED; }
bool round_caps(const cht_stroke* s) { return !dots(s) && pattern(s)->end_element == 1; }
// The cap bounds the use of lengths as well: n elements take entries 0 to 2n, so 12 is the highest
// index.
int32_t element_count(const cht_stroke* s) {
  const int32_t n = pattern(s)->element_count;
  return n < MAX_ELEMENTS ? n : MAX_ELEMENTS;
}

// Records lie 20 bytes apart and are read field by field at fixed offsets. An index out of range
// yields an all-zero element, which has no width.
Element element(const cht_stroke* s, int32_t i) {
  Element e;
  if (i < 0 || i >= element_count(s)) return e;
  const uint8_t* p = pattern(s)->elements + 20 * i;
  e.dash = rds32(p), e.gap = rds32(p + 4), e.width = rds32(p + 8);
  e.placement = p[12];
  e.offset = rds32(p + 16);
  return e;
}

int32_t dot_diameter(const cht_stroke* s) { return cht_round(double(pattern(s)->values[0]) * s->k); }

int32_t rnd(double v) { return cht_round(v); }

// The element's two edge distances from the line and its side offset, in pixels.
void edges(const cht_stroke* s, int32_t e, int32_t* a, int32_t* b, int32_t* o) {
  if (dots(s)) {
    const int32_t D = dot_diameter(s);
    *a = -(D / 2), *b = D / 2, *o = 0;
    return;
  }
  const Element el = element(s, e);
  const double w = double(el.width) * s->k;
  const int32_t W = rnd(w);
  *o = rnd(double(el.offset) * s->k);
  if (el.placement == 0) {
    *a = -W, *b = 0;
  } else if (el.placement == 1 && round_caps(s)) {
    *a = -(W / 2), *b = W / 2;
  } else if (el.placement == 1) {
    // Splits a flat centred stroke so that both edge pixels count: a width of 3 runs from -1 to 1,
    // a width of 4 from -1 to 2. The 0.2 lets a width just under a whole number, such as 2.9,
    // still reach 3 pixels.
    const int32_t m = int32_t(w / 2);
    *a = -int32_t(w - m - 1 + 0.2), *b = m;
  } else {
    *a = 0, *b = W;
  }
}

// The edge offsets of element e across the current segment's direction.
void segment_offsets(cht_stroke* s, int32_t e) {
  int32_t a = 0, b = 0, o = 0;
  edges(s, e, &a, &b, &o);
  const double dx = double(s->seg[2]) - s->seg[0], dy = double(s->seg[3]) - s->seg[1];
  const double len = std::sqrt(dx * dx + dy * dy);
  const double c = len > 0 ? dx / len : 0, sn = len > 0 ? dy / len : 0;
  s->off0[0] = float(-sn * (b - o)), s->off0[1] = float(c * (b - o));
  s->off1[0] = float(-sn * (a - o)), s->off1[1] = float(c * (a - o));
  const float fx = s->off0[0] - std::trunc(s->off0[0]), fy = s->off0[1] - std::trunc(s->off0[1]);
  // Only off0 is tested, but both edges move together: off0 of (1.3, -2.4) becomes (2.3, -3.4).
  // Zero components stay, so an edge that lies on the line is not pushed off it.
  if (fx != 0 && fy != 0 && std::fabs(fx) < 0.5f && std::fabs(fy) < 0.5f) {
    // A slanting edge that would round inwards on both axes is pushed out a pixel.
    for (float* v : {&s->off0[0], &s->off1[0]})
      if (*v != 0) *v += *v > 0 ? 1.0f : -1.0f;
  }
}

// The same along the radius through (px, py).
void arc_offsets(cht_stroke* s, int32_t e, int32_t px, int32_t py) {
  int32_t a = 0, b = 0, o = 0;
  edges(s, e, &a, &b, &o);
  const double dx = double(px) - s->centre[0], dy = double(py) - s->centre[1];
  const double len = std::sqrt(dx * dx + dy * dy);
  const double c = len > 0 ? dx / len : 0, sn = len > 0 ? dy / len : 0;
  s->off0[0] = float(c * (b - o)), s->off0[1] = float(sn * (b - o));
  s->off1[0] = float(c * (a - o)), s->off1[1] = float(sn * (a - o));
}

void fill_polygon(const cht_stroke* s, const int32_t* pts, int32_t n) { cht_rend_check(cht_mf_polygon(s->parms.dc, pts, n)); }

void fill_quad(const cht_stroke* s) {
  const int32_t* q = s->quad;
  fill_polygon(s, q, 4);
}

void fill_circle(const cht_stroke* s, int32_t x, int32_t y, int32_t d) {
  // The box is 2h + 1 wide, so it stays symmetric about the pixel: diameters 4 and 5 both give h =
  // 2 and a box from x - 2 to x + 3.
  const int32_t h = d / 2;
  cht_rend_check(cht_mf_ellipse(s->parms.dc, x - h, y - h, x + h + 1, y + h + 1));
}

void set_point(int32_t* p, double x, double y, const float* off) {
  p[0] = rnd(x + off[0]);
  p[1] = rnd(y + off[1]);
}
// Quad corners: A0 0-1, A1 2-3, B1 4-5, B0 6-7.
void set_start_edge(cht_stroke* s, double x, double y) {
  set_point(s->quad, x, y, s->off0);
  set_point(s->quad + 2, x, y, s->off1);
}
// The off1 corner goes before the off0 corner, the reverse of the start edge, so that the four
// points run round the outline instead of crossing it.
void set_end_edge(cht_stroke* s, double x, double y) {
  set_point(s->quad + 6, x, y, s->off0);
  set_point(s->quad + 4, x, y, s->off1);
}

int32_t cap_diameter(const cht_stroke* s, int32_t e) { return rnd(double(element(s, e).width) * s->k); }

// A pattern event at a pixel: a dot, a dash's end or a gap's end. offsets sets the edge offsets
// of an element at the pixel.
template <typename Offsets>
void pattern_pixel(cht_stroke* s, int32_t x, int32_t y, Offsets&& offsets, bool arc) {
  // The first pixel of a fresh stroke becomes its own predecessor, so it counts as one straight
  // step.
  if (s->first) {
    s->first = 0;
    s->run = 0;
    s->last[0] = x, s->last[1] = y;
    if (arc) s->sub = 0;
  }
  // The cursor indexes lengths: an odd value means inside a dash, an even one inside a gap, with 0
  // the lead-in. Two elements run 0, 1, 2, 3, 4 and then 1, 2, 3, 4 again, so the lead-in entry is
  // used once.
  const int32_t n2 = 2 * (dots(s) ? 0 : element_count(s));
  if (dots(s)) {
    // Entry 0 leads to the first dot; from then on the cursor stays at 1, the distance between dot
    // centres.
    if ((s->run >> 5) >= s->lengths[s->cursor]) {
      fill_circle(s, x, y, dot_diameter(s));
      s->run = 0;
      if (s->cursor == 0) s->cursor = 1;
    }
  } else if ((s->run >> 5) >= s->lengths[s->cursor]) {
    if (s->cursor & 1) {
      // Cursor 1 ends the dash of element 0, cursor 3 that of element 1.
      const int32_t e = s->cursor / 2;
      offsets(e);
      set_end_edge(s, x, y);
      fill_quad(s);
      s->open = 0;
      if (round_caps(s)) fill_circle(s, x, y, cap_diameter(s, e));
    } else {
      const int32_t e = s->cursor == n2 ? 0 : s->cursor / 2;
      offsets(e);
      // This test runs one pixel after the dash before it ended. With a gap of length zero the new
      // dash therefore starts at the previous pixel, or a one-pixel hole would show.
      const bool behind = s->lengths[s->cursor] == 0;
      const int32_t sx = behind ? s->last[0] : x, sy = behind ? s->last[1] : y;
      set_start_edge(s, sx, sy);
      // The end edge starts out equal to the start edge, so quad holds no stale corners from the
      // previous dash.
      std::memcpy(s->quad + 4, s->quad + 2, 2 * sizeof(int32_t));
      std::memcpy(s->quad + 6, s->quad, 2 * sizeof(int32_t));
      s->open = 1;
      if (round_caps(s)) fill_circle(s, x, y, cap_diameter(s, e));
    }
    s->run = 0;
    if (arc) s->sub = 0;
    s->cursor = uint8_t(s->cursor == n2 ? 1 : s->cursor + 1);
  }
  if (arc && s->open && s->arc_step > 0) {
    // An arc's dash is a chain of short quads.
    for (int guard = 0; (s->run >> 5) >= (s->sub + 1) * s->arc_step && guard < 64; ++guard) {
      offsets(s->cursor / 2);
      set_end_edge(s, x, y);
      fill_quad(s);
      std::memcpy(s->quad, s->quad + 6, 2 * sizeof(int32_t));
      std::memcpy(s->quad + 2, s->quad + 4, 2 * sizeof(int32_t));
      ++s->sub;
    }
  }
  // Sharing a row or a column with the previous pixel means a straight step. The length is added
  // after the tests above, so it counts towards the next pixel.
  const int32_t step = (x == s->last[0] || y == s->last[1]) ? STRAIGHT : DIAGONAL;
  s->last[0] = x, s->last[1] = y;
  // The run saturates rather than wrap on a very long gap.
  if (s->run < INT32_MAX - DIAGONAL) s->run += step;
}

// seg keeps model coordinates while last and quad are in device pixels. The end edge is left
// untouched, because cht_stroke_segment still needs the previous segment's corners for its join.
void stroke_begin(cht_stroke* s, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  s->seg[0] = x0, s->seg[1] = y0, s->seg[2] = x1, s->seg[3] = y1;
  const double X = double(x0) * s->parms.sx, Y = double(y0) * s->parms.sy;
  s->last[0] = rnd(X), s->last[1] = rnd(Y);
  if (!dots(s)) {
    segment_offsets(s, 0);
    set_start_edge(s, X, Y);
  }
}

// Carries the pattern's position (cursor, run, open dash, quad) to the next call, while the
// caller's offsets and segment stay as they were; the drawing functions compute their own each
// time.
void write_back(cht_stroke* to, const cht_stroke& from) {
  float o0[2], o1[2];
  int32_t seg[4];
  std::memcpy(o0, to->off0, sizeof o0), std::memcpy(o1, to->off1, sizeof o1), std::memcpy(seg, to->seg, sizeof seg);
  *to = from;
  std::memcpy(to->off0, o0, sizeof o0), std::memcpy(to->off1, o1, sizeof o1), std::memcpy(to->seg, seg, sizeof seg);
}

}  // namespace

// Every caller gets the same record, so setting up a second stroke in it discards the first one's
// position in the pattern.
cht_stroke& cht_stroke_state() {
  static cht_stroke s;
  return s;
}

void cht_stroke_init(cht_stroke* s) { *s = cht_stroke{}; }

int32_t cht_stroke_setup(cht_stroke* s, const cht_draw_parms* parms, int32_t width, uint32_t colour,
                         const cht_line_style* style, float chart_scale) {
  // The kind is checked before the cast below, and a refusal here leaves the caller's record
  // untouched.
  if (!style || !parms || (style->kind != cht_line_style::PATTERN && style->kind != cht_line_style::DOTTED))
    return CHT_STY_STYLE_INDEX;
  const auto* p = static_cast<const cht_pattern_style*>(style);
  if (style->kind == cht_line_style::PATTERN && p->element_count == 0) return CHT_STY_STYLE_INDEX;
  cht_stroke_init(s);
  s->style = style;
  s->parms = *parms;
  s->width = width;
  s->colour = colour;
  s->k = style->size_to_units(parms->width_scale, chart_scale);
  // By now the record has been reset, so a refusal here has already discarded the earlier stroke.
  if (s->k == 0 || !std::isfinite(s->k)) return CHT_STY_STYLE_INDEX;
  const double k = s->k, f0 = style->first;
  if (style->kind == cht_line_style::PATTERN) {
    const int32_t n = element_count(s);
    s->lengths[0] = rnd(f0 * k);
    for (int32_t i = 0; i < n; ++i) {
      const Element e = element(s, i);
      s->lengths[2 * i + 1] = rnd(e.dash * k);
      s->lengths[2 * i + 2] = rnd(e.gap * k);
    }
    // Replaces the loop's last gap with one that includes the lead-in, since the cursor skips
    // entry 0 on repeats. With first 2, dash 6, gap 3 and k 1, the entries are 2, 6, 5.
    s->lengths[2 * n] = rnd((double(element(s, n - 1).gap) + f0) * k);
  } else {
    const double d = p->values[0], gap = p->values[1];
    // Dots are placed by their centres, hence the half diameter in the lead-in and the whole one
    // in the spacing.
    s->lengths[0] = rnd(k * (d / 2 + f0));
    s->lengths[1] = rnd(k * (gap + d));
    int32_t t = rnd(k * d);
    if (t < 1) t = 1;
    // Keeps tight dots apart: diameter 4, gap 1, first 0 and k 1 give entries 2 and 5, and as 5 -
    // 2 is not above 4, the spacing becomes 6.
    if (s->lengths[1] - s->lengths[0] <= t) {
      if (s->lengths[0] == 2 && t == 1) s->lengths[0] = 1;
      else s->lengths[1] += 1;
    }
  }
  // Pixel units: the pen's width makes widths, offsets and caps grow, not the pattern's lengths.
  if (style->unit_type == 0) s->k *= float(width);
  return 1;
}

void cht_stroke_line_fn(int32_t x, int32_t y, void* user) {
  auto* s = static_cast<cht_stroke*>(user);
  // The pixel is not passed on, as the edge offsets are the same along the whole segment.
  pattern_pixel(s, x, y, [s](int32_t e) { segment_offsets(s, e); }, false);
}

void cht_stroke_arc_fn(int32_t x, int32_t y, void* user) {
  auto* s = static_cast<cht_stroke*>(user);
  // The offsets depend on the pixel, because the radius turns along the arc.
  pattern_pixel(s, x, y, [s, x, y](int32_t e) { arc_offsets(s, e, x, y); }, true);
}

void cht_stroke_segment(int32_t x0, int32_t y0, int32_t x1, int32_t y1, cht_stroke* stroke, int32_t cont) {
  if (!stroke || !stroke->style || !stroke->parms.dc) return;
  cht_stroke c = *stroke;
  stroke_begin(&c, x0, y0, x1, y1);
  const double sx = c.parms.sx, sy = c.parms.sy;
  const int32_t X0 = rnd(x0 * sx), Y0 = rnd(y0 * sy);
  // The end is the rounded start plus the rounded length, so a segment's pixel length does not
  // depend on where it lies.
  const int32_t X1 = X0 + rnd((double(x1) - x0) * sx), Y1 = Y0 + rnd((double(y1) - y0) * sy);
  const int32_t n2 = dots(&c) ? 0 : 2 * element_count(&c);
  if (cont && c.open) {
    const int32_t e = (dots(&c) || c.cursor == n2) ? 0 : c.cursor / 2;
    segment_offsets(&c, e);
    int32_t J0[2], J1[2];
    set_point(J0, X0, Y0, c.off0);
    set_point(J1, X0, Y0, c.off1);
    // With round caps the previous segment stopped a cap diameter short. This quad, from its end
    // edge to the new start edge, covers that stretch.
    if (round_caps(&c)) fill_quad(&c);
    // Two triangles from the joint, one on each side of the line, fill the wedge between the old
    // end edge and the new direction's edge.
    const int32_t t1[6] = {X0, Y0, c.quad[4], c.quad[5], J1[0], J1[1]};
    const int32_t t0[6] = {X0, Y0, c.quad[6], c.quad[7], J0[0], J0[1]};
    fill_polygon(&c, t1, 3);
    fill_polygon(&c, t0, 3);
  }
  cht_walk_line(X0, Y0, X1, Y1, cht_stroke_line_fn, &c);
  // The dash is filled up to the segment's end, but open, cursor and run stay, so the next segment
  // can carry it on round the corner.
  if (c.open && !dots(&c)) {
    const int32_t e = c.cursor / 2;
    segment_offsets(&c, e);
    if (c.off0[0] != 0 || c.off0[1] != 0 || c.off1[0] != 0 || c.off1[1] != 0) {
      if (round_caps(&c)) {
        const int32_t d = cap_diameter(&c, e);
        const double dx = double(X1) - X0, dy = double(Y1) - Y0, len = std::sqrt(dx * dx + dy * dy);
        const double ux = len > 0 ? dx / len : 0, uy = len > 0 ? dy / len : 0;
        const int32_t EX = X1 - rnd(ux * d), EY = Y1 - rnd(uy * d);
        set_end_edge(&c, EX, EY);
        fill_quad(&c);
        fill_circle(&c, EX, EY, d);
      } else {
        set_end_edge(&c, X1, Y1);
        fill_quad(&c);
      }
    } else {
      // Both edges lie on the line itself, so a quad would have no area; a plain line is drawn
      // instead.
      cht_mf_move_to(c.parms.dc, c.quad[2], c.quad[3]);
      cht_rend_check(cht_mf_line_to(c.parms.dc, X1, Y1));
    }
  }
  write_back(stroke, c);
}

void cht_stroke_arc(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t xs, int32_t ys, int32_t xe, int32_t ye,
                    cht_stroke* stroke) {
  if (!stroke || !stroke->style || !stroke->parms.dc) return;
  cht_stroke c = *stroke;
  const double sx = c.parms.sx, sy = c.parms.sy;
  // The box is rebuilt from a rounded centre and radii, which keeps it symmetric: 10 to 30 at
  // scale 0.5 gives centre 10, radius 5 and a box from 5 to 15.
  const int32_t cx = rnd(double((int64_t(x0) + x1) / 2) * sx), cy = rnd(double((int64_t(y0) + y1) / 2) * sy);
  const int32_t rx = rnd(double((int64_t(x1) - x0) / 2) * sx), ry = rnd(double((int64_t(y1) - y0) / 2) * sy);
  const int32_t bx0 = cx - rx, by0 = cy - ry, bx1 = cx + rx, by1 = cy + ry;
  // The start and end points are measured from the box's corner, so they follow its rounding.
  const int32_t S[2] = {bx0 + rnd((double(xs) - x0) * sx), by0 + rnd((double(ys) - y0) * sy)};
  const int32_t E[2] = {bx0 + rnd((double(xe) - x0) * sx), by0 + rnd((double(ye) - y0) * sy)};
  // The arc's start: quads of a twenty-fifth of the box's width, offsets along the first radius.
  c.sub = 0;
  c.centre[0] = rnd((double(x0) + x1) * sx * 0.5), c.centre[1] = rnd((double(y0) + y1) * sy * 0.5);
  c.arc_step = rnd(std::fabs(double(x1) - x0) * sx * 0.04);
  // Without this floor a small box would give a step of 0, and pattern_pixel would skip the chain
  // of short quads.
  if (c.arc_step < 1) c.arc_step = 1;
  if (!dots(&c)) arc_offsets(&c, 0, rnd(x0 * sx), rnd(y0 * sy));
  cht_walk_arc(cht_arc_walk{bx0, by0, bx1, by1, S[0], S[1], E[0], E[1], cht_stroke_arc_fn, &c});
  if (c.open && !dots(&c)) {
    const int32_t dx = E[0] - c.centre[0], dy = E[1] - c.centre[1];
    // Each half-axis belongs to one quadrant: straight up (negative y) is 1, left is 2, down is 3
    // and right is 4.
    const int32_t q = (dx >= 0 && dy < 0) ? 1 : (dx < 0 && dy <= 0) ? 2 : (dx <= 0 && dy > 0) ? 3 : 4;
    const cht_xy P = cht_ellipse_point(c.centre[0], c.centre[1], rx, ry, E[0], E[1], q);
    const int32_t e = c.cursor / 2;
    // Fills what is left of an open dash after its last short quad, with offsets taken at the
    // arc's end point.
    arc_offsets(&c, e, P.x, P.y);
    set_end_edge(&c, P.x, P.y);
    fill_quad(&c);
    if (round_caps(&c)) fill_circle(&c, P.x, P.y, cap_diameter(&c, e));
  }
  write_back(stroke, c);
}
