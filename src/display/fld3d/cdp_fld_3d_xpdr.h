// The 3D transponder box (type 0x27): the selected transponder's name, code and mode, the reply
// symbol, and code entry with the digit keys or the knob, mode, ident, VFR and transponder
// commands sent through the transponder client.
#pragma once
#include <cstdint>

#include "iop_xpdr_intf.h"

struct cdp_ctx;
struct cdp_msg;

#pragma pack(push, 1)
struct cdp_fld_3d_xpdr_desc {
  uint32_t type;
  uint32_t fill;
  uint32_t code_clr;
  uint32_t code_font;
  float code_h;
  float code_w;    // width of the code area
  uint32_t unused;
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_3d_xpdr_desc) == 28);

struct cdp_fld_3d_xpdr_state {
  uint8_t digits;      // 0..4
  uint8_t entry;       // 0 none, 1 digit keys, 2 knob
  uint8_t mode;
  uint8_t sent;
  uint8_t timed_out;
};
static_assert(sizeof(cdp_fld_3d_xpdr_state) == 5);

enum : uint32_t {
  CDP_FLD_3D_XPDR = 0x27,
  CDP_FLD_3D_XPDR_SIZE = 28,
  CDP_XPDR_CMD = 0x806E,
  IOP_XPDR_ON = 0,
  IOP_XPDR_ALT = 1,
  IOP_XPDR_STBY = 2,
  IOP_XPDR_GND = 3,
  IOP_XPDR_FORCE_STBY = 4,
  IOP_XPDR_RELEASE_STBY = 5,
};

// The transponder client as the field uses it (the client library's calls unless replaced).
struct cdp_fld_3d_xpdr_clnt {
  bool (*get_status)(IOP_xpdr_status_type* out);
  bool (*get_reply)(uint8_t* out);
  uint16_t (*get_vfr_code)(uint32_t t);
  bool (*is_cnfgd)(uint32_t t);
  bool (*set_code)(uint32_t code);
  bool (*set_mode)(uint32_t mode);
  bool (*set_ident)(uint32_t on);
  bool (*set_vfr)(uint32_t on);
};

// The field's own values (one transponder field per application), for the tests.
struct cdp_fld_3d_xpdr_vals {
  uint32_t code, saved;
  uint32_t edit_ms, sent_ms, mode_ms, reply_ms;   // 0: none
  uint8_t highlight, choice, ident, reply_shown;
};

extern "C" {
uint32_t cdp_fld_3d_xpdr_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
// Replaces the client (null: the client library again).
void cdp_fld_3d_xpdr_set_clnt(const cdp_fld_3d_xpdr_clnt* c);
const cdp_fld_3d_xpdr_vals* cdp_fld_3d_xpdr_vals_get(void);
// One knob step of a digit pair 0..77 (up or down).
uint32_t cdp_fld_3d_xpdr_pair_step(uint32_t pair, bool up);
// The mode's text.
const char* cdp_fld_3d_xpdr_mode_text(uint8_t mode);
}
