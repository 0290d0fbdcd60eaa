// Building a view's map-area list from the map database list.
#include "mpm_view_area.h"

#include "mdb_iter.h"
#include "mdb_tile_get.h"
#include "mpm_utl_tile.h"

namespace {

constexpr uint16_t NO_TILE = 0xFFFF;
constexpr uint8_t NO_LEVEL = 255;
constexpr uint16_t SEARCH_USABLE = 2;
constexpr uint32_t FLAG_DRAW_TOGETHER = 7;

uint32_t get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

mdb_box bounds_of(const uint8_t* info) {
  return {static_cast<int32_t>(get32(info + 28)), static_cast<int32_t>(get32(info + 32)),
          static_cast<int32_t>(get32(info + 36)), static_cast<int32_t>(get32(info + 40))};
}

// Needs area_cnt below MPM_AREAS_MAX, which the loop in mpm_view_area_list checks before each
// call. A tile that ties with listed ones goes behind them.
void insert_ranked(mpm_view* v, uint16_t t) {
  uint32_t at = 0;
  while (at < v->area_cnt && mpm_utl_tile_cmp(v, t, v->areas[at].tile) <= 0) ++at;
  for (uint32_t i = v->area_cnt; i > at; --i) v->areas[i] = v->areas[i - 1];
  v->areas[at] = {0, 0, t};
  ++v->area_cnt;
}

// Tiles of one draw level share both grouping keys and may both be drawn together.
bool same_level(uint16_t a, uint16_t b) {
  uint8_t ia[MDB_TILE_INFO_SIZE] = {}, ib[MDB_TILE_INFO_SIZE] = {};
  mdb_tile_info_copy(a, ia);
  mdb_tile_info_copy(b, ib);
  return ia[10] == ib[10] && ia[12] == ib[12] && ia[13] == ib[13] && mdb_tile_flag_bits(a, FLAG_DRAW_TOGETHER, 1) &&
         mdb_tile_flag_bits(b, FLAG_DRAW_TOGETHER, 1);
}

}  // namespace

uint8_t mpm_view_area_list(mpm_view* v, int32_t lat, int32_t lon) {
  if (!v) return MPM_AREAS_NO_TILE;
  v->area_cnt = 0;
  for (mpm_area_ent& e : v->areas) e = {NO_LEVEL, 0, NO_TILE};
  uint8_t finest = 0;
  const uint8_t bits = v->prj.finest_bits;
  const uint16_t db = mdb_tile_best(lat, lon, bits, SEARCH_USABLE, &finest);
  // Stored before the walk below, because mpm_utl_tile_cmp reads db_area_id to settle ties in
  // favour of this tile. When no tile is found, both ids become -1.
  v->db_area_id = static_cast<int16_t>(db);
  v->map_area_id = static_cast<int16_t>(db);
  if (db == NO_TILE) return MPM_AREAS_NO_TILE;

  const mdb_box view{v->prj.north, v->prj.east, v->prj.south, v->prj.west};
  for (uint16_t t = mdb_tile_next(NO_TILE, 3); t != NO_TILE && v->area_cnt < MPM_AREAS_MAX; t = mdb_tile_next(t, 3)) {
    uint8_t info[MDB_TILE_INFO_SIZE];
    if (mdb_tile_info_copy(t, info) != 0) continue;
    // The tile at the position skips both tests. Another tile must meet the view's box and is
    // passed first to mpm_utl_tiles_compat, which may judge by the level of its first tile alone.
    if (t != db && (!mdb_box_meets(bounds_of(info), view) || !mpm_utl_tiles_compat(bits, t, db))) continue;
    insert_ranked(v, t);
  }
  v->areas[0].level = 0;
  // Each tile is compared with its neighbour in rank order, so a level is a run of adjacent
  // entries: if only the first two of four match, the levels are 0, 0, 1, 2.
  for (uint32_t i = 1; i < v->area_cnt; ++i)
    v->areas[i].level = static_cast<uint8_t>(v->areas[i - 1].level + (same_level(v->areas[i - 1].tile, v->areas[i].tile) ? 0 : 1));
  // With a finest of 11, detail bits of 12 still give 0 and 13 gives 1.
  return v->prj.detail_bits > finest + 1 ? MPM_AREAS_MORE_DETAIL : MPM_AREAS_DETAIL_OK;
}
