// The simulated lightning sensor. The ring's records are written one at a time, each strike in
// the next slot after the newest, under the sensor's semaphore: a record holds the aircraft's
// position and the kernel's time, and one item, the true bearing to the strike with the ranges
// of the cell's centre and of the strike. The strikes fall at points spread over the cell by a
// fixed sequence, so that every run shows the same storm.
#include "iosim_strm.h"

#include <cmath>

#include "iop_ovl_rgn.h"
#include "iop_tcas_intf.h"
#include "nav_geo.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double NM_M = 1852.0;
constexpr double CELL_NM = 30.0, CELL_BRG = 315.0 * PI / 180.0, SPREAD_NM = 5.0;
constexpr char STATUS_OK = 'O', MODE_WEATHER = 'A';

void* g_slot;
void* g_look;
const mem_usr_share_desc OWNER = {IOP_STRM_INTF_PATH, MEM_USR_SHARE_PRODUCER, IOP_STRM_INTF_SIZE, 0, &g_slot};
const mem_usr_share_desc LOOK = {IOP_STRM_INTF_PATH, MEM_USR_SHARE_READER, IOP_STRM_INTF_SIZE, 0, &g_look};

uint32_t bam32(double rad) {
  double turns = std::fmod(rad / (2 * PI), 1.0);
  if (turns < 0) turns += 1.0;
  return static_cast<uint32_t>(static_cast<uint64_t>(std::llround(turns * 4294967296.0)) & 0xFFFFFFFFu);
}

// The range (m) and true azimuth (rad) from the aircraft to a point.
double range_to(const iosim_fdm* f, double lat, double lon, double* az) {
  const float from[2] = {static_cast<float>(f->lat), static_cast<float>(f->lon)};
  const float to[2] = {static_cast<float>(lat), static_cast<float>(lon)};
  float d = 0, a1 = 0, a2 = 0;
  nav_ell_inverse(to, from, &d, &a1, &a2);
  if (az) *az = a1;
  return d;
}

void put_strike(iosim_strm* s, uint8_t* r, const iosim_fdm* f, uint32_t now) {
  double lat = 0, lon = 0, az = 0;
  iosim_strm_strike_posn(s, s->strikes, &lat, &lon);
  const double strike_m = range_to(f, lat, lon, &az);
  const double cell_m = range_to(f, s->cell_lat, s->cell_lon, nullptr);
  const uint32_t k = s->strikes % IOP_STRM_RECS;
  iop_ovl_strm_put_rec(r, k, 1, f->lat, f->lon, now);
  iop_ovl_strm_put_item(r, k, 0, bam32(az), static_cast<uint32_t>(std::lround(cell_m)),
                        static_cast<uint32_t>(std::lround(strike_m)));
  r[IOP_OVL_STRM_NEWEST_AT] = static_cast<uint8_t>(k);
}

}  // namespace

extern "C" void iosim_strm_start(iosim_strm* s, double lat, double lon, uint32_t now) {
  *s = iosim_strm{};
  iosim_rgn_init(&s->rgn, &OWNER, &LOOK, IOSIM_STRM_SMPHR);
  const float p[2] = {static_cast<float>(lat), static_cast<float>(lon)};
  float c[2] = {};
  nav_ell_direct(c, p, static_cast<float>(CELL_NM * NM_M), static_cast<float>(CELL_BRG));
  s->cell_lat = c[0], s->cell_lon = c[1];
  s->struck_ms = now - IOSIM_STRM_MS;
}

extern "C" void iosim_strm_strike_posn(const iosim_strm* s, uint32_t n, double* lat, double* lon) {
  // A point of the disc by the golden angle and the square root of its share: evenly spread.
  const double golden = PI * (3.0 - std::sqrt(5.0));
  const uint32_t k = n % 97;
  const double dist = SPREAD_NM * NM_M * std::sqrt((k + 0.5) / 97.0);
  const float p[2] = {static_cast<float>(s->cell_lat), static_cast<float>(s->cell_lon)};
  float q[2] = {};
  nav_ell_direct(q, p, static_cast<float>(dist), static_cast<float>(std::fmod(golden * k, 2 * PI)));
  *lat = q[0], *lon = q[1];
}

extern "C" void iosim_put_strm(iosim_strm* s, const iosim_fdm* f, uint32_t now) {
  if (now - s->struck_ms < IOSIM_STRM_MS) return;
  uint8_t* r = iosim_rgn_own(&s->rgn);
  if (!r || !iosim_rgn_lock(&s->rgn)) return;   // another's, or tried again at the next step
  utl_put_le32(r + IOP_OVL_STRM_CNFG_AT, iop_ovl_strm_cnfg(STATUS_OK, MODE_WEATHER, false));
  put_strike(s, r, f, now);
  iosim_rgn_unlock(&s->rgn);
  ++s->strikes;
  s->struck_ms = now;
}
