// Sensor getters of the map overlays.
#pragma once
#include <cstdint>

extern "C" {
// The GPS altitude in metres with valid 1; 1e25 with valid 0 when unavailable.
void pvt_get_gps_alt(float* alt, uint8_t* valid);
}
