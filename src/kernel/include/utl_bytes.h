// Little-endian fields of the records the kernel keeps in files and memory (store records,
// zip headers, bitmap headers, image records). They are read and written byte by byte, so a
// field may lie at any address.
#pragma once
#include <cstdint>

inline uint16_t utl_get_le16(const void* at) {
  const uint8_t* p = static_cast<const uint8_t*>(at);
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

inline uint32_t utl_get_le32(const void* at) {
  const uint8_t* p = static_cast<const uint8_t*>(at);
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

inline void utl_put_le16(void* at, uint32_t v) {
  uint8_t* p = static_cast<uint8_t*>(at);
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

inline void utl_put_le32(void* at, uint32_t v) {
  utl_put_le16(at, v);
  utl_put_le16(static_cast<uint8_t*>(at) + 2, v >> 16);
}
