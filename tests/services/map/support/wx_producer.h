// The weather-region producer: writes "/shr_mem/wyk12_xm_wx_intf.shr" (5,450,820 bytes), on the
// kernel test double or into a region a running unit's test process owns, from a description of
// its products, as the receiver's side leaves it: the status rows, the block tables, the
// receiver status text, the coverage mask, the forecast period and winds-aloft altitude bytes,
// and every product's records laid out as the map reads them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace wxp {

using bytes = std::vector<uint8_t>;

// The status record of a product: byte 0 state, 2 valid, 6 range limit, 16 enabled, 17 shown.
struct status {
  uint8_t state = 1, valid = 1, range_limit = 28, enabled = 1, shown = 1;
};

// A product's data and its block table entries (block 0 from the data start, block 1 from
// block 0's place, further blocks as the product uses them).
struct product {
  bytes data;
  uint32_t blk[16] = {};
};

struct region {
  status sts[24];
  bool present[24] = {};   // products without data keep their status record all zero
  product prods[24];
  std::string status_text;
  uint8_t period = 0;      // forecast period: 0 current, k: k x 12 hours
  uint8_t wind_alt = 1;    // winds-aloft altitude selection: 1 surface
  bytes cvrg;              // the coverage mask's runs
  // Adds product n with its data and status.
  region& add(uint32_t n, const product& p, const status& s = status{});
};

constexpr uint32_t REGION_SIZE = 5450820;

// Lays the region out into d (REGION_SIZE bytes); false when a product does not fit its
// catalogue size or the coverage mask its place.
bool produce_into(const region& r, uint8_t* d);
// The catalogue's place of product n's data and its size; 0 for n of 24 or more.
uint32_t product_at(uint32_t n, uint32_t* size);
// Writes the region on the kernel test double; its data pointer (null when the region cannot be
// made or produce_into refuses the description).
uint8_t* produce(const region& r);

// ---- records ----
struct run {
  uint16_t len;
  uint8_t code;
};
using row = std::vector<run>;

// A grid: centre, reference latitude of the cell width, cell size, columns and rows (the row
// list gives the runs; rows beyond it are not indexed).
struct grid {
  int32_t lat = 0, lon = 0, ref_lat = 0;
  uint16_t cols = 0, rows = 0, cell_m = 1000;
  uint8_t day = 1, hour = 0, minute = 0;
  uint8_t type_flag = 0;        // precipitation only
  bytes legend;                 // cloud tops only: 16 entries {flags, value}
  std::vector<row> row_runs;
};
bytes runs_of(const std::vector<row>& rows);
product precip(const grid& g);   // products 0 and 18
product grid_prod(const grid& g);   // products 2, 3 and 4

struct pt {
  int32_t lat, lon;
};

// AIRMET and SIGMET items (longitudes given plain, stored complemented).
struct area_item {
  uint8_t kind;
  std::vector<pt> pts;
};
product areas(const std::vector<area_item>& items, uint8_t day = 1, uint8_t hour = 0, uint8_t minute = 0);

// Temporary flight restrictions.
struct tfr_elem {
  uint8_t kind, part;
  int32_t a, b, c, d;   // longitudes (b; d for arcs) given plain, stored complemented
  uint8_t dir = 0;
};
struct tfr_rec {
  std::string short_name, long_name, floor, ceil, eff, exp;
  int32_t north, west, south, east;   // plain
  std::vector<tfr_elem> shape;
  int32_t shape_len = -1;             // the stored byte length; -1: 19 per element
};
product tfrs(const std::vector<tfr_rec>& recs, uint8_t day = 1, uint8_t hour = 0, uint8_t minute = 0);

// METAR flags: identifier (4 characters) and category.
struct metar_ent {
  std::string ident;
  uint8_t cat;
};
product metars(const std::vector<metar_ent>& ents, uint8_t day = 1, uint8_t hour = 0, uint8_t minute = 0);

// Storm cells.
struct cell {
  uint8_t base, top;
  int32_t lat, lon;
  uint16_t dir;
  uint8_t speed, shown = 1;
};
product cells(const std::vector<cell>& cs, uint8_t day = 1, uint8_t hour = 0, uint8_t minute = 0);

// County warnings.
struct county {
  std::string name;
  int32_t lat, lon;
  uint8_t kind, present = 1;
};
product counties(const std::vector<county>& cs, uint8_t day = 1, uint8_t hour = 0, uint8_t minute = 0);

// Freezing-level segments of the ten levels.
struct segment {
  pt a, b;
};
product frz_lvl(const std::vector<std::vector<segment>>& levels, const std::vector<int>& counts = {});

// Cyclones: a name and track points.
struct track_pt {
  uint8_t day, hour, minute;
  int32_t lat, lon;
};
struct storm {
  std::string name;
  std::vector<track_pt> track;
};
product cyclones(const std::vector<storm>& ss, uint8_t day = 1, uint8_t hour = 0, uint8_t minute = 0);

}  // namespace wxp
