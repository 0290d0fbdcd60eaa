// What a route keeps of a leg's waypoint to find it again after the aviation database changed:
// its 8-byte waypoint reference and a check byte of its database record.
#pragma once
#include <cstdint>

extern "C" {
// The waypoint reference of id into out (bytes 0..6; byte 7 untouched); nothing for an id that
// names no waypoint.
void adb_wpt_make_ref(uint32_t id, uint8_t* out);
// A check value of the waypoint's database record (identifier and position); 0 for user
// waypoints and for ids without a database record.
uint8_t adb_wpt_check_byte(uint32_t id);
}
