// The route-memory pieces of the map task: a route's approach navaid frequency and leg skip
// bytes, the per-leg value request of the proximity task, and the user waypoint list by index.
#pragma once
#include <cstdint>

enum : uint32_t {
  MAP_RTE_NO_FREQ = 0xFFFF,
  MAP_RQST_SET_LEG_VAL = 0x8013,
};

extern "C" {
// The kHz frequency of the navaid that the route's loaded approach uses, or 0xFFFF.
void udb_rte_appr_nav_freq(uint8_t route, uint32_t* out);
// The skip byte of the route's point k + 1; false when there is no such leg.
bool udb_rte_leg_skip(uint8_t route, uint8_t leg_k);
// Stores a per-leg value of a route through the user-database task; the request's result.
uint32_t udb_rte_set_leg_val(uint8_t route, uint8_t leg, uint8_t flag, uint16_t value);
uint32_t udb_wpt_by_idx(uint32_t i);
}
