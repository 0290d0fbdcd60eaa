// The tuned-station record of a NAV receiver (68 bytes): the station of the frequency the
// receiver reports it is tuned to, looked up for the aircraft's present position, as I/O process
// C's VHF navigation packets and the navigation bar's identifiers read it.
#pragma once
#include <cstdint>

enum : uint32_t {
  IOP_VLC_NAV_DATA_SIZE = 68,
  IOP_VLC_NAV_LOC = 1,          // u8: 1 for a localizer
  IOP_VLC_NAV_BRG = 12,         // f32: true bearing from the aircraft to the station, degrees
  IOP_VLC_NAV_DIST = 16,        // f32: distance, m
  IOP_VLC_NAV_ELEV = 20,        // f32: the station's elevation, m
  IOP_VLC_NAV_CRS = 24,         // f32: a localizer's course, degrees true
  IOP_VLC_NAV_DECL = 32,        // f32: the station's declination, degrees east
  IOP_VLC_NAV_GP_ANG = 40,      // f32: a localizer's glide path angle, degrees (0 without one)
  IOP_VLC_NAV_ID = 56,          // u32: the station's waypoint id, 0x3FFFF none
  IOP_VLC_NAV_IDENT = 60,       // the identifier, zero-terminated (7 bytes)
  IOP_VLC_NAV_IDENT_SIZE = 7,
  IOP_VLC_NAV_LOOK_MS = 1000,   // a receiver's station is looked up again this often
};

extern "C" {
// The record of receiver rcvr (2 NAV1, 3 NAV2) into out; true with a station. Without one (no
// valid frequency from the receiver, no position and altitude, no readable aviation database, none
// in range) the record is zero with the id 0x3FFFF.
bool iop_vlc_get_nav_data(uint32_t rcvr, uint8_t* out);
// Forgets the stations looked up, so that the next record looks again.
void iop_vlc_nav_data_reset(void);
}
