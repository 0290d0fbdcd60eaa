// Numbering of the two integrated avionics units: the configuration manager's unit ids 6 and 7
// and the unit indexes 0 and 1.
#include "iop_pxo_cnfg_intf.h"
#include "utl_rpt.h"

namespace {
// Bounds-checked lookups between unit ids, indexes and the constants each unit has in a small
// table. Nothing is stored, so calls may come in any order. An input that matches no unit is
// reported and answered with a fixed marker value, which callers must test before using the
// result.
const char SRC[] = "iop_pxo_data_intf";
enum : uint32_t { LINE_UNIT_TO_IDX = 413, LINE_IDX_TO_UNIT = 758, FIRST_UNIT = 6, UNITS = 2 };
}  // namespace

extern "C" uint32_t iop_pxo_data_unit_to_idx(uint32_t unit) {
  // The lower bound is tested first, so the subtraction cannot wrap: 7 gives 1, while 5 and 8 are
  // reported.
  if (unit >= FIRST_UNIT && unit < FIRST_UNIT + UNITS) return unit - FIRST_UNIT;
  UTL_rpt_err(SRC, LINE_UNIT_TO_IDX, 0, nullptr);
  return IOP_PXO_NO_IDX;
}

extern "C" uint32_t iop_pxo_data_idx_to_unit(uint32_t idx) {
  if (idx < UNITS) return FIRST_UNIT + idx;
  UTL_rpt_err(SRC, LINE_IDX_TO_UNIT, 0, nullptr);
  return IOP_PXO_NO_UNIT;
}

namespace {
enum : uint32_t {
  LINE_DATA_CODE = 707,
  LINE_ADDR = 809,
  LINE_CNFG_ID = 860,
  LINE_ADDR_TO_IDX = 910,
  NO_CODE = 82,
};
const uint32_t DATA_CODE[UNITS] = {5, 11};
const uint32_t ADDR[UNITS] = {IOP_PXO_ADDR_0, IOP_PXO_ADDR_1};
const uint32_t CNFG_ID[UNITS] = {0, 6};

uint32_t by_idx(const uint32_t (&tbl)[UNITS], uint32_t idx, uint32_t line, uint32_t none) {
  if (idx < UNITS) return tbl[idx];
  UTL_rpt_err(SRC, line, 0, nullptr);
  return none;
}
}  // namespace

extern "C" uint32_t iop_pxo_data_code(uint32_t idx) { return by_idx(DATA_CODE, idx, LINE_DATA_CODE, NO_CODE); }
// A bad index gives 0 here, not NO_CODE as in the two lookups beside it.
extern "C" uint32_t iop_pxo_data_addr(uint32_t idx) { return by_idx(ADDR, idx, LINE_ADDR, 0); }
extern "C" uint32_t iop_pxo_data_idx_to_cnfg_id(uint32_t idx) { return by_idx(CNFG_ID, idx, LINE_CNFG_ID, NO_CODE); }

extern "C" uint32_t iop_pxo_data_addr_to_idx(uint32_t mask) {
  // The whole mask must equal one entry; sharing a bit with it is not enough.
  for (uint32_t i = 0; i < UNITS; ++i)
    if (ADDR[i] == mask) return i;
  UTL_rpt_err(SRC, LINE_ADDR_TO_IDX, 0, nullptr);
  return IOP_PXO_NO_IDX;
}
