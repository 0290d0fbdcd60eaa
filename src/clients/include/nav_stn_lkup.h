// The VHF navigation station a NAV receiver has: the nearest VOR of the tuned frequency whose
// service range reaches the aircraft, or on a localizer frequency the nearest localizer of it
// (among the airports' navaids) in whose coverage the aircraft is. The aircraft simulation's
// receivers and the tuned-station record of the displays look their stations up alike.
#pragma once
#include <cstdint>

enum : uint32_t {
  NAV_STN_NONE = 0x3FFFF,     // no station
};

// A station, its positions in radians.
struct nav_stn {
  uint32_t id;            // its waypoint id: the VOR's, or the localizer's (class 8); NAV_STN_NONE none
  double lat, lon;
  float decl;             // rad, east positive
  float elev;             // m
  char ident[7];
  bool loc;               // a localizer
  float crs;              // the localizer's course, rad true
  bool has_gs;            // with its glideslope
  double gs_lat, gs_lon;
  float gp_ang;           // rad
};

extern "C" {
// The service range of a VOR (m) for an aircraft h metres above it: 1.23 sqrt(h in feet) nautical
// miles, at most 130.
double nav_stn_vor_range(double h);
// Distance (m) from the station to the aircraft and the station's azimuth (rad) towards it.
double nav_stn_from(double s_lat, double s_lon, double lat, double lon, double* az);
// A localizer's deviation (difference in depth of modulation, positive with the aircraft left of
// the course, at most 0.4 either way) and whether the aircraft is within 18 NM and 35 degrees of
// its course.
double nav_stn_loc_ddm(const nav_stn* s, double lat, double lon, bool* in_range);
// The station of frequency khz for an aircraft at lat, lon (rad) and alt (m); none (id
// NAV_STN_NONE) when none is in range or no aviation database can be read.
void nav_stn_look_up(uint32_t khz, double lat, double lon, double alt, nav_stn* out);
}
