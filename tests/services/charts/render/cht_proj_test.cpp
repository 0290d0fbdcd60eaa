// The chart map projections against PROJ (cs2cs and proj): forward within 1 mm over a grid,
// inverse within 1e-8 degrees, and the projections' own edge cases.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "cht_proj.h"

namespace {

// Compares the Lambert and Mercator projections with the PROJ command-line tools, which must be
// installed. Points go out through a temporary file, PROJ's plane coordinates come back through a
// pipe, and check_against compares them with to_plane before feeding that result to to_geo. These
// axes are repeated as text in the command strings, so the two must change together.
constexpr double A = 6378137, B = 6356752;

struct Geo {
  double lat, lon;
};

// PROJ's plane coordinates of each point (longitude first on its input).
std::vector<std::pair<double, double>> run_proj(const std::string& cmd, const std::vector<Geo>& pts) {
  // The process id keeps test processes running at once from overwriting each other's input.
  const std::string in = "/tmp/cht_proj_in_" + std::to_string(::getpid());
  {
    FILE* f = std::fopen(in.c_str(), "w");
    for (const Geo& g : pts) std::fprintf(f, "%.10f %.10f\n", g.lon, g.lat);
    std::fclose(f);
  }
  std::vector<std::pair<double, double>> out;
  FILE* p = popen((cmd + " " + in).c_str(), "r");
  if (!p) return out;
  char line[256];
  while (out.size() < pts.size() && std::fgets(line, sizeof line, p)) {
    double x = 0, y = 0;
    // A line without two numbers is skipped, leaving the result short; the caller's size check
    // then fails instead of comparing mismatched points.
    if (std::sscanf(line, "%lf %lf", &x, &y) == 2) out.emplace_back(x, y);
  }
  pclose(p);
  std::remove(in.c_str());
  return out;
}

// Nine steps each way with both ends included, 81 points; latitudes 10 to 70 go up by 7.5.
std::vector<Geo> grid(double lat0, double lat1, double lon0, double lon1) {
  std::vector<Geo> g;
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j) g.push_back({lat0 + (lat1 - lat0) * i / 8, lon0 + (lon1 - lon0) * j / 8});
  return g;
}

void check_against(const cht_projection& proj, const std::string& cmd, const std::vector<Geo>& pts) {
  const auto ref = run_proj(cmd, pts);
  ASSERT_EQ(ref.size(), pts.size()) << cmd;
  for (size_t i = 0; i < pts.size(); ++i) {
    double x, y, lat, lon;
    proj.to_plane(pts[i].lat, pts[i].lon, &x, &y);
    EXPECT_NEAR(x, ref[i].first, 1e-3) << pts[i].lat << " " << pts[i].lon;
    EXPECT_NEAR(y, ref[i].second, 1e-3) << pts[i].lat << " " << pts[i].lon;
    proj.to_geo(x, y, &lat, &lon);
    // The inverse answers wrapped longitudes, so an input of 190 is compared as -170.
    double want_lon = pts[i].lon;
    if (want_lon > 180) want_lon -= 360;
    EXPECT_NEAR(lat, pts[i].lat, 1e-8);
    EXPECT_NEAR(lon, want_lon, 1e-8);
  }
}

const char LCC_CMD[] =
    "cs2cs +proj=longlat +a=6378137 +b=6356752 +to +proj=lcc +lat_1=33 +lat_2=45 +lat_0=23 +lon_0=-96 "
    "+a=6378137 +b=6356752 -f %.6f";
// +over stops PROJ from wrapping longitudes, matching to_plane, which carries on past 180 degrees.
const char MERC_CMD[] = "proj +proj=merc +lon_0=0 +a=6378137 +b=6356752 +over -f %.6f";

TEST(ChtProj, LambertMatchesCs2cs) {
  const cht_lcc_proj lcc(23, -96, 33, 45, A, B);
  double x, y;
  lcc.to_plane(35.25, -80.5, &x, &y);
  EXPECT_NEAR(x, 1399222.241603, 1e-6);
  EXPECT_NEAR(y, 1492101.220152, 1e-6);
  check_against(lcc, LCC_CMD, grid(10, 70, -150, -40));
}

TEST(ChtProj, MercatorMatchesProjWithoutWrap) {
  const cht_merc_proj merc(0, A, B);
  double x, y, lat, lon;
  // x is simply A times 190 degrees in radians, beyond the map's usual edge.
  merc.to_plane(10, 190, &x, &y);
  EXPECT_NEAR(x, 21150703.250722, 1e-6);
  EXPECT_NEAR(y, 1111474.994067, 1e-6);
  merc.to_geo(x, y, &lat, &lon);
  EXPECT_NEAR(lon, -170, 1e-9) << "the inverse wraps";
  check_against(merc, MERC_CMD, grid(-80, 80, -175, 175));
}

TEST(ChtProj, EdgeCases) {
  const cht_lcc_proj lcc(23, -96, 33, 45, A, B);
  double x, y, x2, y2;
  lcc.to_plane(23, -96, &x, &y);
  EXPECT_NEAR(x, 0, 1e-9);
  EXPECT_NEAR(y, 0, 1e-6);
  // 190 degrees east of the central meridian is taken as 170 west.
  lcc.to_plane(40, -96 + 190, &x, &y);
  lcc.to_plane(40, -96 - 170, &x2, &y2);
  EXPECT_DOUBLE_EQ(x, x2);
  EXPECT_DOUBLE_EQ(y, y2);

  // Equal axes make a sphere, where the closed formula below holds exactly.
  const cht_merc_proj sphere(20, A, A);
  double lat, lon;
  sphere.to_plane(45, 30, &x, &y);
  // EXPECT_DOUBLE_EQ allows only four units in the last place, so the digits of this factor
  // matter.
  const double s = std::sin(45 * 0.017453292519943278);
  EXPECT_DOUBLE_EQ(y, (A / 2) * std::log((1 + s) / (1 - s)));
  sphere.to_geo(x, y, &lat, &lon);
  EXPECT_NEAR(lat, 45, 1e-12);
  EXPECT_NEAR(lon, 30, 1e-12);
}

}  // namespace
