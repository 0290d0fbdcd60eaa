// The terrain databases' state on the task side: the region reader of the three databases, the
// header reads that give the elevation biases and the status word, and the reset of the lookup
// caches.
#include "tdb_state.h"

#include <cstring>

#include "hwm_usr.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  RGN_TERRAIN = 10,
  RGN_OBSTACLES = 21,
  RGN_APT_TERRAIN = 23,
  OBST_CELL_H = 8,
  OBST_CELL_W = 12,
  OBST_BIAS = 16,
  BIAS_SIZE = 2,
  // The obstacle grid: 90 and 180 degrees in the databases' angle units, and the cell table
  // (10 bytes a cell, row by row from the south pole) that follows the header.
  LAT_90 = 536868000,
  LON_180 = 1073736000,
  OBST_CELL_TBL = 172,
  OBST_CELL_REC = 10,
};

// The empty quadrant rectangle: south above north, west above east.
constexpr int32_t QUAD_EMPTY_SOUTH = 536868000, QUAD_EMPTY_WEST = 1073736000;

tdb_state_rec g;

bool region_of(uint32_t type, uint32_t* rgn) {
  static const uint32_t RGNS[] = {RGN_TERRAIN, RGN_OBSTACLES, RGN_APT_TERRAIN};
  if (type > TDB_APT_TERRAIN) return false;
  *rgn = RGNS[type];
  return true;
}

int16_t read_bias(uint32_t type, bool* ok) {
  uint8_t b[BIAS_SIZE];
  if (tdb_read_db(type, b, sizeof b, TDB_HDR_OFST) != 0) {
    *ok = false;
    return 0;
  }
  return static_cast<int16_t>(utl_get_le16(b));
}

// Cells as the writer makes them: a whole fraction of 90 degrees of latitude and of 180 of
// longitude, few enough that the whole grid's cell table lies within the database's 32-bit
// offsets. Anything else (a cell of a few units would have a query walk millions of rows) is a
// damaged header.
bool obst_cells_ok(uint32_t cell_h, uint32_t cell_w) {
  if (cell_h == 0 || cell_w == 0 || LAT_90 % cell_h != 0 || LON_180 % cell_w != 0) return false;
  const uint64_t cells = static_cast<uint64_t>(2 * LAT_90 / cell_h) * (2 * LON_180 / cell_w);
  return OBST_CELL_TBL + cells * OBST_CELL_REC <= UINT32_MAX;
}

}  // namespace

extern "C" uint32_t tdb_read_db(uint32_t type, void* buf, uint32_t len, uint32_t ofst) {
  uint32_t rgn = 0;
  if (!buf) return TDB_READ_FAILED;
  if (!region_of(type, &rgn) || hwm_usr_read_rgn(rgn, ofst, len, buf) != 0) {
    memset(buf, 0, len);
    return TDB_READ_FAILED;
  }
  return 0;
}

extern "C" uint32_t tdb_read_adv(uint32_t type, void* buf, uint32_t len, uint32_t* ofst) {
  if (!ofst) return TDB_READ_FAILED;
  const uint32_t r = tdb_read_db(type, buf, len, *ofst);
  if (r == 0) *ofst += len;
  return r;
}

extern "C" uint32_t tdb_read_obst_hdr(uint8_t* out20) {
  const uint32_t r = tdb_read_db(TDB_OBSTACLES, out20, TDB_OBST_HDR_SIZE, TDB_HDR_OFST);
  if (r != 0) return r;
  if (!obst_cells_ok(utl_get_le32(out20 + OBST_CELL_H), utl_get_le32(out20 + OBST_CELL_W))) return TDB_OBST_HDR_BAD;
  return 0;
}

extern "C" void tdb_read_hdrs(void) {
  g.status = 0;
  g.apt_bias = g.terr_bias = 0;
  memset(g.band_cache, 0, sizeof g.band_cache);
  bool ok = true;
  g.apt_bias = read_bias(TDB_APT_TERRAIN, &ok);
  g.terr_bias = read_bias(TDB_TERRAIN, &ok);
  uint8_t hdr[TDB_OBST_HDR_SIZE];
  if (tdb_read_obst_hdr(hdr) != 0) {
    g.status = TDB_STATUS_NO_OBST;
    ok = false;
  } else {
    g.obst_bias = static_cast<int16_t>(utl_get_le16(hdr + OBST_BIAS));
  }
  g.read_ok = ok ? 1 : 0;
}

extern "C" void tdb_clear_cache(void) {
  memset(g.band_cache, 0, sizeof g.band_cache);
  memset(g.last_point, 0, sizeof g.last_point);
  memset(g.last_blk, 0, sizeof g.last_blk);
  g.quad_south = QUAD_EMPTY_SOUTH;
  g.quad_west = QUAD_EMPTY_WEST;
  g.quad_north = -QUAD_EMPTY_SOUTH;
  g.quad_east = -QUAD_EMPTY_WEST;
  memset(g.apt_key, 0, sizeof g.apt_key);
}

extern "C" void tdb_init(void) {
  g.status = 1;
  g.read_ok = 1;
  g.apt_bias = g.terr_bias = 0;
  tdb_read_hdrs();
  tdb_clear_cache();
}

extern "C" const tdb_state_rec* tdb_state(void) { return &g; }

extern "C" tdb_state_rec* tdb_state_mut(void) { return &g; }
