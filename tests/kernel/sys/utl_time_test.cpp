/*
 * Checks the conversions between seconds counted from 1989-12-31 00:00 and calendar dates, times
 * of day and FAT date and time words. Most tests go both ways, so that an error in one direction
 * is not hidden by the other. The calendar loop compares with std::chrono up to 2099, and a
 * separate test covers 2100, where the two part.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "utl.h"

namespace {

using namespace std::chrono;

// The year is in the upper half, then the month and the day in one byte each. Nothing is checked,
// so the tests can also build impossible dates.
uint32_t pack(uint32_t year, uint32_t month, uint32_t day) { return year << 16 | month << 8 | day; }

TEST(UtlTime, Epoch) {
  EXPECT_EQ(utl_date_to_secs(pack(1990, 1, 1)), 86400u);
  EXPECT_EQ(utl_date_to_secs(pack(1989, 12, 31)), 0u);
  date_type d = utl_secs_to_date(0);
  EXPECT_EQ(d.year, 1989);
  EXPECT_EQ(d.month, 12);
  EXPECT_EQ(d.day, 31);
  d = utl_secs_to_date(86399);
  EXPECT_EQ(d.day, 31);
  d = utl_secs_to_date(86400);
  EXPECT_EQ(d.year, 1990);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 1);
}

// Every day from 1989-12-31 to 2099-12-31 against the civil calendar (which agrees with the
// every-fourth-year rule over that span), both ways.
TEST(UtlTime, EveryDayRoundTripsAgainstTheCalendar) {
  const sys_days epoch = sys_days{1989y / December / 31};
  const sys_days last = sys_days{2099y / December / 31};
  uint32_t day = 0;
  for (sys_days t = epoch; t <= last; t += days{1}, day++) {
    year_month_day ymd{t};
    uint32_t y = static_cast<uint32_t>(static_cast<int>(ymd.year()));
    uint32_t m = static_cast<unsigned>(ymd.month());
    uint32_t dd = static_cast<unsigned>(ymd.day());
    // The last day is number 40177, or 3471292800 seconds, which still fits 32 bits.
    uint32_t secs = day * 86400u;
    // The last second of the day must give the same date as midnight, while the way back gives
    // midnight.
    date_type d = utl_secs_to_date(secs + 86399u);
    ASSERT_EQ(d.year, y) << day;
    ASSERT_EQ(d.month, m) << day;
    ASSERT_EQ(d.day, dd) << day;
    ASSERT_EQ(utl_date_to_secs(pack(y, m, dd)), secs) << y << "-" << m << "-" << dd;
  }
}

// The clock counts every fourth year as a leap year, 2100 included.
TEST(UtlTime, Year2100IsALeapYear) {
  uint32_t feb28 = utl_date_to_secs(pack(2100, 2, 28));
  // The civil calendar has no 29 February 2100; this clock has, so 1 March comes two days after
  // the 28th.
  EXPECT_EQ(utl_date_to_secs(pack(2100, 3, 1)) - feb28, 2u * 86400u);
  date_type d = utl_secs_to_date(feb28 + 86400u);
  EXPECT_EQ(d.year, 2100);
  EXPECT_EQ(d.month, 2);
  EXPECT_EQ(d.day, 29);
}

TEST(UtlTime, DatesWithoutSeconds) {
  // 0 is the answer for an impossible month and for days before the epoch. It is also the value of
  // 1989-12-31 itself, so a caller cannot tell them apart by the result.
  EXPECT_EQ(utl_date_to_secs(pack(2000, 0, 1)), 0u);
  EXPECT_EQ(utl_date_to_secs(pack(2000, 13, 1)), 0u);
  EXPECT_EQ(utl_date_to_secs(pack(1989, 12, 30)), 0u);
  EXPECT_EQ(utl_date_to_secs(pack(1980, 1, 1)), 0u);
}

TEST(UtlTime, TimeOfDay) {
  // Five whole days are added to show that only the rest of the day counts.
  utl_tod_type t = utl_secs_to_time(5 * 86400u + 23 * 3600 + 59 * 60 + 58);
  EXPECT_EQ(t.hour, 23);
  EXPECT_EQ(t.minute, 59);
  EXPECT_EQ(t.second, 58);
  // The hour is in the lowest byte: 23 x 3600 + 59 x 60 + 58 = 86398.
  EXPECT_EQ(utl_time_to_secs(58u << 24 | 59u << 16 | 23u), 86398u);
  for (uint32_t s = 0; s < 86400; s += 7) {
    utl_tod_type x = utl_secs_to_time(s);
    uint32_t packed;
    memcpy(&packed, &x, 4);   // the record is the packed form
    ASSERT_EQ(utl_time_to_secs(packed), s);
  }
}

TEST(UtlTime, FatDateAndTime) {
  uint32_t secs = utl_date_to_secs(pack(2024, 5, 17)) + 13 * 3600 + 45 * 60 + 31;
  uint16_t date = 0, time = 0;
  utl_secs_to_fat(secs, &date, &time);
  // FAT years count from 1980, so 2024 is 44. Seconds are stored halved: 31 becomes 15 and comes
  // back as 30.
  EXPECT_EQ(date, (44 << 9) | (5 << 5) | 17);
  EXPECT_EQ(time, (13 << 11) | (45 << 5) | 15);
  uint32_t back = 0;
  EXPECT_EQ(utl_fat_to_secs(date, time, &back), 0);
  EXPECT_EQ(back, secs - 1);   // two-second resolution
  EXPECT_EQ(utl_fat_to_secs((10 << 9) | (1 << 5) | 1, 0, &back), 0);
  EXPECT_EQ(back, 86400u);     // 1990-01-01 00:00
}

TEST(UtlTime, FatValuesWithoutADate) {
  // The output must keep this value through all the refusals.
  uint32_t out = 77;
  const uint16_t good_date = (44 << 9) | (5 << 5) | 17;
  EXPECT_EQ(utl_fat_to_secs(0, 0, &out), -1);
  EXPECT_EQ(utl_fat_to_secs(0xFFFF, 0, &out), -1);
  EXPECT_EQ(utl_fat_to_secs(good_date, 0xFFFF, &out), -1);
  EXPECT_EQ(utl_fat_to_secs((44 << 9) | 17, 0, &out), -1);              // month 0
  EXPECT_EQ(utl_fat_to_secs((44 << 9) | (13 << 5) | 1, 0, &out), -1);   // month 13
  EXPECT_EQ(utl_fat_to_secs((1 << 9) | (1 << 5) | 1, 0, &out), -1);     // 1981
  EXPECT_EQ(out, 77u);
}

}  // namespace
