// Configuration of the two air data units (unit ids 15 and 16), as each reports it in its reply
// packet of I/O process B (114 / 116); there is no stored copy.
#include <cstring>

#include "iohub_pkt_intf.h"
#include "iop_unit_cnfg_intf.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_pyb_cnfg_intf";

enum : uint32_t {
  LINE_UNIT = 249,
  LINE_SIZE = 601,
  LINE_CODE = 614,
  FIRST_UNIT = 15,
  UNITS = 2,
  CODE_CNFG = 11,
  RPLY_KIND_CNFG = 3,
  RPLY_MAX = 328,
  CNFG_OFS = 4,
};

const uint16_t RPLY_PKT[UNITS] = {114, 116};

}  // namespace

extern "C" bool iop_pyb_cnfg_hndlr(uint32_t unit, uint8_t src, uint8_t code, const uint8_t*, void* out, uint32_t size) {
  uint32_t idx = 0;
  if (unit >= FIRST_UNIT && unit < FIRST_UNIT + UNITS)
    idx = unit - FIRST_UNIT;
  else
    UTL_rpt_err(SRC, LINE_UNIT, 0, nullptr);
  if (code != CODE_CNFG) {
    UTL_rpt_err(SRC, LINE_CODE, 0, nullptr);
    return false;
  }
  if (!out || size < IOP_PYB_CNFG_SIZE) {
    UTL_rpt_err(SRC, LINE_SIZE, 0, nullptr);
    return false;
  }
  if (src != IOHUB_CNFG_SRC_RPTD) return false;
  uint8_t r[RPLY_MAX];
  uint16_t len = 0;
  if (iohub_b_pkt_get_var(RPLY_PKT[idx], r, &len) != 1) return false;
  if (r[1] != RPLY_KIND_CNFG || len < uint32_t{CNFG_OFS} + IOP_PYB_CNFG_SIZE) return false;
  memcpy(out, r + CNFG_OFS, IOP_PYB_CNFG_SIZE);
  return true;
}
