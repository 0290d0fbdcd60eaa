// Little-endian fields of the records the kernel keeps in files and memory (store records,
// zip headers, bitmap headers, image records). A field may lie at any address: on a
// little-endian host it is one unaligned load or store, elsewhere it goes byte by byte.
#pragma once
#include <cstdint>
#include <cstring>

constexpr bool utl_host_le = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

inline uint16_t utl_get_le16(const void* at) {
  const uint8_t* p = static_cast<const uint8_t*>(at);
  if constexpr (utl_host_le) {
    uint16_t v;
    memcpy(&v, p, 2);
    return v;
  }
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

inline uint32_t utl_get_le32(const void* at) {
  const uint8_t* p = static_cast<const uint8_t*>(at);
  if constexpr (utl_host_le) {
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
  }
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

inline void utl_put_le16(void* at, uint32_t v) {
  uint8_t* p = static_cast<uint8_t*>(at);
  if constexpr (utl_host_le) {
    uint16_t w = static_cast<uint16_t>(v);
    memcpy(p, &w, 2);
    return;
  }
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

inline void utl_put_le32(void* at, uint32_t v) {
  if constexpr (utl_host_le) {
    memcpy(at, &v, 4);
    return;
  }
  utl_put_le16(at, v);
  utl_put_le16(static_cast<uint8_t*>(at) + 2, v >> 16);
}
