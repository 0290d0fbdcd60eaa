// Holding at a route fix as the navigation task flies it: the entry the 70-degree rule gives
// for the course on which the aircraft arrives (direct, parallel, teardrop), the racetrack of the
// holding geometry at the ground speed with the wind (turn 1 from the fix, the outbound leg, turn
// 2, the inbound leg to the fix) flown segment by segment after the entry, the pattern published
// for the map (block 1740, the entry at 1404), the hold's start time, and the end of a hold that
// ends by itself (HF after one circuit, HA once at its altitude); a hold to a manual termination
// waits for the pilot.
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
// Forgets the pattern and the segment flown.
void nav_hold_leg_reset(void);
// The pattern of the hold at or next to the active leg at ground speed gs, with the wind: taken
// when that hold is new or its fix was passed, so that it stays put while it is flown. Called
// without semaphore 40 held (the wind's inputs are read under it).
void nav_hold_leg_prep(const uint8_t* d, float gs);
// The active hold's segment as the path, on the ground track trk (true, radians) at its start:
// false when the active leg is no hold with a pattern.
bool nav_hold_leg_path(const uint8_t* d, float trk);
// The segment flown is left at its end (to_go <= 0 of its path): true when the next one is the
// path.
bool nav_hold_leg_passed(const uint8_t* d, float to_go);
// The pattern for the map: the racetrack's four elements at 1740, the entry's at 1404 while it
// is to be flown (807, entry mode 801), the outbound length (1392, 1396) and the distance to the
// fix (164); blocks marked empty (0xFF) without a hold at or next to the active leg.
void nav_hold_leg_blk(uint8_t* d, float to_go);
// True when the active hold ends by itself at the position p (radians): HF and HA without an
// altitude once a circuit at ground speed gs has been flown by now, HA once the altitude alt (m,
// not a number when unknown) reaches its own; each at or past the fix on the inbound course.
bool nav_hold_done(const uint8_t* d, const double* p, float gs, float alt, uint32_t now);
}
