// Least forms of the helpers and validators that the unit configuration handlers call, until the
// modules that own them are part of this library.
#include "iop_cnfg_stand_ins.h"

#include "iop_pxo_cnfg_intf.h"

// Reads each integrated unit's stored record and looks at bytes 0 and 1 of its 8 connected-unit
// rows (no semaphore: the whole form shares its work record between the tasks).
extern "C" bool iohub_cnfg_is_unit_type_cnctd(uint32_t type) {
  for (uint8_t unit = 0; unit < 2; ++unit) {
    uint8_t rec[IOP_PXO_CNFG_SIZE] = {};
    iohub_cnfg_file_read_pxo_cnfg(unit, rec);
    for (uint32_t row = 0; row < IOP_PXO_UNITS; ++row) {
      const uint8_t* r = rec + IOP_PXO_OFS_UNITS + 4 * row;
      if (r[0] == type || r[1] == type) return true;
    }
  }
  return false;
}

extern "C" uint32_t iop_232_rmt_get_chnl(uint32_t fmt) {
  if (fmt == 20) return 0;
  if (fmt == 21) return 1;
  return 4;
}

extern "C" int32_t iop_hux_vld_rply(const void*) { return 0; }
extern "C" int32_t iohub_dru_vld_cnfg(const void*) { return 0; }
extern "C" int32_t iop_unit17_vld(const void*) { return 0; }
