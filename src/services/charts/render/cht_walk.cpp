// Pixel walkers for lines and elliptic arcs.
#include "cht_walk.h"

#include <cmath>
#include <cstdlib>

#include "cht_geom.h"

namespace {

constexpr int32_t STEP_LIMIT = 0x7FFF;  // a walk ends when its step counter reaches this

int32_t iabs(int32_t v) { return v < 0 ? -v : v; }

// One octant walker: the major axis steps by (mx, my) every step, the minor by (nx, ny) when the
// decision says so; strict takes the minor step only on a positive decision.
int32_t walk_octant(int32_t x, int32_t y, int32_t major, int32_t minor, int32_t mx, int32_t my, int32_t nx,
                    int32_t ny, bool strict, bool repeat_end, cht_pixel_fn fn, void* user) {
  int32_t reports = 1;
  fn(x, y, user);
  int64_t d = 2 * int64_t(minor) - major;
  const int64_t up = 2 * int64_t(minor) - 2 * int64_t(major), straight = 2 * int64_t(minor);
  int32_t steps = 1;
  for (int32_t i = 0; i < major; ++i) {
    if (steps++ == STEP_LIMIT) return reports;
    x += mx, y += my;
    if (strict ? d > 0 : d >= 0) {
      x += nx, y += ny;
      d += up;
    } else {
      d += straight;
    }
    fn(x, y, user);
    ++reports;
  }
  if (repeat_end) {
    fn(x, y, user);
    ++reports;
  }
  return reports;
}

int32_t x_step(int32_t x0, int32_t x1) { return x1 - x0 > 0 ? 1 : -1; }

// The quadrant walkers share one midpoint walk. Region A steps its major axis every step, region
// B the other one. Each walker is described by the direction x and y move in (sx, sy), which axis
// leads region A, whether x and y move away from the centre, and its midpoints.
struct QuadrantWalk {
  int32_t sx, sy;          // x and y directions
  bool a_is_y;             // region A steps y every step (quadrants 1 and 3)
  bool a_while_p_greater;  // region A runs while P > Q (else while P < Q)
  bool x_grows, y_grows;   // |x - cx| and |y - cy| grow as the walk goes
  float ax, ay, bx, by;    // region A's and region B's fresh midpoint offsets
};

constexpr QuadrantWalk QUADRANTS[4] = {
    {-1, -1, true, true, false, true, -0.5f, -1.0f, -1.0f, -0.5f},
    {-1, 1, false, false, true, false, -1.0f, 0.5f, -0.5f, 1.0f},
    {1, 1, true, true, false, true, 0.5f, 1.0f, 1.0f, 0.5f},
    {1, -1, false, false, true, false, 1.0f, -0.5f, 0.5f, -1.0f},
};

float ellipse_f(const cht_arc_geom& g, float X, float Y) { return g.ry2 * X * X + g.rx2 * Y * Y - g.rx2 * g.ry2; }

void report(float x, float y, cht_pixel_fn fn, void* user) { fn(cht_round(x), cht_round(y), user); }

void walk_quadrant(const QuadrantWalk& q, int32_t xa, int32_t ya, int32_t xb, int32_t yb, cht_pixel_fn fn,
                   void* user) {
  const cht_arc_geom& g = cht_arc_geom_cur();
  float x = float(xa), y = float(ya);
  float P = g.ry2x2 * float(iabs(xa - g.cx)), Q = g.rx2x2 * float(iabs(ya - g.cy));
  // An axis step: its term grows or shrinks by its doubled square and enters the decision, the
  // major step with its square once more.
  auto step_x = [&](float* d, bool major) {
    x += float(q.sx);
    if (q.x_grows) {
      P += g.ry2x2;
      *d += P + (major ? g.ry2 : 0.0f);
    } else {
      P -= g.ry2x2;
      *d += (major ? g.ry2 : 0.0f) - P;
    }
  };
  auto step_y = [&](float* d, bool major) {
    y += float(q.sy);
    if (q.y_grows) {
      Q += g.rx2x2;
      *d += Q + (major ? g.rx2 : 0.0f);
    } else {
      Q -= g.rx2x2;
      *d += (major ? g.rx2 : 0.0f) - Q;
    }
  };
  // Whether the coordinate v moving in direction s has passed the end value e.
  auto passed = [](float v, int32_t s, int32_t e) { return s < 0 ? float(e) > v : v > float(e); };
  auto reached = [](float v, int32_t s, int32_t e) { return s < 0 ? float(e) >= v : v >= float(e); };
  float t = ellipse_f(g, x - float(g.cx) + q.ax, y - float(g.cy) + q.ay);
  bool moved = false;
  int32_t guard = 0;
  while ((q.a_while_p_greater ? P > Q : P < Q) && guard++ < STEP_LIMIT * 2) {
    report(x, y, fn, user);
    if (t > 0) {
      if (q.a_is_y) step_x(&t, false);
      else step_y(&t, false);
    }
    moved = true;
    // The major step: the coordinate first, the stop test, then the decision.
    if (q.a_is_y) {
      y += float(q.sy);
      if (passed(y, q.sy, yb)) return;
      y -= float(q.sy);
      step_y(&t, true);
    } else {
      x += float(q.sx);
      if (passed(x, q.sx, xb)) return;
      x -= float(q.sx);
      step_x(&t, true);
    }
  }
  float D = moved ? t + ((g.rx2 - g.ry2) * 1.5f - (Q + P)) * 0.5f
                  : ellipse_f(g, x - float(g.cx) + q.bx, y - float(g.cy) + q.by);
  if (q.a_is_y ? reached(x, q.sx, xb) : reached(y, q.sy, yb)) return;
  guard = 0;
  do {
    report(x, y, fn, user);
    if (D < 0) {
      if (q.a_is_y) step_y(&D, false);
      else step_x(&D, false);
    }
    if (q.a_is_y) step_x(&D, true);
    else step_y(&D, true);
  } while (!(q.a_is_y ? reached(x, q.sx, xb) : reached(y, q.sy, yb)) && guard++ < STEP_LIMIT * 2);
}

// The quadrant a given point starts or ends in (y down).
int32_t start_quadrant(int32_t dx, int32_t dy) {
  if (dx > 0 && dy < 0) return 1;
  if (dx < 0 && dy < 0) return 2;
  if (dx < 0 && dy > 0) return 3;
  if (dx > 0 && dy > 0) return 4;
  if (dx > 0) return 1;  // right axis
  if (dy < 0) return 2;  // top
  if (dx < 0) return 3;  // left axis
  if (dy > 0) return 4;  // bottom
  return 1;
}
int32_t end_quadrant(int32_t dx, int32_t dy) {
  if (dx > 0 && dy < 0) return 1;
  if (dx < 0 && dy < 0) return 2;
  if (dx < 0 && dy > 0) return 3;
  if (dx > 0 && dy > 0) return 4;
  if (dx > 0) return 4;
  if (dy < 0) return 1;
  if (dx < 0) return 2;
  if (dy > 0) return 3;
  return 4;
}

}  // namespace

cht_arc_geom& cht_arc_geom_cur() {
  static cht_arc_geom g;
  return g;
}

int32_t cht_walk_line_xmaj_yinc(int32_t x0, int32_t y0, int32_t x1, int32_t y1, cht_pixel_fn fn, void* user) {
  return walk_octant(x0, y0, iabs(x1 - x0), iabs(y1 - y0), x_step(x0, x1), 0, 0, 1, false, true, fn, user);
}
int32_t cht_walk_line_xmaj_ydec(int32_t x0, int32_t y0, int32_t x1, int32_t y1, cht_pixel_fn fn, void* user) {
  return walk_octant(x0, y0, iabs(x1 - x0), iabs(y1 - y0), x_step(x0, x1), 0, 0, -1, true, false, fn, user);
}
int32_t cht_walk_line_ymaj_yinc(int32_t x0, int32_t y0, int32_t x1, int32_t y1, cht_pixel_fn fn, void* user) {
  return walk_octant(x0, y0, iabs(y1 - y0), iabs(x1 - x0), 0, 1, x_step(x0, x1), 0, false, false, fn, user);
}
int32_t cht_walk_line_ymaj_ydec(int32_t x0, int32_t y0, int32_t x1, int32_t y1, cht_pixel_fn fn, void* user) {
  return walk_octant(x0, y0, iabs(y1 - y0), iabs(x1 - x0), 0, -1, x_step(x0, x1), 0, false, false, fn, user);
}

int32_t cht_walk_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, cht_pixel_fn fn, void* user) {
  if (!fn) return 0;
  // Coordinates are device pixels of the 16-bit layer: differences fit comfortably.
  const int32_t adx = iabs(x1 - x0), dy = y1 - y0;
  if (y0 > y1) {
    return adx > -dy ? cht_walk_line_xmaj_ydec(x0, y0, x1, y1, fn, user)
                     : cht_walk_line_ymaj_ydec(x0, y0, x1, y1, fn, user);
  }
  return adx > dy ? cht_walk_line_xmaj_yinc(x0, y0, x1, y1, fn, user)
                  : cht_walk_line_ymaj_yinc(x0, y0, x1, y1, fn, user);
}

void cht_arc_ray_point(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t px, int32_t py, int32_t* out) {
  if (!out) return;
  if (px == cx) {
    out[0] = cx, out[1] = py > cy ? cy + ry : cy - ry;
    return;
  }
  if (py == cy) {
    out[0] = px > cx ? cx + rx : cx - rx, out[1] = cy;
    return;
  }
  const double g = double(py - cy) / double(px - cx);
  const double h = g * g * double(rx) * rx + double(ry) * ry;
  if (h == 0) {
    out[0] = out[1] = 0;
    return;
  }
  const double r = double(rx) * ry / std::sqrt(h);
  int32_t x = cht_round(cx - r), y = cht_round(cy - std::fabs(g * r));
  if (cx < px) x = 2 * cx - x;
  if (cy < py) y = 2 * cy - y;
  out[0] = x, out[1] = y;
}

void cht_walk_arc_q1(int32_t xa, int32_t ya, int32_t xb, int32_t yb, cht_pixel_fn fn, void* user) {
  walk_quadrant(QUADRANTS[0], xa, ya, xb, yb, fn, user);
}
void cht_walk_arc_q2(int32_t xa, int32_t ya, int32_t xb, int32_t yb, cht_pixel_fn fn, void* user) {
  walk_quadrant(QUADRANTS[1], xa, ya, xb, yb, fn, user);
}
void cht_walk_arc_q3(int32_t xa, int32_t ya, int32_t xb, int32_t yb, cht_pixel_fn fn, void* user) {
  walk_quadrant(QUADRANTS[2], xa, ya, xb, yb, fn, user);
}
void cht_walk_arc_q4(int32_t xa, int32_t ya, int32_t xb, int32_t yb, cht_pixel_fn fn, void* user) {
  walk_quadrant(QUADRANTS[3], xa, ya, xb, yb, fn, user);
}

void cht_walk_arc_quadrant(const int32_t* start, const int32_t* end, int32_t quadrant, cht_pixel_fn fn, void* user) {
  const cht_arc_geom& g = cht_arc_geom_cur();
  // Each quadrant's limits, counter-clockwise: right axis, top, left axis, bottom.
  const int32_t limits[5][2] = {{g.cx + g.rx, g.cy}, {g.cx, g.cy - g.ry}, {g.cx - g.rx, g.cy}, {g.cx, g.cy + g.ry},
                                {g.cx + g.rx, g.cy}};
  if (quadrant < 1 || quadrant > 4) return;
  const int32_t* a = start ? start : limits[quadrant - 1];
  const int32_t* b = end ? end : limits[quadrant];
  walk_quadrant(QUADRANTS[quadrant - 1], a[0], a[1], b[0], b[1], fn, user);
}

void cht_walk_arc(cht_arc_walk r) {
  if (!r.fn) return;
  cht_arc_geom& g = cht_arc_geom_cur();
  g.cx = int32_t((int64_t(r.x0) + r.x1) / 2), g.cy = int32_t((int64_t(r.y0) + r.y1) / 2);
  g.rx = iabs(r.x0 - g.cx), g.ry = iabs(r.y0 - g.cy);
  g.rx2 = float(g.rx) * float(g.rx), g.rx2x2 = 2 * g.rx2;
  g.ry2 = float(g.ry) * float(g.ry), g.ry2x2 = 2 * g.ry2;
  int32_t s[2] = {}, e[2] = {};
  cht_arc_ray_point(g.cx, g.cy, g.rx, g.ry, r.sx, r.sy, s);
  cht_arc_ray_point(g.cx, g.cy, g.rx, g.ry, r.ex, r.ey, e);
  const int32_t qs = start_quadrant(r.sx - g.cx, r.sy - g.cy), qe = end_quadrant(r.ex - g.cx, r.ey - g.cy);
  const bool ahead = (int64_t(r.sx) - g.cx) * (int64_t(r.ey) - g.cy) < (int64_t(r.ex) - g.cx) * (int64_t(r.sy) - g.cy);
  if (qs == qe && ahead) {
    if (s[0] == e[0] && s[1] == e[1]) r.fn(s[0], s[1], r.user);
    else cht_walk_arc_quadrant(s, e, qs, r.fn, r.user);
    return;
  }
  cht_walk_arc_quadrant(s, nullptr, qs, r.fn, r.user);
  for (int32_t q = qs % 4 + 1; q != qe; q = q % 4 + 1) cht_walk_arc_quadrant(nullptr, nullptr, q, r.fn, r.user);
  cht_walk_arc_quadrant(nullptr, e, qe, r.fn, r.user);
}
