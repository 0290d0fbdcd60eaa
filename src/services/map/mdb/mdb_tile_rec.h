// The tile records of the map database list as the tile reader needs them: for a map tile index
// (volume in bits 13 to 15, tile number in bits 0 to 12), the directory sectors of the tile's
// TRE, LBL, RGN, NET and NOD subfiles (0xFFFF when absent) at the start of its 64-byte record.
// The list build fills the table; until then a tool or test puts the records it knows.
#pragma once
#include <cstdint>

constexpr uint32_t MDB_TILE_REC_SIZE = 64;
constexpr uint32_t MDB_TILE_REC_CNT = 10;
// Hint slots of the record (u16 each).
enum { MDB_HINT_TRE = 0, MDB_HINT_LBL, MDB_HINT_RGN, MDB_HINT_NET, MDB_HINT_NOD, MDB_HINT_SRT };

// The tile record of an index, or none.
const uint8_t* mdb_tile_rec(uint16_t tile_idx);
// Stores a record for an index (false when the table is full or the index has bit 15 set).
bool mdb_tile_rec_put(uint16_t tile_idx, const uint8_t rec[MDB_TILE_REC_SIZE]);
void mdb_tile_rec_clear(void);
