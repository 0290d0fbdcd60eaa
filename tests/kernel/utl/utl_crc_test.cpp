// CRC helpers and fixed-point sine and cosine against known values and the C library.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>

#include "mth_fx.h"
#include "utl_crc.h"

TEST(UtlCrc, KnownValuesOfBothCrc16Modes) {
  const char abc[] = "abc";
  EXPECT_EQ(utl_crc16(abc, 3, 0xFFFF, 0), 0x61DA);
  EXPECT_EQ(utl_crc16(abc, 3, 0xFFFF, 1), 0x514A);
  EXPECT_EQ(utl_crc16(abc, 0, 0x1234, 1), 0x1234);
  EXPECT_EQ(utl_crc16(abc, 0, 0x1234, 0), 0x1234);
}

TEST(UtlCrc, ReflectedCrc16OverDataAndItsCrcIsZero) {
  uint8_t buf[34];
  for (int i = 0; i < 32; ++i) buf[i] = static_cast<uint8_t>(i * 37 + 5);
  uint16_t c = utl_crc16(buf, 32, 0xFFFF, 0);
  buf[32] = static_cast<uint8_t>(c);
  buf[33] = static_cast<uint8_t>(c >> 8);
  EXPECT_EQ(utl_crc16(buf, 34, 0xFFFF, 0), 0);
}

// The CRC-16 of both bit orders, one bit at a time as the polynomial defines it.
uint16_t crc16_by_bits(const uint8_t* p, uint32_t n, uint16_t crc, int32_t mode) {
  for (uint32_t i = 0; i < n; ++i) {
    if (mode == 1) {
      crc = static_cast<uint16_t>(crc ^ p[i] << 8);
      for (int k = 0; k < 8; ++k) crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    } else {
      crc = static_cast<uint16_t>(crc ^ p[i]);
      for (int k = 0; k < 8; ++k) crc = static_cast<uint16_t>(crc & 1 ? (crc >> 1) ^ 0x8408 : crc >> 1);
    }
  }
  return crc;
}

// The several-bytes-a-step register against the bit-at-a-time definition, over every length up
// to 80 and random longer ones, every alignment and random start values, in both bit orders.
TEST(UtlCrc, Crc16AgreesWithTheBitDefinitionOnRandomData) {
  uint32_t seed = 0x9E3779B9u;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
  };
  static uint8_t buf[5000];
  for (auto& b : buf) b = static_cast<uint8_t>(next());
  for (int32_t mode : {0, 1}) {
    for (int k = 0; k < 400; ++k) {
      uint32_t off = next() % 16;
      uint32_t len = k <= 80 ? static_cast<uint32_t>(k) : next() % 4096;
      uint16_t start = k % 4 == 0 ? 0xFFFF : static_cast<uint16_t>(next());
      ASSERT_EQ(utl_crc16(buf + off, len, start, mode), crc16_by_bits(buf + off, len, start, mode))
          << "mode " << mode << " len " << len << " off " << off;
    }
    uint16_t part = utl_crc16(buf, 1001, 0xFFFF, mode);
    EXPECT_EQ(utl_crc16(buf + 1001, 999, part, mode), crc16_by_bits(buf, 2000, 0xFFFF, mode));
  }
}

TEST(UtlCrc, Crc32MatchesZlibAndChains) {
  const char digits[] = "123456789";
  EXPECT_EQ(~utl_crc32_calc(digits, 9, 0xFFFFFFFFu), 0xCBF43926u);
  uint8_t buf[1000];
  for (int i = 0; i < 1000; ++i) buf[i] = static_cast<uint8_t>(i ^ (i >> 3));
  uint32_t part = utl_crc32_calc(buf, 400, 0xFFFFFFFFu);
  uint32_t whole = utl_crc32_calc(buf + 400, 600, part);
  EXPECT_EQ(~whole, static_cast<uint32_t>(crc32(0, buf, 1000)));
  uint32_t stepped = 0xFFFFFFFFu;
  for (int i = 0; i < 1000; ++i) stepped = utl_crc32_step(buf[i], stepped);
  EXPECT_EQ(stepped, whole);
}

// The word-at-a-time register against the byte-at-a-time one, over random lengths, alignments
// and start values.
TEST(UtlCrc, Crc32AgreesWithTheByteStepOnRandomData) {
  uint32_t seed = 0x2545F491u;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
  };
  static uint8_t buf[70000];
  for (auto& b : buf) b = static_cast<uint8_t>(next());
  for (int k = 0; k < 300; ++k) {
    uint32_t off = next() % 16;
    uint32_t len = k < 100 ? k : (k < 290 ? next() % 4096 : 65536 + next() % 4000);
    uint32_t start = k % 3 == 0 ? 0xFFFFFFFFu : next();
    uint32_t stepped = start;
    for (uint32_t i = 0; i < len; ++i) stepped = utl_crc32_step(buf[off + i], stepped);
    ASSERT_EQ(utl_crc32_calc(buf + off, len, start), stepped) << "len " << len << " off " << off;
  }
  EXPECT_EQ(utl_crc32_calc(nullptr, 0, 0x12345678u), 0x12345678u);
}

TEST(UtlCrc, Comparisons) {
  uint32_t w[4] = {0, 0, 0, 7};
  EXPECT_EQ(utl_any_nonzero(w, 3), 0);
  EXPECT_EQ(utl_any_nonzero(w, 4), 1);
  EXPECT_EQ(utl_any_nonzero(w, 0), 0);
  EXPECT_EQ(utl_mem_differs("abcd", "abce", 3), 0);
  EXPECT_EQ(utl_mem_differs("abcd", "abce", 4), 1);
}

TEST(MthFx, QuadrantsAndTheEighthTurn) {
  struct {
    uint32_t a;
    int32_t s, c;
  } cases[] = {
      {0x00000000u, 0, 0x7FFFFFFF},
      {0x40000000u, 0x7FFFFFFF, 0},
      {0x80000000u, 0, -0x7FFFFFFF},
      {0xC0000000u, -0x7FFFFFFF, 0},
  };
  for (auto& k : cases) {
    int32_t s, c;
    mth_fx_sin_cos(static_cast<int32_t>(k.a), &s, &c);
    EXPECT_EQ(s, k.s) << std::hex << k.a;
    EXPECT_EQ(c, k.c) << std::hex << k.a;
  }
  int32_t s, c;
  mth_fx_sin_cos(0x20000000, &s, &c);
  EXPECT_EQ(s, c);
  EXPECT_EQ(s, static_cast<int32_t>(std::lround(M_SQRT1_2 * 2147483648.0)));
}

TEST(MthFx, FollowsTheCLibraryAroundTheTurn) {
  for (int i = 0; i < 4096; ++i) {
    uint32_t a = static_cast<uint32_t>(i) * 1048576u + 12345u;
    int32_t s, c;
    mth_fx_sin_cos(static_cast<int32_t>(a), &s, &c);
    double r = a * (2.0 * M_PI / 4294967296.0);
    ASSERT_NEAR(s / 2147483648.0, std::sin(r), 2e-8) << a;
    ASSERT_NEAR(c / 2147483648.0, std::cos(r), 2e-8) << a;
  }
}
