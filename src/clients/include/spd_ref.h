// Speed references with the pilot's overrides kept in the registry, the overspeed limit from the
// airframe's overspeed alerts, and the gear-down test of the Vy reference.
#pragma once
#include <cstdint>

enum : uint32_t {
  OVRSPD_TAG_CNT = 6350,       // byte: number of thresholds, at most 20
  OVRSPD_TAG_THRSH = 6351,     // 20 f32 thresholds in m/s
  OVRSPD_MAX = 20,
  SPD_REF_TAG_FLAG = 2071,     // + i: byte
  SPD_REF_TAG_USER = 9016,     // + i: f32 set by the pilot
  SPD_REF_TAG_MODIFIED = 9046, // + i: byte, the pilot's value is in use
};

extern "C" {
// Starting from v (knots), each set overspeed alert "_ovrspd_alrt_<i>" whose threshold in knots
// is lower gives the result.
float ovrspd_get_lmt(float v);
// Loads the overspeed count and thresholds; without the thresholds the count is 0.
void ovrspd_load(void);
uint8_t spd_ref_get_flag(uint8_t i);
// The modified flag of reference i; a flag whose user value rounds, in knots, to the configured
// one is cleared (answer 0).
uint8_t spd_ref_chk_override(uint8_t i, float user, float cfg);
// Stores the pilot's value of reference i and clears its modified flag.
void spd_ref_store(uint8_t i, float value);
// At least one of the gear discretes 26, 27, 28 is available, and every available one is set.
bool iop_gear_dscrt_set(void);
// The value of speed reference i with the pilot's override (Vy with the gear-up record when the
// gear is down).
float spd_ref_get(uint8_t i);
}
