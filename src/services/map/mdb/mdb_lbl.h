// Map label texts: a label of the tile's label subfile read in any of its codings (six-bit,
// seven-bit, eight-bit, eight-bit with double-byte code pages) and its marker conventions applied
// under the caller's options. Results: 0; 3 invalid or out-of-range offset; 2 more than two
// escapes in an eight-bit label; 1 a read error or a label running past the label data. The
// buffer always ends with NUL and is empty on error.
#pragma once
#include <cstdint>

#include "mdb_tile.h"

// Label options.
constexpr uint32_t MDB_LBL_RAW = 0x1, MDB_LBL_SHORT = 0x2, MDB_LBL_PREFIX = 0x4, MDB_LBL_CATEGORY = 0x8,
                   MDB_LBL_SECOND = 0x10, MDB_LBL_PREFERRED = 0x20, MDB_LBL_ROAD_CATEGORY = 0x40,
                   MDB_LBL_ONLY_SECOND = 0x80, MDB_LBL_ELEV = 0x100, MDB_LBL_ELEV_FIELDS = 0x200,
                   MDB_LBL_CUT = 0x400, MDB_LBL_MIXED = 0x800, MDB_LBL_UPPER = 0x1000;
constexpr uint32_t MDB_LBL_NONE = 0xFFFFFFFFu;

int32_t mdb_lbl_text(mdb_tile_ctx* ctx, uint32_t ofst, char* buf, uint16_t len, uint32_t opts);

// The label shaping that the options call (highway prefix texts, elevation numbers). Until the
// shaping is built they pass the text through: prefix codes expand to nothing and numbers stay
// as they are; a test or the shaping sets its own.
struct mdb_lbl_shaping {
  const char* (*prefix_text)(uint8_t code);
  // Formats text[0..] (NUL-terminated, room for cap bytes) as an elevation number in place.
  void (*elev)(char* text, uint32_t cap, bool with_unit);
};
void mdb_lbl_set_shaping(const mdb_lbl_shaping* s);
