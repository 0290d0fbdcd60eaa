// The course deviation scale: the scale in force by phase code, its limit, the transitions and
// the angular approach scale.
#include "nav_cdi.h"

#include <gtest/gtest.h>

#include <limits>

#include "nav_fixture.h"

namespace {

class NavCdi : public NavTest {
 protected:
  uint8_t* d = nullptr;
  void SetUp() override {
    NavTest::SetUp();
    d = route(6, 1);
    kf::put_f32(d, NAV_OFS_SCL_LMT, 2.0f);
    // The callers read the scale after a getter has found the region fresh.
    ASSERT_TRUE(nav_intf_is_fresh());
  }
  void phase(uint8_t p) { kf::put_u8(d, NAV_OFS_SCL_PHASE, p); }
  // A transition from start at rate, flown at speed for secs seconds.
  void transition(float start, float rate, float speed, uint32_t secs) {
    kf::put_f32(d, NAV_OFS_SCL_START, start);
    kf::put_f32(d, NAV_OFS_SCL_RATE, rate);
    kf::put_f32(d, NAV_OFS_GS, speed);
    kf::put_u32(d, NAV_OFS_SCL_T0, kf::ms() - 1000 * secs);
  }
  std::pair<uint8_t, float> scl(uint8_t req) {
    uint8_t code = 99;
    float out = -1;
    nav_cdi_get_scl(req, &code, &out);
    return {code, out};
  }
};

TEST_F(NavCdi, SelectedScaleByRequestedCode) {
  phase(5);
  const struct {
    uint8_t req, b108, low, b806;
    uint8_t code;
    float scale;
  } cases[] = {
      {0, 0, 0, 1, 1, 2.0f},   // code 0 behaves as code 1 while byte 108 is clear
      {0, 1, 0, 1, 0, 2.0f},   {1, 0, 0, 1, 1, 2.0f}, {2, 0, 0, 1, 2, 1.0f}, {3, 0, 0, 1, 3, 0.3f},
      {1, 0, 3, 1, 3, 0.3f},   // raised to the lowest selectable code on a route
      {1, 0, 3, 0, 1, 2.0f},   // not without one
      {7, 0, 0, 1, 1, 2.0f},   // an unknown code leaves the default
  };
  for (const auto& c : cases) {
    kf::put_u8(d, 108, c.b108);
    kf::put_u8(d, 101, c.low);
    kf::put_u8(d, NAV_OFS_RTE_STATE, c.b806);
    auto [code, out] = scl(c.req);
    EXPECT_EQ(code, c.code) << int(c.req) << " " << int(c.b108) << " " << int(c.low);
    EXPECT_EQ(out, c.scale) << int(c.req) << " " << int(c.b108) << " " << int(c.low);
  }
}

TEST_F(NavCdi, LimitCapsTheScaleWithTheShownCode) {
  phase(5);
  kf::put_u8(d, NAV_OFS_SCL_SEL, 3);
  kf::put_f32(d, NAV_OFS_SCL_LMT, 0.5f);
  EXPECT_EQ(scl(2), std::make_pair(uint8_t(3), 0.5f));
  // A limit below 0.3 is raised to 0.3 before the comparison.
  kf::put_f32(d, NAV_OFS_SCL_LMT, 0.1f);
  EXPECT_EQ(scl(2), std::make_pair(uint8_t(3), 0.3f));
  EXPECT_EQ(scl(3), std::make_pair(uint8_t(3), 0.3f));   // not below: unchanged
  // A shown code of 5 or more reads 1.
  kf::put_u8(d, NAV_OFS_SCL_SEL, 9);
  EXPECT_EQ(scl(2), std::make_pair(uint8_t(1), 0.3f));
  kf::put_f32(d, NAV_OFS_SCL_LMT, std::numeric_limits<float>::infinity());
  EXPECT_EQ(scl(2), std::make_pair(uint8_t(2), 1.0f));
}

TEST_F(NavCdi, EnrouteAndTerminalTransitions) {
  float out = 0;
  transition(1.9f, 0.001f, 95.0f, 1);   // 1.9 + 0.095
  EXPECT_TRUE(nav_cdi_scl_enrt(&out));
  EXPECT_EQ(out, 2.0f);
  transition(1.0f, 0.001f, 95.0f, 1);
  EXPECT_FALSE(nav_cdi_scl_enrt(&out));
  EXPECT_NEAR(out, 1.095f, 1e-6);
  // A speed beyond 1028.9 m/s counts as standing still.
  transition(1.0f, 0.001f, 2000.0f, 1);
  EXPECT_FALSE(nav_cdi_scl_enrt(&out));
  EXPECT_EQ(out, 1.0f);
  // Narrowing toward 1.0: ends at 1.01 and below.
  transition(2.0f, -0.01f, 100.0f, 1);
  EXPECT_TRUE(nav_cdi_scl_term(&out));
  EXPECT_EQ(out, 1.0f);
  transition(2.0f, -0.01f, 50.0f, 1);
  EXPECT_FALSE(nav_cdi_scl_term(&out));
  EXPECT_NEAR(out, 1.5f, 1e-6);
  // Widening toward 1.0 from below.
  transition(0.3f, 0.01f, 70.0f, 1);
  EXPECT_TRUE(nav_cdi_scl_term(&out));
  // Phase codes 2 and other take the transitions with their codes.
  transition(1.9f, 0.001f, 95.0f, 1);
  phase(0);
  EXPECT_EQ(scl(2), std::make_pair(uint8_t(1), 2.0f));
  EXPECT_EQ(scl(0).first, 1);   // code 0 is code 1 unless byte 108 is set
  kf::put_u8(d, 108, 1);
  EXPECT_EQ(scl(0).first, 0);
  phase(2);
  transition(2.0f, -0.01f, 50.0f, 1);
  auto [code, v] = scl(0);
  EXPECT_EQ(code, 2);
  EXPECT_NEAR(v, 1.5f, 1e-6);
}

TEST_F(NavCdi, ApproachTransitionAndAngularScale) {
  float out = 0;
  // Far out the approach scale is 1.0 and still narrowing to its end value 0.3.
  transition(0.3f, 0.0001f, 0.0f, 0);
  kf::put_f32(d, NAV_OFS_ATK, 5000.0f);
  kf::put_u8(d, 14902, 3);
  EXPECT_FALSE(nav_cdi_scl_appr(&out));
  EXPECT_EQ(out, 1.0f);
  // Close in: e - rate * D = 0.3 - 0.0001 * 1000 < e: the end value.
  kf::put_f32(d, NAV_OFS_ATK, 1000.0f);
  EXPECT_TRUE(nav_cdi_scl_appr(&out));
  EXPECT_EQ(out, 0.3f);
  phase(4);
  EXPECT_EQ(scl(0), std::make_pair(uint8_t(4), 0.3f));

  // No missed-approach leg: 0.3 NM, not in range.
  uint8_t in = 9;
  EXPECT_EQ(nav_dst_to_map(), NAV_INVALID_F);
  EXPECT_EQ(nav_cdi_scl_ang(&in), 0.3f);
  EXPECT_EQ(in, 0);
  // To the end of leg 3: 1000 along track plus legs 2 and 3; a negative length counts 0.
  kf::put_u8(d, 14909, 3);
  kf::put_f32(d, NAV_OFS_LEGS + NAV_LEG_SIZE * 3 + NAV_LEG_OFS_LEN, -50.0f);
  EXPECT_EQ(nav_dst_to_map(), 2000.0f);
  float want = (2000.0f + 3048.037f) * 0.00053996f * 0.03492077f;
  EXPECT_FLOAT_EQ(nav_cdi_scl_ang(&in), want);
  EXPECT_EQ(in, 1);
  // Far from it the scale is clamped to 0.3 (1.0 with byte 14893).
  kf::put_f32(d, NAV_OFS_ATK, 20000.0f);
  EXPECT_EQ(nav_cdi_scl_ang(&in), 0.3f);
  EXPECT_EQ(in, 0);
  kf::put_u8(d, 14893, 1);
  EXPECT_GT(nav_cdi_scl_ang(&in), 0.3f);
  EXPECT_EQ(in, 1);
  // The second approach kind scales the offset distance beyond its threshold.
  kf::put_u8(d, 905, 1);
  kf::put_f32(d, 916, 0.05f);
  kf::put_f32(d, 924, 100.0f);
  kf::put_f32(d, 928, 0.0f);
  kf::put_f32(d, 944, 30000.0f);
  EXPECT_EQ(nav_cdi_scl_ang(&in), 0.3f);
  EXPECT_EQ(in, 0);
  kf::put_f32(d, 944, 1000.0f);
  EXPECT_FLOAT_EQ(nav_cdi_scl_ang(&in), 21000.0f * 0.00053996f * 0.05f);
  EXPECT_EQ(in, 1);
}

TEST_F(NavCdi, ScaleGetterReadsTheSelectedCodeUnderTheSemaphore) {
  phase(5);
  kf::put_u8(d, NAV_OFS_SCL_SEL, 2);
  uint8_t sel = 0, code = 0;
  float v = 0;
  EXPECT_TRUE(NAV_get_scale(&sel, &code, &v));
  EXPECT_EQ(sel, 2);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(v, 1.0f);
  EXPECT_EQ(kf::smphr_holder(NAV_SMPHR), -1);
  kf::put_u8(d, NAV_OFS_SCL_SEL, 6);
  EXPECT_TRUE(NAV_get_scale(&sel, &code, &v));
  EXPECT_EQ(sel, 1);
}

}  // namespace
