// Ranges of the map views: labels by distance unit, the view's range and anchor tables, the limits
// of the range steps, view kinds' index limits, box fits and the terrain alert's range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "fake_fixture.h"
#include "krnl_fake.h"
#include "mdb/mdb_lst_support.h"
#include "mpm_rng.h"

// The terrain-awareness alert as the test sets it (the region's reader is wrapped).
namespace {
// These two values outlive a test and SetUp does not reset them. A test that changes them must put
// back 1 and 1e25 at its end, and a fatal assertion before that point would leave its values to
// the tests that follow.
uint8_t g_alrt_state = 1;
float g_alrt_dist = 1e25f;
}  // namespace
// With the linker's --wrap option, calls to prx_taws_intf_get_alrt land here, which needs the
// exact unmangled name. Either pointer may be null, and the level is 0 whatever the state.
extern "C" uint8_t __wrap_prx_taws_intf_get_alrt(uint8_t* level, float* dist) {
  if (level) *level = 0;
  if (dist) *dist = g_alrt_dist;
  return g_alrt_state;
}

namespace {

// Gives each test its own 800 x 600 view at range index 12. The tests call the range functions
// directly on it, and those that read range_tbl first fill it with mpm_set_range_tables.
class MpmRngTest : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    // The braces value-initialize the view, so fields a test does not set do not hold leftover
    // heap contents.
    view.reset(new mpm_view{});
    view->main_h = 600;
    view->main_w = 800;
    view->dsp_w = 800;
    view->dsp_h = 600;
    view->prj.range_idx = 12;
  }
  std::unique_ptr<mpm_view> view;
};

TEST_F(MpmRngTest, LabelsByDistanceUnit) {
  // Unit codes other than the metric one, even 255, give the same labels and ranges.
  for (uint8_t units : {0, 1, 20, 22, 255}) {
    mpm_set_range_tables(view.get(), units);
    const char* const* l = mpm_rng_labels();
    EXPECT_STREQ(l[0], "Off");
    EXPECT_STREQ(l[1], "500\x80") << int(units);
    EXPECT_STREQ(l[8], "1\x88");
    EXPECT_STREQ(l[28], "2000\x88");
    // An entry is metres per pixel: the range's distance over the main height, here 9259.945 /
    // 600, about 15.43.
    EXPECT_FLOAT_EQ(view->range_tbl[12], 9259.945f / 600);
  }
  mpm_set_range_tables(view.get(), MPM_UNITS_METRIC);
  const char* const* l = mpm_rng_labels();
  EXPECT_STREQ(l[1], "150\x87");
  EXPECT_STREQ(l[7], "1500\x87");
  EXPECT_STREQ(l[8], "2\x82");
  EXPECT_STREQ(l[28], "4000\x82");
  EXPECT_FLOAT_EQ(view->range_tbl[12], 10000.0f / 600);
  // The scale in use is the table entry at the current index, so it changes together with the
  // units.
  EXPECT_FLOAT_EQ(view->scale, view->range_tbl[12]);
}

TEST_F(MpmRngTest, AnchorDistancesAndCornerBearings) {
  mpm_set_range_tables(view.get(), 0);
  EXPECT_FLOAT_EQ(view->anchor_tbl[12], 300 * view->range_tbl[12]) << "north up: half the main count";
  EXPECT_EQ(view->corner_brg[0], 0);
  view->orient = 1;
  mpm_set_range_tables(view.get(), 0);
  EXPECT_FLOAT_EQ(view->anchor_tbl[12], 400 * view->range_tbl[12]) << "two thirds down";
  // atan2(400, 400) is 45 degrees: 0x20000000 semicircles.
  EXPECT_NEAR(view->corner_brg[0], 0x20000000, 1 << 12);
  // Corners 0 and 3 mirror each other about the view's vertical axis, hence the opposite signs.
  EXPECT_EQ(view->corner_brg[3], -view->corner_brg[0]);
}

TEST_F(MpmRngTest, StepsStayWithinTheKindsLimits) {
  mpm_set_range_tables(view.get(), 0);
  view->prj.range_idx = 3;
  // Direction 1 steps to a smaller index and 2 to a larger one. The result is 1 if the index moved
  // and 0 at a limit: 3 goes to 2, then to 1, and stays there.
  EXPECT_EQ(mpm_step_range(1, view.get()), 1);
  EXPECT_EQ(mpm_step_range(1, view.get()), 1);
  EXPECT_EQ(view->prj.range_idx, 1);
  EXPECT_EQ(mpm_step_range(1, view.get()), 0) << "index 0 (\"Off\") is never reached";
  EXPECT_EQ(view->prj.range_idx, 1);
  view->prj.range_idx = 27;
  EXPECT_EQ(mpm_step_range(2, view.get()), 1);
  EXPECT_EQ(mpm_step_range(2, view.get()), 0);
  EXPECT_EQ(view->prj.range_idx, 28);

  // An index beyond the kind's largest is not clamped to that limit but set to 3: kind 3 allows up
  // to 6, so 7 becomes 3 while 6 stays.
  struct { uint8_t kind, idx, after, largest; } cases[] = {{3, 7, 3, 6}, {3, 6, 6, 6}, {1, 5, 3, 4}, {2, 9, 3, 8}, {0, 28, 28, 28}};
  for (const auto& c : cases) {
    view->view_kind = c.kind;
    view->prj.range_idx = c.idx;
    mpm_set_range_tables(view.get(), 0);
    EXPECT_EQ(view->prj.range_idx, c.after) << "kind " << int(c.kind) << " index " << int(c.idx);
    EXPECT_EQ(view->range_max, c.largest);
    EXPECT_EQ(view->range_min, 1);
  }
}

TEST_F(MpmRngTest, FittingTheCurrentBoxChangesNothing) {
  mpm_set_range_tables(view.get(), 0);
  const int32_t deg = 0x40000000 / 90;
  // The box is given as north, east, south, west in semicircles. A result of 2 means the view was
  // changed, and 0 that it already fitted.
  EXPECT_EQ(mpm_fit_box(view.get(), 40 * deg, -94 * deg, 39 * deg, -96 * deg), 2);
  const uint8_t idx = view->prj.range_idx;
  // Also keeps idx - 1 at 1 or more, so the check of the next smaller range below does not read
  // the "Off" entry.
  EXPECT_GT(idx, 1);
  EXPECT_EQ(view->ptr_lat, 39 * deg + deg / 2);
  EXPECT_EQ(view->ptr_lon, -95 * deg);
  // The box's height of 111 km needs (600 - 20) x range >= 111 km.
  EXPECT_GE(580 * view->range_tbl[idx], deg * MPM_M_PER_SCIR);
  // A degree of longitude shrinks with the cosine of the middle latitude, so the box is about 171
  // km wide. Over 780 pixels that needs some 220 m per pixel against 192 for the height, so the
  // width decides here.
  const double w = std::cos(39.5 * M_PI / 180) * 2 * deg * MPM_M_PER_SCIR;
  EXPECT_GE(780 * view->range_tbl[idx], w);
  EXPECT_TRUE(580 * view->range_tbl[idx - 1] < deg * MPM_M_PER_SCIR || 780 * view->range_tbl[idx - 1] < w)
      << "the index below does not hold the box";
  EXPECT_EQ(mpm_fit_box(view.get(), 40 * deg, -94 * deg, 39 * deg, -96 * deg), 0);
  EXPECT_EQ(view->prj.range_idx, idx);
}

TEST_F(MpmRngTest, TerrainAlertRange) {
  // Index 12 spans 9259.945 m, and its half of 4630 m falls short of 5000 m, so the search moves
  // on to 13.
  EXPECT_EQ(mpm_terrain_range(view.get(), 5000.0f), 13) << "the first index from 12 whose half range reaches 5000 m";
  EXPECT_EQ(mpm_terrain_range(view.get(), 100.0f), 12);
  view->prj.range_ofst = 2;
  // The offset lowers the start of the search from 12 to 10 but leaves the upper end at 28.
  EXPECT_EQ(mpm_terrain_range(view.get(), 100.0f), 10);
  EXPECT_EQ(mpm_terrain_range(view.get(), 1e9f), 28);
  view->terr.terr_page = 1;
  // The terrain page has its own limits of 3 and 8, and the offset of 2 still set does not move
  // them.
  EXPECT_EQ(mpm_terrain_range(view.get(), 0.0f), 3);
  EXPECT_EQ(mpm_terrain_range(view.get(), 1e9f), 8);
}

TEST_F(MpmRngTest, TerrainWarningSetsTheRangeOnce) {
  mpm_set_range_tables(view.get(), 0);
  view->auto_zoom = 1;
  view->prj.range_idx = 12;
  g_alrt_state = 4;
  g_alrt_dist = 5000.0f;
  // A result of 3 reports that the alert set the range, and 0 that the range was left alone.
  EXPECT_EQ(mpm_terrain_auto_range(view.get()), 3);
  EXPECT_EQ(view->prj.range_idx, 13);
  EXPECT_EQ(view->range_changed, 1);
  EXPECT_EQ(view->terr_ar_latched, 1);
  // Latched: the same alert does nothing more, even after the pilot changed the range.
  view->range_changed = 0;
  // Index 16 differs from the alert's 13, so taking the range a second time would show.
  view->prj.range_idx = 16;
  EXPECT_EQ(mpm_terrain_auto_range(view.get()), 0);
  EXPECT_EQ(view->prj.range_idx, 16);
  // A caution ends the terrain range.
  g_alrt_state = 3;
  EXPECT_EQ(mpm_terrain_auto_range(view.get()), 0);
  EXPECT_EQ(view->terr_ar_active, 0);
  // Without auto-zoom a navigation view keeps its range.
  view->auto_zoom = 0;
  g_alrt_state = 4;
  EXPECT_EQ(mpm_terrain_auto_range(view.get()), 0);
  EXPECT_EQ(view->prj.range_idx, 16);
  g_alrt_state = 1;
  g_alrt_dist = 1e25f;
}

TEST_F(MpmRngTest, AnAlertWithoutAThreatDistanceKeepsTheRange) {
  // A terrain unit that is not available (5), has failed or is not attached (6), is testing (7)
  // or failed for good (8) gives no distance: neither the terrain page nor an auto-zoom view may
  // take the largest range from it. A warning without a distance is the same.
  mpm_set_range_tables(view.get(), 0);
  for (uint8_t terr_page : {0, 1})
    for (uint8_t st : {4, 5, 6, 7, 8}) {
      view->terr.terr_page = terr_page;
      view->auto_zoom = 1;
      view->prj.range_idx = 5;
      // The latch is cleared on each pass, as a latched view would return 0 whatever the alert and
      // hide the case under test.
      view->terr_ar_latched = 0;
      view->range_changed = 0;
      g_alrt_state = st;
      g_alrt_dist = 1e25f;
      EXPECT_EQ(mpm_terrain_auto_range(view.get()), 0) << int(st) << " page " << int(terr_page);
      EXPECT_EQ(view->prj.range_idx, 5) << int(st) << " page " << int(terr_page);
    }
  g_alrt_state = 4;
  g_alrt_dist = 5000.0f;
  view->terr.terr_page = 0;
  EXPECT_EQ(mpm_terrain_auto_range(view.get()), 3) << "the same view takes the range of a warning with a distance";
  EXPECT_EQ(view->prj.range_idx, 13);
  g_alrt_state = 1;
  g_alrt_dist = 1e25f;
}

}  // namespace

namespace {

TEST_F(MpmRngTest, FitPositionAndAreaChanges) {
  mpm_set_range_tables(view.get(), 0);
  view->prj.ctr_lat = 0;
  view->prj.ctr_lon = 0;
  // 1 degree north: 111 km must fit (300 - 60) pixels.
  EXPECT_EQ(mpm_fit_posn(view.get(), M_PI / 180, 0), 2);
  const uint8_t i = view->prj.range_idx;
  const double need = (0x40000000 / 90) * MPM_M_PER_SCIR;
  EXPECT_GE(240 * view->range_tbl[i], need * 0.999);
  EXPECT_LT(240 * view->range_tbl[i - 1], need);

  mdb_lst_clear();
  // The tiles differ in their bounds: b covers 56.25 to 67.5 degrees north, so latitude 0x2C000000
  // (61.875 degrees) lies in b, and latitude 0 in a.
  lst_tile a{1, {22, 16}, 2, 5, 0x40}, b{2, {22, 16}, 2, 5, 0x40};
  b.north = 0x30000000;
  b.south = 0x28000000;
  ASSERT_TRUE(lst_put_tiles(0, {a, b}));
  view->prj.finest_bits = 22;
  view->db_area_id = 0;
  view->area_cnt = 2;
  view->areas[0] = {0, 0, 0};
  view->areas[1] = {1, 0, 1};
  EXPECT_EQ(mpm_area_changed(view.get(), 0, 0), 0);
  EXPECT_EQ(mpm_area_changed(view.get(), 0x2C000000, 0), 0) << "a listed area becomes the database area";
  EXPECT_EQ(view->db_area_id, 1);
  view->area_cnt = 1;
  // The last field is the tile's index in the list, so now only tile 1 is listed and a position in
  // tile 0 counts as a change.
  view->areas[0] = {0, 0, 1};
  view->db_area_id = 1;
  EXPECT_EQ(mpm_area_changed(view.get(), 0, 0), 1) << "tile 0 is not listed any more";
  EXPECT_EQ(view->map_area_id, 0);
  EXPECT_EQ(mpm_area_changed(view.get(), 0x7F000000, 0), 1) << "no tile there";
  EXPECT_EQ(view->map_area_id, -1);
  // The tile list is shared by the whole program, so it is emptied again for the tests that
  // follow.
  mdb_lst_clear();
}

}  // namespace
