// Direct-to entry: a direct-to a waypoint written into the navigation task's synchronisation
// record, with or without a course (nav_dto.cpp).
#pragma once
#include <cstdint>

extern "C" {
// Direct-to the waypoint id as route leg leg (255 for none); a, b and c go to the record as
// nav_sync_set_dto takes them. 1 when the record was stored, 0 when not.
int32_t nav_dto_wpt(uint32_t id, uint8_t leg, float a, uint8_t b, float c);
// The same with a course (radians, true) to the waypoint.
int32_t nav_dto_wpt_crs(uint32_t id, uint8_t leg, float a, uint8_t b, float c, float course);
}
