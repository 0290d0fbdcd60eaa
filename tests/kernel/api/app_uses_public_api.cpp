// A task library's view of the kernel: it includes the public headers only, links rtkernel
// only, and reaches the kernel through its exported calls.
#include "fil_pvg.h"
#include "fil_usr.h"
#include "fil_zip.h"
#include "gdi_pvg.h"
#include "hwm_pvg.h"
#include "mem_pvg.h"
#include "reg_pvg.h"
#include "sim_host.h"
#include "sys_alrt_pvg.h"
#include "sys_ftr_pvg.h"
#include "sys_pilot_prof_pvg.h"
#include "sys_pvg.h"
#include "tsk_pvg.h"
#include "utl.h"
#include "utl_crc.h"
#include "utl_rpt.h"

// Every call here resolves against rtkernel; the program is linked, not run.
int main(int argc, char**) {
  if (argc > 100) {
    TSK_pvg_get_id();
    FIL_vfs_close(-1);
    HWM_pvg_key_pressed();
    SYS_pvg_is_booting(0);
    mem_unmap(0, 0);
    gdi_pvg_flush();
    UTL_rpt_err("app", __LINE__, 0, "linked");
  }
  return utl_crc32_calc("123456789", 9, 0xFFFFFFFFu) == 0 ? 1 : 0;
}
