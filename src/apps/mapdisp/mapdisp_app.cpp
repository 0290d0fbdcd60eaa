// The multi-function display application's hooks into the display framework: its reset and first
// page, the softkeys around each message, the default handling of keys, softkey presses and map
// notices, the selection notice, the page names for the status box, and its own steps of the
// start-up list (the basic modules and the application start).
#include <cstring>

#include "cdp_fld.h"
#include "cdp_fld_cht.h"
#include "cdp_fld_leg.h"
#include "cdp_fld_map.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cdp_fld_wpt.h"
#include "cdp_main.h"
#include "cdp_page_list.h"
#include "cdp_pg_popup.h"
#include "cdp_pg_wpt.h"
#include "cdp_skey_std.h"
#include "fld_stand_ins.h"
#include "iop_arfrm_cnfg.h"
#include "cdp_mfd_pages.h"
#include "mapdisp.h"

namespace {

// The selection of the top page when the message was taken, for the selection notice.
cdp_page_inst* g_sel_page = nullptr;
uint8_t g_sel_before = 0xFF;

// The group label and page title the status display was last given.
uint16_t g_sent_txt = 0;
char g_sent_title[CDP_PAGE_TITLE_SIZE] = {};
bool g_title_sent = false;

uint16_t key_code(const cdp_msg* m) { return static_cast<uint16_t>(m->data[2] | m->data[3] << 8); }

bool is_skey_key(uint16_t code) {
  return (code >= CDP_KEY_SKEY_1 && code <= CDP_KEY_SKEY_12) || (code >= CDP_KEY_SKEY_ACT && code <= CDP_KEY_SKEY_FWD);
}

void skey_press(cdp_ctx* ctx) {
  if (!ctx->top || !ctx->top->skey_std_cnt) return;
  const uint8_t row = ctx->msg->data[0];
  if (row < CDP_SKEY_CMN_ROWS)
    cdp_skey_cmn_act(ctx);
  else if (row < CDP_SKEY_STD_ROWS)
    cdp_skey_eng_act(ctx);
}

// The engine display saw a reading enter its warning zone while it showed another view: the top
// page's engine keys go back to ENGINE and the engine display to its main view.
void engn_main_view(cdp_ctx* ctx) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (!ctx->top || !ctx->top->skey_std_cnt) return;
  cdp_page_inst* was = ctx->cur;
  ctx->cur = ctx->top;
  cdp_skey_eng_main_view(ctx);
  ctx->cur = was;
}

// Tells a page whose selection-notice flag is set that its selection moved.
void sel_moved(cdp_ctx* ctx) {
  cdp_page_inst* t = ctx->top;
  if (!t || t != g_sel_page || !t->app_a[CDP_PAGE_SEL_NTFY] || t->fld_sel == g_sel_before) return;
  cdp_page_inst* was = ctx->cur;
  ctx->cur = t;
  cdp_app_sel_ntfy(ctx);
  ctx->cur = was;
}

// The status display names the topmost page of a group: its group label and title go out
// whenever another page comes up or the page changes its title, also for pages that set none.
void sync_title(const cdp_ctx* ctx) {
  const cdp_page_inst* t = cdp_mfd_title_page(ctx);
  if (!t) return;
  char title[CDP_PAGE_TITLE_SIZE] = {};
  uint16_t txt = 0;
  cdp_page_list_get_title(t, &txt, title);
  if (g_title_sent && txt == g_sent_txt && strcmp(title, g_sent_title) == 0) return;
  g_sent_txt = txt;
  memcpy(g_sent_title, title, sizeof g_sent_title);
  g_title_sent = true;
  cdp_page_list_send_title(txt, g_sent_title);
}

}  // namespace

extern "C" const cdp_page_inst* cdp_mfd_title_page(const cdp_ctx* ctx) {
  for (const cdp_page_inst* p = ctx->top; p; p = p->below) {
    const int32_t row = cdp_page_list_find_row(p->handler);
    if (row >= 0 && cdp_page_list_rows[row].group != CDP_GRP_POPUP) return p;
  }
  return nullptr;
}

extern "C" {

void cdp_app_reset(cdp_ctx* ctx) {
  ctx->app_flag = 1;
  g_sel_page = nullptr;
  g_sel_before = 0xFF;
  g_title_sent = false;
  cdp_skey_set_map_setup(cdp_mfd_std_skey_setup);
  cdp_page_list_init(ctx);
  cdp_main_clr_parked_page();
}

void cdp_app_start(cdp_ctx* ctx) {
  cdp_fld_sel_set_pop_pages(cdp_pop_list_pg, cdp_pop_menu_pg);
  cdp_fld_leg_set_fix_desc(cdp_fpl_leg_fix_desc_txt);
  cdp_page_hndlr first = cdp_mfd_row_hndlr(MFD_ROW_NAV_MAP);
  cdp_page_list_set_crnt_page(first);
  cdp_main_goto_page(ctx, 0, first, 0);
}

bool cdp_app_filter_msg(cdp_ctx*, cdp_page_inst*) { return false; }

// Softkey keys go to the top page's softkey rows before the page sees them.
void cdp_app_pre_msg(cdp_ctx* ctx) {
  g_sel_page = ctx->top;
  g_sel_before = ctx->top ? ctx->top->fld_sel : 0xFF;
  if (ctx->msg->op != CDP_OP_KEY || !ctx->cur || !ctx->cur->skey_rows) return;
  if (is_skey_key(key_code(ctx->msg))) cdp_skey_proc_key(ctx);
}

// The top page's changed softkeys go to the softkey application after each message. A bar that
// its queue did not take (a burst of changes fills this task's share of it) stays to be sent
// after the next message: otherwise the bar would keep the softkeys of the page before.
void cdp_app_post_msg(cdp_ctx* ctx) {
  if (ctx->top && ctx->top->skey_dirty) {
    ctx->top->skey_dirty = 0;
    cdp_page_inst* was = ctx->cur;
    ctx->cur = ctx->top;
    if (!cdp_skey_send_bar(ctx)) ctx->top->skey_dirty = 1;
    ctx->cur = was;
  }
  sel_moved(ctx);
  sync_title(ctx);
}

void cdp_app_dflt_msg(cdp_ctx* ctx) {
  switch (ctx->msg->op) {
    case CDP_OP_KEY:
      cdp_app_key_hook(ctx);
      break;
    case MFD_OP_SKEY_PRESS:
      skey_press(ctx);
      break;
    case MFD_OP_ENGN_MAIN_VIEW:
    case MFD_OP_ENGN_MAIN_VIEW_B:
      engn_main_view(ctx);
      break;
    default:
      cdp_mfd_map_ntfy(ctx);
      break;
  }
}

// A focus change comes twice a second with the display's phase. The framework has already
// updated and redrawn the top page's selected field, and whatever flashes draws itself on the
// blink messages that follow, so a page with nothing selected is not composed again for it.
void cdp_app_focus(cdp_ctx*, cdp_page_inst*) {}

// Nothing lies over the pages of this display. Every page's window begins on the first row of
// the page area, and so do its own boxes there (a map view's orientation box and pointer banner,
// the radar's mode and stabilisation boxes, the lightning mode box, the synoptic readouts); the
// page's group and title are shown once, in the status box's lower row (sync_title above). The
// title flag that the full ENGINE page clears while it is shown therefore draws nothing either way.
void cdp_app_draw(cdp_ctx*, uint32_t) {}

// The application's start values: the engine page of each airframe and the systems page that
// the SYSTEM key reopens.
void cdp_app_start_init(void) {
  cdp_engn_page_tbl_fill();
  cdp_skey_sys_page_init();
}

// Steps of the start-up list that are the application's own. The airframe configuration comes
// first: the engine page table, the systems key's page and the enabled pages follow it.
void cdp_init_basic_mods(void) {
  iop_arfrm_cnfg_load_cache();
  cdp_main_mark_time();
  cdp_fld_type_build(cdp_fld_mfd_type_tbl, CDP_FLD_MFD_TYPES);
  cdp_usr_tmr_init_fwd();
  cdp_clr_init();
  cdp_fld_wpt_set_pop_pages(cdp_pg_wpt_info_hndlr, cdp_pg_wpt_sel_hndlr, cdp_pg_dup_wpt_hndlr);
}
void cdp_start_app_fwd(void) {
  cdp_fld_map_init();
  cdp_fld_cht_init_pan_tbl();
  cdp_fld_cht_reset();
  cdp_main_start_app();
}

}  // extern "C"
