// Filled triangles: the three points sorted by y, the rows between the top and the bottom point
// filled between the long edge and the edge of the half they lie in, clipped to the clip rectangle.
#include <cstring>

#include "gfx_rmdr.h"

namespace {

struct Pt {
  int32_t x, y;
};

// x of the edge a-b at row y (the start x for a level edge).
int32_t edge_x(Pt a, Pt b, int32_t y) { return a.y == b.y ? a.x : a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y); }

void fill_row(GFX_ctx* c, int32_t y, int32_t xa, int32_t xb, uint8_t col) {
  int32_t x0 = xa < xb ? xa : xb, x1 = xa < xb ? xb : xa;
  const int32_t left = c->clip_left, right = c->clip_left + c->clip_width;
  if (x0 < left) x0 = left;
  if (x1 >= right) x1 = right - 1;
  if (x1 < x0) return;
  c->dirty = 1;
  std::memset(c->bm->pixels + size_t(y) * c->bm->stride + x0, col, size_t(x1 - x0 + 1));
}

}  // namespace

extern "C" void GFX_triangle(GFX_ctx* ctx, const int16_t* points) {
  if (!ctx || !points || !ctx->bm || !ctx->bm->pixels) return;
  // A colour of none fills nothing, as in every other fill of the library.
  if (ctx->fill_fg & 0x8000) return;
  Pt p[3];
  for (int i = 0; i < 3; ++i) p[i] = {points[2 * i] + ctx->org_x, points[2 * i + 1] + ctx->org_y};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2 - i; ++j)
      if (p[j + 1].y < p[j].y) {
        const Pt t = p[j];
        p[j] = p[j + 1];
        p[j + 1] = t;
      }
  const Pt top = p[0], mid = p[1], bot = p[2];
  const int32_t clip_top = ctx->clip_top, clip_bottom = ctx->clip_top + ctx->clip_height;
  if (bot.y < clip_top || top.y >= clip_bottom) return;
  const int32_t y0 = top.y < clip_top ? clip_top : top.y, y1 = bot.y > clip_bottom ? clip_bottom : bot.y;
  const uint8_t col = uint8_t(ctx->fill_fg);
  for (int32_t y = y0; y < y1; ++y) {
    const int32_t xl = edge_x(top, bot, y), xs = y < mid.y ? edge_x(top, mid, y) : edge_x(mid, bot, y);
    fill_row(ctx, y, xl, xs, col);
  }
}
