// The course deviation scale as the navigation task publishes it: the phase of flight
// (approach, terminal, en route) and, with the automatic scale, the transition into the phase's
// full scale that the deviation readers extrapolate.
#pragma once
#include <cstdint>

extern "C" {
// Forgets the phase: the next update starts its transition again.
void nav_scl_reset(void);
// The phase at position p (radians, latitude first) with the path already flown into region d,
// and the scale bytes that follow from it and from the selected scale (byte 23029). The caller
// holds the region's semaphore.
void nav_scl_updt(uint8_t* d, const double* p);
}
