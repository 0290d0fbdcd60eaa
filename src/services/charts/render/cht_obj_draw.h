// The draw operations of the chart's drawn objects share one set-up: the highlight colours, the
// raster-operation check and the mapping of model coordinates to device pixels through the
// chart's view transform, the parent group's anchor and its size function.
#pragma once
#include <cstdint>

#include "cht_ctx.h"
#include "cht_geom.h"
#include "cht_obj.h"

// What an object's draw hands its primitive: local tool records, the adjusted draw parameters
// and how model points map to the device.
struct cht_obj_draw_setup {
  cht_chart* chart = nullptr;
  cht_pen pen;
  cht_brush brush;
  cht_draw_parms parms;  // the primitive's parameters (scales 1.0 when the object maps itself)
  float sx = 1.0f, sy = 1.0f;  // the caller's scales
  int32_t mapping = 5;  // 1 view and anchor, 2 view and size function, 3 view, 4 size function, 5 none
  double kx = 1.0, ky = 1.0;  // the size factor
  cht_xy anchor;
  cht_view_xf view;
};

// Highlighted draw parameters carry this flag.
constexpr uint16_t CHT_DRAW_HIGHLIGHTED = 0x200;

// Readies the draw of the object with its pen and, when given, its brush. False (recorded) when
// the object must not be drawn: the raster operation or the size factor is refused.
bool cht_obj_draw_begin(const cht_obj* obj, const cht_pen& pen, const cht_brush* brush, const cht_draw_parms* parms,
                        cht_obj_draw_setup* s);
// A model point in device pixels by the set-up's mapping (cases 1 to 4). False when it leaves
// the drawing layer's 16-bit range.
bool cht_obj_map_point(const cht_obj_draw_setup& s, int32_t x, int32_t y, int32_t* ox, int32_t* oy);
// A model box: its centre mapped as a point, its half sizes scaled by the size factor.
bool cht_obj_map_box(const cht_obj_draw_setup& s, const cht_box& box, int32_t* out);
// Runs the primitive with the chart's view-transform flag cleared, then restores it.
template <typename Fn>
void cht_obj_draw_primitive(cht_chart* chart, Fn&& fn) {
  const uint8_t kept = chart ? chart->view_transform : 0;
  if (chart) chart->view_transform = 0;
  fn();
  if (chart) chart->view_transform = kept;
}
