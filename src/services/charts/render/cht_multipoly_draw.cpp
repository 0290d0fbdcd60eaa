// Drawing of multi-ring polygons: the rings' combined area is built as a region of the drawing
// layer, kept in the object until the scale, view or pivot it was built for changes, filled with
// the object's brush or hatch, and, when no ring intersects or subtracts, the rings are outlined.
#include <cmath>

#include "cht_extent.h"
#include "cht_line.h"
#include "cht_hatch.h"
#include "cht_stroke.h"
#include "cht_symline.h"
#include "cht_mf.h"
#include "cht_obj_draw.h"

namespace {

constexpr int32_t BAD_ARGUMENT = -9;
constexpr int32_t BUFFER_SIZE = -18;
constexpr int32_t HATCH_BRUSH = 15;
constexpr int32_t COPY = 5;
constexpr uint16_t ADDITIVE = 0x08;  // set with the extent: no ring intersects or subtracts

bool fits16(double v) { return v >= -32768.0 && v <= 32767.0; }

// Selects a tool through its cache; a failure empties the caches and is recorded.
template <typename F>
bool select(F&& f) {
  cht_mf_clear_error();
  f();
  const int32_t err = cht_mf_get_error();
  if (err == 1) return true;
  cht_ctx_empty_caches();
  cht_rend_check(err);
  return false;
}

// A ring's device points in the scratch buffer: through the set-up's mapping, or scaled as a
// whole about its first point; an ellipse ring as a box. Null (recorded) when it cannot be.
const int32_t* map_ring(const cht_obj_draw_setup& s, const cht_ring& r, int32_t* count) {
  const int32_t n = int32_t(r.points.size() / 2);
  *count = r.ellipse ? 2 : n;
  cht_rend_ctx& c = cht_ctx();
  if (n < 1 || (r.ellipse && n != 2)) {
    cht_rend_check(BAD_ARGUMENT);
    return nullptr;
  }
  if (uint32_t(n) > c.scratch_capacity || c.scratch.size() < size_t(n) * 2) {
    cht_rend_check(BUFFER_SIZE);
    return nullptr;
  }
  int32_t* out = c.scratch.data();
  const int32_t* p = r.points.data();
  if (r.ellipse) {
    if (s.mapping != 5) {
      if (!cht_obj_map_box(s, cht_box{p[0], p[1], p[2], p[3]}, out)) {
        cht_rend_check(BAD_ARGUMENT);
        return nullptr;
      }
      return out;
    }
    // A box about its centre at the caller's scale.
    const int64_t cx = (int64_t(p[0]) + p[2]) / 2, cy = (int64_t(p[1]) + p[3]) / 2;
    const int64_t hw = (int64_t(p[2]) - p[0]) / 2, hh = (int64_t(p[3]) - p[1]) / 2;
    const double X = cht_round(double(cx) * s.sx), Y = cht_round(double(cy) * s.sy);
    const double W = cht_round(double(hw) * s.sx), H = cht_round(double(hh) * s.sy);
    const double v[4] = {X - W, Y - H, X + W, Y + H};
    for (int i = 0; i < 4; ++i) {
      if (!fits16(v[i])) {
        cht_rend_check(BAD_ARGUMENT);
        return nullptr;
      }
      out[i] = int32_t(v[i]);
    }
    return out;
  }
  for (int32_t i = 0; i < n; ++i) {
    double X = 0, Y = 0;
    if (s.mapping != 5) {
      int32_t x = 0, y = 0;
      if (!cht_obj_map_point(s, p[2 * i], p[2 * i + 1], &x, &y)) {
        cht_rend_check(BAD_ARGUMENT);
        return nullptr;
      }
      X = x, Y = y;
    } else {
      const double X0 = cht_round(double(p[0]) * s.sx), Y0 = cht_round(double(p[1]) * s.sy);
      X = X0 + cht_round((double(p[2 * i]) - p[0]) * s.sx);
      Y = Y0 + cht_round((double(p[2 * i + 1]) - p[1]) * s.sy);
    }
    if (!fits16(X) || !fits16(Y)) {
      cht_rend_check(BAD_ARGUMENT);
      return nullptr;
    }
    out[2 * i] = int32_t(X), out[2 * i + 1] = int32_t(Y);
  }
  return out;
}

// The model points as they stand (checked against the layer's range).
const int32_t* model_ring(const cht_ring& r, int32_t* count) {
  const int32_t n = int32_t(r.points.size() / 2);
  *count = r.ellipse ? 2 : n;
  if (n < 1 || (r.ellipse && n != 2)) {
    cht_rend_check(BAD_ARGUMENT);
    return nullptr;
  }
  for (int32_t v : r.points)
    if (!fits16(v)) {
      cht_rend_check(BAD_ARGUMENT);
      return nullptr;
    }
  return r.points.data();
}

void outline(cht_mf_dc* dc, const cht_ring& r, const int32_t* pts, int32_t n) {
  if (r.ellipse) cht_rend_check(cht_mf_ellipse(dc, pts[0], pts[1], pts[2], pts[3]));
  else cht_rend_check(cht_mf_polygon(dc, pts, n));
}

// Folds one ring's region into the area; false (recorded) on a failure.
bool fold(GFX_rgn area, const cht_ring& r, const int32_t* pts, int32_t n) {
  GFX_rgn ring = nullptr;
  uint8_t owned = 0;
  const int32_t made = r.ellipse ? cht_mf_create_ellipse_rgn(pts[0], pts[1], pts[2], pts[3], &ring, &owned)
                                 : cht_mf_create_polygon_rgn(pts, n, r.fill_mode, &ring, &owned);
  if (!cht_rend_check(made)) return false;
  const int32_t res = r.combine == COPY ? cht_mf_combine_rgn(area, ring, ring, COPY)
                                        : cht_mf_combine_rgn(area, area, ring, r.combine);
  if (owned) cht_mf_delete_obj(ring);
  return cht_rend_check(res);
}

void drop_region(cht_multipoly* m) {
  if (m->region && m->region_owned) {
    const int32_t res = cht_mf_delete_obj(m->region);
    // A region the layer cannot delete is recorded; the object forgets it all the same.
    if (res != 1) cht_rend_check(res);
  }
  m->region = nullptr;
  m->region_owned = 0;
}

}  // namespace

cht_multipoly::~cht_multipoly() { drop_region(this); }

int32_t cht_multipoly::draw(const cht_draw_parms* parms) {
  if (rings.empty()) return 1;
  cht_obj_draw_setup s;
  if (!cht_obj_draw_begin(this, pen, &brush, parms, &s)) return 1;
  cht_chart* chart = s.chart;
  cht_mf_dc* dc = parms->dc;
  const bool view = chart && chart->view_transform;
  const int32_t code = view ? chart->view_transform + (parent ? parent->anchor_mode : 0) + 1 : 0;
  const double o = (parent && parent->has_transform) ? s.kx : double(parms->sx);
  const cht_box e = cht_obj_extent(this);
  if (std::trunc((double(e.x2) - e.x1) * o) < 3 || std::trunc((double(e.y2) - e.y1) * o) < 3) {
    // Too small for an area: a line across its extent in the brush colour.
    int32_t a[2], b[2];
    const bool mapped = s.mapping != 5
                            ? cht_obj_map_point(s, e.x1, e.y1, &a[0], &a[1]) && cht_obj_map_point(s, e.x2, e.y2, &b[0], &b[1])
                            : (a[0] = cht_round(e.x1 * double(parms->sx)), a[1] = cht_round(e.y1 * double(parms->sy)),
                               b[0] = cht_round(e.x2 * double(parms->sx)), b[1] = cht_round(e.y2 * double(parms->sy)),
                               fits16(a[0]) && fits16(a[1]) && fits16(b[0]) && fits16(b[1]));
    if (!mapped) {
      cht_rend_check(BAD_ARGUMENT);
      return 1;
    }
    if (!select([&] { cht_select_pen(cht_pen{s.brush.colour, 1, 0, 0}); })) return 1;
    cht_mf_move_to(dc, a[0], a[1]);
    cht_rend_check(cht_mf_line_to(dc, b[0], b[1]));
    return 1;
  }
  cht_brush hollow;
  hollow.colour = 0;
  hollow.style = 1;
  if (!select([&] { cht_select_brush(hollow); })) return 1;
  cht_pen outline_pen{s.brush.colour, 1, 0, 0};
  if (s.brush.style == HATCH_BRUSH)
    outline_pen = pen.width != 0 ? cht_pen{s.pen.colour, 1, 0, 0} : cht_pen{s.brush.colour, 1, cht_line_style::NUL, 0};
  if (!select([&] { cht_select_pen(outline_pen); })) return 1;
  const bool additive = (flags & ADDITIVE) != 0;
  const double angle = chart ? chart->view_angle : 0;
  const int32_t px = chart ? cht_round(chart->pivot[0]) : 0, py = chart ? cht_round(chart->pivot[1]) : 0;
  const bool mapped = o != 1.0 || parms->sy != 1.0f || view;
  const bool stale = !region || (mapped ? (double(region_size) != o || region_angle != angle || region_code != code ||
                                           (view && (region_px != px || region_py != py)))
                                        : (double(region_size) != double(parms->sx) || region_code != 0));
  auto ring_points = [&](const cht_ring& r, int32_t* n) { return mapped ? map_ring(s, r, n) : model_ring(r, n); };
  if (stale) {
    drop_region(this);
    if (!cht_rend_check(cht_mf_create_rect_rgn(0, 0, 1, 1, &region, &region_owned))) {
      region = nullptr;
      region_owned = 0;
      return 1;
    }
    region_owned = 1;
    for (const cht_ring& r : rings) {
      int32_t n = 0;
      const int32_t* pts = ring_points(r, &n);
      if (!pts || !fold(region, r, pts, n)) {
        drop_region(this);
        region_size = 0.0f;
        return 1;
      }
      if (additive) outline(dc, r, pts, n);
    }
  } else if (additive) {
    for (const cht_ring& r : rings) {
      int32_t n = 0;
      if (const int32_t* pts = ring_points(r, &n)) outline(dc, r, pts, n);
    }
  }
  if (s.brush.style == HATCH_BRUSH) {
    cht_draw_parms flat = s.parms;
    flat.sx = flat.sy = 1.0f;
    cht_fill_hatch(chart, &flat, region, s.brush);
  } else if (s.brush.style == 0) {
    if (select([&] { cht_select_brush(s.brush); })) cht_rend_check(cht_mf_fill_rgn(dc, region));
  }
  region_size = float(o);
  region_angle = angle;
  region_code = code;
  if (view) region_px = px, region_py = py;
  return 1;
}
