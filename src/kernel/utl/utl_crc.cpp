// Table-driven CRC-16 and CRC-32 and the small comparisons that go with them.
#include "utl_crc.h"

#include <zlib.h>

#include <cstring>

namespace {

struct tbl16 {
  uint16_t v[256];
};
struct tbl32 {
  uint32_t v[256];
};

// Entry i: the register after shifting i << 8 through eight steps, MSB first.
constexpr tbl16 make_msb16() {
  tbl16 t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint16_t c = static_cast<uint16_t>(i << 8);
    for (int k = 0; k < 8; ++k) c = static_cast<uint16_t>(c & 0x8000 ? (c << 1) ^ 0x1021 : c << 1);
    t.v[i] = c;
  }
  return t;
}

// Entry i: the register after shifting i through eight steps to the right.
constexpr tbl16 make_refl16() {
  tbl16 t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint16_t c = static_cast<uint16_t>(i);
    for (int k = 0; k < 8; ++k) c = static_cast<uint16_t>(c & 1 ? (c >> 1) ^ 0x8408 : c >> 1);
    t.v[i] = c;
  }
  return t;
}

constexpr tbl32 make_refl32() {
  tbl32 t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = c & 1 ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    t.v[i] = c;
  }
  return t;
}

constexpr tbl16 MSB16 = make_msb16();
constexpr tbl16 REFL16 = make_refl16();
constexpr tbl32 REFL32 = make_refl32();

// Eight or four bytes a step: table k gives the register after byte i and k zero bytes more.
struct tbl32x8 {
  uint32_t v[8][256];
};
constexpr tbl32x8 make_refl32x8() {
  tbl32x8 t{};
  for (uint32_t i = 0; i < 256; ++i) {
    t.v[0][i] = REFL32.v[i];
    for (int k = 1; k < 8; ++k) t.v[k][i] = (t.v[k - 1][i] >> 8) ^ REFL32.v[t.v[k - 1][i] & 0xFF];
  }
  return t;
}
constexpr tbl32x8 REFL32X8 = make_refl32x8();

// CRC-16 eight bytes a step, in both bit orders: table k gives the register contribution of a byte
// followed by k zero bytes.
struct tbl16x8 {
  uint16_t v[8][256];
};
constexpr tbl16x8 make_refl16x8() {
  tbl16x8 t{};
  for (uint32_t i = 0; i < 256; ++i) {
    t.v[0][i] = REFL16.v[i];
    for (int k = 1; k < 8; ++k) t.v[k][i] = static_cast<uint16_t>((t.v[k - 1][i] >> 8) ^ REFL16.v[t.v[k - 1][i] & 0xFF]);
  }
  return t;
}
constexpr tbl16x8 make_msb16x8() {
  tbl16x8 t{};
  for (uint32_t i = 0; i < 256; ++i) {
    t.v[0][i] = MSB16.v[i];
    for (int k = 1; k < 8; ++k) t.v[k][i] = static_cast<uint16_t>((t.v[k - 1][i] << 8) ^ MSB16.v[t.v[k - 1][i] >> 8]);
  }
  return t;
}
constexpr tbl16x8 REFL16X8 = make_refl16x8();
constexpr tbl16x8 MSB16X8 = make_msb16x8();

inline uint32_t be32_at(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

inline uint32_t le32_at(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

extern "C" uint16_t utl_crc16(const void* bytes, uint32_t count, uint16_t start, int32_t mode) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  uint16_t crc = start;
  if (mode == 1) {
    const auto& t = MSB16X8.v;
    for (; count >= 8; count -= 8, p += 8) {
      const uint32_t lo = be32_at(p) ^ (uint32_t{crc} << 16), hi = be32_at(p + 4);
      crc = static_cast<uint16_t>(t[7][lo >> 24] ^ t[6][(lo >> 16) & 0xFF] ^ t[5][(lo >> 8) & 0xFF] ^ t[4][lo & 0xFF] ^
                                  t[3][hi >> 24] ^ t[2][(hi >> 16) & 0xFF] ^ t[1][(hi >> 8) & 0xFF] ^ t[0][hi & 0xFF]);
    }
    for (; count; --count, ++p) crc = static_cast<uint16_t>((crc << 8) ^ MSB16.v[((crc >> 8) ^ *p) & 0xFF]);
  } else {
    const auto& t = REFL16X8.v;
    for (; count >= 8; count -= 8, p += 8) {
      const uint32_t lo = le32_at(p) ^ crc, hi = le32_at(p + 4);
      crc = static_cast<uint16_t>(t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
                                  t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24]);
    }
    for (; count; --count, ++p) crc = static_cast<uint16_t>((crc >> 8) ^ REFL16.v[(crc ^ *p) & 0xFF]);
  }
  return crc;
}

extern "C" uint32_t utl_crc32_step(uint8_t byte, uint32_t crc) { return (crc >> 8) ^ REFL32.v[(crc ^ byte) & 0xFF]; }

// zlib's crc32 runs the same register, inverted on the way in and out, several bytes at a time;
// a few bytes go faster eight and four at a time through the tables here.
extern "C" uint32_t utl_crc32_calc(const void* bytes, uint32_t count, uint32_t start) {
  static constexpr uint32_t SHORT_RUN = 32;
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  if (count >= SHORT_RUN) return ~static_cast<uint32_t>(crc32_z(~start & 0xFFFFFFFFu, p, count));
  const auto& t = REFL32X8.v;
  uint32_t crc = start;
  for (; count >= 8; count -= 8, p += 8) {
    crc ^= le32_at(p);
    uint32_t hi = le32_at(p + 4);
    crc = t[7][crc & 0xFF] ^ t[6][(crc >> 8) & 0xFF] ^ t[5][(crc >> 16) & 0xFF] ^ t[4][crc >> 24] ^ t[3][hi & 0xFF] ^
          t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
  }
  if (count >= 4) {
    crc ^= le32_at(p);
    crc = t[3][crc & 0xFF] ^ t[2][(crc >> 8) & 0xFF] ^ t[1][(crc >> 16) & 0xFF] ^ t[0][crc >> 24];
    count -= 4;
    p += 4;
  }
  for (; count; --count, ++p) crc = (crc >> 8) ^ REFL32.v[(crc ^ *p) & 0xFF];
  return crc;
}

extern "C" int32_t utl_any_nonzero(const uint32_t* words, uint8_t count) {
  for (uint32_t i = 0; i < count; ++i)
    if (words[i] != 0) return 1;
  return 0;
}

extern "C" int32_t utl_mem_differs(const void* a, const void* b, uint8_t count) {
  return memcmp(a, b, count) != 0 ? 1 : 0;
}
