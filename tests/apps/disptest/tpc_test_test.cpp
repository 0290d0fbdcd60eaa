// The chart index reader's checks on the kernel test double: without a valid chart index they
// pass after the unavailable reads; a valid index passes both phases; a header or chart list
// that cannot hold fails at its line with the reader's state as before.
#include "tpc_test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "krnl_fake.h"
#include "tpc_rgn.h"
#include "utl_bytes.h"

namespace {

// A small chart index: directory at 256, one airport at 512 whose list at 1024 names
// chart_cnt charts, the charts from 1038 on.
kf::bytes index_img(const char* pn, char rev, uint16_t hdr22, uint32_t hdr141, uint16_t chart_cnt) {
  kf::bytes b(4096, 0);
  utl_put_le32(b.data(), 256);
  b[21] = static_cast<uint8_t>(rev);
  utl_put_le16(b.data() + 22, hdr22);
  memset(b.data() + 24, ' ', 12);
  memcpy(b.data() + 24, pn, strlen(pn));
  utl_put_le32(b.data() + 141, hdr141);
  utl_put_le32(b.data() + 145, 145145);
  const uint32_t dir[4][3] = {{256, 4, 12}, {512, 1, 10}, {1024, 1, 14}, {3072, 1, 12}};
  for (uint32_t i = 0; i < 4; ++i)
    for (uint32_t k = 0; k < 3; ++k) utl_put_le32(b.data() + 256 + 12 * i + 4 * k, dir[i][k]);
  memcpy(b.data() + 512, "KSEA", 4);
  utl_put_le32(b.data() + 512 + 6, 1024);
  utl_put_le16(b.data() + 1024, chart_cnt);
  uint32_t at = 1038;
  for (uint16_t c = 0; c < chart_cnt; ++c) {
    b[at] = static_cast<uint8_t>(c + 1);
    b[at + 25] = 4;
    memcpy(b.data() + at + 28, "ILS1", 4);
    at += 32;
  }
  return b;
}

class TpcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(9);
  }
  void TearDown() override { kf::reset(); }
  static uint32_t fatal_line() { return kf::kills().empty() ? 0 : kf::kills()[0].rec.line_nmbr; }
};

TEST_F(TpcTest, WithoutAValidIndexTheTestPassesAfterTheUnavailableReads) {
  struct {
    const char* what;
    bool present;
    const char* pn;
    char rev;
  } const cases[] = {{"no index", false, "", 'e'},
                     {"other part number", true, "999-99999-01", 'e'},
                     {"other type letter", true, "417-P6142-01", 'd'}};
  for (const auto& c : cases) {
    kf::reset();
    kf::set_caller(9);
    if (c.present) kf::rgn_set(TPC_RGN, index_img(c.pn, c.rev, 1, 1, 2));
    tpc_init();
    const uint8_t before = tpc_validity();
    EXPECT_EQ(tpc_test_run(), 0) << c.what;
    EXPECT_TRUE(kf::kills().empty()) << c.what;
    EXPECT_EQ(tpc_validity(), before) << c.what;
  }
}

TEST_F(TpcTest, AValidIndexPassesBothPhases) {
  for (const char* pn : {"417-P6142-07", "123-45678-01"}) {
    kf::rgn_set(TPC_RGN, index_img(pn, 'e', 0x1234, 141141, 2));
    tpc_init();
    EXPECT_EQ(tpc_test_run(), 0) << pn;
    EXPECT_TRUE(kf::kills().empty()) << pn;
    EXPECT_EQ(tpc_validity(), TPC_VALID) << pn;
  }
}

TEST_F(TpcTest, AHeaderOrChartListThatCannotHoldFailsAtItsLine) {
  struct {
    const char* what;
    uint16_t hdr22;
    uint32_t hdr141;
    uint16_t charts;
    uint32_t line;
  } const cases[] = {{"word 141 is 0", 0x1234, 0, 2, 247},
                     {"word 22 is 0", 0, 141141, 2, 254},
                     {"one chart only", 0x1234, 141141, 1, 283}};
  for (const auto& c : cases) {
    kf::reset();
    kf::set_caller(9);
    kf::rgn_set(TPC_RGN, index_img("123-45678-01", 'e', c.hdr22, c.hdr141, c.charts));
    tpc_init();
    EXPECT_EQ(tpc_test_run(), -15) << c.what;
    ASSERT_EQ(kf::kills().size(), 1u) << c.what;
    EXPECT_STREQ(kf::kills()[0].rec.file_name, "TPC_test");
    EXPECT_EQ(fatal_line(), c.line) << c.what;
    EXPECT_EQ(kf::kills()[0].flags, 1u);
  }
}

TEST_F(TpcTest, TheSecondPhaseReopensTheIndex) {
  // A reader left unavailable before the test: the reset of the second phase validates the
  // region afresh and the reads of a valid index are checked.
  kf::rgn_set(TPC_RGN, index_img("123-45678-01", 'e', 1, 1, 2));
  tpc_init();
  tpc_set_validity(TPC_PN_UNKNOWN);
  EXPECT_EQ(tpc_test_run(), 0);
  EXPECT_EQ(tpc_validity(), TPC_VALID) << "phase 2 reopened the index";
}

// The demo card's raster chart index passes both phases, so that the chart test page opens on it.
TEST_F(TpcTest, TheDemoRasterIndexPassesBothPhases) {
  std::ifstream f(DEMO_CHARTS_DIR "/pv_tpc/pv_tpc.dat", std::ios::binary);
  const kf::bytes db((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (db.empty()) GTEST_SKIP() << "no demo raster index (bsdtar missing)";
  kf::rgn_set(TPC_RGN, db);
  tpc_init();
  ASSERT_EQ(tpc_validity(), TPC_VALID);
  EXPECT_EQ(tpc_test_run(), 0);
  EXPECT_TRUE(kf::kills().empty()) << "line " << fatal_line();
}

}  // namespace
