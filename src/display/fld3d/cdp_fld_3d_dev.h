// The 3D deviation bar (type 0x06): a course or glide-path deviation scale with its dots, centre
// line, textured pointer and failure or source texts, or the cross-track distance when the
// magenta pointer is pegged on a horizontal bar.
#pragma once
#include <cstdint>

struct cdp_ctx;
struct cdp_msg;

#pragma pack(push, 1)
struct cdp_fld_3d_dev_desc {
  uint32_t type;
  uint8_t horiz;      // 1 horizontal, else vertical
  uint8_t pad[3];
  float w, h;
  uint32_t bg;
  uint32_t border;
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_3d_dev_desc) == 24);

// Written by the page before each draw.
struct cdp_fld_3d_dev_state {
  uint8_t shape;      // 0 or 2 pointer above the axis, 1 below, other values no pointer
  uint8_t hollow;     // 1: the hollow pointer
  uint8_t failed;
  uint8_t valid;
  uint16_t text_id;   // resource text; 2973: no text, full scale with the inner dots
  uint32_t colour;    // pointer colour
  float full_scale;
  float dev;
  float dist;         // cross-track distance shown when the magenta pointer is pegged
};
static_assert(sizeof(cdp_fld_3d_dev_state) == 24);

enum : uint32_t {
  CDP_FLD_3D_DEV = 0x06,
  CDP_FLD_3D_DEV_SIZE = 24,
  CDP_DEV_TXT_NONE = 2973,
  CDP_DEV_MAGENTA = 0xffff00ffu,
};

extern "C" {
uint32_t cdp_fld_3d_dev_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
// A deviation dot: a ring of radius c around (a, b), its vertical extent scaled by f, fading out
// to 1.5 c and in to 0.4 c.
void cdp_fld_3d_dev_dot(float a, float b, float c, float f);
// The pointer's place on the bar's axis (-1..1); false for a deviation or full scale it cannot show.
bool cdp_fld_3d_dev_ptr_pos(float dev, float full_scale, float* u);
// The colour of the text of a text id.
uint32_t cdp_fld_3d_dev_txt_colour(uint16_t text_id, uint32_t ptr_colour);
}
