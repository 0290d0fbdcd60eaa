/*
 * Checks the almanac store and the satellite positions computed from it, along with the visibility
 * decisions built on those positions. Sample YUMA records become almanac rows, the rows are loaded
 * into an orbit store, and the store's satellites are then placed or tested against an elevation
 * mask. Some expectations are worked out by hand; others come from CartConvert, the RTKLIB almanac
 * orbit and SGP4, run outside the engine. Angles are in radians for the position calls, and store
 * indices are the PRN less one.
 */
#include "engine/orbit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "data/tool_files.h"
#include "sp_tool_run.h"
#include "sp_yuma.h"
#include "test_tmp_dir.h"

#ifdef SP_HAVE_RTKLIB
// C linkage carries no parameter types, so the linker would not notice a mismatch: this list must
// be kept in step with the definition by hand. Note that the inclination comes before the node.
extern "C" void reference_alm_position(int prn, int week, double toas, double sqrt_a, double e, double i0,
                                       double omg0, double omg, double m0, double omgd, double tow, double xyz[3]);
#endif

namespace {

constexpr double RAD = 3.14159265358979323846 / 180.0;

// Narrows the record's values to the floats of an almanac row. Health is set to 0 whatever the
// record holds, so a test that needs an unhealthy satellite sets it afterwards.
alm_rec_type row_of(const yuma_rec& y) {
  alm_rec_type r{};
  r.week = y.week;
  r.toa = float(y.toa);
  r.af0 = float(y.af0);
  r.af1 = float(y.af1);
  r.e = float(y.e);
  r.sqrt_a = float(y.sqrt_a);
  r.m0 = float(y.m0);
  r.omega = float(y.omega);
  r.omega0 = float(y.omega0);
  r.omega_dot = float(y.omega_dot);
  r.incl = float(y.incl);
  r.health = 0;
  return r;
}

orbit_store store_of(CPredictionData* pd) {
  orbit_store st;
  load_almanac_for_run(&st, *pd);
  return st;
}

TEST(SatplanOrbit, TheStoreKeepsTheBroadcastResolutions) {
  orbit_store st;
  // Key 255 marks a free slot. It is set by hand because this test stores entries directly instead
  // of going through load_almanac_for_run.
  for (alm_slot& s : st.entries) s.key = 255;
  // The time of applicability is kept in steps of 4096 s: 405504 is 99 steps and stays, 405600
  // falls back to it, and 407552, exactly 99.5 steps, rises to 100 steps, 409600.
  struct {
    float toa, stored;
  } toas[] = {{405504.0f, 405504.0f}, {405600.0f, 405504.0f}, {407552.0f, 409600.0f}, {0.0f, 0.0f}};
  for (const auto& c : toas) {
    alm_rec_type r = row_of(yuma_sample(5));
    r.toa = c.toa;
    store_almanac_entry(&st, 4, r);
    alm_rec_type back;
    ASSERT_TRUE(load_almanac_entry(st, 4, &back));
    EXPECT_EQ(back.toa, c.stored) << c.toa;
    // Rounding to the nearest step errs by at most half a step, so these allowances are half the
    // broadcast resolution; the factor 1.01 leaves a little room for float rounding.
    EXPECT_NEAR(back.e, r.e, std::ldexp(1.0, -22));
    EXPECT_NEAR(back.af0, r.af0, std::ldexp(1.0, -21));
    EXPECT_NEAR(back.omega_dot, r.omega_dot, 1.2e-11 / 2 * 1.01);
    EXPECT_NEAR(back.incl, r.incl, 6e-6 / 2 * 1.01);
    // Floats between 4096 and 8192, where GPS values near 5153 lie, are 2^-11 apart, which is also
    // the broadcast step, so this field can be compared exactly.
    EXPECT_EQ(back.sqrt_a, r.sqrt_a);
  }
  // One slot per PRN, refreshed in place.
  int used = 0;
  for (const alm_slot& s : st.entries) used += s.key != 255;
  EXPECT_EQ(used, 1);
  EXPECT_FALSE(load_almanac_entry(st, 5, nullptr));
}

TEST(SatplanOrbit, OnlyHealthySatellitesAreStored) {
  CPredictionData pd;
  pred_data_init(&pd);
  pd.almanac[3] = row_of(yuma_sample(3));
  pd.almanac[4] = row_of(yuma_sample(4));
  pd.almanac[4].health = 60;
  orbit_store st = store_of(&pd);
  EXPECT_EQ(st.sats[2].valid, 1);
  EXPECT_EQ(st.sats[2].health, 0);
  EXPECT_EQ(st.sats[3].valid, 0);
  // An unhealthy satellite keeps its health code but is not valid, which sets it apart from PRN 1,
  // for which no row was given.
  EXPECT_EQ(st.sats[3].health, 60);
  EXPECT_EQ(st.sats[0].valid, 0);
}

TEST(SatplanOrbit, ACircularOrbitAtItsTimeOfApplicability) {
  // The state is filled by hand, so the derived members that loading would provide, such as the
  // mean motion and the sines and cosines, must be set here too. The eccentricity stays 0, hence
  // sqrt_1_e2 = 1.
  sat_state_type s{};
  s.valid = 1;
  s.week = 100;
  s.toa = 61440;
  s.m0 = 0.4;
  s.omega = 0.3;
  s.incl = 0.9;
  s.a = 26560000.0;
  s.n = std::sqrt(3.986005e14 / (s.a * s.a * s.a));
  s.omega0_rel = 1.1;
  s.sqrt_1_e2 = 1;
  s.sin_omega = std::sin(s.omega);
  s.cos_omega = std::cos(s.omega);
  s.sin_incl = std::sin(s.incl);
  s.cos_incl = std::cos(s.incl);
  double xyz[3];
  sat_position(s, 100, 61440, xyz);
  double r = std::sqrt(xyz[0] * xyz[0] + xyz[1] * xyz[1] + xyz[2] * xyz[2]);
  EXPECT_NEAR(r, s.a, 1e-3);
  // In the orbit plane, 0.7 rad from the ascending node at longitude 1.1.
  double u = 0.7, node = 1.1;
  // On a circular orbit the mean and true anomalies agree, so the angle from the node is m0 +
  // omega = 0.4 + 0.3 = 0.7.
  EXPECT_NEAR(xyz[0], s.a * (std::cos(u) * std::cos(node) - std::sin(u) * std::cos(0.9) * std::sin(node)), 1e-3);
  EXPECT_NEAR(xyz[2], s.a * std::sin(u) * std::sin(0.9), 1e-3);
  // Across the 1024-week rollover one week later is one week later, not 1023 weeks earlier.
  double a[3], b[3];
  // Both calls mean 604790 s after applicability: the first stays in week 1023 with a time beyond
  // the week's end, the second has gone over to week 0 with 61430 s.
  s.week = 1023;
  sat_position(s, 1023, 61440 + 604800.0 - 10, a);
  sat_position(s, 0, 61440 - 10, b);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-3);
}

TEST(SatplanOrbit, GeodeticPositionsAgreeWithCartConvert) {
  ASSERT_TRUE(sp_have("CartConvert")) << "CartConvert (geographiclib-tools) is needed";
  const double places[][3] = {{0, 0, 0},       {0.00001, 10, 0},   {47.5, 8.25, 7315}, {-33.95, 151.18, 20},
                              {89.9, -120, 0}, {-60, -70, 12000}, {0.003, 179.9, 100}, {35.5, 139.8, -30}};
  std::string in;
  for (const auto& p : places) {
    char b[96];
    // Ten decimals of a degree are about a hundredth of a millimetre on the ground, so the text
    // form does not use up the 1 mm allowance.
    snprintf(b, sizeof b, "%.10f %.10f %.4f\n", p[0], p[1], p[2]);
    in += b;
  }
  std::istringstream out(sp_run("printf '" + in + "' | CartConvert -p 6"));
  for (const auto& p : places) {
    double x, y, z, mine[3];
    ASSERT_TRUE(out >> x >> y >> z);
    geodetic_to_ecef(p[0] * RAD, p[1] * RAD, p[2], mine);
    EXPECT_NEAR(mine[0], x, 1e-3) << p[0] << " " << p[1];
    EXPECT_NEAR(mine[1], y, 1e-3) << p[0] << " " << p[1];
    EXPECT_NEAR(mine[2], z, 1e-3) << p[0] << " " << p[1];
  }
}

// The stored almanac rows placed by the almanac orbit of the system's GNSS library.
TEST(SatplanOrbit, StoredRowsAgreeWithTheGnssLibrarysAlmanacOrbit) {
#ifndef SP_HAVE_RTKLIB
  GTEST_SKIP() << "librtklib1 is not installed";
#else
  CPredictionData pd;
  pred_data_init(&pd);
  for (int p = 1; p <= 32; p += 3) {
    yuma_rec y = yuma_sample(p);
    // Eccentricities run from 0.0017 for PRN 1 to 0.0227 for PRN 31, so the solution of Kepler's
    // equation is exercised as well.
    y.e = 0.001 + 0.0007 * p;
    pd.almanac[p] = row_of(y);
  }
  orbit_store st = store_of(&pd);
  for (int p = 1; p <= 32; p += 3) {
    alm_rec_type r;
    // The reference gets the row as read back from the store. With the unrounded row, the storage
    // rounding would show up as a position difference.
    ASSERT_TRUE(load_almanac_entry(st, uint8_t(p - 1), &r));
    for (double tow : {405504.0, 405504.0 + 3600.0 * p, 405504.0 - 86400.0, 604000.0}) {
      double ref[3], mine[3];
      reference_alm_position(p, r.week, r.toa, r.sqrt_a, r.e, r.incl, r.omega0, r.omega, r.m0, r.omega_dot, tow, ref);
      sat_position(st.sats[p - 1], r.week, tow, mine);
      double d = std::sqrt((ref[0] - mine[0]) * (ref[0] - mine[0]) + (ref[1] - mine[1]) * (ref[1] - mine[1]) +
                           (ref[2] - mine[2]) * (ref[2] - mine[2]));
      EXPECT_LT(d, 1.0) << "PRN " << p << " at " << tow;
    }
  }
#endif
}

TEST(SatplanOrbit, VisibilityIsStrictlyAboveTheMask) {
  CPredictionData pd;
  pred_data_init(&pd);
  pd.almanac[6] = row_of(yuma_sample(6));
  orbit_store st = store_of(&pd);
  double pos[2] = {10 * RAD, 20 * RAD}, rx[3], frame[3][3];
  geodetic_to_ecef(pos[0], pos[1], 0, rx);
  enu_matrix(pos[0], pos[1], frame);
  // Find a time when the satellite is up, then set the mask to its very elevation.
  vis_sat_type v{};
  double tow = 0;
  // The time moves on only after a failed test, so when the loop stops on a success tow is still
  // the instant for which v was computed. The search covers two days in steps of ten minutes.
  for (int k = 0; k < 288 && !sat_visible(st.sats[5], 371, tow, 0.0, rx, frame, &v); ++k) tow = k * 600.0;
  ASSERT_GT(v.los[2], 0.0);
  double up = v.los[2], mask = std::asin(up);
  // asin rounds, so sin(mask) may miss the satellite's value by a bit. The mask is moved one
  // double at a time until both agree exactly; otherwise the equality case would not be tested.
  for (int k = 0; k < 8 && std::sin(mask) != up; ++k) mask = std::nextafter(mask, std::sin(mask) < up ? 2.0 : -2.0);
  ASSERT_EQ(std::sin(mask), up);
  vis_sat_type w;
  EXPECT_FALSE(sat_visible(st.sats[5], 371, tow, mask, rx, frame, &w));
  EXPECT_TRUE(sat_visible(st.sats[5], 371, tow, std::nextafter(mask, -2.0), rx, frame, &w));
}

TEST(SatplanOrbit, GeoSatellitesWithoutAnIdAreIgnored) {
  orbit_store st{};
  double pos[2] = {0, -100 * RAD};
  double geo_xyz[3];
  geodetic_to_ecef(0, -100 * RAD, 35786000.0, geo_xyz);
  // The entry has a real position straight overhead but id 0, so the id alone makes it ignored.
  // The same position in slot 3 with an id then counts.
  st.geo[0] = {0, float(geo_xyz[0]), float(geo_xyz[1]), float(geo_xyz[2])};
  EXPECT_EQ(any_geo_visible(st, pos, 0, 5.0f), 0);
  st.geo[3] = st.geo[0];
  st.geo[3].id = 138;
  EXPECT_EQ(any_geo_visible(st, pos, 0, 5.0f), 1);
  // From the other side of the earth it is below the horizon.
  double far[2] = {0, 80 * RAD};
  // Longitudes 80 and -100 are 180 degrees apart, which puts the satellite directly underfoot.
  EXPECT_EQ(any_geo_visible(st, far, 0, 5.0f), 0);
}

// The GPS two-line elements shipped with the GNSS library's data, turned into a YUMA almanac:
// the satellites seen above 5 degrees equal those that SGP4 places there, within a day of the
// elements' epoch, but for those within half a degree of the mask.
TEST(SatplanOrbit, VisibleSetsAgreeWithSgp4) {
  const char* tle = "/usr/share/rtklib/TLE_20201201txt.txt";
  const char* satno = "/usr/share/rtklib/TLE_GNSS_SATNO.txt";
  if (access(tle, R_OK) != 0 || system("/usr/bin/python3 -c 'import sgp4' 2>/dev/null") != 0)
    GTEST_SKIP() << "rtklib's data and python3-sgp4 are needed";
  test_tmp_dir tmp;
  const double places[][3] = {{47.5, 8.25, 7315}, {-33.9, 151.2, 0}, {0, -60, 7315}, {64.1, -21.9, 0}, {35.7, 139.7, 0}};
  const int hours[] = {-20, -9, 0, 3, 11, 23};
  std::string queries;
  std::vector<std::pair<int, int>> which;
  for (int p = 0; p < 5; ++p)
    for (int h : hours) {
      // Around the last elements' epoch, 30 November 2020 21:30.
      cal_date_type d{11, 30, 2020};
      cal_time_type t{21, 30, 0};
      // Seven minutes more for each place, so that the five places are not all looked at in the
      // same instants.
      date_time_add_seconds(&d, &t, h * 3600 + p * 420);
      char b[128];
      // The same text goes to the script and is parsed again below, so both sides work from
      // identically rounded places and times.
      snprintf(b, sizeof b, "%.4f %.4f %.1f %d %d %d %d %d %d\n", places[p][0], places[p][1], places[p][2], d.year,
               d.month, d.day, t.hour, t.minute, t.second);
      queries += b;
      which.push_back({p, h});
    }
  // Besides printing elevations the script is given the path of the almanac to write, so it has to
  // run before read_almanac_file.
  std::string out = sp_run("printf '" + queries + "' | /usr/bin/python3 " SP_TEST_SOURCE_DIR "/tle_to_yuma.py " +
                           std::string(tle) + " " + satno + " " + tmp.file("ALMANAC.dat"));
  std::map<int, std::map<int, double>> elev;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    int q, prn;
    double el;
    // Lines that do not hold a query number, a PRN and an elevation are passed over; the size
    // check below then shows whether a query went without an answer.
    if (sscanf(line.c_str(), "%d %d %lf", &q, &prn, &el) == 3) elev[q][prn] = el;
  }
  ASSERT_EQ(elev.size(), which.size()) << out;
  CPredictionData pd;
  pred_data_init(&pd);
  sp_files fs{};
  snprintf(fs.dir, sizeof fs.dir, "%s", tmp.path().c_str());
  ASSERT_EQ(read_almanac_file(&pd, fs), 1);
  orbit_store st = store_of(&pd);
  int compared = 0;
  std::istringstream qs(queries);
  for (size_t q = 0; q < which.size(); ++q) {
    double lat, lon, h;
    int y, mo, d, hh, mi, ss;
    ASSERT_TRUE(qs >> lat >> lon >> h >> y >> mo >> d >> hh >> mi >> ss);
    int32_t week, tow;
    date_time_to_gps({uint8_t(mo), uint8_t(d), y}, {hh, uint8_t(mi), uint8_t(ss)}, &week, &tow);
    double rx[3], frame[3][3];
    geodetic_to_ecef(lat * RAD, lon * RAD, h, rx);
    enu_matrix(lat * RAD, lon * RAD, frame);
    for (const auto& [prn, el] : elev[int(q)]) {
      if (std::fabs(el - 5.0) < 0.5) continue;
      vis_sat_type v;
      bool mine = sat_visible(st.sats[prn - 1], week, tow, 5.0 * RAD, rx, frame, &v);
      EXPECT_EQ(mine, el > 5.0) << "PRN " << prn << " place " << which[q].first << " hour " << which[q].second
                                << " sgp4 elevation " << el;
      ++compared;
    }
  }
  // Guards against passing on next to no data: 30 queries with 32 PRNs allow at most 960
  // comparisons.
  EXPECT_GT(compared, 500);
}

}  // namespace
