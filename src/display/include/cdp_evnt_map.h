// The event map: the display event that a task event bit stands for.
#pragma once
#include <cstdint>

#include "cdp_main.h"

extern "C" {
// The event template of a bit, or null for a bit that maps to no event.
const cdp_evnt_msg* cdp_evnt_map_get_msg(uint32_t bit);
}
