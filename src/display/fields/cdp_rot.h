// Margins of a bitmap copy rotated by whole degrees.
#pragma once
#include <cstdint>

extern "C" {
// size = a (the smaller side); dx grows with the angle's distance from the nearest axis (folded
// at 45 degrees) and the sides' whole ratio b / a; dy = 0.
void cdp_rot_margins(int16_t* size, int16_t a, int16_t b, int16_t* dx, int16_t* dy, int16_t degrees);
}
