// The highest terrain at a point and along a path (metres; 1e25 and false when a cell of the
// grid of highest elevations has no value). Positions are latitude and longitude in radians.
#pragma once
#include <cstdint>

// The grid of highest elevations: the largest value (hundreds of feet) of `count` 1-degree cells
// of a row (degrees of latitude, -90..89) from a first column (degrees of longitude, -180..179),
// wrapping from 179 to -180; false when a cell has no value.
using prx_elev_grid_fn = bool (*)(int32_t row, int32_t first_col, uint32_t count, int16_t* out);

extern "C" {
// The source of the grid; the aviation database's height grid is read through it.
void prx_elev_set_grid(prx_elev_grid_fn fn);
bool prx_elev_at_point(const double* posn, float* metres);
bool prx_elev_on_path(const double* p, const double* q, float* metres);
}
