// A container image of n small tiles ("00000100", ... with map numbers 0x100 + k) from the map
// tools, for tests that need listed tiles.
#pragma once
#include <string>
#include <vector>

#include "map_cntr.h"
#include "map_tile.h"

inline std::vector<uint8_t> mdb_test_tiles_image(uint32_t n, const mapgen::cntr_opts& opts = {}) {
  constexpr int32_t DEG = 0x40000000 / 90;
  std::vector<mapgen::cntr_file> files;
  for (uint32_t k = 0; k < n; ++k) {
    mapgen::tile_desc d;
    d.north = 40 * DEG;
    d.south = 39 * DEG;
    d.east = -94 * DEG;
    d.west = -95 * DEG;
    d.id = 0x100 + k;
    d.levels = {{2, 16, false}, {1, 18, false}, {0, 22, false}};
    d.subdivs = {{2, 39 * DEG + DEG / 2, -94 * DEG - DEG / 2, 0x40, 0x40, true, 2, {}},
                 {1, 39 * DEG + DEG / 2, -94 * DEG - DEG / 2, 0x100, 0x100, true, 3, {}},
                 {0, 39 * DEG + DEG / 2, -94 * DEG - DEG / 2, 0x1000, 0x1000, true, 0, {}}};
    const mapgen::tile_files t = mapgen::write_tile(d);
    const std::string name = std::to_string(100 + k).insert(0, 5, '0');
    files.push_back({name, "TRE", t.tre, 0});
    files.push_back({name, "RGN", t.rgn, 0});
    files.push_back({name, "LBL", t.lbl, 0});
  }
  return mapgen::write_cntr(opts, files);
}
