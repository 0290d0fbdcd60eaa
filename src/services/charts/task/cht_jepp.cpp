// The vector source's geo-reference and extent operations over the vector renderer.
#include "cht_jepp.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "cht_geo.h"
#include "cht_vec.h"

namespace {

// Requests carry radians while the renderer works in degrees, so both conversions below change
// units at the renderer's boundary.
constexpr double RAD2DEG = 57.295779513082195;
constexpr double DEG2RAD = 0.017453292519943334;

uint8_t g_is_image = 0;

// The open chart's own palette and its night palette, 4-byte entries.
std::vector<uint8_t> g_day, g_night;

struct NightRow {
  uint8_t from[3], to[3];
};
// Night colours by day colour; the first matching row wins.
constexpr NightRow NIGHT[] = {
    {{0, 0, 0}, {255, 255, 255}},       {{0, 0, 255}, {0, 0, 255}},         {{104, 104, 104}, {149, 149, 149}},
    {{117, 117, 117}, {117, 117, 117}}, {{132, 132, 132}, {132, 132, 132}}, {{138, 43, 226}, {138, 43, 226}},
    {{145, 145, 145}, {145, 145, 145}}, {{150, 150, 150}, {150, 150, 150}}, {{150, 200, 250}, {0, 35, 102}},
    {{150, 200, 255}, {0, 35, 102}},    {{158, 158, 158}, {158, 158, 158}}, {{164, 164, 164}, {164, 164, 164}},
    {{165, 42, 42}, {207, 187, 145}},   {{171, 171, 171}, {171, 171, 171}}, {{179, 179, 179}, {179, 179, 179}},
    {{190, 80, 30}, {154, 139, 107}},   {{204, 204, 204}, {204, 204, 204}}, {{208, 208, 255}, {0, 35, 102}},
    {{210, 110, 60}, {139, 126, 97}},   {{228, 200, 155}, {86, 78, 60}},    {{230, 119, 80}, {131, 119, 92}},
    {{230, 165, 120}, {94, 85, 65}},    {{233, 127, 80}, {124, 112, 86}},   {{235, 155, 105}, {101, 92, 70}},
    {{235, 210, 165}, {79, 72, 55}},    {{240, 135, 80}, {116, 105, 81}},   {{240, 140, 90}, {109, 99, 76}},
    {{254, 0, 0}, {210, 0, 0}},         {{254, 254, 254}, {0, 0, 0}},       {{255, 0, 0}, {210, 0, 0}},
    {{255, 255, 0}, {255, 255, 0}},     {{255, 255, 255}, {0, 0, 0}},
};
// Pins the number of rows, so that a row lost or added by accident stops the build.
static_assert(sizeof NIGHT / sizeof NIGHT[0] == 32);

// Fills the rectangle's sides from a box of the chart; false when the box cannot be read.
bool read_box(int32_t chart, int32_t which, cht_box* b) { return cht_vec_get_box(chart, which, b) == 1; }

}  // namespace

extern "C" {

void cht_jepp_set_image(uint8_t is_image) { g_is_image = is_image; }

// Only red, green and blue are compared. A match writes 0 as the fourth byte, while an unlisted
// colour is copied with its own: {150, 200, 250, x} becomes {0, 35, 102, 0}, and {1, 2, 3, x}
// stays as it is.
void cht_jepp_night_colour(const uint8_t* in, uint8_t* out) {
  for (const NightRow& r : NIGHT)
    if (std::memcmp(in, r.from, 3) == 0) {
      std::memcpy(out, r.to, 3);
      out[3] = 0;
      return;
    }
  std::memcpy(out, in, 4);
}

bool cht_jepp_keep_palettes(int32_t chart, uint8_t is_picture) {
  // Both palettes are emptied first, so after a failed read cht_jepp_draw finds none and leaves
  // the chart's palette alone. Closing a chart relies on this too, by asking for chart 0.
  g_day.clear();
  g_night.clear();
  int32_t count = 0;
  // Asked with no buffer, the renderer gives just the number of entries; the second call fetches
  // them into a buffer of that size, four bytes each.
  if (cht_vec_get_palette(chart, nullptr, &count) != 1 || count <= 0) return false;
  g_day.assign(size_t(count) * 4, 0);
  if (cht_vec_get_palette(chart, g_day.data(), &count) != 1) {
    g_day.clear();
    return false;
  }
  g_night.assign(g_day.size(), 0);
  g_is_image = is_picture;
  if (!is_picture)
    for (size_t i = 0; i < g_day.size(); i += 4) cht_jepp_night_colour(&g_day[i], &g_night[i]);
  return true;
}

uint8_t cht_jepp_draw(int32_t chart, cht_mf_dc* dc, float scale, const cht_rect* r, uint8_t mode) {
  const std::vector<uint8_t>& colours = mode != 0 ? g_day : g_night;
  if (!colours.empty()) cht_vec_set_palette(chart, colours.data(), int32_t(colours.size() / 4));
  cht_box box;
  // Without a rectangle no box is passed to the renderer; box stays unset in that case and must
  // not be read.
  if (r) box = cht_box{r->left, r->top, r->right, r->bottom};
  return cht_vec_draw(chart, dc, scale, scale, r ? &box : nullptr, nullptr, 12) == 1 ? 1 : 0;
}

uint8_t cht_jepp_is_georef(int32_t chart) {
  if (cht_vec_check_geo(chart) != 1) return 0;
  uint8_t info[16];
  int32_t size = sizeof info;
  if (cht_vec_get_prop(chart, nullptr, 1, 0, CHT_PROP_INFO, info, &size) != 1 || size < 16) return 0;
  // The upper four bits of byte 14 must be exactly 1, so 0x1F counts as geo-referenced and 0x2F
  // does not. The size test above makes sure the byte was delivered.
  return (info[14] >> 4) == 1 ? 1 : 0;
}

void cht_jepp_extent(int32_t chart, uint8_t section, double zoom, cht_view view, float* scale, cht_rect* r) {
  (void)zoom, (void)view, (void)scale;
  *r = cht_rect{};
  // Sections are cut from the chart's boxes: 2 is the strip above the main box, 3 the main box, 4
  // the plan box, 5 the strip below, and any other value the whole chart. With a main box starting
  // at y 200, section 2 runs from 0 to 200. An unreadable box leaves the rectangle empty;
  // cht_chrt_extent adds margins and scale afterwards.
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
      // Prefers the plan box and falls back to the main box for charts without one.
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
  // The box test needs chart coordinates, so it has to run before the point is scaled below. A
  // point outside the main box is still returned, with flag 0.
  const uint8_t flag = res == 1 && cht_in_main_box(*x, *y, chart) ? 1 : 0;
  float scale = 0.0f;
  cht_rect r{};
  // The semaphore is already held by cht_posn_to_pt, hence the plain call. Just the scale is used
  // and the box's corner is not subtracted: chart x 301 at scale 0.5 gives 150.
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
  // An empty extent or view can give scale 0, and the division below needs a finite positive one.
  if (!(scale > 0.0f) || !std::isfinite(scale)) return 0;
  // Undoes the scaling of cht_jepp_posn_to_pt up to rounding: 150 at scale 0.5 gives 300, where
  // 301 went in.
  const int32_t cx = int32_t(std::trunc(x / double(scale))), cy = int32_t(std::trunc(y / double(scale)));
  double la = 0, lo = 0;
  const int32_t res = cht_vec_xy_to_geo(chart, cx, cy, &la, &lo);
  *lat = la * DEG2RAD, *lon = lo * DEG2RAD;
  return res == 1 && cht_in_main_box(cx, cy, chart) ? 1 : 0;
}
}
