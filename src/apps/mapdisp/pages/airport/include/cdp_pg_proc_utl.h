// What the approach, arrival and departure pages share: the airport test of a waypoint id, the
// update post, the cursor-move key message that opens the list under the cursor, and the
// page-table handler found by its title (which the nearest airports page uses too), and the open
// event of a page's fields; the airport a page opens on, its field selection and closing rule,
// the keys, softkeys and menu entries that act alike on every procedure page, and the leg list's
// row (its cells, its list description and its fill).
#pragma once
#include <cstdint>

#include "cdp_fld_struct.h"
#include "cdp_main.h"
#include "cdp_mfd_pages.h"

// The softkey of each procedure page's own kind, shown as selected.
enum : uint8_t {
  CDP_PROC_SKEY_DP = 2,
  CDP_PROC_SKEY_STAR = 3,
  CDP_PROC_SKEY_APR = 4,
};

#pragma pack(push, 1)
// A text cell of a leg row: its description and its place in the row.
struct cdp_proc_leg_cell {
  uint32_t type;
  uint32_t style;
  int16_t box_w;
  int16_t max_len;
  uint32_t pos;
};
// The five cells of a leg row, as the row's group lists them.
struct cdp_proc_leg_members {
  cdp_proc_leg_cell cell[CDP_FPL_CELL_CNT];
  uint32_t end;
};
// The leg list's item: one group of the five cells.
struct cdp_proc_leg_item {
  cdp_fld_grp_desc grp;
  uint32_t grp_pos;
  uint32_t end;
};
#pragma pack(pop)

// One leg row of the leg lists: the group that the list draws and its five cells.
struct cdp_proc_leg_row {
  cdp_fld_grp_state grp;
  uint8_t list_byte;
  void* vals[CDP_FPL_CELL_CNT];
  cdp_fpl_cell cells[CDP_FPL_CELL_CNT];
};

extern "C" {
// True for a waypoint id of the airport class.
bool cdp_proc_is_apt(uint32_t wpt);
// Posts the periodic update op (0x8064) at the front of the current page's queue.
void cdp_proc_post_updt(cdp_ctx* ctx);
// Queues the small FMS knob's key message (one step), at the front or at the back of the queue.
void cdp_proc_queue_crsr_move(cdp_ctx* ctx, bool front);
// Gives the page's open message to every registered field of the current page, hidden ones too
// (a later mode shows them): each sets up its own state, such as a list's row buffers.
void cdp_proc_open_flds(cdp_ctx* ctx);
// The handler of the page-table row with that title; null when no row has it or the application
// gave no handlers.
cdp_page_hndlr cdp_page_hndlr_by_title(const char* title);

// ---- opening ----
// The airport a page opens on: the nearest airport while the group follows it (full layout, not
// reopened by a view switch), else the selected one; no airport there takes the database's
// default airport. The selection slot is set to what was taken.
uint32_t cdp_proc_open_apt(bool full);
// The page's window: the small layout's own size at the origin, else the layout's place.
void cdp_proc_set_wnd(cdp_ctx* ctx, bool small, int16_t x, int16_t y, int16_t w, int16_t h);
// The end of a page's opening: the fields' open event, the preview map's view of the map task
// (map_state null in the small layout, which has no map), the update post.
void cdp_proc_open_done(cdp_ctx* ctx, const void* map_desc, void* map_state);

// ---- fields ----
// Selects a field (one that is not selectable selects none) and tells the lists.
void cdp_proc_select_fld(cdp_ctx* ctx, uint8_t fld);
// Draws the current page's registered fields.
void cdp_proc_draw_flds(cdp_ctx* ctx);
// Draws a titled box's outline again, without its fill, over values drawn inside it whose boxes
// of widest characters reach past its edge: the box's descriptor and position word as its field
// list holds them, and its title's text id.
void cdp_proc_draw_box_edge(cdp_ctx* ctx, const cdp_fld_tab_box_desc* box, uint32_t pos, uint16_t* title_id);
// The closing rule: in loading mode a page with no field selected closes; true when it did.
bool cdp_proc_closing_rule(cdp_ctx* ctx, bool loading, bool small);
// Closes the page (back to the one below).
void cdp_proc_close_page(cdp_ctx* ctx);
// The draw op: the frame is drawn again with the next update, which is posted.
void cdp_proc_redraw(cdp_ctx* ctx, uint8_t* full_redraw);
// The update op's first checks: a loading page draws nothing before its hand-over (true: the op
// is taken).
bool cdp_proc_update_waits(cdp_ctx* ctx, bool loading, bool handed);
// Takes a pending full redraw (true: the frame is to be drawn); loading mode keeps CHRT greyed.
bool cdp_proc_take_redraw(cdp_ctx* ctx, uint8_t* full_redraw, bool loading);
// The ops that only redraw the live items (the preview map's notifications, the page covered).
bool cdp_proc_live_op(uint16_t op);
// The close op: the preview map gives its view back, whether it was shown or not (map_state
// null in the small layout).
void cdp_proc_give_map_back(cdp_ctx* ctx, const void* map_desc, void* map_state);

// ---- keys, softkeys, menu ----
// CLR (and, on a stacked page with no field, ENT or the outer knob) with the cursor off closes a
// stacked page; CLR goes back from the small layout. True when the key was taken so.
bool cdp_proc_key_closes(cdp_ctx* ctx, uint16_t code, bool stacked, bool small);
// The keys that the fields left: DIRECT-TO on the page's airport, the map keys to the preview
// map (map_state null in the small layout).
void cdp_proc_key_rest(cdp_ctx* ctx, uint16_t code, bool taken, uint32_t apt, const void* map_desc,
                       void* map_state);
// The procedure pages' softkeys: own_row (CDP_PROC_SKEY_*) shows as selected; CHRT and NOTAM
// offered only when charts is set; BACK on a stacked page.
void cdp_proc_skeys(cdp_ctx* ctx, uint8_t own_row, bool charts, bool stacked);
// A softkey message's first checks: true when the key is not selectable (the message is taken).
// A view-switching key marks the reopen and stops following the nearest airport while editing.
bool cdp_proc_skey_refused(cdp_ctx* ctx, uint8_t row);
// A procedure hand-over turns the page to loading mode: the softkeys that loading mode takes
// away are greyed, the information mode's leg list hides and, in the full layout, the loading
// mode's list shows.
void cdp_proc_enter_loading(cdp_ctx* ctx, uint8_t legs_info_fld, uint8_t legs_load_fld, bool small);
// A view switch of the airport page to view and tab on the page's airport.
void cdp_proc_switch_view(cdp_ctx* ctx, uint32_t apt, uint8_t view, uint8_t tab);
// The DEPARTURE (dprt) or DESTINATION menu entry's airport: the active plan's origin (else the
// nearest airport) or the default airport. When it is an airport the group stops following the
// nearest airport and, outside loading mode, the selection slot takes it; else 0x3FFFF.
uint32_t cdp_proc_menu_apt(bool dprt, bool loading);

// ---- loading ----
// The end of a load into flight plan tgt (r the route's answer): a refused load's popup; a load
// into the active plan puts the airport into the selection slot (true).
bool cdp_proc_loaded(cdp_ctx* ctx, uint32_t r, uint8_t tgt, uint32_t apt);
// The flight plan page after a load, the active flight plan or the catalog: back to it from the
// small layout, else on to it.
void cdp_proc_goto_fpl(cdp_ctx* ctx, bool small, bool active);

// ---- events ----
// A change of the airport field: false when the page keeps no airport (the event is taken);
// else the selection slot takes the airport (outside loading mode, or in the small layout) and
// the group stops following the nearest airport.
bool cdp_proc_apt_event(cdp_ctx* ctx, uint16_t op, uint32_t apt, bool loading, bool small);
// The page uncovered: true when the page takes the selected airport of the slot into *slot
// (only an information page, not stacked, whose airport differs, and not back from the waypoint
// selection); the cursor goes on and the slot clears. Back from the waypoint selection with
// another airport there, the group stops following the nearest airport.
bool cdp_proc_uncover_takes(cdp_ctx* ctx, bool loading, bool stacked, uint32_t apt, uint32_t* slot);

// ---- the leg list ----
// The five cells of a leg row in style code at cell_x along cell_y, each ending within the list's
// width list_w, and the list's item.
void cdp_proc_build_leg_row(cdp_proc_leg_members* m, cdp_proc_leg_item* item, uint32_t code, const int16_t* cell_x,
                            int16_t cell_y, int16_t list_w);
// The leg list's description (rows set by the caller).
cdp_fld_list_desc cdp_proc_leg_list(const cdp_proc_leg_item* item, cdp_fld_list_item_fn fill, int16_t row_h);
// Fills leg row r of legs (null: none) of the page's airport; 1 when the row has a leg.
uint8_t cdp_proc_fill_leg_row(cdp_ctx* ctx, void* item, int32_t r, const cdp_fpl_rows* legs, uint32_t apt);
// The leg lists' count, their cursor and first row kept within it.
void cdp_proc_count_legs(cdp_fld_list_state* lists, uint32_t n, uint16_t cnt);
}
