// The reader of extended records (see mdb_xrec.h): records are read one after the other from the
// kind's cursor in the subdivision's part of the kind's extended section.
#include "mdb_xrec.h"

namespace {

// Decodes variable-length objects one by one, because a record's end is known only once its fields
// have been walked. mdb_xrec_read checks the bounds, resumes or rewinds the cursor kept in the
// context, and calls read_one until object k is decoded. read_one moves that cursor only after a
// whole record has passed its checks, so a failed read leaves it at the same record.
constexpr uint32_t KIND_HDR_VALUES = 7;
constexpr uint8_t FL_SUBTYPE = 0x1F, FL_LABEL = 0x20, FL_FIELDS_B = 0x40, FL_FIELD_A = 0x80;
constexpr uint32_t NO_LABEL_BITS = 0xC00000, LBL_BITS = 0x3FFFFF;
constexpr uint16_t TYPE_BASE[3] = {0x80, 0x40, 0x100};
constexpr uint32_t KIND_CODE[3] = {2, 12, 18};

// Scales a stored offset of sub_res bits up to 32-bit coordinates: with sub_res 24 the shift is 8,
// so -3 becomes -768. The shift is done unsigned to keep negative values well defined.
int32_t shifted(const mdb_tile_ctx* c, int16_t v) {
  const uint32_t shift = c->sub_res >= 32 ? 0 : 32u - c->sub_res;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(v)) << shift);
}

void sub_part(const mdb_tile_ctx* c, uint32_t x, uint32_t* ofst, uint32_t* size) {
  const uint32_t o[3] = {c->xarea_ofst, c->xline_ofst, c->xpnt_ofst};
  const uint32_t s[3] = {c->xarea_size, c->xline_size, c->xpnt_size};
  *ofst = o[x];
  *size = s[x];
}

// Reads one record at the cursor, which moves past it.
int32_t read_one(mdb_tile_ctx* c, uint32_t x, mdb_kind_cursor& cu, uint64_t base, uint32_t end, mdb_xrec* r) {
  const uint32_t* kh = c->rgn_ext + KIND_HDR_VALUES * x;
  const uint32_t at = cu.ofst;
  uint8_t h[6];
  if (at + 6 > end || mdb_read_abs(c->rgn, base + at, h, 6) != 0) return 1;
  r->type = static_cast<uint16_t>(TYPE_BASE[x] + h[0]);
  r->subtype = h[1] & FL_SUBTYPE;
  r->lon0 = static_cast<int32_t>(static_cast<uint32_t>(c->sub_lon) +
                                 static_cast<uint32_t>(shifted(c, static_cast<int16_t>(h[2] | (h[3] << 8)))));
  r->lat0 = static_cast<int32_t>(static_cast<uint32_t>(c->sub_lat) +
                                 static_cast<uint32_t>(shifted(c, static_cast<int16_t>(h[4] | (h[5] << 8)))));
  r->lbl = 0;
  r->stream_pos = r->stream_len = 0;
  r->has_extra = false;
  const uint64_t limit = base + end;
  if (base + at + 6 > 0xFFFFFFFFu) return 1;
  uint32_t pos = static_cast<uint32_t>(base + at + 6);
  if (x != MDB_XREC_PNTS) {
    uint32_t n = 0;
    if (mdb_varlen(c->rgn, &pos, &n) != 0 || uint64_t{pos} + n > limit) return 1;
    r->stream_pos = pos;
    r->stream_len = n;
    pos += n;
  }
  if (h[1] & FL_LABEL) {
    uint8_t l[3];
    if (uint64_t{pos} + 3 > limit || mdb_read_abs(c->rgn, pos, l, 3) != 0) return 1;
    const uint32_t w = l[0] | (l[1] << 8) | (l[2] << 16);
    // Both top bits set mean no label; otherwise they are dropped, so 0x400123 gives label offset
    // 0x123.
    r->lbl = (w & NO_LABEL_BITS) == NO_LABEL_BITS ? 0 : (w & LBL_BITS);
    pos += 3;
  }
  if (h[1] & FL_FIELD_A) {
    if (mdb_ext_value(c, KIND_CODE[x], static_cast<uint8_t>(r->type), r->subtype, &pos, &r->extra) != 0) return 1;
    r->has_extra = true;
  }
  if ((h[1] & FL_FIELDS_B) && mdb_ext_skip_fields(c, kh, &pos) != 0) return 1;
  mdb_ext_skip_fixed(kh, &pos);
  // The helpers move pos by themselves, so the end is checked afterwards. Refusing a position at
  // or before the record's start guarantees progress for the caller's loop.
  if (pos > limit || pos <= base + at) return 1;
  cu.ofst = static_cast<uint32_t>(pos - base);
  ++cu.next_obj;
  return 0;
}

}  // namespace

bool mdb_xrec_present(const mdb_tile_ctx* c, uint32_t x) {
  uint32_t o = 0, s = 0;
  sub_part(c, x, &o, &s);
  return x < 3 && s > 0;
}

int32_t mdb_xrec_read(mdb_tile_ctx* c, uint32_t x, uint32_t k, mdb_xrec* r, bool* past) {
  *past = false;
  if (!c || !c->rgn || x > 2 || k == 0) return 1;
  uint32_t sub_ofst = 0, size = 0;
  sub_part(c, x, &sub_ofst, &size);
  const uint32_t* kh = c->rgn_ext + KIND_HDR_VALUES * x;
  // The subdivision's part must lie inside the kind's section.
  if (uint64_t{sub_ofst} + size > kh[1]) return 1;
  const uint64_t base = uint64_t{kh[0]} + sub_ofst;
  mdb_kind_cursor& cu = c->xcur[x];
  // Only the next object in sequence resumes. After object 5, asking for 6 reads one record, while
  // asking for 3 rewinds and reads three. Object 1 rewinds in any case, which drops an offset left
  // by earlier reading.
  if (k != cu.next_obj || k == 1) {
    cu.next_obj = 1;
    cu.ofst = 0;
  }
  while (cu.next_obj <= k) {
    if (cu.ofst >= size) {
      *past = true;
      return 3;
    }
    if (read_one(c, x, cu, base, size, r) != 0) return 1;
  }
  return 0;
}
