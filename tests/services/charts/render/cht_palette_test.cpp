// The chart palette: its two starting colours, the 254-colour limit, replacement and reading
// with too little room.
#include <gtest/gtest.h>

#include <vector>

#include "cht_palette.h"

namespace {

// Checks how the palette hands out indices, what it answers when full, and how entries pass in and
// out as four-byte groups. Colours come either one at a time through find_or_add or in bulk
// through set, and both stop at 254 entries. This helper makes the bulk input, with a fourth byte
// that must not survive.
std::vector<uint8_t> entries(uint32_t n) {
  std::vector<uint8_t> e(4 * n);
  for (uint32_t i = 0; i < n; ++i) {
    e[4 * i] = uint8_t(i);
    e[4 * i + 1] = uint8_t(i >> 8);
    e[4 * i + 2] = 0x40;
    e[4 * i + 3] = 0xEE;  // ignored on input
  }
  return e;
}

TEST(ChtPalette, NewPaletteHoldsBlackAndWhite) {
  cht_palette p;
  EXPECT_EQ(p.find_or_add(0x000000), 0);
  EXPECT_EQ(p.find_or_add(0xFFFFFF), 1);
  EXPECT_EQ(p.size(), 2u);
  EXPECT_EQ(p.loaded_count(), 2u);
  EXPECT_EQ(p.find_or_add(0x665522), 2);
  EXPECT_EQ(p.find_or_add(0x665522), 2);
  EXPECT_EQ(p.size(), 3u);
  EXPECT_EQ(p.realise(), 0u);
}

TEST(ChtPalette, FullPaletteAnswersNoColourEvenForAColourItHolds) {
  cht_palette p;
  // The values 0x102 to 0x1FD are all new, so 252 additions follow black and white and each index
  // equals c.
  for (uint32_t c = 2; c < 254; ++c) EXPECT_EQ(p.find_or_add(0x100 + c), c);
  EXPECT_EQ(p.size(), 254u);
  // 255 means no colour; the highest real index is 253.
  EXPECT_EQ(p.find_or_add(0x000000), 255);
  EXPECT_EQ(p.find_or_add(0x123456), 255);
  EXPECT_EQ(p.size(), 254u);
}

TEST(ChtPalette, SetKeepsTheFirst254AndTheLoadedCount) {
  cht_palette p;
  p.set_loaded_count(7);
  const std::vector<uint8_t> e = entries(300);
  EXPECT_EQ(p.set(e.data(), 300), 1);
  EXPECT_EQ(p.size(), 254u);
  EXPECT_EQ(p.loaded_count(), 7u);
  // The first byte is the lowest: FD 00 40 reads as 0x4000FD.
  EXPECT_EQ(p.colour(253), 0x4000FDu);
  cht_palette copy(p);
  EXPECT_EQ(copy.size(), 254u);
  EXPECT_EQ(copy.loaded_count(), 7u);
  EXPECT_EQ(copy.colour(9), 0x400009u);
}

TEST(ChtPalette, GetWritesEntriesOnlyWhenAllFit) {
  cht_palette p;
  const std::vector<uint8_t> e = entries(12);
  ASSERT_EQ(p.set(e.data(), 12), 1);
  EXPECT_EQ(p.get(nullptr, 0), 12);
  // The 0xAA filling makes any stray write visible.
  std::vector<uint8_t> out(4 * 12, 0xAA);
  EXPECT_EQ(p.get(out.data(), 10), -2);
  EXPECT_EQ(out, std::vector<uint8_t>(4 * 12, 0xAA)) << "nothing written into too small a buffer";
  EXPECT_EQ(p.get(out.data(), 12), 12);
  for (uint32_t i = 0; i < 12; ++i) {
    EXPECT_EQ(out[4 * i], i);
    EXPECT_EQ(out[4 * i + 2], 0x40);
    EXPECT_EQ(out[4 * i + 3], 0) << "the fourth byte is written as 0";
  }
}

}  // namespace
