// The navigation's advisories and alerts: the status advisory that the status line reads (code,
// course, seconds and sub-code at 508, 496, 500 and 492: a turn ahead with its countdown, the
// turn begun, the arrival at the last waypoint) and the system alerts the navigation raises and
// clears: arrival at a waypoint, a steep turn ahead, the OBS course off the leg and a parallel
// track that cannot be flown.
#pragma once
#include <cstdint>

extern "C" {
// Forgets the turns, the alerts raised and the arrivals told.
void nav_alrt_reset(void);
// The active leg advanced into its turn at now (ms): "Turn to" for the next 5 s.
void nav_alrt_turn_begun(uint32_t now);
// The advisory of region d for the path just flown: to_go the along-track distance to go (m; not
// a number without a path), gs the ground speed (m/s), var the east variation that turns true
// courses into the pilot's; and which alerts the cycle wants. The caller holds semaphore 40.
void nav_alrt_sts(uint8_t* d, float to_go, float gs, float var, uint32_t now);
// Raises and clears the alerts that the last advisory asked for; semaphore 40 not held. True
// when the parallel track is to be switched off: it cannot be flown (PTK FAIL), or it has ended
// where the offset legs end.
bool nav_alrt_post(void);
// True once the enabled parallel track has been found feasible (its offsets may be flown).
bool nav_alrt_ptk_ok(void);
}
