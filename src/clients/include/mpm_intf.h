// The map task's client: the requests of a map view (open, options, control by channel,
// properties, the item under the pointer, reset, refresh) sent to the map task's control thread,
// the copy of the finished view bitmap out of "/shr_mem/mpm_intf.shr" into a canvas, and two
// requests of the map database (a 16-byte record exchanged for a key, a value asked by a key).
#pragma once
#include <cstdint>

#include "mem_pvg.h"

struct GFX_ctx;

#define MPM_INTF_PATH "/shr_mem/mpm_intf.shr"
enum : uint32_t {
  MPM_TSK = 33,
  MPM_RQST_REC = 0x800D,
  MPM_RQST_VAL = 0x800F,
  MPM_REC_SIZE = 16,
  MPM_RQST_MS = 100,
  MPM_NO_VAL = 0xFFFF,
  // The view requests.
  MPM_RQST_PROP = 0x8003,
  MPM_RQST_ITEM = 0x8004,
  MPM_RQST_OPTS = 0x8005,
  MPM_RQST_CTRL = 0x8006,
  MPM_RQST_RESET = 0x8007,
  MPM_RQST_REFRESH = 0x8008,
  MPM_RQST_OPEN = 0x8009,
  MPM_VIEW_MS = 300,
  MPM_REFRESH_MS = 60000,
  MPM_BUSY = 16,             // kernel result: the map task cannot take the request now
  MPM_CTRL_SENDS = 6,        // a control request is sent at most this often
  MPM_ITEM_SIZE = 100,
  MPM_ITEM_TEXT_END = 98,
  MPM_CTRL_HDR = 7,          // control message bytes before the arguments
  MPM_CTRL_ARGS_MAX = 140,
  MPM_INTF_SIZE = 0x100000,
  MPM_INTF_FLAGS = 2,
  MPM_NO_VIEW = 255,
  MPM_ALL_VIEWS = 254,       // value byte of a control: every view
};

// View results.
enum : uint8_t { MPM_OK = 0, MPM_FAIL = 1, MPM_BUSY_RSLT = 2, MPM_BAD_RPLY = 3 };

extern "C" {
extern const mem_usr_share_desc mpm_intf_desc;

// Sends a and the record; the 16-byte reply replaces the record. On any failure the record
// becomes {0 (u32), -1 (i32), byte 8 = 0}.
void mpm_intf_rec_rqst(uint16_t a, uint8_t* rec16);
// The 2-byte reply to a and value; 0xFFFF on any failure.
uint16_t mpm_intf_val_rqst(uint16_t a, uint32_t value);

// Opens a view (0x8009): 0 and the view id; 2 at once when the map task is busy, 1 when the send
// failed, 3 for a bad reply, else the reply's result byte. The view id is 255 on every failure.
uint8_t mpm_intf_open_view(uint8_t* view, uint8_t kind, uint8_t depth, uint32_t owner);
// Sets the view's two option words (0x8005): 0 when the map task answered its one result byte 0,
// else 3.
uint8_t mpm_intf_set_view_opts(uint32_t opts1, uint32_t opts2, uint8_t view);
// Sets a view parameter by channel (0x8006) with the channel's argument bytes from args; the
// channel's reply bytes come back over args. Resent while the map task is busy, six sends at
// most. 0 on success, 1 on failure.
uint32_t mpm_intf_send_ctrl(uint16_t channel, uint8_t value, void* args);
// The property of type t of the view into out (its size by type): 0; 1 when the send failed, 3
// for a bad reply.
uint32_t mpm_intf_get_view_prop(uint8_t type, uint8_t view, void* out);
// The 100-byte record of the item under the view's pointer, its text always terminated (byte 98
// is 0); false when the reply is not whole.
bool mpm_intf_get_nrst_item(uint8_t view, uint8_t* out100);
// Gives the view back (0x8007): the map task's result byte (0, or 3 for a view it does not know),
// 3 on failure.
uint8_t mpm_intf_reset_view(uint8_t view);
// Asks the map task to redraw for a cause (0x8008, a message without reply): 0, or 3 on failure.
uint8_t mpm_intf_rqst_refresh(uint8_t cause);

// Maps the view bitmap's region when it is not mapped; true when it is.
bool mpm_intf_attach(void);
// Forgets the mapping, so that the next use maps the region anew.
void mpm_intf_rst_ptr(void);
// Copies the w x h view bitmap (8 bits per pixel, rows padded to 4 bytes) to (x, y) of the
// canvas, relative to its origin: 0; 3 without the region, or for a view larger than the region.
uint8_t mpm_intf_draw_view(GFX_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h);
// Bytes of a row of a w-pixel view bitmap.
uint32_t mpm_intf_view_stride(int16_t w);
}
