// Configuration of the data-link receiver (unit id 17): reported in I/O process D's packet 284,
// stored under registry tag 6169.
#include <cstring>

#include "iohub_pkt_intf.h"
#include "iohub_cnfg_unit_intf.h"
#include "iop_232_rmt_intf.h"
#include "iop_vld_intf.h"
#include "iop_unit_cnfg_intf.h"
#include "reg_usr.h"
#include "utl_err.h"

namespace {

// One handler answers for both sources of the configuration, and the caller's buffer size is
// checked against the chosen source before anything is read. Any other source gives false.
enum : uint32_t {
  PKT_CNFG = 284,
  PKT_SIZE = 23,
  CNFG_OFS = 4,
  TAG_CNFG = 6169,
};

}  // namespace

extern "C" bool iop_unit17_cnfg_hndlr(uint32_t, uint8_t src, uint8_t, const uint8_t*, void* out, uint32_t size) {
  if (!out) return false;
  if (src == IOHUB_CNFG_SRC_RPTD) {
    if (size < IOP_UNIT17_RPTD_SIZE) return false;
    uint8_t p[PKT_SIZE] = {};
    // The packet must be both obtained and valid before its bytes from offset 4 are copied, so out
    // is untouched on failure.
    if (iohub_d_pkt_get(PKT_CNFG, p) != 1 || iop_unit17_vld(p) != 0) return false;
    memcpy(out, p + CNFG_OFS, IOP_UNIT17_RPTD_SIZE);
    return true;
  }
  if (src == IOHUB_CNFG_SRC_STORED) {
    if (size < IOP_UNIT17_STORED_SIZE) return false;
    return REG_read_or_assert(TAG_CNFG, out, IOP_UNIT17_STORED_SIZE) == ERR_OK;
  }
  return false;
}
