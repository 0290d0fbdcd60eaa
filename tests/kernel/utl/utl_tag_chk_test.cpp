#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "utl.h"

namespace {

struct Check {
  const char* name;
  utl_chk_fn fn;
  uint32_t size;
};

const Check CHECKS[] = {
    {"adf_tune", utl_chk_adf_tune, 12},
    {"dme_tune", utl_chk_dme_tune, 8},
    {"snsr_slct_tbl", utl_chk_snsr_slct_tbl, 36},
    {"fflow_zero_clamp", utl_chk_fflow_zero_clamp, 4},
    {"coeff_2", utl_chk_coeff_2, 16},
    {"coeff_5", utl_chk_coeff_5, 40},
    {"manifest", utl_chk_manifest, 744},
    {"tkoff_thrsh", utl_chk_tkoff_thrsh, 4},
    {"prx_apt_criteria", utl_chk_prx_apt_criteria, 8},
    {"sim_gps_fix", utl_chk_sim_gps_fix, 1},
    {"trim_crctn", utl_chk_trim_crctn, 4},
    {"vol_idx", utl_chk_vol_idx, 1},
    {"sim_fail_list", utl_chk_sim_fail_list, 60},
    {"lru_dir_hsdb", utl_chk_lru_dir_hsdb, 128},
    {"grad_horz", utl_chk_grad_horz, 16},
    {"num_ovrspd_thresh", utl_chk_num_ovrspd_thresh, 1},
    {"dest_elevation", utl_chk_dest_elevation, 4},
    {"takeoff_elevation", utl_chk_takeoff_elevation, 4},
    {"sim_alt", utl_chk_sim_alt, 4},
    {"sim_hdg", utl_chk_sim_hdg, 4},
    {"speed", utl_chk_speed, 4},
    {"sim_vspd", utl_chk_sim_vspd, 4},
    {"sim_fob", utl_chk_sim_fob, 4},
    {"sim_fflow", utl_chk_sim_fflow, 4},
    {"total", utl_chk_total, 4},
    {"aspd_fltr_tc", utl_chk_aspd_fltr_tc, 4},
    {"vspd_fltr_tc", utl_chk_vspd_fltr_tc, 4},
    {"aspd_fltr_trans", utl_chk_aspd_fltr_trans, 4},
    {"stick_lmt", utl_chk_stick_lmt, 4},
    {"rud_lmt_map", utl_chk_rud_lmt_map, 4},
    {"rpm_warn_delay", utl_chk_rpm_warn_delay, 4},
    {"u8_1_3", utl_chk_u8_1_3, 1},
    {"s8_m4_3", utl_chk_s8_m4_3, 1},
    {"u8_0_29", utl_chk_u8_0_29, 1},
    {"u8_0_15", utl_chk_u8_0_15, 1},
    {"tstr_7", utl_chk_tstr_7, 7},
    {"u8_0_10", utl_chk_u8_0_10, 1},
    {"float_0_1", utl_chk_float_0_1, 4},
    {"sim_date", utl_chk_sim_date, 4},
    {"sim_posn", utl_chk_sim_posn, 16},
};

float f_at(const uint8_t* p, size_t off) {
  float f;
  memcpy(&f, p + off, 4);
  return f;
}
void put_f(uint8_t* p, size_t off, float f) { memcpy(p + off, &f, 4); }

// Set from bad values, every record passes its own check, the rest of the buffer untouched; a
// wrong mode touches nothing.
TEST(UtlTagChk, DefaultsSetFromGarbagePassTheirCheck) {
  for (const Check& c : CHECKS) {
    SCOPED_TRACE(c.name);
    uint8_t buf[800];
    memset(buf, 0x7F, sizeof buf);   // bad for every field kind: above every bound, no terminator
    EXPECT_EQ(c.fn(buf + 1, 5), UTL_VERIFY_BAD_MODE);
    for (uint8_t b : buf) ASSERT_EQ(b, 0x7F);
    EXPECT_NE(c.fn(buf + 1, 0), 0);
    EXPECT_EQ(c.fn(buf + 1, 2), UTL_VERIFY_FIXED);
    EXPECT_EQ(c.fn(buf + 1, 0), 0);
    EXPECT_EQ(buf[0], 0x7F);
    for (size_t i = 1 + c.size; i < sizeof buf; i++) ASSERT_EQ(buf[i], 0x7F) << "byte " << i;
  }
}

TEST(UtlTagChk, DefaultValues) {
  uint8_t r[800];
  memset(r, 0xFF, sizeof r);
  utl_chk_adf_tune(r, 2);
  EXPECT_EQ(r[8], 0);
  EXPECT_EQ(r[9], 50);
  EXPECT_EQ(r[0], 0xFF);   // not a checked field

  memset(r, 0xFF, sizeof r);
  utl_chk_coeff_5(r, 2);
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(f_at(r, 8 * i), 1.0f);
    EXPECT_EQ(f_at(r, 8 * i + 4), 0.0f);
  }

  memset(r, 0xFF, sizeof r);
  utl_chk_grad_horz(r, 2);
  EXPECT_EQ(r[0], 25);
  EXPECT_EQ(r[1], 25);
  EXPECT_EQ(r[14], 0);
  EXPECT_EQ(r[15], 0);
  EXPECT_EQ(r[2], 0xFF);

  memset(r, 0xFF, sizeof r);
  utl_chk_manifest(r, 2);
  for (int i = 0; i < 744; i++) ASSERT_EQ(r[i], 0) << i;

  utl_chk_tkoff_thrsh(r, 2);
  EXPECT_EQ(f_at(r, 0), 15.433686f);
  utl_chk_aspd_fltr_trans(r, 2);
  EXPECT_EQ(f_at(r, 0), 513.9418f);
  utl_chk_vol_idx(r, 2);
  EXPECT_EQ(r[0], 2);
  utl_chk_u8_0_29(r, 2);
  EXPECT_EQ(r[0], 15);
}

TEST(UtlTagChk, RaMinDefaultLiesOutsideItsRange) {
  float v = 800.0f;
  EXPECT_EQ(utl_chk_ra_min(&v, 0), UTL_VERIFY_ABOVE);
  EXPECT_EQ(utl_chk_ra_min(&v, 1), UTL_VERIFY_FIXED);
  EXPECT_EQ(v, 9.9e24f);
  EXPECT_EQ(utl_chk_ra_min(&v, 0), UTL_VERIFY_ABOVE);
  v = 0.0f;
  EXPECT_EQ(utl_chk_ra_min(&v, 0), 0);
}

// The checksum is judged first; a repair fixes only the first bad field.
TEST(UtlTagChk, GradientHorizonStopsAtTheFirstBadField) {
  alignas(4) uint8_t raw[20] = {};
  uint8_t* g = raw + 1;   // the checksum then lies at an odd address
  g[0] = 200;             // ground height above 100
  g[1] = 30;
  g[14] = 0xA0;           // checksum 4000
  g[15] = 0x0F;
  EXPECT_EQ(utl_chk_grad_horz(g, 0), UTL_VERIFY_ABOVE);
  EXPECT_EQ(sys_grad_checksum_chk(g, 0), UTL_VERIFY_ABOVE);
  EXPECT_EQ(utl_chk_grad_horz(g, 1), UTL_VERIFY_FIXED);
  EXPECT_EQ(g[14], 0);
  EXPECT_EQ(g[15], 0);
  EXPECT_EQ(g[0], 200);
  EXPECT_EQ(utl_chk_grad_horz(g, 0), UTL_VERIFY_ABOVE);
  EXPECT_EQ(utl_chk_grad_horz(g, 1), UTL_VERIFY_FIXED);
  EXPECT_EQ(g[0], 25);
  EXPECT_EQ(g[1], 30);
  EXPECT_EQ(utl_chk_grad_horz(g, 0), 0);
  g[14] = 0xC8;   // 3272, the highest good checksum
  g[15] = 0x0C;
  EXPECT_EQ(sys_grad_checksum_chk(g, 0), 0);
  EXPECT_EQ(sys_grad_checksum_chk(g, 9), UTL_VERIFY_BAD_MODE);
}

TEST(UtlTagChk, FieldOrder) {
  // Airport criteria: the distance float at 4 comes before the byte at 0.
  uint8_t apt[8] = {9};
  put_f(apt, 4, -1.0f);
  EXPECT_EQ(utl_chk_prx_apt_criteria(apt, 0), UTL_VERIFY_BELOW);
  EXPECT_EQ(utl_chk_prx_apt_criteria(apt, 1), UTL_VERIFY_FIXED);
  EXPECT_EQ(apt[0], 9);
  EXPECT_EQ(utl_chk_prx_apt_criteria(apt, 0), UTL_VERIFY_ABOVE);

  // Calibration pairs: the offset at +4 before the factor at +0, pair by pair.
  uint8_t cal[16] = {};
  put_f(cal, 0, 2e25f);
  put_f(cal, 4, 1.0f);
  put_f(cal, 8, 3.0f);
  put_f(cal, 12, -2e25f);
  EXPECT_EQ(utl_chk_coeff_2(cal, 0), UTL_VERIFY_ABOVE);
  EXPECT_EQ(utl_chk_coeff_2(cal, 1), UTL_VERIFY_FIXED);
  EXPECT_EQ(f_at(cal, 0), 1.0f);
  EXPECT_EQ(utl_chk_coeff_2(cal, 1), UTL_VERIFY_FIXED);
  EXPECT_EQ(f_at(cal, 12), 0.0f);
  EXPECT_EQ(f_at(cal, 8), 3.0f);
  EXPECT_EQ(utl_chk_coeff_2(cal, 0), 0);

  // Manifest: the 30 entries come before the record's own texts.
  uint8_t man[744] = {};
  memset(man, 'x', 16);              // the record's own first text unterminated
  memset(man + 24 + 29 * 24 + 16, 'y', 8);   // last entry's version unterminated
  EXPECT_EQ(utl_chk_manifest(man, 1), UTL_VERIFY_FIXED);
  EXPECT_EQ(man[24 + 29 * 24 + 16], 0);
  EXPECT_EQ(man[0], 'x');
  EXPECT_EQ(utl_chk_manifest(man, 0), UTL_VERIFY_NO_NUL);
  EXPECT_EQ(utl_chk_manifest(man, 1), UTL_VERIFY_FIXED);
  EXPECT_EQ(utl_chk_manifest(man, 0), 0);

  // Sensor selection: the first bad flag answers; the later ones wait for the next repair.
  uint8_t sel[36] = {};
  sel[3] = 2;
  sel[20] = 7;
  EXPECT_EQ(utl_chk_snsr_slct_tbl(sel, 1), UTL_VERIFY_FIXED);
  EXPECT_EQ(sel[3], 0);
  EXPECT_EQ(sel[20], 7);
}

TEST(UtlTagChk, BoundsOfSingleFieldRecords) {
  struct Row {
    utl_chk_fn fn;
    float good, bad;
    int32_t answer;
  };
  const Row rows[] = {
      {utl_chk_fflow_zero_clamp, 0.01567f, 0.0157f, -2},
      {utl_chk_trim_crctn, -10.0f, -10.01f, -1},
      {utl_chk_dest_elevation, -305.10852f, -305.2f, -1},
      {utl_chk_takeoff_elevation, 9.9e24f, 1e25f, -2},
      {utl_chk_sim_alt, 30474.275f, 30475.0f, -2},
      {utl_chk_sim_vspd, -5.07493f, -5.1f, -1},
      {utl_chk_aspd_fltr_tc, 0.05f, 0.049f, -1},
      {utl_chk_vspd_fltr_tc, 2.5f, 2.51f, -2},
      {utl_chk_rud_lmt_map, 169319.34f, 169320.0f, -2},
  };
  for (const Row& r : rows) {
    float v = r.good;
    EXPECT_EQ(r.fn(&v, 0), 0) << r.good;
    v = r.bad;
    EXPECT_EQ(r.fn(&v, 0), r.answer) << r.bad;
  }
  uint32_t lru[32] = {};
  lru[31] = 0xC10000;
  EXPECT_EQ(utl_chk_lru_dir_hsdb(lru, 0), UTL_VERIFY_ABOVE);
  lru[31] = 0xC0FFFF;
  EXPECT_EQ(utl_chk_lru_dir_hsdb(lru, 0), 0);
}

// The simulator's desired date (day, month, year checked in that order) and position (latitude
// in -pi..pi, then longitude in -2 pi..2 pi).
TEST(UtlTagChk, SimDateAndPositionBoundsAndOrder) {
  struct {
    uint8_t month, day;
    uint16_t year;
    int32_t check;            // mode 0
    uint8_t r_month, r_day;   // after mode 1
    uint16_t r_year;
  } const DATES[] = {
      {1, 1, 1990, 0, 1, 1, 1990},     {12, 31, 65535, 0, 12, 31, 65535}, {6, 0, 2000, -1, 6, 1, 2000},
      {6, 32, 2000, -2, 6, 1, 2000},   {0, 15, 2000, -1, 1, 15, 2000},    {13, 15, 2000, -2, 1, 15, 2000},
      {6, 15, 1989, -1, 6, 15, 1990},  {13, 0, 1989, -1, 13, 1, 1989},   // the day first, and only it
  };
  for (const auto& c : DATES) {
    SCOPED_TRACE(testing::Message() << int{c.month} << "/" << int{c.day} << "/" << c.year);
    uint8_t d[4] = {c.month, c.day, static_cast<uint8_t>(c.year), static_cast<uint8_t>(c.year >> 8)};
    EXPECT_EQ(utl_chk_sim_date(d, 0), c.check);
    EXPECT_EQ(utl_chk_sim_date(d, 1), c.check ? 1 : 0);
    EXPECT_EQ(d[0], c.r_month);
    EXPECT_EQ(d[1], c.r_day);
    EXPECT_EQ(d[2] | d[3] << 8, c.r_year);
  }
  uint8_t d[4] = {0, 0, 0, 0};
  EXPECT_EQ(utl_chk_sim_date(d, 2), UTL_VERIFY_FIXED);
  EXPECT_EQ(d[0], 1);
  EXPECT_EQ(d[1], 1);
  EXPECT_EQ(d[2] | d[3] << 8, 1990);

  const double PI = 3.14159265358979323846;
  struct {
    double lat, lon;
    int32_t check;
  } const POSNS[] = {
      {PI, -2 * PI, 0},
      {-PI, 2 * PI, 0},
      {3.2, 0, UTL_VERIFY_ABOVE},
      {-3.2, 0, UTL_VERIFY_BELOW},
      {0, 6.3, UTL_VERIFY_ABOVE},
      {0, -6.3, UTL_VERIFY_BELOW},
      {NAN, 0, UTL_VERIFY_NOT_FINITE},
      {0, INFINITY, UTL_VERIFY_NOT_FINITE},
      {9.0, 9.0, UTL_VERIFY_ABOVE},
  };
  for (const auto& c : POSNS) {
    SCOPED_TRACE(testing::Message() << c.lat << " " << c.lon);
    uint8_t p[17];
    memcpy(p + 1, &c.lat, 8);   // the record need not be aligned
    memcpy(p + 9, &c.lon, 8);
    EXPECT_EQ(utl_chk_sim_posn(p + 1, 0), c.check);
    EXPECT_EQ(utl_chk_sim_posn(p + 1, 1), c.check ? 1 : 0);
    double lat, lon;
    memcpy(&lat, p + 1, 8);
    memcpy(&lon, p + 9, 8);
    bool lat_bad = !(lat >= -PI && lat <= PI);
    EXPECT_FALSE(lat_bad);
    // In mode 1 the longitude is repaired only when the latitude was good.
    if (c.lat >= -PI && c.lat <= PI) {
      EXPECT_TRUE(lon >= -2 * PI && lon <= 2 * PI);
    } else {
      EXPECT_EQ(lat, 0.0);
      EXPECT_EQ(memcmp(&lon, &c.lon, 8), 0);
    }
  }
}

}  // namespace

// The air data filters' transition speeds default to 999 knots, which the configuration page
// shows as 999: GNU units gives the same speed in metres a second, to the hundredths the stored
// value keeps beside its 999.02 knots.
TEST(UtlTagChk, TheFilterTransitionSpeedsDefaultIs999KnotsAsGnuUnitsConvertsIt) {
  FILE* p = popen("units -t '999 knots' m/s 2>/dev/null", "r");
  ASSERT_NE(p, nullptr);
  char line[64] = {};
  const bool read = fgets(line, sizeof line, p) != nullptr;
  const int status = pclose(p);
  if (!read || status != 0) GTEST_SKIP() << "GNU units is not installed";
  const double ms = strtod(line, nullptr);
  uint8_t r[4];
  memset(r, 0xFF, sizeof r);
  utl_chk_aspd_fltr_trans(r, 2);
  float dflt;
  memcpy(&dflt, r, sizeof dflt);
  EXPECT_NEAR(dflt, ms, 0.02);
  EXPECT_EQ(std::lround(dflt * 3600.0 / 1852.0), 999);
}
