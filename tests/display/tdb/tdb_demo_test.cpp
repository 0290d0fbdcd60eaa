// The demo data card's terrain, obstacle and airport-terrain databases as the build makes them:
// the terrain read back against gdallocationinfo on the interpolated grid they were made from,
// the obstacles standing on that terrain, the demo airports' grids at their field elevations,
// the notice and header record in every header, a second run of the generator giving the same bytes,
// and its land mask on a coastal grid.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "hwm_usr.h"
#include "tdb_fixture.h"
#include "tdb_write.h"
#include "test_tmp_dir.h"

namespace {

using namespace tdbt;
namespace fs = std::filesystem;

constexpr int32_t DEG = tdbgen::UNITS_PER_DEG;
constexpr uint16_t NEAR = 1;

std::vector<uint8_t> read_file(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::string sh_out(const std::string& cmd, int* status) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0 && out.size() < (16u << 20)) out.append(buf, n);
  *status = pclose(p);
  return out;
}

int32_t units(double deg) { return static_cast<int32_t>(std::lround(deg * DEG)); }

class TdbDemo : public TdbTest {
 protected:
  void SetUp() override {
    TdbTest::SetUp();
    for (const char* f : {"terrain.tdb", "terrain.odb", "terrain.adb"}) {
      db_.push_back(read_file(fs::path(DEMO_TERRAIN_DIR) / f));
      ASSERT_GT(db_.back().size(), 200u) << f << " is made at build time (tools/tdbgen/mk_demo_terrain.py)";
    }
    install(&db_[0], &db_[1], &db_[2]);
  }
  std::vector<std::vector<uint8_t>> db_;
};

// Each database's header record, as the unit's header reader gives it: the notice, the part
// number and revision 2.00, the first day of the period and, for the obstacles, its last.
TEST_F(TdbDemo, EveryDatabaseSaysItIsDemoDataInItsHeaderRecord) {
  const char* const PARTS[3] = {"DEMO-TERRAIN", "DEMO-OBSTACLE", "DEMO-AIRPORT-TERRAIN"};
  for (uint32_t rec = 0; rec < 3; ++rec) {
    char part[32], rev[8], serial[20], desc[40], code[5];
    hwm_prod_date first{}, last{};
    ASSERT_EQ(hwm_get_db_hdr(rec, part, sizeof part, rev, sizeof rev, serial, sizeof serial, desc, sizeof desc, &first,
                             &last, code, sizeof code),
              0u);
    EXPECT_STREQ(desc, "DEMO DATA - NOT FOR NAVIGATION");
    EXPECT_STREQ(part, PARTS[rec]);
    EXPECT_STREQ(rev, "2.00");
    EXPECT_EQ(std::to_string(first.year) + "-" + std::to_string(first.month) + "-" + std::to_string(first.day),
              "2026-1-1");
    EXPECT_EQ(last.year, rec == 1 ? 2099 : 0);
  }
  EXPECT_EQ(tdb_state()->status, 0u);
  EXPECT_EQ(tdb_state()->read_ok, 1u);
}

// Sample centres on every seventh row and column of the 6 x 6 degrees around 39 N 95 W, and
// just outside the area, where there is no data.
TEST_F(TdbDemo, TerrainAgreesWithGdallocationinfoOnItsGrid) {
  const std::string tif = std::string(DEMO_TERRAIN_DIR) + "/work/elev.tif";
  ASSERT_TRUE(fs::exists(tif));
  test_tmp_dir tmp;
  const std::string pts = tmp.file("demo_pts.txt");
  std::vector<std::pair<int32_t, int32_t>> at;
  {
    std::ofstream f(pts);
    char line[64];
    for (int r = 0; r < 720; r += 7) {
      for (int c = 0; c < 720; c += 7) {
        const int32_t lat = 36 * DEG + r * (DEG / 120) + DEG / 240, lon = -98 * DEG + c * (DEG / 120) + DEG / 240;
        at.push_back({lat, lon});
        snprintf(line, sizeof line, "%.9f %.9f\n", lon / double(DEG), lat / double(DEG));
        f << line;
      }
    }
  }
  int st = -1;
  std::istringstream vals(sh_out("gdallocationinfo -valonly -wgs84 '" + tif + "' < '" + pts + "'", &st));
  ASSERT_EQ(st, 0);
  uint32_t bad = 0, n = 0;
  for (const auto& [lat, lon] : at) {
    int32_t want = 0;
    ASSERT_TRUE(vals >> want) << n;
    const int32_t got = TDB_get_elev_point(2 * lat, 2 * lon, nullptr);
    if (std::abs(got - want) > NEAR && ++bad <= 5) ADD_FAILURE() << lat << " " << lon << ": " << got << " for " << want;
    ++n;
  }
  EXPECT_EQ(n, 103u * 103u);
  EXPECT_EQ(bad, 0u);
  for (const auto& [lat, lon] : {std::pair{units(35.9), units(-95.0)}, std::pair{units(42.1), units(-95.0)},
                                 std::pair{units(39.0), units(-98.1)}, std::pair{units(39.0), units(-91.9)}}) {
    EXPECT_EQ(TDB_get_elev_point(2 * lat, 2 * lon, nullptr), TDB_ELEV_INVALID) << lat << " " << lon;
  }
}

// The obstacle batches the query hands its sink, gathered.
std::vector<tdb_obst_out> g_seen;
const tdb_obst_out* g_batch;
void collect(uint32_t count, uint32_t) { g_seen.insert(g_seen.end(), g_batch, g_batch + count); }

TEST_F(TdbDemo, ObstaclesStandOnTheTerrain) {
  std::ifstream f(std::string(DEMO_TERRAIN_DIR) + "/work/obstacles.tsv");
  std::vector<tdbgen::obstacle> list;
  double lat, lon;
  int top, agl, lit;
  while (f >> lat >> lon >> top >> agl >> lit) {
    list.push_back({units(lat), units(lon), static_cast<int16_t>(top), static_cast<int16_t>(agl), lit != 0});
  }
  ASSERT_EQ(list.size(), 81u);
  // The whole set in one box, every one of them, each at its terrain plus its height.
  std::vector<tdb_obst_out> out(32);
  g_seen.clear();
  g_batch = out.data();
  const uint32_t r = tdb_get_obstacles(TDB_OBST_CLASS_ALL, 0.0f, units(37.5), units(-96.5), units(40.5), units(-93.5),
                                       out.data(), static_cast<uint32_t>(out.size()), collect, 0);
  EXPECT_EQ(r, 0u);
  uint32_t found = 0;
  for (const auto& o : list) {
    bool hit = false;
    for (const auto& g : g_seen) {
      if (g.lat != o.lat || g.lon != o.lon) continue;
      hit = true;
      EXPECT_EQ(g.top, o.top);
      EXPECT_EQ(g.agl, o.agl);
      EXPECT_EQ(g.lighted != 0, o.lighted);
    }
    found += hit;
    EXPECT_NEAR(o.top - o.agl, TDB_get_elev_point(2 * o.lat, 2 * o.lon, nullptr), NEAR) << o.lat << " " << o.lon;
  }
  EXPECT_EQ(found, 81u);
  EXPECT_EQ(g_seen.size(), 81u);
}

// The demo airports' grids: flat at the field elevation the aviation database gives (900, 1020
// and 1110 ft), found by identifier and region code; another key has none.
TEST_F(TdbDemo, DemoAirportsHaveTheirFieldElevation) {
  struct apt {
    const char* key;
    double lat, lon, ft;
  };
  for (const apt& a : {apt{"XDM1ZZ", 39.0, -95.0, 900}, apt{"XDM2ZZ", 39.3, -94.6, 1020}, apt{"XDM3ZZ", 38.7, -95.4, 1110},
                       apt{"KMCIUS", 39.2976, -94.713898, 1026}}) {
    const int32_t want = static_cast<int32_t>(std::lround(a.ft * 0.3048));
    for (const double d : {0.0, 0.01, -0.015}) {
      EXPECT_EQ(TDB_get_adb_elev(a.key, 2 * units(a.lat + d), 2 * units(a.lon - d)), want) << a.key << " " << d;
    }
  }
  EXPECT_EQ(TDB_get_adb_elev("XDM9ZZ", 2 * units(39.0), 2 * units(-95.0)), TDB_ELEV_INVALID);
  uint16_t range = 0;
  int32_t res = 0;
  EXPECT_EQ(TDB_read_adb_info(&range, &res), 0u);
  EXPECT_EQ(range, 2u);
  EXPECT_EQ(res, DEG / 1200);
}

TEST_F(TdbDemo, ASecondRunOfTheGeneratorGivesTheSameBytes) {
  test_tmp_dir tmp;
  const fs::path out = fs::path(tmp.path()) / "demo_terrain_again";
  int st = -1;
  sh_out("/usr/bin/python3 '" TDBGEN_DIR "/mk_demo_terrain.py' '" TDBGEN_EXE "' '" DEMO_ADB_SRC "' '" DEMO_ADB_SYNTH
         "' '" + out.string() + "' 2>&1",
         &st);
  ASSERT_EQ(st, 0);
  int i = 0;
  for (const char* f : {"terrain.tdb", "terrain.odb", "terrain.adb"}) EXPECT_EQ(read_file(out / f), db_[i++]) << f;
  fs::remove_all(out);
}

// The generator's land mask step on a grid of 2 x 1 degrees off the Pacific coast at 44 N: the
// shoreline lies between 124.15 and 124.0 W there, so the samples west of 124.3 W are sea and
// read invalid from the written database, those east of 123.9 W land and keep their elevations.
TEST_F(TdbTest, TheGeneratorsLandMaskLeavesNoDataOverTheSea) {
  constexpr int COLS = 240, ROWS = 120;
  test_tmp_dir tmp;
  const fs::path dir = fs::path(tmp.path()) / "demo_land_mask";
  fs::create_directories(dir);
  auto value = [](int r, int c) { return 20 + (r * 7 + c * 3) % 50; };  // row 0 is the southern one
  {
    std::ofstream f(dir / "coast.asc");
    f << "ncols " << COLS << "\nnrows " << ROWS << "\nxllcorner -125.0\nyllcorner 44.0\ncellsize 0.008333333333\n";
    for (int r = ROWS - 1; r >= 0; --r) {
      for (int c = 0; c < COLS; ++c) f << value(r, c) << (c + 1 < COLS ? " " : "\n");
    }
  }
  int st = -1;
  const std::string masked = sh_out("/usr/bin/python3 '" TDBGEN_DIR "/mk_demo_terrain.py' --mask-water '" +
                                        (dir / "coast.asc").string() + "' '" + (dir / "land.asc").string() + "'",
                                    &st);
  ASSERT_EQ(st, 0);
  const int n_masked = std::atoi(masked.c_str());
  EXPECT_GE(n_masked, 84 * ROWS);
  EXPECT_LE(n_masked, 132 * ROWS);
  sh_out("'" TDBGEN_EXE "' terrain '" + (dir / "land.asc").string() + "' '" + (dir / "land.tdb").string() + "' 0",
         &st);
  ASSERT_EQ(st, 0);
  const std::vector<uint8_t> db = read_file(dir / "land.tdb");
  install(&db, nullptr, nullptr);
  int sea = 0, land = 0, invalid = 0;
  for (int r = 0; r < ROWS; ++r) {
    for (int c = 0; c < COLS; ++c) {
      const int32_t lat = 44 * DEG + r * (DEG / 120) + DEG / 240, lon = -125 * DEG + c * (DEG / 120) + DEG / 240;
      const int32_t got = TDB_get_elev_point(2 * lat, 2 * lon, nullptr);
      invalid += got == TDB_ELEV_INVALID;
      if (c < 84) {
        sea += got == TDB_ELEV_INVALID;
      } else if (c >= 132) {
        land += got == value(r, c);
      } else if (got != TDB_ELEV_INVALID) {
        EXPECT_EQ(got, value(r, c)) << r << " " << c;
      }
    }
  }
  EXPECT_EQ(sea, 84 * ROWS);
  EXPECT_EQ(land, (COLS - 132) * ROWS);
  EXPECT_EQ(invalid, n_masked);
  fs::remove_all(dir);
}

}  // namespace
