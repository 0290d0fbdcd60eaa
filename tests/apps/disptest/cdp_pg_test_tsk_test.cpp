// The TSK TEST page on the kernel test double: the digit softkeys type at most five digits,
// DONE runs the number and clears it, CLEAR clears it; the tests' first lines (the semaphore
// owner checks, the missing semaphore), the tests that run nothing, and the tests that end in the
// fault path with their reports first.
#include <gtest/gtest.h>

#include <string>

#include "disptest_fixture.h"
#include "disptest_pages.h"
#include "utl_rpt.h"
#include "utl_rpt_err.h"

namespace {

using disptest_test::TestCodeApp;

enum : uint8_t { CMD_DONE = 10, CMD_CLEAR = 11 };
enum : uint32_t { ROW_TSK = 35, SMPHR_TEST = 49 };

class TskTestPage : public TestCodeApp {
 protected:
  // Started and stepped to TSK TEST.
  void open_page() {
    start();
    inner(static_cast<int8_t>(ROW_TSK - 2));
    ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_TSK));
    ASSERT_NE(data(), nullptr);
  }
  static tst_tsk_page_data* data() { return cdp_pg_test_tsk_data(); }
  static void type(const std::string& digits) {
    for (char c : digits) skey(static_cast<uint8_t>(c - '0'));
  }
  static void run(const std::string& digits) {
    type(digits);
    skey(CMD_DONE);
  }
  static std::string line1() { return data() ? data()->line1 : "<closed>"; }
};

TEST_F(TskTestPage, DigitsTypeAtMostFiveAndDoneAndClearResetTheNumber) {
  open_page();
  EXPECT_STREQ(data()->heading, "TSK TEST PAGE");
  type("123456");
  EXPECT_EQ(data()->num, 12345u) << "the number stops growing at 10,000 or more";
  skey(CMD_CLEAR);
  EXPECT_EQ(data()->num, 0u);
  type("42");
  EXPECT_EQ(data()->num, 42u);
  skey(CMD_DONE);
  EXPECT_EQ(data()->num, 0u);
}

TEST_F(TskTestPage, SemaphoreOwnerChecksAndTheMissingSemaphore) {
  open_page();
  run("1");
  EXPECT_EQ(line1(), "Current task owns semaphore? 1");
  EXPECT_EQ(kf::smphr_holder(SMPHR_TEST), -1) << "released after the check";
  run("0");
  EXPECT_EQ(line1(), "Current task owns semaphore? 0");
  run("783");
  EXPECT_EQ(line1(), "Test 783 returned -1");
  // Numbers the page has no test for clear the lines and show nothing.
  for (const char* n : {"25", "100", "900"}) {
    run("0");
    ASSERT_NE(line1(), "");
    run(n);
    EXPECT_EQ(line1(), "") << n;
    EXPECT_STREQ(data()->line2, "") << n;
  }
  EXPECT_TRUE(kf::kills().empty());
}

// Test 51 runs the kernel's task self-test 7, which answers without restarting the process: the
// page says that it failed.
TEST_F(TskTestPage, TestFiftyOneThatReturnsIsShownAsAFailure) {
  open_page();
  run("51");
  EXPECT_EQ(line1(), "Test has failed because partition should have restarted ret 0.");
  EXPECT_TRUE(kf::kills().empty());
}

// Each test that must end the process: its severity-0 reports first (where it has them), then
// the fatal report that restarts the process.
TEST_F(TskTestPage, FaultTestsEndInTheFaultPath) {
  const struct {
    const char* n;
    uint32_t logged_line;   // 0: none
    const char* src;
    uint32_t line;          // 0: any line
  } cases[] = {{"5", 0, "cdp_pg_test_tsk", 686},  {"777", 0, "cdp_pg_test_tsk", 845}, {"17", 315, "TSK_test", 316},
               {"18", 330, "TSK_test", 331},     {"19", 372, "TSK_test", 373},        {"20", 372, "TSK_test", 373},
               {"21", 372, "TSK_test", 373},     {"22", 0, "TSK_test", 0},            {"24", 0, "TSK_test", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("test ") + c.n);
    SetUp();
    open_page();
    run(c.n);
    if (c.logged_line) {
      ASSERT_FALSE(kf::logs().empty());
      EXPECT_STREQ(kf::logs().back().file_name, "TSK_test");
      EXPECT_EQ(kf::logs().back().line_nmbr, c.logged_line);
      EXPECT_EQ(kf::logs().back().err, UTL_RPT_CODE_LOGGED) << "severity 0";
    }
    ASSERT_EQ(kf::kills().size(), 1u);
    ASSERT_TRUE(kf::kills()[0].has_rec);
    EXPECT_STREQ(kf::kills()[0].rec.file_name, c.src);
    if (c.line) {
      EXPECT_EQ(kf::kills()[0].rec.line_nmbr, c.line);
    }
    EXPECT_EQ(kf::kills()[0].flags, 1u) << "the process is restarted";
    TearDown();
  }
}

}  // namespace
