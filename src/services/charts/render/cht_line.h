// Drawing of straight-edged shapes: polylines and polygons in device pixels, stroked by the
// chart drawing layer for solid and null pens, by the patterned stroke for dash styles and by
// the symbol-line placer for symbol styles, and filled with a brush or a hatch. Also the record
// that lets a dash pattern run on from one stroke into the next, and the renderer's error record
// that every drawing failure is written to.
#pragma once
#include <cstdint>

#include "cht_ctx.h"
#include "cht_obj.h"

// Where the last patterned stroke ended, with its pen: a box x - 3, y - 3, x + 3, y + 3 around
// its end point.
struct cht_stroke_cont {
  int32_t valid = 0;
  cht_pen pen;
  cht_box box;
};
cht_stroke_cont& cht_stroke_cont_rec();
// Invalid, pen colour 255, box all zero; the patterned stroke's state cleared.
void cht_line_globals_init();
// Invalid with the box -3, -3, 3, 3: the next patterned stroke starts its pattern afresh.
void cht_stroke_cont_invalidate();
// Valid for a stroke of the pen that ended at (x, y).
void cht_stroke_cont_set(const cht_pen& pen, int32_t x, int32_t y);

// The renderer's record of drawing failures: (code, 0, 0) of the last one.
cht_err_rec& cht_rend_err();
// Records a result other than 1; true when the result is 1.
bool cht_rend_check(int32_t result);

// A pen style's kinds: 0 and 5 go straight to the drawing layer; a symbol style is a table entry
// of kind 3 at 6 to 255 while the table is complete; anything else is a pattern style.
bool cht_is_direct_style(int32_t style);
bool cht_is_symbol_style(int32_t style);
// The table entry the patterned stroke uses for a style: none outside 0 to 255, and none for a
// symbol entry while the table is incomplete.
const cht_line_style* cht_pattern_style_entry(int32_t style);

// The pen as drawn: a width-scaled pen's width times the draw's width scale, rounded, at least 1.
cht_pen cht_effective_pen(const cht_pen& pen, const cht_draw_parms* parms);
// A scaled point of a shape whose first point is (x0, y0): the first point is scaled about the
// origin, the others about the first point. False when a coordinate leaves -32768..32767.
bool cht_scale_point(const cht_draw_parms* parms, int32_t x0, int32_t y0, int32_t x, int32_t y, int32_t* ox,
                     int32_t* oy);
// Selects a pen and, when given, a brush, after clearing the layer's pending error. On a failure
// the three tool caches are emptied and the error recorded; false then.
bool cht_select_tools(const cht_pen& pen, const cht_brush* brush);

// Readies the patterned stroke for a stroke of the pen from (x, y): selects a solid pen of width 1
// and a solid brush in the pen's colour, and sets the stroke up afresh unless it continues the
// last one. False (recorded) when the stroke cannot be drawn.
bool cht_pattern_begin(cht_chart* chart, const cht_draw_parms* parms, const cht_pen& pen, int32_t x, int32_t y);

// Points are x, y pairs in device pixels; the draw parameters' x and y scales apply to them.
void cht_draw_polyline(cht_chart* chart, const cht_draw_parms* parms, uint8_t closed, const int32_t* points,
                       int32_t count, const cht_pen& pen);
void cht_draw_pattern_polyline(cht_chart* chart, const cht_draw_parms* parms, uint8_t closed, const int32_t* points,
                               int32_t count, const cht_pen& pen);
void cht_draw_symbol_polyline(cht_chart* chart, const cht_draw_parms* parms, uint8_t closed, const int32_t* points,
                              int32_t count, const cht_pen& pen);
// A scaled polygon goes through the context's scratch buffer: one needing more points than it
// holds is not drawn (-18 recorded).
void cht_draw_polygon(cht_chart* chart, const cht_draw_parms* parms, const int32_t* points, int32_t count,
                      const cht_pen& pen, const cht_brush& brush);
