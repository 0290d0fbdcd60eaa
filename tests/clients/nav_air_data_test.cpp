// The standard atmosphere and the air-data computations, against their fixed points and an
// independent ICAO atmosphere in Python.
#include "nav_air_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(AirData, AltimeterSettingOffsetAndItsInverse) {
  EXPECT_EQ(NAV_calc_alt_bias(101325.0f), 0.0f);
  EXPECT_EQ(NAV_calc_press(0.0f), 101325.0f);
  for (float p : {95000.0f, 98000.0f, 101325.0f, 103500.0f})
    EXPECT_NEAR(NAV_calc_press(NAV_calc_alt_bias(p)), p, 0.05f) << p;
  EXPECT_NEAR(NAV_calc_alt_bias(100325.0f), -83.6f, 0.5f);   // about 27 ft per hPa, below the standard setting
}

TEST(AirData, PressureBranchesAndDensityAltitude) {
  EXPECT_EQ(nav_isa_press(20000.1f), 5467.0f);
  EXPECT_NEAR(nav_isa_press(20000.0f), 22612.0 * std::exp(9000.0 * -0.0001577175862621516), 0.01);
  EXPECT_NE(nav_isa_press(20000.0f), 5467.0f);
  EXPECT_EQ(nav_isa_press(0.0f), 101325.0f);
  float p = 0;
  utl_isa_press(0.0f, &p);
  EXPECT_EQ(p, 101325.0f);
  EXPECT_NEAR(nav_dens_alt(1.2252f), 0.0f, 1e-3f);
  EXPECT_EQ(nav_dens_alt(0.05f), 20000.0f);
  EXPECT_NEAR(nav_dens_alt(0.3637f), 11000.0f, 0.01f);
}

// The two pressure models against the ICAO atmosphere from 0 to 20 km.
TEST(AirData, PressureMatchesTheIcaoAtmosphere) {
  std::string cmd = "python3 " ORACLE_DIR "/isa_oracle.py";
  std::vector<float> hs;
  for (int h = -1000; h <= 20000; h += 250) hs.push_back(static_cast<float>(h));
  for (float h : hs) cmd += " " + std::to_string(h);
  FILE* f = popen(cmd.c_str(), "r");
  ASSERT_NE(f, nullptr);
  double h, want;
  size_t n = 0;
  while (n < hs.size() + 1 && fscanf(f, "%lf %lf", &h, &want) == 2) {
    float got;
    utl_isa_press(static_cast<float>(h), &got);
    EXPECT_NEAR(got, want, want * 1e-4) << "utl_isa_press " << h;
    EXPECT_NEAR(nav_isa_press(static_cast<float>(h)), want, want * 2e-3) << "nav_isa_press " << h;
    ++n;
  }
  EXPECT_EQ(pclose(f), 0);
  EXPECT_EQ(n, hs.size());
}

TEST(AirData, DensityAltitudeAndTrueAirspeed) {
  // The altitude limits.
  nav_air_data d = {-3047.7322f, 50.0f, 101325.0f, 15.0f, 0, 0};
  EXPECT_TRUE(NAV_dalt_tas(&d));
  d.ind_alt = -3048.0f;
  EXPECT_FALSE(NAV_dalt_tas(&d));
  for (nav_air_data bad : {nav_air_data{0, -1, 101325, 15, 0, 0}, nav_air_data{0, 32768, 101325, 15, 0, 0},
                           nav_air_data{32768, 50, 101325, 15, 0, 0}, nav_air_data{0, NAN, 101325, 15, 0, 0}})
    EXPECT_FALSE(NAV_dalt_tas(&bad));
  // Standard day at sea level: density altitude near 0; the total temperature rise of 50 m/s
  // (about 1.2 K) puts the static temperature back at 15 degrees C, so TAS is near CAS.
  d = {0.0f, 50.0f, 101325.0f, 15.0f + 1.244f, 0, 0};
  ASSERT_TRUE(NAV_dalt_tas(&d));
  EXPECT_NEAR(d.dens_alt, 0.0f, 30.0f);
  EXPECT_NEAR(d.tas, 50.0f, 0.3f);
  // A hot day at 5000 ft: the density altitude lies well above the pressure altitude, TAS above CAS.
  d = {1524.0f, 60.0f, 101325.0f, 35.0f, 0, 0};
  ASSERT_TRUE(NAV_dalt_tas(&d));
  EXPECT_GT(d.dens_alt, 2400.0f);
  EXPECT_LT(d.dens_alt, 2900.0f);
  EXPECT_GT(d.tas, 65.0f);
}

TEST(AirData, MachAndCalibratedAirspeed) {
  float ias = 0, m = 0;
  utl_mach_to_ias(1.0f, 0.0f, &ias);
  EXPECT_NEAR(ias, 340.294f, 0.001f);
  for (float h : {0.0f, 5000.0f, 12000.0f}) {
    for (float mach : {0.3f, 0.6f, 0.85f}) {
      utl_mach_to_ias(mach, h, &ias);
      utl_cas_to_mach(ias, h, &m);
      EXPECT_NEAR(m, mach, 2e-4f) << h << " " << mach;
    }
  }
}

TEST(AirData, TheTestPagesAirspeedTableToItsPrintedDigits) {
  char got[16];
  const struct {
    float ias, h;
    const char* mach;
  } to_mach[] = {{10.288889f, -426.72f, "0.0295"}, {25.722222f, 304.8f, "0.0770"}, {102.888889f, 2438.4f, "0.3495"},
                 {180.055556f, 6096.0f, "0.7535"}, {231.5f, 16764.0f, "1.7132"}};
  for (const auto& c : to_mach) {
    float m = 0;
    utl_ias_to_mach(c.ias, c.h, &m);
    snprintf(got, sizeof got, "%0.4f", double(m));
    EXPECT_STREQ(got, c.mach) << c.ias << " m/s at " << c.h << " m";
  }
  const struct {
    float mach, h;
    const char* ias;
  } to_ias[] = {{0.052912f, 0.0f, "18.01"}, {0.195081f, 1219.2f, "61.73"}, {0.582091f, 4267.2f, "154.33"},
                {0.966136f, 9144.0f, "192.92"}, {1.523049f, 15240.0f, "218.64"}};
  for (const auto& c : to_ias) {
    float ias = 0;
    utl_mach_to_ias(c.mach, c.h, &ias);
    snprintf(got, sizeof got, "%0.2f", double(ias));
    EXPECT_STREQ(got, c.ias) << "Mach " << c.mach << " at " << c.h << " m";
  }
  float m = 1;
  utl_ias_to_mach(25.722222f, 304.8f, nullptr);
  utl_ias_to_mach(0.0f, 304.8f, &m);
  EXPECT_EQ(m, 0.0f);
}

TEST(AirData, WindFromAirAndGroundVectors) {
  nav_wind w = {9, 0, 0, 0};
  EXPECT_FALSE(NAV_calc_wind(15.0f, 0, 50, 0, &w));
  EXPECT_EQ(w.valid, 0);
  EXPECT_FALSE(NAV_calc_wind(50.0f, 0, 0.4f, 0, &w));
  // Heading north at 50 m/s, ground speed 40 m/s north: a 10 m/s wind from the north.
  ASSERT_TRUE(NAV_calc_wind(50.0f, 0, 40.0f, 0, &w));
  EXPECT_EQ(w.valid, 1);
  EXPECT_NEAR(w.dir, 0.0f, 1e-6f);
  EXPECT_NEAR(w.spd, 10.0f, 1e-4f);
  EXPECT_EQ(w.tas_m_gs, 10.0f);
  // Heading north, tracking east at the same ground speed: a wind from the north-west.
  const float pi = 3.14159265f;
  ASSERT_TRUE(NAV_calc_wind(50.0f, 0, 50.0f, pi / 2, &w));
  EXPECT_NEAR(w.dir, -pi / 4, 1e-5f);
  EXPECT_NEAR(w.spd, 50.0f * std::sqrt(2.0f), 1e-3f);
}

}  // namespace
