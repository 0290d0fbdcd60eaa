// Tests put tile records into the map database list: one tile record as tile index 0 for the tile
// reader, or synthetic tiles for the tile choice.
#pragma once
#include <cstring>
#include <vector>

#include "mdb_tile_rec.h"

inline bool lst_put_tile0(const uint8_t rec[MDB_TILE_REC_SIZE]) {
  uint8_t prod[MDB_PROD_REC_SIZE] = {};
  prod[0] = 0x81;
  prod[1] = 0xA0;
  prod[2] = 1;
  memcpy(prod + MDB_PROD_TILES_AT, rec, MDB_TILE_REC_SIZE);
  mdb_lst_clear();
  return mdb_lst_link(0, prod) != nullptr;
}

// A synthetic tile of the list: the information record's fields the tile choice reads.
struct lst_tile {
  uint32_t id;
  std::vector<uint8_t> levels;   // resolutions, finest first
  uint8_t kind = 0;
  uint16_t type = 0;
  uint32_t flags = 0;
  uint8_t scale_res = 0;
  int32_t north = 0x20000000, east = 0x20000000, south = -0x20000000, west = -0x20000000;
  bool listed = true;
};

// Links one product record of up to five synthetic tiles to a volume, with its check record.
inline bool lst_put_tiles(uint32_t vol, const std::vector<lst_tile>& tiles) {
  uint8_t prod[MDB_PROD_REC_SIZE] = {};
  prod[0] = 0x80;
  prod[1] = 0xA0;
  prod[2] = static_cast<uint8_t>(tiles.size());
  uint8_t chk[MDB_CHK_REC_SIZE] = {};
  chk[0] = prod[2];
  auto put32 = [](uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
  };
  for (size_t m = 0; m < tiles.size() && m < MDB_TILES_PER_REC; ++m) {
    const lst_tile& t = tiles[m];
    uint8_t* r = prod + MDB_PROD_TILES_AT + m * MDB_TILE_REC_SIZE;
    memset(r, 0xFF, 16);
    uint8_t* info = r + MDB_TILE_INFO_AT;
    info[0] = static_cast<uint8_t>(t.levels.size());
    for (size_t i = 0; i < t.levels.size() && i < 9; ++i) info[1 + i] = t.levels[i];
    info[10] = t.kind;
    info[12] = static_cast<uint8_t>(t.type);
    info[13] = static_cast<uint8_t>(t.type >> 8);
    info[19] = t.scale_res;
    put32(info + 20, t.id);
    put32(info + 24, t.flags);
    put32(info + 28, static_cast<uint32_t>(t.north));
    put32(info + 32, static_cast<uint32_t>(t.east));
    put32(info + 36, static_cast<uint32_t>(t.south));
    put32(info + 40, static_cast<uint32_t>(t.west));
    put32(chk + 12 + 4 * m, t.id | (t.listed ? 0x80000000u : 0));
  }
  mdb_lst_entry* e = mdb_lst_link(vol, prod);
  if (!e) return false;
  memcpy(e->chk, chk, sizeof chk);
  e->has_chk = true;
  return true;
}
