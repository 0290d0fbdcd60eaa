// Notifications of map setting changes: the event of a notification goes to the one display task
// that takes it in the current system mode and on this display; the position-format change goes
// to the map task itself.
#include "mpm_notify.h"

#include "mpm_intf.h"
#include "sys_pvg.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC_MAP[] = "mpm_notify";
const char SRC_GEO[] = "geo_notify";
enum : uint32_t {
  LINE_BAD_NOTIFY = 165,
  LINE_BAD_FLAG = 117,
  PRIMARY_LRUS = 0x23,
  TSK_CNFG_APP = 3,
  TSK_INSET_MAP = 6,
  TSK_MFD = 9,
  TSK_14 = 14,
  TSK_TEST_APP = 15,
};

constexpr uint32_t EVNT_BITS[MPM_NOTIFY_CNT] = {0x400000, 0x200, 0x400, 0x800, 0x1000, 0x2000};

// The display task that takes notification n.
uint32_t notify_task(uint8_t n) {
  const uint8_t mode = SYS_get_mode();
  if (mode == SYS_CONFIG) return TSK_CNFG_APP;
  if (mode == SYS_TEST) return TSK_TEST_APP;
  if ((SYS_get_this_lru() & PRIMARY_LRUS) != 0 || SYS_get_state() == 1) return n == 0 ? TSK_14 : TSK_INSET_MAP;
  return TSK_MFD;
}

}  // namespace

extern "C" void mpm_notify_evnt(uint8_t n) {
  if (n >= MPM_NOTIFY_CNT) {
    UTL_rpt_err(SRC_MAP, LINE_BAD_NOTIFY, UTL_RPT_FATAL, nullptr);
    return;
  }
  tsk_usr_send_evnt(notify_task(n), EVNT_BITS[n]);
}

extern "C" void geo_notify_posn_frmt(uint8_t flag) {
  if (flag != 0) {
    UTL_rpt_err(SRC_GEO, LINE_BAD_FLAG, UTL_RPT_FATAL, nullptr);
    return;
  }
  tsk_usr_send_evnt(MPM_TSK, MPM_POSN_FRMT_EVNT);
}
