// The calibration loader: the load operation of configuration product 18 ("CALIBRATION"), which
// stores the fuel-quantity limits, ranges, coefficients and calibration tables, the fuel-flow
// coefficients and zero clamp, and the position calibrations of the engine/airframe unit.
#pragma once
#include <cstdint>

enum : uint32_t {
  CAL_PROD = 18,
  CAL_VAL_BUF = 75,
  CAL_TBL_PAIRS = 40,
};

extern "C" {
// Loads the file and ends the request in DONE or FAILED; 1 when something was stored.
uint8_t iohub_b_cal_load(uint8_t prod, const char* path);
}
