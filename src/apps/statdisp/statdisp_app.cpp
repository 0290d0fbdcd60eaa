// The status box's hooks into the display framework: the one-time start of the task (modules,
// client regions, the autopilot interface, process status, the aviation database header wait,
// the client libraries and slashed zero), the status bitmap's window, and the STATUS page as the
// only page.
#include <cstring>

#include "adb_hdr.h"
#include "cdp_fld_utl.h"
#include "gdi_clr.h"
#include "gdi_usr.h"
#include "gfx.h"
#include "intf_libs.h"
#include "iohub_pkt_intf.h"
#include "iop_ap_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_zok_intf.h"
#include "nav_intf_rqst.h"
#include "statdisp.h"
#include "sys_usr.h"
#include "sys_usr_ftr.h"
#include "tsk_usr.h"

namespace {
enum : uint32_t { FTR_SLASHED_ZERO = 86, LRU_FLIGHT = 0x23 };

// The width of the box's window.
int16_t g_wnd_w = 0;

int16_t window_w() {
  const bool primary = (SYS_get_this_lru() & LRU_FLIGHT) != 0 || SYS_get_state() == 1;
  return static_cast<int16_t>(SYS_get_dspl_size() == 2 && !primary ? STS_W_WIDE : STS_W);
}
}  // namespace

extern "C" {

static const cdp_page_hndlr STS_PAGES[] = {cdp_pg_sts_hndlr};
const cdp_page_hndlr* const cdp_app_page_refs = STS_PAGES;
const uint32_t cdp_app_page_ref_cnt = 1;
const cdp_fld_type_row cdp_app_fld_type_rows[] = {{0x33, nullptr, 0}};
const uint32_t cdp_app_fld_type_row_cnt = 0;

void cdp_app_init_list(void) {
  cdp_main_mark_time();
  cdp_fld_type_build(nullptr, 0);
  gdi_clr_init_index_map();
  sts_one_time_init();
  iohub_b_pkt_reset_mapping();
  iohub_c_pkt_reset_mapping();
  nav_intf_reset_mapping();
  prx_intf_reset_mapping();
  iop_ap_intf_init();
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
  adb_init_hdr_cache();
  intf_libs_init();
  GFX_set_slashed_zero(0, '0');
  uint8_t f[4] = {};
  sys_usr_ftr_get(FTR_SLASHED_ZERO, f);
  if (f[0]) GFX_set_slashed_zero(1, GFX_SLASHED_ZERO_CODE);
  // The engine/airframe units' configured inputs, for the fuel values' readers.
  iop_zok_cnfg_init();
  iop_arfrm_cnfg_load_cache();
  cdp_main_start_app();
}

// The one window of the status bitmap, as wide as the box on this display.
void cdp_app_reset(cdp_ctx* ctx) {
  gdi_usr_init();
  sts_make_window(ctx, window_w());
}

void sts_make_window(cdp_ctx* ctx, int16_t w) {
  if (ctx->stg_wnd >= 0) {
    if (g_wnd_w == w) return;
    gdi_usr_destroy_window(ctx->stg_wnd);
  }
  gdi_usr_init_wnd_rec();
  gdi_usr_set_wnd_kind(1);
  ctx->stg_wnd = gdi_usr_create_window(w, STS_H, GDI_WND_ID_PAGE);
  g_wnd_w = w;
}

void cdp_app_start(cdp_ctx* ctx) { cdp_main_goto_page(ctx, 0, cdp_pg_sts_hndlr, 0); }
bool cdp_app_filter_msg(cdp_ctx*, cdp_page_inst*) { return false; }
void cdp_app_pre_msg(cdp_ctx*) {}
void cdp_app_post_msg(cdp_ctx* ctx) {
  if (ctx->dspch_state == CDP_DSPCH_DELIVER) ctx->dspch_state = CDP_DSPCH_DFLT_DONE;
}
void cdp_app_dflt_msg(cdp_ctx*) {}
void cdp_app_focus(cdp_ctx*, cdp_page_inst*) {}
void cdp_app_draw(cdp_ctx* ctx, uint32_t phase) {
  if (phase != 0 || ctx->stg_wnd < 0) return;
  GFX_bm* s = cdp_main_screen();
  if (!s) return;
  gdi_usr_make_window_active(ctx->stg_wnd);
  gdi_usr_make_window_current(ctx->stg_wnd);
  gdi_usr_draw_pixels(GDI_FMT_INDEX8, STS_H, s->pixels, GDI_TYPE_UBYTE, s->stride, 0, 0);
  gdi_usr_update_display_wdw();
}
// The once-a-second hook is empty.
void cdp_usr_tmr_updt_fwd(cdp_ctx*) {}
void cdp_app_start_init(void) {}
void cdp_usr_tmr_init_fwd(void) {}

void cdp_sts_main(void) { cdp_main_task(); }

}  // extern "C"
