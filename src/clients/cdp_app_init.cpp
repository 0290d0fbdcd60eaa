// The start-up list of the multi-function display application: the resets and initialisations
// that its main task runs once as it starts, in their fixed order.
#include <cstring>

#include "adb_hdr.h"
#include "cdp_diag_intf.h"
#include "cdp_mfd_hooks.h"
#include "iohub_diag_intf.h"
#include "iohub_dru_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_tcas_intf.h"
#include "iop_upld_mngr_intf.h"
#include "iop_wyk12_intf.h"
#include "iop_zok_intf.h"
#include "nav_intf_rqst.h"
#include "pvt_io_prj.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "sys_usr_alrt.h"
#include "sys_usr_ftr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

enum : uint8_t { MODE_DEMO = 4 };
enum : uint16_t { ALRT_SIMULATOR = 2040 };
enum : uint32_t {
  ITEM_2019 = 2019,
  ITEM_SLASHED_ZERO = 86,
};
const uint32_t ZERO_ITEMS[] = {2043, 2044, 2042};

// Items that cannot be read are created with 0.
void read_or_zero(uint32_t item) {
  uint8_t v[4];
  if (REG_read(item, v, sizeof v) == 0) return;
  // The failed read promises nothing about v, which starts uninitialised, so it is cleared before
  // it is stored.
  memset(v, 0, sizeof v);
  REG_write(item, v, sizeof v);
}

// Every mode other than demo clears the alert, so one left set from an earlier demo run does not
// stay.
void simulator_alert(uint8_t mode) {
  if (mode != MODE_DEMO) {
    sys_usr_alrt_clr(ALRT_SIMULATOR);
    return;
  }
  uint8_t rec[SYS_ALRT_REC_SIZE] = {};
  utl_put_le16(rec, ALRT_SIMULATOR);
  // The lengths here and below count the closing null: 9 letters and 1, then 46 characters and 1.
  memcpy(rec + SYS_ALRT_NAME_OFST, "SIMULATOR", 10);
  memcpy(rec + SYS_ALRT_MSG_OFST, "Sim mode is active. Do not use for navigation.", 47);
  sys_usr_alrt_set(rec);
}

}  // namespace

extern "C" void cdp_mfd_basic_init(void) {
  // Read ahead of all the resets, so the alert further down follows the mode as it was on entry.
  uint8_t mode = SYS_get_mode();
  SYS_set_init_done(0);
  udb_intf_reset_mapping();
  nav_intf_reset_mapping();
  adb_hdr_start();
  cdp_slashed_zero_off();
  cdp_tdb_info_reload_fwd();
  cdp_start_app_fwd();
  for (uint32_t item : ZERO_ITEMS) read_or_zero(item);
  // The flag is 0 from the mapping resets up to the creation of the zero items; the steps below
  // run with it already at 1.
  SYS_set_init_done(1);
  simulator_alert(mode);
  uint8_t v2019[4];
  // Two little-endian halves share the 4-byte item, 319 in bytes 0 and 1 and 820 in bytes 2 and 3.
  // It is rewritten at each start, whatever it held.
  utl_put_le16(v2019, 319);
  utl_put_le16(v2019 + 2, 820);
  REG_write(ITEM_2019, v2019, sizeof v2019);
  uint8_t zero = 0;
  if (sys_usr_ftr_get(ITEM_SLASHED_ZERO, &zero) != 0) zero = 0;
  cdp_set_slashed_zero(zero);
}

extern "C" void cdp_app_init_list(void) {
  utl_empty_hook_fwd();
  cdp_empty_hook();
  cdp_forget_region_clients();
  adb_init_hdr_cache();
  cdp_init_basic_mods();
  cdp_empty_hook_fwd();
  cdp_mfd_basic_init();
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
  cdp_app_load_cnfg_cache();
}
