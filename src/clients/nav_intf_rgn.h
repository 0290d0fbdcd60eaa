// Field reads of the navigation region for the modules of the navigation client: little-endian
// values at byte offsets of the region's data, and the leg table with its replacement record.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>

#include "nav_intf.h"

namespace nav_rgn {

// The mapped data, or null when the region has not been mapped.
const uint8_t* data();

inline uint8_t u8(const uint8_t* d, uint32_t at) { return d[at]; }
inline uint16_t u16(const uint8_t* d, uint32_t at) { return static_cast<uint16_t>(d[at] | d[at + 1] << 8); }
inline int16_t i16(const uint8_t* d, uint32_t at) { return static_cast<int16_t>(u16(d, at)); }
inline uint32_t u32(const uint8_t* d, uint32_t at) {
  return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}
inline int32_t i32(const uint8_t* d, uint32_t at) { return static_cast<int32_t>(u32(d, at)); }
inline float f32(const uint8_t* d, uint32_t at) {
  uint32_t w = u32(d, at);
  float f;
  memcpy(&f, &w, sizeof f);
  return f;
}

// The 80-byte entry of leg n: the replacement record when n is the replaced index.
inline const uint8_t* leg(const uint8_t* d, uint32_t n) {
  if (n == d[NAV_OFS_REPL_IDX]) return d + NAV_OFS_REPL_LEG;
  return d + NAV_OFS_LEGS + NAV_LEG_SIZE * n;
}

// base + rate * (now - stamp) seconds, in single precision.
float xtrp(float base, float rate, uint32_t stamp);

inline bool finite(float v) { return std::isfinite(v); }

}  // namespace nav_rgn
