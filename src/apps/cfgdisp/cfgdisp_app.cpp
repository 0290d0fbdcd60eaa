// The configuration application's hooks into the display framework: the start-up of the task,
// the restart that rebuilds the page list and opens SYSTEM STATUS, and the points around each
// message where the configuration shell takes part.
#include "cfgdisp.h"
#include "cfgdisp_fld.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_xml_env.h"
#include "gdi_clr.h"
#include "iohub_pkt_intf.h"
#include "tsk_usr.h"

extern "C" {

// 1 when queued; otherwise the failure, which the framework has reported.
uint32_t cdp_main_send_msg_first_cfg(cdp_ctx* ctx, const void* msg, uint32_t len) {
  uint32_t r = cdp_main_send_msg_first(ctx, msg, len);
  return r == TSK_OK ? 1 : r;
}

// ---- the configuration shell's hook points ----

void cdp_cnfg_init_hook(void) {
  // The framework has run the file system's dynamic linker.
  cfg_xml_pool_init();
  cdp_fld_type_build(cfg_fld_type_tbl, CFG_FLD_TYPES);
  cdp_main_mark_time();
  gdi_clr_init_index_map();
  // The packet stores of this start are mapped again on first use.
  iohub_b_pkt_reset_mapping();
  iohub_c_pkt_reset_mapping();
  iohub_d_pkt_reset_mapping();
  cdp_main_start_app();
  cdp_cnfg_set_lockout_enbl(1);
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
}

void cdp_cnfg_restart_hook(cdp_ctx* ctx) {
  cdp_main_clr_parked_page();
  cdp_cnfg_nav_box_restart();
  cdp_page_list_init(ctx);
}

void cdp_cnfg_open_first_page(cdp_ctx* ctx) {
  cdp_main_goto_page(ctx, 0, cfg_page_tbl[CFG_ROW_SYS_STATUS].handler, 0);
}

void cdp_cnfg_page_list_hook(cdp_ctx*) {
  cdp_page_map_sttng_init();
  cdp_cnfg_set_grp_enbl();
  cdp_cnfg_prune_grps();
}

// ---- the framework's application hooks ----

void cdp_app_init_list(void) { cdp_cnfg_init_hook(); }
void cdp_app_reset(cdp_ctx* ctx) { cdp_cnfg_restart_hook(ctx); }
void cdp_app_start(cdp_ctx* ctx) { cdp_cnfg_open_first_page(ctx); }
bool cdp_app_filter_msg(cdp_ctx*, cdp_page_inst*) { return false; }
void cdp_app_pre_msg(cdp_ctx* ctx) { cdp_cnfg_pre_dspch(ctx); }
void cdp_app_post_msg(cdp_ctx* ctx) { cdp_cnfg_post_dspch(ctx); }
void cdp_app_dflt_msg(cdp_ctx* ctx) { cdp_cnfg_dflt_key(ctx); }
void cdp_app_focus(cdp_ctx* ctx, cdp_page_inst*) { ctx->redraw = 1; }
void cdp_app_draw(cdp_ctx* ctx, uint32_t phase) { cdp_cnfg_redraw_hook(ctx, phase); }
void cdp_app_start_init(void) {}
// The once-a-second hook does nothing in this application; it has no user timers.
void cdp_usr_tmr_updt_fwd(cdp_ctx*) {}
void cdp_usr_tmr_init_fwd(void) {}

}  // extern "C"
