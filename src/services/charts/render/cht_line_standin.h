// Stand-ins for the symbol-line placer, which is not built yet: each records its call in a log and
// draws nothing, so that the shapes that hand their outlines to it can be drawn and checked
// meanwhile.
#pragma once
#include <cstdint>
#include <vector>

#include "cht_ctx.h"
#include "cht_obj.h"
#include "cht_hatch.h"
#include "cht_stroke.h"
#include "cht_style.h"
#include "gfx_rgn.h"

// A symbol-line placer: where and with which pen it places symbols.
struct cht_symbol_placer {
  cht_chart* chart = nullptr;
  cht_draw_parms parms;
  cht_pen pen;
  uint8_t arcs = 0;          // 1: the arc variant
  uint8_t last_segment = 0;  // 1: the last segment of its line
};

// One recorded call.
struct cht_standin_call {
  enum Kind : uint8_t {
    SYMBOL_SETUP, SYMBOL_SEGMENT, SYMBOL_ARC, DRAW_SYMBOL_ARC
  };
  Kind kind;
  int32_t v[8] = {};  // segment x0, y0, x1, y1; arc box and start and end points
  int32_t flag = 0;   // a segment's continue flag; a placer's last-segment flag
  cht_draw_parms parms;
  cht_pen pen;
  int32_t width = 0;
  uint32_t colour = 0;
  const cht_line_style* style = nullptr;
};
std::vector<cht_standin_call>& cht_standin_log();

// 1, or -28 when the pen's style is not a symbol style of the table.
int32_t cht_symbol_placer_setup(cht_symbol_placer* placer, cht_chart* chart, const cht_draw_parms* parms,
                                const cht_pen& pen);
void cht_symbol_line_segment(int32_t x0, int32_t y0, int32_t x1, int32_t y1, cht_symbol_placer* placer);
void cht_symbol_arc(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t sx, int32_t sy, int32_t ex, int32_t ey,
                    cht_symbol_placer* placer);
// Symbols along an arc; the stroke-continuation record is invalidated.
void cht_draw_symbol_arc(cht_chart* chart, const cht_draw_parms* parms, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         int32_t sx, int32_t sy, int32_t ex, int32_t ey, const cht_pen& pen);

