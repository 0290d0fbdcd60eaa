// Subdivisions of a map tile's tree: one loaded at a time as the current subdivision, with its
// bounds, its region data and extended pointers, and the cursors of its feature kinds.
#include <cstring>

#include "mdb_tile.h"

namespace {

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
int32_t coord24(const uint8_t* p) { return static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<uint32_t>(p[2]) << 24)); }

constexpr uint32_t SUB_REC = 16, LOW_SUB_REC = 14, OFST_BITS = 0x0FFFFFFF;

// The level of subdivision s: the lowest level whose first number is set and not above s.
int level_of(const mdb_tile_ctx* c, uint16_t s) {
  for (uint32_t n = 0; n < MDB_LVL_CNT; ++n)
    if (c->lvl_first[n] != 0 && c->lvl_first[n] <= s) return static_cast<int>(n);
  return -1;
}

// Half-extent bits (0 means 0x8000) scaled to map units of resolution b.
uint32_t half_extent(uint16_t bits, uint8_t res) {
  const uint32_t v = (bits & 0x7FFF) ? (bits & 0x7FFF) : 0x8000;
  const uint32_t shift = res >= 32 ? 0 : 32 - res;
  return shift >= 32 ? 0 : static_cast<uint32_t>(uint64_t{v} << shift);
}

// The extended region pointers of subdivision s (all 0 without an extended record).
int32_t load_ext_ptrs(mdb_tile_ctx* c, uint16_t s) {
  c->xarea_ofst = c->xarea_size = c->xline_ofst = c->xline_size = c->xpnt_ofst = c->xpnt_size = c->xsub_mask = 0;
  if (c->xsub_first == 0 || s < c->xsub_first) return 0;
  const uint32_t i = s - c->xsub_first;
  if (i >= c->xsub_cnt_m1) return 1;
  const uint32_t rs = c->xsub_rec_size;
  if (rs == 0 || rs > 32) return 1;
  // This record and the next one, whose offsets end this one's.
  uint8_t recs[64] = {};
  if (mdb_read_abs(c->tre, uint64_t{c->xsub_ofst} + uint64_t{i} * rs, recs, 2 * rs) != 0) return 1;
  const uint32_t f = c->xsub_flags;
  uint32_t at = 0;
  uint32_t* ofst[3] = {&c->xarea_ofst, &c->xline_ofst, &c->xpnt_ofst};
  uint32_t* size[3] = {&c->xarea_size, &c->xline_size, &c->xpnt_size};
  for (uint32_t k = 0; k < 3; ++k) {
    if (!(f & (1u << k))) continue;
    if (at + 4 > rs) return 1;
    *ofst[k] = le32(recs + at);
    const uint32_t end = le32(recs + rs + at);
    if (end < *ofst[k]) return 1;
    *size[k] = end - *ofst[k];
    at += 4;
  }
  if (f & (1u << 10)) {
    const uint32_t mn = ((f >> 4) & 3) + 1;
    if (at + mn > rs) return 1;
    for (uint32_t b = 0; b < mn; ++b) c->xsub_mask |= static_cast<uint32_t>(recs[at + b]) << (8 * b);
  }
  return 0;
}

}  // namespace

int32_t mdb_subdiv_load(mdb_tile_ctx* c, uint16_t s) {
  if (!c || !c->tre || s == 0 || s > c->subdiv_cnt) return 1;
  const int n = level_of(c, s);
  if (n < 0) return 1;
  const uint8_t b = c->lvl_res[n];
  const bool lowest = n == c->lvl_lowest;
  uint32_t at = c->subdiv_ofst + (s - 1u) * SUB_REC;
  if (lowest) at -= 2u * (s - c->lvl_first[c->lvl_lowest]);
  uint8_t r[20] = {};
  const uint32_t len = lowest ? LOW_SUB_REC + 4 : SUB_REC + 4;
  if (mdb_read_abs(c->tre, at, r, len) != 0) return 1;

  const uint32_t w0 = le32(r), next = le32(r + (lowest ? LOW_SUB_REC : SUB_REC)) & OFST_BITS;
  const uint32_t ofst = w0 & OFST_BITS;
  // Region data past the section or running backwards is malformed.
  if (next < ofst || next > c->rgn_data_size || next - ofst > 0xFFFF) return 1;
  const uint16_t wbits = le16(r + 10), hbits = le16(r + 12);
  c->sub_lvl = static_cast<uint8_t>(n);
  c->sub_res = b;
  c->sub_data_ofst = ofst;
  c->sub_data_size = static_cast<uint16_t>(next - ofst);
  c->sub_flags = static_cast<uint8_t>((w0 >> 28) | ((hbits & 0x8000) ? MDB_HAS_FIFTH : 0));
  c->sub_lon = coord24(r + 4);
  c->sub_lat = coord24(r + 7);
  const uint32_t w = half_extent(wbits, b), h = half_extent(hbits, b);
  c->sub_east = static_cast<int32_t>(static_cast<uint32_t>(c->sub_lon) + w);
  c->sub_west = static_cast<int32_t>(static_cast<uint32_t>(c->sub_lon) - w);
  if (w == 0x80000000u) c->sub_east = static_cast<int32_t>(static_cast<uint32_t>(c->sub_east) - 1u);
  c->sub_north = static_cast<int32_t>(static_cast<uint32_t>(c->sub_lat) + h);
  c->sub_south = static_cast<int32_t>(static_cast<uint32_t>(c->sub_lat) - h);
  c->sub_child = lowest ? 0 : le16(r + 14);
  c->sub_last = (wbits & 0x8000) ? 1 : 0;
  c->sub_num = 0;
  if (load_ext_ptrs(c, s) != 0) return 1;
  c->sub_num = s;
  return 0;
}

int32_t mdb_subdiv_rgn_ptrs(mdb_tile_ctx* c) {
  if (!c || !c->rgn || c->sub_num == 0) return 1;
  if (c->ptrs_sub == c->sub_num) return 0;
  memset(c->cur, 0, sizeof c->cur);
  const uint32_t size = c->sub_data_size;
  if (c->sub_flags) {
    uint8_t p[8] = {};
    const uint32_t n = size < 8 ? size : 8;
    if (mdb_read_abs(c->rgn, uint64_t{c->rgn_data_ofst} + c->sub_data_ofst, p, n) != 0) return 1;
    int present[MDB_KIND_CNT], k = 0;
    for (uint32_t kind = 0; kind < MDB_KIND_CNT; ++kind)
      if (c->sub_flags & (1u << kind)) present[k++] = static_cast<int>(kind);
    uint32_t start[MDB_KIND_CNT] = {};
    start[0] = 2u * (k - 1);
    for (int i = 1; i < k; ++i) {
      if (2u * i > n) return 1;
      start[i] = le16(p + 2 * (i - 1));
    }
    for (int i = 0; i < k; ++i) {
      const uint32_t end = i + 1 < k ? start[i + 1] : size;
      // A pointer table that runs backwards or past the data is malformed.
      if (start[i] > end || end > size) return 1;
      mdb_kind_cursor& cu = c->cur[present[i]];
      cu.size = end - start[i];
      cu.start = start[i];
      cu.next_obj = 1;
      cu.ofst = start[i];
    }
  }
  const uint32_t xsizes[3] = {c->xarea_size, c->xline_size, c->xpnt_size};
  for (int k = 0; k < 3; ++k) c->xcur[k] = mdb_kind_cursor{xsizes[k], 0, 1, 0};
  c->ptrs_sub = c->sub_num;
  return 0;
}
