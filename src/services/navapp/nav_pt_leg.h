// The procedure turn (course reversal, leg type 15) as the navigation task flies it: the turn's
// points from the procedure-turn geometry at the ground speed, flown as its four segments in
// turn (from the fix outbound, the 45-degree leg, the turn as its arc, back to the inbound
// course), each left over its end; and the pattern for the map (block 1404, entry mode 801).
#pragma once
#include <cstdint>

extern "C" {
// True for the procedure-turn leg type.
bool nav_pt_leg_is(uint8_t type);
// Forgets the segment flown.
void nav_pt_leg_reset(void);
// The segment of the active procedure turn of region d at ground speed gs as the path: false
// when the active leg is no procedure turn.
bool nav_pt_leg_path(const uint8_t* d, float gs);
// The pattern of the procedure turn at or next to the active leg for the map: its four elements
// at 1404 (the fix to P1, P1 to P3, the arc about P4 to P5, P5 to P2) and the entry mode 801 (1
// while it is flown, 0 before and after); nothing when a hold's entry is shown there or there is
// no such turn.
void nav_pt_leg_blk(uint8_t* d, float gs);
enum : uint8_t {
  NAV_PT_STAY = 0,   // the segment goes on
  NAV_PT_NEXT = 1,   // the next segment is the path
  NAV_PT_DONE = 2,   // the last segment's end passed: the leg is done
};
// Where the segment stands after the along-track distance to go (to_go) of its path: its end
// is passed at to_go <= 0.
uint8_t nav_pt_leg_passed(const uint8_t* d, float to_go);
}
