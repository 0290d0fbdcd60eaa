// The renderer context and its pen and font caches.
#include "cht_ctx.h"

#include <algorithm>

namespace {

// The palette is not compared, so a cached pen is only right while the context's palette stays the
// same.
bool same(const cht_pen& a, const cht_pen& b) {
  return a.colour == b.colour && a.width == b.width && a.style == b.style;
}
bool same(const cht_font_rec& a, const cht_font_rec& b) {
  return a.font == b.font && a.height == b.height && a.width == b.width && a.angle == b.angle &&
         a.italic == b.italic && a.underline == b.underline && a.strike_out == b.strike_out;
}

uint32_t palette_colour(const cht_palette* own, uint8_t index) {
  // The tool's own palette wins over the context's; with neither, the colour is 0.
  const cht_palette* p = own ? own : cht_ctx().palette;
  return p ? p->colour(index) : 0;
}

// The layer sees just two styles: record style 0 stays 0 and any other, say 7, becomes 5. On
// failure the handle stays null.
void create(cht_tool<cht_pen>* t) {
  cht_mf_pen* pen = nullptr;
  if (cht_mf_create_pen(t->rec.style == 0 ? 0 : 5, t->rec.width, palette_colour(t->palette, t->rec.colour), &pen,
                        &t->owned) == 1)
    t->handle = pen;
}
void create(cht_tool<cht_font_rec>* t) {
  ttf_font* font = nullptr;
  const cht_font_rec& r = t->rec;
  // The angle is passed times ten, so 45 goes in as 450. The font number indexes the name table
  // directly and must lie within it.
  if (cht_mf_create_font(r.height, r.width, r.angle * 10, r.italic, r.underline, r.strike_out,
                         cht_ctx().fonts.names[r.font].c_str(), &font, &t->owned) == 1)
    t->handle = font;
}
void select(cht_mf_dc* dc, const cht_tool<cht_pen>& t) { cht_mf_set_pen(dc, static_cast<cht_mf_pen*>(t.handle)); }
void select(cht_mf_dc* dc, const cht_tool<cht_font_rec>& t) { cht_mf_set_font(dc, static_cast<ttf_font*>(t.handle)); }

template <typename Rec>
void destroy(cht_tool<Rec>& t) {
  // Clearing the handle afterwards makes a second call harmless.
  if (t.handle && t.owned) cht_mf_delete_obj(t.handle);
  t.handle = nullptr;
}

template <typename Rec>
void init_tool(cht_tool<Rec>* t, const Rec& rec) {
  t->rec = rec;
  t->handle = nullptr;
  t->owned = 1;
  t->palette = cht_ctx().palette;
}
// Overload resolution prefers this non-template version for pens, so they share cht_pen_tool_init
// with outside callers.
void init_tool(cht_pen_tool* t, const cht_pen& rec) { cht_pen_tool_init(t, rec, cht_ctx().palette); }

// Selects the record's tool: a tool found is moved to the front; a new one is created, the
// least recently used dropped when the cache is full, and put at the front.
template <typename Rec>
void select_cached(cht_tool_cache<Rec>& cache, const Rec& rec, bool front_is_selected) {
  auto& tools = cache.tools;
  // Pens take this shortcut and skip the layer call; fonts pass false and are selected again every
  // time.
  if (front_is_selected && !tools.empty() && same(tools.front().rec, rec)) return;
  auto it = std::find_if(tools.begin(), tools.end(), [&](const cht_tool<Rec>& t) { return same(t.rec, rec); });
  if (it == tools.end()) {
    cht_tool<Rec> t;
    init_tool(&t, rec);
    create(&t);
    // With capacity 10, nine tools are kept, and a tenth distinct record first deletes the one at
    // the back.
    if (int32_t(tools.size()) >= cache.capacity - 1) {
      destroy(tools.back());
      tools.pop_back();
    }
    select(cache.dc, t);
    tools.insert(tools.begin(), t);
    return;
  }
  // Copied out first, because erase invalidates the iterator. The tool has no destructor, so
  // moving copies about deletes no layer object.
  const cht_tool<Rec> t = *it;
  tools.erase(it);
  tools.insert(tools.begin(), t);
  select(cache.dc, t);
}

template <typename Rec>
void empty(cht_tool_cache<Rec>& cache) {
  // Clearing the vector alone would leave the owned layer objects undeleted.
  for (auto& t : cache.tools) destroy(t);
  cache.tools.clear();
  cache.dc = nullptr;
}

}  // namespace

cht_rend_ctx& cht_ctx() {
  static cht_rend_ctx ctx;
  return ctx;
}

void cht_ctx_set_targets(const cht_draw_parms* parms, const cht_palette* palette) {
  cht_rend_ctx& c = cht_ctx();
  c.pens.dc = c.fonts_cache.dc = c.brushes.dc = c.dc = parms ? parms->dc : nullptr;
  // Only the pointer is kept, so the palette must outlive the draw, until cht_ctx_release_tools
  // drops it.
  c.palette = palette;
}

void cht_ctx_release_tools() {
  cht_rend_ctx& c = cht_ctx();
  empty(c.pens);
  empty(c.fonts_cache);
  cht_brush_cache_empty(&c.brushes);
  c.brushes.dc = nullptr;
  c.dc = nullptr;
  c.palette = nullptr;
}

void cht_ctx_empty_caches() {
  cht_rend_ctx& c = cht_ctx();
  empty(c.pens);
  empty(c.fonts_cache);
  cht_brush_cache_empty(&c.brushes);
  // Emptying a cache also nulls its context, so all three are pointed back at the current one.
  c.pens.dc = c.fonts_cache.dc = c.brushes.dc = c.dc;
}

void cht_ctx_ensure_scratch(int32_t n) {
  cht_rend_ctx& c = cht_ctx();
  // A negative count is taken as 0, and 70000 as 65535.
  const uint32_t want = uint32_t(std::clamp(n, 0, 65535));
  if (c.scratch_capacity >= want) return;
  // Two values per point: 100 points need 200 integers. Growing may move the buffer, so pointers
  // taken earlier must be fetched again.
  c.scratch.assign(size_t(want) * 2, 0);
  c.scratch_capacity = want;
}

void cht_pen_tool_init(cht_pen_tool* tool, const cht_pen& rec, const cht_palette* palette) {
  tool->rec = rec;
  tool->handle = nullptr;
  tool->owned = 1;
  tool->palette = palette;
}

void cht_select_pen(const cht_pen& pen) { select_cached(cht_ctx().pens, pen, true); }
void cht_select_font(const cht_font_rec& font) { select_cached(cht_ctx().fonts_cache, font, false); }

void cht_select_brush(const cht_brush& brush) {
  cht_rend_ctx& c = cht_ctx();
  cht_brush_tool request;
  cht_brush_tool_init(&request, brush, c.palette);
  cht_brush_cache_select(&c.brushes, &request);
  // The cache owns the brush now, or the request found its brush there and made none.
  if (request.owned) cht_brush_tool_destroy(&request);
}
