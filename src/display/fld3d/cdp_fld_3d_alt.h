// The 3D altitude tape (type 0x1b): a scale in feet under a fixed pointer box, the altitude with
// a rolling twenty-foot drum, the selected-altitude bug, the altitude marker, the six-second
// trend vector, and the ground in brown near it.
#pragma once
#include <cstdint>

struct cdp_ctx;
struct cdp_msg;

#pragma pack(push, 1)
struct cdp_fld_3d_alt_desc {
  uint32_t type;
  float w, h;
  uint32_t fill, border;
  float border_w;
  uint32_t major_clr, minor_clr;
  float major_len, minor_len;
  uint32_t number_clr;
  uint32_t unused[2];
  float floor_ft;   // 9.9e24: none
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_3d_alt_desc) == 56);

struct cdp_fld_3d_alt_work {
  float centre_y, right_x, scale;   // pixels per foot
  float shown_ft;
};

struct cdp_fld_3d_alt_state {
  uint8_t valid;         // exactly 1
  uint8_t marker_mode;   // 0 none; 1, 2 cyan; 3 white; 4 yellow
  uint8_t unused[2];
  float sel_ft;          // 9.9e24: none
  uint32_t unused_w1;
  int32_t marker_ft;
  uint32_t unused_w2;
  float alt_ft;
  float trend;           // feet per second
  cdp_fld_3d_alt_work* work;
  float range;           // feet over the tape's height
  float radar_alt;       // metres
};

enum : uint32_t {
  CDP_FLD_3D_ALT = 0x1b,
  CDP_FLD_3D_ALT_SIZE = 56,
  CDP_ALT_DIGITS_MAX = 16,
};

// One readout text: its characters, place (0 the drum, 2 hundreds, 3 thousands, 4 ten-thousands),
// height, and y offset of its top from the centre line.
struct cdp_alt_digit {
  char text[4];
  uint8_t place;
  float h;
  float dy;
};

// A scale number in its two parts: the thousands (empty below 1000) and the rest.
struct cdp_alt_number {
  char thousands[12];
  char rest[12];
  float rest_h;
  bool rest_raised;
};

extern "C" {
uint32_t cdp_fld_3d_alt_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
// The displayed altitude: the larger of the altitude and the floor, within -2000 .. 99980; 1000
// when invalid.
float cdp_fld_3d_alt_shown(bool valid, float alt, float floor_ft);
// The drum's altitude: rounded to the nearest 20 feet, halves away from zero.
int32_t cdp_fld_3d_alt_drum(float alt);
// The readout's digits of a displayed altitude; their count.
uint32_t cdp_fld_3d_alt_digits(float alt, cdp_alt_digit* out);
// The scale's number at an altitude for a major step.
void cdp_fld_3d_alt_number(int32_t v, int32_t major_step, cdp_alt_number* out);
// Whether a radar altitude (metres) shows the ground.
bool cdp_fld_3d_alt_ground_shown(float radar_m);
}
