// The numeric value field (type 70): a floating-point quantity shown in the display unit of its
// kind with the unit symbol, and entered digit by digit with the knobs or typed digits.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_fld.h"

#pragma pack(push, 1)
struct cdp_fld_num_desc {
  uint32_t type;
  uint32_t style;
  uint16_t fmt;     // format flags below, quantity kind in bits 0-5
  uint8_t width;    // character positions of the number
  int8_t decimals;
  int16_t box_w;    // 0: computed from the font
  uint8_t rsvd[2];
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_num_desc) == 16);
static_assert(offsetof(cdp_fld_num_desc, fmt) == 8);
static_assert(offsetof(cdp_fld_num_desc, width) == 10);
static_assert(offsetof(cdp_fld_num_desc, box_w) == 12);

enum : uint16_t {
  CDP_NUM_KIND_MASK = 0x3F,
  CDP_NUM_SIGNED = 0x40,
  CDP_NUM_FIXED_DEC = 0x80,
  CDP_NUM_ZERO_PAD = 0x100,
  CDP_NUM_NO_UNIT = 0x200,
  CDP_NUM_READ_ONLY = 0x400,
  CDP_NUM_ARROWS = 0x800,
  CDP_NUM_FIXED_UNIT = 0x1000,
  CDP_NUM_FIXED_LOW_SHIFT = 13,
};

constexpr float CDP_NUM_INVALID = 9.9e24f;

extern "C" {
uint32_t cdp_fld_num_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
void cdp_fld_num_draw_val(cdp_ctx* ctx, const void* desc, const void* pos, double value);
// The display text of a display-unit value by a descriptor (underscores when it cannot be
// shown); out holds at least 30 bytes. The text's length.
int32_t cdp_fld_num_fmt(const cdp_fld_num_desc* d, double value, char* out);
}
