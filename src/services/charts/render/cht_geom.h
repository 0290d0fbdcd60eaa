// Small geometry shared by the chart drawing code: integer boxes and points, the view map of a
// chart, turning points about a centre, points and angles on an ellipse, the distance of a point
// from a line, folding a line's direction and finding a pen's line style.
#pragma once
#include <cstdint>

#include "cht_obj.h"
#include "cht_style.h"

struct cht_xy {
  int32_t x = 0, y = 0;
};

// A chart's view transform: the matrix, the pivot drawing turns about, the view angle and the
// pivot extents are turned about.
struct cht_view_xf {
  double m[4] = {1, 0, 0, 1};
  double px = 0, py = 0;
  double angle = 0;
  double qx = 0, qy = 0;
};
cht_view_xf cht_chart_view(const cht_chart* chart);

// Half away from zero, held to the 32-bit range (not-a-number gives 0).
int32_t cht_round(double v);

inline cht_xy cht_point_copy(const cht_xy& p) { return {p.x, p.y}; }
inline cht_box cht_box_set(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { return {x1, y1, x2, y2}; }
// x1 <= x < x2 and y1 <= y < y2.
bool cht_box_contains(const cht_box& box, const cht_xy& p);
inline bool cht_box_is_empty(const cht_box& box) { return box.empty(); }
// Puts each pair of sides in order; equal sides get one unit between them.
void cht_box_normalise(cht_box* box);
// The smallest box holding the four points.
cht_box cht_box_of_points(const cht_xy* four);
// Grows a to hold b (an empty a takes b; an empty b changes nothing).
void cht_box_unite(cht_box* a, const cht_box& b);

cht_xy cht_view_map(double x, double y, const cht_view_xf& view);
// Turns the point about the centre by the angle of cosine c and sine s; the point is returned.
cht_xy cht_rotate_about(const cht_xy& centre, cht_xy* point, double c, double s);
// Turns n offset vectors (x, y pairs) by the unit direction from (x0, y0) to (x1, y1) into out.
void cht_turn_offsets(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t n, const int32_t* offsets, float* out);
// Where the ray from the centre through (x, y) meets the ellipse of radii rx, ry; the quadrant
// is that of (x, y) about the centre.
cht_xy cht_ellipse_point(double cx, double cy, double rx, double ry, double x, double y, int32_t quadrant);
// The angle from the end point to the start point about the centre, degrees in [0, 360).
double cht_angle_between(const cht_xy& start, const cht_xy& centre, const cht_xy& end);
// Distance of (px, py) from the line through (x0, y0) and (x1, y1); the largest float for a
// line of zero length.
float cht_line_distance(float px, float py, float x0, float y0, float x1, float y1);
// The same line direction folded near (-90, 90): -90 becomes 90 and 90 becomes -90.
double cht_fold_angle(double degrees);

// The line style of an index, or null: past 255, or a symbol style while the table is incomplete.
const cht_line_style* cht_style_lookup(const cht_style_table& table, int32_t index);
bool cht_style_is_symbol(const cht_style_table& table, int32_t index);
