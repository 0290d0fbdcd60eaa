// The simulated ADF receivers: each has the nearest NDB of its tuned frequency within 75 NM and
// reports the bearing to it, relative to the aircraft's heading, ten times a second while it works;
// without a station, or failed, it reports the bearing invalid (its packet never times out).
#pragma once
#include <cstdint>

#include "iosim_fdm.h"
#include "iosim_pkt.h"

enum : uint8_t {
  IOSIM_FAIL_ADF = 18,   // 18, 19: ADF 1 and ADF 2
};

// An NDB a receiver has: its position in radians.
struct iosim_adf_stn {
  uint32_t id;           // 0x3FFFF none
  double lat, lon;
};

struct iosim_adf {
  uint32_t hz[2];        // the tuned frequency; 0 until known
  iosim_adf_stn stn[2];
  uint32_t look_ms[2];
  uint32_t looked_hz[2];
};

extern "C" {
// The bearing (rad, 0..2pi clockwise from the nose) of the station from the aircraft.
double iosim_adf_rel_brg(const iosim_adf_stn* s, const iosim_fdm* f);
// Both receivers' bearing packets, valid while a station is in range; the station is looked up on
// a new frequency and once a second.
void iosim_put_adf(iosim_puts* p, iosim_adf* a, const iosim_fdm* f, const uint8_t* fail, uint32_t now);
}
