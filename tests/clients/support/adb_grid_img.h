// The position grids of the aviation-database images: grid records as the database stores them,
// and a class's id table with its grid made from its records' positions, so that the grid walks
// of the nearest searches find the image's waypoints.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "adb_grid.h"
#include "adb_img.h"
#include "utl_bytes.h"

namespace adbg {

struct cell {
  uint16_t cnt;
  uint32_t first;   // 0x3FFFF for an empty cell
};
struct grec {
  int32_t lat, lon;   // grid units of the row and of the record's first cell
  cell c[ADB_GRID_ROW_CELLS];
};

constexpr cell E{0, ADB_GRID_NO_IDX};

// Codes a grid record as the database stores it.
inline void put_grec(uint8_t* r, const grec& g) {
  memset(r, 0, ADB_GRID_REC_SIZE);
  int32_t lon16, lat16;
  uint8_t lo, la;
  if (g.lon == -ADB_GRID_LON_MAX)
    lon16 = 32753, lo = 2;
  else
    lon16 = g.lon >> 2, lo = static_cast<uint8_t>(g.lon & 3);
  if (g.lat == -ADB_GRID_LAT_MAX)
    lat16 = 32753, la = 1;
  else
    lat16 = g.lat >> 1, la = static_cast<uint8_t>(g.lat & 1);
  utl_put_le16(r, static_cast<uint16_t>(lon16));
  utl_put_le16(r + 2, static_cast<uint16_t>(lat16));
  r[4] = static_cast<uint8_t>(lo | la << 2 | (g.c[0].first >> 16 & 3) << 3 | (g.c[1].first >> 16 & 3) << 5);
  for (int i = 0; i < 5; ++i) utl_put_le32(r + 5 + 4 * i, g.c[i].cnt | (g.c[i].first & 0xFFFF) << 16);
  r[25] = static_cast<uint8_t>((g.c[2].first >> 16 & 3) | (g.c[3].first >> 16 & 3) << 2 |
                               (g.c[4].first >> 16 & 3) << 4);
}

inline void put_grid(adb_img& db, uint32_t sec, const std::vector<grec>& v) {
  uint8_t* r = db.add(sec, ADB_GRID_REC_SIZE, static_cast<uint32_t>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) put_grec(r + ADB_GRID_REC_SIZE * i, v[i]);
}

// A record of a class at its position (semicircles).
struct grid_pt {
  uint32_t idx;
  int32_t lat, lon;
};

inline int32_t floor_div(int32_t v, int32_t d) { return v / d - (v % d < 0 ? 1 : 0); }

// The bytes the id table and grid of n records take at most.
inline uint32_t class_grid_size(size_t n) { return static_cast<uint32_t>(n * (3 + ADB_GRID_REC_SIZE)); }

// The id table (3-byte record indexes sorted by cell, then index) and the grid of one class.
inline void put_class_grid(adb_img& db, uint32_t grid_sec, uint32_t id_sec, std::vector<grid_pt> pts) {
  struct placed {
    int32_t row, col;
    uint32_t idx;
  };
  std::vector<placed> p;
  for (const grid_pt& g : pts)
    p.push_back({floor_div(g.lat >> 14, ADB_GRID_CELL), floor_div(g.lon >> 14, ADB_GRID_CELL), g.idx});
  std::sort(p.begin(), p.end(), [](const placed& a, const placed& b) {
    return a.row != b.row ? a.row < b.row : a.col != b.col ? a.col < b.col : a.idx < b.idx;
  });
  uint8_t* ids = db.add(id_sec, 3, static_cast<uint32_t>(p.size()));
  for (size_t i = 0; i < p.size(); ++i) {
    utl_put_le16(ids + 3 * i, static_cast<uint16_t>(p[i].idx));
    ids[3 * i + 2] = static_cast<uint8_t>(p[i].idx >> 16 & 3);
  }
  std::vector<grec> recs;
  for (size_t i = 0; i < p.size(); ++i) {
    const int32_t first_col = floor_div(p[i].col + 90, ADB_GRID_ROW_CELLS) * ADB_GRID_ROW_CELLS - 90;
    const grec key{p[i].row * ADB_GRID_CELL, first_col * ADB_GRID_CELL, {E, E, E, E, E}};
    if (recs.empty() || recs.back().lat != key.lat || recs.back().lon != key.lon) recs.push_back(key);
    cell& c = recs.back().c[p[i].col - first_col];
    if (c.cnt++ == 0) c.first = static_cast<uint32_t>(i);
  }
  put_grid(db, grid_sec, recs);
}

}  // namespace adbg
