// Test canvases for the raster library: an 8-bit bitmap of its own (rows padded to 4 bytes and
// filled with 0) under a canvas with colours set, and helpers that read pixels back.
#pragma once
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "gfx.h"

struct TestCanvas {
  std::vector<uint8_t> px;
  GFX_bm bm{};
  GFX_ctx ctx{};
  TestCanvas(int w, int h, uint16_t fg = 5, uint16_t bg = GFX_NONE) {
    bm.width = int16_t(w);
    bm.height = int16_t(h);
    bm.bpp = 8;
    bm.stride = uint16_t((w + 3) & ~3);
    px.assign(size_t(bm.stride) * h, 0);
    bm.pixels = px.data();
    GFX_init_ctx(&ctx, &bm, 0);
    ctx.fg_color = fg;
    ctx.bg_color = bg;
  }
  uint8_t at(int x, int y) const { return px[size_t(y) * bm.stride + x]; }
  // The pixels that are not 0, as (x, y).
  std::set<std::pair<int, int>> ink() const {
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < bm.height; ++y)
      for (int x = 0; x < bm.width; ++x)
        if (at(x, y)) s.insert({x, y});
    return s;
  }
  int count(uint8_t v) const {
    int n = 0;
    for (int y = 0; y < bm.height; ++y)
      for (int x = 0; x < bm.width; ++x) n += at(x, y) == v;
    return n;
  }
  // Columns of row y that hold v.
  std::vector<int> cols(int y, uint8_t v) const {
    std::vector<int> c;
    for (int x = 0; x < bm.width; ++x)
      if (at(x, y) == v) c.push_back(x);
    return c;
  }
};

inline std::vector<int> range_of(int a, int b) {
  std::vector<int> v;
  for (int i = a; i <= b; ++i) v.push_back(i);
  return v;
}
