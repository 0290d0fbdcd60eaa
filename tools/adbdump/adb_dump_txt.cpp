// Text codecs of the aviation-database file for the dump tool.
#include "adb_dump_txt.h"

#include <cstdio>

// Reads little-endian numbers from the file image and turns its packed codes into text. The wider
// readers are built on the single-byte one, so its bounds check serves them too, and a value
// straddling the end gets zeros for its missing high bytes. The two fixed-width unpackers share
// one bit extractor and differ in how a code becomes a character, while the variable-length
// decoder checks the range itself and reports running out.
bool adb_file_has(const adb_file& f, uint64_t ofst, uint64_t len) {
  // Subtracting, rather than adding ofst and len, keeps a huge len from wrapping; zero bytes at
  // the very end pass.
  return ofst <= f.n && len <= f.n - ofst;
}

uint32_t adb_file_u8(const adb_file& f, uint64_t ofst) { return ofst < f.n ? f.p[ofst] : 0; }

uint32_t adb_file_u16(const adb_file& f, uint64_t ofst) {
  return adb_file_u8(f, ofst) | adb_file_u8(f, ofst + 1) << 8;
}

uint32_t adb_file_u24(const adb_file& f, uint64_t ofst) {
  return adb_file_u16(f, ofst) | adb_file_u8(f, ofst + 2) << 16;
}

uint32_t adb_file_u32(const adb_file& f, uint64_t ofst) {
  return adb_file_u24(f, ofst) | adb_file_u8(f, ofst + 3) << 24;
}

int32_t adb_file_i16(const adb_file& f, uint64_t ofst) {
  // The 16-bit cast carries the sign: 0xFFFE gives -2.
  return static_cast<int16_t>(adb_file_u16(f, ofst));
}

char adb_dump_id6_char(uint32_t code) {
  code &= 0x3F;
  if (code == 0) return ' ';
  if (code <= 26) return static_cast<char>('A' + code - 1);
  if (code >= 32 && code <= 41) return static_cast<char>('0' + code - 32);
  return static_cast<char>(code);
}

// The i-th 6-bit code of a field packed from last_ofst backwards (most significant bit first).
static uint32_t code_at(const adb_file& f, uint64_t last_ofst, uint32_t i) {
  uint32_t v = 0;
  for (uint32_t b = 0; b < 6; ++b) {
    uint32_t bit = i * 6 + b;
    uint64_t byte = bit / 8;
    // Code 1 takes the low two bits of the last byte, then the top four of the byte before it. The
    // test stops the offset wrapping below zero.
    uint32_t bv = byte <= last_ofst ? adb_file_u8(f, last_ofst - byte) : 0;
    v = v << 1 | (bv >> (7 - bit % 8) & 1);
  }
  return v;
}

std::string adb_dump_unpack_id6(const adb_file& f, uint64_t last_ofst, uint32_t k) {
  std::string s;
  for (uint32_t i = 0; i < k; ++i) s += adb_dump_id6_char(code_at(f, last_ofst, i));
  return s;
}

std::string adb_dump_unpack_sixbit(const adb_file& f, uint64_t last_ofst, uint32_t k) {
  std::string s;
  for (uint32_t i = 0; i < k; ++i) s += static_cast<char>(code_at(f, last_ofst, i) + 32);
  return s;
}

// The 0 holds the place of end code 2, so v - 2 indexes directly.
static const char grp2[] = {0, 'E', 'N', 'O', 'R', 'I'};
static const char grp3[] = "L STUMCDHBGKPY";
static const char grp4[] = "VWFJZXQ1204367985-/,.&()+;':\x03";

std::string adb_dump_prefix_txt(const adb_file& f, uint64_t ofst, uint32_t start_bit, uint32_t limit,
                                bool* cut) {
  std::string s;
  uint64_t bit = ofst * 8 + (7 - (start_bit & 7));
  *cut = false;
  // Only peeks: bit advances once a group matches, so each longer try rereads the same leading
  // bits.
  auto take = [&](uint32_t n, uint32_t* v) {
    if (bit + n > static_cast<uint64_t>(f.n) * 8) return false;
    uint32_t r = 0;
    for (uint32_t i = 0; i < n; ++i) {
      uint64_t b = bit + i;
      r = r << 1 | (f.p[b / 8] >> (7 - b % 8) & 1);
    }
    *v = r;
    return true;
  };
  while (s.size() < limit) {
    uint32_t v;
    // Widths must be tried shortest first: 000 is A, 0011 is E, 10000 is L, 111100000 is V.
    if (!take(3, &v)) { *cut = true; break; }
    if (v == 0) { s += 'A'; bit += 3; continue; }
    if (!take(4, &v)) { *cut = true; break; }
    if (v >= 2 && v <= 7) {
      bit += 4;
      if (v == 2) break;
      s += grp2[v - 2];
      continue;
    }
    if (!take(5, &v)) { *cut = true; break; }
    if (v >= 16 && v <= 29) { s += grp3[v - 16]; bit += 5; continue; }
    if (!take(9, &v)) { *cut = true; break; }
    if (v >= 480 && v <= 509) {
      bit += 9;
      if (v == 509) break;
      s += grp4[v - 480];
      continue;
    }
    break;
  }
  return s;
}

std::string adb_dump_quote(const std::string& s) {
  std::string o = "\"";
  // Unsigned, so that byte 0x80 prints as 80 and not as a sign-extended value.
  for (unsigned char c : s) {
    if (c >= 0x20 && c <= 0x7E && c != '"' && c != '\\') {
      o += static_cast<char>(c);
    } else {
      char b[8];
      snprintf(b, sizeof b, "\\x%02X", c);
      o += b;
    }
  }
  return o + "\"";
}

std::string adb_dump_trim(const std::string& s) {
  std::string o = s.substr(0, s.find('\0'));
  while (!o.empty() && (o.back() == ' ' || o.back() == '_')) o.pop_back();
  return o;
}
