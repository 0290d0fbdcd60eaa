// Object extents: pen widths widen the boxes of stroked shapes; a text's box follows its
// alignment and angle. Arcs and curves take the box of their whole ellipse or of their control
// points, which holds them.
#include "cht_extent.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

int32_t round_half_away(double v) { return int32_t(v >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5)); }

// Swaps reversed sides; equal sides get one unit of width.
void normalise(cht_box* b) {
  if (b->x2 < b->x1) std::swap(b->x1, b->x2);
  if (b->x2 == b->x1) {
    if (b->x2 != INT32_MAX) ++b->x2;
    else if (b->x1 != INT32_MIN) --b->x1;
  }
  if (b->y2 < b->y1) std::swap(b->y1, b->y2);
  if (b->y2 == b->y1) {
    if (b->y2 != INT32_MAX) ++b->y2;
    else if (b->y1 != INT32_MIN) --b->y1;
  }
}

cht_box box_of_points(const int32_t* pts, size_t n) {
  cht_box b{pts[0], pts[1], pts[0], pts[1]};
  for (size_t i = 1; i < n; ++i) {
    b.x1 = std::min(b.x1, pts[2 * i]), b.x2 = std::max(b.x2, pts[2 * i]);
    b.y1 = std::min(b.y1, pts[2 * i + 1]), b.y2 = std::max(b.y2, pts[2 * i + 1]);
  }
  return b;
}

cht_box ellipse_box(const cht_ellipse* e) {
  const int32_t w = e->pen.width / 2;
  cht_box b = e->box;
  if (e->pen.width % 2 != 0) b = {b.x1 - w, b.y1 - w, b.x2 + w, b.y2 + w};
  else b = {b.x1 - w + 1, b.y1 - w + 1, b.x2 + w, b.y2 + w};
  normalise(&b);
  return b;
}

cht_box poly_box(const cht_poly* p) {
  if (p->count == 0) return {};
  const int32_t w = std::max(p->pen.width / 2, 1);
  const int32_t even = p->pen.width % 2 == 0 ? 1 : 0;
  cht_box out{};
  for (int32_t i = 0; i < p->count; ++i) {
    const int32_t j = i == 0 ? 0 : i - 1;
    cht_box b{p->points[size_t(2 * j)], p->points[size_t(2 * j + 1)], p->points[size_t(2 * i)],
              p->points[size_t(2 * i + 1)]};
    normalise(&b);
    if (p->pen.style == 0) b = {b.x1 - w - even, b.y1 - w - even, b.x2 + w, b.y2 + w};
    else b = {b.x1 - even, b.y1 - even, b.x2 + 1, b.y2 + 1};
    if (i == 0) out = b;
    else cht_box_unite(&out, b);
  }
  return out;
}

cht_box text_box(const cht_text* t) {
  int32_t e = t->laid_out_w, f = t->laid_out_h;
  if (!(t->flags & cht_obj::LAID_OUT)) t->estimate_size(&e, &f);
  const int32_t v = t->align & 0x18, h = t->align & 0x06;
  const int32_t l = v == 8 ? f : v == 24 ? int32_t(0.8f * float(f)) : 0;
  const int32_t o = h == 2 ? e : h == 6 ? e / 2 : 0;
  const int32_t x = t->x, y = t->y;
  if (t->angle == 0) {
    cht_box b{x - o, y - l, x - o + e, y + f - l};
    if (b.x2 < b.x1) std::swap(b.x1, b.x2);
    if (e == 0) ++b.x2;
    if (b.y2 < b.y1) std::swap(b.y1, b.y2);
    if (b.y2 == b.y1) ++b.y2;
    return b;
  }
  const double a = t->angle * -0.01745329251994, c = std::cos(a), s = std::sin(a);
  const int32_t rel[8] = {-o, f - l, -o, -l, -o + e, -l, -o + e, f - l};
  int32_t pts[8];
  for (int i = 0; i < 4; ++i) {
    pts[2 * i] = x + round_half_away(c * rel[2 * i] - s * rel[2 * i + 1]);
    pts[2 * i + 1] = y + round_half_away(s * rel[2 * i] + c * rel[2 * i + 1]);
  }
  return box_of_points(pts, 4);
}

cht_box multipoly_box(const cht_multipoly* m) {
  const int32_t w = std::max(int32_t(m->width_bytes[0] | m->width_bytes[1] << 8) / 2, 1);
  cht_box out{};
  for (const cht_ring& r : m->rings) {
    cht_box rb{};
    const size_t n = r.points.size() / 2;
    for (size_t i = 0; i < n; ++i) {
      const size_t j = i == 0 ? 0 : i - 1;
      int32_t lx = std::min(r.points[2 * i], r.points[2 * j]), hx = std::max(r.points[2 * i], r.points[2 * j]);
      int32_t ly = std::min(r.points[2 * i + 1], r.points[2 * j + 1]),
              hy = std::max(r.points[2 * i + 1], r.points[2 * j + 1]);
      if (lx == hx) ++hx;
      if (ly == hy) ++hy;
      cht_box_unite(&rb, cht_box{lx - w, ly - w, hx + w - 1, hy + w - 1});
    }
    switch (r.combine) {
      case 1:
        if (out.empty()) break;
        if (rb.empty()) out = {};
        else out = {std::max(out.x1, rb.x1), std::max(out.y1, rb.y1), std::min(out.x2, rb.x2), std::min(out.y2, rb.y2)};
        break;
      case 2:
      case 3: cht_box_unite(&out, rb); break;
      case 4:
        if (rb.x2 > out.x1 && rb.x1 < out.x2 && rb.y2 > out.y1 && rb.y1 < out.y2) cht_box_unite(&out, rb);
        break;
      case 5: out = rb; break;
      default: break;
    }
  }
  return out;
}

}  // namespace

void cht_box_unite(cht_box* a, const cht_box& b) {
  if (b.empty()) return;
  if (a->empty()) {
    *a = b;
    return;
  }
  a->x1 = std::min(a->x1, b.x1), a->y1 = std::min(a->y1, b.y1);
  a->x2 = std::max(a->x2, b.x2), a->y2 = std::max(a->y2, b.y2);
}

cht_box cht_obj_extent(const cht_obj* o, bool visible_only) {
  switch (o->class_code()) {
    case 8: {
      const auto* p = static_cast<const cht_point*>(o);
      return {p->x - 3, p->y - 3, p->x + 3, p->y + 3};
    }
    case 9:
    case 15: return poly_box(static_cast<const cht_poly*>(o));
    case 10: return ellipse_box(static_cast<const cht_ellipse*>(o));
    case 11: {
      cht_box b = ellipse_box(static_cast<const cht_ellipse*>(o));
      const int32_t w = static_cast<const cht_arc*>(o)->pen.width / 2 + 1;
      return {b.x1 - w, b.y1 - w, b.x2 + w, b.y2 + w};
    }
    case 12: return text_box(static_cast<const cht_text*>(o));
    case 16: return box_of_points(static_cast<const cht_image*>(o)->corners, 4);
    case 17: return multipoly_box(static_cast<const cht_multipoly*>(o));
    case 13:
    case 14: {
      cht_box out{};
      for (const cht_obj* c : static_cast<const cht_group*>(o)->children)
        if (!visible_only || !(c->flags & cht_obj::HIDDEN)) cht_box_unite(&out, cht_obj_extent(c, visible_only));
      return out;
    }
    default: return {};
  }
}

cht_box cht_chart_extent(const cht_chart* chart) { return cht_obj_extent(chart, false); }
