// Object extents. A model box is computed once per object in chart units (pen widths widen
// stroked shapes, pattern and symbol line styles widen them further, a text's box follows its
// alignment and angle) and cached under the object's cached flag; moving, turning or changing
// an object drops it.
#include "cht_extent.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "cht_ctx.h"
#include "cht_flatten.h"

namespace {

// Bit 0x08 of a multi-ring polygon: no ring intersects or subtracts.
constexpr uint16_t kAdditive = 0x08;

int32_t half(int32_t v) { return v / 2; }

// Box arithmetic saturates at the 32-bit range: pen widths and style sizes come from chart data.
int32_t sat(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
int32_t trunc_sat(float v) {
  if (std::isnan(v)) return 0;
  return sat(int64_t(std::clamp(v, -2147483648.0f, 2147483648.0f)));
}

cht_box grown(const cht_box& b, int64_t d) { return {sat(b.x1 - d), sat(b.y1 - d), sat(b.x2 + d), sat(b.y2 + d)}; }
// Lower sides moved by lo, upper sides by hi.
cht_box widened(const cht_box& b, int64_t lo, int64_t hi) {
  return {sat(b.x1 - lo), sat(b.y1 - lo), sat(b.x2 + hi), sat(b.y2 + hi)};
}

cht_box normalised(cht_box b) {
  cht_box_normalise(&b);
  return b;
}

cht_box box_of_two(const cht_xy& a, const cht_xy& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

float chart_scale_of(const cht_obj* o) {
  const cht_chart* c = o->get_chart();
  return c ? c->scale : 1.0f;
}

// ---- line-style growth

// The reach of a pattern style's strokes above (p) and below (n) the line, at size factor z.
void pattern_reach(const cht_pattern_style* st, float z, int32_t* p, int32_t* n) {
  *p = *n = 0;
  for (int e = 0; e < std::min<int>(st->element_count, 6); ++e) {
    const uint8_t* el = &st->elements[e * 20];
    int32_t w, o;
    std::memcpy(&w, el + 8, 4);
    std::memcpy(&o, el + 16, 4);
    const uint8_t placement = el[12];
    const int64_t W = cht_round(double(float(w) * z)), O = cht_round(double(float(o) * z));
    int64_t above = 0, below = 0;
    if (placement == 0) below = W + O;
    else if (placement == 1) above = W / 2 - O, below = W / 2 + O;
    else above = W - O;
    *p = std::max(*p, sat(above)), *n = std::max(*n, sat(below));
  }
}

cht_box symbol_template_box(const cht_symbol_style* st);

// Half the larger side of the symbol template scaled by z.
int32_t symbol_reach(const cht_symbol_style* st, float z) {
  const cht_box t = symbol_template_box(st);
  const int64_t dx = trunc_sat((z - 1.0f) * float(int64_t(t.x2) - t.x1) * 0.5f);
  const int64_t dy = trunc_sat((z - 1.0f) * float(int64_t(t.y2) - t.y1) * 0.5f);
  return sat(std::max(int64_t(t.y2) - t.y1 + 2 * dy, int64_t(t.x2) - t.x1 + 2 * dx) / 2);
}

// The template box scaled by z, each value rounded.
cht_box scaled_template(const cht_symbol_style* st, float z) {
  const cht_box t = symbol_template_box(st);
  return {cht_round(double(float(t.x1) * z)), cht_round(double(float(t.y1) * z)), cht_round(double(float(t.x2) * z)),
          cht_round(double(float(t.y2) * z))};
}

// The box of the template box placed at p and turned about p by (c, s).
cht_box turned_template_at(const cht_box& t, const cht_xy& p, double c, double s) {
  cht_xy corners[4] = {{sat(int64_t(p.x) + t.x1), sat(int64_t(p.y) + t.y1)},
                       {sat(int64_t(p.x) + t.x2), sat(int64_t(p.y) + t.y2)},
                       {sat(int64_t(p.x) + t.x2), sat(int64_t(p.y) + t.y1)},
                       {sat(int64_t(p.x) + t.x1), sat(int64_t(p.y) + t.y2)}};
  for (cht_xy& k : corners) cht_rotate_about(p, &k, c, s);
  return cht_box_of_points(corners);
}

// The box of the stroke across p, from p.y + above to p.y - below, turned about p by (c, s).
cht_box turned_stroke_at(const cht_xy& p, int32_t above, int32_t below, double c, double s) {
  cht_xy a{p.x, sat(int64_t(p.y) + above)}, b{p.x, sat(int64_t(p.y) - below)};
  cht_rotate_about(p, &a, c, s);
  cht_rotate_about(p, &b, c, s);
  return box_of_two(a, b);
}

// The pen's line style when it is one that widens boxes (index above 5, entry present).
const cht_line_style* growing_style(const cht_pen& pen) {
  if (pen.style <= 5) return nullptr;
  return cht_style_lookup(cht_ctx().styles, pen.style);
}

// Growth of ellipse and arc boxes by their line style.
cht_box style_grown(const cht_obj* o, const cht_pen& pen, cht_box b) {
  const cht_line_style* st = growing_style(pen);
  if (!st) return b;
  const float z = st->size_to_units(1.0f, chart_scale_of(o));
  if (st->kind == cht_line_style::SYMBOL) {
    const int32_t f = symbol_reach(static_cast<const cht_symbol_style*>(st), z);
    return grown(b, f);
  }
  if (st->kind == cht_line_style::PATTERN) {
    int32_t p, n;
    pattern_reach(static_cast<const cht_pattern_style*>(st), z, &p, &n);
    if (p - n > 0 && p > 0) return grown(b, p / 2);
  }
  return b;
}

// ---- model boxes

cht_box ellipse_box(const cht_ellipse* e) {
  const int32_t w = half(e->pen.width);
  const cht_box& r = e->box;
  cht_box b = e->pen.width % 2 != 0 ? widened(r, w, w) : widened(r, int64_t(w) - 1, w);
  cht_box_normalise(&b);
  return style_grown(e, e->pen, b);
}

// Quadrant of p about c: 1 upper right, 2 upper left, 3 lower left, 4 lower right (and c).
int32_t quadrant_of(const cht_xy& p, const cht_xy& c) {
  if (p.x >= c.x && p.y < c.y) return 1;
  if (p.x < c.x && p.y <= c.y) return 2;
  if ((p.x < c.x && p.y > c.y) || (p.x == c.x && p.y > c.y)) return 3;
  return 4;
}

struct arc_frame {
  cht_xy c;
  int32_t rx, ry;
  cht_xy top() const { return {c.x, c.y - ry}; }
  cht_xy left() const { return {c.x - rx, c.y}; }
  cht_xy bottom() const { return {c.x, c.y + ry}; }
  cht_xy right() const { return {c.x + rx, c.y}; }
  // The axis point where the counter-clockwise arc leaves, or enters, quadrant q.
  cht_xy leaving(int32_t q) const { return q == 1 ? top() : q == 2 ? left() : q == 3 ? bottom() : right(); }
  cht_xy entering(int32_t q) const { return q == 1 ? right() : q == 2 ? top() : q == 3 ? left() : bottom(); }
};

bool ahead_in_quadrant(int32_t q, const cht_xy& s, const cht_xy& e) {
  switch (q) {
    case 1: return e.x <= s.x && e.y <= s.y;
    case 2: return e.x <= s.x && e.y >= s.y;
    case 3: return e.x >= s.x && e.y >= s.y;
    default: return e.x >= s.x && e.y <= s.y;
  }
}

// The box of the arc from s to e counter-clockwise, by the quadrants it passes.
cht_box arc_sweep_box(const arc_frame& f, const cht_xy& s, int32_t qs, const cht_xy& e, int32_t qe) {
  if (qs == qe && !(s.x == e.x && s.y == e.y) && ahead_in_quadrant(qs, s, e)) return normalised(box_of_two(s, e));
  cht_box b = normalised(box_of_two(s, f.leaving(qs)));
  int32_t q = qs;
  for (int step = 0; step < 4; ++step) {
    q = q % 4 + 1;
    if (q == qe) {
      cht_box_unite(&b, normalised(box_of_two(e, f.entering(q))));
      break;
    }
    const cht_xy a = f.entering(q), z = f.leaving(q);
    cht_box quarter{std::min({f.c.x, a.x, z.x}), std::min({f.c.y, a.y, z.y}), std::max({f.c.x, a.x, z.x}),
                    std::max({f.c.y, a.y, z.y})};
    cht_box_unite(&b, normalised(quarter));
  }
  return b;
}

// The radial direction of p about c turned a further quarter: (radial y, -radial x).
void end_direction(const cht_xy& p, const cht_xy& c, double* cs, double* sn) {
  const double dx = double(p.x) - c.x, dy = double(p.y) - c.y, len = std::sqrt(dx * dx + dy * dy);
  const double ux = len > 0 ? dx / len : 0, uy = len > 0 ? dy / len : 0;
  *cs = uy, *sn = -ux;
}

cht_box arc_box(const cht_arc* a) {
  const cht_box& r = a->box;
  arc_frame f{{int32_t((int64_t(r.x1) + r.x2) / 2), int32_t((int64_t(r.y1) + r.y2) / 2)},
              int32_t(std::llabs(int64_t(r.x2) - r.x1) / 2), int32_t(std::llabs(int64_t(r.y2) - r.y1) / 2)};
  const cht_xy s0{a->xs, a->ys}, e0{a->xe, a->ye};
  const int32_t qs = quadrant_of(s0, f.c), qe = quadrant_of(e0, f.c);
  const cht_xy s = cht_ellipse_point(f.c.x, f.c.y, f.rx, f.ry, s0.x, s0.y, qs);
  const cht_xy e = cht_ellipse_point(f.c.x, f.c.y, f.rx, f.ry, e0.x, e0.y, qe);
  // The projected points keep the quadrants of the points they come from.
  cht_box b = arc_sweep_box(f, s, qs, e, qe);
  const int32_t w = half(a->pen.width);
  if (a->kind == 2) cht_box_unite(&b, grown(cht_box{f.c.x, f.c.y, f.c.x, f.c.y}, w));
  if (const cht_line_style* st = growing_style(a->pen)) {
    const float z = st->size_to_units(1.0f, chart_scale_of(a));
    double cs, sn;
    if (st->kind == cht_line_style::SYMBOL) {
      const auto* sym = static_cast<const cht_symbol_style*>(st);
      b = grown(b, symbol_reach(sym, z));
      const cht_box t = scaled_template(sym, z);
      for (const cht_xy& p : {s, e}) {
        end_direction(p, f.c, &cs, &sn);
        cht_box_unite(&b, turned_template_at(t, p, cs, sn));
      }
    } else if (st->kind == cht_line_style::PATTERN) {
      int32_t p, n;
      pattern_reach(static_cast<const cht_pattern_style*>(st), z, &p, &n);
      if (p - n > 0 && p > 0) b = grown(b, p / 2);
      for (const cht_xy& q : {s, e}) {
        end_direction(q, f.c, &cs, &sn);
        cht_box_unite(&b, turned_stroke_at(q, p, n, cs, sn));
      }
    }
  }
  return grown(b, int64_t(w) + 1);
}

// Unit direction of the segment from a to b, (0, 0) for one of zero length.
void segment_direction(const int32_t* a, const int32_t* b, double* cs, double* sn) {
  const float dx = float(b[0]) - float(a[0]), dy = float(b[1]) - float(a[1]);
  const float len = std::sqrt(dx * dx + dy * dy);
  *cs = len > 0 ? dx / len : 0.0f;
  *sn = len > 0 ? dy / len : 0.0f;
}

// The points' box, each segment widened by the pen, and grown by the line style at the vertices.
cht_box points_box(const cht_obj* o, const cht_pen& pen, const int32_t* pts, int32_t n) {
  if (n <= 0) return {};
  const int32_t w = std::max(half(pen.width), 1);
  const int32_t b = pen.width % 2 == 0 ? 1 : 0;
  cht_box out{};
  for (int32_t i = 0; i < n; ++i) {
    const int32_t j = i == 0 ? 0 : i - 1;
    cht_box s = normalised({pts[2 * j], pts[2 * j + 1], pts[2 * i], pts[2 * i + 1]});
    s = pen.style == 0 ? widened(s, int64_t(w) + b, w) : widened(s, b, 1);
    if (i == 0) out = s;
    else cht_box_unite(&out, s);
  }
  const cht_line_style* st = growing_style(pen);
  if (!st || (st->kind != cht_line_style::SYMBOL && st->kind != cht_line_style::PATTERN)) return out;
  const float z = st->size_to_units(1.0f, chart_scale_of(o));
  cht_box t{};
  int32_t p = 0, nb = 0;
  if (st->kind == cht_line_style::SYMBOL) t = scaled_template(static_cast<const cht_symbol_style*>(st), z);
  else pattern_reach(static_cast<const cht_pattern_style*>(st), z, &p, &nb);
  auto grow_at = [&](int32_t i, double cs, double sn) {
    const cht_xy at{pts[2 * i], pts[2 * i + 1]};
    cht_box_unite(&out, st->kind == cht_line_style::SYMBOL ? turned_template_at(t, at, cs, sn)
                                                           : turned_stroke_at(at, p, nb, cs, sn));
  };
  // A direction is taken at every even segment and kept for the odd one after it.
  double cs = 0, sn = 0;
  for (int32_t i = 0; i + 1 < n; ++i) {
    if (i % 2 == 0) segment_direction(&pts[2 * i], &pts[2 * i + 2], &cs, &sn);
    grow_at(i, cs, sn);
  }
  grow_at(n - 1, cs, sn);
  return out;
}

cht_box poly_box(const cht_poly* p) {
  const int32_t n = std::min<int32_t>(p->count, int32_t(p->points.size() / 2));
  return points_box(p, p->pen, p->points.data(), n);
}

// A curve's box is that of its flattened polyline at scale 1; false without points.
bool curve_box(const cht_curve* c, cht_box* out) {
  cht_ctx_ensure_scratch(c->point_need());
  const int32_t n = cht_curve_flatten(c, 1.0f, 1.0f);
  *out = points_box(c, c->pen, cht_ctx().scratch.data(), n);
  return n > 0;
}

cht_box text_box(cht_text* t) {
  int32_t e = t->laid_out_w, f = t->laid_out_h;
  if (!(t->flags & cht_obj::LAID_OUT)) t->estimate_size(&e, &f);
  const int32_t v = t->align & 0x18, h = t->align & 0x07;
  const int32_t l = v == 8 ? f : v == 24 ? int32_t(0.8f * float(f)) : 0;
  const int32_t o = h == 2 ? e : h == 6 ? e / 2 : 0;
  const int32_t x = t->x, y = t->y;
  cht_xy k[4] = {{x - o, y + f - l}, {x - o, y - l}, {x - o + e, y - l}, {x - o + e, y + f - l}};
  if (t->angle != 0) {
    const double a = t->angle * -0.01745329251994;
    for (cht_xy& p : k) cht_rotate_about({x, y}, &p, std::cos(a), std::sin(a));
  }
  for (int i = 0; i < 4; ++i) t->corners[2 * i] = k[i].x, t->corners[2 * i + 1] = k[i].y;
  if (t->angle != 0) return cht_box_of_points(k);
  cht_box b{x - o, y - l, x - o + e, y + f - l};
  if (b.x2 < b.x1) std::swap(b.x1, b.x2);
  if (e == 0) ++b.x2;
  if (b.y2 < b.y1) std::swap(b.y1, b.y2);
  if (b.y2 == b.y1) ++b.y2;
  return b;
}

cht_box ring_box(const cht_ring& r, int32_t w) {
  cht_box rb{};
  const size_t n = r.points.size() / 2;
  for (size_t i = 0; i < n; ++i) {
    const size_t j = i == 0 ? 0 : i - 1;
    const int32_t lx = std::min(r.points[2 * i], r.points[2 * j]), ly = std::min(r.points[2 * i + 1], r.points[2 * j + 1]);
    int32_t hx = std::max(r.points[2 * i], r.points[2 * j]), hy = std::max(r.points[2 * i + 1], r.points[2 * j + 1]);
    if (lx == hx) ++hx;
    if (ly == hy) ++hy;
    cht_box_unite(&rb, widened(cht_box{lx, ly, hx, hy}, w, int64_t(w) - 1));
  }
  return rb;
}

cht_box multipoly_box(cht_multipoly* m, bool* additive) {
  const int32_t w = std::max(int32_t(m->width_bytes[0] | m->width_bytes[1] << 8) / 2, 1);
  cht_box out{};
  *additive = true;
  for (const cht_ring& r : m->rings) {
    if (r.combine == 1 || r.combine == 4) *additive = false;
    const cht_box rb = ring_box(r, w);
    switch (r.combine) {
      case 1:
        if (out.empty()) break;
        if (rb.empty()) out = {};
        else out = {std::max(out.x1, rb.x1), std::max(out.y1, rb.y1), std::min(out.x2, rb.x2), std::min(out.y2, rb.y2)};
        break;
      case 2:
      case 3: cht_box_unite(&out, rb); break;
      case 4:
        if (rb.x2 > out.x1 && rb.x1 < out.x2 && rb.y2 > out.y1 && rb.y1 < out.y2)
          out = {std::min(out.x1, rb.x1), std::min(out.y1, rb.y1), std::max(out.x2, rb.x2), std::max(out.y2, rb.y2)};
        break;
      case 5: out = rb; break;
      default: break;
    }
  }
  return out;
}

// The untransformed union of the children's extents (the visible ones only when asked).
cht_box children_union(const cht_group* g, bool visible_only) {
  cht_box out{};
  const cht_view_xf none;
  bool first = true;
  for (cht_obj* c : g->children) {
    if (visible_only && (c->flags & cht_obj::HIDDEN)) continue;
    const cht_box b = cht_get_extent(c, visible_only, false, none, 1.0f, 1.0f);
    if (first) out = b, first = false;
    else cht_box_unite(&out, b);
  }
  return out;
}

cht_box symbol_template_box(const cht_symbol_style* st) {
  // A symbol page whose own lines use a symbol style would measure itself without end: while a
  // template is measured, the templates inside it count as empty.
  static int depth = 0;
  if (!st->symbol || depth > 0) return {};
  if (!(st->symbol->flags & cht_obj::EXTENT_CACHED)) {
    ++depth;
    st->symbol->extent = children_union(st->symbol, false);
    --depth;
    st->symbol->flags |= cht_obj::EXTENT_CACHED;
  }
  return st->symbol->extent;
}

// The model box of a primitive; false when it must not be cached.
bool model_box(cht_obj* o, cht_box* out) {
  switch (o->class_code()) {
    case 8: {
      const auto* p = static_cast<const cht_point*>(o);
      *out = {p->x - 3, p->y - 3, p->x + 3, p->y + 3};
      return true;
    }
    case 9: {
      const auto* p = static_cast<const cht_poly*>(o);
      *out = poly_box(p);
      return p->count > 0;
    }
    case 15: return curve_box(static_cast<const cht_curve*>(o), out);
    case 10: *out = ellipse_box(static_cast<const cht_ellipse*>(o)); return true;
    case 11: *out = arc_box(static_cast<const cht_arc*>(o)); return true;
    case 12: {
      *out = text_box(static_cast<cht_text*>(o));
      return (o->flags & cht_obj::LAID_OUT) != 0;
    }
    case 16: {
      const int32_t* k = static_cast<const cht_image*>(o)->corners;
      const cht_xy c[4] = {{k[0], k[1]}, {k[2], k[3]}, {k[4], k[5]}, {k[6], k[7]}};
      *out = cht_box_of_points(c);
      return true;
    }
    case 17: {
      bool additive = false;
      *out = multipoly_box(static_cast<cht_multipoly*>(o), &additive);
      if (additive) o->flags |= kAdditive;
      else o->flags &= uint16_t(~kAdditive);
      return true;
    }
    default: *out = {}; return false;
  }
}

bool usable_scale(float s) { return std::isfinite(s) && s != 0.0f; }

// The group's box through the view: its own anchored mapping or the plain one.
cht_box group_transformed(const cht_group* g, const cht_box& b, const cht_view_xf& view, float sx, float sy) {
  if (g->anchor_mode == 0) return cht_extent_plain(b, view);
  cht_xy a;
  cht_group_anchor(g, &a.x, &a.y);
  return cht_extent_anchored(b, a, view, sx, sy);
}

cht_box group_extent(cht_group* g, bool visible_only, bool transformed, const cht_view_xf& view, float sx, float sy) {
  if (visible_only) {
    const cht_box u = children_union(g, true);
    return !u.empty() && transformed ? group_transformed(g, u, view, sx, sy) : u;
  }
  if (!(g->flags & cht_obj::EXTENT_CACHED)) {
    g->extent = children_union(g, false);
    g->flags |= cht_obj::EXTENT_CACHED;
  }
  return transformed ? group_transformed(g, g->extent, view, sx, sy) : g->extent;
}

}  // namespace

cht_box cht_extent_plain(const cht_box& b, const cht_view_xf& view) {
  cht_view_xf v = view;
  v.px = view.qx, v.py = view.qy;
  const cht_xy k[4] = {cht_view_map(b.x1, b.y1, v), cht_view_map(b.x2, b.y2, v), cht_view_map(b.x2, b.y1, v),
                       cht_view_map(b.x1, b.y2, v)};
  return cht_box_of_points(k);
}

cht_box cht_extent_anchored(const cht_box& b, const cht_xy& a, const cht_view_xf& view, float sx, float sy) {
  // A scale of zero or one that is not a number maps as scale 1.
  if (!usable_scale(sx)) sx = 1.0f;
  if (!usable_scale(sy)) sy = 1.0f;
  const cht_xy d = cht_view_map(double(float(a.x) * sx), double(float(a.y) * sy), view);
  auto map = [&](int32_t x, int32_t y) {
    return cht_xy{cht_round((double(d.x) + cht_round(double(float(x - a.x) * sx))) / sx),
                  cht_round((double(d.y) + cht_round(double(float(y - a.y) * sy))) / sy)};
  };
  const cht_xy k[4] = {map(b.x1, b.y1), map(b.x2, b.y2), map(b.x2, b.y1), map(b.x1, b.y2)};
  return cht_box_of_points(k);
}

cht_box cht_get_extent(cht_obj* o, bool visible_only, bool transformed, const cht_view_xf& view, float sx, float sy) {
  const int32_t cls = o->class_code();
  if (cls == 13) {
    auto* chart = static_cast<cht_chart*>(o);
    return group_extent(chart, visible_only, chart->view_transform != 0, cht_chart_view(chart), sx, sy);
  }
  if (cls == 14) return group_extent(static_cast<cht_group*>(o), visible_only, transformed, view, sx, sy);
  cht_box b = o->extent;
  if (!(o->flags & cht_obj::EXTENT_CACHED)) {
    if (model_box(o, &b)) {
      o->extent = b;
      o->flags |= cht_obj::EXTENT_CACHED;
    }
  }
  if (!transformed) return b;
  const cht_group* up = o->parent;
  if (up && up->anchor_mode != 0) {
    cht_xy a;
    cht_group_anchor(up, &a.x, &a.y);
    return cht_extent_anchored(b, a, view, sx, sy);
  }
  return cht_extent_plain(b, view);
}

cht_box cht_obj_extent(const cht_obj* o, bool visible_only) {
  // The cache is not part of the object's value: asking for the extent of a constant object
  // may fill it.
  return cht_get_extent(const_cast<cht_obj*>(o), visible_only, false, cht_view_xf{}, 1.0f, 1.0f);
}

cht_box cht_chart_extent(const cht_chart* chart) { return cht_obj_extent(chart, false); }
