// The client-library entries of the display manager in their least forms: no I/O process or
// configuration region exists yet, so nothing is mapped, sent or reset; the two checks that
// need only the kernel's services are whole.
#include "cdp_mngr_clnt_stand_ins.h"

#include "fil_usr.h"
#include "sys_ftr_pvg.h"
#include "sys_usr.h"
#include "tsk_pvg.h"

enum : uint32_t { FTR_CHARTS = 61 };

extern "C" bool sys_usr_ftr61_in_mode(void) {
  uint8_t on = 0;
  SYS_enter_krnl();
  SYS_pvg_ftr_get(FTR_CHARTS, &on);
  SYS_exit_krnl();
  uint8_t mode = SYS_get_mode();
  return on && (mode == SYS_NORMAL || mode == SYS_CONFIG || mode == SYS_SIMULATOR || mode == SYS_TEST);
}

// No engine data reaches this display yet: no engine counts as running.
extern "C" bool diag_intf_is_allowed(void) {
  static const char* const PAGES[] = {"/mnt/card0/oem_diag.zip", "/mnt/card1/oem_diag.zip", "/mnt/card0/html/index.htm",
                                      "/mnt/card1/html/index.htm"};
  for (const char* p : PAGES)
    if (fil_usr_exists(p)) return true;
  return false;
}

