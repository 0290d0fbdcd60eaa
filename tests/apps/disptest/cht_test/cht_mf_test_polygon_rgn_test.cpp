// The logged polygon-region test on the kernel test double: the star's regions in both fill modes
// with their extents, the degenerate point lists, the refused counts and fill mode, and nothing
// left in the pool.
#include "cht_test_log.h"
#include "mal_pool.h"

namespace {

using cht_test_log::expect_all_as_expected;
using cht_test_log::line_of;

class ChtTestPolygonRgn : public cht_test_log::LayerOnCard {};

TEST_F(ChtTestPolygonRgn, EveryCheckAsExpectedAndTheStarsExtents) {
  mal_pool_stats before{}, after{};
  mal_get_pool_stats(hooks_.pool, &before);
  const auto lines = run(cht_mf_test_polygon_rgn, "polygon_rgn");
  mal_get_pool_stats(hooks_.pool, &after);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front(), "Test started...");
  EXPECT_EQ(lines.back(), "Test complete.");
  EXPECT_EQ(expect_all_as_expected(lines), 36);
  EXPECT_EQ(line_of(lines, "Region extents"),
            "Region extents returned by line 6817: 100, 61, 200, 160, expected: 100, 61, 200, 160");
  EXPECT_EQ(line_of(lines, "Function on line 6777 returned valid"),
            "Function on line 6777 returned valid handle: TRUE, expected: TRUE");
  for (const char* refused : {"6945", "7021", "7040", "7171", "7190"})
    EXPECT_EQ(line_of(lines, std::string("Function on line ") + refused + " "),
              std::string("Function on line ") + refused + " returned: 0xfffff5f7, expected: 0xfffff5f7");
  for (const char* one : {"7146", "7155", "7159", "7118", "7004"})
    EXPECT_EQ(line_of(lines, std::string("Function on line ") + one + " "),
              std::string("Function on line ") + one + " returned: 0x1, expected: 0x1");
  EXPECT_EQ(line_of(lines, "Function on line 7209 "), "Function on line 7209 returned: 0xffffeaf7, expected: 0xffffeaf7");
  EXPECT_TRUE(kf::kills().empty());
  EXPECT_EQ(cht_test_log::card_log("polygon_rgn"), cht_test_log::golden_log("polygon_rgn"));
  EXPECT_EQ(after.user_bytes, before.user_bytes) << "every region is given back";
  EXPECT_EQ(page_.ctx.org_x, 0);
}

// The alternate star leaves its inner pentagon empty; the winding star at origin 200 fills it.
TEST_F(ChtTestPolygonRgn, TheStarsFillModesShowOnThePage) {
  run(cht_mf_test_polygon_rgn, "polygon_rgn");
  const uint8_t fill = 12;
  EXPECT_NE(page_.at(150, 75), 0) << "a star's point is filled";
  EXPECT_NE(page_.at(150, 120), fill) << "the alternate star's centre stays unfilled";
  EXPECT_EQ(page_.at(350, 120), fill) << "the winding star's centre is filled";
}

}  // namespace
