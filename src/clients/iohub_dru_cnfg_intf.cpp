// Configuration of the weather radar (unit id 19): reported in I/O process C's packet 292,
// stored under registry tag 6200; and the radar's destination mask.
#include <cstring>

#include "iohub_pkt_intf.h"
#include "iohub_cnfg_unit_intf.h"
#include "iop_232_rmt_intf.h"
#include "iop_vld_intf.h"
#include "iop_unit_cnfg_intf.h"
#include "reg_usr.h"
#include "sys_usr.h"
#include "utl_err.h"

namespace {

// Reads the radar configuration from one of two sources, the packet that the radar reports or the
// registry record; the handler picks the source by its src argument. Both getters write
// IOHUB_DRU_CNFG_SIZE bytes without knowing the room at out, which is why the handler tests the
// size first.
enum : uint32_t {
  PKT_CNFG = 292,
  TAG_CNFG = 6200,
  WORD1_OFS = 2,
  LRU_RADAR = 0x400,
  DEST_MASK = 0x401,
};

}  // namespace

extern "C" bool iohub_dru_cnfg_get_rprtd(uint32_t, void* out) {
  if (!out) return false;
  // A local buffer takes the packet first, so out stays untouched when the fetch or the validity
  // check fails.
  uint8_t p[IOHUB_DRU_CNFG_SIZE] = {};
  if (iohub_c_pkt_get(PKT_CNFG, p) != 1 || iohub_dru_vld_cnfg(p) != 0) return false;
  memcpy(out, p, sizeof p);
  return true;
}

extern "C" bool iohub_dru_cnfg_get_stored(uint32_t, void* out) {
  if (!out) return false;
  return REG_read_or_assert(TAG_CNFG, out, IOHUB_DRU_CNFG_SIZE) == ERR_OK;
}

extern "C" uint16_t iohub_dru_cnfg_get_word1(void) {
  uint8_t rec[IOHUB_DRU_CNFG_SIZE] = {};
  if (!iohub_dru_cnfg_get_stored(0, rec)) return 0;
  // Low byte first: bytes 0x34, 0x12 give 0x1234. A failed read and a stored zero both return 0.
  return static_cast<uint16_t>(rec[WORD1_OFS] | rec[WORD1_OFS + 1] << 8);
}

extern "C" uint32_t iop_get_dru_dest_mask(void) { return (SYS_get_lrus_present() & LRU_RADAR) ? uint32_t{DEST_MASK} : 0u; }

extern "C" bool iohub_dru_cnfg_hndlr(uint32_t unit, uint8_t src, uint8_t, const uint8_t*, void* out, uint32_t size) {
  if (size < IOHUB_DRU_CNFG_SIZE) return false;
  if (src == IOHUB_CNFG_SRC_RPTD) return iohub_dru_cnfg_get_rprtd(unit, out);
  if (src == IOHUB_CNFG_SRC_STORED) return iohub_dru_cnfg_get_stored(unit, out);
  return false;
}
