// The road network of a map tile (its NET subfile): the header, the road definitions with their
// labels (up to four, each with an optional second reference used to look a label up), property
// flags, length, per-level segment counts and segment references, and the segment index that
// names the road of a segment. Results: 0, 3 not found or no more, 1 a read error.
#pragma once
#include <cstdint>

#include "mdb_tile.h"

constexpr uint32_t MDB_ROAD_LBL_MAX = 4;
constexpr uint32_t MDB_NET_NONE = 0xFFFFFFFFu;

// Opens the NET subfile on both handles and reads the header; a missing subfile or a wrong
// signature or version leaves the network empty. Always 0.
int32_t mdb_net_read_hdr(mdb_tile_ctx* ctx);
// With wanted -1 and n below 4: out[0] = label n (0-based) of the road, or 3 and -1 when the road
// has fewer labels. With n of 4 or more: out[0..3] the road's labels, the rest -1. With a wanted
// reference: out[0] the label whose second reference equals it (3 and -1 when none has it).
int32_t mdb_road_labels(mdb_tile_ctx* ctx, uint32_t road, uint32_t wanted, uint16_t n, uint32_t* out);
// The feature key of the road's first segment reference: 0, 3 (a road without segments) or 1.
int32_t mdb_road_first_segment(mdb_tile_ctx* ctx, uint32_t road, uint32_t* key);
// The road reference of a segment index record: 0, 3 (outside the index) or 1.
int32_t mdb_segment_road(mdb_tile_ctx* ctx, uint32_t seg, uint32_t* road);
