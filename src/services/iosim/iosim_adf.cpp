// The simulated ADF receivers. A receiver follows the displays' tuning packet (its active
// frequency in Hz), else the stored tuning record, and finds the nearest NDB of that frequency
// (NDB frequencies are held in tenths of a kHz) within 75 NM. Its data packet is the bearing to the
// station relative to the heading (float, rad); without a station in range, or failed, it puts the
// packet invalid, as the packet has no time-out to make a silent one invalid.
#include "iosim_adf.h"

#include <cmath>

#include "adb_wpt.h"
#include "iohub_pkt_intf.h"
#include "nav_geo.h"
#include "reg_pvg.h"
#include "utl_bytes.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double RANGE_M = 75 * 1852.0;
constexpr uint32_t NO_STN = 0x3FFFF;
constexpr uint32_t HZ_PER_UNIT = 100;        // an NDB's frequency unit, 0.1 kHz
constexpr uint32_t HZ_MIN = 190000, HZ_MAX = 1799500;
constexpr uint32_t LOOK_MS = 1000;
constexpr uint32_t TUNE_REC = 12;            // {active Hz, standby Hz, mode, volume, 2 spare}

const uint16_t C_ADF_DATA[2] = {229, 230};
const uint16_t C_ADF_TUNE[2] = {235, 244};
const uint32_t TAG_ADF_TUNE[2] = {10012, 10013};

bool tunable(uint32_t hz) { return hz >= HZ_MIN && hz <= HZ_MAX; }

// The active frequency receiver n is asked for: the tuning packet, else the stored record.
bool asked_hz(int n, uint32_t* hz) {
  uint8_t r[TUNE_REC];
  if (iohub_c_pkt_get(C_ADF_TUNE[n], r) != 1 && REG_read(TAG_ADF_TUNE[n], r, sizeof r) != 0) return false;
  const uint32_t v = utl_get_le32(r);
  if (!tunable(v)) return false;
  *hz = v;
  return true;
}

double dist_to(double lat, double lon, const iosim_fdm* f, double* az) {
  const float ac[2] = {static_cast<float>(f->lat), static_cast<float>(f->lon)};
  const float st[2] = {static_cast<float>(lat), static_cast<float>(lon)};
  float d = 0, a1 = 0, a2 = 0;
  nav_ell_inverse(st, ac, &d, &a1, &a2);   // a1: at the aircraft, towards the station
  if (az) *az = a1;
  return d;
}

void look_up(uint32_t hz, const iosim_fdm* f, iosim_adf_stn* out) {
  *out = {NO_STN, 0, 0};
  uint32_t count = 0, first = 0;
  adb_wpt_get_cls_range(ADB_CLS_NDB, &count, &first);
  double best = RANGE_M;
  for (uint32_t i = 0; i < count; ++i) {
    adb_ndb_info v{};
    adb_ndb_get_info(first + i, &v);
    if (uint32_t{v.freq} * HZ_PER_UNIT != hz || !std::isfinite(v.lat) || !std::isfinite(v.lon)) continue;
    const double d = dist_to(v.lat, v.lon, f, nullptr);
    if (d > best) continue;
    *out = {first + i, v.lat, v.lon};
    best = d;
  }
}

}  // namespace

double iosim_adf_rel_brg(const iosim_adf_stn* s, const iosim_fdm* f) {
  double az = 0;
  dist_to(s->lat, s->lon, f, &az);
  const double r = std::fmod(az - iosim_fdm_hdg(f), 2 * PI);
  return r < 0 ? r + 2 * PI : r;
}

void iosim_put_adf(iosim_puts* p, iosim_adf* a, const iosim_fdm* f, const uint8_t* fail, uint32_t now) {
  for (int n = 0; n < 2; ++n) {
    const float none = 0;
    if (!iosim_works(fail, static_cast<uint8_t>(IOSIM_FAIL_ADF + n))) {
      iosim_put_c_invalid(p, C_ADF_DATA[n], &none);
      continue;
    }
    uint32_t hz = 0;
    if (asked_hz(n, &hz)) a->hz[n] = hz;
    if (a->hz[n] != a->looked_hz[n] || now - a->look_ms[n] >= LOOK_MS) {
      if (a->hz[n]) look_up(a->hz[n], f, &a->stn[n]);
      else a->stn[n] = {NO_STN, 0, 0};
      a->looked_hz[n] = a->hz[n];
      a->look_ms[n] = now;
    }
    if (a->hz[n] == 0 || a->stn[n].id == NO_STN) {
      iosim_put_c_invalid(p, C_ADF_DATA[n], &none);
      continue;
    }
    const float brg = static_cast<float>(iosim_adf_rel_brg(&a->stn[n], f));
    iosim_put_c(p, C_ADF_DATA[n], &brg);
  }
}
