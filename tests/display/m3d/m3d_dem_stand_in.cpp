// The 3D-terrain task's mesh over a real elevation grid: the task's own grid, sampling, vertex
// and lighting code, with a terrain source that reads the grid instead of the terrain database.
#include "m3d_dem_stand_in.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "m3d.h"
#include "tdb_grid.h"
#include "utl_posn.h"

namespace {

constexpr double EARTH_R = 6378137.0, SC_PER_DEG = 2147483648.0 / 180.0;

tdbgen::elev_grid g_grid;

double deg_of(int32_t sc) { return sc / SC_PER_DEG; }
double cell_deg() { return double(g_grid.cell) / tdbgen::UNITS_PER_DEG; }

// The layer-1 tile's spacing: the grid's own.
bool find_tile(const int32_t*, int32_t* lat_step, int32_t* lon_step) {
  *lat_step = *lon_step = int32_t(std::lround(cell_deg() * SC_PER_DEG));
  return true;
}

const m3d_terr_src SRC = {find_tile, m3d_dem_elev};

}  // namespace

bool m3d_dem_load(const std::string& asc_path) {
  try {
    g_grid = tdbgen::read_ascii_grid(asc_path);
  } catch (const std::exception&) {
    return false;
  }
  return g_grid.ncols > 1 && g_grid.nrows > 1;
}

int16_t m3d_dem_elev(int32_t lat, int32_t lon) {
  const tdbgen::elev_grid& g = g_grid;
  const double cell = cell_deg(), west = double(g.xll) / tdbgen::UNITS_PER_DEG;
  const double north = double(g.yll) / tdbgen::UNITS_PER_DEG + g.nrows * cell;
  // Fractional column and row (row 0 the northern one) of the sample centres.
  const double x = (deg_of(lon) - west) / cell - 0.5, y = (north - deg_of(lat)) / cell - 0.5;
  if (!(x >= 0 && y >= 0 && x <= g.ncols - 1 && y <= g.nrows - 1)) return -32767;
  const uint32_t c0 = uint32_t(x), r0 = uint32_t(y);
  const uint32_t c1 = c0 + 1 < g.ncols ? c0 + 1 : c0, r1 = r0 + 1 < g.nrows ? r0 + 1 : r0;
  const double fx = x - c0, fy = y - r0;
  auto v = [&](uint32_t r, uint32_t c) { return double(g.v[size_t(r) * g.ncols + c]); };
  for (uint32_t r : {r0, r1})
    for (uint32_t c : {c0, c1})
      if (g.v[size_t(r) * g.ncols + c] == g.nodata) return -32767;
  const double h = (v(r0, c0) * (1 - fx) + v(r0, c1) * fx) * (1 - fy) + (v(r1, c0) * (1 - fx) + v(r1, c1) * fx) * fy;
  return int16_t(std::lround(h));
}

bool m3d_dem_answer(const uint8_t* rqst, uint8_t* region) {
  m3d_set_terr_src(&SRC);
  m3d_terr_reset();
  m3d_view v{};
  std::memcpy(&v.lat, rqst + 4, 8);
  std::memcpy(&v.lon, rqst + 12, 8);
  std::memcpy(&v.alt, rqst + 20, 4);
  std::memcpy(v.ang, rqst + 24, 12);
  geo_posn_rad_to_scir(v.scir, v.lat, v.lon);
  m3d_posn_vec(v.lat, v.lon, EARTH_R + v.alt, v.posn);
  const double none[3] = {0, 0, 0};
  if (!m3d_terr_update_from(v, none)) return false;
  std::memcpy(region, m3d_work_get(), M3D_RGN_SIZE);
  return true;
}
