// The registry's tag messages to other tasks: the 12-byte record {code, tag, size or value} that
// the tag store sends for a cross-filled write or a tag update, and the cross-fill request that a
// task makes itself for one registry item to one I/O process.
#include "reg_pvg.h"
#include "tsk_pvg.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

static const char SRC[] = "reg_xfil_msg";

enum : uint32_t { TAG_MSG_SIZE = 12, XFIL_CODE = 2, XFIL_WAIT_MS = 30, LINE_NOT_ACTIVE = 88 };
enum : uint32_t { TSK_IOP_B = 26, TSK_IOP_C = 27, TSK_IOP_D = 28 };

extern "C" uint32_t reg_send_tag_msg(uint32_t to, uint16_t code, uint32_t tag, uint32_t size, int32_t wait) {
  uint8_t m[TAG_MSG_SIZE] = {};
  utl_put_le16(m, code);
  utl_put_le32(m + 4, tag);
  utl_put_le16(m + 8, static_cast<uint16_t>(size));
  tsk_rqst_type blk{m, sizeof m, nullptr, wait, TSK_MODE_APPEND};
  return TSK_pvg_send_msg_ex(to, &blk);
}

// The I/O process of the highest flag: D (8), C (4), B (2); 0 for none.
static uint32_t xfil_task_of(uint32_t flags) {
  if (flags & REG_XFIL_IOP_D) return TSK_IOP_D;
  if (flags & REG_XFIL_IOP_C) return TSK_IOP_C;
  if (flags & REG_XFIL_IOP_B) return TSK_IOP_B;
  return 0;
}

extern "C" void iop_xfil_reg_data(uint32_t item, uint32_t value, uint32_t flags) {
  const uint32_t to = xfil_task_of(flags);
  if (!to) return;
  if (reg_send_tag_msg(to, XFIL_CODE, item, value, XFIL_WAIT_MS) != TSK_OK)
    UTL_rpt_err(SRC, LINE_NOT_ACTIVE, 0, "notactive");
}
