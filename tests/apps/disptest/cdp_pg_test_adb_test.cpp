// The ADB TEST page on the kernel test double: the number entry and its result lines on the page,
// and every test against the page's fixture database, without a magnetic-model block and with no
// database at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "adb_grid.h"
#include "adb_hdr.h"
#include "adb_igrf.h"
#include "disptest_fixture.h"
#include "disptest_pages.h"

namespace {

using disptest_test::TestCodeApp;

// Soft keys 0 to 9 enter digits, so the two commands take the next indices, 10 and 11.
enum : uint32_t { ROW_ADB = 37 };
enum : uint8_t { CMD_DONE = 10, CMD_CLEAR = 11 };

// Reads the whole file as raw bytes. A path that can't be opened gives an empty result instead of
// an error, and load_db would then install an empty image.
kf::bytes load(const char* path) {
  std::ifstream f(path, std::ios::binary);
  return kf::bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The image goes in before adb_hdr_start runs, so the start works on the new bytes. An empty image
// stands for having no database.
void load_db(const kf::bytes& img) {
  kf::rgn_set(ADB_RGN, img);
  adb_hdr_start();
}

// Runs one test without opening the page: the zeroed page data is local, and the status text is
// copied into the returned string before that data goes away.
std::string run(uint32_t n) {
  tst_adb_page_data d;
  memset(&d, 0, sizeof d);
  cdp_pg_test_adb_run(&d, n);
  return d.status;
}

class AdbTests : public ::testing::Test {
 protected:
  void SetUp() override { kf::reset(); }
  // The second adb_hdr_start runs after the reset, so the header code doesn't keep state from this
  // test's image.
  void TearDown() override {
    kf::reset();
    adb_hdr_start();
  }
};

TEST_F(AdbTests, EveryTestPassesOrReportsOnTheFixture) {
  load_db(load(ADB_TEST_DB));
  const char* names[] = {"ADB_get_igrf_base_year", "ADB_get_igrf_byte",   "ADB_get_igrf_coef",     "ADB_get_igrf_crc",
                         "ADB_get_igrf_data_len",  "ADB_get_igrf_file_desc", "ADB_get_igrf_harmonic", "ADB_get_igrf_hdr",
                         "ADB_get_igrf_part_nmbr"};
  // The expected text is built from the index, so n = 2 must give "2 - ADB_get_igrf_coef: PASSED".
  for (uint32_t n = 0; n <= 8; ++n) EXPECT_EQ(run(n), std::to_string(n) + " - " + names[n] + ": PASSED");
  const struct {
    uint32_t n;
    const char* status;
  } cases[] = {
      {9, "9 - ADB_sbas_count: 3"},
      {10, "10 - ADB_get_sbas: VALID: Tavrik approved (0), min WAAS SW (2), name (GAGAN), mask (8), ID (3); INVALID: Tavrik approved (0), "
           "min WAAS SW (999999), name (UNKNOWN), mask (0), ID (14); "},
      {11, "11 - ADB_get_sbas_mask: VALID: ID (0), mask (1); VALID: ID (3), mask (8); INVALID: ID (16), mask (0); "},
      {12, "12 - ADB_get_appr_srvc_lvl_str: VALID: offset (4), long string (LP), short string (LP); INVALID: offset (7), long string "
           "(UNKNOWN), short string (UNKNOWN); "},
      {14, "14 - ADB_apt_rnwy_elev: PASSED"},
      {15, "15 - ADB_get_db_max_cnt: PASSED"},
      {18, "18 - ADB_get_db_crc: PASSED"},
      {19, "19 - ADB_get_awy_idx: PASSED"},
      {20, "20 - ADB_get_awy_count: PASSED"},
      {21, "21 - ADB_get_awy_wpt: PASSED"},
      {22, "22 - ADB_get_awy_rgn: PASSED"},
  };
  // These are whole-string comparisons, so the space after a closing semicolon counts too.
  for (const auto& c : cases) EXPECT_EQ(run(c.n), c.status) << c.n;
  EXPECT_EQ(run(13), "13 - ADB_get_appr_type_str: VALID: approach type (12), approach string (VISUAL); INVALID: approach type (15), "
                     "approach string (UNKNOWN); ");
}

TEST_F(AdbTests, TheTestsGiveBackWhatTheyTakeAway) {
  load_db(load(ADB_TEST_DB));
  adb_igrf_ref before;
  adb_igrf_get_ref(&before);
  // With no block to begin with, the comparisons after the runs could hold without proving that
  // anything was restored.
  ASSERT_NE(before.ofst, uint32_t{ADB_IGRF_NONE});
  uint8_t* cache = adb_hdr_cache_ref();
  for (uint32_t n : {0u, 2u, 7u, 15u}) run(n);
  adb_igrf_ref after;
  adb_igrf_get_ref(&after);
  EXPECT_EQ(after.ofst, before.ofst);
  EXPECT_EQ(after.coef_cnt, before.coef_cnt);
  // Compares the pointer itself, so the same cache buffer must be back in place, not merely an
  // equal copy.
  EXPECT_EQ(adb_hdr_cache_ref(), cache);
}

TEST_F(AdbTests, WithoutABlockOrADatabaseTheTestsFail) {
  // The page's fixture less its magnetic model: the presence tests keep their marker both times.
  load_db(load(ADB_FIXTURE_DB));
  for (uint32_t n = 0; n <= 8; ++n) EXPECT_NE(run(n).find(": FAILED"), std::string::npos) << n;
  load_db(kf::bytes());
  for (uint32_t n : {10u, 12u, 13u, 19u, 21u}) EXPECT_NE(run(n).find(": FAILED"), std::string::npos) << n;
  // No stored CRC and none given: the accessor agrees.
  EXPECT_EQ(run(18), "18 - ADB_get_db_crc: PASSED");
}

TEST_F(AdbTests, TheDatabaseCrcIsTheStoredLastWord) {
  kf::bytes img = load(ADB_TEST_DB);
  load_db(img);
  uint8_t out[4] = {};
  ASSERT_TRUE(adb_hdr_get_crc(out));
  // Compared byte by byte in stored order, so the check doesn't depend on the machine's byte
  // order.
  EXPECT_EQ(0, memcmp(out, img.data() + img.size() - 4, 4));
}

// Test 18 on the demo database, and the word it compares worked out by Python's own CRC over
// the same bytes: the stored word is the complement of the CRC-32 of all that comes before it.
TEST_F(AdbTests, TestEighteenOnTheDemoDatabaseAgreesWithPythonsCrc) {
  const kf::bytes img = load(ORL_DEMO_DB);
  ASSERT_GT(img.size(), 4u);
  load_db(img);
  EXPECT_EQ(run(18), "18 - ADB_get_db_crc: PASSED");
  uint8_t out[4] = {};
  ASSERT_TRUE(adb_hdr_get_crc(out));
  // crc32 already ends with an inversion, so the XOR with 0xFFFFFFFF undoes it. The slice leaves
  // out the four stored bytes.
  const std::string cmd = "/usr/bin/python3 -c 'import binascii,sys; d=open(sys.argv[1],\"rb\").read(); "
                          "print(\"%08x\" % (binascii.crc32(d[:-4]) ^ 0xFFFFFFFF))' '" ORL_DEMO_DB "'";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[32] = {};
  // The result is kept so that the pipe is closed before an assertion can leave the test.
  const bool got = fgets(line, sizeof line, p) != nullptr;
  pclose(p);
  ASSERT_TRUE(got) << cmd;
  char want[16];
  // The first byte is the lowest: 78 56 34 12 prints as "12345678". The top byte is widened to
  // unsigned before its shift, which could otherwise reach the sign bit of an int.
  snprintf(want, sizeof want, "%08x", static_cast<unsigned>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24));
  EXPECT_EQ(std::string(line), std::string(want) + "\n");
}

class AdbTestPage : public TestCodeApp {
 protected:
  // The cast holds only while the ADB page is on top, so tests check top_row first.
  static tst_adb_page_data* data() { return static_cast<tst_adb_page_data*>(ctx()->top->data); }
  static void type(const std::string& digits) {
    for (char c : digits) skey(static_cast<uint8_t>(c - '0'));
  }
};

TEST_F(AdbTestPage, TypesAtMostFiveDigitsAndNamesABadNumber) {
  load_db(load(ADB_TEST_DB));
  start();
  // 37 - 2 gives 35 knob steps from the row where start leaves the page list.
  inner(static_cast<int8_t>(ROW_ADB - 2));
  ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_ADB));
  EXPECT_STREQ(data()->title, "-- ADB TEST PAGE --");
  EXPECT_STREQ(data()->status, "NO TEST IN PROGRESS");
  type("123456");
  // The sixth digit is dropped and the first five stay.
  EXPECT_EQ(data()->num, 12345u);
  skey(CMD_DONE);
  EXPECT_STREQ(data()->status, "12345: INVALID TEST NUMBER");
  // DONE also empties the entry, even for a bad number, so the 23 typed next starts afresh.
  EXPECT_EQ(data()->num, 0u);
  type("23");
  skey(CMD_DONE);
  EXPECT_STREQ(data()->status, "23: INVALID TEST NUMBER");
  type("9");
  // If CLEAR left the 9 in place, the next digits would make 914 instead of 14.
  skey(CMD_CLEAR);
  type("14");
  skey(CMD_DONE);
  EXPECT_STREQ(data()->status, "14 - ADB_apt_rnwy_elev: PASSED");
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
