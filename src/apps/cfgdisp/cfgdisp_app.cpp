// The configuration application's hooks into the display framework: the start-up of the task,
// the restart that rebuilds the page list and opens SYSTEM STATUS, and the points around each
// message where the configuration shell takes part.
#include <cstring>
#include <initializer_list>

#include "cdp_cnvs_utl.h"
#include "cdp_diag_intf.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_arfrm.h"
#include "cfgdisp_fld.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_vah.h"
#include "cfgdisp_variants.h"
#include "cfgdisp_xml_env.h"
#include "gdi_clr.h"
#include "fld_stand_ins.h"
#include "gfx.h"
#include "iohub_pkt_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_tcas_intf.h"
#include "krnl_sttng_pvg.h"
#include "sys_usr_ftr.h"
#include "tsk_usr.h"

namespace {

enum : uint32_t { INPUT_TASK = 7, REPORT_MS = 60000, FTR_SLASHED_ZERO = 86, ROW_SYS_UPLOAD = 4, ROW_FILE_MNGR = 5, CFG_CLR_CODES = 32 };
enum : uint16_t { OP_FOCUS_ON = 0x8016, OP_FOCUS_OFF = 0x8017 };

// The start report to the display manager's input task: byte 0 = 3, byte 2 = 5.
void send_start_report() {
  uint8_t m[CDP_MSG_SIZE] = {};
  m[0] = 3;
  m[2] = 5;
  tsk_usr_send_msg(INPUT_TASK, m, REPORT_MS, 1);
}

}  // namespace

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
  // The pop-ups draw in the screen bitmap: the pool cannot hold bitmaps of their size.
  cdp_pg_confirm_set_wnd_mode(CDP_WND_SCREEN_BM);
  // The list fields open the LIST PAGE of text items, the choice fields the rich one.
  cdp_fld_sel_set_pop_pages(cfg_page_tbl[CFG_ROW_LIST_B].handler, cfg_page_tbl[CFG_ROW_LIST_A].handler);
  cdp_main_mark_time();
  gdi_clr_init_index_map();
  // The fields' colour codes name built-in colours: their hardware palette indexes.
  for (uint32_t i = 0; i < CFG_CLR_CODES; ++i)
    cdp_clr_pal[i] = i < GDI_CLR_BLTIN ? gdi_clr_index_map[i] : static_cast<uint16_t>(i);
  cdp_cnfg_set_lockout_enbl(1);
  cdp_cnfg_set_unlock_seq(krnl_setting("cfg_unlock_keys"));
  cfg_vah_set_service_seq(krnl_setting("cfg_vah_service_keys"));
  cfg_vah_set_sim_passcode(krnl_setting("cfg_vah_sim_passcode"));
  // The packet stores of this start are mapped again on first use.
  iohub_b_pkt_reset_mapping();
  iohub_c_pkt_reset_mapping();
  iohub_d_pkt_reset_mapping();
  // The lightning sensor's client takes the simulation register at its start.
  iop_strm_intf_init();
  cdp_cnfg_reset_rgns();
  hwm_db_hdr_reset();
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
  GFX_set_zero_subst(0, GFX_SLASHED_ZERO_CODE);
  cdp_main_start_app();
  cdp_cnfg_arfrm_tbl_fill();
  send_start_report();
  iop_arfrm_cnfg_load_cache();
  uint8_t zero = 0;
  if (sys_usr_ftr_get(FTR_SLASHED_ZERO, &zero) != 0) zero = 0;
  GFX_set_zero_subst(zero, GFX_SLASHED_ZERO_CODE);
}

void cdp_cnfg_restart_hook(cdp_ctx* ctx) {
  cdp_diag_intf_detach();
  cdp_main_clr_parked_page();
  cdp_cnfg_nav_box_restart();
  cdp_page_list_init(ctx);
  cdp_fld_state_reset();
}

void cdp_cnfg_open_first_page(cdp_ctx* ctx) {
  cdp_main_goto_page(ctx, -1, cfg_page_tbl[CFG_ROW_SYS_STATUS].handler, 0);
}

void cdp_cnfg_page_list_hook(cdp_ctx*) {
  cdp_page_map_sttng_init();
  cdp_cnfg_set_grp_enbl();
  cdp_cnfg_prune_grps();
}

// The FILE MANAGER and SYSTEM UPLOAD pages, when open, hear of a focus change as 0x8016 / 0x8017.
void cdp_cnfg_fwd_focus(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op == CDP_OP_FOCUS_GAINED ? OP_FOCUS_ON : OP_FOCUS_OFF;
  for (uint32_t row : {ROW_FILE_MNGR, ROW_SYS_UPLOAD}) {
    cdp_page_inst* p = cdp_main_find_page(ctx, cfg_page_tbl[row].handler);
    if (!p) continue;
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    m.page = cdp_main_page_ref(p);
    cdp_main_send_msg_first(ctx, &m, sizeof m);
  }
  ctx->redraw = 1;
}

// The common key handler of the field pages: the message to the selected field, whose answer
// becomes the dispatch state (1 not taken, 2 taken, 3 an edited value accepted).
uint8_t cdp_pg_fld_key_hndlr(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  uint8_t r = CDP_DSPCH_DELIVER;
  if (p && p->fld_sel != 0xFF) r = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  ctx->dspch_state = r;
  return r;
}

// Framework names of this build.
bool cdp_cnvs_utl_page_is_hidden(const cdp_page_inst* page) { return cdp_cnvs_utl_page_hidden(page); }
void GFX_set_zero_subst(uint8_t on, uint8_t code) { GFX_set_slashed_zero(on, code); }
void cdp_skey_toggle_sel(cdp_ctx* ctx, uint8_t row) { cdp_skey_toggle(ctx, row); }
void cdp_fld_hold_btm_page(cdp_ctx* ctx) { cdp_main_hide_base_page(ctx); }
// Neither reset has anything to drop here: the database headers are read from their regions at
// every ask, and the data fields keep only their set-up (the type table, the pop-up pages, the
// selection hooks), made once at start and kept across a restart.
void hwm_db_hdr_reset(void) {}
void cdp_fld_state_reset(void) {}

// ---- the framework's application hooks ----

void cdp_app_init_list(void) { cdp_cnfg_init_hook(); }
void cdp_app_reset(cdp_ctx* ctx) { cdp_cnfg_restart_hook(ctx); }
void cdp_app_start(cdp_ctx* ctx) { cdp_cnfg_open_first_page(ctx); }
bool cdp_app_filter_msg(cdp_ctx*, cdp_page_inst*) { return false; }
void cdp_app_pre_msg(cdp_ctx* ctx) { cdp_cnfg_pre_dspch(ctx); }
void cdp_app_post_msg(cdp_ctx* ctx) { cdp_cnfg_post_dspch(ctx); }
void cdp_app_dflt_msg(cdp_ctx* ctx) { cdp_cnfg_dflt_key(ctx); }
void cdp_app_focus(cdp_ctx* ctx, cdp_page_inst*) { cdp_cnfg_fwd_focus(ctx); }
void cdp_app_draw(cdp_ctx* ctx, uint32_t phase) { cdp_cnfg_redraw_hook(ctx, phase); }
void cdp_app_start_init(void) {}
// The once-a-second hook does nothing in this application; it has no user timers.
void cdp_usr_tmr_updt_fwd(cdp_ctx*) {}
void cdp_usr_tmr_init_fwd(void) {}

}  // extern "C"
