// Configuration of the serial remote units: the remote controller unit (unit id 20) and the
// autopilot mode controller (21), on the serial channel of their format code.
#include <cstring>

#include "iohub_pkt_intf.h"
#include "iohub_cnfg_unit_intf.h"
#include "iop_232_rmt_intf.h"
#include "iop_vld_intf.h"
#include "iop_unit_cnfg_intf.h"
#include "reg_usr.h"
#include "utl_err.h"

namespace {

enum : uint32_t { CHANNELS = 4 };

const uint16_t PKT_OF_CHNL[CHANNELS] = {34, 38, 34, 38};
const uint32_t TAG_OF_CHNL[CHANNELS] = {6201, 6202, 6201, 6202};

}  // namespace

extern "C" bool iop_232_rmt_cnfg_hndlr(uint32_t unit, uint8_t src, uint8_t, const uint8_t*, void* out, uint32_t size) {
  uint32_t ch = iop_232_rmt_get_chnl(unit);
  // The output must hold the 44 bytes: a smaller one is refused, never written past.
  if (ch >= CHANNELS || !out || size < IOP_232_RMT_CNFG_SIZE) return false;
  if (src == IOHUB_CNFG_SRC_STORED) {
    uint8_t rec[IOP_232_RMT_REC_SIZE] = {};
    if (REG_read_or_assert(TAG_OF_CHNL[ch], rec, sizeof rec) != ERR_OK) return false;
    memcpy(out, rec, IOP_232_RMT_CNFG_SIZE);
    return true;
  }
  uint8_t p[IOP_232_RMT_CNFG_SIZE] = {};
  if (iohub_b_pkt_get(PKT_OF_CHNL[ch], p) != 1) return false;
  memcpy(out, p, sizeof p);
  return true;
}
