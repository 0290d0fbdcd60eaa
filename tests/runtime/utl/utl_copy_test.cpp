// Byte copies from aligned and unaligned sources into unaligned destinations: exactly the bytes
// asked for, nothing past them.
#include "utl_copy.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Copies 1, 2, 4 and 8 bytes of 0xFF between shifted addresses into a zeroed buffer, then checks
// how a null pointer on either side is taken.
TEST(UtlCopyBytes, CopiesExactlyTheBytesAskedForAtAnyAlignment) {
  alignas(8) uint8_t ones[17];
  memset(ones, 0xFF, sizeof ones);
  for (uint32_t n : {1u, 2u, 4u, 8u})
    for (uint32_t src_ofst : {0u, 1u, 3u})
      for (uint32_t dst_ofst : {0u, 1u, 2u, 5u}) {
        alignas(8) uint8_t dst[24] = {};
        UTL_copy_bytes(dst + dst_ofst, ones + src_ofst, n);
        // The whole buffer is scanned, so a stray write before the destination shows as well as
        // one behind it.
        for (uint32_t i = 0; i < sizeof dst; ++i)
          EXPECT_EQ(dst[i], i >= dst_ofst && i < dst_ofst + n ? 0xFF : 0) << n << " bytes from +" << src_ofst << " to +"
                                                                           << dst_ofst << ", byte " << i;
      }
  uint32_t pair[3] = {~0u, ~0u, 0};
  const uint8_t zeros[16] = {};
  UTL_copy_bytes(pair, zeros, 8);
  EXPECT_EQ(pair[0] | pair[1] | pair[2], 0u);
  // A null destination or source must return without touching memory.
  UTL_copy_bytes(nullptr, zeros, 4);
  UTL_copy_bytes(pair, nullptr, 4);
}

}  // namespace
