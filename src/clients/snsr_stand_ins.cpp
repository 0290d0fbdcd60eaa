// Least forms of the sensor reader, the static pressure of the air data and the engine/airframe
// inputs: no source delivers a value, and the on-ground decision is not made.
#include "iohub_pkt_intf.h"
#include "iohub_cnfg_file_intf.h"
#include "snsr_stand_ins.h"
#include "reg_usr.h"
#include "sys_usr.h"
#include "utl_err.h"

extern "C" bool iop_snsr_get_data(uint32_t, void*) { return false; }

extern "C" bool iop_air_get_stat_prs(float* out) {
  if (out) *out = 0.0f;
  return false;
}

extern "C" bool iop_zok_get_anlg_in(uint32_t, float*) { return false; }

extern "C" uint8_t iop_get_on_grnd(uint8_t*) { return 0; }

extern "C" uint8_t usr_get_side_sel(void) {
  uint8_t v = 0;
  if (REG_read(SYS_get_this_lru() == 2 ? 9007 : 9006, &v, 1) != ERR_OK || v > 2) v = 0;
  return v;
}
