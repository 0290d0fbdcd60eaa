// Holding at a route fix as the navigation task flies it: the entry the 70-degree rule gives
// for the course on which the aircraft arrives (direct, parallel, teardrop), the hold's start
// time, the line through the fix on the inbound course as the path, and the end of a hold that
// ends by itself (after one circuit); a hold to a manual termination waits for the pilot.
#pragma once
#include <cstdint>

enum : uint8_t {
  NAV_HOLD_DIRECT = 1,
  NAV_HOLD_PARALLEL = 2,
  NAV_HOLD_TEARDROP = 3,
};

extern "C" {
// True for the hold leg types 11..13 (HA, HF, HM).
bool nav_hold_is_leg(uint8_t type);
// The entry into a hold with inbound course inbound (true, radians), turning right or left, for
// an arrival at the fix on course arr (true, radians).
uint8_t nav_hold_entry(float arr, float inbound, bool right);
// The fix (radians) and inbound course of leg n when it is a hold: false otherwise.
bool nav_hold_leg(const uint8_t* d, uint8_t n, float* fix, float* inbound);
// The entry into the hold that follows the active leg, for the active leg's final course: false
// when the next leg is no hold.
bool nav_hold_next_entry(const uint8_t* d, uint8_t* entry, float* inbound);
// The hold's start time (240): set when a hold leg became active at now, 0 when none is.
void nav_hold_updt(uint8_t* d, uint32_t now);
// True when the active hold ends by itself and has been flown once round at ground speed gs by
// now, the aircraft at or past the fix on the inbound course (to_go <= 0).
bool nav_hold_done(const uint8_t* d, float to_go, float gs, uint32_t now);
}
