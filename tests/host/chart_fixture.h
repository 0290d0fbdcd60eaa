// What the chart trainer's actor asks of the chart task through the chart client, as a chart page
// asks it, linked as a task library links the client library: its copies stay its own. Each runs
// on a kernel task of a started unit and names the chart shown in the chart region, section 1,
// at a zoom, in a view of w x h pixels.
#pragma once
#include <cstdint>

extern "C" {
// The chart's handle as the region shows it; 0 when none is shown.
__attribute__((visibility("default"))) int32_t chart_fixture_shown(void);
// Whether the chart is geo-referenced (0x8005) and has a plan view (0x8007).
__attribute__((visibility("default"))) uint8_t chart_fixture_georef(int32_t handle);
__attribute__((visibility("default"))) uint8_t chart_fixture_plan(int32_t handle);
// The chart's extent with its margins in the view's pixels (0x800D): left, top, right, bottom.
__attribute__((visibility("default"))) void chart_fixture_extent(int32_t handle, double zoom, int16_t w, int16_t h,
                                                                 int32_t* out4);
// The pixel of a position in radians (0x800F) and the position of a pixel (0x8010), each with
// its main-area flag.
__attribute__((visibility("default"))) uint8_t chart_fixture_posn_to_pt(int32_t handle, double zoom, int16_t w,
                                                                        int16_t h, double lat, double lon,
                                                                        int16_t* out_xy);
__attribute__((visibility("default"))) uint8_t chart_fixture_pt_to_posn(int32_t handle, double zoom, int16_t w,
                                                                        int16_t h, int16_t x, int16_t y,
                                                                        double* out_lat_lon);
}
