// The vector chart renderer's interface for the chart task: open the renderer with its font
// list and line-style files, load chart pages and get an id for each, ask for a chart's extent,
// read or replace its palette, unload, close; and the geographic questions on loaded charts.
// One global state, no locking of its own.
#pragma once
#include <cstdint>

#include "cht_mf.h"
#include "cht_obj.h"

enum : int32_t {
  CHT_VEC_OK = 1,
  CHT_VEC_NO_CHART = -7,
  CHT_VEC_BAD_ARG = -9,
  CHT_VEC_NOT_OPEN = -15,
  CHT_VEC_OPEN = -16,
  CHT_VEC_PALETTE = -18,
};

int32_t cht_vec_open(const char* font_file, const char* style_file, const char* symbol_file, int32_t reserved);
int32_t cht_vec_close(void);
int32_t cht_vec_load(const char* file, int32_t page_index, const char* page_name, int32_t* id);
int32_t cht_vec_unload_all(void);
// Draws the chart at the scales onto the context: within the box (chart units) when given, else
// the whole chart without culling; offset or null; flags 1, 2, 4, 8 for the drawing code.
int32_t cht_vec_draw(int32_t id, cht_mf_dc* dc, float sx, float sy, const cht_box* box, const int32_t* offset,
                     uint32_t flags);
int32_t cht_vec_get_extent(int32_t id, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2);
// Colours are 4-byte entries {red, green, blue, 0}; count is in/out.
int32_t cht_vec_get_palette(int32_t id, uint8_t* colours, int32_t* count);
int32_t cht_vec_set_palette(int32_t id, const uint8_t* colours, int32_t count);

// Within the renderer: the loaded chart of an id (null when absent).
cht_chart* cht_vec_chart(int32_t id);
bool cht_vec_is_open(void);
// A chart of one image placed on its own size ("picture" charts); null with the error.
cht_chart* cht_load_image_chart(const char* file, int32_t* err);
