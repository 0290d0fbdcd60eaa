// Requests to the map task, sent with a reply and a short time-out.
#include "mpm_intf.h"

#include <cstring>

#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  REC_MSG = 22,
  VAL_MSG = 12,
  OFS_A = 4,
  OFS_REC = 6,
  OFS_VAL = 8,
  VAL_REPLY = 2,
};

// Sends the request; true when it went, the status is 0 and the reply has exactly want bytes.
bool ask(const uint8_t* msg, uint32_t size, void* reply, uint32_t want) {
  tsk_reply_type rp = {reply, want, -1};
  tsk_rqst_type rq = {msg, size, &rp, static_cast<int32_t>(MPM_RQST_MS), TSK_MODE_RQST};
  return tsk_usr_send_msg_ex(MPM_TSK, &rq) == 0 && rp.result == 0 && rp.size == want;
}

}  // namespace

extern "C" void mpm_intf_rec_rqst(uint16_t a, uint8_t* rec16) {
  if (!rec16) return;
  uint8_t m[REC_MSG] = {};
  utl_put_le16(m, MPM_RQST_REC);
  utl_put_le16(m + OFS_A, a);
  memcpy(m + OFS_REC, rec16, MPM_REC_SIZE);
  uint8_t reply[MPM_REC_SIZE] = {};
  if (ask(m, sizeof m, reply, sizeof reply)) {
    memcpy(rec16, reply, sizeof reply);
    return;
  }
  utl_put_le32(rec16, 0);
  utl_put_le32(rec16 + 4, 0xFFFFFFFF);
  rec16[8] = 0;
}

extern "C" uint16_t mpm_intf_val_rqst(uint16_t a, uint32_t value) {
  uint8_t m[VAL_MSG] = {};
  utl_put_le16(m, MPM_RQST_VAL);
  utl_put_le16(m + OFS_A, a);
  utl_put_le32(m + OFS_VAL, value);
  uint8_t reply[VAL_REPLY] = {};
  return ask(m, sizeof m, reply, sizeof reply) ? utl_get_le16(reply) : uint16_t{MPM_NO_VAL};
}
