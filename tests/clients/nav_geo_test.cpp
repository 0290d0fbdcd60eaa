// Geodesy: the ellipsoidal inverse and direct problems against GeodSolve fed the same
// single-precision inputs, nearly antipodal points, travel across a pole, great-circle
// intersections, arc intercepts, the projection on a line and the heading-reference corrections.
#include "nav_geo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tool_batch.h"
#include "nav_fixture.h"

namespace {

constexpr double DEG = M_PI / 180;


// Degrees in fixed notation: GeodSolve reads an "e" as East.
std::string deg(float rad) {
  char b[40];
  snprintf(b, sizeof b, "%.10f", double(rad) / DEG);
  return b;
}
std::string num(double v) {
  char b[40];
  snprintf(b, sizeof b, "%.6f", v);
  return b;
}

// A fixed pseudo-random sequence in [0, 1).
struct lcg {
  uint32_t s;
  double next() {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) / 16777216.0;
  }
};

struct pair_case {
  float p[2], q[2];
};

std::vector<pair_case> pairs(uint32_t seed, int n, double span_rad) {
  lcg r{seed};
  std::vector<pair_case> v;
  for (int i = 0; i < n; ++i) {
    pair_case c;
    c.p[0] = float((r.next() * 160 - 80) * DEG);
    c.p[1] = float((r.next() * 360 - 180) * DEG);
    if (span_rad > 0) {
      c.q[0] = float(c.p[0] + (r.next() * 2 - 1) * span_rad);
      c.q[1] = float(c.p[1] + (r.next() * 2 - 1) * span_rad);
    } else {
      c.q[0] = float((r.next() * 160 - 80) * DEG);
      c.q[1] = float((r.next() * 360 - 180) * DEG);
    }
    v.push_back(c);
  }
  return v;
}

class NavGeo : public NavTest {};

TEST_F(NavGeo, GeodesicAgreesWithGeodSolve) {
  std::vector<pair_case> cases = pairs(7, 300, 0);
  // Short pairs, many inside the local-frame short cut (0.00145 rad).
  for (const pair_case& c : pairs(11, 150, 0.003)) cases.push_back(c);
  std::vector<std::string> in;
  for (const pair_case& c : cases) in.push_back(deg(c.p[0]) + " " + deg(c.p[1]) + " " + deg(c.q[0]) + " " + deg(c.q[1]));
  auto want = geod_solve("-i -p 6", in);
  ASSERT_EQ(want.size(), cases.size()) << "GeodSolve (geographiclib-tools) did not answer";
  double worst_d = 0, worst_a = 0;
  int checked = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    ASSERT_EQ(want[i].size(), 3u) << in[i];
    double s = want[i][2];
    if (s > 19500000) continue;   // nearly antipodal: their own test
    double p[2] = {cases[i].p[0], cases[i].p[1]}, q[2] = {cases[i].q[0], cases[i].q[1]};
    float dist = -1, crs = 99;
    NAV_geodesic(p, q, 1, &dist, &crs);
    double da = std::fabs(std::remainder(double(crs) - want[i][0] * DEG, 2 * M_PI));
    EXPECT_NEAR(dist, s, 5.0) << in[i];
    if (s > 1.0) {
      EXPECT_LT(da, 1e-3) << in[i];
    }
    worst_d = std::max(worst_d, std::fabs(dist - s));
    worst_a = std::max(worst_a, da);
    ++checked;
  }
  EXPECT_GT(checked, 400);
  RecordProperty("worst_dist_m", std::to_string(worst_d));
  RecordProperty("worst_course_rad", std::to_string(worst_a));
}

TEST_F(NavGeo, TheDistanceAndCourseBetweenPositionsAreTheGeodesicsTrueCourse) {
  const double pairs_deg[][4] = {{39, -95, 40, -94}, {-33.9, 151.2, 51.5, -0.1}, {10, 10, 10.0001, 10}};
  std::vector<std::string> in;
  for (const auto& r : pairs_deg)
    in.push_back(std::to_string(r[0]) + " " + std::to_string(r[1]) + " " + std::to_string(r[2]) + " " + std::to_string(r[3]));
  auto want = geod_solve("-i -p 6", in);
  ASSERT_EQ(want.size(), in.size()) << "GeodSolve (geographiclib-tools) did not answer";
  for (size_t i = 0; i < in.size(); ++i) {
    const double p[2] = {pairs_deg[i][0] * DEG, pairs_deg[i][1] * DEG}, q[2] = {pairs_deg[i][2] * DEG, pairs_deg[i][3] * DEG};
    float dist = -1, crs = 99;
    nav_posn_dst_crs(p, q, 1, &dist, &crs);
    EXPECT_NEAR(dist, want[i][2], std::max(5.0, want[i][2] * 1e-6)) << in[i];
    EXPECT_LT(std::fabs(std::remainder(double(crs) - want[i][0] * DEG, 2 * M_PI)), 1e-3) << in[i];
  }
}

TEST_F(NavGeo, OffsetAgreesWithGeodSolve) {
  lcg r{23};
  std::vector<pair_case> starts = pairs(5, 200, 0);
  std::vector<float> dist, crs;
  std::vector<std::string> in;
  for (size_t i = 0; i < starts.size(); ++i) {
    // From 100 m to 15000 km.
    dist.push_back(float(std::pow(10.0, 2 + r.next() * 5.18)));
    crs.push_back(float((r.next() * 2 - 1) * M_PI));
    in.push_back(deg(starts[i].p[0]) + " " + deg(starts[i].p[1]) + " " + deg(crs[i]) + " " + num(dist[i]));
  }
  auto want = geod_solve("-p 9", in);
  ASSERT_EQ(want.size(), in.size()) << "GeodSolve (geographiclib-tools) did not answer";
  std::vector<std::string> back;
  for (size_t i = 0; i < in.size(); ++i) {
    ASSERT_EQ(want[i].size(), 3u) << in[i];
    double p[2] = {starts[i].p[0], starts[i].p[1]}, out[2];
    NAV_lat_lon_ofst(p, dist[i], crs[i], 1, out);
    char b[128];
    snprintf(b, sizeof b, "%.10f %.10f %.10f %.10f", out[0] / DEG, out[1] / DEG, want[i][0], want[i][1]);
    back.push_back(b);
  }
  auto miss = geod_solve("-i -p 6", back);
  ASSERT_EQ(miss.size(), back.size());
  for (size_t i = 0; i < back.size(); ++i) EXPECT_LT(miss[i][2], 1.0) << in[i] << " -> " << back[i];
}

TEST_F(NavGeo, NearlyAntipodalPointsStayWithinHalfAPercent) {
  const float cases[][4] = {
      {0.0f, 0.0f, 0.0f, 180.0f},   {0.0f, 0.0f, 0.5f, 179.7f},   {10.0f, 20.0f, -10.2f, -160.1f},
      {-30.0f, 0.0f, 30.0f, 179.5f}, {0.0f, 0.0f, -0.1f, 179.95f}, {45.0f, 90.0f, -45.0f, -90.2f},
  };
  std::vector<std::string> in;
  for (const auto& c : cases)
    in.push_back(deg(c[0] * float(DEG)) + " " + deg(c[1] * float(DEG)) + " " + deg(c[2] * float(DEG)) + " " +
                 deg(c[3] * float(DEG)));
  auto want = geod_solve("-i -p 6", in);
  ASSERT_EQ(want.size(), in.size()) << "GeodSolve (geographiclib-tools) did not answer";
  for (size_t i = 0; i < in.size(); ++i) {
    double p[2] = {cases[i][0] * float(DEG), cases[i][1] * float(DEG)};
    double q[2] = {cases[i][2] * float(DEG), cases[i][3] * float(DEG)};
    float dist = -1, crs = 99;
    NAV_geodesic(p, q, 1, &dist, &crs);
    EXPECT_TRUE(std::isfinite(dist) && std::isfinite(crs)) << in[i];
    EXPECT_NEAR(dist, want[i][2], want[i][2] * 0.005) << in[i];
    EXPECT_LE(std::fabs(crs), float(M_PI)) << in[i];
  }
}

TEST_F(NavGeo, DirectEdgeCasesAndThePoleSplit) {
  const float p[2] = {0.7f, -1.6f};
  float out[2];
  nav_direct(p, 0.0f, 1.0f, out);
  EXPECT_EQ(out[0], p[0]);
  EXPECT_EQ(out[1], p[1]);

  // From a pole any course leads away from it along the start's meridian.
  const float np[2] = {1.5707964f, 0.3f}, sp[2] = {-1.5707964f, 0.3f};
  float a[2], b[2];
  nav_direct(np, 100000.0f, 1.0f, a);
  nav_direct(np, 100000.0f, 3.1415927f, b);
  EXPECT_EQ(a[0], b[0]);
  EXPECT_EQ(a[1], b[1]);
  EXPECT_NEAR(a[0], M_PI / 2 - 100000.0 / 6399594, 2e-6);
  EXPECT_NEAR(a[1], 0.3, 1e-5);
  nav_direct(sp, 100000.0f, -2.0f, a);
  nav_direct(sp, 100000.0f, 0.0f, b);
  EXPECT_EQ(a[0], b[0]);
  EXPECT_LT(a[0], -M_PI / 2 + 0.02);

  // Northward past the pole: split there, and continued down the opposite meridian, as
  // GeodSolve's geodesic runs.
  const float start[2] = {float(80 * DEG), float(10 * DEG)};
  const float pole[2] = {1.5707964f, start[1]};
  float to_pole, a1, a2;
  nav_ell_inverse(pole, start, &to_pole, &a1, &a2);
  EXPECT_NEAR(to_pole, 1116900, 500);   // ten degrees of meridian near the pole
  const float s12 = to_pole + 100000.0f;
  nav_direct(start, s12, 0.0f, out);
  auto want = geod_solve("-p 9", {deg(start[0]) + " " + deg(start[1]) + " 0 " + num(s12)});
  ASSERT_EQ(want.size(), 1u);
  EXPECT_NEAR(out[0] / DEG, want[0][0], 1e-5);
  EXPECT_NEAR(out[1] / DEG, want[0][1], 1e-4);
  EXPECT_NEAR(out[1], -170 * DEG, 1e-5);
  // Southward likewise.
  const float s2[2] = {float(-85 * DEG), float(-120 * DEG)};
  nav_direct(s2, 1000000.0f, 3.1415927f, out);
  want = geod_solve("-p 9", {deg(s2[0]) + " " + deg(s2[1]) + " 180 1000000"});
  EXPECT_NEAR(out[0] / DEG, want[0][0], 1e-5);
  EXPECT_NEAR(out[1], 60 * DEG, 1e-5);
}

TEST_F(NavGeo, GreatCircleIntersections) {
  const float p[2] = {0.0f, 0.0f}, q[2] = {0.0f, 0.1f};
  float out[2] = {9, 9};
  // The same great circle: parallel.
  EXPECT_EQ(nav_gc_crs_int(p, float(M_PI / 2), q, float(M_PI / 2), out), 0);
  // North from p and west from a point north-east of it: ahead on both.
  const float r[2] = {0.1f, 0.1f};
  EXPECT_EQ(nav_gc_crs_int(p, 0.0f, r, float(-M_PI / 2), out), 2);
  EXPECT_NEAR(out[0], 0.1, 2e-3);
  EXPECT_NEAR(out[1], 0.0, 1e-5);
  // South from p: behind it.
  EXPECT_EQ(nav_gc_crs_int(p, float(M_PI), r, float(-M_PI / 2), out), 1);
  double pd[2] = {0, 0}, rd[2] = {0.1, 0.1}, od[2];
  EXPECT_TRUE(nav_gc_crs_int_dbl(pd, 0.0f, rd, float(-M_PI / 2), od));
  EXPECT_FALSE(nav_gc_crs_int_dbl(pd, float(M_PI), rd, float(-M_PI / 2), od));
}

TEST_F(NavGeo, ArcIntercepts) {
  const float c[2] = {0.7f, -1.6f};
  float out[2];
  // From the centre: the point at the radius along the course.
  EXPECT_EQ(nav_arc_intercept(c, 0.0f, c, 5000.0f, 0, out), 1);
  EXPECT_NEAR((out[0] - c[0]) * 6378137, 5000, 1);
  EXPECT_NEAR(out[1], c[1], 1e-7);
  // 10 km south of the centre flying north: the near side of a 4 km circle, about 6 km on.
  float s[2];
  nav_fe_posn_ofst(c, 10000.0f, float(M_PI), s);
  EXPECT_EQ(nav_arc_intercept(s, 0.0f, c, 4000.0f, 0, out), 1);
  float dist, crs, back;
  nav_gc_crs_pair(c, out, &dist, &crs, &back);
  EXPECT_NEAR(dist, 4000, 40);   // the flat frame's radius, within the radii's difference
  EXPECT_NEAR(std::fabs(crs), M_PI, 1e-3);
  nav_gc_crs_pair(s, out, &dist, &crs, &back);
  EXPECT_NEAR(dist, 6000, 60);
  // Nearest: the root of smaller magnitude, here the same.
  EXPECT_EQ(nav_arc_intercept(s, 0.0f, c, 4000.0f, 1, out), 1);
  // Flying away: both intercepts behind.
  EXPECT_EQ(nav_arc_intercept(s, float(M_PI), c, 4000.0f, 0, out), 0);
  // Flying east: the circle is missed.
  EXPECT_EQ(nav_arc_intercept(s, float(M_PI / 2), c, 4000.0f, 0, out), 0);
  // Inside the circle: the one root ahead.
  EXPECT_EQ(nav_arc_intercept(s, 0.0f, c, 12000.0f, 0, out), 1);
  nav_gc_crs_pair(c, out, &dist, &crs, &back);
  EXPECT_NEAR(dist, 12000, 120);
  EXPECT_NEAR(crs, 0.0, 1e-3);
  // The refined fix lies on the course at the ellipsoidal distance of the flat intercept.
  double cd[2] = {c[0], c[1]}, sd[2] = {s[0], s[1]}, fd[2];
  EXPECT_EQ(NAV_calc_fd_posn(cd, 4000.0f, sd, 0.0f, fd), 1);
  EXPECT_NEAR(fd[1], s[1], 1e-6);
  EXPECT_NEAR((fd[0] - s[0]) * 6363000, 6000, 40);
}

TEST_F(NavGeo, ProjectionOnALine) {
  const float a[2] = {0.0f, 0.0f}, b[2] = {0.0f, 0.01f};   // about 64 km east
  const struct {
    const char* what;
    float x[2];
    uint8_t flag;
    float along, xtk;
  } cases[] = {
      // A milliradian of meridian at the equator is 6335 m.
      {"between, left", {0.001f, 0.005f}, 1, 31890, 6335},
      {"between, right", {-0.001f, 0.005f}, 1, 31890, -6335},
      {"behind A", {0.0f, -0.002f}, 0, 12756, 0},
      {"beyond B", {0.0f, 0.012f}, 2, 76537, 0},
      {"far, on the sphere", {0.02f, 0.03f}, 2, 191300, 127500},
  };
  for (const auto& c : cases) {
    nav_proj_type out;
    NAV_project(a, b, c.x, &out);
    EXPECT_EQ(out.flag, c.flag) << c.what;
    EXPECT_NEAR(out.along, c.along, c.along * 0.01 + 5) << c.what;
    EXPECT_NEAR(out.xtk, c.xtk, std::fabs(c.xtk) * 0.01 + 5) << c.what;
  }
  nav_proj_type out;
  NAV_project(a, b, a, &out);
  EXPECT_EQ(out.posn[0], a[0]);
  EXPECT_EQ(out.posn[1], a[1]);
  const float x[2] = {0.001f, 0.005f};
  NAV_project(a, b, x, &out);
  EXPECT_NEAR(out.posn[0], 0.0, 1e-6);
  EXPECT_NEAR(out.posn[1], 0.005, 1e-5);
}

TEST_F(NavGeo, HeadingReferenceCorrectsCoursesBeyondTwentyFiveMetres) {
  uint8_t* d = kf::nav_build_region();
  kf::put_f32(d, NAV_OFS_USR_VAR, 0.2f);
  const double p[2] = {0.7, -1.6};
  double q20[2] = {0.7 + 20.0 / 6363000, -1.6}, q2k[2] = {0.7 + 2000.0 / 6363000, -1.6};
  float dist, crs;
  NAV_geodesic(p, q20, 2, &dist, &crs);
  EXPECT_NEAR(dist, 20, 0.8);
  EXPECT_NEAR(crs, 0.0, 1e-3);   // true, too short to correct
  NAV_geodesic(p, q2k, 2, &dist, &crs);
  EXPECT_NEAR(crs, -0.2, 1e-3);
  NAV_geodesic(p, q2k, 1, &dist, &crs);
  EXPECT_NEAR(crs, 0.0, 1e-3);
  // An offset with a magnetic (user) course of 0.2 flies true 0.4.
  double out[2];
  NAV_lat_lon_ofst(p, 10000.0f, 0.2f, 2, out);
  float c2;
  NAV_geodesic(p, out, 1, &dist, &c2);
  EXPECT_NEAR(c2, 0.4, 1e-3);
  EXPECT_NEAR(dist, 10000, 5);
  // Arriving at q from p: the course at q; from the waypoint the bearing is opposite.
  const float pf[2] = {0.7f, -1.6f}, qf[2] = {0.71f, -1.6f};
  nav_gc_arr_crs(pf, qf, 0.0f, 1, &dist, &crs);
  EXPECT_NEAR(crs, 0.0, 1e-3);
  nav_gc_arr_crs(pf, qf, 0.1f, 0, &dist, &crs);
  EXPECT_NEAR(crs, -0.1, 1e-3);
}

TEST_F(NavGeo, SmallVectorHelpers) {
  const float p[2] = {0.5f, 0.5f};
  float dist = 7, dir[2];
  nav_unit_dir_ne(p, p, &dist, dir);
  EXPECT_EQ(dist, 0.0f);
  EXPECT_EQ(dir[0], 0.0f);
  EXPECT_EQ(dir[1], 1.0f);
  const float zero[2] = {0, 0}, v[2] = {3, 4};
  float u[2];
  nav_unit_v(zero, u);
  EXPECT_EQ(u[0], 1.0f);
  EXPECT_EQ(u[1], 0.0f);
  nav_unit_v(v, u);
  EXPECT_FLOAT_EQ(u[0], 0.6f);
  EXPECT_FLOAT_EQ(nav_dot2(v, v), 25.0f);
  nav_vec2_scale(2.0f, v, u);
  EXPECT_EQ(u[1], 8.0f);
  // The meridian arc of one degree at the equator.
  EXPECT_NEAR(nav_ell_mrdn_dst(0.0f, float(DEG)), 110574.4, 1.0);
  // Short and long forms of the course and distance meet at the short cut's edge.
  const float a[2] = {0.7f, -1.6f}, b1[2] = {0.7014f, -1.5986f}, b2[2] = {0.7015f, -1.5985f};
  float d1, c1, d2, c2, back;
  nav_gc_crs_pair(a, b1, &d1, &c1, &back);
  nav_gc_crs_pair(a, b2, &d2, &c2, &back);
  EXPECT_NEAR(d2 - d1, 0.0001 * std::sqrt(6363000.0 * 6363000 + 4888000.0 * 4888000), 5);
  EXPECT_NEAR(c1, c2, 1e-3);
}

}  // namespace

namespace {

class NavGeoWpt : public NavTest {};

TEST_F(NavGeoWpt, WaypointOperationsUseItsPositionAndVariation) {
  // The present position as the waypoint, the user variation 0.1 as the heading reference.
  uint8_t* pv = kf::pvt_build_region();
  kf::put_u16(pv, PVT_OFS_FIX, PVT_THREE_D);
  kf::put_f64(pv, PVT_OFS_LAT, 0.7);
  kf::put_f64(pv, PVT_OFS_LON, -1.6);
  uint8_t* d = kf::nav_build_region();
  kf::put_u8(d, NAV_OFS_SETUP, 2);
  kf::put_f32(d, NAV_OFS_USR_VAR, 0.1f);
  const uint32_t PP = 0x3FFFD;
  const double wpt[2] = {0.7, -1.6};
  double out[2];
  NAV_wpt_ofst(PP, 10000.0f, 0.2f, out);
  float dist, crs;
  NAV_geodesic(wpt, out, 1, &dist, &crs);
  EXPECT_NEAR(dist, 10000, 5);
  EXPECT_NEAR(crs, 0.3, 1e-3);
  // From a point north of it: arriving southbound, and on its 0 radial.
  const double north[2] = {0.7 + 5000.0 / 6363000, -1.6};
  nav_wpt_dst_crs(north, PP, 1, &dist, &crs);
  EXPECT_NEAR(dist, 5000, 5);
  EXPECT_NEAR(std::fabs(crs), M_PI, 1e-3);
  nav_wpt_dst_crs(north, PP, 2, &dist, &crs);
  EXPECT_NEAR(crs, M_PI - 0.1, 1e-3);
  float brg;
  nav_wpt_radial_dst(PP, north, 1, &dist, &brg);
  EXPECT_NEAR(brg, 0.0, 1e-3);
  nav_wpt_radial_dst(PP, north, 2, &dist, &brg);
  EXPECT_NEAR(brg, -0.1, 1e-3);
}

}  // namespace
