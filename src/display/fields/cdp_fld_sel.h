// The selection fields: the chosen item of a list with its pop-up list (type 66), one of several
// alternative fields with its pop-up menu (type 60), the index spinner between two arrows (type
// 54) and the resource text label whose colours follow a selection mode and the blink phases
// (type 46).
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_fld.h"

// The spinner's item texts: the text of an index.
typedef const char* (*cdp_fld_spinner_txt_fn)(uint32_t index);

#pragma pack(push, 1)
struct cdp_fld_pick_list_desc {
  uint32_t type;
  uint32_t style;
  uint8_t flags;  // bit 0: the items are resource text ids, else text pointers
  uint8_t rsvd;
  int16_t box_w;
  int16_t cnt;    // 0: no items
  uint16_t rsvd2;
  const void* items;  // uint16_t ids or const char* texts
  uint32_t rsvd3;
};
struct cdp_fld_alt_fld_desc {
  uint32_t type;
  uint32_t flags;  // bit 0: the alternatives share one state; bit 4: no focused draw before the menu
};
struct cdp_fld_spinner_desc {
  uint32_t type;
  uint32_t style;
  int16_t box_w;
  int16_t max_len;
  cdp_fld_spinner_txt_fn txt;
};
struct cdp_fld_sel_lbl_desc {
  uint32_t type;
  uint32_t style;
  int16_t box_w;
  uint16_t rsvd;
};
// The request to the application's pop-up list (0x8046) or menu (0x8037) page; the field's
// descriptor and state are host pointers of 8 bytes.
struct cdp_fld_sel_open_msg {
  uint16_t op;
  uint16_t zero;
  uint32_t page;
  const void* desc;
  void* state;
  uint32_t kind;   // 66 list, 60 menu
  uint32_t hndlr;  // handler reference of the field's page
  int16_t rect[4]; // the item in screen coordinates: left, top, right, bottom
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_pick_list_desc) == 28 && offsetof(cdp_fld_pick_list_desc, items) == 16);
static_assert(sizeof(cdp_fld_alt_fld_desc) == 8);
static_assert(sizeof(cdp_fld_spinner_desc) == 20 && offsetof(cdp_fld_spinner_desc, txt) == 12);
static_assert(sizeof(cdp_fld_sel_lbl_desc) == 12);
static_assert(sizeof(cdp_fld_sel_open_msg) == 40 && offsetof(cdp_fld_sel_open_msg, kind) == 24);

// Type 60 state: the shown alternative and the alternatives' descriptors and states.
struct cdp_fld_alt_fld_state {
  uint8_t b0, b1;
  int16_t index;
  uint32_t rsvd;
  void* states;               // the shared state (flag bit 0) or a table of states
  const void* const* descs;   // ended by a null pointer or a list-end word
};
struct cdp_fld_spinner_state {
  uint16_t cnt;
  uint16_t index;
};
struct cdp_fld_sel_lbl_state {
  uint16_t id;
  uint8_t mode;  // 0 blinking, 1 normal, 2 inverse
  uint8_t highlight;
};

enum : uint16_t {
  CDP_FLD_EV_LIST_OPEN = 0x8046,
  CDP_FLD_EV_MENU_OPEN = 0x8037,
  CDP_FLD_EV_SEL_CHOICE = 0x8047,  // the chosen index at byte 10
  CDP_FLD_EV_SPIN = 0x801E,        // the spinner's new index at byte 8
};
enum : uint32_t {
  CDP_FLD_SEL_CHOICE_AT = 10,
  CDP_FLD_SPIN_MSG_LEN = 204,
};

extern "C" {
// The application's pop-up list and menu pages, which answer 0x8046 and 0x8037 with 0x8047;
// without them types 66 and 60 take no value knob.
void cdp_fld_sel_set_pop_pages(cdp_page_hndlr list, cdp_page_hndlr menu);
uint32_t cdp_fld_pick_list_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_alt_fld_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_spinner_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_sel_lbl_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
}
