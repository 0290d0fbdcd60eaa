// The end position of a procedure leg that ends where its course meets something other than a
// fix: an intercept of the next leg's course, a DME distance or a radial of a navaid, or an
// altitude or manual termination.
#pragma once
#include <cstdint>

extern "C" {
// The end of leg (48 bytes; prev and next its neighbours, the empty leg where there is none)
// flown from start (radians) into out; true for the leg types it computes (1, 2, 4, 5, 18..22),
// false (out = start) for the others or when the course never meets its termination.
bool nav_leg_end_posn(uint32_t apt, const uint8_t* prev, const uint8_t* leg, const uint8_t* next, const double* start,
                      double* out);
}
