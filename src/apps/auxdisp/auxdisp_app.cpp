// The auxiliary display application's level above its windows: the one-time start (modules,
// field types, client regions, process status, database header, client libraries, slashed
// zero), every start's page list, the messages that other tasks send it (open a window, key
// lock, alerts), the keys that open and close windows, the timer key and the once-a-second
// update of the two user timers.
#include <climits>
#include <cstring>
#include <vector>

#include "adb_hdr.h"
#include "afd_wx_text.h"
#include "auxdisp.h"
#include "cdp_apt_sel.h"
#include "cdp_apt_wx.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_list.h"
#include "cdp_fld_utl.h"
#include "cdp_mfd_pages.h"
#include "cdp_pg_popup.h"
#include "fld_stand_ins.h"
#include "gdi_clr.h"
#include "gfx.h"
#include "intf_libs.h"
#include "iohub_pkt_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_aud_msg_intf.h"
#include "nav_intf_rqst.h"
#include "sys_alrt_pvg.h"
#include "sys_usr.h"
#include "sys_usr_alrt.h"
#include "sys_usr_ftr.h"
#include "tsk_usr.h"
#include "usr_set.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

enum : uint32_t {
  FTR_SLASHED_ZERO = 86,
  WND_CNT = 6,
  KEY_MSG_LEN = 20,
  CRSR_MSG_LEN = 12,
  KEY_CODE_MAX = 0x3FFF,
  FILL_CLR = 12,
  TMRS = 2,
};
enum : int32_t { MOVE_ALL = -1 };
// CRSR_ON is a bit of the page's crsr byte, whereas CRSR_NTFY and PASS_MENU are indexes into
// app_a.
enum : uint8_t { CRSR_ON = 0x80, CRSR_NTFY = 1, PASS_MENU = 0 };

// Holds the key lock that both message hooks obey. Message AFD_OP_KEY_LOCK sets it and
// afd_start_app clears it; afd_app hands out the address, so other code may change it too.
afd_app_state g_app;

// The field types of this build and their state sizes.
struct type_size {
  uint8_t type, size;
};
constexpr type_size FLD_TYPES[] = {
    {0x28, 12}, {0x2A, 4},  {0x2F, 4},  {0x32, 8},  {0x34, 16}, {0x36, 16}, {0x37, 12}, {0x3A, 4},
    {0x3B, 4},  {0x3C, 8},  {0x3D, 16}, {0x3F, 8},  {0x41, 12}, {0x42, 28}, {0x43, 12}, {0x46, 16},
    {0x47, 16}, {0x49, 12}, {0x4C, 12}, {0x4D, 4},  {0x4E, 16}, {0x4F, 8},  {0x51, 32}, {0x52, 32},
    {0x54, 12}, {0x55, 12}, {0x56, 12}, {0x57, 8},  {0x58, 20}, {0x5A, 20}, {0x5D, 12}, {0x5E, 12},
    {0x5F, 16}, {0x60, 8},  {0x61, 16}, {0x64, 24}, {0x66, 16}, {0x67, 16},
};
static_assert(sizeof FLD_TYPES / sizeof FLD_TYPES[0] == 38);

// The palette index map: the hardware index of each built-in colour, and through it the canvas
// colour of each 5-bit colour code of the fields (codes past the built-in colours keep theirs).
void clr_init() {
  // Must come before the loop, which reads the map it fills.
  gdi_clr_init_index_map();
  for (uint32_t i = 0; i < 32; ++i)
    cdp_clr_pal[i] = i < GDI_CLR_BLTIN ? gdi_clr_index_map[i] : static_cast<uint16_t>(i);
}

// The size a field list steps over for each descriptor is that of the descriptor as this build
// lays it out: the list, spinner and group descriptors hold pointers, which are wider here than
// the sizes above count, so those take the framework's size, as the shared pages' lists do.
uint8_t step_size(const type_size& t, const cdp_fld_type_row& r) {
  return static_cast<uint8_t>(r.hdr_size > t.size ? r.hdr_size : t.size);
}

// Joins the two tables by type. The rows come out in the order of FLD_TYPES, and a type without a
// row in the shared table is left out without a report.
void build_fld_types() {
  std::vector<cdp_fld_type_row> rows;
  for (const type_size& t : FLD_TYPES)
    for (const cdp_fld_type_row& r : cdp_fld_mfd_type_tbl)
      if (r.type == t.type) rows.push_back({t.type, r.handler, step_size(t, r)});
  cdp_fld_type_build(rows.data(), static_cast<uint32_t>(rows.size()));
}

// CDP_MSG_KEY_CODE counts from the start of the message, while data begins 8 bytes in.
uint16_t key_code(const cdp_msg* m) { return utl_get_le16(m->data + (CDP_MSG_KEY_CODE - 8)); }
// The count is signed, so a byte of 0xFF is one step back.
int8_t key_steps(const cdp_msg* m) { return static_cast<int8_t>(m->data[0]); }
bool is_key_press(const cdp_msg* m) { return m->op == CDP_OP_KEY && key_code(m) <= KEY_CODE_MAX; }

bool on_stack(cdp_ctx* ctx, uint32_t row) { return cdp_main_find_page(ctx, afd_row_hndlr(row)) != nullptr; }
bool top_is(cdp_ctx* ctx, uint32_t row) { return ctx->top && ctx->top->handler == afd_row_hndlr(row); }
void open_row(cdp_ctx* ctx, uint32_t row) { cdp_main_goto_page(ctx, MOVE_ALL, afd_row_hndlr(row), 0); }

// Clearing the flag along with the pages matters: afd_app_msg_hook takes the opening keys only
// while SYS_get_afd_on() is zero.
void close_all(cdp_ctx* ctx) {
  cdp_main_goto_page(ctx, MOVE_ALL, nullptr, 0);
  SYS_set_afd_on(0);
}

// The direct-to window with no waypoint chosen yet.
void open_direct_to(cdp_ctx* ctx) { cdp_pg_direct_to_open(ctx, AFD_WPT_NONE, 255, 255); }

// The window of an index of message 0x8013 (0 none: close all).
cdp_page_hndlr wnd_of_index(uint8_t i) {
  switch (i) {
    case 1: return afd_row_hndlr(AFD_ROW_NRST);
    case 2: return afd_row_hndlr(AFD_ROW_RADAR);
    case 3: return afd_row_hndlr(AFD_ROW_REFS);
    case 4: return afd_pg_adf_dme_hndlr;
    case 5: return afd_row_hndlr(AFD_ROW_DEMO);
    default: return nullptr;
  }
}

// Only a page that has set its CRSR_NTFY slot is told. The 12 bytes sent are the 8-byte header and
// the first four data bytes, the first being the field now selected.
void crsr_report(cdp_ctx* ctx, cdp_page_inst* p) {
  if (!p->app_a[CRSR_NTFY]) return;
  cdp_msg n;
  memset(&n, 0, sizeof n);
  n.op = AFD_OP_CRSR_MOVED;
  n.page = cdp_main_page_ref(p);
  n.data[0] = p->fld_sel;
  cdp_main_send_msg_first(ctx, &n, CRSR_MSG_LEN);
}

// Keys 28..31 with no window open.
bool root_key(cdp_ctx* ctx, uint16_t code) {
  switch (code) {
    case AFD_KEY_DRCT: open_direct_to(ctx); return true;
    case AFD_KEY_MENU: open_row(ctx, AFD_ROW_SETUP); return true;
    case AFD_KEY_FPL: open_row(ctx, AFD_ROW_FPL); return true;
    case AFD_KEY_PROC: open_row(ctx, AFD_ROW_PROC); return true;
    default: return false;
  }
}

// The setup window is looked for anywhere on the stack, and that case comes first: the key then
// leads to the demo window in mode 4 and closes everything in other modes. Otherwise the page's
// PASS_MENU slot decides between passing the key on and opening the page menu over the page.
void menu_key(cdp_ctx* ctx, cdp_page_inst* p) {
  if (on_stack(ctx, AFD_ROW_SETUP)) {
    if (SYS_get_mode() == 4)
      open_row(ctx, AFD_ROW_DEMO);
    else
      close_all(ctx);
    return;
  }
  if (p->app_a[PASS_MENU] == 1) {
    // Built as raw bytes in a message's layout: the operation at 0, the step count at 8 and the
    // key code at 10. The rest must be zero.
    uint8_t k[KEY_MSG_LEN] = {};
    utl_put_le16(k, CDP_OP_KEY);
    k[8] = 1;
    utl_put_le16(k + 10, AFD_KEY_MENU);
    cdp_main_send_msg_first(ctx, k, sizeof k);
    cdp_evnt_msg e{AFD_OP_LIST_CANCEL, 0, 0};
    cdp_main_send_msg_first(ctx, &e, sizeof e);
    cdp_main_goto_page(ctx, 1, nullptr, 1);
    return;
  }
  cdp_main_goto_page(ctx, 0, afd_row_hndlr(AFD_ROW_PAGE_MENU), 1);
}

// A key of the key hook; true when it opened or closed a window.
bool hook_key(cdp_ctx* ctx, cdp_page_inst* p, const cdp_msg* m) {
  const uint16_t code = key_code(m);
  const bool locked = g_app.key_lock != 0;
  switch (code) {
    case AFD_KEY_DRCT:
      if (locked) return false;
      // Only a window on top is toggled, and as afd_wnd_toggle then finds it on the stack, every
      // window closes. If it lies under another window, it is opened afresh instead.
      if (top_is(ctx, AFD_ROW_DRCT))
        afd_wnd_toggle(ctx, afd_row_hndlr(AFD_ROW_DRCT));
      else
        open_direct_to(ctx);
      return true;
    case AFD_KEY_MENU:
      if (locked) return false;
      menu_key(ctx, p);
      return true;
    case AFD_KEY_FPL:
    case AFD_KEY_PROC: {
      if (locked) return false;
      const uint32_t row = code == AFD_KEY_FPL ? AFD_ROW_FPL : AFD_ROW_PROC;
      if (top_is(ctx, row))
        afd_wnd_toggle(ctx, afd_row_hndlr(row));
      else
        open_row(ctx, row);
      return true;
    }
    case AFD_KEY_ENT:
      if (p->fld_sel != CDP_FLD_NONE) {
        cdp_fld_list_step_sel(ctx, p->fld_sel, 1);
        crsr_report(ctx, p);
      }
      return false;
    case AFD_KEY_FMS_PRESS:
      // Three stages: with no field selected, selection starts from fld_sel_aux; with a field but
      // no cursor bit, the press just sets that bit; with both, the press goes to the selected
      // field. The middle stage leaves the selection alone, so it sends no report.
      if (p->fld_sel == CDP_FLD_NONE) {
        cdp_fld_list_step_sel(ctx, p->fld_sel_aux, 0);
        crsr_report(ctx, p);
      } else if (!(p->crsr & CRSR_ON)) {
        p->crsr = CRSR_ON;
      } else {
        cdp_fld_list_sel_item(ctx, p->fld_sel);
        crsr_report(ctx, p);
      }
      return false;
    case AFD_KEY_FMS_OUTER:
      if (p->fld_sel != CDP_FLD_NONE) cdp_fld_list_step_sel(ctx, p->fld_sel, key_steps(m));
      crsr_report(ctx, p);
      return false;
    default:
      return false;
  }
}

// The copied lengths include the terminators: 12 characters and one, 18 and one. The sound is
// started by its own call after the alert is set.
void tmr_alert() {
  SYS_alrt_hdr_type rec{};
  rec.id = AFD_ALRT_TMR;
  memcpy(rec.main_txt, "TIMER EXPIRD", 13);
  memcpy(rec.desc_txt, "Timer has expired.", 19);
  rec.lvl = 3;
  rec.notify = SYS_ALRT_MODE_CREW;
  rec.clear_flags = SYS_ALRT_CLR_VIEW;
  rec.set_aud_id = SYS_ALRT_AUD_CNT;
  rec.clr_aud_id = SYS_ALRT_AUD_CNT;
  sys_usr_alrt_set(&rec);
  iop_aud_msg_play_dflt(AFD_AUD_TMR);
}

// Advances one timer by one call. Counting up halts at INT32_MAX, which avoids signed overflow.
// Counting down from 2 gives 1, then 0, and the third call raises the alert and turns the timer to
// counting up from 0, so it then shows the time since expiry. A stopped or reset timer is left
// alone.
void tmr_step(uint8_t i) {
  const uint8_t mode = usr_set_get_2026_mode(i);
  const int32_t v = static_cast<int32_t>(usr_set_get_2026_item(i));
  if (mode == AFD_TMR_UP) {
    if (v != INT32_MAX) usr_set_put_2026_item(i, static_cast<uint32_t>(v + 1));
  } else if (mode == AFD_TMR_DOWN) {
    // Below 1 rather than equal to 0, so a stored value that reads as negative expires at once.
    if (v < 1) {
      tmr_alert();
      usr_set_put_2026_item(i, 0);
      usr_set_put_2026_mode(i, AFD_TMR_UP);
    } else {
      usr_set_put_2026_item(i, static_cast<uint32_t>(v - 1));
    }
  }
}

}  // namespace

extern "C" {

// C++ has no arrays of length zero, so the table has one row and the count of 0 says that none is
// in use.
const cdp_fld_type_row cdp_app_fld_type_rows[] = {{0x33, nullptr, 0}};
const uint32_t cdp_app_fld_type_row_cnt = 0;

afd_app_state* afd_app(void) { return &g_app; }

// Clears the key lock too, so a lock set before a restart does not outlast it.
void afd_start_app(void) {
  cdp_main_start_app();
  cdp_apt_clr_sel_wpt();
  cdp_pg_fpl_actv_init();
  SYS_set_afd_on(0);
  g_app.key_lock = 0;
}

void afd_app_init(void) {
  cdp_main_mark_time();
  build_fld_types();
  clr_init();
  iohub_b_pkt_reset_mapping();
  iohub_c_pkt_reset_mapping();
  nav_intf_reset_mapping();
  prx_intf_reset_mapping();
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
  adb_init_hdr_cache();
  intf_libs_init();
  // Begins with the plain zero; the feature read further down may switch it. The feature buffer
  // starts as zeros, so the slashed form needs a nonzero byte from sys_usr_ftr_get.
  GFX_set_slashed_zero(0, '0');
  afd_start_app();
  // The airport information window's weather view shows this application's decoded text.
  cdp_apt_wx_set_metar_fn(afd_wx_metar_text);
  iop_arfrm_cnfg_load_cache();
  uint8_t f[4] = {};
  sys_usr_ftr_get(FTR_SLASHED_ZERO, f);
  if (f[0]) GFX_set_slashed_zero(1, GFX_SLASHED_ZERO_CODE);
}

// A null handler closes all windows. So does a handler found anywhere on the stack, even when
// other windows lie above it; otherwise its window is opened.
void afd_wnd_toggle(cdp_ctx* ctx, cdp_page_hndlr handler) {
  if (handler && !cdp_main_find_page(ctx, handler)) {
    cdp_main_goto_page(ctx, MOVE_ALL, handler, 0);
    return;
  }
  close_all(ctx);
}

// The four data bytes are flags that choose the alert classes to acknowledge: 3, then 2 and 4,
// then 1, then 0. A set flag among the last three opens nothing unless the alert window is already
// on the stack: {0,1,0,0} with no window only acknowledges, while {1,0,0,0} acknowledges class 3
// and opens it. With all four zero, the window opens without acknowledging.
void afd_alrt_wnd_open(cdp_ctx* ctx, int32_t move) {
  const uint8_t* b = ctx->msg->data;
  static const uint8_t CLASSES_3[] = {3}, CLASSES_24[] = {2, 4}, CLASSES_1[] = {1}, CLASSES_0[] = {0};
  if (b[0]) SYS_alrt_ack(1, 0xFFFF, CLASSES_3[0]);
  if (b[1])
    for (uint8_t c : CLASSES_24) SYS_alrt_ack(1, 0xFFFF, c);
  if (b[2]) SYS_alrt_ack(1, 0xFFFF, CLASSES_1[0]);
  if (b[3]) SYS_alrt_ack(1, 0xFFFF, CLASSES_0[0]);
  if ((b[1] || b[2] || b[3]) && !on_stack(ctx, AFD_ROW_ALRT)) return;
  cdp_main_goto_page(ctx, move, afd_row_hndlr(AFD_ROW_ALRT), 0);
}

// Works on timer 0 only. Repeated presses go from reset to counting up, to stopped, and back to
// reset with the value cleared. A press during a countdown abandons it and counts up from 0. The
// references window is then opened if it is not on the stack, whatever the mode was.
void afd_tmr_key(cdp_ctx* ctx) {
  switch (usr_set_get_2026_mode(0)) {
    case AFD_TMR_UP: usr_set_put_2026_mode(0, AFD_TMR_STOPPED); break;
    case AFD_TMR_DOWN:
      usr_set_put_2026_item(0, 0);
      usr_set_put_2026_mode(0, AFD_TMR_UP);
      break;
    case AFD_TMR_RESET: usr_set_put_2026_mode(0, AFD_TMR_UP); break;
    case AFD_TMR_STOPPED:
      usr_set_put_2026_item(0, 0);
      usr_set_put_2026_mode(0, AFD_TMR_RESET);
      break;
    default: break;
  }
  if (!on_stack(ctx, AFD_ROW_REFS)) open_row(ctx, AFD_ROW_REFS);
}

void afd_usr_tmr_updt(cdp_ctx*) {
  for (uint8_t i = 0; i < TMRS; ++i) tmr_step(i);
}

void afd_app_msg_hook(cdp_ctx* ctx) {
  cdp_msg* m = ctx->msg;
  switch (m->op) {
    case AFD_OP_WND: {
      const uint8_t i = m->data[0];
      if (i == 0) {
        afd_wnd_toggle(ctx, nullptr);
      } else if (i <= 5) {
        // Sending the same index twice opens the window and then closes it, because of the toggle.
        afd_wnd_toggle(ctx, wnd_of_index(i));
      } else {
        UTL_rpt_err("auxdisp_app.cpp", __LINE__, 0, "window index out of range");
      }
      break;
    }
    case AFD_OP_KEY_LOCK:
      // Values other than 0 and 1 are reported and leave the present lock as it was.
      if (m->data[0] <= 1)
        g_app.key_lock = m->data[0];
      else
        UTL_rpt_err("auxdisp_app.cpp", __LINE__, 0, "key lock value out of range");
      break;
    case CDP_OP_KEY:
      // Takes the opening keys while no auxiliary window is marked on. Once one is, they go
      // through hook_key, which can also close windows.
      if (!g_app.key_lock && !SYS_get_afd_on() && is_key_press(m) && root_key(ctx, key_code(m)))
        ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_UPDATE: {
      cdp_page_inst* p = ctx->cur;
      if (p && ctx->top && !p->shown) SYS_set_afd_on(1);
      if (sys_usr_get_var36()) {
        if (p && p->above) cdp_main_goto_page(ctx, 1, nullptr, 0);
        GFX_ctx* c = &ctx->cnvs;
        // The canvas context is shared with other drawing, so the fill settings are changed on a
        // kept copy's account and put back afterwards. The rectangle is inset by 2, which spares
        // the two frame lines that afd_draw_frame draws at 0 and 1.
        const GFX_ctx keep = *c;
        c->fill_mode = 1;
        c->fill_fg = cdp_clr_pal[FILL_CLR];
        GFX_fill_rect(c, 2, 2, AFD_WND_W - 4, AFD_WND_H - 4);
        *c = keep;
      }
      break;
    }
    case AFD_OP_ALRT:
      // With a window open, the alert is left to afd_app_key_hook, which can also close the alert
      // window.
      if (!ctx->top) {
        afd_alrt_wnd_open(ctx, 255);
        ctx->dspch_state = CDP_DSPCH_HANDLED;
      }
      break;
    case AFD_OP_TMR_KEY:
      afd_tmr_key(ctx);
      break;
    default:
      break;
  }
}

// Runs after afd_app_msg_hook and only for a current page, under the conditions set in
// cdp_app_post_msg.
void afd_app_key_hook(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  cdp_msg* m = ctx->msg;
  if (!p) return;
  switch (m->op) {
    case CDP_OP_KEY:
      if (is_key_press(m) && hook_key(ctx, p, m)) ctx->dspch_state = CDP_DSPCH_HANDLED;
      // A key still marked for delivery must not stay so after this hook; cdp_app_post_msg does
      // the same for keys that do not reach it.
      if (ctx->dspch_state == CDP_DSPCH_DELIVER) ctx->dspch_state = CDP_DSPCH_DFLT_DONE;
      break;
    case CDP_OP_COVERED:
      if (p->fld_desc && p->fld_sel != CDP_FLD_NONE) {
        // The selected field counts as active only during this call, so the mark has to be cleared
        // straight after.
        ctx->fld_actv = 1;
        cdp_fld_utl_proc_msg(ctx, p, m);
        ctx->fld_actv = 0;
      }
      break;
    case AFD_OP_FLD_DONE:
      if (p->fld_sel != CDP_FLD_NONE) cdp_fld_list_step_sel(ctx, p->fld_sel, 1);
      crsr_report(ctx, p);
      break;
    case AFD_OP_ALRT: {
      const uint8_t* b = m->data;
      // With the alert window already on the stack and flags 0, 2 and 3 clear, the message closes
      // all windows and acknowledges nothing, even if flag 1 is set.
      if (on_stack(ctx, AFD_ROW_ALRT) && !b[0] && !b[2] && !b[3])
        afd_wnd_toggle(ctx, afd_row_hndlr(AFD_ROW_ALRT));
      else
        afd_alrt_wnd_open(ctx, 255);
      break;
    }
    default:
      break;
  }
}

// Removes one page, yet clears the flag for the whole display. If a page remains that is not
// marked shown, the next CDP_OP_UPDATE sets the flag again.
void afd_pop_wnd(cdp_ctx* ctx) {
  cdp_main_goto_page(ctx, 1, nullptr, 0);
  SYS_set_afd_on(0);
}

// ---- the framework's application hooks ----

void cdp_app_init_list(void) { afd_app_init(); }

// Resets timer 0 in value, speed and mode; timer 1 keeps its state.
void cdp_app_reset(cdp_ctx* ctx) {
  usr_set_put_2026_item(0, 0);
  usr_set_put_2026_spd(0, 0.0f);
  usr_set_put_2026_mode(0, AFD_TMR_RESET);
  cdp_page_list_init_app(ctx);
  cdp_main_clr_parked_page();
}

void cdp_app_start(cdp_ctx* ctx) { cdp_main_goto_page(ctx, MOVE_ALL, nullptr, 0); }
bool cdp_app_filter_msg(cdp_ctx*, cdp_page_inst*) { return false; }
void cdp_app_pre_msg(cdp_ctx*) {}
// The page and dispatch state are noted before afd_app_msg_hook runs, because it may open or close
// windows. The key hook follows only if a page was there before and still is, and the state is
// unchanged. An alert that arrives with no window open is thus opened and marked handled by the
// first hook, and not processed again by the second.
void cdp_app_post_msg(cdp_ctx* ctx) {
  const bool page = ctx->cur != nullptr;
  const uint8_t state = ctx->dspch_state;
  afd_app_msg_hook(ctx);
  if (page && ctx->cur && (state == CDP_DSPCH_DELIVER || state == CDP_DSPCH_HANDLED_DFLT) &&
      ctx->dspch_state == state)
    afd_app_key_hook(ctx);
  else if (ctx->msg->op == CDP_OP_KEY && ctx->dspch_state == CDP_DSPCH_DELIVER)
    ctx->dspch_state = CDP_DSPCH_DFLT_DONE;
}
void cdp_app_dflt_msg(cdp_ctx*) {}
void cdp_app_focus(cdp_ctx*, cdp_page_inst*) {}
void cdp_app_draw(cdp_ctx*, uint32_t) {}
void cdp_usr_tmr_updt_fwd(cdp_ctx* ctx) { afd_usr_tmr_updt(ctx); }
void cdp_app_start_init(void) {}
void cdp_usr_tmr_init_fwd(void) {}

void cdp_afd_main(void) { cdp_main_task(); }

}  // extern "C"
