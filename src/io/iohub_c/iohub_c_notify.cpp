// Notification of other tasks by I/O process C: 11 tells the frequency bar (task 2) that its
// radio data changed.
#include "iohub_c.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {
const char SRC[] = "iohub_c_notify";
enum : uint32_t {
  LINE_BAD = 112,
  WHAT_FREQ_BAR = 11,
  TSK_FREQ_BAR = 2,
  EVNT_FREQ_BAR = 0x200000,
};
}  // namespace

extern "C" void iohub_c_notify(uint32_t what) {
  if (what == WHAT_FREQ_BAR)
    tsk_usr_send_evnt(TSK_FREQ_BAR, EVNT_FREQ_BAR);
  else
    UTL_rpt_err(SRC, LINE_BAD, UTL_RPT_FATAL, nullptr);
}
