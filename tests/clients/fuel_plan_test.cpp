// Fuel planning values on the kernel test double with stand-in engine-data services and the
// position task's region, and the sun times against an independent almanac (python3-astral).
#include "fuel_plan.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fake_fixture.h"
#include "fuel_stand_ins.h"
#include "iop_arfrm_cnfg.h"
#include "nav_intf.h"
#include "test_tmp_dir.h"

namespace {

constexpr float INVALID = 9.9e24f;

kf::bytes f32(float v) { return kf::f32_bytes(v); }
float reg_f32(uint32_t tag) { return kf::reg_get_f32(tag); }

class Fuel : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    fs::reset();
    // Tanks of 100, 50 and 0 litres.
    kf::reg_set(6044, f32(100));
    kf::reg_set(6045, f32(50));
    kf::reg_set(6046, f32(0));
    iop_arfrm_cnfg_load_cache();
  }
};

TEST_F(Fuel, EnduranceAndRangeAndTheirLimits) {
  fs::st().fuel_rmng = 100;
  fs::st().flow = 0.01f;
  EXPECT_EQ(fuel_calc_endurance(), 10000);
  EXPECT_FLOAT_EQ(fuel_calc_range(), 500000);
  const struct {
    const char* what;
    float fuel, flow;
    bool flow_valid;
    int32_t want;
  } cases[] = {
      {"fuel never set", INVALID, 0.01f, true, INT_MAX},
      {"1000 gallons", 3785.4119f, 0.01f, true, INT_MAX},
      {"just under", 3785.0f, 1.0f, true, 3785},
      {"flow at 0.1 gallon per hour", 1, 0.00010515033f, true, INT_MAX},
      {"flow not valid", 1, 0.01f, false, INT_MAX},
      {"truncated", 1, 0.3f, true, 3},
  };
  for (const auto& c : cases) {
    fs::st().fuel_rmng = c.fuel;
    fs::st().flow = c.flow;
    fs::st().flow_valid = c.flow_valid;
    EXPECT_EQ(fuel_calc_endurance(), c.want) << c.what;
    if (c.want == INT_MAX) {
      EXPECT_EQ(fuel_calc_range(), INVALID) << c.what;
    }
  }
  fs::st() = fs::state{};
  fs::st().gs = 0;
  fs::publish();
  EXPECT_EQ(fuel_calc_range(), 0.0f);
  fs::st().gs_valid = false;
  fs::publish();
  EXPECT_EQ(fuel_calc_range(), INVALID);
  fs::st() = fs::state{};
  fs::st().gs = INFINITY;
  fs::publish();
  EXPECT_EQ(fuel_calc_range(), INVALID);
  // 100 l at 0.0001052 l/s is 950570 s; at 40 m/s that is beyond 20000 NM.
  fs::st().flow = 0.0001052f;
  fs::st().gs = 40;
  fs::publish();
  EXPECT_EQ(fuel_calc_range(), INVALID);
}

TEST_F(Fuel, StepsStartFromTheRemainingFuelAndStayInTheTanks) {
  const struct {
    const char* what;
    uint8_t unit;
    float rmng;
    bool up;
    float want;
  } cases[] = {
      {"litres down", 26, 40, false, 39},
      {"half a litre down", 26, 0.5f, false, 0},
      {"litres up", 26, 40, true, 41},
      {"up near full", 26, 149.5f, true, 150},
      {"pounds down: 10 lb", 24, 40, false, 40 - 5.6411896f},
      {"pounds up near full", 24, 148, true, 150},
      {"gallons: one gallon", 13, 40, true, 43.785412f},
  };
  for (const auto& c : cases) {
    kf::ftr_set(27, c.unit);
    fs::st().fuel_rmng = c.rmng;
    if (c.up) fuel_on_board_inc();
    else fuel_on_board_dec();
    EXPECT_NEAR(reg_f32(FUEL_TAG_ON_BOARD), c.want, 1e-4) << c.what;
  }
}

TEST_F(Fuel, SettingClampsAndResetting) {
  fuel_set_on_board(500);
  EXPECT_EQ(reg_f32(FUEL_TAG_ON_BOARD), 150);
  EXPECT_EQ(fuel_get_on_board(), 150);
  fuel_set_on_board(-3);
  EXPECT_EQ(reg_f32(FUEL_TAG_ON_BOARD), 0);
  fuel_set_full();
  EXPECT_EQ(reg_f32(FUEL_TAG_ON_BOARD), 150);
  for (uint32_t t = 10002; t <= 10005; ++t) kf::reg_set(t, f32(12));
  fuel_rst_and_set_on_board(500);   // not clamped
  EXPECT_EQ(reg_f32(FUEL_TAG_ON_BOARD), 500);
  for (uint32_t t = 10002; t <= 10005; ++t) EXPECT_EQ(reg_f32(t), 0) << t;
  EXPECT_EQ(kf::reg_get(10006), kf::bytes{1});
  kf::reg_del(FUEL_TAG_ON_BOARD);
  EXPECT_EQ(fuel_get_on_board(), INVALID);
  EXPECT_EQ(fuel_get_cnfg_rate(), INVALID);
  kf::reg_set(6081, f32(36));
  EXPECT_FLOAT_EQ(fuel_get_cnfg_rate(), 0.01f);
}

// The navigation region with `pts` route-sync points whose times along the route are `times`
// (points 0..), route state `rte_state`, and for a direct-to 500 m to go at 50 m/s on leg 1.
uint8_t* put_route(uint8_t rte_state, const std::vector<int32_t>& times) {
  nav_intf_reset_mapping();
  uint8_t* d = kf::nav_build_region();
  kf::put_u8(d, NAV_OFS_RTE_STATE, rte_state);
  kf::put_u8(d, NAV_OFS_LEG_CNT, 4);
  kf::put_u8(d, NAV_OFS_ACTV_LEG, 1);
  kf::put_f32(d, NAV_OFS_WPT_DST, 500.0f);
  kf::put_u32(d, NAV_OFS_ATK_TS, kf::ms());
  kf::put_u8(d, NAV_OFS_SPD_VALID, 1);
  kf::put_f32(d, NAV_OFS_GS, 50.0f);
  uint8_t* sync = d + NAV_OFS_RTE_SYNC;
  kf::put_u8(sync, 8, static_cast<uint8_t>(times.size()));
  for (size_t k = 0; k < times.size(); ++k) kf::put_u32(sync, 116 + 72 * uint32_t(k) + 32, uint32_t(times[k]));
  return d;
}

TEST_F(Fuel, FuelAtTheEndOfTheRoute) {
  const struct {
    const char* what;
    uint8_t rte_state;
    std::vector<int32_t> times;
    float gs, fuel;
    bool flow_valid;
    float want;
  } cases[] = {
      {"last point with a time", 1, {0, 3000, -1}, 50, 100, true, 100 - 30},
      {"point 0 never counts", 1, {3000, -1, -1}, 50, 100, true, INVALID},
      {"no point holds a time", 1, {-1, -1, -1, -1}, 50, 100, true, INVALID},
      {"more fuel burnt than remains", 1, {0, 3000}, 50, 10, true, -20},
      {"direct-to: time to the active waypoint", 2, {0, 3000}, 50, 100, true, 100 - 0.1f},
      {"direct-to off route: no route waypoint to time", 3, {0, 3000}, 50, 100, true, INVALID},
      {"on the ground", 1, {0, 3000}, 5, 100, true, INVALID},
      {"fuel never set", 1, {0, 3000}, 50, INVALID, true, INVALID},
      {"no valid flow", 2, {0, 3000}, 50, 100, false, INVALID},
  };
  for (const auto& c : cases) {
    fs::st().gs = c.gs;
    fs::st().fuel_rmng = c.fuel;
    fs::st().flow = 0.01f;
    fs::st().flow_valid = c.flow_valid;
    fs::publish();
    put_route(c.rte_state, c.times);
    EXPECT_NEAR(fuel_calc_at_dest(), c.want, 1e-3) << c.what;
  }
  // A point count past the 130 points of the region reads no further than the last of them.
  fs::st().flow_valid = true;
  std::vector<int32_t> full(130, -1);
  full[129] = 1000;
  kf::put_u8(put_route(1, full) + NAV_OFS_RTE_SYNC, 8, 255);
  EXPECT_NEAR(fuel_calc_at_dest(), 90, 1e-3);
  nav_intf_reset_mapping();
}

// ---- sun times ----

// Seconds from 00:00 on 31 December 1989 to 00:00 UTC of the date.
uint32_t epoch_of(int y, int m, int d) {
  y -= m <= 2;
  const int era = y / 400, yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int days = era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;   // from 1970-01-01
  return uint32_t(days - 7304) * 86400u;   // 1989-12-31 is day 7304 of 1970
}

int32_t scir(double deg) { return int32_t(std::llround(deg / 180.0 * 2147483648.0)); }

int32_t circ_diff(int32_t a, int32_t b) {
  int32_t d = std::abs(a - b) % 86400;
  return d > 43200 ? 86400 - d : d;
}

class SunTimes : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    fs::reset();
  }
};

TEST_F(SunTimes, PolarDayAndTheEquator) {
  int32_t rise = 0, set = 0;
  const int32_t north[2] = {scir(89), scir(10)};
  geo_calc_sunrise_sunset(north, epoch_of(2026, 6, 21), &rise, &set);
  EXPECT_EQ(rise, INT_MAX);
  EXPECT_EQ(set, INT_MAX);
  geo_calc_sunrise_sunset(north, epoch_of(2026, 12, 21), &rise, &set);   // polar night
  EXPECT_EQ(rise, INT_MAX);
  for (int m = 1; m <= 12; ++m) {
    const int32_t equator[2] = {0, 0};
    geo_calc_sunrise_sunset(equator, epoch_of(2026, m, 10), &rise, &set);
    ASSERT_NE(rise, INT_MAX);
    EXPECT_NEAR(set - rise, 43200 + 420, 120) << m;   // half a day and refraction's minutes
  }
  // The null position is the present position.
  const int32_t here[2] = {scir(48), scir(11)};
  int32_t r2 = 0, s2 = 0;
  geo_calc_sunrise_sunset(here, epoch_of(2026, 3, 1), &rise, &set);
  fs::st().posn[0] = 48 * M_PI / 180;
  fs::st().posn[1] = 11 * M_PI / 180;
  fs::publish();
  geo_calc_sunrise_sunset(nullptr, epoch_of(2026, 3, 1), &r2, &s2);
  EXPECT_EQ(r2, rise);
  EXPECT_EQ(s2, set);
}

TEST_F(SunTimes, AgreeWithTheAlmanacWithinThreeMinutes) {
  struct sample {
    int y, m, d;
    double lat, lon;
  };
  std::mt19937 rng(131);
  std::vector<sample> cases;
  for (int i = 0; i < 300; ++i) {
    const int y = 1995 + int(rng() % 40), m = 1 + int(rng() % 12), d = 1 + int(rng() % 28);
    const double lat = -60 + 120 * double(rng() % 100000) / 100000, lon = -180 + 360 * double(rng() % 100000) / 100000;
    cases.push_back({y, m, d, lat, lon});
  }
  // Times from before and after 0 UTC as well: a sunrise just after midnight at 95 E.
  cases.push_back({2026, 6, 21, 10, 95});
  cases.push_back({2026, 12, 21, -10, 80});
  cases.push_back({2026, 3, 20, 0, 179.9});
  cases.push_back({2026, 3, 20, 0, -179.9});
  test_tmp_dir tmp;
  const std::string in = tmp.file("sun_in.txt");
  FILE* f = fopen(in.c_str(), "w");
  ASSERT_NE(f, nullptr);
  for (const auto& c : cases) fprintf(f, "%d %d %d %.6f %.6f\n", c.y, c.m, c.d, c.lat, c.lon);
  fclose(f);
  const std::string cmd =
      "/usr/bin/python3 -c \"import sys, datetime\nfrom astral import Astral\na = Astral()\n"
      "for l in open(sys.argv[1]):\n"
      "  y, m, d, la, lo = l.split(); dt = datetime.date(int(y), int(m), int(d))\n"
      "  r = a.sunrise_utc(dt, float(la), float(lo)); s = a.sunset_utc(dt, float(la), float(lo))\n"
      "  print(r.hour * 3600 + r.minute * 60 + r.second, s.hour * 3600 + s.minute * 60 + s.second)\n\" " + in;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  ASSERT_EQ(pclose(p), 0) << "python3-astral";
  std::istringstream is(out);
  size_t i = 0;
  for (int32_t want_rise, want_set; is >> want_rise >> want_set; ++i) {
    ASSERT_LT(i, cases.size());
    const auto& c = cases[i];
    const int32_t pos[2] = {scir(c.lat), scir(c.lon)};
    int32_t rise = 0, set = 0;
    geo_calc_sunrise_sunset(pos, epoch_of(c.y, c.m, c.d), &rise, &set);
    ASSERT_GE(rise, 0);
    ASSERT_LT(rise, 86400);
    ASSERT_GE(set, 0);
    ASSERT_LT(set, 86400);
    EXPECT_LE(circ_diff(rise, want_rise), 180) << c.y << "-" << c.m << "-" << c.d << " " << c.lat << " " << c.lon;
    EXPECT_LE(circ_diff(set, want_set), 180) << c.y << "-" << c.m << "-" << c.d << " " << c.lat << " " << c.lon;
  }
  EXPECT_EQ(i, cases.size());
}

}  // namespace
