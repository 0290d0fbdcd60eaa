/*
 * Places synthetic satellites by azimuth and elevation and checks what the integrity engine makes
 * of them: availability flags, protection levels, alert limits and exclusion. The helpers build
 * satellite lists that go either straight to the availability calls or through level_of, which
 * runs the geometry, position and level steps in that order. A numpy script supplies outside
 * values for forty pseudo-random geometries. The last test starts from an almanac instead and
 * checks which satellites are picked when more are in view than a solution takes.
 */
#include "engine/integrity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "data/pred_data.h"
#include "sp_tool_run.h"

namespace {

constexpr double RAD = 3.14159265358979323846 / 180.0;

// The line of sight is a unit vector in east, north, up order with azimuth counted clockwise from
// north, so azimuth 90 at elevation 0 gives (1, 0, 0).
vis_sat_type sat_at(int prn, double az_deg, double el_deg) {
  vis_sat_type v{};
  v.prn = prn;
  double az = az_deg * RAD, el = el_deg * RAD;
  v.los[0] = std::cos(el) * std::sin(az);
  v.los[1] = std::cos(el) * std::cos(az);
  v.los[2] = std::sin(el);
  v.elevation = el;
  return v;
}

// A good spread: one high, the others around the sky at varied elevations.
std::vector<vis_sat_type> spread(int n) {
  std::vector<vis_sat_type> v{sat_at(1, 0, 80)};
  // For n = 5 the azimuths are 97, 194, 291 and 388 degrees and the elevations 33, 56, 19 and 42;
  // the 7 * i term keeps the ring from being regular.
  for (int i = 1; i < n; ++i) v.push_back(sat_at(i + 1, i * 360.0 / (n - 1) + 7 * i, 10 + (i * 23) % 60));
  return v;
}

// Returns -1 when no position can be solved, which keeps that case apart from
// INVALID_PROTECTION_LEVEL, the answer for a solved position without a usable level.
float level_of(const std::vector<vis_sat_type>& v, int sa) {
  geometry_ws ws;
  build_geometry(&ws, int(v.size()), v.data(), sa);
  if (!position_solution_ok(&ws, int(v.size()))) return -1;
  return protection_level(ws, int(v.size()));
}

TEST(SatplanIntegrity, SatelliteCountsDecideWhatCanBeAvailable) {
  auto four = spread(4);
  avail_flags f = availability_of(four.data(), 4, 0, 7408.0f);
  EXPECT_EQ(f.gps, 1);
  EXPECT_EQ(f.raim, 0);
  EXPECT_EQ(f.fde, 0);
  EXPECT_EQ(level_of(four, 0), INVALID_PROTECTION_LEVEL);
  // Five: RAIM with the factor for five; every subset has four satellites, so no FDE.
  auto five = spread(5);
  f = availability_of(five.data(), 5, 0, 7408.0f);
  EXPECT_EQ(f.raim, 1);
  EXPECT_EQ(f.fde, 0);
  geometry_ws ws;
  build_geometry(&ws, 5, five.data(), 0);
  ASSERT_EQ(position_solution_ok(&ws, 5), 1);
  // The expected level is rebuilt by hand from the solved workspace: the largest root of (s0² +
  // s1²) / diag over the five satellites, times the factor for five.
  double largest = 0;
  for (int i = 0; i < 5; ++i)
    largest = std::max(largest, std::sqrt((ws.s[0][i] * ws.s[0][i] + ws.s[1][i] * ws.s[1][i]) / ws.diag[i]));
  EXPECT_FLOAT_EQ(protection_level(ws, 5), float(5.6987f * largest));
  auto three = spread(3);
  f = availability_of(three.data(), 3, 0, 7408.0f);
  EXPECT_EQ(f.gps, 0);
  EXPECT_EQ(f.raim, 0);
  auto six = spread(6);
  // Leaving one of six out still leaves five, the smallest count that gave RAIM above.
  f = availability_of(six.data(), 6, 0, 7408.0f);
  EXPECT_EQ(f.fde, 1);
}

TEST(SatplanIntegrity, SelectiveAvailabilityScalesTheLevel) {
  auto six = spread(6);
  // The geometry cancels in the quotient, so what remains is the ratio of the two range errors,
  // 33.0 / 12.5 = 2.64.
  EXPECT_NEAR(level_of(six, 1) / level_of(six, 0), 33.0 / 12.5, 1e-5);
}

TEST(SatplanIntegrity, AlertLimitsByPhaseAndAtTheLimit) {
  // The smaller of the phase's own limit and max_hal in nautical miles applies: phase 3 with 0.5
  // gives 0.5 * 1852 = 926 m, while phase 0 stays at 556 m although 2.0 would allow 3704 m.
  struct {
    int phase;
    float max_hal, limit;
  } cases[] = {{3, 2.0f, 3704.0f}, {0, 2.0f, 556.0f}, {1, 2.0f, 1852.0f}, {2, 4.0f, 3704.0f},
               {3, 4.0f, 7408.0f}, {3, 0.5f, 926.0f}};
  for (const auto& c : cases) EXPECT_EQ(alert_limit_m(c.phase, c.max_hal), c.limit) << c.phase << " " << c.max_hal;
  // A level equal to the limit is available; one just above is not.
  auto seven = spread(7);
  float hpl = level_of(seven, 0);
  EXPECT_EQ(availability_of(seven.data(), 7, 0, hpl).raim, 1);
  EXPECT_EQ(availability_of(seven.data(), 7, 0, std::nextafter(hpl, 0.0f)).raim, 0);
}

TEST(SatplanIntegrity, DegenerateGeometriesGiveNoPosition) {
  // Every line of sight in one plane through the receiver.
  std::vector<vis_sat_type> plane;
  // Elevations climb 10, 30, 50, 70, 90 and then fold back to 70, 50, 30. The next loop turns the
  // odd entries to the opposite azimuth, so eight satellites, plenty by count, still span just one
  // vertical plane.
  for (int i = 0; i < 8; ++i) plane.push_back(sat_at(i + 1, 40, 10 + i * 20 > 90 ? 170 - i * 20 : 10 + i * 20));
  for (int i = 0; i < 8; ++i) {
    plane[i].los[0] = std::cos(plane[i].elevation) * std::sin(40 * RAD) * (i % 2 ? -1 : 1);
    plane[i].los[1] = std::cos(plane[i].elevation) * std::cos(40 * RAD) * (i % 2 ? -1 : 1);
  }
  avail_flags f = availability_of(plane.data(), 8, 0, 7408.0f);
  EXPECT_EQ(f.gps, 0);
  EXPECT_EQ(f.raim, 0);
  EXPECT_EQ(f.fde, 0);
  // A clock column equal to the up column: the last pivot is exactly zero.
  geometry_ws ws{};
  // Small integers keep the elimination free of rounding: the column products give pivots 2, 2, 4
  // and then 4 - 4 = 0.
  const double rows[4][4] = {{1, 0, 1, 1}, {-1, 0, 1, 1}, {0, 1, 1, 1}, {0, -1, 1, 1}};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) ws.g[i][k] = rows[i][k];
  EXPECT_EQ(position_solution_ok(&ws, 4), 0);
}

// Protection levels and the worst exclusion subset against numpy, on geometries of 5 to 15.
TEST(SatplanIntegrity, LevelsAgreeWithANumpyReference) {
  if (system("/usr/bin/python3 -c 'import numpy' 2>/dev/null") != 0) GTEST_SKIP() << "python3-numpy is needed";
  std::vector<std::vector<vis_sat_type>> geoms;
  std::vector<int> sas;
  uint32_t seed = 12345;
  // A linear congruential generator with a fixed seed, so a failing geometry comes back on the
  // next run. Unsigned overflow wraps by definition, and the result lies in [0, 1).
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return double((seed >> 8) & 0xffff) / 65536.0;
  };
  std::string in;
  for (int g = 0; g < 40; ++g) {
    int n = 5 + g % 11;
    std::vector<vis_sat_type> v;
    for (int i = 0; i < n; ++i) v.push_back(sat_at(i + 1, next() * 360.0, 5.0 + next() * 85.0));
    int sa = g % 3 == 0;
    char b[96];
    snprintf(b, sizeof b, "%d %d", sa, n);
    in += b;
    for (const auto& s : v) {
      // Seventeen significant digits carry a double through text unchanged, so the script works on
      // the same vectors as the engine.
      snprintf(b, sizeof b, " %.17g %.17g %.17g", s.los[0], s.los[1], s.los[2]);
      in += b;
    }
    in += "\n";
    geoms.push_back(v);
    sas.push_back(sa);
  }
  std::istringstream out(sp_run("printf '" + in + "' | /usr/bin/python3 " SP_TEST_SOURCE_DIR "/integrity_ref.py"));
  for (size_t g = 0; g < geoms.size(); ++g) {
    double hpl_ref, worst_ref;
    ASSERT_TRUE(out >> hpl_ref >> worst_ref) << g;
    const auto& v = geoms[g];
    int n = int(v.size());
    EXPECT_NEAR(level_of(v, sas[g]), hpl_ref, hpl_ref * 1e-4) << g;
    // The exclusion test passes just above the worst subset's level and fails just below it.
    if (worst_ref < 32767.0) {
      // The level of the worst subset is not returned, so it is bracketed by two limits 0.01 %
      // either side of the reference.
      EXPECT_EQ(fde_available(v.data(), n, sas[g], float(worst_ref * (1 + 1e-4))), 1) << g;
      EXPECT_EQ(fde_available(v.data(), n, sas[g], float(worst_ref * (1 - 1e-4))), 0) << g;
    } else {
      EXPECT_EQ(fde_available(v.data(), n, sas[g], 32766.0f), 0) << g;
    }
  }
}

}  // namespace

namespace {

// With more than fifteen in view the fifteen highest take part, in PRN order.
TEST(SatplanIntegrity, MoreThanFifteenInViewKeepTheHighest) {
  CPredictionData pd;
  pred_data_init(&pd);
  for (int p = 1; p <= 32; ++p) {
    alm_rec_type& r = pd.almanac[p];
    r = {};
    r.week = 100;
    r.toa = 61440;
    r.e = 0.005f;
    r.sqrt_a = 5153.6f;
    r.incl = 0.96f;
    r.omega0 = -3.0f + p * 0.19f;
    r.m0 = -3.1f + p * 0.37f;
    r.omega = 0.2f;
    r.omega_dot = -8e-9f;
    r.health = 0;
  }
  orbit_store st;
  load_almanac_for_run(&st, pd);
  point_inputs in{};
  in.pos[0] = 30 * RAD;
  in.pos[1] = 10 * RAD;
  in.week = 100;
  in.tow = 70000;
  // A mask far below the horizon: every satellite is in view.
  in.mask_deg = -89.0f;
  vis_sat_type vis[MAX_SOLUTION_SATS];
  ASSERT_EQ(visible_sats(st, in, vis), MAX_SOLUTION_SATS);
  std::vector<double> all;
  double rx[3], frame[3][3];
  // Height 0 matches the one left by in{}, so these elevations are taken from the same place as
  // those of visible_sats.
  geodetic_to_ecef(in.pos[0], in.pos[1], 0, rx);
  enu_matrix(in.pos[0], in.pos[1], frame);
  for (int p = 0; p < 32; ++p) {
    vis_sat_type v;
    ASSERT_TRUE(sat_visible(st.sats[p], in.week, in.tow, -89.0 * RAD, rx, frame, &v));
    all.push_back(v.elevation);
  }
  std::vector<double> sorted = all;
  // Sorting through reverse iterators gives descending order, which puts the lowest elevation that
  // may still take part at index MAX_SOLUTION_SATS - 1.
  std::sort(sorted.rbegin(), sorted.rend());
  for (int i = 0; i < MAX_SOLUTION_SATS; ++i) {
    EXPECT_GE(vis[i].elevation, sorted[MAX_SOLUTION_SATS - 1]);
    if (i) {
      // Strictly rising PRNs also rule out a satellite listed twice, which the elevation check
      // alone would let through.
      EXPECT_LT(vis[i - 1].prn, vis[i].prn);
    }
  }
}

}  // namespace
