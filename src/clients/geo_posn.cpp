// Position formats: the two text lines of a position in degrees and minutes, degrees-minutes-
// seconds, MGRS or UTM/UPS, their parse back into semicircles, the format table of the position
// fields, and the datum's ellipsoid copied into the system variables.
#include "geo_posn.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdp_dtm.h"
#include "geo_grid.h"
#include "sys_usr.h"
#include "utl_bytes.h"
#include "utl_posn.h"

namespace {

// Slightly below 180 / 2^31, so 90 degrees (mag 0x40000000) comes out as 89.999998. The half unit
// that frmt_dm and frmt_dms add lifts it back over the whole degree before they truncate.
constexpr double DEG_PER_SCIR = 8.381903e-8;
constexpr double SCIR_PER_DEG = 11930464.711111112;
constexpr uint32_t SCIR_90 = 0x40000000u;
constexpr double UTM_NORTH_MAX = 1.46607657167524;      // 84 degrees
constexpr double UTM_SOUTH_MIN = -1.3962634015954667;   // -80 degrees
// Half of the last printed digit, added once to the degrees before any split. Rounding each part
// separately could print 60.00 minutes.
constexpr double HALF_CENTIMIN = 0.0000833333;          // 0.005 minute in degrees
constexpr double HALF_DECISEC = 0.0000138889;           // 0.05 second in degrees
constexpr double UPS_ORIGIN = 2000000.0;
// The polar grids' extent: 1300 km to 2700 km in the north, 800 km to 3200 km in the south.
constexpr double UPS_N_MIN = 1300000.0, UPS_N_MAX = 2700000.0;
constexpr double UPS_S_MIN = 800000.0, UPS_S_MAX = 3200000.0;
// The eight column letters of a zone give exactly this range: 1 * 100000 + 0 up to 8 * 100000 +
// 99999.
constexpr int32_t UTM_EAST_MIN = 100000, UTM_EAST_MAX = 899999;
// The latitudes that a UTM entry may reach: the zones' own with half a degree of overlap.
constexpr double UTM_LAT_MIN = -80.5 * M_PI / 180.0, UTM_LAT_MAX = 84.5 * M_PI / 180.0;

const uint8_t TMPL_DM[] = {0x09, 0x0b, 0x03, 0x04, 0x0b, 0x00, 0x04, 0x0b, 0x04, 0x04, 0x0b,
                           0x08, 0x05, 0x0b, 0x04, 0x0b, 0x00, 0x04, 0x0b, 0x04, 0x04, 0x0b};
const uint8_t TMPL_DMS[] = {0x09, 0x0b, 0x03, 0x04, 0x0b, 0x00, 0x04, 0x0b, 0x00, 0x04, 0x0b, 0x04, 0x0b,
                            0x08, 0x05, 0x0b, 0x04, 0x0b, 0x00, 0x04, 0x0b, 0x00, 0x04, 0x0b, 0x04, 0x0b};
const uint8_t TMPL_MGRS[] = {0x01, 0x04, 0x0b, 0x0c, 0x0b, 0x07, 0x07, 0x0b, 0x04,
                             0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04};
const uint8_t TMPL_UTM[] = {0x01, 0x04, 0x0b, 0x0c, 0x0b, 0x04, 0x04, 0x04, 0x04, 0x04,
                            0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04};
static_assert(sizeof TMPL_DM == 11 + 11 && sizeof TMPL_DMS == 13 + 13);
static_assert(sizeof TMPL_MGRS == 13 + 5 && sizeof TMPL_UTM == 12 + 7);

// ---- text ----

// The hemisphere letter and the magnitude of a half of the position; the most negative value
// counts as the largest positive one.
uint32_t magnitude(int32_t v, char pos, char neg, char* hemi) {
  *hemi = v < 0 ? neg : pos;
  // The negation is done unsigned because -INT32_MIN overflows an int32_t. It gives 0x80000000
  // here, which prints as W180 degrees.
  return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
}

// Example: 10 degrees 59.996 minutes is 10.999933. With the half unit it is 11.000017, so d is 11
// and the minutes truncate to 00.00.
void frmt_dm(char* out, char hemi, uint32_t mag, bool lat) {
  double deg = mag * DEG_PER_SCIR + HALF_CENTIMIN;
  int32_t d = static_cast<int32_t>(deg);
  double min = static_cast<int32_t>((deg - d) * 6000.0) / 100.0;
  // The latitude has a blank and two degree digits where the longitude has three digits, so both
  // lines are 11 characters long.
  snprintf(out, GEO_LINE_MAX, lat ? "%c %02d\x91%05.2lf'" : "%c%03d\x91%05.2lf'", hemi, d, min);
}

// The single addition carries through all parts: 12 degrees 34'59.97" becomes 12.583339, which
// splits into 12, 35 and 00.0.
void frmt_dms(char* out, char hemi, uint32_t mag, bool lat) {
  double deg = mag * DEG_PER_SCIR + HALF_DECISEC;
  int32_t d = static_cast<int32_t>(deg);
  double min = (deg - d) * 60.0;
  int32_t m = static_cast<int32_t>(min);
  double sec = static_cast<int32_t>((min - m) * 600.0) / 10.0;
  snprintf(out, GEO_LINE_MAX, lat ? "%c %02d\x91%02d'%04.1lf\"" : "%c%03d\x91%02d'%04.1lf\"", hemi, d, m, sec);
}

// Exactly 84 degrees north and exactly 80 degrees south still belong to UTM.
bool is_polar(double lat) { return lat > UTM_NORTH_MAX || lat < UTM_SOUTH_MIN; }

// A grid value to the nearest metre, half up.
int32_t rounded(double v) { return static_cast<int32_t>(v + 0.5); }

// The grid position of the format's lines, or false when the conversion gives none.
bool grid_of(const int32_t* posn, bool mgrs, geo_grid* g) {
  double rad[2];
  geo_posn_scir_to_rad(rad, posn[0], posn[1]);
  if (is_polar(rad[0])) {
    geo_ups_fwd(rad, g);
    // This step fills the square letters and reduces east and nrth to the remainders within the
    // square.
    if (mgrs) geo_ups_to_mgrs(g);
  } else {
    geo_utm_fwd(rad, g);
    if (mgrs) geo_utm_to_mgrs(g);
  }
  // geo_utm_fwd marks each value separately. The MGRS step leaves the grid alone if either one is
  // no grid value, so the mark is still there to be seen.
  return g->east != GEO_GRID_INVALID && g->nrth != GEO_GRID_INVALID;
}

// The buffer must hold GEO_LINE_MAX bytes even for a short text, since strncpy fills the rest with
// zeros. It writes no terminator after a text that is too long, hence the last line.
void copy_line(char* out, const char* text) {
  strncpy(out, text, GEO_LINE_MAX - 1);
  out[GEO_LINE_MAX - 1] = 0;
}

// ---- parse ----

bool is_utm_band(char band) { return band >= 'C' && band <= 'X' && geo_ltr24_idx(band) < 24; }
bool is_ups_band(char band) { return band == 'A' || band == 'B' || band == 'Y' || band == 'Z'; }
bool is_west_polar(char band) { return band == 'A' || band == 'Y'; }

// sscanf of a whole line: the row's scan format must take every character but trailing blanks.
template <typename... T>
bool scan_line(const char* line, const char* scan, int want, T*... out) {
  // A scan format may have at most 45 characters, to leave room for the %n and the terminator.
  char fmt[48];
  snprintf(fmt, sizeof fmt, "%s%%n", scan);
  // sscanf does not count %n or the skipped %*c in its result. A line that lacks only its closing
  // mark still returns the wanted count, but never reaches %n and leaves used at -1.
  int used = -1;
  if (sscanf(line, fmt, out..., &used) != want || used < 0) return false;
  for (const char* p = line + used; *p; ++p)
    if (*p != ' ') return false;
  return true;
}

// Degrees of a hemisphere letter, degrees, minutes and seconds, signed; false when out of range.
bool deg_value(char hemi, char pos, char neg, int32_t d, double min, double sec, int32_t max, double* out) {
  if (hemi != pos && hemi != neg) return false;
  // The ranges are written as negated conditions so that a "nan", which %lf accepts, is refused
  // too.
  if (d < 0 || d > max || !(min >= 0.0 && min < 60.0) || !(sec >= 0.0 && sec < 60.0)) return false;
  double v = d + min / 60.0 + sec / 3600.0;
  // The degree check alone would let 90 degrees 00.01 minutes pass; 90 degrees 00.00 is allowed.
  if (v > max) return false;
  *out = hemi == neg ? -v : v;
  return true;
}

// Semicircles of degrees; 180 degrees east wraps to the most negative value.
int32_t deg_to_scir(double deg) {
  // 180 degrees gives 2^31, which does not fit an int32_t, so the value goes through int64_t and
  // keeps its low 32 bits. Fractions of a semicircle are cut toward zero.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(deg * SCIR_PER_DEG)));
}

bool parse_deg(const char* l1, const char* l2, bool dms, int32_t* out) {
  char h1 = 0, h2 = 0;
  int32_t d1 = -1, d2 = -1, m1 = 0, m2 = 0;
  double fm1 = -1.0, fm2 = -1.0, s1 = 0.0, s2 = 0.0, lat = 0.0, lon = 0.0;
  const geo_posn_frmt_row& row = geo_posn_frmt[dms ? GEO_FRMT_DMS : GEO_FRMT_DM];
  if (dms) {
    if (!scan_line(l1, row.scan1, 4, &h1, &d1, &m1, &s1) || !scan_line(l2, row.scan2, 4, &h2, &d2, &m2, &s2)) return false;
    if (m1 < 0 || m2 < 0) return false;
    // Whole minutes move into the doubles of the other format, so both share deg_value below; for
    // degrees and minutes the seconds stay 0.
    fm1 = m1, fm2 = m2;
  } else if (!scan_line(l1, row.scan1, 3, &h1, &d1, &fm1) || !scan_line(l2, row.scan2, 3, &h2, &d2, &fm2)) {
    return false;
  }
  if (!deg_value(h1, 'N', 'S', d1, fm1, s1, 90, &lat) || !deg_value(h2, 'E', 'W', d2, fm2, s2, 180, &lon)) return false;
  out[0] = deg_to_scir(lat);
  out[1] = deg_to_scir(lon);
  return true;
}

// Checks the grid position's letters and values and turns it into radians.
bool grid_to_rad(geo_grid* g, bool mgrs, double* rad) {
  if (is_utm_band(g->band)) {
    if (g->zone < 1 || g->zone > 60) return false;
    if (mgrs) {
      // The column letters repeat every three zones: zone 31 has A to H, zone 32 J to R, zone 33 S
      // to Z. geo_mgrs_to_utm takes the letter's index modulo 8, so a letter of another zone's set
      // would pass there as a valid column. An unknown letter has index 24 and fails as well.
      int32_t set = (g->zone - 1) % 3 * 8, col = geo_ltr24_idx(g->col);
      if (col < set || col >= set + 8 || geo_ltr24_idx(g->row) >= 20) return false;
      // Example: 31 U DQ 48251 11932. D is the fourth column, giving east 448251; band U starts
      // near row 53 and Q is then row 54, giving north 5411932.
      geo_mgrs_to_utm(g);
    }
    if (g->east < UTM_EAST_MIN || g->east > UTM_EAST_MAX) return false;
    geo_utm_inv(g, rad);
    // In a UTM entry the band only tells geo_utm_inv the hemisphere, so a northing that is too
    // large shows up here as a latitude.
    if (!(rad[0] >= UTM_LAT_MIN && rad[0] <= UTM_LAT_MAX)) return false;   // the polar grids' part
  } else if (is_ups_band(g->band)) {
    if (g->zone != 0) return false;
    if (mgrs) {
      // The index functions return 18 and 24 for a letter outside their alphabets.
      if (geo_ltr18_idx(g->col) >= 18 || geo_ltr24_idx(g->row) >= 24) return false;
      geo_mgrs_to_ups(g);
    }
    // Matches geo_ups_fwd: an easting of 2000000 belongs to the eastern bands B and Z, and 1999999
    // to A and Y.
    if (is_west_polar(g->band) != (g->east < UPS_ORIGIN)) return false;
    bool south = g->band == 'A' || g->band == 'B';
    double lo = south ? UPS_S_MIN : UPS_N_MIN, hi = south ? UPS_S_MAX : UPS_N_MAX;
    // This also catches MGRS columns that lie too far from the pole: column A in band Y converts
    // to an easting of 200000 and up.
    if (g->east < lo || g->east >= hi || g->nrth < lo || g->nrth >= hi) return false;
    geo_ups_inv(g, rad);
  } else {
    return false;
  }
  return std::isfinite(rad[0]) && std::isfinite(rad[1]) && std::fabs(rad[0]) <= M_PI / 2.0;
}

bool parse_grid(const char* l1, const char* l2, bool mgrs, int32_t* out) {
  const geo_posn_frmt_row& row = geo_posn_frmt[mgrs ? GEO_FRMT_MGRS : GEO_FRMT_UTM];
  int32_t zone = -1, east = -1, nrth = -1;
  char band = 0, col = 0, rw = 0;
  if (mgrs) {
    if (!scan_line(l1, row.scan1, 5, &zone, &band, &col, &rw, &east) || !scan_line(l2, row.scan2, 1, &nrth)) return false;
    // A %5d field can also read a sign, so negative values have to be refused here.
    if (east < 0 || east > 99999 || nrth < 0 || nrth > 99999) return false;
  } else {
    if (!scan_line(l1, row.scan1, 3, &zone, &band, &east) || !scan_line(l2, row.scan2, 1, &nrth)) return false;
    if (east < 0 || nrth < 0) return false;
  }
  // Must come before the cast to uint8_t, which would turn -1 into 255.
  if (zone < 0 || zone > 60) return false;
  geo_grid g{static_cast<uint8_t>(zone), band, mgrs ? col : '_', mgrs ? rw : '_', static_cast<double>(east),
             static_cast<double>(nrth)};
  double rad[2];
  if (!grid_to_rad(&g, mgrs, rad)) return false;
  geo_posn_rad_to_scir(out, rad[0], rad[1]);
  return true;
}

}  // namespace

// The format number is the index, so the rows keep the order of the GEO_FRMT values. The degree
// formats must stay ahead of the grid formats, because the code tests with <= GEO_FRMT_DMS and >=
// GEO_FRMT_MGRS.
extern "C" const geo_posn_frmt_row geo_posn_frmt[GEO_FRMT_CNT] = {
    {"", "", TMPL_DM, sizeof TMPL_DM, "%c%*c%2d%*c%6lf%*c", "%c%3d%*c%6lf%*c", 11, 11,
     "_ __\x91__.__'", "____\x91__.__'"},
    {"", "", TMPL_DMS, sizeof TMPL_DMS, "%c%*c%2d%*c%2d%*c%4lf%*c", "%c%3d%*c%2d%*c%4lf%*c", 13, 13,
     "_ __\x91__'__._\"", "____\x91__'__._\""},
    {"", "MGRS", TMPL_MGRS, sizeof TMPL_MGRS, "%2d%*c%c%*c%c%c%*c%5d", "%5d", 13, 5, "__ _ __ _____", "_____"},
    {"", "UTM", TMPL_UTM, sizeof TMPL_UTM, "%2d%*c%c%*c%7d", "%7d", 12, 7, "__ _ _______", "_______"},
};

extern "C" void geo_posn_frmt_txt(char* line1, char* line2, const int32_t* posn, uint8_t format) {
  if (!line1 || !line2 || !posn || format >= GEO_FRMT_CNT) return;
  const geo_posn_frmt_row& row = geo_posn_frmt[format];
  char h_lat, h_lon;
  uint32_t m_lat = magnitude(posn[0], 'N', 'S', &h_lat), m_lon = magnitude(posn[1], 'E', 'W', &h_lon);
  geo_grid g;
  // The latitude test comes first, so grid_of never gets a point beyond a pole. The longitude
  // needs no test, since every 32-bit value is one. For the degree formats g stays unset and is
  // not read.
  if (m_lat > SCIR_90 || (format >= GEO_FRMT_MGRS && !grid_of(posn, format == GEO_FRMT_MGRS, &g))) {
    copy_line(line1, row.inval1);
    copy_line(line2, row.inval2);
    return;
  }
  switch (format) {
    case GEO_FRMT_DM:
      frmt_dm(line1, h_lat, m_lat, true);
      frmt_dm(line2, h_lon, m_lon, false);
      break;
    case GEO_FRMT_DMS:
      frmt_dms(line1, h_lat, m_lat, true);
      frmt_dms(line2, h_lon, m_lon, false);
      break;
    case GEO_FRMT_MGRS:
      // The remainders lie from -0.5 to below 99999.5, so rounding keeps them at five digits:
      // 99999.7 has already become -0.3 of the next square and prints 00000.
      snprintf(line1, GEO_LINE_MAX, "%02d %c %c%c %05d", g.zone, g.band, g.col, g.row, rounded(g.east));
      snprintf(line2, GEO_LINE_MAX, "%05d", rounded(g.nrth));
      break;
    default:
      // A polar position prints zone 00, the zone that grid_to_rad demands for the polar bands.
      snprintf(line1, GEO_LINE_MAX, "%02d %c %07d", g.zone, g.band, rounded(g.east));
      snprintf(line2, GEO_LINE_MAX, "%07d", rounded(g.nrth));
      break;
  }
}

extern "C" bool geo_posn_parse(const char* line1, const char* line2, int32_t* posn, uint8_t format) {
  if (!line1 || !line2 || !posn || format >= GEO_FRMT_CNT) return false;
  // The result is collected here first, so a failed parse leaves the caller's posn unchanged.
  int32_t out[2];
  bool ok = format <= GEO_FRMT_DMS ? parse_deg(line1, line2, format == GEO_FRMT_DMS, out)
                                   : parse_grid(line1, line2, format == GEO_FRMT_MGRS, out);
  if (!ok) return false;
  posn[0] = out[0];
  posn[1] = out[1];
  return true;
}

extern "C" void geo_posn_frmt_labels(uint8_t format, char* text, char* text2) {
  bool known = format < GEO_FRMT_CNT;
  if (text) copy_line(text, known ? geo_posn_frmt[format].label1 : "");
  if (text2) copy_line(text2, known ? geo_posn_frmt[format].label2 : "");
}

// The block starts with three little-endian floats: the semi-major axis, the flattening and the
// squared eccentricity. The grid conversions read them back from the system variables on each
// call, so a new datum takes effect with the next conversion.
extern "C" void geo_set_datum_ellipsoid(void) {
  uint8_t blk[CDP_DTM_ELPS_SIZE];
  // If the call below writes nothing, a reads as 0 and the function leaves the settings alone.
  memset(blk, 0, sizeof blk);
  cdp_dtm_get_ellipsoid(blk);
  float a, f, e2;
  uint32_t w = utl_get_le32(blk);
  memcpy(&a, &w, 4);
  w = utl_get_le32(blk + 4);
  memcpy(&f, &w, 4);
  w = utl_get_le32(blk + 8);
  memcpy(&e2, &w, 4);
  if (!(a > 0.0f)) return;   // no datum record: the ellipsoid in use stays
  SYS_set_geo_smax(a);
  SYS_set_geo_flat(f);
  SYS_set_geo_ecc_2(e2);
}
