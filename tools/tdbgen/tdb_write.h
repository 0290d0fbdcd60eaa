// The writer of the three terrain databases of a data card: "terrain.tdb" (layers of bands of
// blocks of four coded quadrants with their maxima), "terrain.odb" (obstacles in fixed cells) and
// "terrain.adb" (one coded grid per airport, sorted by key), each ending with the CRC register of
// its contents, and each with a header record when one is given. Coordinates are database units
// (1073736000 to 180 degrees).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tdbgen {

constexpr int32_t ELEV_INVALID = -32767;
constexpr int32_t UNITS_PER_DEG = 5965200;   // 1073736000 / 180

// Elevation in metres (or ELEV_INVALID) of the sample whose south-west corner is (lat, lon).
using elev_fn = std::function<int32_t(int32_t lat, int32_t lon)>;

struct band_spec {
  int32_t south, west, north, east;   // multiples of the block size
  uint32_t blk_h, blk_w;              // block size (two quadrants each way)
  uint32_t spc_lat, spc_lon;          // sample spacing
  uint16_t rows, cols;                // samples of a block (at most 120, a quadrant has half)
  uint16_t near;                      // allowed reconstruction error
};

struct terrain_spec {
  int16_t bias = 1000;
  std::vector<std::vector<band_spec>> layers;   // layer 1 first
};

struct apt_grid {
  std::string key;                    // 6 bytes: identifier and region code
  int32_t south, west;
  uint32_t spc_lat, spc_lon;
  uint16_t rows, cols, near;          // at most 80 x 80
  std::vector<int32_t> elev;          // rows x cols metres, row 0 at the south
  bool no_grid = false;               // a record without a coded grid
};

struct airport_spec {
  int16_t bias = 1000;
  uint16_t range = 0;
  int32_t resolution = 0;
  std::vector<apt_grid> airports;
};

struct obstacle {
  int32_t lat, lon;
  int16_t top;                        // metres above sea level
  int16_t agl;                        // metres above ground
  bool lighted;
};

struct obstacle_spec {
  int32_t cell_h, cell_w;             // divide 90 and 180 degrees
  uint16_t bias = 1000;
  std::vector<obstacle> obstacles;    // at most 1280 a cell
};

// The raw sample the databases store for an elevation: elevation + bias within the codable
// range, 0 for no data.
int32_t raw_sample(int32_t elev, int32_t bias, uint32_t near);

std::vector<uint8_t> write_terrain(const terrain_spec& spec, const elev_fn& elev);
std::vector<uint8_t> write_airports(const airport_spec& spec);
std::vector<uint8_t> write_obstacles(const obstacle_spec& spec);

// Ends a database with the CRC register of everything before it.
void append_crc(std::vector<uint8_t>& db);

struct db_date {
  uint16_t year = 0, month = 0, day = 0;   // year 0: none
};

// The header record of a terrain database (bytes 16 to 151, which the databases' readers leave
// to it): the part number and revision that the unit shows for the database, the production
// date or the period's first day, and the period's last day (the obstacle database's expiry).
// Its description always carries the notice "DEMO DATA - NOT FOR NAVIGATION".
struct db_header {
  std::string part;                   // 1 to 31 characters
  std::string rev;                    // 1 to 5 characters, below "2.01"
  db_date first;
  db_date second;                     // optional
};

// Sets the header record into a written database and makes its CRC register again; a part
// number, revision or date out of range is refused (std::invalid_argument).
void set_header_record(std::vector<uint8_t>& db, const db_header& h);

}  // namespace tdbgen
