// The user-waypoint readers that the aviation database's decoders and searches ask, in their
// least form until the user-waypoint client is part of this library (udb_wpt_stand_ins.cpp):
// there are no user waypoints.
#pragma once
#include <cstdint>

extern "C" {
// Number of user waypoints and the first one's id (0x3FFFF when none).
void udb_intf_wpt_get_cnt(uint16_t* count, uint32_t* first);
// Identifier (char[7]; "______" when the waypoint does not exist).
void udb_intf_wpt_get_ident(uint32_t id, char* out);
// Position in radians (2 pi twice when missing) and in semicircles (0x80000000 twice).
void udb_intf_wpt_get_posn(uint32_t id, double* out);
void udb_intf_wpt_get_posn_int(uint32_t id, int32_t* out);
// The user waypoint with exactly this identifier, and the first in key order whose identifier
// begins with text; 0x3FFFF when none.
uint32_t udb_intf_wpt_find(const char* ident);
uint32_t udb_intf_wpt_find_prefix(const char* text);
}
