// The user database's route store as the clients read it (102 route slots in the region, a slot
// valid while its first byte is its number) and the route requests with reply to the
// user-database task (task 20).
#include <cstring>

#include "nav_intf_rqst.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {
const char SRC[] = "udb_intf_rte";
enum : uint32_t { RQST_FAILED = 4, RTE_NONE = 255 };
}  // namespace

extern "C" const uint8_t* udb_intf_rte_mem_get_rte(uint32_t n) {
  if (n >= UDB_RTE_CNT || !udb_intf_is_attached()) return nullptr;
  const uint8_t* r = static_cast<const uint8_t*>(udb_intf_data) + UDB_RTE_OFST + n * UDB_RTE_SIZE;
  return r[0] == n ? r : nullptr;
}

// An absent route, or one that cannot be read under its semaphore, is zeros with first byte 255.
extern "C" void udb_intf_rte_mem_copy(uint32_t n, uint8_t* out) {
  if (!out) return;
  bool held = tsk_usr_reserve_smphr(UDB_RTE_SMPHR, UDB_RTE_SMPHR_MS) == 0;
  const uint8_t* r = held ? udb_intf_rte_mem_get_rte(n) : nullptr;
  if (r) {
    memcpy(out, r, UDB_RTE_SIZE);
  } else {
    memset(out, 0, UDB_RTE_SIZE);
    out[0] = RTE_NONE;
  }
  if (held) tsk_usr_release_smphr(UDB_RTE_SMPHR);
}

extern "C" uint32_t udb_intf_rte_send_rqst(uint32_t code, uint8_t a, uint8_t b, const char* name, void* reply,
                                           uint32_t reply_size) {
  uint8_t m[UDB_RQST_SIZE] = {};
  utl_put_le16(m, code);
  m[4] = a;
  m[5] = b;
  if (name) memcpy(m + UDB_RQST_NAME_OFST, name, strnlen(name, UDB_RQST_NAME_SIZE));
  return udb_intf_send_rqst_msg(m, reply, reply_size);
}

// The request's code is its first word; the answer is the reply status, 4 for a failed send that
// gave none and for a reply of another size than asked.
extern "C" uint32_t udb_intf_send_rqst_msg(const uint8_t* m, void* reply, uint32_t reply_size) {
  if (!m) return RQST_FAILED;
  uint32_t code = utl_get_le16(m);
  tsk_reply_type rp{reply, reply_size, 0};
  tsk_rqst_type rq{};
  rq.msg = m;
  rq.size = UDB_RQST_SIZE;
  rq.reply = &rp;
  rq.mode = TSK_MODE_RQST;
  rq.timeout = sys_usr_is_booting(UDB_BOOT_MS) ? UDB_RQST_BOOT_MS : code == UDB_RQST_SLOW ? UDB_RQST_SLOW_MS : UDB_RQST_MS;
  uint32_t r = tsk_usr_send_msg_ex(UDB_TSK, &rq);
  if (r != TSK_OK) {
    UTL_rpt_err(SRC, __LINE__, 0, "route request not answered");
    return rp.result ? static_cast<uint32_t>(rp.result) : RQST_FAILED;
  }
  if (rp.result) return static_cast<uint32_t>(rp.result);
  return rp.size == reply_size ? 0u : uint32_t{RQST_FAILED};
}
