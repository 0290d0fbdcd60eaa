// The page-stack helper on the kernel test double: its small window and title, the typed number
// (five digits at most), test 0 stacking a further instance with its own data, test 1 moving
// to the display core test page, DONE with other numbers doing nothing, and its close.
#include <gtest/gtest.h>

#include "cdp_cnvs_utl.h"
#include "disptest_fixture.h"
#include "disptest_pages.h"

namespace {

using disptest_test::TestCodeApp;

enum : uint32_t { ROW_CORE = 12, ROW_HELPER = 48 };
enum : uint8_t { CMD_DONE = 10, CMD_CLEAR = 11 };

class HelperPage : public TestCodeApp {
 protected:
  void open_helper() {
    start();
    open(ROW_HELPER);
    update();
    ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_HELPER));
  }
  static tst_helper_page_data* data() { return static_cast<tst_helper_page_data*>(ctx()->top->data); }
  static int32_t depth() {
    int32_t n = 0;
    for (cdp_page_inst* p = ctx()->top; p && n < 64; p = p->below) ++n;
    return n;
  }
  static void type(uint32_t n) {
    char digits[12];
    snprintf(digits, sizeof digits, "%u", n);
    for (const char* c = digits; *c; ++c) skey(static_cast<uint8_t>(*c - '0'));
  }
};

TEST_F(HelperPage, OpensSmallWithItsTitleAndTakesFiveDigits) {
  open_helper();
  EXPECT_STREQ(data()->title, "CDP Helper 1");
  EXPECT_EQ(data()->num, 0);
  const cdp_page_inst* p = ctx()->top;
  EXPECT_EQ(p->x, 25);
  EXPECT_EQ(p->y, 25);
  EXPECT_EQ(p->w, 250);
  EXPECT_EQ(p->h, 100);
  EXPECT_EQ(p->wnd_mode & CDP_WND_MODE_MASK, CDP_WND_OWN_BM) << "a page bitmap of its own";
  type(1234567);
  EXPECT_EQ(data()->num, 12345) << "the sixth and later digits are ignored";
  skey(CMD_CLEAR);
  EXPECT_EQ(data()->num, 0);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(HelperPage, TestZeroStacksAFurtherInstanceWithItsOwnData) {
  open_helper();
  const int32_t before = depth();
  tst_helper_page_data* first = data();
  skey(0);
  skey(CMD_DONE);
  update();
  EXPECT_EQ(depth(), before + 1);
  EXPECT_EQ(top_row(), static_cast<int32_t>(ROW_HELPER));
  EXPECT_NE(data(), first);
  EXPECT_EQ(data()->num, 0);
  type(42);
  EXPECT_EQ(first->num, 0) << "the instance below keeps its own number";
}

TEST_F(HelperPage, TestOneMovesToTheDisplayCoreTestPageAndOthersDoNothing) {
  open_helper();
  const int32_t before = depth();
  for (uint32_t n : {3u, 17u}) {
    type(n);
    skey(CMD_DONE);
    EXPECT_EQ(top_row(), static_cast<int32_t>(ROW_HELPER)) << n;
    EXPECT_EQ(depth(), before) << n;
    EXPECT_EQ(data()->num, 0) << n;
  }
  type(1);
  skey(CMD_DONE);
  update();
  EXPECT_EQ(top_row(), static_cast<int32_t>(ROW_CORE));
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
