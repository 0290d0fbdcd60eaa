// The grid of a view: its spacing by scale, and meridians that continue past the 180-degree
// meridian of a view that crosses it.
#include "mpm_grid.h"

#include <cmath>

#include "fake_fixture.h"

namespace {

class MpmGrid : public FakeKernelTest {};

constexpr double SEMI = 2147483648.0;

TEST_F(MpmGrid, TheSpacingFollowsTheScaleAndMeridiansKeepTenPixelsApart) {
  mpm_view v{};
  v.scale = 100;                          // 80 < 100 <= 120: row 14, 7.5 arc minutes
  v.prj.lon_per_px_f = 1.0f;
  double d, m;
  mpm_grid_spacing(&v, &d, &m);
  EXPECT_NEAR(d, 7.5 / 60 * M_PI / 180, 1e-12);
  EXPECT_DOUBLE_EQ(m, d);
  v.prj.lon_per_px_f = 200000.0f;         // 10 pixels of longitude: about 10 arc minutes
  mpm_grid_spacing(&v, &d, &m);
  EXPECT_NEAR(m, 12.5 / 60 * M_PI / 180, 1e-12);
  v.scale = 60000;                        // past the table
  mpm_grid_spacing(&v, &d, &m);
  EXPECT_EQ(d, 0);
}

TEST_F(MpmGrid, MeridiansCrossThe180DegreeMeridianWithoutAGap) {
  mpm_view v{};
  v.scale = 1000;                         // row 19: one degree
  v.prj.lon_per_px_f = 1000.0f;
  v.prj.south = static_cast<int32_t>(10.2 / 180 * SEMI);
  v.prj.north = static_cast<int32_t>(13.8 / 180 * SEMI);
  v.prj.west = static_cast<int32_t>(177.5 / 180 * SEMI);
  v.prj.east = static_cast<int32_t>(-176.5 / 180 * SEMI);
  static double lats[MPM_GRID_LINES_MAX], lons[MPM_GRID_LINES_MAX];
  uint32_t nlat = 0, nlon = 0;
  ASSERT_TRUE(mpm_grid_lines(&v, lats, &nlat, lons, &nlon));
  const double deg = M_PI / 180;
  ASSERT_GE(nlon, 7u);
  EXPECT_NEAR(lons[0], 176 * deg, 1e-9);
  for (uint32_t j = 1; j < nlon; ++j) EXPECT_NEAR(lons[j] - lons[j - 1], deg, 1e-9) << j;
  EXPECT_GE(lons[nlon - 1], (360 - 176.5) * deg) << "past the east bound a full turn on";
  EXPECT_NEAR(lats[0], 9 * deg, 1e-9);
  EXPECT_NEAR(lats[nlat - 1], 14 * deg, 1e-9) << "up to the north bound + one spacing";
}

}  // namespace
