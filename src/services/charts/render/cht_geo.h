// Chart properties and geographic referencing of loaded charts: the projection, the main area
// with its geographic corners, the plan view and the insets, and conversions between latitude
// and longitude (degrees) and chart positions.
#pragma once
#include <cstdint>

#include "cht_obj.h"

enum : int32_t {
  CHT_GEO_NO_GROUP = -19,
  CHT_GEO_NO_PROP = -20,
  CHT_GEO_NO_INFO = -21,
  CHT_GEO_INCOMPLETE = -22,  // also a reference that maps no area (equal corners)
  CHT_GEO_OUTSIDE = -23,
  CHT_GEO_NO_INSET = -24,
};

// Property codes.
enum : int16_t { CHT_PROP_INFO = 101, CHT_PROP_PROJ = 102, CHT_PROP_MAIN = 103, CHT_PROP_PLAN = 104,
                 CHT_PROP_INSET = 105, CHT_PROP_SCALE = 150 };

// A stored angle: degrees, minutes, seconds and ten-thousandths of a second, 6 bytes.
double cht_dms_degrees(const uint8_t* dms);

int32_t cht_vec_get_prop(int32_t id, const char* path, int32_t occurrence, int32_t nested, int32_t code,
                         uint8_t* buf, int32_t* size);
int32_t cht_vec_check_geo(int32_t id);
int32_t cht_vec_get_proj(int32_t id, int32_t* type, double* angles);
int32_t cht_vec_get_box(int32_t id, int32_t which, cht_box* box);
int32_t cht_vec_geo_to_xy(int32_t id, double lat, double lon, int32_t* x, int32_t* y);
int32_t cht_vec_xy_to_geo(int32_t id, int32_t x, int32_t y, double* lat, double* lon);
int32_t cht_vec_locate(int32_t id, double a, double b, int32_t mode, int32_t* code);

struct cht_ref_scale {
  float s, x0, y0;
};
// Whether the chart position lies in the box given in reference units.
bool cht_box_hit(int32_t x, int32_t y, const cht_ref_scale& scale, const int32_t* ref_box);
