// Least forms of the waypoint position and variation readers of the aviation database and the
// waypoint identities, which the geodesy's waypoint operations use and which are not built yet.
#pragma once
#include <cstdint>

extern "C" {
// The waypoint's position (radians, latitude first); 2 pi in both halves when it has none. The
// flag goes to the present-position reader for the present position (0x3FFFD).
void adb_wpt_get_posn(uint8_t flag, uint32_t id, double* out);
// The waypoint's magnetic variation (radians).
float adb_wpt_get_mag_var(uint32_t id);
}
