// The brush tool and the brush cache: every fill of the renderer selects its brush through a small
// cache of drawing-layer brushes, most recently selected first, so that a chart of many shapes in
// a few colours creates each brush once per draw.
#pragma once
#include <cstdint>
#include <list>

#include "cht_mf.h"
#include "cht_obj.h"
#include "cht_palette.h"

// A drawing-layer brush made from a brush record; the brush is deleted with the tool when the
// tool owns it.
struct cht_brush_tool {
  cht_mf_brush* handle = nullptr;
  uint8_t owned = 1;
  const cht_palette* palette = nullptr;
  cht_brush rec;
};

// The cache: the device context brushes are selected into and the tools, the first selected last.
// At most capacity - 1 tools are kept.
struct cht_brush_cache {
  cht_mf_dc* dc = nullptr;
  std::list<cht_brush_tool> tools;
  int8_t capacity = 10;
};

// A fresh tool: no brush yet, owning the brush it will create.
void cht_brush_tool_init(cht_brush_tool* tool, const cht_brush& rec, const cht_palette* palette);
// Creates the tool's brush: hollow when any of bits 0-3 of the style is set, else solid in the
// palette colour of the colour index. The layer's result (1, or its error).
int32_t cht_brush_tool_create(cht_brush_tool* tool);
// Selects the tool's brush into the context; the layer's result.
int32_t cht_brush_tool_select(const cht_brush_tool* tool, cht_mf_dc* dc);
// Deletes an owned brush and forgets it.
void cht_brush_tool_destroy(cht_brush_tool* tool);
// Whether two tools stand for the same brush: colour, style and first hatch word.
bool cht_brush_tool_same(const cht_brush_tool& a, const cht_brush_tool& b);

// Selects the request's brush through the cache. No result: failures are the drawing layer's
// pending error, which the caller clears before and reads after. On return the request no longer
// owns its brush (the cached copy does).
void cht_brush_cache_select(cht_brush_cache* cache, cht_brush_tool* request);
// Deletes every cached brush; the device context stays.
void cht_brush_cache_empty(cht_brush_cache* cache);
