// The road network of a map tile (see mdb_net.h). A road definition is read through a small
// window of the NET subfile: its label entries of 3 (or 6) bytes, the flag byte, the 3-byte length,
// the level counts of 1 or 2 bytes and the 3-byte segment references.
#include "mdb_net.h"

#include <cstring>

#include "mdb_tile_rec.h"

namespace {

constexpr uint32_t NET_HDR_READ = 59;
constexpr uint32_t LBL_BITS = 0x3FFFFF, LBL_SECOND = 1u << 22, LBL_LAST = 1u << 23;
constexpr uint32_t DEF_READ = 64;   // bytes of a definition read at once
constexpr uint32_t ENTRY_MAX = 16;  // label entries walked at most

uint32_t le(const uint8_t* p, uint32_t n) {
  uint32_t v = 0;
  for (uint32_t i = 0; i < n; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}

void net_empty(mdb_tile_ctx* c) {
  if (c->net) mdb_img_close(&c->net);
  if (c->net2) mdb_img_close(&c->net2);
  c->road_ofst = c->road_size = c->seg_ofst = c->seg_size = 0;
  c->road_cls_limit = c->road_shift = c->seg_shift = 0;
  c->sroad_rec_size = 0;
  c->sroad_ofst = c->sroad_cnt = c->net_val_37 = 0;
}

void rank_levels(mdb_tile_ctx* c) {
  uint8_t rank = 0;
  for (uint32_t n = 0; n < MDB_LVL_CNT; ++n) c->lvl_rank[n] = c->lvl_cnt[n] ? rank++ : 0xFF;
}

struct road_def {
  uint32_t lbl[MDB_ROAD_LBL_MAX];
  uint32_t second[MDB_ROAD_LBL_MAX];
  uint32_t lbl_cnt;
  uint32_t after_labels;   // offset of the flag byte from the definition's start
  uint8_t flags;
};

// Reads the start of road r's definition: its labels and flag byte.
int32_t read_def(mdb_tile_ctx* c, uint32_t road, road_def* d, uint8_t* buf, uint32_t* got, uint64_t* at) {
  if (!c->net || c->road_size == 0) return 3;
  const uint64_t rel = uint64_t{road & LBL_BITS} << c->road_shift;
  if (rel >= c->road_size) return 3;
  *at = uint64_t{c->road_ofst} + rel;
  const uint64_t end = uint64_t{c->road_ofst} + c->road_size;
  const uint32_t n = static_cast<uint32_t>(end - *at < DEF_READ ? end - *at : DEF_READ);
  if (mdb_read_abs(c->net, *at, buf, n) != 0) return 1;
  *got = n;
  memset(d, 0, sizeof *d);
  for (uint32_t i = 0; i < MDB_ROAD_LBL_MAX; ++i) d->lbl[i] = d->second[i] = MDB_NET_NONE;
  uint32_t p = 0;
  for (uint32_t e = 0; e < ENTRY_MAX; ++e) {
    if (p + 3 > n) return 1;
    const uint32_t w = le(buf + p, 3);
    p += 3;
    uint32_t second = MDB_NET_NONE;
    if (w & LBL_SECOND) {
      if (p + 3 > n) return 1;
      second = le(buf + p, 3) & LBL_BITS;
      p += 3;
    }
    if (d->lbl_cnt < MDB_ROAD_LBL_MAX) {
      d->lbl[d->lbl_cnt] = w & LBL_BITS;
      d->second[d->lbl_cnt] = second;
      ++d->lbl_cnt;
    }
    if (w & LBL_LAST) {
      if (p + 1 > n) return 1;
      d->after_labels = p;
      d->flags = buf[p];
      return 0;
    }
  }
  return 1;
}

}  // namespace

int32_t mdb_net_read_hdr(mdb_tile_ctx* c) {
  if (!c) return 0;
  net_empty(c);
  rank_levels(c);
  char path[16];
  const size_t len = strnlen(c->name, 10);
  memcpy(path, c->name, len);
  memcpy(path + len, ".NET", 5);
  if (mdb_subfile_open(c->tile_idx, &c->net, path) != 0) return 0;
  if (mdb_subfile_open(c->tile_idx, &c->net2, path) != 0) {
    net_empty(c);
    return 0;
  }
  uint8_t h[NET_HDR_READ] = {};
  const uint32_t n = c->net->size < NET_HDR_READ ? c->net->size : NET_HDR_READ;
  if (n < 0x0E || mdb_read_at(c->net, 0, h, n) != 0 || memcmp(h + 2, "TAVRIK NET", 10) != 0 ||
      le(h + 0x0C, 2) != 0x0001) {
    net_empty(c);
    return 0;
  }
  const uint32_t L = le(h, 2);
  if (L >= 30) {
    c->road_ofst = le(h + 0x15, 4);
    c->road_size = le(h + 0x19, 4);
    c->road_shift = h[0x1D] & 31;
  }
  if (L >= 39) {
    c->seg_ofst = le(h + 0x1E, 4);
    c->seg_size = le(h + 0x22, 4);
    c->seg_shift = h[0x26] & 31;
  }
  if (L >= 55) {
    c->sroad_ofst = le(h + 0x27, 4);
    c->sroad_rec_size = static_cast<uint16_t>(le(h + 0x2F, 2));
    c->sroad_cnt = c->sroad_rec_size ? le(h + 0x2B, 4) / c->sroad_rec_size : 0;
    if (h[0x35] == 1) c->road_cls_limit = static_cast<uint8_t>(h[0x36] + 5);
  }
  if (L > 55) c->net_val_37 = le(h + 0x37, 4);
  // Sections past the subfile leave the network empty.
  if (uint64_t{c->road_ofst} + c->road_size > c->net->size || uint64_t{c->seg_ofst} + c->seg_size > c->net->size)
    net_empty(c);
  return 0;
}

int32_t mdb_road_labels(mdb_tile_ctx* c, uint32_t road, uint32_t wanted, uint16_t n, uint32_t* out) {
  if (!c || !out) return 1;
  const uint32_t outs = (wanted == MDB_NET_NONE && n >= MDB_ROAD_LBL_MAX) ? MDB_ROAD_LBL_MAX : 1;
  for (uint32_t i = 0; i < outs; ++i) out[i] = MDB_NET_NONE;
  road_def d;
  uint8_t buf[DEF_READ];
  uint32_t got = 0;
  uint64_t at = 0;
  const int32_t r = read_def(c, road, &d, buf, &got, &at);
  if (r != 0) return r;
  if (wanted != MDB_NET_NONE) {
    for (uint32_t i = 0; i < d.lbl_cnt; ++i)
      if (d.second[i] == (wanted & LBL_BITS)) {
        out[0] = d.lbl[i];
        return 0;
      }
    return 3;
  }
  if (n >= MDB_ROAD_LBL_MAX) {
    for (uint32_t i = 0; i < d.lbl_cnt; ++i) out[i] = d.lbl[i];
    return 0;
  }
  if (n >= d.lbl_cnt) return 3;
  out[0] = d.lbl[n];
  return 0;
}

int32_t mdb_road_first_segment(mdb_tile_ctx* c, uint32_t road, uint32_t* key) {
  if (!c || !key) return 1;
  road_def d;
  uint8_t buf[DEF_READ];
  uint32_t got = 0;
  uint64_t at = 0;
  const int32_t r = read_def(c, road, &d, buf, &got, &at);
  if (r != 0) return r;
  // Flag byte, 3-byte length, then the level counts up to the last one.
  uint32_t p = d.after_labels + 1 + 3;
  const bool wide = d.flags & 1;
  uint32_t total = 0;
  for (uint32_t lvl = 0; lvl < MDB_LVL_CNT + 1; ++lvl) {
    if (p + (wide ? 2 : 1) > got) return 1;
    const uint32_t v = wide ? le(buf + p, 2) : buf[p];
    p += wide ? 2 : 1;
    total += wide ? (v & 0x7FFF) : (v & 0x7F);
    if (v & (wide ? 0x8000u : 0x80u)) break;
    if (lvl == MDB_LVL_CNT) return 1;
  }
  if (total == 0) return 3;
  uint8_t s[3];
  if (p + 3 <= got) {
    memcpy(s, buf + p, 3);
  } else if (uint64_t{at} + p + 3 > uint64_t{c->road_ofst} + c->road_size || mdb_read_abs(c->net, at + p, s, 3) != 0) {
    return 1;
  }
  *key = (le(s + 1, 2) << 16) + s[0];
  return 0;
}

int32_t mdb_segment_road(mdb_tile_ctx* c, uint32_t seg, uint32_t* road) {
  if (!c || !road) return 1;
  if (!c->net || c->seg_size == 0) return 3;
  const uint64_t rel = uint64_t{seg} << c->seg_shift;
  if (rel + 5 > c->seg_size) return 3;
  uint8_t b[5];
  if (mdb_read_abs(c->net, uint64_t{c->seg_ofst} + rel, b, 5) != 0) return 1;
  *road = le(b + 2, 3) & LBL_BITS;
  return 0;
}
