// The event map: the display event that a task event bit stands for.
#pragma once
#include <cstdint>

#include "cdp_main.h"

// One row of the map: a task event bit and the display event it becomes.
struct cdp_evnt_map_row {
  uint32_t bit;
  const cdp_evnt_msg* msg;
};

extern "C" {
// The event template of a bit. A bit without a row is a fatal report ("UNKNOWN EVENT <bit>") and
// answers null.
const cdp_evnt_msg* cdp_evnt_map_get_msg(uint32_t bit);
// Relays the event bits to the display tasks: to tasks 1 and 6 when this display's LRU bit is
// one of 0x23 or the system state is 1, to task 9 otherwise.
void cdp_evnt_post_to_dspl(uint32_t bits);
}
