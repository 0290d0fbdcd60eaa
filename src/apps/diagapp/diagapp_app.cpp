// The diagnostics task's hooks into the display framework: the library's one-time start, the
// one DIAGNOSTICS page that serves the frame exchange, the frame notice after each redraw under
// semaphore 8, and the second task's loop.
#include <cstring>

#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_main.h"
#include "cdp_page_list.h"
#include "diag_key.h"
#include "diagapp.h"
#include "gdi_clr.h"
#include "gfx.h"
#include "iohub_pkt_intf.h"
#include "iop_arnc_diag.h"
#include "diag_xhtml.h"
#include "scr_process.h"
#include "scr_utl_dom.h"
#include "sys_usr_ftr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "xhtml_draw.h"

namespace {

enum : uint32_t { FTR_SLASHED_ZERO = 86, WAIT_TASK = 8, WAIT_TASK_MS = 1000, WAIT_TASK_POLL_MS = 20 };

uint32_t g_redraw_lock = 1;

// The page's texts measure in the field fonts of their text attributes.
int32_t fld_text_w(uint32_t attr, const char* text) {
  const uint8_t* font = cdp_fld_get_font(attr)->font2;
  return font && text ? GFX_text_width(font, text, 0) : 0;
}
int32_t fld_line_h(uint32_t attr) {
  const uint8_t* font = cdp_fld_get_font(attr)->font2;
  return font ? cdp_fld_fnt_cell_h(font) : 0;
}
const xhtml_metrics FLD_METRICS{fld_text_w, fld_line_h};

// The region's picture is the task's screen while the page is drawn.
void draw_into_rgn(xhtml_page* pg, uint8_t* pixels, int16_t w, int16_t h, uint16_t stride, bool full) {
  xhtml_draw_page(cdp_main_ctx(), pg, pixels, w, h, stride, full);
}

// The page's colour codes name the built-in colours: their hardware palette indexes, as the
// display that shows the frame has them.
void map_colours() {
  for (uint32_t i = 0; i < 32; ++i) cdp_clr_pal[i] = i < GDI_CLR_BLTIN ? gdi_clr_index_map[i] : static_cast<uint16_t>(i);
}

// Task 41's start: a wait, polling every 20 ms, until task 8 runs or 1000 ms have passed. Either
// way the task goes on, so the end of the wait is not reported.
void wait_for_task_8() {
  const uint32_t start = tsk_usr_get_timer();
  while (tsk_usr_proc_status(WAIT_TASK) != TSK_PROC_RUNNING && tsk_usr_get_timer() - start < WAIT_TASK_MS)
    tsk_usr_suspend(WAIT_TASK_POLL_MS);
}

// After a key or a choice the whole frame is drawn again at once.
void redraw_soon(cdp_ctx* ctx) {
  diag_pg_mark_full();
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
  ctx->redraw = 1;
}

}  // namespace

extern "C" {

void cdp_pg_diag_hndlr(cdp_ctx* ctx) {
  const cdp_msg* m = ctx->msg;
  if (!m) return;
  if (m->op == CDP_OP_OPEN) {
    diag_rgn_forget();
    return;
  }
  switch (m->op) {
    case DIAG_OP_OPEN_RQST: {
      const uint32_t loaded_at = diag_pg_view()->load_ms;
      const bool was_loaded = diag_pg_view()->loaded != 0;
      diag_pg_exchange(reinterpret_cast<const uint8_t*>(m), CDP_MSG_SIZE);
      // A page (re)loaded: it is updated every 333 ms from now, the first update at once.
      if (diag_pg_view()->loaded && (!was_loaded || diag_pg_view()->load_ms != loaded_at)) {
        cdp_main_set_page_tick(ctx, ctx->cur, DIAG_TICK_MS);
        cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
        ctx->redraw = 1;
      }
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    }
    case DIAG_OP_CLOSE_RQST:
    case DIAG_OP_CLOSE:
      diag_pg_exchange(reinterpret_cast<const uint8_t*>(m), CDP_MSG_SIZE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case DIAG_OP_LIST_SEL:
      if (diag_pg_list_select(static_cast<int16_t>(utl_get_le16(reinterpret_cast<const uint8_t*>(m) + DIAG_LIST_SEL_OFST))))
        redraw_soon(ctx);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case DIAG_OP_KEY:
      if (diag_key(ctx, m)) redraw_soon(ctx);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_DRAW:
      redraw_soon(ctx);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_UPDATE:
      diag_pg_update();
      ctx->redraw = 1;
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    default:
      break;
  }
}

static const cdp_page_hndlr DIAG_PAGES[] = {cdp_pg_diag_hndlr};
// The multi-function display's page list of the shared display code has no rows here.
static const cdp_page_hndlr NO_MFD_PAGES[CDP_PAGE_CNT] = {};
const cdp_page_hndlr* const cdp_app_page_refs = DIAG_PAGES;
const uint32_t cdp_app_page_ref_cnt = 1;
const cdp_page_hndlr* const cdp_app_page_hndlrs = NO_MFD_PAGES;
void cdp_app_page_enbl_init(cdp_ctx*) {}
const cdp_fld_type_row cdp_app_fld_type_rows[] = {{0x33, nullptr, 0}};
const uint32_t cdp_app_fld_type_row_cnt = 0;

void cdp_app_init_list(void) {
  cdp_main_mark_time();
  diag_pg_reset();
  diag_key_reset();
  xhtml_set_metrics(&FLD_METRICS);
  diag_pg_set_drawer(draw_into_rgn);
  dom_prj_set_scripts(scr_dom_script_elem, scr_dom_doc_end);
  diag_pg_set_ticker(scr_dom_tick);
  diag_pg_set_on_change(scr_dom_on_change);
  cdp_fld_type_build(diag_fld_type_rows(), DIAG_FLD_TYPES);
  gdi_clr_init_index_map();
  map_colours();
  iohub_b_pkt_reset_mapping();
  iohub_c_pkt_reset_mapping();
  iop_arnc_diag_reset();
  iohub_d_pkt_reset_mapping();
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
  GFX_set_slashed_zero(0, GFX_SLASHED_ZERO_CODE);
  tsk_usr_send_evnt(DIAG_SCR_TASK, CDP_EVNT_START);
  uint8_t f[4] = {};
  sys_usr_ftr_get(FTR_SLASHED_ZERO, f);
  GFX_set_slashed_zero(f[0], GFX_SLASHED_ZERO_CODE);
  cdp_main_start_app();
}

void cdp_app_reset(cdp_ctx*) {
  diag_rgn_forget();
  g_redraw_lock = 1;
}
void cdp_app_start(cdp_ctx* ctx) { cdp_main_goto_page(ctx, 0, cdp_pg_diag_hndlr, 0); }
bool cdp_app_filter_msg(cdp_ctx*, cdp_page_inst*) { return false; }
void cdp_app_pre_msg(cdp_ctx*) {}
void cdp_app_post_msg(cdp_ctx* ctx) {
  if (ctx->dspch_state == CDP_DSPCH_DELIVER) ctx->dspch_state = CDP_DSPCH_DFLT_DONE;
}
void cdp_app_dflt_msg(cdp_ctx*) {}
void cdp_app_focus(cdp_ctx*, cdp_page_inst*) {}
// Before the pages are drawn (phase 1) the frame's semaphore is taken; after the redraw
// (phase 0) the requester hears of the frame.
void cdp_app_draw(cdp_ctx*, uint32_t phase) {
  if (!diag_rgn()) return;
  if (phase == 1) {
    g_redraw_lock = diag_rgn_lock();
    return;
  }
  if (g_redraw_lock != 0) return;
  diag_rgn_notice();
  diag_rgn_unlock(g_redraw_lock);
  g_redraw_lock = 1;
}
// The once-a-second hook is empty.
void cdp_usr_tmr_updt_fwd(cdp_ctx*) {}
void cdp_app_start_init(void) {}
void cdp_usr_tmr_init_fwd(void) {}

void cdp_diag_main(void) { cdp_main_task(); }

// Task 41: after a wait of at most 1000 ms for task 8 to run (its outcome changes nothing), and
// once task 4 has started the library, every periodic event polls both units' label packets and
// then runs one step of the script console (which, in interactive mode, stays with the port as
// long as it works).
void scr_diag_main(void) {
  static scr_console con;
  wait_for_task_8();
  scr_console_init(&con, nullptr);
  bool started = false;
  for (;;) {
    uint32_t bits = 0;
    tsk_usr_wait_evnt(&bits);
    if (bits & CDP_EVNT_START) started = true;
    if (!started || !(bits & CDP_EVNT_TICK)) continue;
    for (uint32_t c = 0; c < ARNC_CHANNELS; ++c) iop_arnc_diag_poll(c);
    scr_console_uart_step(&con);
  }
}

}  // extern "C"
