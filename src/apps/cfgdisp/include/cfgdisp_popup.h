// The configuration application's pop-ups: the two list pages that the list fields open, the
// progress page that follows an activation, an upload or a page's own long operation, and the
// yes/no question that any page asks on the confirmation page. Each pop-up works for the page
// directly below it and answers that page at the front of the queue.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_fld_sel.h"
#include "cdp_main.h"

enum : uint16_t {
  CFG_OP_LIST_A = 0x8037,       // request of the first list page (rich items)
  CFG_OP_LIST_B = 0x8046,       // request of the second list page (text items)
  CFG_OP_LIST_LEFT = 0x8044,    // 8 bytes: left without a choice
  CFG_OP_LIST_MOVED = 0x8045,   // 12 bytes: u16 item at 8, the highlight moved
  CFG_OP_LIST_CHOSEN = 0x8047,  // 16 bytes: u16 item at open at 8, u16 chosen at 10, u32 code at 12
  CFG_OP_PRGRS = 0x8050,
  CFG_OP_PAGE_MENU_CHOICE = 0x804D,   // 12 bytes: the chosen entry of the page menu at 8
};

// A page's menu as the page-menu pop-up shows it: the entries' texts in order (the chosen
// entry's index is the answer).
enum : uint32_t { CFG_MENU_MAX = 12 };
struct cfg_pg_menu {
  const char* txt[CFG_MENU_MAX];
  uint8_t cnt;
};

enum : uint32_t {
  CFG_LIST_CODE_A = 60,
  CFG_LIST_CODE_B = 66,
  CFG_LIST_ROWS_DFLT = 10,
  CFG_LIST_B_ROWS_MAX = 10,
  CFG_LIST_ITEM_TMPLT = 52,     // bytes of one item template: descriptor and position word
  CFG_LIST_B_FONT = 4134,
  CFG_POP_TEXT_MAX = 180,       // characters of a question or progress text
  CFG_PRGRS_W = 296,
  CFG_PRGRS_H = 240,
};

// First-list descriptor flags.
enum : uint16_t {
  CFG_LIST_A_SHARED = 0x1,      // one item template for all items, else one per item
  CFG_LIST_A_NO_STYLE80 = 0x4,  // keys but ENT go to the highlighted item before the list
  CFG_LIST_A_CONFINE = 0x8,     // confined to the requesting page's vertical extent
  CFG_LIST_A_ROWS_SHIFT = 5,    // bits 5..9 visible rows, 0 meaning 10
  CFG_LIST_A_CENTRE = 0x400,    // the current item centred in the first view
};
// Second-list descriptor flags (the style word is the list field's, alignment in bits 14..15).
enum : uint16_t { CFG_LIST_B_IDS = 0x1, CFG_LIST_B_CONFINE = 0x4 };

// Progress kinds and flags.
enum : uint8_t {
  CFG_PRGRS_CNFG = 0,        // following the configuration manager; 1 ends it
  CFG_PRGRS_CNFG_END = 1,
  CFG_PRGRS_UPLD = 2,        // following the upload manager; 3 ends it
  CFG_PRGRS_UPLD_END = 3,
  CFG_PRGRS_OWN = 4,         // the page's own operation; 5 ends it with the final fraction
  CFG_PRGRS_OWN_END = 5,
  CFG_PRGRS_FRESH = 6,
};
enum : uint16_t {
  CFG_PRGRS_F_TEXT = 0x1,
  CFG_PRGRS_F_NO_VALUE = 0x2,
  CFG_PRGRS_F_CANCEL = 0x4,
  CFG_PRGRS_F_INCOMPLETE = 0x8,
  CFG_PRGRS_F_IN_PROGRESS = 0x10,
};

#pragma pack(push, 1)
struct cfg_list_a_desc {
  uint32_t type;
  uint16_t flags;
  uint16_t rsvd;
};
struct cfg_list_b_desc {
  uint32_t type;
  uint16_t style;
  uint16_t rsvd;
  uint16_t flags;
  uint16_t rsvd2;
  uint16_t count;
  uint16_t rsvd3;
  const void* items;   // u16 text ids or text pointers
};
#pragma pack(pop)
static_assert(offsetof(cfg_list_b_desc, flags) == 8 && offsetof(cfg_list_b_desc, count) == 12);
static_assert(offsetof(cfg_list_b_desc, items) == 16);

// First-list state, owned by the requesting field.
struct cfg_list_a_state {
  uint16_t count;
  uint16_t crnt;
  const void* tmplts;       // the shared template, or a table of template pointers
  const uint32_t* values;   // one value per item
  const uint8_t* enabled;   // one byte per item; null: all enabled
};

// The list request stays in the task and carries host pointers: the framework's widened layout
// (descriptor at 8, state at 16, code at 24, handler reference at 28, anchor at 32).
typedef cdp_fld_sel_open_msg cfg_list_rqst;

// A page's own operation is told of a confirmed cancel with the progress page's data.
typedef void (*cfg_prgrs_cb)(void* prgrs_data);

#pragma pack(push, 1)
// The progress request, widened for its callback pointer.
struct cfg_prgrs_rqst {
  uint16_t op;
  uint16_t zero;
  uint32_t page;
  uint8_t kind;
  uint8_t rsvd;
  uint16_t flags;
  float value;
  cfg_prgrs_cb cb;
};
#pragma pack(pop)
static_assert(offsetof(cfg_prgrs_rqst, kind) == 8 && offsetof(cfg_prgrs_rqst, flags) == 10);
static_assert(offsetof(cfg_prgrs_rqst, value) == 12 && offsetof(cfg_prgrs_rqst, cb) == 16);

// The progress page's data.
struct cfg_prgrs_data {
  cfg_prgrs_cb cb;
  char text[CFG_POP_TEXT_MAX + 1];    // the request's text
  char shown[CFG_POP_TEXT_MAX + 1];   // the text shown
  const char* status;
  uint8_t done;
  uint8_t finished;
  uint8_t kind;
  uint8_t value_shown;
  uint8_t cancel_ok;
  uint16_t flags;
  float value;
  char value_txt[8];
  uint8_t frame[96];                  // the field list: frame, text, status, value
  void* frame_states[4];
};

// Where the yes/no box stands.
struct cfg_cnfrm_pos {
  int16_t x, y;
};

extern "C" {
// The page handlers of rows 51..54: the confirmation page (the framework's CONFIRM page), the
// two list pages and the progress page.
void cdp_pg_cnfrm(cdp_ctx* ctx);
void cdp_cnfg_list_a_pg(cdp_ctx* ctx);
void cdp_cnfg_list_b_pg(cdp_ctx* ctx);
void cdp_cnfg_prgrs_pg(cdp_ctx* ctx);
// The page-menu pop-up; it shows the menu of the page below it.
void cdp_cnfg_page_menu_pg(cdp_ctx* ctx);
// Sets or reads a page's menu (none: no menu, MENU opens nothing).
void cfg_pg_set_menu(cdp_page_inst* page, const cfg_pg_menu* menu);
const cfg_pg_menu* cfg_pg_menu_of(const cdp_page_inst* page);
// MENU on the current page: opens the page-menu pop-up when the page has a menu with entries.
bool cfg_pg_open_page_menu(cdp_ctx* ctx);

void cdp_cnfg_open_prgrs(cdp_ctx* ctx, uint8_t kind, uint16_t flags, const char* text, float value, cfg_prgrs_cb cb);
void cdp_cnfg_updt_prgrs(cdp_ctx* ctx, uint8_t kind, uint16_t flags, const char* text, float value, cfg_prgrs_cb cb);
void cdp_cnfg_ask_cnfrm(cdp_ctx* ctx, uint8_t value, const char* text, uint8_t tag);
cfg_cnfrm_pos cdp_cnfg_cnfrm_pos(void);
// The display context's text buffer (CFG_POP_TEXT_MAX characters and the terminator).
char* cdp_cnfg_text_buf(void);
}

// ---- list placement ----
struct cfg_list_place_in {
  int16_t anchor[4];        // left, top, right, bottom of the requesting field on the screen
  int16_t range_top, range_bottom;
  int16_t usable_bottom;    // the lowest line a list below the anchor may reach
  int16_t left_lim, right_lim;   // horizontal room: left_lim .. right_lim - 1
  uint16_t vis_rows, count;
  int16_t row_h, item_w;
};
struct cfg_list_place_out {
  int16_t x, y, w, h;
  uint16_t rows;
  uint8_t mode;             // 0 below the anchor, 1 above, 2 beside it, 3 centred
  uint8_t scroll;
  int16_t item_w;
};
cfg_list_place_out cfg_list_place(const cfg_list_place_in& in);
// The lowest line of a list below its field: above the softkey bar, except on a display task
// that owns the whole screen (task 1).
int16_t cfg_list_usable_bottom(uint32_t task_id, int16_t range_bottom);
