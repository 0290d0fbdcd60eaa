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

// A road's definition parsed for the current level: its labels and second references, property
// flags, length, the segment references of the level (first, count; total over all levels), the
// level number, the walk's position among them and direction, and the road's box.
struct mdb_road_state {
  uint32_t lbl[MDB_ROAD_LBL_MAX];
  uint32_t second[MDB_ROAD_LBL_MAX];
  uint8_t props;          // flag bits 1, 3, 5, 6, and 4 with a road class limit
  uint32_t length;        // map units (the 24-bit length shifted left by 8)
  uint32_t first, cnt, total;
  uint8_t lvl;
  uint32_t pos;           // next segment reference of the level to hand out (0..cnt)
  bool reversed;
  uint32_t refs_at;       // NET offset of the road's first segment reference
  int32_t north, east, south, west;
};

struct mdb_line_rec;
// Parses the definition of road reference road for the current level into info; with a line
// record (room for max points), the road's box from its first and last segments, otherwise the
// whole world. 0, 3 (no segments at the level) or 1.
int32_t mdb_road_info(mdb_tile_ctx* ctx, uint32_t road, mdb_road_state* info, bool reversed, mdb_line_rec* line,
                      uint16_t max);
// The next n segment keys of the road at the level (backwards when reversed): 0, or 3 when fewer
// than n are left (none is handed out then).
int32_t mdb_road_segments(mdb_tile_ctx* ctx, mdb_road_state* info, uint32_t* keys, uint16_t n);
// The bounding box of the ellipse with foci p1 and p2 and major axis len (map units).
void mdb_road_box(int32_t lat1, int32_t lon1, int32_t lat2, int32_t lon2, uint32_t len, int32_t* north, int32_t* east,
                  int32_t* south, int32_t* west);
