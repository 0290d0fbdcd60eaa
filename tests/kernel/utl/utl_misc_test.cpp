#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "utl.h"
#include "utl_bytes.h"

namespace {

TEST(UtlMisc, TableFindSearchesFromTheLastRow) {
  struct Row {
    uint16_t key;
    uint16_t val;
  };
  const Row rows[] = {{7, 0}, {3, 1}, {7, 2}, {9, 3}};
  uint16_t k = 7;
  EXPECT_EQ(utl_tbl_find(&k, 2, rows, sizeof(Row), 4, -1), 2);
  k = 9;
  EXPECT_EQ(utl_tbl_find(&k, 2, rows, sizeof(Row), 4, -1), 3);
  EXPECT_EQ(utl_tbl_find(&k, 2, rows, sizeof(Row), 3, -1), -1);   // row 3 outside the count
  k = 3;
  EXPECT_EQ(utl_tbl_find(&k, 2, rows, sizeof(Row), 4, 457), 1);
  k = 4;
  EXPECT_EQ(utl_tbl_find(&k, 2, rows, sizeof(Row), 4, 457), 457);
  EXPECT_EQ(utl_tbl_find(nullptr, 2, rows, sizeof(Row), 4, 5), 5);
  EXPECT_EQ(utl_tbl_find(&k, 0, rows, sizeof(Row), 4, 5), 5);
  EXPECT_EQ(utl_tbl_find(&k, 2, nullptr, sizeof(Row), 4, 5), 5);
  EXPECT_EQ(utl_tbl_find(&k, 2, rows, -4, 4, 5), 5);
  EXPECT_EQ(utl_tbl_find(&k, 2, rows, sizeof(Row), 0, 5), 5);
}

// Stored fields are little-endian at any address, whatever the host does.
TEST(UtlMisc, LittleEndianFieldsAtEveryAlignment) {
  for (size_t at = 0; at < 8; ++at) {
    uint8_t b[16];
    memset(b, 0xEE, sizeof b);
    utl_put_le32(b + at, 0x11223344u);
    utl_put_le16(b + at + 4, 0xA1B2C3u);   // the low 16 bits only
    const uint8_t want[6] = {0x44, 0x33, 0x22, 0x11, 0xC3, 0xB2};
    EXPECT_EQ(memcmp(b + at, want, 6), 0) << at;
    EXPECT_EQ(b[at + 6], 0xEE) << at;
    if (at) {
      EXPECT_EQ(b[at - 1], 0xEE) << at;
    }
    EXPECT_EQ(utl_get_le32(b + at), 0x11223344u) << at;
    EXPECT_EQ(utl_get_le16(b + at + 4), 0xB2C3u) << at;
    EXPECT_EQ(utl_get_le32(b + at + 3), 0xEEB2C311u) << at;
  }
}

TEST(UtlMisc, EngineDisplayOfEveryAircraftType) {
  for (uint32_t t = 0; t < 38; t++) {
    bool turbine = t == 22 || t == 26 || t == 28 || t == 29 || (t >= 31 && t <= 34);
    EXPECT_EQ(sys_ac_is_piston(t), turbine ? 0 : 1) << t;
  }
  EXPECT_EQ(sys_ac_is_piston(38), 2);
  EXPECT_EQ(sys_ac_is_piston(0xFFFFFFFFu), 2);
}

TEST(UtlMisc, FilterSettlesOnItsInputWithoutOvershoot) {
  const uint32_t gains[] = {1u, 0x10000000u, 0x80000000u, 0xC0000000u, 0xFFFFFFFFu};
  const int32_t inputs[] = {1000, -1000, 1, -1};
  for (uint32_t g : gains) {
    for (int32_t in : inputs) {
      utl_iir_fltr_type f{g, 0};
      int steps = 0;
      while (f.value != in && steps < 5000) {
        int32_t before = f.value;
        utl_iir_fltr_step(&f, in);
        ASSERT_TRUE(in > 0 ? (f.value > before && f.value <= in) : (f.value < before && f.value >= in))
            << "gain " << g << " input " << in << " value " << f.value;
        steps++;
      }
      EXPECT_EQ(f.value, in) << g;
      EXPECT_EQ(utl_iir_fltr_step(&f, in), in);   // settled
    }
  }
}

// One step from a value toward an input: the difference times the gain, less a half, shifted
// down arithmetically, so that a half rounds toward the lower value.
TEST(UtlMisc, FilterStepRoundsAHalfDown) {
  const uint32_t QUARTER = 0x40000000u, HALF = 0x80000000u;
  struct {
    uint32_t gain;
    int32_t value, input, expect;
  } const rows[] = {
      {QUARTER, 0, 100, 24},                  // 25 - 0.5
      {QUARTER, 0, 102, 25},                  // 25.5 - 0.5
      {QUARTER, 0, 6, 1},                     // 1.5 - 0.5
      {QUARTER, 0, -4, -2},                   // -1 - 0.5
      {QUARTER, 0, -6, -2},                   // -1.5 - 0.5
      {HALF, 0, 3, 1},                        // 1.5 - 0.5
      {HALF, 0, -3, -2},                      // -1.5 - 0.5
      {HALF, 1000, 0, 499},                   // -500 - 0.5
      {0xC0000000u, -100, 100, 49},           // 150 - 0.5
      {HALF, INT32_MIN, INT32_MAX, -1},       // the full 32-bit span moves the right way
  };
  for (const auto& r : rows) {
    utl_iir_fltr_type f{r.gain, r.value};
    EXPECT_EQ(utl_iir_fltr_step(&f, r.input), r.expect) << "gain " << r.gain << " from " << r.value << " to " << r.input;
  }
}

// Where the step rounds to nothing, or would go away from the input, the value moves one toward
// it; no step passes the input, and an input equal to the value leaves it.
TEST(UtlMisc, FilterStepAlwaysMovesTowardItsInput) {
  struct {
    uint32_t gain;
    int32_t value, input, expect;
  } const rows[] = {
      {0x40000000u, 24, 27, 25},              // 0.75 - 0.5 rounds to nothing
      {0x40000000u, 24, 25, 25},              // 0.25 - 0.5 would go down
      {0x00010000u, 0, 1000, 1},              // a long time constant
      {0x00010000u, 0, -1000, -1},
      {0x00010000u, 5, 5, 5},
      {0xC0000000u, 0, -1, -1},               // -0.75 - 0.5 would pass the input
      {0xFFFFFFFFu, 7, -100, -100},
      {0xFFFFFFFFu, INT32_MAX, INT32_MIN, INT32_MIN},
      {0xFFFFFFFFu, INT32_MIN, INT32_MAX, INT32_MAX - 2},
  };
  for (const auto& r : rows) {
    utl_iir_fltr_type f{r.gain, r.value};
    EXPECT_EQ(utl_iir_fltr_step(&f, r.input), r.expect) << "gain " << r.gain << " from " << r.value << " to " << r.input;
  }
}

TEST(UtlMisc, ByteSum) {
  uint8_t b[300];
  for (int i = 0; i < 300; i++) b[i] = static_cast<uint8_t>(0xFF);
  EXPECT_EQ(utl_byte_sum(b, 300), 300u * 255u);
  EXPECT_EQ(utl_byte_sum(b, 0), 0u);
}

// The example of RFC 1071 (section 3): 00 01 f2 03 f4 f5 f6 f7 sums to ddf2 in network order,
// so the checksum is 220d there and 0d22 over little-endian words; both are bytes 22 0d.
TEST(UtlMisc, InternetChecksum) {
  uint8_t d[10] = {0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7};
  uint16_t c = utl_inet_cksum(d, 8);
  EXPECT_EQ(c, 0x0D22);
  memcpy(d + 8, &c, 2);
  EXPECT_EQ(utl_inet_cksum(d, 10), 0);   // the sum over data and its checksum
  const uint8_t odd[3] = {0x01, 0x02, 0x03};
  EXPECT_EQ(utl_inet_cksum(odd, 3), static_cast<uint16_t>(~(0x0201 + 0x03)));
  EXPECT_EQ(utl_inet_cksum(odd, 0), 0xFFFF);
}

TEST(UtlMisc, HexToU32) {
  uint32_t v = 5;
  EXPECT_TRUE(utl_hex_to_u32("1aF9", 4, &v));
  EXPECT_EQ(v, 0x1AF9u);
  EXPECT_TRUE(utl_hex_to_u32("DEADbeefXX", 8, &v));
  EXPECT_EQ(v, 0xDEADBEEFu);
  EXPECT_FALSE(utl_hex_to_u32("12G4", 4, &v));
  EXPECT_FALSE(utl_hex_to_u32("12\r", 3, &v));
  EXPECT_EQ(v, 0xDEADBEEFu);
}

TEST(UtlMisc, RandomBytes) {
  uint8_t a[64] = {}, b[64] = {};
  EXPECT_EQ(utl_rand_fill(a, sizeof a), 0);
  EXPECT_EQ(utl_rand_fill(b, sizeof b), 0);
  EXPECT_NE(memcmp(a, b, sizeof a), 0);
  int zeros = 0;
  for (uint8_t x : a) zeros += x == 0;
  EXPECT_LT(zeros, 16);
  EXPECT_EQ(utl_rand_fill(nullptr, 0), 0);
}

}  // namespace
