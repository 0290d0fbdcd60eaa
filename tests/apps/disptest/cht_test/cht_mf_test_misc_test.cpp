// The logged miscellaneous test on the kernel test double: every check as expected, the stock
// object's delete flag clear, the null context's begin and end codes, and the layer answering
// afterwards as before.
#include "cht_test_log.h"

namespace {

using cht_test_log::expect_all_as_expected;
using cht_test_log::line_of;

class ChtTestMisc : public cht_test_log::LayerOnCard {};

TEST_F(ChtTestMisc, EveryCheckAsExpectedOnEveryRun) {
  for (int i = 0; i < 2; ++i) {
    const auto lines = run(cht_mf_test_misc, "misc");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "Test started...");
    EXPECT_EQ(lines.back(), "Test stopped.");
    EXPECT_EQ(expect_all_as_expected(lines), 12);
    EXPECT_EQ(line_of(lines, "Function on line 5838 "), "Function on line 5838 returned: 0xffffeff2, expected: 0xffffeff2");
    EXPECT_EQ(line_of(lines, "Function on line 5896 "), "Function on line 5896 returned: 0xfffffcf7, expected: 0xfffffcf7");
    EXPECT_EQ(line_of(lines, "Function on line 5888 "), "Function on line 5888 returned: 0x1, expected: 0x1");
    EXPECT_EQ(line_of(lines, "Function on line 5914 "), "Function on line 5914 set shouldDelete: FALSE, expected: FALSE");
    EXPECT_EQ(line_of(lines, "Function on line 5958 "), "Function on line 5958 returned: 0xfffffbf7, expected: 0xfffffbf7");
    EXPECT_EQ(cht_test_log::card_log("misc"), cht_test_log::golden_log("misc")) << "run " << i;
  }
  EXPECT_TRUE(kf::kills().empty());
}

// The stock object: no handle, nothing to delete; without its places the query is refused.
TEST_F(ChtTestMisc, StockObjectsAreTheEmptyObject) {
  void* handle = reinterpret_cast<void*>(1);
  void* obj = reinterpret_cast<void*>(1);
  uint8_t del = 1;
  EXPECT_EQ(cht_mf_get_stock_obj(1, &handle, &obj, &del), 1);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(del, 0);
  EXPECT_EQ(cht_mf_get_stock_obj(1, &handle, &obj, nullptr), -2057);
  EXPECT_EQ(cht_mf_get_stock_obj(1, nullptr, &obj, &del), -2057);
  EXPECT_EQ(cht_mf_get_stock_obj(1, &handle, nullptr, &del), -2057);
}

TEST_F(ChtTestMisc, TheListsTakeAPoolAndRefuseNone) {
  EXPECT_EQ(cht_mf_init_lists(-1), -265);
  cht_mf_hooks h{};
  cht_mf_get_hooks(&h);
  EXPECT_EQ(h.pool, hooks_.pool) << "a refused pool leaves the one in use";
  EXPECT_EQ(cht_mf_init_lists(hooks_.pool), 1);
  EXPECT_NE(h.open, nullptr) << "the other hooks stay";
}

}  // namespace
