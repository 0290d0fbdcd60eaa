// The monitor task's region "/shr_mem/mon_main_intf.shr" as its readers see it: the stall ratio,
// the low-speed warning ratio and the low-speed caution margin, each with its valid byte.
#pragma once
#include <cstdint>

struct mon_main_intf_rec {
  uint8_t stall_valid;
  float stall_ratio;
  uint8_t warn_valid;
  float low_as_warn_ratio;   // 9.9e24: none
  uint8_t caut_valid;
  float low_as_caut_margin;  // metres per second; 9.9e24: none
};
static_assert(sizeof(mon_main_intf_rec) == 24);

enum : uint32_t { MON_MAIN_INTF_SIZE = sizeof(mon_main_intf_rec) };

extern "C" {
// Each gives the value's valid byte and the value (9.9e24 and 0 when the region is not there).
uint8_t mon_get_stall_ratio(float* out);
uint8_t mon_get_low_as_warn_ratio(float* out);
uint8_t mon_get_low_as_caut_margin(float* out);
// Forgets the mapped region (the tests make it anew).
void mon_main_intf_reset(void);
}
