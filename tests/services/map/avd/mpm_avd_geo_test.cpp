// Geometry helpers of the aviation-data layer: a position moved along a course against PROJ's
// geod, semicircle lengths in metres, the larger offsets of two points and the 16.16 product.
#include <cmath>
#include <cstdio>

#include "fake_fixture.h"
#include "mpm_avd.h"

namespace {

constexpr double DEG_TO_SEMI = 2147483648.0 / 180;

class MpmAvdGeo : public FakeKernelTest {};

TEST_F(MpmAvdGeo, APositionMovedAlongACourseAgreesWithGeod) {
  const mpm_posn p{static_cast<int32_t>(std::lround(39 * DEG_TO_SEMI)), static_cast<int32_t>(std::lround(-95 * DEG_TO_SEMI))};
  mpm_posn out{};
  mpm_avd_offset_posn(&p, 18520.0f, static_cast<float>(M_PI / 2), &out);
  FILE* f = popen("echo 39 -95 90 18520 | geod +ellps=WGS84 -f %.9f", "r");
  ASSERT_NE(f, nullptr);
  double lat = 0, lon = 0;
  const int n = fscanf(f, "%lf %lf", &lat, &lon);
  pclose(f);
  ASSERT_EQ(n, 2) << "geod (PROJ) must be installed";
  // Within 20 m: 0.0002 degrees of latitude, 0.00023 of longitude at 39 N.
  EXPECT_NEAR(out.lat / DEG_TO_SEMI, lat, 0.0002);
  EXPECT_NEAR(out.lon / DEG_TO_SEMI, lon, 0.00023);
}

TEST_F(MpmAvdGeo, LengthsOffsetsAndProducts) {
  mpm_view v{};
  v.dsp_w = 200, v.dsp_h = 100;
  const mpm_posn eq{0, 0}, n60{static_cast<int32_t>(std::lround(60 * DEG_TO_SEMI)), 0};
  float a = 0, b = 0;
  mpm_avd_pix_dist(&v, 1071732, 0, &eq, &a, &b);   // 10 km of latitude
  EXPECT_NEAR(a, 10000, 1);
  EXPECT_NEAR(b, 0, 1e-3);
  mpm_avd_pix_dist(&v, 0, 2143464, &n60, &a, &b);  // 20 km of longitude at 60 N: 10 km
  EXPECT_NEAR(a, 10000, 2);
  EXPECT_NEAR(b, 3 * 60 * 60 * 1852.0 * 0.9981, 0.01 * 3 * 60 * 60 * 1852.0);
  v.dsp_w = 100, v.dsp_h = 200;                     // taller than wide: halved
  float c = 0;
  mpm_avd_pix_dist(&v, 0, 0, &n60, &a, &c);
  EXPECT_NEAR(c, b / 2, 1);
  int32_t ox = 0, oy = 0;
  mpm_avd_max_ofs(1, 5, -7, 2, 0, 0, &ox, &oy);
  EXPECT_EQ(ox, 7);
  EXPECT_EQ(oy, 5);
  struct {
    int16_t a;
    int32_t b, want;
  } products[] = {{100, 0x8000, 50}, {3, 0x8000, 2}, {-3, 0x8000, -1}, {1000, 0x18000, 1500}, {-32768, 0x10000, -32768}};
  for (auto& p : products) EXPECT_EQ(mpm_avd_fx_mul16(p.a, p.b), p.want) << p.a << " " << p.b;
}

}  // namespace
