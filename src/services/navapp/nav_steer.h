// Roll steering: the bank the autopilot is to fly to hold the path flown, published with the
// path's values (780 the bank, 788 its rate, 796 their time, 773 1 while it is given).
#pragma once
#include <cstdint>

extern "C" {
// The bank command of region d for the path just flown (to_go not a number without one), the
// true track trk (radians) and ground speed gs (m/s) of the solution taken at stamp (ms).
void nav_steer_updt(uint8_t* d, float to_go, float gs, float trk, uint32_t stamp);
}
