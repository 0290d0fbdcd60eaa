// Database file checks: the chart database's CRC list read from its region, and the CRC-32Q of
// a file against its index's expected value (or, for the charts.bin index, its own first word).
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "utl.h"
#include "utl_hooks.h"

namespace {

std::map<std::string, std::string> g_files;
std::string g_list;
bool g_list_ok = true;
std::string g_open;

int32_t f_open(const char* path) {
  if (!g_files.count(path)) return ERR_NOENT;
  g_open = path;
  return 3;
}
int32_t f_read_at(int32_t h, void* buf, uint32_t count, uint32_t ofst) {
  if (h != 3) return ERR_BADF;
  const std::string& d = g_files[g_open];
  if (ofst >= d.size()) return 0;
  uint32_t n = static_cast<uint32_t>(d.size()) - ofst;
  if (n > count) n = count;
  memcpy(buf, d.data() + ofst, n);
  return static_cast<int32_t>(n);
}
void f_close(int32_t) {}
uint16_t r_size(uint32_t rgn, uint32_t* size) {
  *size = static_cast<uint32_t>(g_list.size());
  return rgn == 37 && g_list_ok ? 0 : 1;
}
uint16_t r_read(uint32_t rgn, uint32_t ofst, uint32_t len, void* buf) {
  if (rgn != 37 || ofst + len > g_list.size()) return 1;
  memcpy(buf, g_list.data() + ofst, len);
  return 0;
}

class UtlDbCrc : public ::testing::Test {
 protected:
  void SetUp() override {
    static const utl_file_hooks hooks = {f_open, f_read_at, f_close};
    utl_db_set_file_hooks(&hooks);
    utl_db_set_rgn_hooks(r_size, r_read);
    g_files.clear();
    g_list_ok = true;
  }
  static int32_t load(const std::string& text) {
    g_list = text;
    return utl_read_cht_crc_list();
  }
};

constexpr uint32_t CHECK_123456789 = 0x3010BF7Fu;   // CRC-32Q of "123456789"

}  // namespace

TEST_F(UtlDbCrc, ListSetsKnownNamesStopsAtALineWithoutACommaAndKeepsBadNumbers) {
  ASSERT_EQ(load("ctypes.dbf,1234\r"), 1);
  EXPECT_EQ(utl_cht_crc_expected(11), 0x1234u);
  EXPECT_EQ(load("airports.dbf,A\r\nCHRTLINK.DBF,ff\r\nctypes.dbf,zz\r\nunknown.x,5\r\nno comma\r\nnotams.dbt,7\r"), 4);
  EXPECT_EQ(utl_cht_crc_expected(6), 0xAu);
  EXPECT_EQ(utl_cht_crc_expected(10), 0xFFu);
  EXPECT_EQ(utl_cht_crc_expected(11), 0x1234u) << "a number with other characters leaves the value";
  EXPECT_EQ(utl_cht_crc_expected(16), 0u) << "read past the line without a comma";
  // At most 10 names.
  std::string many;
  for (int i = 0; i < 10; ++i) many += "x.dbf,1\r";
  EXPECT_EQ(load(many + "notams.dbt,9\r"), 10);
  EXPECT_EQ(utl_cht_crc_expected(16), 0u);
  g_list_ok = false;
  EXPECT_EQ(load("notams.dbt,9\r"), -1);
}

// The chart database's own form ",0x" and the plain form read alike.
TEST_F(UtlDbCrc, ListTakesValuesWithAndWithoutTheirHexPrefix) {
  ASSERT_EQ(load("airports.dbf,0x1A2B\rcharts.dbf,1A2B\rctypes.dbf,0X00ff\rnotams.dbt,0\r"), 4);
  EXPECT_EQ(utl_cht_crc_expected(6), 0x1A2Bu);
  EXPECT_EQ(utl_cht_crc_expected(8), 0x1A2Bu);
  EXPECT_EQ(utl_cht_crc_expected(11), 0xFFu);
  EXPECT_EQ(utl_cht_crc_expected(16), 0u);
}

TEST_F(UtlDbCrc, FileCrcIsComparedWithItsIndexOrWithItsOwnFirstWord) {
  ASSERT_EQ(load("charts.dbf,3010BF7F\rnotams.dbf,3010BF7E\r"), 2);
  std::string big(10000, 'q');   // more than one read
  g_files["/c/charts.dbf"] = "123456789";
  g_files["/c/notams.dbf"] = "123456789";
  uint32_t own = CHECK_123456789;
  g_files["/c/charts.bin"] = std::string(reinterpret_cast<const char*>(&own), 4) + "123456789";
  g_files["/c/charts.ini"] = big;
  EXPECT_EQ(utl_db_file_crc_ok("/c/charts.dbf", 8), ERR_OK);
  EXPECT_EQ(utl_db_file_crc_ok("/c/notams.dbf", 15), ERR_INTEGRITY);
  EXPECT_EQ(utl_db_file_crc_ok("/c/charts.bin", 7), ERR_OK);
  g_files["/c/charts.bin"][0] ^= 1;
  EXPECT_EQ(utl_db_file_crc_ok("/c/charts.bin", 7), ERR_INTEGRITY);
  EXPECT_EQ(utl_db_file_crc_ok("/c/charts.ini", 9), ERR_INTEGRITY);
  EXPECT_EQ(utl_db_file_crc_ok("/c/missing.dbf", 8), ERR_NOENT);
  EXPECT_EQ(utl_db_file_crc_ok("/c/charts.dbf", 5), ERR_INVAL);
  EXPECT_EQ(utl_db_file_crc_ok("/c/charts.dbf", 17), ERR_INVAL);
}

// The handle form reads the file the caller holds open; every failure is the integrity error.
TEST_F(UtlDbCrc, HeldFileIsCheckedByItsHandleAndEveryFailureIsTheIntegrityError) {
  ASSERT_EQ(load("charts.dbf,3010BF7F\rnotams.dbf,3010BF7E\r"), 2);
  uint32_t own = CHECK_123456789;
  g_files["/c/charts.bin"] = std::string(reinterpret_cast<const char*>(&own), 4) + "123456789";
  g_files["/c/charts.dbf"] = std::string(10000, 'q') + "123456789";
  ASSERT_EQ(f_open("/c/charts.bin"), 3);
  EXPECT_EQ(utl_file_crc_check(3, 7), ERR_OK);
  EXPECT_EQ(utl_file_crc_check(3, 8), ERR_INTEGRITY) << "the first word is part of the file for another check";
  g_files["/c/charts.dbf"] = "123456789";
  ASSERT_EQ(f_open("/c/charts.dbf"), 3);
  EXPECT_EQ(utl_file_crc_check(3, 8), ERR_OK);
  EXPECT_EQ(utl_file_crc_check(3, 15), ERR_INTEGRITY);
  g_files["/c/charts.dbf"] = std::string(10000, 'q') + "123456789";
  EXPECT_EQ(utl_file_crc_check(3, 8), ERR_INTEGRITY) << "the whole file, over more than one read";
  // A file shorter than its own expected value: the empty CRC must not match the missing word.
  for (const char* cut : {"", "\0\0\0"}) {
    g_files["/c/charts.bin"] = std::string(cut, strlen(cut) ? 3 : 0);
    ASSERT_EQ(f_open("/c/charts.bin"), 3);
    EXPECT_EQ(utl_file_crc_check(3, 7), ERR_INTEGRITY) << g_files["/c/charts.bin"].size();
    EXPECT_EQ(utl_db_file_crc_ok("/c/charts.bin", 7), ERR_INTEGRITY);
  }
  struct { int32_t h; uint32_t n; } bad[] = {{0, 1}, {0, 8}, {-9, 8}, {4, 8}, {3, 1}, {3, 5}, {3, 17}};
  for (const auto& b : bad) EXPECT_EQ(utl_file_crc_check(b.h, b.n), ERR_INTEGRITY) << b.h << " " << b.n;
}
