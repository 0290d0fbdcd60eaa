// The RTL TEST page on the kernel test double: ENT runs the next test and after the eighth the
// welcome screen comes again; a softkey runs its test and makes it the next; test 1's division
// by zero ends in the fault path.
#include <gtest/gtest.h>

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

TEST_F(RtlTestPage, TestOneEndsInTheFaultPath) {
  open_page();
  press(TST_KEY_ENT);
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_STREQ(kf::kills()[0].rec.file_name, "rtl_test");
  EXPECT_EQ(kf::kills()[0].flags, 1u);
}

}  // namespace
