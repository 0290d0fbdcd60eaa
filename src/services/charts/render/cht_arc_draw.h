// Drawing of the curved primitives: ellipses, elliptic arcs, chords and pies in a box in chart
// units, with start and end points that fix two rays from the box centre; arcs run
// counter-clockwise on the screen from the start ray to the end ray. The geometry is scaled by
// the draw parameters; shapes too small to be drawn as given fall back to a dot or an ellipse.
#pragma once
#include <cstdint>

#include "cht_ctx.h"
#include "cht_obj.h"

void cht_draw_ellipse(cht_chart* chart, const cht_draw_parms* parms, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      const cht_pen& pen, const cht_brush& brush);
void cht_draw_arc(cht_chart* chart, const cht_draw_parms* parms, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                  int32_t sx, int32_t sy, int32_t ex, int32_t ey, const cht_pen& pen);
void cht_draw_chord(cht_chart* chart, const cht_draw_parms* parms, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    int32_t sx, int32_t sy, int32_t ex, int32_t ey, const cht_pen& pen, const cht_brush& brush);
void cht_draw_pie(cht_chart* chart, const cht_draw_parms* parms, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                  int32_t sx, int32_t sy, int32_t ex, int32_t ey, const cht_pen& pen, const cht_brush& brush);
// A patterned arc, coordinates unscaled (the stroke applies the draw parameters); the dash
// pattern may run on into a stroke that starts near its end point.
void cht_draw_pattern_arc(cht_chart* chart, const cht_draw_parms* parms, int32_t x1, int32_t y1, int32_t x2,
                          int32_t y2, int32_t sx, int32_t sy, int32_t ex, int32_t ey, const cht_pen& pen);

// The quadrant of a point about a centre (y downwards): 1 upper right, 2 upper left, 3 lower left,
// 4 lower right and the centre itself.
int32_t cht_quadrant(int32_t px, int32_t py, int32_t cx, int32_t cy);
// The outline of a pie's region in the box: centre, start point, the box corners passed going
// counter-clockwise, end point. The number of points written (4 to 8) into out (16 values).
int32_t cht_pie_polygon(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const int32_t start[2], int32_t qs,
                        const int32_t end[2], int32_t qe, int32_t* out);
