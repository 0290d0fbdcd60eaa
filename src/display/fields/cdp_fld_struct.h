// The structure fields of the pages and their furniture: the scrolling list of items (type 100),
// the group of fields with an inner selection (87), the indirect field (59), the window
// background and pop-up frame (50), bevelled boxes (101, 76), the box with a title tab (88),
// circles (98, 53) and resource bitmaps (47); and the simple marks: a line in a palette colour
// (65), the horizontal scroll bar (64), arrows (42), the state indicator bitmap (48) and the empty
// placeholder (58).
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_fld.h"

#pragma pack(push, 1)
// Type 100. Descriptors live in the pages' constant data, so the two pointers are host pointers
// and the descriptor is 32 bytes (24 with 32-bit pointers).
struct cdp_fld_list_desc;
typedef uint8_t (*cdp_fld_list_item_fn)(cdp_ctx* ctx, void* item_state, int32_t index);
struct cdp_fld_list_desc {
  uint32_t type;
  uint16_t opts;       // CDP_LIST_* below
  uint16_t item_size;  // bytes of one item state
  const void* item;    // the item field's descriptor, followed by its position
  cdp_fld_list_item_fn fill;  // 0 no item, 1 item, 2 item the cursor passes over
  uint16_t rows;
  uint16_t row_h;
  int16_t bar_x;  // scroll bar x from the field; 0: 2 pixels right of the item
  uint8_t rsvd[2];
};
// Type 87: the members, with positions relative to the group, ended by type 113.
struct cdp_fld_grp_desc {
  uint32_t type;
  const void* list;
};
// Type 50.
struct cdp_fld_wndw_desc {
  uint32_t type;
  uint8_t code;  // bits 0-4 palette index, bits 5-6 mode
  uint8_t rsvd[3];
};
// Types 101 and 76 (76: palette indexes in the style's low bits; style 0xFFFF: from the state).
struct cdp_fld_box_desc {
  uint32_t type;
  int16_t w;
  uint16_t h;
  uint16_t style;
  uint8_t rsvd[2];
};
// Type 88.
struct cdp_fld_tab_box_desc {
  uint32_t type;
  uint16_t w, h;
  uint16_t frame;  // bits 0-4 line colour, 5-9 fill colour, 12-13 thickness - 1; 0x4000 and up: no fill
  uint8_t rsvd0[2];
  uint32_t title_style;
  uint8_t tab;
  uint8_t rsvd1[3];
};
// Types 98 and 53 (53: bits 0-4 outline and 5-9 fill palette indexes; 0xFFFF: from the state).
struct cdp_fld_circle_desc {
  uint32_t type;
  int16_t r;
  uint16_t opts;  // bit 10: no fill
};
// Type 65.
struct cdp_fld_pal_line_desc {
  uint32_t type;
  int16_t dx, dy;
  uint8_t code;  // bits 0-4 palette index, 0x20 absolute end point, above 63 two pixels wide
  uint8_t rsvd[3];
};
// Type 64 (the state is a scroll bar state: count, visible, first).
struct cdp_fld_hscrl_bar_desc {
  uint32_t type;
  int16_t w, h;
};
// Type 48.
struct cdp_fld_ind_bmp_desc {
  uint32_t type;
  uint8_t opts;  // bit 0 the "on" bitmap, bit 1 framed
  uint8_t rsvd[3];
};
#pragma pack(pop)
static_assert(sizeof(void*) == 8, "descriptor sizes of the type table are those of 64-bit pointers");
static_assert(sizeof(cdp_fld_list_desc) == 32);
static_assert(offsetof(cdp_fld_list_desc, item) == 8);
static_assert(offsetof(cdp_fld_list_desc, fill) == 16);
static_assert(offsetof(cdp_fld_list_desc, rows) == 24);
static_assert(sizeof(cdp_fld_grp_desc) == 12);
static_assert(sizeof(cdp_fld_wndw_desc) == 8);
static_assert(sizeof(cdp_fld_box_desc) == 12);
static_assert(sizeof(cdp_fld_tab_box_desc) == 20);
static_assert(offsetof(cdp_fld_tab_box_desc, title_style) == 12);
static_assert(sizeof(cdp_fld_circle_desc) == 8);
static_assert(sizeof(cdp_fld_pal_line_desc) == 12);
static_assert(sizeof(cdp_fld_hscrl_bar_desc) == 8);
static_assert(sizeof(cdp_fld_ind_bmp_desc) == 8);

enum : uint16_t {
  CDP_LIST_PAL_MASK = 0x1F,
  CDP_LIST_BAR_MASK = 0x60,
  CDP_LIST_BAR_NEEDED = 0x20,
  CDP_LIST_BAR_ALWAYS = 0x40,
  CDP_LIST_KEYS_FIRST = 0x80,
  CDP_LIST_ROWS_MASK = 0x300,
  CDP_LIST_ROWS_EMPTY = 0x100,
  CDP_LIST_ROWS_ALL = 0x200,
  CDP_LIST_CENTRE = 0x400,
};

// Bevelled box style bits.
enum : uint32_t {
  CDP_BOX_SHADE_SHIFT = 10,
  CDP_BOX_SUNKEN = 0,
  CDP_BOX_RAISED = 1,
  CDP_BOX_FLAT = 2,
  CDP_BOX_BORDERS_SHIFT = 12,
  CDP_BOX_FILL_SHIFT = 14,
  CDP_BOX_NO_FILL = 1,
  CDP_BOX_PATTERN = 2,
  CDP_BOX_FROM_STATE = 0xFFFF,
};

// Window modes of type 50.
enum : uint8_t {
  CDP_WNDW_PLAIN = 0,
  CDP_WNDW_FRAMED = 0x20,
  CDP_WNDW_POPUP = 0x40,
  CDP_WNDW_MODE_MASK = 0x60,
};

enum : uint16_t {
  CDP_FLD_EV_ENTRY_POS = 0x8062,  // byte 8: 0 first member, 255 last, else that position
  CDP_FLD_ENTRY_FIRST = 0,
  CDP_FLD_ENTRY_LAST = 255,
  CDP_FLD_NO_BMP = 0xFFFF,
};

struct cdp_fld_list_rt;

// Field state of type 100, owned by the page.
struct cdp_fld_list_state {
  cdp_fld_list_rt* rt;
  uint16_t count;
  void* crsr_item;  // the page's item state of the cursor row
  int16_t crsr;
  int16_t first;
};

// Field state of type 87: the selected position; each member's position byte (negative: not
// selectable); the member of each position; one state per member.
struct cdp_fld_grp_state {
  int8_t sel;
  const int8_t* pos;
  const uint8_t* member;
  void* const* states;
};

// Field state of type 59.
struct cdp_fld_indir_state {
  uint8_t own_pos;
  uint8_t relative;
  int16_t x, y;
  const void* desc;  // null: nothing
  void* state;
};

// Field states of types 101 and 98: colour values.
struct cdp_fld_box_state {
  uint16_t light, fill;
};
struct cdp_fld_circle_state {
  uint16_t outline, fill;
};

// Field state of type 42.
struct cdp_fld_arrow_state {
  uint8_t look;  // bits 0-4 palette index, 5-6 shape (0 head, 1 shaft, 2 hooked), bit 7 left
  uint8_t rsvd;
  uint16_t length;
  uint16_t height;
};

// Field state of type 48.
struct cdp_fld_ind_bmp_state {
  uint8_t available;
  uint8_t rsvd;
  uint16_t frame_w;
  int16_t frame_h;
  uint16_t frame_style;
};

extern "C" {
// ---- handlers ----
uint32_t cdp_fld_list_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_grp_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_indir_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_wndw_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_box_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_box_pal_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_tab_box_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_circle_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_circle_pal_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_bmp_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_pal_line_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_hscrl_bar_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_arrow_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_ind_bmp_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_empty_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);

// ---- shared by the structure fields ----
// Gives the message to a field at (x, y) instead of the position behind its descriptor.
uint32_t cdp_fld_call_at(cdp_ctx* ctx, const void* desc, int16_t x, int16_t y, void* state, const cdp_msg* msg);
// The extent of a field measured at (x, y): x0, y0, x1, y1.
void cdp_fld_measure_at(cdp_ctx* ctx, const void* desc, int16_t x, int16_t y, void* state, int16_t* rect);
// Moves a list's cursor to index, scrolling when it lies outside the window or force is set;
// the new first visible index.
int16_t cdp_fld_list_scroll_to(cdp_fld_list_state* st, int16_t index, uint16_t rows, uint8_t centre,
                               uint8_t force);
// The item state of a list's cursor row as the list last filled it (its group's column
// selection, for one); null before the list opened or when the cursor row is outside the window.
void* cdp_fld_list_crsr_row(const cdp_fld_list_state* st);
// A bevelled box in colour values (type 101) and in palette indexes (type 76).
void cdp_fld_box_draw(cdp_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t style, uint16_t light,
                      uint16_t fill);
void cdp_fld_box_pal_draw(cdp_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t style);
// The page's window background in a palette colour around its cut-out.
void cdp_fld_wndw_fill(cdp_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t colour);
// Draws a resource bitmap at (x, y) with the colours of the focus state (nothing for 0xFFFF).
void cdp_fld_bmp_draw(cdp_ctx* ctx, uint16_t id, int16_t x, int16_t y, uint8_t focus);
// An arrow at (x, y) as type 42 draws it.
void cdp_fld_arrow_draw(cdp_ctx* ctx, int16_t x, int16_t y, const cdp_fld_arrow_state* st);
}
