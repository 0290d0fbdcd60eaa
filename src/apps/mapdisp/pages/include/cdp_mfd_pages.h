// The multi-function display's popup pages (page menu, list popups, ACTIVATE LEG, DIRECT TO,
// CLOSEST PT OF FPL, PARALLEL TRACK, SEARCH AND RESCUE, CHART SETUP, MAP SETUP, FREQUENCY
// INFORMATION, TAWS ADVISORY), the ACTIVE FLIGHT PLAN page, and the helpers that the application
// and its pages share: the message popup, the flight-plan rows and procedure messages, page
// update and draw steps, and the page moves used from many pages.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_fpl_fix_desc.h"
#include "cdp_main.h"

enum : uint16_t {
  CDP_OP_PAGE_UPDT = 0x8064,
  CDP_OP_LIST_OPEN = 0x8046,        // a selection field opens its pop-up list
  CDP_OP_MENU_OPEN = 0x8037,        // a selection field opens its pop-up menu
  CDP_OP_LIST_CHOICE = 0x8047,      // the list popup's choice to its field (index u16 at 10)
  CDP_OP_LIST_CANCEL = 0x8044,      // a list or popup was cancelled (to the page below)
  CDP_OP_PAGE_MENU_CHOICE = 0x804D, // the page menu's chosen item (u16 at 8)
  CDP_OP_TPRX_RTN = 0x804C,         // the terrain page's return handler (u32 ref at 8)
  CDP_OP_FREQ_INFO = 0x8038,        // FREQUENCY INFORMATION content request
  CDP_OP_PROC_LOAD = 0x8058,        // procedure page hand-over
  CDP_OP_TAWS_ADV = 0x8060,         // TAWS ADVISORY set-up (its page instance or null)
  CDP_OP_USR_WPT_CREATE = 0x8067,   // user waypoint creation request
  CDP_OP_CHART_STTNG = 0x8073,      // the chart settings changed
};

enum : uint32_t {
  CDP_FPL_ROW_MAX = 250,
  CDP_FPL_NAME_SIZE = 12,
  CDP_FPL_CELL_CNT = 5,
  CDP_FPL_CELL_SIZE = 16,
  CDP_MSG_POPUP_TEXT_SIZE = 180,
  CDP_WPT_NONE = 0x3FFFF,
  CDP_REG_CHART_FULL = 3171,
  CDP_REG_CHART_MODE = 3170,
  CDP_REG_CHART_THRSH = 3172,
  CDP_FPL_RSLT_ANSWER = 101,
};

// The page menu definition that a page hangs on its instance (cdp_page_inst::menu_def): item
// text ids, item flags (3 shown and selectable, 2 shown greyed, 0 not shown) and the item count.
struct cdp_pg_menu_def {
  const uint16_t* txt;
  uint32_t rsvd0;
  const uint8_t* flags;
  uint16_t cnt;
  uint16_t rsvd1[2];
};

// One flight-plan row: the route leg it shows and what the list draws of it.
struct cdp_fpl_row {
  uint8_t leg;                          // leg index in the route
  uint8_t flags;                        // the leg slot's flags (approach, departure, arrival)
  uint8_t role;                         // the fix role byte of the leg (1..4, 0 none)
  uint8_t rsvd;
  uint32_t wpt;                         // fix id, 0x3FFFF none
  char name[CDP_FPL_NAME_SIZE];         // the leg name (terminated, blank when none)
  char id1[8], id2[8];                  // first and second identifiers of the row
  float crs, dst;                       // desired track (rad) and leg distance (m); 1e25 none
};
// The row record of a flight plan (leg count and up to 250 rows).
struct cdp_fpl_rows {
  uint8_t cnt;
  uint8_t rte;
  cdp_fpl_row rows[CDP_FPL_ROW_MAX];
};
// One formatted text cell of a leg row.
struct cdp_fpl_cell {
  char text[CDP_FPL_CELL_SIZE];
  uint32_t attr;
};

#pragma pack(push, 1)
// The procedure page hand-over (a display message, 20 bytes).
struct cdp_proc_load_msg {
  uint16_t op;
  uint16_t zero;
  uint32_t page;
  uint8_t proc;       // procedure index, 255 none
  uint8_t trans;      // transition index, 255 none (vectors)
  uint8_t rwy;        // runway or second part index
  uint8_t flag;
  uint32_t apt;       // airport id, 0x3FFFF none
  uint32_t word;      // the departure's runway id
};
// The user waypoint creation request (28 bytes).
struct cdp_usr_wpt_create_msg {
  uint16_t op;
  uint16_t zero;
  uint32_t page;
  int32_t lat, lon;   // semicircles; 0x7fffffff present position
  uint8_t rsvd[4];
  char name[8];
};
// A selection field's request for its pop-up list (0x8046, kind 66) or menu (0x8037, kind 60).
// The field's descriptor and state are host pointers, so they take 8 bytes each.
struct cdp_sel_open_msg {
  uint16_t op;
  uint16_t zero;
  uint32_t page;      // 0: the top page (the popup once it is open)
  const void* desc;
  void* state;
  uint32_t kind;      // 66 list, 60 menu
  uint32_t hndlr;     // handler reference of the field's page
  int16_t rect[4];    // the item: left, top, right, bottom in screen coordinates
};
// The list popups' choice to the field (0x8047): the chosen index at 10.
struct cdp_sel_choice_msg {
  uint16_t op;
  uint16_t zero;
  uint32_t page;      // the page of the field
  uint16_t rsvd;
  uint16_t index;
  uint32_t rsvd2;
  const void* desc;
  void* state;
};
#pragma pack(pop)
static_assert(sizeof(cdp_proc_load_msg) == 20);
static_assert(offsetof(cdp_proc_load_msg, apt) == 12);
static_assert(sizeof(cdp_usr_wpt_create_msg) == 28);
static_assert(offsetof(cdp_sel_open_msg, kind) == 24 && sizeof(cdp_sel_open_msg) == 40);
static_assert(offsetof(cdp_sel_choice_msg, index) == 10);

#pragma pack(push, 1)
// The list field's descriptor as the pop-up list reads it (type 66, 28 bytes).
struct cdp_sel_list_desc {
  uint32_t type;
  uint32_t style;
  uint8_t flags;      // bit 0: the items are resource text ids, else text pointers
  uint8_t rsvd;
  int16_t box_w;
  int16_t cnt;
  uint16_t rsvd2;
  const void* items;  // uint16_t ids or const char* texts
  uint32_t rsvd3;
};
#pragma pack(pop)
// The menu field's state as the pop-up menu reads it (type 60): the alternatives' descriptors
// end at a null pointer or a list end.
struct cdp_sel_menu_state {
  uint8_t b0, b1;
  int16_t index;
  uint32_t rsvd;
  void* states;               // the shared state (descriptor flag bit 0) or a table of states
  const void* const* descs;
};
static_assert(sizeof(cdp_sel_list_desc) == 28 && offsetof(cdp_sel_list_desc, items) == 16);
static_assert(offsetof(cdp_usr_wpt_create_msg, name) == 20);

extern "C" {
// ---- page identity ----
// Whether a page instance runs the page handler `own`: under that handler, or under a handler of
// an application that runs these pages inside windows of its own and names, through the function
// it sets here, the page each of its handlers runs (null: none does).
bool cdp_pg_is(const cdp_page_inst* p, cdp_page_hndlr own);
void cdp_pg_set_inner_of(cdp_page_hndlr (*inner_of)(cdp_page_hndlr handler));

// Whether popups take their flight display placement: a system mode other than 8 and 2, and this
// display a primary flight display or the system in state 1.
bool cdp_pg_flight_placement(void);

// ---- page handlers ----
void cdp_pg_page_menu_hndlr(cdp_ctx* ctx);
// PAGE MENU's rows: the first row in view and how many are in view (all of them unless the
// flight display placement holds it to three); false when the page is no PAGE MENU.
bool cdp_pg_page_menu_view_of(const cdp_page_inst* p, uint8_t* top, uint8_t* vis, uint8_t* cnt);
void fpl_list_pg_hndlr(cdp_ctx* ctx);
void fpl_list2_pg_hndlr(cdp_ctx* ctx);
void cdp_pg_actv_leg_hndlr(cdp_ctx* ctx);
void cdp_pg_direct_to_hndlr(cdp_ctx* ctx);
void cdp_pg_closest_pt_hndlr(cdp_ctx* ctx);
void cdp_pg_prll_trk_hndlr(cdp_ctx* ctx);
void cdp_pg_sar_hndlr(cdp_ctx* ctx);
void cdp_pg_chart_setup_hndlr(cdp_ctx* ctx);
void cdp_pg_map_setup_hndlr(cdp_ctx* ctx);
void cdp_pg_freq_info_hndlr(cdp_ctx* ctx);
void cdp_pg_taws_adv_hndlr(cdp_ctx* ctx);
void cdp_pg_fpl_actv_hndlr(cdp_ctx* ctx);

// ---- helpers ----
// Queues the CONFIRM popup's creation (text copied, at most 179 characters) and opens it.
uint32_t cdp_open_msg_popup(cdp_ctx* ctx, uint8_t kind, const char* text, uint8_t tag);
// Procedure hand-overs for a route's approach, departure or arrival (at the back of the queue).
uint32_t cdp_fpl_appr_msg(cdp_ctx* ctx, uint8_t rte);
uint32_t cdp_fpl_dprt_msg(cdp_ctx* ctx, uint8_t rte);
uint32_t cdp_fpl_arvl_msg(cdp_ctx* ctx, uint8_t rte);
// Approach display text (type text, name, blank padding to 5 characters); out holds 24 bytes.
void cdp_fpl_appr_text(uint32_t apt, uint8_t appr, char* out);
// Approach name, prefixed with the airport identifier and "-" when shorter than 20 characters;
// out holds 32 bytes.
void cdp_fpl_get_appr_name(uint32_t apt, uint8_t appr, char* out);
void cdp_fpl_fill_rows(uint8_t rte, uint8_t option, cdp_fpl_rows* out);
// The five text cells of one leg row; a row past the count is one blank cell (attribute 0x1026).
uint32_t cdp_fpl_fmt_row(cdp_ctx* ctx, const cdp_fpl_rows* rows, uint32_t row, uint32_t cols, cdp_fpl_cell* out);
// The box width of leg-row cell `cell` standing cell_x pixels into a row row_w pixels wide: the
// name cell 150, the others 60, cut so that no cell's box runs past the row's right edge.
int16_t cdp_fpl_cell_w(uint32_t cell, int16_t cell_x, int16_t row_w);
// Nothing for 0; else the OK popup with the result's text.
void cdp_fpl_rslt_popup(cdp_ctx* ctx, uint32_t result);
// The name text of row n (below 100) of the active flight plan's rows; out holds 24 bytes.
// Nothing for a row of 100 or more or a null buffer.
void fpl_row_name(uint32_t n, char* out);
// The active flight plan's row record (filled by the ACTIVE FLIGHT PLAN page).
cdp_fpl_rows* cdp_fpl_actv_rows(void);
// The list text of a frequency or channel search result; out holds 32 bytes.
void cdp_fmt_freq_entry_text(uint32_t id, uint8_t kind, char* out);
void cdp_pg_rqst_updt(cdp_ctx* ctx);
void cdp_pg_draw_common(cdp_ctx* ctx);
void cdp_pg_key_to_fld(cdp_ctx* ctx);
void cdp_pg_taws_adv_post(cdp_ctx* ctx);
uint32_t cdp_pg_tprx_open_rtn(cdp_ctx* ctx, cdp_page_hndlr rtn);
uint32_t cdp_pg_proc_actv_appr(cdp_ctx* ctx);
void cdp_pg_fpl_actv_init(void);
void cdp_pg_demo_setup_common(cdp_ctx* ctx);
void cdp_smphr_release_if(uint32_t rsv_result, uint32_t smphr);
uint32_t cdp_usr_wpt_create_rqst(cdp_ctx* ctx, int32_t lat, int32_t lon, const char* name);
uint32_t cdp_goto_nav_map_pg(cdp_ctx* ctx);
// Lays out a popup of n read-only text lines, the first a title: writes their fields (16 bytes
// each, a margin inside a w-wide window, row_h apart) and the list end into list, centres the
// window on the page and registers the fields with the current page. list holds 16 * n + 4 bytes.
void cdp_pg_text_pop_layout(cdp_ctx* ctx, uint8_t* list, uint32_t n, uint32_t title_style, uint32_t line_style,
                            int16_t max_len, int16_t w, int16_t margin, int16_t row_h);
}

// The two list popups under the names their openers use.
inline constexpr cdp_page_hndlr cdp_pop_list_pg = &fpl_list_pg_hndlr;
inline constexpr cdp_page_hndlr cdp_pop_menu_pg = &fpl_list2_pg_hndlr;
