// Value copies at every alignment, the hexadecimal text parser and the two float record checks.
#include "utl_val_copy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "utl.h"

namespace {

TEST(UtlValCopy, EverySizeCopiesItsBytesAtAnyAlignmentAndOtherSizesNothing) {
  alignas(8) uint8_t src[24], dst[24];
  // The source bytes run from 0xA0 to 0xB7, all different and none equal to the filler 0xEE, so a
  // shifted, missing or surplus byte shows up.
  for (uint32_t i = 0; i < sizeof src; ++i) src[i] = static_cast<uint8_t>(0xA0 + i);
  for (uint32_t size : {1u, 2u, 3u, 4u, 5u, 8u, 0u}) {
    for (uint32_t so = 0; so < 4; ++so) {
      for (uint32_t d_o = 0; d_o < 4; ++d_o) {
        memset(dst, 0xEE, sizeof dst);
        utl_copy_val(dst + d_o, src + so, size);
        const bool copies = size == 1 || size == 2 || size == 4 || size == 8;
        for (uint32_t i = 0; i < sizeof dst; ++i) {
          // For sizes 0, 3 and 5 no byte counts as inside, so the whole destination must keep its
          // filler.
          const bool inside = copies && i >= d_o && i < d_o + size;
          ASSERT_EQ(dst[i], inside ? src[so + i - d_o] : 0xEE) << "size " << size << " src+" << so << " dst+" << d_o;
        }
      }
    }
  }
  // utl_copy8 takes the source first.
  memset(dst, 0, sizeof dst);
  // Both addresses are odd. Bytes 0 and 9 border the eight written ones and must stay zero.
  utl_copy8(src + 3, dst + 1);
  EXPECT_EQ(memcmp(dst + 1, src + 3, 8), 0);
  EXPECT_EQ(dst[0], 0);
  EXPECT_EQ(dst[9], 0);
}

TEST(UtlValCopy, HexTextReadsExactlyItsLengthAndRefusesAnythingElse) {
  // The length decides, not the terminator: two characters of "ABCD" give 0xAB = 171. With nine
  // digits the first is shifted out.
  struct {
    const char* text;
    int32_t len;
    bool ok;
    uint32_t v;
  } cases[] = {
      {"1aF", 3, true, 431},
      {"ABCD", 2, true, 171},
      {"ffffffff", 8, true, 0xFFFFFFFFu},
      {"123456789", 9, true, 0x23456789u},   // wraps at 32 bits
      {"12G4", 4, false, 0},
      {"1 2", 3, false, 0},
      {"12", 0, false, 0},
      {"12", -1, false, 0},
  };
  for (const auto& c : cases) {
    // "12G4" fails after two good digits, and the preset must survive, so the output may be
    // written only once the whole text has passed.
    uint32_t out = 0x5A5A5A5A;
    EXPECT_EQ(utl_hex_to_int(c.text, c.len, &out), c.ok) << c.text;
    EXPECT_EQ(out, c.ok ? c.v : 0x5A5A5A5Au) << c.text;
  }
  uint32_t out = 7;
  EXPECT_FALSE(utl_hex_to_int(nullptr, 3, &out));
  EXPECT_FALSE(utl_hex_to_int("12", 2, nullptr));
  EXPECT_EQ(out, 7u);
}

void put_f(uint8_t* r, uint32_t at, float v) { memcpy(r + at, &v, 4); }

TEST(UtlValCopy, FiveFloatCheckReportsTheLastBadFieldFirst) {
  uint8_t r[UTL_FLT5_SIZE] = {};
  EXPECT_EQ(utl_chk_flt5(r), 0);
  put_f(r, 0, -2e25f);
  EXPECT_EQ(utl_chk_flt5(r), UTL_VERIFY_BELOW);
  put_f(r, 16, 1.000001e25f);
  EXPECT_EQ(utl_chk_flt5(r), UTL_VERIFY_ABOVE) << "the float at 16 is tested first";
  // With the float at 16 good again, the one at 8 is reported ahead of the one at 0: the check
  // runs from the end to the start.
  put_f(r, 8, NAN);
  put_f(r, 16, 0.0f);
  EXPECT_EQ(utl_chk_flt5(r), UTL_VERIFY_NOT_FINITE);
  put_f(r, 8, 1e25f);
  put_f(r, 0, -1e25f);
  EXPECT_EQ(utl_chk_flt5(r), 0) << "the limits themselves pass";
}

TEST(UtlValCopy, RecordOf82ChecksItsFloatsThenTheFiveFloatsThenTheFlag) {
  uint8_t r[UTL_FLT_REC82_SIZE] = {};
  EXPECT_EQ(utl_chk_flt_rec82(r), 0);
  // Faults pile up without being cleared. Each new one sits earlier in the order of checks and
  // must hide those before it.
  r[81] = 2;
  EXPECT_EQ(utl_chk_flt_rec82(r), UTL_VERIFY_ABOVE);
  put_f(r, 36 + 16, INFINITY);
  EXPECT_EQ(utl_chk_flt_rec82(r), UTL_VERIFY_NOT_FINITE);
  put_f(r, 28, -3e25f);
  put_f(r, 32, 3e25f);
  EXPECT_EQ(utl_chk_flt_rec82(r), UTL_VERIFY_BELOW) << "28 before 32";
  // Bytes outside the checked fields never matter.
  uint8_t ok[UTL_FLT_REC82_SIZE];
  memset(ok, 0, sizeof ok);
  // Four bytes of 0xFF form a NaN, so a check of any float within the first 24 bytes would fail
  // here.
  memset(ok, 0xFF, 24);
  ok[80] = 0xFF;
  ok[81] = 1;
  EXPECT_EQ(utl_chk_flt_rec82(ok), 0);
}

}  // namespace
