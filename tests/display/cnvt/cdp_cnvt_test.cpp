// Unit conversion: display units by quantity type from the pilot's settings and the configured
// default units, the single-precision conversions both ways, and the older form.
#include "cdp_cnvt.h"

#include <gtest/gtest.h>

#include "nav_fixture.h"

namespace {

// Settings are written as registry bytes in the fake kernel, and the two short helpers pack a
// value with its quantity type for the conversion in either direction. The fatal reports and the
// navigation region come from the base fixture and the fake.
class Cnvt : public NavTest {
 protected:
  static void unit_tag(uint32_t tag, uint8_t v) { kf::reg_set(tag, kf::bytes{v}); }
  static float to(float v, uint32_t type) { return cdp_cnvt_to_dspl_pkd({v, type}); }
  static float from(float v, uint32_t type) { return cdp_cnvt_from_dspl({v, type}); }
};

// The registry tags that hold the pilot's unit for each quantity, and the aircraft's fuel type.
// Altitude types 0 and 1 share a tag, as do the distance types.
enum : uint32_t { TAG_ALT = 3000, TAG_DIST = 3001, TAG_FFLOW = 3002, TAG_FUEL = 3003, TAG_SPEED = 3006,
                  TAG_TEMP = 3007, TAG_VSPD = 3009, TAG_WT = 3163, TAG_FUEL_TYPE = 6077 };

TEST_F(Cnvt, PackedConversionsInSinglePrecision) {
  // Stored values are metric: fuel in litres, flow in litres per second, so 0.01 becomes 0.01 *
  // 3600 = 36 litres per hour. Tag 0 marks a type with no setting to write, and the unit is not
  // checked for those rows.
  const struct {
    const char* what;
    uint32_t tag;
    uint8_t unit;
    uint32_t type;
    float stored, shown;
  } cases[] = {
      {"altitude in feet", TAG_ALT, CDP_UNIT_FT, 0, 1000.0f, 3280.8f},
      {"altitude in metres", TAG_ALT, CDP_UNIT_M, 1, 1000.0f, 1000.0f},
      {"distance in nautical miles", TAG_DIST, CDP_UNIT_NM, 2, 1852.0f, 1852.0f * 0.00053996f},
      {"distance in kilometres", TAG_DIST, CDP_UNIT_KM, 23, 1500.0f, 1.5f},
      {"speed in knots", TAG_SPEED, CDP_UNIT_KT, 14, 100.0f, 194.38f},
      {"speed in km/h", TAG_SPEED, CDP_UNIT_KMH, 14, 10.0f, 36.0f},
      {"vertical speed in ft/min", TAG_VSPD, CDP_UNIT_FPM, 17, 5.08f, 5.08f * 196.85f},
      {"vertical speed in m/min", TAG_VSPD, CDP_UNIT_MPM, 17, 2.0f, 120.0f},
      {"temperature in Fahrenheit", TAG_TEMP, CDP_UNIT_DEG_F, 15, 20.0f, 68.0f},
      {"temperature in Celsius", TAG_TEMP, CDP_UNIT_DEG_C, 15, 20.0f, 20.0f},
      {"fuel in US gallons", TAG_FUEL, CDP_UNIT_GAL, 18, 100.0f, 26.417205f},
      {"fuel in imperial gallons", TAG_FUEL, CDP_UNIT_IMP_GAL, 18, 100.0f, 21.997361f},
      {"fuel in litres", TAG_FUEL, CDP_UNIT_LTR, 18, 100.0f, 100.0f},
      {"fuel flow in gph", TAG_FFLOW, CDP_UNIT_GPH, 19, 0.01f, 9.5101935f},
      {"fuel flow in litres per hour", TAG_FFLOW, CDP_UNIT_LTR_HR, 19, 0.01f, 36.0f},
      {"weight in kilograms", TAG_WT, CDP_UNIT_KG, 28, 1000.0f, 1.0f},
      {"weight in pounds", TAG_WT, CDP_UNIT_LB, 28, 1000.0f, 2.2046f},
      {"fraction", 0, 0, 9, 0.25f, 25.0f},
      {"barometric pressure in inches", 0, 0, 10, 101325.0f, 101325.0f * 0.0002953f},
      {"pressure in psi", 0, 0, 11, 100000.0f, 100000.0f * 0.0001450377f},
      {"volts unchanged", 0, 0, 16, 14.2f, 14.2f},
      {"unknown type unchanged, even the invalid value", 0, 0, 40, 9.9e24f, 9.9e24f},
  };
  for (const auto& c : cases) {
    if (c.tag) unit_tag(c.tag, c.unit);
    EXPECT_FLOAT_EQ(to(c.stored, c.type), c.shown) << c.what;
    // The value is passed along because for some types, such as the range, it decides the unit.
    if (c.tag) {
      EXPECT_EQ(cdp_cnvt_get_unit(c.type, &c.stored), c.unit) << c.what;
    }
  }
}

TEST_F(Cnvt, BackToTheStoredUnitWithTheStoredFactors) {
  unit_tag(TAG_ALT, CDP_UNIT_FT);
  EXPECT_EQ(to(1000.0f, 0), 3280.8f);
  EXPECT_EQ(from(3280.8f, 0), 1000.0f);
  unit_tag(TAG_TEMP, CDP_UNIT_DEG_F);
  EXPECT_EQ(from(68.0f, 15), 20.0f);
  unit_tag(TAG_SPEED, CDP_UNIT_KT);
  EXPECT_EQ(from(100.0f, 14), 100.0f * 0.5144562f);
  unit_tag(TAG_DIST, CDP_UNIT_NM);
  EXPECT_EQ(from(1.0f, 2), 1851.989f);
  unit_tag(TAG_WT, CDP_UNIT_LB);
  EXPECT_EQ(from(1.0f, 28), 453.5924f);
  unit_tag(TAG_FFLOW, CDP_UNIT_LTR_HR);
  EXPECT_EQ(from(36.0f, 19), 36.0f * 0.00027777778f);
  // Shows that the conversions above reported nothing, so the single entry expected below belongs
  // to the range.
  EXPECT_TRUE(fatal().empty());
  // A range cannot be entered: a fatal report, and the value comes back as it was.
  EXPECT_EQ(from(5.0f, 4), 5.0f);
  EXPECT_EQ(fatal(), (std::vector<std::string>{"cdp_cnvt 1188"}));
}

TEST_F(Cnvt, FuelByFuelType) {
  // The last column is what one displayed unit is worth in stored units, so it is the inverse of
  // shown divided by stored: 100 / 69.502556 = 1.438796. Fuel type 9 is converted with the same
  // density as type 3.
  const struct {
    uint8_t fuel_type, unit;
    uint32_t type;
    float stored, shown, back;
  } cases[] = {
      {1, CDP_UNIT_LB, 18, 100.0f, 177.26756f, 0.564119f},
      {0, CDP_UNIT_KG, 18, 100.0f, 69.502556f, 1.438796f},
      {2, CDP_UNIT_KG, 18, 100.0f, 77.89078f, 1.283849f},
      {9, CDP_UNIT_LB, 18, 100.0f, 187.56201f, 0.533157f},
      {1, CDP_UNIT_KG_HR, 19, 1.0f, 2894.661f, 0.00034546363f},
      {3, CDP_UNIT_LB_HR, 19, 1.0f, 6752.2324f, 0.00014809916f},
  };
  for (const auto& c : cases) {
    unit_tag(TAG_FUEL_TYPE, c.fuel_type);
    // Type 18 is fuel and 19 is fuel flow, and each has its own unit setting.
    unit_tag(c.type == 18 ? TAG_FUEL : TAG_FFLOW, c.unit);
    EXPECT_FLOAT_EQ(to(c.stored, c.type), c.shown) << int(c.fuel_type) << " " << int(c.unit);
    EXPECT_EQ(from(1.0f, c.type), c.back) << int(c.fuel_type) << " " << int(c.unit);
  }
}

// A fuel's kilograms and pounds are one density in two units (2.20462 lb per kg), both ways and
// for fuel and fuel flow; diesel (any type above 2) weighs 0.85076 kg per litre.
TEST_F(Cnvt, KilogramsAndPoundsOfEachFuelTypeAgree) {
  constexpr float LB_PER_KG = 2.20462f;
  // 9 stands for the types above 3, which must fall back to the same density as 3.
  for (uint8_t fuel_type : {0, 1, 2, 3, 9}) {
    unit_tag(TAG_FUEL_TYPE, fuel_type);
    for (uint32_t type : {18u, 19u}) {
      const bool flow = type == 19;
      const uint32_t tag = flow ? TAG_FFLOW : TAG_FUEL;
      unit_tag(tag, flow ? CDP_UNIT_KG_HR : CDP_UNIT_KG);
      // Converting 1 yields the factor itself, so the checks below compare the factors directly.
      const float kg = to(1.0f, type), litres_per_kg = from(1.0f, type);
      unit_tag(tag, flow ? CDP_UNIT_LB_HR : CDP_UNIT_LB);
      const float lb = to(1.0f, type), litres_per_lb = from(1.0f, type);
      SCOPED_TRACE(testing::Message() << "fuel type " << int(fuel_type) << " type " << type);
      // Three relations tie the four factors together: pounds against kilograms forward, the same
      // backward, and forward times backward giving 1. An error in one factor breaks at least one
      // of them.
      EXPECT_NEAR(lb / (kg * LB_PER_KG), 1.0, 1e-4);
      EXPECT_NEAR(litres_per_kg / (litres_per_lb * LB_PER_KG), 1.0, 1e-4);
      EXPECT_NEAR(kg * litres_per_kg, 1.0, 1e-5);
    }
  }
  unit_tag(TAG_FUEL_TYPE, 3);
  unit_tag(TAG_FUEL, CDP_UNIT_KG);
  EXPECT_NEAR(to(100.0f, 18), 85.0768, 1e-3);
  EXPECT_NEAR(from(85.0768f, 18), 100.0, 1e-3);
  unit_tag(TAG_FFLOW, CDP_UNIT_KG_HR);
  // 0.01 litres per second is 36 litres per hour, and 36 * 0.850768 = 30.62765 kilograms per hour.
  EXPECT_NEAR(to(0.01f, 19), 30.62765, 1e-3);
  EXPECT_NEAR(from(30.62765f, 19), 0.01, 1e-7);
}

// Type 4 picks its unit by size. With nautical miles set, 150 m is shown in feet and 200 m in
// miles; with kilometres set, 999 m stays in metres and 1000 m becomes 1. Without a value it
// answers the long unit, while type 3 answers the short one.
TEST_F(Cnvt, RangeAndShortDistanceFollowTheDistanceUnit) {
  unit_tag(TAG_DIST, CDP_UNIT_NM);
  float v150 = 150.0f, v200 = 200.0f, v999 = 999.0f, v1000 = 1000.0f;
  EXPECT_EQ(cdp_cnvt_get_unit(4, &v150), CDP_UNIT_FT);
  EXPECT_FLOAT_EQ(to(150.0f, 4), 492.12f);
  EXPECT_EQ(cdp_cnvt_get_unit(4, &v200), CDP_UNIT_NM);
  EXPECT_FLOAT_EQ(to(200.0f, 4), 0.107992f);
  EXPECT_EQ(cdp_cnvt_get_unit(4, nullptr), CDP_UNIT_NM);
  EXPECT_EQ(cdp_cnvt_get_unit(3, nullptr), CDP_UNIT_FT);
  unit_tag(TAG_DIST, CDP_UNIT_KM);
  EXPECT_EQ(cdp_cnvt_get_unit(4, &v999), CDP_UNIT_M);
  EXPECT_EQ(to(999.0f, 4), 999.0f);
  EXPECT_EQ(cdp_cnvt_get_unit(4, &v1000), CDP_UNIT_KM);
  EXPECT_EQ(to(1000.0f, 4), 1.0f);
  EXPECT_EQ(cdp_cnvt_get_unit(4, nullptr), CDP_UNIT_KM);
  EXPECT_EQ(cdp_cnvt_get_unit(3, nullptr), CDP_UNIT_M);
}

TEST_F(Cnvt, DefaultUnitFlagReadsTheFeatureItem) {
  unit_tag(TAG_ALT, CDP_UNIT_FT);
  // Item 57 holds the default altitude unit and is set apart from the pilot's choice, so the
  // answer shows which of the two was read.
  kf::ftr_set(57, CDP_UNIT_M);
  EXPECT_EQ(cdp_cnvt_get_unit(0, nullptr), CDP_UNIT_FT);
  EXPECT_EQ(cdp_cnvt_get_unit(0 | CDP_CNVT_DFLT_UNIT, nullptr), CDP_UNIT_M);
  EXPECT_EQ(to(1000.0f, 0 | CDP_CNVT_DFLT_UNIT), 1000.0f);
  kf::ftr_set(29, CDP_UNIT_BAR);
  // Without the flag this pressure type is in psi whatever item 29 says; with it the item decides,
  // and 200000 Pa becomes 2 bar.
  EXPECT_EQ(cdp_cnvt_get_unit(11, nullptr), CDP_UNIT_PSI);
  EXPECT_EQ(cdp_cnvt_get_unit(11 | CDP_CNVT_DFLT_UNIT, nullptr), CDP_UNIT_BAR);
  EXPECT_FLOAT_EQ(to(200000.0f, 11 | CDP_CNVT_DFLT_UNIT), 2.0f);
  // Headings: true with the flag or a true heading reference.
  EXPECT_EQ(cdp_cnvt_get_unit(32, nullptr), CDP_UNIT_DEG);
  EXPECT_EQ(cdp_cnvt_get_unit(33 | CDP_CNVT_DFLT_UNIT, nullptr), CDP_UNIT_DEG_TRUE);
  uint8_t* d = kf::nav_build_region();
  // With this byte at 1, type 32 turns true without the flag. The same type was checked before the
  // region was built, because the setting stays for the rest of the test.
  kf::put_u8(d, NAV_OFS_SETUP, 1);
  EXPECT_EQ(cdp_cnvt_get_unit(32, nullptr), CDP_UNIT_DEG_TRUE);
  // Fixed units.
  const struct {
    uint32_t type;
    uint8_t unit;
  } fixed[] = {{9, 32}, {12, 18}, {16, 39}, {20, 0}, {21, 34}, {22, 1}, {25, 41}, {26, 42}, {27, 43},
               {29, 46}, {30, 5}, {35, 5}, {24, 31}, {63, 31}};
  for (const auto& f : fixed) EXPECT_EQ(cdp_cnvt_get_unit(f.type, nullptr), f.unit) << f.type;
}

// This form numbers its quantities differently: 0 is a distance here but an altitude in the packed
// form, and 4 is a barometric pressure instead of a range. Type numbers can't be carried from one
// form to the other.
TEST_F(Cnvt, OlderForm) {
  unit_tag(TAG_DIST, CDP_UNIT_NM);
  unit_tag(TAG_TEMP, CDP_UNIT_DEG_F);
  kf::ftr_set(80, CDP_UNIT_NMPG);
  kf::ftr_set(29, CDP_UNIT_BAR);
  // A flag of 1 asks for the configured default, which is why type 12 comes out in bar while type
  // 11 without it stays in psi.
  const struct {
    uint8_t type, flag;
    float value, want;
    uint8_t unit;
  } cases[] = {
      {0, 0, 1852.0f, 1852.0f * 0.00053996f, CDP_UNIT_NM},
      {4, 0, 101325.0f, 101325.0f * 0.0002953f, CDP_UNIT_INHG},
      {7, 0, 0.5f, 50.0f, CDP_UNIT_PCT},
      {11, 0, 100000.0f, 100000.0f * 0.0001450377f, CDP_UNIT_PSI},
      {12, 1, 100000.0f, 1.0f, CDP_UNIT_BAR},
      {14, 0, 20.0f, 68.0f, CDP_UNIT_DEG_F},
      {15, 0, 9.9e24f, 9.9e24f, CDP_UNIT_DEG_F},   // the invalid value is not converted
      {27, 0, 10000.0f, 10000.0f * 0.0020439709f, CDP_UNIT_NMPG},
      {33, 0, 100.0f, 73.75625f, CDP_UNIT_NONE},
      {34, 0, 100.0f, 194.38f, CDP_UNIT_KT},
      {2, 0, 1.5f, 1.5f, CDP_UNIT_DEG_ANG},
      {40, 0, 7.0f, 7.0f, CDP_UNIT_NONE},
  };
  for (const auto& c : cases) {
    // 99 is not an expected unit in the table, so a call that failed to write the unit would be
    // noticed.
    uint8_t unit = 99;
    EXPECT_FLOAT_EQ(cdp_cnvt_to_dspl(c.value, c.type, c.flag, &unit), c.want) << int(c.type);
    EXPECT_EQ(unit, c.unit) << int(c.type);
    // The unit query and the conversion must agree, or a value would be shown beside the wrong
    // symbol.
    EXPECT_EQ(cdp_cnvt_get_unit_v1(c.type, c.flag), c.unit) << int(c.type);
  }
  // The same item now selects another economy unit, so 10000 is shown as about 23.52 instead of
  // the 20.44 of the nautical form.
  kf::ftr_set(80, CDP_UNIT_MPG);
  uint8_t unit;
  EXPECT_FLOAT_EQ(cdp_cnvt_to_dspl(10000.0f, 28, 0, &unit), 10000.0f * 0.0023521413f);
}

// An option naming its unit converts into that unit whatever the pilot's settings and the
// configured defaults say.
TEST_F(Cnvt, OlderFormWithTheUnitItsOptionNames) {
  // These settings and defaults disagree with the units named in the table, so a conversion that
  // still followed them would give a different number.
  unit_tag(TAG_TEMP, CDP_UNIT_DEG_F);
  unit_tag(TAG_FUEL, CDP_UNIT_GAL);
  unit_tag(TAG_FFLOW, CDP_UNIT_GPH);
  unit_tag(TAG_ALT, CDP_UNIT_M);
  // The named unit replaces the unit setting but not the fuel type, which still supplies the
  // density: 0.01 * 3600 * 1.7726756 = 63.816 pounds per hour.
  unit_tag(TAG_FUEL_TYPE, 1);
  kf::ftr_set(29, CDP_UNIT_BAR);
  kf::ftr_set(27, CDP_UNIT_KG);
  const struct {
    uint8_t type, unit;
    float value, want;
  } cases[] = {
      {14, CDP_UNIT_DEG_C, 20.0f, 20.0f},
      {11, CDP_UNIT_PSI, 100000.0f, 100000.0f * 0.0001450377f},
      {23, CDP_UNIT_LB, 100.0f, 177.26756f},
      {25, CDP_UNIT_LB_HR, 0.01f, 63.816323f},
      {21, CDP_UNIT_FT, 1000.0f, 3280.8f},
      {15, CDP_UNIT_DEG_C, 9.9e24f, 9.9e24f},
  };
  for (const auto& c : cases) {
    uint8_t unit = 99;
    // The option carries the unit inside the flag argument. In the last row the invalid value is
    // left unconverted, yet the named unit is still reported.
    EXPECT_FLOAT_EQ(cdp_cnvt_to_dspl(c.value, c.type, cdp_cnvt_opt_unit(c.unit), &unit), c.want) << int(c.type);
    EXPECT_EQ(unit, c.unit) << int(c.type);
  }
}

}  // namespace

// The symbol and name follow the unit that the settings and the value choose, the flag 0x1000
// included; a type without a unit gives empty texts.
TEST_F(Cnvt, UnitSymbolAndNameOfTheChosenUnit) {
  unit_tag(TAG_ALT, CDP_UNIT_M);
  unit_tag(TAG_DIST, CDP_UNIT_NM);
  kf::ftr_set(57, CDP_UNIT_FT);
  // One value on each side of the point where the range changes from feet to nautical miles.
  float near = 150.0f, far = 200.0f;
  // The default item says feet and the pilot's setting metres, so the first two rows differ
  // through the flag alone. Type 0x40 must answer as type 0 does.
  const struct {
    uint32_t type;
    const float* value;
    const char *sym, *name;
  } cases[] = {
      {0, nullptr, "\x87", "MT"},      {1 | CDP_CNVT_DFLT_UNIT, nullptr, "\x80", "FT"},
      {0x40, nullptr, "\x87", "MT"},   {4, &near, "\x80", "FT"},
      {4, &far, "\x88", "NM"},         {16, nullptr, "V", "VOLTS"},
      {21, nullptr, "rpm", "RPM"},     {24, nullptr, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(cdp_cnvt_get_unit_sym(c.type, c.value), c.sym) << c.type;
    EXPECT_STREQ(cdp_cnvt_get_unit_text(c.type, c.value), c.name) << c.type;
  }
}
