// The simulated DME receivers: each has the nearest DME station (a VOR-DME, VORTAC, TACAN or DME)
// of its frequency within 200 NM and reports the distance to it ten times a second while it works;
// without one, or failed, it reports the distance invalid (its packet never times out).
#pragma once
#include <cstdint>

#include "iosim_fdm.h"
#include "iosim_nav.h"
#include "iosim_pkt.h"

enum : uint8_t {
  IOSIM_FAIL_DME = 20,   // 20, 21: DME 1 and DME 2
};

struct iosim_dme_stn {
  uint32_t id;           // 0x3FFFF none
  double lat, lon;       // rad
};

struct iosim_dme {
  uint32_t khz[2];       // the frequency; 0 until known
  iosim_dme_stn stn[2];
  uint32_t look_ms[2];
  uint32_t looked_khz[2];
};

extern "C" {
// True for the VOR types that carry a DME: VOR-DME, VORTAC, TACAN, DME, military VORTAC.
bool iosim_dme_has_dme(uint8_t vor_type);
// The distance (m) from the aircraft to the station.
double iosim_dme_dist(const iosim_dme_stn* s, const iosim_fdm* f);
// Both receivers' distance packets. A receiver's frequency follows NAV 1 or NAV 2 when its tuning
// says so (the NAV receivers' frequencies), else the tuning's own frequency.
void iosim_put_dme(iosim_puts* p, iosim_dme* d, const iosim_nav* nav, const iosim_fdm* f, const uint8_t* fail,
                   uint32_t now);
}
