// Requests to the navigation task (task 35) with their payload lengths, the navigation region's
// semaphores, the crossfill record that hands this display's navigation state and route 0 to the
// other display, and the notice to the tasks concerned after a database change.
#include <cstring>

#include "adb_hdr.h"
#include "nav_intf_rqst.h"
#include "reg_usr.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "nav_intf_rqst";

enum : uint32_t {
  MSG_SIZE = 204,
  RQST_HDR = 4,
  XFILL_CRC_OFST = 4,
  XFILL_LRU_OFST = 8,
  XFILL_MS_OFST = 12,
  XFILL_PN_OFST = 16,
  BLK_STATE = 5,
  EVT_DB_CHANGED = 0x4000,
  EVT_DB_CHANGED_33 = 0x2000,
  EVT_DB_CHANGED_1 = 0x8000,
  TSK_9 = 9,
  TSK_33 = 33,
};

// Payload bytes of the codes 0x8001..0x800A.
const uint8_t PAYLOAD[10] = {0, 1, 0, 8, 1, 0, 4, 1, 0, 0};

uint8_t g_xfill[NAV_XFILL_SIZE];

}  // namespace

extern "C" bool nav_intf_reserve_smphr(void) { return tsk_usr_reserve_smphr(NAV_SMPHR, NAV_SMPHR_MS) == 0; }
extern "C" bool nav_intf_release_smphr(void) { return tsk_usr_release_smphr(NAV_SMPHR) == 0; }
extern "C" bool nav_intf_reserve_smphr2(void) { return tsk_usr_reserve_smphr(NAV_SMPHR2, NAV_SMPHR2_MS) == 0; }
extern "C" bool nav_intf_release_smphr2(void) { return tsk_usr_release_smphr(NAV_SMPHR2) == 0; }

extern "C" uint32_t nav_intf_send_rqst(uint32_t code, const void* payload) {
  if (code < NAV_RQST_FIRST || code > NAV_RQST_LAST || code == NAV_RQST_REFUSED) {
    UTL_rpt_err(SRC, __LINE__, 0, "navigation request code");
    return TSK_INVALID;
  }
  uint8_t m[MSG_SIZE] = {};
  utl_put_le16(m, code);
  uint32_t len = PAYLOAD[code - NAV_RQST_FIRST];
  if (len && payload) memcpy(m + RQST_HDR, payload, len);
  return tsk_usr_send_msg(NAV_TSK, m, NAV_RQST_TIMEOUT_MS, 1);
}

// The record is written only while semaphore 40 is held; the rest goes on without it.
extern "C" void nav_intf_store_xfill(const uint8_t* blk) {
  if (!blk) return;
  if (nav_intf_reserve_smphr()) {
    memset(g_xfill, 0, sizeof g_xfill);
    g_xfill[0] = 1;
    adb_hdr_get_crc(g_xfill + XFILL_CRC_OFST);
    char pn[17];
    adb_hdr_get_pn(pn);
    memcpy(g_xfill + XFILL_PN_OFST, pn, sizeof pn);
    udb_intf_rte_mem_copy(0, g_xfill + NAV_XFILL_RTE_OFST);
    memcpy(g_xfill + NAV_XFILL_BLK_OFST, blk, NAV_XFILL_BLK_SIZE);
    utl_put_le32(g_xfill + XFILL_LRU_OFST, SYS_get_this_lru());
    utl_put_le32(g_xfill + XFILL_MS_OFST, tsk_usr_get_timer());
    REG_write(NAV_XFILL_TAG, g_xfill, sizeof g_xfill);
    nav_intf_release_smphr();
  } else {
    UTL_rpt_err(SRC, __LINE__, 0, "crossfill not written");
  }
  uint8_t flags[4];
  if (blk[BLK_STATE] != 1 && REG_read(NAV_XFILL_FLAG_TAG, flags, sizeof flags) == ERR_OK && (flags[0] & 1)) {
    flags[0] &= ~1u;
    REG_write(NAV_XFILL_FLAG_TAG, flags, sizeof flags);
  }
  nav_intf_send_rqst(NAV_RQST_XFILL, nullptr);
}

extern "C" void cdp_notify_db_change(uint32_t kind) {
  if (kind == 0) {
    uint8_t m[MSG_SIZE] = {};
    tsk_usr_send_msg(PRX_TSK, m, 0, 1);
    tsk_usr_send_msg(NAV_TSK, m, 0, 1);
    tsk_usr_send_evnt(TSK_9, EVT_DB_CHANGED);
    tsk_usr_send_evnt(TSK_33, EVT_DB_CHANGED_33);
  } else if (kind == 1) {
    tsk_usr_send_evnt(TSK_9, EVT_DB_CHANGED_1);
  }
}
