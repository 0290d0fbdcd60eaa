// Elevation grids in the ESRI ASCII grid format (what `gdal_translate -of AAIGrid` writes) and the
// terrain database of one such grid: one band of 120 x 120-sample blocks enclosing it, samples
// outside the grid or without data left without data.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tdb_write.h"

namespace tdbgen {

struct elev_grid {
  uint32_t ncols = 0, nrows = 0;
  int32_t xll = 0, yll = 0;     // south-west corner, database units
  uint32_t cell = 0;            // cell size, database units
  int32_t nodata = -32768;
  std::vector<int32_t> v;       // nrows x ncols, row 0 the northern row (as the file stores them)

  // The value of the cell with this south-west corner; ELEV_INVALID outside or without data.
  int32_t at(int32_t lat, int32_t lon) const;
};

// Reads an ESRI ASCII grid whose corner and cell size are whole database units (within 1e-6
// of a cell); throws std::runtime_error otherwise.
elev_grid read_ascii_grid(const std::string& path);

// The terrain database of one grid: layer 1, one band enclosing it.
std::vector<uint8_t> terrain_of_grid(const elev_grid& g, uint16_t near, int16_t bias = 1000);

}  // namespace tdbgen
