// I/O process B's vertical-path extrapolation of the computed vertical navigation record, with
// the navigation region's readers of quality level and glideslope inhibits (nav_intf.h).
#pragma once
#include <cstdint>

#include "nav_intf.h"

// The extrapolation's memory: the last value, when it was made and the route's leg time stamp
// that was current then.
struct iohub_b_vpath_st {
  uint8_t valid;
  float last;
  uint32_t ms;
  uint32_t stamp;
};

extern "C" {
// Advances *v along the filtered vertical speed less the route's rate (the float at 84 of the
// active route header); false (state cleared) for the invalid value 9.9999996e24.
bool iohub_b_vpath_extrap(const uint8_t* rte_hdr, iohub_b_vpath_st* st, float* v);
// An item of the source that this side's sensor-selection record names -> validity byte.
uint8_t iohub_b_sns_get_sel(uint32_t item, void* out);
}
