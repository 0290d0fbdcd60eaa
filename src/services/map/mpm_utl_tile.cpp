// Tile selection and ranking of a view's map tiles.
#include "mpm_utl_tile.h"

#include "mdb_img.h"
#include "mdb_tile_get.h"
#include "tsk_pvg.h"
#include "tsk_types.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "mpm_utl";
constexpr uint32_t LINE_NO_SMPHR = 3210;
constexpr uint16_t NO_TILE = 0xFFFF;
constexpr int32_t SMPHR_TIMEOUT = 30000;
constexpr uint16_t TYPE_BY_LEVEL = 18;
constexpr uint32_t FLAG_ANY = 6, FLAG_B5 = 5, FLAG_B7 = 7;

bool tile_open(const mdb_tile_ctx& c) {
  return c.tile_id != 0 && c.tre && (c.tre->flags & MDB_IMG_FILE_IN_USE);
}

uint8_t level_of(uint16_t idx, uint8_t bits) {
  uint8_t info[MDB_TILE_INFO_SIZE];
  return mdb_tile_info_copy(idx, info) == 0 ? mpm_utl_level_for_bits(bits, info) : 0;
}

uint16_t type_of(uint16_t idx) {
  uint8_t info[MDB_TILE_INFO_SIZE];
  return mdb_tile_info_copy(idx, info) == 0 ? static_cast<uint16_t>(info[12] | info[13] << 8) : 0;
}

bool flag(uint16_t idx, uint32_t bit) { return mdb_tile_flag_bits(idx, bit, 1) != 0; }

int32_t sign_of(bool x_last) { return x_last ? -1 : 1; }

}  // namespace

// Byte 0 of info is the level count, read as at most 9, and the resolutions follow from byte 1.
// With levels 14, 11 and 8, bits 12 gives 11; bits 6 gives 8 because no level is low enough, so
// the result can exceed bits.
uint8_t mpm_utl_level_for_bits(uint8_t bits, const uint8_t* info) {
  if (!info) return 0;
  const uint8_t n = info[0] > 9 ? 9 : info[0];
  for (uint8_t i = 1; i <= n; ++i)
    if (info[i] <= bits) return info[i];
  return n ? info[n] : 0;
}

void mpm_utl_tile_select(mpm_view* v, uint16_t tile_idx, uint8_t bits) {
  if (!v) return;
  mdb_tile_ctx* c = &v->tile_ctx;
  const bool open = tile_open(*c);
  // A closed context counts as holding no tile, so asking it for 0xFFFF does nothing. Asking for
  // the tile already open just sets its level again, without taking the semaphore.
  if (tile_idx == (open ? c->tile_idx : NO_TILE)) {
    if (open) mdb_level_for_res(c, bits);
    return;
  }
  // Without semaphore 32 the view keeps its tile; the next draw asks again.
  if (TSK_pvg_reserve_smphr(MPM_SMPHR_GEOM, SMPHR_TIMEOUT) != TSK_OK) {
    UTL_rpt_err(SRC, LINE_NO_SMPHR, 0, "tile switch without semaphore 32");
    return;
  }
  // Read before the select and put back after it, so the query box carries over from one open tile
  // to the next. A context that was closed has no box to keep.
  const mdb_box query = c->iter.query;
  // Cleared first, so a failed select leaves -1 here and not the previous tile's number.
  v->map_area_id = static_cast<int16_t>(NO_TILE);
  if (mdb_tile_select(c, tile_idx) == 0) {
    mdb_level_for_res(c, bits);
    if (open) {
      c->iter.query = query;
      c->iter.excl = {static_cast<int32_t>(0xBFFFFFFF), 0x7FFFFFFF, static_cast<int32_t>(0xBFFFFFFF), 0x7FFFFFFF};
    }
    v->map_area_id = static_cast<int16_t>(tile_idx);
  }
  TSK_pvg_release_smphr(MPM_SMPHR_GEOM);
}

bool mpm_utl_tiles_compat(uint8_t bits, uint16_t p, uint16_t q) {
  if (p == NO_TILE || q == NO_TILE || !mdb_tile_usable(p) || !mdb_tile_usable(q)) return false;
  if (flag(p, FLAG_ANY) || flag(q, FLAG_ANY)) return true;
  // The level tested is p's, so the argument order matters: the test fails when even p's coarsest
  // level is finer than bits.
  if (type_of(p) == TYPE_BY_LEVEL || type_of(q) == TYPE_BY_LEVEL) return level_of(p, bits) <= bits;
  if ((flag(p, FLAG_B7) && flag(q, FLAG_B7)) || (flag(p, FLAG_B5) && flag(q, FLAG_B5))) {
    // Levels 11 and 9 differ by 2 and pass; 12 and 9 do not.
    const int32_t d = int32_t{level_of(p, bits)} - int32_t{level_of(q, bits)};
    return d >= -2 && d <= 2;
  }
  return false;
}

// The keys are tried in turn and the first difference decides, so a later key counts only on a
// tie. A record that can't be copied compares as all zeros.
int32_t mpm_utl_tile_cmp(const mpm_view* v, uint16_t x, uint16_t y) {
  uint8_t ix[MDB_TILE_INFO_SIZE] = {}, iy[MDB_TILE_INFO_SIZE] = {};
  mdb_tile_info_copy(x, ix);
  mdb_tile_info_copy(y, iy);
  if (ix[10] != iy[10]) return int32_t{iy[10]} - int32_t{ix[10]};
  const bool bx = mdb_tile_on_base(x), by = mdb_tile_on_base(y);
  if (bx != by) return sign_of(bx);
  // A zero on either side skips this key; otherwise the lower value ranks first.
  if (ix[19] && iy[19] && ix[19] != iy[19]) return int32_t{iy[19]} - int32_t{ix[19]};
  const uint8_t b = v ? v->prj.finest_bits : 0;
  const int32_t lx = mpm_utl_level_for_bits(b, ix), ly = mpm_utl_level_for_bits(b, iy);
  // The coarser level ranks first: x at 8 against y at 11 gives 3.
  if (lx != ly) return ly - lx;
  const int16_t db = v ? v->db_area_id : static_cast<int16_t>(NO_TILE);
  if (db == static_cast<int16_t>(x)) return 1;
  if (db == static_cast<int16_t>(y)) return -1;
  return 0;
}
