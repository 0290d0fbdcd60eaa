// The angle entry field (type 40): a course, bearing, signed angle, magnetic variation or side
// angle held in radians, shown in whole or tenth degrees with its unit and entered by the knobs
// or digit keys.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_fld.h"

#pragma pack(push, 1)
struct cdp_fld_angle_desc {
  uint32_t type;
  uint32_t style;
  uint16_t fmt;   // quantity kind 30..35 in bits 0-5, flags below
  int16_t box_w;  // 0: computed
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_angle_desc) == 12);
static_assert(offsetof(cdp_fld_angle_desc, box_w) == 10);

enum : uint16_t {
  CDP_ANG_KIND_MASK = 0x3F,
  CDP_ANG_PLUS = 0x40,  // kind 31: show a '+'
  CDP_ANG_ZERO_PAD = 0x100,
  CDP_ANG_NO_UNIT = 0x200,
  CDP_ANG_DFLT_UNIT = 0x1000,
};

extern "C" {
uint32_t cdp_fld_angle_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
// The value and unit texts of an angle as the field draws them (sides shown); false for a kind
// outside 30..35. Both outputs hold 16 bytes.
bool cdp_fld_angle_fmt(uint16_t fmt, float rad, char* text, char* unit);
}
