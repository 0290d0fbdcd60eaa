// The procedure turn (course reversal, leg type 15) as the navigation task flies it: the turn's
// points from the procedure-turn geometry at the ground speed, flown as its four segments in
// turn (from the fix outbound, the 45-degree leg, the turn, back to the inbound course), each
// left over its end.
#pragma once
#include <cstdint>

extern "C" {
// True for the procedure-turn leg type.
bool nav_pt_leg_is(uint8_t type);
// Forgets the segment flown.
void nav_pt_leg_reset(void);
// The segment of the active procedure turn of region d at ground speed gs as the path's ends
// (radians, latitude first): false when the active leg is no procedure turn.
bool nav_pt_leg_seg(const uint8_t* d, float gs, float* from, float* to);
enum : uint8_t {
  NAV_PT_STAY = 0,   // the segment goes on
  NAV_PT_NEXT = 1,   // the next segment is the path
  NAV_PT_DONE = 2,   // the last segment's end passed: the leg is done
};
// Where the segment stands after the along-track distance to go (to_go) of its path: its end
// is passed at to_go <= 0.
uint8_t nav_pt_leg_passed(const uint8_t* d, float to_go);
}
