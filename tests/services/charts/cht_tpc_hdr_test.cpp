// The raster chart database's header fields read from flash region 38 on the kernel test double:
// every field of a valid header, and the defaults when the header is not valid.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cht_tpc_hdr.h"
#include "krnl_fake.h"
#include "tpc_hdr_img.h"
#include "tpc_rgn.h"
#include "utl_bytes.h"

namespace {

// Puts a header image into the fake kernel's flash region, runs the header check, and compares
// what the getters return with known values. Each test starts from a reset kernel, loads one image
// by part number and then reads the fields. One part number passes the check and yields the
// image's values; the other fails it and yields the defaults.
class tpc_hdr_fx : public ::testing::Test {
 protected:
  void SetUp() override { kf::reset(); }
  // Keeps the check's result instead of asserting it, so the invalid case can load the same way.
  void load(const char* pn) {
    kf::rgn_set(TPC_RGN, tpc_hdr_img(pn));
    check = cht_tpc_hdr_check();
  }
  int32_t check = 0;
};

TEST_F(tpc_hdr_fx, ValidHeaderFields) {
  load("123-45678-01");
  ASSERT_EQ(0, check);
  uint16_t cycle;
  uint32_t start, end, third;
  uint8_t extra[4];
  ASSERT_EQ(0, cht_tpc_hdr_get_dates(&cycle, &start, &end, &third, extra));
  EXPECT_EQ(926, cycle);
  EXPECT_EQ(2010u << 16 | 1u << 8 | 1, start);
  // Dates pack the year in the high half, then day, then month: 28 << 8 | 1 is 28 January.
  EXPECT_EQ(2010u << 16 | 28u << 8 | 1, end);
  EXPECT_EQ(2010u << 16 | 5u << 8 | 2, third);
  EXPECT_EQ(0xC8, utl_get_le16(extra));
  EXPECT_EQ(7, extra[2]);
  EXPECT_EQ(8, extra[3]);
  // Each buffer has one byte beyond its text for the terminating NUL.
  char t24[25], t49[50], t30[31], t40[41];
  ASSERT_EQ(0, cht_tpc_hdr_get_titles(t24, t49));
  EXPECT_EQ(std::string(24, 'B'), t24);
  EXPECT_EQ(std::string(49, 'C'), t49);
  ASSERT_EQ(0, cht_tpc_hdr_get_text30(t30));
  EXPECT_EQ(std::string(30, 'A'), t30);
  ASSERT_EQ(0, cht_tpc_hdr_get_text40(t40));
  EXPECT_EQ(std::string(40, 'D'), t40);
  uint32_t grace = 0, three = 0;
  EXPECT_EQ(0, tpc_hdr_get_grace(&grace));
  EXPECT_EQ(2010u << 16 | 12u << 8 | 3, grace);
  tpc_get_hdr189(&three);
  // 0x07DA0C03 loses its top byte and becomes 0xDA0C03.
  EXPECT_EQ(grace & 0xFFFFFF, three);  // the older reader keeps three bytes
}

TEST_F(tpc_hdr_fx, InvalidHeaderGivesTheDefaults) {
  load("999-99999-01");
  EXPECT_EQ(-1, check);
  uint16_t cycle = 0;
  uint32_t start = 0, end = 0, third = 0;
  uint8_t extra[4] = {};
  // The getter fails yet still fills its outputs; they start at zero, so the defaults below prove
  // the write.
  EXPECT_EQ(-1, cht_tpc_hdr_get_dates(&cycle, &start, &end, &third, extra));
  EXPECT_EQ(0x7FFF, cycle);
  EXPECT_EQ(0xFFFFFFFFu, start);
  EXPECT_EQ(0xFFFFFFFFu, end);
  EXPECT_EQ(0xFFFFFFFFu, third);
  EXPECT_EQ(0x7FFF, utl_get_le16(extra));
  EXPECT_EQ(0xFF, extra[2]);
  EXPECT_EQ(0xFF, extra[3]);
  char t24[25], t49[50], t30[31], t40[41];
  EXPECT_EQ(-1, cht_tpc_hdr_get_titles(t24, t49));
  // Default text is blanks at full width, not an empty string.
  EXPECT_EQ(std::string(24, ' '), t24);
  EXPECT_EQ(std::string(49, ' '), t49);
  EXPECT_EQ(-1, cht_tpc_hdr_get_text30(t30));
  EXPECT_EQ(std::string(30, ' '), t30);
  EXPECT_EQ(-1, cht_tpc_hdr_get_text40(t40));
  EXPECT_EQ(std::string(40, ' '), t40);
  uint32_t grace = 0;
  EXPECT_EQ(-1, tpc_hdr_get_grace(&grace));
  EXPECT_EQ(0xFFFFFFFFu, grace);
}

}  // namespace
