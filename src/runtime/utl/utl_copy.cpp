// Byte copies between records that may lie at any address (see utl_copy.h).
#include "utl_copy.h"

extern "C" void UTL_copy_bytes(void* dst, const void* src, uint32_t n) {
  if (!dst || !src) return;
  auto* d = static_cast<uint8_t*>(dst);
  const auto* s = static_cast<const uint8_t*>(src);
  for (uint32_t i = 0; i < n; ++i) d[i] = s[i];
}
