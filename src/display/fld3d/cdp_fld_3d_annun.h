// The 3D annunciation box (type 0x03): a framed text whose colours flash, with the display's
// flash phases or with its own blink period, always or for a time after each text change.
#pragma once
#include <cstdint>

#include "gdi_draw_util.h"

struct cdp_ctx;
struct cdp_msg;

enum : uint32_t {
  CDP_FLD_3D_ANNUN = 0x03,
  CDP_FLD_3D_ANNUN_SIZE = 16,
  CDP_ANNUN_TEXT = 44,
};

enum : uint8_t {
  CDP_ANNUN_FLASH_ALWAYS = 1,   // flash while shown
  CDP_ANNUN_FLASH_CHANGE = 2,   // flash for the flash time after each text change
};

struct cdp_fld_3d_annun_desc {
  uint32_t type;
  float w, h;
  uint32_t font;
};
static_assert(sizeof(cdp_fld_3d_annun_desc) == 16);

// Made on the create message from the task pool.
struct cdp_fld_3d_annun_work {
  uint8_t flashing;
  uint32_t blink_start;   // ms
  uint32_t last_draw;     // ms
  char last_text[CDP_ANNUN_TEXT + 1];
  int32_t remaining;      // ms of flashing left after a text change
  gdi_text_plc txt;       // the text's place and its current colours
};

// Written by the page; the work pointer by the field.
struct cdp_fld_3d_annun_state {
  uint32_t bg, fg;
  char text[CDP_ANNUN_TEXT];   // terminated, or all 44 characters used
  float text_h;
  uint8_t mode;
  uint16_t flash_ms;
  uint16_t blink_ms;          // 0: follow the display's flash phases
  cdp_fld_3d_annun_work* work;
};

extern "C" uint32_t cdp_fld_3d_annun_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                          const cdp_msg* msg);
