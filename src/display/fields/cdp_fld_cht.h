// The chart view field (type 49): a window that shows the chart the chart task drew for a page's
// chart key, panned by the joystick and zoomed by the range knob, with the own-ship symbol or the
// not-geo-referenced mark and the status texts while nothing can be shown.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_fld.h"
#include "cht_intf.h"

#pragma pack(push, 1)
struct cdp_fld_cht_desc {
  uint32_t type;
  int16_t w, h;
  uint32_t rsvd;
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_cht_desc) == 12);

// The status block allocated at open.
enum : uint32_t {
  CDP_CHT_ST_UNABLE = 0,
  CDP_CHT_ST_CLEARED = 1,
  CDP_CHT_ST_LOADING = 2,
  CDP_CHT_ST_NA = 3,
  CDP_CHT_ST_SIZE = 4,
  CDP_CHT_PAN_STEPS = 10,
  CDP_CHT_OWN_SHIP = 141,  // key byte: the own-ship symbol may be shown
};

// The chart field state, owned by the page.
struct cdp_fld_cht_state {
  uint8_t* sts;
  uint8_t b1;
  uint8_t opened;
  uint32_t w0;
  uint32_t page_val;
  uint8_t rsvd[12];
  uint8_t pending;
  cht_chrt_ent key;
  int32_t handle;  // -1 or 0: none
  uint8_t view_mode;
  double zoom;     // 1.0 .. 3.0
  int16_t pan_x, pan_y;
  uint8_t night;
  uint8_t geo_ref;
  int32_t extent[4];  // left, top, right, bottom
  uint32_t size;      // the window size of the last show (height << 16 | width)
};

// The last chart looked up and drawn, shared by the task's chart fields.
struct cdp_fld_cht_last {
  cht_chrt_ent key;
  int32_t handle;
  double zoom;
  uint8_t night, view_mode;
  int16_t w, h;
  char name[CHT_NAME_LEN];
};
struct cdp_fld_cht_globals {
  cdp_fld_cht_last looked_up, drawn;
  uint8_t pan_steps[CDP_CHT_PAN_STEPS];
};

enum : uint16_t {
  CDP_CHT_EV_DRAWN = 0x800C,
  CDP_CHT_EV_LOOKED_UP = 0x800D,
  CDP_CHT_EV_RESTART = 0x800E,
};

extern "C" {
extern cdp_fld_cht_globals cdp_fld_cht_g;
uint32_t cdp_fld_cht_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
void cdp_fld_cht_init(cdp_fld_cht_state* st, uint32_t page_val);
void cdp_fld_cht_init_pan_tbl(void);
void cdp_fld_cht_reset(void);
void cdp_fld_cht_show(cdp_ctx* ctx, cdp_fld_cht_state* st, uint32_t size, const cht_chrt_ent* key, uint8_t view_mode,
                      uint8_t night, uint8_t new_lookup);
}
