// Hatch fills: an area whose brush asks for a hatch is filled with lines inside its region
// instead of a flood: the "slash" hatch of parallel lines at an angle, the two-tone building
// bands ("lgbldgb" and "lgbldgw") or a grid of corner ticks. Lines are patterned lines of the
// named styles; ticks are plain pen lines. The box form draws the whole extent under the region
// as clip region; the region form walks every line and draws only its pieces inside the region.
#pragma once
#include <cstdint>

#include "cht_ctx.h"
#include "cht_obj.h"
#include "cht_stroke.h"
#include "gfx_rgn.h"

// Draws the hatch the brush asks for inside the region (device pixels). Failures are recorded:
// -28 for a missing named style or a zero size factor, -6 for an unknown kind or more than
// 5,000 lines, columns or rows; the fill then stops.
void cht_fill_hatch(cht_chart* chart, const cht_draw_parms* parms, GFX_rgn rgn, const cht_brush& brush);

// The region form's walk along one line: the pieces inside the region are drawn, each ending on
// the first pixel outside, as patterned lines (with a stroke) or pen lines (without).
struct cht_clip_walk {
  cht_draw_parms parms;
  GFX_rgn rgn = nullptr;
  int32_t entry[2] = {};
  uint8_t first = 1;
  uint8_t inside = 0;
  cht_stroke* stroke = nullptr;
};
void cht_clip_walk_init(cht_clip_walk* w, const cht_draw_parms* parms, GFX_rgn rgn, cht_stroke* stroke);
void cht_clip_walk_line_fn(int32_t x, int32_t y, void* walk);
void cht_clip_walk_pattern_fn(int32_t x, int32_t y, void* walk);
