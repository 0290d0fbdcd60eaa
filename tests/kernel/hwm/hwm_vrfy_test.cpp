// Range checks of the device records: the selector's range, texts without their terminator,
// the text pair checked field by field, and the three reals with their limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "hwm_krnl.h"
#include "utl.h"

TEST(DevRecordChk, SelectorAndTexts) {
  struct {
    uint8_t v;
    int32_t check;
  } const sel[] = {{0, 0}, {3, 0}, {4, UTL_VERIFY_ABOVE}, {255, UTL_VERIFY_ABOVE}};
  for (const auto& r : sel) {
    uint8_t b = r.v;
    EXPECT_EQ(hwm_chk_sel(&b, 0), r.check) << int(r.v);
    EXPECT_EQ(hwm_chk_sel(&b, 1), r.check ? 1 : 0);
    EXPECT_EQ(b, r.check ? 0 : r.v);
  }
  char t16[16];
  memset(t16, 'x', sizeof t16);
  EXPECT_EQ(hwm_chk_tstr_16(t16, 0), UTL_VERIFY_NO_NUL);
  t16[15] = 0;
  EXPECT_EQ(hwm_chk_tstr_16(t16, 0), 0);
  char t8[9];
  memset(t8, 'x', sizeof t8);
  t8[8] = 0;   // the terminator lies outside the 8-byte field
  EXPECT_EQ(hwm_chk_tstr_8(t8, 0), UTL_VERIFY_NO_NUL);
  EXPECT_EQ(hwm_chk_tstr_8(t8, 1), 1);
  EXPECT_EQ(t8[0], 0);
  EXPECT_EQ(t8[8], 0);
}

TEST(DevRecordChk, TextPairChecksBothFieldsAndDefaultsBoth) {
  char rec[24];
  memset(rec, 'a', sizeof rec);
  rec[5] = 0;
  EXPECT_EQ(hwm_chk_tstr_pair(rec, 0), UTL_VERIFY_NO_NUL);   // second text has no terminator
  EXPECT_EQ(hwm_chk_tstr_pair(rec, 1), 1);
  EXPECT_EQ(rec[0], 'a');                                     // the good first text is kept
  EXPECT_EQ(rec[16], 0);
  EXPECT_EQ(hwm_chk_tstr_pair(rec, 0), 0);
  memset(rec, 'b', sizeof rec);
  EXPECT_EQ(hwm_chk_tstr_pair(rec, 2), 1);
  EXPECT_EQ(rec[0], 0);
  EXPECT_EQ(rec[16], 0);
}

TEST(DevRecordChk, ThreeRealsWithinTheirLimits) {
  struct {
    float v[3];
    int32_t check;
  } const rows[] = {
      {{0.0f, -1e25f, 1e25f}, 0},
      {{0.0f, 2e25f, 0.0f}, UTL_VERIFY_ABOVE},
      {{0.0f, 0.0f, -2e25f}, UTL_VERIFY_BELOW},
      {{NAN, 0.0f, 0.0f}, UTL_VERIFY_NOT_FINITE},
  };
  for (const auto& r : rows) {
    float v[3];
    memcpy(v, r.v, sizeof v);
    EXPECT_EQ(hwm_chk_3_float(v, 0), r.check);
    EXPECT_EQ(hwm_chk_3_float(v, 1), r.check ? 1 : 0);
    EXPECT_EQ(hwm_chk_3_float(v, 0), 0);
  }
  float v[3] = {1.0f, 2.0f, 3.0f};
  EXPECT_EQ(hwm_chk_3_float(v, 2), 1);
  EXPECT_EQ(v[0] + v[1] + v[2], 0.0f);
  EXPECT_EQ(hwm_chk_3_float(v, 7), UTL_VERIFY_BAD_MODE);
}
