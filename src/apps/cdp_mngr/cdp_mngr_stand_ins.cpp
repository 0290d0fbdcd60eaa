// The key and knob input task in its least form: it waits for its events and does nothing.
#include "cdp_mngr_stand_ins.h"

#include "tsk_usr.h"

extern "C" void cdp_io_init(void) {}

extern "C" void cdp_io_main(void) {
  for (;;) {
    uint32_t bits = 0;
    tsk_usr_wait_evnt(&bits);
    if (bits & TSK_EVNT_MSG) {
      uint8_t msg[16];
      uint32_t from = 0;
      while (tsk_usr_get_msg(msg, &from) == 0) {
      }
    }
  }
}
