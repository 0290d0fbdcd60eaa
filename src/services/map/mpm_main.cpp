// The drawing task "MPM_main" (task 34) and its restart by the request task. The task draws no
// views yet: it takes its start event and its messages and waits. The restart stops it wherever
// it is, holding the view-geometry lock and the map container reader's lock, so that it is never
// stopped inside either.
#include "mpm.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "mpm_main";
enum : uint32_t { LINE_RESTART_FAILED = 385, LINE_NO_GEOM_LOCK = 393, RESTART_AND_START = 1 };

void drop_messages(uint32_t msg_size) {
  uint8_t msg[MPM_MSG_SIZE];
  uint32_t from = 0;
  for (uint32_t i = 0; i < 64 && msg_size <= sizeof msg; ++i) {
    const uint32_t r = tsk_usr_get_msg(msg, &from);
    if (r != TSK_OK && r != TSK_RQST_RCVD) break;
    if (r == TSK_RQST_RCVD) {
      tsk_reply_type none{nullptr, 0, MPM_REFUSED};
      tsk_usr_reply_msg(from, &none);
    }
  }
}

}  // namespace

extern "C" void mpm_main_task(void) {
  for (;;) {
    uint32_t bits = 0;
    tsk_usr_wait_evnt(&bits);
    mpm_main_busy = 1;
    if (bits & MPM_EVNT_MSG) drop_messages(MPM_MSG_SIZE);
    mpm_main_busy = 0;
  }
}

extern "C" void mpm_main_restart(void) {
  if (tsk_usr_reserve_smphr(MPM_SMPHR_GEOM, MPM_RESTART_MS) != 0) {
    UTL_rpt_err(SRC, LINE_NO_GEOM_LOCK, UTL_RPT_FATAL, "view geometry lock");
    return;
  }
  // Without the reader's lock the drawing task may be inside the container reader: it is left
  // running rather than stopped there.
  if (tsk_usr_reserve_smphr(MPM_SMPHR_MDB, MPM_RESTART_MS) != 0) {
    UTL_rpt_err(SRC, LINE_RESTART_FAILED, 0, "map reader lock");
    tsk_usr_release_smphr(MPM_SMPHR_GEOM);
    return;
  }
  if (tsk_usr_restart(MPM_TSK_MAIN, RESTART_AND_START) != 0) UTL_rpt_err(SRC, LINE_RESTART_FAILED, 0, "restart");
  tsk_usr_release_smphr(MPM_SMPHR_MDB);
  tsk_usr_release_smphr(MPM_SMPHR_GEOM);
}

extern "C" void mpm_ctrl_hold_main(void) {
  mpm_ctrl_busy = 1;
  if (mpm_main_busy) mpm_main_restart();
}

extern "C" void mpm_ctrl_done(void) { mpm_ctrl_busy = 0; }
