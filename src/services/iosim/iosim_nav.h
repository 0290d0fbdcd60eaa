// The simulated NAV receivers of the two integrated units: each looks up the VOR or localizer of
// the frequency the displays tuned and reports its status record every step (50 ms) while its unit
// works; the glideslope receivers report the deviation from a tuned localizer's glide path.
#pragma once
#include <cstdint>

#include "iosim_fdm.h"
#include "nav_stn_lkup.h"
#include "iosim_pkt.h"

enum : uint8_t {
  IOSIM_FAIL_NAV = 4,   // 4, 5: NAV 1 and NAV 2
  IOSIM_FAIL_GS = 6,    // 6, 7: glideslope 1 and 2
};

enum : uint32_t {
  IOSIM_NAV_LOOK_MS = 1000,   // the station is looked up again this often
  IOSIM_NAV_REC = 20,         // the receiver's status record
  IOSIM_GS_REC = 8,           // the glideslope receiver's record
};

// The station a receiver has.
typedef nav_stn iosim_nav_stn;

struct iosim_nav {
  uint32_t freq[2];       // kHz; 0 until tuned
  iosim_nav_stn stn[2];
  uint32_t look_ms[2];
  bool looked[2];
};

extern "C" {
// The service range of a VOR (m) for an aircraft h metres above it (nav_stn_vor_range).
double iosim_vor_range(double h);
// The radial (rad, 0..2pi) of the aircraft from a station: its true azimuth less the declination.
double iosim_vor_radial(const iosim_nav_stn* s, double lat, double lon, double* dist);
// A localizer's deviation and whether the aircraft is in its coverage (nav_stn_loc_ddm).
double iosim_loc_ddm(const iosim_nav_stn* s, double lat, double lon, bool* in_range);
// A glideslope's deviation (positive above the path, at most 0.4 either way) at altitude alt (m).
double iosim_gs_ddm(const iosim_nav_stn* s, double lat, double lon, double alt);
// The 20-byte status record of a receiver tuned to khz with its station (none: id 0x3FFFF).
void iosim_nav_rec(uint32_t khz, const iosim_nav_stn* s, const iosim_fdm* f, uint8_t out[IOSIM_NAV_REC]);
// Both receivers' records and their glideslope records, the station looked up on a new frequency
// and once a second.
void iosim_put_nav(iosim_puts* p, iosim_nav* n, const iosim_fdm* f, const uint8_t* fail, uint32_t now);
}
