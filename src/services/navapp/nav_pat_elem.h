// The elements of the patterns the map draws from the navigation region: 84-byte records of a
// line or an arc (kind byte 25: 16 an arc; direction byte 27: 2 right, 1 left; start at 52, end
// at 60, radius at 68, centre at 72; positions two f32 radians, latitude first), in the blocks at
// 1404 (a procedure turn, or a hold's entry) and 1740 (a hold).
#pragma once
#include <cstdint>

enum : uint32_t {
  NAV_PAT_ENTRY_BLK = 1404,
  NAV_PAT_HOLD_BLK = 1740,
  NAV_PAT_ELEM_SIZE = 84,
  NAV_PAT_BLK_SIZE = 4 * NAV_PAT_ELEM_SIZE,
  NAV_PAT_EMPTY = 0xFF,   // a block's first byte, an element's second: none
};

extern "C" {
// A line from `from` to `to` as element e.
void nav_pat_line(uint8_t* e, const float* from, const float* to);
// An arc about centre of radius r (m) from `from` to `to`, turning right or left, as element e.
void nav_pat_arc(uint8_t* e, const float* centre, float r, bool right, const float* from, const float* to);
// Marks the block at d + at empty.
void nav_pat_empty(uint8_t* d, uint32_t at);
}
