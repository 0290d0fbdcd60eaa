// The area grids of the communication centres and of the airspaces: rows of cells with per-cell
// item counts and first indexes into the grid's item list, searched by latitude row and
// longitude span.
#pragma once
#include <cstdint>

namespace adb_map {

struct cell_grid {
  uint32_t sec;          // grid records
  int32_t cell;          // grid units per cell
  uint32_t per;          // cells per record
  uint32_t rec_size;
  int32_t edge_key;      // stored 16-bit key of the west and south edges
  int32_t edge_lat, edge_lon;
  bool hi_bits;          // two more index bits per cell (bytes 4 and 25)
  const char* src;       // fault report source and line of a damaged record
  uint32_t line;
};

extern const cell_grid ACC_GRID;
extern const cell_grid SUA_GRID;

// Index of the first record whose latitude is not below lat; 0xFFFF when the grid is empty.
uint32_t grid_row(const cell_grid& g, int32_t lat);
// The items of the cells of row lat from lon_w to lon_e (see adb_acc_grid_find).
void grid_find(const cell_grid& g, int32_t lat, int32_t lon_w, int32_t lon_e, int32_t* span, uint32_t* count,
               uint32_t* first);

}  // namespace adb_map
