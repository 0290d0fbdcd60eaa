// The display units of this system and their identifiers in the unit configuration.
#include "iohub_cdu_unit_intf.h"

#include "sys_usr.h"
#include "utl_rpt.h"

// Translates a display unit's index to its other identifiers through one table, and finds the
// index again from an id or from this unit's own LRU number. A value that fits no row is reported
// and answered with a fallback, which callers have to test for.
static const char SRC[] = "iohub_cdu_unit_intf";
enum : uint32_t {
  LINE_OWN = 807,
  LINE_TO_IOP = 412,
  LINE_TO_ALT = 467,
  LINE_TO_LRU = 522,
  LINE_TO_PORT = 577,
  LINE_FROM_IOP = 632,
  LRU_PFD1 = 1,
  LRU_PFD2 = 2,
  LRU_MFD1 = 4,
  NO_IOP_ID = 30,
};

struct cdu_row {
  uint32_t iop_id, alt_id, lru_ofst, port_id;
};
// A row's position is the unit index, so the order is fixed: index 1 gives iop_id 4, alt_id 73,
// lru_ofst 1 and port_id 12.
static const cdu_row CDU[IOHUB_CDU_CNT] = {{3, 74, 4, 13}, {4, 73, 1, 12}, {5, 75, 2, 14}};

extern "C" int32_t iohub_cdu_unit_get_own(void) {
  switch (SYS_get_this_lru()) {
    case LRU_PFD1:
      return IOHUB_CDU_PFD1;
    case LRU_PFD2:
      return IOHUB_CDU_PFD2;
    case LRU_MFD1:
      return IOHUB_CDU_MFD1;
    default:
      UTL_rpt_err(SRC, LINE_OWN, UTL_RPT_FATAL, nullptr);
      // The count is one past the last index, so the lookups below refuse it if it is passed on.
      return IOHUB_CDU_CNT;
  }
}

static bool unit_ok(int32_t unit, uint32_t line) {
  if (unit >= 0 && unit < IOHUB_CDU_CNT) return true;
  UTL_rpt_err(SRC, line, 0, nullptr);
  return false;
}

extern "C" uint32_t iohub_cdu_unit_to_iop_id(int32_t unit) {
  // No row holds the fallback 30, so turning it back into an index fails as well.
  return unit_ok(unit, LINE_TO_IOP) ? CDU[unit].iop_id : NO_IOP_ID;
}

extern "C" uint32_t iohub_cdu_unit_to_alt_id(int32_t unit) { return unit_ok(unit, LINE_TO_ALT) ? CDU[unit].alt_id : 0; }

extern "C" uint32_t iohub_cdu_unit_to_lru_ofst(int32_t unit) {
  return unit_ok(unit, LINE_TO_LRU) ? CDU[unit].lru_ofst : 0;
}

extern "C" uint32_t iohub_cdu_unit_to_port_id(int32_t unit) {
  return unit_ok(unit, LINE_TO_PORT) ? CDU[unit].port_id : 0;
}

extern "C" int32_t iohub_cdu_unit_from_iop_id(uint32_t id) {
  for (int32_t i = 0; i < IOHUB_CDU_CNT; ++i)
    if (CDU[i].iop_id == id) return i;
  UTL_rpt_err(SRC, LINE_FROM_IOP, 0, nullptr);
  return IOHUB_CDU_CNT;
}
