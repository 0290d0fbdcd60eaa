// The map tile of a view: making a tile the view's open tile at the level for its detail bits,
// whether two tiles may be drawn together, and the ranking of candidate tiles for the view's
// map-area list.
#pragma once
#include <cstdint>

#include "mpm.h"

// The resolution of the first usable level (finest first) at most bits; the coarsest when none
// is; 0 without usable levels. info: the 48-byte tile information record.
uint8_t mpm_utl_level_for_bits(uint8_t bits, const uint8_t* info);
// Opens the tile in the view's tile context (semaphore 32 unless it is open already) and selects
// its level for the bits.
void mpm_utl_tile_select(mpm_view* v, uint16_t tile_idx, uint8_t bits);
bool mpm_utl_tiles_compat(uint8_t bits, uint16_t p, uint16_t q);
// Positive when x ranks before y, negative when y ranks before x, 0 when neither.
int32_t mpm_utl_tile_cmp(const mpm_view* v, uint16_t x, uint16_t y);
