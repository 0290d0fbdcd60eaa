// Integer and decimal entry fields: the integer in a fixed number of positions (type 71), the
// integer with a range, a step and wrap-around (82) and the decimal quantity with a range, shown
// and entered in the display unit of its kind (81).
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_fld.h"

#pragma pack(push, 1)
struct cdp_fld_int_desc {
  uint32_t type;
  uint32_t style;
  uint16_t fmt;    // quantity kind in bits 0-5, flags below
  uint8_t width;   // character positions
  int8_t decimals; // type 71 and 82: 0
  int16_t box_w;   // 0: computed from the font
  uint8_t rsvd[2];
};
struct cdp_fld_int_rng_desc {
  cdp_fld_int_desc base;
  int32_t min, max;
  uint16_t step;
  uint8_t wrap;  // 1: stepping past one end continues at the other
  uint8_t rsvd[5];
};
struct cdp_fld_flt_rng_desc {
  cdp_fld_int_desc base;
  float min, max;  // in the stored unit of the kind
  float step;      // in the display unit
  uint8_t wrap;
  uint8_t rsvd[3];
};
// What the edit display needs of a field: the descriptor from its text style on.
struct cdp_fld_int_edit_desc {
  uint32_t style;
  uint16_t fmt;
  uint8_t width;
  int8_t decimals;
  int16_t box_w;
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_int_desc) == 16);
static_assert(sizeof(cdp_fld_int_edit_desc) == 10);
static_assert(offsetof(cdp_fld_int_desc, width) == 10);
static_assert(offsetof(cdp_fld_int_desc, box_w) == 12);
static_assert(sizeof(cdp_fld_int_rng_desc) == 32);
static_assert(offsetof(cdp_fld_int_rng_desc, step) == 24);
static_assert(offsetof(cdp_fld_int_rng_desc, wrap) == 26);
static_assert(sizeof(cdp_fld_flt_rng_desc) == 32);
static_assert(offsetof(cdp_fld_flt_rng_desc, step) == 24);
static_assert(offsetof(cdp_fld_flt_rng_desc, wrap) == 28);

enum : uint16_t {
  CDP_INT_KIND_MASK = 0x3F,
  CDP_INT_KIND_HEX = 7,
  CDP_INT_KIND_UNIT = 4,  // always shows its unit symbol
  CDP_INT_KIND_FIXED = 23,
  CDP_INT_SIGNED = 0x40,
  CDP_INT_FIXED_DEC = 0x80,
  CDP_INT_ZERO_PAD = 0x100,
  CDP_INT_NO_UNIT = 0x200,
  CDP_INT_READ_ONLY = 0x400,
  CDP_INT_UNSIGNED = 0x800,   // shown only: the 32 bits are an unsigned number, every value valid
};
constexpr int32_t CDP_INT_INVALID = 0x7FFFFFFF;

extern "C" {
uint32_t cdp_fld_int_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_int_rng_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_flt_rng_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
// An integer drawn by a descriptor of the type-71 layout.
void cdp_fld_int_draw_val(cdp_ctx* ctx, const void* desc, const void* pos, const int32_t* value);
// The page's edit buffer drawn in the field's style with the unit symbol and the edit cursor;
// desc is a cdp_fld_int_edit_desc (a type-71, 82 or 81 descriptor from its byte 4 on). With
// decimals and flag 0x80 a computed box counts the point at its own width.
void cdp_fld_int_draw_edit(cdp_ctx* ctx, const void* desc, const void* pos);
// The display text of an integer by a type-71 descriptor; out holds 51 bytes.
void cdp_fld_int_fmt(const cdp_fld_int_desc* d, int32_t value, char* out);
}
