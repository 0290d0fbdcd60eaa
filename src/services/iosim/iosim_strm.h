// The simulated lightning sensor: one storm cell 30 NM north-west of the aircraft's start, whose
// strikes, one every 2 s within 5 NM of the cell's centre, fill the sensor's ring of 90 records
// "/shr_mem/iop_strm_intf.shr" as the sensor reports them (bearing from the aircraft, ranges of
// the cell and of the strike), in its weather mode.
#pragma once
#include <cstdint>

#include "iosim_fdm.h"
#include "iosim_rgn.h"

enum : uint32_t {
  IOSIM_STRM_MS = 2000,
  IOSIM_STRM_SMPHR = 25,
};

struct iosim_strm {
  iosim_rgn rgn;
  double cell_lat, cell_lon;   // rad
  uint32_t strikes;            // strikes reported so far
  uint32_t struck_ms;          // the kernel's time of the last strike
  uint32_t seed;               // where the next strike falls
};

extern "C" {
// The cell placed 30 NM north-west of (lat, lon), the ring empty; the first strike at now.
void iosim_strm_start(iosim_strm* s, double lat, double lon, uint32_t now);
// Where strike n falls: within 5 NM of the cell's centre (rad).
void iosim_strm_strike_posn(const iosim_strm* s, uint32_t n, double* lat, double* lon);
// Puts a strike into the ring every 2 s, seen from the aircraft's position.
void iosim_put_strm(iosim_strm* s, const iosim_fdm* f, uint32_t now);
}
