// The kernel's copy of the hardware-call stubs.
#include "hwm_krnl.h"

#include "hwm_uart_pvg.h"
#include "tsk_krnl.h"
#include "utl_rpt.h"

extern "C" void hwm_krnl_log_err(const void* rec) {
  krnl_mode km;
  HWM_pvg_log_err(rec);
}

// HWM_pvg_put_uart for kernel code sending on a task's behalf.
extern "C" int32_t hwm_krnl_put_uart(uint32_t port, const void* data, int32_t length) {
  krnl_mode km;
  return HWM_pvg_put_uart(port, data, length);
}

// A region's status without its kind.
extern "C" uint16_t hwm_krnl_rgn_status(uint32_t rgn, uint32_t* size) {
  uint8_t kind = 0;
  return HWM_pvg_rgn_status(rgn, size, &kind);
}

extern "C" uint16_t hwm_usr_read_rgn(uint32_t rgn, uint32_t ofst, uint32_t len, void* buf) {
  return HWM_pvg_read_rgn(rgn, ofst, len, buf);
}

extern "C" uint16_t hwm_get_anlg_outp_0(void) { return HWM_pvg_get_anlg_outp(HWM_ANLG_DSPL_BKLT); }
