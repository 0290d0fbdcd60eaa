// The renderer interface: the open state, the list of loaded charts and their ids.
#include "cht_vec.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "cht_chart_file.h"
#include "cht_ctx.h"
#include "cht_extent.h"
#include "cht_guard.h"
#include "cht_image.h"
#include "cht_mf.h"

namespace {

// Holds one process-wide renderer that owns the loaded charts and hands out integer ids for them.
// Except for the open call, which refuses a second open, the public entries work only while the
// renderer is open. They run a static vec_ function under cht_guarded, with separate error slots
// in cht_ctx for loading, drawing and extent or palette questions. Opening fills the shared font
// and style tables in cht_ctx; closing deletes the charts first, then resets the drawing layer and
// clears those tables. Loading adds a chart to the list, and later calls find it again by id.
struct Loaded {
  int32_t id;
  cht_chart* chart;
  // destroy_charts deletes the chart only when this is set; cht_vec_add sets it to 1, so a chart
  // added there belongs to the list.
  uint8_t owned;
};

struct Renderer {
  uint8_t open = 0;
  std::vector<Loaded> charts;
  int32_t last_id = 0;
  ~Renderer() { destroy_charts(); }
  // Restarts the numbering as well as emptying the list, so ids do not outlive it: after three
  // loads and an unload, the next load gets id 1 again, and an id kept from before would name the
  // new chart.
  void destroy_charts() {
    for (Loaded& l : charts)
      if (l.owned) delete l.chart;
    charts.clear();
    last_id = 0;
  }
};

// A function-local static is built on first use and destroyed at process exit, where its
// destructor deletes the charts still loaded.
Renderer& renderer() {
  static Renderer r;
  return r;
}

const char DEFAULT_FONT[] = "Arial";

void clear_tables() {
  cht_ctx().fonts.clear();
  cht_ctx().styles.clear();
}

// The list index of an id, or the list size when absent.
size_t cht_vec_find(int32_t id) {
  const auto& list = renderer().charts;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].id == id) return i;
  return list.size();
}

// Takes ownership of the chart. The id is incremented before use, so the first one is 1 and 0 is
// never handed out.
int32_t cht_vec_add(cht_chart* chart) {
  Renderer& r = renderer();
  r.charts.push_back({++r.last_id, chart, 1});
  return r.last_id;
}

}  // namespace

bool cht_vec_is_open(void) { return renderer().open != 0; }

cht_chart* cht_vec_chart(int32_t id) {
  // The list size stands for "not found", so the index must be compared with it before the list is
  // read.
  const size_t i = cht_vec_find(id);
  return i < renderer().charts.size() ? renderer().charts[i].chart : nullptr;
}

// Opens in steps that must be undone together: a failed font or style file empties the tables,
// closes the renderer again and returns the reader's own code.
static int32_t vec_open(const char* font_file, const char* style_file, const char* symbol_file, int32_t reserved) {
  (void)reserved;
  Renderer& r = renderer();
  if (r.open) return CHT_VEC_OPEN;
  const int32_t init = cht_mf_init();
  if (init != 1) return init;
  // Set before the files are read, because the close on the failure paths does nothing but return
  // CHT_VEC_NOT_OPEN while this is 0.
  r.open = 1;
  // The default name goes into slot 0 before the font file is read, so there is a font name even
  // when no font file is given.
  cht_ctx().fonts.names[0] = DEFAULT_FONT;
  if (font_file) {
    const int32_t res = cht_read_font_file(font_file, &cht_ctx().fonts);
    if (res != 1) {
      // Cleared here too, because vec_close returns before its own clearing when the memory reset
      // fails.
      clear_tables();
      cht_vec_close();
      return res;
    }
  }
  // The built-in styles go in first, and the style file is then read into the same table; without
  // a file they are the whole table.
  cht_install_builtin_styles(&cht_ctx().styles);
  if (!style_file) return CHT_VEC_OK;
  const int32_t res = cht_read_style_file(style_file, symbol_file, &cht_ctx().styles);
  if (res != 1) {
    clear_tables();
    cht_vec_close();
    return res;
  }
  return CHT_VEC_OK;
}

// Any result but 1 from the last steps leaves the renderer marked open, so close can be called
// again; the charts are already gone by then.
static int32_t vec_close(void) {
  Renderer& r = renderer();
  if (!r.open) return CHT_VEC_NOT_OPEN;
  r.destroy_charts();
  const int32_t reset = cht_mf_mem_reset();
  if (reset != 1) return reset;
  clear_tables();
  // Clearing the old error before the tools are released makes the code read below speak for the
  // release, not for some earlier drawing call.
  cht_mf_clear_error();
  cht_ctx_release_tools();
  const int32_t err = cht_mf_get_error();
  if (err == 1) r.open = 0;
  return err;
}

// Builds a chart whose single child is the picture. The caller owns the returned chart; until
// add_child takes the image, the unique_ptr frees it on the failure return.
cht_chart* cht_load_image_chart(const char* file, int32_t* err) {
  auto img = std::make_unique<cht_image>();
  img->name = file;
  img->loaded = 1;
  // No transparent colour: the picture is drawn whole, in its own colours, which become the
  // chart's palette.
  uint32_t colours[256];
  int32_t count = 0;
  const int32_t res = cht_image_load(img.get(), file, colours, &count, 0xFFFFFFFF);
  if (res != 1) {
    *err = CHT_CF_NOT_CHART;
    return nullptr;
  }
  const int32_t w = img->image.width, h = img->image.height;
  auto* chart = new cht_chart(file, 100);
  uint8_t entries[4 * 256];
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t c = colours[i];
    // Palette entries are red, green, blue and a spare byte.
    entries[4 * i] = uint8_t(c), entries[4 * i + 1] = uint8_t(c >> 8), entries[4 * i + 2] = uint8_t(c >> 16);
    entries[4 * i + 3] = 0;
  }
  chart->palette.set(entries, uint32_t(count));
  // Four x, y pairs going round the picture: (0, 0), (0, h), (w, h), (w, 0). One chart unit is
  // therefore one picture pixel.
  const int32_t corners[8] = {0, 0, 0, h, w, h, w, 0};
  std::memcpy(img->corners, corners, sizeof corners);
  chart->add_child(img.release());
  // The shared scratch space is sized after the child is added, since the need is asked of the
  // finished chart.
  cht_ctx_ensure_scratch(chart->point_need());
  *err = 1;
  return chart;
}

static int32_t vec_load(const char* file, int32_t page_index, const char* page_name, int32_t* id) {
  if (!renderer().open) return CHT_VEC_NOT_OPEN;
  // Page index 0 means the page is chosen by name, so a name is then required; a positive index
  // may come without one.
  if (!file || !id || page_index < 0 || (page_index == 0 && !page_name)) return CHT_VEC_BAD_ARG;
  int32_t err = 1;
  cht_chart* chart = cht_read_chart_file(file, page_index, page_name, &err);
  if (!chart && err == CHT_CF_NOT_CHART) {
    // A picture has just one page, so a file that is not a chart is tried as an image for page 1
    // alone; page 2, or a page by name, is a bad argument.
    if (page_index != 1) return CHT_VEC_BAD_ARG;
    chart = cht_load_image_chart(file, &err);
    if (!chart) return CHT_CF_NOT_CHART;
  }
  if (!chart) return err;
  *id = cht_vec_add(chart);
  return CHT_VEC_OK;
}

// Unlike close, this keeps the renderer open with its fonts and styles, so new charts can be
// loaded straight away.
static int32_t vec_unload_all(void) {
  if (!renderer().open) return CHT_VEC_NOT_OPEN;
  renderer().destroy_charts();
  return CHT_VEC_OK;
}

namespace {

// The range of a signed 16-bit coordinate; the int32_t offsets convert to double exactly, so the
// comparison loses nothing.
bool in_device_range(double v) { return v >= -32768.0 && v <= 32767.0; }

}  // namespace

static int32_t vec_draw(int32_t id, cht_mf_dc* dc, float sx, float sy, const cht_box* box, const int32_t* offset,
                     uint32_t flags) {
  if (!renderer().open) return CHT_VEC_NOT_OPEN;
  cht_chart* c = cht_vec_chart(id);
  if (!c) return CHT_VEC_NO_CHART;
  // The scale test below uses the full extent even when a box is given: a chart 3 units wide at
  // scale 0.5 makes 1.5 pixels and is refused, 4 units make 2.0 and pass.
  const cht_box e = cht_obj_extent(c);
  // The chart must be at least 2 pixels each way and end inside the device's coordinates.
  // Products in single precision, as the scales are.
  if (!dc || !std::isfinite(sx) || !std::isfinite(sy) || float(e.x2 - e.x1) * sx < 2.0f ||
      float(e.y2 - e.y1) * sy < 2.0f || float(e.x2) * sx > 32767.0f || float(e.y2) * sy > 32767.0f)
    return CHT_VEC_BAD_ARG;
  cht_draw_parms p;
  p.dc = dc;
  p.sx = sx, p.sy = sy, p.width_scale = sx;
  cht_box b = e;
  if (box) {
    if (float(box->x1) * sx < -32768.0f || float(box->y1) * sy < -32768.0f || float(box->x2) * sx > 32767.0f ||
        float(box->y2) * sy > 32767.0f)
      return CHT_VEC_BAD_ARG;
    b = *box;
  } else {
    // Set only when no box is given; the mask further down keeps callers from setting this bit
    // through their own flags.
    p.flags = 0x100;
  }
  if (offset) {
    if (!in_device_range(offset[0]) || !in_device_range(offset[1])) return CHT_VEC_BAD_ARG;
    p.ox = offset[0], p.oy = offset[1];
  }
  // Just the low four bits of the caller's flags pass: 0x105 adds 5.
  p.flags = uint16_t(p.flags | (flags & 0x0F));
  // The box grows by one unit on every side (no wrap at the ends of the range).
  p.box = {b.x1 == INT32_MIN ? b.x1 : b.x1 - 1, b.y1 == INT32_MIN ? b.y1 : b.y1 - 1,
           b.x2 == INT32_MAX ? b.x2 : b.x2 + 1, b.y2 == INT32_MAX ? b.y2 : b.y2 + 1};
  return c->draw(&p);
}

static int32_t vec_get_extent(int32_t id, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) {
  if (!renderer().open) return CHT_VEC_NOT_OPEN;
  if (!x1 || !y1 || !x2 || !y2) return CHT_VEC_BAD_ARG;
  cht_chart* c = cht_vec_chart(id);
  if (!c) return CHT_VEC_NO_CHART;
  const cht_box b = cht_chart_extent(c);
  *x1 = b.x1, *y1 = b.y1, *x2 = b.x2, *y2 = b.y2;
  return CHT_VEC_OK;
}

static int32_t vec_get_palette(int32_t id, uint8_t* colours, int32_t* count) {
  if (!renderer().open) return CHT_VEC_NOT_OPEN;
  if (!count) return CHT_VEC_BAD_ARG;
  cht_chart* c = cht_vec_chart(id);
  if (!c) return CHT_VEC_NO_CHART;
  // The count is read as the caller's input here and overwritten below with the result, which on
  // failure is the negative code itself.
  const int32_t res = c->palette.get(colours, *count);
  if (res < 0) {
    *count = res;
    return CHT_VEC_PALETTE;
  }
  *count = res;
  return CHT_VEC_OK;
}

static int32_t vec_set_palette(int32_t id, const uint8_t* colours, int32_t count) {
  if (!renderer().open) return CHT_VEC_NOT_OPEN;
  if (!colours) return CHT_VEC_BAD_ARG;
  cht_chart* c = cht_vec_chart(id);
  if (!c) return CHT_VEC_NO_CHART;
  // The new palette may not have fewer entries than the number the chart records as loaded; with
  // 16 loaded, a count of 15 is refused.
  if (count < c->palette_loaded) return CHT_VEC_PALETTE;
  return c->palette.set(colours, uint32_t(count));
}

// The entries: each runs its work under the memory guard. A draw that runs out ends its paint
// and empties the tool caches first, so the layer is left with no objects of the draw.
int32_t cht_vec_open(const char* font_file, const char* style_file, const char* symbol_file, int32_t reserved) {
  return cht_guarded(cht_ctx().load_err, [&] { return vec_open(font_file, style_file, symbol_file, reserved); });
}
int32_t cht_vec_close(void) {
  return cht_guarded(cht_ctx().load_err, [] { return vec_close(); });
}
int32_t cht_vec_load(const char* file, int32_t page_index, const char* page_name, int32_t* id) {
  return cht_guarded(cht_ctx().load_err, [&] { return vec_load(file, page_index, page_name, id); });
}
int32_t cht_vec_unload_all(void) {
  return cht_guarded(cht_ctx().load_err, [] { return vec_unload_all(); });
}
int32_t cht_vec_draw(int32_t id, cht_mf_dc* dc, float sx, float sy, const cht_box* box, const int32_t* offset,
                     uint32_t flags) {
  // The cleanup handed to the guard for a draw that runs out of memory; the context may be null,
  // as vec_draw has its own check for that.
  const auto end_draw = [dc] {
    if (dc) cht_mf_end_paint(dc);
    cht_ctx_release_tools();
  };
  return cht_guarded(cht_ctx().draw_err, [&] { return vec_draw(id, dc, sx, sy, box, offset, flags); }, end_draw);
}
int32_t cht_vec_get_extent(int32_t id, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) {
  return cht_guarded(cht_ctx().setup_err, [&] { return vec_get_extent(id, x1, y1, x2, y2); });
}
int32_t cht_vec_get_palette(int32_t id, uint8_t* colours, int32_t* count) {
  return cht_guarded(cht_ctx().setup_err, [&] { return vec_get_palette(id, colours, count); });
}
int32_t cht_vec_set_palette(int32_t id, const uint8_t* colours, int32_t count) {
  return cht_guarded(cht_ctx().setup_err, [&] { return vec_set_palette(id, colours, count); });
}
