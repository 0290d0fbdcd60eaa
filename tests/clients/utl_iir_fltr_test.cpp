// The filter seed: its coefficient from the time constant, and the state it starts from.
#include "utl_iir_fltr.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

TEST(IirFltr, CoefficientIsTheFractionOfTwoToThe32) {
  utl_iir_fltr_type f{7, 7};
  utl_iir_fltr_init(&f, 0.0f, 1.0f, 0.1f);
  EXPECT_NEAR(double(f.gain), (1.0 - std::exp(-0.1)) * 4294967296.0, 4294967296.0 * 1e-6);
  // Stepping toward 1000 for one time constant (10 steps of 0.1 s) covers 1 - 1/e of the way;
  // each step rounds a half down, so the value lags by at most one count per step.
  int32_t v = 0;
  for (int i = 0; i < 10; ++i) v = utl_iir_fltr_step(&f, 1000);
  const double way = 1000.0 * (1.0 - std::exp(-1.0));
  EXPECT_LE(v, way);
  EXPECT_GE(v, way - 10.0);
}

TEST(IirFltr, CoefficientAndStateStayInTheirRanges) {
  const struct {
    const char* what;
    float state, tau, dt;
    uint32_t gain;
    int32_t value;
  } cases[] = {
      {"tau 0 follows the input", 5.9f, 0.0f, 0.1f, 0xFFFFFFFFu, 5},
      {"dt far above tau", -5.9f, 0.001f, 10.0f, 0xFFFFFFFFu, -5},
      {"infinite tau never moves", 1e20f, INFINITY, 0.1f, 0, INT_MAX},
      {"negative dt", -1e20f, 1.0f, -0.1f, 0, INT_MIN},
      {"not a number", NAN, NAN, 0.1f, 0, 0},
  };
  for (const auto& c : cases) {
    utl_iir_fltr_type f{7, 7};
    utl_iir_fltr_init(&f, c.state, c.tau, c.dt);
    EXPECT_EQ(f.gain, c.gain) << c.what;
    EXPECT_EQ(f.value, c.value) << c.what;
  }
  utl_iir_fltr_init(nullptr, 0.0f, 1.0f, 0.1f);   // no filter: nothing written
}
