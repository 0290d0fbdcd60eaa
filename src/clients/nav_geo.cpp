// Geodesy of the navigation client: the WGS-84 direct and inverse problems (Vincenty's series,
// iterated in double), the flat and local-frame short cuts below about 9 km, travel across a pole,
// great-circle intersections, arc intercepts, the projection of a point on a line, and the
// heading-reference corrections of courses.
#include "nav_geo.h"

#include <cmath>

#include "mth.h"
#include "nav_intf.h"
#include "adb_wpt.h"
#include "utl_posn.h"

namespace {

// Metres. An arc in radians times A_AXIS is a distance along the equator.
constexpr double A_AXIS = 6378137.0;
constexpr double FLAT = 0.0033528106647474805;
constexpr double ONE_MINUS_F = 0.9966471893352525;
constexpr double B_AXIS = A_AXIS * ONE_MINUS_F;
constexpr double EP2_DIRECT = 0.006739496742276474;
// Differs from EP2_DIRECT by about 2e-16, so the two values are not bit-for-bit interchangeable.
constexpr double EP2_INVERSE = 0.006739496742276252;
constexpr double MRDN_SCALE = 6335439.327292892;   // a (1 - e^2)
constexpr float SPHERE_R = 6378137.0f;
constexpr double PI_D = 3.14159265358979323846;
constexpr double HALF_PI_D = PI_D / 2;
constexpr float PI_S = 3.1415927f;
constexpr float HALF_PI_S = 1.5707964f;
// Radians of change between two passes, about 3 m on the ground. A pass of the direct iteration
// shrinks the change several hundred times, so the value kept at the stop is much closer than
// that.
constexpr double ITER_STOP = 5e-7;
constexpr int ITER_MAX = 20;
// Radians, tested separately on latitude and longitude: 0.0014486 * 6378137 is about 9240 m of
// northing, while the same longitude span covers fewer metres away from the equator.
constexpr float FLAT_SPAN = 0.0014486232791552968f;
constexpr float CRS_CORR_MIN_DST = 25.0f;
constexpr float POLE_EPS = 1e-6f;

// The result lies in [-pi, pi), so pi itself comes back as -pi. fmod keeps the sign of its first
// operand, hence the added turn for negative remainders. Example: 3pi/2 becomes 5pi/2, then pi/2,
// then -pi/2.
double wrap_pi(double a) {
  a = std::fmod(a + PI_D, 2 * PI_D);
  if (a < 0) a += 2 * PI_D;
  return a - PI_D;
}

// The latitude in double, held on the ellipsoid: a single-precision pi/2 lies just beyond the pole.
double lat_d(float lat) {
  double v = lat;
  // Just past pi/2 the tangent turns hugely negative, and the reduced latitude derived from it
  // would jump to the opposite pole.
  return v > HALF_PI_D ? HALF_PI_D : v < -HALF_PI_D ? -HALF_PI_D : v;
}

// A and B of the distance series for u^2 (the k1 form).
void series(double u2, double* a, double* b) {
  // For a path along the equator u2 is 0, which gives k1 = 0, A = 1 and B = 0: the length is then
  // the arc times B_AXIS alone.
  double s = std::sqrt(1 + u2);
  double k1 = (s - 1) / (s + 1);
  *a = (1 + k1 * k1 / 4) / (1 - k1);
  *b = k1 * (1 - 3.0 / 8.0 * k1 * k1);
}

// The difference between the arc on the auxiliary sphere and the scaled distance. The direct
// problem adds it while iterating on sigma; the inverse subtracts it once in ell_dist.
double delta_sigma(double b, double sin_s, double cos_s, double cos_2sm) {
  double c2 = cos_2sm * cos_2sm;
  return b * sin_s *
         (cos_2sm + b / 4 * (cos_s * (-1 + 2 * c2) - b / 6 * cos_2sm * (-3 + 4 * sin_s * sin_s) * (-3 + 4 * c2)));
}

// The direct problem on the ellipsoid in double.
void ell_direct_d(double lat1, double lon1, double d, double az, double* lat2, double* lon2) {
  // The tangent of the reduced latitude; its cosine and sine follow algebraically, and the cosine
  // is never negative.
  double tan_u1 = ONE_MINUS_F * std::tan(lat1);
  double cos_u1 = 1 / std::sqrt(1 + tan_u1 * tan_u1);
  double sin_u1 = tan_u1 * cos_u1;
  double sin_az = std::sin(az), cos_az = std::cos(az);
  // Twice the arc from the path's equator crossing to the start, needed for the midpoint term
  // cos_2sm.
  double two_s1 = cos_az == 0 ? 0 : 2 * std::atan2(tan_u1, cos_az);
  double sin_al = cos_u1 * sin_az;
  double cos2_al = 1 - sin_al * sin_al;
  double a, b;
  series(cos2_al * EP2_DIRECT, &a, &b);
  double s0 = d / (B_AXIS * a);
  double sigma = s0, cos_2sm = 0, sin_s = 0, cos_s = 1;
  // Fixed-point iteration: sigma appears on both sides, so each pass puts the last value into the
  // correction. If the limit is reached, the latest sigma is used as it stands.
  for (int i = 0; i < ITER_MAX; ++i) {
    cos_2sm = std::cos(two_s1 + sigma);
    sin_s = std::sin(sigma);
    cos_s = std::cos(sigma);
    double next = s0 + delta_sigma(b, sin_s, cos_s, cos_2sm);
    double change = std::fabs(next - sigma);
    sigma = next;
    if (!(change > ITER_STOP)) break;
  }
  // sigma has moved since these were last computed inside the loop; without the refresh the end
  // point would mix values of two passes.
  cos_2sm = std::cos(two_s1 + sigma);
  sin_s = std::sin(sigma);
  cos_s = std::cos(sigma);
  // Together with sin_al this gives the cosine of the end point's reduced latitude, so atan2 stays
  // well conditioned near a pole where an arcsine would not.
  double tmp = sin_u1 * sin_s - cos_u1 * cos_s * cos_az;
  *lat2 = std::atan2(sin_u1 * cos_s + cos_u1 * sin_s * cos_az, ONE_MINUS_F * std::sqrt(sin_al * sin_al + tmp * tmp));
  // Longitude difference on the auxiliary sphere, turned below into the one on the ellipsoid. Due
  // east on the equator cos2_al and c are 0, so an arc of 1 rad gives 1 - FLAT = 0.99665 rad of
  // longitude.
  double lam = std::atan2(sin_s * sin_az, cos_u1 * cos_s - sin_u1 * sin_s * cos_az);
  double c = FLAT / 16 * cos2_al * (4 + FLAT * (4 - 3 * cos2_al));
  double l = lam - (1 - c) * FLAT * sin_al *
                       (sigma + c * sin_s * (cos_2sm + c * cos_s * (-1 + 2 * cos_2sm * cos_2sm)));
  *lon2 = wrap_pi(lon1 + l);
}

// The distance from the reduced-latitude sphere's arc sigma with the series of cos^2 alpha.
double ell_dist(double sigma, double sin_s, double cos_s, double cos2_al, double cos_2sm) {
  double a, b;
  series(cos2_al * EP2_INVERSE, &a, &b);
  return B_AXIS * a * (sigma - delta_sigma(b, sin_s, cos_s, cos_2sm));
}

// The inverse problem in double: distance, initial azimuth at 1 and forward azimuth at 2.
// Vincenty's iteration on lambda does not converge for nearly antipodal points; there the arc
// and azimuths are taken from the reduced-latitude sphere at lambda = L, which stays within a
// few tenths of a percent of the geodesic's length and is always defined.
void ell_inverse_d(double lat1, double lon1, double lat2, double lon2, double* dist, double* az1, double* az2) {
  // Wrapping picks the short way over the 180 degree meridian: from 179 to -179 degrees the
  // difference is +2, not -358.
  double l = wrap_pi(lon2 - lon1);
  double u1 = std::atan(ONE_MINUS_F * std::tan(lat1)), u2 = std::atan(ONE_MINUS_F * std::tan(lat2));
  double sin_u1 = std::sin(u1), cos_u1 = std::cos(u1), sin_u2 = std::sin(u2), cos_u2 = std::cos(u2);
  double lam = l;
  double sin_s = 0, cos_s = 1, sigma = 0, cos2_al = 1, cos_2sm = 0, sin_lam = 0, cos_lam = 1;
  // Evaluates one trial lambda. It overwrites the captured sin_s, cos_s, sigma, cos2_al, cos_2sm,
  // sin_lam and cos_lam and returns the sine of the azimuth at the equator, so those variables
  // belong to the latest call.
  auto arc = [&](double lm) {
    sin_lam = std::sin(lm);
    cos_lam = std::cos(lm);
    double t1 = cos_u2 * sin_lam, t2 = cos_u1 * sin_u2 - sin_u1 * cos_u2 * cos_lam;
    sin_s = std::sqrt(t1 * t1 + t2 * t2);
    cos_s = sin_u1 * sin_u2 + cos_u1 * cos_u2 * cos_lam;
    sigma = std::atan2(sin_s, cos_s);
    // Coincident or antipodal points on the reduced sphere: the path runs along a meridian.
    double sin_al = sin_s > 1e-15 ? cos_u1 * cos_u2 * sin_lam / sin_s : 0.0;
    cos2_al = 1 - sin_al * sin_al;
    // On the equator cos2_al is 0 and the division must be avoided; both reduced latitudes are 0
    // there, so the other branch gives 0.
    cos_2sm = cos2_al > 0 ? cos_s - 2 * sin_u1 * sin_u2 / cos2_al : 2 * sin_u1 * sin_u2;
    return sin_al;
  };
  bool converged = false;
  for (int i = 0; i < ITER_MAX; ++i) {
    double sin_al = arc(lam);
    double c = FLAT / 16 * cos2_al * (4 + FLAT * (4 - 3 * cos2_al));
    double next = l + (1 - c) * FLAT * sin_al *
                          (sigma + c * sin_s * (cos_2sm + c * cos_s * (-1 + 2 * cos_2sm * cos_2sm)));
    double change = std::fabs(next - lam);
    lam = next;
    // This must come before the convergence test: a NaN change is not greater than ITER_STOP and
    // would otherwise count as converged. A lambda beyond half a turn means that the iteration is
    // running away.
    if (!std::isfinite(lam) || std::fabs(lam) > PI_D) break;
    if (!(change > ITER_STOP)) {
      converged = true;
      break;
    }
  }
  if (!converged) lam = l;
  // Needed in both cases: the captured values still belong to the lambda before the last update,
  // or to a failed pass.
  arc(lam);
  *dist = ell_dist(sigma, sin_s, cos_s, cos2_al, cos_2sm);
  // The sign of cos_s separates antipodal points from coincident ones, for which sin_s is just as
  // small.
  if (sin_s <= 1e-15 && cos_s < 0) {
    // Exactly antipodal on the reduced sphere: over the pole nearer to the first point's side.
    *az1 = lat1 + lat2 < 0 ? PI_D : 0.0;
    *az2 = *az1 == 0.0 ? PI_D : 0.0;
    return;
  }
  *az1 = std::atan2(cos_u2 * sin_lam, cos_u1 * sin_u2 - sin_u1 * cos_u2 * cos_lam);
  *az2 = std::atan2(cos_u1 * sin_lam, -sin_u1 * cos_u2 + cos_u1 * sin_u2 * cos_lam);
}

// Integrates the meridian's radius of curvature term by term, each sine divided by its multiple k.
// From equator to pole the sine terms vanish, leaving pi/2 * 1.0050524 * MRDN_SCALE, about 10002
// km.
double mrdn_dst_d(double lat1, double lat2) {
  auto term = [&](double k) { return std::sin(k * lat2) - std::sin(k * lat1); };
  double v = (lat2 - lat1) * 1.0050524 - term(2) * 0.005063109 / 2 + term(4) * 0.00001062759 / 4 -
             term(6) * 2.0820378e-8 / 6 + term(8) * 3.9323707e-11 / 8 - term(10) * 7.108453e-14 / 10;
  // The sign is dropped, so a caller that needs north or south must compare the latitudes itself.
  return std::fabs(v) * MRDN_SCALE;
}

// Direction pairs hold the sine of the course (east) first and the cosine (north) second.
float crs_of(const float* dir) { return mth_atan2_s(dir[0], dir[1]); }

// A failed lookup counts as zero variation, which leaves the course true.
float var_at(const float* p) {
  float v = 0.0f;
  if (!geo_get_mag_var_at(p, &v)) return 0.0f;
  return v;
}

// The correction of a course for the heading reference: var for 0, the user variation for 2.
float ref_corr(uint8_t ref, float var) { return ref == 0 ? var : NAV_corr(ref); }

// Positions are in single precision from here on. Near a longitude of pi adjacent floats lie
// 2.4e-7 rad apart, about 1.5 m at the equator.
void to_flt(const double* in, float* out) { mth_dbl2_to_flt2(in, out); }
void to_dbl(const float* in, double* out) { mth_flt2_to_dbl2(in, out); }

}  // namespace

extern "C" {

float nav_dot2(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1]; }

void nav_vec2_scale(float s, const float* v, float* out) {
  out[0] = s * v[0];
  out[1] = s * v[1];
}

void nav_unit_v(const float* v, float* out) {
  float len = std::sqrt(nav_dot2(v, v));
  if (len > 0.00001f) {
    out[0] = v[0] / len;
    out[1] = v[1] / len;
  } else {
    // A vector too short to have a direction yields the first axis, whereas nav_unit_dir_ne falls
    // back to the second, course 0.
    out[0] = 1.0f;
    out[1] = 0.0f;
  }
}

// Flat step of d metres on course c; a negative d goes backwards, which nav_arc_intercept relies
// on. At latitude 60 degrees, 6378.137 m due east is k = 0.001 and moves the longitude by 0.001 /
// 0.5 = 0.002 rad.
void nav_fe_posn_ofst(const float* p, float d, float c, float* out) {
  float k = d / SPHERE_R;
  float s, co;
  mth_sin_cos_s(c, &s, &co);
  float cl = std::fabs(std::cos(p[0]));
  float lat = p[0] + k * co;
  // At a pole the cosine vanishes and the longitude is kept instead of being divided by it.
  float lon = cl > 1e-6f ? p[1] + k * s / cl : p[1];
  out[0] = mth_wrap_pi_s(lat);
  out[1] = mth_wrap_pi_s(lon);
}

void nav_unit_dir_ne(const float* p, const float* q, float* dist, float* out) {
  float ne[2];
  nav_posn_diff_ne(p, q, ne);
  float len = std::sqrt(nav_dot2(ne, ne));
  *dist = len;
  // Under 0.1 m the direction is reported as north, while dist still holds the measured length.
  if (len < 0.1f) {
    out[0] = 0.0f;
    out[1] = 1.0f;
  } else {
    out[0] = ne[0] / len;
    out[1] = ne[1] / len;
  }
}

float nav_ell_mrdn_dst(float lat1, float lat2) { return static_cast<float>(mrdn_dst_d(lat1, lat2)); }

void nav_ell_direct(float* out, const float* p, float d, float az) {
  double lat, lon;
  ell_direct_d(lat_d(p[0]), p[1], d, az, &lat, &lon);
  out[0] = static_cast<float>(lat);
  out[1] = static_cast<float>(lon);
}

// Note the argument order: the path runs from p1 to p2 although p2 comes first. az2 is the course
// of onward travel at p2, not the bearing back to p1.
void nav_ell_inverse(const float* p2, const float* p1, float* dist, float* az1, float* az2) {
  // On a shared meridian the length comes straight from the series, with no iteration. Identical
  // points land here too and give distance 0 and azimuth pi.
  if (std::fabs(mth_wrap_pi_s(p2[1] - p1[1])) < 1e-6f) {
    *dist = nav_ell_mrdn_dst(p1[0], p2[0]);
    *az1 = *az2 = p1[0] < p2[0] ? 0.0f : PI_S;
    return;
  }
  double d, a1, a2;
  ell_inverse_d(lat_d(p1[0]), p1[1], lat_d(p2[0]), p2[1], &d, &a1, &a2);
  *dist = static_cast<float>(d);
  *az1 = static_cast<float>(a1);
  *az2 = static_cast<float>(a2);
}

void nav_gc_crs_and_dst(const float* p1, const float* p2, float* dist, float* dir1, float* dir2) {
  if (std::fabs(p2[0] - p1[0]) < FLAT_SPAN && std::fabs(mth_wrap_pi_s(p2[1] - p1[1])) < FLAT_SPAN) {
    float back_d, back[2];
    nav_unit_dir_ne(p1, p2, dist, dir1);
    // The direction at p2 is found by looking back to p1 and reversing the result, so it keeps the
    // sense of travel like dir1.
    nav_unit_dir_ne(p2, p1, &back_d, back);
    dir2[0] = -back[0];
    dir2[1] = -back[1];
    return;
  }
  float az1, az2;
  nav_ell_inverse(p2, p1, dist, &az1, &az2);
  mth_sin_cos_s(az1, &dir1[0], &dir1[1]);
  mth_sin_cos_s(az2, &dir2[0], &dir2[1]);
}

// Each output may be null here, unlike in nav_gc_crs_pair, which writes through all of its
// pointers.
void nav_gc_dst_crs(const float* from, const float* to, float* dist, float* crs1, float* crs2) {
  float d1[2], d2[2], m = 0;
  nav_gc_crs_and_dst(from, to, &m, d1, d2);
  if (dist) *dist = m;
  if (crs1) *crs1 = std::atan2(d1[0], d1[1]);
  if (crs2) *crs2 = std::atan2(d2[0], d2[1]);
}

void nav_gc_crs_pair(const float* p1, const float* p2, float* dist, float* crs1, float* crs2) {
  float d1[2], d2[2];
  nav_gc_crs_and_dst(p1, p2, dist, d1, d2);
  *crs1 = crs_of(d1);
  *crs2 = crs_of(d2);
}

void nav_geodesic_core(const float* p, const float* q, uint8_t ref, float* dist, float* crs, float var) {
  float c2;
  nav_gc_crs_pair(p, q, dist, crs, &c2);
  // Subtracting turns a true course into one of the reference: 1.00 rad true with 0.10 of
  // variation gives 0.90. Reference 1 is true. At 25 m or less the course stays true for every
  // reference.
  if (ref != 1 && *dist > CRS_CORR_MIN_DST) *crs = mth_wrap_pi_s(*crs - ref_corr(ref, var));
}

// Course on arrival at q when coming from p. It is measured at q looking back to p and then
// reversed, so var must be the correction valid at q and for ref; unlike nav_geodesic_core,
// nothing is looked up here.
void nav_gc_arr_crs(const float* p, const float* q, float var, uint8_t ref, float* dist, float* crs) {
  float d1[2], d2[2];
  nav_gc_crs_and_dst(q, p, dist, d1, d2);
  float az = crs_of(d1);
  if (ref != 1 && *dist > CRS_CORR_MIN_DST) az = mth_wrap_pi_s(az - var);
  *crs = mth_wrap_pi_s(az + PI_S);
}

void nav_direct(const float* p, float d, float c, float* out) {
  if (std::fabs(d) < 1e-6f) {
    out[0] = p[0];
    out[1] = p[1];
    return;
  }
  // From a pole every course leads south (north): the course is taken as pi (0).
  if (std::fabs(p[0] - HALF_PI_S) < POLE_EPS)
    c = PI_S;
  else if (std::fabs(p[0] + HALF_PI_S) < POLE_EPS)
    c = 0.0f;
  bool north = std::fabs(c) < 1e-6f;
  bool south = std::fabs(std::fabs(c) - PI_S) < 1e-6f;
  if (north || south) {
    // The pole is given the start's longitude so that nav_ell_inverse takes its meridian branch
    // and returns the plain meridian length.
    float pole[2] = {north ? HALF_PI_S : -HALF_PI_S, p[1]};
    float to_pole, a1, a2;
    nav_ell_inverse(pole, p, &to_pole, &a1, &a2);
    // From 89 degrees north on course 0 the pole is about 111.7 km away, so a 200 km leg spends
    // the remaining 88.3 km going down the opposite meridian.
    if (d > to_pole) {
      // Past the pole the path continues down the meridian opposite the start's: from the pole
      // point that is azimuth 0 at the north pole and pi at the south pole of the formula.
      nav_ell_direct(out, pole, d - to_pole, north ? 0.0f : PI_S);
      return;
    }
  }
  nav_ell_direct(out, p, d, c);
}

void nav_direct_hdg_ref(const float* p, float var, float d, float c, float* out) {
  // The heading reference in force decides here, not an argument. Adding the variation makes the
  // course true, the reverse of the subtraction in nav_geodesic_core.
  if (NAV_hdg_ref() != 1) c += var;
  nav_direct(p, d, c, out);
}

void nav_lat_lon_ofst_core(const float* p, float d, float c, uint8_t ref, float var, float* out) {
  if (ref != 1) c += ref_corr(ref, var);
  nav_direct(p, d, c, out);
}

// Both outputs need room for three floats: they are the unit north and east tangents at p in
// earth-fixed axes.
void nav_nrth_east(const float* p, float* north, float* east) {
  float sl, cl, so, co;
  mth_sin_cos_s(p[0], &sl, &cl);
  mth_sin_cos_s(p[1], &so, &co);
  // Within about 25 m of a pole the longitude no longer fixes a direction. The axes set here match
  // the general formula at longitude -pi/2, and courses at the pole count from that meridian.
  if (std::fabs(cl) < 3.9196398e-6f) {
    east[0] = 1.0f, east[1] = 0.0f, east[2] = 0.0f;
    north[0] = 0.0f, north[1] = sl, north[2] = 0.0f;
    return;
  }
  east[0] = -so, east[1] = co, east[2] = 0.0f;
  north[0] = -co * sl, north[1] = -so * sl, north[2] = cl;
}

// Returns 0 for no usable crossing, 1 when the crossing lies behind at least one start, and 2 when
// it lies ahead of both. out is written only for 1 and 2.
uint8_t nav_gc_crs_int(const float* p, float a, const float* q, float b, float* out) {
  float pv[3], qv[3], n1[3], e1[3], n2[3], e2[3];
  mth_ll_to_vec3(p, pv);
  mth_ll_to_vec3(q, qv);
  nav_nrth_east(p, n1, e1);
  nav_nrth_east(q, n2, e2);
  float sa, ca, sb, cb;
  mth_sin_cos_s(a, &sa, &ca);
  mth_sin_cos_s(b, &sb, &cb);
  float d1[3], d2[3], t[3];
  // The unit tangent along the course: cosine times north plus sine times east.
  mth_vec3_scale(ca, n1, d1);
  mth_vec3_scale(sa, e1, t);
  mth_vec3_add(d1, t, d1);
  mth_vec3_scale(cb, n2, d2);
  mth_vec3_scale(sb, e2, t);
  mth_vec3_add(d2, t, d2);
  float c1[3], c2[3], x[3];
  // The cross product of position and tangent is the normal of the great circle's plane; crossing
  // the two normals gives the line on which both circles meet.
  mth_vec3_cross(pv, d1, c1);
  mth_vec3_cross(qv, d2, c2);
  mth_vec3_cross(c1, c2, x);
  // The length of x is the sine of the angle between the planes, so circles within about 0.001 rad
  // of each other count as the same.
  if (std::fabs(mth_vec3_dot(x, x)) < 1e-6f) return 0;
  // The circles meet at two antipodal points; the one in p's hemisphere is kept.
  if (mth_vec3_dot(x, pv) < 0) mth_vec3_scale(-1.0f, x, x);
  float xp[3] = {x[0] - pv[0], x[1] - pv[1], x[2] - pv[2]};
  float xq[3] = {x[0] - qv[0], x[1] - qv[1], x[2] - qv[2]};
  // Each tangent is perpendicular to its own start vector, so subtracting the start does not alter
  // the sign, and x need not have unit length.
  uint8_t r = (mth_vec3_dot(d1, xp) < 0 || mth_vec3_dot(d2, xq) < 0) ? 1 : 2;
  mth_vec3_to_ll(x, out);
  return r;
}

// Crosses the course line from p with the circle of radius r about q in the flat local frame.
// Returns 0 when no crossing qualifies.
uint8_t nav_arc_intercept(const float* p, float a, const float* q, float r, uint8_t nearest, float* out) {
  float ne[2];
  nav_posn_diff_ne(p, q, ne);
  // With the start practically at the centre, the crossing is one radius along the course in
  // whichever direction it points.
  if (std::fabs(ne[0]) < 25.0f && std::fabs(ne[1]) < 25.0f) {
    nav_fe_posn_ofst(p, r, a, out);
    return 1;
  }
  float dd = std::sqrt(nav_dot2(ne, ne));
  float theta = std::fabs(mth_wrap_pi_s(a - mth_atan2_s(ne[0], ne[1])));
  if (theta > PI_S) theta = 2 * PI_S - theta;
  // Distance along the course to the point abeam the centre. With dd = 5000, cos(theta) = 0.8 and
  // r = 3400, h is 4000, disc is 2560000 and root is 1600, so the crossings lie at 5600 and 2400
  // m.
  float h = dd * std::cos(theta);
  float disc = h * h - (dd * dd - r * r);
  if (disc < 0) return 0;
  float root = std::sqrt(disc);
  float x1 = h + root, x2 = h - root;
  float x;
  uint8_t result = 1;
  if (nearest) {
    // The smaller distance wins even if it is negative, so the nearest crossing may lie behind p.
    x = std::fabs(x1) <= std::fabs(x2) ? x1 : x2;
  } else if (x1 < 0 && x2 < 0) {
    // Both crossings are behind: the closer one is still written, but the result of 0 reports no
    // intercept.
    x = x1;
    result = 0;
  } else {
    // First crossing ahead: the entry point from outside the circle, or the exit point when p is
    // inside and x2 is negative.
    x = x2 >= 0 ? x2 : x1;
  }
  nav_fe_posn_ofst(p, x, a, out);
  return result;
}

void NAV_project(const float* a, const float* b, const float* x, nav_proj_type* out) {
  float dx, db, c1, c2, back;
  nav_gc_crs_pair(a, x, &dx, &c1, &back);
  nav_gc_crs_pair(a, b, &db, &c2, &back);
  float theta = mth_wrap_pi_s(c1 - c2);
  float s = dx / SPHERE_R;
  float xt, at;
  // Above about 91 km from a the spherical triangle is solved; below that the flat one is.
  if (s > 0.01425f) {
    // xtk is positive with x to the left of the line from a to b, the opposite sign to
    // nav_gc_pt_to_leg.
    xt = -std::asin(std::sin(s) * std::sin(theta));
    float cx = std::cos(xt);
    float ratio = std::cos(s) / cx;
    // Rounding can push the ratio just past 1 when x is abeam a; acos would then return NaN, so
    // the along-track distance becomes 0.
    at = (std::fabs(cx) < 3.919639857218495e-6f || ratio < -1.0f || ratio > 1.0f) ? 0.0f : std::acos(ratio);
  } else {
    xt = -std::sin(theta) * s;
    at = std::fabs(std::cos(theta) * s);
  }
  out->pad[0] = out->pad[1] = out->pad[2] = 0;
  out->xtk = xt * SPHERE_R;
  out->along = at * SPHERE_R;
  out->flag = 1;
  float crs = c2;
  // along carries no sign; flag 0 marks a foot point behind a, and the course is reversed to reach
  // it. With theta = 2.5 and s = 0.001, xtk is about -3817 m and the foot lies about 5110 m behind
  // a.
  if (std::fabs(theta) > HALF_PI_S) {
    out->flag = 0;
    crs = mth_wrap_pi_s(c2 + PI_S);
  } else if (out->along > db) {
    // The foot lies past b; flag 1 remains for a foot between the two ends.
    out->flag = 2;
  }
  if (out->along < 1e-6f) {
    out->posn[0] = a[0];
    out->posn[1] = a[1];
  } else {
    nav_ell_direct(out->posn, a, out->along, crs);
  }
}

// ---- public form ----

void NAV_geodesic(const double* p, const double* q, uint8_t ref, float* dist, float* crs) {
  float pf[2], qf[2];
  to_flt(p, pf);
  to_flt(q, qf);
  // The variation belongs to the start point p, where the course is measured.
  float var = ref == 1 ? 0.0f : var_at(pf);
  nav_geodesic_core(pf, qf, ref, dist, crs, var);
}

void nav_posn_dst_crs(const double* from, const double* to, uint8_t ref, float* dist, float* crs) {
  NAV_geodesic(from, to, ref, dist, crs);
}

void NAV_lat_lon_ofst(const double* p, float dist, float crs, uint8_t ref, double* out) {
  float pf[2], of[2];
  to_flt(p, pf);
  float var = ref == 0 ? var_at(pf) : 0.0f;
  nav_lat_lon_ofst_core(pf, dist, crs, ref, var, of);
  to_dbl(of, out);
}

void nav_posn_project(const double* p, float dist, float crs, uint8_t ref, double* out) {
  NAV_lat_lon_ofst(p, dist, crs, ref, out);
}

// The waypoint's position as floats.
static void wpt_posn(uint32_t wpt, float* out) {
  double p[2];
  adb_wpt_get_posn(0, wpt, p);
  to_flt(p, out);
}

// The variation that turns a course of the reference into a true one at the waypoint.
static float wpt_var(uint32_t wpt, uint8_t ref) {
  if (ref == 1) return 0.0f;
  // Reference 0 asks for the waypoint's own variation, not the value var_at finds for a position.
  return ref == 0 ? adb_wpt_get_mag_var(wpt) : NAV_corr(ref);
}

void NAV_wpt_ofst(uint32_t wpt, float dist, float crs, double* out) {
  float w[2], of[2];
  wpt_posn(wpt, w);
  nav_direct_hdg_ref(w, adb_wpt_get_mag_var(wpt), dist, crs, of);
  to_dbl(of, out);
}

void nav_wpt_dst_crs(const double* p, uint32_t wpt, uint8_t ref, float* dist, float* crs) {
  float pf[2], w[2];
  to_flt(p, pf);
  wpt_posn(wpt, w);
  nav_gc_arr_crs(pf, w, wpt_var(wpt, ref), ref, dist, crs);
}

void nav_wpt_radial_dst(uint32_t wpt, const double* p, uint8_t ref, float* dist, float* brg) {
  float pf[2], w[2], arr;
  to_flt(p, pf);
  wpt_posn(wpt, w);
  // The arrival course at the waypoint, turned by pi, is the bearing from the waypoint out to p.
  nav_gc_arr_crs(pf, w, wpt_var(wpt, ref), ref, dist, &arr);
  *brg = mth_wrap_pi_s(arr + PI_S);
}

bool nav_wpt_radial_int(uint32_t w1, float c1, uint32_t w2, float c2, double* out) {
  float p[2], q[2], of[2];
  wpt_posn(w1, p);
  wpt_posn(w2, q);
  if (NAV_hdg_ref() != 1) {
    c1 += adb_wpt_get_mag_var(w1);
    c2 += adb_wpt_get_mag_var(w2);
  }
  uint8_t r = nav_gc_crs_int(p, c1, q, c2, of);
  // A crossing behind a start is still written although the function returns false; only r = 0
  // leaves out untouched.
  if (r != 0) to_dbl(of, out);
  return r == 2;
}

uint8_t NAV_calc_fd_posn(const double* centre, float radius, const double* start, float crs, double* out) {
  float cf[2], sf[2], pt[2];
  to_flt(centre, cf);
  to_flt(start, sf);
  uint8_t r = nav_arc_intercept(sf, crs, cf, radius, 0, pt);
  if (r == 0) return 0;
  float d, a1, a2;
  // The flat intercept serves only to measure a distance. Running that distance along the course
  // on the ellipsoid puts the result on the course line itself.
  nav_ell_inverse(pt, sf, &d, &a1, &a2);
  float fd[2];
  nav_direct(sf, d, crs, fd);
  to_dbl(fd, out);
  return r;
}

// The course is true; no heading reference is applied.
void nav_gc_crs_dbl(const double* p, const double* q, float* dist, float* crs) {
  float pf[2], qf[2], c2;
  to_flt(p, pf);
  to_flt(q, qf);
  nav_gc_crs_pair(pf, qf, dist, crs, &c2);
}

bool nav_gc_crs_int_dbl(const double* p, float a, const double* q, float b, double* out) {
  float pf[2], qf[2], of[2];
  to_flt(p, pf);
  to_flt(q, qf);
  uint8_t r = nav_gc_crs_int(pf, a, qf, b, of);
  if (r != 0) to_dbl(of, out);
  return r == 2;
}

uint8_t nav_arc_intercept_dbl(const double* p, float a, const double* q, float r, uint8_t nearest, double* out) {
  float pf[2], qf[2], of[2];
  to_flt(p, pf);
  to_flt(q, qf);
  uint8_t res = nav_arc_intercept(pf, a, qf, r, nearest, of);
  // For result 0 out keeps its old contents, even where nav_arc_intercept has found a crossing
  // behind the start.
  if (res != 0) to_dbl(of, out);
  return res;
}

}  // extern "C"
