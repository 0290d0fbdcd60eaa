// I/O process C's task (task 27): its process header, the start-up after I/O process B runs, the
// 25 ms tick with the weather-alert evaluation every 10 s, and the message dispatch.
#include <cstring>

#include "iohub_c.h"
#include "iohub_c_modules.h"
#include "iohub_pkt_intf.h"
#include "iop_ap_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_sensor_select.h"
#include "iop_xpdr_intf.h"
#include "iop_zok_intf.h"
#include "reg_usr.h"
#include "fil_usr_stubs.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iohub_c_main";
enum : uint32_t {
  LINE_NO_B = 590,
  MSG_XFIL_ITEM = 0x0002,
  MSG_PKT = 0x8000,
  MSG_SEND_NOW = 0x8001,
  MSG_PKT_CNFG = 0x800B,
  MSG_SIM_ADDR = 0x8011,
  MSG_ZOK_INVAL = 0x8014,
  MSG_ZOK_FORGET = 0x8015,
  MSG_ZOK_STORE = 0x801A,
  MSG_ZOK_PRSNT = 0x801B,
  MSG_DRU_CMD = 0x8032,
  TICKS_100MS = 4,
  IOHUB_B_PROC_IDX = 8,
  IOHUB_C_SNSR_REC_SIZE = 36,
};

struct tick_state {
  uint32_t cnt_100ms = TICKS_100MS;
  uint32_t cnt_wx = IOHUB_C_WX_TICKS;
};
tick_state g_tick;

void dispatch(const uint8_t* m) {
  hsdb_ctx* c = iohub_c_ctx();
  switch (utl_get_le16(m)) {
    case MSG_XFIL_ITEM: iohub_c_xfil_send_item(utl_get_le32(m + 4), utl_get_le32(m + 8)); break;
    case MSG_PKT: iop_hsdb_put_msg(c, m); break;
    case MSG_SEND_NOW: iop_hsdb_send_now(c, utl_get_le32(m + 4), utl_get_le32(m + 8)); break;
    // A configuration change: the store's active packets and the configured engine inputs (which
    // the fuel totaliser adds up) follow the new configuration.
    case MSG_PKT_CNFG:
      iohub_c_pkt_cnfg_chgd();
      iop_zok_cnfg_init();
      break;
    // The flag is read as a whole word, as I/O process B reads it.
    case MSG_SIM_ADDR: iop_hsdb_sim_addr(c, m[4], SYS_get_mode(), SYS_get_this_lru()); break;   // a one-byte flag
    case MSG_ZOK_INVAL: iop_zok_inval_cnfg(m[4]); break;
    case MSG_ZOK_FORGET: iop_zok_forget_cnfg(m[4]); break;
    case MSG_ZOK_STORE: iop_zok_store_cnfg(m[4], m + 8); break;
    case MSG_ZOK_PRSNT: iop_zok_cnfg_prsnt(m[4]); break;
    case MSG_DRU_CMD: iop_dru_cmd_set(m + 4); break;
    default: break;
  }
}

}  // namespace

// A fresh sensor-selection record of this side: every byte the side index.
extern "C" void iohub_c_sensor_sel_init(void) {
  uint8_t side = iop_utl_get_side();
  uint8_t rec[IOHUB_C_SNSR_REC_SIZE];
  memset(rec, side, sizeof rec);
  REG_write(iop_sensor_select_get_reg_id(0, side), rec, sizeof rec);
}

extern "C" void iohub_c_init(void) {
  if (!tsk_usr_wait_tsk_run(IOHUB_B_PROC_IDX, IOHUB_C_WAIT_B_MS)) UTL_rpt_err(SRC, LINE_NO_B, UTL_RPT_FATAL, nullptr);
  fil_usr_dyn_linker();
  iohub_c_forget_client_maps();
  iop_ap_intf_init();
  iohub_c_pkt_init();
  iohub_c_lbl_pkt_choose();
  iohub_b_pkt_reset_mapping();
  iohub_c_xfil_init();
  iop_zok_cnfg_init();   // the engine inputs this installation configures
  iop_xpdr_intf_init();
  iop_user_db_reset_mapping();
  iop_arfrm_cnfg_load_cache();
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
  iohub_c_wait_db_hdr();
  iohub_c_intf_clients_init();
  iohub_c_prod_data_read();
  iohub_c_dspl_pkts_init();
  iop_hux_reset();
  iohub_c_sensor_sel_init();
  iop_zok_rgn_create();
  iop_gps_reset();
  iop_dru_reset();
  iop_com_retune();
  iop_eng_time_load();
  g_tick = {};
}

extern "C" void iohub_c_tick(void) {
  hsdb_ctx* c = iohub_c_ctx();
  iop_hsdb_rx(c);
  iop_hsdb_tx_prdc(c);
  iop_hsdb_rx_tmo(c);
  if (--g_tick.cnt_100ms == 0) {
    g_tick.cnt_100ms = TICKS_100MS;
    if (--g_tick.cnt_wx == 0) {
      iop_dru_wx_alrt_eval();
      g_tick.cnt_wx = IOHUB_C_WX_TICKS;
    }
  }
}

extern "C" void iohub_c_msg_hndlr(void) {
  uint8_t m[IOHUB_C_MSG_SIZE];
  uint32_t from = 0;
  while (tsk_usr_get_msg(m, &from) == TSK_OK) dispatch(m);
}

extern "C" void iohub_c_main_loop(void) {
  uint32_t bits = 0;
  iohub_c_init();
  tsk_usr_wait_evnt(&bits);
  for (;;) {
    bits = 0;
    tsk_usr_wait_evnt(&bits);
    if (bits & TSK_EVNT_PERIODIC) iohub_c_tick();
    if (bits & TSK_EVNT_MSG) iohub_c_msg_hndlr();
  }
}
