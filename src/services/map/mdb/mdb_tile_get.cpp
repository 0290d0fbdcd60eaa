// Tile getters over the map database list and the choice of the best tile for a position.
#include "mdb_tile_get.h"

#include <cstring>

#include "mdb_iter.h"
#include "reg_pvg.h"

namespace {

constexpr uint16_t NO_TILE = 0xFFFF;
constexpr uint32_t TAG_BASE_ON = 2002, TAG_OTHER_ON = 2005;
constexpr uint32_t FLAG_ROADS = 0x2, FLAG_SECOND_PASS = 0x40, FLAG_NODES = 0x4000;

uint32_t get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

const uint8_t* info_of(uint16_t idx) {
  const uint8_t* r = mdb_tile_rec(idx);
  return r ? r + MDB_TILE_INFO_AT : nullptr;
}

bool maps_enabled(uint16_t idx) {
  uint8_t on = 1;
  if (REG_read(mdb_tile_on_base(idx) ? TAG_BASE_ON : TAG_OTHER_ON, &on, 1) != 0) on = 1;
  return on != 0;
}

// One candidate of the best-tile choice.
struct cand {
  uint16_t idx;
  uint8_t fine, coarse, kind;
  uint16_t type;
  bool base;
};

cand cand_of(uint16_t idx, const uint8_t* info) {
  const uint8_t n = info[0] > 9 ? 9 : info[0];
  return {idx, n ? info[1] : uint8_t{0}, n ? info[n] : uint8_t{0}, info[10],
          static_cast<uint16_t>(info[12] | info[13] << 8), mdb_tile_on_base(idx)};
}

bool covers(const cand& c, uint8_t f) { return c.coarse <= f && f <= c.fine; }

// Whether candidate x replaces the best y.
bool beats(const cand& x, const cand& y, uint8_t f) {
  const bool cx = covers(x, f), cy = covers(y, f);
  if (cx && cy) {
    if (x.kind != y.kind) return x.kind > y.kind;
    if (x.fine != y.fine) return x.fine > y.fine;
    return x.type == 17 && y.type == 12;
  }
  if (cx != cy) return cx;
  if (f > x.fine && f > y.fine) {
    if (x.fine != y.fine) return x.fine > y.fine;
    if (x.kind != y.kind) return x.kind > y.kind;
    return !x.base && y.base;
  }
  if (x.coarse != y.coarse) return x.coarse < y.coarse;
  if (x.kind != y.kind) return x.kind > y.kind;
  return x.base && !y.base;
}

bool contains(const uint8_t* info, int32_t lat, int32_t lon, uint16_t mode) {
  const uint32_t flags = get32(info + 24);
  if (mode == 0 && !(flags & FLAG_NODES)) return false;
  if (mode == 1 && !(flags & FLAG_ROADS)) return false;
  const mdb_box b{static_cast<int32_t>(get32(info + 28)), static_cast<int32_t>(get32(info + 32)),
                  static_cast<int32_t>(get32(info + 36)), static_cast<int32_t>(get32(info + 40))};
  return mdb_pnt_in_box(lat, lon, b);
}

}  // namespace

bool mdb_tile_usable(uint16_t idx) { return idx != NO_TILE && mdb_tile_listed(idx) && maps_enabled(idx); }

uint16_t mdb_tile_index_of_id(uint32_t id) {
  if (id == 0) return NO_TILE;
  for (uint16_t i = mdb_tile_next(NO_TILE, 3); i != NO_TILE; i = mdb_tile_next(i, 3))
    if (get32(info_of(i) + 20) == id) return i;
  return NO_TILE;
}

uint32_t mdb_tile_id(uint16_t idx) {
  const uint8_t* info = info_of(idx);
  return info ? get32(info + 20) : 0;
}

uint32_t mdb_tile_flag_bits(uint16_t idx, uint32_t first, uint32_t count) {
  const uint8_t* info = info_of(idx);
  if (!info || first >= 32 || count == 0) return 0;
  const uint32_t w = get32(info + 24) >> first;
  return count >= 32 ? w : w & ((1u << count) - 1);
}

int32_t mdb_tile_info_copy(uint16_t idx, uint8_t out[MDB_TILE_INFO_SIZE]) {
  const uint8_t* info = info_of(idx);
  if (!info || !out) return 1;
  memcpy(out, info, MDB_TILE_INFO_SIZE);
  return 0;
}

int32_t mdb_tile_res_range(uint16_t idx, uint8_t* coarsest, uint8_t* finest) {
  const uint8_t* info = info_of(idx);
  if (!info) return 1;
  const cand c = cand_of(idx, info);
  if (coarsest) *coarsest = c.coarse;
  if (finest) *finest = c.fine;
  return 0;
}

uint16_t mdb_tile_type_class(uint16_t type) {
  switch (type) {
    case 1: case 2: case 3: case 4: case 5: case 15: return 0;
    case 6: return 1;
    case 7: return 2;
    case 8: return 3;
    case 9: case 10: return 4;
    case 11: case 13: return 5;
    case 12: case 14: return 6;
    case 17: return 7;
    case 16: return 8;
    default: return 9;
  }
}

uint16_t mdb_tile_best(int32_t lat, int32_t lon, uint8_t want, uint16_t mode, uint8_t* finest) {
  bool have = false;
  cand best{};
  uint8_t top = 0;
  for (int pass = 0; pass < 2 && !have; ++pass) {
    for (uint16_t i = mdb_tile_next(NO_TILE, 3); i != NO_TILE; i = mdb_tile_next(i, 3)) {
      if (mode != 0 && !mdb_tile_usable(i)) continue;
      const uint8_t* info = info_of(i);
      if (!info || !contains(info, lat, lon, mode)) continue;
      if (pass == 0 && (get32(info + 24) & FLAG_SECOND_PASS)) continue;
      const cand c = cand_of(i, info);
      if (c.fine > top) top = c.fine;
      if (!have || beats(c, best, want)) best = c;
      have = true;
    }
  }
  if (finest) *finest = top;
  if (!have) return NO_TILE;
  const bool rejected = best.coarse > want + 4 && !best.base && best.type != 6 && best.type != 7 && best.type != 16;
  return rejected ? NO_TILE : best.idx;
}
