// The value readers: the fuel-used total, a 32-bit packet value and the accumulator pressure.
#include "utl_val_rdr.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fake_fixture.h"

namespace {

class ValueReaders : public FakeKernelTest {};

TEST_F(ValueReaders, FuelUsedIsItsSettingOrInvalid) {
  EXPECT_EQ(iop_eis_get_fuel_used(), 9.9e24f);
  const float used = 123.5f;
  kf::reg_set(TAG_FUEL_USED, kf::bytes(reinterpret_cast<const uint8_t*>(&used), reinterpret_cast<const uint8_t*>(&used) + 4));
  EXPECT_EQ(iop_eis_get_fuel_used(), 123.5f);
  kf::reg_inject_read(TAG_FUEL_USED, -7);
  EXPECT_EQ(iop_eis_get_fuel_used(), 9.9e24f);
}

TEST_F(ValueReaders, NothingIsReadWithoutTheStoreOrTheInputs) {
  uint32_t v = 42;
  EXPECT_FALSE(iohub_c_pkt_get_u32(220, &v));
  EXPECT_EQ(v, 42u);
  float p = 1;
  EXPECT_FALSE(utl_calc_accu_pres(&p));
  EXPECT_EQ(p, 1);
}

// Reference values worked out from the gas-law polynomial in double precision from the same
// single-precision temperature, pressure and exponential; the single-precision sums differ by
// less than the tolerance.
TEST_F(ValueReaders, AccumulatorPressureFromItsInputs) {
  const struct {
    float gauge, temp_c, stat, ref;
    double want;
  } cases[] = {
      {1.0e7f, 20.0f, 101325.0f, 101325.0f, 10043500.317},
      {2.0e6f, -10.0f, 59501.773f, 105007.18f, 2257579.273},
      {1.5e7f, 60.0f, 17857.426f, 84667.64f, 12691556.766},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(utl_calc_accu_pres_from(c.gauge, c.temp_c, c.stat, c.ref), c.want, 300.0) << c.gauge;
}

}  // namespace
