// The diagnostics page's drawing: the laid-out item lists drawn through the display framework's
// field handlers into the frame region's picture, the boxed label (type 89) and the page item
// (type 99) of this build, the build's field type table, and the messages given to the
// interactive item of a key slot.
#pragma once
#include <cstdint>

#include "cdp_fld_utl.h"
#include "cdp_main.h"
#include "xhtml_lay.h"

enum : uint32_t {
  DIAG_FLD_TYPES = 38,
  XHTML_DRAW_MAX = 300000,  // items of one list drawn at most
};

#pragma pack(push, 1)
// Type 89: a box of its width and height in the box attribute's colours, its text inside in
// the text attribute.
struct xhtml_lbl_desc {
  uint32_t type;
  int16_t width, height;
  uint16_t box_attr;
  uint16_t rsvd;
  uint32_t attr;
  uint8_t style;   // bit 0: outline, bit 1: filled
  uint8_t rsvd2[3];
};
// Type 99: one key slot of the page.
struct xhtml_slot_desc {
  uint32_t type;
  uint32_t slot;
};
#pragma pack(pop)
static_assert(sizeof(xhtml_lbl_desc) == 20);
static_assert(sizeof(xhtml_slot_desc) == 8);

extern "C" {
// The build's field type table: the framework's rows of the types it uses, and types 89 and 99.
const cdp_fld_type_row* diag_fld_type_rows(void);

uint32_t xhtml_lbl_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
// The slot's state is the page (xhtml_page); its draw draws nothing, the items are drawn by list.
uint32_t xhtml_slot_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);

// Draws one list into the canvas, each item in its frame's window; the item at sel (an index
// into the list) drawn as selected. The canvas's window is restored at the end.
void xhtml_draw_list(cdp_ctx* ctx, const xhtml_page* pg, xhtml_item* head, const cdp_msg* msg, uint8_t sel);
// Gives the message to the interactive item of key slot j through its field handler, inside its
// frame's window; the handler's answer, CDP_FLD_NOT_TAKEN for a slot beyond the page's fields.
uint32_t xhtml_item_msg(cdp_ctx* ctx, xhtml_page* pg, const cdp_msg* msg, uint32_t slot);
// Draws the page into an 8-bit picture of the given size and stride: the static list when full
// is set, then the interactive list with the page's selection. The task's canvas is kept.
void xhtml_draw_page(cdp_ctx* ctx, xhtml_page* pg, uint8_t* pixels, int16_t w, int16_t h, uint16_t stride,
                     bool full);
}
