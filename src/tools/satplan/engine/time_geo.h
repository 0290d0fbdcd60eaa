// Calendar arithmetic in whole seconds, GPS week and time of week, and the route geometry
// (leg length and course, point along a course) of the integrity prediction, in single
// precision on the WGS-84 equatorial radius with Andoyer's flattening correction.
#pragma once
#include <cstdint>

struct cal_date_type {
  uint8_t month;  // 1..12
  uint8_t day;    // 1..31
  int32_t year;   // four digits
};

struct cal_time_type {
  int32_t hour;  // 0..23
  uint8_t minute;
  uint8_t second;
};

constexpr float EARTH_RADIUS_M = 6378137.0f;
constexpr float EARTH_FLATTENING = 0.0033528106f;

// Days from 1 January 1990, that day being 1.
int32_t day_number_1990(int month, int day, int year);
// Seconds since 31 December 1989 00:00:00.
uint32_t date_time_to_seconds(const cal_date_type& d, const cal_time_type& t);
void seconds_to_date_time(uint32_t s, cal_date_type* d, cal_time_type* t);
uint32_t time_to_seconds(const cal_time_type& t);
cal_time_type seconds_to_time(uint32_t s);
void date_time_add_seconds(cal_date_type* d, cal_time_type* t, int32_t seconds);
// GPS week modulo 1024 and time of week; calendar time is taken as GPS time.
void date_time_to_gps(const cal_date_type& d, const cal_time_type& t, int32_t* week, int32_t* tow);

// Positions are latitude and longitude in radians (north and east positive).
void leg_length_and_course(const double from[2], const double to[2], float* length_m, float* course_rad);
void point_along_course(const double start[2], float distance_m, float course_rad, double end[2]);

// The single-precision helpers of the geometry, shared with the orbit code.
float atan2_f(float y, float x);
float wrap_angle(float a);
