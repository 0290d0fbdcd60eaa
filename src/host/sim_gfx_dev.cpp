#include "sim_gfx_dev.h"

#include <algorithm>

sim_gfx_dev::sim_gfx_dev(int32_t w, int32_t h) : w_(w), h_(h), bb_(static_cast<size_t>(w) * h, 0) {}

void sim_gfx_dev::clear(uint32_t color) { std::fill(bb_.begin(), bb_.end(), color); }

void sim_gfx_dev::color_fill(const sim_rect& r, uint32_t color) {
  int32_t l = std::max(0, r.left), t = std::max(0, r.top);
  int32_t rr = std::min(w_, r.right), b = std::min(h_, r.bottom);
  for (int32_t y = t; y < b; ++y) std::fill(&bb_[static_cast<size_t>(y) * w_ + l], &bb_[static_cast<size_t>(y) * w_ + rr], color);
}

void sim_gfx_dev::draw_fan(const sim_vtx* v, int32_t prim_count) {
  if (!v || prim_count <= 0) return;
  const sim_gfx_tex* t = tex_;
  for (int32_t i = 0; i < prim_count; ++i) {
    raster_tri(v[0], v[i + 1], v[i + 2], w_, h_, [&](int32_t x, int32_t y, double u, double vv) {
      uint32_t c = 0xFFFFFFFFu;
      if (t && t->w > 0 && t->h > 0) {
        // Point sampling (the host's paint sets it for the bezel; other filters come with the
        // pipeline and sample the same way for now).
        int32_t tx, ty;
        sim_gfx_texel(u, vv, t->w, t->h, &tx, &ty);
        c = t->px[static_cast<size_t>(ty) * t->w + tx];
      }
      bb_[static_cast<size_t>(y) * w_ + x] = c;
    });
  }
}
