// The waypoint pages of the multi-function display: the INTERSECTION, NDB and VOR INFORMATION
// pages; the popups WAYPOINT INFORMATION, which resolves the identifier typed into an identifier
// field, DUPLICATE WPT, which lists every waypoint of one identifier nearest first, and WAYPOINT
// SELECTION, which offers short lists beside the field; and what the popups share: the
// small-layout rule and the write of the chosen waypoint into the field that asked for it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_main.h"
#include "cdp_fld_struct.h"
#include "udb_intf_wpt.h"

enum : uint16_t {
  CDP_OP_WPT_DONE = 0x802C,        // a popup's waypoint went into the field (8 bytes, to the page below)
  CDP_OP_WPT_AWY = 0x8041,         // Load Airway: the identifier text to the page below (16 bytes)
  CDP_OP_MAP_PICK = 0x804B,        // a waypoint picked on a map window (id at 8)
  CDP_OP_USR_WPT_RTN = 0x8066,     // the user waypoint page returns a created waypoint (id at 8)
};

enum : uint32_t {
  CDP_WPT_IDENT_MAX = 6,           // characters of a typed identifier
  CDP_WPT_PROMPT_SIZE = 52,
  CDP_DUP_WPT_MAX = 31,
  CDP_WPT_KNOB_REST_MS = 150,      // the map follows the knob once it rested this long
};

#pragma pack(push, 1)
// The airway entry request (0x8041): the identifier text of up to 6 characters at 8.
struct cdp_wpt_awy_msg {
  uint16_t op;
  uint16_t zero;
  uint32_t page;
  char ident[8];
};
#pragma pack(pop)
static_assert(sizeof(cdp_wpt_awy_msg) == 16);

// What WAYPOINT INFORMATION holds.
struct cdp_wpt_info_view {
  uint32_t id;                      // the waypoint shown, 0x3FFFF none
  char ident[CDP_WPT_IDENT_MAX + 1];
  char typed[CDP_WPT_IDENT_MAX + 1];
  uint32_t* target;                 // the asking field's waypoint variable
  uint32_t opener;                  // the asking page
  uint8_t recent, awy, dups, not_found, knob_edit, small;
  uint32_t knob_ms;                 // time of the last inner-knob step of an edit
  char prompt[CDP_WPT_PROMPT_SIZE];
  float brg, dst;                   // from the present position; 2 pi and 9.9e24 when unknown
  uint32_t map_shown;               // the waypoint the map window was last given
};

// The sources of WAYPOINT SELECTION.
enum : uint8_t {
  CDP_WPT_SRC_FPL = 0,
  CDP_WPT_SRC_NRST = 1,
  CDP_WPT_SRC_RCNT = 2,
  CDP_WPT_SRC_AWY = 3,
  CDP_WPT_SRC_CNT = 4,
  CDP_WPT_SEL_NO_AWY = 255,
  CDP_WPT_SEL_FPL_MAX = 100,
  CDP_WPT_SEL_AWY_MAX = 20,
};

// The selection popup's module state, which the flight-plan pages share: open from its opening
// message until it closes, and the airway context of the leg whose identifier is entered.
struct cdp_wpt_sel_state_t {
  uint8_t active;
  uint8_t awy_rte, awy_leg;   // 255 none
};

// What WAYPOINT SELECTION holds.
struct cdp_wpt_sel_view {
  uint32_t* target;
  uint32_t opener;
  uint8_t recent, cls;
  int16_t x, y;                         // the popup's place on the screen
  uint8_t fpl_cnt, nrst_cnt, rcnt_cnt, awy_cnt;
  uint8_t fpl[CDP_WPT_SEL_FPL_MAX];     // leg indexes of the active flight plan
  uint32_t nrst[25];
  uint32_t rcnt[16];
  uint32_t awy[CDP_WPT_SEL_AWY_MAX];
  uint8_t srcs[CDP_WPT_SRC_CNT];        // the order of the sources
  uint8_t src_cnt, src_idx;
  uint16_t none_id;                     // the text of an empty source
  int16_t crsr;
};

// What DUPLICATE WPT holds.
struct cdp_dup_wpt_view {
  uint32_t id;                      // the waypoint whose identifier is listed
  uint8_t cls, recent, small, posn_ok;
  uint32_t* target;
  uint32_t opener;
  uint8_t cnt;
  uint32_t cand[CDP_DUP_WPT_MAX];   // nearest first
  int32_t posn[2];                  // of the current candidate (semicircles)
  float brg, dst;
  int16_t crsr;
};

// The members of the waypoint information pages.
enum : uint8_t { CDP_WPT_FAC_INT = 0, CDP_WPT_FAC_NDB = 1, CDP_WPT_FAC_VOR = 2 };

// What INTERSECTION, NDB or VOR INFORMATION holds.
struct cdp_wpt_fac_view {
  uint8_t member;
  uint8_t stacked;                  // a page lay below it when it opened
  uint8_t prev_sel;                 // the cursor field before a hand-over
  uint32_t id;                      // the waypoint shown, 0x3FFFF none
  uint32_t prev_id;                 // the waypoint before a hand-over
  uint32_t rtn;                     // the page a hand-over returns to, 0 none
  uint32_t ref_id;                  // the nearest VOR (intersection) or airport (NDB, VOR)
  float ref_crs, ref_dst;           // radial from that VOR, or course to that airport; distance
  float ndb_freq;                   // kHz
  uint32_t vor_freq;                // kHz
  float decl;
  uint32_t map_id;                  // the waypoint the map window is centred on, 0x3FFFF none
};

// The user waypoint page's questions and notices by code (the code comes back with the answer).
enum : uint8_t {
  CDP_USR_ASK_CREATE = 0,
  CDP_USR_ACTV_DELETE = 1,
  CDP_USR_ASK_DEL_ALL = 2,
  CDP_USR_FPL_DELETE = 3,
  CDP_USR_ASK_DELETE = 4,
  CDP_USR_USED = 5,
  CDP_USR_ACTV_MODIFY = 6,
  CDP_USR_FPL_MODIFY = 7,
  CDP_USR_BLANK = 8,
  CDP_USR_FULL = 9,
  CDP_USR_ACTV_RENAME = 10,
  CDP_USR_FPL_RENAME = 11,
  CDP_USR_ASK_RENAME = 12,
  CDP_USR_WPT_CODES = 13,
  // How the position follows from the entries.
  CDP_USR_MODE_RADIAL_DST = 0,     // radial and distance from reference 1
  CDP_USR_MODE_RADIALS = 1,        // the crossing of the radials from references 1 and 2
  CDP_USR_MODE_REF2 = 2,           // reference 2 being chosen
};
enum : uint32_t {
  CDP_USR_WPT_CAP = 1000,          // user waypoints the database holds
  CDP_USR_WPT_CMNT = 25,
};

// What USER WPT INFORMATION holds.
struct cdp_wpt_usr_view {
  uint32_t shown, loaded;          // the waypoint shown and the one last loaded, 0x3FFFF none
  uint32_t go_back;                // handed to the page below when leaving
  uint32_t asked, renamed;         // the waypoint of a delete question, the one being renamed
  udb_wpt_rec rec;                 // the record being edited
  char ident[CDP_WPT_IDENT_MAX + 1];
  char cmnt[CDP_USR_WPT_CMNT + 1]; // stored or automatic
  double posn[2];                  // radians
  int32_t posn_sc[2];              // semicircles
  uint32_t ref1, ref2;
  float rad1, rad2, dst, saved_dst;   // radians, metres; 9.9e24 none
  uint8_t mode, saved_mode;
  uint8_t dst_int;                 // the distance shows without a decimal
  uint32_t nrst_apt;
  char region[11];
  uint8_t stacked, creating, captured, from_rqst, typed_new, reload, renaming, no_wpt, map_chg;
  uint8_t last_code;               // the code of the last question or notice
  uint16_t used, free_cnt;
  int32_t used_i, cap_i;
  cdp_fld_list_state list;
  uint8_t menu_flags[7];
};

extern "C" {
void cdp_pg_wpt_usr_hndlr(cdp_ctx* ctx);
bool cdp_pg_wpt_usr_view_of(const cdp_page_inst* p, cdp_wpt_usr_view* out);
// User waypoint identifiers in the user database's order: letters before digits (a digit counts
// 43 above its code, after "Z"); <0, 0 or >0.
int32_t cdp_wpt_usr_ident_cmp(const char* a, const char* b);
// The list row of a user waypoint identifier among rows: its row, or where it would go.
uint32_t cdp_wpt_usr_list_row(const char* ident, uint32_t rows);
void cdp_pg_wpt_int_hndlr(cdp_ctx* ctx);
void cdp_pg_wpt_ndb_hndlr(cdp_ctx* ctx);
void cdp_pg_wpt_vor_hndlr(cdp_ctx* ctx);
bool cdp_pg_wpt_fac_view_of(const cdp_page_inst* p, cdp_wpt_fac_view* out);
void cdp_pg_wpt_info_hndlr(cdp_ctx* ctx);
void cdp_pg_dup_wpt_hndlr(cdp_ctx* ctx);
bool cdp_pg_wpt_info_view_of(const cdp_page_inst* p, cdp_wpt_info_view* out);
bool cdp_pg_dup_wpt_view_of(const cdp_page_inst* p, cdp_dup_wpt_view* out);
void cdp_pg_wpt_sel_hndlr(cdp_ctx* ctx);
bool cdp_pg_wpt_sel_view_of(const cdp_page_inst* p, cdp_wpt_sel_view* out);

extern cdp_wpt_sel_state_t cdp_wpt_sel_state;
// The airway context of the next identifier entry: leg of route (255 none).
void cdp_wpt_sel_set_awy(uint8_t rte, uint8_t leg);
void cdp_wpt_sel_clr_awy(void);
// The airway points from waypoint w0 towards w1 (w1 last when reached), at most max (20): the
// walk ends at w1, at the airway's end, after max points or where it comes back to a point
// already listed. Their count.
uint32_t cdp_wpt_sel_awy_walk(uint32_t w0, uint32_t w1, uint32_t* out, uint32_t max);
// The points of a flight-plan leg's airway segment: from the previous leg's waypoint to this one's.
uint32_t cdp_wpt_sel_awy_entries(uint8_t rte, uint8_t leg, uint32_t* out, uint32_t max);

// The popups take their small layout (outside the test and configuration modes, on a primary
// display unit or in system state 1).
bool cdp_wpt_pop_small(void);
// Writes id into the asking field's variable, only while the asking page is on the stack and the
// variable lies in the memory that page allocated; false (and nothing written) otherwise.
bool cdp_wpt_pop_put(cdp_ctx* ctx, uint32_t opener, uint32_t* target, uint32_t id);
// Whether that write would be made.
bool cdp_wpt_pop_target_ok(cdp_ctx* ctx, uint32_t opener, const uint32_t* target);
// The page below a popup is told that its field took a waypoint (0x802C at the front).
void cdp_wpt_pop_done(cdp_ctx* ctx);
}
