// The vector source's geo-reference and extent operations over the vector renderer.
#include "cht_jepp.h"

#include <cmath>

#include "cht_geo.h"
#include "cht_vec.h"

namespace {

constexpr double RAD2DEG = 57.295779513082195;
constexpr double DEG2RAD = 0.017453292519943334;

uint8_t g_is_image = 0;

// Fills the rectangle's sides from a box of the chart; false when the box cannot be read.
bool read_box(int32_t chart, int32_t which, cht_box* b) { return cht_vec_get_box(chart, which, b) == 1; }

}  // namespace

extern "C" {

void cht_jepp_set_image(uint8_t is_image) { g_is_image = is_image; }

uint8_t cht_jepp_is_georef(int32_t chart) {
  if (cht_vec_check_geo(chart) != 1) return 0;
  uint8_t info[16];
  int32_t size = sizeof info;
  if (cht_vec_get_prop(chart, nullptr, 1, 0, CHT_PROP_INFO, info, &size) != 1 || size < 16) return 0;
  return (info[14] >> 4) == 1 ? 1 : 0;
}

void cht_jepp_extent(int32_t chart, uint8_t section, double zoom, cht_view view, float* scale, cht_rect* r) {
  (void)zoom, (void)view, (void)scale;
  *r = cht_rect{};
  cht_box b;
  switch (section) {
    case 2:
      if (!read_box(chart, CHT_PROP_MAIN, &b)) return;
      r->left = b.x1, r->right = b.x2, r->top = 0, r->bottom = b.y1;
      return;
    case 3:
    case 4:
      if (!read_box(chart, section == 3 ? CHT_PROP_MAIN : CHT_PROP_PLAN, &b)) return;
      *r = cht_rect{b.x1, b.y1, b.x2, b.y2};
      return;
    case 5: {
      if (!read_box(chart, CHT_PROP_PLAN, &b) && !read_box(chart, CHT_PROP_MAIN, &b)) return;
      r->left = b.x1, r->right = b.x2, r->top = b.y2;
      int32_t x1, y1, x2, y2;
      if (cht_vec_get_extent(chart, &x1, &y1, &x2, &y2) == 1) r->bottom = y2;
      return;
    }
    default: {
      int32_t x1, y1, x2, y2;
      if (cht_vec_get_extent(chart, &x1, &y1, &x2, &y2) == 1) *r = cht_rect{x1, y1, x2, y2};
      return;
    }
  }
}

uint8_t cht_jepp_has_plan(int32_t chart) {
  cht_box b;
  return read_box(chart, CHT_PROP_PLAN, &b) ? 1 : 0;
}

uint8_t cht_jepp_is_image(int32_t chart) {
  (void)chart;
  return g_is_image;
}

bool cht_in_main_box(int32_t x, int32_t y, int32_t chart) {
  int32_t code = 0;
  return cht_vec_locate(chart, x, y, 0, &code) == 1 && code == CHT_PROP_MAIN;
}

uint8_t cht_jepp_posn_to_pt(int32_t chart, uint8_t section, double zoom, cht_view view, double lat, double lon,
                            int16_t* x, int16_t* y) {
  int32_t px = 0, py = 0;
  const int32_t res = cht_vec_geo_to_xy(chart, lat * RAD2DEG, lon * RAD2DEG, &px, &py);
  *x = int16_t(px), *y = int16_t(py);
  const uint8_t flag = res == 1 && cht_in_main_box(*x, *y, chart) ? 1 : 0;
  float scale = 0.0f;
  cht_rect r{};
  cht_chrt_extent(chart, section, zoom, view, &scale, &r);
  *x = int16_t(std::trunc(*x * double(scale)));
  *y = int16_t(std::trunc(*y * double(scale)));
  return flag;
}

uint8_t cht_jepp_pt_to_posn(int32_t chart, uint8_t section, double zoom, cht_view view, double* lat, double* lon,
                            int16_t x, int16_t y) {
  float scale = 0.0f;
  cht_rect r{};
  cht_chrt_extent(chart, section, zoom, view, &scale, &r);
  *lat = *lon = 0.0;
  if (!(scale > 0.0f) || !std::isfinite(scale)) return 0;
  const int32_t cx = int32_t(std::trunc(x / double(scale))), cy = int32_t(std::trunc(y / double(scale)));
  double la = 0, lo = 0;
  const int32_t res = cht_vec_xy_to_geo(chart, cx, cy, &la, &lo);
  *lat = la * DEG2RAD, *lon = lo * DEG2RAD;
  return res == 1 && cht_in_main_box(cx, cy, chart) ? 1 : 0;
}
}
