// The tilted compass (type 0x11): the HSI's rose lying almost flat before the viewer, drawn in
// perspective so that its far half shows as an arc, with the heading readout, the bug, the track
// marker, the course pointer, the turn-rate trend, a lubber wedge and four annunciations.
#pragma once
#include <cstdint>

#include "utl.h"

struct cdp_ctx;
struct cdp_msg;

#pragma pack(push, 1)
struct cdp_fld_3d_tilt_desc {
  uint32_t type;
  float a;        // the rose centre lies r - a pixels behind the position
  float r;        // rose radius in pixels
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_3d_tilt_desc) == 12);

struct cdp_fld_3d_hsi_tilt_work {
  uint8_t arrow_left, arrow_right;
  utl_iir_fltr_type crs[2], sel_hdg[2], trk[2];
  float shown_hdg;   // radians
  utl_iir_fltr_type rate;
  uint8_t bright;
};

struct cdp_fld_3d_hsi_tilt_rec {
  uint8_t crs_shown;
  uint8_t hdg_valid;
  uint8_t crs_in_view;   // written by the field
  uint8_t bug_in_view;   // written by the field
  uint8_t trk_shown;
  uint8_t hdg_true;
  uint16_t txt_left;
  uint16_t txt_src;
  uint16_t txt_right;
  uint32_t clr_left;
  uint32_t clr_scale;
  float course;      // degrees
  float turn_rate;   // degrees per second
  float heading;     // degrees
  float sel_hdg;     // degrees
  float track;       // radians
  cdp_fld_3d_hsi_tilt_work* work;
  char scale_txt[8];
  uint8_t caution_clr;
};

enum : uint32_t {
  CDP_FLD_3D_TILT = 0x11,
  CDP_FLD_3D_TILT_SIZE = 12,
};

// What one draw decided, for the tests.
struct cdp_fld_3d_tilt_geom {
  bool drawn;
  bool crs_drawn, bug_drawn, trk_drawn;
  float crs_r;          // course pointer's angle from the lubber line
  char hdg_text[8];
};

extern "C" {
uint32_t cdp_fld_3d_hsi_tilt_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                  const cdp_msg* msg);
const cdp_fld_3d_tilt_geom* cdp_fld_3d_tilt_last(void);
}
