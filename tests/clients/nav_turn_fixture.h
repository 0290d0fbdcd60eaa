// The turn and holding geometry tests on the kernel test double: the navigation task's region
// with a leg table built from a start point and a chain of courses and lengths, and flat-frame
// measures of the points the geometry computes.
#pragma once
#include <cmath>
#include <vector>

#include "nav_fixture.h"
#include "nav_geo.h"
#include "rte_leg.h"

namespace navt {

constexpr double DEG = M_PI / 180;
constexpr double R = 6378137.0;

struct leg_def {
  double crs_deg;
  double len;
  uint8_t type = RTE_LEG_TF;
};

// East and north metres from a to b in the flat frame at a's latitude.
inline void ne(const float* a, const float* b, double* e, double* n) {
  *n = (double(b[0]) - a[0]) * R;
  double dl = double(b[1]) - a[1];
  while (dl > M_PI) dl -= 2 * M_PI;
  while (dl < -M_PI) dl += 2 * M_PI;
  *e = dl * R * std::cos(double(a[0]));
}
inline double dist(const float* a, const float* b) {
  double e, n;
  ne(a, b, &e, &n);
  return std::hypot(e, n);
}
// The course (degrees, -180..180) from a to b in the flat frame.
inline double crs_deg(const float* a, const float* b) {
  double e, n;
  ne(a, b, &e, &n);
  return std::atan2(e, n) / DEG;
}
inline double wrap_deg(double a) {
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}

}  // namespace navt

class NavTurnTest : public NavTest {
 protected:
  // The region with legs 0.. from start: each leg on the course for the length, end to start.
  uint8_t* legs(const std::vector<navt::leg_def>& defs, const float* start, uint8_t actv = 255, uint8_t lmt = 99) {
    uint8_t* d = kf::nav_build_region();
    kf::put_u8(d, NAV_OFS_RTE_STATE, 1);
    kf::put_u8(d, NAV_OFS_LEG_CNT, static_cast<uint8_t>(defs.size()));
    kf::put_u8(d, NAV_OFS_ACTV_LEG, actv);
    kf::put_u8(d, 14903, lmt);
    float p[2] = {start[0], start[1]};
    for (size_t i = 0; i < defs.size(); ++i) {
      uint8_t* e = d + NAV_OFS_LEGS + NAV_LEG_SIZE * i;
      float q[2];
      nav_direct(p, float(defs[i].len), float(defs[i].crs_deg * navt::DEG), q);
      e[NAV_LEG_OFS_TYPE] = defs[i].type;
      kf::put_f32(e, NAV_LEG_OFS_START, p[0]);
      kf::put_f32(e, NAV_LEG_OFS_START + 4, p[1]);
      kf::put_f32(e, NAV_LEG_OFS_END, q[0]);
      kf::put_f32(e, NAV_LEG_OFS_END + 4, q[1]);
      p[0] = q[0];
      p[1] = q[1];
    }
    return d;
  }
  static void leg_end(const uint8_t* d, uint32_t i, float* out) {
    memcpy(out, d + NAV_OFS_LEGS + NAV_LEG_SIZE * i + NAV_LEG_OFS_END, 8);
  }
};
