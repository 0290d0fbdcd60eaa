// The simulation's I/O task: it marks its process running and empties its queue; the
// simulation requests and the registry notices are taken without an answer, other codes are
// logged and dropped.
#include <cstring>

#include "iosim.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iosim_main";

enum : uint32_t {
  MSG_REG_CHGD = 0x0001,
  MSG_XFIL_ITEM = 0x0002,
  MSG_SIM_RQST = 0x8009,
  MSG_SIM_DATA = 0x8010,
};

uint32_t g_taken;

}  // namespace

extern "C" int32_t iosim_msg(const uint8_t* msg) {
  switch (utl_get_le16(msg)) {
    case MSG_REG_CHGD:
    case MSG_XFIL_ITEM:
    case MSG_SIM_RQST:
    case MSG_SIM_DATA:
      ++g_taken;
      return 0;
    default:
      UTL_rpt_err(SRC, __LINE__, 0, "simulation message refused");
      return -1;
  }
}

extern "C" uint32_t iosim_msg_cnt(void) { return g_taken; }

extern "C" void iosim_main(void) {
  g_taken = 0;
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
  uint8_t m[IOSIM_MSG_SIZE];
  for (;;) {
    uint32_t bits = 0;
    tsk_usr_wait_evnt(&bits);
    if (!(bits & TSK_EVNT_MSG)) continue;
    uint32_t from = 0;
    while (tsk_usr_get_msg(m, &from) == TSK_OK) iosim_msg(m);
  }
}
