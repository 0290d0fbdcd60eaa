// The simulated aircraft's flight model and controls: a straight flight against GeographicLib's
// rhumb line, the wind triangle against the navigation library's wind, the standard day's air
// data, a held turn, the autopilot's banked turn, a trimmed start left alone, the ground roll, and the axes and keys.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "iosim_ctrl.h"
#include "iosim_fdm.h"
#include "iosim_pkt.h"
#include "nav_air_data.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double DEG = PI / 180.0;
constexpr double START_LAT = 39.0 * DEG;
constexpr double START_LON = -95.0 * DEG;
constexpr double ALT = 914.4;
constexpr double TAS = 56.58889;
constexpr double STEP = 0.05;

// The metres between two positions near each other, on the ellipsoid's local radii.
double metres_apart(double lat0, double lon0, double lat1, double lon1) {
  const double n = (lat1 - lat0) * iosim_rad_merid(lat0);
  const double e = (lon1 - lon0) * iosim_rad_prime(lat0) * std::cos(lat0);
  return std::hypot(n, e);
}

// The end point (degrees) that a GeographicLib solver prints for a start, azimuth and distance.
bool solve(const char* tool, double lat, double lon, double azi, double dist, double* lat2, double* lon2) {
  char cmd[256];
  std::snprintf(cmd, sizeof cmd, "echo %.9f %.9f %.9f %.3f | %s -p 9", lat, lon, azi, dist, tool);
  FILE* p = popen(cmd, "r");
  if (!p) return false;
  const int got = std::fscanf(p, "%lf %lf", lat2, lon2);
  pclose(p);
  return got == 2;
}

iosim_fdm level_start(double hdg_deg) {
  iosim_fdm f;
  iosim_fdm_start(&f, START_LAT, START_LON, ALT, hdg_deg * DEG, TAS);
  f.terr = 0;
  return f;
}

void fly_manual(iosim_fdm* f, double hdg, double secs) {
  const int steps = static_cast<int>(std::lround(secs / STEP));
  for (int i = 0; i < steps; ++i) iosim_fdm_step_manual(f, hdg, TAS, 0, STEP);
}

TEST(iosim_fdm, ManualFlightFollowsTheRhumbLineOfTheEllipsoid) {
  iosim_fdm f = level_start(90);
  fly_manual(&f, 90 * DEG, 600);
  double rl_lat = 0, rl_lon = 0, gd_lat = 0, gd_lon = 0;
  ASSERT_TRUE(solve("RhumbSolve", 39, -95, 90, TAS * 600, &rl_lat, &rl_lon)) << "RhumbSolve not found";
  ASSERT_TRUE(solve("GeodSolve", 39, -95, 90, TAS * 600, &gd_lat, &gd_lon));
  EXPECT_LT(metres_apart(f.lat, f.lon, rl_lat * DEG, rl_lon * DEG), 0.5);
  // A geodesic started east bends south: the aircraft keeps its heading instead.
  EXPECT_GT(metres_apart(f.lat, f.lon, gd_lat * DEG, gd_lon * DEG), 50.0);
  EXPECT_NEAR(ALT, f.alt, 1e-6);
  // And one leg north-east, where both radii count.
  iosim_fdm g = level_start(45);
  fly_manual(&g, 45 * DEG, 600);
  ASSERT_TRUE(solve("RhumbSolve", 39, -95, 45, TAS * 600, &rl_lat, &rl_lon));
  EXPECT_LT(metres_apart(g.lat, g.lon, rl_lat * DEG, rl_lon * DEG), 0.5);
}

TEST(iosim_fdm, WindMakesTheGroundVectorThatTheWindComputationGivesBack) {
  iosim_fdm f = level_start(90);
  f.wind_from = 0;   // from the north
  f.wind_spd = 10.28889;
  fly_manual(&f, 90 * DEG, 1);
  EXPECT_NEAR(57.51664, iosim_fdm_gs(&f), 1e-4);
  EXPECT_NEAR(100.3048, iosim_fdm_trk(&f) / DEG, 1e-4);
  EXPECT_NEAR(90.0, iosim_fdm_hdg(&f) / DEG, 1e-9);
  nav_wind w{};
  ASSERT_TRUE(NAV_calc_wind(static_cast<float>(f.tas), static_cast<float>(iosim_fdm_hdg(&f)),
                            static_cast<float>(iosim_fdm_gs(&f)), static_cast<float>(iosim_fdm_trk(&f)), &w));
  EXPECT_NEAR(0.0, w.dir, 1e-4);
  EXPECT_NEAR(10.28889, w.spd, 1e-3);
}

TEST(iosim_air, StandardDayAtThreeThousandFeet) {
  iosim_air a;
  iosim_air_data(ALT, TAS, &a);
  struct {
    const char* what;
    double got, want, tol;
  } const rows[] = {
      {"static pressure Pa", a.press, 90811.66, 0.05},
      {"static temperature C", a.temp - 273.15, 9.0564, 1e-4},
      {"Mach", a.mach, 0.168052, 1e-6},
      {"calibrated airspeed m/s", a.cas, 54.1586, 1e-3},
      {"impact pressure Pa", a.impact, 1807.96, 0.05},
      {"total temperature C", a.tat - 273.15, 10.650, 1e-3},
      {"density altitude m (a standard day)", a.dens_alt, ALT, 0.01},
  };
  for (const auto& r : rows) EXPECT_NEAR(r.want, r.got, r.tol) << r.what;
  EXPECT_NEAR(105.28, a.cas / 0.514444, 0.01);
  // Sea level reads the standard values.
  iosim_air_data(0, 0, &a);
  EXPECT_NEAR(101325.0, a.press, 1e-6);
  EXPECT_NEAR(0.0, a.cas, 1e-9);
}

// The pressure altitude of a static pressure gives back the altitude of the air data, below, at
// and above the tropopause; a pressure that is none gives none.
TEST(iosim_air, PressureAltitudeIsTheAltitudeOfTheAirDatasPressure) {
  for (double alt : {-500.0, 0.0, ALT, 2438.4, 10999.0, 11000.0, 11001.0, 15000.0, 20000.0}) {
    iosim_air a;
    iosim_air_data(alt, 0, &a);
    EXPECT_NEAR(alt, iosim_press_alt(a.press), 1e-6) << alt;
  }
  // 8000 ft reads 75262 Pa on the standard day.
  EXPECT_NEAR(2438.4, iosim_press_alt(75262.0), 0.1);
  for (double p : {0.0, -1.0, double{NAN}, double{INFINITY}}) EXPECT_TRUE(std::isnan(iosim_press_alt(p))) << p;
}

TEST(iosim_fdm, HeldBankTurnsAtTheRateOfItsSpeedAndClosesTheCircle) {
  iosim_fdm f = level_start(90);
  f.phi = 30 * DEG;
  const iosim_ctrls held{0, 0, 0, iosim_fdm_trim_thr(&f)};
  const double lat0 = f.lat, lon0 = f.lon;
  iosim_fdm_step(&f, &held, STEP);
  EXPECT_NEAR(5.7326, f.hdg_rate / DEG, 1e-3);
  EXPECT_NEAR(68392562.0, static_cast<double>(iosim_bam(f.hdg_rate)), 2e4);
  // Radius V^2 / (g tan 30) = 565.59 m, once round in 62.799 s.
  const int steps = static_cast<int>(std::lround(62.799 / STEP));
  double farthest = 0;
  for (int i = 1; i < steps; ++i) {
    iosim_fdm_step(&f, &held, STEP);
    farthest = std::fmax(farthest, metres_apart(lat0, lon0, f.lat, f.lon));
  }
  EXPECT_NEAR(2 * 565.59, farthest, 3.0);
  EXPECT_LT(metres_apart(lat0, lon0, f.lat, f.lon), 5.0);
  const double hdg_err = std::remainder(iosim_fdm_hdg(&f) - 90 * DEG, 2 * PI);
  EXPECT_LT(std::fabs(hdg_err) / DEG, 0.5);
  EXPECT_NEAR(ALT, f.alt, 1.0);
}

// The autopilot's turn: the bank of a standard-rate turn turns 3 degrees a second and closes its
// circle of V / (3 degrees a second) in 120 s; the set vertical speed climbs.
TEST(iosim_fdm, BankedStepTurnsCoordinatedAtTheSetVerticalSpeed) {
  iosim_fdm f = level_start(90);
  const double bank = std::atan(TAS * 3 * DEG / 9.80665);
  const double lat0 = f.lat, lon0 = f.lon;
  iosim_fdm_step_banked(&f, bank, TAS, 0, STEP);
  EXPECT_NEAR(3.0, f.hdg_rate / DEG, 1e-6);
  EXPECT_NEAR(bank, f.phi, 1e-12);
  EXPECT_NEAR(1 / std::cos(bank), f.n, 1e-9);
  const int steps = static_cast<int>(std::lround(120.0 / STEP));
  double farthest = 0;
  for (int i = 1; i < steps; ++i) {
    iosim_fdm_step_banked(&f, bank, TAS, 0, STEP);
    farthest = std::fmax(farthest, metres_apart(lat0, lon0, f.lat, f.lon));
  }
  EXPECT_NEAR(2 * TAS / (3 * DEG), farthest, 3.0);
  EXPECT_LT(metres_apart(lat0, lon0, f.lat, f.lon), 5.0);
  EXPECT_LT(std::fabs(std::remainder(iosim_fdm_hdg(&f) - 90 * DEG, 2 * PI)) / DEG, 0.01);
  EXPECT_NEAR(ALT, f.alt, 1e-6);
  // Wings level at 500 ft/min it climbs straight; a bank past the airframe's 60 degrees is held
  // at 60.
  for (int i = 0; i < 200; ++i) iosim_fdm_step_banked(&f, 0, TAS, 2.54, STEP);
  // The first step climbs at the mean of its vertical speeds, level and 500 ft/min.
  EXPECT_NEAR(ALT + 2.54 * (10 - STEP / 2), f.alt, 1e-6);
  EXPECT_EQ(0.0, f.hdg_rate);
  iosim_fdm_step_banked(&f, 80 * DEG, TAS, 0, STEP);
  EXPECT_NEAR(60.0, f.phi / DEG, 1e-9);
}

TEST(iosim_fdm, TrimmedStartLeftAloneHoldsAltitudeAndSpeed) {
  iosim_fdm f = level_start(90);
  iosim_ctrl_state cs;
  iosim_ctrl_reset(&cs, iosim_fdm_trim_thr(&f));
  EXPECT_GT(cs.thr, 0.3);
  EXPECT_LT(cs.thr, 0.9);
  for (int i = 0; i < static_cast<int>(300 / STEP); ++i) {
    iosim_ctrls c;
    iosim_ctrl_update(&cs, nullptr, STEP, &c);
    iosim_fdm_step(&f, &c, STEP);
  }
  EXPECT_NEAR(ALT, f.alt, 1.0);
  EXPECT_NEAR(TAS, f.tas, 0.1);
  EXPECT_NEAR(90.0, iosim_fdm_hdg(&f) / DEG, 0.01);
}

TEST(iosim_fdm, OnTheGroundItStandsThenRollsAndLiftsOffAtFullPower) {
  iosim_fdm f;
  iosim_fdm_start(&f, START_LAT, START_LON, 300, 0, 0);
  f.terr = 300;
  iosim_fdm_place(&f, f.lat, f.lon, 250);   // below the ground: on it
  EXPECT_TRUE(f.on_ground);
  EXPECT_EQ(300.0, f.alt);
  const iosim_ctrls idle{0, 0, 0, 0};
  for (int i = 0; i < 200; ++i) iosim_fdm_step(&f, &idle, STEP);
  EXPECT_EQ(0.0, f.tas);
  EXPECT_EQ(300.0, f.alt);
  EXPECT_NEAR(START_LAT, f.lat, 1e-12);
  // Full throttle, the stick pulled: a roll, then flight.
  const iosim_ctrls go{0, 1, 0, 1};
  int i = 0;
  for (; i < 2000 && f.on_ground; ++i) iosim_fdm_step(&f, &go, STEP);
  EXPECT_FALSE(f.on_ground);
  EXPECT_GT(i, 100);   // more than 5 s of roll
  EXPECT_GT(f.tas, 20.0);
  for (int k = 0; k < 200; ++k) iosim_fdm_step(&f, &go, STEP);
  EXPECT_GT(f.alt, 310.0);
}

TEST(iosim_ctrl, AxesCentreAndReverse) {
  struct {
    double v;
    bool inv, thr;
    double want;
  } const rows[] = {
      {0, false, false, -1},        {32767, false, false, 0},   {65535, false, false, 1},
      {0, true, false, 1},          {32767, true, false, 0},    {65535, true, false, -1},
      {32767 + 900, false, false, 0},   // inside the dead zone
      {0, false, true, 0},          {65535, false, true, 1},    {65535, true, true, 0},
  };
  for (const auto& r : rows)
    EXPECT_NEAR(r.want, iosim_ctrl_axis(r.v, r.inv, r.thr), 1e-4) << r.v << " inv " << r.inv << " thr " << r.thr;
}

TEST(iosim_ctrl, HeldKeyRollsTheAircraftAndBoundAxesOverrideTheKeys) {
  iosim_fdm f = level_start(90);
  iosim_ctrl_state cs;
  iosim_ctrl_reset(&cs, iosim_fdm_trim_thr(&f));
  sim_ctrls_blk blk{};
  blk.size = sizeof blk;
  blk.use_kbd = 1;
  blk.keys = SIM_KEY_AIL_LEFT;
  iosim_ctrls c{};
  for (int i = 0; i < 20; ++i) {   // Ctrl-J held 1 s
    iosim_ctrl_update(&cs, &blk, STEP, &c);
    iosim_fdm_step(&f, &c, STEP);
  }
  EXPECT_NEAR(-45.0, f.phi / DEG, 1e-6);
  EXPECT_NEAR(-1.0, c.ail, 1e-12);
  // Let go: back to the centre in 0.25 s.
  blk.keys = 0;
  for (int i = 0; i < 5; ++i) iosim_ctrl_update(&cs, &blk, STEP, &c);
  EXPECT_NEAR(0.0, cs.key_ail, 1e-12);
  // Ctrl-Up for 2 s: half the throttle's travel more, where it stays.
  const double thr0 = cs.thr;
  blk.keys = SIM_KEY_THR_UP;
  for (int i = 0; i < 8; ++i) iosim_ctrl_update(&cs, &blk, STEP, &c);
  blk.keys = 0;
  iosim_ctrl_update(&cs, &blk, STEP, &c);
  EXPECT_NEAR(thr0 + 0.1, c.thr, 1e-9);
  // Without the keyboard the keys do nothing; a bound axis is followed.
  blk.use_kbd = 0;
  blk.keys = SIM_KEY_ELEV_UP;
  blk.bound = 1u << 0;
  blk.axes[0] = 65535;
  iosim_ctrl_update(&cs, &blk, STEP, &c);
  EXPECT_EQ(1.0, c.ail);
  EXPECT_EQ(0.0, c.elev);
}

}  // namespace
