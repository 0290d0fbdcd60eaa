// Sensor getters of the map overlays.
#pragma once
#include <cstdint>

extern "C" {
// The GPS altitude in metres with valid 1; 1e25 with valid 0 when unavailable.
void pvt_get_gps_alt(float* alt, uint8_t* valid);
// GPS altitude above the terrain elevation that the proximity region holds; false when either
// is unavailable.
bool prx_get_hgt_above_ref(float* out);
// The traffic region's block (1228 bytes) when a traffic unit is connected and the block is
// usable; false when nothing was copied.
bool iop_tcas_get_trfc_blk(uint8_t* block);
}
