// The filtered air-data outputs of I/O process B on the kernel test double: the start window and
// warm-up of each variant, samples that clear a filter, the coefficients and output sequence
// against scipy, the region's reads and semaphore, and the airspeed band.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "iohub_b_data.h"
#include "iohub_b_fltr.h"
#include "iohub_pkt_intf.h"
#include "krnl_fake.h"

namespace {

// The sensor inputs the filters read: {item, source} -> value; a missing entry is invalid.
std::map<std::pair<uint32_t, uint32_t>, float> g_in;

}  // namespace

// I/O process B's sensor access as these tests feed it; item 29 is the process's own output.
extern "C" uint8_t iohub_b_sns_get(uint32_t item, uint32_t src, void* out) {
  if (item == 29) {
    float v;
    if (!iohub_b_fltr_get(29, src, &v)) return 0;
    memcpy(out, &v, 4);
    return 1;
  }
  auto it = g_in.find({item, src});
  if (it == g_in.end()) return 0;
  memcpy(out, &it->second, 4);
  return 1;
}

namespace {

const uint32_t TASK = 26;

class FltrFx : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    g_in.clear();
    kf::set_caller(TASK);
    kf::set_ms(100000);
    iohub_b_fltr_clr_inputs();
    restart();
  }
  // The process's start of its filters; the reader maps the new region again.
  void restart() {
    iohub_b_pkt_reset_mapping();
    iohub_b_fltr_init();
    ASSERT_TRUE(iohub_b_fltr_is_attached());
    rgn = static_cast<uint8_t*>(iohub_b_fltr_data_intf_data);
  }
  void TearDown() override { kf::reset(); }
  static size_t reports(uint32_t line) {
    size_t n = 0;
    for (const HWM_err_rprt_type& r : kf::logs()) n += strcmp(r.file_name, "iohub_b_fltr_data") == 0 && r.line_nmbr == line;
    return n;
  }
  uint8_t valid(uint32_t out, uint32_t src) const { return rgn[50 + (out - 29) * 2 + src]; }
  // Steps an output with the given input (NAN: no input) and answers the region's validity byte.
  uint8_t step(uint32_t out, uint32_t item, float v, uint32_t src = 0) {
    if (std::isnan(v))
      g_in.erase({item, src});
    else
      g_in[{item, src}] = v;
    iohub_b_fltr_calc(out);
    return valid(out, src);
  }
  // The number of steps until the output first becomes valid (0 when not within max).
  uint32_t steps_to_valid(uint32_t out, uint32_t item, float v, uint32_t max, uint32_t ms_per_step = 0) {
    for (uint32_t i = 1; i <= max; ++i) {
      if (step(out, item, v)) return i;
      kf::set_ms(kf::ms() + ms_per_step);
    }
    return 0;
  }
  uint8_t* rgn = nullptr;
};

TEST_F(FltrFx, RegionIsSixtyBytesWithEverySizeFourAndNothingValidAtStart) {
  for (uint32_t k = 0; k < 5; ++k) {
    uint16_t size;
    memcpy(&size, rgn + 40 + 2 * k, 2);
    EXPECT_EQ(4u, size);
    EXPECT_EQ(0, rgn[50 + 2 * k]);
    EXPECT_EQ(0, rgn[51 + 2 * k]);
  }
  EXPECT_EQ(1u, iohub_b_fltr_band());
}

TEST_F(FltrFx, AirspeedOutputIsValidAtItsFifthConsecutiveSample) {
  // Set A's default warm-up is int(0.5607) s = 0 ms.
  EXPECT_EQ(5u, steps_to_valid(29, 0, 50.0f, 10));
  float v = 0;
  ASSERT_TRUE(iohub_b_fltr_get(29, 0, &v));
  EXPECT_NEAR(50.0f, v, 1e-3) << "a constant input passes at unit gain";
  EXPECT_EQ(0, valid(29, 1)) << "source 1 had no input";
}

TEST_F(FltrFx, TrendNeedsSixSamplesAndSevenSecondsAndVerticalSpeedTwoSeconds) {
  // The trend filters output 29 (made valid first); it settles at its sixth valid sample and
  // stays invalid for 7000 ms after that.
  ASSERT_EQ(5u, steps_to_valid(29, 0, 50.0f, 10));
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(0, step(30, 29, 0)) << i;
  EXPECT_EQ(0, step(30, 29, 0)) << "settled now, warming up";
  kf::set_ms(kf::ms() + 6999);
  EXPECT_EQ(0, step(30, 29, 0));
  kf::set_ms(kf::ms() + 1);
  EXPECT_EQ(1, step(30, 29, 0)) << "7000 ms after settling";

  // Set C, 1.35 s: warm-up int(3.68888 / 1.4815) s = 2000 ms.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(0, step(33, 5, 2.0f)) << i;
  kf::set_ms(kf::ms() + 1999);
  EXPECT_EQ(0, step(33, 5, 2.0f));
  kf::set_ms(kf::ms() + 1);
  EXPECT_EQ(1, step(33, 5, 2.0f));
}

TEST_F(FltrFx, InvalidOrNonFiniteSamplesAtTheStartCountClearTheFilter) {
  struct row {
    const char* what;
    float bad;
  } rows[] = {{"missing", NAN}, {"infinite", INFINITY}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    restart();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(0, step(29, 0, 50.0f));
    // A missing input erases the entry; infinity is given as a value.
    if (std::isnan(r.bad)) {
      EXPECT_EQ(0, step(29, 0, NAN));
    } else {
      EXPECT_EQ(0, step(29, 0, r.bad));
    }
    EXPECT_EQ(5u, steps_to_valid(29, 0, 50.0f, 10)) << "the window starts again";
  }
  // A settled filter rides over one missing sample (with its last input) and is cleared by the
  // second.
  EXPECT_EQ(1, step(29, 0, NAN)) << "one missing sample in a settled window";
  float v = 0;
  ASSERT_TRUE(iohub_b_fltr_get(29, 0, &v));
  EXPECT_NEAR(50.0f, v, 1e-3);
  EXPECT_EQ(0, step(29, 0, NAN));
  EXPECT_EQ(5u, steps_to_valid(29, 0, 50.0f, 10));
}

TEST_F(FltrFx, BadReadsAreReported423AndABusySemaphoreSkipsTheStep) {
  float v = 0;
  EXPECT_FALSE(iohub_b_fltr_get(34, 0, &v));
  EXPECT_FALSE(iohub_b_fltr_get(29, 2, &v));
  EXPECT_FALSE(iohub_b_fltr_get(28, 0, &v));
  EXPECT_EQ(3u, reports(423));
  iohub_b_fltr_calc(34);
  EXPECT_EQ(1u, reports(358));

  ASSERT_EQ(5u, steps_to_valid(29, 0, 50.0f, 10));
  uint8_t before[60];
  memcpy(before, rgn, 60);
  kf::smphr_hold(IOHUB_B_FLTR_SEM, 3);
  g_in[{0, 0}] = 80.0f;
  iohub_b_fltr_calc(29);
  EXPECT_EQ(2u, reports(352)) << "both sources skipped";
  EXPECT_EQ(0, memcmp(before, rgn, 60)) << "nothing written without the semaphore";
  EXPECT_FALSE(iohub_b_fltr_get(29, 0, &v));
  EXPECT_EQ(4u, reports(423));
  EXPECT_EQ(3, kf::smphr_holder(IOHUB_B_FLTR_SEM));
}

TEST(FltrCoef, NonPositiveOrNonFiniteTimeConstantsAreRefused) {
  iohub_b_fltr_coef k{};
  for (float t : {0.0f, -1.0f, NAN, INFINITY}) {
    EXPECT_FALSE(iohub_b_fltr_coef_a(t, &k)) << t;
    EXPECT_FALSE(iohub_b_fltr_coef_c(t, &k)) << t;
  }
  ASSERT_TRUE(iohub_b_fltr_coef_a(0.152f, &k));
  EXPECT_EQ(0u, k.warm_ms);
  ASSERT_TRUE(iohub_b_fltr_coef_c(1.35f, &k));
  EXPECT_EQ(2000u, k.warm_ms);
}

// scipy's bilinear transform of the analogue prototypes and lfilter on the same input.
std::vector<double> scipy_lines(const std::string& code) {
  std::string cmd = "/usr/bin/python3 -c \"" + code + "\" 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::vector<double> out;
  if (!p) return out;
  double v;
  while (out.size() < 10000 && fscanf(p, "%lf", &v) == 1) out.push_back(v);
  pclose(p);
  return out;
}

const int SAMPLES = 200;
// The input: a slow climb with a wobble (m/s), the same in C++ and in the script.
double input_at(int i) { return 50.0 + 0.25 * i + 3.0 * std::sin(i * 0.3); }
const char INPUT_PY[] = "x=[50.0+0.25*i+3.0*math.sin(i*0.3) for i in range(200)]";

TEST(FltrScipy, CoefficientsAndOutputSequenceMatchScipy) {
  const float t = 0.152f, t2 = 1.35f;
  iohub_b_fltr_coef a{}, c{};
  ASSERT_TRUE(iohub_b_fltr_coef_a(t, &a));
  ASSERT_TRUE(iohub_b_fltr_coef_c(t2, &c));
  char code[1024];
  snprintf(code, sizeof code,
           "import math; from scipy import signal as s; import numpy as np; "
           "w=1.414213562/np.float32(%.9g); b,a=s.bilinear([w*w],[1,2**0.5*w,w*w],fs=12.5); print(*b, *a[1:]); "
           "v=2/np.float32(%.9g); d,e=s.bilinear([v*v],[1,2*v,v*v],fs=25); print(*d, *e[1:]); "
           "%s; print(*s.lfilter(b,a,x))",
           static_cast<double>(t), static_cast<double>(t2), INPUT_PY);
  std::vector<double> r = scipy_lines(code);
  ASSERT_EQ(10u + SAMPLES, r.size()) << "python3-scipy is needed";
  const double got[10] = {a.b0, a.b1, a.b2, a.a1, a.a2, c.b0, c.b1, c.b2, c.a1, c.a2};
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(r[i], got[i], 1e-9) << i;

  // Output 29's filter (short start) on the same samples: once the start transient has died
  // away it follows scipy's zero-state filter.
  iohub_b_fltr_state st{};
  uint32_t unmatched = 0;
  for (int i = 0; i < SAMPLES; ++i) {
    bool ok = false;
    const double y = iohub_b_fltr_run(&a, &st, false, true, input_at(i), &ok);
    EXPECT_EQ(i >= 4, ok) << i;
    if (i >= 60 && std::fabs(y - r[10 + i]) > 1e-6) ++unmatched;
  }
  EXPECT_EQ(0u, unmatched);
}

TEST_F(FltrFx, BandFollowsTheAirspeedAtExactlyItsLimits) {
  kf::reg_set(6270, kf::f32_bytes(100.0f));
  kf::reg_set(6271, kf::f32_bytes(60.0f));
  // The airspeed the check reads: output 29 of source 0 in a region the test writes.
  uint8_t* w = kf::iop_build_region(IOHUB_B_FLTR_PATH, IOHUB_B_FLTR_SIZE);
  ASSERT_NE(nullptr, w);
  iohub_b_pkt_reset_mapping();
  w[40] = 4;
  auto ias = [&](float v) {
    memcpy(w + 0, &v, 4);
    w[50] = 1;
    iohub_b_ias_band_chk();
    return iohub_b_fltr_band();
  };
  EXPECT_EQ(1u, ias(99.9f));
  EXPECT_EQ(0u, ias(100.0f)) << "rising to exactly the upper speed";
  EXPECT_EQ(0u, ias(60.1f));
  w[50] = 0;
  iohub_b_ias_band_chk();
  EXPECT_EQ(0u, iohub_b_fltr_band()) << "an invalid airspeed changes nothing";
  EXPECT_EQ(1u, ias(60.0f)) << "falling to exactly the lower speed";
  EXPECT_EQ(1u, ias(80.0f));

  // With the defaults (513.94 m/s both) nothing in flight changes the band.
  kf::reg_del(6270);
  kf::reg_del(6271);
  for (float v : {50.0f, 300.0f, 513.0f, 100.0f}) EXPECT_EQ(1u, ias(v)) << v;
}

}  // namespace
