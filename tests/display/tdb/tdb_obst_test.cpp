// The obstacle queries on a database of the terrain database writer: rectangles against a plain
// scan and against sqlite3's integer R*Tree of the same obstacles, height classes, batches, and
// damaged headers and cells.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <tuple>

#include "tdb_fixture.h"
#include "test_tmp_dir.h"

namespace {

using namespace tdbt;

constexpr int32_t DEG = tdbgen::UNITS_PER_DEG;

// The generator has a fixed seed, so the same build gets the same obstacles on each run and a
// failing rectangle can be reproduced.
std::vector<tdbgen::obstacle> make_obstacles() {
  std::mt19937 rng(3);
  std::vector<tdbgen::obstacle> v;
  auto add = [&](int32_t lat0, int32_t lat1, int32_t lon0, int32_t lon1, int n) {
    // uniform_int_distribution includes both of its bounds, so the -1 keeps the northern and
    // eastern limits out of the range.
    std::uniform_int_distribution<int32_t> la(lat0, lat1 - 1), lo(lon0, lon1 - 1), top(0, 900), agl(10, 300);
    for (int i = 0; i < n; ++i) {
      const int16_t t = static_cast<int16_t>(top(rng));
      // The height above ground is capped at the top, so no obstacle starts below level 0: a top
      // of 40 with a drawn 250 becomes 40. Every third one is lighted. Braced initialisers run
      // left to right, which fixes the order of the random draws.
      v.push_back({la(rng), lo(rng), t, static_cast<int16_t>(std::min<int32_t>(agl(rng), t)), (i % 3) == 0});
    }
  };
  add(38 * DEG, 41 * DEG, -97 * DEG, -93 * DEG, 3000);
  add(-2 * DEG, 2 * DEG, 178 * DEG, 180 * DEG, 300);      // both sides of the date line
  add(-2 * DEG, 2 * DEG, -180 * DEG, -178 * DEG, 300);
  // On cell edges.
  v.push_back({39 * DEG, -95 * DEG, 400, 100, false});
  // One unit inside the north-east corner of the cell whose south-west corner is the obstacle
  // before this one. Both must be found by the one-cell rectangle.
  v.push_back({40 * DEG - 1, -94 * DEG - 1, 401, 101, true});
  return v;
}

// The obstacle list is kept beside the database written from it, because the tests use the list as
// their reference. The member initialiser fills obst before the constructor body copies it into
// the spec.
struct fixture_db {
  std::vector<tdbgen::obstacle> obst = make_obstacles();
  std::vector<uint8_t> db;
  fixture_db() {
    tdbgen::obstacle_spec s;
    s.cell_h = s.cell_w = DEG;
    s.bias = 1000;
    s.obstacles = obst;
    db = tdbgen::write_obstacles(s);
  }
};

// Built on the first call and shared by the tests after that. It is const, so a test that damages
// the database works on a copy.
const fixture_db& fx() {
  static fixture_db f;
  return f;
}

using key = std::tuple<int32_t, int32_t, int16_t, int16_t, uint16_t>;

// The query's callback receives only a count and a 32-bit user value, so these globals tell it
// where the records lie and where to collect them. query() sets them before each call.
std::vector<key>* g_got;
tdb_obst_out* g_buf;
std::vector<uint32_t>* g_batches;

// Runs once per batch, with the n records at the front of the buffer. They are copied out here
// because later batches use the same buffer.
void gather(uint32_t n, uint32_t user) {
  EXPECT_EQ(user, 77u);
  if (g_batches) g_batches->push_back(n);
  for (uint32_t i = 0; i < n; ++i) {
    const tdb_obst_out o = g_buf[i];
    g_got->push_back({o.lat, o.lon, o.top, o.agl, o.lighted});
  }
}

// Appends to out without clearing it and returns the status of the database call. The record
// buffer lives only as long as this call.
uint32_t query(uint32_t cls, float alt, int32_t s, int32_t w, int32_t n, int32_t e, std::vector<key>* out,
               uint32_t capacity = 64, std::vector<uint32_t>* batches = nullptr) {
  std::vector<tdb_obst_out> buf(capacity);
  g_got = out;
  g_buf = buf.data();
  g_batches = batches;
  const uint32_t r = tdb_get_obstacles(cls, alt, s, w, n, e, buf.data(), capacity, gather, 77);
  g_batches = nullptr;
  return r;
}

// A west limit above the east one means the range crosses the date line. From 179 to -179 degrees,
// 179.5 passes the first test and -179.5 the second, while 0 fails both. The east limit itself is
// outside.
bool in_lon(int32_t lon, int32_t w, int32_t e) {
  return w <= e ? (lon >= w && lon < e) : (lon >= w || lon < e);
}

struct rect {
  const char* what;
  int32_t s, w, n, e;
};
// Order matters: the batch test picks the third entry by index, and the sqlite3 test pairs its
// output lines with the entries by position.
const rect RECTS[] = {
    {"one cell", 39 * DEG, -95 * DEG, 40 * DEG, -94 * DEG},
    {"inside a cell", 39 * DEG + 1000, -95 * DEG + 5000, 39 * DEG + DEG / 2, -95 * DEG + DEG / 3},
    {"several cells", 38 * DEG + 77, -96 * DEG - 123, 40 * DEG + 999, -93 * DEG - 5},
    {"everything near 39 N 95 W", 37 * DEG, -98 * DEG, 42 * DEG, -92 * DEG},
    {"across the date line", -1 * DEG, 179 * DEG, DEG, -179 * DEG},
    {"empty", 10 * DEG, 10 * DEG, 11 * DEG, 11 * DEG},
};

TEST(TdbObstClass, HeightClassesAgainstAnAltitude) {
  const struct {
    float alt;
    int16_t elev;
    uint32_t cls;
  } cases[] = {{1000.f, 1500, 6}, {1000.f, 969, 6}, {1000.f, 968, 7}, {1000.f, 695, 7}, {1000.f, 694, 8},
               {1000.f, TDB_ELEV_INVALID, 10}, {1000.f, -32768, 10}, {1e25f, 100, 8}, {-1e25f, 100, 6},
               {100.5f, 69, 6}, {100.5f, 68, 7}};
  // The class follows altitude minus elevation: 31 gives 6, 32 and 305 give 7, 306 gives 8. The
  // fraction counts too, as 100.5 - 69 = 31.5 is still 6. Altitudes far outside the integer range
  // must land in the outer classes.
  for (const auto& c : cases) EXPECT_EQ(tdb_elev_class(c.alt, c.elev), c.cls) << c.alt << " " << c.elev;
}

class TdbObst : public TdbTest {
 protected:
  void SetUp() override {
    TdbTest::SetUp();
    // The arguments are the terrain, obstacle and airport databases in that order; only the
    // obstacles are present here.
    install(nullptr, &fx().db, nullptr);
  }
};

TEST_F(TdbObst, RectanglesGiveTheObstaclesInsideThem) {
  for (const rect& r : RECTS) {
    SCOPED_TRACE(r.what);
    std::vector<key> got;
    // Class 9 returns obstacles of every height, so the altitude of 0 plays no part.
    ASSERT_EQ(query(9, 0.f, r.s, r.w, r.n, r.e, &got), 0u);
    std::multiset<key> want;
    for (const auto& o : fx().obst) {
      if (o.lat >= r.s && o.lat < r.n && in_lon(o.lon, r.w, r.e)) want.insert({o.lat, o.lon, o.top, o.agl, o.lighted});
    }
    // Multisets ignore the order in which cells are visited but still catch a record that is
    // delivered twice.
    EXPECT_EQ(std::multiset<key>(got.begin(), got.end()), want);
    // The classes against an altitude split the same obstacles.
    std::multiset<key> parts;
    for (uint32_t cls : {6u, 7u, 8u}) {
      std::vector<key> p;
      ASSERT_EQ(query(cls, 450.f, r.s, r.w, r.n, r.e, &p), 0u);
      for (const auto& k : p) EXPECT_EQ(tdb_elev_class(450.f, std::get<2>(k)), cls);
      parts.insert(p.begin(), p.end());
    }
    // Fails if an obstacle falls into two of the classes or into none.
    EXPECT_EQ(parts, want);
  }
}

TEST_F(TdbObst, RectanglesAgreeWithSqlitesIntegerRTree) {
  test_tmp_dir tmp;
  const std::string& dir = tmp.path();
  const std::string sql = dir + "/tdb_obst.sql";
  {
    std::ofstream f(sql);
    // The rtree_i32 variant keeps 32-bit integers. The plain rtree stores 32-bit floats, which
    // would round large coordinates and blur the edges. Each point is a box whose minimum equals
    // its maximum.
    f << "CREATE VIRTUAL TABLE o USING rtree_i32(id, lat0, lat1, lon0, lon1);\nBEGIN;\n";
    for (size_t i = 0; i < fx().obst.size(); ++i) {
      const auto& o = fx().obst[i];
      f << "INSERT INTO o VALUES(" << i << "," << o.lat << "," << o.lat << "," << o.lon << "," << o.lon << ");\n";
    }
    f << "COMMIT;\n";
    for (const rect& r : RECTS) {
      auto lon_part = [&](int32_t w, int32_t e) {
        return "lon0 >= " + std::to_string(w) + " AND lon1 < " + std::to_string(e);
      };
      const std::string lat = "lat0 >= " + std::to_string(r.s) + " AND lat1 < " + std::to_string(r.n);
      // SQL has no wrapping range, so a rectangle across the date line becomes two: from west to
      // +180 degrees, or from -180 degrees to east.
      const std::string lon = r.w <= r.e ? lon_part(r.w, r.e)
                                         : "(" + lon_part(r.w, TDB_LON_HALF) + ") OR (" + lon_part(-TDB_LON_HALF, r.e) + ")";
      // sum() over no rows is NULL and would blank the whole line; coalesce makes the empty
      // rectangle print 0:0.
      f << "SELECT count(*) || ':' || coalesce(sum(id), 0) FROM o WHERE " << lat << " AND (" << lon << ");\n";
    }
  }
  FILE* p = popen(("sqlite3 :memory: < " + sql).c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::vector<std::string> lines;
  char line[128];
  while (fgets(line, sizeof line, p) && lines.size() < 100) lines.emplace_back(line, strcspn(line, "\n"));
  ASSERT_EQ(pclose(p), 0) << "sqlite3 is needed for this test";
  ASSERT_EQ(lines.size(), std::size(RECTS));
  for (size_t i = 0; i < std::size(RECTS); ++i) {
    const rect& r = RECTS[i];
    std::vector<key> got;
    ASSERT_EQ(query(9, 0.f, r.s, r.w, r.n, r.e, &got), 0u);
    uint64_t ids = 0;
    for (const auto& k : got) {
      const auto it = std::find_if(fx().obst.begin(), fx().obst.end(), [&](const tdbgen::obstacle& o) {
        return o.lat == std::get<0>(k) && o.lon == std::get<1>(k) && o.top == std::get<2>(k);
      });
      ASSERT_NE(it, fx().obst.end());
      // The position in the list is the id that was inserted, so count and id sum can be compared
      // with sqlite3's line.
      ids += static_cast<uint64_t>(it - fx().obst.begin());
    }
    EXPECT_EQ(std::to_string(got.size()) + ":" + std::to_string(ids), lines[i]) << r.what;
  }
}

TEST_F(TdbObst, BatchesFollowTheBufferAndEveryCell) {
  std::vector<key> got;
  std::vector<uint32_t> batches;
  // Latitudes touch the rows at 38, 39 and 40 degrees; longitudes touch the columns at -97, -96,
  // -95 and -94.
  const rect& r = RECTS[2];   // 3 x 4 cells
  ASSERT_EQ(query(9, 0.f, r.s, r.w, r.n, r.e, &got, 10, &batches), 0u);
  std::vector<key> all;
  ASSERT_EQ(query(9, 0.f, r.s, r.w, r.n, r.e, &all, 5000), 0u);
  // Compared as vectors: the buffer size must not change the order either.
  EXPECT_EQ(got, all);
  EXPECT_TRUE(std::all_of(batches.begin(), batches.end(), [](uint32_t n) { return n <= 10; }));
  std::vector<uint32_t> big;
  std::vector<key> again;
  ASSERT_EQ(query(9, 0.f, r.s, r.w, r.n, r.e, &again, 5000, &big), 0u);
  EXPECT_EQ(big.size(), 12u);   // one call after each cell
}

TEST_F(TdbObst, SmallBuffersAndDamagedDatabasesSetStatusSeven) {
  std::vector<key> got;
  EXPECT_EQ(tdb_state()->status, 0);
  EXPECT_EQ(query(9, 0.f, 39 * DEG, -95 * DEG, 40 * DEG, -94 * DEG, &got, 9), 15u);
  EXPECT_EQ(tdb_state()->status, TDB_STATUS_NO_OBST);

  // Cell records of 10 bytes follow a 172-byte header, row by row from the south-west corner. Row
  // 129 and column 85 make index 46525, so the offset is 465422.
  const uint32_t cell = 172 + 10 * static_cast<uint32_t>((180 - 95) + (90 + 39) * 360);
  auto db = fx().db;
  // The damage below would prove nothing on a cell without data.
  ASSERT_NE(utl_get_le32(db.data() + cell), TDB_NO_DATA_OFST);
  const struct {
    const char* what;
    uint32_t at, value, status;
  } cases[] = {{"1281 records", cell + 4, 1281, 17},
               {"records past the file", cell, 0xFFFFFF00u, 1},
               {"cell width 0", 164, 0, 4},
               {"negative cell height", 160, 0xFFFFFFFFu, 4},
               // Cells the writer never makes: one unit high (a query would walk a row per unit),
               // and 7 degrees wide (no whole fraction of 180 degrees).
               {"cell height of one unit", 160, 1, 4},
               {"cell width of 7 degrees", 164, 7 * DEG, 4}};
  for (const auto& c : cases) {
    auto d = db;
    utl_put_le32(d.data() + c.at, c.value);
    install(nullptr, &d, nullptr);
    EXPECT_EQ(query(9, 0.f, 39 * DEG, -95 * DEG, 40 * DEG, -94 * DEG, &got), c.status) << c.what;
    EXPECT_EQ(tdb_state()->status, TDB_STATUS_NO_OBST) << c.what;
  }
}

}  // namespace
