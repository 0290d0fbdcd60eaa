// Geometry helpers of the aviation-data layer: a position moved along a course, lengths in
// metres of semicircle vectors, the larger offsets of two points and a 16.16 product.
#include <cmath>
#include <cstdlib>

#include "mpm_avd.h"
#include "adb_wpt.h"
#include "nav_geo.h"

namespace {

constexpr double SEMI_TO_RAD = 3.14159265358979323846 / 2147483648.0;
// At this scale 2^31 semicircles make about 20037.5 km, half the equator.
constexpr double M_PER_SEMI = 0.009330692;
constexpr uint8_t TRUE_REF = 1;

// Rounds to the nearest semicircle and wraps by one turn at most, so +180 degrees comes out as
// -2^31.
int32_t to_semi(double rad) {
  double s = std::floor(rad / SEMI_TO_RAD + 0.5);
  if (s >= 2147483648.0) s -= 4294967296.0;
  if (s < -2147483648.0) s += 4294967296.0;
  return static_cast<int32_t>(s);
}

}  // namespace

extern "C" {

void mpm_avd_offset_posn(const mpm_posn* p, float dist, float crs, mpm_posn* out) {
  if (!p || !out) return;
  const double in[2] = {p->lat * SEMI_TO_RAD, p->lon * SEMI_TO_RAD};
  // Starts as the input, so the position is returned unmoved if the projection writes nothing.
  double o[2] = {in[0], in[1]};
  nav_posn_project(in, dist, crs, TRUE_REF, o);
  *out = {to_semi(o[0]), to_semi(o[1])};
}

void mpm_avd_pix_dist(const mpm_view* v, int32_t dlat, int32_t dlon, const mpm_posn* p, float* out, float* out2) {
  if (!v || !p) return;
  // Longitude differences shrink with the cosine of the position's latitude; one at 60 degrees
  // counts half.
  const double c = std::cos(p->lat * SEMI_TO_RAD);
  if (out) *out = static_cast<float>(std::hypot(static_cast<double>(dlat), dlon * c) * M_PER_SEMI);
  if (out2) {
    const double olat = 3.0 * (static_cast<double>(p->lat) - v->prj.ctr_lat);
    // The unsigned difference takes the short way across 180 degrees.
    double olon = 3.0 * static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(p->lon) - static_cast<uint32_t>(v->prj.ctr_lon))) * c;
    double len = std::hypot(olat, olon) * M_PER_SEMI;
    // A display taller than wide shortens the length: 240 by 320 pixels gives a factor of 0.75.
    if (v->dsp_h > v->dsp_w && v->dsp_h > 0) len *= static_cast<double>(v->dsp_w) / v->dsp_h;
    *out2 = static_cast<float>(len);
  }
}

// The axes are judged separately, so ox and oy may come from different points.
void mpm_avd_max_ofs(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x, int32_t y, int32_t* ox, int32_t* oy) {
  const int64_t ax = std::llabs(int64_t{x1} - x), bx = std::llabs(int64_t{x2} - x);
  const int64_t ay = std::llabs(int64_t{y1} - y), by = std::llabs(int64_t{y2} - y);
  if (ox) *ox = static_cast<int32_t>(ax > bx ? ax : bx);
  if (oy) *oy = static_cast<int32_t>(ay > by ? ay : by);
}

int32_t mpm_avd_fx_mul16(int16_t a, int32_t b) {
  const int64_t p = int64_t{a} * b;
  // Exact halves go upward: 3 times 0x8000 is 1.5 and gives 2, while -1.5 gives -1.
  return static_cast<int32_t>((p + 0x8000) >> 16);
}

}  // extern "C"

mpm_posn mpm_avd_wpt_posn(uint32_t wpt) {
  int32_t p[2];
  adb_wpt_get_posn_int(wpt, p);
  return {p[0], p[1]};
}

// Near 180 degrees, float radians resolve only about 1.5 m.
void mpm_avd_posn_rad(const mpm_posn* p, float* out) {
  out[0] = static_cast<float>(p->lat * SEMI_TO_RAD);
  out[1] = static_cast<float>(p->lon * SEMI_TO_RAD);
}
