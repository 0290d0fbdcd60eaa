// The special-use airspaces of the aviation database: an airspace index over the first table
// (section 40) and the second one (section 41), the record's name and second text in the text
// pool, its type code, its floor and ceiling in the simple form (10-bit fields of the record) or
// the block form (a 3-byte altitude block the record points to), the label names of its type and
// group, its associated waypoint, and the names of the altitude units. In the simple form the
// record's 24-bit field at 17 belongs to the airspace outline that the map reads and is not used
// here.
#include "adb_sua.h"

#include <cstring>

#include "adb_hdr.h"
#include "adb_txt.h"
#include "adb_wpt.h"
#include "hwm_usr.h"
#include "res_bank.h"
#include "utl_bytes.h"

namespace {

constexpr float INVALID_F = 1e25f;
constexpr float HFT_TO_M = 30.480371f;

enum : uint32_t {
  REC_READ = 26,
  REC1_READ = 29,              // the first table's records carry the associated waypoint
  ALT_BLK_SIZE = 3,
  ALT_MAX = 1000,              // hundreds of feet; the values above carry a unit only
  ALT_CODES_END = 1006,
  WPT_NO_NMBR = 0x3FFFF,
  NAME_TBL1 = 7,
  NAME_TBL2 = 8,
  GROUP_TBL = 9,
};

// The resource texts of the altitude unit codes.
const uint16_t UNIT_TXT[ADB_SUA_UNIT_CODES] = {2847, 283, 3962, 2847, 2959, 4206, 4209, 3677};

bool read6(uint32_t ofst, uint32_t len, void* buf) {
  memset(buf, 0, len);
  if (ofst >= ADB_NO_OFST) return false;
  return hwm_usr_read_rgn(ADB_RGN, ofst, len, buf) == 0;
}

uint32_t sec_cnt(uint32_t n) {
  const adb_sec_ent* s = adb_hdr_get_sec(n);
  return s ? s->count : 0;
}

uint32_t a1() { return adb_hdr_cnt(1); }
uint32_t a2() { return adb_hdr_cnt(2); }

// The record of airspace a; false when a is no airspace or its record cannot be read.
bool read_rec(uint32_t a, uint8_t* b, bool* first) {
  memset(b, 0, REC1_READ);
  uint32_t sec, idx;
  if (a < a1()) {
    sec = ADB_SUA_SEC1;
    idx = a;
  } else if (a < a2()) {
    sec = ADB_SUA_SEC2;
    idx = a - a1();
  } else {
    return false;
  }
  const adb_sec_ent* s = adb_hdr_get_sec(sec);
  if (!s || s->ofst == ADB_NO_OFST || idx >= s->count || s->rec_size < REC_READ) return false;
  *first = sec == ADB_SUA_SEC1;
  uint32_t len = *first && s->rec_size >= REC1_READ ? REC1_READ : REC_READ;
  uint64_t at = uint64_t{s->ofst} + uint64_t{idx} * s->rec_size;
  return at < ADB_NO_OFST && read6(static_cast<uint32_t>(at), len, b);
}

bool rec_text(uint32_t ofst, uint8_t start_bit, uint32_t limit, char* out, uint8_t* len) {
  const adb_sec_ent* s = adb_hdr_get_sec(ADB_TEXT_SEC);
  if (ofst == ADB_NO_TEXT || !s || s->ofst == ADB_NO_OFST) return false;
  char txt[ADB_SUA_CTRL_LEN + 1];
  uint8_t n = 0;
  adb_txt_decode(s->ofst + ofst, start_bit, limit, &n, txt);
  if (n == 0) return false;
  if (n > limit) n = static_cast<uint8_t>(limit);
  memcpy(out, txt, n);
  out[n] = 0;
  *len = n;
  return true;
}

bool get_text(uint32_t a, bool second, uint32_t limit, char* out, uint8_t* len) {
  memset(out, '_', limit);
  out[limit] = 0;
  if (len) *len = 0;
  uint8_t b[REC1_READ];
  bool first;
  if (!read_rec(a, b, &first)) return false;
  uint32_t ofst = utl_get_le16(b + (second ? 23 : 21)) | (uint32_t{b[25]} >> (second ? 3 : 0) & 7) << 16;
  uint8_t bit = utl_get_le16(b + (second ? 11 : 4)) >> 10 & 7;
  uint8_t n = 0;
  if (!rec_text(ofst, bit, limit, out, &n)) {
    memset(out, '_', limit);
    out[limit] = 0;
    return false;
  }
  if (len) *len = n;
  return true;
}

// A 10-bit altitude value with its above-ground bit into a unit code and metres.
void alt_value(uint32_t v, bool agl, uint8_t* unit, float* m) {
  if (v <= ALT_MAX) {
    *unit = agl ? ADB_SUA_AGL : ADB_SUA_MSL;
    *m = static_cast<float>(v) * HFT_TO_M;
  } else {
    // 1001..1006 name a unit without a value; what lies above them is not known.
    *unit = static_cast<uint8_t>(v <= ALT_CODES_END ? v - ALT_MAX + 1 : ADB_SUA_UNKNOWN);
    *m = INVALID_F;
  }
}

}  // namespace

extern "C" bool adb_sua_get_name_txt(uint32_t a, char* out, uint8_t* len) {
  return out && get_text(a, false, ADB_SUA_NAME_LEN, out, len);
}

extern "C" bool adb_sua_get_ctrl_txt(uint32_t a, char* out, uint8_t* len) {
  return out && get_text(a, true, ADB_SUA_CTRL_LEN, out, len);
}

extern "C" uint32_t adb_sua_get_type(uint32_t a) {
  uint8_t b[REC1_READ];
  bool first;
  if (!read_rec(a, b, &first)) return ADB_SUA_NO_TYPE;
  uint32_t t = b[20] & 0xF;
  return first ? t : t + sec_cnt(ADB_SUA_TYPE_NAMES);
}

extern "C" bool adb_sua_get_alts(uint32_t a, adb_sua_alts* out) {
  if (!out) return false;
  memset(out, 0, sizeof *out);
  out->flr = out->ceil = INVALID_F;
  uint8_t b[REC1_READ];
  bool first;
  if (!read_rec(a, b, &first)) return false;
  uint32_t flr, ceil;
  bool flr_agl = false, ceil_agl = false;
  if (b[20] & 0x10) {
    // Block form: the altitude block at the region offset of the record's field at 17.
    uint8_t k[ALT_BLK_SIZE];
    uint32_t at = utl_get_le32(b + 17) & 0xFFFFFF;
    if (!read6(at, sizeof k, k)) return false;
    uint32_t x = k[0] | k[1] << 8 | k[2] << 16;
    flr = x & 0x3FF;
    ceil = (x >> 10 & 3) << 8 | (x >> 16 & 0xFF);
    flr_agl = x >> 12 & 1;
    ceil_agl = x >> 13 & 1;
  } else {
    flr = utl_get_le16(b + 4) & 0x3FF;
    ceil = utl_get_le16(b + 11) & 0x3FF;
  }
  alt_value(flr, flr_agl, &out->flr_unit, &out->flr);
  alt_value(ceil, ceil_agl, &out->ceil_unit, &out->ceil);
  out->flr_flag = b[25] >> 6 & 1;
  out->ceil_flag = b[25] >> 7;
  return true;
}

extern "C" uint32_t adb_sua_get_ref_wpt(uint32_t a) {
  uint8_t b[REC1_READ];
  bool first;
  const adb_sec_ent* s = adb_hdr_get_sec(ADB_SUA_SEC1);
  if (!read_rec(a, b, &first) || !first || s->rec_size < REC1_READ) return ADB_WPT_NO_ID;
  uint32_t no = (b[26] | b[27] << 8 | b[28] << 16) & 0x3FFFF;
  return no == WPT_NO_NMBR ? ADB_WPT_NO_ID : adb_tbl_idx_to_wpt(ADB_CLS_APT, no);
}

// The airport the airspace record names, for the proximity task's alerts.
extern "C" uint32_t adb_sua_get_apt(uint32_t a) { return adb_sua_get_ref_wpt(a); }

extern "C" bool adb_sua_get_name(uint32_t a, uint32_t j, char* out) {
  if (!out) return false;
  out[0] = 0;
  const char* s = nullptr;
  if (a < a1()) {
    s = adb_hdr_name(NAME_TBL1, j);
  } else if (a < a2()) {
    uint32_t base = sec_cnt(ADB_SUA_TYPE_NAMES);
    if (j >= base) s = adb_hdr_name(NAME_TBL2, j - base);
  }
  if (!s) return false;
  strcpy(out, s);
  return true;
}

extern "C" const char* ADB_get_sua_group_name(uint32_t j) {
  j &= 0xFFFF;
  const char* s = j < sec_cnt(ADB_SUA_GROUP_SEC) ? adb_hdr_name(GROUP_TBL, j) : nullptr;
  return s ? s : "---";
}

extern "C" uint32_t adb_sua_group_cnt(void) { return sec_cnt(ADB_SUA_GROUP_SEC); }

extern "C" bool ADB_get_sua_alt_uname(uint32_t code, char* out) {
  if (!out) return false;
  out[0] = 0;
  if (code >= ADB_SUA_UNIT_CODES) return false;
  const char* s = TXT_get_string(UNIT_TXT[code]);
  uint32_t n = static_cast<uint32_t>(strnlen(s, ADB_SUA_UNAME_LEN));
  memcpy(out, s, n);
  out[n] = 0;
  return true;
}
