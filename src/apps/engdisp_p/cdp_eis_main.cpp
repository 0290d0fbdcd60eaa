// The engine indication application's hooks into the display framework: the one-time start
// (file calls, database header and client libraries, field types, colours, client mappings,
// process status, slashed zero, the airframe cache and the dispatch slots), every start's window
// and canvas by display size with the EIS page's start-up call, the EIS page opened as the only
// page, and the messages the application takes itself: the airframe change that reopens the page,
// the end of a system upload that restarts the process, the view select addressed to the EIS page
// and the focus changes passed on to it.
#include <cstring>

#include "adb_hdr.h"
#include "cdp_clr.h"
#include "cdp_diag_intf.h"
#include "cdp_fld_utl.h"
#include "cdp_mem.h"
#include "cdp_page_list.h"
#include "fld_stand_ins.h"
#include "engdisp_p.h"
#include "intf_libs.h"
#include "iohub_cnfg_unit_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_ap_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_wyk12_intf.h"
#include "iop_zok_intf.h"
#include "nav_intf_rqst.h"
#include "pvt_intf.h"
#include "sys_usr.h"
#include "sys_usr_ftr.h"
#include "tsk_usr.h"
#include "usr_prof.h"

namespace {

enum : uint32_t { FTR_SLASHED_ZERO = 86, KILL_RESTART = 1 };

// The canvas of each display size: one pixel buffer of the largest case, rows of whole 256-byte
// blocks.
struct size_row {
  int16_t wnd_w, wnd_h, cnvs_w, cnvs_h;
  uint16_t stride;
};
constexpr size_row SIZES[3] = {
    {210, 686, 210, 686, 256},
    {279, 686, 279, 742, 512},
    {279, 742, 279, 742, 512},
};

const cdp_page_hndlr PAGES[] = {cdp_eis_afrm_hndlr};
// The multi-function display's page list of the shared display code has no rows here.
const cdp_page_hndlr NO_MFD_PAGES[CDP_PAGE_CNT] = {};

void reset_clients() {
  iop_ap_intf_init();
  iohub_b_pkt_reset_mapping();
  iohub_c_pkt_reset_mapping();
  iohub_d_pkt_reset_mapping();
  iohub_cnfg_rec_clr_mark();
  iop_zok_reset_mapping();
  iop_zok_cnfg_init();
  iop_wyk12_reset_mapping();
  nav_intf_reset_mapping();
  prx_intf_reset_mapping();
  pvt_intf_init();
  udb_intf_reset_mapping();
}

// The EIS page's event to it at the front of the own queue; nothing when the page is not open.
void send_to_eis_page(cdp_ctx* ctx, uint16_t op) {
  cdp_page_inst* p = cdp_main_find_page(ctx, cdp_eis_afrm_hndlr);
  if (!p) return;
  cdp_evnt_msg m = {op, 0, cdp_main_page_ref(p)};
  cdp_main_send_msg_first(ctx, &m, sizeof m);
}

}  // namespace

extern "C" {

const cdp_page_hndlr* const cdp_app_page_refs = PAGES;
const uint32_t cdp_app_page_ref_cnt = 1;
const cdp_page_hndlr* const cdp_app_page_hndlrs = NO_MFD_PAGES;
void cdp_app_page_enbl_init(cdp_ctx*) {}
const cdp_fld_type_row cdp_app_fld_type_rows[] = {{0x33, nullptr, 0}};
const uint32_t cdp_app_fld_type_row_cnt = 0;

cdp_page_hndlr cdp_eis_afrm_slots[EIS_SLOTS] = {};

void cdp_eis_fill_slots(void) {
  for (cdp_page_hndlr& h : cdp_eis_afrm_slots) h = cdp_pg_eis_fallback_hndlr;
  for (uint32_t i = 0; i < cdp_eis_afrm_row_cnt; ++i) {
    const cdp_eis_afrm_row& r = cdp_eis_afrm_tbl[i];
    if (r.arfrm < EIS_SLOTS && r.handler) cdp_eis_afrm_slots[r.arfrm] = r.handler;
  }
}

uint8_t cdp_eis_arfrm(void) { return iop_arfrm_cnfg ? iop_arfrm_cnfg[0] : static_cast<uint8_t>(EIS_ARFRM_UNKNOWN); }

void cdp_eis_afrm_hndlr(cdp_ctx* ctx) {
  const uint8_t id = cdp_eis_arfrm();
  cdp_page_hndlr h = cdp_eis_afrm_slots[id < EIS_ARFRM_UNKNOWN ? uint32_t{id} : uint32_t{EIS_ARFRM_UNKNOWN}];
  (h ? h : cdp_pg_eis_fallback_hndlr)(ctx);
}

void cdp_eis_set_size(cdp_ctx* ctx) {
  const size_row& s = SIZES[ctx->dspl_size < 2 ? ctx->dspl_size : 2];
  ctx->page_w = s.wnd_w;
  ctx->page_h = s.wnd_h;
  GFX_bm* bm = cdp_main_screen();
  if (bm) {
    bm->width = s.cnvs_w;
    bm->height = s.cnvs_h;
    bm->bpp = 8;
    bm->stride = s.stride;
    GFX_init_ctx(&ctx->cnvs, bm, 0);
  }
}

// One-time start, before the task loop.
void cdp_app_init_list(void) {
  adb_init_hdr_cache();
  intf_libs_init();
  cdp_main_mark_time();
  cdp_eis_reg_fld_types();
  cdp_clr_init();
  reset_clients();
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
  cdp_slashed_zero_off();
  iop_arfrm_cnfg_load_cache();
  cdp_main_start_app();
  uint8_t f[4] = {};
  sys_usr_ftr_get(FTR_SLASHED_ZERO, f);
  cdp_set_slashed_zero(f[0]);
}

// The application's start step.
void cdp_app_start_init(void) {
  usr_set_put_2022(0);
  cdp_eis_fill_slots();
}

// Every start: the window and canvas of the display size, then the EIS page's start-up call on a
// scratch page.
void cdp_app_reset(cdp_ctx* ctx) {
  cdp_eis_set_size(ctx);
  cdp_page_list_prep_init_call(ctx);
  cdp_page_inst* scratch = ctx->cur;
  cdp_eis_afrm_hndlr(ctx);
  if (scratch) cdp_mem_free_to(scratch);
  ctx->cur = nullptr;
  cdp_main_clr_parked_page();
}

void cdp_app_start(cdp_ctx* ctx) { cdp_main_goto_page(ctx, -1, cdp_eis_afrm_hndlr, 0); }

// The airframe change and the end of a system upload.
bool cdp_app_filter_msg(cdp_ctx* ctx, cdp_page_inst*) {
  switch (ctx->msg->op) {
    case EIS_OP_ARFRM_CHANGED:
      iop_arfrm_cnfg_load_cache();
      cdp_main_goto_page(ctx, 1, cdp_eis_afrm_hndlr, 0);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      return true;
    case EIS_OP_UPLOAD_DONE:
      tsk_usr_kill_process(EIS_PROC, KILL_RESTART, 0, nullptr);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      return true;
    default:
      return false;
  }
}

// A view select goes to the EIS page, whatever page it names.
void cdp_app_pre_msg(cdp_ctx* ctx) {
  if (ctx->msg->op != CDP_OP_ENGN_PAGE) return;
  cdp_page_inst* p = cdp_main_find_page(ctx, cdp_eis_afrm_hndlr);
  ctx->msg->page = cdp_main_page_ref(p);
  if (p) ctx->cur = p;
}

void cdp_app_post_msg(cdp_ctx* ctx) {
  if (ctx->dspch_state == CDP_DSPCH_DELIVER) ctx->dspch_state = CDP_DSPCH_DFLT_DONE;
}
void cdp_app_dflt_msg(cdp_ctx*) {}

// Focus gained or lost: the EIS page redraws with the flash phase.
void cdp_app_focus(cdp_ctx* ctx, cdp_page_inst*) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_FOCUS_GAINED) send_to_eis_page(ctx, CDP_OP_BLINK_ON);
  if (op == CDP_OP_FOCUS_LOST) send_to_eis_page(ctx, CDP_OP_BLINK_OFF);
}

void cdp_app_draw(cdp_ctx*, uint32_t) {}
void cdp_usr_tmr_updt_fwd(cdp_ctx*) {}
void cdp_usr_tmr_init_fwd(void) {}

void cdp_eis_main_task(void) { cdp_main_task(); }

}  // extern "C"
