// Date and time conversions of the system clock: seconds from 1989-12-31 00:00 (1990-01-01 is
// day 1), calendar dates, times of day and the FAT directory format. Every year divisible by 4
// is a leap year, as the clock has always counted.
#include "utl.h"
#include "utl_hooks.h"

// UTC offset in seconds of local times, from the pilot profiles; 0 while no one gives it.
static utl_time_ofst_fn g_ofst;

extern "C" void utl_time_set_ofst_hook(utl_time_ofst_fn ofst) { g_ofst = ofst; }
extern "C" utl_time_ofst_fn utl_time_ofst_hook(void) { return g_ofst; }

static const uint16_t DAYS_BEFORE_MONTH[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
static const uint32_t SECS_PER_DAY = 86400;
static const uint32_t DAYS_PER_BLOCK = 1461;   // four years from 31 December

static bool is_leap(uint32_t year) { return year % 4 == 0; }

// Days from 1989-12-31 to a date; negative when the date lies before it or has no month.
static int64_t days_of_date(uint32_t year, uint32_t month, uint32_t day) {
  if (month < 1 || month > 12 || year < 1989) return -1;
  int64_t y = year;
  // 1990-01-01 is day 1; each year before adds its length.
  int64_t days = 1 + 365 * (y - 1990) + (y - 1) / 4 - 1989 / 4;
  days += DAYS_BEFORE_MONTH[month - 1];
  if (month > 2 && is_leap(year)) days += 1;
  days += static_cast<int64_t>(day) - 1;
  return days;
}

extern "C" date_type utl_secs_to_date(uint32_t seconds) {
  uint32_t days = seconds / SECS_PER_DAY;
  uint32_t block = days / DAYS_PER_BLOCK;
  uint32_t d = days % DAYS_PER_BLOCK;
  date_type out;
  if (d == 0) {   // day 0 of a block is 31 December of the year before it
    out.month = 12;
    out.day = 31;
    out.year = static_cast<uint16_t>(1989 + 4 * block);
    return out;
  }
  d -= 1;
  uint32_t year = 1990 + 4 * block;
  for (;;) {
    uint32_t len = is_leap(year) ? 366 : 365;
    if (d < len) break;
    d -= len;
    year++;
  }
  uint32_t month = 12;
  while (month > 1) {
    uint32_t before = DAYS_BEFORE_MONTH[month - 1] + ((month > 2 && is_leap(year)) ? 1 : 0);
    if (d >= before) {
      d -= before;
      break;
    }
    month--;
  }
  out.month = static_cast<uint8_t>(month);
  out.day = static_cast<uint8_t>(d + 1);
  out.year = static_cast<uint16_t>(year);
  return out;
}

extern "C" uint32_t utl_date_to_secs(uint32_t packed) {
  int64_t days = days_of_date(packed >> 16, (packed >> 8) & 0xFF, packed & 0xFF);
  if (days < 0) return 0;
  return static_cast<uint32_t>(days * SECS_PER_DAY);
}

extern "C" utl_tod_type utl_secs_to_time(uint32_t seconds) {
  uint32_t s = seconds % SECS_PER_DAY;
  utl_tod_type t;
  t.hour = static_cast<uint16_t>(s / 3600);
  t.minute = static_cast<uint8_t>(s % 3600 / 60);
  t.second = static_cast<uint8_t>(s % 60);
  return t;
}

extern "C" uint32_t utl_time_to_secs(uint32_t packed) {
  uint32_t hour = packed & 0xFFFF;
  uint32_t minute = (packed >> 16) & 0xFF;
  uint32_t second = packed >> 24;
  return hour * 3600 + minute * 60 + second;
}

extern "C" void utl_secs_to_fat(uint32_t seconds, uint16_t* date, uint16_t* time) {
  date_type d = utl_secs_to_date(seconds);
  utl_tod_type t = utl_secs_to_time(seconds);
  if (time) *time = static_cast<uint16_t>(t.hour << 11 | t.minute << 5 | t.second / 2);
  if (date) *date = static_cast<uint16_t>(((d.year - 1980) & 0x7F) << 9 | d.month << 5 | d.day);
}

extern "C" int32_t utl_fat_to_secs(uint16_t date, uint16_t time, uint32_t* out) {
  if (out == nullptr || date == 0 || date == 0xFFFF || time == 0xFFFF) return -1;
  int64_t days = days_of_date((date >> 9) + 1980u, (date >> 5) & 15u, date & 31u);
  if (days < 0) return -1;
  uint32_t secs = (time >> 11) * 3600u + ((time >> 5) & 63u) * 60u + 2u * (time & 31u);
  *out = static_cast<uint32_t>(days * SECS_PER_DAY) + secs;
  return 0;
}

extern "C" void utl_local_to_utc(uint32_t* out, uint32_t seconds) {
  if (out == nullptr) return;
  int32_t ofst = g_ofst ? g_ofst() : 0;
  *out = seconds - static_cast<uint32_t>(ofst);
}
