// The terrain-awareness settings of the registry and the check that the terrain region is ready.
#pragma once
#include <cstdint>

enum : uint32_t {
  PRX_TERRAIN_RGN = 23,
};

extern "C" {
// One-byte settings: the value read, or the default (1; 3 for tags 9087..9089; 0 for the
// selections) when the tag is missing or unreadable; a missing tag is not written.
void prx_set_get_reg9076(uint8_t* out);
void prx_set_get_reg9077(uint8_t* out);
void prx_set_get_reg9085(uint8_t* out);
void prx_set_get_reg9086(uint8_t* out);
// Tags 9087, 9088 and 9089 into out[0..2].
void prx_set_get_reg9087_9(uint8_t* out);
// Selection of kind 0, 1 or 2 (tags 9079, 9080, 9081); another kind leaves out alone.
void prx_set_get_sel(uint32_t kind, uint8_t* out);
// True when flash region 23 reports status 0.
bool prx_terrain_rgn_ok(void);
}
