// The splitting of great-circle lines: each intermediate point is found by the direct problem
// from the point before it, along the course that leads from there to the line's end, so the
// points follow the geodesic of the two ends.
#include "mpm_gc_line.h"

#include <cmath>

#include "nav_geo.h"

namespace {

constexpr double SPLIT_SEMIS = 39768215.70370371;   // 3 1/3 degrees (2^31 / 54)
constexpr double PIECE_M = 370397.0;                // 200 NM
constexpr double SEMI_TO_RAD = M_PI / 2147483648.0;

void to_rad(const mpm_posn& p, float* out) {
  out[0] = static_cast<float>(p.lat * SEMI_TO_RAD);
  out[1] = static_cast<float>(p.lon * SEMI_TO_RAD);
}

int32_t to_semi(double rad) {
  double s = std::floor(rad / SEMI_TO_RAD + 0.5);
  if (s >= 2147483648.0) s -= 4294967296.0;
  if (s < -2147483648.0) s += 4294967296.0;
  return static_cast<int32_t>(s);
}

}  // namespace

extern "C" uint32_t mpm_gc_split(const mpm_posn* from, const mpm_posn* to, mpm_posn* out, uint32_t max) {
  if (!from || !to || !out || max < 2) return 0;
  const double dlat = std::fabs(static_cast<double>(to->lat) - from->lat);
  const int32_t dlon32 = static_cast<int32_t>(static_cast<uint32_t>(to->lon) - static_cast<uint32_t>(from->lon));
  const double dlon = std::fabs(static_cast<double>(dlon32));
  out[0] = *from;
  if (dlat <= SPLIT_SEMIS && dlon <= SPLIT_SEMIS) {
    out[1] = *to;
    return 2;
  }
  float p[2], q[2], d = 0, c1 = 0, c2 = 0;
  to_rad(*from, p);
  to_rad(*to, q);
  nav_ell_inverse(q, p, &d, &c1, &c2);
  uint32_t k = d > 0 ? static_cast<uint32_t>(std::ceil(d / PIECE_M)) : 1;
  if (k > max - 1) k = max - 1;
  const float step = d / static_cast<float>(k);
  float prev[2] = {p[0], p[1]};
  for (uint32_t j = 1; j < k; ++j) {
    float rest = 0, crs = 0, back = 0, next[2];
    nav_ell_inverse(q, prev, &rest, &crs, &back);
    nav_direct(prev, step, crs, next);
    out[j] = {to_semi(next[0]), to_semi(next[1])};
    prev[0] = next[0];
    prev[1] = next[1];
  }
  out[k] = *to;
  return k + 1;
}
