// Tests of the tile reader put one tile record into the map database list as tile index 0.
#pragma once
#include <cstring>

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
