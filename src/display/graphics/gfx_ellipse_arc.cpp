// Elliptic arcs: the points of the ellipse inscribed in a box come from the midpoint algorithm,
// four at a time (one per quadrant around the centre), and each is plotted when its quadrant lies
// wholly inside the arc or it passes the arc's test against the start and end points.
#include "gfx_rmdr.h"

namespace {

struct Arc {
  bool whole[4];
  bool tested[4];
  int32_t qs, qe;
  int32_t sx, sy, ex, ey;  // absolute start and end points
  int32_t cx, cy;          // absolute centre
};

// Quadrants around the centre with y growing downward: 0 upper right, 1 upper left, 2 lower
// left, 3 lower right.
int32_t quadrant(int32_t dx, int32_t dy) {
  if (dy < 0) return dx >= 0 ? 0 : 1;
  return dx < 0 ? 2 : 3;
}

// Whether the end point lies past the start point counter-clockwise within their one quadrant.
bool end_follows_start(const Arc& a) {
  switch (a.qs) {
    case 0: return a.ex < a.sx || a.ey < a.sy;
    case 1: return a.ex < a.sx || a.ey > a.sy;
    case 2: return a.ex > a.sx || a.ey > a.sy;
    default: return a.ex > a.sx || a.ey < a.sy;
  }
}

// Whether an arc with both ends in one quadrant runs all the way round.
bool wraps_round(const Arc& a) {
  const int32_t sx = a.sx - a.cx, sy = a.sy - a.cy, ex = a.ex - a.cx, ey = a.ey - a.cy;
  switch (a.qs) {
    case 0: return sy < ey || sx < ex;
    case 1: return ey < sy || sx < ex;
    case 2: return ey < sy || ex < sx;
    default: return sy < ey || ex < sx;
  }
}

void set_quadrants(Arc& a) {
  for (int i = 0; i < 4; ++i) a.whole[i] = a.tested[i] = false;
  if (a.sx == a.ex && a.sy == a.ey) {
    for (bool& w : a.whole) w = true;
    return;
  }
  a.tested[a.qs] = a.tested[a.qe] = true;
  if (a.qs != a.qe) {
    for (int32_t q = (a.qs + 1) & 3; q != a.qe; q = (q + 1) & 3) a.whole[q] = true;
    return;
  }
  if (wraps_round(a))
    for (int32_t q = 0; q < 4; ++q) a.whole[q] = q != a.qs;
}

bool past_start(int32_t q, int32_t px, int32_t py, const Arc& a) {
  switch (q) {
    case 0: return px <= a.sx && py <= a.sy;
    case 1: return px <= a.sx && py >= a.sy;
    case 2: return px >= a.sx && py >= a.sy;
    default: return px >= a.sx && py <= a.sy;
  }
}

bool before_end(int32_t q, int32_t px, int32_t py, const Arc& a) {
  switch (q) {
    case 0: return px >= a.ex && py >= a.ey;
    case 1: return px >= a.ex && py <= a.ey;
    case 2: return px <= a.ex && py <= a.ey;
    default: return px <= a.ex && py >= a.ey;
  }
}

bool strictly_between(int32_t v, int32_t a, int32_t b) { return (a < v && v < b) || (b < v && v < a); }

bool arc_contains(int32_t q, int32_t px, int32_t py, const Arc& a) {
  if (q == a.qs && q != a.qe) return past_start(q, px, py, a);
  if (q == a.qe && q != a.qs) return before_end(q, px, py, a);
  if (end_follows_start(a)) return past_start(q, px, py, a) && before_end(q, px, py, a);
  return !strictly_between(px, a.sx, a.ex) && !strictly_between(py, a.sy, a.ey);
}

void plot(GFX_ctx* c, const Arc& a, int32_t q, int32_t px, int32_t py) {
  if (!a.whole[q] && !(a.tested[q] && arc_contains(q, px, py, a))) return;
  c->cur_x = int16_t(px - c->org_x);
  c->cur_y = int16_t(py - c->org_y);
  GFX_plot_cur(c);
}

void plot_four(GFX_ctx* c, const Arc& a, int32_t x, int32_t y) {
  plot(c, a, 2, a.cx - x, a.cy + y);
  plot(c, a, 3, a.cx + x, a.cy + y);
  plot(c, a, 1, a.cx - x, a.cy - y);
  plot(c, a, 0, a.cx + x, a.cy - y);
}

}  // namespace

extern "C" void GFX_draw_ellipse_arc(GFX_ctx* ctx, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t sx,
                                     int16_t sy, int16_t ex, int16_t ey) {
  if (!ctx || x1 >= x2 || y1 >= y2) return;
  const int32_t ra = (x2 - x1) / 2, rb = (y2 - y1) / 2;
  Arc a{};
  a.cx = x1 + ra + ctx->org_x;
  a.cy = y1 + rb + ctx->org_y;
  a.sx = sx + ctx->org_x;
  a.sy = sy + ctx->org_y;
  a.ex = ex + ctx->org_x;
  a.ey = ey + ctx->org_y;
  a.qs = quadrant(a.sx - a.cx, a.sy - a.cy);
  a.qe = quadrant(a.ex - a.cx, a.ey - a.cy);
  set_quadrants(a);

  const double A2 = double(ra) * ra, B2 = double(rb) * rb;
  int32_t x = 0, y = rb;
  double d = B2 - A2 * rb + A2 / 4;
  while ((x + 1) * B2 < (y - 0.5) * A2) {
    plot_four(ctx, a, x, y);
    if (d < 0) {
      d += B2 * (2 * x + 3);
    } else {
      d += B2 * (2 * x + 3) + A2 * (2 - 2 * y);
      --y;
    }
    ++x;
  }
  d = B2 * (x + 0.5) * (x + 0.5) + A2 * (y - 1.0) * (y - 1.0) - A2 * B2;
  while (y >= 0) {
    plot_four(ctx, a, x, y);
    if (d > 0) {
      d += A2 * (3 - 2 * y);
    } else {
      d += B2 * (2 * x + 2) + A2 * (3 - 2 * y);
      ++x;
    }
    --y;
  }
}
