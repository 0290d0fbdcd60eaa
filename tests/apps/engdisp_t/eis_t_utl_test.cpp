// The delayed exceedance colour on the test double's clock, and the pressure altitude.
#include <gtest/gtest.h>

#include <cmath>

#include "eis_t_utl.h"
#include "krnl_fake.h"

namespace {

constexpr float NONE = 9.9e24f;
enum : uint8_t { GREEN = 5, YELLOW = 11, RED = 8 };

// Torque bands: 2 (100, 200] green, 3 (200, 300] yellow, 1 (0, 100] red; band 3 delayed 20 s.
class BandDly : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_ms(50000);
    for (uint32_t i = 0; i < EIS_BAND_CNT; ++i) bands_[i] = {NONE, GREEN};
    bands_[0] = {0.0f, RED};
    bands_[1] = {100.0f, RED};
    bands_[2] = {200.0f, GREEN};
    bands_[3] = {300.0f, YELLOW};
    cdp_gauge_zone_reset(&zone_);
  }
  void TearDown() override { kf::reset(); }
  void at(uint32_t ms, float v) {
    kf::set_ms(ms);
    eis_band_dly_updt(&d_, v);
  }
  cdp_gauge_rng bands_[EIS_BAND_CNT];
  cdp_gauge_zone_st zone_{};
  eis_band_dly d_{};
};

TEST_F(BandDly, RisingIntoTheBandKeepsTheNormalColourForTheDelayAndAReturnRestartsIt) {
  eis_band_dly_init(&d_, bands_, &zone_, 2, 3, 20000);
  at(50000, 150.0f);
  at(51000, 250.0f);
  EXPECT_EQ(zone_.idx, 3u);
  EXPECT_EQ(bands_[3].zone, GREEN);
  at(70999, 250.0f);
  EXPECT_EQ(bands_[3].zone, GREEN) << "before 20 s";
  at(71000, 250.0f);
  EXPECT_EQ(bands_[3].zone, YELLOW) << "after 20 s its own colour";
  // Back into band 2 and up again: another 20 s of band 2's colour.
  at(72000, 150.0f);
  EXPECT_EQ(bands_[3].zone, GREEN);
  at(73000, 250.0f);
  at(92000, 250.0f);
  EXPECT_EQ(bands_[3].zone, GREEN);
  at(93000, 250.0f);
  EXPECT_EQ(bands_[3].zone, YELLOW);
  // A missing value changes nothing.
  at(94000, NONE);
  EXPECT_EQ(bands_[3].zone, YELLOW);
}

TEST_F(BandDly, AValueAlreadyBeyondAtTheStartShowsTheConfiguredColourAtOnce) {
  eis_band_dly_init(&d_, bands_, &zone_, 2, 3, 20000);
  at(50000, 250.0f);
  EXPECT_EQ(bands_[3].zone, YELLOW);
}

// A band below the normal one: dropping from band 2 into band 1 is delayed the same way.
TEST_F(BandDly, DroppingIntoALowerBandIsDelayedToo) {
  eis_band_dly_init(&d_, bands_, &zone_, 2, 1, 5000);
  at(50000, 150.0f);
  at(50125, 50.0f);
  EXPECT_EQ(zone_.idx, 1u);
  EXPECT_EQ(bands_[1].zone, GREEN);
  at(55125, 50.0f);
  EXPECT_EQ(bands_[1].zone, RED);
}

TEST(PresToAlt, StandardAtmosphereOnBothSidesOfTheTropopause) {
  const struct {
    float pa;
    bool ok;
    float m;
  } cases[] = {
      {101325.0f, true, 0.0f},
      {22631.953f, true, 11000.02f},   // the single-precision ratio lies just above the tropopause's
      {20000.0f, true, 11784.38f},
      {0.0f, false, 9.9e24f},
      {-5.0f, false, 9.9e24f},
      {NAN, false, 9.9e24f},
  };
  for (const auto& c : cases) {
    float alt = 1.0f;
    EXPECT_EQ(utl_pres_to_alt(c.pa, &alt), c.ok) << c.pa;
    if (c.ok)
      EXPECT_NEAR(alt, c.m, 0.01f) << c.pa;
    else
      EXPECT_EQ(alt, c.m) << c.pa;
  }
}

}  // namespace
