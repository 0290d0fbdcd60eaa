// The 3D heading readout (type 0x02): a three-digit angle, 0 shown as 360, followed by the
// glyph of its reference.
#pragma once
#include <cstdint>

struct cdp_ctx;
struct cdp_msg;

#pragma pack(push, 1)
struct cdp_fld_3d_hdg_desc {
  uint32_t type;
  uint32_t colour;
  uint32_t font;
  float h;
  float fx, fy;    // anchor fractions
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_3d_hdg_desc) == 24);

struct cdp_fld_3d_hdg_state {
  uint8_t ref;     // 1: glyph 140, else glyph 145
  uint8_t pad[3];
  float angle;     // degrees
};

enum : uint32_t {
  CDP_FLD_3D_HDG = 0x02,
  CDP_FLD_3D_HDG_SIZE = 24,
  CDP_HDG_TEXT = 8,
};

extern "C" {
uint32_t cdp_fld_3d_hdg_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
// The readout's text of an angle in degrees; false (and "---" with the glyph) for a non-finite one.
bool cdp_fld_3d_hdg_text(float angle, uint8_t ref, char* out);
}
