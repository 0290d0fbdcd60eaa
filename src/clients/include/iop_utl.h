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
// The engine seconds that dt seconds add to the hour meter: with kernel feature 38 set, all of
// them while the engines run (false, and nothing added, while they do not); otherwise dt times
// the engine speed's share (input 30) of the tach timer's range from its minimum speed (item
// 6079) to its 1:1 speed (6080), nothing below the minimum, without the input or with no range.
bool iop_utl_tach_timer_step(float dt, float* add);
// A float of the airframe configuration; 0 when the cache lacks it or it is not finite.
float iop_utl_cnfg_f32(uint32_t tag);
}
