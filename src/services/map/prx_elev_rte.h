// The highest terrain along routes for the proximity task: the legs of a stored route and the
// rest of the active flight plan, over the path maximum of prx_elev.
#pragma once
#include <cstdint>

extern "C" {
// The highest terrain of a path in hundreds of feet, raising *io to it (io starts at -10000);
// false when a cell of the grid has no value. Positions are latitude and longitude in radians.
bool prx_elev_on_path_ft100(const double* p, const double* q, int32_t* io);
// The highest terrain of each leg of a stored route, sent to the user database.
void prx_elev_rte_legs(uint8_t route);
// The highest terrain to the end of the active leg and of the active route, into the region.
void prx_elev_active_rte(void);
}
