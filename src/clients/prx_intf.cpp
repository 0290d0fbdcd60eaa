// Notification to the proximity task that the data it watches changed.
#include "prx_intf.h"

#include "tsk_usr.h"

extern "C" void prx_intf_notify_chg(uint32_t flag) {
  if (flag == 0) tsk_usr_send_evnt(PRX_TSK, PRX_CHG_EVNT);
}
