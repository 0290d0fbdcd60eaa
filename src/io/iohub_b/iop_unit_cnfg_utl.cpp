// Serial remote links and data-concentrator questions (see iop_unit_cnfg_utl.h).
#include "iop_unit_cnfg_utl.h"

#include <cstring>

#include "iohub_b.h"
#include "reg_pvg.h"
#include "iop_frmt_lists.h"
#include "utl_rpt.h"

namespace {

// Answers questions about serial remote channels and data concentrators, mostly by copying the
// leading bytes of a bus packet or registry item to the caller. For the remotes, the parity of
// channel 0 to 3 picks between two packets or items, so channels 0 and 2 give the same answer. The
// getters write to out only on success, and a packet counts only when its validity is 1.
enum : uint32_t {
  PKT_FYB_ACT = 34,
  PKT_FYB_CRC = 35,
  PKT_TRV_ACT = 38,
  PKT_TRV_CRC = 39,
  PKT_FYB_STATUS = 37,
  TAG_FYB_CNFG = 6201,
  TAG_TRV_CNFG = 6202,
  RMT_REC_SIZE = 44,
  RMT_ITEM_SIZE = 48,
  PKT_TRV_STATUS = 41,
  PKT_QUN_1_STATUS = 218,
  PKT_QUN_2_STATUS = 223,
  LINE_QUN_FRMT = 2205,
  CHNL_NONE = 4,
  LNK_NONE = 8,
  PKT_MAX = 1300,
};

}  // namespace

extern "C" uint32_t iop_232_rmt_chnl_of_lnk(uint32_t lnk) {
  switch (lnk) {
    case 2: return 0;
    case 3: return 1;
    case 4: return 2;
    case 5: return 3;
    default: return CHNL_NONE;
  }
}

// Inverse of iop_232_rmt_chnl_of_lnk: link 4 gives channel 2, and channel 2 gives link 4 again.
// The no-channel value 4 gives the no-link value 8.
extern "C" uint32_t iop_232_rmt_lnk_of_chnl(uint32_t chnl) { return chnl < 4 ? chnl + 2 : LNK_NONE; }

extern "C" bool iop_232_rmt_get_sts(uint32_t chnl, uint8_t* out) {
  if (chnl >= 4) return false;
  uint8_t pkt[PKT_MAX];
  if (iohub_b_hsdb_get_pkt(chnl % 2 == 0 ? PKT_FYB_STATUS : PKT_TRV_STATUS, pkt) != 1) return false;
  for (uint32_t i = 0; i < 16; ++i) out[i] = pkt[i];
  return true;
}

// A channel's packet of the keypad (even channels) or the mode controller (odd) into out.
bool rmt_pkt(uint32_t chnl, uint32_t fyb, uint32_t trv, uint8_t* out, uint32_t size) {
  if (chnl >= 4) return false;
  // The packet call is given no length, so the packet lands in this large buffer first and out
  // needs room for size bytes only.
  uint8_t pkt[PKT_MAX];
  if (iohub_b_hsdb_get_pkt(chnl % 2 == 0 ? fyb : trv, pkt) != 1) return false;
  memcpy(out, pkt, size);
  return true;
}

extern "C" bool iop_232_rmt_get_rprtd(uint32_t chnl, uint8_t* out) {
  return rmt_pkt(chnl, PKT_FYB_ACT, PKT_TRV_ACT, out, RMT_REC_SIZE);
}

extern "C" bool iop_232_rmt_get_rprtd_crc(uint32_t chnl, uint8_t* out) {
  return rmt_pkt(chnl, PKT_FYB_CRC, PKT_TRV_CRC, out, 4);
}

extern "C" uint32_t iop_232_rmt_cnfg_tag(uint32_t chnl) {
  if (chnl >= 4) return 0;
  return chnl % 2 == 0 ? TAG_FYB_CNFG : TAG_TRV_CNFG;
}

extern "C" bool iop_232_rmt_get_stored(uint32_t chnl, uint8_t* out) {
  const uint32_t tag = iop_232_rmt_cnfg_tag(chnl);
  uint8_t item[RMT_ITEM_SIZE];
  // Tag 0 means a channel above 3 and is turned away before the registry is read.
  if (tag == 0 || REG_read(tag, item, sizeof item) != ERR_OK) return false;
  memcpy(out, item, RMT_REC_SIZE);
  return true;
}

extern "C" uint32_t iop_qun_data_unit_item(uint32_t unit) { return unit < 2 ? 25 + unit : IOP_ITEM_NONE; }
// Unit 0 gives 0x1000 and unit 1 gives 0x2000; another unit gives no bit, so a test against a mask
// of present units fails.
extern "C" uint32_t iop_qun_data_unit_bit(uint32_t unit) { return unit < 2 ? 0x1000u << unit : 0; }

extern "C" uint32_t iop_qun_frmt_row(uint32_t frmt) {
  if (frmt < IOP_QUN_RS485_FRMTS) return frmt;
  UTL_rpt_err("iop_qun_frmt_info_tbl", LINE_QUN_FRMT, UTL_RPT_FATAL, "format");
  // Row 0 keeps a caller's table index in range if the report returns.
  return 0;
}

extern "C" bool iop_qun_get_sts(uint32_t unit, uint8_t* out) {
  if (unit > 1) return false;
  uint8_t pkt[PKT_MAX];
  if (iohub_b_hsdb_get_pkt(unit == 0 ? PKT_QUN_1_STATUS : PKT_QUN_2_STATUS, pkt) != 1) return false;
  for (uint32_t i = 0; i < IOP_QUN_STS_SIZE; ++i) out[i] = pkt[i];
  return true;
}
