// The vector source's chart operations for the chart pages: whether the open chart is
// geo-referenced or has a plan view, the extent of a chart section, and conversions between
// positions (radians) and chart points, over the vector renderer.
#pragma once
#include <cstdint>

#include "cht_task.h"

extern "C" {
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
