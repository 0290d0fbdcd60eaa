// The elevation codec and the terrain database on grids made by others: elev.tif of Debian's
// r-cran-terra against gdallocationinfo, and the two elevation grids of matplotlib's sample data
// (read with numpy), each through the writer and read back at every sample centre.
#include <cstdio>
#include <fstream>
#include <string>

#include "tdb_fixture.h"
#include "tdb_grid.h"
#include "test_tmp_dir.h"

namespace {

using namespace tdbt;

std::string sh_out(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0 && out.size() < (64u << 20)) out.append(buf, n);
  EXPECT_EQ(pclose(p), 0) << cmd;
  return out;
}

// The elevation the databases give back for a grid value.
int32_t stored(int32_t v) {
  if (v == tdbgen::ELEV_INVALID || v == -32768 || v <= -870) return TDB_ELEV_INVALID;
  return v <= -770 ? 0 : v;
}

struct centre {
  int32_t lat, lon;   // database units
  int32_t want;
};

// Every sample centre of the grid with the grid's own value.
std::vector<centre> centres(const tdbgen::elev_grid& g) {
  std::vector<centre> c;
  for (uint32_t r = 0; r < g.nrows; ++r) {
    for (uint32_t k = 0; k < g.ncols; ++k) {
      const int32_t lat = g.yll + static_cast<int32_t>(r * g.cell), lon = g.xll + static_cast<int32_t>(k * g.cell);
      c.push_back({lat + static_cast<int32_t>(g.cell / 2), lon + static_cast<int32_t>(g.cell / 2), g.at(lat, lon)});
    }
  }
  return c;
}

void check_grid(const tdbgen::elev_grid& g, const std::vector<centre>& pts, uint16_t near) {
  const auto db = tdbgen::terrain_of_grid(g, near);
  kf::rgn_set(RGN_TERRAIN, as_bytes(db));
  tdb_init();
  uint32_t bad = 0;
  for (const centre& p : pts) {
    const int32_t got = TDB_get_elev_point(2 * p.lat, 2 * p.lon, nullptr);
    const int32_t want = stored(p.want);
    const bool ok = want == TDB_ELEV_INVALID ? got == want : std::abs(got - want) <= near;
    if (!ok && ++bad <= 5) ADD_FAILURE() << "near " << near << " at " << p.lat << " " << p.lon << ": " << got << " for " << want;
  }
  EXPECT_EQ(bad, 0u);
}

using TdbOutside = TdbTest;

TEST_F(TdbOutside, ElevTifAgreesWithGdallocationinfo) {
  const std::string tif = TDB_ELEV_TIF;
  ASSERT_TRUE(std::ifstream(tif).good()) << tif << " is fetched at build time by tools/tdbgen/fetch_terra_elev.sh";
  test_tmp_dir tmp;
  const std::string& dir = tmp.path();
  sh_out("gdal_translate -q -of AAIGrid '" + tif + "' '" + dir + "/elev.asc'");
  const auto g = tdbgen::read_ascii_grid(dir + "/elev.asc");
  ASSERT_EQ(g.ncols, 95u);
  ASSERT_EQ(g.nrows, 90u);
  auto pts = centres(g);
  {
    std::ofstream f(dir + "/elev_pts.txt");
    char line[64];
    for (const centre& p : pts) {
      snprintf(line, sizeof line, "%.9f %.9f\n", p.lon / double(tdbgen::UNITS_PER_DEG), p.lat / double(tdbgen::UNITS_PER_DEG));
      f << line;
    }
  }
  // gdallocationinfo's values replace the grid's own: the oracle is GDAL's reading of the file.
  const std::string vals = sh_out("gdallocationinfo -valonly -wgs84 '" + tif + "' < '" + dir + "/elev_pts.txt'");
  size_t at = 0, n = 0, valid = 0;
  for (centre& p : pts) {
    const size_t nl = vals.find('\n', at);
    ASSERT_NE(nl, std::string::npos);
    p.want = std::stoi(vals.substr(at, nl - at));
    valid += p.want != -32768;
    at = nl + 1;
    ++n;
  }
  EXPECT_EQ(n, 95u * 90u);
  EXPECT_GT(valid, 4000u);
  for (uint16_t near : {0, 2, 30}) check_grid(g, pts, near);
}

TEST_F(TdbOutside, MatplotlibSampleGridsReadBack) {
  test_tmp_dir tmp;
  const std::string& dir = tmp.path();
  sh_out("/usr/bin/python3 '" TDB_TEST_DIR "/npz_to_asc.py' /usr/share/matplotlib/mpl-data/sample_data '" + dir + "'");
  const auto jb = tdbgen::read_ascii_grid(dir + "/jacksboro.asc");
  EXPECT_EQ(jb.nrows * jb.ncols, 344u * 403u);
  for (uint16_t near : {0, 3}) check_grid(jb, centres(jb), near);
  const auto tb = tdbgen::read_ascii_grid(dir + "/topobathy.asc");
  EXPECT_EQ(tb.nrows * tb.ncols, 91u * 120u);
  const auto pts = centres(tb);
  EXPECT_TRUE(std::any_of(pts.begin(), pts.end(), [](const centre& p) { return p.want < -1400; }));
  check_grid(tb, pts, 0);
}

}  // namespace
