// Configuration of the two air data units (unit ids 15 and 16, selections 0 and 1), as each
// reports it in its reply packet of I/O process B (114 / 116); there is no stored copy. The
// conversions between unit id and selection.
#include <cstring>

#include "iohub_pkt_intf.h"
#include "iop_unit_cnfg_intf.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_pyb_cnfg_intf";

enum : uint32_t {
  LINE_UNIT = 249,
  LINE_SEL = 262,
  LINE_SIZE = 601,
  LINE_CODE = 614,
  FIRST_UNIT = 15,
  UNITS = 2,
  CODE_CNFG = 11,
  RPLY_KIND_CNFG = 3,
  RPLY_MAX = 328,
  CNFG_OFS = 4,
  NO_PROD = 30,
};

const uint16_t RPLY_PKT[UNITS] = {114, 116};

}  // namespace

extern "C" uint32_t IOP_cnvt_cnfg_prod_to_pyb_sel(uint32_t product) {
  if (product >= FIRST_UNIT && product < FIRST_UNIT + UNITS) return product - FIRST_UNIT;
  UTL_rpt_err(SRC, LINE_UNIT, 0, nullptr);
  return 0;
}

extern "C" uint32_t IOP_cnvt_pyb_sel_to_cnfg_prod(uint32_t sel) {
  if (sel < UNITS) return FIRST_UNIT + sel;
  UTL_rpt_err(SRC, LINE_SEL, 0, nullptr);
  return NO_PROD;
}

extern "C" bool iop_pyb_cnfg_get_rptd(uint32_t sel, void* out) {
  if (sel >= UNITS || !out) return false;
  uint8_t r[RPLY_MAX];
  uint16_t len = 0;
  if (iohub_b_pkt_get_var(RPLY_PKT[sel], r, &len) != 1) return false;
  if (r[1] != RPLY_KIND_CNFG || len < uint32_t{CNFG_OFS} + IOP_PYB_CNFG_SIZE) return false;
  memcpy(out, r + CNFG_OFS, IOP_PYB_CNFG_SIZE);
  return true;
}

extern "C" bool iop_pyb_cnfg_hndlr(uint32_t unit, uint8_t src, uint8_t code, const uint8_t*, void* out, uint32_t size) {
  const uint32_t sel = IOP_cnvt_cnfg_prod_to_pyb_sel(unit);
  if (code != CODE_CNFG) {
    UTL_rpt_err(SRC, LINE_CODE, 0, nullptr);
    return false;
  }
  if (!out || size < IOP_PYB_CNFG_SIZE) {
    UTL_rpt_err(SRC, LINE_SIZE, 0, nullptr);
    return false;
  }
  if (src != IOHUB_CNFG_SRC_RPTD) return false;
  return iop_pyb_cnfg_get_rptd(sel, out);
}
