// The scheduler entries that the database manager (task 20) keeps: clear, read, write and count.
#include <cstring>

#include "mdb_intf.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

// Exchanges 72-byte messages with the task that keeps the scheduler entries. msg_of builds each
// message; clear and set go through send_only and learn only whether the send worked, while read
// and count go through ask and wait for a reply. Failures are reported or turned into defaults,
// and no entry is cached here.
const char SRC[] = "udb_intf_schd";

enum : uint32_t {
  LINE_CLR = 169,
  LINE_GET = 231,
  LINE_SET = 314,
  LINE_CNT = 379,
  MSG_SIZE = 72,
  MS = 400,
};
enum : uint16_t { OP_CLR = 0x800B, OP_GET = 0x800C, OP_SET = 0x8015, OP_CNT = 0x8018 };

uint32_t send_only(const uint8_t* m) {
  tsk_rqst_type rq = {m, MSG_SIZE, nullptr, MS, TSK_MODE_APPEND};
  return tsk_usr_send_msg_ex(UDB_SCHD_TSK, &rq);
}

// A request with a reply; the send's result into sent.
bool ask(const uint8_t* m, uint32_t size, void* reply, uint32_t want, uint32_t* sent) {
  // The result starts at -1 so that a reply never filled in cannot pass for success; the size
  // alone would not show it, as it starts equal to want.
  tsk_reply_type rp = {reply, want, -1};
  tsk_rqst_type rq = {m, size, &rp, MS, TSK_MODE_RQST};
  *sent = tsk_usr_send_msg_ex(UDB_SCHD_TSK, &rq);
  return *sent == 0 && rp.result == 0 && rp.size == want;
}

// Reading entry 3 starts 0C 80 00 00 03 00 00 00; a payload follows from byte 8.
void msg_of(uint8_t* m, uint16_t op, uint32_t entry) {
  memset(m, 0, MSG_SIZE);
  utl_put_le16(m, op);
  utl_put_le32(m + 4, entry);
}

void put_defaults(uint8_t* out) {
  memset(out, 0, UDB_SCHD_REC_SIZE);
  utl_put_le32(out, 0x7FFFFFFF);
  utl_put_le32(out + 4, 0x7FFFFFFF);
  out[8] = 0;
  utl_put_le32(out + 32, 0x7FFFFFFF);
  out[36] = 1;
}

}  // namespace

extern "C" void udb_intf_schd_clr(uint32_t entry) {
  uint8_t m[MSG_SIZE];
  msg_of(m, OP_CLR, entry);
  if (send_only(m) != 0) UTL_rpt_err(SRC, LINE_CLR, 0, nullptr);
}

extern "C" bool udb_intf_schd_get(uint32_t entry, uint8_t* out) {
  if (!out) return false;
  uint8_t m[MSG_SIZE];
  msg_of(m, OP_GET, entry);
  uint8_t rec[UDB_SCHD_REC_SIZE];
  uint32_t sent = 0;
  // The reply lands in a local record, so a refused or wrong-sized one never reaches out, which
  // gets the defaults instead.
  if (ask(m, MSG_SIZE, rec, sizeof rec, &sent)) {
    memcpy(out, rec, sizeof rec);
    return true;
  }
  // Only a failed send is reported; a refusal by the manager just returns false.
  if (sent != 0) UTL_rpt_err(SRC, LINE_GET, 0, nullptr);
  put_defaults(out);
  return false;
}

extern "C" void udb_intf_schd_set(uint32_t entry, const uint8_t* rec) {
  if (!rec) return;
  uint8_t m[MSG_SIZE];
  msg_of(m, OP_SET, entry);
  memcpy(m + 8, rec, UDB_SCHD_REC_SIZE);
  if (send_only(m) != 0) UTL_rpt_err(SRC, LINE_SET, 0, nullptr);
}

extern "C" uint32_t udb_intf_schd_get_cnt(void) {
  uint8_t m[MSG_SIZE];
  msg_of(m, OP_CNT, 0);   // a whole request message: the manager refuses shorter ones
  uint8_t rp[4];
  uint32_t sent = 0;
  if (!ask(m, sizeof m, rp, sizeof rp, &sent)) {
    UTL_rpt_err(SRC, LINE_CNT, 0, nullptr);
    // A failure looks the same to the caller as an empty schedule.
    return 0;
  }
  return utl_get_le32(rp);
}
