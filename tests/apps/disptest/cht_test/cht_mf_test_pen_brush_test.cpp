// The logged pen and brush test on the kernel test double: the four rounds draw with their pens
// and brushes at their origins, the unknown styles are taken at creation and refused when applied,
// nothing is left in the pool and the canvas origin is put back.
#include "cht_test_log.h"
#include "mal_pool.h"

namespace {

using cht_test_log::expect_all_as_expected;
using cht_test_log::line_of;

class ChtTestPenBrush : public cht_test_log::LayerOnCard {};

TEST_F(ChtTestPenBrush, EveryCheckAsExpectedAndNothingKept) {
  mal_pool_stats before{}, after{};
  mal_get_pool_stats(hooks_.pool, &before);
  const auto lines = run(cht_mf_test_pen_brush, "pen_brush");
  mal_get_pool_stats(hooks_.pool, &after);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front(), "Test started...");
  EXPECT_EQ(lines.back(), "Painting stopped.");
  EXPECT_EQ(expect_all_as_expected(lines), 4 * 13 + 12);
  EXPECT_EQ(line_of(lines, "Function on line 6576 "), "Function on line 6576 returned: 0x1, expected: 0x1");
  EXPECT_EQ(line_of(lines, "Function on line 6584 "), "Function on line 6584 returned: 0xfffff2f7, expected: 0xfffff2f7");
  EXPECT_EQ(line_of(lines, "Function on line 6595 "), "Function on line 6595 returned: 0xfffff1f7, expected: 0xfffff1f7");
  EXPECT_EQ(line_of(lines, "Function on line 6640 "), "Function on line 6640 returned: 0xfffffaf7, expected: 0xfffffaf7");
  EXPECT_EQ(line_of(lines, "Function on line 6551 "), "Function on line 6551 returned: 0x1, expected: 0x1");
  EXPECT_EQ(line_of(lines, "Function on line 6149 "), "(none: Function on line 6149 )") << "setup steps log nothing";
  EXPECT_TRUE(kf::kills().empty());
  EXPECT_EQ(cht_test_log::card_log("pen_brush"), cht_test_log::golden_log("pen_brush"));
  EXPECT_EQ(after.user_bytes, before.user_bytes) << "every pen, brush and region is given back";
  EXPECT_EQ(page_.ctx.org_x, 0);
  EXPECT_EQ(page_.ctx.org_y, 0);
}

// The rectangle region of each round at its origin: filled by the solid brushes of rounds 1, 3
// and 4 (the null pen of 3 and 4 leaves the fill), left empty by round 2's null brush.
TEST_F(ChtTestPenBrush, SolidAndNullBrushesShowOnThePage) {
  hooks_.color = [](uint32_t) -> int16_t { return 7; };
  cht_mf_set_hooks(&hooks_);
  run(cht_mf_test_pen_brush, "pen_brush");
  EXPECT_EQ(page_.at(100, 700), 7) << "round 1";
  EXPECT_EQ(page_.at(100 + 250, 700), 0) << "round 2";
  EXPECT_EQ(page_.at(100 + 450, 700), 7) << "round 3";
  EXPECT_EQ(page_.at(100 + 650, 700), 7) << "round 4";
}

}  // namespace
