// The RTL TEST page on the kernel test double: ENT runs the next test and after the eighth the
// welcome screen comes again; a softkey runs its test and makes it the next; test 1 reports its
// zero divisor and the process keeps running.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cdp_skey.h"
#include "disptest_fixture.h"
#include "disptest_pages.h"

namespace {

using disptest_test::TestCodeApp;

enum : uint32_t { ROW_RTL = 19 };

class RtlTestPage : public TestCodeApp {
 protected:
  void open_page() {
    start();
    inner(static_cast<int8_t>(ROW_RTL - 2));
    ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_RTL));
  }
  static tst_rtl_page_data* data() { return static_cast<tst_rtl_page_data*>(ctx()->top->data); }
  static void press(uint16_t code) {
    turn(code, 1);
    update();
  }
};

TEST_F(RtlTestPage, EntRunsTheNextTestAndSoftkeysChooseOne) {
  open_page();
  EXPECT_EQ(data()->next, 1) << "the welcome screen shown";
  press(CDP_KEY_SKEY_1 + 4);
  EXPECT_EQ(data()->next, 5) << "SOFT 5 ran test 5";
  EXPECT_EQ(data()->run, 0) << "the test ran";
  press(TST_KEY_ENT);
  EXPECT_EQ(data()->next, 6) << "the next ENT ran test 5 again";
  // From SOFT 2 on, each ENT runs the next test in turn, up to test 8.
  press(CDP_KEY_SKEY_1 + 1);
  EXPECT_EQ(data()->next, 2);
  for (int32_t t = 2; t <= 8; ++t) {
    press(TST_KEY_ENT);
    EXPECT_EQ(data()->next, t + 1) << "ENT ran test " << t;
  }
  press(TST_KEY_ENT);
  EXPECT_EQ(data()->next, 1) << "the ninth ENT shows the welcome screen";
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(RtlTestPage, TestOneReportsTheZeroDivisorAndThePageGoesOn) {
  open_page();
  const size_t logged = kf::logs().size();
  press(TST_KEY_ENT);
  EXPECT_TRUE(kf::kills().empty()) << "the process keeps running";
  ASSERT_EQ(kf::logs().size(), logged + 1) << "one report for the zero divisor";
  const HWM_err_rprt_type& r = kf::logs().back();
  EXPECT_STREQ(r.file_name, "rtl_test");
  EXPECT_NE(std::strstr(r.msg, "divisor 0"), nullptr) << r.msg;
  press(TST_KEY_ENT);
  EXPECT_EQ(data()->next, 3) << "the next ENT ran test 2";
  EXPECT_EQ(kf::logs().size(), logged + 1) << "only test 1 reports";
  EXPECT_TRUE(kf::kills().empty());
}

// The step alone: only test 1 with a zero divisor reports; a divisor it can divide by reports nothing.
TEST_F(RtlTestPage, StepReportsOnlyAZeroDivisorOfTestOne) {
  open_page();
  struct Case { int32_t test, divisor; size_t reports; };
  const Case cases[] = {{1, 0, 1}, {1, 5, 0}, {2, 0, 0}, {8, 0, 0}};
  for (const Case& c : cases) {
    const size_t logged = kf::logs().size();
    rtl_test_step(&ctx()->cnvs, nullptr, c.test, c.divisor);
    EXPECT_EQ(kf::logs().size(), logged + c.reports) << "test " << c.test << " divisor " << c.divisor;
  }
  rtl_test_step(nullptr, nullptr, 1, 0);   // no canvas: nothing to run on
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
