// The map tile encoder: writes a tile's tile tree (TRE), region data (RGN) and label (LBL)
// subfiles from a description of its levels, subdivisions and their feature data, as FORMAT.md
// section 2 describes. A build and test tool; it shares no code with the reader.
#pragma once
#include <cstdint>
#include <vector>

namespace mapgen {

struct tile_level {
  uint8_t num;            // level number 0..8
  uint8_t res;            // resolution in bits
  bool flag = false;      // bit 7 of the level record
};

// One subdivision, in table order (highest level first).
struct tile_subdiv {
  uint8_t level;
  int32_t lat, lon;       // centre, map units (2^32 per circle; the low 8 bits are dropped)
  uint16_t half_w, half_h;   // in units of the level's resolution (0x8000 is written as 0)
  bool last = true;       // last of its parent's list
  uint16_t child = 0;     // first child subdivision number (not written at the lowest level)
  // Feature data of the five kinds: points, indexed points, lines, areas, fifth kind; a kind is
  // present when its data are not empty.
  std::vector<uint8_t> kind[5];
  // Extended records of areas, lines and points (FORMAT.md section 2.2).
  std::vector<uint8_t> xkind[3] = {};
};

struct tile_desc {
  uint16_t tre_len = 188;      // TRE header length (fields past it are not written)
  uint16_t tre_version = 1;
  uint16_t year = 2026;
  uint8_t month = 1, day = 1, hour = 0, minute = 0;
  int32_t north = 0, east = 0, south = 0, west = 0;
  bool id_field = true;        // the tile id at 0x74 (needs tre_len above 116)
  uint32_t id = 1;
  uint32_t disp_word = 0;      // 0x3F (needs tre_len above 63)
  uint32_t tile_class = 0;     // 0x43 (tre_len 71 or more)
  uint32_t scale = 0;          // 0x78 (tre_len 124 or more)
  std::vector<uint32_t> txt_refs;   // 3-byte text references, written after the subdivisions
  // Type overviews of lines, areas and points (records of ovw_rec bytes: type, highest level,
  // for points a subtype, ...) and the extended ones (records of xovw_rec bytes with a subtype);
  // written after the extended subdivision records when not empty.
  std::vector<uint8_t> ovw[3];
  uint16_t ovw_rec[3] = {2, 2, 3};
  std::vector<uint8_t> xovw[3];
  uint16_t xovw_rec = 3;
  std::vector<tile_level> levels;
  std::vector<tile_subdiv> subdivs;
  uint16_t rgn_len = 0x1D;
  uint8_t lbl_coding = 6;
  uint8_t lbl_shift = 0;
  std::vector<uint8_t> lbl_data;
  uint16_t lbl_len = 0x1F;
};

struct tile_files {
  std::vector<uint8_t> tre, rgn, lbl;
};

tile_files write_tile(const tile_desc& d);

}  // namespace mapgen
