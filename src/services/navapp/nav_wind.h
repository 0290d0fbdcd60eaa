// The wind as the navigation task publishes it (record at 32812: byte valid, f32 direction the
// wind comes from, f32 speed, u32 time) with the true airspeed the holding geometry reads (380,
// its flag 369).
#pragma once
#include <cstdint>

extern "C" {
// Forgets the filtered wind.
void nav_wind_reset(void);
// The wind from the ground velocity (gs m/s on true track trk) less the air velocity (the true
// airspeed along the true heading), filtered over 10 s; valid with a position fix (fix), an
// airspeed of 30 kt or more and a heading. The caller holds semaphore 40.
void nav_wind_updt(uint8_t* d, bool fix, float gs, float trk, uint32_t now);
}
