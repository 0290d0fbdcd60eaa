// The eight-point compass sector of a direction and its text.
#pragma once
#include <cstdint>

extern "C" {
// The sector of a direction in radians: 0 north, then clockwise to 7 north-west.
uint8_t utl_dir_to_octant(float angle);
// Copies "N", "NE", ... "NW" for sectors 0 to 7 into text (3 bytes of room); nothing otherwise.
void utl_octant_text(uint8_t octant, char* text);
}
