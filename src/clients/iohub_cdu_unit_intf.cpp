// The display units of this system: this display's unit, the maps between a display index and
// the configuration manager's unit id and LRU bit, and its link codes. This display is unit 0
// and has no link configured until the stored records decide it.
#include "iohub_cdu_unit_intf.h"

#include "utl_rpt.h"

namespace {

const char SRC[] = "iohub_cdu_unit_intf";

enum : uint32_t {
  LINE_TO_LRU_OFST = 522,
  LINE_FROM_IOP_ID = 632,
  UNITS = 3,
  FIRST_IOP_ID = 3,
};

const uint32_t LRU_OFST[UNITS] = {4, 1, 2};

}  // namespace

extern "C" int32_t iohub_cdu_unit_get_own(void) { return 0; }

extern "C" bool iohub_cnfg_unit_has_lnk(int32_t, uint32_t) { return false; }

extern "C" uint32_t iohub_cdu_unit_from_iop_id(uint32_t unit) {
  if (unit >= FIRST_IOP_ID && unit < FIRST_IOP_ID + UNITS) return unit - FIRST_IOP_ID;
  UTL_rpt_err(SRC, LINE_FROM_IOP_ID, 0, nullptr);
  return UNITS;
}

extern "C" uint32_t iohub_cdu_unit_to_lru_ofst(uint32_t idx) {
  if (idx < UNITS) return LRU_OFST[idx];
  UTL_rpt_err(SRC, LINE_TO_LRU_OFST, 0, nullptr);
  return 0;
}
