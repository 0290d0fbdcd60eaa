// The simulated data-link weather receiver. The mosaic's cells take the storm's reflectivity at
// 1000 m, as the radar sees it: 15 dBZ and above is rain, a code for every 6 dBZ up to the
// heaviest. Each product is written under the semaphore its readers take.
#include "iosim_dlwx.h"

#include <cmath>
#include <ctime>

#include "iop_wx_rgn.h"
#include "iosim_fdm.h"
#include "iosim_pkt.h"
#include "iosim_wxr.h"
#include "tsk_usr.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double SEMI = 2147483648.0 / PI;   // semicircles a radian
constexpr double MOSAIC_H_M = 1000.0;
constexpr double RAIN_DBZ = 15.0, STEP_DBZ = 6.0;
constexpr uint8_t RAIN_MAX = 7;
constexpr uint8_t TYPE_RAIN = 1;      // rain in the rain colours (south of 52 N)
constexpr uint8_t RANGE_ALL = 28;     // the products' range limit: every range
constexpr uint32_t LOCK_MS = 100;

void* g_slot;
void* g_look;
const mem_usr_share_desc OWNER = {IOP_WYK12_WX_PATH, MEM_USR_SHARE_PRODUCER, IOP_WYK12_WX_SIZE, 0, &g_slot};
const mem_usr_share_desc LOOK = {IOP_WYK12_WX_PATH, MEM_USR_SHARE_READER, IOP_WYK12_WX_SIZE, 0, &g_look};

bool lock(uint32_t n) { return tsk_usr_reserve_smphr(iop_wyk12_get_prod_id(n), LOCK_MS) == 0; }
void unlock(uint32_t n) { tsk_usr_release_smphr(iop_wyk12_get_prod_id(n)); }

int32_t semis(double rad) { return static_cast<int32_t>(std::lround(rad * SEMI)); }

// The mosaic of the storm: header, the rows' runs (block 0) and the row index (block 1).
uint32_t put_mosaic(const iosim_dlwx* w, uint8_t* p, double utc) {
  const time_t t = static_cast<time_t>(utc);
  tm u{};
  gmtime_r(&t, &u);
  const iop_wx_rgn_grid g = {semis(w->cell_lat),
                             semis(w->cell_lon),
                             semis(w->cell_lat),
                             static_cast<uint8_t>(u.tm_mday),
                             static_cast<uint8_t>(u.tm_hour),
                             static_cast<uint8_t>(u.tm_min),
                             TYPE_RAIN,
                             IOSIM_DLWX_CELLS,
                             IOSIM_DLWX_CELLS,
                             IOSIM_DLWX_CELL_M};
  iop_wx_rgn_put_precip_hdr(p, g);
  uint8_t* runs = p + IOP_WX_RGN_PRECIP_HDR;
  uint8_t* q = runs;
  uint32_t row_at[IOSIM_DLWX_CELLS];
  for (uint16_t r = 0; r < IOSIM_DLWX_CELLS; ++r) {
    row_at[r] = static_cast<uint32_t>(q - runs);
    for (uint16_t c = 0; c < IOSIM_DLWX_CELLS;) {
      const uint8_t code = iosim_dlwx_code(w, r, c);
      uint16_t n = 1;
      while (c + n < IOSIM_DLWX_CELLS && iosim_dlwx_code(w, r, static_cast<uint16_t>(c + n)) == code) ++n;
      q = iop_wx_rgn_put_run(q, n, code);
      c = static_cast<uint16_t>(c + n);
    }
  }
  for (uint32_t at : row_at) {
    utl_put_le32(q, at);
    q += 4;
  }
  return static_cast<uint32_t>(q - runs) - 4 * IOSIM_DLWX_CELLS;   // the runs' size
}

void issue(iosim_dlwx* w, uint8_t* d, double utc) {
  if (lock(IOP_WX_RGN_CVRG)) {
    iop_wx_rgn_put_status(d, IOP_WX_RGN_CVRG, 1, 1, RANGE_ALL, 1, 0);
    unlock(IOP_WX_RGN_CVRG);
  }
  if (!lock(IOP_WX_RGN_NEXRAD)) return;   // issued again at the next step
  const int32_t at = iop_wyk12_get_prod_loc(IOP_WX_RGN_NEXRAD, nullptr);
  const uint32_t runs = put_mosaic(w, d + at, utc);
  iop_wx_rgn_put_blk(d, IOP_WX_RGN_NEXRAD, 0, IOP_WX_RGN_PRECIP_HDR);
  iop_wx_rgn_put_blk(d, IOP_WX_RGN_NEXRAD, 1, runs);
  iop_wx_rgn_put_status(d, IOP_WX_RGN_NEXRAD, 1, 1, RANGE_ALL, 1, 1);
  unlock(IOP_WX_RGN_NEXRAD);
  ++w->issues;
  w->issuing = true;
}

// The failed receiver's products: kept, but no longer valid.
void withdraw(iosim_dlwx* w, uint8_t* d) {
  for (uint32_t n : {IOP_WX_RGN_NEXRAD, IOP_WX_RGN_CVRG}) {
    if (!lock(n)) return;   // tried again at the next step
    iop_wx_rgn_set_valid(d, n, 0);
    unlock(n);
  }
  w->issuing = false;
}

}  // namespace

extern "C" void iosim_dlwx_start(iosim_dlwx* w, double cell_lat, double cell_lon, uint32_t now) {
  *w = iosim_dlwx{};
  iosim_rgn_init(&w->rgn, &OWNER, &LOOK, IOSIM_RGN_NO_SMPHR);
  w->cell_lat = cell_lat, w->cell_lon = cell_lon;
  w->issued_ms = now - IOSIM_DLWX_MS;
}

extern "C" uint8_t iosim_dlwx_code(const iosim_dlwx* w, uint16_t r, uint16_t c) {
  const double half = static_cast<double>(IOSIM_DLWX_CELLS) / 2, cell_m = IOSIM_DLWX_CELL_M;
  const double north_m = (half - r - 0.5) * cell_m, east_m = (c + 0.5 - half) * cell_m;
  const double lat = w->cell_lat + north_m / iosim_rad_merid(w->cell_lat);
  const double lon = w->cell_lon + east_m / (iosim_rad_prime(w->cell_lat) * std::cos(w->cell_lat));
  const double dbz = iosim_storm_dbz(w->cell_lat, w->cell_lon, lat, lon, MOSAIC_H_M);
  if (dbz < RAIN_DBZ) return 0;
  const double code = 1 + std::floor((dbz - RAIN_DBZ) / STEP_DBZ);
  return static_cast<uint8_t>(code > RAIN_MAX ? RAIN_MAX : code);
}

extern "C" void iosim_put_dlwx(iosim_dlwx* w, const uint8_t* fail, double utc, uint32_t now) {
  const bool works = iosim_works(fail, IOSIM_FAIL_DLWX);
  if (works && w->issuing && now - w->issued_ms < IOSIM_DLWX_MS) return;
  if (!works && !w->issuing) return;
  uint8_t* d = iosim_rgn_own(&w->rgn);
  if (!d) return;   // another's, or it could not be made
  if (!works) {
    withdraw(w, d);
    return;
  }
  issue(w, d, utc);
  if (w->issuing) w->issued_ms = now;
}
