// I/O process B's navigation readers on the navigation region of the kernel test double and
// the vertical-path extrapolation with the tests' own filtered vertical speed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "iohub_b_nav.h"
#include "krnl_fake.h"
#include "nav_intf.h"

namespace {
bool g_vs_ok = true;
float g_vs = 0.0f;
}  // namespace

extern "C" uint8_t iohub_b_sns_get_sel(uint32_t item, void* out) {
  if (item != 33 || !g_vs_ok) return 0;
  memcpy(out, &g_vs, 4);
  return 1;
}

namespace {

class NavFx : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(26);
    kf::set_ms(50000);
    nav_intf_reset_mapping();
    g_vs_ok = true;
    g_vs = 0.0f;
  }
  void TearDown() override {
    nav_intf_reset_mapping();
    kf::reset();
  }
};

TEST_F(NavFx, ReadersGiveNothingWithoutARegionAndTheirBytesWithOne) {
  EXPECT_EQ(0, iohub_b_nav_qual());
  EXPECT_FALSE(iohub_b_nav_gs_inhib_a());
  EXPECT_FALSE(iohub_b_nav_gs_inhib_b());
  uint8_t* d = kf::nav_build_region();
  ASSERT_NE(nullptr, d);
  d[14900] = 5;
  d[6] = 1;
  EXPECT_EQ(5, iohub_b_nav_qual());
  EXPECT_TRUE(iohub_b_nav_gs_inhib_a());
}

TEST_F(NavFx, SecondInhibitNeedsTheActiveLegsIdAndTheApproachKind) {
  uint8_t* d = kf::nav_build_region();
  ASSERT_NE(nullptr, d);
  d[14890] = 1;
  d[373] = 255;   // the last leg entry: 23176 + 2040, inside the region
  kf::put_u32(d, 23176 + 8 * 255, 0xABCD1234);
  kf::put_u32(d, 14920, 0xABCD1234);
  struct row {
    uint8_t kind;
    bool on;
  } rows[] = {{0, false}, {1, true}, {2, true}, {3, false}};
  for (const row& r : rows) {
    d[317] = r.kind;
    EXPECT_EQ(r.on, iohub_b_nav_gs_inhib_b()) << int(r.kind);
  }
  d[317] = 1;
  kf::put_u32(d, 14920, 0xABCD1235);
  EXPECT_FALSE(iohub_b_nav_gs_inhib_b());
  kf::smphr_hold(40, 3);
  kf::put_u32(d, 14920, 0xABCD1234);
  EXPECT_FALSE(iohub_b_nav_gs_inhib_b()) << "semaphore 40 not had";
  EXPECT_EQ(3, kf::smphr_holder(40));
}

TEST_F(NavFx, ExtrapolationFollowsTheLegOrRestartsWhenItsStampIsNewer) {
  uint8_t hdr[128] = {};
  kf::put_u32(hdr, 16, 40000);   // leg time stamp
  kf::put_f32(hdr, 84, 1.0f);    // route rate, m/s
  iohub_b_vpath_st st{};
  g_vs = 3.0f;

  float v = 100.0f;
  ASSERT_TRUE(iohub_b_vpath_extrap(hdr, &st, &v));
  EXPECT_FLOAT_EQ(100.0f + 2.0f * 10.0f, v) << "from the leg's stamp, 10 s ago";
  kf::set_ms(52000);
  float w = 500.0f;   // the given value is ignored while the leg is the same
  ASSERT_TRUE(iohub_b_vpath_extrap(hdr, &st, &w));
  EXPECT_FLOAT_EQ(120.0f + 2.0f * 2.0f, w);

  kf::put_u32(hdr, 16, 51000);   // a newer leg: restart from the given value
  float x = 10.0f;
  ASSERT_TRUE(iohub_b_vpath_extrap(hdr, &st, &x));
  EXPECT_FLOAT_EQ(10.0f + 2.0f * 1.0f, x);

  for (float bad : {NAN, INFINITY, 166.5f}) {
    g_vs = bad;
    float y = 7.0f;
    EXPECT_TRUE(iohub_b_vpath_extrap(hdr, &st, &y));
    EXPECT_EQ(7.0f, y) << bad;
    EXPECT_EQ(0, st.valid);
  }
  float inv = 9.9999996e24f;
  EXPECT_FALSE(iohub_b_vpath_extrap(hdr, &st, &inv));
}

}  // namespace
