// The brush tool and the brush cache.
#include "cht_brush.h"

#include <algorithm>

namespace {

constexpr int32_t HOLLOW_BITS = 0x0F;  // any of these style bits makes the brush hollow

uint32_t tool_colour(const cht_brush_tool& t) { return t.palette ? t.palette->colour(t.rec.colour) : 0; }

// Removes the least recently selected tool, deleting its brush when it owns it.
void drop_last(cht_brush_cache* cache) {
  cht_brush_tool_destroy(&cache->tools.back());
  cache->tools.pop_back();
}

}  // namespace

void cht_brush_tool_init(cht_brush_tool* tool, const cht_brush& rec, const cht_palette* palette) {
  tool->handle = nullptr;
  tool->owned = 1;
  tool->palette = palette;
  tool->rec = rec;
}

int32_t cht_brush_tool_create(cht_brush_tool* tool) {
  const uint8_t kind = (tool->rec.style & HOLLOW_BITS) ? 1 : 0;
  cht_mf_brush* brush = nullptr;
  uint8_t owned = 0;
  const int32_t rc = cht_mf_create_brush(kind, tool_colour(*tool), &brush, &owned);
  if (rc != 1) return rc;
  tool->handle = brush;
  tool->owned = owned;
  return 1;
}

int32_t cht_brush_tool_select(const cht_brush_tool* tool, cht_mf_dc* dc) { return cht_mf_set_brush(dc, tool->handle); }

void cht_brush_tool_destroy(cht_brush_tool* tool) {
  if (tool->handle && tool->owned) cht_mf_delete_obj(tool->handle);
  tool->handle = nullptr;
}

bool cht_brush_tool_same(const cht_brush_tool& a, const cht_brush_tool& b) {
  return a.rec.colour == b.rec.colour && a.rec.style == b.rec.style && a.rec.hatch.kind == b.rec.hatch.kind;
}

void cht_brush_cache_select(cht_brush_cache* cache, cht_brush_tool* request) {
  auto& tools = cache->tools;
  if (!tools.empty() && cht_brush_tool_same(tools.front(), *request)) return;
  auto found = std::find_if(tools.begin(), tools.end(),
                            [&](const cht_brush_tool& t) { return cht_brush_tool_same(t, *request); });
  if (found == tools.end()) {
    cht_brush_tool_create(request);
    // Room for the new tool: the cache keeps capacity - 1.
    while (!tools.empty() && int32_t(tools.size()) >= cache->capacity - 1) drop_last(cache);
    cht_brush_tool_select(request, cache->dc);
    tools.push_front(*request);
    request->owned = 0;
    return;
  }
  // Moved to the front without creating the brush again.
  tools.splice(tools.begin(), tools, found);
  cht_brush_tool_select(&tools.front(), cache->dc);
}

void cht_brush_cache_empty(cht_brush_cache* cache) {
  for (auto& t : cache->tools) cht_brush_tool_destroy(&t);
  cache->tools.clear();
}
