// The common sender of messages to the I/O tasks: each code has its fixed payload length, and
// the message goes one-way to the back of the task's queue.
#include "iohub_pkt_intf.h"

#include "tsk_usr.h"
#include "utl_bytes.h"

enum : uint32_t { CODE_FIRST = 0x8000, SEND_TIMEOUT_MS = 30, HEAD_SIZE = 4 };

// Payload lengths of the codes 0x8000.. in order.
static const uint16_t PAYLOAD_LEN[] = {
    1312, 8, 4, 0, 1, 8, 148, 0, 52, 3, 18, 0, 0, 0, 4, 10,      // 0x8000..0x800F
    4, 1, 0, 1312, 1, 1, 2, 5, 5, 60, 52, 1, 5, 2, 3, 1,         // 0x8010..0x801F
    2, 0, 104, 0, 0, 1, 0, 1, 1, 0, 1, 1, 1, 2, 3, 2,            // 0x8020..0x802F
    8, 0, 28, 20, 1016, 2, 44,                                    // 0x8030..0x8036
};
static_assert(sizeof PAYLOAD_LEN / sizeof PAYLOAD_LEN[0] == 55);

static bool is_io_task(uint32_t t) { return (t >= 26 && t <= 30) || t == 44; }

extern "C" uint32_t iop_send_msg(uint32_t task, const void* msg) {
  if (!is_io_task(task) || !msg) return 0;
  uint32_t code = utl_get_le16(msg);
  if (code < CODE_FIRST || code - CODE_FIRST >= sizeof PAYLOAD_LEN / sizeof PAYLOAD_LEN[0]) return 0;
  tsk_rqst_type rq = {msg, PAYLOAD_LEN[code - CODE_FIRST] + HEAD_SIZE, nullptr, SEND_TIMEOUT_MS, TSK_MODE_APPEND};
  return tsk_usr_send_msg_ex(task, &rq);
}
