// Power-down: the orderly path (power key, host request), the halt on a fatal error, and the
// power monitor and operating-time counter that run between boots.
#include <cstdio>
#include <thread>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "gdi_krnl.h"
#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "plat_thread.h"
#include "plat_wnd.h"
#include "reg_pvg.h"
#include "sim_host.h"
#include "sys_alrt_pvg.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "utl_err.h"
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

static void pwrdn_end_test(void);

extern "C" void hwm_pwrdn(uint32_t fatal) {
  if (fatal) UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "power-down with an error");
  pwrdn_end_test();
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
  // No task runs again: what they held open in the zip library is let go.
  fil_zip_release_open();
  mem_release();
  // The host waits for the next press of the power key on a thread of its own: this thread is
  // a task thread of the kernel that the next boot replaces.
  std::thread(boot_again).detach();
  if (plat_thread_self()) plat_thread_exit();
}

extern "C" void HWM_run_ended(void) { fil_zip_release_open(); }

extern "C" void hwm_halt_msg(const char* text) {
  uint32_t s = TSK_win_dsbl_int();
  tsk_seize_cpu();
  hwm_cnsl_on();
  hwm_cnsl_clear();
  hwm_cnsl_print(text ? text : "");
  // The processor stays seized; the power-down stops the timer thread, which must be able to
  // take the interrupt lock to end.
  if (s) TSK_win_enbl_int();
  // A kernel run without the host program has nothing to power down to.
  if (!SIM_proc_rqst) return;
  hwm_pwrdn(0);
}

// ---- the power monitor (task 25) ----

enum : uint32_t {
  TAG_CAP_TEST = 13,               // reg_tag_pwrdn_failed: 255 none, 1 armed, 0 passed
  TAG_CAP_FAILS = 14,              // reg_tag_pwrdn_failed_cnt
  CAP_NONE = 255,
  CAP_ARMED = 1,
  CAP_PASSED = 0,
  HOLD_START_MS = 5000,
  HOLD_MIN_MS = 20,
  GLITCH_MAX = 10,
  SRVC_AFTER_MS = 60000,
  TEST_AFTER_MS = 600000,
  TEST_CHNL = 15,
  TEST_CHNL_MIN = 2000,
  GOOD_LVL = 900,
  GOOD_STEPS = 4,
  DIP_LEAD_MS = 12,
  DIP_CONFIRM_MS = 17,
  HOLD_MARGIN_MS = 5,
  REPOWER_MS = 40,
  ALRT_NEEDS_SRVC = 2044,          // " SERVICE" with this display's name
};

namespace {
struct pwr_mon_state {
  bool armed;
  uint32_t hold_ms;
  bool srvc_alrt;
  uint8_t glitches;
  bool prev_low;
  uint32_t debounce;
  uint32_t dip_start;              // 0: no dip
  int32_t fails;
  uint8_t test;
  bool test_allowed;
  bool items_read;                 // the start's registry items were read
  bool srvc_raised;
};
}  // namespace

static pwr_mon_state g_pm;

static void store_test(uint8_t state) {
  g_pm.test = state;
  REG_write(TAG_CAP_TEST, &state, 1);
}

// The registry items of the last test, read once the registry is ready.
static void pwr_mon_read_items(void) {
  if (g_pm.items_read || reg_state != REG_STATE_READY) return;
  g_pm.items_read = true;
  if (REG_read(TAG_CAP_FAILS, &g_pm.fails, 4) != ERR_OK) g_pm.fails = 0;
  uint8_t test = CAP_NONE;
  if (REG_read(TAG_CAP_TEST, &test, 1) != ERR_OK) test = CAP_NONE;
  g_pm.test = test;
  if (test == CAP_ARMED) {
    // Power was lost while the capacitor held the unit up: the capacitor failed.
    ++g_pm.fails;
    REG_write(TAG_CAP_FAILS, &g_pm.fails, 4);
    if (g_pm.fails >= 0) hwm_log_msg(ERR_HW_FAIL, "%i consecutive backup capacitor failures", static_cast<int>(g_pm.fails));
    store_test(CAP_NONE);
  } else if (test == CAP_PASSED && g_pm.fails >= 1 && g_pm.fails <= 0x7FFFFFFE) {
    g_pm.fails = 0;
    REG_write(TAG_CAP_FAILS, &g_pm.fails, 4);
  }
  g_pm.test_allowed = true;
}

static void pwr_mon_start(void) {
  g_pm = pwr_mon_state{};
  g_pm.hold_ms = HOLD_START_MS;
  g_pm.srvc_alrt = true;
  g_pm.prev_low = hwm_adc_supply_low();
  g_pm.test = CAP_NONE;
  pwr_mon_read_items();
}

static void sleep_ms(uint32_t ms) {
  if (TSK_sch_running && tsk_caller_is_sched_task())
    TSK_pvg_suspend(ms);
  else
    SIM_sleep(ms);
}

static void sleep_until(uint32_t since, uint32_t ms) {
  for (uint32_t i = 0; i < ms + 1000 && tsk_ms_counter - since < ms; ++i) sleep_ms(1);
}

static void display_power(bool on) {
  if (on)
    hwm_anlg_outp_on();
  else
    hwm_anlg_outp_off();
}

// The supply has just fallen: the display goes dark for the dip, or the unit rides it out.
static void ride_dip(void) {
  if (g_pm.glitches < 0xFF) ++g_pm.glitches;
  if (!g_pm.dip_start) g_pm.dip_start = tsk_ms_counter - DIP_LEAD_MS;
  sleep_until(g_pm.dip_start, DIP_CONFIRM_MS);
  if (!hwm_adc_supply_low()) return;
  if (g_pm.armed) {
    display_power(false);
  } else {
    uint32_t hold = g_pm.hold_ms > HOLD_MARGIN_MS + 1 ? g_pm.hold_ms - HOLD_MARGIN_MS : 1;
    sleep_until(g_pm.dip_start, hold);
  }
  if (g_pm.test == CAP_ARMED && hwm_adc_supply_low()) store_test(CAP_PASSED);
  if (g_pm.armed) {
    sleep_ms(REPOWER_MS);
    display_power(true);
  }
}

// The accepted supply state: low at once, good again only after a few good readings.
static bool supply_low_now(void) {
  if (hwm_adc_supply_low()) {
    g_pm.debounce = 0;
    return true;
  }
  if (!g_pm.prev_low) return false;
  if (hwm_adc_supply_lvl() > static_cast<int16_t>(GOOD_LVL)) ++g_pm.debounce;
  if (g_pm.debounce < GOOD_STEPS) return true;
  g_pm.dip_start = 0;
  return false;
}

static void pwr_mon_periodic(void) {
  pwr_mon_read_items();
  if (g_pm.hold_ms <= HOLD_MIN_MS) return;
  if (g_pm.glitches >= GLITCH_MAX) {
    if (g_pm.test == CAP_ARMED) store_test(CAP_NONE);
    if (g_pm.glitches == GLITCH_MAX) {
      hwm_log_msg(ERR_HW_FAIL, "Lots of power glitches detected");
      ++g_pm.glitches;   // logged once
    }
    return;
  }
  uint32_t now = tsk_ms_counter;
  if (static_cast<uint32_t>(g_pm.fails) >= 0x7FFFFFFFu && g_pm.srvc_alrt && now > SRVC_AFTER_MS && !g_pm.srvc_raised) {
    uint8_t hdr[SYS_ALRT_HDR_SIZE];
    if (SYS_pvg_alrt_get_hdr(hdr, ALRT_NEEDS_SRVC)) sys_alrt_set_with_lru_name(hdr);
    g_pm.srvc_raised = true;
  }
  if (now > TEST_AFTER_MS && g_pm.test_allowed && !g_pm.prev_low && HWM_pvg_get_frmt_adc(TEST_CHNL) >= static_cast<int16_t>(TEST_CHNL_MIN)) {
    store_test(CAP_ARMED);
    g_pm.test_allowed = false;
  }
  bool low = supply_low_now();
  if (low == g_pm.prev_low) return;
  g_pm.prev_low = low;
  if (low) ride_dip();
}

extern "C" void hwm_pwr_mon_step(uint32_t flags) {
  if (flags & TSK_EVNT_START) pwr_mon_start();
  if (flags & TSK_EVNT_PERIODIC) {
    hwm_anlg_in_scan();
    pwr_mon_periodic();
  }
}

extern "C" void hwm_pwr_mon_arm(bool armed) { g_pm.armed = armed; }

extern "C" void hwm_pwr_mon_set_hold(uint32_t ms, bool srvc_alrt) {
  g_pm.hold_ms = ms;
  g_pm.srvc_alrt = srvc_alrt;
}

extern "C" uint8_t hwm_pwr_mon_glitches(void) { return g_pm.glitches; }
extern "C" uint8_t hwm_pwr_mon_test_state(void) { return g_pm.test; }
extern "C" uint32_t hwm_pwr_mon_hold(void) { return g_pm.hold_ms; }
extern "C" bool hwm_pwr_mon_armed(void) { return g_pm.armed; }

// An orderly power-down is not a failed capacitor test.
static void pwrdn_end_test(void) {
  if (reg_state == REG_STATE_READY && g_pm.test == CAP_ARMED) store_test(CAP_NONE);
}

// ---- the operating-time counter (task 23) ----

enum : uint32_t { OP_STORE_MS = 600000 };

namespace {
struct op_time_state {
  uint32_t on_cnt;
  uint32_t secs;
  uint32_t acc_ms;
  uint32_t last_ms;
  uint32_t stored_ms;
};
}  // namespace

static op_time_state g_op;

static void op_time_store(void) {
  uint32_t rec[2] = {g_op.on_cnt, g_op.secs};
  REG_write(HWM_REG_TAG_PWRP_STATS, rec, sizeof rec);
  g_op.stored_ms = tsk_ms_counter;
}

extern "C" void hwm_op_time_step(void) {
  uint32_t now = tsk_ms_counter;
  if (hwm_op_time_first) {
    hwm_op_time_first = false;
    uint32_t rec[2] = {0, 0};
    if (REG_read(HWM_REG_TAG_PWRP_STATS, rec, sizeof rec) != ERR_OK) rec[0] = rec[1] = 0;
    g_op = op_time_state{rec[0] + 1, rec[1], 0, now, 0};
    op_time_store();
    return;
  }
  g_op.acc_ms += now - g_op.last_ms;
  g_op.last_ms = now;
  g_op.secs += g_op.acc_ms / 1000;
  g_op.acc_ms %= 1000;
  if (now - g_op.stored_ms >= OP_STORE_MS) op_time_store();
}
