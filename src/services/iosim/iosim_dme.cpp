// The simulated DME receivers. The tuning is the displays' packet 226/227 (else the stored record
// 10014/10015): {frequency kHz, source}, source 0 or 1 following NAV 1 or NAV 2. The station is the
// nearest DME-carrying VOR-class station of the frequency within 200 NM, looked up on a new
// frequency and once a second; the data packet is the distance to it (float, m).
#include "iosim_dme.h"

#include <cmath>

#include "adb_wpt.h"
#include "iohub_pkt_intf.h"
#include "nav_geo.h"
#include "reg_pvg.h"
#include "utl_bytes.h"

namespace {

constexpr double RANGE_M = 200 * 1852.0;
constexpr uint32_t NO_STN = 0x3FFFF;
constexpr uint32_t FREQ_MIN = 108000, FREQ_MAX = 117950;
constexpr uint32_t LOOK_MS = 1000;
constexpr uint32_t TUNE_REC = 8;             // {kHz, source, 3 spare}
constexpr uint8_t SRC_NAV2 = 1;

const uint16_t C_DME_DATA[2] = {213, 218};
const uint16_t C_DME_TUNE[2] = {226, 227};
const uint32_t TAG_DME_TUNE[2] = {10014, 10015};

bool tunable(uint32_t khz) { return khz >= FREQ_MIN && khz <= FREQ_MAX; }

// The frequency receiver n is asked for.
bool asked_khz(int n, const iosim_nav* nav, uint32_t* khz) {
  uint8_t r[TUNE_REC];
  if (iohub_c_pkt_get(C_DME_TUNE[n], r) != 1 && REG_read(TAG_DME_TUNE[n], r, sizeof r) != 0) return false;
  const uint32_t v = r[4] <= SRC_NAV2 ? nav->freq[r[4]] : utl_get_le32(r);
  if (!tunable(v)) return false;
  *khz = v;
  return true;
}

void look_up(uint32_t khz, const iosim_fdm* f, iosim_dme_stn* out) {
  *out = {NO_STN, 0, 0};
  uint32_t count = 0, first = 0;
  adb_wpt_get_cls_range(ADB_CLS_VOR, &count, &first);
  double best = RANGE_M;
  for (uint32_t i = 0; i < count; ++i) {
    adb_vor_info v{};
    adb_vor_get_info(first + i, &v);
    if (v.freq != khz || !iosim_dme_has_dme(v.vor_type) || !std::isfinite(v.lat) || !std::isfinite(v.lon)) continue;
    const iosim_dme_stn s{first + i, v.lat, v.lon};
    const double d = iosim_dme_dist(&s, f);
    if (d > best) continue;
    *out = s;
    best = d;
  }
}

}  // namespace

bool iosim_dme_has_dme(uint8_t vor_type) {
  return vor_type == 1 || vor_type == 2 || vor_type == 3 || vor_type == 4 || vor_type == 6;
}

double iosim_dme_dist(const iosim_dme_stn* s, const iosim_fdm* f) {
  const float ac[2] = {static_cast<float>(f->lat), static_cast<float>(f->lon)};
  const float st[2] = {static_cast<float>(s->lat), static_cast<float>(s->lon)};
  float d = 0, a1 = 0, a2 = 0;
  nav_ell_inverse(st, ac, &d, &a1, &a2);
  return d;
}

void iosim_put_dme(iosim_puts* p, iosim_dme* d, const iosim_nav* nav, const iosim_fdm* f, const uint8_t* fail,
                   uint32_t now) {
  for (int n = 0; n < 2; ++n) {
    const float none = 0;
    if (!iosim_works(fail, static_cast<uint8_t>(IOSIM_FAIL_DME + n))) {
      iosim_put_c_invalid(p, C_DME_DATA[n], &none);
      continue;
    }
    uint32_t khz = 0;
    if (asked_khz(n, nav, &khz)) d->khz[n] = khz;
    if (d->khz[n] != d->looked_khz[n] || now - d->look_ms[n] >= LOOK_MS) {
      if (d->khz[n]) look_up(d->khz[n], f, &d->stn[n]);
      else d->stn[n] = {NO_STN, 0, 0};
      d->looked_khz[n] = d->khz[n];
      d->look_ms[n] = now;
    }
    if (d->khz[n] == 0 || d->stn[n].id == NO_STN) {
      iosim_put_c_invalid(p, C_DME_DATA[n], &none);
      continue;
    }
    const float dist = static_cast<float>(iosim_dme_dist(&d->stn[n], f));
    iosim_put_c(p, C_DME_DATA[n], &dist);
  }
}
