// Pixel walkers: every pixel of an ideal line (Bresenham, by octant pair) or of an elliptic arc
// (midpoint ellipse, quadrant by quadrant, counter-clockwise on the screen) handed in order to a
// per-pixel routine. Patterned, symbol and clipped strokes measure and draw from these pixels;
// the walkers draw nothing themselves and never allocate.
#pragma once
#include <cstdint>

using cht_pixel_fn = void (*)(int32_t x, int32_t y, void* user);

// An arc of the ellipse inscribed in the box, from the ray centre -> start to the ray
// centre -> end (the points give directions and need not lie on the ellipse).
struct cht_arc_walk {
  int32_t x0, y0, x1, y1;
  int32_t sx, sy, ex, ey;
  cht_pixel_fn fn;
  void* user;
};

// The ellipse of the walk under way: centre, radii and the squares its decisions use.
struct cht_arc_geom {
  int32_t cx = 0, cy = 0, rx = 0, ry = 0;
  float rx2 = 0, rx2x2 = 0, ry2 = 0, ry2x2 = 0;
};
cht_arc_geom& cht_arc_geom_cur();

// The pixels from (x0, y0) to (x1, y1), at most 32,767; an x-major line with y not decreasing
// reports its end pixel twice. The number of reports.
int32_t cht_walk_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, cht_pixel_fn fn, void* user);
int32_t cht_walk_line_xmaj_yinc(int32_t x0, int32_t y0, int32_t x1, int32_t y1, cht_pixel_fn fn, void* user);
int32_t cht_walk_line_xmaj_ydec(int32_t x0, int32_t y0, int32_t x1, int32_t y1, cht_pixel_fn fn, void* user);
int32_t cht_walk_line_ymaj_yinc(int32_t x0, int32_t y0, int32_t x1, int32_t y1, cht_pixel_fn fn, void* user);
int32_t cht_walk_line_ymaj_ydec(int32_t x0, int32_t y0, int32_t x1, int32_t y1, cht_pixel_fn fn, void* user);

// The arc's pixels; nothing without a routine. Equal start and end rays walk the whole ellipse.
void cht_walk_arc(cht_arc_walk request);
// The point of the ellipse on the ray from the centre through (px, py) into out[0], out[1].
void cht_arc_ray_point(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t px, int32_t py, int32_t* out);
// One quadrant (1 to 4) of the current ellipse from start to end; a missing point is the
// quadrant's own limit.
void cht_walk_arc_quadrant(const int32_t* start, const int32_t* end, int32_t quadrant, cht_pixel_fn fn, void* user);
void cht_walk_arc_q1(int32_t xa, int32_t ya, int32_t xb, int32_t yb, cht_pixel_fn fn, void* user);
void cht_walk_arc_q2(int32_t xa, int32_t ya, int32_t xb, int32_t yb, cht_pixel_fn fn, void* user);
void cht_walk_arc_q3(int32_t xa, int32_t ya, int32_t xb, int32_t yb, cht_pixel_fn fn, void* user);
void cht_walk_arc_q4(int32_t xa, int32_t ya, int32_t xb, int32_t yb, cht_pixel_fn fn, void* user);
