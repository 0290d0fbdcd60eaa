// Least forms of the packet store of I/O process C and of the stored unit configuration records:
// no store is attached, so nothing is read and sends go straight to the I/O task; the records
// are read from their registry tags.
#include <cstring>

#include "reg_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_err.h"
#include "valid_stand_ins.h"

enum : uint32_t {
  IOHUB_C_TASK = 27,
  PKT_MSG_SIZE = 1316,
  PKT_DATA_MAX = 1300,
  OP_PKT = 0x8000,
  OP_PKT_RQST = 0x8001,
  PAIR_CODE_END = 8,
  KVR_SIZE = 24,
  KVR_PAIR_OFST = 12,
  PXO_SIZE = 2428,
  QUN_SIZE = 1024,
};

extern "C" uint8_t iohub_c_pkt_get(uint16_t, void*) { return 0; }

extern "C" bool iohub_c_pkt_get_info(uint16_t, iohub_pkt_desc*) { return false; }

extern "C" uint32_t iohub_c_pkt_send(uint16_t id, const void* data, uint8_t var, uint16_t len, uint8_t state) {
  if (len > PKT_DATA_MAX) return 0;
  uint8_t m[PKT_MSG_SIZE] = {};
  utl_put_le16(m, OP_PKT);
  m[5] = state;
  m[6] = var;
  utl_put_le16(m + 8, len);
  utl_put_le16(m + 10, id);
  utl_put_le32(m + 12, tsk_usr_get_timer());
  if (data && len) memcpy(m + 16, data, len);
  return tsk_usr_send_msg(IOHUB_C_TASK, m, 0, 1);
}

extern "C" uint32_t iohub_c_pkt_rqst(uint16_t id, uint32_t mask) {
  uint8_t m[12] = {};
  utl_put_le16(m, OP_PKT_RQST);
  utl_put_le16(m + 4, id);
  utl_put_le32(m + 8, mask);
  return tsk_usr_send_msg(IOHUB_C_TASK, m, 0, 1);
}

extern "C" bool iohub_cnfg_file_get_pair(uint32_t unit, uint32_t entry, void* out) {
  static const uint32_t TAGS[3] = {6096, 6095, 6097};
  if (unit > 2 || entry > 1) return false;
  uint8_t rec[KVR_SIZE] = {};
  REG_read_or_assert(TAGS[unit], rec, sizeof rec);
  const uint8_t* e = rec + KVR_PAIR_OFST + 4 * entry;
  if (out) memcpy(out, e, 4);
  return e[0] < PAIR_CODE_END && e[1] < PAIR_CODE_END;
}

extern "C" int32_t iohub_cnfg_file_read_pxo_cnfg(uint32_t unit, void* buf) {
  if (unit > 1) return ERR_INVAL;
  return REG_read_or_assert(unit == 0 ? 6118 : 6119, buf, PXO_SIZE);
}

extern "C" int32_t iohub_cnfg_file_read_qun_cnfg(uint32_t unit, void* buf) {
  if (unit > 1) return ERR_INVAL;
  return REG_read_or_assert(unit == 0 ? 6280 : 6281, buf, QUN_SIZE);
}
