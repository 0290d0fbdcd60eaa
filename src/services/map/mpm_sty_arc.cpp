// Arcs of the map layers: the renderer's arc for radii it can draw, and for larger circles the
// straight chord between the circle's two crossings of the view's window, which at such radii
// is the visible part of the arc within a pixel or so.
#include <cmath>

#include "mpm_sty.h"
#include "utl_bin_ang.h"

namespace {

constexpr uint32_t ARC_SWAP = 1, ARC_FULL = 2, ARC_NONE = 0;
constexpr int32_t BIG_RADIUS = 5461, EDGE_GROWTH = 5;

bool fits16(int32_t v) { return v >= INT16_MIN && v <= INT16_MAX; }

struct pt {
  int32_t x, y;
};

struct crossings {
  pt p[2];
  int n;
  bool too_many;
};

void add(crossings* c, pt q) {
  for (int i = 0; i < c->n; ++i)
    if (c->p[i].x == q.x && c->p[i].y == q.y) return;   // a corner met by two edges
  if (c->n == 2) {
    c->too_many = true;
    return;
  }
  c->p[c->n++] = q;
}

// The circle's crossings of a vertical (or horizontal) edge at e between lo and hi.
void edge(crossings* c, const mpm_arc& a, bool vertical, int32_t e, int32_t lo, int32_t hi) {
  const double r = a.radius, d = vertical ? e - a.cx : e - a.cy;
  if (std::fabs(d) > r) return;
  const double h = std::sqrt(r * r - d * d);
  for (double s : {-h, h}) {
    const double along = (vertical ? a.cy : a.cx) + s;
    if (along < lo || along > hi) continue;
    const int32_t v = static_cast<int32_t>(std::lround(along));
    add(c, vertical ? pt{e, v} : pt{v, e});
  }
}

bool inside(int32_t x, int32_t y, int32_t w, int32_t h) { return x >= 0 && x <= w && y >= 0 && y <= h; }

}  // namespace

extern "C" bool mpm_draw_big_arc(const mpm_view* v, GFX_ctx* ctx, const mpm_arc* a) {
  const int32_t w = v->prj_w, h = v->prj_h;
  const int32_t xl = -EDGE_GROWTH, xr = w + EDGE_GROWTH, yt = -EDGE_GROWTH, yb = h + EDGE_GROWTH;
  crossings c{};
  edge(&c, *a, true, xl, yt, yb);
  edge(&c, *a, true, xr, yt, yb);
  edge(&c, *a, false, yt, xl, xr);
  edge(&c, *a, false, yb, xl, xr);
  if (c.n != 2 || c.too_many) return false;
  // Screen angles grow clockwise; the entry is the crossing the arc's direction meets first.
  const int32_t a0 = utl_atan2_bin(c.p[0].y - a->cy, c.p[0].x - a->cx);
  const int32_t a1 = utl_atan2_bin(c.p[1].y - a->cy, c.p[1].x - a->cx);
  const bool clockwise = a->dir == 2;
  const bool first_enters = (static_cast<int32_t>(static_cast<uint32_t>(a1) - static_cast<uint32_t>(a0)) > 0) == clockwise;
  pt from = first_enters ? c.p[0] : c.p[1], to = first_enters ? c.p[1] : c.p[0];
  const bool full = a->sx == a->ex && a->sy == a->ey;
  if (!full) {
    if (inside(a->sx, a->sy, w, h)) from = {a->sx, a->sy};
    if (inside(a->ex, a->ey, w, h)) to = {a->ex, a->ey};
  }
  GFX_xypt(ctx, static_cast<int16_t>(from.x), static_cast<int16_t>(from.y));
  GFX_line_to(ctx, static_cast<int16_t>(to.x), static_cast<int16_t>(to.y), 0);
  return true;
}

extern "C" bool mpm_draw_arc_rec(const mpm_view* v, GFX_ctx* ctx, const mpm_arc* a) {
  if (a->radius == 0) {
    if (!fits16(a->cx) || !fits16(a->cy)) return false;
    GFX_xypt(ctx, static_cast<int16_t>(a->cx), static_cast<int16_t>(a->cy));
    GFX_plot_cur(ctx);
    return true;
  }
  if (a->radius > BIG_RADIUS) return mpm_draw_big_arc(v, ctx, a);
  if (a->radius < 0) return false;
  for (int32_t c : {a->cx, a->cy, a->sx, a->sy, a->ex, a->ey})
    if (!fits16(c)) return false;
  const bool full = a->sx == a->ex && a->sy == a->ey;
  GFX_xypt(ctx, static_cast<int16_t>(a->sx), static_cast<int16_t>(a->sy));
  GFX_arc(ctx, static_cast<int16_t>(a->cx), static_cast<int16_t>(a->cy), static_cast<int16_t>(a->radius),
          (a->dir == 2 ? ARC_SWAP : ARC_NONE) | (full ? ARC_FULL : ARC_NONE), static_cast<int16_t>(a->ex), static_cast<int16_t>(a->ey));
  return true;
}

extern "C" void mpm_sty_arc(const mpm_view* v, GFX_ctx* ctx, uint32_t code, const mpm_arc* a, uint8_t highlight) {
  const mpm_line_sty sty = mpm_line_style(code);
  for (uint8_t pass = 0; pass < 2; ++pass) {
    uint32_t flags = 0;
    const uint8_t again = mpm_sty_apply_line(ctx, &sty, pass, highlight, &flags);
    mpm_draw_arc_rec(v, ctx, a);
    if (!again) break;
  }
}
