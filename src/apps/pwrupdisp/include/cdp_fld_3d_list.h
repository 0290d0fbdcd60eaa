// The list fields of the power-up application: the positioned item (type 0x0D), the list
// selector (0x0E) that opens the popup list page beside it, the scrolling list field (0x26) that
// the popup shows and the template field (0x21) that groups several items into one row.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_fld_3d.h"
#include "cdp_fld_utl.h"
#include "cdp_main.h"

struct cdp_ctx;
struct cdp_msg;

enum : uint32_t {
  CDP_FLD_POS_ITEM = 0x0D,
  CDP_FLD_3D_SEL = 0x0E,
  CDP_FLD_STYLE_TXT = 0x1F,
  CDP_FLD_3D_TMPLT = 0x21,
  CDP_FLD_3D_XLIST = 0x26,
  CDP_FLD_3D_MAX_ROWS = 10,     // rows of a popup at most
  CDP_FLD_3D_MIN_ROWS = 4,      // rows a popup keeps before it tries another place
  CDP_FLD_3D_SLOTS = 12,        // style copies of the popup: slot 0 measures, slot k is row k - 1
  CDP_FLD_3D_SLOT_SIZE = 52,
  CDP_FLD_3D_TMPLT_MAX = 32766, // sub-items of a template at most
};

// Messages of the popup list and its fields.
enum : uint16_t {
  CDP_OP_POPUP_RQST = 0x8011,
  CDP_OP_POPUP_CANCEL = 0x8044,
  CDP_OP_POPUP_MOVED = 0x8045,
  CDP_OP_POPUP_CHOSEN = 0x8047,
  CDP_OP_ITEM_REFRESH = 0x8062,
};

// Availability of a list item.
enum : uint8_t { CDP_ITEM_NONE = 0, CDP_ITEM_ENBL = 1, CDP_ITEM_DSBL = 2 };

// Selector flags.
enum : uint8_t {
  CDP_SEL_ONE_STYLE = 0x01,    // one style for all items, else one per item
  CDP_SEL_IN_PAGE = 0x08,      // the popup stays inside the requesting page
  CDP_SEL_ALIGN_MASK = 0x0C,   // 0 left, 4 centred, 8 or 12 right
  CDP_SEL_ITEM_KEYS = 0x10,    // the list leaves knob keys to its items first
  CDP_SEL_NO_REDRAW = 0x40,    // the selector is not drawn again when the popup opens
};

// List field flags.
enum : uint8_t {
  CDP_XLIST_BAR_MASK = 0x03,   // 0 no scroll bar, 1 when the items do not fit, 2 always
  CDP_XLIST_OWN_STEPS = 0x04,  // the list itself handles ENT and the knobs
  CDP_XLIST_ROW_BARS = 0x18,   // 8 a bar behind rows with an item, 16 behind every row
};

// Index into the page instance's application bytes: set while the page's popup list is open.
enum : uint32_t { CDP_PG_POPUP_OPEN = 2 };

// The data of a positioned item: draws its descriptor with its data at (x, y) when use_pos is
// set (relative: added to the field position), else at the field position.
struct cdp_fld_pos_rec {
  uint8_t use_pos;
  uint8_t relative;
  int16_t x, y;
  const void* desc;
  const void* data;
};

// Type 0x0E: background colour of the popup and the selector flags.
#pragma pack(push, 1)
struct cdp_fld_3d_sel_desc {
  uint32_t type;
  uint32_t bg;
  uint8_t flags;
  uint8_t rsvd[3];
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_3d_sel_desc) == 12);

// The selector's data: the items, the current one, their style (or one per item: an array of
// style descriptors), their texts and one enable byte per item (null: all enabled).
struct cdp_fld_3d_sel_data {
  uint16_t count;
  int16_t index;
  const void* style;
  const char* const* items;
  const uint8_t* enbl;
};

// The popup request 0x8011 (32 bytes): the selector's descriptor and data as 32-bit references
// and the selector's screen box.
#pragma pack(push, 1)
struct popup_list_rqst_msg {
  uint16_t op;
  uint16_t zero;
  uint32_t page;
  uint32_t desc;
  uint32_t data;
  float x1, y1, x2, y2;
};
#pragma pack(pop)
static_assert(sizeof(popup_list_rqst_msg) == 32);
static_assert(offsetof(popup_list_rqst_msg, desc) == 8);
static_assert(offsetof(popup_list_rqst_msg, data) == 12);
static_assert(offsetof(popup_list_rqst_msg, x1) == 16);

// The item provider of a list: availability of item n, its record built into rec.
typedef uint8_t (*cdp_fld_3d_xlist_item_fn)(void* owner, int32_t n, void* rec);

// Type 0x26: the scrolling list.
struct cdp_fld_3d_xlist_desc {
  uint32_t type;
  uint8_t flags;
  uint8_t rec_size;
  uint16_t rsvd;
  const void* row_desc;             // the descriptor every row is drawn with
  cdp_fld_3d_xlist_item_fn item;    // null: the records are an array of rec_size records
  uint16_t rows;
  uint16_t pitch;
  int32_t bar_x;                    // 0: the right edge + 3
  uint32_t bar_colour;
};

enum : uint32_t { CDP_XLIST_REC_MAX = 32 };

// The list's state: the items and the window onto them, a record and an availability byte per
// visible row, the list's box and its scroll bar.
struct cdp_fld_3d_xlist_state {
  int32_t count;
  int32_t cur;
  int32_t top;
  void* owner;                      // handed to the item provider
  const uint8_t* base;              // records of a list without a provider
  uint8_t recs[CDP_FLD_3D_MAX_ROWS][CDP_XLIST_REC_MAX];
  uint8_t avail[CDP_FLD_3D_MAX_ROWS];
  int32_t cur_row;
  int32_t row_h;
  int32_t left, top_y, right, bottom;
  cdp_fld_3d_scrl_desc bar;         // the scroll bar item: type 0x19, width 7, the list's height
  uint32_t bar_pos;
  cdp_fld_3d_scrl_state bar_state;  // its data: items, rows, first visible
  uint8_t created;
};

// Type 0x21: the template's packed list of sub-item descriptors.
struct cdp_fld_3d_tmplt_desc {
  uint32_t type;
  uint32_t rsvd;
  const void* items;
};

// The template's data: the selected group, one group byte per sub-item, per group the sub-item
// that receives keys, and one data pointer per sub-item.
struct cdp_fld_3d_tmplt_data {
  uint8_t group;
  const uint8_t* groups;
  const uint8_t* key_item;
  void* const* data;
};

// Where a popup may stand: the area (its right edge exclusive, its bottom inclusive), the lowest
// y it may reach, the selector's box, the items and their largest size.
struct cdp_pg_3d_flxlst_plc_in {
  int32_t left, top, right, bottom;
  int32_t lowest;
  float x1, y1, x2, y2;
  int32_t count;
  int32_t item_h, item_w;
};
// The placed window, its rows, the scroll flag and the item width (narrowed when the list is
// wider than the area).
struct cdp_pg_3d_flxlst_plc {
  int32_t x, y, w, h;
  int32_t rows;
  uint8_t scroll;
  int32_t item_w;
  int32_t mode;
};

extern "C" {
// ---- handlers ----
uint32_t cdp_fld_pos_item(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_3d_sel_hndlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_3d_xlist_hndlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                const cdp_msg* msg);
uint32_t cdp_fld_3d_tmplt_hndlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                const cdp_msg* msg);
void cdp_pg_3d_flxlst_hndlr(cdp_ctx* ctx);

// ---- the selector ----
// Draws (or measures, for 0x803A) the current item at the field position.
void cdp_fld_3d_sel_draw(cdp_ctx* ctx, const cdp_fld_3d_sel_desc* desc, const uint32_t* pos,
                         const cdp_fld_3d_sel_data* data, uint16_t op);
// The style descriptor of item n (the common one or its own); null when there is none.
const void* cdp_fld_3d_sel_style(const cdp_fld_3d_sel_desc* desc, const cdp_fld_3d_sel_data* data, int32_t n);

// ---- the popup list page ----
// Places the window: below the selector, above it, centred; each mode first with up to 10 rows,
// then with fewer down to 4. False (after the fatal report) when no mode fits.
bool cdp_pg_3d_flxlst_place(const cdp_pg_3d_flxlst_plc_in* in, cdp_pg_3d_flxlst_plc* out);
bool cdp_pg_3d_flxlst_place_v(const cdp_pg_3d_flxlst_plc_in* in, cdp_pg_3d_flxlst_plc* out);
void cdp_pg_3d_flxlst_place_h(const cdp_pg_3d_flxlst_plc_in* in, cdp_pg_3d_flxlst_plc* out);

// ---- the list field ----
// Moves the current item by the step over the enabled items (disabled ones are passed without
// counting, no wrap); the number of items moved.
int32_t cdp_fld_3d_xlist_step(cdp_ctx* ctx, const cdp_fld_3d_xlist_desc* desc, cdp_fld_3d_xlist_state* s,
                              int32_t step);
// Availability of item n, its record written into rec.
uint8_t cdp_fld_3d_xlist_fetch(const cdp_fld_3d_xlist_desc* desc, const cdp_fld_3d_xlist_state* s, int32_t n,
                               void* rec);
// True when the flags ask for the scroll bar with this many items and rows.
bool cdp_fld_3d_xlist_needs_bar(const cdp_fld_3d_xlist_desc* desc, const cdp_fld_3d_xlist_state* s);

// ---- helpers of the fields ----
// The position word of (x, y).
inline uint32_t cdp_fld_3d_pos_word(int32_t x, int32_t y) {
  return uint32_t(uint16_t(int16_t(x))) | uint32_t(uint16_t(int16_t(y))) << 16;
}
// Runs the descriptor's type handler at the position with the data; 1 when it has none.
uint32_t cdp_fld_3d_call_at(cdp_ctx* ctx, const void* desc, uint32_t pos, const void* data, const cdp_msg* msg);
// Widens the context's extent to hold the rectangle.
void cdp_fld_3d_widen(cdp_ctx* ctx, const int16_t* rect);
}
