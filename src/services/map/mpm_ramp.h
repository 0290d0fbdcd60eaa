// The elevation colour ramp of the terrain shading: a 12-row topographic ramp of 68 steps from
// -2000 ft to 30000 ft, the palette index of each step and of every whole metre from -1000 m to
// 31767 m, so that a shaded pixel's colour is one table read.
#pragma once
#include <cstdint>

enum : uint32_t {
  MPM_RAMP_STEPS = 68,
  MPM_RAMP_ELEVS = 32768,
  MPM_RAMP_ELEV_BASE = 1000,   // entry i is the elevation i - 1000 m
};

extern "C" {
extern uint8_t mpm_ramp_step_clr[MPM_RAMP_STEPS];
extern uint8_t mpm_ramp_elev_clr[MPM_RAMP_ELEVS];
// The elevation (ft) of a step; 30000 at 67 and above.
int32_t mpm_ramp_step_elev(int32_t step);
// The step of an elevation (ft); 67 at or above 30000 ft and below -2000 ft.
int32_t mpm_ramp_elev_step(int32_t feet);
// The ramp's colour at an elevation (ft); false and black outside the ramp.
bool mpm_ramp_elev_rgb(int32_t feet, uint8_t* r, uint8_t* g, uint8_t* b);
// Builds both tables from the palette.
void mpm_ramp_build(void);
}
