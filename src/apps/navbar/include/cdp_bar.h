// The frequency bars' shared framework: the pending page operations of a bar, the selection tags
// of this side, the frame rule of a linked control unit, the field types and colours the bars
// register, and the bar window that the page bitmap is copied into.
#pragma once
#include <cstdint>

#include "cdp_fld_radio.h"
#include "cdp_main.h"

enum : uint32_t {
  CDP_BAR_W = 264,
  CDP_BAR_H = 56,
  CDP_BAR_OPS_MAX = 10,
  CDP_BAR_TAG_FRAME = 9098,
  CDP_BAR_LNK_CDU = 4,
  CDP_BAR_FRAME_HOLD_MS = 5000,
  CDP_BAR_CLR_CNT = 18,
};

// Key codes the bars react to.
enum : uint16_t {
  CDP_BAR_KEY_NAV_SWAP = 27, CDP_BAR_KEY_SWAP = 82, CDP_BAR_KEY_NAV_XFER = 34,
  CDP_BAR_KEY_COM_SWAP = 2, CDP_BAR_KEY_COM_XFER = 37, CDP_BAR_KEY_EMRG = 43,
  CDP_BAR_KEY_SRC_REMOTE2 = 2,
};

// Operations of the bar pages beyond the framework's.
enum : uint16_t {
  CDP_BAR_OP_MIC = 0x8002,
  CDP_BAR_OP_SEL = 0x8055,
  CDP_BAR_OP_COM_FREQ = 0x805A,
  CDP_BAR_OP_NAV_FREQ = 0x805B,
  CDP_BAR_OP_EMRG = 0x8063,
};

#pragma pack(push, 1)
// One pending operation: the bar page's reference and the operation.
struct cdp_bar_op {
  uint32_t page;
  uint16_t op;
};
struct cdp_bar_ops {
  uint8_t cnt;
  cdp_bar_op ent[CDP_BAR_OPS_MAX];
};
// The frame list: the window field and the frame box, then the list end.
struct cdp_bar_frame_list {
  uint32_t wnd_type;
  uint8_t wnd_code, wnd_rsvd[3];
  uint32_t wnd_pos;
  uint32_t box_type;
  int16_t w;
  uint16_t h;
  uint16_t style;
  uint8_t box_rsvd[2];
  int16_t x, y;
  uint32_t end;
};
// A frequency field descriptor of the bars (the radio field) with its position and the list end
// after the second one.
struct cdp_bar_freq_desc {
  cdp_fld_radio_desc d;
  int16_t x, y;
};
struct cdp_bar_freq_list {
  cdp_bar_freq_desc f[2];
  uint32_t end;
};
#pragma pack(pop)

// The frame rectangle (normal or linked).
struct cdp_bar_rect {
  int16_t w, h;
  uint16_t style;
  int16_t x, y;
};

// What the frame rule keeps between updates.
struct cdp_bar_frame_state {
  uint32_t since;   // when the condition first held (ms)
  uint8_t holding;  // the condition held at the last update
};

// The selection tags of the two sides.
struct cdp_bar_sel_tags {
  uint32_t first, second;
};

extern "C" {
// Start hooks that do nothing.
void cdp_bar_hook_empty(void);
bool cdp_bar_hook_false(void);

// Adds the operation for the page unless it is in the list already or the list is full.
void cdp_bar_queue_op(cdp_bar_ops* ops, const cdp_page_inst* page, uint16_t op);
// Sends the list as 8-byte page messages to the own queue and empties it.
void cdp_bar_send_ops(cdp_ctx* ctx, cdp_bar_ops* ops);
// Sends {page, op} at once to the front of the own queue.
void cdp_bar_queue_op_first(cdp_ctx* ctx, const cdp_page_inst* page, uint16_t op);

// The tag of this side: the second on primary display 2, or on the multi-function display when
// primary display 2 is not present; else the first.
uint32_t cdp_bar_side_tag(const cdp_bar_sel_tags* tags);
// The selection of this side (0 the first radio, 1 the second; 0 when unreadable).
uint8_t cdp_bar_get_sel(const cdp_bar_sel_tags* tags);
// Writes the selection to this side's tag and, with a control unit of link entry 4, to the
// other side's as well; a value other than 0 or 1 is refused with a report.
void cdp_bar_set_sel(const cdp_bar_sel_tags* tags, uint8_t value);
// True when tag 9098 has the bar's bit and this unit's control unit has link entry 4.
bool cdp_bar_lnk_cond(uint16_t bit);

// The frame rule of an update: the normal rectangle, or the linked one once the condition has
// held 5000 ms or at once while the page is active. True when the page is to be redrawn (the
// condition does not hold).
bool cdp_bar_frame_rule(cdp_bar_frame_list* list, cdp_bar_frame_state* st, uint16_t bit, uint8_t page_active,
                        const cdp_bar_rect* normal, uint32_t now);
// The frame list with the normal rectangle.
void cdp_bar_frame_init(cdp_bar_frame_list* list, const cdp_bar_rect* normal);

// Registers the data-field types of the bar (the radio field and the display fields' types).
void cdp_bar_reg_types(const uint8_t* types, uint32_t count);
// The display colour index of each of the bar's 18 colours, and back (127: not a bar colour).
void cdp_bar_init_colors(void);
uint8_t cdp_bar_color(uint32_t idx);
uint8_t cdp_bar_color_idx(uint8_t color);

// The common start of a bar's library: field types, colours, region mappings, key focus,
// process status, slashed zero and the airframe configuration cache.
void cdp_bar_lib_init(const uint8_t* types, uint32_t count);
// Creates the bar's one window (kind 41) of 264 x 56.
void cdp_bar_create_window(cdp_ctx* ctx);
// Copies the page bitmap into the bar's window.
void cdp_bar_draw_window(cdp_ctx* ctx, uint32_t phase);
// The key message's code, its step byte and its source byte (+16).
uint16_t cdp_bar_key_code(const cdp_msg* m);
uint8_t cdp_bar_key_src(const cdp_msg* m);
}
