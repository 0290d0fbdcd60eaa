// The feature walk's filters, boxes, iteration words and level choice.
#include "mdb_iter.h"

#include <cstring>

#include "mdb_tile.h"

namespace {

// Distance from a to b eastwards, modulo 2^32.
uint32_t arc(int32_t from, int32_t to) { return static_cast<uint32_t>(to) - static_cast<uint32_t>(from); }

}  // namespace

bool mdb_box_meets(const mdb_box& a, const mdb_box& b) {
  if (a.south > b.north || b.south > a.north) return false;
  // Two arcs overlap when one starts inside the other. With a from 0x70000000 east to 0x90000000
  // and b starting at 0x80000000, the distance 0x10000000 is within a's width 0x20000000, although
  // the signed longitudes change sign in between.
  return arc(a.west, b.west) <= arc(a.west, a.east) || arc(b.west, a.west) <= arc(b.west, b.east);
}

bool mdb_box_inside(const mdb_box& a, const mdb_box& b) {
  if (a.north > b.north || a.south < b.south) return false;
  // Both edges are measured eastwards from b's west edge. Having each of them inside b is not
  // enough: w <= e rules out an arc that leaves b and comes back round the globe.
  const uint32_t span = arc(b.west, b.east), w = arc(b.west, a.west), e = arc(b.west, a.east);
  return w <= span && e <= span && w <= e;
}

bool mdb_pnt_in_box(int32_t lat, int32_t lon, const mdb_box& b) {
  return b.south <= lat && lat <= b.north && arc(b.west, lon) <= arc(b.west, b.east);
}

bool mdb_type_filter_pass(const mdb_type_filter* f, uint16_t type, uint8_t subtype) {
  if (!f || f->cnt == 0 || !f->types) return true;
  int hit = -1;
  for (uint16_t i = 0; i < f->cnt; ++i)
    if (f->types[i] == type) {
      hit = i;
      break;
    }
  // Just the low five bits of the subtype select the mask bit, so subtype 33 tests the same bit as
  // 1.
  const uint32_t bit = 1u << (subtype & 31);
  if (f->mode == 1) {
    if (hit < 0) return false;
    if (!f->masks) return true;
    return f->masks[hit] == 0xFFFFFFFFu || (f->masks[hit] & bit);
  }
  // When listed types are dropped, a type whose mask lacks the subtype's bit is still kept.
  if (hit >= 0 && (!f->masks || (f->masks[hit] & bit))) return false;
  return true;
}

void mdb_iter_init(mdb_tile_ctx* c) {
  mdb_iter_state& it = c->iter;
  memset(&it, 0, sizeof it);
  it.lvl = c->lvl_lowest;
  for (mdb_type_filter& f : it.filt) f.mode = 1;
  // The arc from west 0x80000000 to east 0x7FFFFFFF has length 0xFFFFFFFF, so every longitude lies
  // in the box.
  it.query = mdb_box{0x40000000, 0x7FFFFFFF, static_cast<int32_t>(0xC0000000u), static_cast<int32_t>(0x80000000u)};
  // The box is a single point one unit south of the query box's southern edge, so no part of the
  // query box lies within it.
  it.excl = mdb_box{static_cast<int32_t>(0xBFFFFFFFu), 0x7FFFFFFF, static_cast<int32_t>(0xBFFFFFFFu), 0x7FFFFFFF};
}

void mdb_iter_reset(mdb_tile_ctx* c) {
  memset(c->iter.visited, 0, sizeof c->iter.visited);
  memset(c->iter.word, 0, sizeof c->iter.word);
}

uint8_t mdb_level_for_res(mdb_tile_ctx* c, uint8_t res) {
  uint8_t chosen = c->lvl_lowest;
  // Goes up from the lowest level, leaves out empty and masked levels and stops at the first
  // resolution not above the wanted one. With usable levels of 24, 22 and 20, a wanted 21 gives
  // 20; a wanted 18 gives 20 too, as the last usable level. The highest level is not considered.
  for (uint32_t n = c->lvl_lowest; n < c->lvl_highest && n < MDB_LVL_CNT; ++n) {
    if (c->lvl_cnt[n] == 0 || (c->lvl_mask & (1u << n))) continue;
    chosen = static_cast<uint8_t>(n);
    if (c->lvl_res[n] <= res) break;
  }
  c->iter.lvl = chosen;
  return c->lvl_res[chosen];
}

namespace {

// The next level number from d up that has subdivisions, or none (MDB_LVL_CNT).
uint32_t level_with_subdivs(const mdb_tile_ctx* c, uint32_t d) {
  while (d <= c->lvl_highest && d < MDB_LVL_CNT && c->lvl_cnt[d] == 0) ++d;
  return d <= c->lvl_highest && d < MDB_LVL_CNT ? d : MDB_LVL_CNT;
}

bool in_level(const mdb_tile_ctx* c, uint32_t d, uint32_t s) {
  return s >= c->lvl_first[d] && s < uint32_t{c->lvl_first[d]} + c->lvl_cnt[d];
}

// The sub_ fields of the context describe one loaded subdivision at a time; it is read again just
// when another one is current.
int32_t load(mdb_tile_ctx* c, uint16_t s) { return c->sub_num == s ? 0 : mdb_subdiv_load(c, s); }

}  // namespace

int32_t mdb_subdiv_walk(mdb_tile_ctx* c, uint32_t d, uint16_t* out) {
  d = level_with_subdivs(c, d);
  if (d >= MDB_LVL_CNT) return 3;
  // 0 means that the level has not been started, so mdb_iter_reset must come before a new walk.
  uint16_t s = c->iter.visited[d];
  for (;;) {
    uint32_t cand = 0;
    bool go_up = true;
    if (s != 0) {
      // The last subdivision visited here has to be current before sub_last is read, because a
      // walk of another level may have loaded a different one.
      if (load(c, s) != 0) return 1;
      if (!c->sub_last) {
        cand = s + 1u;
        go_up = false;
      }
    } else if (d == c->lvl_highest) {
      cand = 1;
      go_up = false;
    }
    if (go_up) {
      // The next subdivision above that has children gives the first child.
      for (;;) {
        uint16_t parent = 0;
        // The recursion returns parents that pass the box tests, so the children of a parent
        // outside the query are not visited. It also leaves the parent loaded, which is why
        // sub_child can be read at once. Above the highest level it answers 3, which ends the
        // whole walk.
        const int32_t r = mdb_subdiv_walk(c, d + 1, &parent);
        if (r != 0) return r;
        if (c->sub_child != 0) {
          cand = c->sub_child;
          break;
        }
      }
    }
    // A child or successor number outside the level means a damaged tree; going on could visit
    // subdivisions of other levels.
    if (!in_level(c, d, cand)) return 1;
    if (mdb_subdiv_load(c, static_cast<uint16_t>(cand)) != 0) return 1;
    s = static_cast<uint16_t>(cand);
    // Stored before the box test, so a rejected subdivision counts as visited and the walk moves
    // past it.
    c->iter.visited[d] = s;
    const mdb_box b{c->sub_north, c->sub_east, c->sub_south, c->sub_west};
    if (mdb_box_meets(b, c->iter.query) && !mdb_box_inside(b, c->iter.excl)) {
      *out = s;
      return 0;
    }
  }
}
