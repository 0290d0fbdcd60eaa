// Power-down: the orderly path (power key, host request), the halt on a fatal error, and the
// power monitor and operating-time counter that run between boots.
#include <cstdio>
#include <thread>

#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "plat_thread.h"
#include "plat_wnd.h"
#include "sim_host.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "utl_rpt.h"

static const char SRC[] = "hwm_pwrdn";

extern "C" {
void hwm_cnsl_on(void) __attribute__((weak));
void hwm_cnsl_clear(void) __attribute__((weak));
void hwm_cnsl_print(const char* text) __attribute__((weak));
int32_t FIL_vfs_sync_all(void) __attribute__((weak));
void hwm_disp_power(uint32_t on) __attribute__((weak));
void hwm_disp_release(void) __attribute__((weak));
void hwm_pwr_mon_pwrdn(void) __attribute__((weak));
void hwm_pwr_mon_run(uint32_t flags) __attribute__((weak));
void hwm_op_time_run(bool first) __attribute__((weak));
// The window that the drawing start-up learnt from the host; 0 until it exists.
uint32_t gdi_host_wnd(void) __attribute__((weak));
}

bool hwm_op_time_first;

// The console, or the host's standard output while there is no console.
static void cnsl_print(const char* text) {
  if (hwm_cnsl_print) {
    hwm_cnsl_print(text);
  } else {
    fputs(text, stderr);
  }
}

extern "C" void HWM_pwrdn_msg(void) {
  if (hwm_cnsl_on) hwm_cnsl_on();
  if (hwm_cnsl_clear) hwm_cnsl_clear();
  cnsl_print("Shutting Down System\n");
}

static void boot_again() {
  if (SIM_boot) SIM_boot();
}

extern "C" void hwm_pwrdn(uint32_t fatal) {
  if (fatal) UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "power-down with an error");
  if (!SIM_proc_rqst) return;   // no host program: nothing to power down to
  if (hwm_pwr_mon_pwrdn) hwm_pwr_mon_pwrdn();   // an orderly power-down is not a failed test
  sim_host_rqst(SIM_RQST_PWRDN);
  if (FIL_vfs_sync_all) FIL_vfs_sync_all();
  if (hwm_disp_power) hwm_disp_power(0);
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
  if (hwm_disp_release) hwm_disp_release();
  // The host releases its drawing device and clears the screen.
  uint32_t wnd = gdi_host_wnd ? gdi_host_wnd() : 0;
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
  if (hwm_cnsl_on) hwm_cnsl_on();
  if (hwm_cnsl_clear) hwm_cnsl_clear();
  cnsl_print(text ? text : "");
  if (!SIM_proc_rqst) {
    // A kernel run without the host program has nothing to power down to.
    if (s) TSK_win_enbl_int();
    return;
  }
  hwm_pwrdn(0);
}

// The power monitor and the operating-time counter need the analog inputs, the registry and
// the alert database; they run once those are part of the kernel.
extern "C" void hwm_pwr_mon_step(uint32_t flags) {
  if (hwm_pwr_mon_run) hwm_pwr_mon_run(flags);
}

extern "C" void hwm_op_time_step(void) {
  bool first = hwm_op_time_first;
  hwm_op_time_first = false;
  if (hwm_op_time_run) hwm_op_time_run(first);
}
