// The ESRI ASCII grid reader and the single-band terrain database of a grid.
#include "tdb_grid.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <stdexcept>

namespace tdbgen {

namespace {

// Converts a text elevation raster into a one-band terrain database. read_ascii_grid parses the
// header and samples into an elev_grid in database units, and terrain_of_grid rounds its extent
// outward to whole blocks and gives write_terrain a callback onto elev_grid::at. The band may
// reach past the grid, so at must answer ELEV_INVALID for positions that the raster does not hold.
constexpr uint32_t BLOCK_SAMPLES = 120;

int32_t to_units(double deg, double cell_units) {
  const double u = deg * UNITS_PER_DEG;
  const double r = std::round(u);
  if (std::fabs(u - r) > 1e-6 * cell_units + 1e-3) throw std::runtime_error("grid corner is not in whole units");
  return static_cast<int32_t>(r);
}

// Integer division truncates toward zero, so negative remainders need one step more: -130 with
// step 120 gives -240, not -120.
int64_t floor_to(int64_t v, int64_t step) {
  int64_t q = v / step;
  if (v % step != 0 && v < 0) --q;
  return q * step;
}

}  // namespace

int32_t elev_grid::at(int32_t lat, int32_t lon) const {
  const int64_t dc = static_cast<int64_t>(lon) - xll, dr = static_cast<int64_t>(lat) - yll;
  if (dc < 0 || dr < 0 || dc % cell != 0 || dr % cell != 0) return ELEV_INVALID;
  const int64_t c = dc / cell, r = dr / cell;
  if (c >= ncols || r >= nrows) return ELEV_INVALID;
  // Rows are stored north first but r counts from the south: with 3 rows, r = 0 reads stored row
  // 2.
  const int32_t x = v[static_cast<size_t>((nrows - 1 - r) * ncols + c)];
  return x == nodata ? ELEV_INVALID : x;
}

elev_grid read_ascii_grid(const std::string& path) {
  std::ifstream f(path);
  if (!f) throw std::runtime_error("cannot open " + path);
  std::map<std::string, double> hdr;
  // Five keys and an optional NODATA_value, before the first number.
  for (int i = 0; i < 6; ++i) {
    f >> std::ws;
    // The sixth pair is optional, and a letter tells its key from the first sample.
    if (i == 5 && !std::isalpha(f.peek())) break;
    std::string k;
    double x;
    if (!(f >> k >> x)) throw std::runtime_error("bad grid header in " + path);
    for (auto& ch : k) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    hdr[k] = x;
  }
  elev_grid g;
  g.ncols = static_cast<uint32_t>(hdr.at("ncols"));
  g.nrows = static_cast<uint32_t>(hdr.at("nrows"));
  const double cell_deg = hdr.at("cellsize");
  const double cu = cell_deg * UNITS_PER_DEG;
  g.cell = static_cast<uint32_t>(std::lround(cu));
  if (g.cell == 0 || std::fabs(cu - g.cell) > 1e-3) throw std::runtime_error("cell size is not in whole units");
  g.xll = to_units(hdr.at("xllcorner"), cu);
  g.yll = to_units(hdr.at("yllcorner"), cu);
  g.nodata = static_cast<int32_t>(hdr.count("nodata_value") ? hdr["nodata_value"] : -32768);
  g.v.resize(static_cast<size_t>(g.ncols) * g.nrows);
  for (auto& x : g.v) {
    double d;
    if (!(f >> d)) throw std::runtime_error("short grid " + path);
    x = static_cast<int32_t>(std::lround(d));
  }
  return g;
}

std::vector<uint8_t> terrain_of_grid(const elev_grid& g, uint16_t near, int16_t bias) {
  const int64_t blk = static_cast<int64_t>(BLOCK_SAMPLES) * g.cell;
  band_spec b{};
  b.south = static_cast<int32_t>(floor_to(g.yll, blk));
  b.west = static_cast<int32_t>(floor_to(g.xll, blk));
  // Adding blk - 1 before flooring rounds up, yet leaves an edge already on a block boundary where
  // it is.
  b.north = static_cast<int32_t>(floor_to(g.yll + static_cast<int64_t>(g.nrows) * g.cell + blk - 1, blk));
  b.east = static_cast<int32_t>(floor_to(g.xll + static_cast<int64_t>(g.ncols) * g.cell + blk - 1, blk));
  b.blk_h = b.blk_w = static_cast<uint32_t>(blk);
  b.spc_lat = b.spc_lon = g.cell;
  b.rows = b.cols = BLOCK_SAMPLES;
  b.near = near;
  terrain_spec t;
  t.bias = bias;
  t.layers = {{b}};
  return write_terrain(t, [&g](int32_t lat, int32_t lon) { return g.at(lat, lon); });
}

}  // namespace tdbgen
