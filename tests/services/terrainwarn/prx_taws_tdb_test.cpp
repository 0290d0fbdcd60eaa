// The terrain-awareness task's own terrain source on the kernel test double: the terrain,
// obstacle and airport-terrain databases of the card's regions, written by the terrain database
// writer, give the elevation under the aircraft, the airport's grid near it, and the forward
// look's points of a ridge ahead, which raise their caution.
#include <gtest/gtest.h>

#include <cmath>

#include "prx_taws_fixture.h"
#include "tdb_write.h"
#include "utl_bytes.h"
#include "utl_posn.h"

namespace {

using taws_test::TawsTask;

constexpr int32_t DEG = tdbgen::UNITS_PER_DEG;
constexpr double PT_PER_RAD = 1073741824.0 / M_PI;
constexpr double LAT = 0.680678, LON = -1.658063;   // 39 N 95 W
constexpr double R = 6378137.0;

kf::bytes as_bytes(const std::vector<uint8_t>& v) { return kf::bytes(v.begin(), v.end()); }

// 200 m everywhere in 38.9..39.2 N, 95.1..94.9 W at 3 arc seconds, with a ridge rising to
// ridge_m from 1700 m to 2000 m north of the aircraft.
std::vector<uint8_t> terrain_db(int16_t ridge_m) {
  tdbgen::band_spec b{};
  const int32_t blk = 120 * (DEG / 1200);
  b.south = 389 * (DEG / 10);
  b.north = 392 * (DEG / 10);
  b.west = -951 * (DEG / 10);
  b.east = -949 * (DEG / 10);
  b.blk_h = b.blk_w = static_cast<uint32_t>(blk);
  b.spc_lat = b.spc_lon = DEG / 1200;
  b.rows = b.cols = 120;
  tdbgen::terrain_spec t;
  t.layers = {{b}};
  const double lat0 = LAT * 180 / M_PI;
  return tdbgen::write_terrain(t, [=](int32_t lat, int32_t) {
    const double north_m = (lat / double(DEG) - lat0) * M_PI / 180 * R;
    return north_m >= 1700 && north_m <= 2000 ? ridge_m : 200;
  });
}

std::vector<uint8_t> airport_db() {
  tdbgen::airport_spec a;
  a.range = 2;
  a.resolution = DEG / 1200;
  tdbgen::apt_grid g{};
  g.key = "XDM1ZZ";
  g.south = 39 * DEG - 30 * (DEG / 1200);
  g.west = -95 * DEG - 30 * (DEG / 1200);
  g.spc_lat = g.spc_lon = DEG / 1200;
  g.rows = g.cols = 60;
  g.elev.assign(60 * 60, 274);
  a.airports.push_back(g);
  return tdbgen::write_airports(a);
}

std::vector<uint8_t> obstacle_db() {
  tdbgen::obstacle_spec o;
  o.cell_h = o.cell_w = 5 * DEG;
  return tdbgen::write_obstacles(o);
}

class TawsTdb : public TawsTask {
 protected:
  void install(int16_t ridge_m) {
    kf::rgn_set(10, as_bytes(terrain_db(ridge_m)));
    kf::rgn_set(21, as_bytes(obstacle_db()));
    kf::rgn_set(23, as_bytes(airport_db()));
    prx_taws_terr_set_src(nullptr);   // the databases' own source
    start();
    s = prx_taws_state_get();
    s->status = TAWS_STS_AVAIL;
    s->taws_lvl = 2;
    s->phase = s->prev_phase = TAWS_PH_EN_ROUTE;
    s->posn[0] = LAT;
    s->posn[1] = LON;
    s->gps_alt = 1000;
    s->speed = 61.7f;
    s->vel[0] = 0;
    s->vel[1] = 61.7f;
    s->radii[0] = s->radii[1] = static_cast<float>(R);
    s->hgt_abv_trn = 800;
    s->cycle_time = 20000;
    s->prev_time = 19000;
  }
  prx_taws_state* s = nullptr;
};

TEST_F(TawsTdb, ElevationsComeFromTheTerrainAndAirportGrids) {
  install(1050);
  int32_t sc[2];
  geo_posn_rad_to_scir(sc, LAT, LON);
  EXPECT_EQ(prx_taws_terr_elev(sc), 200);
  EXPECT_EQ(prx_taws_terr_apt_elev("XDM1ZZ", sc), 274);
  EXPECT_EQ(prx_taws_terr_apt_elev("XDM9ZZ", sc), TAWS_NO_ELEV);
  uint16_t cov = 0;
  int32_t val = 0;
  EXPECT_EQ(prx_taws_terr_apt_hdr(&cov, &val), 0);
  EXPECT_EQ(cov, 2u);
  // Outside the band there is no terrain.
  geo_posn_rad_to_scir(sc, LAT + 0.01, LON);
  EXPECT_EQ(prx_taws_terr_elev(sc), TAWS_NO_ELEV);
}

TEST_F(TawsTdb, ARidgeFiftyMetresAboveOneMileAheadIsReportedWithItsPoints) {
  install(1050);
  prx_taws_flta(TAWS_AL_NONE);
  const uint8_t* r = rgn();
  const uint16_t n = utl_get_le16(r + TAWS_TRN_CNT);
  ASSERT_GT(n, 0u);
  ASSERT_LE(n, 10u);
  for (uint16_t i = 0; i < n; ++i) {
    const uint8_t* p = r + TAWS_TRN_PTS + 10 * i;
    const int32_t lat = static_cast<int32_t>(utl_get_le32(p)), lon = static_cast<int32_t>(utl_get_le32(p + 4));
    EXPECT_EQ(static_cast<int16_t>(utl_get_le16(p + 8)), 1050) << i;
    // Each point lies on the ridge, within a cell of its edges, and within the corridor.
    const double north_m = (lat / PT_PER_RAD - LAT) * R;
    EXPECT_GE(north_m, 1700 - 93) << i;
    EXPECT_LE(north_m, 2000 + 93) << i;
    EXPECT_LE(std::fabs((lon / PT_PER_RAD - LON) * R), 3704 + 93) << i;
    EXPECT_TRUE(r[TAWS_TRN_ALRT + i] == TAWS_AL_ITIC || r[TAWS_TRN_ALRT + i] == TAWS_AL_ITIW) << int{r[TAWS_TRN_ALRT + i]};
  }
  EXPECT_EQ(utl_get_le16(r + TAWS_OBS_CNT), 0u);
}

TEST_F(TawsTdb, TerrainWellBelowGivesNoPoints) {
  install(600);
  prx_taws_flta(TAWS_AL_NONE);
  EXPECT_EQ(utl_get_le16(rgn() + TAWS_TRN_CNT), 0u);
  EXPECT_EQ(utl_get_le16(rgn() + TAWS_OBS_CNT), 0u);
}

}  // namespace
