// The highest terrain along paths over a grid of highest elevations that records its lookups:
// samples one degree apart in pieces of at most 5 degrees, the whole row near a pole, paths
// over a pole, cells without a value, and the requests that ask for them.
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "adb_hdr.h"
#include "adb_img.h"
#include "adb_map.h"
#include "fake_fixture.h"
#include "prx.h"
#include "prx_elev.h"
#include "utl_bytes.h"

namespace {

constexpr double DEG = M_PI / 180;

struct lookup {
  int32_t row, first;
  uint32_t count;
};
std::vector<lookup> g_lookups;
int32_t g_hole_row = 1000;
int16_t g_peak = 0;
int32_t g_peak_row = 1000, g_peak_col = 1000;

// Every cell is 10 (1000 ft) but for one peak; one row may have no values.
bool grid(int32_t row, int32_t first, uint32_t count, int16_t* out) {
  g_lookups.push_back({row, first, count});
  if (row == g_hole_row) return false;
  int16_t best = 10;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t col = first + static_cast<int32_t>(i);
    if (col > 179) col -= 360;
    if (row == g_peak_row && col == g_peak_col) best = std::max(best, g_peak);
  }
  *out = best;
  return true;
}

class PrxElev : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    g_lookups.clear();
    g_hole_row = g_peak_row = g_peak_col = 1000;
    prx_elev_set_grid(grid);
  }
  void TearDown() override {
    prx_elev_set_grid(nullptr);
    FakeKernelTest::TearDown();
  }
};

TEST_F(PrxElev, TheEquatorFromTenWestToTenEastIsSampledEveryDegree) {
  const double p[2] = {0, -10 * DEG}, q[2] = {0, 10 * DEG};
  float m = 0;
  ASSERT_TRUE(prx_elev_on_path(p, q, &m));
  EXPECT_FLOAT_EQ(m, 10 * 30.480371f);
  // Each sample's box spans two rows (22/128 degree either side of the equator) and two columns;
  // 21 samples, none twice: the pieces end where the next begins.
  std::vector<int32_t> west;
  for (const lookup& l : g_lookups) {
    EXPECT_TRUE(l.row == 0 || l.row == -1);
    EXPECT_EQ(l.count, 2u);
    if (l.row == 0) west.push_back(l.first);
  }
  std::vector<int32_t> want;
  for (int32_t d = -11; d <= 9; ++d) want.push_back(d);
  EXPECT_EQ(west, want);
}

TEST_F(PrxElev, APointNearThePoleReadsItsWholeRow) {
  const double p[2] = {89.9 * DEG, 12 * DEG};
  float m = 0;
  ASSERT_TRUE(prx_elev_at_point(p, &m));
  ASSERT_EQ(g_lookups.size(), 1u);
  EXPECT_EQ(g_lookups[0].row, 89);
  EXPECT_EQ(g_lookups[0].count, 360u);
  // Near a cell edge the box takes in the row below too.
  g_lookups.clear();
  const double edge[2] = {(40 + 0.1) * DEG, -95.5 * DEG};
  ASSERT_TRUE(prx_elev_at_point(edge, &m));
  ASSERT_EQ(g_lookups.size(), 2u);
  EXPECT_EQ(g_lookups[0].row, 39);
  EXPECT_EQ(g_lookups[1].row, 40);
}

TEST_F(PrxElev, PathsOverAPoleTakeBothMeridianHalves) {
  g_peak = 55;
  g_peak_row = 85;
  g_peak_col = -180;   // on the far side, along Q's meridian
  const double p[2] = {80 * DEG, 0}, q[2] = {80 * DEG, M_PI};
  float m = 0;
  ASSERT_TRUE(prx_elev_on_path(p, q, &m));
  EXPECT_FLOAT_EQ(m, 55 * 30.480371f);
  std::set<int32_t> rows;
  for (const lookup& l : g_lookups) rows.insert(l.row);
  EXPECT_EQ(*rows.rbegin(), 89);
  EXPECT_EQ(*rows.begin(), 79);
}

TEST_F(PrxElev, ACellWithoutValueLeavesThePathUnknown) {
  g_hole_row = 3;
  const double p[2] = {0, 0}, q[2] = {10 * DEG, 20 * DEG};
  float m = 0;
  EXPECT_FALSE(prx_elev_on_path(p, q, &m));
  EXPECT_EQ(m, 1e25f);
  g_hole_row = 1000;
  EXPECT_TRUE(prx_elev_on_path(p, q, &m));
  // A long path in pieces reaches its end: its last lookups are around Q.
  EXPECT_EQ(g_lookups.back().row, 10);
  EXPECT_EQ(g_lookups.back().first, 19);
}

TEST_F(PrxElev, RequestsWithPositionsOutOfRangeAreRefused) {
  kf::set_caller(38);
  prx_init();
  prx_elev_set_grid(grid);   // in place of the aviation database's
  uint8_t m[36] = {};
  utl_put_le16(m, 0x8002);
  const double bad[2] = {NAN, 0};
  memcpy(m + 4, bad, 16);
  prx_serve(m, 36, 9, false);
  ASSERT_FALSE(kf::logs().empty());
  EXPECT_EQ(rec_file(kf::logs().back()) + " " + std::to_string(kf::logs().back().line_nmbr), "prx_main 770");
  EXPECT_TRUE(g_lookups.empty());
  const double ok[2] = {0.5, 0.5};
  memcpy(m + 4, ok, 16);
  prx_serve(m, 36, 9, false);
  EXPECT_FALSE(g_lookups.empty());
}

}  // namespace

namespace {

// One height-grid record: row, column block (-6..5) and its 30 values.
void put_hgt(uint8_t* rec, int8_t row, int8_t blk, const int16_t* v30) {
  memset(rec, 0, 36);
  rec[0] = static_cast<uint8_t>(row);
  rec[1] = static_cast<uint8_t>(blk & 0x0F);
  for (uint32_t k = 0; k < 30; ++k) {
    const uint32_t bit = 16 + 9 * k;
    const uint32_t w = static_cast<uint32_t>(v30[k] & 0x1FF) << (bit % 8);
    rec[bit / 8] |= static_cast<uint8_t>(w);
    rec[bit / 8 + 1] |= static_cast<uint8_t>(w >> 8);
  }
}

TEST_F(PrxElev, TheAviationDatabasesHeightGrid) {
  adb_img db(32768);
  uint8_t* r = db.add(53, 36, 4);
  int16_t v[30];
  for (int16_t& x : v) x = 7;
  put_hgt(r, 0, -6, v);        // columns -180..-151
  v[29] = 9;
  put_hgt(r + 36, 0, 5, v);    // columns 150..179
  for (int16_t& x : v) x = 12;
  v[-95 + 120] = 30;
  v[-100 + 120] = 0;           // no value
  put_hgt(r + 72, 39, -4, v);  // columns -120..-91
  for (int16_t& x : v) x = 12;
  put_hgt(r + 108, 39, -3, v); // columns -90..-61
  kf::rgn_set(6, db.done());
  adb_hdr_read_dir();
  int16_t out = 0;
  EXPECT_TRUE(adb_grid_max_elev(39, -96, 3, &out));
  EXPECT_EQ(out, 30);
  EXPECT_TRUE(adb_grid_max_elev(39, -92, 4, &out));   // across two records
  EXPECT_EQ(out, 12);
  EXPECT_FALSE(adb_grid_max_elev(39, -101, 2, &out));
  EXPECT_FALSE(adb_grid_max_elev(40, -96, 1, &out));
  EXPECT_TRUE(adb_grid_max_elev(0, 179, 2, &out));    // 179, then -180
  EXPECT_EQ(out, 9);
  EXPECT_FALSE(adb_grid_max_elev(0, 0, 361, &out));

  // Through the task's source: the highest terrain at a point in the cell 39 N 95 W.
  prx_elev_set_grid(adb_grid_max_elev);
  const double p[2] = {39.5 * DEG, -94.5 * DEG};
  float m = 0;
  ASSERT_TRUE(prx_elev_at_point(p, &m));
  EXPECT_FLOAT_EQ(m, 30 * 30.480371f);
}

}  // namespace
