// The rounded number field (type 0x0c): one value as a whole number in a texture font, placed
// by its anchor fractions around the field position.
#pragma once
#include <cstdint>

struct cdp_ctx;
struct cdp_msg;

#pragma pack(push, 1)
struct cdp_fld_3d_num_desc {
  uint32_t type;
  uint32_t colour;
  uint32_t font;
  float h;
  float fx, fy;
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_3d_num_desc) == 24);

enum : uint32_t {
  CDP_FLD_3D_NUM = 0x0c,
  CDP_FLD_3D_NUM_SIZE = 24,
  CDP_NUM_TEXT = 16,
};

extern "C" {
uint32_t cdp_fld_3d_num_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
// The shown text of a value; false (nothing to show) for one that is no number or too large.
bool cdp_fld_3d_num_text(float value, char* out);
}
