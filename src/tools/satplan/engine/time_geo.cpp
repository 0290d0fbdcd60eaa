// Calendar arithmetic, GPS time and route geometry of the integrity prediction.
#include "time_geo.h"

#include <cmath>

namespace {

constexpr int32_t DAYS_BEFORE_MONTH[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr float PI_F = 3.14159265f;
constexpr float TWO_PI_F = 6.28318531f;
// 25 m on the equatorial radius: below it a direction is taken as undefined.
constexpr float TINY_ANGLE = 3.9196398e-6f;
// At or below this sine, 1 - cos is only a few rounding steps of a float, and the division by it
// would be mostly noise.
constexpr float ANDOYER_MIN_SIN = 8.713066e-4f;

// The plain four-year rule agrees with the Gregorian calendar from 1901 through 2099, 2000 being a
// leap year.
bool is_leap(int32_t year) { return year % 4 == 0; }

// A month outside 1 to 12 counts as January, which keeps the index inside the table.
int32_t days_before(int month) { return DAYS_BEFORE_MONTH[(month >= 1 && month <= 12 ? month : 1) - 1]; }

struct vec3 {
  float x, y, z;
};

vec3 operator*(const vec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
vec3 operator+(const vec3& a, const vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
float dot(const vec3& a, const vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
vec3 cross(const vec3& a, const vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

vec3 unit_of(const double pos[2]) {
  float lat = float(pos[0]), lon = float(pos[1]);
  return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

// Unit vectors north and east in the plane touching the sphere at `u`. At a pole no direction is
// north, and dividing by `rho` would blow up, so a fixed pair of axes is used there.
void local_north_east(const vec3& u, vec3* north, vec3* east) {
  // Rounding can leave `u.z` slightly beyond 1 and make this negative, hence the check before the
  // square root.
  float q = 1.0f - u.z * u.z;
  float rho = q < 0.0f ? 0.0f : std::sqrt(q);
  if (rho < TINY_ANGLE) {
    *east = {1.0f, 0.0f, 0.0f};
    *north = {0.0f, u.z, 0.0f};
    return;
  }
  *east = {-u.y / rho, u.x / rho, 0.0f};
  *north = {-u.z * u.x / rho, -u.z * u.y / rho, rho};
}

// Radians to add to the spherical arc for the flattening; `s1` and `s2` are the sines of the end
// latitudes. Along the equator both are 0 and so is the result. From equator to pole it is
// -0.00263, which shortens the arc to about 10002 km.
float andoyer_correction(float s1, float s2, float sin_s, float cos_s, float sigma) {
  if (sin_s <= ANDOYER_MIN_SIN) return 0.0f;
  float t1 = (s1 + s2) * (s1 + s2) / (1.0f + cos_s);
  float t2 = (s1 - s2) * (s1 - s2) / (1.0f - cos_s);
  return EARTH_FLATTENING / 4.0f * (3.0f * sin_s * (t1 - t2) - sigma * (t1 + t2));
}

}  // namespace

float atan2_f(float y, float x) {
  // Handled apart because y / x would divide by zero; two zeros give 0.
  if (x == 0.0f) return y == 0.0f ? 0.0f : (y > 0.0f ? PI_F / 2.0f : -PI_F / 2.0f);
  float a = std::atan(y / x);
  if (x < 0.0f) a = wrap_angle(a + PI_F);
  return a;
}

// Brings an angle into -pi to pi, both ends included: 3.927 becomes -2.356.
float wrap_angle(float a) {
  a = a - TWO_PI_F * std::trunc(a / TWO_PI_F);
  if (a > PI_F) a -= TWO_PI_F;
  if (a < -PI_F) a += TWO_PI_F;
  return a;
}

int32_t day_number_1990(int month, int day, int year) {
  // Any four years from 1990 on hold one leap day, so whole blocks count 1461 days and the loop
  // adds at most three years. For 1 March 1996: 1461 + 365 + 365 + 59 + 1 + 1 = 2252.
  int32_t blocks = (year - 1990) / 4;
  int32_t count = blocks * 1461;
  for (int32_t y = 1990 + 4 * blocks; y < year; ++y) count += is_leap(y) ? 366 : 365;
  count += days_before(month);
  if (month > 2 && is_leap(year)) count += 1;
  return count + day;
}

uint32_t date_time_to_seconds(const cal_date_type& d, const cal_time_type& t) {
  uint32_t days = uint32_t(day_number_1990(d.month, d.day, d.year));
  return ((days * 24 + uint32_t(t.hour)) * 60 + t.minute) * 60 + t.second;
}

cal_time_type seconds_to_time(uint32_t s) {
  s %= 86400;
  return {int32_t(s / 3600), uint8_t(s / 60 % 60), uint8_t(s % 60)};
}

uint32_t time_to_seconds(const cal_time_type& t) { return uint32_t(t.hour) * 3600 + t.minute * 60u + t.second; }

void seconds_to_date_time(uint32_t s, cal_date_type* d, cal_time_type* t) {
  uint32_t days = s / 86400;
  *t = seconds_to_time(s);
  int32_t year = 1990 + 4 * int32_t(days / 1461);
  int32_t r = int32_t(days % 1461);
  // `r` becomes the day of the year, starting at 1. Day 366 of a leap year leaves 0 here, with
  // `year` already advanced, and is resolved below as 31 December of the year before.
  while (r > 365) {
    r -= is_leap(year) ? 366 : 365;
    ++year;
  }
  if (r == 0) {
    *d = {12, 31, year - 1};
    return;
  }
  bool leap_adjusted = false;
  // The month table has no 29 February, so later days move back by one. Day 60 becomes 59, which
  // reads as 28 February and is put right by the flag; day 61 becomes 60, 1 March.
  if (r >= 60 && is_leap(year)) {
    --r;
    leap_adjusted = true;
  }
  int month = 12;
  for (int m = 1; m < 12; ++m)
    if (DAYS_BEFORE_MONTH[m - 1] < r && r <= DAYS_BEFORE_MONTH[m]) {
      month = m;
      break;
    }
  int day = r - DAYS_BEFORE_MONTH[month - 1];
  if (leap_adjusted && month == 2 && day == 28) day = 29;
  *d = {uint8_t(month), uint8_t(day), year};
}

void date_time_add_seconds(cal_date_type* d, cal_time_type* t, int32_t seconds) {
  // The 64-bit sum lets `seconds` be negative. The old date and time are read in full before the
  // call overwrites them.
  seconds_to_date_time(uint32_t(int64_t(date_time_to_seconds(*d, *t)) + seconds), d, t);
}

void date_time_to_gps(const cal_date_type& d, const cal_time_type& t, int32_t* week, int32_t* tow) {
  int32_t a = d.year - 1980;
  // Days since 6 January 1980, the start of GPS time. a / 4 already includes the leap day of a
  // leap year, so January and February take off one more. For 6 January 1980: 0 - 6 + 0 + 6 = 0.
  int32_t days = a * 365 + a / 4 - ((a % 4 == 0 && d.month <= 2) ? 6 : 5);
  days += days_before(d.month) + d.day;
  *week = (days / 7) % 1024;
  *tow = (days % 7) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

void leg_length_and_course(const double from[2], const double to[2], float* length_m, float* course_rad) {
  vec3 u1 = unit_of(from), u2 = unit_of(to);
  float cos_s = dot(u1, u2);
  vec3 c = cross(u1, u2);
  // Length of the cross product; together with the cosine it keeps short legs accurate, where the
  // cosine alone is too close to 1.
  float sin_s = std::sqrt(dot(c, c));
  float sigma = atan2_f(sin_s, cos_s);
  *length_m = (sigma + andoyer_correction(u1.z, u2.z, sin_s, cos_s, sigma)) * EARTH_RADIUS_M;
  *course_rad = 0.0f;
  // For coinciding or opposite points no course is defined, and it stays 0.
  if (sin_s > TINY_ANGLE) {
    vec3 north, east;
    local_north_east(u1, &north, &east);
    *course_rad = wrap_angle(atan2_f(dot(u2, east) / sin_s, dot(u2, north) / sin_s));
  }
}

void point_along_course(const double start[2], float distance_m, float course_rad, double end[2]) {
  vec3 u1 = unit_of(start), north, east;
  local_north_east(u1, &north, &east);
  vec3 dir = north * std::cos(course_rad) + east * std::sin(course_rad);
  float sigma = distance_m / EARTH_RADIUS_M;
  vec3 u2 = u1;
  // The first pass finds a rough end point, whose latitude gives the correction; the second places
  // the point with the corrected arc. The subtraction at the end of the second pass goes unused,
  // and a third pass would apply the correction twice.
  for (int pass = 0; pass < 2; ++pass) {
    float sin_s = std::sin(sigma), cos_s = std::cos(sigma);
    u2 = u1 * cos_s + dir * sin_s;
    sigma -= andoyer_correction(u1.z, u2.z, sin_s, cos_s, sigma);
  }
  end[0] = atan2_f(u2.z, std::sqrt(u2.x * u2.x + u2.y * u2.y));
  end[1] = atan2_f(u2.y, u2.x);
}
