// Angle conversions of the map task: radians to and from semicircles (2^31 per half turn) and
// radians to degrees 0..360.
#pragma once
#include <cstdint>

extern "C" {
// The angle wrapped to -pi..pi times 683565275.5764301, truncated.
void geo_rad_to_scir(int32_t* out, double radians);
// Both semicircle values in radians (float).
void geo_scir_to_rad_flt(float* out, int32_t lat, int32_t lon);
// The angle wrapped to -pi..pi, made positive, in degrees.
float rad_to_deg360(float radians);
}
