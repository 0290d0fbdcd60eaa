// The 3D airspeed tape (type 0x1c): a scale moving under a fixed pointer, the speed in a pointer
// box with rolling digits, the speed bands and reference bugs of the airframe, the selected
// airspeed with its bug and box, the six-second trend vector, and the Mach or TAS box below.
#pragma once
#include <cstdint>

#include "cdp_fld_3d_ias_ref.h"

struct cdp_ctx;
struct cdp_msg;

#pragma pack(push, 1)
struct cdp_fld_3d_ias_desc {
  uint32_t type;
  float w, h;
  uint32_t fill, border;
  float border_w;
  uint32_t major_clr, minor_clr;
  float major_len, minor_len;
  uint32_t number_clr;
  uint32_t unused[2];
  float floor_kt;   // 9.9e24: none
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_3d_ias_desc) == 56);

enum : uint32_t {
  CDP_FLD_3D_IAS = 0x1c,
  CDP_FLD_3D_IAS_SIZE = 56,
  SYS_AS_SHOW_TAS = 0x1,
  SYS_AS_SHOW_MACH_ABOVE_MACH_ON = 0x2,
  SYS_AS_SHOW_MACH_ABOVE_MACH_ALT = 0x4,
  SYS_AS_SHOW_MACH_IN_AFCS_MACH = 0x8,
  CDP_IAS_DIGITS_MAX = 9,
};

struct cdp_fld_3d_ias_work {
  float centre_y, right_x, scale;   // pixels; pixels per knot
  float shown_kt;                   // displayed airspeed
  float hyst_kt, hyst_mach, hyst_tas;
  uint8_t mach_box, trend_on;
  uint32_t as_flags;
  float mach_on, mach_off;
  cdp_fld_3d_ias_refs refs;
};

struct cdp_fld_3d_ias_state {
  uint8_t alt_valid;
  uint8_t unused;
  uint8_t ias_valid;
  uint8_t mach_valid;
  uint8_t on_ground;
  uint8_t sel_valid;
  uint8_t tas_valid;
  float press_alt;   // metres
  float mach;
  float range;       // knots over the tape's height
  float sel_kt;
  float tas;         // metres per second
  float trend;       // knots per second
  float ias;         // knots
  char sel_text[32];
  cdp_fld_3d_ias_work* work;
};

// One digit of the readout: its character, its place (0 units), and its y offset from the centre.
struct cdp_ias_digit {
  char c;
  uint8_t place;
  float dy;
};

extern "C" {
uint32_t cdp_fld_3d_ias_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
// The displayed airspeed: the larger of the airspeed and the floor, at most 999; 100 when invalid.
float cdp_fld_3d_ias_shown(bool valid, float ias, float floor_kt);
// The rolling digits of a displayed airspeed; their count.
uint32_t cdp_fld_3d_ias_digits(float airspeed, cdp_ias_digit* out);
// The trend vector's latch after a trend: on above 0.2572281, off below 0.21435677 kt/s.
uint8_t cdp_fld_3d_ias_trend_latch(float trend, uint8_t was);
// Whether the Mach box shows (with its latch in *showing).
bool cdp_fld_3d_ias_mach_box(const cdp_fld_3d_ias_work* w, const cdp_fld_3d_ias_state* s, const cdp_fld_3d_ias_in* in,
                             uint8_t* showing);
// The Mach text of a displayed Mach ("M.850" for 0.85).
void cdp_fld_3d_ias_mach_text(float mach, char* out, uint32_t size);
}
