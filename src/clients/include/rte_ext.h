// Extent of a stored route's path: the box of latitudes and longitudes (semicircles) that a map
// view must show to hold a route, legs with arcs, holds and procedure turns included, and the
// exit fix of a procedure turn (rte_ext.cpp).
#pragma once
#include <cstdint>

// A box in semicircles; RTE_EXT_UNSET in a field means it holds no point yet.
struct rte_ext_box {
  int32_t lat_max;
  int32_t lon_max;
  int32_t lat_min;
  int32_t lon_min;
};
static_assert(sizeof(rte_ext_box) == 16);

enum : int32_t { RTE_EXT_UNSET = 0x7FFFFFFF };

extern "C" {
// Widens the box to hold the point; an RTE_EXT_UNSET coordinate leaves its two fields alone.
void rte_ext_add_pt(int32_t lat, int32_t lon, rte_ext_box* box);
// Widens the box by the path of one 48-byte route leg of the route flown from start (the previous
// fix, semicircle latitude and longitude) to end (the leg's fix); a clear flag changes nothing.
void rte_leg_calc_geom(uint8_t route, const int32_t* start, const int32_t* end, const uint8_t* leg,
                       rte_ext_box* box, uint8_t flag);
// The fix a procedure turn of the route leads to (the CF or final approach fix after it); dflt
// when there is none.
uint32_t rte_get_pt_exit_fix(uint8_t route, uint32_t dflt);
}
