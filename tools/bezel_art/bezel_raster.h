// The bezel generator's inverse of the host's bezel quads: the pixels a pre-transformed triangle
// covers, with their texture coordinates, by the same rules as the drawing device (pixel centres
// on whole coordinates, top-left fill rule, point sampling with wrap), so that every texel the
// host samples is cut from the design.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "sim_bezel.h"

// Visits every pixel a triangle covers with its texture coordinates.
template <class F>
void bezel_raster_tri(const sim_vtx& a, const sim_vtx& b, const sim_vtx& c, int32_t w, int32_t h, F&& fn) {
  double area = (static_cast<double>(b.x) - a.x) * (c.y - a.y) - (static_cast<double>(b.y) - a.y) * (c.x - a.x);
  if (area == 0) return;
  const sim_vtx* p0 = &a;
  const sim_vtx* p1 = &b;
  const sim_vtx* p2 = &c;
  if (area < 0) {   // culling is off: either winding draws
    std::swap(p1, p2);
    area = -area;
  }
  auto edge = [](const sim_vtx* s, const sim_vtx* e, double x, double y) {
    return (static_cast<double>(e->x) - s->x) * (y - s->y) - (static_cast<double>(e->y) - s->y) * (x - s->x);
  };
  // Top-left rule: a pixel on an edge belongs to the triangle when the edge is a top or a left one.
  auto top_left = [](const sim_vtx* s, const sim_vtx* e) {
    double dy = static_cast<double>(e->y) - s->y, dx = static_cast<double>(e->x) - s->x;
    return dy < 0 || (dy == 0 && dx > 0);
  };
  bool tl0 = top_left(p1, p2), tl1 = top_left(p2, p0), tl2 = top_left(p0, p1);
  double minx = std::fmin(p0->x, std::fmin(p1->x, p2->x)), maxx = std::fmax(p0->x, std::fmax(p1->x, p2->x));
  double miny = std::fmin(p0->y, std::fmin(p1->y, p2->y)), maxy = std::fmax(p0->y, std::fmax(p1->y, p2->y));
  int32_t x0 = std::max<int32_t>(0, static_cast<int32_t>(std::ceil(minx)));
  int32_t x1 = std::min<int32_t>(w - 1, static_cast<int32_t>(std::floor(maxx)));
  int32_t y0 = std::max<int32_t>(0, static_cast<int32_t>(std::ceil(miny)));
  int32_t y1 = std::min<int32_t>(h - 1, static_cast<int32_t>(std::floor(maxy)));
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      double w0 = edge(p1, p2, x, y), w1 = edge(p2, p0, x, y), w2 = edge(p0, p1, x, y);
      if (w0 < 0 || w1 < 0 || w2 < 0) continue;
      if ((w0 == 0 && !tl0) || (w1 == 0 && !tl1) || (w2 == 0 && !tl2)) continue;
      double l0 = w0 / area, l1 = w1 / area, l2 = w2 / area;
      // Perspective-correct through 1/w (pre-transformed vertices carry it).
      double q = l0 * p0->rhw + l1 * p1->rhw + l2 * p2->rhw;
      double u = (l0 * p0->u * p0->rhw + l1 * p1->u * p1->rhw + l2 * p2->u * p2->rhw) / q;
      double v = (l0 * p0->v * p0->rhw + l1 * p1->v * p1->rhw + l2 * p2->v * p2->rhw) / q;
      fn(x, y, u, v);
    }
  }
}

// Texel of a point-sampled coordinate with wrap addressing.
inline void bezel_texel(double u, double v, int32_t tw, int32_t th, int32_t* tx, int32_t* ty) {
  int32_t x = static_cast<int32_t>(std::floor(u * tw)) % tw;
  int32_t y = static_cast<int32_t>(std::floor(v * th)) % th;
  *tx = x < 0 ? x + tw : x;
  *ty = y < 0 ? y + th : y;
}
