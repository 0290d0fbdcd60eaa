// The highest terrain along a path, from the aviation database's grid of the highest elevation
// of each 1-degree cell (hundreds of feet): boxes around samples one degree apart, segments of
// samples, and great-circle paths cut into pieces of at most 5 degrees.
#include "prx_elev.h"
#include "prx_elev_rte.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "mth.h"

namespace {

// Angles are whole numbers at 128 units to a degree, so a right shift by 7 gives the grid row or
// column. LAT_TOP stops one unit short of 90 degrees so that it still falls in row 89.
constexpr int32_t HALF = 23040, CIRCLE = 46080, LAT_TOP = 11519, LAT_BOT = -11520, DEG = 128, PIECE = 640;
constexpr int32_t START = -10000;
constexpr double LAT_UNITS = 7333.85986328125, LON_UNITS = 7333.859777674521, UNIT_RAD = 0.00013635385;
constexpr float FT100_TO_M = 30.480371f;
constexpr int32_t PIECES_MAX = 400;

// round(128 x cos(i degrees)).
struct cos_table {
  // The smallest entry is 2, at 89 degrees, so box_max never divides by zero.
  uint8_t v[90];
  cos_table() {
    for (int i = 0; i < 90; ++i) v[i] = static_cast<uint8_t>(std::lround(128.0 * std::cos(i * M_PI / 180.0)));
  }
};
const cos_table COS128;

prx_elev_grid_fn g_grid;

// Corrects by one turn only, so the argument must lie within one and a half turns of zero; 23040
// becomes -23040.
int32_t wrap_lon(int32_t g) {
  if (g > HALF - 1) return g - CIRCLE;
  if (g < -HALF) return g + CIRCLE;
  return g;
}

int32_t clamp_lat(int32_t l) { return l < LAT_BOT ? LAT_BOT : (l > LAT_TOP ? LAT_TOP : l); }

// The bound of one turn keeps the integer casts in range and within the single correction of
// wrap_lon.
double clamp_rad(double rad) {
  if (!std::isfinite(rad)) return 0;
  return rad > 2 * M_PI ? 2 * M_PI : (rad < -2 * M_PI ? -2 * M_PI : rad);
}
int32_t lat_units(double rad) { return clamp_lat(static_cast<int32_t>(clamp_rad(rad) * LAT_UNITS)); }
int32_t lon_units(double rad) { return wrap_lon(static_cast<int32_t>(clamp_rad(rad) * LON_UNITS)); }

// Halves go away from zero: -3 over 2 gives -2. The divisor must be positive.
int32_t round_away(int64_t num, int64_t den) {
  const int64_t q = (std::llabs(num) * 2 + den) / (2 * den);
  return static_cast<int32_t>(num < 0 ? -q : q);
}

// The box reaches 22 units north and south of the point and about as far over the ground east and
// west. One row without a value fails the whole box and leaves the output untouched.
bool box_max(int32_t l, int32_t g, int32_t* out) {
  int32_t w;
  const int32_t al = std::abs(l);
  if (al < 11476) {
    const int32_t idx = (al + 64) >> 7;
    const int32_t c = idx >= 90 ? 1 : COS128.v[idx];
    // 2816 is 22 x 128, so this is 22 divided by the cosine, rounded: at 60 degrees c is 64 and w
    // is 44 units.
    w = (c / 2 + 2816) / c;
  } else if (al < 11498) {
    w = 11520;
  } else {
    // From 11498 units the box touches the pole, where all meridians meet, so it takes the full
    // circle.
    w = HALF;
  }
  const int32_t west = wrap_lon(g - w) >> 7;
  // Counted from the unwrapped edges, so a box across the 180-degree meridian keeps a positive
  // count. A full circle around longitude 0 gives 361 and is cut to 360.
  int32_t count = ((g + w) >> 7) - ((g - w) >> 7) + 1;
  if (count > 360) count = 360;
  int32_t first = (l - 22) >> 7, last = (l + 22) >> 7;
  if (l >= 11498 || last > 89) last = 89;
  if (first < -90) first = -90;   // the southernmost row is -90
  int32_t best = START;
  for (int32_t row = first; row <= last; ++row) {
    int16_t v;
    if (!g_grid || !g_grid(row, west, static_cast<uint32_t>(count), &v)) return false;
    if (v > best) best = v;
  }
  *out = best;
  return true;
}

// Steps one degree along the axis that changes more and moves the other in proportion: 256 units
// of longitude and 64 of latitude give steps of 128 and 32. The maximum in io is only ever raised,
// and may already be raised when a later box fails.
bool segment_max(int32_t l1, int32_t g1, int32_t l2, int32_t g2, bool with_end, int32_t* io) {
  const int32_t dg = wrap_lon(g2 - g1), dl = l2 - l1;
  int32_t n, ls, gs;
  if (std::abs(dg) < std::abs(dl)) {
    n = std::abs(dl);
    ls = dl < 0 ? -DEG : DEG;
    gs = round_away(static_cast<int64_t>(dg) * DEG, n);
  } else if (std::abs(dg) == std::abs(dl)) {
    n = std::abs(dg);
    ls = dl < 0 ? -DEG : DEG;
    gs = dg < 0 ? -DEG : DEG;
  } else {
    n = std::abs(dg);
    gs = dg < 0 ? -DEG : DEG;
    ls = round_away(static_cast<int64_t>(dl) * DEG, n);
  }
  int32_t l = l1, g = g1;
  for (;;) {
    int32_t v;
    if (!box_max(l, g, &v)) return false;
    if (v > *io) *io = v;
    if (n <= DEG) {
      // Callers leave the end out when the next segment starts there. With n at 0 both ends
      // coincide and the first sample has covered them.
      if (n > 0 && with_end) {
        if (!box_max(l2, g2, &v)) return false;
        if (v > *io) *io = v;
      }
      return true;
    }
    n -= DEG;
    l += ls;
    g = wrap_lon(g + gs);
  }
}

int32_t lat_on_circle(const float* nv, int32_t g) {
  const double lam = g * UNIT_RAD;
  // Finds the latitude where the position vector is perpendicular to the normal nv. It divides by
  // nv[2], so path_max deals with circles close to a meridian first.
  return lat_units(std::atan(-(nv[1] * std::sin(lam) + nv[0] * std::cos(lam)) / nv[2]));
}

// The longitude at which the great circle reaches latitude l, nearest to the estimate.
int32_t lon_at_lat(const float* nv, int32_t l, int32_t estimate) {
  const double phi = l / LAT_UNITS;
  const double r = std::hypot(static_cast<double>(nv[0]), static_cast<double>(nv[1]));
  const double alpha = std::atan2(static_cast<double>(nv[1]), static_cast<double>(nv[0]));
  double arg = r > 0 ? -nv[2] * std::tan(phi) / r : 1.0;
  // Past the circle's highest latitude there is no solution; the clamp then gives the longitude of
  // that highest point.
  arg = arg > 1 ? 1 : (arg < -1 ? -1 : arg);
  const double d = std::acos(arg);
  int32_t best = estimate, best_d = INT32_MAX;
  for (double lam : {alpha + d, alpha - d}) {
    const int32_t c = lon_units(std::remainder(lam, 2 * M_PI));
    for (int32_t cand : {c, wrap_lon(c + HALF)}) {
      const int32_t dd = std::abs(wrap_lon(cand - estimate));
      if (dd < best_d) {
        best_d = dd;
        best = cand;
      }
    }
  }
  return best;
}

bool path_max(int32_t lp, int32_t gp, int32_t lq, int32_t gq, const double* p, const double* q, int32_t* io) {
  if (std::abs(lq - lp) < PIECE && std::abs(wrap_lon(gq - gp)) < PIECE) return segment_max(lp, gp, lq, gq, true, io);
  const float pf[2] = {static_cast<float>(p[0]), static_cast<float>(p[1])};
  const float qf[2] = {static_cast<float>(q[0]), static_cast<float>(q[1])};
  float vp[3], vq[3], nv[3];
  mth_ll_to_vec3(pf, vp);
  mth_ll_to_vec3(qf, vq);
  mth_vec3_cross_unit(vp, vq, nv);
  if (std::fabs(nv[2]) < 0.002904f) {
    // The ends lie on opposite sides of the earth's axis, so the path goes up one meridian to the
    // pole and down the other.
    if (vp[0] * vq[0] + vp[1] * vq[1] < 0) {
      const int32_t pole = lp + lq >= 0 ? LAT_TOP : LAT_BOT;
      return segment_max(lp, gp, pole, gp, false, io) && segment_max(pole, gq, lq, gq, true, io);
    }
    // Takes the longitude of the end nearer the equator, where a degree of longitude covers more
    // ground.
    const int32_t g = std::abs(lq) >= std::abs(lp) ? gp : gq;
    return segment_max(lp, g, lq, g, true, io);
  }
  int32_t l = lp, g = gp;
  for (int32_t piece = 0; piece < PIECES_MAX; ++piece) {
    const int32_t rest = wrap_lon(gq - g);
    const int32_t step = rest > PIECE ? PIECE : (rest < -PIECE ? -PIECE : rest);
    int32_t gn = wrap_lon(g + step);
    const bool last = step == rest;
    int32_t ln = last ? lq : lat_on_circle(nv, gn);
    // On a steep circle 5 degrees of longitude can span far more latitude, so the piece is cut at
    // 5 degrees of latitude instead. The destination is still ahead, and the next pass measures
    // the rest again from the new point.
    if (std::abs(ln - l) > PIECE) {
      const int32_t change = std::abs(ln - l);
      ln = ln > l ? l + PIECE : l - PIECE;
      gn = lon_at_lat(nv, ln, wrap_lon(g + static_cast<int32_t>(static_cast<int64_t>(step) * PIECE / change)));
      if (!segment_max(l, g, ln, gn, false, io)) return false;
      l = ln;
      g = gn;
      continue;
    }
    if (!segment_max(l, g, ln, gn, last, io)) return false;
    if (last) return true;
    l = ln;
    g = gn;
  }
  return false;
}

float to_metres(bool ok, int32_t v) { return ok ? static_cast<float>(v) * FT100_TO_M : 1e25f; }

}  // namespace

extern "C" {

void prx_elev_set_grid(prx_elev_grid_fn fn) { g_grid = fn; }

bool prx_elev_at_point(const double* posn, float* metres) {
  int32_t v = START;
  const bool ok = box_max(lat_units(posn[0]), lon_units(posn[1]), &v);
  *metres = to_metres(ok, v);
  return ok;
}

// The caller sets io to a starting value first, and p and q must be in radians.
bool prx_elev_on_path_ft100(const double* p, const double* q, int32_t* io) {
  return path_max(lat_units(p[0]), lon_units(p[1]), lat_units(q[0]), lon_units(q[1]), p, q, io);
}

bool prx_elev_on_path(const double* p, const double* q, float* metres) {
  int32_t v = START;
  const bool ok = path_max(lat_units(p[0]), lon_units(p[1]), lat_units(q[0]), lon_units(q[1]), p, q, &v);
  *metres = to_metres(ok, v);
  return ok;
}

}  // extern "C"
