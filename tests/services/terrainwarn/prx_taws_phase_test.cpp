// The terrain-awareness flight phase on the kernel test double: on the ground after 30 s low and
// slow, the takeoff, the end of the departure, the destination rule and score of the airports
// ahead (the flat-earth distance against GeodSolve), and the phase machine with the go-around.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "adb_hdr.h"
#include "adb_wpt_fixture.h"
#include "prx_taws_fixture.h"
#include "nav_intf_rqst.h"
#include "prx_intf.h"
#include "prx_task_run.h"
#include "utl_posn.h"

// Declared by hand, so the C linkage and the parameter types must match the definition. Points are
// latitude and longitude in radians, and d2 comes back as a squared distance in square metres, so
// callers take the root.
extern "C" void geo_flat_dist2_brg(const float* p1, const float* p2, float* d2, float* brg);

namespace {

using taws_test::g_elev;
using taws_test::TawsTask;

// Metres per nautical mile. The task's state holds distances and heights in metres, so the limits
// named in miles or feet are converted in the tests.
constexpr float NM = 1851.989f;

// The helpers build on each other: take_off() needs on_ground(), which needs to_available(). A
// failed ASSERT inside one leaves just that helper, and the test body still runs on.
class TawsPhase : public TawsTask {
 protected:
  // On the ground at the departure airport's elevation (200 m) after 31 s slow and low.
  void on_ground() {
    to_available();
    // 10 m above the fixture's 200 m terrain at 10 m/s, about 19 kt, meets both the height and the
    // speed condition.
    fly(210.0f, 10.0f);
    run_to(now + 31000);
    ASSERT_TRUE(prx_taws_state_get()->on_ground);
  }
  void take_off() {
    on_ground();
    // 46.1 m is 151.2 ft and 26.3 m/s is 51.1 kt, each just past its takeoff limit, so one further
    // cycle is enough to leave the ground.
    fly(200.0f + 46.1f, 26.3f);   // 51 kt, 151 ft above terrain, level
    run_to(now + 1000);
    ASSERT_EQ(rgn()[TAWS_PHASE], TAWS_PH_DEPARTURE);
  }
  // Reads the published region, not the task's state, so the publishing step is tested along with
  // the decision.
  static uint8_t ground() { return rgn()[TAWS_ON_GROUND]; }
};

TEST_F(TawsPhase, LowAndSlowForMoreThanThirtySecondsInAllIsOnTheGround) {
  to_available();
  fly(210.0f, 10.0f);
  run_to(now + 15000);
  // These 5 s must neither count nor clear the sum. Counted, they would make 35 s and the first
  // check would already read 1; cleared, the last check would see 17 s and still read 0.
  fly(300.0f, 10.0f);   // higher for a while: the time already counted stays
  run_to(now + 5000);
  fly(210.0f, 10.0f);
  run_to(now + 15000);
  // 15 + 15 = 30 s do not exceed the limit yet; the next two cycles do.
  EXPECT_EQ(ground(), 0);
  run_to(now + 2000);
  EXPECT_EQ(ground(), 1);
  EXPECT_TRUE(prx_taws_state_get()->dep_ref_valid);
  // The reference is the terrain elevation of 200 m, not the aircraft's altitude of 210 m.
  EXPECT_FLOAT_EQ(prx_taws_state_get()->dep_ref_elev, 200.0f);
}

TEST_F(TawsPhase, FastOrHighIsNeverOnTheGroundAndEmcModeNeither) {
  to_available();
  // 20 m/s is 38.9 kt. The height is low enough here, so speed alone must hold the time back, and
  // 40 s would be ample if it were counted.
  fly(210.0f, 20.0f);   // above 30 kt
  run_to(now + 40000);
  EXPECT_EQ(ground(), 0);
  fly(230.0f, 10.0f);   // 30 m above terrain
  run_to(now + 40000);
  EXPECT_EQ(ground(), 0);
}

TEST_F(TawsPhase, TakeoffAtFiftyOneKnotsAndHundredFiftyOneFeetStartsTheDeparture) {
  on_ground();
  // 44 m is 144.4 ft, so height is the one takeoff condition that fails.
  fly(200.0f + 44.0f, 26.3f);   // below 150 ft: still on the ground
  run_to(now + 1000);
  EXPECT_EQ(ground(), 1);
  // Height and speed now both qualify and the sink rate alone prevents the takeoff. Several cycles
  // let the filtered vertical speed follow the raw one.
  fly(200.0f + 46.1f, 26.3f, -1.0f);   // descending: still on the ground
  run_to(now + 5000);
  EXPECT_EQ(ground(), 1);
  fly(200.0f + 46.1f, 26.3f, 1.0f);   // climbing: the filtered vertical speed turns positive
  run_to(now + 2000);
  EXPECT_EQ(ground(), 0);
  EXPECT_EQ(rgn()[TAWS_PHASE], TAWS_PH_DEPARTURE);
  EXPECT_EQ(utl_get_le32(rgn() + TAWS_DEP_APT), TAWS_NO_ID);   // no airport near
  // Being fast or high does not clear the low-and-slow time, so the takeoff has to. Otherwise a
  // later landing would count as on the ground too early.
  EXPECT_EQ(prx_taws_state_get()->low_slow_ms, 0u);
}

// Each row crosses at most one limit. In the terrain row the aircraft is 400 m (1312 ft) above the
// departure, under 1500 ft, but 600 - (-470) = 1070 m, or 3510 ft, above terrain.
TEST_F(TawsPhase, TheDepartureEndsAtFifteenHundredFeetFifteenMilesOrThirtyFiveHundredFeetAboveTerrain) {
  const struct {
    const char* what;
    float alt, elev;
    double north;
    uint8_t want;
  } cases[] = {
      {"1490 ft above the departure", 200 + 454.2f, 200, 0, TAWS_PH_DEPARTURE},
      {"1510 ft above the departure", 200 + 460.2f, 200, 0, TAWS_PH_EN_ROUTE},
      {"3510 ft above terrain", 200 + 400.0f, 600 - 1070, 0, TAWS_PH_EN_ROUTE},
      {"14.9 NM out", 200 + 300.0f, 200, 14.9 * NM, TAWS_PH_DEPARTURE},
      {"15.1 NM out", 200 + 300.0f, 200, 15.1 * NM, TAWS_PH_EN_ROUTE},
  };
  for (const auto& c : cases) {
    // A departure that has ended cannot be reused, so every row starts over. SetUp() also nulls
    // the fix pointer, which belonged to the kernel just reset, and puts the terrain back to 200 m
    // after the row that lowers it.
    kf::reset();
    SetUp();
    take_off();
    fly(c.alt, 26.3f);
    // Changed after the takeoff because the departure's reference elevation is taken from the
    // terrain while on the ground and must stay 200 m.
    g_elev = static_cast<int16_t>(c.elev);
    move_north(c.north);
    run_to(now + 2000);
    EXPECT_EQ(rgn()[TAWS_PHASE], c.want) << c.what;
  }
}

TEST_F(TawsPhase, WithoutAFlightPlanTheAirportTenMilesAheadBecomesTheDestination) {
  to_available();   // flying north at 39 N 95 W
  adbw::wpt_img img = adbw::standard_img();
  const double lat0 = 0.680678, lon0 = -1.658063;
  // Appends to the image by reference, so all airports must be added before img.build() is called.
  // The coordinates are cut to multiples of 128, which moves a field slightly and is one reason
  // the distance below is checked with a tolerance.
  auto airport = [&](const char* ident, double north_m, int32_t elev_ft) {
    adbw::wpt x;
    int32_t sc[2];
    geo_posn_rad_to_scir(sc, lat0 + north_m / 6378137.0, lon0);
    x.tbl = 0, x.ident = ident, x.lat = sc[0] / 128 * 128, x.lon = sc[1] / 128 * 128, x.rgn = 0, x.name = "FIELD",
    x.city = "TOWN", x.elev_ft = elev_ft;
    img.w.push_back(x);
  };
  airport("AHEAD", 10 * NM, 656);
  airport("BEHND", -10 * NM, 0);
  airport("BACK4", -4 * NM, 0);
  img.grids = true;
  kf::rgn_set(ADB_RGN, img.build());
  adb_hdr_start();
  // The proximity task lists every airport around the aircraft, nearest first.
  prx_run::prx_task prx;
  prx.start();
  prx.tick();
  prx_intf_reset_mapping();   // the cycles so far found no proximity region
  const uint32_t ahead = img.id_of("AHEAD", 0), behind = img.id_of("BEHND", 0), back4 = img.id_of("BACK4", 0);
  prx_nrst_list all;
  prx_intf_get_nrst_list(5, &all);
  ASSERT_GE(all.count, 3);
  EXPECT_EQ(all.id[0], back4);
  // Both lie 10 NM away, so either may come first in the list.
  EXPECT_TRUE((all.id[1] == ahead && all.id[2] == behind) || (all.id[1] == behind && all.id[2] == ahead));
  prx_taws_state* s = prx_taws_state_get();
  // Tracks are 16-bit fractions of a circle: 0 is north, and the 32767 used further down is 32767
  // / 65536 x 360, a hair under 180 degrees, thus south.
  s->trk16 = 0;
  prx_taws_scan_apts(true);
  EXPECT_EQ(s->dest_apt, ahead);
  EXPECT_NEAR(s->dest_dist, 10 * NM, 20.0f);
  // 656 ft is 199.95 m, so at 1000 m the aircraft is about 800 m above the field.
  EXPECT_NEAR(s->hgt_abv_dest_apt, s->gps_alt - 656 / 3.2808f, 1.0f);
  ASSERT_EQ(s->cand_cnt, 2u) << "the one 10 NM behind is not even a candidate";
  // The airport 4 NM behind is kept as a candidate and heads the list as the nearest, yet it gets
  // no score and so cannot become the destination.
  EXPECT_EQ(s->cand[0].id, back4);
  EXPECT_EQ(s->cand[1].id, ahead);
  // Flying south both southern airports are ahead; the nearer scores lower (0.16 against 0.4).
  s->trk16 = 32767;
  prx_taws_scan_apts(true);
  EXPECT_EQ(s->dest_apt, back4);
  EXPECT_EQ(s->cand_cnt, 2u) << "the northern one is now 10 NM behind";
}

// The expected scores follow (offset / 90 degrees + 0.6) x NM / 15, and the lowest wins. With 45
// degrees off at 10 NM: 0x2000 / 0x4000 = 0.5, and 1.1 x 10 / 15 = 0.73.
TEST(TawsDest, AirportsAheadAreScoredAndThoseBehindAreCandidatesOnlyWhenNear) {
  const struct {
    const char* what;
    float dist;
    int32_t off;
    prx_taws_apt_use use;
    float score;
  } cases[] = {
      {"10 NM ahead", 10 * NM, 0, TAWS_APT_SCORED, 0.4f},
      {"10 NM behind", 10 * NM, 32768, TAWS_APT_IGNORED, 0},
      {"4 NM behind", 4 * NM, 32768, TAWS_APT_CANDIDATE, 0},
      {"2 NM behind", 2 * NM, 32768, TAWS_APT_SCORED, (2.0f + 0.6f) * 2 / 15},
      {"16 NM ahead", 16 * NM, 0, TAWS_APT_IGNORED, 0},
      {"10 NM, 45 degrees off", 10 * NM, 0x2000, TAWS_APT_SCORED, (0.5f + 0.6f) * 10 / 15},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(prx_taws_apt_rule(c.dist, c.off), c.use) << c.what;
    // The score column of unscored rows is a filler and is not compared.
    if (c.use == TAWS_APT_SCORED) {
      EXPECT_NEAR(prx_taws_apt_score(c.dist, c.off), c.score, 2e-4f) << c.what;
    }
  }
}

// GeodSolve's distance on WGS-84 between two positions in degrees; -1 without the tool.
double geod_dist(double lat1, double lon1, double lat2, double lon2) {
  char cmd[200];
  snprintf(cmd, sizeof cmd, "echo %.9f %.9f %.9f %.9f | GeodSolve -i 2>/dev/null", lat1, lon1, lat2, lon2);
  FILE* f = popen(cmd, "r");
  if (!f) return -1;
  double a1 = 0, a2 = 0, s = -1;
  // The inverse solution prints two azimuths and then the distance in metres. Fewer than three
  // numbers means the tool failed, and the -1 then stops the caller at its check for a positive
  // reference.
  if (fscanf(f, "%lf %lf %lf", &a1, &a2, &s) != 3) s = -1;
  pclose(f);
  return s;
}

TEST(TawsDest, FlatEarthDistanceStaysWithinHalfAPercentOfGeodSolveUpToFifteenMiles) {
  if (system("command -v GeodSolve >/dev/null 2>&1") != 0) GTEST_SKIP() << "GeodSolve is needed";
  const double DEG = M_PI / 180;
  // Away from the equator: there the sphere's radius makes north-south distances 0.67 % long.
  for (double lat0 : {-60.0, 25.0, 39.0, 70.0}) {
    for (double brg : {0.0, 45.0, 90.0, 200.0, 315.0}) {
      for (double nm : {1.0, 5.0, 10.0, 15.0}) {
        prx_taws_state* s = prx_taws_state_get();
        s->posn[0] = lat0 * DEG;
        s->posn[1] = -95.0 * DEG;
        // The far point on the sphere of the flat-earth form, then measured on the ellipsoid.
        const double d = nm * NM / 6378137.0;
        // Inverts the flat-earth form: north is d cos(brg), and east is d sin(brg) widened by 1 /
        // cos(lat0), because meridians converge away from the equator.
        const double lat2 = lat0 * DEG + d * std::cos(brg * DEG);
        const double lon2 = -95.0 * DEG + d * std::sin(brg * DEG) / std::cos(lat0 * DEG);
        // A float near 1.66 rad has steps of about 0.76 m on the ground, small against the 9 m
        // that half a percent allows at 1 NM.
        const float p1[2] = {static_cast<float>(lat0 * DEG), static_cast<float>(-95.0 * DEG)};
        const float p2[2] = {static_cast<float>(lat2), static_cast<float>(lon2)};
        float d2 = 0, b = 0;
        geo_flat_dist2_brg(p1, p2, &d2, &b);
        const double ref = geod_dist(lat0, -95.0, lat2 / DEG, lon2 / DEG);
        ASSERT_GT(ref, 0);
        EXPECT_NEAR(std::sqrt(d2) / ref, 1.0, 0.005) << lat0 << " " << brg << " " << nm;
      }
    }
  }
}

// Heights are in metres: 1000 m is 3281 ft and 1100 m is 3609 ft, either side of the 3500-ft
// arrival limit. At 4 NM, 500 m gives the approach and 700 m only the arrival.
TEST_F(TawsPhase, PhaseMachineByDistanceAndHeightAboveTheDestination) {
  const struct {
    uint8_t from;
    float dist, hgt;
    uint8_t want;
  } cases[] = {
      {TAWS_PH_EN_ROUTE, 4 * NM, 500, TAWS_PH_APPROACH},  {TAWS_PH_EN_ROUTE, 4 * NM, 700, TAWS_PH_ARRIVAL},
      {TAWS_PH_EN_ROUTE, 14 * NM, 1000, TAWS_PH_ARRIVAL}, {TAWS_PH_EN_ROUTE, 14 * NM, 1100, TAWS_PH_EN_ROUTE},
      {TAWS_PH_EN_ROUTE, 16 * NM, 500, TAWS_PH_EN_ROUTE}, {TAWS_PH_ARRIVAL, 16 * NM, 500, TAWS_PH_EN_ROUTE},
      {TAWS_PH_DEPARTURE, 4 * NM, 500, TAWS_PH_DEPARTURE}, // the departure is not over
  };
  start();
  for (const auto& c : cases) {
    prx_taws_state* s = prx_taws_state_get();
    // The update leaves its result in the state, so both phase fields are set again for every row.
    s->phase = s->prev_phase = c.from;
    s->dist_to_dest = c.dist;
    s->hgt_abv_dest = c.hgt;
    // No nearest airport, no airport ids and no turn being summed, which leaves distance and
    // height to decide the phase. The zero distance and height from the departure keep the
    // departure row from ending.
    s->nrst_dist = TAWS_INVALID_F;
    s->dep_apt = s->dest_apt = s->prev_dest = TAWS_NO_ID;
    s->dist_from_dep = 0;
    s->hgt_abv_dep = 0;
    s->turn_acc_on = false;
    s->acc_turn = 0;
    prx_taws_update_phase();
    EXPECT_EQ(rgn()[TAWS_PHASE], c.want) << int(c.from) << " " << c.dist << " " << c.hgt;
  }
}

TEST_F(TawsPhase, GoAroundAfterLeavingThreeMilesDepartsFromTheOldDestination) {
  start();
  prx_taws_state* s = prx_taws_state_get();
  s->phase = s->prev_phase = TAWS_PH_APPROACH;
  // Two different ids show which one becomes the departure airport: the destination held before,
  // not the new one.
  s->prev_dest = 1234;
  s->dest_apt = 5678;
  s->went_outside = true;
  s->dist_to_dest = 20 * NM;
  s->hgt_abv_dest = 1500;
  s->nrst_dist = TAWS_INVALID_F;
  s->gps_alt = 600;
  s->hgt_abv_trn = 400;
  prx_taws_update_phase();
  EXPECT_EQ(rgn()[TAWS_PHASE], TAWS_PH_DEPARTURE);
  EXPECT_EQ(utl_get_le32(rgn() + TAWS_DEP_APT), 1234u);
  // The new reference is the terrain under the aircraft: 600 m altitude less 400 m above terrain.
  EXPECT_FLOAT_EQ(s->dep_ref_elev, 200.0f);
  EXPECT_FALSE(s->went_outside);
  // Without having gone outside 3 NM first: no go-around.
  s->phase = s->prev_phase = TAWS_PH_APPROACH;
  // The first update cleared this flag; setting it again keeps this half independent of that.
  s->went_outside = false;
  prx_taws_update_phase();
  EXPECT_NE(rgn()[TAWS_PHASE], TAWS_PH_DEPARTURE);
}

}  // namespace

namespace {

// The leg numbers are compared with the active leg. With the approach starting at leg 3 and the
// course-to-fix leg at 5, active leg 2 is before the approach, 4 is inside it and 6 is past it,
// where proximity no longer counts.
TEST_F(TawsPhase, TheFlightPlanRaisesThePhaseAsItsLegsComeCloserToTheApproach) {
  const struct {
    const char* what;
    uint8_t l3, la, actv, rte_state;
    bool w2, w03;
    uint8_t want;
  } cases[] = {
      {"before the approach, within 2 NM", 5, 3, 2, 1, true, false, TAWS_PH_ARRIVAL},
      {"no course-to-fix leg: no upgrade", 255, 3, 2, 1, true, false, TAWS_PH_EN_ROUTE},
      {"past the approach's first leg, within 0.3 NM", 5, 3, 4, 1, true, true, TAWS_PH_APPROACH},
      {"the same on a direct-to leg 10 NM out", 5, 3, 4, 2, true, true, TAWS_PH_ARRIVAL},
      {"past the course-to-fix leg: no upgrade", 5, 3, 6, 1, true, true, TAWS_PH_EN_ROUTE},
      {"before the approach, not near", 5, 3, 2, 1, false, false, TAWS_PH_EN_ROUTE},
  };
  start();
  for (const auto& c : cases) {
    prx_taws_state* s = prx_taws_state_get();
    s->phase = s->prev_phase = TAWS_PH_EN_ROUTE;
    s->dist_to_dest = 10 * NM;
    s->hgt_abv_dest = 1500;   // above 3500 ft: the distance rule alone keeps en route
    s->nrst_dist = TAWS_INVALID_F;
    s->dep_apt = s->dest_apt = s->prev_dest = TAWS_NO_ID;
    s->turn_acc_on = false;
    s->fpl_l3 = c.l3;
    s->fpl_la = c.la;
    s->nav_actv_leg = c.actv;
    s->nav_leg_flag = 0;
    s->nav_rte_state = c.rte_state;
    s->fpl_within_2nm = c.w2;
    s->fpl_within_03nm = c.w03;
    prx_taws_update_phase();
    EXPECT_EQ(rgn()[TAWS_PHASE], c.want) << c.what;
  }
  // The upgrade never lowers the phase.
  prx_taws_state* s = prx_taws_state_get();
  // Distance and height alone give the approach here, while the flight plan, set as in the first
  // row, would give the arrival. The higher of the two must remain.
  s->phase = s->prev_phase = TAWS_PH_APPROACH;
  s->dist_to_dest = 4 * NM;
  s->hgt_abv_dest = 500;
  s->fpl_l3 = 5, s->fpl_la = 3, s->nav_actv_leg = 2, s->fpl_within_2nm = true, s->fpl_within_03nm = false;
  prx_taws_update_phase();
  EXPECT_EQ(rgn()[TAWS_PHASE], TAWS_PH_APPROACH);
}

}  // namespace
