// The leg of a stored route that passes nearest to a waypoint (nav_rte_nearest.cpp).
#pragma once
#include <cstdint>

extern "C" {
// The leg i (from 1) whose track from leg i-1's fix to leg i's fix passes nearest abeam the
// waypoint, and the foot of the projection (radians); *leg 255 and out untouched when none.
void nav_rte_nearest_leg(uint32_t wpt, uint8_t route, uint8_t* leg, double* out);
}
