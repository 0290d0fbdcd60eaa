// Feature items of the configuration as the task libraries ask them.
#include "cnfg_mngr_intf.h"

#include "sys_ftr_pvg.h"
#include "tsk_pvg.h"

extern "C" int32_t sys_usr_ftr_get(uint32_t item, uint8_t* out) {
  SYS_enter_krnl();
  int32_t r = SYS_pvg_ftr_get(item, out);
  SYS_exit_krnl();
  return r;
}
