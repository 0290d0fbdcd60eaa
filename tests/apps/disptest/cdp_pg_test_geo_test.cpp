// The GEO TEST page on the kernel test double: the pass's values (clamped zones, letter look-ups,
// the degenerate earth without a fault, the semi-major axis set back), the equator-edge point
// against GeographicLib's GeoConvert and PROJ's cs2cs, and ENT's cycle of run, clear and run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "cdp_pg_test_geo.h"
#include "disptest_fixture.h"

namespace {

using disptest_test::TestCodeApp;

enum : uint32_t { VAR_SMAX = 19, VAR_SET_SMAX = 52 };

class GeoTestPage : public TestCodeApp {
 protected:
  static void set_smax(float v) { kf::var_set(VAR_SMAX, &v, sizeof v); }
  static float smax_set() {
    const kf::bytes b = kf::var_get(VAR_SET_SMAX);
    float v = -1.0f;
    if (b.size() >= sizeof v) memcpy(&v, b.data(), sizeof v);
    return v;
  }
  static void ent() {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = CDP_OP_KEY;
    m.data[2] = TST_KEY_ENT;
    send(m);
    update();
  }
};

std::string run(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[256];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

TEST_F(GeoTestPage, PassGivesClampedZonesLettersAndTheEquatorEdge) {
  set_smax(6378137.0f);
  tst_geo_pass r;
  char line[100];
  geo_test_pass(&r, line, sizeof line);
  EXPECT_EQ(r.zone[0], 1);
  EXPECT_EQ(r.band[0], 'C');
  EXPECT_EQ(r.zone[1], 60);
  EXPECT_EQ(r.band[1], 'X');
  EXPECT_EQ(r.utm_col_idx, 24);
  EXPECT_EQ(r.ups_col_idx, 18);
  EXPECT_EQ(r.ups_col_lo, 'A');
  EXPECT_EQ(r.ups_col_hi, 'Z');
  EXPECT_TRUE(std::isfinite(r.degenerate[0]) && std::isfinite(r.degenerate[1]));
  EXPECT_EQ(r.edge.zone, 20);
  EXPECT_EQ(r.edge.band, 'N');
  EXPECT_EQ(r.edge.nrth, 0.0);
  EXPECT_NEAR(r.edge.east, 733148.98, 0.1);
  const std::string l = line;
  EXPECT_EQ(l.rfind("Northing = 0.000000 Easting = 733148.9", 0), 0u) << l;
  EXPECT_EQ(l.substr(l.size() - 10), "letter = N") << l;
  EXPECT_EQ(r.outside[0].nrth, GEO_GRID_INVALID) << "latitude 5, longitude 5";
  EXPECT_EQ(r.outside[1].east, GEO_GRID_INVALID) << "latitude -5, longitude -5";
  EXPECT_EQ(r.outside[1].nrth, GEO_GRID_INVALID);
}

TEST_F(GeoTestPage, SemiMajorAxisIsSetBackOrToTheDefault) {
  const struct {
    float before, after;
  } cases[] = {{6378137.0f, 6378137.0f}, {6378388.0f, 6378388.0f}, {0.0f, 6378140.0f}};
  for (const auto& c : cases) {
    set_smax(c.before);
    tst_geo_pass r;
    geo_test_pass(&r, nullptr, 0);
    EXPECT_EQ(r.smax_after, c.after);
    EXPECT_EQ(smax_set(), c.after) << c.before;
  }
}

// GeoConvert prints "20s 733148.985 9999999.975" for the point: just south of the equator the
// southern hemisphere's false northing carries the northing to the grid's top, which the grid
// records as 0 in the next band up (N); the easting is the same.
TEST_F(GeoTestPage, EquatorEdgeAgreesWithGeoConvertAndCs2cs) {
  set_smax(6378137.0f);
  tst_geo_pass r;
  geo_test_pass(&r, nullptr, 0);
  const double lat = -3.9498788140213e-9 * 180.0 / M_PI, lon = -1.0629966017324 * 180.0 / M_PI;
  char cmd[256];
  snprintf(cmd, sizeof cmd, "echo '%.12f %.12f' | GeoConvert -u -p 3 2>/dev/null", lat, lon);
  const std::string gc = run(cmd);
  if (gc.empty()) GTEST_SKIP() << "GeoConvert (geographiclib-tools) is needed";
  EXPECT_EQ(gc, "20s 733148.985 9999999.975\n");
  double ge = 0, gn = 0;
  ASSERT_EQ(sscanf(gc.c_str(), "20s %lf %lf", &ge, &gn), 2);
  EXPECT_NEAR(r.edge.east, ge, 0.01);
  snprintf(cmd, sizeof cmd, "echo '%.12f %.12f' | cs2cs -f %%.3f +proj=longlat +datum=WGS84 +to +proj=utm +zone=20 +south 2>/dev/null", lon, lat);
  const std::string cs = run(cmd);
  double ce = 0, cn = 0;
  ASSERT_EQ(sscanf(cs.c_str(), "%lf %lf", &ce, &cn), 2) << cs;
  EXPECT_NEAR(ce, ge, 0.001);
  EXPECT_NEAR(cn, gn, 0.001);
}

TEST_F(GeoTestPage, EntRunsClearsAndRunsAgain) {
  start();
  inner(static_cast<int8_t>(TST_ROW_GEO - TST_ROW_PICTURE_VIEWER));
  ASSERT_EQ(top_row(), static_cast<int32_t>(TST_ROW_GEO));
  const int32_t* state = cdp_pg_test_geo_state();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(*state, TST_GEO_WAIT);
  const int32_t want[] = {TST_GEO_SHOWN, TST_GEO_WAIT, TST_GEO_SHOWN};
  for (int32_t w : want) {
    ent();
    EXPECT_EQ(*state, w);
  }
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
