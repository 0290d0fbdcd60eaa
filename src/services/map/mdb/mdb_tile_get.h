// What the map views ask of a tile of the map database list: its map number, flags, information
// record and resolutions, whether it may be drawn, and the best tile for a position.
#pragma once
#include <cstdint>

#include "mdb_tile_rec.h"

constexpr uint32_t MDB_TILE_INFO_SIZE = 48;

// Not 0xFFFF, listed in its volume's check record, and its volume's maps enabled (tags 2002, 2005).
bool mdb_tile_usable(uint16_t tile_idx);
// The index whose record carries the map number (all volumes), 0xFFFF for 0 or none.
uint16_t mdb_tile_index_of_id(uint32_t id);
// The tile's map number, 0 without a record.
uint32_t mdb_tile_id(uint16_t tile_idx);
// count bits of the tile's flag word from first (0 without a record).
uint32_t mdb_tile_flag_bits(uint16_t tile_idx, uint32_t first, uint32_t count);
// 0, or 1 out of range.
int32_t mdb_tile_info_copy(uint16_t tile_idx, uint8_t info[MDB_TILE_INFO_SIZE]);
// The resolutions of the tile's coarsest and finest usable levels: 0, or 1 out of range.
int32_t mdb_tile_res_range(uint16_t tile_idx, uint8_t* coarsest, uint8_t* finest);
// The class of a tile type (0 to 9).
uint16_t mdb_tile_type_class(uint16_t type);
// The best tile at a position for a wanted resolution. mode 0: any tile with node subfiles; other
// modes only usable tiles, mode 1 those with roads. *finest (when given): the largest
// finest resolution among the tiles compared.
uint16_t mdb_tile_best(int32_t lat, int32_t lon, uint8_t want, uint16_t mode, uint8_t* finest);
