// Canvas command lists of the pages (one drawing callback per opcode, the selected item drawn
// with the field flags of its page) and the selectable boxed text.
#pragma once
#include <cstdint>

#include "cdp_main.h"
#include "gdi_draw_util.h"

enum : uint32_t {
  CDP_CNVS_OPS = 128,              // opcode & 0x7F indexes the callbacks
  CDP_CNVS_VIS_BIT = 0x2,          // the visibility mask's bit 1: the item is drawn
  CDP_CNVS_MAX_CMDS = 1024,        // commands run at most from one list
  CDP_MSG_CNVS_REDRAW = 0x8022,
  CDP_MSG_CNVS_FLUSH = 0x8064,
};

struct cdp_cnvs_cmd;
struct cdp_cnvs_item;
// A drawing callback: (context, command, the item's data, the item, the current message).
typedef void (*cdp_cnvs_cb)(cdp_ctx* ctx, const cdp_cnvs_cmd* cmd, void* data, const cdp_cnvs_item* item,
                            const cdp_msg* msg);

// One command: its opcode, the index of its item and its own data.
struct cdp_cnvs_cmd {
  uint8_t op;
  uint8_t item;
  uint16_t rsvd;
  const void* data;
};

// An item of the page: its visibility mask (none: always drawn) and its data.
struct cdp_cnvs_item {
  const uint32_t* vis_mask;
  void* data;
};

// A command list with the drawing callbacks of its opcodes (a null callback draws nothing).
struct cdp_cnvs_cmd_list {
  const cdp_cnvs_cmd* cmds;
  uint32_t count;
  const cdp_cnvs_cb* cbs;
  uint32_t cb_cnt;
  uint32_t item_cnt;
};

extern "C" {
// Runs the list's commands on the current page over the items; the command of the item at `sel`
// is drawn with the page's field flags. A command whose item lies past the list's item count is
// skipped. After the list, message 0x8022 asks for a redraw and 0x8064 also flushes the drawing.
void cdp_cnvs_draw_cmd_list(cdp_ctx* ctx, const cdp_cnvs_cmd_list* list, const cdp_cnvs_item* items, int32_t sel);
// The boxed text (pixel-snapped) with background and text colours exchanged while the field is
// active, the current page's cursor is on its field (0x80) and the task or the page has focus.
void gdi_draw_text_in_box_sel(const cdp_ctx* ctx, const char* text, const gdi_text_plc* plc);
}
