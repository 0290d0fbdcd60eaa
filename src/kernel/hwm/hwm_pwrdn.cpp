// Power-down: the orderly path (power key, host request), the halt on a fatal error, and the
// power monitor and operating-time counter that run between boots.
#include <cstdio>
#include <thread>

#include "fil_pvg.h"
#include "gdi_krnl.h"
#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "plat_thread.h"
#include "plat_wnd.h"
#include "sim_host.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "utl_rpt.h"

static const char SRC[] = "hwm_pwrdn";

bool hwm_op_time_first;


extern "C" void HWM_pwrdn_msg(void) {
  hwm_cnsl_on();
  hwm_cnsl_clear();
  hwm_cnsl_print("Shutting Down System\n");
}

static void boot_again() {
  if (SIM_boot) SIM_boot();
}

extern "C" void hwm_pwrdn(uint32_t fatal) {
  if (fatal) UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "power-down with an error");
  if (!SIM_proc_rqst) return;   // no host program: nothing to power down to
  sim_host_rqst(SIM_RQST_PWRDN);
  FIL_vfs_sync_all();
  uint32_t s = TSK_win_dsbl_int();
  // The power key must be let go before the unit can be switched on again.
  for (;;) {
    uint32_t keys[3] = {0, 0, 0};
    sim_host_rqst(SIM_RQST_READ_KEYS);
    if (SIM_intf && SIM_intf->key_blk) {
      const auto* k = static_cast<const sim_key_blk*>(sim_intf_ptr(SIM_intf->key_blk));
      keys[0] = k->keys[0];
    }
    if (!(keys[0] & 0x80) || !SIM_proc_rqst) break;
    SIM_sleep(10);
  }
  // The host's window handles the power message on its own thread, which may need the lock.
  if (s) TSK_win_enbl_int();
  hwm_disp_release();
  // The host releases its drawing device and clears the screen.
  uint32_t wnd = gdi_host_wnd();
  if (!wnd) wnd = plat_wnd_main();
  if (wnd) plat_wnd_send(wnd, PLAT_WM_POWER, 0, 0);
  mem_release();
  // The host waits for the next press of the power key on a thread of its own: this thread is
  // a task thread of the kernel that the next boot replaces.
  std::thread(boot_again).detach();
  if (plat_thread_self()) plat_thread_exit();
}

extern "C" void hwm_halt_msg(const char* text) {
  uint32_t s = TSK_win_dsbl_int();
  tsk_seize_cpu();
  hwm_cnsl_on();
  hwm_cnsl_clear();
  hwm_cnsl_print(text ? text : "");
  if (!SIM_proc_rqst) {
    // A kernel run without the host program has nothing to power down to.
    if (s) TSK_win_enbl_int();
    return;
  }
  hwm_pwrdn(0);
}

// The power monitor's step (tasks 25 and 23).
extern "C" void hwm_pwr_mon_step(uint32_t) {}

// The operating-time counter's step; the first after a boot starts a new count.
extern "C" void hwm_op_time_step(void) { hwm_op_time_first = false; }
