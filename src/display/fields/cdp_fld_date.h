// The date entry field (type 55): day, month abbreviation and two-digit year of a date held in
// seconds since 1990-01-01, or the system date, with entry by the knobs and typed characters.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_fld.h"

#pragma pack(push, 1)
struct cdp_fld_date_desc {
  uint32_t type;
  uint32_t style;
  uint8_t row;  // date format row: 0 the system date, 1 the field state
  uint8_t rsvd;
  int16_t box_w;  // 0: computed from the format
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_date_desc) == 12);
static_assert(offsetof(cdp_fld_date_desc, box_w) == 10);

constexpr uint32_t CDP_DATE_NONE = 0x7FFFFFFF;

extern "C" {
uint32_t cdp_fld_date_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
// The value text of a date state by a format row ("__-___-__" without a date); false for a row
// that does not exist. out holds 16 bytes.
bool cdp_fld_date_fmt(uint8_t row, uint32_t state, char* out);
}
