// End positions of the procedure legs that terminate on a condition: along the leg's course
// from its start until the point meets the next leg's course line (intercepts), a DME distance
// or a radial of its navaid; altitude and manual terminations end a fixed distance out. Found
// on the ellipsoid by secant steps on the distance along the course, bounded in count.
#include "nav_leg_end.h"

#include <cmath>
#include <cstring>

#include "adb_wpt.h"
#include "nav_geo.h"
#include "utl_bytes.h"

namespace {

enum : uint8_t {
  T_CA = 1, T_CD = 2, T_CF = 3, T_CI = 4, T_CR = 5, T_TF = 17, T_VA = 18, T_VD = 19, T_VI = 20, T_VM = 21, T_VR = 22,
};
enum : uint32_t { OFS_CRS = 28, OFS_NAV = 32, OFS_VAL = 36, OFS_WPT = 24, STEPS = 40, TRUE_REF = 1 };
const float OPEN_END_M = 55560.0f;     // 30 NM: altitude and manual terminations
const float REACH_M = 926000.0f;       // no termination is looked for beyond 500 NM
const float TOL_M = 0.5f;
const double PI = 3.14159265358979323846;

float f32_at(const uint8_t* p) {
  float v;
  memcpy(&v, p, 4);
  return v;
}

bool posn_of(uint32_t id, double* p) {
  adb_wpt_get_posn(0, id, p);
  return p[0] < 4;   // 2 pi: none
}

double wrap_pi(double a) {
  while (a > PI) a -= 2 * PI;
  while (a < -PI) a += 2 * PI;
  return a;
}

// The signed offset of the point d along the course from a termination, zero where it is met.
struct term {
  enum kind_t { LINE, CIRCLE } kind;
  double at[2];     // the line's point or the circle's centre
  double crs = 0;   // the line's course
  double r = 0;     // the circle's radius
  double off(const double* p) const {
    float dist = 0, az = 0;
    NAV_geodesic(at, p, TRUE_REF, &dist, &az);
    if (kind == CIRCLE) return dist - r;
    return dist * std::sin(wrap_pi(az - crs));
  }
};

// Where the course from start meets the termination, by secant steps from d0 and d1.
bool solve(const double* start, float crs, const term& t, double* out) {
  double p[2];
  auto f = [&](double d) {
    NAV_lat_lon_ofst(start, static_cast<float>(d), crs, TRUE_REF, p);
    return t.off(p);
  };
  // A sign change first, in steps out along the course.
  double a = 0, fa = f(0), b = 0, fb = fa;
  bool bracket = false;
  for (double d = 1852; d <= REACH_M && !bracket; d *= 1.5) {
    const double fd = f(d);
    if ((fd < 0) != (fa < 0) || fd == 0) {
      b = d, fb = fd, bracket = true;
      break;
    }
    a = d, fa = fd;
  }
  if (!bracket) return false;
  for (uint32_t i = 0; i < STEPS && b - a > TOL_M; ++i) {
    double m = a - fa * (b - a) / (fb - fa);
    if (!(m > a && m < b)) m = (a + b) / 2;
    const double fm = f(m);
    if ((fm < 0) == (fa < 0)) a = m, fa = fm;
    else b = m, fb = fm;
  }
  NAV_lat_lon_ofst(start, static_cast<float>((a + b) / 2), crs, TRUE_REF, out);
  return true;
}

// The course the next leg flies into its fix (for a fix leg the course from the fix before).
bool next_line(const uint8_t* prev, const uint8_t* next, term* t) {
  if (!posn_of(utl_get_le32(next + OFS_WPT), t->at)) return false;
  t->kind = term::LINE;
  if (next[0] == T_CF) {
    t->crs = f32_at(next + OFS_CRS);
    return std::isfinite(t->crs);
  }
  double q[2];
  if (next[0] == T_TF && prev && posn_of(utl_get_le32(prev + OFS_WPT), q)) {
    float dist = 0, az = 0;
    NAV_geodesic(q, t->at, TRUE_REF, &dist, &az);
    t->crs = az;
    return true;
  }
  return false;
}

}  // namespace

extern "C" bool nav_leg_end_posn(uint32_t, const uint8_t* prev, const uint8_t* leg, const uint8_t* next,
                                 const double* start, double* out) {
  if (!leg || !start || !out) return false;
  out[0] = start[0], out[1] = start[1];
  (void)prev;
  const uint8_t type = leg[0];
  const float crs = f32_at(leg + OFS_CRS);
  if (!std::isfinite(crs)) return false;
  term t{};
  switch (type) {
    case T_CA:
    case T_VA:
    case T_VM:
      NAV_lat_lon_ofst(start, OPEN_END_M, crs, TRUE_REF, out);
      return true;
    case T_CI:
    case T_VI:
      return next && next_line(leg, next, &t) && solve(start, crs, t, out);
    case T_CD:
    case T_VD:
      if (!posn_of(utl_get_le32(leg + OFS_NAV), t.at)) return false;
      t.kind = term::CIRCLE;
      t.r = f32_at(leg + OFS_VAL);
      return std::isfinite(t.r) && solve(start, crs, t, out);
    case T_CR:
    case T_VR:
      if (!posn_of(utl_get_le32(leg + OFS_NAV), t.at)) return false;
      t.kind = term::LINE;
      t.crs = f32_at(leg + OFS_VAL);
      return std::isfinite(t.crs) && solve(start, crs, t, out);
    default:
      return false;
  }
}
