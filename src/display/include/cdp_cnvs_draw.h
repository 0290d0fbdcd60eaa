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
typedef void (*cdp_cnvs_cb)(cdp_ctx* ctx, const cdp_cnvs_cmd* cmd);

// One command: its opcode, the item's visibility mask (none: always drawn) and its data.
struct cdp_cnvs_cmd {
  uint8_t op;
  uint8_t rsvd[3];
  const uint32_t* vis_mask;
  const void* data;
};

// A command list with the drawing callbacks of its opcodes (a null callback draws nothing).
struct cdp_cnvs_cmd_list {
  const cdp_cnvs_cmd* cmds;
  const cdp_cnvs_cb* cbs;
  uint32_t cb_cnt;
};

extern "C" {
// Runs the first `items` commands of the list on the current page; the item at `sel` is drawn
// with the page's field flags. After the list, message 0x8022 asks for a redraw and 0x8064 also
// flushes the drawing.
void cdp_cnvs_draw_cmd_list(cdp_ctx* ctx, const cdp_cnvs_cmd_list* list, uint32_t items, int32_t sel);
// The boxed text (pixel-snapped) with background and text colours exchanged while the field is
// active, the current page's cursor is on its field (0x80) and the task or the page has focus.
void gdi_draw_text_in_box_sel(const cdp_ctx* ctx, const char* text, const gdi_text_plc* plc);
}
