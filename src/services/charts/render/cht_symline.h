// Symbol lines: a pen whose line style is a symbol style draws its line as a row of small
// symbols, a symbol page repeated along the line at the style's spacing and turned to follow
// it, or as one symbol at the line's start or end; the plain line may be drawn under them.
#pragma once
#include <cstdint>

#include "cht_ctx.h"
#include "cht_obj.h"
#include "cht_style.h"

// Places the symbols of one segment or arc; the arc variant turns them along the arc's tangent.
struct cht_symbol_placer {
  uint8_t arcs = 0;  // 1: the arc variant
  int32_t seg[4] = {};  // the segment in device pixels
  int32_t at[2] = {};
  int32_t moved[2] = {};  // the translation applied to the prepared symbol
  int32_t seg_units[4] = {};
  int32_t last[2] = {};
  cht_chart* symbol = nullptr;  // the style's prepared copy
  uint8_t first = 1;
  uint8_t oriented = 0;
  uint8_t last_segment = 0;  // single start or end symbols are drawn on this segment only
  float cos = 1.0f, sin = 0.0f;
  uint32_t run = 0, next = 0, step = 0;  // 1/32 pixel
  const cht_symbol_style* style = nullptr;
  cht_chart* chart = nullptr;
  cht_draw_parms parms;
  uint8_t colour = 255;
  int32_t box[4] = {};  // the arc variant's ellipse box in device pixels
};

// 1, or -28: no chart, no symbol style at the pen's index, a style without its symbol page, a
// size factor of 0, or a symbol line inside a symbol (a symbol page may not draw symbol lines).
int32_t cht_symbol_placer_setup(cht_symbol_placer* placer, cht_chart* chart, const cht_draw_parms* parms,
                                const cht_pen& pen);
// The prepared symbol afresh from its template, scaled and in the pen's colour; 1 or -28.
int32_t cht_symbol_placer_prepare(cht_symbol_placer* placer);
void cht_symbol_orient_line(cht_symbol_placer* placer, int32_t x, int32_t y);
void cht_symbol_orient_arc(cht_symbol_placer* placer, int32_t x, int32_t y);
void cht_symbol_line_fn(int32_t x, int32_t y, void* placer);
void cht_symbol_arc_fn(int32_t x, int32_t y, void* placer);
// One segment or arc in chart units, scaled by the placer's draw parameters.
void cht_symbol_line_segment(int32_t x0, int32_t y0, int32_t x1, int32_t y1, cht_symbol_placer* placer);
void cht_symbol_arc(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t sx, int32_t sy, int32_t ex, int32_t ey,
                    cht_symbol_placer* placer);
// Draws the prepared symbol where it stands, culled to the box.
void cht_symbol_draw_at(cht_symbol_placer* placer, const cht_box& box);
// Symbols along an arc; the stroke-continuation record is invalidated.
void cht_draw_symbol_arc(cht_chart* chart, const cht_draw_parms* parms, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         int32_t sx, int32_t sy, int32_t ex, int32_t ey, const cht_pen& pen);
