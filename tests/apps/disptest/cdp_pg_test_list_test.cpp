// The HWM TEST and MEM TEST pages on the kernel test double: the results that the entry list's
// items show, "NO TEST" clearing them, the items that end in the fault path, the unit-online line
// with the simulated mask left at 0, and the softkey rows.
#include <gtest/gtest.h>

#include <string>

#include "cdp_fld_sel.h"
#include "cdp_pg_test_list.h"
#include "disptest_fixture.h"
#include "hwm_hsdb_pvg.h"

namespace {

using disptest_test::TestCodeApp;

class ListTestPage : public TestCodeApp {
 protected:
  void open_page(uint32_t row) {
    start();
    inner(static_cast<int8_t>(row - TST_ROW_PICTURE_VIEWER));
    ASSERT_EQ(top_row(), static_cast<int32_t>(row));
    ASSERT_NE(data(), nullptr);
  }
  static tst_list_page_data* data() { return tst_list_page_data_of_open(); }
  // The entry list's answer: the item chosen.
  static void choose(uint16_t item) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = CDP_FLD_EV_SEL_CHOICE;
    m.data[CDP_FLD_SEL_CHOICE_AT - 8] = static_cast<uint8_t>(item);
    m.data[CDP_FLD_SEL_CHOICE_AT - 7] = static_cast<uint8_t>(item >> 8);
    send(m);
    update();
  }
  static std::string result() { return data() ? data()->result : "<closed>"; }
  // Each item in a fresh start of the page: the fatal report that restarts the process.
  void expect_faults(uint32_t row, std::initializer_list<uint16_t> items, const char* src) {
    for (uint16_t item : items) {
      SCOPED_TRACE(item);
      SetUp();
      open_page(row);
      choose(item);
      ASSERT_EQ(kf::kills().size(), 1u);
      ASSERT_TRUE(kf::kills()[0].has_rec);
      EXPECT_STREQ(kf::kills()[0].rec.file_name, src);
      EXPECT_EQ(kf::kills()[0].flags, 1u) << "the process is restarted";
      TearDown();
    }
  }
};

TEST_F(ListTestPage, HwmItemsShowPassedOrFailedAndNoTestClears) {
  open_page(TST_ROW_HWM);
  EXPECT_EQ(result(), "          ");
  const struct {
    uint16_t item;
    const char* want;
  } cases[] = {{1, "PASSED"}, {4, "FAILED"}, {0, "          "}, {2, "PASSED"}, {3, "PASSED"},
               {5, "FAILED"}, {9, "FAILED"}, {12, "FAILED"}};
  for (const auto& c : cases) {
    choose(c.item);
    EXPECT_EQ(result(), c.want) << "item " << c.item;
    EXPECT_EQ(data()->index, c.item);
  }
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(ListTestPage, HwmDataCallAndEndlessLoopEndInTheFaultPath) {
  expect_faults(TST_ROW_HWM, {8, 10}, "cdp_pg_test_hwm");
}

TEST_F(ListTestPage, HwmUnitOnlineLineLeavesTheSimulatedMaskAtZero) {
  open_page(TST_ROW_HWM);
  const std::string line = data()->line;
  EXPECT_EQ(line.rfind("u1=0x00000300, u2=0x00000000, u3=0x", 0), 0u) << line;
  EXPECT_EQ(line.substr(line.size() - 13), "u4=0x00000000") << line;
  EXPECT_EQ(HWM_pvg_hsdb_get_lrus_online(), 0u);
}

TEST_F(ListTestPage, SoftkeyRowsRunCoverageAndAnUnknownRowIsFatal) {
  open_page(TST_ROW_HWM);
  for (uint8_t row : {0, 4, 14, 46, 47}) skey(row);
  EXPECT_TRUE(kf::kills().empty());
  skey(48);
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_STREQ(kf::kills()[0].rec.file_name, "cdp_pg_test_hwm");
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 1049u);
  SetUp();
  open_page(TST_ROW_MEM);
  skey(60);
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_STREQ(kf::kills()[0].rec.file_name, "cdp_pg_test_mem");
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 997u);
}

// Items 1 and 7 hand invalid memory to the kernel itself, which the double does not check.
TEST_F(ListTestPage, MemItemsShowTheKernelsRefusals) {
  open_page(TST_ROW_MEM);
  const struct {
    uint16_t item;
    const char* want;
  } cases[] = {{2, "PASSED"}, {3, "PASSED"}, {4, "PASSED"}, {0, "          "}, {9, "FAILED"}};
  for (const auto& c : cases) {
    choose(c.item);
    EXPECT_EQ(result(), c.want) << "item " << c.item;
  }
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(ListTestPage, MemInvalidCallsAndFileWriteEndInTheFaultPath) {
  expect_faults(TST_ROW_MEM, {5, 6, 8}, "cdp_pg_test_mem");
}

}  // namespace
