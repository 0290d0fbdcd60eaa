// The user-waypoint requests to the database manager (task 20): create, delete, change a record
// with or without its identifier, each a 72-byte message with a reply; and a new record for a
// position with its nearest VOR as the first reference.
#include <cmath>
#include <cstring>

#include "adb_txt.h"
#include "nav_intf_rqst.h"
#include "prx_intf.h"
#include "tsk_usr.h"
#include "udb_intf_wpt.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "udb_intf_wpt";
// Lines of the reports, fixed for the error log.
enum : uint32_t {
  LINE_CREATE = 222,
  LINE_DELETE_SEND = 300,
  LINE_DELETE_RPLY = 312,
  LINE_MODIFY = 391,
  LINE_RENAME = 471,
};
enum : uint32_t {
  OFS_PAYLOAD = 4,
  OFS_REC_AFTER_ID = 8,
  NOT_SENT = 10,                 // the manager's own status for what it would refuse
  VOR_KIND = 3,
};

struct exchange {
  uint32_t send;                 // kernel result of the send
  int32_t status;                // the manager's reply status
  uint32_t size;                 // bytes of the reply
};

exchange send_rqst(const uint8_t* msg, void* reply, uint32_t reply_size) {
  tsk_reply_type rp{reply, reply_size, 0};
  tsk_rqst_type rq{};
  rq.msg = msg;
  rq.size = UDB_WPT_MSG_SIZE;
  rq.reply = &rp;
  rq.timeout = UDB_WPT_RQST_MS;
  rq.mode = TSK_MODE_RQST;
  exchange x{};
  x.send = tsk_usr_send_msg_ex(UDB_TSK, &rq);
  x.status = rp.result;
  x.size = rp.size;
  return x;
}

// The status a failed exchange answers: the reply's, else the send's, else nonzero.
uint32_t failure_of(const exchange& x) {
  if (x.status) return static_cast<uint32_t>(x.status);
  return x.send ? x.send : uint32_t{NOT_SENT};
}

void msg_with_rec(uint8_t* m, uint16_t code, uint32_t id, const udb_wpt_rec* rec) {
  memset(m, 0, UDB_WPT_MSG_SIZE);
  utl_put_le16(m, code);
  utl_put_le32(m + OFS_PAYLOAD, id);
  memcpy(m + OFS_REC_AFTER_ID, rec, sizeof *rec);
}

// "______", six blanks, or no identifier at all (keyed as six blanks).
bool ident_unknown(const char* ident) {
  char t[ADB_IDENT_LEN + 1] = {};
  memcpy(t, ident, ADB_IDENT_LEN);
  if (strcmp(t, "______") == 0) return true;
  for (uint32_t i = 0; i < ADB_IDENT_LEN; ++i)
    if (t[i] != ' ' && t[i] != '\0') return false;
  return true;
}

}  // namespace

extern "C" void udb_intf_wpt_create(const udb_wpt_rec* rec, uint32_t* id, uint32_t* status) {
  uint32_t new_id = UDB_WPT_NONE, st = NOT_SENT;
  if (rec) {
    uint8_t m[UDB_WPT_MSG_SIZE] = {};
    utl_put_le16(m, UDB_WPT_CREATE);
    memcpy(m + OFS_PAYLOAD, rec, sizeof *rec);
    uint8_t rp[4] = {};
    exchange x = send_rqst(m, rp, sizeof rp);
    if (x.send != TSK_OK) {
      UTL_rpt_err(SRC, LINE_CREATE, 0, "user waypoint create not sent");
      st = failure_of(x);
    } else if (x.status) {
      st = static_cast<uint32_t>(x.status);
      // An identifier in use answers the id of the waypoint that has it.
      if (st == UDB_WPT_EXISTS && x.size == sizeof rp) new_id = utl_get_le32(rp);
    } else if (x.size != sizeof rp) {
      st = UDB_WPT_SHORT_RPLY;
    } else {
      new_id = utl_get_le32(rp);
      st = 0;
    }
  }
  if (id) *id = new_id;
  if (status) *status = st;
}

extern "C" uint32_t udb_intf_wpt_delete(uint32_t id) {
  uint8_t m[UDB_WPT_MSG_SIZE] = {};
  utl_put_le16(m, UDB_WPT_DELETE);
  utl_put_le32(m + OFS_PAYLOAD, id);
  exchange x = send_rqst(m, nullptr, 0);
  if (x.send != TSK_OK) {
    UTL_rpt_err(SRC, LINE_DELETE_SEND, 0, "user waypoint delete not sent");
    return failure_of(x);
  }
  if (x.status || x.size) {
    UTL_rpt_err(SRC, LINE_DELETE_RPLY, 0, "user waypoint delete refused");
    return failure_of(x);
  }
  return 0;
}

extern "C" uint32_t udb_intf_wpt_modify(uint32_t id, const udb_wpt_rec* rec) {
  if (!rec || ident_unknown(rec->ident)) return NOT_SENT;
  uint8_t m[UDB_WPT_MSG_SIZE];
  msg_with_rec(m, UDB_WPT_MODIFY, id, rec);
  exchange x = send_rqst(m, nullptr, 0);
  if (x.send != TSK_OK || x.status || x.size) {
    UTL_rpt_err(SRC, LINE_MODIFY, 0, "user waypoint change failed");
    return failure_of(x);
  }
  return 0;
}

extern "C" uint32_t udb_intf_wpt_rename(uint32_t id, const udb_wpt_rec* rec, uint8_t* out) {
  uint8_t answer = UDB_WPT_RENAME_FAILED;
  uint32_t r = NOT_SENT;
  if (rec) {
    uint8_t m[UDB_WPT_MSG_SIZE];
    msg_with_rec(m, UDB_WPT_RENAME, id, rec);
    uint8_t rp = UDB_WPT_RENAME_FAILED;
    exchange x = send_rqst(m, &rp, sizeof rp);
    if (x.send != TSK_OK || x.status || x.size != sizeof rp) {
      UTL_rpt_err(SRC, LINE_RENAME, 0, "user waypoint rename failed");
      r = failure_of(x);
    } else {
      answer = rp;
      r = 0;
    }
  }
  if (out) *out = answer;
  return r;
}

extern "C" void udb_intf_wpt_new_rec(const char* ident, const double* posn, udb_wpt_rec* out) {
  if (!out) return;
  memset(out, 0, sizeof *out);
  out->kind = UDB_WPT_KIND_USR;
  if (ident) memcpy(out->ident, ident, strnlen(ident, ADB_IDENT_LEN));
  out->lat = posn ? posn[0] : 2 * M_PI;
  out->lon = posn ? posn[1] : 2 * M_PI;
  out->ref1 = out->ref2 = UDB_WPT_NONE;
  if (!posn) return;
  const float p[2] = {static_cast<float>(posn[0]), static_cast<float>(posn[1])};
  prx_nrst_list nrst{};
  prx_intf_find_nrst(VOR_KIND, p, UDB_WPT_NRST_VOR_LIMIT_M, 0, &nrst);
  if (nrst.count > 0) out->ref1 = nrst.id[0];
}
