// A point against a great-circle segment on the sphere: cross-track distance from the angle
// between the segment's course and the course to the point, along-track distance on the line,
// and the position abeam the point.
#include "nav_gc_pt_leg.h"

#include <cmath>

namespace {

constexpr double R = 6378137.0;

// Angular distance and initial course from a to b (radians).
void dist_crs(double la1, double lo1, double la2, double lo2, double* d, double* c) {
  const double dlo = lo2 - lo1;
  const double s = std::sin((la2 - la1) / 2), t = std::sin(dlo / 2);
  const double h = s * s + std::cos(la1) * std::cos(la2) * t * t;
  *d = 2 * std::asin(std::sqrt(std::fmin(1.0, h)));
  *c = std::atan2(std::sin(dlo) * std::cos(la2), std::cos(la1) * std::sin(la2) - std::sin(la1) * std::cos(la2) * std::cos(dlo));
}

}  // namespace

extern "C" void nav_gc_pt_to_leg(const float* p1, const float* p2, const float* pt, nav_pt_leg_rslt* out) {
  double d12 = 0, c12 = 0, d13 = 0, c13 = 0;
  dist_crs(p1[0], p1[1], p2[0], p2[1], &d12, &c12);
  dist_crs(p1[0], p1[1], pt[0], pt[1], &d13, &c13);
  const double xt = std::asin(std::sin(d13) * std::sin(c13 - c12));
  double at = std::acos(std::fmax(-1.0, std::fmin(1.0, std::cos(d13) / std::cos(xt))));
  if (std::cos(c13 - c12) < 0) at = -at;
  const double la1 = p1[0], lo1 = p1[1];
  const double la = std::asin(std::sin(la1) * std::cos(at) + std::cos(la1) * std::sin(at) * std::cos(c12));
  const double lo = lo1 + std::atan2(std::sin(c12) * std::sin(at) * std::cos(la1), std::cos(at) - std::sin(la1) * std::sin(la));
  out->kind = at < 0 ? NAV_PT_BEFORE : at > d12 ? NAV_PT_BEYOND : NAV_PT_ABEAM;
  out->xtk = static_cast<float>(xt * R);
  out->posn[0] = static_cast<float>(la);
  out->posn[1] = static_cast<float>(lo);
  out->along = static_cast<float>(at * R);
}
