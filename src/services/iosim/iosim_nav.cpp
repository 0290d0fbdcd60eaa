// The simulated NAV receivers. A receiver follows the displays' tune packet (108.00 to 117.95 MHz),
// else the stored active frequency. On a VOR frequency it has the nearest VOR of that frequency
// whose service range reaches the aircraft and reports the VOR mode, the radial the aircraft is on
// and the station's identifier; on a localizer frequency the nearest localizer of it (found among
// the airports' navaids) within 18 NM and 35 degrees of its course, with the deviation from the
// course. Without one in range it reports its data invalid, the VOR mode bit by the frequency's
// kind. The station look-up is the one the displays' tuned-station record makes. Its glideslope receiver reports the deviation from the glide path of a localizer with a
// glideslope, else a zero deviation marked invalid.
#include "iosim_nav.h"

#include <cmath>
#include <cstring>

#include "cdp_freq_intf.h"
#include "iohub_pkt_intf.h"
#include "utl_bytes.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double DEG = PI / 180.0;
constexpr double GS_DDM_PER_RAD = 0.175 / (0.7 * DEG);
constexpr double DDM_MAX = 0.4;
constexpr double LOC_DEV_SCALE = 81920.0;   // record units per DDM
constexpr double GS_DEV_SCALE = 40960.0;
constexpr uint32_t FREQ_MIN = 108000, FREQ_MAX = 117950;
constexpr uint32_t NO_STN = 0x3FFFF;

constexpr uint16_t STS_OK = 0xF;         // both healthy bits and both no-service bits
constexpr uint16_t STS_INVALID = 0x100;
constexpr uint16_t STS_VOR = 0x200;
constexpr uint16_t GS_STS = 0x7;
constexpr uint32_t REC_FREQ = 4, REC_RADIAL = 10, REC_IDENT = 12, IDENT_LEN = 8, GS_DEV = 4;
constexpr uint32_t TUNE_SIZE = 20;       // the tune packet: the frequency (kHz) at 0, the rest spare

const uint16_t B_NAV_DATA[2] = {176, 183};
const uint16_t B_NAV_TUNE[2] = {178, 185};
const uint16_t B_GS_DATA[2] = {170, 171};

double clampd(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }

double from_station(double s_lat, double s_lon, double lat, double lon, double* az) {
  return nav_stn_from(s_lat, s_lon, lat, lon, az);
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

void look_up(uint32_t khz, const iosim_fdm* f, iosim_nav_stn* out) { nav_stn_look_up(khz, f->lat, f->lon, f->alt, out); }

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

double iosim_vor_range(double h) { return nav_stn_vor_range(h); }

double iosim_vor_radial(const iosim_nav_stn* s, double lat, double lon, double* dist) {
  double az = 0;
  const double d = from_station(s->lat, s->lon, lat, lon, &az);
  if (dist) *dist = d;
  const double r = std::fmod(az - s->decl, 2 * PI);
  return r < 0 ? r + 2 * PI : r;
}

double iosim_loc_ddm(const iosim_nav_stn* s, double lat, double lon, bool* in_range) {
  return nav_stn_loc_ddm(s, lat, lon, in_range);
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
