// The CPU TEST page on the kernel test double: its heading, the tests that show nothing, the
// processor-mode line, and the tests that end in the fault path.
#include <gtest/gtest.h>

#include <string>

#include "disptest_fixture.h"
#include "disptest_pages.h"

namespace {

using disptest_test::TestCodeApp;

enum : uint32_t { ROW_CPU = 26 };
enum : uint8_t { CMD_DONE = 10 };

class CpuTestPage : public TestCodeApp {
 protected:
  void open_page() {
    start();
    inner(static_cast<int8_t>(ROW_CPU - 2));
    ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_CPU));
  }
  static tst_tsk_page_data* data() { return static_cast<tst_tsk_page_data*>(ctx()->top->data); }
  static void run(uint8_t n) {
    skey(n);
    skey(CMD_DONE);
  }
};

TEST_F(CpuTestPage, TestsShowTheirLineOrNothing) {
  open_page();
  EXPECT_STREQ(data()->heading, "CPU TEST PAGE");
  run(6);
  EXPECT_STREQ(data()->line1, "Current CPU mode is unknown on Simulator");
  for (uint8_t n : {5, 7}) {
    run(6);
    run(n);
    EXPECT_STREQ(data()->line1, "") << "test " << int(n);
  }
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(CpuTestPage, FaultTestsEndInTheFaultPath) {
  for (uint8_t n : {0, 1, 3, 4}) {
    SCOPED_TRACE("test " + std::to_string(n));
    SetUp();
    open_page();
    run(n);
    ASSERT_EQ(kf::kills().size(), 1u);
    EXPECT_STREQ(kf::kills()[0].rec.file_name, "cdp_pg_test_cpu");
    if (n == 0) {
      EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 614u);
    }
    EXPECT_EQ(kf::kills()[0].flags, 1u);
    TearDown();
  }
}

}  // namespace
