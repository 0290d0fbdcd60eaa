// The waypoint fields: the waypoint chosen by identifier, facility name or city with completion
// from the databases (type 95), the waypoint's map symbol in its box (96) and one item of
// information about a waypoint or airport (94), with the messages through which the field asks
// the waypoint pop-up pages for a waypoint and the page is told what the text names.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_fld.h"
#include "cdp_pg_popup.h"

#pragma pack(push, 1)
// Type 95.
struct cdp_fld_wpt_entry_desc {
  uint32_t type;
  uint32_t style;
  int16_t box_w;    // 0: the width of the text
  int16_t max_len;  // characters of an entry (held to the edit buffer's 50)
  uint16_t opts;
  uint8_t rsvd[2];
};
// Type 96.
struct cdp_fld_wpt_smbl_desc {
  uint32_t type;
  uint8_t box_clr;  // palette index of the box
  uint8_t rsvd[3];
};
// Type 94.
struct cdp_fld_wpt_info_desc {
  uint32_t type;
  uint32_t style;
  uint8_t item;
  uint8_t rsvd[3];
};

// What the field tells its page (0x8025, 0x8026, 0x8023), queued at the front.
struct cdp_fld_wpt_note_msg {
  uint16_t op;
  uint16_t zero;
  uint32_t page;  // the field's page instance
  uint8_t status; // 0 one match, 1 several, 11 none
  uint8_t rsvd[3];
  uint32_t id;
};
// The requests to the waypoint pop-up pages. Each carries the whole pointer to the field state
// at 16 (as the pop-up list request 0x8046 carries its state pointer) and the opening page at 24,
// so that a pop-up writes its choice back only while that page is still open.
// 0x806B, to "WAYPOINT INFORMATION".
struct cdp_fld_wpt_info_rqst {
  uint16_t op;
  uint16_t zero;
  uint32_t zero2;
  uint8_t knob_back;  // 1: a counter-clockwise turn on an identifier field without an entry
  uint8_t recent;     // the recent-list option
  uint8_t rsvd[6];
  uint32_t* state;
  uint32_t opener;
};
// 0x802B, to "DUPLICATE WPT".
struct cdp_fld_wpt_dup_rqst {
  uint16_t op;
  uint16_t zero;
  uint32_t zero2;
  uint8_t cls;     // the searched class
  uint8_t recent;
  uint8_t rsvd[2];
  uint32_t id;     // the waypoint the text names
  uint32_t* state;
  uint32_t opener;
};
// 0x806D, to "WAYPOINT SELECTION".
struct cdp_fld_wpt_sel_rqst {
  uint16_t op;
  uint16_t zero;
  uint32_t zero2;
  int16_t x, y;    // the field on the screen
  uint8_t recent;
  uint8_t cls;
  uint8_t rsvd[2];
  uint32_t* state;
  uint32_t opener;
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_wpt_entry_desc) == 16 && offsetof(cdp_fld_wpt_entry_desc, opts) == 12);
static_assert(sizeof(cdp_fld_wpt_smbl_desc) == 8);
static_assert(sizeof(cdp_fld_wpt_info_desc) == 12 && offsetof(cdp_fld_wpt_info_desc, item) == 8);
static_assert(sizeof(cdp_fld_wpt_note_msg) == 16 && offsetof(cdp_fld_wpt_note_msg, status) == 8 &&
              offsetof(cdp_fld_wpt_note_msg, id) == 12);
static_assert(offsetof(cdp_fld_wpt_info_rqst, knob_back) == 8 && offsetof(cdp_fld_wpt_info_rqst, recent) == 9 &&
              offsetof(cdp_fld_wpt_info_rqst, state) == 16 && sizeof(cdp_fld_wpt_info_rqst) == 28);
static_assert(offsetof(cdp_fld_wpt_dup_rqst, cls) == 8 && offsetof(cdp_fld_wpt_dup_rqst, recent) == 9 &&
              offsetof(cdp_fld_wpt_dup_rqst, id) == 12 && offsetof(cdp_fld_wpt_dup_rqst, state) == 16 &&
              sizeof(cdp_fld_wpt_dup_rqst) == 28);
static_assert(offsetof(cdp_fld_wpt_sel_rqst, x) == 8 && offsetof(cdp_fld_wpt_sel_rqst, recent) == 12 &&
              offsetof(cdp_fld_wpt_sel_rqst, cls) == 13 && offsetof(cdp_fld_wpt_sel_rqst, state) == 16 &&
              sizeof(cdp_fld_wpt_sel_rqst) == 28);

enum : uint16_t {
  CDP_WPT_OPT_IN_PLACE = 0x1,
  CDP_WPT_OPT_CLS_SHIFT = 1,
  CDP_WPT_OPT_CLS_MASK = 0x1E,
  CDP_WPT_OPT_KIND_MASK = 0x60,
  CDP_WPT_KIND_IDENT = 0x00,
  CDP_WPT_KIND_NAME = 0x20,
  CDP_WPT_KIND_CITY = 0x40,
  CDP_WPT_OPT_POPUP = 0x80,
  CDP_WPT_OPT_RECENT = 0x200,
};

enum : uint16_t {
  CDP_WPT_EV_CHANGED = 0x8025,
  CDP_WPT_EV_ENTERED = 0x8026,
  CDP_WPT_EV_CANCELLED = 0x8023,
  CDP_WPT_EV_INFO_RQST = 0x806B,
  CDP_WPT_EV_DUP_RQST = 0x802B,
  CDP_WPT_EV_SEL_RQST = 0x806D,
  CDP_KEY_DRCT_TO = 28,
};

enum : uint8_t {
  CDP_FLD_WPT_DUP = 5,   // the entry went to "DUPLICATE WPT"
  CDP_FLD_WPT_KEPT = 7,  // the text named nothing: the old waypoint stays
};

extern "C" {
uint32_t cdp_fld_wpt_entry_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_wpt_smbl_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_wpt_info_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
// The application's "WAYPOINT INFORMATION", "WAYPOINT SELECTION" and "DUPLICATE WPT" pages;
// without one the field sends no request for it and opens nothing.
void cdp_fld_wpt_set_pop_pages(cdp_page_hndlr info, cdp_page_hndlr sel, cdp_page_hndlr dup);
// A pop-up's answer to one of the requests: the chosen waypoint goes into the field state only
// while the page that sent the request is still on the stack; false otherwise.
bool cdp_fld_wpt_put_choice(cdp_ctx* ctx, uint32_t opener, uint32_t* state, uint32_t id);
}
