// The maintenance-log client: pages through a log of the log task (task 45) entry by entry, each
// step one request with reply under semaphore 27, the entry's position words carried to the next.
#include <cstring>

#include "nav_intf_rqst.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "mon_log_intf";

enum : uint32_t { POS_A_OFST = 4, POS_B_OFST = 6, LOG_OFST = 8, ENTRY_POS_A = 8, ENTRY_POS_B = 10 };

bool page(uint32_t code, uint8_t log, uint8_t* entry, bool with_pos) {
  if (!entry) return false;
  uint8_t rq[MON_LOG_RQST_SIZE] = {};
  utl_put_le16(rq, code);
  if (with_pos) {
    utl_put_le16(rq + POS_A_OFST, utl_get_le16(entry + ENTRY_POS_A));
    utl_put_le16(rq + POS_B_OFST, utl_get_le16(entry + ENTRY_POS_B));
  }
  rq[LOG_OFST] = log;
  if (tsk_usr_reserve_smphr(MON_LOG_SMPHR, MON_LOG_SMPHR_MS) != 0) return false;
  uint32_t r = mon_log_intf_send_rqst(entry, rq, MON_LOG_ENTRY_SIZE);
  tsk_usr_release_smphr(MON_LOG_SMPHR);
  return r == 0;
}

}  // namespace

extern "C" uint32_t mon_log_intf_send_rqst(void* entry, const void* rqst, uint32_t entry_size) {
  tsk_reply_type rp{entry, entry_size, 0};
  tsk_rqst_type rq{};
  rq.msg = rqst;
  rq.size = MON_LOG_RQST_SIZE;
  rq.reply = &rp;
  rq.timeout = MON_LOG_TIMEOUT_MS;
  rq.mode = TSK_MODE_RQST;
  if (tsk_usr_send_msg_ex(MON_LOG_TSK, &rq) != TSK_OK) {
    UTL_rpt_err(SRC, __LINE__, 0, "log task not answering");
    return MON_LOG_NOT_SENT;
  }
  if (rp.result != 0 && rp.result != 1) {
    UTL_rpt_err(SRC, __LINE__, 0, "log reply status");
    return MON_LOG_BAD_STATUS;
  }
  return static_cast<uint32_t>(rp.result);
}

extern "C" bool mon_log_intf_get_first(uint8_t log, uint8_t* entry) { return page(MON_LOG_FIRST, log, entry, false); }
extern "C" bool mon_log_intf_get_last(uint8_t log, uint8_t* entry) { return page(MON_LOG_LAST, log, entry, false); }
extern "C" bool mon_log_intf_get_next(uint8_t log, uint8_t* entry) { return page(MON_LOG_NEXT, log, entry, true); }
extern "C" bool mon_log_intf_get_prev(uint8_t log, uint8_t* entry) { return page(MON_LOG_PREV, log, entry, true); }
