// Configuration of the two audio panels (unit ids 8 and 9): the stored blocks, and the reported
// ones, which the panel sends one block per query. The client keeps one cache of both blocks per
// task library, a valid flag per block, the block it asks for next (block B first) and a count of
// replies that missed.
#include <cstring>

#include "hwm_usr.h"
#include "iohub_pkt_intf.h"
#include "iohub_cnfg_unit_intf.h"
#include "iop_232_rmt_intf.h"
#include "iop_vld_intf.h"
#include "iop_hux_intf.h"
#include "iop_unit_cnfg_intf.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_hux_cnfg_intf";

enum : uint32_t {
  LINE_SIM_REPLY = 797,
  LINE_CNFG_VAL_UNIT = 301,
  ANS_SIZE = 8,
  ANS_BYTE0 = 58,
  ANS_BYTE1 = 40,
  FIRST_UNIT = 8,
  PANELS = 2,
  BLK_A = 0,
  BLK_B = 1,
  TYPE_A = 26,
  TYPE_B = 12,
  QRY_A = 25,
  QRY_B = 11,
  RPLY_HDR = 12,
  RPLY_LEN_WORD = 34,
  RPLY_BLOCK = 5,
  RPLY_VALID = 37,
  RPLY_MIN_SIZE = 36,
  QRY_SIZE = 4,
  QRY16_HDR = 58,
  QRY16_KIND = 39,
  MISSES_TO_CLEAR = 5,
  HW_REG_SIMULATED = 1,
  STORED_A_OFS = 4,   // block A within the 36-byte record
};

const uint16_t RPLY_PKT[PANELS] = {550, 555};
const uint16_t QRY_PKT[PANELS] = {551, 556};
const uint8_t UNIT_TYPE[PANELS] = {8, 15};

struct hux_cache {
  uint8_t blocks[IOP_HUX_CNFG_FORM];
  bool valid[2];
  bool ask_a;   // false: block B is asked for
  uint32_t misses;
};
hux_cache g_cache = {};

uint32_t asked() { return g_cache.ask_a ? BLK_A : BLK_B; }

// Takes the panel's reply when it carries the block asked for; true when it counted.
bool take_reply(uint32_t panel) {
  uint8_t r[40] = {};
  uint16_t len = 0;
  if (iohub_c_pkt_get_var(RPLY_PKT[panel], r, &len) != 1) return false;
  if (iop_hux_vld_rply(r) != 0 || r[RPLY_VALID] != 1 || len < RPLY_MIN_SIZE) return false;
  if (r[1] != (g_cache.ask_a ? TYPE_A : TYPE_B)) return false;
  memcpy(g_cache.blocks + IOP_HUX_BLOCK * asked(), r + RPLY_BLOCK, IOP_HUX_BLOCK);
  g_cache.valid[asked()] = true;
  g_cache.ask_a = !g_cache.ask_a;
  return true;
}

}  // namespace

// Empties the cache as at the task library's start: both blocks invalid, block B asked for first.
extern "C" void iop_hux_cnfg_reset_cache(void) { g_cache = {}; }

extern "C" void iop_hux_cnfg_get_stored(uint32_t panel, void* out) {
  if (!out) return;
  uint8_t rec[IOP_HUX_CNFG_SIZE] = {};
  if (panel < PANELS) iohub_cnfg_file_read_hux_cnfg(static_cast<uint8_t>(panel), rec);
  uint8_t* o = static_cast<uint8_t*>(out);
  memcpy(o, rec + STORED_A_OFS, IOP_HUX_BLOCK);
  memcpy(o + IOP_HUX_BLOCK, rec + IOP_HUX_CNFG_SIZE1, IOP_HUX_BLOCK);
}

extern "C" bool iop_hux_read_stored_cnfg(uint32_t panel, void* out) {
  if (panel >= PANELS || !out) return false;
  memset(out, 0, IOP_HUX_CNFG_SIZE);
  return iohub_cnfg_file_read_hux_cnfg(static_cast<uint8_t>(panel), out) == ERR_OK;
}

extern "C" bool iop_hux_cnfg_send_qry(uint32_t panel, uint32_t kind) {
  if (panel >= PANELS) return false;
  uint8_t q[QRY_SIZE] = {};
  if (kind == IOP_HUX_QRY_BLOCKS) {
    q[0] = RPLY_HDR;
    q[1] = g_cache.ask_a ? QRY_A : QRY_B;
  } else if (kind == IOP_HUX_QRY_16) {
    q[0] = QRY16_HDR;
    q[1] = QRY16_KIND;
  } else {
    return false;
  }
  iohub_c_pkt_send(QRY_PKT[panel], q, 1, QRY_SIZE, 1);
  iohub_c_pkt_rqst(QRY_PKT[panel], IOP_TX_ALL_UNITS);
  return true;
}

extern "C" void iop_hux_cnfg_sim_reply(uint32_t panel, const void* cnfg) {
  if (hwm_usr_read_reg(HW_REG_SIMULATED) != 1 || panel >= PANELS || !cnfg) {
    UTL_rpt_err(SRC, LINE_SIM_REPLY, UTL_RPT_FATAL, nullptr);
    return;
  }
  if (!iohub_cnfg_is_unit_type_cnctd(UNIT_TYPE[panel])) return;
  uint8_t r[IOP_HUX_RPLY_SIZE] = {};
  r[0] = RPLY_HDR;
  r[1] = g_cache.ask_a ? TYPE_A : TYPE_B;
  r[2] = RPLY_LEN_WORD;
  r[4] = IOP_HUX_BLOCK;
  memcpy(r + RPLY_BLOCK, static_cast<const uint8_t*>(cnfg) + IOP_HUX_BLOCK * asked(), IOP_HUX_BLOCK);
  r[RPLY_VALID] = 1;
  iohub_c_pkt_send(RPLY_PKT[panel], r, 1, IOP_HUX_RPLY_SIZE, 1);
}

extern "C" bool iop_hux_cnfg_hndlr(uint32_t unit, uint8_t src, uint8_t, const uint8_t*, void* out, uint32_t size) {
  if (unit < FIRST_UNIT || unit >= FIRST_UNIT + PANELS) return false;
  const uint32_t panel = unit - FIRST_UNIT;
  // The output must hold both blocks: a smaller one is refused, never written past.
  if (!out || size < IOP_HUX_CNFG_FORM) {
    UTL_rpt_err(SRC, __LINE__, 0, nullptr);
    return false;
  }
  if (src == IOHUB_CNFG_SRC_STORED) {
    iop_hux_cnfg_get_stored(panel, out);
    return true;
  }
  if (take_reply(panel)) {
    g_cache.misses = 0;
  } else if (++g_cache.misses >= MISSES_TO_CLEAR) {
    g_cache.valid[asked()] = false;
    g_cache.misses = 0;
  }
  if (hwm_usr_read_reg(HW_REG_SIMULATED) == 1) {
    uint8_t stored[IOP_HUX_CNFG_FORM];
    iop_hux_cnfg_get_stored(panel, stored);
    iop_hux_cnfg_sim_reply(panel, stored);
  }
  iop_hux_cnfg_send_qry(panel, IOP_HUX_QRY_BLOCKS);
  memcpy(out, g_cache.blocks, IOP_HUX_CNFG_FORM);
  return g_cache.valid[BLK_A] && g_cache.valid[BLK_B];
}

// ---- the configuration answer and the further packet of each panel ----

extern "C" bool iop_hux_get_cnfg_val(uint32_t unit, uint32_t* out) {
  if (unit > 1) {
    UTL_rpt_err(SRC, LINE_CNFG_VAL_UNIT, UTL_RPT_FATAL, nullptr);
    return false;
  }
  uint8_t b[IOP_PKT_DATA_MAX];
  uint16_t len = 0;
  const uint16_t pkt = unit ? IOP_HUX_ANS_PKT1 : IOP_HUX_ANS_PKT0;
  if (!out || iohub_c_pkt_get_var(pkt, b, &len) != 1) return false;
  if (len != ANS_SIZE || b[0] != ANS_BYTE0 || b[1] != ANS_BYTE1) return false;
  memcpy(out, b + 4, 4);
  return true;
}

extern "C" uint32_t iop_hux_pkt(uint32_t unit) { return unit ? IOP_HUX_PKT1 : IOP_HUX_PKT0; }
