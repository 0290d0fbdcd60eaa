// The walk of a tile's points (indexed points first, then the ordinary ones of each subdivision).
#include "mdb_pnt.h"

#include <cstring>

#include "mdb_xrec.h"

namespace {

// Steps through a tile's points and returns those that pass the type filter and the boxes. One
// iteration word holds the whole position: subdivision number, extended flag and object number,
// and it doubles as the key by which a point can be fetched again. Starting resets the iterator
// and selects the point filter, and each step then raises the object number or moves to the next
// subdivision. Ordinary subdivisions are walked first, then extended points in a second pass.
// Stepping and fetching by key share the current subdivision and its cursors in the tile context.
constexpr uint32_t PNT_REC = 8, KIND_PNTS = 0, KIND_IDX = 1;
// Bit 22 tells whether the 22-bit offset is a label or a property record; bit 23 says a ninth byte
// with the subtype follows.
constexpr uint32_t LBL_BITS = 0x3FFFFF, LBL_PPROP = 1u << 22, LBL_SUBTYPE = 1u << 23;

uint32_t obj_of(uint32_t word) { return word & MDB_ITER_OBJ; }

int32_t shifted(const mdb_tile_ctx* c, int16_t v) {
  // Offsets are stored in units of the subdivision's resolution: at 24 bits the shift is 8, so -2
  // becomes -512. The shift is done unsigned because the value may be negative.
  const uint32_t shift = c->sub_res >= 32 ? 0 : 32u - c->sub_res;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(v)) << shift);
}

// Fills the record from 8 (or 9) bytes of the region data.
void fill(const mdb_tile_ctx* c, const uint8_t* b, bool has_sub, mdb_pnt_rec* r) {
  const uint32_t lbl = b[1] | (b[2] << 8) | (b[3] << 16);
  r->type = b[0];
  r->subtype = has_sub ? b[8] : 0;
  r->reserved = 0;
  // One of the two offsets is set and the other is marked as absent.
  r->lbl = (lbl & LBL_PPROP) ? MDB_NO_OFST : (lbl & LBL_BITS);
  r->pprop = (lbl & LBL_PPROP) ? (lbl & LBL_BITS) : MDB_NO_OFST;
  r->lon = static_cast<int32_t>(static_cast<uint32_t>(c->sub_lon) + static_cast<uint32_t>(shifted(c, static_cast<int16_t>(b[4] | (b[5] << 8)))));
  r->lat = static_cast<int32_t>(static_cast<uint32_t>(c->sub_lat) + static_cast<uint32_t>(shifted(c, static_cast<int16_t>(b[6] | (b[7] << 8)))));
}

uint64_t data_pos(const mdb_tile_ctx* c, uint32_t ofst) { return uint64_t{c->rgn_data_ofst} + c->sub_data_ofst + ofst; }

// Reads object k of the current subdivision: 0 read, 3 past its points, 1 error.
int32_t read_object(mdb_tile_ctx* c, uint32_t k, mdb_pnt_rec* r) {
  mdb_kind_cursor& idx = c->cur[KIND_IDX];
  mdb_kind_cursor& ord = c->cur[KIND_PNTS];
  // Object numbers start at 1 and run through the indexed points first: 16 bytes of index are 2
  // records, so object 3 is ordinary point 1.
  const uint32_t n_idx = idx.size / PNT_REC;
  uint8_t b[PNT_REC + 1] = {};
  if (k <= n_idx) {
    if (k == 1) {
      ord.next_obj = 1;
      ord.ofst = ord.start;
    }
    if (mdb_read_abs(c->rgn, data_pos(c, idx.start + PNT_REC * (k - 1)), b, PNT_REC) != 0) return 1;
    fill(c, b, false, r);
    return 0;
  }
  const uint32_t want = k - n_idx;
  // Ordinary records take 8 or 9 bytes, so a position cannot be computed. The cursor remembers the
  // next one; any other request scans again from the start of the subdivision.
  if (want != ord.next_obj) {
    ord.next_obj = 1;
    ord.ofst = ord.start;
  }
  const uint32_t end = ord.start + ord.size;
  while (ord.next_obj <= want) {
    // Ending exactly on a record boundary is the normal end, 3; a record cut off by the end is an
    // error, 1.
    if (ord.ofst >= end) return 3;
    if (ord.ofst + PNT_REC > end) return 1;
    if (mdb_read_abs(c->rgn, data_pos(c, ord.ofst), b, PNT_REC) != 0) return 1;
    const bool has_sub = b[3] & 0x80;
    if (has_sub) {
      if (ord.ofst + PNT_REC + 1 > end) return 1;
      if (mdb_read_at(c->rgn, -1, b + PNT_REC, 1) != 0) return 1;
    }
    ord.ofst += PNT_REC + (has_sub ? 1 : 0);
    ++ord.next_obj;
    fill(c, b, has_sub, r);
  }
  return 0;
}

// Extended point k of the current subdivision: as read_object.
int32_t read_ext_object(mdb_tile_ctx* c, uint32_t k, mdb_pnt_rec* r) {
  mdb_xrec x{};
  bool past = false;
  const int32_t got = mdb_xrec_read(c, MDB_XREC_PNTS, k, &x, &past);
  if (got != 0) return got;
  r->type = x.type;
  r->subtype = x.subtype;
  r->reserved = 0;
  r->lbl = x.lbl;
  r->pprop = MDB_NO_OFST;
  r->lat = x.lat0;
  r->lon = x.lon0;
  if (x.has_extra) c->ftr_extra = x.extra;
  return 0;
}

int32_t read_any(mdb_tile_ctx* c, uint32_t word, mdb_pnt_rec* r) {
  // Cleared first so that extra data of the previous point does not stay with one that has none.
  c->ftr_extra = mdb_ext_rec{};
  return (word & MDB_ITER_EXT) ? read_ext_object(c, obj_of(word), r) : read_object(c, obj_of(word), r);
}

}  // namespace

int32_t mdb_point_next(mdb_tile_ctx* c, mdb_pnt_rec* r) {
  if (!c || !r || c->tile_id == 0) return 1;
  mdb_iter_state& it = c->iter;
  uint32_t& word = it.word[MDB_FILT_PNTS];
  // A tile with a point overview section but no records in it has only extended points.
  if (!(word & MDB_ITER_EXT) && (word >> MDB_ITER_SUB_SHIFT) == 0 && c->ovw[2].cnt == 0 && c->ovw[2].ofst != 0) {
    mdb_iter_reset(c);
    word = MDB_ITER_EXT;
  }
  for (;;) {
    const uint32_t ext = word & MDB_ITER_EXT;
    if ((word >> MDB_ITER_SUB_SHIFT) != 0 && obj_of(word) != 0) {
      // Counting on from the highest object number would carry into the other fields of the word.
      if (obj_of(word) == MDB_ITER_OBJ) {
        word &= ~MDB_ITER_OBJ;   // no more object numbers: next subdivision
        continue;
      }
      ++word;
    } else {
      uint16_t s = 0;
      const int32_t w = mdb_subdiv_walk(c, it.lvl, &s);
      // The ordinary pass is over, so the walk restarts for extended points; the flag in the word
      // keeps this from happening twice.
      if (w == 3 && !ext && (c->xsub_flags & 0x4)) {
        mdb_iter_reset(c);
        word = MDB_ITER_EXT;
        continue;
      }
      if (w != 0) return w;
      word = (static_cast<uint32_t>(s) << MDB_ITER_SUB_SHIFT) | ext;
      // The object number is still 0 here, so the next round walks on to the following
      // subdivision.
      if (!ext && !(c->sub_flags & (MDB_HAS_PNTS | MDB_HAS_IDX_PNTS))) continue;
      if (mdb_subdiv_rgn_ptrs(c) != 0) return 1;
      if (ext && !mdb_xrec_present(c, MDB_XREC_PNTS)) continue;
      word |= 1;
    }
    // The walk's subdivision is current unless a reload is needed.
    const uint16_t s = static_cast<uint16_t>(word >> MDB_ITER_SUB_SHIFT);
    // Another call, such as a fetch by key, may have loaded a different subdivision between two
    // steps.
    if (c->sub_num != s && (mdb_subdiv_load(c, s) != 0 || mdb_subdiv_rgn_ptrs(c) != 0)) return 1;
    const int32_t got = read_any(c, word, r);
    if (got == 1) return 1;
    if (got == 3) {
      // Clearing the object number sends the next round to the subdivision walk.
      word &= ~MDB_ITER_OBJ;
      continue;
    }
    r->key = word;
    // The top bit of an ordinary type byte is hidden from the filter but stays in the record.
    const uint16_t type = ext ? r->type : static_cast<uint16_t>(r->type & 0x7F);
    if (!mdb_type_filter_pass(it.active, type, r->subtype)) continue;
    if (mdb_pnt_in_box(r->lat, r->lon, it.query) && !mdb_pnt_in_box(r->lat, r->lon, it.excl)) return 0;
  }
}

int32_t mdb_point_first(mdb_tile_ctx* c, mdb_pnt_rec* r) {
  if (!c || !r) return 1;
  mdb_iter_reset(c);
  // Chosen after the reset and before the first step, which filters through this pointer.
  c->iter.active = &c->iter.filt[MDB_FILT_PNTS];
  return mdb_point_next(c, r);
}

int32_t mdb_point_get(mdb_tile_ctx* c, mdb_pnt_rec* r) {
  if (!c || !r || c->tile_id == 0) return 1;
  const uint32_t key = r->key;
  const uint16_t s = static_cast<uint16_t>(key >> MDB_ITER_SUB_SHIFT);
  // Subdivision and object numbers start at 1, so a zero in either cannot name a point.
  if (s == 0 || obj_of(key) == 0) return 3;
  if (c->sub_num != s && mdb_subdiv_load(c, s) != 0) return 1;
  // Done even when the subdivision is already current, as the reads depend on its region pointers.
  // Neither filter nor boxes apply to a fetch by key.
  if (mdb_subdiv_rgn_ptrs(c) != 0) return 1;
  const int32_t got = read_any(c, key, r);
  r->key = key;
  return got;
}
