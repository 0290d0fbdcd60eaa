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
#include "prx_elev_rte.h"
#include "utl_bytes.h"
#include "adb_wpt.h"
#include "nav_intf.h"
#include "nav_intf_rqst.h"
#include "rte_store.h"
#include <fstream>
#include <iterator>
#include <string>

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

namespace {

// The route elevations of the task: the active flight plan of a navigation region the test
// makes, and the legs of a stored route sent to the user database.
class PrxElevRte : public PrxElev {
 protected:
  void SetUp() override {
    PrxElev::SetUp();
    prx_intf_reset_mapping();
    nav_intf_reset_mapping();
    prx_init();
    ASSERT_NE(prx_rgn, nullptr);
    prx_elev_set_grid(grid);
    prx_rgn->posn[0] = static_cast<float>(38.5 * DEG);
    prx_rgn->posn[1] = static_cast<float>(-99.5 * DEG);
  }
  void TearDown() override {
    nav_intf_reset_mapping();
    PrxElev::TearDown();
  }
  // Flight-plan points along 38.5 N at the longitudes, the active one `actv`.
  static uint8_t* put_plan(const std::vector<double>& lons, uint8_t actv, uint8_t count) {
    uint8_t* d = kf::nav_build_region();
    kf::put_u8(d, NAV_OFS_RTE_STATE, 1);
    kf::put_u8(d, NAV_OFS_LEG_CNT, count);
    kf::put_u8(d, NAV_OFS_ACTV_LEG, actv);
    uint8_t* sync = d + NAV_OFS_RTE_SYNC;
    kf::put_u8(sync, 8, static_cast<uint8_t>(lons.size()));
    for (size_t k = 0; k < lons.size(); ++k) {
      kf::put_f32(sync, 116 + 72 * uint32_t(k) + 4, static_cast<float>(38.5 * DEG));
      kf::put_f32(sync, 116 + 72 * uint32_t(k) + 8, static_cast<float>(lons[k] * DEG));
    }
    return d;
  }
};

TEST_F(PrxElevRte, TheActiveLegAndTheRestOfThePlan) {
  // Everything 1000 ft but 5000 ft in the cell of 38 N 98 W, on the leg after the active one.
  g_peak = 50, g_peak_row = 38, g_peak_col = -98;
  put_plan({-100.0, -99.0, -97.0}, 1, 3);
  prx_elev_active_rte();
  EXPECT_FLOAT_EQ(prx_rgn->leg_max_elev, 10 * 30.480371f);
  EXPECT_FLOAT_EQ(prx_rgn->rte_max_elev, 50 * 30.480371f);
  float f[2];
  EXPECT_TRUE(nav_intf_get_fp_posn(2, f));
  EXPECT_FALSE(nav_intf_get_fp_posn(3, f));
  EXPECT_EQ(f[0], 1e25f);

  // A cell without a value on the later leg (to 45 N): the active leg stays known, the route not.
  g_hole_row = 42;
  g_peak_row = 1000;
  kf::put_f32(put_plan({-100.0, -99.0, -97.0}, 1, 3) + NAV_OFS_RTE_SYNC, 116 + 72 * 2 + 4, static_cast<float>(45.0 * DEG));
  prx_elev_active_rte();
  EXPECT_FLOAT_EQ(prx_rgn->leg_max_elev, 10 * 30.480371f);
  EXPECT_EQ(prx_rgn->rte_max_elev, 1e25f);
  g_hole_row = 1000;
  // A point the plan does not hold ends the walk: the route unknown.
  put_plan({-100.0, -99.0, -97.0}, 1, 4);
  prx_elev_active_rte();
  EXPECT_FLOAT_EQ(prx_rgn->leg_max_elev, 10 * 30.480371f);
  EXPECT_EQ(prx_rgn->rte_max_elev, 1e25f);
  // Past the last point: the route's lowest value, the leg unknown.
  put_plan({-100.0, -99.0}, 2, 2);
  prx_elev_active_rte();
  EXPECT_EQ(prx_rgn->leg_max_elev, 1e25f);
  EXPECT_FLOAT_EQ(prx_rgn->rte_max_elev, -10000 * 30.480371f);
  // Navigation data not valid: both unknown.
  kf::put_u8(put_plan({-100.0, -99.0, -97.0}, 1, 3), 676, 0);
  prx_elev_active_rte();
  EXPECT_EQ(prx_rgn->leg_max_elev, 1e25f);
  EXPECT_EQ(prx_rgn->rte_max_elev, 1e25f);
}

TEST_F(PrxElevRte, EachLegOfAStoredRouteGoesToTheUserDatabase) {
  std::ifstream f(PRX_NRST_DB, std::ios::binary);
  if (!f.good()) GTEST_SKIP() << "no database " << PRX_NRST_DB;
  kf::rgn_set(6, kf::bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>()));
  adb_hdr_start();
  // XDM1 (39 N 95 W) to XILS (38.35 N 96 W) to XDM2 (39.3 N 94.6 W), the second leg with a hole.
  udb_intf_reset_mapping();
  rte_store st;
  auto id = [](const char* ident) {
    for (uint32_t r = 0; r < adb_tbl_rec_cnt(0); ++r) {
      char out[8] = {};
      adb_wpt_get_db_ident(adb_tbl_idx_to_wpt(0, r), out);
      if (std::string(out) == ident) return adb_tbl_idx_to_wpt(0, r);
    }
    return 0x3FFFFu;
  };
  st.route(2, {id("XDM1"), id("XILS"), id("XDM2")});
  g_peak = 40, g_peak_row = 38, g_peak_col = -96;
  g_hole_row = 1000;
  kf::clear_sends();
  uint8_t m[36] = {};
  utl_put_le16(m, 0x8008);
  m[4] = 2;
  prx_serve(m, 5, 9, false);
  std::vector<kf::sent> legs;
  for (const kf::sent& s : kf::sends())
    if (s.to == 20 && s.op() == 0x8013) legs.push_back(s);
  ASSERT_EQ(legs.size(), 2u);
  const struct {
    uint8_t leg, flag;
    uint16_t value;
  } want[] = {{0, 1, 40}, {1, 1, 40}};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(legs[i].data[4], 2);
    EXPECT_EQ(legs[i].data[5], want[i].leg);
    EXPECT_EQ(utl_get_le16(legs[i].data.data() + 8), want[i].value) << i;
    EXPECT_EQ(legs[i].data[12], want[i].flag) << i;
  }
  // A cell without a value on both legs: found flag 0.
  g_hole_row = 38;
  kf::clear_sends();
  prx_serve(m, 5, 9, false);
  legs.clear();
  for (const kf::sent& s : kf::sends())
    if (s.to == 20 && s.op() == 0x8013) legs.push_back(s);
  ASSERT_EQ(legs.size(), 2u);
  EXPECT_EQ(legs[0].data[12], 0);
  EXPECT_EQ(legs[1].data[12], 0);
  udb_intf_reset_mapping();
}

}  // namespace
