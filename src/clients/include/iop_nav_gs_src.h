// The navigation source a display side steers by: 0 GPS, 1 NAV1, 2 NAV2 (the side's selection
// setting), the receiver whose localizer, VOR and glideslope that side shows.
#pragma once
#include <cstdint>

enum : uint8_t { IOP_NAV_SRC_GPS = 0, IOP_NAV_SRC_NAV1 = 1, IOP_NAV_SRC_NAV2 = 2 };

extern "C" {
// Side 0 pilot, 1 copilot: the side's selection, GPS when it is missing or out of range; another
// side gives GPS.
uint8_t iop_nav_gs_src(uint8_t side);
}
