// The walk of a tile's lines and areas over their standard records.
#include "mdb_area.h"

#include <cstring>

#include "mdb_xrec.h"

namespace {

// Walks the lines or areas of one map tile, subdivision by subdivision, first over the standard
// records and then over the extended ones. The position is one word per filter, holding the
// subdivision, an extended-pass bit and the object number; it persists in the tile context between
// calls and is also handed out as the feature's key. Each step reads a record, applies the type
// filter, decodes its points and tests its box against the query. The first functions may skip a
// tile by its overview lists, and the get functions read a feature again from its key. Both kinds
// share this path through a common feature struct.
constexpr uint32_t KIND_LINES = 2, KIND_AREAS = 3;
constexpr uint32_t LBL_BITS = 0x3FFFFF, LBL_FLAG = 1u << 22, LBL_ROAD = 1u << 23;

// What a walk of one kind fills, whatever its record.
struct feature {
  uint16_t type;
  uint8_t subtype;
  uint32_t lbl_word;
  int32_t north, east, south, west;
  uint16_t cnt;
  // The caller's point buffer, which must be set before a read.
  mdb_pnt* pnt;
};

// Scales a 16-bit offset from the subdivision's centre units to full map units: with sub_res 24
// the shift is 8, so 3 becomes 768 and -1 becomes -256. Shifting as unsigned keeps negative values
// well defined.
int32_t shifted(const mdb_tile_ctx* c, int16_t v) {
  const uint32_t shift = c->sub_res >= 32 ? 0 : 32u - c->sub_res;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(v)) << shift);
}

// The points of a record's stream into f (only the first point for a maximum of 1 or less): 0,
// 2 more points than the maximum, 1 a stream of a single point when points were asked for.
int32_t decode(mdb_tile_ctx* c, uint32_t pos, uint32_t len, uint8_t flags, int32_t lat0, int32_t lon0, uint16_t max,
               feature* f) {
  // Bit 15 is not part of the count: 0x8004 still means at most 4 points.
  const uint16_t most = max & 0x7FFF;
  // The stream is not read here, so the box shrinks to the start point and the walk's query test
  // sees that point alone. With a maximum of 0 the buffer is not touched.
  if (most <= 1) {
    f->cnt = most;
    if (most == 1) f->pnt[0] = mdb_pnt{lat0, lon0};
    f->north = f->south = lat0;
    f->east = f->west = lon0;
    return 0;
  }
  mdb_bits_state st;
  mdb_bits_init(&st, c, pos, len, c->sub_res, flags, lat0, lon0);
  uint16_t cnt = 0;
  const uint16_t got = mdb_bits_decode(&st, f->pnt, &cnt, most);
  // Count and box in f are not written in this case, but type and label already are.
  if (got == 0) return 2;
  f->cnt = got;
  f->north = st.lat_hi;
  f->south = st.lat_lo;
  f->east = st.lon_hi;
  f->west = st.lon_lo;
  return got == 1 ? 1 : 0;
}

// Reads object k of a kind of the current subdivision into f: 0, 2, 3 (past the kind's records
// or filtered out: *past tells which), 1.
int32_t read_object(mdb_tile_ctx* c, uint32_t kind, uint32_t k, uint16_t max, feature* f, bool* past) {
  mdb_kind_cursor& cu = c->cur[kind];
  *past = false;
  // Records vary in length, so object k is found by stepping over those before it. Reading 5 right
  // after 4 costs one header; reading 3 after 5 starts again at object 1. k must be at least 1.
  if (k != cu.next_obj) {
    cu.next_obj = 1;
    cu.ofst = cu.start;
  }
  const uint32_t end = cu.start + cu.size, base = c->rgn_data_ofst + c->sub_data_ofst;
  uint8_t h[10] = {};
  uint32_t hdr_len = 0, n = 0, at = 0;
  while (cu.next_obj <= k) {
    if (cu.ofst >= end) {
      *past = true;
      return 3;
    }
    at = cu.ofst;
    // Nine bytes is the shortest header, so a section ending in fewer is an error, not a normal
    // end.
    if (at + 9 > end || mdb_read_abs(c->rgn, uint64_t{base} + at, h, 9) != 0) return 1;
    // The top bit of the first byte widens the length to two bytes: h[8] = 0x2C and h[9] = 0x01
    // give n = 300, and the record takes 310 bytes.
    hdr_len = (h[0] & 0x80) ? 10 : 9;
    if (hdr_len == 10 && (at + 10 > end || mdb_read_at(c->rgn, -1, h + 9, 1) != 0)) return 1;
    n = hdr_len == 10 ? static_cast<uint32_t>(h[8] | (h[9] << 8)) : h[8];
    // The stream's length counts its first byte; it must stay inside the kind's section.
    if (at + hdr_len + n > end) return 1;
    // The cursor moves on before filtering and decoding, so a rejected object still leaves it at
    // the next record.
    cu.ofst = at + hdr_len + n;
    ++cu.next_obj;
  }
  f->type = static_cast<uint16_t>(h[0] & (kind == KIND_LINES ? 0x3F : 0x7F));
  f->lbl_word = h[1] | (h[2] << 8) | (h[3] << 16);
  // Adding as unsigned lets the coordinate wrap around instead of overflowing a signed integer.
  const int32_t lon0 = static_cast<int32_t>(static_cast<uint32_t>(c->sub_lon) +
                                            static_cast<uint32_t>(shifted(c, static_cast<int16_t>(h[4] | (h[5] << 8)))));
  const int32_t lat0 = static_cast<int32_t>(static_cast<uint32_t>(c->sub_lat) +
                                            static_cast<uint32_t>(shifted(c, static_cast<int16_t>(h[6] | (h[7] << 8)))));
  f->subtype = 0;
  // past stays false here, which tells the walk to try the next object rather than leave the
  // subdivision.
  if (!mdb_type_filter_pass(c->iter.active, f->type, 0)) return 3;
  uint8_t flags = 0;
  if (kind == KIND_LINES && (f->lbl_word & LBL_FLAG) && (f->lbl_word & LBL_ROAD)) {
    flags |= MDB_BITS_EXTRA;
    if (max & MDB_LINE_NODE_BITS) flags |= MDB_BITS_EXTRA_LAT;
  }
  return decode(c, base + at + hdr_len, n, flags, lat0, lon0, max, f);
}

// Object k of the kind's extended records: as read_object.
int32_t read_ext_object(mdb_tile_ctx* c, uint32_t kind, uint32_t k, uint16_t max, feature* f, bool* past) {
  mdb_xrec x{};
  const int32_t r = mdb_xrec_read(c, kind == KIND_LINES ? MDB_XREC_LINES : MDB_XREC_AREAS, k, &x, past);
  if (r != 0) return r;
  f->type = x.type;
  f->subtype = x.subtype;
  f->lbl_word = x.lbl;
  if (!mdb_type_filter_pass(c->iter.active, f->type, f->subtype)) return 3;
  if (x.has_extra) c->ftr_extra = x.extra;
  return decode(c, x.stream_pos, x.stream_len, MDB_BITS_OWN_DESC, x.lat0, x.lon0, max, f);
}

int32_t read_any(mdb_tile_ctx* c, uint32_t kind, uint32_t word, uint16_t max, feature* f, bool* past) {
  // Cleared for each read, because the extended reader sets it just for records that carry extra
  // data; otherwise the previous feature's would remain.
  c->ftr_extra = mdb_ext_rec{};
  return (word & MDB_ITER_EXT) ? read_ext_object(c, kind, word & MDB_ITER_OBJ, max, f, past)
                               : read_object(c, kind, word & MDB_ITER_OBJ, max, f, past);
}

// Switches the walk to the extended records: the iteration of every kind starts again, with the
// extended-pass bit in this kind's word.
void to_ext_pass(mdb_tile_ctx* c, uint32_t& word) {
  // The reset must come first, since it restarts this word too and would drop the extended-pass
  // bit.
  mdb_iter_reset(c);
  word = MDB_ITER_EXT;
}

int32_t walk_next(mdb_tile_ctx* c, uint32_t kind, uint32_t filt, uint16_t max, feature* f, uint32_t* key) {
  if (!c || c->tile_id == 0) return 1;
  uint32_t& word = c->iter.word[filt];
  const uint8_t has = kind == KIND_LINES ? MDB_HAS_LINES : MDB_HAS_AREAS;
  const uint32_t x = kind == KIND_LINES ? MDB_XREC_LINES : MDB_XREC_AREAS;
  const uint32_t xflag = kind == KIND_LINES ? 0x2 : 0x1;
  const mdb_overview& ovw = c->ovw[kind == KIND_LINES ? 0 : 1];
  // A tile with an overview section of the kind but no records in it has only extended ones.
  if (!(word & MDB_ITER_EXT) && (word >> MDB_ITER_SUB_SHIFT) == 0 && ovw.cnt == 0 && ovw.ofst != 0)
    to_ext_pass(c, word);
  for (;;) {
    const uint32_t ext = word & MDB_ITER_EXT;
    if ((word >> MDB_ITER_SUB_SHIFT) != 0 && (word & MDB_ITER_OBJ) != 0) {
      // A full object field cannot be incremented without carrying into the bits above, so it is
      // cleared and the loop takes the next subdivision.
      if ((word & MDB_ITER_OBJ) == MDB_ITER_OBJ) {
        word &= ~MDB_ITER_OBJ;
        continue;
      }
      ++word;
    } else {
      uint16_t s = 0;
      const int32_t w = mdb_subdiv_walk(c, c->iter.lvl, &s);
      // Result 3 from the standard pass is not yet the end if the tile has extended records of
      // this kind; in the extended pass it is returned.
      if (w == 3 && !ext && (c->xsub_flags & xflag)) {
        to_ext_pass(c, word);
        continue;
      }
      if (w != 0) return w;
      // The object number is still 0 here, so a continue below leads to the next subdivision. It
      // becomes 1 once records are known to exist.
      word = (static_cast<uint32_t>(s) << MDB_ITER_SUB_SHIFT) | ext;
      if (!ext && !(c->sub_flags & has)) continue;
      if (mdb_subdiv_rgn_ptrs(c) != 0) return 1;
      if (ext && !mdb_xrec_present(c, x)) continue;
      word |= 1;
    }
    const uint16_t s = static_cast<uint16_t>(word >> MDB_ITER_SUB_SHIFT);
    // A get call between two steps may have loaded another subdivision, so the one named by the
    // word is restored.
    if (c->sub_num != s && (mdb_subdiv_load(c, s) != 0 || mdb_subdiv_rgn_ptrs(c) != 0)) return 1;
    bool past = false;
    const int32_t r = read_any(c, kind, word, max, f, &past);
    *key = word;
    if (r == 3) {
      // At the end of the records the object number is cleared to move to the next subdivision;
      // after a filtered object it stays and is incremented.
      if (past) word &= ~MDB_ITER_OBJ;
      continue;
    }
    // Results 1 and 2 return without the query test, so a feature with too many points is reported
    // even when it lies outside. The word keeps its place, and the next call goes on after it.
    if (r != 0) return r;
    const mdb_box b{f->north, f->east, f->south, f->west};
    if (mdb_box_meets(b, c->iter.query)) return 0;
  }
}

// The feature of a key, read without the walk and without a filter.
int32_t get_by_key(mdb_tile_ctx* c, uint32_t kind, uint32_t key, uint16_t max, feature* f) {
  if (!c || c->tile_id == 0) return 1;
  const uint16_t s = static_cast<uint16_t>(key >> MDB_ITER_SUB_SHIFT);
  const uint32_t k = key & MDB_ITER_OBJ;
  if (s == 0 || k == 0) return 3;
  if (c->sub_num != s && mdb_subdiv_load(c, s) != 0) return 1;
  if (mdb_subdiv_rgn_ptrs(c) != 0) return 1;
  const mdb_type_filter* active = c->iter.active;
  // The filter is lifted just for this read and put back whatever the result; the error returns
  // above come before the change.
  c->iter.active = nullptr;
  bool past = false;
  const int32_t r = read_any(c, kind, key, max, f, &past);
  c->iter.active = active;
  return r;
}

// Restarts the iteration of every kind and replaces the active filter, so one context carries one
// walk at a time.
void start_walk(mdb_tile_ctx* c, uint32_t filt) {
  mdb_iter_reset(c);
  c->iter.active = &c->iter.filt[filt];
}

constexpr uint32_t TYPE_LIST_MAX = 20;

// Appends the counted records of one overview section to the list: false when the list would
// take more than its 20 entries' records or a read fails.
bool list_section(mdb_tile_ctx* c, const mdb_overview& o, bool ext, uint16_t base, uint8_t mask, uint32_t* seen,
                  mdb_type_list* l) {
  for (uint32_t i = 0; i < o.cnt; ++i) {
    // The count runs across both sections and includes records of other levels: 12 standard and 9
    // extended ones make 21 and fail.
    if (++*seen > TYPE_LIST_MAX) return false;
    uint8_t r[3] = {};
    const uint32_t n = o.rec_size < 3 ? o.rec_size : 3;
    if (n < 2 || mdb_read_abs(c->tre, uint64_t{o.ofst} + uint64_t{i} * o.rec_size, r, n) != 0) return false;
    if (r[1] < c->iter.lvl) continue;
    const bool has_sub = ext && n >= 3;
    const uint16_t type = ext ? static_cast<uint16_t>(base + r[0]) : static_cast<uint16_t>(r[0] & mask);
    // Merging works on neighbours, so a type listed again later gets a second entry, which does no
    // harm to the filter test.
    if (l->cnt == 0 || l->types[l->cnt - 1] != type) {
      l->types[l->cnt] = type;
      // A full mask stands for an unknown subtype. Otherwise bits collect per record: subtypes 1
      // and 4 give 0x12.
      l->masks[l->cnt] = has_sub ? 0 : 0xFFFFFFFFu;
      ++l->cnt;
    }
    if (has_sub) l->masks[l->cnt - 1] |= 1u << (r[2] & 31);
  }
  return true;
}

// Whether the walk of a kind can skip the whole tile: its overviews list no type at the current
// level that the kind's filter passes (or none at all).
bool skip_tile(mdb_tile_ctx* c, uint32_t kind, uint32_t filt) {
  const mdb_type_filter& f = c->iter.filt[filt];
  const uint32_t k = kind == KIND_LINES ? 0 : 1;
  const mdb_overview& o = c->ovw[k];
  const mdb_overview& xo = c->xovw[k];
  // An empty filter or a tile without overview sections gives no ground for skipping, so the tile
  // is walked.
  if (f.cnt == 0 || (o.ofst == 0 && xo.ofst == 0)) return false;
  if (o.cnt == 0 && xo.cnt == 0) return true;
  if (c->ovw_lvl_limit[k] != 0) return false;
  mdb_type_list& l = c->iter.list[kind == KIND_LINES ? 1 : 0];
  // The list is kept in the context and rebuilt when the level changes.
  if (!l.valid || l.lvl != c->iter.lvl) {
    memset(&l, 0, sizeof l);
    uint32_t seen = 0;
    const uint8_t mask = kind == KIND_LINES ? 0x3F : 0x7F;
    const uint16_t base = kind == KIND_LINES ? 0x40 : 0x80;
    if (!list_section(c, o, false, base, mask, &seen, &l) || !list_section(c, xo, true, base, mask, &seen, &l)) {
      // Clearing drops a partly built list and leaves it invalid, so a later call builds it anew.
      memset(&l, 0, sizeof l);
      return false;
    }
    l.lvl = c->iter.lvl;
    l.valid = 1;
  }
  for (int16_t i = 0; i < l.cnt; ++i) {
    // Types below the extended base are tested with subtype 0, the same value that read_object
    // passes.
    if (l.types[i] < (kind == KIND_LINES ? 0x40 : 0x80)) {
      if (mdb_type_filter_pass(&f, l.types[i], 0)) return false;
      continue;
    }
    for (uint32_t s = 0; s < 32; ++s)
      if ((l.masks[i] >> s) & 1 && mdb_type_filter_pass(&f, l.types[i], static_cast<uint8_t>(s))) return false;
  }
  return true;
}

}  // namespace

int32_t mdb_line_next(mdb_tile_ctx* c, mdb_line_rec* r, uint16_t max) {
  if (!r) return 1;
  feature f{};
  f.pnt = r->pnt;
  uint32_t key = 0;
  const int32_t res = walk_next(c, KIND_LINES, MDB_FILT_LINES, max, &f, &key);
  // Too many points and a single-point stream still fill the record. On other results its fields
  // stay as they were, though its point buffer may hold points of features that missed the query.
  if (res != 0 && res != 2 && !(res == 1 && f.cnt == 1)) return res;
  r->type = f.type;
  r->subtype = f.subtype;
  r->key = key;
  // One 22-bit value serves two fields, chosen by bit 23: 0x800010 gives road 0x10 and no label,
  // 0x000010 gives label 0x10 and no road.
  r->road = (f.lbl_word & LBL_ROAD) ? (f.lbl_word & LBL_BITS) : MDB_NO_OFST;
  r->lbl = (f.lbl_word & LBL_ROAD) ? MDB_NO_OFST : (f.lbl_word & LBL_BITS);
  r->north = f.north;
  r->east = f.east;
  r->south = f.south;
  r->west = f.west;
  r->cnt = f.cnt;
  return res;
}

int32_t mdb_area_next(mdb_tile_ctx* c, mdb_area_rec* r, uint16_t max) {
  if (!r) return 1;
  feature f{};
  f.pnt = r->pnt;
  uint32_t key = 0;
  const int32_t res = walk_next(c, KIND_AREAS, MDB_FILT_AREAS, max, &f, &key);
  if (res != 0 && res != 2 && !(res == 1 && f.cnt == 1)) return res;
  r->type = f.type;
  r->subtype = f.subtype;
  r->key = key;
  // Areas have no road field, so the two flag bits are simply dropped.
  r->lbl = f.lbl_word & LBL_BITS;
  r->north = f.north;
  r->east = f.east;
  r->south = f.south;
  r->west = f.west;
  r->cnt = f.cnt;
  return res;
}

int32_t mdb_line_first(mdb_tile_ctx* c, mdb_line_rec* r, uint16_t max) {
  if (!c) return 1;
  const bool skip = c->tile_id != 0 && skip_tile(c, KIND_LINES, MDB_FILT_LINES);
  // The walk restarts even when the tile is skipped, so no old position survives a result of 3.
  start_walk(c, MDB_FILT_LINES);
  if (skip) return 3;
  return mdb_line_next(c, r, max);
}

int32_t mdb_area_first(mdb_tile_ctx* c, mdb_area_rec* r, uint16_t max) {
  if (!c) return 1;
  const bool skip = c->tile_id != 0 && skip_tile(c, KIND_AREAS, MDB_FILT_AREAS);
  start_walk(c, MDB_FILT_AREAS);
  if (skip) return 3;
  return mdb_area_next(c, r, max);
}

int32_t mdb_line_get(mdb_tile_ctx* c, mdb_line_rec* r, uint16_t max) {
  if (!r) return 1;
  feature f{};
  f.pnt = r->pnt;
  // The key in r, as set by mdb_line_next, is the input here; its extended-pass bit picks the
  // record format. No query test applies.
  const int32_t res = get_by_key(c, KIND_LINES, r->key, max, &f);
  if (res != 0 && res != 2 && !(res == 1 && f.cnt == 1)) return res;
  r->type = f.type;
  r->subtype = f.subtype;
  r->road = (f.lbl_word & LBL_ROAD) ? (f.lbl_word & LBL_BITS) : MDB_NO_OFST;
  r->lbl = (f.lbl_word & LBL_ROAD) ? MDB_NO_OFST : (f.lbl_word & LBL_BITS);
  r->north = f.north;
  r->east = f.east;
  r->south = f.south;
  r->west = f.west;
  r->cnt = f.cnt;
  return res;
}

int32_t mdb_area_get(mdb_tile_ctx* c, mdb_area_rec* r, uint16_t max) {
  if (!r) return 1;
  feature f{};
  f.pnt = r->pnt;
  // The shared cursor may move, but a running walk recovers because it reloads its subdivision and
  // searches its object again.
  const int32_t res = get_by_key(c, KIND_AREAS, r->key, max, &f);
  if (res != 0 && res != 2 && !(res == 1 && f.cnt == 1)) return res;
  r->type = f.type;
  r->subtype = f.subtype;
  r->lbl = f.lbl_word & LBL_BITS;
  r->north = f.north;
  r->east = f.east;
  r->south = f.south;
  r->west = f.west;
  r->cnt = f.cnt;
  return res;
}
