// Stand-in definitions of the multi-function display's pages and helpers until each has its module.
#include "cdp_mfd_pages.h"

extern "C" {
// Gives fixed, do-nothing results for the display's page handlers and helpers. The handlers return
// at once and leave the context, with its message and dispatch state, as it was, and the calls
// with a return value give back 0 or null. The text builders store an empty string, so the buffer
// can be printed afterwards. No body keeps state or calls another function, so the order of calls
// does not matter.
void cdp_pg_page_menu_hndlr(cdp_ctx*) {}
void fpl_list_pg_hndlr(cdp_ctx*) {}
void fpl_list2_pg_hndlr(cdp_ctx*) {}
void cdp_pg_actv_leg_hndlr(cdp_ctx*) {}
void cdp_pg_direct_to_hndlr(cdp_ctx*) {}
void cdp_pg_closest_pt_hndlr(cdp_ctx*) {}
void cdp_pg_prll_trk_hndlr(cdp_ctx*) {}
void cdp_pg_sar_hndlr(cdp_ctx*) {}
void cdp_pg_chart_setup_hndlr(cdp_ctx*) {}
void cdp_pg_map_setup_hndlr(cdp_ctx*) {}
void cdp_pg_freq_info_hndlr(cdp_ctx*) {}
void cdp_pg_taws_adv_hndlr(cdp_ctx*) {}
void cdp_pg_fpl_actv_hndlr(cdp_ctx*) {}
uint32_t cdp_open_msg_popup(cdp_ctx*, uint8_t, const char*, uint8_t) { return 0; }
const char* cdp_fpl_leg_fix_desc_txt(uint8_t, uint8_t) { return nullptr; }
uint32_t cdp_fpl_appr_msg(cdp_ctx*, uint8_t) { return 0; }
uint32_t cdp_fpl_dprt_msg(cdp_ctx*, uint8_t) { return 0; }
uint32_t cdp_fpl_arvl_msg(cdp_ctx*, uint8_t) { return 0; }
void cdp_fpl_appr_text(uint32_t, uint8_t, char* out) { out[0] = 0; }
void cdp_fpl_get_appr_name(uint32_t, uint8_t, char* out) { out[0] = 0; }
// Only cnt and rte are written; the row records keep their old contents, so a reader has to stop
// at cnt.
void cdp_fpl_fill_rows(uint8_t rte, uint8_t, cdp_fpl_rows* out) { out->cnt = 0; out->rte = rte; }
uint32_t cdp_fpl_fmt_row(cdp_ctx*, const cdp_fpl_rows*, uint32_t, uint32_t, cdp_fpl_cell*) { return 0; }
void cdp_fpl_rslt_popup(cdp_ctx*, uint32_t) {}
void fpl_row_name(const cdp_fpl_rows*, uint32_t, char* out) { out[0] = 0; }
void cdp_fmt_freq_entry_text(uint32_t, uint8_t, char* out) { out[0] = 0; }
void cdp_pg_rqst_updt(cdp_ctx*) {}
void cdp_pg_draw_common(cdp_ctx*) {}
void cdp_pg_key_to_fld(cdp_ctx*) {}
void cdp_pg_taws_adv_post(cdp_ctx*) {}
uint32_t cdp_pg_tprx_open_rtn(cdp_ctx*, cdp_page_hndlr) { return 0; }
uint32_t cdp_pg_proc_actv_appr(cdp_ctx*) { return 0; }
void cdp_pg_fpl_actv_init(void) {}
void cdp_pg_demo_setup_common(cdp_ctx*) {}
void cdp_smphr_release_if(uint32_t, uint32_t) {}
uint32_t cdp_usr_wpt_create_rqst(cdp_ctx*, int32_t, int32_t, const char*) { return 0; }
uint32_t cdp_goto_nav_map_pg(cdp_ctx*) { return 0; }
}
