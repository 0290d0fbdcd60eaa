// Range checks of the device records: the selector's range, texts without their terminator,
// the text pair checked field by field, and the three reals with their limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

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

// The device record checks against the validators generated from the type catalogue of the same
// layouts (which the kernel compiles with its range checks), on values that cover every field's
// limits, texts with and without their terminator, non-finite reals and pseudo-random bytes, in
// every mode, also mode 3: the same answers and the same bytes (shown for their hand-written
// bodies before they became forwarders).
extern "C" {
int32_t geo_posn_type_vrfy(void* data, int32_t mode);
int32_t tkr_sw_part_nmbr_type_vrfy(void* data, int32_t mode);
int32_t tkr_sw_vrsn_nmbr_type_vrfy(void* data, int32_t mode);
int32_t manifest_entry_type_vrfy(void* data, int32_t mode);
int32_t vf3_vrfy(void* data, int32_t mode);
}

TEST(DevRecordChk, ChecksAnswerAsTheGeneratedValidatorsOfTheirLayouts) {
  struct {
    const char* what;
    int32_t (*old_chk)(void*, int32_t);
    int32_t (*gen)(void*, int32_t);
    uint32_t size;
  } const pairs[] = {
      {"selector", hwm_chk_sel, geo_posn_type_vrfy, 1},
      {"text 16", hwm_chk_tstr_16, tkr_sw_part_nmbr_type_vrfy, 16},
      {"text 8", hwm_chk_tstr_8, tkr_sw_vrsn_nmbr_type_vrfy, 8},
      {"text pair", hwm_chk_tstr_pair, manifest_entry_type_vrfy, 24},
      {"three reals", hwm_chk_3_float, vf3_vrfy, 12},
  };
  const float specials[] = {0.0f, -1e25f, 1e25f, std::nextafter(1e25f, INFINITY), INFINITY, -INFINITY, NAN, 3.0f};
  for (const auto& pr : pairs) {
    SCOPED_TRACE(pr.what);
    std::vector<std::vector<uint8_t>> values;
    for (uint32_t v = 0; v < 256; v++) values.push_back(std::vector<uint8_t>(pr.size, static_cast<uint8_t>(v)));
    for (uint32_t at = 0; at < pr.size; at++) {
      std::vector<uint8_t> b(pr.size, 'A');
      b[at] = 0;
      values.push_back(b);
    }
    for (float a : specials)
      for (float c : specials) {
        std::vector<uint8_t> b(pr.size, 0);
        if (pr.size >= 12) {
          memcpy(b.data(), &a, 4), memcpy(b.data() + 4, &c, 4), memcpy(b.data() + 8, &a, 4);
          values.push_back(b);
        }
      }
    uint32_t x = 12345;
    for (int n = 0; n < 256; n++) {
      std::vector<uint8_t> b(pr.size);
      for (uint8_t& c : b) {
        x = x * 1103515245u + 12345u;
        c = static_cast<uint8_t>((x >> 16) % 3 == 0 ? 0 : x >> 16);
      }
      values.push_back(b);
    }
    for (const auto& in : values)
      for (int32_t mode : {0, 1, 2, 3}) {
        std::vector<uint8_t> a = in, b = in;
        EXPECT_EQ(pr.old_chk(a.data(), mode), pr.gen(b.data(), mode)) << mode;
        EXPECT_EQ(a, b) << mode;
      }
  }
}
