// The road network of a map tile (see mdb_net.h). A road definition is read through a small
// window of the NET subfile: its label entries of 3 (or 6) bytes, the flag byte, the 3-byte length,
// the level counts of 1 or 2 bytes and the 3-byte segment references.
#include "mdb_net.h"

#include <cstring>

#include "mdb_area.h"
#include "mdb_tile_rec.h"
#include "utl_bin_ang.h"

namespace {

// Decodes the road definitions and the segment index of a tile's network. Reading the header comes
// first: it opens the handles, stores section offsets and shifts in the tile context, and ranks
// the levels in use. Label lookup, first segment and road info then share one parser for the start
// of a definition. Road info also sums the level counts into a state record, and the segment walk
// hands out keys from that record, moving its position.
constexpr uint32_t NET_HDR_READ = 59;
// A label entry holds a 22-bit reference; bit 22 says a second 3-byte reference follows, bit 23
// marks the last entry.
constexpr uint32_t LBL_BITS = 0x3FFFFF, LBL_SECOND = 1u << 22, LBL_LAST = 1u << 23;
// Labels, flag byte, length and level counts must all lie in this window, otherwise the parsers
// return 1; segment references may lie beyond it and are then read from the subfile.
constexpr uint32_t DEF_READ = 64;   // bytes of a definition read at once
constexpr uint32_t ENTRY_MAX = 16;  // label entries walked at most

uint32_t le(const uint8_t* p, uint32_t n) {
  uint32_t v = 0;
  for (uint32_t i = 0; i < n; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}

// Zero section sizes make the lookups answer 3, so an absent network needs no separate flag. The
// level ranks are not touched.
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
  // Levels without subdivisions get no rank, since road definitions store no count for them: level
  // counts 4, 0, 7 give ranks 0, 0xFF, 1.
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
  // Widened to 64 bits before shifting, so a 22-bit reference with a shift of up to 31 keeps its
  // high bits and fails the range check instead of wrapping.
  const uint64_t rel = uint64_t{road & LBL_BITS} << c->road_shift;
  if (rel >= c->road_size) return 3;
  *at = uint64_t{c->road_ofst} + rel;
  const uint64_t end = uint64_t{c->road_ofst} + c->road_size;
  // Clipped at the end of the road section, so the last definitions get a shorter window and the
  // parse cannot run into the next section.
  const uint32_t n = static_cast<uint32_t>(end - *at < DEF_READ ? end - *at : DEF_READ);
  if (mdb_read_abs(c->net, *at, buf, n) != 0) return 1;
  *got = n;
  memset(d, 0, sizeof *d);
  // Unused slots must read as none, because 0 is a possible label reference.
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
    // Entries beyond the fourth are dropped but still stepped over, as the flag byte comes after
    // the last of them.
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
  // No entry carried the last mark within the limit, so the position of the flag byte is unknown.
  return 1;
}

// Square root rounded down, found one binary digit at a time without floating point. For 10 the
// first bit is 4: v drops to 6 and r is 4; with bit 1, v >= 5 holds and r becomes 2 + 1 = 3.
uint32_t isqrt64(uint64_t v) {
  uint64_t r = 0, bit = uint64_t{1} << 62;
  while (bit > v) bit >>= 2;
  while (bit) {
    if (v >= r + bit) {
      v -= r + bit;
      r = (r >> 1) + bit;
    } else {
      r >>= 1;
    }
    bit >>= 2;
  }
  return static_cast<uint32_t>(r);
}

int32_t length(int32_t x, int32_t y) {
  const uint64_t v = static_cast<uint64_t>(int64_t{x} * x) + static_cast<uint64_t>(int64_t{y} * y);
  // The largest input, both sides at the int32 minimum, gives a root above the int32 range, hence
  // the cap.
  const uint32_t r = isqrt64(v);
  return r > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(r);
}

// Unsigned arithmetic makes crossing the 180 degree meridian wrap as intended, where signed
// overflow would be undefined.
int32_t wrap_add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t wrap_sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

// The segment reference i of a road (from refs_at) as a feature key.
int32_t seg_key(mdb_tile_ctx* c, uint32_t refs_at, uint32_t i, uint32_t* key) {
  const uint64_t at = uint64_t{refs_at} + 3ull * i;
  // Bounded by the road section, so a wrong count or offset in a definition ends in 1 rather than
  // in bytes of another section.
  if (at + 3 > uint64_t{c->road_ofst} + c->road_size) return 1;
  uint8_t s[3];
  if (mdb_read_abs(c->net, at, s, 3) != 0) return 1;
  *key = (le(s + 1, 2) << 16) + s[0];
  return 0;
}

}  // namespace

void mdb_road_box(int32_t lat1, int32_t lon1, int32_t lat2, int32_t lon2, uint32_t len, int32_t* north, int32_t* east,
                  int32_t* south, int32_t* west) {
  // West and east points: the arc from west to east is below half a turn.
  const bool p1_west = static_cast<uint32_t>(wrap_sub(lon2, lon1)) < 0x80000000u;
  // With longitudes 0x70000000 and 0x90000000 the difference is 0x20000000, below half a turn, so
  // the first point is the west one and the box crosses the 180 degree meridian.
  const int32_t w_lon = p1_west ? lon1 : lon2, e_lon = p1_west ? lon2 : lon1;
  // A road of length len between two ends cannot leave the ellipse on which the distances to both
  // ends add up to len, so its box encloses every bend without reading the segments in between.
  if (len > 0) {
    // Half the arc is added to the west point; a plain average would land on the far side of the
    // globe when the arc crosses 180 degrees.
    const int32_t m_lon = wrap_add(w_lon, static_cast<int32_t>(static_cast<uint32_t>(wrap_sub(e_lon, w_lon)) / 2));
    const int32_t m_lat = lat1 / 2 + lat2 / 2;
    int32_t c = utl_cos_bin(m_lat);
    // The cosine is a divisor further down, so it must not be zero at a pole.
    if (c == 0) c = 1;
    // Longitude differences shrink with the cosine of the latitude; this brings dx to the scale of
    // dy, and hl later undoes it.
    const int32_t dx = utl_mul_shr31(wrap_sub(lon2, lon1), c), dy = wrap_sub(lat2, lat1);
    const int32_t d = length(dx, dy);
    // When rounding makes the ends at least as far apart as the road is long there is no ellipse,
    // and the plain box of the two ends is used.
    if (static_cast<uint32_t>(d) < len) {
      int32_t hx = 0, hy = 0;
      // Ends this close, as in a closed loop, give no usable direction and d may be 0, so a circle
      // of radius len / 2 stands in for the ellipse.
      if (d < 256) {
        hx = hy = static_cast<int32_t>(len / 2);
      } else {
        // Half axes: a length of 500 with ends 300 apart gives a = 250 and b = isqrt(250000 -
        // 90000) / 2 = 200. The test d < len keeps the difference positive.
        const int32_t a = static_cast<int32_t>(len / 2);
        const int32_t b = static_cast<int32_t>(
            isqrt64(uint64_t{len} * len - static_cast<uint64_t>(int64_t{d} * d)) >> 1);
        const int32_t cs = utl_div_shl31(dx, d), sn = utl_div_shl31(dy, d);
        // Half width and half height of the ellipse turned to the direction of the line between
        // the ends.
        hx = length(utl_mul_shr31(a, cs), utl_mul_shr31(b, -sn));
        hy = length(utl_mul_shr31(a, sn), utl_mul_shr31(b, cs));
      }
      const int32_t hl = utl_div_shl31(hx, c);
      *north = wrap_add(m_lat, hy);
      *south = wrap_sub(m_lat, hy);
      *east = wrap_add(m_lon, hl);
      *west = wrap_sub(m_lon, hl);
      return;
    }
  }
  *east = e_lon;
  *west = w_lon;
  *north = lat1 > lat2 ? lat1 : lat2;
  *south = lat1 > lat2 ? lat2 : lat1;
}

int32_t mdb_road_info(mdb_tile_ctx* c, uint32_t road, mdb_road_state* info, bool reversed, mdb_line_rec* line,
                      uint16_t max) {
  if (!c || !info) return 1;
  memset(info, 0, sizeof *info);
  road_def d;
  uint8_t buf[DEF_READ];
  uint32_t got = 0;
  uint64_t at = 0;
  const int32_t r = read_def(c, road, &d, buf, &got, &at);
  for (uint32_t i = 0; i < MDB_ROAD_LBL_MAX; ++i) {
    info->lbl[i] = r == 0 ? d.lbl[i] : MDB_NET_NONE;
    info->second[i] = r == 0 ? d.second[i] : MDB_NET_NONE;
  }
  if (r != 0) return r;
  info->props = static_cast<uint8_t>((d.flags & 0x6A) | (c->road_cls_limit ? (d.flags & 0x10) : 0));
  uint32_t p = d.after_labels + 1;
  if (p + 3 > got) return 1;
  info->length = le(buf + p, 3) << 8;
  p += 3;
  const bool wide = d.flags & 1;
  // Counts are stored by rank, not by level number. Rank 0xFF matches no count, so a level without
  // subdivisions ends with here = 0 and result 3.
  const uint8_t rank = c->iter.lvl < MDB_LVL_CNT ? c->lvl_rank[c->iter.lvl] : 0xFF;
  uint32_t before = 0, here = 0, total = 0;
  for (uint32_t lvl = 0;; ++lvl) {
    if (lvl > MDB_LVL_CNT || p + (wide ? 2 : 1) > got) return 1;
    const uint32_t v = wide ? le(buf + p, 2) : buf[p];
    p += wide ? 2 : 1;
    // The top bit marks the last count and the rest is the number. Narrow counts 02 83 mean 2
    // segments, then 3 and the end; for rank 1 that gives before 2, here 3, total 5.
    const uint32_t n = wide ? (v & 0x7FFF) : (v & 0x7F);
    if (lvl < rank) before += n;
    if (lvl == rank) here = n;
    total += n;
    if (v & (wide ? 0x8000u : 0x80u)) break;
  }
  info->first = before;
  info->cnt = here;
  info->total = total;
  info->lvl = c->iter.lvl;
  info->reversed = reversed;
  // A reversed walk starts behind the last reference and counts down.
  info->pos = reversed ? here : 0;
  info->refs_at = static_cast<uint32_t>(at + p);
  // Set before the early returns, so a caller without a line record, or one that gets 3 for an
  // empty level, still has a box that covers everything.
  info->north = 0x40000000;
  info->east = 0x7FFFFFFF;
  info->south = static_cast<int32_t>(0xC0000000u);
  info->west = static_cast<int32_t>(0x80000000u);
  if (here == 0) return 3;
  if (!line) return 0;
  // The road's box: of its only segment, or of the ellipse around its ends.
  uint32_t key = 0;
  if (seg_key(c, info->refs_at, before, &key) != 0) return 1;
  line->key = key;
  // With several segments only the first point is wanted here, so one point is requested and
  // result 2 is accepted.
  int32_t g = mdb_line_get(c, line, here == 1 ? max : 1);
  // A 3 from the line reader is turned into 1, since 3 from this function means that the level has
  // no segments.
  if (g != 0 && g != 2) return g == 3 ? 1 : g;
  int32_t n = line->north, e = line->east, s = line->south, w = line->west;
  if (here > 1) {
    // Copied out because the next read reuses the same line record.
    const mdb_pnt p1 = line->pnt[0];
    if (seg_key(c, info->refs_at, before + here - 1, &key) != 0) return 1;
    line->key = key;
    g = mdb_line_get(c, line, max);
    if (g != 0) return g == 3 ? 1 : g;
    const mdb_pnt p2 = line->pnt[line->cnt - 1];
    mdb_road_box(p1.lat, p1.lon, p2.lat, p2.lon, info->length, &n, &e, &s, &w);
  }
  const uint8_t res = c->lvl_res[info->lvl];
  // One unit of the level's coordinate grid. At 24 bits u is 0x100: north 0x1234 goes up to 0x1300
  // and south 0x1234 down to 0x1100, so the box grows outward on each side and lies on the grid.
  const uint32_t u = res >= 32 ? 1u : 1u << (32 - res);
  const uint32_t align = ~(u - 1);
  info->north = static_cast<int32_t>((static_cast<uint32_t>(n) + u) & align);
  info->east = static_cast<int32_t>((static_cast<uint32_t>(e) + u) & align);
  info->south = static_cast<int32_t>((static_cast<uint32_t>(s) - u) & align);
  info->west = static_cast<int32_t>((static_cast<uint32_t>(w) - u) & align);
  return 0;
}

int32_t mdb_road_segments(mdb_tile_ctx* c, mdb_road_state* info, uint32_t* keys, uint16_t n) {
  if (!c || !info || (n && !keys)) return 1;
  // Checked before any read, so a request for too many leaves keys and position as they were.
  if (info->reversed ? info->pos < n : info->pos + n > info->cnt) return 3;
  const uint32_t from = info->reversed ? info->pos - n : info->pos;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t key = 0;
    if (seg_key(c, info->refs_at, info->first + from + i, &key) != 0) return 1;
    // Reversed with 5 segments and n = 2, references 3 and 4 are read and stored as 4, 3, and the
    // position moves from 5 to 3.
    keys[info->reversed ? n - 1 - i : i] = key;
  }
  // Moved only after all reads succeeded, so a failed call can be repeated from the same place.
  info->pos = info->reversed ? info->pos - n : info->pos + n;
  return 0;
}

int32_t mdb_net_read_hdr(mdb_tile_ctx* c) {
  if (!c) return 0;
  // Closes handles left from an earlier header read before new ones are opened.
  net_empty(c);
  rank_levels(c);
  char path[16];
  // At most 10 name characters plus the 5 bytes of the extension with its NUL fit the 16-byte
  // path.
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
  // The header states its own length, and each group of fields is taken only if the header reaches
  // past its last byte: the road shift at 0x1D needs 30, the segment shift at 0x26 needs 39.
  const uint32_t L = le(h, 2);
  if (L >= 30) {
    c->road_ofst = le(h + 0x15, 4);
    c->road_size = le(h + 0x19, 4);
    // Masked to 31 to keep the later shifts within a defined range.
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
    // The header holds the section size in bytes; a record size of 0 would otherwise divide by
    // zero.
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
  // Four slots are written only when the caller asks for all labels; in the other modes out may be
  // a single value.
  const uint32_t outs = (wanted == MDB_NET_NONE && n >= MDB_ROAD_LBL_MAX) ? MDB_ROAD_LBL_MAX : 1;
  for (uint32_t i = 0; i < outs; ++i) out[i] = MDB_NET_NONE;
  road_def d;
  uint8_t buf[DEF_READ];
  uint32_t got = 0;
  uint64_t at = 0;
  const int32_t r = read_def(c, road, &d, buf, &got, &at);
  if (r != 0) return r;
  if (wanted != MDB_NET_NONE) {
    // The wanted reference is cut to 22 bits, so it can never equal the all-ones mark of an entry
    // without a second reference.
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
    // The sum serves only to recognise a road without segments; the first reference comes right
    // after the last count, whatever level it belongs to.
    total += wide ? (v & 0x7FFF) : (v & 0x7F);
    if (v & (wide ? 0x8000u : 0x80u)) break;
    if (lvl == MDB_LVL_CNT) return 1;
  }
  if (total == 0) return 3;
  uint8_t s[3];
  // Taken from the window when it is already there, otherwise read from the subfile within the
  // road section.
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
  // Five bytes are read per record, so all five must lie inside the index. With a shift of 3,
  // segment 2 starts at byte 16.
  if (rel + 5 > c->seg_size) return 3;
  uint8_t b[5];
  if (mdb_read_abs(c->net, uint64_t{c->seg_ofst} + rel, b, 5) != 0) return 1;
  *road = le(b + 2, 3) & LBL_BITS;
  return 0;
}
