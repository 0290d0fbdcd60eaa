// The obstacle queries: the height class of an elevation against an altitude, and the
// obstacles of a rectangle gathered cell by cell from the obstacle database in batches.
#include <cmath>
#include <cstring>

#include "tdb_state.h"
#include "tdb_taws.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  HDR_CELL_H = 8,
  HDR_CELL_W = 12,
  HDR_BIAS = 16,
  CELL_TBL = 172,
  MIN_CAPACITY = 10,
};

struct cell_rect {
  int32_t south, west, north, east;
};

// Carried through one tdb_get_obstacles call; count is the number of entries of out filled since
// the last flush.
struct obst_query {
  uint32_t cls;
  float alt;
  int16_t bias;
  tdb_obst_out* out;
  uint32_t capacity, count;
  tdb_obst_sink sink;
  uint32_t user;
};

// Restarts at the front of the same buffer, so the sink must use or copy the records before it
// returns. It can be called with a count of 0.
void flush(obst_query& q) {
  if (q.sink) q.sink(q.count, q.user);
  q.count = 0;
}

// Reads the records of one cell, keeping those of the class inside the clipped cell rectangle.
uint32_t read_obst_cell(obst_query& q, uint32_t ofst, uint32_t n, const cell_rect& r) {
  for (uint32_t i = 0; i < n; ++i) {
    const uint64_t at = ofst + static_cast<uint64_t>(TDB_OBST_REC_SIZE) * i;
    uint8_t b[TDB_OBST_REC_SIZE];
    const uint32_t st = at > UINT32_MAX ? static_cast<uint32_t>(TDB_ERR_READ)
                                        : tdb_read_db(TDB_OBSTACLES, b, sizeof b, static_cast<uint32_t>(at));
    if (st != 0) return st;
    const int32_t lat = static_cast<int32_t>(utl_get_le32(b)), lon = static_cast<int32_t>(utl_get_le32(b + 4));
    // The bias comes off before the class test, so tdb_elev_class and the caller see the same
    // corrected height.
    const int16_t top = static_cast<int16_t>(static_cast<int16_t>(utl_get_le16(b + 8)) - q.bias);
    const int16_t hw = static_cast<int16_t>(utl_get_le16(b + 10));
    if (q.cls != TDB_OBST_CLASS_ALL && tdb_elev_class(q.alt, top) != q.cls) continue;
    if (q.count >= q.capacity) flush(q);
    // Half-open on the north and east, so a position on the edge shared by two cells matches only
    // one of them. Longitudes are compared through tdb_lon_diff because the rectangle may cross
    // the wrap of the circle.
    if (!(r.south <= lat && lat < r.north && tdb_lon_diff(lon, r.west) >= 0 && tdb_lon_diff(lon, r.east) < 0)) continue;
    tdb_obst_out& o = q.out[q.count++];
    o.lat = lat;
    o.lon = lon;
    o.top = top;
    // Bits 2 and up hold the height and bit 1 the light: 402 gives agl 100 and lighted 1.
    o.agl = static_cast<int16_t>(hw >> 2);
    o.lighted = (hw >> 1) & 1;
  }
  return 0;
}

// Every error exit of tdb_get_obstacles goes through here, so the shared status shows the failure
// as well as the return code.
uint32_t fail(uint32_t r) {
  tdb_state_mut()->status = TDB_STATUS_NO_OBST;
  return r;
}

}  // namespace

uint32_t tdb_elev_class(float alt, int16_t elev) {
  if (elev <= TDB_ELEV_INVALID) return 10;
  // Truncation goes toward zero: elev 100 against alt 131.5 gives -31.5, cut to -31, so class 6,
  // while alt 132 gives -32 and class 7.
  const double d = std::trunc(static_cast<double>(static_cast<float>(elev) - alt));
  if (!(d >= -305.0)) return 8;   // also for a NaN altitude
  return d >= -31.0 ? 6 : 7;
}

uint32_t tdb_get_obstacles(uint32_t cls, float alt, int32_t sw_lat, int32_t sw_lon, int32_t ne_lat, int32_t ne_lon,
                           tdb_obst_out* out, uint32_t capacity, tdb_obst_sink sink, uint32_t user) {
  if (!out || capacity < MIN_CAPACITY) return fail(TDB_ERR_CAPACITY);
  uint8_t hdr[TDB_OBST_HDR_SIZE];
  uint32_t r = tdb_read_obst_hdr(hdr);
  if (r != 0) return fail(r);
  const int32_t cell_h = static_cast<int32_t>(utl_get_le32(hdr + HDR_CELL_H));
  const int32_t cell_w = static_cast<int32_t>(utl_get_le32(hdr + HDR_CELL_W));
  if (cell_h <= 0 || cell_w <= 0) return fail(TDB_ERR_OBST_HDR);
  obst_query q{cls, alt, static_cast<int16_t>(utl_get_le16(hdr + HDR_BIAS)), out, capacity, 0, sink, user};

  // The walk covers at most one circle of cells and the rows from pole to pole.
  const uint32_t per_row = static_cast<uint32_t>(TDB_LON_CIRCLE / cell_w);
  const int64_t max_rows = 2 * static_cast<int64_t>(TDB_LAT_MAX) / cell_h + 1;
  // Starts on the cell that contains the south-west corner: latitude 250 with cells of 100 starts
  // at 200.
  const int32_t lat0 = tdb_snap(sw_lat < -TDB_LAT_MAX ? -TDB_LAT_MAX : sw_lat, static_cast<uint32_t>(cell_h));
  const int32_t lon0 = tdb_snap(sw_lon, static_cast<uint32_t>(cell_w));
  int64_t clat = lat0;
  for (int64_t row = 0; clat < ne_lat && clat < TDB_LAT_MAX && row < max_rows; ++row, clat += cell_h) {
    int32_t clon = lon0;
    for (uint32_t col = 0; tdb_lon_diff(clon, ne_lon) < 0 && col <= per_row; ++col) {
      cell_rect cr;
      cr.south = static_cast<int32_t>(clat < sw_lat ? sw_lat : clat);
      cr.north = static_cast<int32_t>(clat + cell_h > ne_lat ? ne_lat : clat + cell_h);
      const int32_t next = tdb_lon_add(clon, cell_w);
      cr.west = tdb_lon_diff(sw_lon, clon) > 0 ? sw_lon : clon;
      cr.east = tdb_lon_diff(ne_lon, next) < 0 ? ne_lon : next;
      // Cells are numbered eastward from the western end of the circle, then row by row northward:
      // with 10 cells a row, row 2, column 3 is cell 23.
      const int64_t c = (static_cast<int64_t>(tdb_lon_add(clon, 0)) + TDB_LON_HALF) / cell_w +
                        (clat + TDB_LAT_MAX) / cell_h * static_cast<int64_t>(per_row);
      const uint64_t at = CELL_TBL + static_cast<uint64_t>(TDB_OBST_CELL_SIZE) * static_cast<uint64_t>(c);
      uint8_t cell[TDB_OBST_CELL_SIZE];
      r = c < 0 || at > UINT32_MAX ? static_cast<uint32_t>(TDB_ERR_READ)
                                   : tdb_read_db(TDB_OBSTACLES, cell, sizeof cell, static_cast<uint32_t>(at));
      if (r != 0) return fail(r);
      const uint32_t ofst = utl_get_le32(cell), n = utl_get_le32(cell + 4);
      if (n > TDB_OBST_CELL_MAX) return fail(TDB_ERR_OBST_CELL);
      if (ofst != TDB_NO_DATA_OFST) {
        r = read_obst_cell(q, ofst, n, cr);
        if (r != 0) return fail(r);
      }
      // Runs after each cell, empty ones included. An error in a later cell does not take back
      // batches already delivered.
      flush(q);
      clon = next;
    }
  }
  return 0;
}
