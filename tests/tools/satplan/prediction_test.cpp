/*
 * Checks the flight prediction: the ground speeds it sweeps, how outages are measured and
 * compared, and what a whole run leaves in the prediction data. A fixture replaces the engine's
 * point test with a callback that records each sample and answers from a rule, so outages can be
 * placed at chosen seconds after departure. Tests set a route, speeds and a rule, call run, and
 * then read samples and results. The last test hands over no callback and flies on an almanac
 * instead.
 */
#include "engine/prediction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "sp_yuma.h"

namespace {

constexpr double RAD = 3.14159265358979323846 / 180.0;

TEST(SatplanSweep, GroundSpeedsOfTheSweep) {
  // Speeds step by 20 away from the planned one, and the two ends are added where the steps miss
  // them: 455 with 30 gives 435 and 475, then 425 and 485. The order counts too, as the vectors
  // are compared element by element.
  struct {
    int gs, v;
    std::vector<int32_t> speeds;
  } cases[] = {
      {450, 100, {350, 370, 390, 410, 430, 450, 470, 490, 510, 530, 550}},
      {450, 10, {440, 450, 460}},
      {15, 10, {5, 15, 25}},
      {10, 50, {20, 10, 30, 50, 60}},
      {455, 30, {425, 435, 455, 475, 485}},
  };
  for (const auto& c : cases) {
    int32_t out[MAX_SWEEP_PASSES], passes;
    int n = sweep_speeds(c.gs, c.v, out, &passes);
    EXPECT_EQ(std::vector<int32_t>(out, out + n), c.speeds) << c.gs << "/" << c.v;
  }
}

TEST(SatplanSweep, OutageMinutesRiseToWholeFiveMinutes) {
  // The cases cross a leap day and a year's end. Seven minutes rise to 10, while 5 and 0 are
  // already multiples of five and stay.
  struct {
    cal_date_type d0;
    cal_time_type t0;
    cal_date_type d1;
    cal_time_type t1;
    int32_t minutes;
  } cases[] = {
      {{2, 29, 1992}, {23, 55, 0}, {3, 1, 1992}, {0, 10, 0}, 15},
      {{5, 1, 2026}, {10, 0, 0}, {5, 1, 2026}, {10, 7, 0}, 10},
      {{5, 1, 2026}, {10, 0, 0}, {5, 1, 2026}, {10, 5, 0}, 5},
      {{5, 1, 2026}, {10, 0, 0}, {5, 1, 2026}, {10, 0, 0}, 0},
      {{12, 31, 2026}, {23, 55, 0}, {1, 1, 2027}, {0, 5, 0}, 10},
  };
  for (const auto& c : cases) {
    outage_rec_type r{};
    r.start_date = c.d0;
    r.start_time = c.t0;
    r.end_date = c.d1;
    r.end_time = c.t1;
    EXPECT_EQ(outage_minutes(r), c.minutes) << c.minutes;
  }
}

TEST(SatplanSweep, TheLongerOutageIsKept) {
  outage_rec_type kept;
  empty_outage(&kept);
  outage_rec_type ten{{12, 31, 2026}, {0, 0}, {23, 55, 0}, {1, 1, 2027}, {0, 0}, {0, 5, 0}, 200.0f, 1};
  outage_rec_type thirty{{1, 3, 2027}, {0, 0}, {10, 0, 0}, {1, 3, 2027}, {0, 0}, {10, 30, 0}, 210.0f, 4};
  outage_rec_type also_thirty = thirty;
  // Same length, different leg: the leg number shows which record was kept. On a tie the earlier
  // one stays.
  also_thirty.leg = 9;
  keep_longer_outage(&kept, ten);
  EXPECT_EQ(kept.leg, 1);
  keep_longer_outage(&kept, thirty);
  EXPECT_EQ(kept.leg, 4);
  keep_longer_outage(&kept, ten);
  keep_longer_outage(&kept, also_thirty);
  EXPECT_EQ(kept.leg, 4);
}

// A route flown with a sample test of the test's own, which records every sample and answers
// from a rule on the time since departure.
struct flight_fixture : public ::testing::Test {
  struct sample {
    int32_t since_dep;
    float height;
    int32_t phase;
    int32_t progress;
    double pos[2];
  };
  CPredictionData pd;
  std::vector<sample> samples;
  // The flags are in the order GPS, RAIM, FDE. Unless a test sets its own rule, nothing is ever
  // lost.
  std::function<avail_flags(const sample&)> rule = [](const sample&) { return avail_flags{1, 1, 1}; };
  int32_t dep_tow = 0;

  void SetUp() override {
    pred_data_init(&pd);
    // Monday 4 January 2027, 00:00:00 UTC.
    pd.departure = {{1, 4, 2027}, {0, 0, 0}, 1};
    int32_t week;
    // Samples are timed by subtracting this time of week without regard to the week number, so a
    // test flight has to stay within one GPS week. Departing on a Monday leaves room for the
    // arrival tests that fall before departure.
    date_time_to_gps(pd.departure.date, pd.departure.time, &week, &dep_tow);
    pd.ground_speed = 450;
    pd.speed_variation = 10;
    pd.max_outage = 5;
    pd.max_hal = 2;
    pd.selected_antenna = {"Top", "", {5, 5, 5}};
  }
  void route(std::initializer_list<std::pair<double, double>> pts) {
    pd.waypoint_count = 0;
    for (auto [lat, lon] : pts) {
      route_row& r = pd.route[pd.waypoint_count];
      snprintf(r.ident, sizeof r.ident, "WP%d", pd.waypoint_count);
      r.lat = float(lat);
      r.lon = float(lon);
      ++pd.waypoint_count;
    }
  }
  void run() {
    // The lambda captures nothing, so the fixture travels as the context pointer. Samples are
    // appended from run to run; a test that looks at a second run alone must clear them first.
    point_test pt{this, [](void* ctx, const orbit_store&, const point_inputs& in) {
                    auto* f = static_cast<flight_fixture*>(ctx);
                    sample s{in.tow - f->dep_tow, in.height, in.phase, f->pd.progress.load(), {in.pos[0], in.pos[1]}};
                    f->samples.push_back(s);
                    return f->rule(s);
                  }};
    run_prediction(&pd, &pt);
  }
  // Height tells the two kinds of sample apart: those along the route lie above 0, while the
  // arrival tests are made at 0.
  std::vector<int32_t> en_route_times(float speed_kt) {
    (void)speed_kt;
    std::vector<int32_t> t;
    for (const auto& s : samples)
      if (s.height > 0) t.push_back(s.since_dep);
    return t;
  }
};

// 150000 m on the equator, where the flattening correction is nought.
constexpr double LEG_150KM_DEG = 150000.0 / 6378137.0 / RAD;

TEST_F(flight_fixture, ALegIsSampledEveryFiveMinutesAndItsEndAtTheArrival) {
  route({{0, 0}, {0, LEG_150KM_DEG}});
  pd.speed_variation = 0;
  run();
  // 450 kt is 231.5 m/s, so 150000 m take 647.9 s, cut to 647. The last sample is at the arrival
  // and not at 900.
  EXPECT_EQ(en_route_times(450), (std::vector<int32_t>{0, 300, 600, 647}));
  EXPECT_EQ(time_to_seconds(pd.est_arrival.time), 647u);
  // The arrival window: seven RAIM tests of a non-precision approach at the ground.
  std::vector<int32_t> arrival;
  for (const auto& s : samples)
    if (s.height == 0) {
      arrival.push_back(s.since_dep);
      EXPECT_EQ(s.phase, 0);
    }
  // The window runs 15 minutes either way, so its first test, at 647 - 900 = -253 s, lies before
  // the departure.
  EXPECT_EQ(arrival, (std::vector<int32_t>{647 - 900, 647 - 600, 647 - 300, 647, 947, 1247, 1547}));
  EXPECT_EQ(pd.progress.load(), 100);
  EXPECT_EQ(pd.raim_at_arrival, 1);
  EXPECT_EQ(pd.gps.available, 1);
  EXPECT_TRUE(is_no_date_time(pd.gps.start_time));
  EXPECT_EQ(pd.gps.max_outage, 0.0f);
}

TEST_F(flight_fixture, ProgressOfElevenPassesThenTheEnd) {
  route({{0, 0}, {0, LEG_150KM_DEG}});
  pd.speed_variation = 100;
  run();
  std::vector<int32_t> seen;
  for (const auto& s : samples)
    if (seen.empty() || seen.back() != s.progress) seen.push_back(s.progress);
  // Progress is the finished share of the passes, rounded down: after one of eleven 100 / 11 gives
  // 9, after ten 1000 / 11 gives 90.
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 9, 18, 27, 36, 45, 54, 63, 72, 81, 90}));
  EXPECT_EQ(pd.progress.load(), 100);
  // The arrival tests ran in one pass only, the planned speed's.
  int arrival_tests = 0;
  for (const auto& s : samples) arrival_tests += s.height == 0;
  EXPECT_EQ(arrival_tests, 7);
  // A sweep whose passes outnumber its count stays below 100 until the end.
  samples.clear();
  pd.ground_speed = 10;
  pd.speed_variation = 50;
  run();
  for (const auto& s : samples) EXPECT_LE(s.progress, 99);
}

TEST_F(flight_fixture, ASevenMinuteOutageCountsAsTenAndIsTooLong) {
  // 721 s of flight on the first leg, then a second leg.
  double first = 721 * 450 * 0.5144444 / 6378137.0 / RAD;
  route({{0, 0}, {0, first}, {0, first + 1}});
  pd.speed_variation = 0;
  rule = [](const sample& s) {
    // The samples at 300 and 600 s fail, and the outage lasts until the function is back at the
    // end of the first leg, 721 s: seven minutes, raised to ten and so above the five allowed.
    bool out = s.height > 0 && s.since_dep >= 300 && s.since_dep <= 600;
    return avail_flags{out ? 0 : 1, out ? 0 : 1, out ? 0 : 1};
  };
  run();
  EXPECT_EQ(pd.gps.max_outage, 10.0f);
  EXPECT_EQ(pd.gps.available, 0);
  EXPECT_EQ(pd.gps.leg, 0);
  EXPECT_EQ(time_to_seconds(pd.gps.start_time.time), 300u);
  EXPECT_NEAR(pd.gps.ground_speed, 450.0f, 0.01f);
  EXPECT_NEAR(pd.gps.start_lon, float(300 * 450 * 0.5144444 / 6378137.0 / RAD), 1e-4);
  // Five minutes are allowed.
  rule = [](const sample& s) {
    // One failed sample lasts until the next good one at 600 s, which is exactly the permitted
    // five minutes.
    bool out = s.height > 0 && s.since_dep == 300;
    return avail_flags{1, out ? 0 : 1, out ? 0 : 1};
  };
  run();
  EXPECT_EQ(pd.raim.max_outage, 5.0f);
  EXPECT_EQ(pd.raim.available, 1);
  // The first run left this at 0, so a run must reset the results of the one before.
  EXPECT_EQ(pd.gps.available, 1);
}

TEST_F(flight_fixture, ArrivalRaimOutages) {
  route({{0, 0}, {0, LEG_150KM_DEG}});
  pd.speed_variation = 0;
  // An outage ends at the next test that passes, or at the window's last test if none does, which
  // is why the first two cases share an end. The third begins before midnight.
  struct {
    std::vector<int32_t> lost_after_arrival;
    int32_t start, end;
  } cases[] = {{{300, 600}, 647 + 300, 647 + 900}, {{300, 600, 900}, 647 + 300, 647 + 900}, {{-900}, 647 - 900, 647 - 600}};
  for (const auto& c : cases) {
    // The rule refers to the loop's current case, so it is valid only for the run made in the same
    // turn.
    rule = [&](const sample& s) {
      bool out = false;
      for (int32_t t : c.lost_after_arrival) out |= s.height == 0 && s.since_dep == 647 + t;
      return avail_flags{1, out ? 0 : 1, out ? 0 : 1};
    };
    run();
    EXPECT_EQ(pd.raim_at_arrival, 0);
    // Times before the midnight departure belong to the previous day: -253 s reads as 86147 s of
    // that day.
    EXPECT_EQ(int32_t(time_to_seconds(pd.arr_outage_start.time)), c.start + (c.start < 0 ? 86400 : 0));
    EXPECT_EQ(int32_t(time_to_seconds(pd.arr_outage_end.time)), c.end + (c.end < 0 ? 86400 : 0));
    // The route itself had no outage.
    EXPECT_EQ(pd.raim.available, 1);
  }
}

TEST_F(flight_fixture, AFunctionLostOnlyAtTheRoutesEndIsAnOutageOfNoLength) {
  route({{0, 0}, {0, LEG_150KM_DEG}});
  pd.speed_variation = 0;
  rule = [](const sample& s) {
    bool out = s.height > 0 && s.since_dep == 647;
    return avail_flags{1, 1, out ? 0 : 1};
  };
  run();
  // Start and end coincide at the arrival. The length is 0, yet the leg and the start time are
  // still recorded.
  EXPECT_EQ(pd.fde.max_outage, 0.0f);
  EXPECT_EQ(pd.fde.available, 1);
  EXPECT_EQ(pd.fde.leg, 0);
  EXPECT_EQ(time_to_seconds(pd.fde.start_time.time), 647u);
  // Lost from a sample on to the end: the outage closes at the arrival, 5 minutes 47 later.
  rule = [](const sample& s) {
    bool out = s.height > 0 && s.since_dep >= 300;
    return avail_flags{1, 1, out ? 0 : 1};
  };
  run();
  // Seconds are dropped before the rounding: from 5:00 to 10:47 is five clock minutes, already a
  // multiple of five, so it does not become ten.
  EXPECT_EQ(pd.fde.max_outage, 5.0f);
  EXPECT_EQ(time_to_seconds(pd.fde.start_time.time), 300u);
}

// The calculation's own test on an almanac: the whole run ends with its results.
TEST_F(flight_fixture, ARunOnAnAlmanac) {
  for (int p = 1; p <= 32; ++p) {
    yuma_rec y = yuma_sample(p);
    alm_rec_type& r = pd.almanac[p];
    r = {};
    r.week = 2034 % 1024;
    r.toa = float(y.toa);
    r.e = float(y.e);
    r.sqrt_a = float(y.sqrt_a);
    r.incl = float(y.incl);
    r.omega0 = float(y.omega0);
    r.omega = float(y.omega);
    r.m0 = float(y.m0);
    r.omega_dot = float(y.omega_dot);
    r.health = 0;
  }
  route({{47.45, 8.56}, {48.0, 11.0}, {50.03, 8.57}});
  // Without a callback the engine's own point test is used. No availability is asserted here, just
  // that the run completes and yields an arrival.
  run_prediction(&pd, nullptr);
  EXPECT_EQ(pd.progress.load(), 100);
  EXPECT_FALSE(is_no_date_time(pd.est_arrival));
  EXPECT_EQ(pd.est_arrival.date.day, 4);
  // The two legs add up to roughly 480 km, about 34 minutes at 231.5 m/s after a departure at
  // midnight.
  EXPECT_GT(pd.est_arrival.time.hour * 60 + pd.est_arrival.time.minute, 30);
}

}  // namespace
