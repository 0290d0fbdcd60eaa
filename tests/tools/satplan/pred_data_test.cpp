/*
 * Checks how route files are read into the prediction data, and how dates, part numbers and start
 * values come out. The route tests write a Predict.dat or similar file into a temporary directory,
 * read it, and compare both the stored route and what the reader reported through its sink. That
 * sink is backed by a capture object which collects rows and messages in order. The last test
 * needs no files and calls the small conversion functions directly.
 */
#include "data/pred_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "test_tmp_dir.h"

namespace {

struct route_capture {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> messages;
  // The sink carries a pointer to this object, so the capture must stay in place while a read uses
  // it. The texts are copied into strings at once and need not outlive the callback.
  route_list_sink sink() {
    return {this,
            [](void* c, int, const char* id, const char* type, const char* lat, const char* lon) {
              static_cast<route_capture*>(c)->rows.push_back({id, type, lat, lon});
            },
            [](void* c, const char* text) { static_cast<route_capture*>(c)->messages.push_back(text); }};
  }
};

void write_file(const std::string& path, const std::string& text) {
  // Binary mode keeps the line ends exactly as given, on which the CR LF test depends.
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

std::string route_text(int count, int rows, const char* eol) {
  std::string s = std::to_string(count) + "      Number_of_Waypoints" + eol + "WaypointID WaypointType Latitude Longitude" + eol;
  for (int i = 0; i < rows; ++i) {
    char line[96];
    // The identifier is right-aligned in five columns, so a short one such as W0 starts with
    // blanks that the reader has to skip.
    snprintf(line, sizeof line, "%5s          %s%14.3f%10.3f%s", ("W" + std::to_string(i)).c_str(), "INT",
             -33.947 + i * 0.01, 151.177 - i * 0.02, eol);
    s += line;
  }
  return s;
}

class RouteFile : public ::testing::Test {
 protected:
  void SetUp() override { pred_data_init(&pd); }
  CPredictionData pd;
  test_tmp_dir tmp;
  route_capture cap;
};

TEST_F(RouteFile, RowsShowTheirHemispheresAndSumTheLegs) {
  // The minus sign of -0.000 must survive: the value compares equal to zero, yet the row has to
  // show "0.000 S", so the hemisphere cannot come from a plain less-than-zero test.
  write_file(tmp.file("Predict.dat"), "3      Number_of_Waypoints\nWaypointID WaypointType Latitude Longitude\n"
                                      "KSYD          APT       -33.947   151.177\n"
                                      "OVER12345678  INTERSECTION -0.000  -0.500  trailing words\n"
                                      "OVER          INT        -0.000    -0.500\n");
  ASSERT_EQ(read_route_file(&pd, tmp.file("Predict.dat").c_str(), cap.sink()), 1);
  ASSERT_EQ(pd.waypoint_count, 3);
  ASSERT_EQ(cap.rows.size(), 3u);
  EXPECT_EQ(cap.rows[0], (std::vector<std::string>{"KSYD", "APT", "33.947 S", "151.177 E"}));
  // Fields longer than a row holds are cut to seven characters.
  EXPECT_EQ(cap.rows[1], (std::vector<std::string>{"OVER123", "INTERSE", "0.000 S", "0.500 W"}));
  EXPECT_FLOAT_EQ(pd.route[0].lat, -33.947f);
  EXPECT_FLOAT_EQ(pd.route[0].lon, 151.177f);
  EXPECT_TRUE(cap.messages.empty());
  // Two identical waypoints add nothing; the first leg is about 4100 km.
  float len, course;
  double a[2] = {-33.947f * 0.017453292f, 151.177f * 0.017453292f}, b[2] = {0, -0.5f * 0.017453292f};
  leg_length_and_course(a, b, &len, &course);
  // The length is kept as a whole number, so the expected value is truncated in the same way.
  EXPECT_EQ(pd.route_length, int32_t(len));
  char text[40];
  leg_text(pd, 0, text, sizeof text);
  EXPECT_STREQ(text, "KSYD -> OVER123");
}

TEST_F(RouteFile, CountsAboveOneHundredFiftyAreCutOnceWithAMessage) {
  struct {
    int count;
    int rows_expected;
    size_t messages;
  } cases[] = {{151, 150, 1}, {150, 150, 0}, {1, 1, 0}};
  for (const auto& c : cases) {
    route_capture one;
    write_file(tmp.file("Predict.dat"), route_text(c.count, c.count, "\n"));
    // The same prediction data is read into three times, so the count and the length must start
    // afresh with each file; a single waypoint after a route of 150 has to give length 0.
    ASSERT_EQ(read_route_file(&pd, tmp.file("Predict.dat").c_str(), one.sink()), 1);
    EXPECT_EQ(pd.waypoint_count, c.rows_expected) << c.count;
    EXPECT_EQ(one.rows.size(), size_t(c.rows_expected));
    // Stops here on a wrong count, since the text of the first message is looked at next.
    ASSERT_EQ(one.messages.size(), c.messages) << c.count;
    if (c.messages) {
      EXPECT_EQ(one.messages[0], "Too many waypoints!\n  Your flight will be truncated at 150 waypoints.");
    }
    if (c.count == 1) {
      EXPECT_EQ(pd.route_length, 0);
    }
  }
}

TEST_F(RouteFile, TheHostsCrLfFileReadsAsTheLfOne) {
  write_file(tmp.file("crlf.dat"), route_text(12, 12, "\r\n"));
  write_file(tmp.file("lf.dat"), route_text(12, 12, "\n"));
  route_capture other;
  ASSERT_EQ(read_route_file(&pd, tmp.file("crlf.dat").c_str(), cap.sink()), 1);
  CPredictionData lf;
  pred_data_init(&lf);
  ASSERT_EQ(read_route_file(&lf, tmp.file("lf.dat").c_str(), other.sink()), 1);
  EXPECT_EQ(cap.rows, other.rows);
  EXPECT_EQ(pd.route_length, lf.route_length);
  // Two equal lengths of zero would satisfy the comparison above without proving that the
  // coordinates were read.
  EXPECT_GT(pd.route_length, 0);
  for (int i = 0; i < 12; ++i) EXPECT_STREQ(pd.route[i].ident, lf.route[i].ident);
}

TEST_F(RouteFile, AMissingFileAsksForAnActiveRoute) {
  EXPECT_EQ(read_route_file(&pd, tmp.file("Predict.dat").c_str(), cap.sink()), 0);
  ASSERT_EQ(cap.messages.size(), 1u);
  EXPECT_EQ(cap.messages[0], "You must first create an active route!");
}

TEST(PredictionData, WeeksPartNumbersAndStartValues) {
  // Saturday 21 August 1999 already counts as the week after the rollover, week 0.
  struct {
    int y, m, d, week;
  } weeks[] = {{1999, 8, 21, 0}, {1999, 8, 22, 0}, {1999, 8, 20, 1023}, {2019, 1, 1, 2034 % 1024}};
  for (const auto& w : weeks) EXPECT_EQ(gps_week_of_date(w.y, w.m, w.d), w.week) << w.y << "-" << w.m << "-" << w.d;
  // Every day: the GPS week of the following day.
  cal_date_type d{1, 1, 1990};
  cal_time_type t{0, 0, 0};
  // About eleven years from 1990, which takes in the rollover of August 1999. A stride of three
  // days shares no factor with seven, so each weekday comes up, including the Saturdays on which
  // the week changes early.
  for (int i = 0; i < 4000; i += 3) {
    cal_date_type next = d;
    cal_time_type nt = t;
    date_time_add_seconds(&next, &nt, 86400);
    int32_t week, tow;
    date_time_to_gps(next, nt, &week, &tow);
    ASSERT_EQ(gps_week_of_date(d.year, d.month, d.day), week) << d.year << "-" << int(d.month) << "-" << int(d.day);
    date_time_add_seconds(&d, &t, 3 * 86400);
  }
  char pn[16];
  // Just the suffix after the second dash is taken over, without the extension; a name that has
  // none gets the bare number.
  part_number_of("417-P8365-03.ini", pn);
  EXPECT_STREQ(pn, "417-R3826-03");
  part_number_of("ConfigFile", pn);
  EXPECT_STREQ(pn, "417-R3826");
  CPredictionData pd;
  pred_data_init(&pd);
  EXPECT_TRUE(is_no_date_time(pd.est_arrival));
  EXPECT_EQ(pd.ground_speed, 450);
  EXPECT_EQ(pd.gps.available, 1);
  EXPECT_EQ(phase_of_route_type(4.0f), 3);
  EXPECT_EQ(phase_of_route_type(1.0f), 1);
}

}  // namespace
