// The simulated weather radar. Each radial is one beam: its bins, equal steps of the displayed
// range, are the storm's reflectivity where the beam's centre stands at that slant range (the
// beam bent by the standard atmosphere's four-thirds earth), raised by the gain and coded in the
// radar's four levels (20, 30, 40 and 50 dBZ). The storm is one cell of irregular outline: 56 dBZ
// at its core, falling 8.5 dBZ a nautical mile outwards and 3 dBZ a kilometre above 4 km, with
// its top at 35,000 ft. A horizontal scan sweeps +-45 degrees about the nose (or the sector about
// the bearing) at the tilt; a vertical scan sweeps -30 to +30 degrees of elevation along the
// bearing.
#include "iosim_wxr.h"

#include <cmath>
#include <cstring>

#include "iohub_pkt_intf.h"
#include "utl_bytes.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double NM_M = 1852.0;
constexpr double BAM = 2 * PI / 65536.0;       // rad a binary-angle unit
constexpr double EARTH_EFF_M = 6371000.0 * 4.0 / 3.0;
constexpr double CORE_DBZ = 56.0, FALL_DBZ_NM = 8.5;
constexpr double FREEZE_M = 4000.0, FALL_DBZ_KM = 3.0, TOP_M = 10668.0;
constexpr double LEVEL_DBZ[] = {20.0, 30.0, 40.0, 50.0};

enum : uint16_t {
  H_RADIALS = 257,
  V_RADIALS = 167,
  H_CENTRE = 128,
  RLE_RUN_MAX = 32,
  ENC_RLE = 2,
  SWEEP_BACK = 0xFF,
  LEVEL_HEAVY = 3,      // red and above: the weather behind is attenuated (WATCH)
  FULL_SECTOR = 4,
};

// The command bits and their fields.
enum : uint32_t {
  C_TILT = 0x2, C_SECTOR = 0x4, C_BEARING = 0x8, C_MODE = 0x10, C_PROFILE = 0x20, C_STAB = 0x40, C_RANGE = 0x80,
  C_GAIN = 0x100,
};

int16_t i16_at(const uint8_t* p) { return static_cast<int16_t>(utl_get_le16(p)); }

bool known_mode(uint8_t m) {
  return m == IOSIM_WXR_GROUND || m == IOSIM_WXR_STBY || m == IOSIM_WXR_TEST || m == IOSIM_WXR_WX ||
         m == IOSIM_WXR_OFF;
}

bool known_sector(uint8_t s) { return s == 0 || s == 1 || s == 2 || s == FULL_SECTOR; }

bool paints(uint8_t mode) { return mode == IOSIM_WXR_GROUND || mode == IOSIM_WXR_TEST || mode == IOSIM_WXR_WX; }

uint8_t level_of(double dbz) {
  uint8_t l = 0;
  for (double t : LEVEL_DBZ) l = static_cast<uint8_t>(l + (dbz >= t));
  return l;
}

// The sector's first and last radial of a horizontal scan.
void sector_of(const iosim_wxr_set& s, uint16_t count, int32_t* lo, int32_t* hi) {
  *lo = 0, *hi = count - 1;
  if (s.profile != 0 || s.sector == FULL_SECTOR) return;
  static const double WIDTH_DEG[] = {20.0, 40.0, 60.0};
  const int32_t half = static_cast<int32_t>(std::lround(WIDTH_DEG[s.sector] / 2 * 256 / 90));
  const int32_t c = H_CENTRE + static_cast<int32_t>(std::lround(s.bearing * 256.0 / 16384.0));
  *lo = c - half < 0 ? 0 : c - half;
  *hi = c + half > H_RADIALS - 1 ? H_RADIALS - 1 : c + half;
  if (*lo > *hi) *lo = *hi;
}

// Radial i's angle in binary units: from the nose (horizontal) or above the horizon (vertical).
int16_t angle_of(uint8_t profile, uint16_t i) {
  if (profile == 0) return static_cast<int16_t>(i * 64 - 8192);
  return static_cast<int16_t>(std::lround(i * 10923.0 / 166.0) - 5461);
}

uint16_t rle(const uint8_t* lvl, uint16_t n, uint8_t* out) {
  uint16_t len = 0;
  for (uint16_t k = 0; k < n;) {
    uint16_t run = 1;
    while (k + run < n && run < RLE_RUN_MAX && lvl[k + run] == lvl[k]) ++run;
    out[len++] = static_cast<uint8_t>((run - 1) << 3 | lvl[k]);
    k = static_cast<uint16_t>(k + run);
  }
  return len;
}

}  // namespace

extern "C" void iosim_wxr_start(iosim_wxr* w, uint16_t bins, double cell_lat, double cell_lon, uint32_t now) {
  *w = iosim_wxr{};
  w->set = iosim_wxr_set{IOSIM_WXR_WX, 0, FULL_SECTOR, 1, 16, 0, 0, 0};
  w->bins = bins >= IOSIM_WXR_BINS_MIN && bins <= IOSIM_WXR_BINS_MAX ? bins : 0;
  w->cell_lat = cell_lat, w->cell_lon = cell_lon;
  w->sts_ms = now - IOSIM_WXR_STS_MS;
  w->sweep_ms = now;
}

extern "C" void iosim_wxr_cmd(iosim_wxr* w, const uint8_t* c) {
  const uint32_t bits = utl_get_le32(c);
  iosim_wxr_set& s = w->set;
  const int16_t tilt = i16_at(c + 20), bearing = i16_at(c + 12), gain = i16_at(c + 26);
  if ((bits & C_TILT) && tilt >= -2730 && tilt <= 2730) s.tilt = tilt;
  if ((bits & C_SECTOR) && known_sector(c[9])) s.sector = c[9];
  if ((bits & C_BEARING) && bearing >= -16384 && bearing <= 16384) s.bearing = bearing;
  if ((bits & C_MODE) && known_mode(c[24])) s.mode = c[24];
  if ((bits & C_PROFILE) && c[10] <= 1) s.profile = c[10];
  if ((bits & C_STAB) && c[16] <= 1) s.stab = c[16];
  if ((bits & C_RANGE) && c[25] >= 1 && c[25] <= 128) s.range = c[25];
  if ((bits & C_GAIN) && gain >= -448 && gain <= 192) s.gain = gain;
}

extern "C" void iosim_wxr_sts(const iosim_wxr* w, uint8_t* out) {
  memset(out, 0, IOSIM_WXR_STS_SIZE);
  const iosim_wxr_set& s = w->set;
  out[0] = 1;
  out[4] = out[13] = w->back ? SWEEP_BACK : 0;
  out[5] = s.sector;
  out[6] = s.profile;
  utl_put_le16(out + 8, static_cast<uint16_t>(s.bearing));
  out[12] = s.stab;
  utl_put_le16(out + 16, static_cast<uint16_t>(s.tilt));
  out[20] = s.mode;
  out[21] = s.range;
  utl_put_le16(out + 22, static_cast<uint16_t>(s.gain));
}

extern "C" double iosim_storm_dbz(double cell_lat, double cell_lon, double lat, double lon, double h) {
  if (h > TOP_M || h < 0) return -100.0;
  const double north = (lat - cell_lat) * iosim_rad_merid(cell_lat) / NM_M;
  const double east = (lon - cell_lon) * iosim_rad_prime(cell_lat) * std::cos(cell_lat) / NM_M;
  const double phi = std::atan2(east, north);
  const double shape = 1 + 0.3 * std::sin(2 * phi + 0.5) + 0.15 * std::sin(3 * phi + 1.3);
  double dbz = CORE_DBZ - FALL_DBZ_NM * std::hypot(north, east) / shape;
  if (h > FREEZE_M) dbz -= FALL_DBZ_KM * (h - FREEZE_M) / 1000.0;
  return dbz;
}

extern "C" uint16_t iosim_wxr_count(const iosim_wxr* w) { return w->set.profile == 0 ? H_RADIALS : V_RADIALS; }

extern "C" uint16_t iosim_wxr_radial(const iosim_wxr* w, const iosim_fdm* f, uint16_t i, uint8_t* out) {
  const iosim_wxr_set& s = w->set;
  const int16_t a = angle_of(s.profile, i);
  const double hdg = iosim_fdm_hdg(f);
  const double az = s.profile == 0 ? hdg + a * BAM : hdg + s.bearing * BAM;
  const double el = s.profile == 0 ? s.tilt * BAM : a * BAM;
  const double m = iosim_rad_merid(f->lat), n = iosim_rad_prime(f->lat) * std::cos(f->lat);
  const double bin_m = s.range * 2.5 * NM_M / w->bins;
  uint8_t lvl[IOSIM_WXR_BINS_MAX];
  uint8_t top = 0;
  uint16_t watch = w->bins;
  for (uint16_t k = 0; k < w->bins; ++k) {
    const double r = (k + 0.5) * bin_m;
    if (s.mode == IOSIM_WXR_TEST) {
      lvl[k] = static_cast<uint8_t>(1 + 4 * k / w->bins);   // the test pattern's four bands
    } else {
      const double h = f->alt + r * std::sin(el) + r * r / (2 * EARTH_EFF_M);
      const double ground = r * std::cos(el);
      const double lat = f->lat + ground * std::cos(az) / m, lon = f->lon + ground * std::sin(az) / n;
      lvl[k] = level_of(iosim_storm_dbz(w->cell_lat, w->cell_lon, lat, lon, h) + s.gain / 16.0);
    }
    if (lvl[k] > top) top = lvl[k];
    if (lvl[k] >= LEVEL_HEAVY) watch = static_cast<uint16_t>(k + 1 < w->bins ? k + 1 : w->bins);
  }
  memset(out, 0, IOSIM_WXR_HDR);
  out[0] = ENC_RLE;
  out[1] = top;
  utl_put_le16(out + 2, w->bins);
  utl_put_le16(out + 4, watch);
  out[10] = s.range;
  out[11] = s.mode;
  out[12] = w->back ? SWEEP_BACK : 0;
  out[13] = s.profile;
  utl_put_le16(out + 14, static_cast<uint16_t>(a));
  return static_cast<uint16_t>(IOSIM_WXR_HDR + rle(lvl, w->bins, out + IOSIM_WXR_HDR));
}

extern "C" void iosim_put_wxr(iosim_puts* p, iosim_wxr* w, const iosim_fdm* f, const uint8_t* fail, uint32_t now) {
  if (!w->bins || !iosim_works(fail, IOSIM_FAIL_WXR)) {
    w->sweep_ms = now, w->next = 0;
    return;
  }
  uint8_t b[IOP_PKT_DATA_MAX] = {};
  if (iohub_c_pkt_get(IOSIM_WXR_PKT_CMD, b) == 1) iosim_wxr_cmd(w, b);
  if (now - w->sts_ms >= IOSIM_WXR_STS_MS) {
    w->sts_ms = now;
    uint8_t sts[IOSIM_WXR_STS_SIZE];
    iosim_wxr_sts(w, sts);
    iosim_put_c(p, IOSIM_WXR_PKT_STS, sts);
  }
  if (!paints(w->set.mode)) {
    w->sweep_ms = now, w->next = 0;
    return;
  }
  int32_t lo = 0, hi = 0;
  sector_of(w->set, iosim_wxr_count(w), &lo, &hi);
  const uint32_t span = static_cast<uint32_t>(hi - lo + 1);
  // The sweep moves at one whole sector of 257 radials in IOSIM_WXR_SWEEP_MS.
  uint32_t due = static_cast<uint32_t>(static_cast<uint64_t>(now - w->sweep_ms) * H_RADIALS / IOSIM_WXR_SWEEP_MS);
  if (due > span) due = span;
  uint8_t pkt[IOSIM_WXR_RADIAL_MAX];
  for (; w->next < due; ++w->next, ++w->radials) {
    const uint16_t i = static_cast<uint16_t>(w->back ? hi - w->next : lo + w->next);
    iosim_put_c_var(p, IOSIM_WXR_PKT_RADIAL, pkt, iosim_wxr_radial(w, f, i, pkt));
  }
  if (w->next >= span) {
    w->back = !w->back;
    w->next = 0;
    w->sweep_ms = now;
  }
}
