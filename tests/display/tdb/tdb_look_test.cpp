// The terrain-awareness look-ahead on databases of the terrain database writer: a ridge across
// the path reported cell by cell and once, a sloping floor, the airport grid or the terrain
// database as the request names them, the obstacles ahead nearest first, and the requests that
// search nothing.
#include <algorithm>
#include <cmath>
#include <set>

#include "tdb_fixture.h"

namespace {

using namespace tdbt;

// Layer 1: one band of 1000-unit samples (about 18.6 m) in 120 x 120 blocks.
constexpr int32_t S = 1000, BLK = 120 * S;
constexpr int32_t DEG = tdbgen::UNITS_PER_DEG;
constexpr double M_PER_UNIT = 6371000.0 * M_PI / 1073736000.0;

// 100 m everywhere but a 900 m ridge in sample row 70 from column -103 to -97 and a 900 m
// tower in row 100, column -76.
int32_t terrain(int32_t lat, int32_t lon) {
  const int32_t r = lat / S, c = lon >= 0 ? lon / S : -((-lon + S - 1) / S);
  return (r == 70 && c >= -103 && c <= -97) || (r == 100 && c == -76) ? 900 : 100;
}

std::vector<uint8_t> terrain_db() {
  tdbgen::terrain_spec t;
  t.layers = {{{0, -2 * BLK, 2 * BLK, 0, BLK, BLK, S, S, 120, 120, 0}}};
  return tdbgen::write_terrain(t, terrain);
}

// An airport grid over the same place with its own ridge (600 m) in row 75, or without any
// terrain above 300 m.
std::vector<uint8_t> apt_db(bool low) {
  tdbgen::airport_spec a;
  tdbgen::apt_grid g;
  g.key = "XAPTZZ";
  g.south = 40 * S;
  g.west = -140 * S;
  g.spc_lat = g.spc_lon = S;
  g.rows = g.cols = 80;
  g.near = 0;
  g.elev.assign(80 * 80, 200);
  if (!low)
    for (int32_t c = 36; c <= 44; ++c) g.elev[35 * 80 + c] = 600;   // row 75, columns -104..-96
  a.airports = {g};
  return tdbgen::write_airports(a);
}

std::vector<uint8_t> obst_db(const std::vector<tdbgen::obstacle>& v) {
  tdbgen::obstacle_spec s;
  s.cell_h = s.cell_w = DEG;
  s.obstacles = v;
  return tdbgen::write_obstacles(s);
}

class TdbLook : public TdbTest {
 protected:
  tdb_taws_req req{};
  tdb_taws_apt_ref apt{TDB_TAWS_NO_APT, {}, 0, 0, 0};
  tdb_taws_hits terr{}, obst{};

  void SetUp() override {
    TdbTest::SetUp();
    // From sample row 50 to row 90 along column -100 (north), floor 500 m both ends, half-width
    // 3 samples.
    req.a_lat = 50 * S + S / 2;
    req.a_lon = -100 * S + S / 2;
    req.b_lat = 90 * S + S / 2;
    req.b_lon = req.a_lon;
    req.a_alt = req.b_alt = 500.f;
    req.trk = 0.f;
    req.rng_ahead = 2000.f;
    req.rng_aside = 300.f;
    req.off_lat = 0;
    req.off_lon = 3 * S;
    req.east_scale = req.north_scale = 6371000.f;
  }
  void run(int16_t clearance = 100) { tdb_taws_look_ahead(&req, clearance, &apt, &terr, &obst); }
  static std::set<std::pair<int32_t, int32_t>> cells(const tdb_taws_hits& h) {
    std::set<std::pair<int32_t, int32_t>> s;
    for (uint32_t i = 0; i < h.count; ++i) s.insert({h.hit[i].lat, h.hit[i].lon});
    return s;
  }
};

TEST_F(TdbLook, ARidgeAcrossThePathIsReportedCellByCellAndOnce) {
  const auto t = terrain_db();
  install(&t, nullptr, nullptr);
  run();
  ASSERT_EQ(terr.count, 7);
  std::set<std::pair<int32_t, int32_t>> want;
  for (int32_t c = -103; c <= -97; ++c) want.insert({70 * S + S / 2, c * S + S / 2});
  EXPECT_EQ(cells(terr), want);
  for (uint32_t i = 0; i < terr.count; ++i) EXPECT_EQ(terr.hit[i].elev, 900);
  // Above the ridge the floor lets it pass; a floor sloping up through 900 m reaches it only
  // where it rises above the slope.
  req.a_alt = req.b_alt = 1000.f;
  run();
  EXPECT_EQ(terr.count, 0);
  req.a_alt = 200.f;
  req.b_alt = 2000.f;   // about 1080 m at row 70
  run();
  EXPECT_EQ(terr.count, 0);
  req.b_alt = 1200.f;   // about 690 m at row 70
  run();
  EXPECT_EQ(terr.count, 7);
  // The ridge behind the aircraft is not reported.
  std::swap(req.a_lat, req.b_lat);
  req.a_lat = 80 * S + S / 2;
  req.b_lat = 120 * S + S / 2;
  req.a_alt = req.b_alt = 500.f;
  run();
  EXPECT_EQ(terr.count, 0);
}

TEST_F(TdbLook, AWideCorridorTestsItsOuterCellsBesideTheirOwnPathCell) {
  // Half-width 25 cells: the tower 24 cells aside is tested beside the path cell of its own row
  // once the path is three times as long; a ring of only 19 past cells would test that column
  // beside the cell seven steps back, too late for row 100.
  const auto t = terrain_db();
  install(&t, nullptr, nullptr);
  req.b_lat = 200 * S + S / 2;
  req.off_lon = 25 * S;
  run();
  int n = 0;
  for (uint32_t i = 0; i < terr.count; ++i) n += terr.hit[i].lat == 100 * S + S / 2 && terr.hit[i].lon == -76 * S + S / 2;
  EXPECT_EQ(n, 1);
}

TEST_F(TdbLook, APathIntoABandOfWiderColumnsReadsItsCellsInItsOwnSpacing) {
  // Band S as above from the equator to row 120, band N above it with 2000-unit columns; a ridge
  // in band N's row 130 from 104 to 96 samples west (four of its columns).
  tdbgen::terrain_spec t;
  t.layers = {{{0, -2 * BLK, BLK, 0, BLK, BLK, S, S, 120, 120, 0},
               {BLK, -2 * BLK, 2 * BLK, 0, BLK, BLK, S, 2 * S, 120, 60, 0}}};
  const auto db = tdbgen::write_terrain(t, [](int32_t lat, int32_t lon) {
    return lat / S == 130 && lon >= -104 * S && lon < -96 * S ? 900 : 100;
  });
  install(&db, nullptr, nullptr);
  req.a_lat = 100 * S + S / 2;
  req.b_lat = 140 * S + S / 2;
  run();
  std::set<std::pair<int32_t, int32_t>> want;
  for (int32_t lon = -104 * S; lon < -96 * S; lon += 2 * S) want.insert({130 * S + S / 2, lon + S});
  EXPECT_EQ(cells(terr), want);
}

TEST_F(TdbLook, AEqualToBGivesTwoEmptyListsWithoutReadingTheDatabases) {
  const auto t = terrain_db();
  const auto o = obst_db({});
  install(&t, &o, nullptr);
  run();
  ASSERT_NE(tdb_state()->status, TDB_STATUS_NO_OBST);
  kf::rgn_status_set(RGN_OBST, 1);   // an obstacle query would fail and mark the status
  terr.count = obst.count = 5;
  req.b_lat = req.a_lat;
  req.b_lon = req.a_lon;
  run();
  EXPECT_EQ(terr.count, 0);
  EXPECT_EQ(obst.count, 0);
  EXPECT_NE(tdb_state()->status, TDB_STATUS_NO_OBST);
  // Any other request asks the obstacles and marks the failure.
  req.b_lat += S;
  run();
  EXPECT_EQ(tdb_state()->status, TDB_STATUS_NO_OBST);
}

TEST_F(TdbLook, TheAirportGridWhenTheRequestNamesOne) {
  const auto t = terrain_db();
  const auto a = apt_db(false);
  install(&t, nullptr, &a);
  memcpy(apt.key, "XAPTZZ", 6);
  apt.id = 77;
  apt.lat = 60 * S;
  apt.lon = -100 * S;
  run();
  // The airport's ridge, 9 cells wide but 7 within the corridor, instead of the terrain's.
  std::set<std::pair<int32_t, int32_t>> want;
  for (int32_t c = -103; c <= -97; ++c) want.insert({75 * S + S / 2, c * S + S / 2});
  EXPECT_EQ(cells(terr), want);
  for (uint32_t i = 0; i < terr.count; ++i) EXPECT_EQ(terr.hit[i].elev, 600);

  // Identifier 0x3FFFF: the terrain database.
  apt.id = TDB_TAWS_NO_APT;
  run();
  EXPECT_EQ(terr.count, 7);
  EXPECT_EQ(terr.hit[0].elev, 900);
  // A key the airport database does not hold, and an airport with zero spacings: the same.
  apt.id = 77;
  memcpy(apt.key, "NONEZZ", 6);
  run();
  EXPECT_EQ(terr.count, 7);
  EXPECT_EQ(terr.hit[0].elev, 900);
  auto z = apt_db(false);
  utl_put_le32(z.data() + 162 + 24, 0);   // the first record's spacings
  utl_put_le32(z.data() + 162 + 28, 0);
  install(nullptr, nullptr, &z);
  memcpy(apt.key, "XAPTZZ", 6);
  run();
  EXPECT_EQ(terr.count, 7);
  EXPECT_EQ(terr.hit[0].elev, 900);
}

TEST_F(TdbLook, AnAirportNotAboveTheLowerAltitudeGivesObstaclesOnly) {
  const auto t = terrain_db();
  const auto a = apt_db(true);
  const auto o = obst_db({{60 * S, -100 * S, 700, 100, false}});
  install(&t, &o, &a);
  memcpy(apt.key, "XAPTZZ", 6);
  apt.id = 77;
  apt.lat = 60 * S;
  apt.lon = -100 * S;
  run();
  EXPECT_EQ(terr.count, 0);
  ASSERT_EQ(obst.count, 1);
  EXPECT_EQ(obst.hit[0].lat, 60 * S);
  EXPECT_EQ(obst.hit[0].elev, 700);
}

TEST_F(TdbLook, OfNineteenObstaclesTheFarthestIsLeftOut) {
  std::vector<tdbgen::obstacle> v;
  auto at = [&](double north_m, double east_m, int16_t top) {
    v.push_back({req.a_lat + static_cast<int32_t>(north_m / M_PER_UNIT), req.a_lon + static_cast<int32_t>(east_m / M_PER_UNIT),
                 top, 50, false});
  };
  // 19 ahead, nearest last; then ones that do not count: behind, too far aside, outside the
  // wedge near the aircraft, below the floor, beyond the range ahead.
  for (int k = 18; k >= 0; --k) at(100.0 + 40.0 * k, 10.0, 800);
  at(-200, 0, 800);
  at(1000, 400, 800);
  at(50, 100, 800);
  at(500, 0, 450);
  at(2500, 0, 800);
  const auto t = terrain_db();
  const auto o = obst_db(v);
  install(&t, &o, nullptr);
  // A corridor wide and long enough to hold them all in its box.
  req.b_lat = req.a_lat + static_cast<int32_t>(3000 / M_PER_UNIT);
  req.off_lon = static_cast<int32_t>(600 / M_PER_UNIT);
  run();
  ASSERT_EQ(obst.count, 18);
  for (uint32_t i = 0; i < 18; ++i) {
    const double north = (obst.hit[i].lat - req.a_lat) * M_PER_UNIT;
    EXPECT_NEAR(north, 100.0 + 40.0 * i, 1.0) << i;
    EXPECT_EQ(obst.hit[i].elev, 800);
  }
}

}  // namespace
