// Raster shapes: lines, polylines, rectangles, the scan-line polygon fill, circles, discs and
// arcs, all broken into the canvas's runs, areas and spans so that clipping, colours, modes, pens,
// patterns and dashes apply to every shape alike.
#include <cmath>
#include <cstdlib>

#include "gfx.h"
#include "gfx_int.h"

namespace {

constexpr uint32_t LINE_CLAMP = 1, LINE_END = 2;
constexpr uint32_t RECT_FILL = 1, RECT_BEVEL = 2;
constexpr uint32_t CIRCLE_FILL = 1;
constexpr uint32_t ARC_SWAP = 1, ARC_FULL = 2;

int32_t clamp_coord(int32_t v) { return v < -8192 ? -8192 : v > 8191 ? 8191 : v; }

// Gives the canvas's vertex step each of n points ({x, y} pairs, relative to the origin); the
// step is taken off while it runs, so a marker that draws lines marks nothing itself, and the
// current point is kept for the next line.
void mark_vertices(GFX_ctx* c, const int16_t* points, int32_t n) {
  const GFX_vertex_fn step = c->vertex;
  if (!step) return;
  const int16_t cx = c->cur_x, cy = c->cur_y;
  c->vertex = nullptr;
  for (int32_t i = 0; i < n; ++i) step(c, points[2 * i], points[2 * i + 1]);
  c->vertex = step;
  c->cur_x = cx;
  c->cur_y = cy;
}

// The lines' runs from (x0, y0) to (x1, y1) in bitmap coordinates. limit_deltas: the doubled
// deltas are limited to 32766 (polylines).
void draw_line(GFX_ctx* c, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool with_end, bool stroke_shift,
               bool limit_deltas) {
  const int32_t dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  const int32_t sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
  if (dx == 0 && dy == 0) {
    if (with_end) gfx_do_vrun(c, x0, y0, 1);
    return;
  }
  if (dx == 0) {
    gfx_do_vrun(c, x0, y0, (y1 - y0) + (with_end ? sy : 0));
    return;
  }
  if (dy == 0) {
    gfx_do_hrun(c, x0, y0, (x1 - x0) + (with_end ? sx : 0));
    return;
  }
  int32_t two_dx = 2 * dx, two_dy = 2 * dy;
  if (limit_deltas) {
    if (two_dx > 32766) two_dx = 32766;
    if (two_dy > 32766) two_dy = 32766;
  }
  const int16_t saved_xstep = c->span_xstep, saved_ystep = c->span_ystep;
  c->span_xstep = c->span_ystep = 0;
  if (dx > dy) {
    if (stroke_shift && 2 * dy >= dx) c->span_xstep = int16_t(-(sx * sy));
    int32_t e = two_dy - dx - (sy < 0 ? 1 : 0), pending = 0, x = x0, y = y0;
    for (int32_t i = 0; i < dx; ++i) {
      pending += sx;
      if (e >= 0) {
        gfx_do_hrun(c, x, y, pending);
        x += pending;
        pending = 0;
        y += sy;
        e -= two_dx;
      }
      e += two_dy;
    }
    if (with_end) pending += sx;
    gfx_do_hrun(c, x, y, pending);
  } else {
    if (stroke_shift && 2 * dx >= dy) c->span_ystep = int16_t(-(sx * sy));
    int32_t e = two_dx - dy - (sx < 0 ? 1 : 0), pending = 0, x = x0, y = y0;
    for (int32_t i = 0; i < dy; ++i) {
      pending += sy;
      if (e >= 0) {
        gfx_do_vrun(c, x, y, pending);
        y += pending;
        pending = 0;
        x += sx;
        e -= two_dy;
      }
      e += two_dx;
    }
    if (with_end) pending += sy;
    gfx_do_vrun(c, x, y, pending);
  }
  c->span_xstep = saved_xstep;
  c->span_ystep = saved_ystep;
}

// ---------------------------------------------------------------------------------------------
// Circles and arcs: the midpoint method's runs, by octant. Octants are numbered 0 to 7
// counter-clockwise as seen on the screen (y grows downwards), starting at the +x axis.

constexpr int32_t WHOLE = 1 << 20;

// The range of an octant's cut coordinate (x relative to the centre for octants 1, 2, 5, 6, y for
// 0, 3, 4, 7) that is drawn.
struct Cut {
  int32_t lo, hi;
};
const Cut ALL = {-WHOLE, WHOLE};

struct OctantRun {
  bool vertical;  // vertical runs (octants 0, 3, 4, 7)
  int32_t side;   // +1 or -1: the run's fixed coordinate is centre + side * y
  int32_t dir;    // +1 or -1: the run goes from centre + dir * last in this direction
};
const OctantRun OCTANT_RUNS[8] = {
    {true, +1, -1},   // 0: column cx + y, from cy - last upwards
    {false, -1, +1},  // 1: row cy - y, from cx + last rightwards
    {false, -1, -1},  // 2: row cy - y, from cx - last leftwards
    {true, -1, -1},   // 3: column cx - y, from cy - last upwards
    {true, -1, +1},   // 4: column cx - y, from cy + last downwards
    {false, +1, -1},  // 5: row cy + y, from cx - last leftwards
    {false, +1, +1},  // 6: row cy + y, from cx + last rightwards
    {true, +1, +1},   // 7: column cx + y, from cy + last downwards
};

struct CircleJob {
  GFX_ctx* c;
  int32_t cx, cy;
  bool reverse;  // every run drawn in the opposite direction
};

// One run of an octant: the pixels from centre + dir * a to centre + dir * b (a <= b) on the
// octant's fixed row or column, cut to the octant's range.
void octant_run(const CircleJob& j, int oct, int32_t y, int32_t a, int32_t b, const Cut& cut) {
  const OctantRun& o = OCTANT_RUNS[oct];
  int32_t p0 = o.dir * a, p1 = o.dir * b;  // relative run coordinate of the first and last pixel
  int32_t lo = p0 < p1 ? p0 : p1, hi = p0 < p1 ? p1 : p0;
  if (lo < cut.lo) lo = cut.lo;
  if (hi > cut.hi) hi = cut.hi;
  if (lo > hi) return;
  int32_t first = o.dir > 0 ? lo : hi, n = hi - lo + 1, dir = o.dir;
  if (j.reverse) {
    first = o.dir > 0 ? hi : lo;
    dir = -dir;
  }
  if (o.vertical)
    gfx_do_vrun(j.c, j.cx + o.side * y, j.cy + first, dir * n);
  else
    gfx_do_hrun(j.c, j.cx + first, j.cy + o.side * y, dir * n);
}

// Whether an octant's box can show inside the clip rectangle.
bool octant_visible(const GFX_ctx* c, int32_t cx, int32_t cy, int32_t r, int oct) {
  const int32_t d = r * 46341 / 65536;  // r divided by the square root of 2
  const OctantRun& o = OCTANT_RUNS[oct];
  int32_t a0 = o.side > 0 ? d : -r, a1 = o.side > 0 ? r : -d;  // the fixed coordinate's range
  int32_t b0 = o.dir > 0 ? 0 : -d - 1, b1 = o.dir > 0 ? d + 1 : 0;
  int32_t x0 = o.vertical ? a0 : b0, x1 = o.vertical ? a1 : b1, y0 = o.vertical ? b0 : a0, y1 = o.vertical ? b1 : a1;
  return cx + x1 >= c->clip_left && cx + x0 < c->clip_left + c->clip_width && cy + y1 >= c->clip_top &&
         cy + y0 < c->clip_top + c->clip_height;
}

// The midpoint runs of one octant with its own dash phase, starting from the canvas's.
void draw_octant(const CircleJob& j, int32_t r, int oct, const Cut& cut) {
  if (!octant_visible(j.c, j.cx, j.cy, r, oct)) return;
  const uint8_t phase = j.c->dash_phase;
  int32_t d = 1 - r, x = 0, y = r, last = 0;
  while (x < y) {
    if (d >= 0) {
      octant_run(j, oct, y, last, x, cut);
      d += 2 - 2 * y;
      --y;
      last = x + 1;
    }
    d += 2 * x + 3;
    ++x;
  }
  if (x == y) octant_run(j, oct, y, last, x, cut);
  j.c->dash_phase = phase;
}

void draw_circle_outline(GFX_ctx* c, int32_t cx, int32_t cy, int32_t r) {
  CircleJob j{c, cx, cy, false};
  for (int oct = 0; oct < 8; ++oct) draw_octant(j, r, oct, ALL);
}

void fill_disc(GFX_ctx* c, int32_t cx, int32_t cy, int32_t r) {
  if (cx + r < c->clip_left || cx - r >= c->clip_left + c->clip_width || cy + r < c->clip_top ||
      cy - r >= c->clip_top + c->clip_height)
    return;
  int32_t f = 1 - r, y = r, x = 0;
  while (x < y) {
    if (f >= 0) {
      gfx_fill_span(c, cx - x, cx + x, cy + y);
      gfx_fill_span(c, cx - x, cx + x, cy - y);
      f += 2 - 2 * y;
      --y;
    }
    gfx_fill_span(c, cx - y, cx + y, cy + x);
    gfx_fill_span(c, cx - y, cx + y, cy - x);
    f += 2 * x + 3;
    ++x;
  }
  if (x == y) {
    gfx_fill_span(c, cx - y, cx + y, cy + x);
    gfx_fill_span(c, cx - y, cx + y, cy - x);
  }
}

int octant_of(int32_t dx, int32_t dy) {
  if (dx == 0) return dy >= 0 ? 6 : 2;
  if (dx > 0 && dy <= 0) return dx <= -dy ? 1 : 0;
  if (dx < 0 && dy < 0) return dx <= dy ? 3 : 2;
  if (dx < 0 && dy >= 0) return dx >= -dy ? 5 : 4;
  return dx >= dy ? 7 : 6;  // dx > 0, dy > 0
}

bool cuts_x(int oct) { return oct == 1 || oct == 2 || oct == 5 || oct == 6; }

// The cut coordinate at an octant's counter-clockwise beginning and end.
int32_t octant_begin(int oct) {
  static const int32_t B[8] = {0, WHOLE, 0, -WHOLE, 0, -WHOLE, 0, WHOLE};
  return B[oct];
}
int32_t octant_end(int oct) {
  static const int32_t E[8] = {-WHOLE, 0, -WHOLE, 0, WHOLE, 0, WHOLE, 0};
  return E[oct];
}

Cut cut_between(int32_t a, int32_t b) { return a < b ? Cut{a, b} : Cut{b, a}; }

// Whether, in one octant, the end comes after the start counter-clockwise.
bool end_after_start(int oct, int32_t sx, int32_t sy, int32_t ex, int32_t ey) {
  switch (oct) {
    case 0:
    case 7:
      return ey <= sy;
    case 1:
    case 2:
      return ex <= sx;
    case 3:
    case 4:
      return ey >= sy;
    default:
      return ex >= sx;
  }
}

}  // namespace

extern "C" void GFX_line_to(GFX_ctx* ctx, int16_t x, int16_t y, uint32_t flags) {
  int32_t x0 = ctx->cur_x + ctx->org_x, y0 = ctx->cur_y + ctx->org_y;
  int32_t x1 = x + ctx->org_x, y1 = y + ctx->org_y;
  const int16_t ends[4] = {ctx->cur_x, ctx->cur_y, x, y};
  ctx->cur_x = x;
  ctx->cur_y = y;
  if (flags & LINE_CLAMP) {
    x0 = clamp_coord(x0);
    y0 = clamp_coord(y0);
    x1 = clamp_coord(x1);
    y1 = clamp_coord(y1);
  }
  draw_line(ctx, x0, y0, x1, y1, (flags & LINE_END) != 0, true, false);
  mark_vertices(ctx, ends, 2);
}

extern "C" void GFX_polyline(GFX_ctx* ctx, int32_t count, const int16_t* points, uint32_t flags) {
  if (count < 2 || !points) return;
  int32_t last_dx = 0, last_dy = 0;
  for (int32_t i = 0; i + 1 < count; ++i) {
    int32_t x0 = points[2 * i] + ctx->org_x, y0 = points[2 * i + 1] + ctx->org_y;
    int32_t x1 = points[2 * i + 2] + ctx->org_x, y1 = points[2 * i + 3] + ctx->org_y;
    draw_line(ctx, x0, y0, x1, y1, false, false, true);
    if (x1 != x0 || y1 != y0) {
      last_dx = x1 - x0;
      last_dy = y1 - y0;
    }
  }
  const int16_t lx = points[2 * (count - 1)], ly = points[2 * (count - 1) + 1];
  if (flags & LINE_END) {
    // One pixel at the last point, as a run in the direction of the last segment's runs.
    const int32_t bx = lx + ctx->org_x, by = ly + ctx->org_y;
    if (std::abs(last_dx) > std::abs(last_dy))
      gfx_do_hrun(ctx, bx, by, last_dx < 0 ? -1 : 1);
    else
      gfx_do_vrun(ctx, bx, by, last_dy < 0 ? -1 : 1);
  }
  ctx->cur_x = lx;
  ctx->cur_y = ly;
  mark_vertices(ctx, points, count);
}

extern "C" void GFX_fill_rect(GFX_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h) {
  if (w <= 0 || h <= 0) return;
  const int32_t bx = x + ctx->org_x, by = y + ctx->org_y;
  if (ctx->fill_mode == 3)
    gfx_area(ctx, bx, by, w, h, true, ctx->fill_fg, ctx->fill_bg);
  else if (ctx->fill_mode == 1)
    gfx_area(ctx, bx, by, w, h, false, ctx->fill_fg, ctx->fill_bg);
}

extern "C" void GFX_rectangle(GFX_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h, uint32_t flags) {
  if (w <= 0 || h <= 0) return;
  if (flags & RECT_FILL) GFX_fill_rect(ctx, x, y, w, h);
  const int32_t bx = x + ctx->org_x, by = y + ctx->org_y;
  const uint16_t fg = ctx->fg_color, edge = (flags & RECT_BEVEL) ? ctx->bg_color : fg;
  ctx->fg_color = edge;
  gfx_do_hrun(ctx, bx, by, w);  // top row
  ctx->fg_color = fg;
  gfx_do_vrun(ctx, bx + w - 1, by + 1, h - 1);               // right column
  if (w >= 3) gfx_do_hrun(ctx, bx + 1, by + h - 1, w - 2);  // bottom row
  ctx->fg_color = edge;
  gfx_do_vrun(ctx, bx, by + 1, h - 1);  // left column
  ctx->fg_color = fg;
}

extern "C" int32_t GFX_fill_polygon(GFX_ctx* ctx, int32_t count, const int16_t* points, int32_t work_size,
                                    void* work) {
  if (count < 2 || !points || !work || work_size <= 0) return 0;
  const uintptr_t base = reinterpret_cast<uintptr_t>(work);
  const int32_t align = int32_t((4 - (base & 3)) & 3);
  if (work_size < align) return 0;
  const int32_t usable = (work_size - align) & ~3;
  if (usable < 2 * count) return 0;
  const int32_t idx_bytes = (2 * count + 3) & ~3;
  uint16_t* order = reinterpret_cast<uint16_t*>(base + uintptr_t(align));
  struct Edge {
    int16_t id;
    int32_t step, x;  // 16.16 fixed point
  };
  static_assert(sizeof(Edge) == 12, "active edges are 12-byte entries");
  Edge* edges = reinterpret_cast<Edge*>(base + uintptr_t(align) + uintptr_t(idx_bytes));
  const int32_t capacity = (usable - idx_bytes) / 12;
  auto PX = [&](int32_t i) { return int32_t(points[2 * i]); };
  auto PY = [&](int32_t i) { return int32_t(points[2 * i + 1]); };

  // Vertex indexes by y, equal y in their given order.
  for (int32_t i = 0; i < count; ++i) {
    int32_t j = i;
    while (j > 0 && PY(order[j - 1]) > PY(i)) {
      order[j] = order[j - 1];
      --j;
    }
    order[j] = uint16_t(i);
  }
  const int32_t ymin = PY(order[0]), ymax = PY(order[count - 1]);
  const int32_t clip_top = ctx->clip_top - ctx->org_y, clip_bottom = ctx->clip_top + ctx->clip_height - ctx->org_y;
  const int32_t first_row = ymin > clip_top ? ymin : clip_top, end_row = ymax < clip_bottom ? ymax : clip_bottom;
  int32_t active = 0, most = 0, next = 0;
  for (int32_t row = first_row; row < end_row; ++row) {
    for (; next < count && PY(order[next]) <= row; ++next) {
      const int32_t t = order[next];
      const int32_t ids[2] = {t, (t + count - 1) % count}, others[2] = {(t + 1) % count, (t + count - 1) % count};
      for (int k = 0; k < 2; ++k) {
        const int32_t o = others[k], yo = PY(o);
        if (yo > row && yo != PY(t)) {
          if (active == capacity) return -1;
          const int64_t step = int64_t(PX(o) - PX(t)) * 65536 / (yo - PY(t));
          edges[active].id = int16_t(ids[k]);
          edges[active].step = int32_t(step);
          edges[active].x = int32_t(int64_t(row - PY(t)) * step + int64_t(PX(t)) * 65536);
          ++active;
          if (active > most) most = active;
        } else if (yo < row) {
          for (int32_t e = 0; e < active; ++e)
            if (edges[e].id == ids[k]) {
              for (int32_t m = e; m + 1 < active; ++m) edges[m] = edges[m + 1];
              --active;
              break;
            }
        }
      }
    }
    for (int32_t i = 1; i < active; ++i) {
      Edge e = edges[i];
      int32_t j = i;
      while (j > 0 && edges[j - 1].x > e.x) {
        edges[j] = edges[j - 1];
        --j;
      }
      edges[j] = e;
    }
    for (int32_t i = 0; i + 1 < active; i += 2) {
      const int32_t l = edges[i].x, r = edges[i + 1].x;
      const int32_t left = (l >> 16) + ((l & 0xFFFF) ? 1 : 0), right = (r >> 16) - ((r & 0xFFFF) ? 0 : 1);
      if (left <= right) gfx_fill_span(ctx, left + ctx->org_x, right + ctx->org_x, row + ctx->org_y);
    }
    // 16.16 steps of near-horizontal edges may wrap; they wrap as the 32-bit registers do.
    for (int32_t i = 0; i < active; ++i) edges[i].x = int32_t(uint32_t(edges[i].x) + uint32_t(edges[i].step));
  }
  return align + idx_bytes + most * 12;
}

// A filled disc in the fill colours, which stand in for the canvas's two colours meanwhile.
extern "C" void GFX_fill_disc(GFX_ctx* ctx, int16_t cx, int16_t cy, int16_t r) {
  if (!ctx || r < 0) return;
  const uint16_t fg = ctx->fg_color, bg = ctx->bg_color;
  ctx->fg_color = ctx->fill_fg;
  ctx->bg_color = ctx->fill_bg;
  fill_disc(ctx, cx + ctx->org_x, cy + ctx->org_y, r);
  ctx->fg_color = fg;
  ctx->bg_color = bg;
}

extern "C" void GFX_circle(GFX_ctx* ctx, int16_t cx, int16_t cy, int16_t r, uint32_t flags) {
  if (r < 0) return;
  const int32_t bx = cx + ctx->org_x, by = cy + ctx->org_y;
  if (flags & CIRCLE_FILL) fill_disc(ctx, bx, by, r);
  if (ctx->line_mode == 4 && ctx->line_width > 1) {
    const int16_t sx = ctx->cur_x, sy = ctx->cur_y;
    ctx->cur_x = cx;
    ctx->cur_y = int16_t(cy - r);
    GFX_arc(ctx, cx, cy, r, 0, cx, int16_t(cy + r));
    GFX_arc(ctx, cx, cy, r, 0, cx, int16_t(cy - r));
    ctx->cur_x = sx;
    ctx->cur_y = sy;
    return;
  }
  draw_circle_outline(ctx, bx, by, r);
}

extern "C" void GFX_arc(GFX_ctx* ctx, int16_t cx, int16_t cy, int16_t r, uint32_t flags, int16_t x, int16_t y) {
  int32_t sx = ctx->cur_x - cx, sy = ctx->cur_y - cy, ex = x - cx, ey = y - cy;
  if (sx == ex && sy == ey) {
    if (flags & ARC_FULL) {
      if (r >= 0) draw_circle_outline(ctx, cx + ctx->org_x, cy + ctx->org_y, r);
      ctx->cur_x = x;
      ctx->cur_y = y;
    } else {
      GFX_xypt(ctx, x, y);
    }
    return;
  }
  ctx->cur_x = x;
  ctx->cur_y = y;
  if (r < 0) return;
  if (flags & ARC_SWAP) {
    int32_t tx = sx, ty = sy;
    sx = ex;
    sy = ey;
    ex = tx;
    ey = ty;
  }
  const CircleJob j{ctx, cx + ctx->org_x, cy + ctx->org_y, ctx->line_mode == 4 && (flags & ARC_SWAP)};
  const int os = octant_of(sx, sy), oe = octant_of(ex, ey);
  // The end points give directions: their cut coordinates are taken where they point on the circle.
  auto coord = [r](int oct, int32_t dx, int32_t dy) {
    const double len = std::sqrt(double(dx) * dx + double(dy) * dy);
    if (len == 0) return int32_t(0);
    const double v = cuts_x(oct) ? dx : dy;
    return int32_t(std::lround(v * r / len));
  };
  if (os == oe) {
    if (end_after_start(os, sx, sy, ex, ey)) {
      draw_octant(j, r, os, cut_between(coord(os, sx, sy), coord(os, ex, ey)));
      return;
    }
    for (int k = 1; k < 8; ++k) draw_octant(j, r, (os + k) % 8, ALL);
    draw_octant(j, r, os, cut_between(octant_begin(os), coord(os, ex, ey)));
    draw_octant(j, r, os, cut_between(coord(os, sx, sy), octant_end(os)));
    return;
  }
  draw_octant(j, r, os, cut_between(coord(os, sx, sy), octant_end(os)));
  for (int k = (os + 1) % 8; k != oe; k = (k + 1) % 8) draw_octant(j, r, k, ALL);
  draw_octant(j, r, oe, cut_between(octant_begin(oe), coord(oe, ex, ey)));
}
