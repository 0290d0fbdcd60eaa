// The aviation database's record layer: waypoint ids and their classes, the main records of
// airports, intersections, NDBs and VORs read in place from flash region 6, the region records
// and the name and city texts, and the decoders from a waypoint id to its fields and summaries.
// Nothing is kept between calls: each decoder reads the bytes it needs.
#include "adb_wpt.h"

#include <cmath>
#include <cstring>

#include "adb_apt.h"
#include "adb_rgn_rd.h"
#include "adb_txt.h"
#include "nav_intf.h"
#include "pvt_intf.h"
#include "rte_intf.h"
#include "udb_intf_wpt.h"
#include "utl_bytes.h"
#include "utl_posn.h"
#include "wpt_ident.h"

namespace {

// No latitude or longitude in radians can reach a full turn, so 2π stands for "no position" in the
// radian outputs, and its float twin for "no variation".
constexpr double TWO_PI = 6.283185307179586;
constexpr float TWO_PI_F = 6.2831855f;
constexpr float NO_VAL = 1e25f;
constexpr float FT_TO_M = 0.3048037f;
constexpr int32_t ELEV_BIAS_FT = 5000;
// The integer decoders have two markers for a missing position: this one for user ids given to the
// database decoder and for stored legs without a position, the next one for database ids that
// yield no record. A caller testing for a missing position has to know both.
constexpr int32_t POSN_NONE_USR = INT32_MIN;         // 0x80000000
constexpr int32_t POSN_NONE_PT = 0x7FFFFFFF;
// This sizes the buffer in rec_t, so it must stay at least as large as the largest entry of
// REC_READ.
constexpr uint32_t REC_MAX = 28;                      // bytes a decoder reads of a main record
constexpr uint32_t REGION_REC = 9;                    // 12 SIXBIT characters
constexpr uint32_t LEAD_BYTES = ADB_LEAD_ENTS * ADB_LEAD_ENT_SIZE;
constexpr uint32_t APT_NDB_ENT = 11;                  // entry of an airport's NDB list

// Sections of the four tables.
const uint8_t MAIN_SEC[ADB_TBL_CNT] = {8, 16, 20, 26};
const uint8_t LEAD_SEC[ADB_TBL_CNT] = {5, 13, 17, 23};
// Bytes each table's decoders read, and the size a record needs for its associated id.
const uint8_t REC_READ[ADB_TBL_CNT] = {28, 13, 20, 23};
// Each entry is one more than the highest byte rec_assoc uses for that table: bytes 27, 12, 19 and
// 22.
const uint8_t ASSOC_MIN[ADB_TBL_CNT] = {28, 13, 20, 23};
// Class-1 keys keep five characters.
const uint8_t KEY_MASK[ADB_TBL_CNT][4] = {{0, 0, 0xFF, 0xFF}, {0, 0xFC, 0xFF, 0xFF}, {0, 0, 0xFF, 0xFF}, {0, 0, 0xFF, 0xFF}};

// n must stay below 32, because shifting a 32-bit one by 32 is undefined.
uint32_t bits(uint32_t v, uint32_t lo, uint32_t n) { return (v >> lo) & ((1u << n) - 1); }

// Database ids have no table tag; the tables follow each other from the end of the user ids. With
// 10 airports and 20 intersections the bounds are 1000, 1010 and 1030, so an id's meaning depends
// on the section counts of the loaded database. For t = 4 the result is the end of the last table.
uint32_t tbl_bound(uint32_t t) {
  uint32_t b = ADB_WPT_USR_END;
  for (uint32_t i = 0; i < t && i < ADB_TBL_CNT; ++i) b += adb_sec_cnt(MAIN_SEC[i]);
  return b;
}

// The table of a database id; 4 below 1000 and at or beyond B4.
uint32_t db_tbl(uint32_t id) {
  if (id < ADB_WPT_USR_END) return ADB_TBL_NONE;
  uint32_t b = ADB_WPT_USR_END;
  for (uint32_t t = 0; t < ADB_TBL_CNT; ++t) {
    b += adb_sec_cnt(MAIN_SEC[t]);
    // An empty table leaves b unchanged, so its id range is empty and the search moves on to the
    // next table.
    if (id < b) return t;
  }
  return ADB_TBL_NONE;
}

// A main record: its table, the bytes read (zero beyond the record) and whether it exists.
struct rec_t {
  // tbl and size are already set when the flash read fails, so only ok tells whether the bytes may
  // be decoded.
  uint32_t tbl = ADB_TBL_NONE;
  uint32_t size = 0;
  // A record shorter than its decoder expects yields zero for the fields it lacks, which is why
  // the buffer starts cleared.
  uint8_t b[REC_MAX] = {};
  bool ok = false;
};

uint32_t u32(const rec_t& r, uint32_t at) { return utl_get_le32(r.b + at); }
uint16_t u16(const rec_t& r, uint32_t at) { return utl_get_le16(r.b + at); }

// Reads record idx of table t: at most REC_MAX bytes, never past the record's own size.
rec_t read_rec_idx(uint32_t t, uint32_t idx) {
  rec_t r;
  const adb_sec_ent* s = t < ADB_TBL_CNT ? adb_sec(MAIN_SEC[t]) : nullptr;
  if (!s || idx >= s->count) return r;
  r.tbl = t;
  r.size = s->rec_size;
  uint32_t n = s->rec_size < REC_READ[t] ? s->rec_size : REC_READ[t];
  r.ok = n > 0 && adb_rd(s->ofst + idx * s->rec_size, n, r.b);
  return r;
}

// The id is turned into an index only after db_tbl has placed it in a table, so the subtraction
// cannot wrap.
rec_t read_rec(uint32_t id) {
  uint32_t t = db_tbl(id);
  if (t >= ADB_TBL_CNT) return rec_t{};
  return read_rec_idx(t, id - tbl_bound(t));
}

// The airport record of an airport point (classes 5..8).
rec_t read_pt_apt(uint32_t id) {
  uint32_t apt = adb_sub_wpt_apt(id);
  return apt == ADB_WPT_NO_ID ? rec_t{} : read_rec(apt);
}

// Both results share one scale, 2^31 for half a turn. Latitude has 24 bits, a signed word at 2
// over byte 4, and longitude 25, a signed word at 0 over nine bits from byte 5. A latitude word of
// 0x4000 with a zero low byte gives 16384 * 256 * 128 = 2^29, or 45 degrees. Multiplying instead
// of shifting keeps negative values well defined.
void rec_posn_int(const rec_t& r, int32_t* out) {
  int64_t lat = (int64_t{static_cast<int16_t>(u16(r, 2))} * 256 + r.b[4]) * 128;
  int64_t lon = (int64_t{static_cast<int16_t>(u16(r, 0))} * 512 + (u16(r, 5) & 0x1FF)) * 128;
  out[0] = static_cast<int32_t>(lat);
  out[1] = static_cast<int32_t>(lon);
}

void rec_posn_rad(const rec_t& r, double* out) {
  int32_t p[2];
  rec_posn_int(r, p);
  out[0] = p[0] * (M_PI / 2147483648.0);
  out[1] = p[1] * (M_PI / 2147483648.0);
}

uint8_t rec_nav_flag(const rec_t& r) {
  switch (r.tbl) {
    case 0: return static_cast<uint8_t>(bits(u32(r, 4), 29, 1));
    case 1: return static_cast<uint8_t>(bits(r.b[8], 1, 1));
    case 2: return static_cast<uint8_t>(bits(u32(r, 16), 14, 1));
    case 3: return static_cast<uint8_t>(bits(u32(r, 10), 23, 1));
    default: return 0;
  }
}

// These nine bits start right above the low longitude bits and index the region section. The value
// can exceed that section's count, so users must check it.
uint32_t rec_rgn_idx(const rec_t& r) { return bits(u32(r, 4), 17, 9); }

// The record's associated waypoint id; 0x3FFFF when the record is too short to hold it.
uint32_t rec_assoc(const rec_t& r) {
  // An id is 18 bits wide and is stored as a low word plus two high bits held elsewhere in the
  // record. For an airport, 0x1234 at byte 25 and 1 in the low bits of byte 27 give 0x11234.
  if (!r.ok || r.size < ASSOC_MIN[r.tbl]) return ADB_WPT_NO_ID;
  switch (r.tbl) {
    case 0: return u16(r, 25) | (r.b[27] & 3u) << 16;
    case 1: return u16(r, 11) | bits(u32(r, 4), 26, 2) << 16;
    case 2: return u16(r, 18) | bits(u32(r, 4), 26, 2) << 16;
    case 3: return u16(r, 20) | (r.b[22] & 3u) << 16;
    default: return ADB_WPT_NO_ID;
  }
}

// The 15-bit raw value counts feet from 5000 below zero: raw 5000 is 0 m and raw 6000 is 1000 ft,
// about 304.8 m. Bit 15 is dropped.
float elev_m(uint16_t raw) { return static_cast<float>(static_cast<int32_t>(raw & 0x7FFF) - ELEV_BIAS_FT) * FT_TO_M; }

// A text address: 19-bit offset into section 4, start bit, and the region-suffix bit.
struct txt_addr {
  // A default address means "no text", which is how tables without a name or city make read_text
  // return false.
  uint32_t ofst = ADB_NO_TEXT;
  uint8_t bit = 7;
  bool sfx = false;
};

// The packed address fills 22 bits, so callers may pass words with other fields above them. For
// example, 0x380010 splits into offset 0x10 and start bit 7, the top bit of the first byte.
txt_addr addr_of(uint32_t v, bool sfx) {
  txt_addr a;
  a.ofst = bits(v, 0, 19);
  a.bit = static_cast<uint8_t>(bits(v, 19, 3));
  a.sfx = sfx;
  return a;
}

txt_addr name_addr(const rec_t& r) {
  switch (r.tbl) {
    case 0: return addr_of(u32(r, 16), bits(u32(r, 16), 22, 1));
    // The NDB's suffix bit is the top bit of the word whose lower 15 bits hold the frequency, so
    // the frequency must be masked when read.
    case 2: return addr_of(r.b[15] | r.b[16] << 8 | r.b[17] << 16, bits(u16(r, 10), 15, 1));
    case 3: return addr_of(u32(r, 14), bits(u32(r, 10), 22, 1));
    default: return txt_addr{};
  }
}

txt_addr city_addr(const rec_t& r) {
  switch (r.tbl) {
    case 0: return addr_of(u32(r, 12), false);
    case 2: return addr_of(u32(r, 12), false);
    case 3: return addr_of(u32(r, 10), false);
    default: return txt_addr{};
  }
}

// Decodes a text of section 4; false when there is none. out gets len characters and a NUL.
bool read_text(const txt_addr& a, uint32_t limit, char* out, uint8_t* len) {
  // out needs room for limit + 1 characters and len must not be null, since the terminator is
  // placed through it. A record size of zero counts as one, making the section's count its length
  // in bytes. A text that decodes to nothing still returns true, with length 0.
  const adb_sec_ent* s = adb_sec(ADB_TEXT_SEC);
  if (a.ofst == ADB_NO_TEXT || !s || uint64_t{a.ofst} >= uint64_t{s->count} * (s->rec_size ? s->rec_size : 1))
    return false;
  adb_txt_decode(s->ofst + a.ofst, a.bit, limit, len, out);
  out[*len] = '\0';
  return true;
}

void fill(char* out, char c, uint32_t n) {
  memset(out, c, n);
  out[n] = '\0';
}

// The identifier of a table record from its key: six characters, trailing blanks, underscores
// and NULs cut.
void rec_ident(uint32_t t, uint32_t idx, char* out) {
  // The key is unpacked from its last byte backwards, so the lead byte at key + 4 supplies the
  // first character and the top two bits of the second. The record itself does not hold that byte;
  // it comes from the lead index.
  uint8_t key[ADB_KEY_SIZE];
  adb_rec_get_key(adb_rec_ofst(t, idx, 0), key, t, adb_key_lead_byte(t, idx));
  adb_txt_unpack_id6(key + 4, ADB_IDENT_LEN, out);
  uint32_t n = ADB_IDENT_LEN;
  while (n > 0 && (out[n - 1] == ' ' || out[n - 1] == '_' || out[n - 1] == '\0')) --n;
  out[n] = '\0';
}

// The header's default airport type (the information record's byte 1, low nibble).
uint8_t dflt_apt_type() {
  uint8_t lo = 0, hi = 0;
  adb_hdr_get_byte1_nibbles(&lo, &hi);
  return lo;
}

// A label of the name cache cut to n characters; " " when empty.
void label(uint32_t tbl, uint32_t slot, char* out, uint32_t n) {
  // out needs n + 1 bytes and never fewer than two, because a missing label becomes a single
  // blank.
  const char* l = adb_hdr_name(tbl, slot);
  if (!l || !*l) {
    strcpy(out, " ");
    return;
  }
  size_t k = strnlen(l, n);
  memcpy(out, l, k);
  out[k] = '\0';
}

bool is_apt_pt(uint8_t cls) { return cls >= ADB_CLS_RNWY && cls <= ADB_CLS_LOC; }

void posn_of_pvt(double* out) {
  // The preset leaves a recognisable "no position" if the call writes nothing.
  out[0] = out[1] = TWO_PI;
  pvt_intf_get_posn(0, out);
}

}  // namespace

// ---- ids and classes ----

extern "C" uint32_t adb_tbl_bound(uint32_t t) { return tbl_bound(t); }

extern "C" uint8_t adb_wpt_get_tbl(uint32_t id) { return static_cast<uint8_t>(db_tbl(id)); }

// Plain table ids are tried first; only an id outside the tables is read as a packed one, with its
// class in bits 26 to 31.
extern "C" uint8_t adb_db_wpt_cls(uint32_t id) {
  if (id < ADB_WPT_USR_END) return ADB_CLS_NONE;
  uint32_t t = db_tbl(id);
  if (t < ADB_TBL_CNT) return static_cast<uint8_t>(t);
  uint32_t hi = id >> 26;
  if (hi == ADB_CLS_LEG) return ADB_CLS_LEG;
  if (hi >= ADB_CLS_RNWY && hi <= ADB_CLS_LOC && ((id - ADB_WPT_USR_END) & 0xFFFF) < adb_sec_cnt(MAIN_SEC[0]))
    return static_cast<uint8_t>(hi);
  return ADB_CLS_NONE;
}

extern "C" uint8_t adb_wpt_get_cls(uint32_t id) {
  // The present position counts as class user although its id is not below the user limit. Code
  // that needs its coordinates must therefore test for that id before it goes by class.
  if (id < ADB_WPT_USR_END || id == ADB_WPT_PRES_POSN) return ADB_CLS_USR;
  if (id == ADB_WPT_LOCKED || id == ADB_WPT_NO_ID) return ADB_CLS_NONE;
  return adb_db_wpt_cls(id);
}

extern "C" uint8_t adb_wpt_class(uint32_t id) { return adb_wpt_get_cls(id); }

extern "C" uint8_t adb_cls_to_tbl(uint8_t cls) { return cls < ADB_TBL_CNT ? cls : uint8_t{ADB_TBL_NONE}; }

// idx is not checked against the table's count, so an index past the end gives an id of a later
// table or of none.
extern "C" uint32_t adb_tbl_idx_to_wpt(uint8_t cls, uint32_t idx) {
  return cls < ADB_TBL_CNT ? idx + tbl_bound(cls) : ADB_WPT_NO_ID;
}

// For a database class without records the first id stays 0x3FFFF. For user waypoints both values
// come from the user database.
extern "C" void adb_wpt_get_cls_range(uint8_t cls, uint32_t* count, uint32_t* first) {
  uint32_t n = 0, f = ADB_WPT_NO_ID;
  if (cls == ADB_CLS_USR) {
    uint16_t c = 0;
    udb_intf_wpt_get_cnt(&c, &f);
    n = c;
  } else if (cls < ADB_TBL_CNT) {
    n = adb_sec_cnt(MAIN_SEC[cls]);
    if (n) f = tbl_bound(cls);
  }
  if (count) *count = n;
  if (first) *first = f;
}

// The waypoint a page shows of a class when none is selected: the class's first waypoint (the
// first user waypoint for class 4), 0x3FFFF when the class is empty.
extern "C" void adb_wpt_get_dflt(uint8_t cls, uint32_t* count, uint32_t* id) {
  uint32_t n = 0, f = ADB_WPT_NO_ID;
  adb_wpt_get_cls_range(cls, &n, &f);
  if (count) *count = n;
  // The count decides here, so an empty user class gives 0x3FFFF whatever first id was reported
  // for it.
  if (id) *id = n ? f : ADB_WPT_NO_ID;
}

// The database classes' first record (0 to 3); 0x3FFFF and no records for another class.
extern "C" uint32_t adb_get_first_wpt(uint8_t cls, uint32_t* count) {
  uint32_t n = 0, id = ADB_WPT_NO_ID;
  if (cls <= ADB_FIRST_WPT_CLS_LAST) adb_wpt_get_dflt(cls, &n, &id);
  if (count) *count = n;
  return id;
}

extern "C" uint32_t adb_sub_wpt_apt(uint32_t id) {
  // The limits cover exactly classes 5 to 8 in the top six bits: 5 << 26 is 0x14000000 and 9 << 26
  // is one past the upper limit. The low 18 bits must name an existing airport; 0x140003E8 gives
  // 1000, the first airport, if the table has one.
  if (id < 0x14000000u || id > 0x23FFFFFFu) return ADB_WPT_NO_ID;
  uint32_t apt = id & 0x3FFFF;
  return db_tbl(apt) == 0 ? apt : ADB_WPT_NO_ID;
}

// Only the bits are split, with no check of the class or the airport. 0x160403E8 holds class 5,
// end 1, index 1 and airport 1000.
extern "C" void adb_unpack_wpt_ref(uint32_t id, uint32_t* apt, uint8_t* idx, uint8_t* end) {
  if (apt) *apt = id & 0x3FFFF;
  if (idx) *idx = static_cast<uint8_t>(bits(id, 18, 7));
  if (end) *end = static_cast<uint8_t>(bits(id, 25, 1));
}

// ---- record access ----

extern "C" uint32_t adb_rec_ofst(uint32_t tbl, uint32_t idx, uint8_t from_id) {
  if (tbl >= ADB_TBL_CNT) return ADB_NO_OFST;
  // With from_id set, idx is a waypoint id and is first reduced to an index. An id below the
  // table's bound is refused before the subtraction, which would otherwise wrap.
  if (from_id) {
    uint32_t b = tbl_bound(tbl);
    if (idx < b) return ADB_NO_OFST;
    idx -= b;
  }
  const adb_sec_ent* s = adb_sec(MAIN_SEC[tbl]);
  if (!s || idx >= s->count) return ADB_NO_OFST;
  return s->ofst + idx * s->rec_size;
}

extern "C" uint32_t adb_wpt_rec_ofst(uint32_t id) {
  uint32_t t = db_tbl(id);
  // An id outside the tables gives table 4 here, which adb_rec_ofst answers with ADB_NO_OFST.
  return adb_rec_ofst(t, id, 1);
}

extern "C" uint32_t adb_tbl_rec_cnt(uint32_t tbl) { return tbl < ADB_TBL_CNT ? adb_sec_cnt(MAIN_SEC[tbl]) : 0; }

extern "C" void adb_rec_get_key(uint32_t rec_ofst, uint8_t* key, uint32_t tbl, uint8_t lead) {
  if (!key) return;
  memset(key, 0, ADB_KEY_SIZE);
  // For a bad table or offset the whole key stays zero, the lead byte included.
  if (tbl >= ADB_TBL_CNT || rec_ofst == ADB_NO_OFST) return;
  uint8_t b[4];
  adb_rd(rec_ofst + (tbl == 1 ? 7 : 6), sizeof b, b);
  // The mask clears bits that belong to neighbouring fields, such as the region index and type of
  // an airport, so that keys compare by identifier alone. Outside table 1 two stored bytes and the
  // lead byte remain, 24 bits or four characters.
  for (uint32_t i = 0; i < 4; ++i) key[i] = b[i] & KEY_MASK[tbl][i];
  key[4] = lead;
}

// Entries of a table's lead index; entries past the section, or of a missing one, are none.
extern "C" bool adb_lead_read(uint32_t tbl, uint32_t* ents) {
  // Presetting the entries lets a short section or a failed read leave a usable array, in which
  // unread entries lie above real record indexes.
  for (uint32_t i = 0; i < ADB_LEAD_ENTS; ++i) ents[i] = ADB_WPT_NO_ID;
  const adb_sec_ent* s = tbl < ADB_TBL_CNT ? adb_sec(LEAD_SEC[tbl]) : nullptr;
  if (!s) return false;
  uint64_t extent = uint64_t{s->count} * s->rec_size;
  uint32_t len = extent < LEAD_BYTES ? static_cast<uint32_t>(extent) : LEAD_BYTES;
  uint8_t b[LEAD_BYTES];
  if (!adb_rd(s->ofst, len, b)) return false;
  // An entry is 18 bits in three little-endian bytes: 10 00 01 (hex) gives 0x10010. Only whole
  // entries count, so a 7-byte section supplies two.
  for (uint32_t i = 0; (i + 1) * ADB_LEAD_ENT_SIZE <= len; ++i) ents[i] = utl_get_le16(b + 3 * i) | (b[3 * i + 2] & 3u) << 16;
  return true;
}

// Entry i is the first record whose key begins with lead byte i + ADB_LEAD_MIN. The scan runs
// downwards so that the last entry not above r wins: with entries 0, 5, 5, 9 and r = 6 it picks
// entry 2, and entry 1 covers no records. Each call reads the index from flash again. An
// unreadable index gives ADB_LEAD_MIN.
extern "C" uint8_t adb_key_lead_byte(uint32_t tbl, uint32_t r) {
  uint32_t ents[ADB_LEAD_ENTS];
  adb_lead_read(tbl, ents);
  for (uint32_t i = ADB_LEAD_ENTS; i-- > 0;)
    if (ents[i] <= r) return static_cast<uint8_t>(i + ADB_LEAD_MIN);
  return ADB_LEAD_MIN;
}

// ---- decoders ----

extern "C" void adb_wpt_get_db_ident(uint32_t id, char* out) {
  if (!out) return;
  // out needs at least seven bytes. The underscores remain for user ids, route legs and ids that
  // name nothing.
  strcpy(out, "______");
  if (id < ADB_WPT_USR_END) return;
  uint32_t t = db_tbl(id);
  if (t < ADB_TBL_CNT)
    rec_ident(t, id - tbl_bound(t), out);
  else if (is_apt_pt(adb_db_wpt_cls(id)))
    adb_apt_pt_ident(id, out);
}

// The return value is the navigation flag, not success: 0 also comes back for a valid record whose
// flag is clear. A missing position shows as 2π in out.
extern "C" uint8_t adb_wpt_get_db_posn(uint32_t id, double* out) {
  if (!out) return 0;
  out[0] = out[1] = TWO_PI;
  if (id >= ADB_WPT_USR_END && is_apt_pt(adb_db_wpt_cls(id))) return adb_apt_pt_posn(id, out);
  rec_t r = read_rec(id);
  if (!r.ok) return 0;
  rec_posn_rad(r, out);
  return rec_nav_flag(r);
}

extern "C" void adb_wpt_get_db_posn_int(uint32_t id, int32_t* out) {
  if (!out) return;
  if (id < ADB_WPT_USR_END) {
    out[0] = out[1] = POSN_NONE_USR;
    return;
  }
  out[0] = out[1] = POSN_NONE_PT;
  // Airport points lie outside the main tables, so read_rec would find nothing for them; their
  // position comes from the airport's own lists.
  if (is_apt_pt(adb_db_wpt_cls(id))) {
    adb_apt_pt_posn_int(id, out);
    return;
  }
  rec_t r = read_rec(id);
  if (r.ok) rec_posn_int(r, out);
}

extern "C" void adb_wpt_get_db_posn_scir(uint32_t id, int32_t* out) { adb_wpt_get_db_posn_int(id, out); }

// User waypoints get blanks and anything without a region record gets underscores, so the two
// cases can be told apart. code needs 3 bytes and name 11.
extern "C" void adb_wpt_get_rgn(uint32_t id, char* code, char* name) {
  char c[3] = "__", n[11];
  fill(n, '_', 10);
  uint8_t cls = adb_wpt_get_cls(id);
  rec_t r;
  if (cls == ADB_CLS_USR) {
    strcpy(c, "  ");
    fill(n, ' ', 10);
  } else if (cls < ADB_TBL_CNT) {
    r = read_rec(id);
  } else if (is_apt_pt(cls)) {
    // An airport point has no region of its own and takes that of its airport.
    r = read_pt_apt(id);
  }
  const adb_sec_ent* s = adb_sec(ADB_RGN_SEC);
  uint8_t b[REGION_REC];
  if (r.ok && s && rec_rgn_idx(r) < s->count && adb_rd(s->ofst + rec_rgn_idx(r) * s->rec_size, sizeof b, b)) {
    char t[13];
    adb_sixbit_decode(t, b, sizeof b, 12);
    c[0] = t[0];
    c[1] = t[1];
    // The twelve characters are a two-character code followed by a ten-character name; only the
    // name loses its trailing padding.
    memcpy(n, t + 2, 10);
    uint32_t k = 10;
    while (k > 0 && (n[k - 1] == ' ' || n[k - 1] == '_' || n[k - 1] == '\0')) --k;
    n[k] = '\0';
  }
  if (code) memcpy(code, c, 3);
  if (name) memcpy(name, n, 11);
}

extern "C" bool adb_wpt_get_fac_name(uint32_t id, char* name, uint8_t* len, char* sfx) {
  char t[ADB_NAME_LEN + 1];
  uint8_t n = 0;
  rec_t r = read_rec(id);
  bool found = r.ok && r.tbl != 1 && read_text(name_addr(r), ADB_NAME_LEN, t, &n);
  char s[3] = "  ";
  if (!found) {
    // When no name is found the text is 24 underscores while the reported length is 0, so the
    // length does not describe the filler.
    fill(t, '_', 24);
    n = 0;
    strcpy(s, "__");
  } else if (name_addr(r).sfx && n >= 2) {
    s[0] = t[n - 2];
    s[1] = t[n - 1];
    n = static_cast<uint8_t>(n - 2);
    t[n] = '\0';
  }
  if (name) memcpy(name, t, strlen(t) + 1);
  if (len) *len = n;
  if (sfx) memcpy(sfx, s, 3);
  return found;
}

extern "C" bool adb_wpt_get_city(uint32_t id, char* out, uint8_t* len) {
  char t[ADB_CITY_LEN + 1];
  uint8_t n = 0;
  rec_t r = read_rec(id);
  bool found = r.ok && r.tbl != 1 && read_text(city_addr(r), ADB_CITY_LEN, t, &n);
  if (!found) {
    fill(t, '_', ADB_CITY_LEN);
    n = 0;
  }
  if (out) memcpy(out, t, strlen(t) + 1);
  if (len) *len = n;
  return found;
}

// User waypoints and the present position give 1, airport points give their airport's flag, and
// route legs give 0.
extern "C" uint8_t adb_wpt_get_nav_flag(uint32_t id) {
  uint8_t cls = adb_wpt_get_cls(id);
  if (cls == ADB_CLS_USR) return 1;
  if (cls < ADB_TBL_CNT) return rec_nav_flag(read_rec(id));
  if (is_apt_pt(cls)) return rec_nav_flag(read_pt_apt(id));
  return 0;
}

extern "C" float adb_apt_get_elev(uint32_t id) {
  rec_t r = read_rec(id);
  return r.ok && r.tbl == 0 ? elev_m(u16(r, 10)) : NO_VAL;
}

extern "C" uint8_t adb_apt_get_type(uint32_t id) {
  rec_t r = read_rec(id);
  // For an id that is not a readable airport the header's default type is returned, so the result
  // alone does not show that the airport exists.
  return r.ok && r.tbl == 0 ? static_cast<uint8_t>(bits(u32(r, 4), 26, 3)) : dflt_apt_type();
}

extern "C" void adb_apt_get_info(uint32_t id, adb_apt_info* o) {
  if (!o) return;
  // Every default is written before the record is read, so an early return still leaves a complete
  // structure.
  memset(o, 0, sizeof *o);
  strcpy(o->ident, "______");
  o->lat = o->lon = TWO_PI;
  o->elev = NO_VAL;
  o->type = dflt_apt_type();
  strcpy(o->type_name, " ");
  o->assoc_id = ADB_WPT_NO_ID;
  rec_t r = read_rec(id);
  if (!r.ok || r.tbl != 0) return;
  adb_wpt_get_db_ident(id, o->ident);
  double p[2];
  rec_posn_rad(r, p);
  o->lat = p[0];
  o->lon = p[1];
  o->elev = elev_m(u16(r, 10));
  uint32_t w4 = u32(r, 4), w12 = u32(r, 12), w16 = u32(r, 16);
  o->type = static_cast<uint8_t>(bits(w4, 26, 3));
  label(1, o->type, o->type_name, 8);
  o->flag_c = static_cast<uint8_t>(bits(w16, 23, 1));
  o->val_w = static_cast<uint8_t>(bits(u16(r, 20), 13, 3));
  o->flags_e = static_cast<uint8_t>(bits(w12, 23, 1) | bits(w12, 22, 1) << 1);
  o->val_b = static_cast<uint8_t>(bits(w12, 30, 2));
  o->val_a = static_cast<uint8_t>(bits(w4, 30, 2));
  // The five-bit field is subtracted from 12, giving 12 down to -19; a raw 17 becomes -5.
  o->t12 = 12 - static_cast<int32_t>(bits(w12, 24, 5));
  o->val_v = bits(u16(r, 20), 0, 13);
  o->assoc_id = rec_assoc(r);
}

extern "C" void adb_vor_get_cls(uint32_t id, uint8_t* out4) {
  if (!out4) return;
  // The default type 8 cannot come from a three-bit field and so marks a missing VOR. The default
  // class 3 can also occur in a real record.
  out4[0] = 3;
  out4[1] = 8;
  out4[2] = out4[3] = 0;
  rec_t r = read_rec(id);
  if (!r.ok || r.tbl != 3) return;
  uint32_t w4 = u32(r, 4);
  out4[0] = static_cast<uint8_t>(bits(w4, 27, 2));
  out4[1] = static_cast<uint8_t>(bits(w4, 29, 3));
  out4[2] = static_cast<uint8_t>(bits(u32(r, 14), 22, 1));
  out4[3] = static_cast<uint8_t>(bits(w4, 26, 1));
}

namespace {
// Declination of a VOR record: types 2 and 6 from the variation model at the VOR, the others
// the record's half degrees.
float rec_vor_decl(const rec_t& r) {
  uint32_t type = bits(u32(r, 4), 29, 3);
  if (type == 2 || type == 6) {
    double p[2];
    rec_posn_rad(r, p);
    float pf[2] = {static_cast<float>(p[0]), static_cast<float>(p[1])}, v = 0.0f;
    geo_get_mag_var_at(pf, &v);
    return v;
  }
  // The signed shift carries the sign of the nine-bit field, which lies above the name address and
  // a flag. A raw 0x1F6 is -10 half degrees, that is -5 degrees or about -0.087 rad.
  int32_t half_deg = static_cast<int32_t>(u32(r, 14)) >> 23;   // signed bits 23..31
  return static_cast<float>(half_deg * 0.5 * M_PI / 180.0);
}
}  // namespace

extern "C" float adb_vor_get_decl(uint32_t id) {
  rec_t r = read_rec(id);
  return r.ok && r.tbl == 3 ? rec_vor_decl(r) : TWO_PI_F;
}

extern "C" void adb_vor_get_info(uint32_t id, adb_vor_info* o) {
  if (!o) return;
  memset(o, 0, sizeof *o);
  strcpy(o->ident, "______");
  o->lat = o->lon = TWO_PI;
  o->decl = TWO_PI_F;
  o->freq = ADB_NO_FREQ;
  o->vor_cls = 3;
  o->vor_type = 8;
  strcpy(o->type_name, " ");
  o->elev = NO_VAL;
  o->assoc_id = ADB_WPT_NO_ID;
  rec_t r = read_rec(id);
  if (!r.ok || r.tbl != 3) return;
  adb_wpt_get_db_ident(id, o->ident);
  double p[2];
  rec_posn_rad(r, p);
  o->lat = p[0];
  o->lon = p[1];
  o->decl = rec_vor_decl(r);
  // The byte counts steps of 50 above 108000, so 98 gives 112900. A value of 255 means no
  // frequency and keeps the default.
  if (r.b[13] != 255) o->freq = 108000 + 50 * r.b[13];
  uint8_t c[4];
  adb_vor_get_cls(id, c);
  o->vor_cls = c[0];
  o->vor_type = c[1];
  o->flag_v2 = c[2];
  o->flag_v1 = c[3];
  label(10, o->vor_type, o->type_name, 8);
  o->elev = elev_m(u16(r, 18));
  o->assoc_id = rec_assoc(r);
}

namespace {
// An airport NDB from its list-3 entry: position offsets, identifier, u16 at 8 bits 0..14 the
// frequency value, byte 10 bits 0..1 the NDB class.
void apt_ndb_info(uint32_t id, adb_ndb_info* o) {
  // The caller has already filled in the defaults, so returning here leaves them in place. The
  // associated id and flag_n keep theirs even when the entry is read.
  uint32_t ofst = adb_apt_pt_ofst(id);
  uint8_t b[APT_NDB_ENT];
  if (ofst == ADB_NO_OFST || !adb_rd(ofst, sizeof b, b)) return;
  char t[7];
  adb_apt_pt_ident(id, t);
  memcpy(o->ident, t, strnlen(t, 6));
  o->ident[strnlen(t, 6)] = '\0';
  double p[2];
  adb_apt_pt_posn(id, p);
  o->lat = p[0];
  o->lon = p[1];
  o->freq = static_cast<uint16_t>(utl_get_le16(b + 8) & 0x7FFF);
  o->ndb_cls = b[10] & 3;
  o->has_cls = o->ndb_cls != 0;
}
}  // namespace

extern "C" void adb_ndb_get_info(uint32_t id, adb_ndb_info* o) {
  if (!o) return;
  memset(o, 0, sizeof *o);
  strcpy(o->ident, "______");
  o->lat = o->lon = TWO_PI;
  o->freq = ADB_NO_FREQ;
  o->assoc_id = ADB_WPT_NO_ID;
  // This test must come before read_rec, which knows only the main tables and would reject an
  // airport NDB.
  if (adb_wpt_get_cls(id) == ADB_CLS_APT_NDB) {
    apt_ndb_info(id, o);
    return;
  }
  rec_t r = read_rec(id);
  if (!r.ok || r.tbl != 2) return;
  adb_wpt_get_db_ident(id, o->ident);
  double p[2];
  rec_posn_rad(r, p);
  o->lat = p[0];
  o->lon = p[1];
  o->freq = static_cast<uint16_t>(bits(u16(r, 10), 0, 15));
  o->ndb_cls = static_cast<uint16_t>(bits(u32(r, 12), 22, 2));
  o->has_cls = o->ndb_cls != 0;
  o->flag_n = static_cast<uint8_t>(bits(u32(r, 16), 15, 1));
  o->assoc_id = rec_assoc(r);
}

extern "C" bool adb_ndb_has_cls(uint32_t id) {
  uint8_t cls = adb_wpt_get_cls(id);
  // An airport NDB answers true without its entry being read.
  if (cls == ADB_CLS_APT_NDB) return true;
  rec_t r = read_rec(id);
  return r.ok && r.tbl == 2 && bits(u32(r, 12), 22, 2) != 0;
}

extern "C" uint32_t adb_int_get_ref(uint32_t id) {
  rec_t r = read_rec(id);
  return r.ok && r.tbl == 1 ? rec_assoc(r) : ADB_WPT_NO_ID;
}

extern "C" void adb_wpt_get_posn(uint8_t flag, uint32_t id, double* out) {
  if (!out) return;
  out[0] = out[1] = TWO_PI;
  if (id < ADB_WPT_USR_END) {
    // flag affects only the present position; the other sources ignore it.
    udb_intf_wpt_get_posn(id, out);
  } else if (id == ADB_WPT_PRES_POSN) {
    pvt_intf_get_posn(flag, out);
  } else if (adb_wpt_get_cls(id) != ADB_CLS_LEG) {
    adb_wpt_get_db_posn(id, out);
  } else {
    adb_wpt_get_leg_posn(id, out);
  }
}

extern "C" float adb_wpt_get_mag_var(uint32_t id) {
  // The present position must be caught first, since its class is user and it would otherwise get
  // the model's value at its coordinates.
  if (id == ADB_WPT_PRES_POSN) return NAV_corr(NAV_hdg_ref());
  uint8_t cls = adb_wpt_get_cls(id);
  // VORs and localizers carry their own value, which can differ from the variation model; other
  // positions, route legs included, use the model.
  if (cls == ADB_CLS_VOR) return adb_vor_get_decl(id);
  if (cls == ADB_CLS_LOC) return adb_loc_get_var(id);
  if (cls == ADB_CLS_NONE) return TWO_PI_F;
  double p[2];
  adb_wpt_get_posn(0, id, p);
  float pf[2] = {static_cast<float>(p[0]), static_cast<float>(p[1])}, v = 0.0f;
  geo_get_mag_var_at(pf, &v);
  return v;
}

namespace {
// stored matters only for legs of route 0: when false, their end point is taken from the active
// navigation; when true, they are read from the stored route like those of other routes.
void posn_int(uint32_t id, int32_t* out, bool stored) {
  if (id < ADB_WPT_USR_END) {
    udb_intf_wpt_get_posn_int(id, out);
    return;
  }
  if (id == ADB_WPT_PRES_POSN) {
    double p[2];
    posn_of_pvt(p);
    geo_posn_rad_to_scir(out, p[0], p[1]);
    return;
  }
  if (adb_wpt_get_cls(id) != ADB_CLS_LEG) {
    adb_wpt_get_db_posn_int(id, out);
    return;
  }
  uint8_t route = 0, leg = 0;
  // The route is the id's low byte and the leg the next one, so low bits 0x0305 mean route 5, leg
  // 3. Leg 255 never goes to the active navigation and ends with the "no position" marker.
  adb_wpt_split_leg_id(id, &route, &leg);
  if (route == 0 && !stored && leg != 255) {
    int32_t start[2], end[2];
    if (nav_intf_get_leg_posn(leg, start, end)) {
      out[0] = end[0];
      out[1] = end[1];
    }
    return;
  }
  // The stored route's leg: its pseudo position; a leg without one has no position.
  uint8_t l[RTE_LEG_SIZE];
  float p[2];
  udb_intf_get_rte_leg(route, leg, l);
  if (leg == 255 || !rte_leg_get_ref_posn(l, p)) {
    out[0] = out[1] = POSN_NONE_USR;
    return;
  }
  geo_posn_rad_to_scir(out, p[0], p[1]);
}
}  // namespace

extern "C" void adb_wpt_get_posn_int(uint32_t id, int32_t* out) {
  if (out) posn_int(id, out, false);
}

extern "C" void adb_wpt_get_posn_int_stored(uint32_t id, int32_t* out) {
  if (out) posn_int(id, out, true);
}

extern "C" void adb_wpt_get_posn_int0(uint32_t id, int32_t* out) { adb_wpt_get_posn_int_stored(id, out); }
