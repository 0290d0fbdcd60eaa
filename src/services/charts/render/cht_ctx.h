// The renderer context: one object for the life of the renderer library. It holds the current
// device context and palette of a chart draw, the caches of pens, brushes and fonts that spare
// the drawing layer a new tool for every primitive, the font-name and line-style tables, the
// scratch point buffer every draw writes device coordinates into, and the error records.
#pragma once
#include <cstdint>
#include <vector>

#include "cht_brush.h"
#include "cht_mf.h"
#include "cht_obj.h"
#include "cht_style.h"

// An error record of the renderer: code, record type or class code, and file position.
struct cht_err_rec {
  int32_t code = 0;
  int16_t type = 0;
  int32_t pos = 0;
  void set(int32_t c, int16_t t, int32_t p) { code = c, type = t, pos = p; }
};

struct cht_draw_parms {
  cht_mf_dc* dc = nullptr;
  float sx = 1.0f, sy = 1.0f;
  float width_scale = 1.0f;
  uint16_t flags = 0;
  cht_box box;
  int32_t ox = 0, oy = 0;
};

struct cht_font_rec {
  int32_t height = 0, width = 0;
  uint8_t italic = 0, underline = 0, strike_out = 0;
  uint8_t font = 0;
  int32_t angle = 0;
};

// A drawing-layer pen or font made from a renderer record; the layer object is deleted with the
// tool when the tool owns it.
template <typename Rec>
struct cht_tool {
  Rec rec;
  void* handle = nullptr;
  uint8_t owned = 0;
  const cht_palette* palette = nullptr;  // the colour table its colour index is looked up in
};
using cht_pen_tool = cht_tool<cht_pen>;
// A fresh pen tool: no pen yet, owning the pen it will create, the record copied.
void cht_pen_tool_init(cht_pen_tool* tool, const cht_pen& rec, const cht_palette* palette);

// A least-recently-used list of tools, most recent first; at most capacity - 1 are kept.
template <typename Rec>
struct cht_tool_cache {
  cht_mf_dc* dc = nullptr;
  std::vector<cht_tool<Rec>> tools;
  int8_t capacity = 10;
};

struct cht_rend_ctx {
  cht_tool_cache<cht_pen> pens;
  cht_brush_cache brushes;
  cht_tool_cache<cht_font_rec> fonts_cache;
  cht_font_table fonts;
  cht_style_table styles;
  cht_mf_dc* dc = nullptr;
  const cht_palette* palette = nullptr;
  std::vector<int32_t> scratch;  // x, y pairs
  uint32_t scratch_capacity = 0;
  cht_err_rec load_err;
  cht_err_rec draw_err;
  cht_err_rec setup_err;
};

cht_rend_ctx& cht_ctx();

// The caches and the current context draw on the draw's context with the chart's palette.
void cht_ctx_set_targets(const cht_draw_parms* parms, const cht_palette* palette);
// Empties the caches (deleting owned layer objects) and drops the contexts and the palette.
void cht_ctx_release_tools();
// Empties the three caches (deleting owned layer objects); the contexts and the palette stay.
void cht_ctx_empty_caches();
// At least n points (n taken as at most 65,535); the contents are not kept.
void cht_ctx_ensure_scratch(int32_t n);
// Selects a tool through its cache; callers read the layer's pending error afterwards.
void cht_select_pen(const cht_pen& pen);
void cht_select_font(const cht_font_rec& font);
void cht_select_brush(const cht_brush& brush);
