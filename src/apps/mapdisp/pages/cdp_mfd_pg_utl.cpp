// Page steps and page moves that many pages of the multi-function display share: the update
// request, the common draw, keys to the selected field, the message popup, the terrain page with
// a return page, the TAWS advisory, the user waypoint request and the navigation map.
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_mfd_pages.h"
#include "cdp_page_list.h"
#include "cdp_pg_popup.h"
#include "sys_usr.h"
#include "tsk_pvg.h"
#include "tsk_types.h"
#include "utl.h"

namespace {

// Finds pages by their title in the page table, and combines a message to such a page with the
// move that shows it. The popup, terrain, advisory and waypoint calls share that path: look up the
// handler, send the message, then go to the page if needed. Other helpers draw the current page's
// registered fields, pass keys to them and set the dispatch state for the caller. The text popup
// layout writes a field list into the caller's memory and registers it with the current page.
enum : uint8_t { MODE_A = 8, MODE_B = 2, STATE_ONE = 1 };
constexpr uint32_t LRU_FLIGHT_DSPL = 0x23;
constexpr uint16_t MFD_X = 728, MFD_CY = 343, PFD_X = 5, PFD_CY = 111;
constexpr uint32_t POPUP_ATTR = 0x1000;
constexpr int16_t POPUP_W = 296;

// The handler of the page with this title; null when the table has none.
cdp_page_hndlr hndlr_of(const char* title) {
  // The title table and the handler table run in parallel, so both must keep the same order; the
  // title has to match exactly.
  for (uint32_t i = 0; i < CDP_PAGE_CNT; ++i)
    if (strcmp(cdp_page_list_rows[i].title, title) == 0) return cdp_app_page_hndlrs[i];
  return nullptr;
}

// Copying bytes lets the target lie at an unaligned address.
void put32(uint8_t* p, uint32_t v) { memcpy(p, &v, 4); }

}  // namespace

// The two excluded modes win over everything else. Outside them one common bit is enough, so unit
// 0x20 passes the 0x23 mask, and state 1 passes for a unit with none of the bits.
extern "C" bool cdp_pg_flight_placement(void) {
  const uint8_t mode = SYS_get_mode();
  return mode != MODE_A && mode != MODE_B &&
         ((SYS_get_this_lru() & LRU_FLIGHT_DSPL) != 0 || SYS_get_state() == STATE_ONE);
}

// Puts the update ahead of waiting messages and leaves the drawing to the page's CDP_OP_PAGE_UPDT
// branch.
extern "C" void cdp_pg_rqst_updt(cdp_ctx* ctx) {
  ctx->redraw = 1;
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_PAGE_UPDT);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

extern "C" void cdp_pg_draw_common(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  if (p && p->fld_desc)
    cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  // A page that answers CDP_OP_PAGE_UPDT with this function queues its next update here and so
  // keeps refreshing itself.
  cdp_main_send_op(ctx, p, CDP_OP_PAGE_UPDT);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

extern "C" void cdp_pg_key_to_fld(cdp_ctx* ctx) {
  if (!ctx->cur) return;
  // The field code decides whether the key counts as handled; without a current page the state is
  // left alone.
  ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, ctx->cur, ctx->msg);
}

extern "C" void cdp_smphr_release_if(uint32_t rsv_result, uint32_t smphr) {
  // Pass the result of the matching reserve call, so that a semaphore which was not obtained is
  // not given back.
  if (rsv_result == TSK_OK) TSK_pvg_release_smphr(smphr);
}

extern "C" uint32_t cdp_goto_nav_map_pg(cdp_ctx* ctx) {
  cdp_page_hndlr h = hndlr_of("NAVIGATION MAP");
  if (!h) return TSK_INVALID;
  return cdp_main_goto_page(ctx, -1, h, 0);
}

extern "C" uint32_t cdp_open_msg_popup(cdp_ctx* ctx, uint8_t kind, const char* text, uint8_t tag) {
  cdp_page_hndlr h = hndlr_of("CONFIRM");
  if (!ctx || !h) return TSK_INVALID;
  // The text goes through the confirm page's buffer and not through the message, so the caller's
  // string may be temporary; null shows as empty text.
  UTL_strncpy(cdp_pg_confirm_text_buf(), text ? text : "", CDP_CONFIRM_TEXT_SIZE);
  cdp_confirm_create_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_CONFIRM_CREATE;
  m.page = cdp_main_page_ref(cdp_main_find_page(ctx, h));
  m.kind = kind;
  const bool pfd = cdp_pg_flight_placement();
  // Flight placement puts the popup at x 5 and centre 111, the other placement at x 728 and centre
  // 343.
  m.x = pfd ? PFD_X : MFD_X;
  m.centre_y = pfd ? PFD_CY : MFD_CY;
  m.attr = POPUP_ATTR;
  m.w = POPUP_W;
  m.tag = tag;
  cdp_main_send_msg_first(ctx, &m, sizeof m);
  return cdp_main_goto_page(ctx, 0, h, 0);
}

extern "C" uint32_t cdp_pg_tprx_open_rtn(cdp_ctx* ctx, cdp_page_hndlr rtn) {
  cdp_page_hndlr h = hndlr_of("TERRAIN PROXIMITY");
  if (!h) return TSK_INVALID;
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_TPRX_RTN;
  m.page = cdp_main_page_ref(cdp_main_find_page(ctx, h));
  // The return page travels as a 32-bit handler reference in the first four data bytes.
  put32(m.data, cdp_main_hndlr_ref(rtn));
  cdp_main_send_msg_first(ctx, &m, 12);
  return cdp_main_goto_page(ctx, -5, h, 0);
}

extern "C" void cdp_pg_taws_adv_post(cdp_ctx* ctx) {
  cdp_page_hndlr h = hndlr_of("TAWS ADVISORY");
  if (!h) return;
  cdp_page_inst* open = cdp_main_find_page(ctx, h);
  cdp_evnt_msg m = {CDP_OP_TAWS_ADV, 0, cdp_main_page_ref(open)};
  cdp_main_send_msg_first(ctx, &m, sizeof m);
  // A page that is already open only gets the message; opening it again is left out.
  if (!open) cdp_main_goto_page(ctx, 0, h, 0);
}

extern "C" uint32_t cdp_usr_wpt_create_rqst(cdp_ctx* ctx, int32_t lat, int32_t lon, const char* name) {
  cdp_page_hndlr h = hndlr_of("USER WPT INFORMATION");
  if (!h) return TSK_INVALID;
  cdp_usr_wpt_create_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_USR_WPT_CREATE;
  m.lat = lat;
  m.lon = lon;
  // A null name leaves the zeroed field, and a long one is cut to the field's size.
  if (name) UTL_strncpy(m.name, name, sizeof m.name);
  uint32_t r = cdp_main_send_msg_first(ctx, &m, sizeof m);
  // When the page is already on top the message's result is returned; otherwise the result of the
  // move replaces it.
  if (!ctx->top || ctx->top->handler != h) r = cdp_main_goto_page(ctx, 0, h, 0);
  return r;
}

namespace {
// Maps a handler that wraps another one to the handler inside; while it is null, cdp_pg_is
// compares handlers directly.
cdp_page_hndlr (*g_inner_of)(cdp_page_hndlr) = nullptr;
}

extern "C" void cdp_pg_set_inner_of(cdp_page_hndlr (*inner_of)(cdp_page_hndlr)) { g_inner_of = inner_of; }

// If page handler W wraps H, the page matches both W and H. A missing page or handler matches
// nothing, not even another null.
extern "C" bool cdp_pg_is(const cdp_page_inst* p, cdp_page_hndlr own) {
  if (!p || !p->handler || !own) return false;
  return p->handler == own || (g_inner_of && g_inner_of(p->handler) == own);
}

extern "C" void cdp_pg_demo_setup_common(cdp_ctx* ctx) {
  // The demo starts from an empty flight-plan page state and a fresh draw of the top page.
  cdp_pg_fpl_actv_init();
  // The page state is reset even without a context; only the redraw needs a top page.
  if (ctx && ctx->top) {
    ctx->redraw = 1;
    cdp_main_send_op(ctx, ctx->top, CDP_OP_DRAW);
  }
}

extern "C" void cdp_pg_text_pop_layout(cdp_ctx* ctx, uint8_t* list, uint32_t n, uint32_t title_style,
                                       uint32_t line_style, int16_t max_len, int16_t w, int16_t margin,
                                       int16_t row_h) {
  // The caller's list needs 16 bytes per line and 4 for the end mark, 68 for four lines, and must
  // live as long as the page because its address is registered below.
  uint8_t* at = list;
  for (uint32_t i = 0; i < n; ++i) {
    cdp_fld_txt_desc t;
    memset(&t, 0, sizeof t);
    t.type = 84;
    t.style = i == 0 ? title_style : line_style;
    t.box_w = static_cast<int16_t>(w - 2 * margin);
    t.max_len = max_len;
    memcpy(at, &t, 12);
    // A line stands on its position's y, the font's ascent below the line's top, and is aligned
    // on its x by its style: the box's left, middle or right.
    const cdp_fld_font_slot* f = cdp_fld_get_font(t.style);
    const int32_t asc = f && f->font2 ? cdp_fld_fnt_ascent(f->font2) : 0;
    const uint32_t align = cdp_fld_get_txt_align(t.style);
    // With w 296 and margin 8 the box is 280 wide, so x is 8 for start, 8 + 140 = 148 for centre
    // and 288 for the remaining alignment.
    const int32_t x = margin + (align == CDP_FLD_TXT_CENTRE ? t.box_w / 2 : align == CDP_FLD_TXT_START ? 0 : t.box_w);
    const int32_t y = margin + static_cast<int32_t>(i) * row_h + asc;
    // x fills the low half and y the high half; the 16-bit casts keep a negative x from
    // overwriting y.
    const uint32_t pos = static_cast<uint16_t>(x) | static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16;
    memcpy(at + 12, &pos, 4);
    at += 16;
  }
  put32(at, CDP_FLD_LIST_END);
  // Four lines of 24 with margin 8 give 16 + 96 = 112.
  const int16_t h = static_cast<int16_t>(2 * margin + static_cast<int32_t>(n) * row_h);
  // A popup wider than the page starts at 0 instead of at a negative x.
  const int16_t x = static_cast<int16_t>(ctx->page_w > int32_t{w} ? (ctx->page_w - w) / 2 : 0);
  const int16_t top = static_cast<int16_t>(ctx->page_h > h ? (ctx->page_h - h) / 2 : 0);
  cdp_cnvs_utl_set_page_wnd(ctx, x, top, w, h, 0);
  cdp_fld_utl_reg_flds(ctx->cur, list);
}
