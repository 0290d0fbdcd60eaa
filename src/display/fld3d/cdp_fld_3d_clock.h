// The clock (type 0x22) and true-airspeed (type 0x1d) fields of the flight display: the time of
// day in local or UTC time, 12- or 24-hour, and the true airspeed in knots or km/h.
#pragma once
#include <cstdint>

struct cdp_ctx;
struct cdp_msg;

#pragma pack(push, 1)
struct cdp_fld_3d_clock_desc {
  uint32_t type;
  int16_t x, y;     // the rectangle crossed out on failure
  float w, h;
  float fx, fy;     // the text's anchor fractions
};
struct cdp_fld_3d_tas_desc {
  uint32_t type;
  float fx;         // the text's anchor-x fraction
  int16_t x, y;     // the rectangle crossed out on failure
  float w, h;
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_3d_clock_desc) == 24);
static_assert(sizeof(cdp_fld_3d_tas_desc) == 20);

struct cdp_fld_3d_clock_state {
  uint8_t valid;
  uint32_t utc_sec;  // second of the day
};
struct cdp_fld_3d_tas_state {
  uint8_t valid;
  uint8_t unit;      // 22 km/h, else knots
  float tas;         // metres per second
};

enum : uint32_t {
  CDP_FLD_3D_CLOCK = 0x22,
  CDP_FLD_3D_CLOCK_SIZE = 24,
  CDP_FLD_3D_TAS = 0x1d,
  CDP_FLD_3D_TAS_SIZE = 20,
  CDP_TAS_UNIT_KMH = 22,
  CDP_CLOCK_TEXT = 16,
};

extern "C" {
uint32_t cdp_fld_3d_clock_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_3d_tas_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
// The clock's text of a second of the day (12-hour: the font's AM and PM signs 148 and 149).
void cdp_fld_3d_clock_text(uint32_t sec, bool twelve, char* out);
// The TAS text of a displayed value and its unit sign.
void cdp_fld_3d_tas_text(float value, char sign, char* out);
}
