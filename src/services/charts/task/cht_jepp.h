// The vector source's chart operations for the chart pages: whether the open chart is
// geo-referenced or has a plan view, the extent of a chart section, and conversions between
// positions (radians) and chart points, over the vector renderer.
#pragma once
#include <cstdint>

#include "cht_task.h"

extern "C" {
// Draws the chart with its own colours (colour mode not 0) or its night colours (mode 0); 1 drawn.
uint8_t cht_jepp_draw(int32_t chart, cht_mf_dc* dc, float scale, const cht_rect* r, uint8_t mode);
// Keeps the loaded chart's palette and builds its night palette (none for a picture); false
// when the palette cannot be read.
bool cht_jepp_keep_palettes(int32_t chart, uint8_t is_picture);
// The night colour of a colour entry {red, green, blue, x}: the table's, or the colour itself.
void cht_jepp_night_colour(const uint8_t* in, uint8_t* out);
uint8_t cht_jepp_is_georef(int32_t chart);
void cht_jepp_extent(int32_t chart, uint8_t section, double zoom, cht_view view, float* scale, cht_rect* r);
uint8_t cht_jepp_has_plan(int32_t chart);
uint8_t cht_jepp_is_image(int32_t chart);
uint8_t cht_jepp_posn_to_pt(int32_t chart, uint8_t section, double zoom, cht_view view, double lat, double lon,
                            int16_t* x, int16_t* y);
uint8_t cht_jepp_pt_to_posn(int32_t chart, uint8_t section, double zoom, cht_view view, double* lat, double* lon,
                            int16_t x, int16_t y);
// Whether the chart position lies in the chart's main box.
bool cht_in_main_box(int32_t x, int32_t y, int32_t chart);
// The picture flag of the open chart (set when the open chart is an image).
void cht_jepp_set_image(uint8_t is_image);
}
