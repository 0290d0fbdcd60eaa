// Hit testing of chart objects: which object lies under a point, within a tolerance. Groups ask
// their visible children from the topmost down; shapes answer from regions of the drawing layer
// made from their geometry: near their outline, or anywhere inside when their group is marked.
#include <cmath>

#include "cht_extent.h"
#include "cht_flatten.h"
#include "cht_geom.h"
#include "cht_mf.h"
#include "cht_obj.h"
#include "cht_ctx.h"

namespace {

constexpr int32_t AND = 1, XOR = 3, COPY = 5;

bool marked(const cht_obj* o) { return o->parent && o->parent->mark; }

// A region of the layer, deleted with this holder when the layer handed it over.
struct Region {
  GFX_rgn rgn = nullptr;
  uint8_t owned = 0;
  Region() = default;
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;
  ~Region() {
    if (owned) cht_mf_delete_obj(rgn);
  }
  bool holds(int32_t x, int32_t y) const {
    uint8_t in = 0;
    return cht_mf_pt_in_rgn(rgn, x, y, &in) == 1 && in;
  }
};

bool ellipse_rgn(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Region* r) {
  return cht_mf_create_ellipse_rgn(x1, y1, x2, y2, &r->rgn, &r->owned) == 1;
}
bool polygon_rgn(const int32_t* pts, int32_t n, int32_t mode, Region* r) {
  return cht_mf_create_polygon_rgn(pts, n, mode, &r->rgn, &r->owned) == 1;
}

int64_t wide(int32_t v) { return v; }
int32_t clamp32(int64_t v) { return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v); }

// The outer ellipse of the widened box, less the inner one unless marked; false when there is
// no band to hit.
bool ellipse_band(const cht_ellipse* e, int32_t tx, int32_t ty, Region* out) {
  const int64_t w = e->pen.width / 2;
  const cht_box& b = e->box;
  if (!ellipse_rgn(clamp32(wide(b.x1) - w - tx), clamp32(wide(b.y1) - w - ty), clamp32(wide(b.x2) + w + tx),
                   clamp32(wide(b.y2) + w + ty), out))
    return false;
  if (marked(e)) return true;
  const int64_t ix1 = wide(b.x1) + w + tx, iy1 = wide(b.y1) + w + ty, ix2 = wide(b.x2) - w - tx,
                iy2 = wide(b.y2) - w - ty;
  if (ix2 < ix1 || iy2 < iy1) return false;  // too thin for a band
  Region inner;
  if (!ellipse_rgn(clamp32(ix1), clamp32(iy1), clamp32(ix2), clamp32(iy2), &inner)) return false;
  return cht_mf_combine_rgn(out->rgn, out->rgn, inner.rgn, XOR) == 1;
}

// Near one of the polyline's segments, or inside its polygon when marked.
bool poly_hit(const cht_poly* p, const int32_t* pts, int32_t n, int32_t x, int32_t y, int32_t tx, int32_t ty) {
  if (n < 1) return false;
  if (marked(p)) {
    Region r;
    return polygon_rgn(pts, n, 2, &r) && r.holds(x, y);
  }
  const int32_t w = p->pen.width / 2;
  const double h = double(ty) + w;
  for (int32_t i = 1; i < n; ++i) {
    const int32_t x0 = pts[2 * i - 2], y0 = pts[2 * i - 1], x1 = pts[2 * i], y1 = pts[2 * i + 1];
    // The segment's box takes in the pen's half width too: a level or upright line is otherwise
    // never hit beside it, however wide its pen.
    const int64_t lx = std::min(x0, x1) - wide(tx) - w, hx = std::max(x0, x1) + wide(tx) + w;
    const int64_t ly = std::min(y0, y1) - wide(ty) - w, hy = std::max(y0, y1) + wide(ty) + w;
    if (!(lx <= x && x < hx && ly <= y && y < hy)) continue;
    const double dx = double(x1) - x0, dy = double(y1) - y0, len = std::sqrt(dx * dx + dy * dy);
    const double c = len > 0 ? dx / len : 0, s = len > 0 ? dy / len : 0;
    // (0, h) and (0, -h) turned into the segment's direction.
    const int32_t ox = cht_round(-s * h), oy = cht_round(c * h);
    const int32_t quad[8] = {x0 + ox, y0 + oy, x0 - ox, y0 - oy, x1 - ox, y1 - oy, x1 + ox, y1 + oy};
    Region r;
    if (!polygon_rgn(quad, 4, 1, &r)) return false;
    if (r.holds(x, y)) return true;
  }
  return false;
}

bool ring_rgn(const cht_ring& ring, Region* r) {
  if (ring.points.size() < 2) return false;
  if (ring.ellipse) {
    if (ring.points.size() < 4) return false;
    return ellipse_rgn(ring.points[0], ring.points[1], ring.points[2], ring.points[3], r);
  }
  return polygon_rgn(ring.points.data(), int32_t(ring.points.size() / 2), ring.fill_mode, r);
}

bool fold_ring(const cht_ring& ring, GFX_rgn acc) {
  Region r;
  if (!ring_rgn(ring, &r)) return false;
  if (ring.combine == COPY) return cht_mf_combine_rgn(acc, r.rgn, r.rgn, COPY) == 1;
  return cht_mf_combine_rgn(acc, acc, r.rgn, ring.combine) == 1;
}

cht_obj* group_hit(const cht_group* g, int32_t x, int32_t y, int32_t tx, int32_t ty) {
  if (!cht_box_contains(cht_obj_extent(g), cht_xy{x, y})) return nullptr;
  for (auto it = g->children.rbegin(); it != g->children.rend(); ++it) {
    cht_obj* c = *it;
    if (c->flags & cht_obj::HIDDEN) continue;
    if (!cht_box_contains(cht_obj_extent(c), cht_xy{x, y})) continue;
    if (cht_obj* hit = c->hit_test(x, y, tx, ty)) return hit;
  }
  return nullptr;
}

}  // namespace

cht_obj* cht_obj::hit_test(int32_t x, int32_t y, int32_t tx, int32_t ty) {
  (void)x, (void)y, (void)tx, (void)ty;
  return nullptr;
}

cht_obj* cht_point::hit_test(int32_t px, int32_t py, int32_t, int32_t) {
  return cht_box_contains(cht_obj_extent(this), cht_xy{px, py}) ? this : nullptr;
}

cht_obj* cht_ellipse::hit_test(int32_t x, int32_t y, int32_t tx, int32_t ty) {
  Region r;
  return ellipse_band(this, tx, ty, &r) && r.holds(x, y) ? this : nullptr;
}

cht_obj* cht_arc::hit_test(int32_t x, int32_t y, int32_t tx, int32_t ty) {
  Region r, box;
  const cht_box e = cht_obj_extent(this);
  if (!ellipse_band(this, tx, ty, &r)) return nullptr;
  if (cht_mf_create_rect_rgn(e.x1, e.y1, e.x2, e.y2, &box.rgn, &box.owned) != 1) return nullptr;
  if (cht_mf_combine_rgn(r.rgn, r.rgn, box.rgn, AND) != 1) return nullptr;
  return r.holds(x, y) ? this : nullptr;
}

cht_obj* cht_poly::hit_test(int32_t x, int32_t y, int32_t tx, int32_t ty) {
  const int32_t n = std::min<int32_t>(count, int32_t(points.size() / 2));
  return poly_hit(this, points.data(), n, x, y, tx, ty) ? this : nullptr;
}

cht_obj* cht_curve::hit_test(int32_t x, int32_t y, int32_t tx, int32_t ty) {
  const int32_t n = cht_curve_flatten(this, 1.0f, 1.0f);
  return poly_hit(this, cht_ctx().scratch.data(), n, x, y, tx, ty) ? this : nullptr;
}

cht_obj* cht_image::hit_test(int32_t x, int32_t y, int32_t, int32_t) {
  Region r;
  return polygon_rgn(corners, 4, 2, &r) && r.holds(x, y) ? this : nullptr;
}

cht_obj* cht_text::hit_test(int32_t px, int32_t py, int32_t, int32_t) {
  const cht_box e = cht_obj_extent(this);  // lays the corners out
  if (angle == 0) return cht_box_contains(e, cht_xy{px, py}) ? this : nullptr;
  Region r;
  return polygon_rgn(corners, 4, 1, &r) && r.holds(px, py) ? this : nullptr;
}

cht_obj* cht_multipoly::hit_test(int32_t x, int32_t y, int32_t, int32_t) {
  if (rings.empty()) return nullptr;
  auto holds = [&](GFX_rgn r) {
    uint8_t in = 0;
    return cht_mf_pt_in_rgn(r, x, y, &in) == 1 && in;
  };
  if (marked(this) && rings.size() != 1) {
    // Inside any ring of a marked group's area, the exclusive ones left out.
    Region acc;
    if (cht_mf_create_rect_rgn(0, 0, 1, 1, &acc.rgn, &acc.owned) != 1) return nullptr;
    for (const cht_ring& r : rings)
      if (r.combine != XOR && !fold_ring(r, acc.rgn)) return nullptr;
    return acc.holds(x, y) ? this : nullptr;
  }
  // The area's region at size 1 is kept in the object, as the draw keeps its own.
  if (!region || region_size != 1.0f) {
    if (region && region_owned) cht_mf_delete_obj(region);
    region = nullptr;
    region_owned = 0;
    region_size = 0.0f;
    GFX_rgn acc = nullptr;
    uint8_t owned = 0;
    if (cht_mf_create_rect_rgn(0, 0, 1, 1, &acc, &owned) != 1) return nullptr;
    for (const cht_ring& r : rings)
      if (!fold_ring(r, acc)) {
        if (owned) cht_mf_delete_obj(acc);
        return nullptr;
      }
    region = acc;
    region_owned = 1;
    region_size = 1.0f;
    region_code = 0;
  }
  return holds(region) ? this : nullptr;
}

cht_obj* cht_group::hit_test(int32_t x, int32_t y, int32_t tx, int32_t ty) { return group_hit(this, x, y, tx, ty); }

cht_obj* cht_chart::hit_test(int32_t x, int32_t y, int32_t tx, int32_t ty) {
  if (view_transform) {
    // The point is turned about the extent pivot by the view angle.
    const double a = view_angle * 3.14159265358979323846 / 180.0, c = std::cos(a), s = std::sin(a);
    const double cx = extent_pivot[0], cy = extent_pivot[1];
    const int32_t X = cht_round(cx + (x - cx) * c - (y - cy) * s), Y = cht_round(cy + (y - cy) * c + (x - cx) * s);
    x = X, y = Y;
  }
  return group_hit(this, x, y, tx, ty);
}
