// The map database list in memory: volume headers, the two list entries and the look-ups of a
// map tile index.
#include "mdb_tile_rec.h"

#include <cstring>

namespace {

constexpr uint16_t NO_TILE = 0xFFFF;

struct vol_hdr {
  int8_t first;
  int8_t last;
  uint16_t tile_cnt;
  uint32_t flags;
};

vol_hdr g_vol[MDB_LST_VOL_CNT] = {{-1, -1, 0, 0}, {-1, -1, 0, 0}, {-1, -1, 0, 0}, {-1, -1, 0, 0}};
mdb_lst_entry g_entry[MDB_LST_ENTRY_CNT];

uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

uint16_t rec_tile_cnt(const mdb_lst_entry& e) {
  const uint16_t n = get16(e.prod + 2);
  return n > MDB_TILES_PER_REC ? MDB_TILES_PER_REC : n;
}

bool is_tile_idx(uint16_t idx) { return idx != NO_TILE && !(idx & 0x8000); }

uint16_t make_idx(uint32_t vol, uint32_t n) { return static_cast<uint16_t>(vol << 13 | n); }

bool admitted(uint32_t vol, uint32_t flags) { return vol == 0 ? (flags & 1) != 0 : (flags & 2) != 0; }

}  // namespace

void mdb_lst_clear(void) {
  for (vol_hdr& v : g_vol) v = {-1, -1, 0, 0};
  memset(g_entry, 0, sizeof g_entry);
}

mdb_lst_entry* mdb_lst_link(uint32_t vol, const uint8_t prod[MDB_PROD_REC_SIZE]) {
  if (vol >= MDB_LST_VOL_CNT || !prod) return nullptr;
  for (uint32_t i = 0; i < MDB_LST_ENTRY_CNT; ++i) {
    mdb_lst_entry& e = g_entry[i];
    if (e.used) continue;
    memset(&e, 0, sizeof e);
    memcpy(e.prod, prod, MDB_PROD_REC_SIZE);
    e.used = true;
    e.next = -1;
    vol_hdr& v = g_vol[vol];
    if (v.last >= 0) g_entry[v.last].next = static_cast<int8_t>(i);
    else v.first = static_cast<int8_t>(i);
    v.last = static_cast<int8_t>(i);
    v.tile_cnt = static_cast<uint16_t>(v.tile_cnt + rec_tile_cnt(e));
    return &e;
  }
  return nullptr;
}

void mdb_lst_unlink_last(uint32_t vol) {
  if (vol >= MDB_LST_VOL_CNT) return;
  vol_hdr& v = g_vol[vol];
  if (v.last < 0) return;
  mdb_lst_entry& gone = g_entry[v.last];
  v.tile_cnt = static_cast<uint16_t>(v.tile_cnt - rec_tile_cnt(gone));
  int8_t prev = -1;
  for (int8_t i = v.first; i >= 0 && i != v.last; i = g_entry[i].next) prev = i;
  if (prev >= 0) g_entry[prev].next = -1;
  else v.first = -1;
  v.last = prev;
  memset(&gone, 0, sizeof gone);
}

uint32_t mdb_lst_entry_cnt(void) {
  uint32_t n = 0;
  for (const mdb_lst_entry& e : g_entry) n += e.used ? 1 : 0;
  return n;
}

const mdb_lst_entry* mdb_lst_first(uint32_t vol) {
  return vol < MDB_LST_VOL_CNT && g_vol[vol].first >= 0 ? &g_entry[g_vol[vol].first] : nullptr;
}

const mdb_lst_entry* mdb_lst_next(const mdb_lst_entry* e) { return e && e->next >= 0 ? &g_entry[e->next] : nullptr; }

uint16_t mdb_lst_tile_cnt(uint32_t vol) { return vol < MDB_LST_VOL_CNT ? g_vol[vol].tile_cnt : 0; }

uint32_t mdb_lst_vol_flags(uint32_t vol) { return vol < MDB_LST_VOL_CNT ? g_vol[vol].flags : 0; }

void mdb_lst_set_vol_flags(void) {
  for (uint32_t v = 0; v < MDB_LST_VOL_CNT; ++v) {
    uint32_t f = 0;
    for (const mdb_lst_entry* e = mdb_lst_first(v); e; e = mdb_lst_next(e))
      for (uint32_t m = 0; m < rec_tile_cnt(*e); ++m)
        f |= get32(e->prod + MDB_PROD_TILES_AT + m * MDB_TILE_REC_SIZE + MDB_TILE_INFO_AT + 24);
    g_vol[v].flags = f;
  }
}

mdb_lst_entry* mdb_lst_entry_of(uint16_t tile_idx, uint32_t* m) {
  if (!is_tile_idx(tile_idx)) return nullptr;
  const uint32_t vol = tile_idx >> 13;
  uint32_t n = tile_idx & 0x1FFF;
  if (n >= g_vol[vol].tile_cnt) return nullptr;
  for (int8_t i = g_vol[vol].first; i >= 0; i = g_entry[i].next) {
    const uint16_t cnt = rec_tile_cnt(g_entry[i]);
    if (n < cnt) {
      if (m) *m = n;
      return &g_entry[i];
    }
    n -= cnt;
  }
  return nullptr;
}

const uint8_t* mdb_tile_rec(uint16_t tile_idx) {
  uint32_t m = 0;
  const mdb_lst_entry* e = mdb_lst_entry_of(tile_idx, &m);
  return e ? e->prod + MDB_PROD_TILES_AT + m * MDB_TILE_REC_SIZE : nullptr;
}

uint16_t mdb_tile_next(uint16_t tile_idx, uint32_t flags) {
  uint32_t vol = 0, n = 0;
  if (tile_idx != NO_TILE) {
    if (tile_idx & 0x8000) return NO_TILE;
    vol = tile_idx >> 13;
    n = (tile_idx & 0x1FFFu) + 1;
  }
  for (; vol < MDB_LST_VOL_CNT; ++vol, n = 0)
    if (admitted(vol, flags) && n < g_vol[vol].tile_cnt) return make_idx(vol, n);
  return NO_TILE;
}

uint16_t mdb_tile_prev(uint16_t tile_idx, uint32_t flags) {
  int32_t vol, n;
  if (tile_idx == NO_TILE) {
    vol = (flags & 2) ? 3 : 0;
    n = g_vol[vol].tile_cnt - 1;
  } else {
    if (tile_idx & 0x8000) return NO_TILE;
    vol = tile_idx >> 13;
    n = static_cast<int32_t>(tile_idx & 0x1FFFu) - 1;
  }
  for (; vol >= 0; --vol, n = vol >= 0 ? g_vol[vol].tile_cnt - 1 : -1)
    if (admitted(static_cast<uint32_t>(vol), flags) && n >= 0 && n < g_vol[vol].tile_cnt)
      return make_idx(static_cast<uint32_t>(vol), static_cast<uint32_t>(n));
  return NO_TILE;
}

bool mdb_tile_listed(uint16_t tile_idx) {
  uint32_t m = 0;
  const mdb_lst_entry* e = mdb_lst_entry_of(tile_idx, &m);
  if (!e || !e->has_chk) return false;
  const uint32_t listed = get32(e->chk + 12 + 4 * m);
  const uint32_t id = get32(e->prod + MDB_PROD_TILES_AT + m * MDB_TILE_REC_SIZE + MDB_TILE_INFO_AT + 20);
  return (listed & 0x80000000u) && (listed & 0x7FFFFFFFu) == (id & 0x7FFFFFFFu);
}

bool mdb_tile_on_base(uint16_t tile_idx) { return tile_idx != NO_TILE && (tile_idx >> 13) == 0; }
bool mdb_tile_on_rgn25(uint16_t tile_idx) { return tile_idx != NO_TILE && (tile_idx >> 13) == 1; }
bool mdb_tile_off_base(uint16_t tile_idx) { return is_tile_idx(tile_idx) && (tile_idx >> 13) != 0; }
bool mdb_tile_in_range(uint16_t tile_idx) {
  return is_tile_idx(tile_idx) && (tile_idx & 0x1FFFu) < g_vol[tile_idx >> 13].tile_cnt;
}
