// The walk of a tile's points: indexed points then ordinary points of each subdivision of the
// current level that meets the query box, through the point filter, one point per call.
// Results: 0 a point, 3 no more points, 1 a read error or a record past its section.
#pragma once
#include <cstdint>

#include "mdb_tile.h"

struct mdb_pnt_rec {
  uint16_t type;
  uint8_t subtype;
  uint8_t reserved;
  uint32_t key;          // the iteration word of the point
  uint32_t lbl;          // label offset (22 bits) or -1
  int32_t lat, lon;
  uint32_t pprop;        // point-property offset (22 bits) or -1
};

constexpr uint32_t MDB_NO_OFST = 0xFFFFFFFFu;

int32_t mdb_point_first(mdb_tile_ctx* ctx, mdb_pnt_rec* rec);
int32_t mdb_point_next(mdb_tile_ctx* ctx, mdb_pnt_rec* rec);
// Reads the point of the record's key again, without walking: 0, 1, or 3 when the key names no
// point.
int32_t mdb_point_get(mdb_tile_ctx* ctx, mdb_pnt_rec* rec);
