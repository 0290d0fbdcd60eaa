// Little-endian fields of the chart renderer's files: chart files, the font list and the
// line-style file.
#pragma once
#include <cstdint>
#include <cstring>

namespace cht {

inline uint16_t rd16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t rd32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline int32_t rds32(const uint8_t* p) { return int32_t(rd32(p)); }
inline float rdf32(const uint8_t* p) {
  const uint32_t bits = rd32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

}  // namespace cht
