// Labels of map features (see mdb_ftr_lbl.h).
#include "mdb_ftr_lbl.h"

#include <cstdio>
#include <cstring>

#include "mdb_area.h"
#include "mdb_bits.h"
#include "mdb_ftr.h"
#include "mdb_ftr_cat.h"
#include "mdb_lbl.h"
#include "mdb_lbl_prj.h"
#include "mdb_net.h"
#include "mdb_pnt.h"

namespace {

constexpr uint32_t WORK = 256;
// The low 22 bits of a stored label or property reference; the bits above them are not part of the
// offset.
constexpr uint32_t LBL_BITS = 0x3FFFFF;
constexpr uint32_t OPT_LINE_MAX = 1;   // points read to find a line's label
// A tile whose labels at these offsets carry a trailing field after "C...:".
constexpr uint32_t CUT_TILE = 2097537;
constexpr uint32_t CUT_OFSTS[] = {1420, 4636, 4706, 4827, 5320};

// Compared case-sensitively, with the closing blank or hyphen as part of the match: "SH 5" is
// local, "SHADY LN" is not.
const char* const LOCAL_PREFIXES[] = {"BIA-", "BLM-", "CO HWY ", "CO RD ", "CR-", "FOREST RTE ", "INDIAN RTE ",
                                      "NF-", "SH ", "SR-", "TH "};

bool is_alnum(unsigned char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

// The label of a line record: its own, or its road's (the first preferred one with 0x20).
int32_t line_label(mdb_tile_ctx* c, mdb_line_rec* line, uint32_t opts, uint32_t* ofst) {
  alignas(mdb_line_rec) uint8_t one[sizeof(mdb_line_rec)];
  // A record without a key but with a road stands for the whole road, so the label of the road's
  // first segment is tried first. If that segment has none, control falls through to the road's
  // label list below.
  if (line->key == 0 && line->road != MDB_NO_OFST) {
    auto* l = reinterpret_cast<mdb_line_rec*>(one);
    memset(one, 0, sizeof one);
    const int32_t r = mdb_road_first_segment(c, line->road, &l->key);
    if (r != 0) return r;
    const int32_t g = mdb_line_get(c, l, OPT_LINE_MAX);
    // Result 2 is accepted like 0 here: the read is limited to one point and just the record's
    // label fields are used.
    if (g != 0 && g != 2) return g;
    if (l->lbl != MDB_NO_OFST && l->lbl != 0) {
      *ofst = l->lbl;
      return 0;
    }
  } else if (line->key != 0 && line->lbl == MDB_NO_OFST && line->road == MDB_NO_OFST) {
    auto* l = reinterpret_cast<mdb_line_rec*>(one);
    memset(one, 0, sizeof one);
    l->key = line->key;
    const int32_t g = mdb_line_get(c, l, OPT_LINE_MAX);
    if (g != 0 && g != 2) return g;
    // The fields are stored in the caller's record, so a later call with the same record need not
    // read the line again once a label or road was found.
    line->lbl = l->lbl;
    line->road = l->road;
    line->type = l->type;
  }
  // The line's own label counts just when it has no road reference; otherwise the labels of the
  // road decide.
  if (line->lbl != MDB_NO_OFST && line->road == MDB_NO_OFST) {
    *ofst = line->lbl;
    return 0;
  }
  if (line->road == MDB_NO_OFST) return 3;
  uint32_t lbls[MDB_ROAD_LBL_MAX];
  const bool preferred = opts & MDB_LBL_PREFERRED;
  const int32_t r = mdb_road_labels(c, line->road, MDB_NET_NONE, preferred ? MDB_ROAD_LBL_MAX : 0, lbls);
  if (r != 0) return r;
  *ofst = lbls[0];
  if (!preferred) return 0;
  // The first label stays the answer unless a preferred one turns up. The texts are read raw,
  // because the test needs the leading code byte that the other options may replace. The list ends
  // at MDB_NET_NONE or when the array is used up.
  for (uint32_t i = 0; i < MDB_ROAD_LBL_MAX && lbls[i] != MDB_NET_NONE; ++i) {
    char t[WORK];
    if (mdb_lbl_text(c, lbls[i], t, sizeof t, MDB_LBL_RAW) == 0 && mdb_lbl_is_preferred(t)) {
      *ofst = lbls[i];
      break;
    }
  }
  return 0;
}

// The label offset of a request and the feature's type (0 when it has none).
int32_t find_label(mdb_tile_ctx* c, void* req, uint8_t kind, uint32_t opts, uint32_t* ofst, uint16_t* type) {
  *type = 0;
  switch (kind) {
    case MDB_LBL_REQ_AREA: {
      auto* a = static_cast<mdb_area_rec*>(req);
      // An area without a label is looked up by its key, and label and type are written back to
      // the caller's record. This has to come before the type is handed out below, since the
      // category text depends on it.
      if (a->lbl == MDB_NO_OFST) {
        alignas(mdb_area_rec) uint8_t one[sizeof(mdb_area_rec)];
        auto* g = reinterpret_cast<mdb_area_rec*>(one);
        memset(one, 0, sizeof one);
        g->key = a->key;
        const int32_t r = mdb_area_get(c, g, OPT_LINE_MAX);
        if (r != 0 && r != 2) return r;
        a->lbl = g->lbl;
        a->type = g->type;
      }
      *ofst = a->lbl;
      *type = a->type;
      return 0;
    }
    case MDB_LBL_REQ_LINE: {
      auto* l = static_cast<mdb_line_rec*>(req);
      *type = l->type;
      return line_label(c, l, opts, ofst);
    }
    case MDB_LBL_REQ_ROAD: {
      const auto* r = static_cast<const mdb_road_rec*>(req);
      *type = r->type;
      // Without a road reference the record's own label is the answer; with one, the first label
      // of the network road replaces it.
      if (r->road == MDB_NO_OFST) {
        *ofst = r->lbl;
        return 0;
      }
      return mdb_road_labels(c, r->road, MDB_NET_NONE, 0, ofst);
    }
    case MDB_LBL_REQ_POINT: {
      const auto* p = static_cast<const mdb_pnt_rec*>(req);
      *type = p->type;
      // The point's own label wins. The property record is read just for a point that has such a
      // record and no label itself.
      if (p->lbl != MDB_NO_OFST || p->pprop == MDB_NO_OFST) {
        *ofst = p->lbl;
        return 0;
      }
      mdb_poi_prop prop{};
      const int32_t r = mdb_poi_city(c, &prop, p);
      *ofst = prop.lbl;
      return r;
    }
    case MDB_LBL_REQ_OFST:
      *ofst = *static_cast<const uint32_t*>(req);
      return 0;
    case MDB_LBL_REQ_SEGMENT: {
      const auto* s = static_cast<const mdb_seg_rec*>(req);
      // The type stays 0 for a segment. A segment record that already names its road saves the
      // lookup by segment index.
      uint32_t road = s->road;
      if (road == MDB_NO_OFST) {
        const int32_t r = mdb_segment_road(c, s->seg, &road);
        if (r != 0) return r;
      }
      return mdb_road_labels(c, road, MDB_NET_NONE, 0, ofst);
    }
    default: return 1;
  }
}

// The cut of the listed labels of one tile: the text ends before the character that precedes
// the first 'C' whose fourth following character is ':'.
void cut_tile_label(const mdb_tile_ctx* c, uint32_t ofst, char* t) {
  if (c->tile_id != CUT_TILE) return;
  bool listed = false;
  for (uint32_t o : CUT_OFSTS) listed = listed || o == ofst;
  // Just the first 'C' is examined. For "X C123:rest" it stands at index 2 with the ':' four
  // places on, so the text is cut at index 1 and becomes "X". A 'C' at the very start leaves an
  // empty text.
  char* first_c = listed ? strchr(t, 'C') : nullptr;
  // The length check keeps first_c[4] inside the string when fewer than four characters follow the
  // 'C'.
  if (!first_c || strnlen(first_c, 5) < 5 || first_c[4] != ':') return;
  *(first_c == t ? t : first_c - 1) = 0;
}

// Whether an empty label takes the feature's category text: option 0x8, or 0x40 for a line of
// type 8 or 9. A bare label offset names no feature and has none.
bool wants_category(uint8_t kind, uint16_t type, uint32_t opts) {
  if (kind == MDB_LBL_REQ_OFST) return false;
  // A segment counts as a line, but find_label reports type 0 for it, so the test for type 8 or 9
  // does not match and MDB_LBL_CATEGORY alone gives it a category.
  const bool line = kind == MDB_LBL_REQ_LINE || kind == MDB_LBL_REQ_ROAD || kind == MDB_LBL_REQ_SEGMENT;
  return (opts & MDB_LBL_CATEGORY) || ((opts & MDB_LBL_ROAD_CATEGORY) && line && (type == 8 || type == 9));
}

// The category text of a feature's type, after the highway prefix of the type for a point
// request, cut to the work buffer.
void category_label(uint8_t kind, uint16_t type, char* t, size_t size) {
  const uint8_t cat_kind = kind == MDB_LBL_REQ_AREA ? MDB_KIND_AREA_POS
                           : kind == MDB_LBL_REQ_POINT ? MDB_KIND_POINT
                                                       : MDB_KIND_LINE_POS;
  // The prefix lookup takes one byte. A wider type is passed as 0, because plain truncation would
  // turn 257 into 1 and pick the prefix of another type.
  const char* prefix = kind == MDB_LBL_REQ_POINT ? mdb_lbl_hwy_prefix(static_cast<uint8_t>(type > 255 ? 0 : type)) : "";
  snprintf(t, size, "%s%s", prefix, mdb_category_text(cat_kind, type));
}

}  // namespace

bool mdb_lbl_is_preferred(const char* text) {
  if (!text || !text[0]) return false;
  // Unsigned, so that a character of 0x80 or more does not compare as negative and get rejected
  // with the codes up to 0x06.
  const unsigned char first = static_cast<unsigned char>(text[0]);
  // After code 1 a blank or hyphen is enough to fail: code 1 with "95" is preferred, with "95 N"
  // it is not. Code 1 with nothing behind it passes. Codes 2 to 6 are rejected below.
  if (first == 0x01) {
    for (const char* p = text + 1; *p; ++p)
      if (!is_alnum(static_cast<unsigned char>(*p))) return false;
    return true;
  }
  if (first <= 0x06) return false;
  for (const char* pre : LOCAL_PREFIXES)
    if (strncmp(text, pre, strlen(pre)) == 0) return false;
  return true;
}

int32_t mdb_ftr_label(mdb_tile_ctx* c, void* req, uint8_t kind, char* buf, uint16_t len, uint32_t opts) {
  // Cleared before the argument checks, so a failed call leaves an empty string wherever there is
  // a buffer. mdb_lbl_read relies on this, as it judges by the buffer and not by the result.
  if (buf && len) buf[0] = 0;
  if (!c || !req || !buf || len == 0 || c->tile_id == 0) return 1;
  uint32_t ofst = 0;
  uint16_t type = 0;
  const int32_t found = find_label(c, req, kind, opts, &ofst, &type);
  if (found != 0) return found;
  const bool line = kind == MDB_LBL_REQ_LINE || kind == MDB_LBL_REQ_ROAD;
  // The type decides about elevation handling, so these options can be added just after find_label
  // and must be in place before the text is read. MDB_LBL_ELEV takes precedence over the short
  // form and the field option in mdb_lbl_text.
  if ((kind == MDB_LBL_REQ_POINT && type == 99) || (line && type >= 32 && type <= 34)) opts |= MDB_LBL_ELEV;
  if (kind == MDB_LBL_REQ_POINT && (type == 100 || type == 102)) opts |= MDB_LBL_ELEV_FIELDS;
  char t[WORK];
  // The two case options are held back and applied at the end, so that a category text gets the
  // same case treatment as a stored label.
  const int32_t r = mdb_lbl_text(c, ofst, t, sizeof t, opts & ~(MDB_LBL_MIXED | MDB_LBL_UPPER));
  if (r != 0) return r;
  // The category is filled in when the label was read successfully but is empty; a label that
  // could not be read has already returned its error.
  if (!t[0] && wants_category(kind, type, opts)) category_label(kind, type, t, sizeof t);
  // Has to run before the case changes, because it searches for a capital 'C'.
  cut_tile_label(c, ofst, t);
  if (opts & MDB_LBL_MIXED) mdb_lbl_mixed_case(t);
  if (opts & MDB_LBL_UPPER) mdb_lbl_upper(t);
  // Fit to the caller's buffer: shortened, or only cut with 0x400.
  if (strnlen(t, sizeof t - 1) > len - 1u && !(opts & MDB_LBL_CUT)) mdb_lbl_shorten(t, len - 1u);
  // Measured again, since the text may have been shortened and may still be too long. With len 10
  // at most 9 characters are copied, followed by the NUL.
  const size_t n = strnlen(t, sizeof t - 1);
  const size_t keep = n < len - 1u ? n : len - 1u;
  memcpy(buf, t, keep);
  buf[keep] = 0;
  return 0;
}

int32_t mdb_lbl_read(mdb_tile_ctx* c, void* req, uint8_t kind, uint32_t opts, char* buf, uint16_t len) {
  // The result is dropped on purpose of the test below: an empty buffer stands for a missing label
  // and for a read error alike. Both lead to the second read when a category was asked for, and to
  // 1 otherwise.
  mdb_ftr_label(c, req, kind, buf, len, opts & ~MDB_LBL_CATEGORY);
  const bool empty = !buf || len == 0 || !buf[0];
  if (empty && (opts & MDB_LBL_CATEGORY)) return mdb_ftr_label(c, req, kind, buf, len, opts);
  return empty ? 1 : 0;
}

int32_t mdb_poi_city(mdb_tile_ctx* c, mdb_poi_prop* out, const mdb_pnt_rec* p) {
  if (!c || !out || !p || !c->lbl) return 1;
  memset(out, 0, sizeof *out);
  // These defaults hold for each early return below, so a caller that sees 3 finds label 0 and no
  // city.
  out->city = MDB_NO_OFST;
  out->lbl = 0;
  if (p->pprop == MDB_NO_OFST) return 3;
  // Computed in 64 bits so that the shift cannot drop high bits before the range check. The three
  // bytes of the label word must fit: in a section of 100 bytes offset 97 is accepted and 98 gives
  // 3.
  const uint64_t rel = uint64_t{p->pprop & LBL_BITS} << c->pprop_shift;
  if (rel + 3 > c->pprop_size) return 3;
  const uint64_t end = uint64_t{c->pprop_ofst} + c->pprop_size;
  uint64_t at = uint64_t{c->pprop_ofst} + rel;
  uint8_t b[8];
  if (mdb_read_abs(c->lbl, at, b, 3) != 0) return 1;
  // Little-endian, 24 bits: the low 22 are the label offset, and bit 23 says that a field mask
  // follows.
  const uint32_t w = b[0] | (b[1] << 8) | (b[2] << 16);
  out->lbl = w & LBL_BITS;
  at += 3;
  bool city_field = true;
  if (w & (1u << 23)) {
    // The local field mask: 7 bits a byte, least significant first, the last with bit 7.
    uint8_t m = 0;
    bool first = true;
    for (uint32_t i = 0;; ++i) {
      // The mask may take five bytes at most; a fifth byte without the end bit is a read error, as
      // is a mask that runs past the section.
      if (i >= 5 || at + 1 > end || mdb_read_abs(c->lbl, at, &m, 1) != 0) return 1;
      ++at;
      // Bit 0 of the first mask byte tells whether the city field is there. The other bytes are
      // read just to get past them: with mask bytes 0x01 0x80 the city index starts 5 bytes into
      // the record, after 3 bytes of label word and 2 of mask.
      if (first) city_field = m & 1;
      first = false;
      if (m & 0x80) break;
    }
  }
  // The section's flag says whether records have a city field at all, and a local mask can take it
  // away for one record. The label is already set, so a missing city is a success.
  if (!(c->pprop_flags & 0x4) || !city_field) return 0;
  // The index is as wide as the number of cities requires: 200 cities take one byte, 300 take two,
  // 65536 take three.
  const uint32_t n = c->city_cnt < 256 ? 1 : c->city_cnt < 65536 ? 2 : 3;
  if (at + n > end || mdb_read_abs(c->lbl, at, b, n) != 0) return 1;
  out->city = b[0] | (n > 1 ? b[1] << 8 : 0) | (n > 2 ? b[2] << 16 : 0);
  return 0;
}

namespace {

// Reads the header of the next record of a block into the state: 0, 3 no more, 1.
int32_t next_record(mdb_tile_ctx* c, mdb_lbl_blk_state* st) {
  // Works on a state prepared by mdb_lbl_block_first. The record count, not the data, ends the
  // block.
  if (st->num >= st->cnt) return 3;
  const uint64_t table_end = uint64_t{c->lblk_ofst} + c->lblk_size;
  uint32_t at = st->pos, size = 0;
  if (mdb_varlen(c->lbl, &at, &size) != 0) return 1;
  // The size counts from the position that mdb_varlen leaves in at, so it covers the two header
  // bytes, the optional value, the class byte and the text.
  const uint64_t end = uint64_t{at} + size;
  if (size < 2 || end > table_end) return 1;
  uint8_t h[2];
  if (mdb_read_abs(c->lbl, at, h, 2) != 0) return 1;
  at += 2;
  // Bits 10 to 12 hold the kind, bits 13 and 14 the value's width less one, and bit 15 announces a
  // class byte. For example, 0xA400 is kind 1 with a two-byte value and a class byte. A text
  // record (kind 0) has no value, whatever its width bits say.
  const uint32_t hdr = h[0] | (h[1] << 8);
  st->kind = static_cast<uint8_t>((hdr >> 10) & 7);
  st->value = 0;
  if (st->kind != 0) {
    const uint32_t n = ((hdr >> 13) & 3) + 1;
    uint8_t v[4] = {};
    if (at + n > end || mdb_read_abs(c->lbl, at, v, n) != 0) return 1;
    for (uint32_t i = 0; i < n; ++i) st->value |= static_cast<uint32_t>(v[i]) << (8 * i);
    at += n;
  }
  // The section's default class applies unless the record brings its own.
  st->cls = c->lblk_class;
  if (hdr & 0x8000) {
    if (at + 1 > end || mdb_read_abs(c->lbl, at, &st->cls, 1) != 0) return 1;
    ++at;
  }
  // The position and the count advance just after the whole header was read, so a failure above
  // leaves both as they were.
  ++st->num;
  st->pos = at;
  st->end = static_cast<uint32_t>(end);
  st->copied = 0;
  st->more = st->kind == 0 && at < end;
  return 0;
}

// Copies the next part of the current text record's text.
int32_t copy_text(mdb_tile_ctx* c, mdb_lbl_blk_state* st) {
  // One byte is kept for the NUL, so text_size must be at least 1, which mdb_lbl_block_next
  // checks. A text of 25 bytes read through a buffer of 10 arrives in parts of 9, 9 and 7, with
  // more true until the last.
  const uint32_t room = st->text_size - 1u;
  const uint32_t left = st->end - st->pos;
  const uint32_t n = left < room ? left : room;
  if (n && mdb_read_abs(c->lbl, st->pos, st->text, n) != 0) return 1;
  st->text[n] = 0;
  st->pos += n;
  st->copied += n;
  st->more = st->pos < st->end;
  return 0;
}

}  // namespace

int32_t mdb_lbl_block_first(mdb_tile_ctx* c, mdb_lbl_blk_state* st) {
  if (!c || !st || !c->lbl || c->tile_id == 0) return 1;
  // The count must start at 0 because its bytes are ORed in below.
  st->num = st->cnt = 0;
  st->more = false;
  st->end = 0;
  const uint64_t rel = uint64_t{st->blk} << c->lblk_shift;
  if (c->lblk_size == 0 || rel >= c->lblk_size) return 3;
  const uint64_t at = uint64_t{c->lblk_ofst} + rel;
  uint8_t b[5] = {};
  if (mdb_read_abs(c->lbl, at, b, 1) != 0) return 1;
  // The low two bits of the first byte give the width of the record count less one. A byte 0x01
  // followed by 0x2C 0x01 means two count bytes and 300 records.
  const uint32_t n = (b[0] & 3) + 1u;
  if (rel + 1 + n > c->lblk_size || mdb_read_abs(c->lbl, at + 1, b + 1, n) != 0) return 1;
  for (uint32_t i = 0; i < n; ++i) st->cnt |= static_cast<uint32_t>(b[1 + i]) << (8 * i);
  st->pos = static_cast<uint32_t>(at + 1 + n);
  // With end equal to pos nothing is skipped, and mdb_lbl_block_next goes straight to the first
  // record header.
  st->end = st->pos;
  return mdb_lbl_block_next(c, st);
}

int32_t mdb_lbl_block_next(mdb_tile_ctx* c, mdb_lbl_blk_state* st) {
  if (!c || !st || !c->lbl || c->tile_id == 0) return 1;
  // A text record takes two rounds: the first reads its header and sets more, the second copies
  // the text. Without a text buffer the loop runs over the text records until the block ends or a
  // record of another kind gives 1.
  for (;;) {
    if (st->more && st->text && st->text_size) return copy_text(c, st);
    // The current record is done (or skipped): on to the next one.
    st->pos = st->end > st->pos ? st->end : st->pos;
    const int32_t r = next_record(c, st);
    if (r != 0) return r;
    if (st->kind != 0) return 1;
    if (!st->text || st->text_size == 0) continue;
    // A text record without text is still delivered, as an empty string, since the copy above
    // would not be reached for it.
    if (!st->more) {
      st->text[0] = 0;
      return 0;
    }
  }
}
