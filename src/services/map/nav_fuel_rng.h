// The fuel range of the map's range rings: ranges and times to the reserve and to empty from the
// fuel on board, the total fuel flow and the true airspeed.
#pragma once
#include <cstdint>

struct nav_fuel_rng {
  float rng_rsrv;     // metres
  float rng_ttl;      // metres
  uint8_t rsrv_reached;
  float fflow;
  float fuel;
  float time_rsrv;    // seconds
  float endurance;    // seconds
};

extern "C" {
bool nav_fuel_range(nav_fuel_rng* out);
// The same from given readings (flow and speed already known valid or not).
bool nav_fuel_range_of(float fuel, float flow, bool flow_ok, float tas, bool tas_ok, int32_t reserve_s, nav_fuel_rng* out);
}
