// The aviation database's text and key codecs: 6-bit packed fields in the identifier alphabet
// and in SIXBIT, the 5-byte identifier key, the prefix-coded name texts, the 8-byte waypoint
// reference key, and a few small helpers of the database client.
#include "adb_txt.h"

#include <cmath>
#include <cstring>

#include "adb_rgn_rd.h"
#include "adb_srch.h"
#include "adb_wpt.h"
#include "udb_intf_wpt.h"
#include "utl_bytes.h"

namespace {

const char NO_IDENT[] = "______";

// A bit stream over a field read from its last byte backwards, most significant bit first.
uint32_t get_bits_back(const uint8_t* last, uint32_t pos, uint32_t n) {
  uint32_t v = 0;
  for (uint32_t i = 0; i < n; ++i, ++pos) v = v << 1 | ((last[-static_cast<int32_t>(pos / 8)] >> (7 - pos % 8)) & 1u);
  return v;
}

void put_bits_back(uint8_t* last, uint32_t pos, uint32_t n, uint32_t v) {
  for (uint32_t i = 0; i < n; ++i, ++pos) {
    uint8_t& b = last[-static_cast<int32_t>(pos / 8)];
    uint8_t bit = static_cast<uint8_t>(1u << (7 - pos % 8));
    if ((v >> (n - 1 - i)) & 1u)
      b = static_cast<uint8_t>(b | bit);
    else
      b = static_cast<uint8_t>(b & ~bit);
  }
}

// Cuts trailing blanks, underscores and NULs.
void cut_trailing(char* s, uint32_t len) {
  while (len > 0 && (s[len - 1] == ' ' || s[len - 1] == '_' || s[len - 1] == '\0')) --len;
  s[len] = '\0';
}

// The four code groups of the prefix-coded texts: bits, first and last code, characters.
struct code_grp {
  uint8_t bits;
  uint16_t first, last;
  const char* chars;   // '\0' marks the end code
};
const char GRP2[] = "\0ENORI";
const char GRP3[] = "L STUMCDHBGKPY";
const char GRP4[] = "VWFJZXQ1204367985-/,.&()+;':\x03\0";
const code_grp GRPS[4] = {
    {3, 0, 0, "A"},
    {4, 2, 7, GRP2},
    {5, 16, 29, GRP3},
    {9, 480, 509, GRP4},
};

// The reader of a prefix-coded text: a 16-bit window over chunks of 10 bytes.
struct txt_rdr {
  uint32_t ofst;                 // region offset of the chunk in buf
  uint8_t buf[ADB_TXT_CHUNK];
  uint32_t have;                 // bytes of the chunk that were read
  uint32_t next;                 // next byte of the chunk to enter the window
  uint32_t win;
  uint32_t used;                 // bits of the window consumed
};

void rdr_load(txt_rdr& r, uint32_t ofst) {
  r.ofst = ofst;
  r.have = adb_rd_clip(ofst, ADB_TXT_CHUNK, r.buf);
  r.next = 0;
}

uint8_t rdr_byte(txt_rdr& r) {
  if (r.next >= ADB_TXT_CHUNK) rdr_load(r, r.ofst + ADB_TXT_CHUNK);
  return r.buf[r.next++];
}

}  // namespace

extern "C" uint8_t adb_txt_id6_code(char c) {
  if (c == ' ') return 0;
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - 'A' + 1);
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0' + 32);
  return static_cast<uint8_t>(c & 0x3F);
}

extern "C" char adb_txt_id6_char(uint8_t code) {
  code &= 0x3F;
  if (code == 0) return ' ';
  if (code <= 26) return static_cast<char>('A' + code - 1);
  if (code >= 32 && code <= 41) return static_cast<char>('0' + code - 32);
  return static_cast<char>(code);
}

extern "C" void adb_txt_unpack_id6(const uint8_t* last, uint32_t k, char* out) {
  if (!last || !out) return;
  for (uint32_t i = 0; i < k; ++i) out[i] = adb_txt_id6_char(static_cast<uint8_t>(get_bits_back(last, 6 * i, 6)));
}

extern "C" void adb_txt_pack_sixbit(uint8_t* last, const char* text, uint32_t k) {
  if (!last) return;
  uint32_t len = text ? static_cast<uint32_t>(strlen(text)) : 0;
  for (uint32_t i = 0; i < k; ++i) {
    uint8_t c = i < len ? static_cast<uint8_t>(text[i]) : ' ';
    put_bits_back(last, 6 * i, 6, static_cast<uint32_t>(c - 32) & 0x3F);
  }
}

extern "C" void adb_key_encode(const char* text, uint8_t* key) {
  if (!key) return;
  const char* t = text ? text : "";
  size_t len = strlen(t);
  if (len > ADB_IDENT_LEN) {
    t = NO_IDENT;
    len = ADB_IDENT_LEN;
  }
  memset(key, 0, ADB_KEY_SIZE);
  for (uint32_t i = 0; i < ADB_IDENT_LEN; ++i) put_bits_back(key + 4, 6 * i, 6, adb_txt_id6_code(i < len ? t[i] : ' '));
}

extern "C" int32_t adb_key_cmp(const uint8_t* a, const uint8_t* b, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t x = *(a - i), y = *(b - i);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// The window starts on the first two bytes with 7 - start bit bits consumed; each character is
// the first group whose next n bits lie in its range. The text ends at the region's end.
extern "C" void adb_txt_decode(uint32_t ofst, uint8_t start_bit, uint32_t limit, uint8_t* len, char* out) {
  uint32_t n = 0;
  if (limit > UINT8_MAX) limit = UINT8_MAX;   // the length is a byte
  txt_rdr r{};
  uint32_t size = adb_rgn_size();
  uint64_t end_bit = ofst < size ? uint64_t{size - ofst} * 8 : 0;
  rdr_load(r, ofst);
  r.win = static_cast<uint32_t>(rdr_byte(r)) << 8;
  r.win |= rdr_byte(r);
  r.used = 7 - (start_bit & 7);
  uint64_t pos = r.used;   // bits of the text consumed
  while (out && n < limit && pos < end_bit) {
    const code_grp* hit = nullptr;
    uint32_t code = 0;
    for (const code_grp& g : GRPS) {
      code = (r.win >> (16 - r.used - g.bits)) & ((1u << g.bits) - 1);
      if (code >= g.first && code <= g.last) {
        hit = &g;
        break;
      }
    }
    if (!hit || pos + hit->bits > end_bit) break;
    char c = hit->chars[code - hit->first];
    if (c == '\0') break;
    out[n++] = c;
    r.used += hit->bits;
    pos += hit->bits;
    if (r.used == 16) {
      r.win = static_cast<uint32_t>(rdr_byte(r)) << 8;
      r.win |= rdr_byte(r);
      r.used = 0;
    } else if (r.used >= 8) {
      r.win = (r.win << 8 | rdr_byte(r)) & 0xFFFF;
      r.used -= 8;
    }
  }
  if (len) *len = static_cast<uint8_t>(n);
}

extern "C" void wpt_ref_key_build(const char* ident, const char* rgn, uint8_t cls, void* key) {
  if (!key) return;
  char t[WPT_REF_KEY_SIZE + 1];
  size_t il = ident ? strnlen(ident, ADB_IDENT_LEN) : 0;
  size_t rl = rgn ? strnlen(rgn, WPT_REF_RGN_LEN) : 0;
  for (size_t i = 0; i < ADB_IDENT_LEN; ++i) {
    char c = i < il ? ident[i] : ' ';
    t[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  for (size_t i = 0; i < WPT_REF_RGN_LEN; ++i) t[ADB_IDENT_LEN + i] = i < rl ? rgn[i] : ' ';
  t[WPT_REF_KEY_SIZE] = '\0';
  uint8_t* k = static_cast<uint8_t*>(key);
  adb_txt_pack_sixbit(k + 6, t, WPT_REF_KEY_SIZE);
  k[0] = static_cast<uint8_t>((k[0] & 0xC0) | (cls & 0x0F));
}

extern "C" void wpt_ref_key_parse(const void* key, char* ident, char* rgn, uint8_t* cls) {
  if (!key) return;
  const uint8_t* k = static_cast<const uint8_t*>(key);
  char t[WPT_REF_KEY_SIZE + 1];
  adb_sixbit_decode(t, k + 1, 6, WPT_REF_KEY_SIZE);
  if (ident) {
    memcpy(ident, t, ADB_IDENT_LEN);
    cut_trailing(ident, ADB_IDENT_LEN);
  }
  if (rgn) {
    rgn[0] = t[ADB_IDENT_LEN];
    rgn[1] = t[ADB_IDENT_LEN + 1];
    rgn[2] = '\0';
  }
  if (cls) *cls = k[0] & 0x0F;
}

extern "C" bool wpt_ref_key_find(const void* key, uint32_t* id) {
  if (!key) return false;
  char ident[ADB_IDENT_LEN + 1], rgn[WPT_REF_RGN_LEN + 1];
  uint8_t cls = 0;
  wpt_ref_key_parse(key, ident, rgn, &cls);
  uint32_t found = adb_wpt_find_by_ident_rgn(ident, rgn, cls);
  if (id) *id = found;
  return found != ADB_WPT_NO_ID;
}

// A waypoint of class 9 names nothing and has no key.
extern "C" bool wpt_ref_key_of_id(uint32_t id, void* key) {
  if (!key) return false;
  uint8_t cls = adb_wpt_get_cls(id);
  if (cls == ADB_CLS_NONE) return false;
  char ident[ADB_IDENT_LEN + 1], code[3], name[11];
  if (id < ADB_WPT_USR_END)
    udb_intf_wpt_get_ident(id, ident);
  else
    adb_wpt_get_db_ident(id, ident);
  adb_wpt_get_rgn(id, code, name);
  wpt_ref_key_build(ident, code, cls, key);
  return true;
}

extern "C" double adb_fix_to_rad(int32_t v, uint32_t b) {
  if (b > 31) b = 31;
  return static_cast<double>(v >> (31 - b)) / std::ldexp(1.0, static_cast<int>(b)) * M_PI;
}

extern "C" void adb_wpt_split_leg_id(uint32_t id, uint8_t* route, uint8_t* leg) {
  if (route) *route = static_cast<uint8_t>(id);
  if (leg) *leg = static_cast<uint8_t>(id >> 8);
}
