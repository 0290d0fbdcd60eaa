// Ellipse, chord and pie regions. The ellipse is built row by row from the midpoint algorithm;
// chords and pies cut it with the polygon of the two radials and the corners of the quadrants the
// arc passes, and add or take the triangle of the radials for a chord.
#include <cmath>

#include "gfx_rgn.h"
#include "gfx_rgn_int.h"

namespace {

int16_t px(uint32_t p) { return int16_t(p & 0xFFFF); }
int16_t py(uint32_t p) { return int16_t(p >> 16); }

int32_t quadrant(int32_t dx, int32_t dy) {
  if (dy < 0) return dx >= 0 ? 0 : 1;
  return dx < 0 ? 2 : 3;
}

// Unites the row [x, x + w) at y into the region unless it is empty or lies on or below the box's
// bottom edge; false only when memory ran out.
bool add_row(GFX_rgn r, int32_t x, int32_t y, int32_t w, int32_t bottom, int32_t pool) {
  if (w <= 0 || y >= bottom) return true;
  const int16_t rect[4] = {int16_t(x), int16_t(y), int16_t(w), 1};
  return GFX_rgn_union_rect(rect, r, r, pool) != GFX_RGN_ENOMEM;
}

// Polygon region from a point list; the error code (0 on success) through rc.
GFX_rgn polygon(const int16_t* pts, int32_t n, int32_t pool, int32_t& rc) {
  GFX_rgn r = GFX_rgn_polygon(pts, n, 1, pool);
  rc = GFX_rgn_error(r);
  return r;
}

}  // namespace

extern "C" GFX_rgn GFX_rgn_ellipse(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int32_t pool) {
  GFX_rgn r = GFX_rgn_create(pool);
  if (!GFX_rgn_valid(r) || x1 >= x2 || y1 >= y2) return r;
  const int32_t a = (x2 - x1) / 2, b = (y2 - y1) / 2, cx = x1 + a, cy = y1 + b;
  const double A2 = double(a) * a, B2 = double(b) * b;
  int32_t x = 0, y = b;
  bool ok = true;
  auto rows = [&]() {
    ok = ok && add_row(r, cx - x, cy + y, 2 * x, y2, pool) && add_row(r, cx - x, cy - y, 2 * x, y2, pool);
  };
  double d = B2 - A2 * b + A2 / 4;
  while (ok && (x + 1) * B2 < (y - 0.5) * A2) {
    rows();
    if (d < 0) {
      d += B2 * (2 * x + 3);
    } else {
      d += B2 * (2 * x + 3) + A2 * (2 - 2 * y);
      --y;
    }
    ++x;
  }
  d = B2 * (x + 0.5) * (x + 0.5) + A2 * (y - 1.0) * (y - 1.0) - A2 * B2;
  while (ok && y >= 0) {
    rows();
    if (d > 0) {
      d += A2 * (3 - 2 * y);
    } else {
      d += B2 * (2 * x + 2) + A2 * (3 - 2 * y);
      ++x;
    }
    --y;
  }
  if (!ok) {
    GFX_rgn_destroy(r, pool);
    return gfx_rgn::error_handle(GFX_RGN_ENOMEM);
  }
  return r;
}

extern "C" double GFX_angle_between(uint32_t a, uint32_t vertex, uint32_t c) {
  if (a == vertex || c == vertex) return 0;
  auto dir = [&](uint32_t p) {
    double deg = std::atan2(double(py(p) - py(vertex)), double(px(p) - px(vertex))) * 180.0 / M_PI;
    return deg < 0 ? deg + 360.0 : deg;
  };
  double d = dir(a) - dir(c);
  return d < 0 ? d + 360.0 : d;
}

extern "C" GFX_rgn GFX_rgn_ellipse_part(uint32_t start, uint32_t end, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                                        int32_t chord, int32_t pool) {
  if (x1 >= x2 || y1 >= y2) return GFX_rgn_create(pool);
  GFX_rgn e = GFX_rgn_ellipse(x1, y1, x2, y2, pool);
  if (!GFX_rgn_valid(e)) return e;
  const int32_t cx = x1 + (x2 - x1) / 2, cy = y1 + (y2 - y1) / 2;
  const int32_t qs = quadrant(px(start) - cx, py(start) - cy), qe = quadrant(px(end) - cx, py(end) - cy);
  const int16_t corner[4][2] = {{x2, y1}, {x1, y1}, {x1, int16_t(y2 + 1)}, {x2, int16_t(y2 + 1)}};
  const int16_t tri[6] = {px(start), py(start), int16_t(cx), int16_t(cy), px(end), py(end)};
  const uint32_t centre = uint32_t(uint16_t(cx)) | uint32_t(uint16_t(cy)) << 16;
  const double angle = GFX_angle_between(start, end, centre);
  // The polygon of the start point, the corners of the quadrants from the start's to the end's,
  // the end point and the centre.
  int16_t poly[2 * 8];
  int32_t n = 0;
  auto put = [&](int16_t x, int16_t y) {
    poly[2 * n] = x;
    poly[2 * n + 1] = y;
    ++n;
  };
  put(px(start), py(start));
  for (int32_t q = qs;; q = (q + 1) & 3) {
    put(corner[q][0], corner[q][1]);
    if (q == qe) break;
  }
  put(px(end), py(end));
  put(int16_t(cx), int16_t(cy));
  int32_t rc = 0;
  GFX_rgn p = polygon(poly, n, pool, rc);
  GFX_rgn t = rc == 0 && chord ? polygon(tri, 3, pool, rc) : nullptr;
  if (rc == 0) {
    if (qs == qe && angle <= 180.0) {
      rc = GFX_rgn_subtract(e, p, e, pool);
      if (rc == 0 && chord) rc = GFX_rgn_union(e, t, e, pool);
    } else {
      rc = GFX_rgn_intersect(e, p, e, pool);
      const bool take_triangle = qs == qe || angle >= 180.0;
      if (rc == 0 && chord) rc = take_triangle ? GFX_rgn_xor(e, t, e, pool) : GFX_rgn_union(e, t, e, pool);
    }
  }
  GFX_rgn_destroy(p, pool);
  GFX_rgn_destroy(t, pool);
  if (rc != 0) {
    GFX_rgn_destroy(e, pool);
    return gfx_rgn::error_handle(rc);
  }
  return e;
}
