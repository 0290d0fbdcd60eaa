// tdbgen: writes the terrain database of an ESRI ASCII elevation grid.
//   tdbgen terrain GRID.asc OUT.tdb [NEAR]
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>

#include "tdb_grid.h"

int main(int argc, char** argv) {
  if (argc < 4 || std::string(argv[1]) != "terrain") {
    fprintf(stderr, "usage: %s terrain GRID.asc OUT.tdb [NEAR]\n", argv[0]);
    return 2;
  }
  try {
    const auto g = tdbgen::read_ascii_grid(argv[2]);
    const auto db = tdbgen::terrain_of_grid(g, static_cast<uint16_t>(argc > 4 ? atoi(argv[4]) : 0));
    std::ofstream f(argv[3], std::ios::binary);
    f.write(reinterpret_cast<const char*>(db.data()), static_cast<std::streamsize>(db.size()));
    if (!f) throw std::runtime_error("cannot write the database");
  } catch (const std::exception& e) {
    fprintf(stderr, "tdbgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
