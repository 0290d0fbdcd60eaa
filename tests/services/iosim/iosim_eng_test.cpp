// The simulated aircraft's engine: its speed, manifold pressure, shaft power and fuel flow at
// cruise and at rest, the red line, the instructor's fuel flow, the tanks emptied by the flow and
// the lags of the temperatures, and every reading of a healthy cruise within a piston engine's
// green bands.
#include <gtest/gtest.h>

#include <cmath>

#include "iosim_eng.h"
#include "iosim_fdm.h"

namespace {

constexpr double RED_LINE = 2700.0;

iosim_eng_in inputs_at(double thr, double tas, double alt, double flow_set = 0) {
  iosim_air air;
  iosim_air_data(alt, tas, &air);
  return {thr, tas, air.press, air.temp - 273.15, iosim_fdm_shaft_power(thr, alt), RED_LINE, flow_set};
}

TEST(iosim_eng, SpeedPressureAndFlowFollowThrottleAndAirspeed) {
  struct Case {
    const char* what;
    double thr, tas, alt, flow_set;
    double rpm, map, shaft, flow;
  } cases[] = {
      {"cruise at 3000 ft", 0.644, 56.58889, 914.4, 0, 2109, 65395, 69240, 0.007747},
      {"idle at rest", 0, 0, 0, 0, 700, 25331, 0, 0},
      {"full power fast stops at the red line", 1, 80, 0, 0, RED_LINE, 99298, 119000, 0.013314},
      {"the instructor's flow overrides", 0.644, 56.58889, 914.4, 0.01, 2109, 65395, 69240, 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const iosim_eng_in in = inputs_at(c.thr, c.tas, c.alt, c.flow_set);
    EXPECT_NEAR(iosim_eng_rpm(&in), c.rpm, 0.5);
    EXPECT_NEAR(iosim_eng_map(&in), c.map, 1.0);
    EXPECT_NEAR(in.shaft, c.shaft, 10.0);
    EXPECT_NEAR(iosim_eng_flow(&in), c.flow, 1e-6);
  }
  // 7.37 US gallons an hour at cruise.
  const iosim_eng_in cruise = inputs_at(0.644, 56.58889, 914.4);
  EXPECT_NEAR(iosim_eng_flow(&cruise) * 3600 / 3.785411784, 7.37, 0.005);
}

TEST(iosim_eng, FlowEmptiesBothTanksEvenlyAndNoFurther) {
  iosim_eng e;
  iosim_eng_start(&e, 100.0, 15.0);
  EXPECT_DOUBLE_EQ(e.tank[0], 50.0);
  EXPECT_DOUBLE_EQ(e.tank[1], 50.0);
  const iosim_eng_in in = inputs_at(0.644, 56.58889, 914.4, 0.0110408);
  for (int i = 0; i < 12000; ++i) iosim_eng_step(&e, &in, 0.05);
  EXPECT_NEAR(100.0 - iosim_eng_fuel(&e), 6.6245, 1e-4);
  EXPECT_NEAR(e.tank[0], e.tank[1], 1e-9);

  // With one tank short the other gives the rest; empty tanks stay at zero.
  e.tank[0] = 0.001;
  e.tank[1] = 1.0;
  iosim_eng_step(&e, &in, 10.0);
  EXPECT_DOUBLE_EQ(e.tank[0], 0.0);
  EXPECT_NEAR(e.tank[1], 1.0 - (0.110408 - 0.001), 1e-9);
  for (int i = 0; i < 200; ++i) iosim_eng_step(&e, &in, 10.0);
  EXPECT_DOUBLE_EQ(iosim_eng_fuel(&e), 0.0);
}

TEST(iosim_eng, TemperaturesLagTowardsThePowerByTheirTimeConstants) {
  const iosim_eng_in in = inputs_at(0.644, 56.58889, 914.4);
  const double oat = in.oat;
  iosim_eng f;
  iosim_eng_start(&f, 100.0, oat);
  for (int i = 0; i < 400; ++i) iosim_eng_step(&f, &in, 0.05);   // 20 s
  iosim_eng g = f;
  for (int i = 0; i < 2000; ++i) iosim_eng_step(&g, &in, 0.05);  // 100 s more
  iosim_eng settled = g;
  for (int i = 0; i < 100; ++i) iosim_eng_step(&settled, &in, 60.0);
  // After each one's time constant, 63 % of the way from the outside air to where it settles.
  EXPECT_NEAR((f.egt - oat) / (settled.egt - oat), 1 - std::exp(-1.0), 0.001);
  EXPECT_NEAR((g.cht - oat) / (settled.cht - oat), 1 - std::exp(-1.0), 0.001);
  EXPECT_NEAR((g.oil_temp - oat) / (settled.oil_temp - oat), 1 - std::exp(-120.0 / 300.0), 0.001);
  EXPECT_NEAR(f.oil_press / settled.oil_press, 1 - std::exp(-4.0), 0.001);
  EXPECT_GT(settled.egt, settled.cht);
  EXPECT_GT(settled.cht, settled.oil_temp);
  EXPECT_DOUBLE_EQ(settled.volts, 28.0);
  EXPECT_DOUBLE_EQ(settled.amps, 20.0);
}

// Settled at cruise, from a cold day high up to a hot day low down, every reading stands in the
// green bands of a piston single's installation: fuel pressure within 35 psi, the turbine inlet
// above the exhaust and under 1650 F, the diesel's coolant from 60 to 101 C, its gearbox from 35 to
// 115 C and its fuel from 5 to 70 C, the vacuum from 4.5 to 5.5 inHg and the load the share of the
// rated power given.
TEST(iosim_eng, EveryReadingOfACruiseSettlesInItsGreenBand) {
  constexpr double PSI = 6894.757, INHG = 3386.389;
  const auto f_of = [](double c) { return c * 9 / 5 + 32; };
  struct Case {
    const char* what;
    double thr, tas, alt, oat_ofs;
  } cases[] = {
      {"cruise at 3000 ft", 0.644, 56.58889, 914.4, 0},
      {"cruise at 10000 ft, 10 C colder", 0.75, 60, 3048, -10},
      {"cruise low down, 25 C warmer", 0.75, 60, 300, 25},
      {"slow cruise at 65 kt", 0.45, 33.4, 914.4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    iosim_eng_in in = inputs_at(c.thr, c.tas, c.alt);
    in.oat += c.oat_ofs;
    iosim_eng e;
    iosim_eng_start(&e, 100.0, in.oat);
    for (int i = 0; i < 100; ++i) iosim_eng_step(&e, &in, 60.0);
    EXPECT_GT(e.fuel_press, 5 * PSI);
    EXPECT_LT(e.fuel_press, 35 * PSI);
    EXPECT_GT(e.tit, e.egt);
    EXPECT_LT(f_of(e.tit), 1650);
    EXPECT_GT(f_of(e.tit), 1000);
    EXPECT_GT(e.coolant, 60);
    EXPECT_LT(e.coolant, 101);
    EXPECT_GT(e.gbox_temp, 35);
    EXPECT_LT(e.gbox_temp, 115);
    EXPECT_GT(e.fuel_temp, 5);
    EXPECT_LT(e.fuel_temp, 70);
    EXPECT_GT(e.vac, 4.5 * INHG);
    EXPECT_LT(e.vac, 5.5 * INHG);
    EXPECT_NEAR(e.load, in.shaft / 119000.0, 1e-9);
    EXPECT_GT(e.load, 0.2);
    EXPECT_LT(e.load, 1.0);
  }
}

// The coolant's thermostat holds it at 90 C however hot the day and high the power; the fuel
// and vacuum pumps give less at idle, and a stopped engine's pressures and load start at none.
TEST(iosim_eng, TheThermostatHoldsTheCoolantAndThePumpsFollowTheSpeed) {
  iosim_eng_in hot = inputs_at(1, 80, 0);
  hot.oat = 45;
  iosim_eng e;
  iosim_eng_start(&e, 100.0, hot.oat);
  EXPECT_EQ(e.fuel_press, 0);
  EXPECT_EQ(e.vac, 0);
  EXPECT_EQ(e.load, 0);
  EXPECT_DOUBLE_EQ(e.coolant, 45);
  for (int i = 0; i < 100; ++i) iosim_eng_step(&e, &hot, 60.0);
  EXPECT_NEAR(e.coolant, 90.0, 1e-6);
  EXPECT_DOUBLE_EQ(e.load, 1.0);

  const iosim_eng_in idle = inputs_at(0, 0, 0);
  iosim_eng i = e;
  for (int n = 0; n < 100; ++n) iosim_eng_step(&i, &idle, 60.0);
  EXPECT_LT(i.fuel_press, e.fuel_press);
  EXPECT_LT(i.vac, e.vac);
  EXPECT_GT(i.vac, 0);
  EXPECT_DOUBLE_EQ(i.load, 0);
}

}  // namespace
