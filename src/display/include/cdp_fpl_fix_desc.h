// The short fix descriptions of route legs.
#pragma once
#include <cstdint>

extern "C" {
// The description of a leg role (1 "iaf", 2 "faf", 3 "map", 4 "mahp"), null for any other.
const char* cdp_fpl_role_txt(uint8_t role);
// The short fix description of leg `leg` of route `rte`, null when the leg has none or is not there.
const char* cdp_fpl_leg_fix_desc_txt(uint8_t rte, uint8_t leg);
}
