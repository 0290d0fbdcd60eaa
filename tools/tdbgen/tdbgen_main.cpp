// tdbgen: writes the terrain databases of a data card.
//   tdbgen terrain GRID.asc OUT.tdb [NEAR]
//       the terrain database of an ESRI ASCII elevation grid
//   tdbgen obstacles LIST.tsv OUT.odb
//       the obstacle database of a list of "lat lon top agl lighted" lines (degrees, metres, 0/1)
//   tdbgen airports LIST.tsv OUT.adb RANGE RESOLUTION
//       the airport-terrain database of flat grids, one "key south west spacing rows cols near
//       elevation" line an airport (database units, metres)
// Each takes, anywhere after the command, the database's header record:
//   --part PART --rev REV --first DATE [--last DATE]
//       its part number, revision, production date or first day and the period's last day
//       (YYYY-MM-DD); without them the database carries no header record
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tdb_grid.h"
#include "tdb_write.h"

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
          "usage: %s terrain GRID.asc OUT.tdb [NEAR] [HEADER]\n"
          "       %s obstacles LIST.tsv OUT.odb [HEADER]\n"
          "       %s airports LIST.tsv OUT.adb RANGE RESOLUTION [HEADER]\n"
          "HEADER: --part PART --rev REV --first DATE [--last DATE] (dates YYYY-MM-DD)\n",
          me, me, me);
  return 2;
}

// A date as YYYY-MM-DD; the record's writer checks that it is a calendar date.
tdbgen::db_date date_of(const std::string& text) {
  unsigned y = 0, m = 0, d = 0;
  char rest = 0;
  if (sscanf(text.c_str(), "%4u-%2u-%2u%c", &y, &m, &d, &rest) != 3) throw std::runtime_error("bad date: " + text);
  return {static_cast<uint16_t>(y), static_cast<uint16_t>(m), static_cast<uint16_t>(d)};
}

// The command line without its header options, which go into *hdr; *has_hdr when any was given.
std::vector<std::string> take_header_options(int argc, char** argv, tdbgen::db_header* hdr, bool* has_hdr) {
  std::vector<std::string> pos;
  *has_hdr = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool has_value = i + 1 < argc;
    if (a == "--part" && has_value) {
      hdr->part = argv[++i];
    } else if (a == "--rev" && has_value) {
      hdr->rev = argv[++i];
    } else if (a == "--first" && has_value) {
      hdr->first = date_of(argv[++i]);
    } else if (a == "--last" && has_value) {
      hdr->second = date_of(argv[++i]);
    } else if (a.rfind("--", 0) == 0) {
      throw std::runtime_error("unknown or incomplete option " + a);
    } else {
      pos.push_back(a);
      continue;
    }
    *has_hdr = true;
  }
  return pos;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    tdbgen::db_header hdr;
    bool has_hdr = false;
    const std::vector<std::string> a = take_header_options(argc, argv, &hdr, &has_hdr);
    if (a.size() < 3) return usage(argv[0]);
    const std::string& cmd = a[0];
    std::vector<uint8_t> db;
    if (cmd == "terrain" && a.size() <= 4) {
      const auto g = tdbgen::read_ascii_grid(a[1]);
      db = tdbgen::terrain_of_grid(g, static_cast<uint16_t>(a.size() > 3 ? atoi(a[3].c_str()) : 0));
    } else if (cmd == "obstacles" && a.size() == 3) {
      db = obstacles_of_list(a[1]);
    } else if (cmd == "airports" && a.size() == 5) {
      db = airports_of_list(a[1], static_cast<uint16_t>(atoi(a[3].c_str())), atoi(a[4].c_str()));
    } else {
      return usage(argv[0]);
    }
    if (has_hdr) tdbgen::set_header_record(db, hdr);
    write_file(a[2].c_str(), db);
  } catch (const std::exception& e) {
    fprintf(stderr, "tdbgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
