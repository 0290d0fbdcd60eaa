// The test-code application's interface start-up list: every client module that the application
// links is brought up, in one fixed order, when the application's task starts, and the
// navigation region is opened for the NAV unit tests.
#include "disptest_intf_startup.h"

#include "adb_hdr.h"
#include "cdp_diag_intf.h"
#include "cht_intf.h"
#include "disptest.h"
#include "gps_pvt.h"
#include "hwm_uart_pvg.h"
#include "intf_libs.h"
#include "iohub_d_dbg_pkt_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_ap_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_upld_mngr_intf.h"
#include "iop_wyk12_intf.h"
#include "iop_xpdr_intf.h"
#include "iop_zok_intf.h"
#include "mdb_intf_mdb.h"
#include "mon_log_intf.h"
#include "mpm_intf.h"
#include "nav_test.h"
#include "sys_usr_ftr.h"
#include "tsk_usr.h"

namespace {

enum : uint32_t { FTR_SLASHED_ZERO = 86, TEST_PORT = 0, TEST_PORT_BAUD = 8, TEST_PORT_FORMAT = 4, TEST_PORT_FLAGS = 7 };

// The serial port the test pages talk on.
void set_up_test_port() { HWM_pvg_set_uart(TEST_PORT, TEST_PORT_BAUD, TEST_PORT_FORMAT, TEST_PORT_FLAGS); }

// The mappings of the clients this application uses beyond the display applications' shared
// list: the receivers' position client, I/O process D's debug store, the maintenance log and
// the chart client.
void forget_own_region_clients() {
  cht_intf_reset_map();
  gps_pvt_reset_mapping();
  iohub_d_dbg_reset_map();
  mon_intf_reset_mapping();
}

void set_proc_running() { tsk_usr_set_proc_status(TSK_PROC_RUNNING); }

void start_test_pages() { tst_main_start(); }

void slashed_zero_from_feature() {
  uint8_t on = 0;
  if (sys_usr_ftr_get(FTR_SLASHED_ZERO, &on) != 0) on = 0;
  cdp_set_slashed_zero(on);
}

// The synoptics library has no start-up call of its own: its hook and its start-up are empty.
const disptest_startup_entry LIST[] = {
    {"empty start hook", utl_empty_hook_fwd},
    {"synoptics hook", cdp_empty_hook_fwd},
    {"runtime support", disptest_rt_support_init},
    {"empty hook", cdp_empty_hook_fwd},
    {"iop_ap_intf_init", iop_ap_intf_init},
    {"iohub_b_pkt_reset_mapping", iohub_b_pkt_reset_mapping},
    {"other client mappings", cdp_forget_region_clients},
    {"iop_zok_cnfg_init", iop_zok_cnfg_init},
    {"serial test port", set_up_test_port},
    {"iop_upld_mngr_reset_mapping", iop_upld_mngr_reset_mapping},
    {"iop_xpdr_intf_init", iop_xpdr_intf_init},
    {"iop_wyk12_reset_mapping", iop_wyk12_reset_mapping},
    {"nav_test_open_rgn", nav_test_open_rgn},
    {"mdb_intf_reset", mdb_intf_reset},
    {"mpm_intf_rst_ptr", mpm_intf_rst_ptr},
    {"further client mappings", forget_own_region_clients},
    {"process status 5", set_proc_running},
    {"adb_init_hdr_cache", adb_init_hdr_cache},
    {"intf_libs_init", intf_libs_init},
    {"cdp_slashed_zero_off", cdp_slashed_zero_off},
    {"cdp_start_app_fwd", cdp_start_app_fwd},
    {"test-page start-ups", start_test_pages},
    {"synoptics start-up", cdp_empty_hook_fwd},
    {"iop_arfrm_cnfg_load_cache", iop_arfrm_cnfg_load_cache},
    {"slashed zero from feature 86", slashed_zero_from_feature},
};

}  // namespace

extern "C" {

const disptest_startup_entry* disptest_intf_startup_list(uint32_t* cnt) {
  if (cnt) *cnt = sizeof LIST / sizeof LIST[0];
  return LIST;
}

void disptest_intf_startup(void) {
  for (const disptest_startup_entry& e : LIST) e.run();
}

}  // extern "C"
