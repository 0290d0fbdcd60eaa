// The time field (type 85): durations, times of day, the current clock time and the clock time
// a number of seconds from now, with their UTC, LCL, AM or PM label and entry by the knobs and
// typed characters.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_fld.h"

#pragma pack(push, 1)
struct cdp_fld_time_desc {
  uint32_t type;
  uint32_t style;
  uint16_t fmt;   // time format code 38..45 in bits 0-5, flags below
  int16_t box_w;  // 0: computed
};
// Hours, minutes and seconds of a time.
struct cdp_fld_time_hms {
  uint16_t hour;  // 0x7FFF: no time
  uint8_t minute, second;
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_time_desc) == 12);
static_assert(offsetof(cdp_fld_time_desc, box_w) == 10);

enum : uint16_t {
  CDP_TIME_CODE_MASK = 0x3F,
  CDP_TIME_SIGNED = 0x40,
  CDP_TIME_NO_LBL = 0x200,
};
// Label codes: rows of the unit symbol table.
enum : uint8_t {
  CDP_TIME_LBL_NONE = 31,
  CDP_TIME_LBL_AM = 35,
  CDP_TIME_LBL_PM = 36,
  CDP_TIME_LBL_LCL = 37,
  CDP_TIME_LBL_UTC = 38,
};
constexpr uint16_t CDP_TIME_NO_HOUR = 0x7FFF;

extern "C" {
uint32_t cdp_fld_time_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
// The clock's time of day in the user's time base; the clock's validity.
uint8_t cdp_fld_time_get_clock(cdp_fld_time_hms* hms, uint8_t* label);
// The label of the user's time base and, for the 12-hour display, the hour 1..12.
void cdp_fld_time_12h(cdp_fld_time_hms* hms, uint8_t* label);
// The display text (at least 24 bytes) and label code of a state; false for a format code
// outside 38..45.
bool cdp_fld_time_fmt(const void* desc, int32_t state, char* text, uint8_t* label);
// A state's text and label drawn at a position by a type-85 descriptor, no entry shown.
void cdp_fld_time_draw_val(cdp_ctx* ctx, const void* desc, int32_t state, const void* pos);
}
