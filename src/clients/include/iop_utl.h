// Decisions of the engine pages and the system pages made from discretes, sensors and inputs.
#pragma once
#include <cstdint>

enum : uint32_t {
  IOP_DSCRT_GEAR_GND_L = 117,
  IOP_DSCRT_GEAR_GND_R = 118,
  IOP_DSCRT_GEAR_GND_R2 = 281,
  IOP_DSCRT_GEAR_GND_L2 = 282,
  IOP_ARFRM_TAG_ENG_TYPE = 6012,
};

extern "C" {
// On-ground decision: out 1 on the ground, 0 in the air; the result is 1 when it was decided.
uint8_t iop_get_on_grnd(uint8_t* out);
// Not on the ground, and a tachometer (piston) or N1 (turbine) above its threshold.
bool iop_utl_is_eng_running(void);
bool iop_utl_is_eng_stopped(void);
}
