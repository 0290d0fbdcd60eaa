// Least forms of the sensor reader, the static pressure of the air data and the engine/airframe
// inputs: no source delivers a value, and the on-ground decision is not made.
#include "valid_stand_ins.h"

extern "C" bool iop_snsr_get_data(uint32_t, void*) { return false; }

extern "C" bool iop_air_get_stat_prs(float* out) {
  if (out) *out = 0.0f;
  return false;
}

extern "C" bool iop_zok_get_anlg_in(uint32_t, float*) { return false; }

extern "C" uint8_t iop_get_on_grnd(uint8_t*) { return 0; }
