// The value fields built from other field types: the barometric pressure entry (type 45) on the
// decimal range field, and the quantity with the time it lasts (type 63) from the numeric, text
// and time fields.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_fld.h"

#pragma pack(push, 1)
struct cdp_fld_baro_desc {
  uint32_t type;
  uint32_t style;
};
struct cdp_fld_qty_time_desc {
  uint32_t type;
  uint32_t style;  // alignment bits place the pair: 0 starts, 1 ends, 2 centres at x
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_baro_desc) == 8 && sizeof(cdp_fld_qty_time_desc) == 8);

struct cdp_fld_qty_time_state {
  uint32_t elapsed;      // seconds used; 0xFFFFFFFF not known
  float quantity;        // at the start, stored unit of kind 18; 9.9e24 not known
  float rate;            // used per second; 9.9e24 not known
  uint32_t computed_at;  // millisecond clock of the last computation; 0 forces one
  float remaining;       // cached
  int32_t time_left;     // cached seconds; INT_MAX not known
};
static_assert(sizeof(cdp_fld_qty_time_state) == 24);

extern "C" {
uint32_t cdp_fld_baro_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_qty_time_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
}
