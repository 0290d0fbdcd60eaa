// The task runtime's CRCs. The CRC-32 steps are the kernel library's own (utl_crc32_calc,
// utl_crc32_step: the same reflected 0xEDB88320 register without inversion), so the task
// libraries and the kernel compute one CRC.
#include "utl_crc32.h"

#include <array>

#include "utl_crc.h"

namespace {

constexpr std::array<uint32_t, 256> reflected_table(uint32_t poly) {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ poly : c >> 1;
    t[i] = c;
  }
  return t;
}

constexpr std::array<uint32_t, 256> Q_TABLE = reflected_table(0xD5828281u);

}  // namespace

extern "C" uint32_t utl_crc32(const void* data, uint32_t length, uint32_t start) {
  return utl_crc32_calc(data, length, start);
}

extern "C" uint32_t utl_crc32_byte(uint8_t byte, uint32_t crc) { return utl_crc32_step(byte, crc); }

extern "C" uint32_t utl_crc32q(const void* data, uint32_t length, uint32_t start) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  uint32_t crc = start;
  for (uint32_t i = 0; i < length; ++i) crc = (crc >> 8) ^ Q_TABLE[(crc ^ p[i]) & 0xFF];
  return crc;
}
