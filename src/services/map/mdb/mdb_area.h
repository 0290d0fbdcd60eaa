// The walk of a tile's lines and areas: the standard records of each subdivision of the current
// level that meets the query box, through the kind's filter, with their points decoded into the
// caller's record. Results: 0 a feature, 2 more points than the caller's maximum (the walk goes on
// with the next call), 3 no more features, 1 a read error, a record past its section, or a stream
// of a single point when points were asked for.
#pragma once
#include <cstddef>
#include <cstdint>

#include "mdb_bits.h"
#include "mdb_pnt.h"
#include "mdb_tile.h"

struct mdb_line_rec {
  uint32_t road;        // network road reference (22 bits) or -1
  uint16_t type;
  uint8_t subtype;
  uint8_t reserved;
  uint32_t key;
  uint32_t lbl;
  int32_t north, east, south, west;
  uint16_t cnt;
  uint8_t reserved2[2];
  mdb_pnt pnt[1];       // as many as the caller's maximum
};

struct mdb_area_rec {
  uint16_t type;
  uint8_t subtype;
  uint8_t reserved;
  uint32_t key;
  uint32_t lbl;
  int32_t north, east, south, west;
  uint16_t cnt;
  uint8_t reserved2[2];
  mdb_pnt pnt[1];
};

// The map-database client receives these as 36 + 8n and 32 + 8n bytes.
static_assert(offsetof(mdb_line_rec, pnt) == 36, "line record header");
static_assert(offsetof(mdb_area_rec, pnt) == 32, "area record header");

// Bit 15 of a line walk's maximum: store the road-node bits in the latitudes.
constexpr uint16_t MDB_LINE_NODE_BITS = 0x8000;

int32_t mdb_line_first(mdb_tile_ctx* ctx, mdb_line_rec* rec, uint16_t max);
int32_t mdb_line_next(mdb_tile_ctx* ctx, mdb_line_rec* rec, uint16_t max);
int32_t mdb_area_first(mdb_tile_ctx* ctx, mdb_area_rec* rec, uint16_t max);
int32_t mdb_area_next(mdb_tile_ctx* ctx, mdb_area_rec* rec, uint16_t max);
// Reads the feature of the record's key again, without walking: 0, 2, 1 as above; 3 when the key
// names no feature.
int32_t mdb_line_get(mdb_tile_ctx* ctx, mdb_line_rec* rec, uint16_t max);
int32_t mdb_area_get(mdb_tile_ctx* ctx, mdb_area_rec* rec, uint16_t max);
