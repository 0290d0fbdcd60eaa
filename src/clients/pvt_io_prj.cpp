// The client side of the position/velocity/time task's integrity services: the receiver-user
// entries and the predicted protection levels of its region, read under semaphore 44, and the
// requests sent to the task.
#include "pvt_io_prj.h"

#include <cstring>

#include "mem_pvg.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "pvt_io_prj";
enum : uint32_t { SMPHR_TIMEOUT_MS = 60000, RQST_TIMEOUT_MS = 200, MODE_AT_BACK = 1 };

void* g_data = nullptr;
const mem_usr_share_desc DESC = {PVT_INTF_PATH, MEM_USR_SHARE_READER, PVT_INTF_SIZE, 0, &g_data};

struct rqst_len {
  uint16_t code;
  uint16_t len;
};
const rqst_len RQST_LENS[] = {{0x8001, 156}, {0x8002, 32}, {0x8003, 56}, {0x8004, 1},
                              {0x8006, 16},  {0x8009, 40}, {0x800A, 60}, {0x800B, 2}};

const uint8_t* region() { return static_cast<const uint8_t*>(g_data); }

// Runs read on the region under semaphore 44; false, with nothing read and nothing released, when
// the region is not there or the semaphore is not had in time.
template <typename F>
bool under_smphr(F read) {
  if (!mem_usr_share_attach(&DESC)) return false;
  if (tsk_usr_reserve_smphr(PVT_INTF_SMPHR, SMPHR_TIMEOUT_MS) != TSK_OK) return false;
  read(region());
  tsk_usr_release_smphr(PVT_INTF_SMPHR);
  return true;
}

bool any_above(const uint8_t* r, uint32_t ofst, float lim) {
  for (uint32_t i = 0; i < PVT_PRDCTN_COUNT; ++i) {
    float v;
    memcpy(&v, r + ofst + 4 * i, sizeof v);
    if (v > lim) return true;
  }
  return false;
}

}  // namespace

extern "C" uint8_t pvt_intf_get_own_rcvr_info(uint8_t* out) {
  const uint32_t me = tsk_usr_get_id();
  uint8_t a = 0, b = 0;
  bool found = false;
  under_smphr([&](const uint8_t* r) {
    for (uint32_t i = 0; i < PVT_RCVR_USERS && !found; ++i) {
      const uint8_t* e = r + PVT_RCVR_USER_OFST + PVT_RCVR_USER_SIZE * i;
      uint32_t id;
      memcpy(&id, e + 4, sizeof id);
      if (id != me) continue;
      a = e[0];
      b = e[1];
      found = true;
    }
  });
  if (!found) return 0;
  if (out) *out = a;
  return b;
}

extern "C" bool pvt_intf_is_prdctn_valid(void) {
  bool valid = false;
  under_smphr([&](const uint8_t* r) { valid = r[PVT_PRDCTN_VLD_OFST] == 1; });
  return valid;
}

extern "C" bool pvt_intf_chk_prdctn_lmts(float h_lim, float v_lim) {
  bool ok = false;
  under_smphr([&](const uint8_t* r) {
    ok = r[PVT_PRDCTN_VLD_OFST] == 1 && !any_above(r, PVT_PRDCTN_HPL_OFST, h_lim) &&
         !any_above(r, PVT_PRDCTN_VPL_OFST, v_lim);
  });
  return ok;
}

extern "C" uint32_t pvt_io_prj_send_rqst(const void* payload, uint16_t code) {
  uint16_t len = 0;
  bool known = false;
  for (const rqst_len& r : RQST_LENS)
    if (r.code == code) {
      len = r.len;
      known = true;
    }
  if (!known) UTL_rpt_err(SRC, __LINE__, 0, nullptr);
  if (!payload) len = 0;

  uint8_t msg[PVT_RQST_HDR + PVT_RQST_PAYLOAD_MAX] = {};
  memcpy(msg, &code, sizeof code);
  memcpy(msg + 4, &code, sizeof code);
  if (len) memcpy(msg + PVT_RQST_HDR, payload, len);

  tsk_rqst_type rq;
  rq.msg = msg;
  rq.size = PVT_RQST_HDR + len;
  rq.reply = nullptr;
  rq.timeout = RQST_TIMEOUT_MS;
  rq.mode = MODE_AT_BACK;
  uint32_t r = tsk_usr_send_msg_ex(PVT_TSK, &rq);
  if (r != TSK_OK) UTL_rpt_err(SRC, __LINE__, 0, nullptr);
  return r;
}

extern "C" uint32_t pvt_io_prj_send_8002(const void* payload) { return pvt_io_prj_send_rqst(payload, 0x8002); }

extern "C" void pvt_io_prj_reset_mapping(void) { __atomic_store_n(&g_data, nullptr, __ATOMIC_RELEASE); }
