// The region clients of a display application: forgetting their mappings at an application's
// start makes the next use of each map the regions of this start.
#include "cdp_diag_intf.h"
#include "iohub_diag_intf.h"
#include "iohub_dru_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_tcas_intf.h"
#include "iop_upld_mngr_intf.h"
#include "iop_wyk12_intf.h"
#include "iop_zok_intf.h"
#include "nav_intf_rqst.h"
#include "pvt_io_prj.h"

extern "C" void cdp_forget_region_clients(void) {
  iohub_b_pkt_reset_mapping();
  iohub_c_pkt_reset_mapping();
  iohub_d_pkt_reset_mapping();
  iop_zok_reset_mapping();
  iop_upld_mngr_reset_mapping();
  iop_wyk12_reset_mapping();
  iop_tcas_reset_mapping();
  iop_trfc_reset_map();
  iohub_dru_reset_map();
  nav_intf_reset_mapping();
  prx_intf_reset_mapping();
  prx_taws_intf_reset_mapping();
  pvt_io_prj_reset_mapping();
  udb_intf_reset_mapping();
  cdp_diag_intf_detach();
  iohub_diag_intf_reset_map();
  iop_zok_cnfg_init();
}
