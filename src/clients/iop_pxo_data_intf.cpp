// Numbering of the two integrated avionics units: the configuration manager's unit ids 6 and 7
// and the unit indexes 0 and 1.
#include "iop_pxo_cnfg_intf.h"
#include "utl_rpt.h"

namespace {
const char SRC[] = "iop_pxo_data_intf";
enum : uint32_t { LINE_UNIT_TO_IDX = 413, LINE_IDX_TO_UNIT = 758, FIRST_UNIT = 6, UNITS = 2 };
}  // namespace

extern "C" uint32_t iop_pxo_data_unit_to_idx(uint32_t unit) {
  if (unit >= FIRST_UNIT && unit < FIRST_UNIT + UNITS) return unit - FIRST_UNIT;
  UTL_rpt_err(SRC, LINE_UNIT_TO_IDX, 0, nullptr);
  return IOP_PXO_NO_IDX;
}

extern "C" uint32_t iop_pxo_data_idx_to_unit(uint32_t idx) {
  if (idx < UNITS) return FIRST_UNIT + idx;
  UTL_rpt_err(SRC, LINE_IDX_TO_UNIT, 0, nullptr);
  return IOP_PXO_NO_UNIT;
}
