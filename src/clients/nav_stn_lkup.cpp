// The VHF navigation station look-up of the NAV receivers: the nearest VOR of a frequency whose
// service range reaches the aircraft, or the nearest localizer of a localizer frequency in whose
// coverage (18 NM, 35 degrees either side of its course) the aircraft is, read from the aviation
// database in place. A process that has not read the database's directory yet reads it first, so
// a database loaded after the process started is found; one that cannot be read gives no station.
#include "nav_stn_lkup.h"

#include <cmath>
#include <cstring>

#include "adb_apt.h"
#include "adb_hdr.h"
#include "adb_rgn_rd.h"
#include "adb_wpt.h"
#include "cdp_freq_intf.h"
#include "nav_geo.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double DEG = PI / 180.0;
constexpr double FT_PER_M = 3.280839895;
constexpr double M_PER_NM = 1852.0;
constexpr double VOR_RANGE_NM_MAX = 130.0;
constexpr double LOC_RANGE_M = 18 * M_PER_NM;
constexpr double LOC_HALF_WIDTH = 35 * DEG;
constexpr double LOC_DDM_PER_RAD = 0.155 / (2.5 * DEG);
constexpr double DDM_MAX = 0.4;
constexpr double APT_MARGIN_M = 5 * M_PER_NM;   // a localizer's distance from its airport's reference
constexpr double EARTH_R = 6371000.0;

double wrap_pi(double a) {
  a = std::fmod(a + PI, 2 * PI);
  return (a < 0 ? a + 2 * PI : a) - PI;
}

double clampd(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }

void no_station(nav_stn* s) {
  *s = {};
  s->id = NAV_STN_NONE;
}

void set_ident(nav_stn* s, const char* ident) {
  const size_t n = strnlen(ident, sizeof s->ident - 1);
  memcpy(s->ident, ident, n);
  s->ident[n] = '\0';
}

// The database's directory, read once the region holds one; false when nothing can be read.
bool db_readable() {
  if (adb_rgn_size() == 0) return false;
  if (adb_sec_total() == 0) {
    adb_hdr_read_dir();
    adb_hdr_read_size_tbl();
  }
  return adb_sec_total() != 0;
}

// The nearest VOR of the frequency whose range reaches the aircraft.
void look_up_vor(uint32_t khz, double lat, double lon, double alt, nav_stn* out) {
  uint32_t count = 0, first = 0;
  adb_wpt_get_cls_range(ADB_CLS_VOR, &count, &first);
  double best = 0;
  for (uint32_t i = 0; i < count; ++i) {
    adb_vor_info v{};
    adb_vor_get_info(first + i, &v);
    if (v.freq != khz || !std::isfinite(v.lat) || !std::isfinite(v.lon)) continue;
    nav_stn s{};
    s.id = first + i, s.lat = v.lat, s.lon = v.lon;
    s.decl = std::isfinite(v.decl) && std::fabs(v.decl) <= PI ? v.decl : 0.0f;
    s.elev = std::isfinite(v.elev) ? v.elev : 0.0f;
    const double dist = nav_stn_from(s.lat, s.lon, lat, lon, nullptr);
    if (dist > nav_stn_vor_range(alt - s.elev) || (out->id != NAV_STN_NONE && dist >= best)) continue;
    set_ident(&s, v.ident);
    *out = s;
    best = dist;
  }
}

// True when an airport lies near enough to hold a localizer whose coverage reaches the aircraft: a
// flat test of the differences of latitude and longitude against the coverage and a margin.
bool apt_near(uint32_t apt, double lat, double lon) {
  double p[2] = {};
  if (!adb_wpt_get_db_posn(apt, p) || !std::isfinite(p[0]) || !std::isfinite(p[1])) return false;
  const double reach = (LOC_RANGE_M + APT_MARGIN_M) / EARTH_R;
  const double dlon = wrap_pi(p[1] - lon) * std::cos(lat);
  return std::fabs(p[0] - lat) <= reach && std::fabs(dlon) <= reach;
}

// The nearest localizer of the frequency among the navaids of the airports near the aircraft, in
// whose coverage the aircraft is.
void look_up_loc(uint32_t khz, double lat, double lon, nav_stn* out) {
  uint32_t count = 0, first = 0;
  adb_wpt_get_cls_range(ADB_CLS_APT, &count, &first);
  double best = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t apt = first + i;
    if (!apt_near(apt, lat, lon)) continue;
    for (uint32_t j = 0, n = adb_apt_get_navaid_cnt(apt); j < n; ++j) {
      adb_loc_info l{};
      if (!adb_apt_get_navaid(apt, j, &l) || l.freq != khz || !(std::fabs(l.lat) <= PI / 2)) continue;
      nav_stn s{};
      s.lat = l.lat, s.lon = l.lon, s.loc = true, s.crs = l.crs;
      s.decl = std::isfinite(l.var) && std::fabs(l.var) <= PI ? l.var : 0.0f;
      const float elev = adb_apt_get_elev(apt);
      s.elev = std::isfinite(elev) && std::fabs(elev) < 1e4f ? elev : 0.0f;
      s.has_gs = l.has_gs && std::fabs(l.gs_lat) <= PI / 2 && l.gp_ang > 0 && l.gp_ang < 0.2f;
      s.gs_lat = l.gs_lat, s.gs_lon = l.gs_lon, s.gp_ang = l.gp_ang;
      bool in_range = false;
      nav_stn_loc_ddm(&s, lat, lon, &in_range);
      const double dist = nav_stn_from(s.lat, s.lon, lat, lon, nullptr);
      if (!in_range || (out->id != NAV_STN_NONE && dist >= best)) continue;
      s.id = adb_loc_make_id(apt, j);
      if (s.id == ADB_WPT_NO_ID) continue;
      set_ident(&s, l.ident);
      *out = s;
      best = dist;
    }
  }
}

}  // namespace

extern "C" {

double nav_stn_vor_range(double h) {
  const double nm = h > 0 ? 1.23 * std::sqrt(h * FT_PER_M) : 0.0;
  return (nm < VOR_RANGE_NM_MAX ? nm : VOR_RANGE_NM_MAX) * M_PER_NM;
}

double nav_stn_from(double s_lat, double s_lon, double lat, double lon, double* az) {
  const float ac[2] = {static_cast<float>(lat), static_cast<float>(lon)};
  const float st[2] = {static_cast<float>(s_lat), static_cast<float>(s_lon)};
  float d = 0, az1 = 0, az2 = 0;
  nav_ell_inverse(ac, st, &d, &az1, &az2);   // az1: at the station, towards the aircraft
  if (az) *az = az1;
  return d;
}

double nav_stn_loc_ddm(const nav_stn* s, double lat, double lon, bool* in_range) {
  double az = 0;
  const double d = nav_stn_from(s->lat, s->lon, lat, lon, &az);
  // The approach side lies against the course: seen from the antenna, the aircraft on the course
  // is at the course's reciprocal, and left of the course (looking along it) at a larger azimuth.
  const double off = wrap_pi(az - (s->crs + PI));
  if (in_range) *in_range = d <= LOC_RANGE_M && std::fabs(off) <= LOC_HALF_WIDTH;
  return clampd(off * LOC_DDM_PER_RAD, -DDM_MAX, DDM_MAX);
}

void nav_stn_look_up(uint32_t khz, double lat, double lon, double alt, nav_stn* out) {
  no_station(out);
  if (!std::isfinite(lat) || !std::isfinite(lon) || !std::isfinite(alt) || !db_readable()) return;
  if (nav_freq_is_loc(khz)) look_up_loc(khz, lat, lon, out);
  else look_up_vor(khz, lat, lon, alt, out);
}

}
