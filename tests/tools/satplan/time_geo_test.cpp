/*
 * Checks the calendar, GPS time and leg geometry functions of the engine. Hand-worked dates and
 * distances come first, then the same functions are compared with outside programs, the system's
 * date command and GeodSolve, which sp_run feeds through a shell pipe. Their answers are read back
 * in the order the inputs were written, so both loops of such a test must walk the same list.
 */
#include "engine/time_geo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "sp_tool_run.h"

namespace {

constexpr double RAD = 3.14159265358979323846 / 180.0;

struct date_case {
  int month, day, year;
  int32_t number;
};

TEST(SatplanTime, DayNumbersFrom1990) {
  // Day 1 is 1 January 1990 itself. 1 March 1992 is 365 + 365 days for two years, 31 + 29 for
  // January and the leap February, plus 1: 791.
  const date_case cases[] = {{1, 1, 1990, 1}, {3, 1, 1992, 791}, {12, 31, 1993, 1461}, {2, 29, 1992, 790},
                             {12, 31, 1992, 1096}, {1, 1, 1994, 1462}};
  for (const auto& c : cases) EXPECT_EQ(day_number_1990(c.month, c.day, c.year), c.number) << c.year << "-" << c.month;
}

TEST(SatplanTime, SecondsBackToDates) {
  struct {
    uint32_t days;
    int month, day, year;
  } cases[] = {{1461, 12, 31, 1993}, {791, 3, 1, 1992}, {790, 2, 29, 1992}, {1096, 12, 31, 1992}, {1, 1, 1, 1990},
               {365, 12, 31, 1990}, {366, 1, 1, 1991}};
  for (const auto& c : cases) {
    cal_date_type d;
    cal_time_type t;
    // The seconds count from the day before 1 January 1990, because day numbers start at 1: 86400
    // is midnight of day 1.
    seconds_to_date_time(86400 * c.days, &d, &t);
    EXPECT_EQ(d.year, c.year) << c.days;
    EXPECT_EQ(d.month, c.month) << c.days;
    EXPECT_EQ(d.day, c.day) << c.days;
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.minute, 0);
  }
  EXPECT_EQ(date_time_to_seconds({1, 1, 1990}, {0, 0, 0}), 86400u);
}

// The system's own calendar agrees on every day of the range walked in steps.
TEST(SatplanTime, DayNumbersAgreeWithTheSystemCalendar) {
  ASSERT_TRUE(sp_have("date"));
  std::string dates;
  int32_t expected_days[64];
  int n = 0;
  // Steps of 7 years from 1990 to 2095 give 16 years, and four dates in each fill the 64 places
  // exactly. The step also moves through leap and common years.
  for (int year = 1990; year <= 2099 && n < 64; year += 7)
    for (int md : {101, 228, 301, 1231}) {
      if (n >= 64) break;
      char buf[32];
      snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, md / 100, md % 100);
      dates += std::string(buf) + "\n";
      expected_days[n++] = day_number_1990(md / 100, md % 100, year);
    }
  // The -u keeps the local time zone out of it; otherwise the division by 86400 below could land
  // on another day.
  std::string out = sp_run("printf '" + dates + "' | date -u -f - +%s");
  std::istringstream in(out);
  for (int i = 0; i < n; ++i) {
    long long s = 0;
    ASSERT_TRUE(in >> s) << i;
    // 631152000 is 1 January 1990 00:00:00 UTC.
    EXPECT_EQ((s - 631152000) / 86400 + 1, expected_days[i]) << i;
    cal_date_type d;
    cal_time_type t;
    // The product has to be unsigned: 31 December 2095 is day 38716, or 3345062400 seconds, which
    // is more than an int32_t holds.
    seconds_to_date_time(uint32_t(expected_days[i]) * 86400u, &d, &t);
    EXPECT_EQ(day_number_1990(d.month, d.day, d.year), expected_days[i]);
  }
}

TEST(SatplanTime, GpsWeekAndTimeOfWeek) {
  // Weeks wrap at 1024. 29 February 1980 at noon is 54.5 days after the start, so week 7 and 5.5
  // days, 475200 s. The 1999 row expects exactly 0 seconds, so leap seconds are not added.
  struct {
    cal_date_type d;
    cal_time_type t;
    int32_t week, tow;
  } cases[] = {{{1, 6, 1980}, {0, 0, 0}, 0, 0},
               {{2, 29, 1980}, {12, 0, 0}, 7, 475200},
               {{8, 22, 1999}, {0, 0, 0}, 0, 0},  // the first rollover
               {{1, 1, 2019}, {0, 0, 0}, 2034 % 1024, 2 * 86400}};
  for (const auto& c : cases) {
    int32_t w, tow;
    date_time_to_gps(c.d, c.t, &w, &tow);
    EXPECT_EQ(w, c.week) << c.d.year;
    EXPECT_EQ(tow, c.tow) << c.d.year;
  }
}

TEST(SatplanTime, AddingSecondsCrossesDaysAndLeapDays) {
  cal_date_type d{3, 1, 1992};
  cal_time_type t{0, 10, 0};
  date_time_add_seconds(&d, &t, -900);
  EXPECT_EQ(d.month, 2);
  EXPECT_EQ(d.day, 29);
  EXPECT_EQ(d.year, 1992);
  EXPECT_EQ(t.hour, 23);
  EXPECT_EQ(t.minute, 55);
  // 900 s leads back to 00:10 on 1 March, and 306 days later is 1 January 1993.
  date_time_add_seconds(&d, &t, 900 + 86400 * 306);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(d.year, 1993);
}

TEST(SatplanGeometry, LegsAndPointsOfSimpleCases) {
  double a[2] = {0, 0}, east[2] = {0, 1 * RAD}, north[2] = {1 * RAD, 0};
  float len, course;
  leg_length_and_course(a, a, &len, &course);
  // Two equal points have no direction; length and course must then be exactly 0.
  EXPECT_EQ(len, 0.0f);
  EXPECT_EQ(course, 0.0f);
  leg_length_and_course(a, east, &len, &course);
  EXPECT_NEAR(course, 3.14159265 / 2, 1e-6);
  EXPECT_NEAR(len, 111319.0, 10.0);
  leg_length_and_course(a, north, &len, &course);
  EXPECT_NEAR(course, 0.0, 1e-6);
  double start[2] = {47.5 * RAD, 8.25 * RAD}, end[2];
  // Length 0 with a course of 1 radian: the course must not move the point.
  point_along_course(start, 0.0f, 1.0f, end);
  EXPECT_NEAR(end[0], start[0], 1e-6);
  EXPECT_NEAR(end[1], start[1], 1e-6);
}

struct leg_case {
  double lat1, lon1, lat2, lon2;
};
// The legs cover the equator, both hemispheres, a crossing of the 180 degree meridian (139.8 to
// -122.4) and two points on the 70th parallel, where the shortest way does not start due east.
const leg_case LEGS[] = {{0, 0, 0, 1},        {10, 20, 11, 21},      {47.45, 8.56, 51.47, -0.45},
                         {-33.95, 151.18, -37.67, 144.84}, {60, -150, 21.3, -157.9}, {35.5, 139.8, 37.6, -122.4},
                         {-10, 30, 40, 50},   {70, 10, 70, 100},     {5, 5, 4.5, 4.9}};

// The course against the geodesic on a sphere of the equatorial radius, the length against the
// WGS-84 geodesic.
TEST(SatplanGeometry, LegsAgreeWithGeodesics) {
  ASSERT_TRUE(sp_have("GeodSolve")) << "GeodSolve (geographiclib-tools) is needed";
  std::string in;
  for (const auto& l : LEGS) {
    char buf[128];
    snprintf(buf, sizeof buf, "%.10f %.10f %.10f %.10f\n", l.lat1, l.lon1, l.lat2, l.lon2);
    in += buf;
  }
  // A flattening of 0 makes the ellipsoid a sphere. The -i option asks for the inverse problem,
  // answered with both azimuths and the distance.
  std::istringstream sphere(sp_run("printf '" + in + "' | GeodSolve -i -e 6378137 0 -p 9"));
  std::istringstream wgs(sp_run("printf '" + in + "' | GeodSolve -i -p 9"));
  for (const auto& l : LEGS) {
    double az1, az2, s_sphere, waz1, waz2, s_wgs;
    ASSERT_TRUE(sphere >> az1 >> az2 >> s_sphere);
    ASSERT_TRUE(wgs >> waz1 >> waz2 >> s_wgs);
    double a[2] = {l.lat1 * RAD, l.lon1 * RAD}, b[2] = {l.lat2 * RAD, l.lon2 * RAD};
    float len, course;
    leg_length_and_course(a, b, &len, &course);
    // The remainder removes full turns, so 270 degrees and -90 degrees count as the same course.
    double diff = std::remainder(course - az1 * RAD, 2 * 3.14159265358979);
    EXPECT_LT(std::fabs(diff), 2e-5) << l.lat1 << " " << l.lon1 << " course " << course / RAD << " vs " << az1;
    // The allowance is 20 m per 1000 km plus 1 m, so 21 m on a 1000 km leg.
    EXPECT_LT(std::fabs(len - s_wgs), 20.0 * (s_wgs / 1e6) + 1.0) << l.lat1 << " " << l.lon1 << " " << len << " vs "
                                                                 << s_wgs;
    // Flying the leg's course and length ends near the leg's end.
    double end[2];
    point_along_course(a, len, course, end);
    float back, unused;
    leg_length_and_course(end, b, &back, &unused);
    EXPECT_LT(back, 30.0 + s_wgs * 20e-6) << l.lat1 << " " << l.lon1;
  }
}

}  // namespace
