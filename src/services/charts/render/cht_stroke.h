// Patterned lines and arcs: a pen whose line style is a dash or dot pattern is drawn by walking
// the line pixel by pixel, measuring the distance travelled and filling each dash as a
// four-corner polygon along the line (optionally with round caps) and each dot as a small circle.
// The stroke state carries the pattern's phase from segment to segment of a line and, through the
// continuation record, into the next line drawn with the same pen.
#pragma once
#include <cstdint>

#include "cht_ctx.h"
#include "cht_style.h"

struct cht_stroke {
  int32_t run = 0;  // distance since the last pattern event, 1/32 pixel
  cht_draw_parms parms;
  uint8_t first = 1;   // until the first pixel of a walk
  uint8_t cursor = 0;  // into lengths: 0 the initial gap, odd a dash, even >= 2 a gap
  int32_t lengths[16] = {};
  uint8_t open = 0;  // a dash's start edge is set and its end not yet drawn
  int32_t width = 0;
  int32_t quad[8] = {};  // A0, A1 (start edge), B1, B0 (end edge)
  uint32_t colour = 0;
  int32_t sub = 0;  // arcs: partial quads drawn in the open dash
  int32_t last[2] = {};
  float k = 1.0f;  // pixels per style unit
  const cht_line_style* style = nullptr;
  float off0[2] = {}, off1[2] = {};
  int32_t seg[4] = {};
  int32_t arc_step = 0;
  int32_t centre[2] = {};
};
// The process's one patterned stroke, used for the whole of a chart draw.
cht_stroke& cht_stroke_state();

// All zero, first = 1, k = 1.0.
void cht_stroke_init(cht_stroke* stroke);
// 1, or -28: no style, a style neither dash (1) nor dots (2), a dash style without elements, or
// a size factor of 0.
int32_t cht_stroke_setup(cht_stroke* stroke, const cht_draw_parms* parms, int32_t width, uint32_t colour,
                         const cht_line_style* style, float chart_scale);
// One segment in chart units, scaled by the stroke's draw parameters; cont joins it to the
// segment before (a dash open there continues round the corner).
void cht_stroke_segment(int32_t x0, int32_t y0, int32_t x1, int32_t y1, cht_stroke* stroke, int32_t cont);
// One elliptic arc in the box from the start ray to the end ray, counter-clockwise.
void cht_stroke_arc(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t sx, int32_t sy, int32_t ex, int32_t ey,
                    cht_stroke* stroke);
// The per-pixel routines of the walks (user: the stroke).
void cht_stroke_line_fn(int32_t x, int32_t y, void* stroke);
void cht_stroke_arc_fn(int32_t x, int32_t y, void* stroke);
