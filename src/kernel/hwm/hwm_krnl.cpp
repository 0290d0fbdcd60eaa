// The kernel's copy of the hardware-call stubs.
#include "hwm_krnl.h"

#include "tsk_krnl.h"
#include "utl_rpt.h"

extern "C" void hwm_krnl_log_err(const void* rec) {
  krnl_mode km;
  HWM_pvg_log_err(rec);
}
