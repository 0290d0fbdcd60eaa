// The simulated NAV receivers. A receiver follows the displays' tune packet (108.00 to 117.95 MHz),
// else the stored active frequency. On a VOR frequency it has the nearest VOR of that frequency
// whose service range reaches the aircraft and reports the VOR mode, the radial the aircraft is on
// and the station's identifier; on a localizer frequency the nearest localizer of it (found among
// the airports' navaids) within 18 NM and 35 degrees of its course, with the deviation from the
// course. Without one in range it reports its data invalid, the VOR mode bit by the frequency's
// kind. Its glideslope receiver reports the deviation from the glide path of a localizer with a
// glideslope, else a zero deviation marked invalid.
#include "iosim_nav.h"

#include <cmath>
#include <cstring>

#include "adb_apt.h"
#include "adb_wpt.h"
#include "cdp_freq_intf.h"
#include "iohub_pkt_intf.h"
#include "nav_geo.h"
#include "utl_bytes.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double DEG = PI / 180.0;
constexpr double FT_PER_M = 3.280839895;
constexpr double M_PER_NM = 1852.0;
constexpr double VOR_RANGE_NM_MAX = 130.0;
constexpr double LOC_RANGE_M = 18 * M_PER_NM;
constexpr double LOC_HALF_WIDTH = 35 * DEG;
constexpr double LOC_DDM_PER_RAD = 0.155 / (2.5 * DEG);
constexpr double GS_DDM_PER_RAD = 0.175 / (0.7 * DEG);
constexpr double DDM_MAX = 0.4;
constexpr double LOC_DEV_SCALE = 81920.0;   // record units per DDM
constexpr double GS_DEV_SCALE = 40960.0;
constexpr uint32_t FREQ_MIN = 108000, FREQ_MAX = 117950;
constexpr uint32_t NO_STN = 0x3FFFF;
constexpr double APT_MARGIN_M = 5 * M_PER_NM;   // a localizer's distance from its airport's reference
constexpr double EARTH_R = 6371000.0;

constexpr uint16_t STS_OK = 0xF;         // both healthy bits and both no-service bits
constexpr uint16_t STS_INVALID = 0x100;
constexpr uint16_t STS_VOR = 0x200;
constexpr uint16_t GS_STS = 0x7;
constexpr uint32_t REC_FREQ = 4, REC_RADIAL = 10, REC_IDENT = 12, IDENT_LEN = 8, GS_DEV = 4;
constexpr uint32_t TUNE_SIZE = 20;       // the tune packet: the frequency (kHz) at 0, the rest spare

const uint16_t B_NAV_DATA[2] = {176, 183};
const uint16_t B_NAV_TUNE[2] = {178, 185};
const uint16_t B_GS_DATA[2] = {170, 171};

double wrap_pi(double a) {
  a = std::fmod(a + PI, 2 * PI);
  return (a < 0 ? a + 2 * PI : a) - PI;
}

double clampd(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }

// Distance (m) and azimuth (rad) at the station of the aircraft.
double from_station(double s_lat, double s_lon, double lat, double lon, double* az) {
  const float ac[2] = {static_cast<float>(lat), static_cast<float>(lon)};
  const float st[2] = {static_cast<float>(s_lat), static_cast<float>(s_lon)};
  float d = 0, az1 = 0, az2 = 0;
  nav_ell_inverse(ac, st, &d, &az1, &az2);   // az1: at the station, towards the aircraft
  if (az) *az = az1;
  return d;
}

void no_station(iosim_nav_stn* s) {
  *s = {};
  s->id = NO_STN;
}

bool tunable(uint32_t khz) { return khz >= FREQ_MIN && khz <= FREQ_MAX; }

// The frequency receiver n is asked for: the displays' tune packet when it holds one, else the
// radio's stored active frequency.
bool asked_freq(int n, uint32_t* khz) {
  uint8_t b[TUNE_SIZE];
  const uint32_t v = iohub_b_pkt_get(B_NAV_TUNE[n], b) == 1
                         ? utl_get_le32(b)
                         : cdp_freq_get_radio_freq(CDP_RADIO_NAV1 + static_cast<uint32_t>(n), 1);
  if (!tunable(v)) return false;
  *khz = v;
  return true;
}

void set_ident(iosim_nav_stn* s, const char* ident) {
  const size_t n = strnlen(ident, sizeof s->ident - 1);
  memcpy(s->ident, ident, n);
  s->ident[n] = '\0';
}

// The nearest VOR of the frequency whose range reaches the aircraft.
void look_up_vor(uint32_t khz, const iosim_fdm* f, iosim_nav_stn* out) {
  uint32_t count = 0, first = 0;
  adb_wpt_get_cls_range(ADB_CLS_VOR, &count, &first);
  double best = 0;
  for (uint32_t i = 0; i < count; ++i) {
    adb_vor_info v{};
    adb_vor_get_info(first + i, &v);
    if (v.freq != khz || !std::isfinite(v.lat) || !std::isfinite(v.lon)) continue;
    iosim_nav_stn s{};
    s.id = first + i, s.lat = v.lat, s.lon = v.lon;
    s.decl = std::isfinite(v.decl) && std::fabs(v.decl) <= PI ? v.decl : 0.0f;
    s.elev = std::isfinite(v.elev) ? v.elev : 0.0f;
    const double dist = from_station(s.lat, s.lon, f->lat, f->lon, nullptr);
    if (dist > iosim_vor_range(f->alt - s.elev) || (out->id != NO_STN && dist >= best)) continue;
    set_ident(&s, v.ident);
    *out = s;
    best = dist;
  }
}

// True when an airport lies near enough to hold a localizer whose coverage reaches the aircraft: a
// flat test of the differences of latitude and longitude against the coverage and a margin.
bool apt_near(uint32_t apt, const iosim_fdm* f) {
  double p[2] = {};
  if (!adb_wpt_get_db_posn(apt, p) || !std::isfinite(p[0]) || !std::isfinite(p[1])) return false;
  const double reach = (LOC_RANGE_M + APT_MARGIN_M) / EARTH_R;
  const double dlon = wrap_pi(p[1] - f->lon) * std::cos(f->lat);
  return std::fabs(p[0] - f->lat) <= reach && std::fabs(dlon) <= reach;
}

// The nearest localizer of the frequency among the navaids of the airports near the aircraft, in
// whose coverage the aircraft is.
void look_up_loc(uint32_t khz, const iosim_fdm* f, iosim_nav_stn* out) {
  uint32_t count = 0, first = 0;
  adb_wpt_get_cls_range(ADB_CLS_APT, &count, &first);
  double best = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t apt = first + i;
    if (!apt_near(apt, f)) continue;
    for (uint32_t j = 0, n = adb_apt_get_navaid_cnt(apt); j < n; ++j) {
      adb_loc_info l{};
      if (!adb_apt_get_navaid(apt, j, &l) || l.freq != khz || !(std::fabs(l.lat) <= PI / 2)) continue;
      iosim_nav_stn s{};
      s.id = apt, s.lat = l.lat, s.lon = l.lon, s.loc = true, s.crs = l.crs;
      const float elev = adb_apt_get_elev(apt);
      s.elev = std::isfinite(elev) && std::fabs(elev) < 1e4f ? elev : 0.0f;
      s.has_gs = l.has_gs && std::fabs(l.gs_lat) <= PI / 2 && l.gp_ang > 0 && l.gp_ang < 0.2f;
      s.gs_lat = l.gs_lat, s.gs_lon = l.gs_lon, s.gp_ang = l.gp_ang;
      bool in_range = false;
      iosim_loc_ddm(&s, f->lat, f->lon, &in_range);
      const double dist = from_station(s.lat, s.lon, f->lat, f->lon, nullptr);
      if (!in_range || (out->id != NO_STN && dist >= best)) continue;
      set_ident(&s, l.ident);
      *out = s;
      best = dist;
    }
  }
}

void look_up(uint32_t khz, const iosim_fdm* f, iosim_nav_stn* out) {
  no_station(out);
  if (nav_freq_is_loc(khz)) look_up_loc(khz, f, out);
  else look_up_vor(khz, f, out);
}

int16_t dev_units(double ddm, double scale) {
  const double v = std::lround(ddm * scale);
  return static_cast<int16_t>(clampd(v, -32767, 32767));
}

void put_gs(iosim_puts* p, int n, const iosim_nav_stn* s, const iosim_fdm* f) {
  uint8_t d[IOSIM_GS_REC] = {};
  utl_put_le16(d, GS_STS);
  if (s->id == NO_STN || !s->loc || !s->has_gs) {
    iosim_put_b_invalid(p, B_GS_DATA[n], d);
    return;
  }
  utl_put_le16(d + GS_DEV, static_cast<uint16_t>(dev_units(iosim_gs_ddm(s, f->lat, f->lon, f->alt), GS_DEV_SCALE)));
  iosim_put_b(p, B_GS_DATA[n], d);
}

}  // namespace

double iosim_vor_range(double h) {
  const double nm = h > 0 ? 1.23 * std::sqrt(h * FT_PER_M) : 0.0;
  return (nm < VOR_RANGE_NM_MAX ? nm : VOR_RANGE_NM_MAX) * M_PER_NM;
}

double iosim_vor_radial(const iosim_nav_stn* s, double lat, double lon, double* dist) {
  double az = 0;
  const double d = from_station(s->lat, s->lon, lat, lon, &az);
  if (dist) *dist = d;
  const double r = std::fmod(az - s->decl, 2 * PI);
  return r < 0 ? r + 2 * PI : r;
}

double iosim_loc_ddm(const iosim_nav_stn* s, double lat, double lon, bool* in_range) {
  double az = 0;
  const double d = from_station(s->lat, s->lon, lat, lon, &az);
  // The approach side lies against the course: seen from the antenna, the aircraft on the course
  // is at the course's reciprocal, and left of the course (looking along it) at a larger azimuth.
  const double off = wrap_pi(az - (s->crs + PI));
  if (in_range) *in_range = d <= LOC_RANGE_M && std::fabs(off) <= LOC_HALF_WIDTH;
  return clampd(off * LOC_DDM_PER_RAD, -DDM_MAX, DDM_MAX);
}

double iosim_gs_ddm(const iosim_nav_stn* s, double lat, double lon, double alt) {
  const double d = from_station(s->gs_lat, s->gs_lon, lat, lon, nullptr);
  const double ang = std::atan2(alt - s->elev, d > 1 ? d : 1);
  return clampd((ang - s->gp_ang) * GS_DDM_PER_RAD, -DDM_MAX, DDM_MAX);
}

void iosim_nav_rec(uint32_t khz, const iosim_nav_stn* s, const iosim_fdm* f, uint8_t out[IOSIM_NAV_REC]) {
  memset(out, 0, IOSIM_NAV_REC);
  uint16_t sts = STS_OK;
  if (!nav_freq_is_loc(khz)) sts |= STS_VOR;
  if (s->id == NO_STN) {
    sts |= STS_INVALID;
  } else if (s->loc) {
    const double ddm = iosim_loc_ddm(s, f->lat, f->lon, nullptr);
    utl_put_le16(out + REC_RADIAL, static_cast<uint16_t>(dev_units(ddm, LOC_DEV_SCALE)));
    strncpy(reinterpret_cast<char*>(out + REC_IDENT), s->ident, IDENT_LEN - 1);
  } else {
    const double r = iosim_vor_radial(s, f->lat, f->lon, nullptr);
    const uint16_t bam = static_cast<uint16_t>(static_cast<uint32_t>(std::lround(r / (2 * PI) * 65536.0)) & 0xFFFF);
    utl_put_le16(out + REC_RADIAL, bam);
    strncpy(reinterpret_cast<char*>(out + REC_IDENT), s->ident, IDENT_LEN - 1);
  }
  utl_put_le16(out, sts);
  utl_put_le32(out + REC_FREQ, khz);
}

void iosim_put_nav(iosim_puts* p, iosim_nav* n, const iosim_fdm* f, const uint8_t* fail, uint32_t now) {
  for (int r = 0; r < 2; ++r) {
    const bool nav_works = iosim_works(fail, static_cast<uint8_t>(IOSIM_FAIL_NAV + r));
    const bool gs_works = iosim_works(fail, static_cast<uint8_t>(IOSIM_FAIL_GS + r));
    if (!nav_works && !gs_works) continue;
    uint32_t khz = 0;
    const bool asked = asked_freq(r, &khz);
    if (!asked && n->freq[r] == 0) continue;   // no frequency to report yet
    const bool changed = asked && khz != n->freq[r];
    if (changed) n->freq[r] = khz;
    if (changed || !n->looked[r] || now - n->look_ms[r] >= IOSIM_NAV_LOOK_MS) {
      look_up(n->freq[r], f, &n->stn[r]);
      n->look_ms[r] = now;
      n->looked[r] = true;
    }
    if (nav_works) {
      uint8_t rec[IOSIM_NAV_REC];
      iosim_nav_rec(n->freq[r], &n->stn[r], f, rec);
      iosim_put_b(p, B_NAV_DATA[r], rec);
    }
    if (gs_works) put_gs(p, r, &n->stn[r], f);
  }
}
