// This display's side and what the I/O processes read of it at start: the registry item of its
// sensor selection and its barometric setting.
#pragma once
#include <cstdint>

extern "C" {
// Sensor selection and barometric setting of a side.
uint8_t iop_utl_get_side(void);
uint32_t iop_sensor_select_get_reg_id(uint8_t side);
float iop_air_get_baro_set(uint8_t side);

}
