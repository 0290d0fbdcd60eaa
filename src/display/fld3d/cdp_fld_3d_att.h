// The 3D attitude indicator (type 0x10): the horizon rolled and pitched in perspective, the
// pitch ladder on a sphere around the eye, the roll scale with its pointer, slip indicator and
// green bank arc, the aircraft symbol, the flight director (single cue or cross pointer), the
// failure and alignment presentations and the two alert boxes.
#pragma once
#include <cstdint>

struct cdp_ctx;
struct cdp_msg;

#pragma pack(push, 1)
struct cdp_fld_3d_att_desc {
  uint32_t type;
  float w, h;   // the window's size in pixels
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_3d_att_desc) == 12);

// Written by the page before each draw; angles are binary (2^32 a full turn).
struct cdp_fld_3d_att_rec {
  uint8_t ahrs_aligning;
  uint8_t show_calibrate;
  uint8_t show_check_att;
  uint8_t flat_sky;
  uint8_t bank_arc_on;
  int32_t bank_arc_lim;
  uint8_t fd_on;
  uint8_t fd_mode;          // 1 cross-pointer bars, else single-cue command bars
  uint8_t fd_alt_tex;
  int32_t fd_pitch_cmd;
  uint8_t fd_pitch_abs;     // 1: the command is an attitude
  int32_t fd_roll_cmd;
  uint8_t fd_roll_abs;
  int32_t pitch;
  int32_t xptr_pitch_lim;
  uint8_t pitch_valid;
  int32_t roll;
  int32_t xptr_roll_lim;
  float xptr_roll_gain;
  uint8_t roll_valid;
  uint8_t roll_ptr_mode;    // 0 the scale turns, 1 the pointer turns
  int32_t slip;
  uint8_t slip_valid;
};

enum : uint32_t {
  CDP_FLD_3D_ATT = 0x10,
  CDP_FLD_3D_ATT_SIZE = 12,
};

// The sky and ground colours: gradient depths and four RGB colours (0..1).
struct cdp_fld_3d_att_clrs {
  float gnd_depth, sky_depth;
  float gnd_far[3], gnd_near[3], sky_near[3], sky_far[3];
};

// What one draw decided, for the tests and the demo page.
struct cdp_fld_3d_att_geom {
  bool valid;
  float pitch_deg, roll_deg;
  float cue_pitch_deg, cue_roll_deg;   // single cue after its limits
  float slip_pos;                      // -1..1
  uint32_t arc_segments, green_segments;
};

extern "C" {
uint32_t cdp_fld_3d_att_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
// The colour set of this display for the draw: the configured record, the alternate or the
// standard set.
void cdp_fld_3d_att_colours(cdp_fld_3d_att_clrs* out);
// The decisions of the last draw.
const cdp_fld_3d_att_geom* cdp_fld_3d_att_last(void);
// The off-centre perspective whose optical axis passes through the window point (cx, cy) and
// whose vertical field of view over the window height is fov degrees; nothing for a field of
// view or eye distance it cannot make.
void gdi_usr_persp_at(float cx, float cy, float w, float h, float fov, float znear, float zfar);
// The eye distance in pixels of that perspective (0 when none).
float gdi_usr_persp_eye_dist(float cy, float h, float fov);
}
