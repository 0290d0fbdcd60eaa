// Geographic referencing of loaded charts: stored angles, reference units to chart units, the
// property checks, positions to chart points against PROJ's projected corners and the linear box
// map, the way back, locating positions in the main area, the plan view and the insets, and the
// refusal of a reference that maps no area.
#include <cmath>
#include <cstdio>

#include "cht_geo_chart.h"
#include "cht_vec.h"

using namespace rend_test;

namespace {

// PROJ's plane coordinates of (lat, lon) pairs for a command reading "lon lat" lines.
std::vector<std::pair<double, double>> proj_points(const std::string& cmd, const std::vector<std::pair<double, double>>& geo) {
  // The pairs hold latitude first, so they are swapped here. The doubled backslash leaves the line
  // break for the shell's printf to expand, and "--" keeps a leading minus, as in -105, from being
  // read as an option.
  std::string input;
  for (const auto& g : geo) input += std::to_string(g.second) + " " + std::to_string(g.first) + "\\n";
  std::vector<std::pair<double, double>> out;
  FILE* p = popen(("printf -- '" + input + "' | " + cmd).c_str(), "r");
  char line[256];
  while (p && std::fgets(line, sizeof line, p)) {
    double x, y;
    // Lines without two numbers are dropped and a failed popen gives an empty list, so callers
    // compare the size before indexing.
    if (std::sscanf(line, "%lf %lf", &x, &y) == 2) out.emplace_back(x, y);
  }
  if (p) pclose(p);
  return out;
}

// The parallels and origin repeat GeoChart's defaults; changing p1, p2, lat0 or lon0 there means
// changing them here too.
const char LCC[] =
    "cs2cs +proj=longlat +a=6378137 +b=6356752 +to +proj=lcc +lat_1=33 +lat_2=45 +lat_0=23 +lon_0=-96 "
    "+a=6378137 +b=6356752 -f %.6f";

class ChtGeoTest : public RendTest {
 protected:
  void SetUp() override {
    RendTest::SetUp();
    if (cht_vec_is_open()) cht_vec_close();
    ASSERT_EQ(cht_vec_open(nullptr, nullptr, nullptr, 0), 1);
  }
  void TearDown() override { cht_vec_close(); }
  // Every call overwrites the same file. A failed load is reported without stopping the test, and
  // id then keeps whatever the loader left in it, 0 at first.
  int32_t load(const GeoChart& g) {
    write_chart_file("geo.tcl", g.file());
    int32_t id = 0;
    EXPECT_EQ(cht_vec_load("geo.tcl", 1, nullptr, &id), 1);
    return id;
  }
};

TEST(ChtDms, AnglesInDegrees) {
  // Low bytes come first: DF FF is -33 and 88 13 is 5000, or 0.5 seconds. Minutes and seconds add
  // to the magnitude before the sign applies: 33 + 52/60 + 30.5/3600 = 33.8751389.
  const uint8_t a[] = {0xDF, 0xFF, 52, 30, 0x88, 0x13};  // -33 52' 30.5"
  EXPECT_NEAR(cht_dms_degrees(a), -33.8751389, 5e-8);
  const uint8_t b[] = {0, 0, 30, 0, 0, 0};
  EXPECT_DOUBLE_EQ(cht_dms_degrees(b), 0.5);
}

TEST_F(ChtGeoTest, BoxesAndChecks) {
  GeoChart g;
  const int32_t id = load(g);
  EXPECT_EQ(cht_vec_check_geo(id), 1);
  cht_box b;
  EXPECT_EQ(cht_vec_get_box(id, 103, &b), 1);
  EXPECT_EQ(b.x1, 0);
  EXPECT_EQ(b.y1, -800) << "the top is above the bottom";
  EXPECT_EQ(b.x2, 1000);
  EXPECT_EQ(b.y2, 0);
  EXPECT_EQ(cht_vec_get_box(id, 104, &b), 1);
  EXPECT_EQ(b.y1, -800);
  EXPECT_EQ(b.y2, -600);
  EXPECT_EQ(cht_vec_get_box(id, 105, &b), 1);
  // This file has no property 106, which gives -24; 102 and 150 are present but hold no box, which
  // gives -9.
  EXPECT_EQ(cht_vec_get_box(id, 106, &b), -24);
  EXPECT_EQ(cht_vec_get_box(id, 102, &b), -9);
  EXPECT_EQ(cht_vec_get_box(id, 150, &b), -9);
  int32_t type;
  double angles[5];
  EXPECT_EQ(cht_vec_get_proj(id, &type, angles), 1);
  EXPECT_EQ(type, 2);
  EXPECT_DOUBLE_EQ(angles[2], -96);
  uint8_t info[16];
  // size is the buffer's capacity going in. When it is too small it comes back as the shortfall: 4
  // - 16 = -12.
  int32_t size = 16;
  EXPECT_EQ(cht_vec_get_prop(id, nullptr, 1, 0, 101, info, &size), 1);
  EXPECT_EQ(info[14] >> 4, 1);
  size = 4;
  EXPECT_EQ(cht_vec_get_prop(id, nullptr, 1, 0, 101, info, &size), -18);
  EXPECT_EQ(size, -12);
  EXPECT_EQ(cht_vec_get_prop(id, "NOPE", 1, 0, 101, nullptr, &size), -19);
  EXPECT_EQ(cht_vec_get_prop(id, nullptr, 1, 0, 199, nullptr, &size), -20);

  GeoChart no_plan;
  no_plan.plan = false;
  EXPECT_EQ(cht_vec_get_box(load(no_plan), 104, &b), -20);
  GeoChart no_info;
  no_info.info = false;
  const int32_t bare = load(no_info);
  EXPECT_EQ(cht_vec_check_geo(bare), -21);
  int32_t x, y;
  EXPECT_EQ(cht_vec_geo_to_xy(bare, 35, -90, &x, &y), -21);
  EXPECT_EQ(cht_vec_get_box(99, 103, &b), -7);

  GeoChart tiny;
  // At this scale the box calls still return 1 but yield empty boxes, so success alone does not
  // mean there is an area; the conversion reports that as -22.
  tiny.s = 0.0005f;
  const int32_t t = load(tiny);
  for (int32_t which : {103, 104, 105}) {
    ASSERT_EQ(cht_vec_get_box(t, which, &b), 1);
    EXPECT_TRUE(b.empty()) << which;
  }
  EXPECT_EQ(cht_vec_geo_to_xy(t, 35, -90, &x, &y), -22) << "no area to map onto";
}

TEST_F(ChtGeoTest, PositionsToPointsMatchProjAndTheBoxMap) {
  GeoChart g;
  const int32_t id = load(g);
  // The first two are the main area's corners, the next two are the positions under test, and the
  // last is the projection origin, subtracted from the others below.
  const std::vector<std::pair<double, double>> geo{{30, -105}, {45, -75}, {35.25, -80.5}, {40, -100}, {23, -96}};
  const auto xy = proj_points(LCC, geo);
  ASSERT_EQ(xy.size(), geo.size());
  const double ox = xy[4].first, oy = xy[4].second;
  const double min_x = std::fmin(xy[0].first, xy[1].first) - ox, max_x = std::fmax(xy[0].first, xy[1].first) - ox;
  const double min_y = std::fmin(xy[0].second, xy[1].second) - oy, max_y = std::fmax(xy[0].second, xy[1].second) - oy;
  for (size_t i = 2; i < 4; ++i) {
    const double px = xy[i].first - ox, py = xy[i].second - oy;
    const double want_x = 0 + 1000 * (px - min_x) / (max_x - min_x);
    // Chart y grows downward, so the northern edge max_y maps to -800 and min_y to 0. The result
    // is a whole number, hence the half-unit tolerance.
    const double want_y = -800 + (0 - -800) * (max_y - py) / (max_y - min_y);
    int32_t x, y;
    EXPECT_EQ(cht_vec_geo_to_xy(id, geo[i].first, geo[i].second, &x, &y), 1) << i;
    EXPECT_NEAR(x, want_x, 0.5 + 1e-6) << i;
    EXPECT_NEAR(y, want_y, 0.5 + 1e-6) << i;
    double lat, lon;
    // The way back starts from the rounded point. One chart unit is about 30/1000 = 0.03 degrees
    // of longitude and 15/800 = 0.019 of latitude, which sets the tolerances.
    EXPECT_EQ(cht_vec_xy_to_geo(id, x, y, &lat, &lon), 1);
    EXPECT_NEAR(lat, geo[i].first, 0.02) << "within one chart unit";
    EXPECT_NEAR(lon, geo[i].second, 0.03);
  }
  int32_t x, y, x2, y2;
  EXPECT_EQ(cht_vec_geo_to_xy(id, 10, -150, &x, &y), -23) << "outside the main area, a point still";
  EXPECT_NE(x, 0);
  EXPECT_EQ(cht_vec_geo_to_xy(id, 40, 190, &x, &y), -23);
  EXPECT_EQ(cht_vec_geo_to_xy(id, 40, -170, &x2, &y2), -23);
  EXPECT_EQ(x, x2) << "longitude 190 is 170 west";
  EXPECT_EQ(y, y2);
  EXPECT_EQ(cht_vec_geo_to_xy(id, 40, 361, &x, &y), -9);
  EXPECT_EQ(cht_vec_geo_to_xy(id, 91, 0, &x, &y), -9);
  EXPECT_EQ(cht_vec_geo_to_xy(id, NAN, 0, &x, &y), -9);
  EXPECT_EQ(cht_vec_geo_to_xy(id, 40, 0, nullptr, &y), -9);
}

TEST_F(ChtGeoTest, LocateMainPlanAndInsets) {
  GeoChart g;
  const int32_t id = load(g);
  // A position inside inset 105 (reference box 8000..10000 x 0..2000: chart x 800..1000, y -200..0).
  double lat, lon;
  // Mode 1 takes latitude and longitude, mode 0 takes chart x and y, so the same spot is first
  // converted to a position to try both.
  ASSERT_EQ(cht_vec_xy_to_geo(id, 900, -100, &lat, &lon), 1);
  int32_t code = -1;
  EXPECT_EQ(cht_vec_locate(id, lat, lon, 1, &code), 1);
  EXPECT_EQ(code, 0) << "mode 1: in an inset counts as nowhere";
  EXPECT_EQ(cht_vec_locate(id, 900, -100, 0, &code), 1);
  EXPECT_EQ(code, 105);
  ASSERT_EQ(cht_vec_xy_to_geo(id, 500, -400, &lat, &lon), 1);
  EXPECT_EQ(cht_vec_locate(id, lat, lon, 1, &code), 1);
  EXPECT_EQ(code, 103);
  EXPECT_EQ(cht_vec_locate(id, 500.4, -400, 0, &code), 1);
  EXPECT_EQ(code, 103);
  // The plan view covers x 0..200 and y -800..-600, inside the main area, so this point lies in
  // both and the plan has to win.
  EXPECT_EQ(cht_vec_locate(id, 100, -700, 0, &code), 1);
  EXPECT_EQ(code, 104);
  // Finding no area is still a success: the call returns 1 and only the code, 0, tells.
  EXPECT_EQ(cht_vec_locate(id, 5000, 5000, 0, &code), 1);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(cht_vec_locate(id, 10, -150, 1, &code), 1);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(cht_vec_locate(id, 1, 1, 2, &code), -9);
}

TEST_F(ChtGeoTest, MercatorAndDegenerateReferences) {
  GeoChart m;
  m.proj_type = 1;
  m.lon0 = 0;
  // With one corner at latitude and longitude 0 its projected x and y are both 0, so the expected
  // values below need only the other corner, xy[0].
  m.c1lat = 0, m.c1lon = 0, m.c2lat = 20, m.c2lon = 30;
  const int32_t id = load(m);
  const auto xy = proj_points("proj +proj=merc +lon_0=0 +a=6378137 +b=6356752 +over -f %.6f", {{20, 30}, {10, 15}});
  ASSERT_EQ(xy.size(), 2u);
  int32_t x, y;
  EXPECT_EQ(cht_vec_geo_to_xy(id, 10, 15, &x, &y), 1);
  EXPECT_NEAR(x, 1000 * xy[1].first / xy[0].first, 0.5 + 1e-6);
  EXPECT_NEAR(y, -800 + 800 * (xy[0].second - xy[1].second) / xy[0].second, 0.5 + 1e-6);

  GeoChart same = m;
  // Equal corners project to an extent of zero width and height, which cannot be scaled in either
  // direction.
  same.c2lat = same.c1lat, same.c2lon = same.c1lon;
  const int32_t d = load(same);
  double lat, lon;
  EXPECT_EQ(cht_vec_geo_to_xy(d, 10, 15, &x, &y), -22) << "equal corners";
  EXPECT_EQ(cht_vec_xy_to_geo(d, 1, 1, &lat, &lon), -22);
  GeoChart flat = m;
  flat.main_box[2] = flat.main_box[0];
  EXPECT_EQ(cht_vec_xy_to_geo(load(flat), 1, 1, &lat, &lon), -22) << "bx1 = bx2";
  // Latitude 90 is the limit of the range, but Mercator's northing grows without bound there. This
  // uses the first chart, whose reference is valid, so the -9 comes from the position.
  EXPECT_EQ(cht_vec_geo_to_xy(id, 90, 15, &x, &y), -9) << "the pole projects to no finite point";
}

}  // namespace
