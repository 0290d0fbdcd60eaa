// Helpers shared by the approach, arrival and departure pages (and the page lookup of the
// nearest airports page).
#include "cdp_pg_proc_utl.h"

#include <cstring>
#include <initializer_list>

#include "adb_wpt.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_list.h"
#include "cdp_fld_utl.h"
#include "cdp_fld_wpt.h"
#include "cdp_page_list.h"
#include "cdp_pg_apt.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cdp_skey_std.h"
#include "iop_wyk12_intf.h"
#include "prx_intf.h"
#include "rte_intf.h"
#include "sys_usr.h"
#include "udb_rte_edit.h"

namespace {

constexpr uint32_t NO_WPT = 0x3FFFF;
constexpr uint32_t END = CDP_FLD_LIST_END;
constexpr uint8_t FLAG_SEL = 3, FLAG_HIDDEN = 0;
constexpr uint16_t KEY_DRCT = 28, KEY_CLR = 32, KEY_ENT = 33, KEY_JOY_FIRST = 45, KEY_JOY_LAST = 53,
                   KEY_INNER = 56, KEY_OUTER = 57, KEY_RNG = 60;
constexpr uint32_t KEY_MSG_SIZE = 20;
constexpr int32_t MOVE_CLOSE = 1, MOVE_BACK = -1, MOVE_FPL = -7;
constexpr uint16_t OP_MAP_EV_A = 0x8005, OP_MAP_EV_B = 0x8006, OP_MAP_EV_C = 0x8048, OP_MAP_EV_D = 0x8049,
                   OP_MAP_EV_E = 0x804A;
constexpr int16_t SMALL_W = 306, SMALL_H = 222;
constexpr uint8_t ROW_CHRT = 50, ROW_INFO = 51, ROW_DP = 52, ROW_WX = 55, ROW_NOTAM = 56, ROW_BACK = 57;
constexpr uint8_t STD_ROW_MAP = 0;
constexpr uint8_t OWN_FIRST = 2, OWN_ROWS = 3, SKEY_ROWS = 8;
constexpr uint8_t N = 0xFF;
// The procedure pages' own softkeys, none of them selected.
constexpr cdp_skey_row SKEY_ROW_TABLE[SKEY_ROWS] = {
    {859, 0, 1, 2, 4, 1, 0, N, 0},  {2387, 0, 1, 0, 5, 0, 0, N, 0}, {1211, 0, 1, 0, 6, 0, 0, N, 0},
    {3889, 0, 1, 0, 7, 0, 0, N, 0}, {486, 0, 1, 0, 8, 0, 0, N, 0},  {4432, 0, 1, 0, 9, 0, 0, N, 0},
    {2960, 0, 0, 2, 10, N, 0, N, 0}, {2023, 0, 0, 2, 11, N, 0, N, 0},
};
const int8_t LEG_POS[CDP_FPL_CELL_CNT] = {-1, -1, -1, -1, -1};
const uint8_t LEG_MEMBER[CDP_FPL_CELL_CNT] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Packs x into the low and y into the high 16 bits. The uint16_t casts stop a negative x from
// spilling into y: (-1, 2) gives 0x0002FFFF.
constexpr uint32_t pos_of(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

// Reads a field's flag with bounds checks. A missing page, missing flags or an index past fld_cnt
// all read as FLAG_HIDDEN.
uint8_t flag_of(cdp_ctx* ctx, uint8_t fld) {
  return ctx && ctx->cur && ctx->cur->fld_flags && fld < ctx->cur->fld_cnt ? ctx->cur->fld_flags[fld] : FLAG_HIDDEN;
}

void set_flag(cdp_ctx* ctx, uint8_t fld, uint8_t f) {
  if (ctx && ctx->cur && ctx->cur->fld_flags && fld < ctx->cur->fld_cnt) ctx->cur->fld_flags[fld] = f;
}

bool map_key(uint16_t code) {
  return code == KEY_ENT || (code >= KEY_JOY_FIRST && code <= KEY_JOY_LAST) || code == KEY_RNG;
}

bool is_page(uint32_t ref, const char* title) {
  const cdp_page_hndlr h = cdp_main_hndlr_of(ref);
  // The null test matters: an unknown reference and an unknown title would otherwise compare equal
  // as two nulls.
  return h && h == cdp_page_hndlr_by_title(title);
}

}  // namespace

// NO_WPT is ruled out first, so the database is not asked about it.
extern "C" bool cdp_proc_is_apt(uint32_t wpt) { return wpt != NO_WPT && adb_wpt_get_cls(wpt) == ADB_CLS_APT; }

extern "C" void cdp_proc_post_updt(cdp_ctx* ctx) { cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE); }

// Queues a synthetic inner-knob key message, so the cursor moves through the normal key handling.
// front puts it ahead of messages already waiting.
extern "C" void cdp_proc_queue_crsr_move(cdp_ctx* ctx, bool front) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_KEY;
  m.data[0] = 1;
  const uint16_t k = KEY_INNER;
  // The key code is copied bytewise into the message data, which avoids an unaligned write.
  memcpy(m.data + 2, &k, sizeof k);
  if (front)
    cdp_main_send_msg_first(ctx, &m, KEY_MSG_SIZE);
  else
    cdp_main_send_msg(ctx, &m, KEY_MSG_SIZE);
}

// Makes the same call as cdp_proc_draw_flds but passes null for the field flags. The message being
// dispatched is what tells the fields which event this is.
extern "C" void cdp_proc_open_flds(cdp_ctx* ctx) {
  if (!ctx || !ctx->cur || !ctx->msg || !ctx->cur->fld_desc) return;
  cdp_page_inst* p = ctx->cur;
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, nullptr, p->fld_sel);
}

// Looks the title up in cdp_page_list_rows and returns the handler at the same index, so the two
// tables must keep the same order. Null means an unknown title or no handler table.
extern "C" cdp_page_hndlr cdp_page_hndlr_by_title(const char* title) {
  if (!title || !cdp_app_page_hndlrs) return nullptr;
  for (uint32_t i = 0; i < CDP_PAGE_CNT; ++i)
    if (strcmp(cdp_page_list_rows[i].title, title) == 0) return cdp_app_page_hndlrs[i];
  return nullptr;
}

// ---- opening ----

extern "C" uint32_t cdp_proc_open_apt(bool full) {
  cdp_apt_grp_state_t& g = cdp_apt_grp_state;
  // The nearest airport is followed only on a full open that did not come from a softkey switch
  // between the group's pages. This must be read before reopen_by_switch is cleared below.
  const bool follow = g.follow_nrst && !g.reopen_by_switch && full;
  uint32_t apt = NO_WPT;
  if (follow) {
    apt = prx_intf_get_nrst_wpt(0);
    if (apt != NO_WPT) cdp_apt_set_sel_wpt(0, apt);
  }
  // Without following, or with no nearest airport found, the selection slot decides.
  if (!(follow && apt != NO_WPT)) apt = cdp_apt_get_sel_wpt(0);
  // The switch mark set by cdp_proc_skey_refused serves one open only.
  g.reopen_by_switch = 0;
  if (!cdp_proc_is_apt(apt)) {
    // dflt starts as NO_WPT, so a lookup that writes nothing leaves NO_WPT as the stored and
    // returned airport.
    uint32_t cnt = 0, dflt = NO_WPT;
    adb_wpt_get_dflt(ADB_CLS_APT, &cnt, &dflt);
    apt = dflt;
    cdp_apt_set_sel_wpt(0, apt);
  }
  return apt;
}

// In the small layout the caller's place and size are ignored and the fixed window at the origin
// is used.
extern "C" void cdp_proc_set_wnd(cdp_ctx* ctx, bool small, int16_t x, int16_t y, int16_t w, int16_t h) {
  if (small)
    cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, SMALL_W, SMALL_H, CDP_WND_SCREEN_BM);
  else
    cdp_cnvs_utl_set_page_wnd(ctx, x, y, w, h, CDP_WND_SCREEN_BM);
}

extern "C" void cdp_proc_open_done(cdp_ctx* ctx, const void* map_desc, void* map_state) {
  // The registered fields take their open event (the leg lists their row buffers).
  cdp_proc_open_flds(ctx);
  // The preview map opens its view of the map task.
  if (map_state) cdp_fld_utl_call_fld(ctx, ctx->msg, map_desc, map_state);
  // Posted after the fields and the map have had the open event, so the first update finds them
  // set up.
  cdp_proc_post_updt(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ---- fields ----

extern "C" void cdp_proc_select_fld(cdp_ctx* ctx, uint8_t fld) {
  cdp_page_inst* p = ctx->cur;
  // Only a field whose flag is FLAG_SEL can be selected; a request for any other one clears the
  // selection.
  if (fld != CDP_FLD_NONE && flag_of(ctx, fld) != FLAG_SEL) fld = CDP_FLD_NONE;
  if (p->fld_sel != fld) {
    const uint8_t old = p->fld_sel;
    p->fld_sel = fld;
    // fld_sel already holds the new field here, so the old one is passed along. Clearing the
    // selection makes no call.
    if (fld != CDP_FLD_NONE) cdp_fld_list_set_sel(fld, ctx, old);
  }
}

// Draws the box frame again from a local copy of its descriptor, so the extra frame bit never
// reaches the caller's own. The copy, its position and the end mark form a one-field list for
// cdp_fld_draw_all.
extern "C" void cdp_proc_draw_box_edge(cdp_ctx* ctx, const cdp_fld_tab_box_desc* box, uint32_t pos,
                                       uint16_t* title_id) {
  if (!ctx || !box || !title_id) return;
  constexpr uint16_t NO_FILL = 0x4000;
  struct {
    cdp_fld_tab_box_desc d;
    uint32_t pos, end;
  } edge = {*box, pos, END};
  edge.d.frame = uint16_t(edge.d.frame | NO_FILL);
  void* st[1] = {title_id};
  cdp_fld_draw_all(ctx, ctx->msg, &edge, st, nullptr, CDP_FLD_NONE);
}

extern "C" void cdp_proc_draw_flds(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
}

// A page in loading mode has nothing to show once no field is selected, so it closes. True tells
// the caller to stop handling the message.
extern "C" bool cdp_proc_closing_rule(cdp_ctx* ctx, bool loading, bool small) {
  if (!loading || ctx->cur->fld_sel != CDP_FLD_NONE) return false;
  if (small) SYS_set_afd_on(0);
  cdp_main_goto_page(ctx, MOVE_CLOSE, nullptr, 0);
  return true;
}

extern "C" void cdp_proc_close_page(cdp_ctx* ctx) {
  cdp_main_goto_page(ctx, MOVE_CLOSE, nullptr, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Sets the flag that cdp_proc_take_redraw consumes at the next update, which is posted here so
// that the redraw does not wait for another event.
extern "C" void cdp_proc_redraw(cdp_ctx* ctx, uint8_t* full_redraw) {
  cdp_pg_rqst_updt(ctx);
  *full_redraw = 1;
  cdp_proc_post_updt(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// True when a loading page gets its update before the data has been handed over; the message is
// then marked handled and the caller draws nothing.
extern "C" bool cdp_proc_update_waits(cdp_ctx* ctx, bool loading, bool handed) {
  if (!loading || handed) return false;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  return true;
}

extern "C" bool cdp_proc_take_redraw(cdp_ctx* ctx, uint8_t* full_redraw, bool loading) {
  // The flag is cleared when taken, so one request gives one full redraw.
  if (!*full_redraw) return false;
  *full_redraw = 0;
  if (loading) cdp_skey_set_state(ctx, ROW_CHRT, 2);
  return true;
}

extern "C" bool cdp_proc_live_op(uint16_t op) {
  return op == OP_MAP_EV_A || op == OP_MAP_EV_B || op == CDP_OP_COVERED || op == OP_MAP_EV_C || op == OP_MAP_EV_D ||
         op == OP_MAP_EV_E;
}

extern "C" void cdp_proc_give_map_back(cdp_ctx* ctx, const void* map_desc, void* map_state) {
  if (map_state) cdp_fld_utl_call_fld(ctx, ctx->msg, map_desc, map_state);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ---- keys, softkeys, menu ----

extern "C" bool cdp_proc_key_closes(cdp_ctx* ctx, uint16_t code, bool stacked, bool small) {
  const cdp_page_inst* p = ctx->cur;
  // Holds when the page's crsr equals CDP_APT_CRSR_OFF; each of the closing cases below needs that
  // state.
  const bool crsr_on = p->crsr == CDP_APT_CRSR_OFF;
  if (code == KEY_CLR && crsr_on) {
    // Stacked is tested before small, so a page that is both closes onto the page below and leaves
    // the AFD setting alone.
    if (stacked) {
      cdp_proc_close_page(ctx);
      return true;
    }
    if (small) {
      SYS_set_afd_on(0);
      cdp_main_goto_page(ctx, MOVE_BACK, nullptr, 0);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      return true;
    }
  }
  // ENT and the outer knob close a stacked page only while no field is selected; otherwise they
  // are left to the field.
  if ((code == KEY_ENT || code == KEY_OUTER) && stacked && crsr_on && p->fld_sel == CDP_FLD_NONE) {
    cdp_proc_close_page(ctx);
    return true;
  }
  return false;
}

// The last step of key handling: it does nothing for a key already taken. Direct-to comes before
// the map, and map keys are dropped when the page has no map state.
extern "C" void cdp_proc_key_rest(cdp_ctx* ctx, uint16_t code, bool taken, uint32_t apt, const void* map_desc,
                                  void* map_state) {
  if (taken) return;
  if (code == KEY_DRCT) {
    cdp_pg_direct_to_open(ctx, apt, 255, 255);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
  } else if (map_state && map_key(code)) {
    // The map field's result becomes the dispatch state, so a key the map does not take is not
    // reported as handled by this function.
    ctx->dspch_state = static_cast<uint8_t>(cdp_fld_utl_call_fld(ctx, ctx->msg, map_desc, map_state));
  }
}

extern "C" void cdp_proc_skeys(cdp_ctx* ctx, uint8_t own_row, bool charts, bool stacked) {
  // The softkey bar keeps the rows it is given: one table a page kind.
  static cdp_skey_row kept[OWN_ROWS][SKEY_ROWS];
  // Rows 2 to 4 map to tables 0 to 2, and any other row falls back to table 0. With own_row 3, k
  // is 1 and row 3 of that table is marked selected.
  const uint8_t k = own_row >= OWN_FIRST && own_row < OWN_FIRST + OWN_ROWS ? own_row - OWN_FIRST : 0;
  // The table is copied afresh at each call, which restores every entry to its constant value
  // before the own row is marked.
  memcpy(kept[k], SKEY_ROW_TABLE, sizeof SKEY_ROW_TABLE);
  kept[k][OWN_FIRST + k].sel = 1;
  cdp_skey_init_page(ctx, kept[k], SKEY_ROWS, 0, 1);
  // The states are set after cdp_skey_init_page, which hands the bar its rows.
  cdp_skey_set_state(ctx, STD_ROW_MAP, 2);
  if (iop_get_wyk12_dest_mask() == 0) cdp_skey_set_state(ctx, ROW_WX, 2);
  if (!charts) {
    cdp_skey_set_state(ctx, ROW_CHRT, 2);
    cdp_skey_set_state(ctx, ROW_NOTAM, 2);
  }
  if (stacked) cdp_skey_set_state(ctx, ROW_BACK, 0);
}

// True when a page softkey has a state other than 0 and the press is swallowed. A false result can
// still have changed the group state below, so call it once for a press, before acting on it.
extern "C" bool cdp_proc_skey_refused(cdp_ctx* ctx, uint8_t row) {
  if (row >= ROW_CHRT && row <= ROW_BACK && cdp_skey_get_state(ctx, row) != 0) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return true;
  }
  if (row >= ROW_CHRT && row <= ROW_WX) {
    // The next page opened in the group then keeps the airport shown instead of jumping to the
    // nearest one; cdp_proc_open_apt reads and clears this.
    cdp_apt_grp_state.reopen_by_switch = 1;
    if (ctx->cur->crsr != CDP_APT_CRSR_OFF) cdp_apt_grp_state.follow_nrst = 0;
  }
  return false;
}

// Greys the softkeys that lead away and swaps the leg lists: the information list is hidden, and
// the loading list becomes selectable except in the small layout, which leaves its flag unchanged.
extern "C" void cdp_proc_enter_loading(cdp_ctx* ctx, uint8_t legs_info_fld, uint8_t legs_load_fld, bool small) {
  for (uint8_t r : {ROW_INFO, ROW_WX, ROW_NOTAM, ROW_CHRT}) cdp_skey_set_state(ctx, r, 2);
  set_flag(ctx, legs_info_fld, FLAG_HIDDEN);
  if (!small) set_flag(ctx, legs_load_fld, FLAG_SEL);
}

extern "C" void cdp_proc_switch_view(cdp_ctx* ctx, uint32_t apt, uint8_t view, uint8_t tab) {
  cdp_apt_switch(ctx, view, tab, view == CDP_APT_VIEW_CHRT ? CDP_OP_CHRT_HAND_OVER : CDP_OP_APT_HAND_OVER, apt, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Departure takes the origin of route 0 and, when there is none, the nearest airport; other pages
// take the group's default. If the result is no airport, NO_WPT is returned and the group state is
// untouched.
extern "C" uint32_t cdp_proc_menu_apt(bool dprt, bool loading) {
  uint32_t apt = dprt ? udb_intf_get_rte_orig(0) : cdp_apt_get_dflt_apt();
  if (dprt && apt == NO_WPT) apt = prx_intf_get_nrst_wpt(0);
  if (!cdp_proc_is_apt(apt)) return NO_WPT;
  cdp_apt_grp_state.follow_nrst = 0;
  // A loading page gets the airport only as the return value; the selection slot is left as it
  // was.
  if (!loading) cdp_apt_set_sel_wpt(0, apt);
  return apt;
}

// ---- loading ----

extern "C" bool cdp_proc_loaded(cdp_ctx* ctx, uint32_t r, uint8_t tgt, uint32_t apt) {
  if (r != 0) cdp_fpl_rslt_popup(ctx, r);
  if (tgt != 0) return false;
  cdp_apt_clr_sel_wpt();
  cdp_apt_set_sel_wpt(0, apt);
  return true;
}

extern "C" void cdp_proc_goto_fpl(cdp_ctx* ctx, bool small, bool active) {
  cdp_page_hndlr fpl = cdp_page_hndlr_by_title(active ? "ACTIVE FLIGHT PLAN" : "FLIGHT PLAN CATALOG");
  cdp_main_goto_page(ctx, small ? MOVE_BACK : MOVE_FPL, fpl, 0);
}

// ---- events ----

extern "C" bool cdp_proc_apt_event(cdp_ctx* ctx, uint16_t op, uint32_t apt, bool loading, bool small) {
  // A cancelled selection passes without the airport test; any other event must carry an airport
  // or it ends here.
  if (op != CDP_WPT_EV_CANCELLED && !cdp_proc_is_apt(apt)) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return false;
  }
  if (!loading || small) {
    cdp_apt_set_sel_wpt(0, apt);
    cdp_apt_clr_sel_wpt();
  }
  cdp_apt_grp_state.follow_nrst = 0;
  return true;
}

// Decides, when a page above has closed, whether this page takes over the airport in the selection
// slot. On true *slot holds the new airport and the cursor is on.
extern "C" bool cdp_proc_uncover_takes(cdp_ctx* ctx, bool loading, bool stacked, uint32_t apt, uint32_t* slot) {
  const uint32_t s = cdp_apt_get_sel_wpt(0);
  uint32_t closed = 0;
  // The reference of the closed page is read from bytes 4 to 7 of the message data.
  memcpy(&closed, ctx->msg->data + 4, sizeof closed);
  const bool sel_page = is_page(closed, "WAYPOINT SELECTION");
  // A changed airport from the selection page stops following the nearest one, although the change
  // itself is not taken here.
  if (sel_page && s != apt) cdp_apt_grp_state.follow_nrst = 0;
  if (loading || stacked || s == apt || sel_page || !cdp_proc_is_apt(s)) return false;
  cdp_fld_utl_set_crsr(ctx, 1);
  cdp_apt_clr_sel_wpt();
  *slot = s;
  return true;
}

// ---- the leg list ----

extern "C" void cdp_proc_build_leg_row(cdp_proc_leg_members* m, cdp_proc_leg_item* item, uint32_t code,
                                       const int16_t* cell_x, int16_t cell_y, int16_t list_w) {
  for (uint32_t i = 0; i < CDP_FPL_CELL_CNT; ++i)
    m->cell[i] = {84, code, cdp_fpl_cell_w(i, cell_x[i], list_w), 15, pos_of(cell_x[i], cell_y)};
  m->end = END;
  *item = {{87, m}, pos_of(0, 0), END};
}

extern "C" cdp_fld_list_desc cdp_proc_leg_list(const cdp_proc_leg_item* item, cdp_fld_list_item_fn fill,
                                               int16_t row_h) {
  cdp_fld_list_desc ld{};
  ld.type = 100;
  ld.opts = CDP_LIST_BAR_NEEDED | 1;   // an unneeded bar's area takes the box's fill (palette 1)
  // Must stay the size of cdp_proc_leg_row, because cdp_proc_fill_leg_row casts each item buffer
  // to that type.
  ld.item_size = sizeof(cdp_proc_leg_row);
  ld.item = item;
  ld.fill = fill;
  ld.row_h = static_cast<uint16_t>(row_h);
  return ld;
}

// Fills the buffer of row r and returns 1 if it shows a leg, otherwise 0.
extern "C" uint8_t cdp_proc_fill_leg_row(cdp_ctx* ctx, void* item, int32_t r, const cdp_fpl_rows* legs,
                                         uint32_t apt) {
  auto* row = static_cast<cdp_proc_leg_row*>(item);
  if (!row) return 0;
  row->grp.sel = 0;
  row->grp.pos = LEG_POS;
  row->grp.member = LEG_MEMBER;
  row->grp.states = row->vals;
  for (uint32_t i = 0; i < CDP_FPL_CELL_CNT; ++i) {
    // These pointers lead into the row itself, so a copied or moved row must be filled again.
    row->vals[i] = row->cells[i].text;
    row->cells[i].text[0] = 0;
  }
  // A negative r is refused before it is converted to unsigned for the formatter. Without a leg
  // the formatter still runs, with null legs.
  const bool has = legs && r >= 0 && r < legs->cnt && apt != NO_WPT;
  cdp_fpl_fmt_row(ctx, has ? legs : nullptr, has ? static_cast<uint32_t>(r) : 0, CDP_FPL_CELL_CNT, row->cells);
  return has ? 1 : 0;
}

// Gives all lists the same leg count and pulls back positions past the end: with cnt 5 a cursor at
// 7 goes to 0 and one at 4 stays. With cnt 0 both positions become 0.
extern "C" void cdp_proc_count_legs(cdp_fld_list_state* lists, uint32_t n, uint16_t cnt) {
  for (uint32_t i = 0; i < n; ++i) {
    cdp_fld_list_state& s = lists[i];
    s.count = cnt;
    if (s.crsr >= cnt) s.crsr = 0;
    if (s.first >= cnt) s.first = 0;
  }
}
