// The process headers that the task libraries export, one per process image. They are bound
// weakly: a task library that is not part of the system leaves its header null, and creating
// its process ends in the loader's fault report.
#pragma once
#include "tsk_types.h"

extern "C" {
#define TSK_WEAK_HDR(name) extern const tsk_hdr_type name __attribute__((weak))
TSK_WEAK_HDR(tsk_cdp_mngr_hdr);
TSK_WEAK_HDR(tsk_app_hdr);
TSK_WEAK_HDR(tsk_cdp_mfd_12_hdr);
TSK_WEAK_HDR(tsk_cdp_mfd_15_hdr);
TSK_WEAK_HDR(tsk_cdp_skey_hdr);
TSK_WEAK_HDR(tsk_cdp_eis_d_hdr);
TSK_WEAK_HDR(tsk_cdp_eis_c_hdr);
TSK_WEAK_HDR(tsk_cdp_com_bar_hdr);
TSK_WEAK_HDR(tsk_cdp_nav_bar_hdr);
TSK_WEAK_HDR(tsk_cdp_sts_hdr);
TSK_WEAK_HDR(tsk_iohub_b_hdr);
TSK_WEAK_HDR(tsk_cdp_pwrp_hdr);
TSK_WEAK_HDR(tsk_cdp_pfd_hdr);
TSK_WEAK_HDR(tsk_iohub_c_hdr);
TSK_WEAK_HDR(tsk_iohub_d_hdr);
TSK_WEAK_HDR(tsk_mpm_hdr);
TSK_WEAK_HDR(tsk_cdp_inst_hdr);
TSK_WEAK_HDR(tsk_cdp_config_hdr);
TSK_WEAK_HDR(tsk_cdp_test_hdr);
TSK_WEAK_HDR(tsk_cdp_afd_hdr);
TSK_WEAK_HDR(tsk_nav_hdr);
TSK_WEAK_HDR(tsk_m3d_hdr);
TSK_WEAK_HDR(tsk_dbm_hdr);
TSK_WEAK_HDR(tsk_cdp_test_code_hdr);
TSK_WEAK_HDR(tsk_iosim_hdr);
TSK_WEAK_HDR(tsk_prx_taws_hdr);
TSK_WEAK_HDR(tsk_diag_hdr);
TSK_WEAK_HDR(tsk_cht_hdr);
TSK_WEAK_HDR(tsk_log_hdr);
TSK_WEAK_HDR(tsk_netshare_hdr);
TSK_WEAK_HDR(tsk_mdb_hdr);
TSK_WEAK_HDR(tsk_mon_hdr);
#undef TSK_WEAK_HDR
}
