// The end points of a route's legs that end on a condition, computed after a procedure was
// loaded and kept in the legs with a route-leg point as their waypoint.
#pragma once
#include <cstdint>

#include "udb_rte.h"

// Walks the legs of route r from start (radians), each leg starting where the one before ended.
void udb_rte_calc_leg_ends(udb_rte_work* w, uint32_t r, const double* start);
