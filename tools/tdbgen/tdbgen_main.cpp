// tdbgen: writes the terrain databases of a data card.
//   tdbgen terrain GRID.asc OUT.tdb [NEAR]
//       the terrain database of an ESRI ASCII elevation grid
//   tdbgen obstacles LIST.tsv OUT.odb
//       the obstacle database of a list of "lat lon top agl lighted" lines (degrees, metres, 0/1)
//   tdbgen airports LIST.tsv OUT.adb RANGE RESOLUTION
//       the airport-terrain database of flat grids, one "key south west spacing rows cols near
//       elevation" line an airport (database units, metres)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tdb_grid.h"

namespace {

constexpr int32_t OBST_CELL = 5 * tdbgen::UNITS_PER_DEG;

int32_t deg_to_units(double deg) { return static_cast<int32_t>(std::lround(deg * tdbgen::UNITS_PER_DEG)); }

std::ifstream open_list(const std::string& path) {
  std::ifstream f(path);
  if (!f) throw std::runtime_error("cannot open " + path);
  return f;
}

// One line of a list as its whitespace-separated fields; a short line is an error.
template <class... T>
void fields(const std::string& line, size_t n, T&... out) {
  std::istringstream in(line);
  if (!((in >> out) && ...)) throw std::runtime_error("bad list line (" + std::to_string(n) + "): " + line);
}

std::vector<uint8_t> obstacles_of_list(const std::string& path) {
  std::ifstream f = open_list(path);
  tdbgen::obstacle_spec spec;
  spec.cell_h = spec.cell_w = OBST_CELL;
  std::string line;
  for (size_t n = 1; std::getline(f, line); ++n) {
    if (line.empty()) continue;
    double lat, lon;
    int top, agl, lit;
    fields(line, n, lat, lon, top, agl, lit);
    if (top < -1000 || top > 9000 || agl < 0 || agl > 2000) throw std::runtime_error("obstacle height out of range");
    spec.obstacles.push_back({deg_to_units(lat), deg_to_units(lon), static_cast<int16_t>(top),
                              static_cast<int16_t>(agl), lit != 0});
  }
  return tdbgen::write_obstacles(spec);
}

std::vector<uint8_t> airports_of_list(const std::string& path, uint16_t range, int32_t resolution) {
  std::ifstream f = open_list(path);
  tdbgen::airport_spec spec;
  spec.range = range;
  spec.resolution = resolution;
  std::string line;
  for (size_t n = 1; std::getline(f, line); ++n) {
    if (line.empty()) continue;
    tdbgen::apt_grid g{};
    int64_t south, west, spc, rows, cols, near, elev;
    fields(line, n, g.key, south, west, spc, rows, cols, near, elev);
    if (spc <= 0 || rows <= 0 || cols <= 0 || near < 0 || elev < -1000 || elev > 9000)
      throw std::runtime_error("airport grid out of range (" + std::to_string(n) + ")");
    g.south = static_cast<int32_t>(south);
    g.west = static_cast<int32_t>(west);
    g.spc_lat = g.spc_lon = static_cast<uint32_t>(spc);
    g.rows = static_cast<uint16_t>(rows);
    g.cols = static_cast<uint16_t>(cols);
    g.near = static_cast<uint16_t>(near);
    g.elev.assign(static_cast<size_t>(rows * cols), static_cast<int32_t>(elev));
    spec.airports.push_back(std::move(g));
  }
  return tdbgen::write_airports(spec);
}

void write_file(const char* path, const std::vector<uint8_t>& db) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(db.data()), static_cast<std::streamsize>(db.size()));
  if (!f) throw std::runtime_error("cannot write the database");
}

int usage(const char* me) {
  fprintf(stderr,
          "usage: %s terrain GRID.asc OUT.tdb [NEAR]\n"
          "       %s obstacles LIST.tsv OUT.odb\n"
          "       %s airports LIST.tsv OUT.adb RANGE RESOLUTION\n",
          me, me, me);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return usage(argv[0]);
  const std::string cmd = argv[1];
  try {
    if (cmd == "terrain") {
      const auto g = tdbgen::read_ascii_grid(argv[2]);
      write_file(argv[3], tdbgen::terrain_of_grid(g, static_cast<uint16_t>(argc > 4 ? atoi(argv[4]) : 0)));
    } else if (cmd == "obstacles" && argc == 4) {
      write_file(argv[3], obstacles_of_list(argv[2]));
    } else if (cmd == "airports" && argc == 6) {
      write_file(argv[3], airports_of_list(argv[2], static_cast<uint16_t>(atoi(argv[4])), atoi(argv[5])));
    } else {
      return usage(argv[0]);
    }
  } catch (const std::exception& e) {
    fprintf(stderr, "tdbgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
