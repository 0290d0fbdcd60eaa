// The simulated NAV receivers. A receiver follows the displays' tune packet (108.00 to 117.95 MHz),
// else the stored active frequency;
// on a VOR frequency it has the nearest VOR of that frequency whose service range reaches the
// aircraft, and reports the VOR mode, the frequency, the radial the aircraft is on and the
// station's identifier. Without one in range (and on a localizer frequency, whose stations this
// receiver does not look up) it reports its data invalid, the VOR mode bit by the frequency's kind.
#include "iosim_nav.h"

#include <cmath>
#include <cstring>

#include "adb_wpt.h"
#include "cdp_freq_intf.h"
#include "iohub_pkt_intf.h"
#include "nav_geo.h"
#include "utl_bytes.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double FT_PER_M = 3.280839895;
constexpr double M_PER_NM = 1852.0;
constexpr double VOR_RANGE_NM_MAX = 130.0;
constexpr uint32_t FREQ_MIN = 108000, FREQ_MAX = 117950;
constexpr uint32_t NO_STN = 0x3FFFF;

constexpr uint16_t STS_OK = 0xF;         // both healthy bits and both no-service bits
constexpr uint16_t STS_INVALID = 0x100;
constexpr uint16_t STS_VOR = 0x200;
constexpr uint32_t REC_FREQ = 4, REC_RADIAL = 10, REC_IDENT = 12, IDENT_LEN = 8;

const uint16_t B_NAV_DATA[2] = {176, 183};
const uint16_t B_NAV_TUNE[2] = {178, 185};

void no_station(iosim_nav_stn* s) {
  *s = {};
  s->id = NO_STN;
}

bool tunable(uint32_t khz) { return khz >= FREQ_MIN && khz <= FREQ_MAX; }

// The frequency receiver n is asked for: the displays' tune packet when it holds one, else the
// radio's stored active frequency.
bool asked_freq(int n, uint32_t* khz) {
  uint8_t b[4];
  const uint32_t v = iohub_b_pkt_get(B_NAV_TUNE[n], b) == 1
                         ? utl_get_le32(b)
                         : cdp_freq_get_radio_freq(CDP_RADIO_NAV1 + static_cast<uint32_t>(n), 1);
  if (!tunable(v)) return false;
  *khz = v;
  return true;
}

// The nearest VOR of the frequency whose range reaches the aircraft.
void look_up(uint32_t khz, const iosim_fdm* f, iosim_nav_stn* out) {
  no_station(out);
  if (nav_freq_is_loc(khz)) return;
  uint32_t count = 0, first = 0;
  adb_wpt_get_cls_range(ADB_CLS_VOR, &count, &first);
  double best = 0;
  for (uint32_t i = 0; i < count; ++i) {
    adb_vor_info v{};
    adb_vor_get_info(first + i, &v);
    if (v.freq != khz || !std::isfinite(v.lat) || !std::isfinite(v.lon)) continue;
    iosim_nav_stn s{first + i, v.lat, v.lon, std::isfinite(v.decl) && std::fabs(v.decl) <= PI ? v.decl : 0.0f,
                    std::isfinite(v.elev) ? v.elev : 0.0f, {}};
    double dist = 0;
    iosim_vor_radial(&s, f->lat, f->lon, &dist);
    if (dist > iosim_vor_range(f->alt - s.elev) || (out->id != NO_STN && dist >= best)) continue;
    memcpy(s.ident, v.ident, sizeof s.ident);
    s.ident[sizeof s.ident - 1] = '\0';
    *out = s;
    best = dist;
  }
}

}  // namespace

double iosim_vor_range(double h) {
  const double nm = h > 0 ? 1.23 * std::sqrt(h * FT_PER_M) : 0.0;
  return (nm < VOR_RANGE_NM_MAX ? nm : VOR_RANGE_NM_MAX) * M_PER_NM;
}

double iosim_vor_radial(const iosim_nav_stn* s, double lat, double lon, double* dist) {
  const float ac[2] = {static_cast<float>(lat), static_cast<float>(lon)};
  const float st[2] = {static_cast<float>(s->lat), static_cast<float>(s->lon)};
  float d = 0, az1 = 0, az2 = 0;
  nav_ell_inverse(ac, st, &d, &az1, &az2);   // az1: at the station, towards the aircraft
  if (dist) *dist = d;
  const double r = std::fmod(static_cast<double>(az1) - s->decl, 2 * PI);
  return r < 0 ? r + 2 * PI : r;
}

void iosim_nav_rec(uint32_t khz, const iosim_nav_stn* s, const iosim_fdm* f, uint8_t out[IOSIM_NAV_REC]) {
  memset(out, 0, IOSIM_NAV_REC);
  uint16_t sts = STS_OK;
  if (!nav_freq_is_loc(khz)) sts |= STS_VOR;
  if (s->id == NO_STN) {
    sts |= STS_INVALID;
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
    if (!iosim_works(fail, static_cast<uint8_t>(IOSIM_FAIL_NAV + r))) continue;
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
    uint8_t rec[IOSIM_NAV_REC];
    iosim_nav_rec(n->freq[r], &n->stn[r], f, rec);
    iosim_put_b(p, B_NAV_DATA[r], rec);
  }
}
