// The chart map projections, from the ellipsoidal formulas of the published manual of map
// projections; the inverse latitude comes from the conformal latitude by the four-term series,
// written in powers of cos 2chi.
#include "cht_proj.h"

#include <cmath>

namespace {

constexpr double DEG2RAD = 0.017453292519943278;
constexpr double RAD2DEG = 57.29577951308239;
constexpr double HALF_PI = 1.570796326794895;
constexpr double PI = 3.14159265358979;
constexpr double TWO_PI = 6.28318530717958;

// Adds or takes off a single turn, so the argument must lie within 3 pi of zero; the radians of
// 340 degrees come back as those of -20.
double wrap(double lon) {
  if (lon < -PI) lon += TWO_PI;
  if (lon > PI) lon -= TWO_PI;
  return lon;
}

}  // namespace

// Needs b no greater than a, or the square root gets a negative argument. The sines of 4chi, 6chi
// and 8chi are rewritten with sin 2chi taken out, which is why A3 and A4 also enter c0 and c1.
cht_ellipsoid::cht_ellipsoid(double a_, double b_) : a(a_), b(b_) {
  e = std::sqrt(1.0 - (b * b) / (a * a));
  const double e2 = e * e, e4 = e2 * e2, e6 = e4 * e2, e8 = e4 * e4;
  const double A3 = 0.058333333333333334 * e6 + 0.07232142857142856 * e8;
  const double A4 = 0.026531498015873015 * e8;
  c0 = 0.5 * e2 + 0.20833333333333331 * e4 + 0.08333333333333333 * e6 + 0.036111111111111115 * e8 - A3;
  c1 = 2.0 * (0.14583333333333331 * e4 + 0.12083333333333333 * e6 + 0.07039930555555556 * e8) - 4.0 * A4;
  c2 = 4.0 * A3;
  c3 = 8.0 * A4;
}

double cht_ellipsoid::latitude(double chi) const {
  const double c = std::cos(2.0 * chi);
  return chi + std::sin(2.0 * chi) * (c0 + c * (c1 + c * (c2 + c * c3)));
}

double cht_ellipsoid::m(double phi) const {
  const double s = std::sin(phi);
  return std::cos(phi) / std::sqrt(1.0 - e * e * s * s);
}

// 1 at the equator, falling to 0 at the north pole.
double cht_ellipsoid::t(double phi) const {
  const double s = std::sin(phi);
  return std::sqrt(std::pow((1.0 + e * s) / (1.0 - e * s), e) * (1.0 - s) / (1.0 + s));
}

cht_lcc_proj::cht_lcc_proj(double lat0, double lon0, double lat1, double lat2, double a, double b)
    : ell_(a, b),
      lat0_deg_(lat0),
      lon0_deg_(lon0),
      lat0_(lat0 * DEG2RAD),
      lon0_(lon0 * DEG2RAD),
      lat1_(lat1 * DEG2RAD),
      lat2_(lat2 * DEG2RAD) {
  // The standard parallels must differ, and must not mirror each other across the equator: m1
  // would equal m2, making n_ 0, and F_ divides by n_.
  const double m1 = ell_.m(lat1_), m2 = ell_.m(lat2_), t1 = ell_.t(lat1_), t2 = ell_.t(lat2_);
  n_ = (std::log(m1) - std::log(m2)) / (std::log(t1) - std::log(t2));
  F_ = m1 / (n_ * std::pow(t1, n_));
  // The radius of the origin's parallel; subtracting from it in to_plane puts (lat0, lon0) at (0,
  // 0).
  rho0_ = a * F_ * std::pow(ell_.t(lat0_), n_);
}

void cht_lcc_proj::to_plane(double lat, double lon, double* x, double* y) const {
  const double rho = ell_.a * F_ * std::pow(ell_.t(lat * DEG2RAD), n_);
  // The difference is wrapped before n_ scales it, as a full turn is no longer 2 pi afterwards.
  const double theta = n_ * wrap(lon * DEG2RAD - lon0_);
  *x = rho * std::sin(theta);
  *y = rho0_ - rho * std::cos(theta);
}

void cht_lcc_proj::to_geo(double x, double y, double* lat, double* lon) const {
  // With a negative n_, F_ is negative too: the negative rho keeps the base of pow positive, and
  // flipping both atan2 arguments recovers the angle to_plane used.
  const double rho = (n_ < 0 ? -1.0 : 1.0) * std::sqrt(x * x + (rho0_ - y) * (rho0_ - y));
  const double X = n_ > 0 ? rho0_ - y : y - rho0_;
  const double Y = n_ > 0 ? x : -x;
  const double t = std::pow(rho / (ell_.a * F_), 1.0 / n_);
  const double chi = HALF_PI - 2.0 * std::atan2(t, 1.0);
  *lat = ell_.latitude(chi) * RAD2DEG;
  *lon = wrap(std::atan2(Y, X) / n_ + lon0_) * RAD2DEG;
}

cht_merc_proj::cht_merc_proj(double lon0, double a, double b) : ell_(a, b), lon0_deg_(lon0), lon0_(lon0 * DEG2RAD) {}

void cht_merc_proj::to_plane(double lat, double lon, double* x, double* y) const {
  const double phi = lat * DEG2RAD, s = std::sin(phi), e = ell_.e;
  *x = (lon * DEG2RAD - lon0_) * ell_.a;
  *y = (ell_.a / 2.0) * std::log(((1.0 + s) / (1.0 - s)) * std::pow((1.0 - e * s) / (1.0 + e * s), e));
}

void cht_merc_proj::to_geo(double x, double y, double* lat, double* lon) const {
  *lon = wrap(x / ell_.a + lon0_) * RAD2DEG;
  // y = 0 gives t = 1 and so chi = 0, the equator.
  const double t = std::exp(-y / ell_.a);
  *lat = ell_.latitude(HALF_PI - 2.0 * std::atan(t)) * RAD2DEG;
}
