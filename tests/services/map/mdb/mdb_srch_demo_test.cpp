// The spatial searches over the demo basemap against shapely: at random positions of the demo
// region, the areas that contain the position, the five nearest lines and the five nearest points
// are written out, and mdb_srch_shapely.py checks them against mapdump's GeoJSON of the same
// image: the areas are those shapely's contains finds, and the lines and points come in the order
// and at the distances of shapely's distance.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "mdb_demo_basemap.h"
#include "fake_fixture.h"
#include "mdb_db_lst.h"
#include "mdb_img.h"
#include "mdb_srch.h"
#include "mdb_tile.h"

namespace {

constexpr double UNITS_PER_DEG = 4294967296.0 / 360.0;
constexpr uint16_t MAX_PTS = 4096;
constexpr uint16_t AREAS_MAX = 8, NEAREST = 5;
constexpr int PROBES = 60;

int32_t units(double deg) { return static_cast<int32_t>(deg * UNITS_PER_DEG); }

class MdbSrchDemo : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    ASSERT_TRUE(load_demo_basemap()) << DEMO_BASEMAP;
    memset(&ctx, 0, sizeof ctx);
    ASSERT_EQ(mdb_tile_select(&ctx, 0), 0);
    mdb_level_for_res(&ctx, ctx.lvl_res[0]);   // the finest level
  }
  void TearDown() override {
    mdb_tile_close(&ctx);
    mdb_clr_lists();
    FakeKernelTest::TearDown();
  }
  mdb_tile_ctx ctx;
  std::vector<uint8_t> buf = std::vector<uint8_t>(sizeof(mdb_line_rec) + sizeof(mdb_pnt) * MAX_PTS);
};

TEST_F(MdbSrchDemo, AreasLinesAndPointsFoundAgreeWithShapely) {
  if (std::system("/usr/bin/python3 -c 'import shapely' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-shapely (tools/install-deps.sh) is not installed";
  char name[] = "/tmp/mdb_srch_demoXXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  FILE* f = fdopen(fd, "w");
  std::mt19937 rng(6061);
  std::uniform_real_distribution<double> lat(29.5, 44.5), lon(-103.5, -84.5);
  // The query box is the whole tile, so that no feature that shapely finds lies outside it.
  const mdb_box whole = ctx.iter.query = mdb_box{units(69), units(-54), units(5), units(-134)};
  uint32_t found_areas = 0;
  for (int i = 0; i < PROBES; ++i) {
    const mdb_pnt p{units(lat(rng)), units(lon(rng))};
    std::fprintf(f, "probe %d %d %d\n", p.lon, p.lat, mdb_cos_ref(p.lat));
    auto* area = reinterpret_cast<mdb_area_rec*>(buf.data());
    uint32_t keys[AREAS_MAX];
    memset(keys, 0, sizeof keys);
    const int32_t r = mdb_areas_at(&ctx, p, area, MAX_PTS, keys, AREAS_MAX);
    ASSERT_TRUE(r == 0 || r == 3) << r;
    std::fprintf(f, "areas");
    for (uint32_t k : keys) {
      if (k == 0 || k == 0xFFFFFFFFu) continue;
      memset(area, 0, sizeof(mdb_area_rec));
      area->key = k;
      ASSERT_EQ(mdb_area_get(&ctx, area, MAX_PTS), 0);
      std::fprintf(f, " %u %d %d", area->type, area->pnt[0].lon, area->pnt[0].lat);
      ++found_areas;
    }
    std::fprintf(f, "\n");
    EXPECT_EQ(memcmp(&ctx.iter.query, &whole, sizeof whole), 0) << "the query box is restored";
    mdb_seg_result segs[NEAREST];
    ASSERT_EQ(mdb_lines_nearest(&ctx, p, reinterpret_cast<mdb_line_rec*>(buf.data()), MAX_PTS, segs, NEAREST), 0);
    std::fprintf(f, "lines");
    for (const mdb_seg_result& s : segs)
      if (s.key != 0xFFFFFFFFu) std::fprintf(f, " %u", s.dist);
    std::fprintf(f, "\n");
    mdb_pnt_result pts[NEAREST];
    mdb_pnt_rec pr{};
    ASSERT_EQ(mdb_points_nearest(&ctx, p, &pr, pts, NEAREST), 0);
    std::fprintf(f, "points");
    for (const mdb_pnt_result& s : pts)
      if (s.key != 0) std::fprintf(f, " %u", s.dist);
    std::fprintf(f, "\n");
  }
  std::fclose(f);
  EXPECT_GT(found_areas, PROBES / 2u) << "most probes lie in land and lake areas";
  const std::string cmd = std::string("/usr/bin/python3 ") + SRCH_SHAPELY + " " + MAPDUMP + " " + DEMO_BASEMAP + " " + name;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_TRUE(p);
  std::string out;
  char line[512];
  for (int n = 0; n < 1000 && std::fgets(line, sizeof line, p); ++n) out += line;
  const int status = pclose(p);
  std::remove(name);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("checked " + std::to_string(PROBES)), std::string::npos) << out;
}

}  // namespace
