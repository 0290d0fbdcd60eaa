// Helpers on top of adb_img for images that carry texts and keyed records: the identifier key,
// packed identifier-alphabet fields, the prefix-coded text pool and a lead index.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "adb_img.h"

namespace adb_img_dump {

inline uint32_t id6_code(char c) {
  if (c == ' ') return 0;
  if (c >= 'A' && c <= 'Z') return static_cast<uint32_t>(c - 'A' + 1);
  if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0' + 32);
  return static_cast<uint32_t>(c) & 0x3F;
}

// k identifier-alphabet codes packed from last backwards (first code in the top bits).
inline void pack_id6(uint8_t* last, const char* txt, uint32_t k) {
  uint32_t bit = 0;
  size_t len = strlen(txt);
  for (uint32_t i = 0; i < k; ++i) {
    uint32_t c = id6_code(i < len ? txt[i] : ' ');
    for (int b = 5; b >= 0; --b, ++bit) {
      uint8_t* p = last - bit / 8;
      uint8_t m = static_cast<uint8_t>(0x80 >> bit % 8);
      *p = static_cast<uint8_t>(c >> b & 1 ? *p | m : *p & ~m);
    }
  }
}

// The 5-byte identifier key of an identifier of up to six characters.
inline void key(const char* id, uint8_t out[5]) {
  memset(out, 0, 5);
  pack_id6(out + 4, id, 6);
}

// A bit string of prefix-coded texts (most significant bit first).
struct txt_pool {
  std::vector<uint8_t> b;
  uint64_t bit = 0;

  void put(uint32_t v, uint32_t n) {
    for (int i = static_cast<int>(n) - 1; i >= 0; --i, ++bit) {
      if (bit / 8 >= b.size()) b.push_back(0);
      if (v >> i & 1) b[bit / 8] |= static_cast<uint8_t>(0x80 >> bit % 8);
    }
  }
  void put_char(char c) {
    static const char g2[] = "ENORI", g3[] = "L STUMCDHBGKPY", g4[] = "VWFJZXQ1204367985-/,.&()+;':\x03";
    if (c == 'A') return put(0, 3);
    if (const char* p = strchr(g2, c); p && c) return put(static_cast<uint32_t>(p - g2) + 3, 4);
    if (const char* p = strchr(g3, c); p && c) return put(static_cast<uint32_t>(p - g3) + 16, 5);
    if (const char* p = strchr(g4, c); p && c) return put(static_cast<uint32_t>(p - g4) + 480, 9);
  }
  // Appends a text with its end code (the 9-bit one when long_end); its offset and start bit.
  void add(const char* txt, uint32_t* ofst, uint32_t* start_bit, bool long_end = false, bool end = true) {
    *ofst = static_cast<uint32_t>(bit / 8);
    *start_bit = 7 - bit % 8;
    for (const char* p = txt; *p; ++p) put_char(*p);
    if (end) long_end ? put(509, 9) : put(2, 4);
  }
};

// A lead index of 164 3-byte entries for records whose lead key bytes are given, sorted.
inline void lead_index(uint8_t* at, const std::vector<uint8_t>& leads) {
  for (uint32_t i = 0; i < 164; ++i) {
    uint32_t v = 0x3FFFF;
    for (uint32_t r = 0; r < leads.size(); ++r)
      if (leads[r] >= 4 + i) {
        v = r;
        break;
      }
    at[3 * i] = static_cast<uint8_t>(v);
    at[3 * i + 1] = static_cast<uint8_t>(v >> 8);
    at[3 * i + 2] = static_cast<uint8_t>(v >> 16);
  }
}

inline void put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void put24(uint8_t* p, uint32_t v) {
  put16(p, v);
  p[2] = static_cast<uint8_t>(v >> 16);
}
inline void put32(uint8_t* p, uint32_t v) {
  put16(p, v);
  put16(p + 2, v >> 16);
}

// Main-record position fields: latitude and longitude in semicircles (low 7 bits dropped).
inline void posn(uint8_t* rec, int32_t lat, int32_t lon) {
  int32_t la = lat >> 7, lo = lon >> 7;
  put16(rec + 2, static_cast<uint32_t>(la >> 8));
  rec[4] = static_cast<uint8_t>(la);
  put16(rec + 0, static_cast<uint32_t>(lo >> 9));
  uint32_t w5 = (rec[5] | rec[6] << 8) & ~0x1FFu;
  put16(rec + 5, w5 | (static_cast<uint32_t>(lo) & 0x1FF));
}

}  // namespace adb_img_dump
