// The airport detail lists of the aviation database: an airport record's detail block (section
// 11) with its length table and lists, the walks of the runway, frequency, airport-point, NDB and
// localizer lists by their more-entries bits, the records the airport, nearest and map pages
// show, and the airport points of classes 5..8 (runway ends, named points, NDBs, localizers).
// Every read is checked: a failed read, a block or list past the detail-block section, an entry
// past its list's stated length or an entry size smaller than the fields decoded from it gives
// the defaults.
#include "adb_apt.h"

#include <cmath>
#include <cstring>

#include "adb_hdr.h"
#include "adb_txt.h"
#include "adb_wpt.h"
#include "hwm_usr.h"
#include "utl_bytes.h"
#include "utl_posn.h"

namespace {

constexpr float INVALID_F = 1e25f;
// This is a byte position within the airport record, not a bit position or a size-table slot.
constexpr uint32_t APT_REC_PRIM_FREQ = 24;   // the airport record's primary frequency index
constexpr float TWO_PI_F = 6.283185307179586f;
constexpr double TWO_PI = 6.283185307179586;
constexpr double PI = 3.141592653589793;
constexpr float FT_TO_M = 0.3048037f;
// The same factor as FT_TO_M times 100, for lengths stored in hundreds of feet.
constexpr float HFT_TO_M = 30.480371f;
// A position that could not be had carries this value in both latitude and longitude;
// adb_apt_pt_posn tests for the pair.
constexpr int32_t NO_POSN = 0x7FFFFFFF;

// Sizes of the size table (section 2) that the lists use.
enum : uint32_t {
  // These are slot numbers handed to size_of, not byte counts. The byte counts come from the
  // database header at run time, so a walk steps by the stated size and not by the bytes decoded
  // here.
  S_LEN_ENT = 1,
  S_RNWY = 2,
  S_RNWY_FAR = 3,
  S_RNWY_ENDS = 4,
  S_RNWY_OPT = 5,
  S_LOC = 6,
  S_GS = 7,
  S_FREQ = 8,
  S_EXT_FLAGS = 9,
  S_EXT_SCTR = 10,
  S_EXT_ALT = 11,
  S_EXT_IDENT = 12,
  S_EXT_TXT = 13,
  S_PT = 18,
  S_NDB = 19,
};

// Bytes decoded of each entry and block: an entry whose stated size is smaller is refused.
enum : uint32_t {
  RNWY_READ = 7,
  RNWY_ENDS_READ = 14,
  // Eleven bytes cover the two thresholds (8 bytes) and the packed elevations (3 bytes); a block
  // of that size is still accepted, without the values that follow.
  RNWY_ENDS_MIN = 11,
  RNWY_ENDS_X_MIN = 14,        // the values X and the far-end step
  FREQ_READ = 4,
  PT_READ = 9,
  NDB_READ = 11,
  LOC_READ = 15,
  // Thirteen bytes reach the end of the course field. The two bytes after them are optional and
  // hold ang_a.
  LOC_MIN = 13,
  LOC_ANG_A_MIN = 15,
  GS_READ = 7,
  POSN_OFST_SIZE = 5,
  EXT_SCTR_READ = 3,
  EXT_ALT_READ = 2,
  EXT_IDENT_READ = 3,
  FREQ_TXT_MAX = 60,
  X_NONE = 0x3FFF,
};

// Indexed by class minus ADB_CLS_RNWY, so the order here must follow the order of the four class
// numbers.
const uint8_t LIST_OF_CLS[4] = {ADB_LIST_RNWY, ADB_LIST_PT, ADB_LIST_NDB, ADB_LIST_LOC};

// Reads len bytes at a region offset. ADB_NO_OFST is refused here, so callers may pass on the
// offset of an absent block without testing it first.
bool read6(uint32_t ofst, uint32_t len, void* buf) {
  memset(buf, 0, len);
  if (ofst == ADB_NO_OFST) return false;
  return hwm_usr_read_rgn(ADB_RGN, ofst, len, buf) == 0;
}

uint32_t size_of(uint32_t k) { return adb_hdr_get_size(k); }

// Brings an angle into -pi..pi, so 270 degrees comes out as -90. The largest input of the callers
// is 511 degrees (nine bits), which takes one turn of the loop.
float wrap_pi(float r) {
  while (r > static_cast<float>(PI)) r -= TWO_PI_F;
  while (r < -static_cast<float>(PI)) r += TWO_PI_F;
  return r;
}

float deg_to_rad(float deg) { return deg * static_cast<float>(PI / 180.0); }

// Flipping the sign bit and then subtracting its weight extends the sign. With 12 bits, 0xFFE
// becomes 0x7FE = 2046, less 2048 gives -2. Higher bits of v are masked off, so callers can pass a
// whole word.
int32_t sign_extend(uint32_t v, uint32_t bits) {
  uint32_t m = 1u << (bits - 1);
  return static_cast<int32_t>((v & ((1u << bits) - 1)) ^ m) - static_cast<int32_t>(m);
}

// The label of a table cut to n characters ("" when the table has none there).
void copy_label(char* out, uint32_t tbl, uint32_t slot, uint32_t n) {
  // out needs n + 1 bytes. strnlen bounds the scan, so a label longer than n is cut and still
  // terminated.
  const char* s = adb_hdr_name(tbl, slot);
  uint32_t k = s ? static_cast<uint32_t>(strnlen(s, n)) : 0;
  if (k) memcpy(out, s, k);
  out[k] = 0;
}

// The header's database-wide codes: the default surface and the hard-surface limit (the low and
// high nibble of the information record's byte 0), the default airport type and the type of "no
// airport" (byte 1's low and high nibble).
uint8_t dflt_surf() {
  uint8_t lo = 0, hi = 0;
  adb_hdr_get_byte0_nibbles(&lo, &hi);
  return lo;
}
uint8_t hard_surf_limit() {
  uint8_t lo = 0, hi = 0;
  adb_hdr_get_byte0_nibbles(&lo, &hi);
  return hi;
}
uint8_t none_apt_type() {
  uint8_t lo = 0, hi = 0;
  adb_hdr_get_byte1_nibbles(&lo, &hi);
  return hi;
}

// The end of the detail-block pool (section 11): no block or list reaches past it.
uint64_t dtl_sec_end() {
  // Returns 0 without a section, which makes the bounds tests of the callers refuse. The sum is 64
  // bits wide so that a large record count cannot wrap it.
  const adb_sec_ent* s = adb_hdr_get_sec(ADB_DTL_SEC);
  if (!s || s->ofst == ADB_NO_OFST) return 0;
  return uint64_t{s->ofst} + uint64_t{s->rec_size} * s->count;
}

uint32_t popcount16(uint32_t v) { return static_cast<uint32_t>(__builtin_popcount(v & 0xFFFF)); }

// Offset and byte length of a present list; false when absent or the length table cannot say.
bool list_span(const adb_apt_dtl* h, uint32_t bit, uint32_t* start, uint32_t* len) {
  // A detail block is followed by a length table with one entry per set flag bit, and then by the
  // lists themselves, back to back in bit order. An absent list has no table entry.
  if (!h || h->ofst == ADB_NO_OFST || bit >= ADB_LIST_BITS || !(h->flags >> bit & 1)) return false;
  const adb_sec_ent* s11 = adb_hdr_get_sec(ADB_DTL_SEC);
  uint32_t ent = size_of(S_LEN_ENT);
  if (!s11 || ent < 2) return false;
  uint32_t nset = popcount16(h->flags);
  // The rank is the number of present lists before this one. For flags 0b1011 and bit 3, nset is 3
  // and rank is 2, so the third table entry holds its length and the first two lengths are skipped
  // over.
  uint32_t rank = popcount16(h->flags & ((1u << bit) - 1));
  // The two length bytes of this list must lie within the part of the table that the local buffer
  // can hold.
  if (rank * ent + 2 > ADB_DTL_LEN_TBL_READ) return false;
  uint8_t tbl[ADB_DTL_LEN_TBL_READ];
  uint32_t want = nset * ent < sizeof tbl ? nset * ent : static_cast<uint32_t>(sizeof tbl);
  uint32_t tbl_ofst = h->ofst + s11->rec_size;
  if (!read6(tbl_ofst, want, tbl)) return false;
  // The lists start after the whole table, so this uses nset and not the possibly shorter number
  // of bytes read.
  uint64_t at = uint64_t{tbl_ofst} + uint64_t{nset} * ent;
  for (uint32_t i = 0; i < rank; ++i) at += utl_get_le16(tbl + i * ent);
  uint32_t n = utl_get_le16(tbl + rank * ent);
  if (at + n > dtl_sec_end()) return false;
  *start = static_cast<uint32_t>(at);
  *len = n;
  return true;
}

// The size of the frequency extension at e; false when it cannot be read.
bool freq_ext_size(uint32_t e, uint32_t* size) {
  // An extension is a flag byte followed by optional parts in the order tested below. With a
  // sector and a 10-byte text, the size is the flag, sector and text-length sizes plus 10.
  uint8_t f;
  uint32_t s9 = size_of(S_EXT_FLAGS);
  if (s9 < 1 || !read6(e, 1, &f)) return false;
  uint32_t n = s9;
  if (f & 1) n += size_of(S_EXT_SCTR);
  // Kinds 1 and 2 carry one altitude and kind 3 carries two, hence the second addition.
  uint32_t kind = f >> 1 & 3;
  if (kind) n += size_of(S_EXT_ALT);
  if (kind == 3) n += size_of(S_EXT_ALT);
  if (f & 8) n += size_of(S_EXT_IDENT);
  if (f & 16) {
    uint8_t len;
    // The text's length byte sits behind the other parts, so n must already include all of them
    // when it is read.
    if (!read6(e + n, 1, &len)) return false;
    n += size_of(S_EXT_TXT) + len;
  }
  *size = n;
  return true;
}

// Size of the entry of a list at ofst and its more-entries bit; false for an entry that cannot
// be read or whose stated size is smaller than its decoded fields.
bool entry_step(uint32_t list, uint32_t ofst, uint32_t* size, bool* more) {
  // Large enough for the longest fixed part read below; a longer entry kind would need this buffer
  // enlarged.
  uint8_t b[LOC_READ];
  switch (list) {
    case ADB_LIST_RNWY: {
      uint32_t n = size_of(S_RNWY);
      if (n < RNWY_READ || !read6(ofst, RNWY_READ, b)) return false;
      // Bits 2, 3 and 4 of byte 5 each announce an optional block after the fixed part.
      // read_rnwy_at relies on the same order: far end first, then ends.
      if (b[5] & 4) n += size_of(S_RNWY_FAR);
      if (b[5] & 8) n += size_of(S_RNWY_ENDS);
      if (b[5] & 16) n += size_of(S_RNWY_OPT);
      *size = n;
      *more = b[2] & 0x80;
      return true;
    }
    case ADB_LIST_FREQ: {
      uint32_t n = size_of(S_FREQ);
      if (n < FREQ_READ || !read6(ofst, FREQ_READ, b)) return false;
      if (b[2] & 0x80) {
        uint32_t ext;
        if (!freq_ext_size(ofst + n, &ext)) return false;
        n += ext;
      }
      *size = n;
      *more = b[1] & 0x80;
      return true;
    }
    case ADB_LIST_PT: {
      uint32_t n = size_of(S_PT);
      if (n < PT_READ || !read6(ofst, PT_READ, b)) return false;
      *size = n;
      *more = b[5] & 1;
      return true;
    }
    case ADB_LIST_NDB: {
      uint32_t n = size_of(S_NDB);
      if (n < NDB_READ || !read6(ofst, NDB_READ, b)) return false;
      *size = n;
      *more = b[9] & 0x80;
      return true;
    }
    case ADB_LIST_LOC: {
      uint32_t n = size_of(S_LOC);
      // The 13-byte minimum is enough to reach the flag word at byte 10, so entries without the
      // optional last bytes can still be stepped over.
      if (n < LOC_MIN || !read6(ofst, LOC_MIN, b)) return false;
      uint16_t w = utl_get_le16(b + 10);
      // Bit 9 says that a glide-slope block follows this localizer; it belongs to the entry and
      // must be part of the step.
      if (w & 0x200) n += size_of(S_GS);
      *size = n;
      *more = w & 0x400;
      return true;
    }
  }
  return false;
}

// A walk over the entries of a list: it ends at an entry without the more bit, at the list's
// stated length and at an entry that cannot be read.
struct list_walk {
  uint32_t list;
  uint32_t at;                 // the current entry
  uint32_t size;               // its size
  // First byte past the list, kept in 64 bits so that start plus length cannot wrap.
  uint64_t end;
  bool more;
};

bool walk_entry(list_walk* w) {
  bool more;
  // The whole entry must fit in the list, optional blocks included. A size of zero is refused
  // because a walk with the more bit set would otherwise stay on the same entry forever.
  if (!entry_step(w->list, w->at, &w->size, &more) || w->size == 0 || w->at + uint64_t{w->size} > w->end)
    return false;
  w->more = more;
  return true;
}

bool walk_begin(const adb_apt_dtl* h, uint32_t list, list_walk* w) {
  uint32_t start, len;
  // The list number is also the list's bit in the detail flags. A list of stated length 0 fails at
  // its first entry and so looks the same as an absent one.
  if (list > ADB_LIST_LOC || !list_span(h, list, &start, &len)) return false;
  *w = {list, start, 0, uint64_t{start} + len, false};
  return walk_entry(w);
}

bool walk_next(list_walk* w) {
  if (!w->more) return false;
  // The step uses the size of the current entry, so walk_entry must have accepted that entry
  // before this is called.
  w->at += w->size;
  return walk_entry(w);
}

// Entry j of a list.
bool find_entry(const adb_apt_dtl* h, uint32_t list, uint32_t j, uint32_t* ofst, uint32_t* size) {
  // Entries differ in size, so entry j is reached by stepping from the first one, with region
  // reads for every step. The outputs are left alone on failure.
  list_walk w;
  bool ok = walk_begin(h, list, &w);
  for (uint32_t i = 0; ok && i < j; ++i) ok = walk_next(&w);
  if (!ok) return false;
  *ofst = w.at;
  if (size) *size = w.size;
  return true;
}

uint32_t list_cnt(uint32_t apt, uint32_t list) {
  adb_apt_dtl h;
  list_walk w;
  if (!adb_apt_read_rec(apt, &h) || !walk_begin(&h, list, &w)) return 0;
  // walk_begin already stands on the first entry. An entry that cannot be read ends the count,
  // which then covers the entries before it.
  uint32_t n = 1;
  while (walk_next(&w)) ++n;
  return n;
}

// The position of a 5-byte offset block from the airport's reference position (semicircles).
void posn_from_ofst(const uint8_t* b, const int32_t* apt, int32_t* out) {
  // Each offset is a signed 16-bit value with four more low bits from byte 4, in units of 128
  // semicircles. The nibble is added unsigned: 0xFFFF with nibble 15 is -16 + 15 = -1. Longitude
  // comes first in the block, latitude first in the output.
  int64_t dlat = int64_t{static_cast<int16_t>(utl_get_le16(b + 2))} * 16 + (b[4] & 0xF);
  int64_t dlon = int64_t{static_cast<int16_t>(utl_get_le16(b + 0))} * 16 + (b[4] >> 4);
  // The offset is subtracted, so a positive one gives a smaller coordinate. The cast through
  // uint32_t lets a longitude wrap round at 180 degrees instead of leaving the 32-bit range.
  out[0] = static_cast<int32_t>(static_cast<uint32_t>(((apt[0] >> 7) - dlat) * 128));
  out[1] = static_cast<int32_t>(static_cast<uint32_t>(((apt[1] >> 7) - dlon) * 128));
}

// A threshold from its offsets in units of 128 semicircles.
void posn_from_thr(const uint8_t* b, const int32_t* apt, int32_t* out) {
  // Here the 16-bit values are whole units with no extra low bits, so a threshold block takes four
  // bytes against five for the other points.
  int64_t dlon = static_cast<int16_t>(utl_get_le16(b + 0));
  int64_t dlat = static_cast<int16_t>(utl_get_le16(b + 2));
  out[0] = static_cast<int32_t>(static_cast<uint32_t>(((apt[0] >> 7) - dlat) * 128));
  out[1] = static_cast<int32_t>(static_cast<uint32_t>(((apt[1] >> 7) - dlon) * 128));
}

void apt_posn(uint32_t apt, int32_t* out) {
  out[0] = out[1] = NO_POSN;
  adb_wpt_get_db_posn_int(apt, out);
}

// A runway entry as read: its 7 bytes, its far-end block and the offset of its ends block.
struct rnwy_raw {
  uint8_t b[RNWY_READ];
  bool has_far;
  uint8_t far;
  uint32_t ends;               // ADB_NO_OFST without an ends block
};

bool read_rnwy_at(uint32_t ofst, rnwy_raw* r) {
  if (!read6(ofst, RNWY_READ, r->b)) return false;
  // The optional blocks start after the stated size of the fixed part, so a larger stated size
  // moves them along.
  uint32_t at = ofst + size_of(S_RNWY);
  r->has_far = r->b[5] & 4;
  r->far = 0;
  if (r->has_far) {
    if (size_of(S_RNWY_FAR) < 1 || !read6(at, 1, &r->far)) return false;
    at += size_of(S_RNWY_FAR);
  }
  // The ends block shifts by the size of the far-end block when that is present, so its offset is
  // settled last.
  r->ends = r->b[5] & 8 ? at : ADB_NO_OFST;
  return true;
}

bool read_rnwy(const adb_apt_dtl* h, uint32_t j, rnwy_raw* r) {
  uint32_t ofst;
  return find_entry(h, ADB_LIST_RNWY, j, &ofst, nullptr) && read_rnwy_at(ofst, r);
}

// The index has three bits but the tables hold five letters; indexes 5 to 7 give the unknown mark.
char sfx_of(const char* tbl, uint32_t idx) { return idx < 5 ? tbl[idx] : '_'; }

void rnwy_dsgn(const rnwy_raw& r, int32_t* nn, char* ns, int32_t* fn, char* fs) {
  // The low five bits are the runway number and the top three the suffix index. Byte 0x49 gives
  // number 9 and index 2: near end 09L, far end 27R. The far table swaps L and R because the sides
  // trade places when seen from the other end.
  uint32_t near = r.b[3] & 0x1F, idx = r.b[3] >> 5;
  *nn = *fn = ADB_RNWY_NONE;
  *ns = *fs = '_';
  if (near) {
    *nn = static_cast<int32_t>(near);
    *ns = sfx_of(" CLRT", idx);
    *fn = static_cast<int32_t>(near + 18);
    *fs = sfx_of(" CRLT", idx);
  }
  if (r.has_far) {
    // A far-end block replaces the derived far number. Its low five bits are again 18 below the
    // number, and zero there means that the far end has no designation.
    if (r.far & 0x1F) {
      *fn = static_cast<int32_t>((r.far & 0x1F) + 18);
      *fs = sfx_of(" CRLT", idx);
    } else {
      *fn = ADB_RNWY_NONE;
      *fs = '_';
    }
  }
}

void rnwy_info_dflt(adb_rnwy_info* o) {
  // Callers fill these defaults in before any read, so a false return still leaves a complete
  // record to show.
  memset(o, 0, sizeof *o);
  o->near_num = o->far_num = o->brg = ADB_RNWY_NONE;
  o->near_sfx = o->far_sfx = '_';
  o->len = o->wid = INVALID_F;
  o->surf = dflt_surf();
  o->lght = 4;
  o->pcl_freq = ADB_FREQ_NONE;
  strcpy(o->surf_name, " ");
  strcpy(o->lght_name, " ");
}

void rnwy_ends_dflt(adb_rnwy_ends* o) {
  // This leaves valid at 0 until adb_apt_get_rnwy_ends has decoded everything. The elevation and
  // end-value lookups ignore that function's result and depend on the INVALID_F set here.
  memset(o, 0, sizeof *o);
  o->near_num = o->far_num = o->brg = ADB_RNWY_NONE;
  o->near_sfx = o->far_sfx = '_';
  o->surf = dflt_surf();
  o->near_lat = o->near_lon = o->far_lat = o->far_lon = NO_POSN;
  o->near_elev = o->near_val = o->far_elev = o->far_val = INVALID_F;
}

bool pt_read_rec(uint32_t pt, adb_apt_dtl* h, uint8_t* idx, uint8_t* end) {
  // Refuses classes outside the four airport-point classes before unpacking. A true result does
  // not mean that entry idx exists, as the list has not been looked at yet.
  uint8_t cls = adb_wpt_get_cls(pt);
  if (cls < ADB_CLS_RNWY || cls > ADB_CLS_LOC) return false;
  uint32_t apt = adb_sub_wpt_apt(pt);
  if (apt == ADB_WPT_NO_ID) return false;
  uint32_t a;
  adb_unpack_wpt_ref(pt, &a, idx, end);
  return adb_apt_read_rec(apt, h);
}

uint8_t cls_of(uint32_t pt) { return adb_wpt_get_cls(pt); }

// The threshold of the named end of a runway-end id (semicircles); false without one.
bool rnwy_end_posn(uint32_t pt, int32_t* out) {
  adb_rnwy_ends e;
  uint32_t apt = adb_sub_wpt_apt(pt);
  uint32_t a;
  uint8_t idx, end;
  adb_unpack_wpt_ref(pt, &a, &idx, &end);
  if (!adb_apt_get_rnwy_ends(apt, idx, &e)) return false;
  out[0] = end ? e.far_lat : e.near_lat;
  out[1] = end ? e.far_lon : e.near_lon;
  return true;
}

void make_pt_id(uint32_t apt, uint32_t cls, uint32_t j, uint32_t far, uint32_t* out) {
  // In the upper half, bits 0 and 1 are airport bits 16 and 17, bits 2 to 8 the index, bit 9 the
  // far end and the class starts at bit 10. Class 5, index 3, far end of airport 0x12345 gives
  // 0x160D2345. An index above 127 would run into the far bit, so callers check it first.
  uint32_t hi = cls << 10 | j << 2 | (apt >> 16 & 3) | (far ? 0x200 : 0);
  *out = hi << 16 | (apt & 0xFFFF);
}

}  // namespace

extern "C" uint32_t adb_freq_code_khz(uint32_t code) {
  // Codes count 10 kHz steps from 108000, and a code that is not a multiple of 5 gains 5 kHz to
  // land on the 25 kHz grid: 1000 gives 118000, 1002 gives 118025 and 1005 gives 118050. The mask
  // lets callers pass the whole word with its flag bits.
  code &= 0xFFF;
  return 108000 + 10 * code + (code % 5 ? 5 : 0);
}

// ---- detail header and lists ----

extern "C" void adb_apt_dtl_hdr(const uint8_t* rec, uint32_t* ofst, uint16_t* flags) {
  *ofst = ADB_NO_OFST;
  *flags = 0;
  if (!rec || !(utl_get_le16(rec + 10) & 0x8000)) return;
  const adb_sec_ent* s = adb_hdr_get_sec(ADB_DTL_SEC);
  if (!s || s->ofst == ADB_NO_OFST || s->rec_size < 2) return;
  // The offset into the section has 23 bits: the top seven of the word at 16 above the 16 bits at
  // 22. Seven bits of 2 with 0x0010 below give 0x20010. Bytes 22 and 23 mean something else in a
  // record without a detail block.
  uint32_t rel = (utl_get_le32(rec + 16) >> 25) << 16 | utl_get_le16(rec + 22);
  uint32_t at = s->ofst + rel;
  uint8_t w[2];
  if (at + uint64_t{s->rec_size} > dtl_sec_end() || !read6(at, 2, w)) return;
  *ofst = at;
  *flags = utl_get_le16(w);
}

extern "C" bool adb_apt_read_rec(uint32_t apt, adb_apt_dtl* out) {
  memset(out, 0, sizeof *out);
  out->apt = ADB_WPT_NO_ID;
  out->ofst = ADB_NO_OFST;
  // A true result with ofst still ADB_NO_OFST is normal: the airport has a record but no detail
  // block. Callers that need lists must test ofst or let list_span do it.
  if (adb_wpt_get_cls(apt) != ADB_CLS_APT) return false;
  const adb_sec_ent* s8 = adb_hdr_get_sec(8);
  // A database with shorter records is read to its own size, and the remaining bytes stay zero
  // from the memset above.
  uint32_t n = s8 && s8->rec_size < ADB_APT_REC_SIZE ? uint32_t{s8->rec_size} : uint32_t{ADB_APT_REC_SIZE};
  if (!read6(adb_wpt_rec_ofst(apt), n, out->rec)) {
    // Clears whatever a failed read may have left in the buffer.
    memset(out->rec, 0, sizeof out->rec);
    return false;
  }
  out->apt = apt;
  adb_apt_dtl_hdr(out->rec, &out->ofst, &out->flags);
  return true;
}

extern "C" uint32_t adb_apt_list_start(const adb_apt_dtl* hdr, uint32_t bit) {
  uint32_t start, len;
  return list_span(hdr, bit, &start, &len) ? start : ADB_NO_OFST;
}

extern "C" uint32_t adb_apt_list_ent(const adb_apt_dtl* hdr, uint32_t list, uint32_t j) {
  uint32_t ofst;
  return find_entry(hdr, list, j, &ofst, nullptr) ? ofst : ADB_NO_OFST;
}

// These counts read the record and walk the list anew on each call, so a loop should keep the
// result. Zero stands for an empty list as well as for a failed read.
extern "C" uint32_t adb_apt_get_rnwy_cnt(uint32_t apt) { return list_cnt(apt, ADB_LIST_RNWY); }
extern "C" uint32_t adb_apt_get_navaid_cnt(uint32_t apt) { return list_cnt(apt, ADB_LIST_LOC); }
extern "C" uint32_t adb_apt_get_freq_cnt(uint32_t apt) { return list_cnt(apt, ADB_LIST_FREQ); }

extern "C" uint32_t adb_apt_get_prim_freq_idx(uint32_t apt) {
  // A failed read gives 0, the same as a stored index of 0, so the result does not prove that such
  // a frequency exists.
  adb_apt_dtl h;
  return adb_apt_read_rec(apt, &h) ? h.rec[APT_REC_PRIM_FREQ] : 0;
}

// ---- runways ----

extern "C" bool adb_apt_get_rnwy_info(uint32_t apt, uint32_t j, adb_rnwy_info* out) {
  if (!out) return false;
  rnwy_info_dflt(out);
  adb_apt_dtl h;
  if (!adb_apt_read_rec(apt, &h)) return false;
  if (h.ofst == ADB_NO_OFST) {
    // Without a detail block the record names its longest runway.
    if (j != 0) return false;
    // A stored 35 means 3500 feet, or about 1067 m. Designation, width, bearing and lighting keep
    // their defaults here.
    out->len = h.rec[22] * HFT_TO_M;
    out->surf = h.rec[23] & 0xF;
    copy_label(out->surf_name, 4, out->surf, 15);
    return true;
  }
  rnwy_raw r;
  if (!read_rnwy(&h, j, &r)) return false;
  out->len = utl_get_le16(r.b) * FT_TO_M;
  out->surf = r.b[2] & 0xF;
  out->lght = r.b[2] >> 4 & 7;
  uint16_t w = utl_get_le16(r.b + 5);
  // The width takes the upper 11 bits, in feet, and zero means unknown. The five bits below are
  // flags: 0x0C88 is 100 feet, about 30.5 m, with the ends-block bit set.
  out->wid = w >> 5 ? (w >> 5) * FT_TO_M : INVALID_F;
  out->brg = r.b[4] ? int32_t{r.b[4]} : int32_t{ADB_RNWY_NONE};
  out->r0 = w & 1;
  out->r1 = w >> 1 & 1;
  rnwy_dsgn(r, &out->near_num, &out->near_sfx, &out->far_num, &out->far_sfx);
  // The search walks the frequency list, so it is made just for lighting code 1.
  out->pcl_freq = out->lght == 1 ? adb_apt_get_pcl_freq(&h) : ADB_FREQ_NONE;
  copy_label(out->lght_name, 3, out->lght, 10);
  copy_label(out->surf_name, 4, out->surf, 15);
  return true;
}

extern "C" bool adb_apt_get_rnwy_ends(uint32_t apt, uint32_t j, adb_rnwy_ends* out) {
  if (!out) return false;
  rnwy_ends_dflt(out);
  adb_apt_dtl h;
  rnwy_raw r;
  uint8_t e[RNWY_ENDS_READ];
  uint32_t s4 = size_of(S_RNWY_ENDS);
  // The block is read to its stated size or to 14 bytes, whichever is less, so a shorter block
  // from the minimum upwards still gives positions and elevations.
  if (!adb_apt_read_rec(apt, &h) || !read_rnwy(&h, j, &r) || r.ends == ADB_NO_OFST || s4 < RNWY_ENDS_MIN ||
      !read6(r.ends, s4 < RNWY_ENDS_READ ? s4 : RNWY_ENDS_READ, e))
    return false;
  rnwy_dsgn(r, &out->near_num, &out->near_sfx, &out->far_num, &out->far_sfx);
  out->brg = r.b[4] ? int32_t{r.b[4]} : int32_t{ADB_RNWY_NONE};
  // Unlike in adb_rnwy_info, the width here stays in whole feet, with 0 for unknown.
  out->wid = static_cast<uint16_t>(utl_get_le16(r.b + 5) >> 5);
  out->surf = r.b[2] & 0xF;
  int32_t ref[2], p[2];
  apt_posn(apt, ref);
  posn_from_thr(e, ref, p);
  out->near_lat = p[0];
  out->near_lon = p[1];
  posn_from_thr(e + 4, ref, p);
  out->far_lat = p[0];
  out->far_lon = p[1];
  float elev = adb_apt_get_elev(apt);
  uint16_t w8 = utl_get_le16(e + 8);
  // Three bytes pack two signed 12-bit elevation differences in feet. Bytes FE 5F 00 give near
  // 0xFFE = -2 and far 0x005 = 5, both relative to the airport elevation.
  int32_t near_ft = sign_extend(w8, 12);
  int32_t far_ft = sign_extend((w8 >> 12) | uint32_t{e[10]} << 4, 12);
  // Without an airport elevation both ends stay INVALID_F, yet the record still becomes valid
  // because its positions do not depend on it.
  if (elev != INVALID_F) {
    out->near_elev = elev + near_ft * FT_TO_M;
    out->far_elev = elev + far_ft * FT_TO_M;
  }
  uint16_t x = utl_get_le16(e + 11) & 0x3FFF;
  if (s4 >= RNWY_ENDS_X_MIN && x != X_NONE) {
    // The near value is in tenths with an offset of 350: 3620 gives 12.0. The far value is a step
    // from it, also in tenths, and the top bit of byte 12 makes the step negative: 25 then gives
    // 9.5.
    out->near_val = x / 10.0f - 350.0f;
    float step = e[13] / 10.0f;
    out->far_val = out->near_val + (e[12] & 0x80 ? -step : step);
  }
  out->valid = 1;
  return true;
}

extern "C" uint32_t adb_rnwy_make_id(uint32_t apt, uint32_t j, uint8_t far_end) {
  adb_apt_dtl h;
  uint32_t ofst, id;
  // The index limit comes first because make_pt_id does not mask j. Looking the entry up as well
  // means that an id is made just for a runway that can be found.
  if (j > ADB_APT_PT_IDX_MAX || !adb_apt_read_rec(apt, &h) || !find_entry(&h, ADB_LIST_RNWY, j, &ofst, nullptr))
    return ADB_WPT_NO_ID;
  make_pt_id(apt, ADB_CLS_RNWY, j, far_end, &id);
  return id;
}

extern "C" uint32_t adb_loc_make_id(uint32_t apt, uint32_t j) {
  adb_apt_dtl h;
  uint32_t ofst, id;
  if (j > ADB_APT_PT_IDX_MAX || !adb_apt_read_rec(apt, &h) || !find_entry(&h, ADB_LIST_LOC, j, &ofst, nullptr))
    return ADB_WPT_NO_ID;
  make_pt_id(apt, ADB_CLS_LOC, j, 0, &id);
  return id;
}

extern "C" float ADB_apt_rnwy_elev(uint32_t rnwy_id) {
  if (cls_of(rnwy_id) != ADB_CLS_RNWY) return INVALID_F;
  uint32_t a;
  uint8_t idx, end;
  adb_unpack_wpt_ref(rnwy_id, &a, &idx, &end);
  adb_rnwy_ends e;
  // The result can be ignored: on failure e holds the defaults, and INVALID_F is returned from
  // there.
  adb_apt_get_rnwy_ends(adb_sub_wpt_apt(rnwy_id), idx, &e);
  return end ? e.far_elev : e.near_elev;
}

extern "C" float adb_rnwy_end_val(uint32_t rnwy_id) {
  if (cls_of(rnwy_id) != ADB_CLS_RNWY) return INVALID_F;
  uint32_t a;
  uint8_t idx, end;
  adb_unpack_wpt_ref(rnwy_id, &a, &idx, &end);
  adb_rnwy_ends e;
  adb_apt_get_rnwy_ends(adb_sub_wpt_apt(rnwy_id), idx, &e);
  return end ? e.far_val : e.near_val;
}

extern "C" void adb_apt_rnwy_dsgn_txt(uint32_t apt, uint32_t j, char* out) {
  // out needs 8 bytes for the longest text, such as "09L-27R" with its terminator.
  if (!out) return;
  adb_rnwy_info r;
  bool any = adb_apt_get_rnwy_info(apt, j, &r);
  char* p = out;
  auto end = [&p, any](int32_t num, char sfx) {
    // An unknown number becomes two underscores, so a failed read gives "__-__" and a runway
    // without a far designation gives "09L-__".
    if (!any || num == ADB_RNWY_NONE || num < 0 || num > 99) {
      *p++ = '_';
      *p++ = '_';
    } else {
      *p++ = static_cast<char>('0' + num / 10);
      *p++ = static_cast<char>('0' + num % 10);
    }
    if (any && sfx != '_' && sfx != ' ' && sfx != 0) *p++ = sfx;
  };
  end(r.near_num, r.near_sfx);
  *p++ = '-';
  end(r.far_num, r.far_sfx);
  *p = 0;
}

// ---- frequencies ----

extern "C" bool adb_apt_get_freq(uint32_t apt, uint32_t j, adb_apt_freq* out) {
  if (!out) return false;
  memset(out, 0, sizeof *out);
  out->freq = ADB_FREQ_NONE;
  // The dashes remain when the read fails. After a good read, a type without a label gives an
  // empty name instead.
  memset(out->type_name, '-', 10);
  out->type_name[10] = 0;
  adb_apt_dtl h;
  uint32_t ofst;
  uint8_t b[FREQ_READ];
  if (!adb_apt_read_rec(apt, &h) || !find_entry(&h, ADB_LIST_FREQ, j, &ofst, nullptr) || !read6(ofst, FREQ_READ, b))
    return false;
  uint16_t w = utl_get_le16(b);
  // Bits 14 and 15 of w are flags and not part of the code; adb_freq_code_khz masks them off.
  out->freq = adb_freq_code_khz(w);
  out->f1 = w >> 14 & 1;
  out->type = b[2] & 0x3F;
  out->pcl = b[2] >> 6 & 1;
  out->has_ext = b[2] >> 7;
  out->f2 = b[3] & 7;
  out->f3 = b[3] >> 3 & 7;
  out->f4 = b[3] >> 6 & 1;
  copy_label(out->type_name, 2, out->type, 10);
  return true;
}

extern "C" bool adb_apt_get_freq_ext(uint32_t apt, uint32_t j, adb_apt_freq_ext* out) {
  if (!out) return false;
  memset(out, 0, sizeof *out);
  out->brg1 = out->brg2 = TWO_PI_F;
  out->alt1 = out->alt2 = INVALID_F;
  strcpy(out->ident, "______");
  memset(out->txt, ' ', FREQ_TXT_MAX);
  out->txt[0] = 0;
  out->txt[FREQ_TXT_MAX] = 0;
  adb_apt_dtl h;
  uint32_t ofst;
  uint8_t b[FREQ_READ], f;
  if (!adb_apt_read_rec(apt, &h) || !find_entry(&h, ADB_LIST_FREQ, j, &ofst, nullptr) || !read6(ofst, FREQ_READ, b) ||
      !(b[2] & 0x80))
    return false;
  uint32_t at = ofst + size_of(S_FREQ);
  if (!read6(at, 1, &f)) return false;
  // From here at moves through the optional parts in the order that freq_ext_size adds them up,
  // and the two must change together. A failure part way returns false with the parts decoded so
  // far still in out.
  at += size_of(S_EXT_FLAGS);
  out->f5 = f >> 5 & 3;
  if (f & 1) {
    uint8_t s[EXT_SCTR_READ];
    if (size_of(S_EXT_SCTR) < EXT_SCTR_READ || !read6(at, sizeof s, s)) return false;
    out->sctr = 1;
    // Bearings are nine-bit degrees whose top bit sits in the third byte: 14 with that bit set is
    // 270 degrees, stored as -pi/2.
    out->brg1 = wrap_pi(deg_to_rad(static_cast<float>(s[0] | (s[2] & 1) << 8)));
    out->brg2 = wrap_pi(deg_to_rad(static_cast<float>(s[1] | (s[2] >> 1 & 1) << 8)));
    at += size_of(S_EXT_SCTR);
  }
  out->alt_kind = f >> 1 & 3;
  for (uint32_t k = 0; k < (out->alt_kind == 3 ? 2u : out->alt_kind ? 1u : 0u); ++k) {
    uint8_t a[EXT_ALT_READ];
    if (size_of(S_EXT_ALT) < EXT_ALT_READ || !read6(at, sizeof a, a)) return false;
    uint16_t v = utl_get_le16(a);
    // The 15-bit value is offset by 5000, and the top bit changes its unit from feet to hundreds
    // of feet. 7000 gives 2000 feet; 5180 with the top bit gives 18000 feet.
    float m = (static_cast<int32_t>(v & 0x7FFF) - 5000) * FT_TO_M * (v & 0x8000 ? 100.0f : 1.0f);
    (k ? out->alt2 : out->alt1) = m;
    (k ? out->alt2_hnd : out->alt1_hnd) = v >> 15;
    at += size_of(S_EXT_ALT);
  }
  if (f & 8) {
    uint8_t id[EXT_IDENT_READ];
    if (size_of(S_EXT_IDENT) < EXT_IDENT_READ || !read6(at, sizeof id, id)) return false;
    char c[4];
    adb_txt_unpack_id6(id + 2, 4, c);
    // Trailing blanks, underscores and zeros are padding, so "AB__" becomes "AB". An identifier of
    // padding alone ends up empty but still sets has_ident.
    uint32_t n = 4;
    while (n > 0 && (c[n - 1] == ' ' || c[n - 1] == '_' || c[n - 1] == 0)) --n;
    memcpy(out->ident, c, n);
    out->ident[n] = 0;
    out->has_ident = 1;
    at += size_of(S_EXT_IDENT);
  }
  if (f & 16) {
    uint8_t len = 0;
    if (size_of(S_EXT_TXT) < 1 || !read6(at, 1, &len)) return false;
    if (len) {
      uint8_t n = 0;
      char txt[FREQ_TXT_MAX + 1];
      adb_txt_decode(at + size_of(S_EXT_TXT), 0, FREQ_TXT_MAX, &n, txt);
      // Keeps the copy and the terminator within txt whatever count the decoder reports.
      if (n > FREQ_TXT_MAX) n = FREQ_TXT_MAX;
      memcpy(out->txt, txt, n);
      out->txt[n] = 0;
      out->txt_len = n;
    }
  }
  return true;
}

extern "C" uint32_t adb_apt_get_pcl_freq(const adb_apt_dtl* hdr) {
  // Takes a detail record that is already loaded, which spares a second read of the airport. The
  // first entry with bit 6 of byte 2 wins.
  list_walk w;
  uint8_t b[FREQ_READ];
  for (bool ok = walk_begin(hdr, ADB_LIST_FREQ, &w); ok; ok = walk_next(&w)) {
    if (!read6(w.at, FREQ_READ, b)) break;
    if (b[2] & 0x40) return adb_freq_code_khz(utl_get_le16(b));
  }
  return ADB_FREQ_NONE;
}

// ---- localizers and the map symbol ----

extern "C" bool adb_apt_get_navaid(uint32_t apt, uint32_t j, adb_loc_info* out) {
  if (!out) return false;
  memset(out, 0, sizeof *out);
  strcpy(out->ident, "______");
  out->freq = ADB_FREQ_NONE;
  out->l1 = 127;
  out->lat = out->lon = out->gs_lat = out->gs_lon = TWO_PI;
  out->var = out->crs = out->ang_a = TWO_PI_F;
  out->gp_ang = INVALID_F;
  adb_apt_dtl h;
  uint32_t ofst;
  uint8_t b[LOC_READ];
  uint32_t s6 = size_of(S_LOC);
  if (!adb_apt_read_rec(apt, &h) || !find_entry(&h, ADB_LIST_LOC, j, &ofst, nullptr) ||
      !read6(ofst, s6 < LOC_READ ? s6 : LOC_READ, b))
    return false;
  char c[4];
  adb_txt_unpack_id6(b + 7, 4, c);
  uint32_t n = 4;
  while (n > 0 && (c[n - 1] == ' ' || c[n - 1] == '_' || c[n - 1] == 0)) --n;
  memcpy(out->ident, c, n);
  out->ident[n] = 0;
  // The byte counts 50 kHz steps from 108000, so 46 gives 110300.
  out->freq = 108000 + 50 * uint32_t{b[8]};
  out->l1 = b[9] & 0x7F;
  out->l2 = b[9] >> 7;
  int32_t ref[2], p[2];
  apt_posn(apt, ref);
  posn_from_ofst(b, ref, p);
  // The address of lat stands for the pair, as out does in adb_apt_pt_posn, so lat and lon must
  // stay next to each other in that order.
  geo_posn_scir_to_rad(&out->lat, p[0], p[1]);
  uint16_t w = utl_get_le16(b + 10);
  // Nine signed bits in half degrees: 0x1FD is -3, or -1.5 degrees.
  out->var = deg_to_rad(sign_extend(w, 9) * 0.5f);
  // The course has 12 bits in tenths of a degree, its low four from the top of w. Nibble 0xC with
  // byte 0xA8 is 0xA8C = 2700, so 270.0 degrees, stored as -pi/2.
  out->crs = wrap_pi(deg_to_rad(static_cast<float>((w >> 12) | uint32_t{b[12]} << 4) / 10.0f));
  if (s6 >= LOC_ANG_A_MIN)
    out->ang_a = wrap_pi(deg_to_rad(static_cast<float>((b[13] >> 5) | uint32_t{b[14]} << 3) / 100.0f));
  if (w & 0x200) {
    uint8_t g[GS_READ];
    // The block follows the localizer's stated size. If it cannot be read, has_gs stays 0 and the
    // localizer is still returned as good.
    if (size_of(S_GS) >= GS_READ && read6(ofst + s6, GS_READ, g)) {
      out->has_gs = 1;
      posn_from_ofst(g, ref, p);
      geo_posn_scir_to_rad(&out->gs_lat, p[0], p[1]);
      out->gp_ang = deg_to_rad(utl_get_le16(g + 5) / 100.0f);
    }
  }
  return true;
}

extern "C" bool adb_apt_get_smbl_info(uint32_t apt, adb_apt_smbl* out) {
  if (!out) return false;
  memset(out, 0, sizeof *out);
  out->type = none_apt_type();
  out->brg = ADB_RNWY_NONE;
  out->surf = dflt_surf();
  out->flag = 1;
  adb_apt_dtl h;
  if (!adb_apt_read_rec(apt, &h)) return false;
  uint32_t w4 = utl_get_le32(h.rec + 4), w12 = utl_get_le32(h.rec + 12), w16 = utl_get_le32(h.rec + 16);
  out->type = w4 >> 26 & 7;
  out->flags_e = static_cast<uint8_t>((w12 >> 23 & 1) | (w12 >> 22 & 1) << 1);
  uint32_t len_ft = 0;
  if (h.ofst == ADB_NO_OFST) {
    out->surf = h.rec[23] & 0xF;
    // Brought to feet, so that the class limits below work for both kinds of record.
    len_ft = h.rec[22] * 100u;
  } else {
    uint8_t hard = hard_surf_limit();
    bool have = false;
    uint32_t best_len = 0;
    uint8_t best_surf = 0, best_brg = 0;
    rnwy_raw r;
    list_walk w;
    for (bool ok = walk_begin(&h, ADB_LIST_RNWY, &w); ok && read_rnwy_at(w.at, &r); ok = walk_next(&w)) {
      uint32_t len = utl_get_le16(r.b);
      uint8_t surf = r.b[2] & 0xF;
      bool is_hard = surf <= hard, best_hard = best_surf <= hard;
      // The longest hard runway wins, and the longest of the others counts when there is no hard
      // one. After a soft 6000, a hard 4000 replaces it, and a soft 9000 then does not. Equal
      // lengths on the same kind of surface keep the earlier runway.
      bool take = !have || (len > best_len && (is_hard || !best_hard)) || (len <= best_len && !best_hard && is_hard);
      if (take) {
        have = true;
        best_len = len;
        best_surf = surf;
        best_brg = r.b[4];
      }
    }
    if (have) {
      out->surf = best_surf;
      // A chosen runway with no stored bearing reports 1000; with no readable runway the default
      // stays.
      out->brg = static_cast<uint16_t>(best_brg ? best_brg : 1000u);
      len_ft = best_len;
    }
  }
  // The limits are in feet and inclusive: 5000 gives class 1, 8099 still 1 and 8100 gives 2.
  out->rnwy_cls = len_ft >= 8100 ? 2 : len_ft >= 5000 ? 1 : 0;
  if (w16 >> 24 & 1) {
    // This record bit raises the class to at least 1, however short the runway is; a class of 2 is
    // kept.
    if (out->rnwy_cls < 1) out->rnwy_cls = 1;
    out->flag = 0;
  }
  return true;
}

// ---- airport points ----

extern "C" uint32_t adb_apt_pt_ofst(uint32_t pt) {
  adb_apt_dtl h;
  uint8_t idx, end;
  uint32_t ofst;
  if (!pt_read_rec(pt, &h, &idx, &end)) return ADB_NO_OFST;
  // The subtraction stays within the table because pt_read_rec has already refused other classes,
  // so that call must come first.
  uint32_t list = LIST_OF_CLS[cls_of(pt) - ADB_CLS_RNWY];
  return find_entry(&h, list, idx, &ofst, nullptr) ? ofst : ADB_NO_OFST;
}

extern "C" void adb_apt_pt_ident(uint32_t pt, char* out) {
  if (!out) return;
  // out needs at least 6 bytes, for five characters and the terminator.
  strcpy(out, "_____");
  uint8_t cls = cls_of(pt);
  if (cls == ADB_CLS_RNWY) {
    uint32_t a;
    uint8_t idx, end;
    adb_unpack_wpt_ref(pt, &a, &idx, &end);
    adb_rnwy_info r;
    // The second test matters for an airport without a detail block: runway 0 still has an info
    // record there but no list entry, and so gets no identifier.
    if (!adb_apt_get_rnwy_info(adb_sub_wpt_apt(pt), idx, &r) || adb_apt_pt_ofst(pt) == ADB_NO_OFST) return;
    int32_t num = end ? r.far_num : r.near_num;
    char sfx = end ? r.far_sfx : r.near_sfx;
    if (num < 0 || num > 99) {
      strcpy(out, "RW___");
      return;
    }
    out[0] = 'R';
    out[1] = 'W';
    out[2] = static_cast<char>('0' + num / 10);
    out[3] = static_cast<char>('0' + num % 10);
    // Without a suffix the text ends here, giving "RW09" instead of "RW09L".
    out[4] = sfx == ' ' || sfx == '_' ? 0 : sfx;
    out[5] = 0;
    return;
  }
  uint32_t ofst = adb_apt_pt_ofst(pt);
  if (ofst == ADB_NO_OFST) return;
  uint8_t b[PT_READ];
  if (!read6(ofst, sizeof b, b)) return;
  // Named points have five characters, NDBs three and localizers four. No other class gets this
  // far, because adb_apt_pt_ofst refuses it.
  uint32_t n = cls == ADB_CLS_APT_PT ? 5 : cls == ADB_CLS_APT_NDB ? 3 : 4;
  char c[5];
  adb_txt_unpack_id6(cls == ADB_CLS_APT_PT ? b + 8 : b + 7, n, c);
  while (n > 0 && (c[n - 1] == ' ' || c[n - 1] == '_' || c[n - 1] == 0)) --n;
  memcpy(out, c, n);
  out[n] = 0;
}

extern "C" void adb_apt_pt_posn_int(uint32_t pt, int32_t* out) {
  if (!out) return;
  out[0] = out[1] = NO_POSN;
  uint8_t cls = cls_of(pt);
  // Runway entries have no offset block of their own, so their position is the threshold of the
  // end named in the id. The other three kinds begin with the same five-byte block and share the
  // decoding below.
  if (cls == ADB_CLS_RNWY) {
    int32_t p[2];
    if (rnwy_end_posn(pt, p)) {
      out[0] = p[0];
      out[1] = p[1];
    }
    return;
  }
  uint32_t ofst = adb_apt_pt_ofst(pt);
  uint8_t b[POSN_OFST_SIZE];
  if (ofst == ADB_NO_OFST || !read6(ofst, sizeof b, b)) return;
  int32_t ref[2];
  apt_posn(adb_sub_wpt_apt(pt), ref);
  posn_from_ofst(b, ref, out);
}

extern "C" uint8_t adb_apt_pt_posn(uint32_t pt, double* out) {
  if (!out) return 0;
  out[0] = out[1] = TWO_PI;
  int32_t p[2];
  adb_apt_pt_posn_int(pt, p);
  if (p[0] == NO_POSN && p[1] == NO_POSN) return 0;
  geo_posn_scir_to_rad(out, p[0], p[1]);
  // The flag belongs to the parent airport, so a 0 here may come with a good position; test out to
  // tell the cases apart.
  return adb_wpt_get_nav_flag(adb_sub_wpt_apt(pt));
}

extern "C" float adb_loc_get_var(uint32_t pt) {
  if (cls_of(pt) != ADB_CLS_LOC) return TWO_PI_F;
  uint32_t ofst = adb_apt_pt_ofst(pt);
  // Twelve bytes are just enough to reach the word at byte 10, the same field that
  // adb_apt_get_navaid decodes into var.
  uint8_t b[12];
  if (ofst == ADB_NO_OFST || !read6(ofst, sizeof b, b)) return TWO_PI_F;
  return deg_to_rad(sign_extend(utl_get_le16(b + 10), 9) * 0.5f);
}
