// The splitting of long great-circle lines: the 3 1/3-degree threshold, the number of pieces,
// and the points against PROJ's geod on WGS-84.
#include "mpm_gc_line.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fake_fixture.h"
#include "nav_geo.h"

namespace {

constexpr double DEG_TO_SEMI = 2147483648.0 / 180;
int32_t semi(double deg) { return static_cast<int32_t>(std::lround(deg * DEG_TO_SEMI)); }
double deg(int32_t s) { return s / DEG_TO_SEMI; }

// The points geod gives for n pieces of the geodesic (n + 1 lines of "lat lon").
std::vector<std::pair<double, double>> geod(double lat1, double lon1, double lat2, double lon2, uint32_t n) {
  char cmd[256];
  snprintf(cmd, sizeof cmd,
           "echo | geod +ellps=WGS84 -I +lat_1=%.9f +lon_1=%.9f +lat_2=%.9f +lon_2=%.9f +n_S=%u -f %%.9f", lat1, lon1,
           lat2, lon2, n);
  std::vector<std::pair<double, double>> out;
  FILE* f = popen(cmd, "r");
  if (!f) return out;
  double a, b;
  while (fscanf(f, "%lf %lf", &a, &b) == 2) out.emplace_back(a, b);
  pclose(f);
  return out;
}

// Metres between two positions (degrees) on WGS-84.
double metres(double la1, double lo1, double la2, double lo2) {
  const float p[2] = {static_cast<float>(la1 * M_PI / 180), static_cast<float>(lo1 * M_PI / 180)};
  const float q[2] = {static_cast<float>(la2 * M_PI / 180), static_cast<float>(lo2 * M_PI / 180)};
  float d, a1, a2;
  nav_ell_inverse(q, p, &d, &a1, &a2);
  return d;
}

class MpmGcLine : public FakeKernelTest {};

TEST_F(MpmGcLine, ALegOfExactlyThreeAndAThirdDegreesIsNotSplit) {
  mpm_posn out[MPM_GC_PTS_MAX];
  const mpm_posn a{semi(30.0), semi(-95.0)};
  mpm_posn b{a.lat + 39768215, a.lon};
  EXPECT_EQ(mpm_gc_split(&a, &b, out, MPM_GC_PTS_MAX), 2u);
  b.lat += 1;
  const uint32_t n = mpm_gc_split(&a, &b, out, MPM_GC_PTS_MAX);
  const double d = metres(deg(a.lat), deg(a.lon), deg(b.lat), deg(b.lon));
  EXPECT_EQ(n, static_cast<uint32_t>(std::ceil(d / 370397.0)) + 1);
  EXPECT_EQ(out[n - 1].lat, b.lat);
  // Across the date line the 32-bit longitude difference is the short way round.
  const mpm_posn e{semi(10.0), semi(179.0)}, w{semi(10.0), semi(-179.0)};
  EXPECT_EQ(mpm_gc_split(&e, &w, out, MPM_GC_PTS_MAX), 2u);
  EXPECT_EQ(mpm_gc_split(&a, &b, out, 1), 0u);
}

TEST_F(MpmGcLine, SplitPointsFollowTheGeodesicOfPROJ) {
  struct {
    double lat1, lon1, lat2, lon2;
  } legs[] = {{39.0, -95.0, 51.5, -0.1}, {10.0, 170.0, 20.0, -160.0}, {-33.9, 151.2, -37.0, 174.8}, {60.0, 0.0, 60.0, 40.0}};
  for (auto& l : legs) {
    const mpm_posn a{semi(l.lat1), semi(l.lon1)}, b{semi(l.lat2), semi(l.lon2)};
    mpm_posn out[MPM_GC_PTS_MAX];
    const uint32_t n = mpm_gc_split(&a, &b, out, MPM_GC_PTS_MAX);
    ASSERT_GT(n, 2u);
    const auto ref = geod(l.lat1, l.lon1, l.lat2, l.lon2, n - 1);
    ASSERT_EQ(ref.size(), n) << "geod (PROJ) must be installed";
    // Within 20 m of the geodesic: far less than a pixel at the ranges where such lines show.
    for (uint32_t i = 0; i < n; ++i)
      EXPECT_LT(metres(deg(out[i].lat), deg(out[i].lon), ref[i].first, ref[i].second), 20.0)
          << l.lat1 << " " << l.lon1 << " point " << i;
  }
}

}  // namespace

namespace {

// A north-up view of 16384 semicircles (about 8 m) a pixel around (0, lon0), 100 x 80 pixels.
constexpr int32_t PX = 16384;
mpm_view tiny_view(int32_t lon0 = 0) {
  mpm_view v{};
  v.dsp_w = 100;
  v.dsp_h = 80;
  v.prj_w = 100;
  v.prj_h = 80;
  v.prj.ctr_x = 50;
  v.prj.ctr_y = 40;
  v.prj.ctr_lon = lon0;
  v.prj.lat_to_y = -0x4000;
  v.prj.lon_to_x = 0x4000;
  v.prj.lat_shift = v.prj.lon_shift = 26;
  v.prj.lat_per_px_f = PX;
  v.prj.lon_per_px_f = PX;
  v.seg_collect = 1;
  return v;
}

TEST_F(MpmGcLine, AShortTwoPointLegLeavesTwoStubsALongerOneItsSegment) {
  mpm_view v = tiny_view();
  const mpm_posn a{0, 0}, b{0, 10 * PX}, c{0, 30 * PX};
  mpm_scrn sa, sb;
  mpm_utl_posn_to_scrn(&v, &a, &sa);
  mpm_utl_posn_to_scrn(&v, &b, &sb);
  ASSERT_EQ(sb.x - sa.x, 10);
  const int16_t clipped[4] = {sa.x, sa.y, sb.x, sb.y};
  mpm_gc_line_segs(&v, &a, &b, 2, clipped, 2);
  ASSERT_EQ(v.seg_cnt, 2);
  // East from a, west from b, 18 pixels each.
  EXPECT_EQ(std::vector<int16_t>(v.segs[0], v.segs[0] + 4), (std::vector<int16_t>{sa.x, sa.y, int16_t(sa.x + 18), sa.y}));
  EXPECT_EQ(std::vector<int16_t>(v.segs[1], v.segs[1] + 4), (std::vector<int16_t>{sb.x, sb.y, int16_t(sb.x - 18), sb.y}));
  mpm_scrn scc;
  mpm_utl_posn_to_scrn(&v, &c, &scc);
  const int16_t longer[4] = {sa.x, sa.y, scc.x, scc.y};
  mpm_gc_line_segs(&v, &a, &c, 2, longer, 2);
  ASSERT_EQ(v.seg_cnt, 3);
  EXPECT_EQ(std::vector<int16_t>(v.segs[2], v.segs[2] + 4), (std::vector<int16_t>{sa.x, sa.y, scc.x, scc.y}));
  mpm_gc_line_segs(&v, &a, &c, 2, longer, 2);
  EXPECT_EQ(v.seg_cnt, 3) << "the same segment again is not added";
  v.seg_collect = 0;
  mpm_gc_line_segs(&v, &a, &b, 2, clipped, 2);
  EXPECT_EQ(v.seg_cnt, 3) << "collection off";
  // Waypoints: none, repeats and a full list are left out.
  mpm_wpt_list_add(&v, 0x3FFFF);
  mpm_wpt_list_add(&v, 1234);
  mpm_wpt_list_add(&v, 1234);
  EXPECT_EQ(v.wpt_cnt, 1);
  for (uint32_t i = 0; i < 200; ++i) mpm_wpt_list_add(&v, 2000 + i);
  EXPECT_EQ(v.wpt_cnt, 100);
}

TEST_F(MpmGcLine, ALineAcrossTheDateLineIsProjectedWithoutABreak) {
  mpm_view v = tiny_view(static_cast<int32_t>(0x80000000u));
  const mpm_posn e{0, 0x7FFFFFFF - 16 * PX + 1}, w{0, static_cast<int32_t>(0x80000000u + 16 * PX)};
  mpm_scrn se, sw;
  mpm_utl_posn_to_scrn(&v, &e, &se);
  mpm_utl_posn_to_scrn(&v, &w, &sw);
  EXPECT_EQ(sw.x - se.x, 32) << "16 pixels each side of the meridian";
  mpm_posn out[MPM_GC_PTS_MAX];
  EXPECT_EQ(mpm_gc_split(&e, &w, out, MPM_GC_PTS_MAX), 2u);
}

}  // namespace
