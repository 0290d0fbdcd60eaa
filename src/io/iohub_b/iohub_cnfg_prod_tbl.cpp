// The product table of the configuration manager: the operations that each configurable
// product plugs in, one row per product 0..26. A product whose module is not here keeps an
// empty row, so that its requests end in FAILED once the manager's retries are spent.
#include "iohub_b_cal.h"
#include "iohub_cnfg_mngr.h"
#include "iop_airframe_cnfg_ini_file_intf.h"
#include "iohub_cdu_cnfg.h"
#include "iop_232_rmt_cnfg_prod.h"
#include "iop_alert_cnfg_ini_file_intf.h"
#include "iop_upld_mngr.h"
#include "iop_qun_cnfg.h"
#include "iop_pxo_cnfg.h"
#include "iop_zok_cnfg.h"
#include "iop_hsdb_cnfg.h"
#include "iop_hux_cnfg.h"
#include "iohub_dru_cnfg.h"
#include "iop_aud_msg_cnfg.h"
#include "iop_pyb_cnfg.h"
#include "iop_wyk_cnfg.h"
#include "iop_xpdr_cnfg.h"

const cnfg_prod_row cnfg_prod_tbl[CNFG_PROD_CNT] = {
    {0, iop_airframe_cnfg_load, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},   // AIRFRAME
    {1, iop_hsdb_cnfg_load, nullptr, nullptr, iop_hsdb_cnfg_send, nullptr, nullptr, nullptr, nullptr},   // SYSTEM
    {2, iop_upld_manifest_load, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},   // MANIFEST
    {3, iohub_cdu_cnfg_load, nullptr, nullptr, iohub_cdu_cnfg_send, nullptr, nullptr, nullptr, nullptr},   // MFD 1
    {4, iohub_cdu_cnfg_load, nullptr, nullptr, iohub_cdu_cnfg_send, nullptr, nullptr, nullptr, nullptr},   // PFD 1
    {5, iohub_cdu_cnfg_load, nullptr, nullptr, iohub_cdu_cnfg_send, nullptr, nullptr, nullptr, nullptr},   // PFD 2
    {6, iop_pxo_load, iop_pxo_rqst, iop_pxo_send, iop_pxo_send, iop_pxo_verify, iop_pxo_wait, iop_pxo_store,
     iop_pxo_status},   // PXO 1
    {7, iop_pxo_load, iop_pxo_rqst, iop_pxo_send, iop_pxo_send, iop_pxo_verify, iop_pxo_wait, iop_pxo_store,
     iop_pxo_status},   // PXO 2
    {8, iop_hux_load, iop_hux_rqst, iop_hux_apply, iop_hux_send, iop_hux_verify, iop_hux_wait, iop_hux_store,
     iop_hux_status},   // HUX 1
    {9, iop_hux_load, iop_hux_rqst, iop_hux_apply, iop_hux_send, iop_hux_verify, iop_hux_wait, iop_hux_store,
     iop_hux_status},   // HUX 2
    {10, iop_xpdr_load, iop_xpdr_rqst, iop_xpdr_send, iop_xpdr_send, iop_xpdr_verify, iop_xpdr_wait, iop_xpdr_store,
     iop_xpdr_status},   // RBN 1
    {11, iop_xpdr_load, iop_xpdr_rqst, iop_xpdr_send, iop_xpdr_send, iop_xpdr_verify, iop_xpdr_wait, iop_xpdr_store,
     iop_xpdr_status},   // RBN 2
    {12, iop_zok_load, iop_zok_rqst, iop_zok_send, iop_zok_send, iop_zok_verify, iop_zok_wait, iop_zok_store,
     iop_zok_status},   // ZOK 1
    {13, iop_zok_load, iop_zok_rqst, iop_zok_send, iop_zok_send, iop_zok_verify, iop_zok_wait, iop_zok_store,
     iop_zok_status},   // ZOK 2
    {14, iop_zok_load, iop_zok_rqst, iop_zok_send, iop_zok_send, iop_zok_verify, iop_zok_wait, iop_zok_store,
     iop_zok_status},   // ZOK 3
    {15, iop_pyb_load, iop_pyb_rqst, iop_pyb_send, iop_pyb_send, iop_pyb_verify, iop_pyb_wait, nullptr,
     iop_pyb_status},   // PYB 1
    {16, iop_pyb_load, iop_pyb_rqst, iop_pyb_send, iop_pyb_send, iop_pyb_verify, iop_pyb_wait, nullptr,
     iop_pyb_status},   // PYB 2
    {17, iop_wyk_load, iop_wyk_rqst, iop_wyk_send, iop_wyk_send, iop_wyk_verify, iop_wyk_wait, iop_wyk_store,
     iop_wyk_status},   // WYK12
    {18, iohub_b_cal_load, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},   // CALIBRATION
    {19, iohub_dru_load, iohub_dru_rqst, iohub_dru_send, iohub_dru_send, iohub_dru_verify, iohub_dru_wait, iohub_dru_store,
     iohub_dru_status},   // DRU
    {20, iop_232_rmt_load, iop_232_rmt_rqst, iop_232_rmt_send, iop_232_rmt_send, iop_232_rmt_verify, iop_232_rmt_wait,
     iop_232_rmt_store, iop_232_rmt_status},   // FYB
    {21, iop_232_rmt_load, iop_232_rmt_rqst, iop_232_rmt_send, iop_232_rmt_send, iop_232_rmt_verify, iop_232_rmt_wait,
     iop_232_rmt_store, iop_232_rmt_status},   // TRV
    {22, iop_aud_msg_load, iop_aud_msg_rqst, iop_aud_msg_send, iop_aud_msg_send, iop_aud_msg_verify, iop_aud_msg_wait,
     iop_aud_msg_store, iop_aud_msg_status},   // AUDIO
    {23, iop_alert_cnfg_load, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, iop_alert_cnfg_status},   // AIRFRAME ALERTS
    {24, iop_alert_cnfg_load, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, iop_alert_cnfg_status},   // CMC ALERTS
    {25, iop_qun_load, iop_qun_rqst, iop_qun_send, iop_qun_send, iop_qun_verify, iop_qun_wait, iop_qun_store,
     iop_qun_status},   // QUN 1
    {26, iop_qun_load, iop_qun_rqst, iop_qun_send, iop_qun_send, iop_qun_verify, iop_qun_wait, iop_qun_store,
     iop_qun_status},   // QUN 2
};

// The modules' start-up operations, in the order the unit watch's start runs them.
extern "C" void cnfg_prod_start_ops(void) {
  iop_pyb_init();
  iop_wyk_init();
  iohub_dru_cnfg_init();
  iop_xpdr_init();
}
