// The table of tile records that the tile reader takes its subfile hints from.
#include "mdb_tile_rec.h"

#include <cstring>

namespace {

struct slot {
  bool used;
  uint16_t idx;
  uint8_t rec[MDB_TILE_REC_SIZE];
};
slot g_recs[MDB_TILE_REC_CNT];

}  // namespace

const uint8_t* mdb_tile_rec(uint16_t tile_idx) {
  if (tile_idx & 0x8000) return nullptr;
  for (const slot& s : g_recs)
    if (s.used && s.idx == tile_idx) return s.rec;
  return nullptr;
}

bool mdb_tile_rec_put(uint16_t tile_idx, const uint8_t rec[MDB_TILE_REC_SIZE]) {
  if (tile_idx & 0x8000) return false;
  slot* free_slot = nullptr;
  for (slot& s : g_recs) {
    if (s.used && s.idx == tile_idx) {
      free_slot = &s;
      break;
    }
    if (!s.used && !free_slot) free_slot = &s;
  }
  if (!free_slot) return false;
  free_slot->used = true;
  free_slot->idx = tile_idx;
  memcpy(free_slot->rec, rec, MDB_TILE_REC_SIZE);
  return true;
}

void mdb_tile_rec_clear(void) { memset(g_recs, 0, sizeof g_recs); }
