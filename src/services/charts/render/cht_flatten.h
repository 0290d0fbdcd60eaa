// Curve flattening: a smooth chart curve (cubic Bezier, Catmull-Rom or uniform B-spline) is drawn
// as the polyline of device pixels that recursive subdivision to within half a pixel gives. The
// flatteners write straight into a caller's point list (the renderer's scratch buffer) and never
// allocate.
#pragma once
#include <cstdint>

class cht_curve;

// A list of integer (x, y) pairs in a buffer of fixed capacity (points, not values).
struct cht_point_list {
  int32_t* pts = nullptr;
  uint32_t capacity = 0;
  uint32_t count = 0;
};

// Appends (x, y) unless it equals the last point; a full list has its last point overwritten.
void cht_point_list_append(cht_point_list* list, int32_t x, int32_t y);

// A curve family's point at t in [0, 1] of one segment's four control points (x, y pairs).
using cht_curve_eval_fn = void (*)(float t, const float* ctrl, float* x, float* y);
void cht_bezier_eval(float t, const float* ctrl, float* x, float* y);
void cht_catmull_rom_eval(float t, const float* ctrl, float* x, float* y);
void cht_bspline_eval(float t, const float* ctrl, float* x, float* y);

// Segments of a curve of n control points (n taken as 16 bits).
int32_t cht_bezier_segments(int32_t n);
int32_t cht_spline_segments(int32_t n);

// Subdivides [ta, tb] of the segment, whose chord runs from a to b, until each piece lies within
// half a pixel of its chord, and appends the rounded midpoint of every final piece.
void cht_flatten_part(cht_point_list* list, const float* ctrl, const float* a, float ta, const float* b, float tb,
                      cht_curve_eval_fn eval);

// Flatten n control points (x, y pairs in chart units) scaled by (sx, sy) into the list; 1.
int32_t cht_flatten_bezier(int32_t n, const int32_t* points, float sx, float sy, cht_point_list* list);
int32_t cht_flatten_catmull_rom(int32_t n, const int32_t* points, float sx, float sy, cht_point_list* list);
int32_t cht_flatten_bspline(int32_t n, const int32_t* points, float sx, float sy, cht_point_list* list);

// Flattens the curve by its kind at (sx, sy) into the renderer's scratch buffer; the number of
// points written (0 for an unknown kind).
int32_t cht_curve_flatten(const cht_curve* curve, float sx, float sy);
