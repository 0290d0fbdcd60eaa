// The course deviation scale: the full-scale deflection (nautical miles) and the code of the scale
// in force, from the phase, the selected scale and the transition that the navigation task
// publishes. Every call reads the navigation region while the caller holds semaphore 40.
#pragma once
#include <cstdint>

enum : uint8_t {
  NAV_CDI_2NM = 0,
  NAV_CDI_DFLT = 1,   // no change, 2.0 NM
  NAV_CDI_1NM = 2,
  NAV_CDI_03NM = 3,
  NAV_CDI_APPR = 4,   // computed approach scale
};

extern "C" {
void nav_cdi_get_scl(uint8_t requested, uint8_t* code, float* full_scale);
// The transitions: true once the transition has reached its end value.
bool nav_cdi_scl_enrt(float* out);
bool nav_cdi_scl_term(float* out);
bool nav_cdi_scl_appr(float* out);
// Distance (m) from the present position to the end of the missed-approach leg; 1e25 without one.
float nav_dst_to_map(void);
float nav_cdi_scl_ang(uint8_t* in_range);
}
