// Adding one procedure leg to a route while a procedure is loaded: legs to the airport itself
// are left out, a fix leg to the previous leg's waypoint merges into it, course reversals and
// holds get their connecting leg, and the procedure bit marks every leg the procedure owns.
#pragma once
#include <cstdint>

#include "udb_rte.h"

// Adds leg record L (48 bytes) of procedure bit v at p of route r loaded from airport apt. The
// index where the next leg goes; *status becomes 2 when the route is full (and stays so).
uint32_t udb_rte_add_proc_leg(udb_rte_work* w, uint32_t r, uint32_t apt, uint32_t p, const uint8_t* L, uint8_t v,
                              uint32_t* status);
