// A point against a great-circle segment: whether it lies before, abeam or beyond the segment,
// its cross-track and along-track distances and the position on the line abeam it.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint8_t { NAV_PT_BEFORE = 0, NAV_PT_ABEAM = 1, NAV_PT_BEYOND = 2 };

struct nav_pt_leg_rslt {
  uint8_t kind;      // NAV_PT_*
  float xtk;         // metres, positive right of the segment's direction
  float posn[2];     // the position on the line abeam the point (radians)
  float along;       // metres along the line from point 1 (negative before it)
};
static_assert(offsetof(nav_pt_leg_rslt, xtk) == 4 && offsetof(nav_pt_leg_rslt, posn) == 8 &&
              offsetof(nav_pt_leg_rslt, along) == 16);

extern "C" {
// Positions in radians (latitude, longitude), on the sphere of radius 6378137 m.
void nav_gc_pt_to_leg(const float* p1, const float* p2, const float* pt, nav_pt_leg_rslt* out);
}
