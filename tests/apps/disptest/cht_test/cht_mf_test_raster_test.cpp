// The logged raster test on the kernel test double with the card's rasters that
// card_rasters.py makes (ImageMagick's one-bit picture, its rows reversed, a 16-colour one): every
// check as expected, the missing file's and refused kind's codes, the rasters drawn, the in-memory
// chart file left empty, and the stop after a raster that does not load.
#include <cstdlib>

#include "cht_test_log.h"
#include "mal_pool.h"

namespace {

using cht_test_log::expect_all_as_expected;
using cht_test_log::line_of;

class ChtTestRaster : public cht_test_log::LayerOnCard {
 protected:
  void SetUp() override {
    LayerOnCard::SetUp();
    const std::string make = std::string("/usr/bin/python3 ") + CARD_RASTERS_PY + " " + kf::host_path("/mnt/card0");
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    ASSERT_EQ(std::filesystem::file_size(kf::host_path("/mnt/card0/raster.bmp")), 38782u);
    ASSERT_EQ(std::filesystem::file_size(kf::host_path("/mnt/card0/raster_16.bmp")), 154998u);
  }
};

TEST_F(ChtTestRaster, EveryCheckAsExpected) {
  mal_pool_stats before{}, after{};
  mal_get_pool_stats(hooks_.pool, &before);
  const auto lines = run(cht_mf_test_raster, "raster");
  mal_get_pool_stats(hooks_.pool, &after);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front(), "Test started...");
  EXPECT_EQ(lines.back(), "Test stopped.");
  EXPECT_EQ(expect_all_as_expected(lines), 21);
  EXPECT_EQ(line_of(lines, "Function on line 7383 "), "Function on line 7383 returned: 0xffffd7fe, expected: 0xffffd7fe");
  EXPECT_EQ(line_of(lines, "Function on line 7387 "), "Function on line 7387 returned: 0xffffd7f4, expected: 0xffffd7f4");
  EXPECT_EQ(line_of(lines, "Function on line 7402 "), "Function on line 7402 returned: 0x1, expected: 0x1");
  EXPECT_EQ(line_of(lines, "Function on line 7419 "), "Function on line 7419 returned: 0xffffd7f4, expected: 0xffffd7f4");
  EXPECT_TRUE(kf::kills().empty());
  EXPECT_EQ(cht_test_log::card_log("raster"), cht_test_log::golden_log("raster"));
  EXPECT_EQ(after.user_bytes, before.user_bytes) << "every raster is given back";
  uint32_t size = 1;
  cht_mf_file* f = nullptr;
  ASSERT_EQ(cht_mf_file_open("tmp_chrt.tcl", &f), 1);
  EXPECT_EQ(cht_mf_file_size(f, &size), 1);
  EXPECT_EQ(size, 0u) << "the in-memory chart file is left empty";
  cht_mf_file_close(f);
  EXPECT_GT(page_.count(0) + 0, 0);
  EXPECT_LT(page_.count(0), 1024 * 768) << "the rasters are drawn";
}

// Without raster_rev.bmp the test logs the failed load, ends the raster work and stops there.
TEST_F(ChtTestRaster, ARasterThatDoesNotLoadStopsTheTest) {
  std::filesystem::remove(kf::host_path("/mnt/card0/raster_rev.bmp"));
  const auto lines = run(cht_mf_test_raster, "raster");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Function on line 7337 returned: 0xffffd7fe, expected: 0x1");
  EXPECT_EQ(line_of(lines, "Function on line 7354 "), "(none: Function on line 7354 )");
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
