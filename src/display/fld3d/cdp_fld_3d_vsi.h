// The 3D vertical speed scale (type 0x23): a fixed, non-linear scale in one of three variants,
// a pointer carrying the vertical speed, the selected-vertical-speed bug and the required
// vertical speed's symbol.
#pragma once
#include <cstdint>

struct cdp_ctx;
struct cdp_msg;

#pragma pack(push, 1)
struct cdp_fld_3d_vsi_desc {
  uint32_t type;
  int16_t w, h;
  uint32_t fill, outline;
  float inset;
  uint32_t tick_clr;
  float tick_len;
  uint32_t unused1;
  uint32_t label_clr;
  float label_h;
  uint32_t label_font;
  uint32_t unused2;
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_3d_vsi_desc) == 48);

enum : uint32_t {
  CDP_FLD_3D_VSI = 0x23,
  CDP_FLD_3D_VSI_SIZE = 48,
  CDP_VSI_ROWS = 12,
  CDP_VSI_VARIANTS = 3,
};

struct cdp_fld_3d_vsi_row {
  float fpm;
  const char* label;
  float y_frac, tick_frac;
};

struct cdp_fld_3d_vsi_work {
  float centre_y;
  float row_y[CDP_VSI_ROWS], tick_end[CDP_VSI_ROWS];
  uint8_t variant;
  float hyst;
};

struct cdp_fld_3d_vsi_state {
  cdp_fld_3d_vsi_work* work;
  uint8_t valid;
  uint8_t sel_set;
  uint8_t req_set;
  uint8_t unused;
  float vs;       // feet per minute
  float sel_vs;   // feet per minute
  float req_vs;   // metres per second
};

extern "C" {
extern const cdp_fld_3d_vsi_row cdp_fld_3d_vsi_scale[CDP_VSI_VARIANTS][CDP_VSI_ROWS];
uint32_t cdp_fld_3d_vsi_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
// The y of a vertical speed on the scale, interpolated between the rows around it.
float cdp_fld_3d_vsi_y(const cdp_fld_3d_vsi_work* w, float fpm);
// The readout's text of a rounded vertical speed; false when no number is shown (within 99).
bool cdp_fld_3d_vsi_text(float rounded, char* out, uint32_t size);
// The scale variant of an airframe item byte: 0, 1 or 2; any other value is variant 0.
uint8_t cdp_fld_3d_vsi_variant(uint8_t item);
}
