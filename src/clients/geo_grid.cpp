// Map grids on the ellipsoid of the selected map datum (the system variables): Transverse
// Mercator series for UTM, the fixed polar series for UPS, the MGRS 100 km square letters of both,
// and the zone and band rules with the Norway and Svalbard exceptions.
#include "geo_grid.h"

#include <cmath>

#include "sys_usr.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double DEG = PI / 180.0;
constexpr double K0 = 0.9996;
constexpr double FALSE_EAST = 500000.0;
constexpr double FALSE_NRTH_S = 10000000.0;
constexpr double UPS_ORIGIN = 2000000.0;
constexpr double SQ = 100000.0;          // side of an MGRS square
constexpr double GRID_MIN = -0.5;        // values that print as 0 and up ...
constexpr double GRID_MAX = 9999999.5;   // ... to 9999999

const char LTR24[] = "ABCDEFGHJKLMNPQRSTUVWXYZ";
const char LTR18[] = "ABCFGHJKLPQRSTUXYZ";

struct ellipsoid {
  double a, f, e2;
};

// The datum's ellipsoid; WGS 84 while the system variables hold none (before the first datum is
// applied), so that the series never divide by a zero axis.
ellipsoid datum_ellipsoid() {
  ellipsoid el{SYS_get_geo_smax(), SYS_get_geo_flat(), SYS_get_geo_ecc_2()};
  if (!(el.a > 0.0) || !(el.f > 0.0 && el.f < 1.0) || !(el.e2 > 0.0 && el.e2 < 1.0))
    el = {6378137.0, 1.0 / 298.257223563, 0.00669437999014};
  return el;
}

double meridian_arc(const ellipsoid& el, double lat, double s, double c) {
  double n = el.f / (2.0 - el.f), n2 = n * n;
  double sin2 = 2.0 * s * c, cos2 = c * c - s * s, sin4 = 2.0 * sin2 * cos2;
  return el.a / (1.0 + n) *
         ((1.0 + n2 / 4.0 + n2 * n2 / 64.0) * lat - 1.5 * n * (1.0 - n2 / 8.0) * sin2 +
          15.0 / 16.0 * n2 * (1.0 - n2 / 4.0) * sin4);
}

double wrap_pi(double lon) {
  if (lon > PI || lon < -PI) lon -= 2.0 * PI * std::floor((lon + PI) / (2.0 * PI));
  return lon;
}

// The value within lo..hi; not a number gives lo.
double clamped(double v, double lo, double hi) { return v >= lo ? (v <= hi ? v : hi) : lo; }

bool in_range(double v) { return v > GRID_MIN && v <= GRID_MAX; }

// A value that a conversion produced (not the invalid mark, not beyond the grids).
bool is_grid_value(double v) { return std::isfinite(v) && std::fabs(v) < 1e8; }

bool is_south_polar(char band) { return band == 'A' || band == 'B'; }
bool is_east_polar(char band) { return band == 'B' || band == 'Z'; }

}  // namespace

// ---- letters ----

extern "C" char geo_ltr24(int32_t n) {
  if (n < 1) return 'A';
  if (n > 24) return 'Z';
  return LTR24[n - 1];
}

extern "C" int32_t geo_ltr24_idx(char c) {
  for (int32_t i = 0; i < 24; ++i)
    if (LTR24[i] == c) return i;
  return 24;
}

extern "C" char geo_ltr18(int32_t n) {
  if (n < 0) return 'A';
  if (n > 17) return 'Z';
  return LTR18[n];
}

extern "C" int32_t geo_ltr18_idx(char c) {
  for (int32_t i = 0; i < 18; ++i)
    if (LTR18[i] == c) return i;
  return 18;
}

// ---- zones and the meridian arc ----

extern "C" void geo_utm_zone(const double* posn, uint8_t* zone_out, char* band_out, double* dlon) {
  if (!posn) return;
  double lat = posn[0], lon = posn[1];
  char band = geo_ltr24(static_cast<int32_t>(clamped(lat * 7.161972439135274 + 13.0, 0.0, 25.0)));
  if (band < 'C') band = 'C';
  if (band > 'X') band = 'X';
  int32_t zone = static_cast<int32_t>(clamped(lon * 9.549296585513699753 + 31.0, 1.0, 60.0));
  if (band == 'V' && zone == 31 && lon >= 3.0 * DEG) zone = 32;
  if (band == 'X') {
    if (zone == 32) zone = lon < 9.0 * DEG ? 31 : 33;
    else if (zone == 34) zone = lon < 21.0 * DEG ? 33 : 35;
    else if (zone == 36) zone = lon < 33.0 * DEG ? 35 : 37;
  }
  if (zone_out) *zone_out = static_cast<uint8_t>(zone);
  if (band_out) *band_out = band;
  if (dlon) *dlon = lon - (6.0 * zone - 183.0) * DEG;
}

extern "C" double geo_mrdn_arc(double lat, double sin_lat, double cos_lat) {
  return meridian_arc(datum_ellipsoid(), lat, sin_lat, cos_lat);
}

extern "C" int32_t geo_mgrs_row_ofst(int32_t zone) { return zone % 2 == 0 ? 5 : 0; }

// ---- UTM ----

extern "C" void geo_utm_fwd(const double* posn, geo_grid* out) {
  if (!posn || !out) return;
  ellipsoid el = datum_ellipsoid();
  double lat = posn[0], dlon = 0.0;
  geo_utm_zone(posn, &out->zone, &out->band, &dlon);
  out->col = out->row = '_';
  double s = std::sin(lat), c = std::cos(lat), t = s / c;
  double ep2 = el.e2 / (1.0 - el.e2);
  double T = t * t, C = ep2 * c * c, A = dlon * c;
  double N = el.a / std::sqrt(1.0 - el.e2 * s * s);
  double M = meridian_arc(el, lat, s, c);
  double A2 = A * A, A3 = A2 * A, A4 = A3 * A, A5 = A4 * A, A6 = A5 * A;
  double east = K0 * N * (A + (1.0 - T + C) * A3 / 6.0 +
                          (5.0 - 18.0 * T + T * T + 14.0 * C - 58.0 * ep2 * s * s) * A5 / 120.0) +
                FALSE_EAST;
  double nrth = K0 * (M + N * t *
                              (A2 / 2.0 + (5.0 - T + 9.0 * C + 4.0 * C * C) * A4 / 24.0 +
                               (61.0 - 58.0 * T + T * T + 270.0 * C - 330.0 * ep2 * s * s) * A6 / 720.0));
  if (lat < 0.0) {
    // Just south of the equator the false northing would carry past the grid's last metre: the
    // point is then on the equator's line of the band above.
    if (nrth < 0.0 && nrth + FALSE_NRTH_S < GRID_MAX) {
      nrth += FALSE_NRTH_S;
    } else {
      nrth = 0.0;
      out->band = geo_ltr24(geo_ltr24_idx(out->band) + 2);
    }
  }
  out->east = in_range(east) ? east : GEO_GRID_INVALID;
  out->nrth = in_range(nrth) ? nrth : GEO_GRID_INVALID;
}

extern "C" void geo_utm_inv(const geo_grid* g, double* posn) {
  if (!g || !posn) return;
  ellipsoid el = datum_ellipsoid();
  double y = g->band > 'M' ? g->nrth : g->nrth - FALSE_NRTH_S;
  y /= K0;
  double b = el.a * (1.0 - el.f);
  double phi = y / b;
  for (int i = 0; i < 10; ++i) {
    double d = y - meridian_arc(el, phi, std::sin(phi), std::cos(phi));
    if (std::fabs(d) < 0.5) break;
    phi += d / b;
  }
  double s = std::sin(phi), c = std::cos(phi);
  if (c == 0.0) c = 1e-25;
  double t = s / c, ep2 = el.e2 / (1.0 - el.e2);
  double T = t * t, C = ep2 * c * c;
  double root = std::sqrt(1.0 - el.e2 * s * s);
  double N1 = root == 0.0 ? 1e25 : el.a / root;
  double D = (g->east - FALSE_EAST) / (K0 * N1);
  double D2 = D * D, D3 = D2 * D, D4 = D3 * D, D5 = D4 * D, D6 = D5 * D;
  posn[0] = phi - (1.0 + C) * t *
                      (D2 / 2.0 - (5.0 + 3.0 * T + C - 4.0 * C * C - 9.0 * C * T) * D4 / 24.0 +
                       (61.0 + 90.0 * T + 46.0 * C + 45.0 * T * T - 252.0 * C * T - 3.0 * C * C) * D6 / 720.0);
  double lon = (6.0 * g->zone - 183.0) * DEG +
               (D - (1.0 + 2.0 * T + C) * D3 / 6.0 + (5.0 + 6.0 * C + 28.0 * T + 8.0 * C * T + 24.0 * T * T) * D5 / 120.0) / c;
  posn[1] = wrap_pi(lon);
}

// ---- UPS ----

extern "C" void geo_ups_fwd(const double* posn, geo_grid* out) {
  if (!posn || !out) return;
  double lat = posn[0], lon = posn[1];
  double x = PI / 2.0 - std::fabs(lat), x2 = x * x;
  double rho = x * (6361537.0 + x2 * (508600.09375 + x2 * (53122.0859375 + x2 * (5252.83 + x2 * (539.4 + x2 * 54.0)))));
  double de = rho * std::sin(lon), dn = rho * std::cos(lon);
  bool south = lat < 0.0;
  out->zone = 0;
  // The western bands take what prints west of the pole: an easting that rounds to the pole's
  // 2000000 is in the eastern band, as its MGRS square is.
  bool west = de < -0.5;
  out->band = south ? (west ? 'A' : 'B') : (west ? 'Y' : 'Z');
  out->col = out->row = '_';
  out->east = UPS_ORIGIN + de;
  out->nrth = south ? UPS_ORIGIN + dn : UPS_ORIGIN - dn;
}

extern "C" void geo_ups_inv(const geo_grid* g, double* posn) {
  if (!g || !posn) return;
  double x = g->east - UPS_ORIGIN, y = g->nrth - UPS_ORIGIN;
  bool south = is_south_polar(g->band);
  if (!south) y = -y;
  posn[1] = std::atan2(x, y);
  double c = PI / 2.0 - 2.0 * std::atan(std::sqrt(x * x + y * y) / 12637640.0);
  if (south) c = -c;
  posn[0] = c + 0.0033707758 * std::sin(2.0 * c) + 6.6276903e-6 * std::sin(4.0 * c);
}

// ---- MGRS ----

// A remainder that would print as 100000 belongs to the next square at 0.
extern "C" void geo_utm_to_mgrs(geo_grid* g) {
  if (!g || !is_grid_value(g->east) || !is_grid_value(g->nrth)) return;
  int32_t e = static_cast<int32_t>(g->east / SQ);
  double re = g->east - e * SQ;
  if (re >= SQ - 0.5) {
    re -= SQ;
    ++e;
  }
  int32_t n = static_cast<int32_t>(g->nrth / SQ);
  double rn = g->nrth - n * SQ;
  if (rn >= SQ - 0.5) {
    rn -= SQ;
    ++n;
  }
  g->col = geo_ltr24(e + (g->zone - 1) % 3 * 8);
  g->row = geo_ltr24((n + geo_mgrs_row_ofst(g->zone)) % 20 + 1);
  g->east = re;
  g->nrth = rn;
}

extern "C" void geo_ups_to_mgrs(geo_grid* g) {
  if (!g || !is_grid_value(g->east) || !is_grid_value(g->nrth)) return;
  double rn = std::fmod(g->nrth, SQ);
  int32_t n = static_cast<int32_t>(std::lround((g->nrth - UPS_ORIGIN - rn) / SQ));
  if (rn >= SQ - 0.5) {
    rn -= SQ;
    ++n;
  }
  g->row = geo_ltr24(8 + n + (is_south_polar(g->band) ? 5 : 0));
  double re = std::fmod(g->east, SQ);
  int32_t b = static_cast<int32_t>(std::lround((g->east - (re + UPS_ORIGIN)) / SQ));
  if (re >= SQ - 0.5) {
    re -= SQ;
    ++b;
  }
  g->col = geo_ltr18(b < 0 ? b + 18 : b);
  g->east = re;
  g->nrth = rn;
}

extern "C" void geo_mgrs_to_utm(geo_grid* g) {
  if (!g) return;
  double east = (geo_ltr24_idx(g->col) % 8 + 1) * SQ + g->east;
  int32_t d = static_cast<int32_t>((geo_ltr24_idx(g->band) - geo_ltr24_idx('N')) * 8.8956);
  if (g->band < 'N') d += 99;
  int32_t f = geo_ltr24_idx(g->row) + d - d % 20 - geo_mgrs_row_ofst(g->zone);
  int32_t sq = f >= d ? f : d - (d - f - 1) % 20 + 19;
  g->east = east;
  g->nrth = g->nrth + SQ * sq;
  g->col = g->row = '_';
}

extern "C" void geo_mgrs_to_ups(geo_grid* g) {
  if (!g) return;
  int32_t col = geo_ltr18_idx(g->col);
  double east = is_east_polar(g->band) ? (col - geo_ltr18_idx('A')) * SQ + g->east
                                       : (col - geo_ltr18_idx('Z')) * SQ + g->east - SQ;
  char base = is_south_polar(g->band) ? 'N' : 'H';
  int32_t row = geo_ltr24_idx(g->row);
  double nrth = g->row < base ? (row - geo_ltr24_idx(static_cast<char>(base - 1))) * SQ + g->nrth - SQ
                              : (row - geo_ltr24_idx(base)) * SQ + g->nrth;
  g->east = UPS_ORIGIN + east;
  g->nrth = UPS_ORIGIN + nrth;
  g->col = g->row = '_';
}
