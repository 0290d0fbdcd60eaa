// The second-order filter with its start-up: outputs from the fourth valid sample, settling over
// six, a single missing sample bridged with the last input, a longer gap restarting it, and the
// outputs against scipy's filter started from the same history.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "krnl_fake.h"
#include "tsk_usr.h"
#include "utl_iir2.h"

namespace {

const utl_iir2_coef K = {-1.6, 0.7, 0.03, 0.06, 0.01, 0, nullptr};

struct run {
  bool settled = false;
  double y = -1.0;
};

run step(utl_iir2_state* st, bool valid, double x, const utl_iir2_coef& k = K) {
  run r;
  utl_iir2_step(valid, x, &k, st, &r.settled, &r.y);
  return r;
}

TEST(UtlIir2, GivesOutputsFromTheFourthValidSampleAndSettlesOnTheSixth) {
  utl_iir2_state st{};
  const double xs[] = {10.0, 11.0, 12.0, 13.0, 14.0, 15.0, 16.0};
  double x1 = 12.0, x2 = 11.0, y1 = 0.0, y2 = 0.0;
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const run r = step(&st, true, xs[i]);
    if (i < 3) {
      EXPECT_EQ(r.y, -1.0) << "no output before the fourth sample";
    } else {
      const double want = K.b0 * xs[i] + K.b1 * x1 + K.b2 * x2 - K.a1 * y1 - K.a2 * y2;
      EXPECT_DOUBLE_EQ(r.y, want);
      x2 = x1, x1 = xs[i], y2 = y1, y1 = want;
    }
    EXPECT_EQ(r.settled, i >= 5);
  }
}

// Settled, one sample missing: the step goes on with the last input; two in a row clear the
// filter, which then starts over.
TEST(UtlIir2, OneMissingSampleHoldsTheLastInputAndAGapRestarts) {
  utl_iir2_state st{};
  for (int i = 0; i < 8; ++i) step(&st, true, 20.0 + i);
  const utl_iir2_state before = st;
  const run held = step(&st, false, 0.0);
  EXPECT_DOUBLE_EQ(held.y, K.b0 * before.x1 + K.b1 * before.x1 + K.b2 * before.x2 - K.a1 * before.y1 -
                               K.a2 * before.y2);
  EXPECT_EQ(st.x1, before.x1);
  EXPECT_TRUE(held.settled);
  const run gap = step(&st, false, 0.0);
  EXPECT_FALSE(gap.settled);
  EXPECT_EQ(st.hist, 0u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(step(&st, true, 5.0).y, -1.0) << i;
  EXPECT_NE(step(&st, true, 5.0).y, -1.0);
}

// NaN, infinity and the invalid value are no samples, whatever the caller says.
TEST(UtlIir2, NonFiniteAndInvalidValuesAreNoSamples) {
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 9.9e24}) {
    utl_iir2_state st{};
    for (int i = 0; i < 3; ++i) step(&st, true, 1.0);
    EXPECT_EQ(step(&st, true, bad).y, -1.0) << bad;
    EXPECT_EQ(st.hist & (1u << UTL_IIR2_WINDOW), 0u) << bad;
  }
}

uint32_t g_ms;
uint32_t clock_ms() { return g_ms; }

// With a settle time the output counts as settled only once the clock has run that long since
// the window filled; without a clock never.
TEST(UtlIir2, SettleTimeRunsOnTheGivenClock) {
  const utl_iir2_coef timed = {K.a1, K.a2, K.b0, K.b1, K.b2, 500, clock_ms};
  utl_iir2_state st{};
  g_ms = 1000;
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(step(&st, true, 1.0, timed).settled) << i;
  g_ms = 1499;
  EXPECT_FALSE(step(&st, true, 1.0, timed).settled);
  g_ms = 1500;
  EXPECT_TRUE(step(&st, true, 1.0, timed).settled);
  const utl_iir2_coef no_clock = {K.a1, K.a2, K.b0, K.b1, K.b2, 500, nullptr};
  utl_iir2_state st2{};
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(step(&st2, true, 1.0, no_clock).settled) << i;
}

std::vector<double> python_numbers(const std::string& code) {
  const std::string cmd = "/usr/bin/python3 -c \"" + code + "\" 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::vector<double> out;
  if (!p) return out;
  double v;
  while (out.size() < 1000 && fscanf(p, "%lf", &v) == 1) out.push_back(v);
  pclose(p);
  return out;
}

// scipy's filter, started with the inputs and outputs the start-up leaves (x1 = x[2], x2 = x[1],
// no outputs), gives the step's outputs from the fourth sample on.
TEST(UtlIir2Scipy, OutputsEqualScipysFilterStartedFromTheSameHistory) {
  const int n = 60;
  const std::vector<double> r = python_numbers(
      "import math; from scipy import signal as s; "
      "w=0.6; z=0.9; b,a=s.bilinear([w*w],[1,2*z*w,w*w],fs=8); print(*b, *a[1:]); "
      "x=[100.0+20.0*math.sin(i*0.2)+0.5*i for i in range(60)]; "
      "print(*s.lfilter(b,a,x[3:],zi=s.lfiltic(b,a,[0,0],[x[2],x[1]]))[0])");
  ASSERT_EQ(r.size(), 5u + (n - 3)) << "python3-scipy is needed";
  const utl_iir2_coef k = {r[3], r[4], r[0], r[1], r[2], 0, nullptr};
  utl_iir2_state st{};
  for (int i = 0; i < n; ++i) {
    const run out = step(&st, true, 100.0 + 20.0 * std::sin(i * 0.2) + 0.5 * i, k);
    if (i >= 3) {
      EXPECT_NEAR(out.y, r[5 + i - 3], 1e-9) << i;
    }
  }
}

}  // namespace
