// The proximity task's airspace module on the kernel test double, over the demo aviation
// database's three airspaces near 39 N 95 W: the scanline test of points across each airspace
// against shapely's polygon test of the generator's vertices, the enable table of the group
// settings, and the airspaces that contain a point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "adb_hdr.h"
#include "adb_map.h"
#include "fake_fixture.h"
#include "prx.h"
#include "prx_sua.h"
#include "pvt_intf.h"
#include "test_tmp_dir.h"

namespace {

constexpr uint32_t ADB_RGN = 6;
constexpr double UNITS_PER_DEG = 262144.0 / 360.0;

using pts = std::vector<std::pair<double, double>>;   // lat, lon in degrees

// The airspaces of tools/adbgen/demo_synth.json, in database order.
const pts CLASS_C{{38.9, -95.1}, {38.9, -94.9}, {39.1, -94.9}, {39.1, -95.1}};
const pts RESTRICTED{{39.35, -95.45}, {39.35, -95.35}, {39.4, -95.3}, {39.45, -95.35}, {39.45, -95.45}, {39.4, -95.5}};
const pts TRAINING{{38.55, -94.65}, {38.55, -94.45}, {38.7, -94.55}};

std::string sh_out(const std::string& cmd, int* status) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0 && out.size() < (4u << 20)) out.append(buf, n);
  *status = pclose(p);
  return out;
}

// A point of a lattice with shapely's verdict on an outline: 1 inside, 0 outside, 2 within a
// unit of the outline (not compared).
struct judged_pt {
  int32_t lat, lon;
  int verdict;
};

constexpr int32_t CIRCLE = 262144;

// A 61 x 61 lattice over a box (its south-west corner, height and width in units) and a fifth of
// the box beyond each side, each point judged by shapely against the outline. With `wrap` the
// outline's longitudes run past 180 and the lattice's longitudes from half a circle on are stored
// wrapped, as the database stores them; shapely unwraps them again.
bool shapely_lattice(const pts& outline, int32_t south, int32_t west, int32_t h, int32_t w, bool wrap,
                     const std::string& name, std::vector<judged_pt>* out) {
  std::ostringstream py;
  py << "import sys\nfrom shapely.geometry import Polygon, Point\npoly = Polygon([";
  for (const auto& [la, lo] : outline) py << "(" << lo << "," << la << "),";
  py << "])\nfor line in sys.stdin:\n    x, y = map(float, line.split())\n";
  if (wrap) py << "    x = x + 360 if x < 0 else x\n";
  py << "    p = Point(x, y)\n    print(2 if poly.exterior.distance(p) < 1.5 / " << UNITS_PER_DEG
     << " else (1 if poly.contains(p) else 0))\n";
  test_tmp_dir tmp;
  const std::string& dir = tmp.path();
  std::ofstream(dir + "/" + name + ".py") << py.str();
  out->clear();
  {
    std::ofstream f(dir + "/" + name + "_pts.txt");
    for (int i = 0; i <= 60; ++i)
      for (int j = 0; j <= 60; ++j) {
        const int32_t lat = south - h / 5 + (h * 7 / 5) * i / 60;
        int32_t lon = west - w / 5 + (w * 7 / 5) * j / 60;
        if (wrap && lon >= CIRCLE / 2) lon -= CIRCLE;
        out->push_back({lat, lon, -1});
        char line[64];
        snprintf(line, sizeof line, "%.9f %.9f\n", lon / UNITS_PER_DEG, lat / UNITS_PER_DEG);
        f << line;
      }
  }
  int st = -1;
  std::istringstream verdicts(
      sh_out("/usr/bin/python3 '" + dir + "/" + name + ".py' < '" + dir + "/" + name + "_pts.txt'", &st));
  for (judged_pt& p : *out)
    if (!(verdicts >> p.verdict)) return false;
  return st == 0;
}

class PrxSua : public FakeKernelTest {
 protected:
  void SetUp() override { start_with(ORL_DEMO_DB); }
  // The proximity task started as task 38 over the aviation database of the file.
  void start_with(const char* db) {
    FakeKernelTest::SetUp();
    kf::set_caller(38);
    kf::set_msg_size(38, 36);
    pvt_intf_init();
    std::ifstream f(db, std::ios::binary);
    ASSERT_TRUE(f.good()) << db;
    kf::rgn_set(ADB_RGN, kf::bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>()));
    adb_hdr_start();
    prx_init();
    ASSERT_NE(prx_rgn, nullptr);
  }
  static uint32_t at_point(const uint8_t* cfg, double lat_deg, double lon_deg) {
    const float p[2] = {static_cast<float>(lat_deg * M_PI / 180), static_cast<float>(lon_deg * M_PI / 180)};
    uint32_t id = 0;
    prx_sua_at_point(cfg, p, &id);
    return id;
  }
};

// Every point of a 61 x 61 lattice over each airspace's box and a margin around it: inside by
// the scanline test (box first) exactly where shapely's polygon holds it, but for points within
// a unit of the outline.
TEST_F(PrxSua, TheScanlineTestAgreesWithShapelyOnTheDemoAirspaces) {
  const pts* shapes[] = {&CLASS_C, &RESTRICTED, &TRAINING};
  for (uint32_t a = 0; a < 3; ++a) {
    prx_sua_shape s;
    ASSERT_TRUE(prx_sua_get_shape(a, &s)) << a;
    std::vector<judged_pt> lattice;
    ASSERT_TRUE(shapely_lattice(*shapes[a], s.south, s.west, s.north - s.south, s.east - s.west, false, "sua",
                                &lattice));
    uint32_t inside = 0, compared = 0, bad = 0;
    for (const auto& [lat, lon, w] : lattice) {
      if (w == 2) continue;
      const bool in_box = lat >= s.south && lat <= s.north && lon >= s.west && lon <= s.east;
      const bool got = in_box && prx_sua_scan(s, lat, &lon, 1) == 0;
      ++compared;
      inside += got;
      if (got != (w == 1) && ++bad <= 5) ADD_FAILURE() << "airspace " << a << " at " << lat << " " << lon << ": " << got;
    }
    EXPECT_EQ(bad, 0u) << "airspace " << a;
    EXPECT_GT(inside, 300u) << "airspace " << a;
    EXPECT_GT(compared, 3000u);
  }
}

// Of five test longitudes the first inside is named; none inside gives 5.
TEST_F(PrxSua, TheFirstTestLongitudeInsideIsTheAnswer) {
  prx_sua_shape s;
  ASSERT_TRUE(prx_sua_get_shape(0, &s));
  const int32_t lat = static_cast<int32_t>(39.0 * UNITS_PER_DEG);
  const int32_t out1 = static_cast<int32_t>(-95.3 * UNITS_PER_DEG), out2 = static_cast<int32_t>(-94.7 * UNITS_PER_DEG);
  const int32_t in = static_cast<int32_t>(-95.0 * UNITS_PER_DEG);
  const int32_t lons[5] = {out1, out2, in, out1, in};
  EXPECT_EQ(prx_sua_scan(s, lat, lons, 5), 2u);
  EXPECT_EQ(prx_sua_scan(s, lat, lons, 2), PRX_SUA_NONE);
  // A latitude outside the outline has no crossings.
  EXPECT_EQ(prx_sua_scan(s, static_cast<int32_t>(39.3 * UNITS_PER_DEG), &in, 1), PRX_SUA_NONE);
}

// Entry t of the table is the setting of type t's group; type 20 is always enabled.
TEST_F(PrxSua, TheEnableTableFollowsTheGroupsOfTheTypes) {
  const uint8_t cfg[8] = {0, 1, 0, 0, 0, 0, 0, 0};
  uint8_t tbl[PRX_SUA_TYPES];
  prx_sua_enable_tbl(cfg, tbl);
  for (uint32_t t = 0; t < PRX_SUA_TYPES; ++t) {
    const uint8_t want = t == 20 ? 1 : cfg[adb_sua_get_grp(t) & 7];
    EXPECT_EQ(tbl[t], want) << t;
  }
  // The demo database puts classes 4..8 in group 1.
  EXPECT_EQ(tbl[4], 1);
  EXPECT_EQ(tbl[1], 0);
}

TEST_F(PrxSua, TheAirspacesAtAPointAreTheEnabledOnesThatHoldIt) {
  const uint8_t all[8] = {1, 1, 1, 1, 1, 1, 1, 1}, none[8] = {};
  // 39 N 95 W lies in the class C airspace (0).
  EXPECT_EQ(at_point(all, 39.0, -95.0), 0u);
  EXPECT_EQ(prx_rgn->inside_sua_ids[0], 0u);
  for (uint32_t i = 1; i < PRX_SUA_AT_POINT_MAX; ++i) EXPECT_EQ(prx_rgn->inside_sua_ids[i], ADB_MAP_NO_ID) << i;
  // The restricted area (1) and the training area (2) at points of their own.
  EXPECT_EQ(at_point(all, 39.4, -95.4), 1u);
  EXPECT_EQ(at_point(all, 38.6, -94.55), 2u);
  // Its group switched off, or the point outside every outline: none, and the list empty.
  EXPECT_EQ(at_point(none, 39.0, -95.0), ADB_MAP_NO_ID);
  EXPECT_EQ(prx_rgn->inside_sua_ids[0], ADB_MAP_NO_ID);
  EXPECT_EQ(at_point(all, 39.445, -95.495), ADB_MAP_NO_ID);   // in the restricted area's box, outside its outline
  EXPECT_EQ(at_point(all, 0.0, 0.0), ADB_MAP_NO_ID);
}

}  // namespace

namespace {

// The nearest-list tests' database holds, as its last airspace, one across the date line at 10 S
// (tests/services/map/prx_nrst_model.py), its eastern longitudes written past 180.
const pts DATE_LINE{{-10.5, 179.6}, {-10.5, 180.3}, {-10.0, 180.5}, {-9.5, 180.3}, {-9.5, 179.6}, {-10.0, 179.4}};

class PrxSuaDateLine : public PrxSua {
 protected:
  void SetUp() override {
    start_with(PRX_NRST_DB);
    if (HasFatalFailure()) return;
    for (uint32_t a = 0; a < 64 && id_ == ADB_MAP_NO_ID; ++a) {
      prx_sua_shape s;
      if (prx_sua_get_shape(a, &s) && s.south < 0 && s.east < s.west) id_ = a, shape_ = s;
    }
    ASSERT_NE(id_, ADB_MAP_NO_ID) << "no airspace across the date line";
  }
  uint32_t id_ = ADB_MAP_NO_ID;
  prx_sua_shape shape_{};
};

// Points of a lattice over the box and a margin, on both sides of the date line: inside by the
// scanline test, with longitudes west of the line shifted by a full circle, exactly where shapely
// holds them in the polygon of the unwrapped outline.
TEST_F(PrxSuaDateLine, TheScanlineTestShiftsLongitudesWestOfTheLineByAFullCircle) {
  const prx_sua_shape& s = shape_;
  EXPECT_NEAR(s.west / UNITS_PER_DEG, 179.4, 0.01);
  EXPECT_NEAR(s.east / UNITS_PER_DEG, -179.5, 0.01);
  std::vector<judged_pt> lattice;
  ASSERT_TRUE(shapely_lattice(DATE_LINE, s.south, s.west, s.north - s.south, s.east + CIRCLE - s.west, true, "sua_dl",
                              &lattice));
  uint32_t inside_e = 0, inside_w = 0, bad = 0;
  for (const auto& [lat, lon, w] : lattice) {
    if (w == 2) continue;
    const bool in_box = lat >= s.south && lat <= s.north && (lon >= s.west || lon <= s.east);
    const bool got = in_box && prx_sua_scan(s, lat, &lon, 1) == 0;
    (lon < 0 ? inside_w : inside_e) += got;
    if (got != (w == 1) && ++bad <= 5) ADD_FAILURE() << "at " << lat << " " << lon << ": " << got;
  }
  EXPECT_EQ(bad, 0u);
  EXPECT_GT(inside_e, 300u);
  EXPECT_GT(inside_w, 300u);
}

// The grid finds it from either side of the line; the box alone does not make a point inside.
TEST_F(PrxSuaDateLine, TheAirspacesAtAPointFindItOnBothSidesOfTheLine) {
  const uint8_t all[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  const struct {
    double lat, lon;
    bool inside;
  } cases[] = {{-10.0, 179.9, true}, {-10.0, -179.9, true}, {-10.0, 179.45, true}, {-9.6, -179.75, true},
               {-10.0, 179.3, false}, {-10.0, -179.4, false}, {-9.55, 179.45, false}, {-10.45, -179.6, false},
               {-11.0, 179.9, false}};
  for (const auto& c : cases) EXPECT_EQ(at_point(all, c.lat, c.lon), c.inside ? id_ : ADB_MAP_NO_ID) << c.lat << " " << c.lon;
}

}  // namespace
