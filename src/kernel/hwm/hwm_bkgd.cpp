// Task 23 "hwm_bkgd": the device housekeeping that runs in the background once the registry is
// ready: the temperature and operating-statistics check, the card slots and the operating-time
// counter on its period, and the error log's queue and the memory-error record after every
// event.
#include "hwm_krnl.h"
#include "reg_pvg.h"
#include "tsk_pvg.h"

enum : uint32_t {
  READY_POLL_MS = 10,
  OP_TIME_EVERY = 120,     // periods between operating-time updates
};

extern "C" void hwm_bkgd_main(void) {
  while (reg_state != REG_STATE_READY) TSK_pvg_suspend(READY_POLL_MS);
  uint32_t periods = 0;
  for (;;) {
    uint32_t bits = 0;
    TSK_pvg_wait_evnt(&bits);
    if (bits & TSK_EVNT_PERIODIC) {
      hwm_hlth_step();
      hwm_card_poll();
      if (periods % OP_TIME_EVERY == 0) hwm_op_time_step();
      ++periods;
    }
    hwm_err_log_bkgd_step();
  }
}
