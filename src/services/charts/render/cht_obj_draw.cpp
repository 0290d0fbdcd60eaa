// The draw operations of points, ellipses, arcs, polylines, polygons and curves, and the set-up
// every drawn object's draw shares.
#include "cht_obj_draw.h"

#include <cmath>
#include <cstdlib>

#include "cht_arc_draw.h"
#include "cht_extent.h"
#include "cht_flatten.h"
#include "cht_line.h"
#include "cht_mf.h"

namespace {

constexpr int32_t BAD_ARGUMENT = -9;
constexpr int32_t BUFFER_SIZE = -18;

// Values are tested as doubles before any cast, so a sum beyond the integer range is refused
// rather than wrapped; a NaN fails both comparisons and is refused too.
bool fits16(double v) { return v >= -32768.0 && v <= 32767.0; }

// The size function's factor at the draw's scale; false when the group has none.
bool size_factor(const cht_group* g, float sx, float sy, double* kx, double* ky) {
  // Each factor is transform[0] * scale + transform[1]. With {0.5, 1.0} and sx 2 it is 2.0; the
  // default {1, 0} gives back the scale itself.
  if (!g || !g->has_transform) return false;
  *kx = double(g->transform[0]) * sx + double(g->transform[1]);
  *ky = double(g->transform[0]) * sy + double(g->transform[1]);
  return true;
}

// The fixed point of the group's size function, in chart units. With anchor mode 0 it is the
// centre of the group's extent; the sums are taken in 64 bits so that large coordinates cannot
// overflow. The group must not be null.
cht_xy group_anchor(const cht_group* g) {
  cht_xy a;
  if (g->anchor_mode != 0) {
    cht_group_anchor(g, &a.x, &a.y);
  } else {
    const cht_box b = cht_obj_extent(g);
    a = {int32_t((int64_t(b.x1) + b.x2) / 2), int32_t((int64_t(b.y1) + b.y2) / 2)};
  }
  return a;
}

// The device points in the scratch buffer; null (recorded) when they do not fit there.
int32_t* scratch_for(int32_t count) {
  cht_rend_ctx& c = cht_ctx();
  // The buffer is never grown here, because it may already hold the flattened curve that is about
  // to be mapped. A negative count is caught before the unsigned comparison.
  if (count < 0 || uint32_t(count) > c.scratch_capacity || c.scratch.size() < size_t(count) * 2) {
    cht_rend_check(BUFFER_SIZE);
    return nullptr;
  }
  return c.scratch.data();
}

// Grows the buffer before fetching it, for shapes with a few fixed points. What the buffer held
// before must no longer be needed.
int32_t* small_scratch(int32_t count) {
  cht_ctx_ensure_scratch(count);
  return scratch_for(count);
}

// Maps count points (x, y pairs) into out, which may be the same buffer; false (recorded) when
// one leaves the layer's range.
bool map_points(const cht_obj_draw_setup& s, const int32_t* in, int32_t count, int32_t* out) {
  for (int32_t i = 0; i < count; ++i) {
    // Both coordinates are read before the pair is written, which is what lets a curve be mapped
    // in place.
    const int32_t x = in[2 * i], y = in[2 * i + 1];
    if (!cht_obj_map_point(s, x, y, &out[2 * i], &out[2 * i + 1])) {
      cht_rend_check(BAD_ARGUMENT);
      return false;
    }
  }
  return true;
}

// A polyline or polygon of model points drawn as the object's set-up says.
void draw_points(const cht_obj* obj, int32_t fill_mode, uint8_t closed, const int32_t* points, int32_t count,
                 const cht_pen& pen, const cht_brush& brush, const cht_draw_parms* parms) {
  cht_obj_draw_setup s;
  if (!cht_obj_draw_begin(obj, pen, &brush, parms, &s)) return;
  // The error is cleared first so that the check below sees only what setting the polygon mode
  // caused.
  cht_mf_clear_error();
  cht_mf_set_poly_mode(parms->dc, fill_mode);
  if (!cht_rend_check(cht_mf_get_error())) return;
  const int32_t* pts = points;
  // With mapping 5 the points stay in chart units and s.parms still carries the scale for the
  // drawing call. Only at scale 1 is their range tested here. The other mappings produce device
  // points, for which the set-up has already put the scale to 1.
  if (s.mapping == 5 && s.parms.sx == 1.0f && s.parms.sy == 1.0f) {
    // Unscaled points go to the 16-bit layer as they are.
    for (int32_t i = 0; i < 2 * count; ++i)
      if (!fits16(points[i])) {
        cht_rend_check(BAD_ARGUMENT);
        return;
      }
  } else if (s.mapping != 5) {
    int32_t* out = scratch_for(count);
    if (!out || !map_points(s, points, count, out)) return;
    pts = out;
  }
  cht_obj_draw_primitive(s.chart, [&] {
    if (closed)
      cht_draw_polygon(s.chart, &s.parms, pts, count, s.pen, s.brush);
    else
      cht_draw_polyline(s.chart, &s.parms, 0, pts, count, s.pen);
  });
}

// The angle of (x, y) about (cx, cy), degrees in [0, 360).
double ray_angle(double x, double y, double cx, double cy) {
  // The y difference is negated because y grows downwards, so angles run counter-clockwise on
  // screen. A point straight below the centre gives -90, returned as 270.
  double a = std::atan2(-(y - cy), x - cx) * 180.0 / 3.14159265358979323846;
  a = std::fmod(a, 360.0);
  return a < 0 ? a + 360.0 : a;
}

// A tiny arc at the caller's scale whose end points meet on one pixel and whose sweep is short
// is drawn as a line; true when it was.
bool draw_tiny_arc(const cht_arc* a, const cht_obj_draw_setup& s) {
  const double sx = s.sx, sy = s.sy;
  const int32_t SX = cht_round(a->xs * sx), EX = cht_round(a->xe * sx);
  const int32_t SY = cht_round(a->ys * sy), EY = cht_round(a->ye * sy);
  // A cheap first test: the arc goes on when its rounded ends are less than 2 pixels apart on
  // either axis. The stricter test on both axes follows below.
  if (!(std::abs(int64_t(SX) - EX) < 2 || std::abs(int64_t(SY) - EY) < 2)) return false;
  if (a->xs == a->xe && a->ys == a->ye) return false;
  if (s.sx == 1.0f) return false;
  const cht_box& b = a->box;
  const int64_t hx = (int64_t(b.x2) - b.x1) / 2, hy = (int64_t(b.y2) - b.y1) / 2;
  // The device box is placed from its rounded centre and half size, not from its rounded edge. For
  // x 10 to 20 at 0.24 the centre 15 becomes 4 and the half width 5 becomes 1, so left is 3, while
  // 10 alone would round to 2.
  const int64_t left = cht_round(double((int64_t(b.x1) + b.x2) / 2) * sx) - cht_round(double(hx) * sx);
  const int64_t top = cht_round(double((int64_t(b.y1) + b.y2) / 2) * sy) - cht_round(double(hy) * sy);
  auto dev = [&](int32_t x, int32_t y) {
    return cht_xy{int32_t(left + cht_round((double(x) - b.x1) * sx)), int32_t(top + cht_round((double(y) - b.y1) * sy))};
  };
  const cht_xy ds = dev(a->xs, a->ys), de = dev(a->xe, a->ye);
  const double cx = (double(b.x1) + b.x2) / 2, cy = (double(b.y1) + b.y2) / 2;
  double sweep = 0;
  // An end point on the centre has no direction, so the sweep stays 0 and counts as short.
  const bool at_centre = (a->xs == cx && a->ys == cy) || (a->xe == cx && a->ye == cy);
  if (!at_centre) {
    // Start less end, brought into [0, 360): a start at 10 and an end at 350 give -340, hence a
    // sweep of 20.
    sweep = std::fmod(ray_angle(a->xs, a->ys, cx, cy) - ray_angle(a->xe, a->ye, cx, cy), 360.0);
    if (sweep < 0) sweep += 360.0;
  }
  // The sweep limit keeps a nearly full ellipse, whose ends also meet on one pixel, from being
  // reduced to a line.
  if (!(ds.x == de.x && ds.y == de.y) || sweep >= 90.0) return false;
  int32_t* out = small_scratch(2);
  // True here and after the range check below means the arc is dealt with: the error is recorded
  // and the caller must not draw it again.
  if (!out) return true;
  out[0] = SX, out[1] = SY, out[2] = EX, out[3] = EY;
  // A line between equal points is given one pixel of length.
  if (out[0] == out[2] && out[1] == out[3]) out[2] += 1;
  if (!fits16(out[0]) || !fits16(out[1]) || !fits16(out[2]) || !fits16(out[3])) {
    cht_rend_check(BAD_ARGUMENT);
    return true;
  }
  // The end points are already in device units, so the copy draws at scale 1; the pen width is not
  // scaled either.
  cht_draw_parms p = s.parms;
  p.sx = p.sy = p.width_scale = 1.0f;
  cht_obj_draw_primitive(s.chart, [&] { cht_draw_polyline(s.chart, &p, 0, out, 2, s.pen); });
  return true;
}

}  // namespace

// Fills the set-up that the draw methods work from. On false the error is already recorded and the
// caller just stops. Pen and brush are copied, so highlight colours never reach the object itself.
bool cht_obj_draw_begin(const cht_obj* obj, const cht_pen& pen, const cht_brush* brush, const cht_draw_parms* parms,
                        cht_obj_draw_setup* s) {
  if (!parms || !parms->dc) {
    cht_rend_check(BAD_ARGUMENT);
    return false;
  }
  s->chart = obj->get_chart();
  s->pen = pen;
  if (brush) s->brush = *brush;
  s->parms = *parms;
  s->sx = parms->sx;
  s->sy = parms->sy;
  if (obj->flags & cht_obj::HIGHLIGHTED) {
    s->parms.flags = uint16_t(s->parms.flags | CHT_DRAW_HIGHLIGHTED);
    const cht_highlight* h = s->chart ? s->chart->find_highlight(obj->highlight_id) : nullptr;
    // An entry's colour of 255 leaves the object's own.
    if (h && h->colours[0] != 255) s->pen.colour = h->colours[0];
    if (h && h->colours[1] != 255) s->brush.colour = h->colours[1];
  }
  const int32_t rop = cht_mf_set_rop(parms->dc, obj->rop);
  // Any result but 1 is recorded, yet only a negative one stops the draw.
  if (rop != 1) {
    cht_rend_check(rop);
    if (rop < 0) return false;
  }
  const cht_group* g = obj->parent;
  const bool view = s->chart && s->chart->view_transform;
  if (view) s->view = cht_chart_view(s->chart);
  double kx = 0, ky = 0;
  const bool sized = size_factor(g, parms->sx, parms->sy, &kx, &ky);
  // Written as a negated test so that a NaN factor is refused as well. For example {0.1, -0.5} at
  // scale 2 gives -0.3.
  if (sized && !(kx > 0 && ky > 0)) {
    // A size function that shrinks the object to nothing or turns it over is bad chart data.
    cht_rend_check(BAD_ARGUMENT);
    return false;
  }
  const bool anchored = g && g->anchor_mode != 0;
  // The order matters: under a view, an anchor mode wins over a size function. Without a view the
  // anchor mode does not affect the choice, and the object gets mapping 4 or 5.
  if (view && anchored) s->mapping = 1;
  else if (view && sized) s->mapping = 2;
  else if (view) s->mapping = 3;
  else if (sized) s->mapping = 4;
  else s->mapping = 5;
  if (s->mapping == 5) return true;
  s->kx = sized ? kx : parms->sx;
  s->ky = sized ? ky : parms->sy;
  // Mappings 1, 2 and 4 all imply a parent group; only mapping 3 can occur without one, so it must
  // not ask for an anchor.
  if (s->mapping != 3) s->anchor = group_anchor(g);
  // Mapped points are in device units, and leaving the scale in place would apply it twice.
  s->parms.sx = s->parms.sy = 1.0f;
  if (sized) s->parms.width_scale = float(kx);
  return true;
}

// Returns the device point for mappings 1 to 4. Mapping 5 hands the point back unscaled, so its
// callers must apply the scale. The outputs are written only on success.
bool cht_obj_map_point(const cht_obj_draw_setup& s, int32_t x, int32_t y, int32_t* ox, int32_t* oy) {
  double X = x, Y = y;
  const cht_xy& a = s.anchor;
  auto offset = [&](double* dx, double* dy) {
    *dx = cht_round((double(x) - a.x) * s.kx);
    *dy = cht_round((double(y) - a.y) * s.ky);
  };
  double dx = 0, dy = 0;
  switch (s.mapping) {
    case 1: {
      // Only the anchor goes through the view; the scaled offset is added afterwards, so the
      // object's shape is not turned with the chart.
      const cht_xy d = cht_view_map(double(a.x) * s.sx, double(a.y) * s.sy, s.view);
      offset(&dx, &dy);
      X = double(d.x) + dx, Y = double(d.y) + dy;
      break;
    }
    case 2: {
      // Here the offset is added before the view is applied, so the object turns with the chart.
      offset(&dx, &dy);
      const cht_xy v = cht_view_map(cht_round(double(a.x) * s.sx) + dx, cht_round(double(a.y) * s.sy) + dy, s.view);
      X = v.x, Y = v.y;
      break;
    }
    case 3: {
      const cht_xy v = cht_view_map(double(x) * s.sx, double(y) * s.sy, s.view);
      X = v.x, Y = v.y;
      break;
    }
    case 4:
      // With anchor 100, x 110, sx 2 and kx 3 the result is 200 + 30 = 230: the anchor moves with
      // the chart's scale, the distance from it with the size function.
      offset(&dx, &dy);
      X = cht_round(double(a.x) * s.sx) + dx, Y = cht_round(double(a.y) * s.sy) + dy;
      break;
    default:
      break;
  }
  if (!fits16(X) || !fits16(Y)) return false;
  *ox = int32_t(X);
  *oy = int32_t(Y);
  return true;
}

// Maps the centre as a point and scales the half sizes, so the box stays parallel to the axes
// under any view. On false some of out may already be written.
bool cht_obj_map_box(const cht_obj_draw_setup& s, const cht_box& b, int32_t* out) {
  const int64_t cx = (int64_t(b.x1) + b.x2) / 2, cy = (int64_t(b.y1) + b.y2) / 2;
  const int64_t hw = (int64_t(b.x2) - b.x1) / 2, hh = (int64_t(b.y2) - b.y1) / 2;
  int32_t X = 0, Y = 0;
  if (!fits16(double(cx)) || !fits16(double(cy)) || !cht_obj_map_point(s, int32_t(cx), int32_t(cy), &X, &Y))
    return false;
  const double W = cht_round(double(hw) * s.kx), H = cht_round(double(hh) * s.ky);
  const double v[4] = {X - W, Y - H, X + W, Y + H};
  for (int i = 0; i < 4; ++i) {
    if (!fits16(v[i])) return false;
    out[i] = int32_t(v[i]);
  }
  return true;
}

int32_t cht_point::draw(const cht_draw_parms* parms) {
  cht_obj_draw_setup s;
  if (!cht_obj_draw_begin(this, pen, nullptr, parms, &s)) return 1;
  int32_t* out = small_scratch(2);
  if (!out) return 1;
  double X = 0, Y = 0;
  if (s.mapping == 5) {
    X = cht_round(double(x) * parms->sx), Y = cht_round(double(y) * parms->sy);
  } else {
    int32_t mx = 0, my = 0;
    if (!cht_obj_map_point(s, x, y, &mx, &my)) {
      cht_rend_check(BAD_ARGUMENT);
      return 1;
    }
    X = mx, Y = my;
  }
  // X + 1 is tested too, because the point is drawn as a horizontal line to the next pixel.
  if (!fits16(X) || !fits16(Y + 0) || !fits16(X + 1)) {
    cht_rend_check(BAD_ARGUMENT);
    return 1;
  }
  out[0] = int32_t(X), out[1] = int32_t(Y), out[2] = int32_t(X) + 1, out[3] = int32_t(Y);
  s.parms.sx = s.parms.sy = 1.0f;
  cht_obj_draw_primitive(s.chart, [&] { cht_draw_polyline(s.chart, &s.parms, 0, out, 2, s.pen); });
  return 1;
}

int32_t cht_ellipse::draw(const cht_draw_parms* parms) {
  cht_obj_draw_setup s;
  if (!cht_obj_draw_begin(this, pen, &brush, parms, &s)) return 1;
  int32_t* out = small_scratch(2);
  if (!out) return 1;
  // Mapping 5 passes the box in chart units and leaves the scaling to the drawing call through
  // s.parms.
  if (s.mapping == 5) {
    out[0] = box.x1, out[1] = box.y1, out[2] = box.x2, out[3] = box.y2;
  } else if (!cht_obj_map_box(s, box, out)) {
    cht_rend_check(BAD_ARGUMENT);
    return 1;
  }
  cht_obj_draw_primitive(s.chart,
                         [&] { cht_draw_ellipse(s.chart, &s.parms, out[0], out[1], out[2], out[3], s.pen, s.brush); });
  return 1;
}

int32_t cht_arc::draw(const cht_draw_parms* parms) {
  cht_obj_draw_setup s;
  if (!cht_obj_draw_begin(this, pen, &brush, parms, &s)) return 1;
  int32_t* out = small_scratch(4);
  if (!out) return 1;
  if (s.mapping == 5) {
    if (draw_tiny_arc(this, s)) return 1;
    // Layout of the buffer: two box corners, then the start and the end point.
    const int32_t v[8] = {box.x1, box.y1, box.x2, box.y2, xs, ys, xe, ye};
    for (int i = 0; i < 8; ++i) out[i] = v[i];
  } else if (!cht_obj_map_box(s, box, out) || !cht_obj_map_point(s, xs, ys, &out[4], &out[5]) ||
             !cht_obj_map_point(s, xe, ye, &out[6], &out[7])) {
    cht_rend_check(BAD_ARGUMENT);
    return 1;
  }
  cht_obj_draw_primitive(s.chart, [&] {
    if (kind == 0)
      cht_draw_arc(s.chart, &s.parms, out[0], out[1], out[2], out[3], out[4], out[5], out[6], out[7], s.pen);
    else if (kind == 1)
      cht_draw_chord(s.chart, &s.parms, out[0], out[1], out[2], out[3], out[4], out[5], out[6], out[7], s.pen, s.brush);
    else
      cht_draw_pie(s.chart, &s.parms, out[0], out[1], out[2], out[3], out[4], out[5], out[6], out[7], s.pen, s.brush);
  });
  return 1;
}

int32_t cht_poly::draw(const cht_draw_parms* parms) {
  // A refused point list leaves count at 0, so such an object draws nothing and records no error.
  if (count < 1 || points.size() < size_t(count) * 2) return 1;
  draw_points(this, fill_mode, closed, points.data(), count, pen, brush, parms);
  return 1;
}

int32_t cht_curve::draw(const cht_draw_parms* parms) {
  // Tested here already, since the flattening reads the scale before the shared set-up runs.
  if (!parms || !parms->dc) {
    cht_rend_check(BAD_ARGUMENT);
    return 1;
  }
  const int32_t n = cht_curve_flatten(this, parms->sx, parms->sy);
  if (n < 1) return 1;
  // The pattern and symbol line styles see the chart's scale as the flattened line's.
  cht_chart* chart = get_chart();
  const float kept = chart ? chart->scale : 0.0f;
  // The curve is flattened at the draw's scale and then drawn at 1, so the chart's scale is
  // divided to match: 2 at sx 0.5 becomes 4.
  if (chart) chart->scale = kept / parms->sx;
  cht_draw_parms p = *parms;
  p.sx = p.sy = 1.0f;
  draw_points(this, fill_mode, closed, cht_ctx().scratch.data(), n, pen, brush, &p);
  // The kept value is put back rather than multiplied up again, so repeated draws leave no
  // rounding drift.
  if (chart) chart->scale = kept;
  return 1;
}
