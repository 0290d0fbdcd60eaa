// The map task's aviation-database readers: outlines and boundaries of the demo and fixture
// databases decoded back to the generator's vertices, synthetic outlines with lead-in runs,
// arcs, circles and an arc completed from the outline's start, damaged outlines that end with
// their table, the centre and airspace grids (date line, damaged records), the height grid, the
// runway test of the nearest lists, and the map's waypoint classes.
#include "adb_map.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "adb_hdr.h"
#include "adb_img.h"
#include "adb_srch.h"
#include "adb_wpt.h"
#include "fake_fixture.h"

namespace {

using pts = std::vector<std::pair<double, double>>;   // lat, lon in degrees

// The generator's conversions: degrees to semicircles (rounded half up), airspace units
// (semicircles / 1024, rounded) and grid units (semicircles / 2^14, floored).
int64_t semi(double deg) { return static_cast<int64_t>(std::floor(deg * 2147483648.0 / 180 + 0.5)); }
int32_t sua7(double deg) { return static_cast<int32_t>(std::floor(static_cast<double>(semi(deg)) / 1024 + 0.5)); }
int32_t gu(double deg) { return static_cast<int32_t>(std::floor(static_cast<double>(semi(deg)) / 16384)); }

kf::bytes load(const char* path) {
  std::ifstream f(path, std::ios::binary);
  return kf::bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void start(const kf::bytes& img) {
  kf::rgn_set(6, img);
  adb_hdr_read_dir();
  adb_hdr_read_size_tbl();
}

// The points of an airspace's point runs, from its start.
std::vector<std::pair<int32_t, int32_t>> outline_pts(uint32_t a) {
  int32_t lat, lon;
  uint32_t at;
  uint8_t kind;
  adb_sua_get_first(a, &lat, &lon, &at, &kind);
  std::vector<std::pair<int32_t, int32_t>> out;
  for (int guard = 0; kind == ADB_SUA_POINTS && guard < 100; ++guard) {
    int32_t la[15], lo[15];
    uint32_t n;
    uint8_t more;
    adb_sua_read_pts(&at, 15, la, lo, &n, &more);
    for (uint32_t i = 0; i < n; ++i) out.emplace_back(lat += la[i], lon += lo[i]);
    if (more != 1) break;
  }
  return out;
}

std::vector<std::pair<int32_t, int32_t>> boundary_pts(uint32_t c) {
  int32_t lat, lon;
  uint32_t at;
  adb_acc_get_start(c, &lat, &lon, &at);
  std::vector<std::pair<int32_t, int32_t>> out;
  for (int guard = 0; guard < 100; ++guard) {
    int32_t la[4], lo[4];
    uint32_t n;
    uint8_t more;
    adb_acc_read_pts(&at, 4, la, lo, &n, &more);
    for (uint32_t i = 0; i < n; ++i) out.emplace_back(lat += la[i], lon += lo[i]);
    if (!more) break;
  }
  return out;
}

std::vector<std::pair<int32_t, int32_t>> as_sua(const pts& p) {
  std::vector<std::pair<int32_t, int32_t>> v;
  for (auto& q : p) v.emplace_back(sua7(q.first), sua7(q.second));
  return v;
}
std::vector<std::pair<int32_t, int32_t>> as_gu(const pts& p) {
  std::vector<std::pair<int32_t, int32_t>> v;
  for (auto& q : p) v.emplace_back(gu(q.first), gu(q.second));
  return v;
}

// The airspaces and centres of tools/adbgen/demo_synth.json (the fixture adds its own).
const pts CLASS_C{{38.9, -95.1}, {38.9, -94.9}, {39.1, -94.9}, {39.1, -95.1}};
const pts RESTRICTED{{39.35, -95.45}, {39.35, -95.35}, {39.4, -95.3}, {39.45, -95.35}, {39.45, -95.45}, {39.4, -95.5}};
const pts TRAINING{{38.55, -94.65}, {38.55, -94.45}, {38.7, -94.55}};
const pts ACC_NORTH{{39.0, -99.0}, {39.0, -91.0}, {43.0, -91.0}, {43.0, -94.8}, {42.7, -95.0}, {43.0, -95.2}, {43.0, -99.0}};
const pts ACC_SOUTH{{35.0, -99.0}, {35.0, -91.0}, {39.0, -91.0}, {39.0, -99.0}};
const pts FIX_ACC_POLE{{-89.9, -179.9}, {-89.9, -170.0}, {-85.0, -170.0}, {-85.0, -179.9}};
const pts FIX_ACC_SMALL{{39.0, -95.0}, {39.0, -94.5}, {39.5, -94.75}};

class AdbMapDb : public FakeKernelTest {};

TEST_F(AdbMapDb, TheDemoOutlinesAndBoundariesDecodeToTheGeneratorsVertices) {
  start(load(ORL_DEMO_DB));
  EXPECT_EQ(outline_pts(0), as_sua(CLASS_C));
  EXPECT_EQ(outline_pts(1), as_sua(RESTRICTED));
  EXPECT_EQ(outline_pts(2), as_sua(TRAINING));
  EXPECT_EQ(boundary_pts(0), as_gu(ACC_NORTH));
  EXPECT_EQ(boundary_pts(1), as_gu(ACC_SOUTH));
  // The record: corners, class (the second table's classes follow the first table's eight).
  adb_sua_rec r;
  adb_sua_get_rec(0, &r);
  EXPECT_EQ(r.lat1, sua7(38.9));
  EXPECT_EQ(r.lon1, sua7(-95.1));
  EXPECT_EQ(r.lat2, sua7(39.1));
  EXPECT_EQ(r.lon2, sua7(-94.9));
  EXPECT_EQ(r.cls, 1);
  EXPECT_EQ(r.alt2, 48);
  adb_sua_get_rec(2, &r);
  EXPECT_EQ(r.cls, 8);
  EXPECT_EQ(r.field2, 0);
  EXPECT_EQ(adb_sua_get_style(1), 2);
  EXPECT_EQ(adb_sua_get_grp(3), 1);
  adb_sua_get_rec(3, &r);   // no such airspace
  EXPECT_EQ(r.lat1, ADB_MAP_NO_GRID);
  EXPECT_EQ(r.cls, ADB_MAP_NO_CLS);
  uint8_t kind = 9;
  int32_t lat, lon;
  uint32_t at;
  adb_sua_get_first(3, &lat, &lon, &at, &kind);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(at, ADB_MAP_NO_OFST);
  // Centre box and frequencies.
  int32_t box[4];
  adb_acc_get_bounds(1, box);
  EXPECT_EQ(box[0], gu(35.0));
  EXPECT_EQ(box[1], gu(-99.0));
  uint32_t n;
  int32_t first;
  adb_acc_get_freqs(1, &n, &first);
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(first, 2);
  adb_acc_get_freqs(7, &n, &first);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(first, -1);
}

TEST_F(AdbMapDb, TheFixtureOutlinesAndBoundariesDecodeToTheGeneratorsVertices) {
  start(load(ORL_FIXTURE_DB));
  EXPECT_EQ(outline_pts(0), as_sua(CLASS_C));
  EXPECT_EQ(outline_pts(1), as_sua(RESTRICTED));
  EXPECT_EQ(outline_pts(2), as_sua(TRAINING));
  EXPECT_TRUE(outline_pts(3).empty());   // the block form has no outline
  EXPECT_EQ(boundary_pts(0), as_gu(FIX_ACC_POLE));
  EXPECT_EQ(boundary_pts(1), as_gu(FIX_ACC_SMALL));
}

TEST_F(AdbMapDb, GridsFindTheCentresAndAirspacesOfACellAndAcrossTheDateLine) {
  start(load(ORL_DEMO_DB));
  uint32_t n, first;
  int32_t span;
  adb_acc_grid_find(gu(39.0), gu(-95.0), gu(-95.0), &span, &n, &first);
  EXPECT_EQ(span, ADB_ACC_CELL);
  ASSERT_EQ(n, 2u);
  std::set<uint32_t> ids{adb_acc_get_id(first), adb_acc_get_id(first + 1)};
  EXPECT_EQ(ids, (std::set<uint32_t>{0, 1}));
  adb_acc_grid_find(gu(10.0), gu(-95.0), gu(-95.0), &span, &n, &first);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(first, ADB_MAP_NO_FIRST);
  adb_sua_grid_find(gu(39.0), gu(-95.05), gu(-95.05), &span, &n, &first);
  ASSERT_GE(n, 1u);
  std::set<uint32_t> suas;
  for (uint32_t i = 0; i < n; ++i) suas.insert(adb_sua_get_id(first + i));
  EXPECT_TRUE(suas.count(0));
  EXPECT_EQ(adb_sua_get_id(100000), ADB_MAP_NO_ID);

  // The fixture's polar centre lies just east of the date line: a box from 175 E to 175 W finds
  // nothing in its eastern half up to the grid's edge and the centre in its western half.
  start(load(ORL_FIXTURE_DB));
  const int32_t row = gu(-89.0);
  adb_acc_grid_find(row, gu(175.0), gu(-175.0), &span, &n, &first);
  EXPECT_EQ(span, 131148 - (gu(175.0) / ADB_ACC_CELL) * ADB_ACC_CELL);
  EXPECT_EQ(n, 0u);
  adb_acc_grid_find(row, -131072, gu(-175.0), &span, &n, &first);
  ASSERT_GE(n, 1u);   // the centre once per cell it touches
  std::set<uint32_t> west;
  for (uint32_t i = 0; i < n; ++i) west.insert(adb_acc_get_id(first + i));
  EXPECT_EQ(west, std::set<uint32_t>{0});
  EXPECT_TRUE(kf::logs().empty());
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(AdbMapDb, AnyAirportWithARunwayWithinTheSurfaceCodePassesAtLengthZero) {
  start(load(ORL_DEMO_DB));
  auto id = [](const char* ident) {
    uint32_t first = ADB_MAP_NO_ID;
    adb_wpt_list list;
    uint8_t dup = 0, cnt = 0;
    adb_wpt_find_by_ident_cls(ADB_CLS_APT, ident, &first, &dup, list, &cnt);
    return first;
  };
  const uint32_t alpha = id("XDM1"), bravo = id("XDM2"), charlie = id("XDM3");
  ASSERT_NE(alpha, ADB_MAP_NO_ID);
  ASSERT_NE(charlie, ADB_MAP_NO_ID);
  struct {
    uint32_t apt;
    uint8_t code;
    float min_m;
    bool ok;
  } cases[] = {
      {alpha, 0, 0, true},          // 7500 ft asphalt
      {alpha, 3, 0, true},
      {charlie, 0, 0, false},       // 2000 ft turf only
      {charlie, 3, 0, true},
      {charlie, 15, 0, true},
      {alpha, 7, 0, false},         // the special (water) code asks for that surface alone
      {alpha, 0, 2286, true},       // 7500 ft after rounding
      {alpha, 0, 2287, false},
      {alpha, 3, 1300, true},
      {bravo, 0, 1676.4f, true},    // no runway list: 5500 ft asphalt from the record
      {bravo, 0, 1677, false},
      {5, 15, 0, false},            // a user waypoint
  };
  for (auto& c : cases) EXPECT_EQ(adb_apt_meets_criteria(c.apt, c.code, c.min_m), c.ok) << c.apt << " " << int{c.code};
  // The map's classes.
  EXPECT_EQ(adb_wpt_get_cls_map(5), 9);
  EXPECT_EQ(adb_wpt_get_cls_map(alpha), 0);
  EXPECT_EQ(adb_wpt_get_cls_map(0x2C000105), 11);
  EXPECT_EQ(adb_wpt_get_cls_map(0x14000000u | ADB_WPT_USR_END), 5);
  EXPECT_EQ(adb_wpt_get_cls_map(0x14000000u | 0xFFFF), 9);
  EXPECT_EQ(adb_wpt_cls_id(0, 0) >= ADB_WPT_USR_END, true);
  EXPECT_EQ(adb_wpt_cls_id(4, 0), ADB_MAP_NO_ID);
  int16_t p16[2];
  adb_wpt_get_posn16(alpha, p16);
  EXPECT_EQ(p16[0], static_cast<int16_t>(semi(39.0) >> 16));
  EXPECT_EQ(p16[1], static_cast<int16_t>(semi(-95.0) >> 16));
}

TEST_F(AdbMapDb, RouteLegsOfTheTemporaryRoutesAreAlwaysDrawable) {
  for (uint32_t route : {101u, 150u, 255u}) EXPECT_TRUE(adb_rte_leg_wpt_ok(0x2C000000u | 3u << 8 | route));
}

// ---- synthetic databases ----

struct outl_buf {
  std::vector<uint8_t> b;
  void pt(int32_t dlat, int32_t dlon, bool more) {
    if (dlat >= -1024 && dlat < 1024 && dlon >= -1024 && dlon < 1024 && dlon != -64) {
      b.push_back(static_cast<uint8_t>((more ? 1 : 0) | 2 | (dlon & 63) << 2));
      const uint32_t w = ((dlon >> 6) & 31) | (dlat & 0x7FF) << 5;
      b.push_back(static_cast<uint8_t>(w));
      b.push_back(static_cast<uint8_t>(w >> 8));
    } else {
      b.push_back(static_cast<uint8_t>((more ? 1 : 0) | (dlon & 63) << 2));
      const uint32_t w = ((dlon >> 6) & 0x1FF) | (dlat & 0x7F) << 9;
      b.push_back(static_cast<uint8_t>(w));
      b.push_back(static_cast<uint8_t>(w >> 8));
      b.push_back(static_cast<uint8_t>(dlat >> 7));
    }
  }
  void esc(int32_t code) {
    b.push_back(static_cast<uint8_t>(1 | 2 | (-64 & 63) << 2));
    const uint32_t w = ((-64 >> 6) & 31) | (code & 0x7FF) << 5;
    b.push_back(static_cast<uint8_t>(w));
    b.push_back(static_cast<uint8_t>(w >> 8));
  }
  void centre(int32_t dlat, int32_t dlon, uint16_t r) {
    const uint32_t w = (static_cast<uint32_t>(dlon) & 0x3FFFF) | (static_cast<uint32_t>(dlat) & 0x3FFF) << 18;
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(w >> 8 * i));
    b.push_back(static_cast<uint8_t>(dlat >> 14 & 15));
    b.push_back(static_cast<uint8_t>(r));
    b.push_back(static_cast<uint8_t>(r >> 8));
  }
  void arc(int32_t dlat, int32_t dlon, uint16_t r, bool dir, uint8_t n) {
    centre(dlat, dlon, r);
    b.push_back(static_cast<uint8_t>((dir ? 64 : 0) | n));
  }
};

// An image with the element sizes, one airspace whose outline starts at offset start of the
// outline table, the table itself, and the class table.
kf::bytes sua_img(const std::vector<std::vector<uint8_t>>& outlines) {
  adb_img db(32768);
  uint8_t* sz = db.add(2, 2, 72);
  const std::pair<int, int> sizes[] = {{60, 1}, {61, 2}, {62, 3}, {63, 1}, {64, 2}, {65, 4}, {66, 7}, {67, 8}};
  for (auto& s : sizes) sz[2 * (s.first - 1)] = static_cast<uint8_t>(s.second);
  uint32_t total = 0;
  for (auto& o : outlines) total += static_cast<uint32_t>(o.size());
  uint8_t* recs = db.add(40, 29, static_cast<uint32_t>(outlines.size()));
  const uint32_t base = db.next;
  uint8_t* pool = db.add(52, 1, total);
  uint32_t at = 0;
  for (size_t i = 0; i < outlines.size(); ++i) {
    uint8_t* r = recs + 29 * i;
    // First corner at latitude 1000 x 32, longitude 2000 x 64 (airspace units).
    r[0] = 2000 & 0xFF, r[1] = 2000 >> 8, r[2] = 1000 & 0xFF, r[3] = 1000 >> 8;
    const uint32_t ofst = base + at;
    r[17] = static_cast<uint8_t>(ofst), r[18] = static_cast<uint8_t>(ofst >> 8), r[19] = static_cast<uint8_t>(ofst >> 16);
    memcpy(pool + at, outlines[i].data(), outlines[i].size());
    at += static_cast<uint32_t>(outlines[i].size());
  }
  return db.done(80);
}

constexpr int32_t LAT0 = 1000 * 32, LON0 = 2000 * 64;

TEST_F(AdbMapDb, OutlinesWithLeadInRunsArcsAndCirclesDecodeElementByElement) {
  outl_buf o;
  o.esc(0);                  // lead-in run: moves the start by (5, 7)
  o.pt(5, 7, true);
  o.esc(1);
  o.esc(2);                  // first element: an arc of code 2
  o.arc(-3, 4, 100, true, 2);
  o.pt(10, 0, true);
  o.pt(0, 10, true);
  o.esc(3);                  // then an arc of code 3
  o.arc(-1, 1, 50, false, 1);
  o.pt(-2, -3, true);
  o.pt(1, 1, true);          // then a point run with a long-form step
  o.pt(3000, -5000, true);
  o.esc(7);                  // passed over
  o.pt(2, 2, true);
  o.esc(2);                  // the last arc: the outline ends before its count is used up
  o.arc(0x1FFF, -0x1FFFF, 0xFFFF, false, 5);
  o.pt(3, 3, true);
  o.pt(4, 4, false);
  outl_buf c;
  c.esc(4);
  c.centre(-7, 9, 321);
  start(sua_img({o.b, c.b}));

  int32_t lat, lon;
  uint32_t at;
  uint8_t kind;
  adb_sua_get_first(0, &lat, &lon, &at, &kind);
  EXPECT_EQ(lat, LAT0 + 5);
  EXPECT_EQ(lon, LON0 + 7);
  ASSERT_EQ(kind, ADB_SUA_ARC2);
  adb_sua_arc a;
  adb_sua_read_arc(0, &at, &a, &kind);
  EXPECT_EQ(a.dlat, -3);
  EXPECT_EQ(a.dlon, 4);
  EXPECT_EQ(a.radius, 100);
  EXPECT_EQ(a.dir, 1);
  EXPECT_EQ(a.end_dlat, 10);
  EXPECT_EQ(a.end_dlon, 10);
  ASSERT_EQ(kind, ADB_SUA_ARC3);
  adb_sua_read_arc(0, &at, &a, &kind);
  EXPECT_EQ(a.end_dlat, -2);
  EXPECT_EQ(a.end_dlon, -3);
  EXPECT_EQ(a.dir, 0);
  ASSERT_EQ(kind, ADB_SUA_POINTS);
  int32_t la[15], lo[15];
  uint32_t n;
  uint8_t more;
  adb_sua_read_pts(&at, 15, la, lo, &n, &more);
  ASSERT_EQ(n, 3u);
  EXPECT_EQ(la[1], 3000);
  EXPECT_EQ(lo[1], -5000);
  EXPECT_EQ(la[2], 2);
  ASSERT_EQ(more, 2);
  adb_sua_read_arc(0, &at, &a, &kind);
  EXPECT_EQ(a.dlat, 0x1FFF);
  EXPECT_EQ(a.dlon, -0x1FFFF);
  EXPECT_EQ(a.radius, 0xFFFF);
  // 3 + 4, completed by the lead-in run (5, 7) after the leading escape.
  EXPECT_EQ(a.end_dlat, 12);
  EXPECT_EQ(a.end_dlon, 14);
  EXPECT_EQ(kind, ADB_SUA_END);

  // The skipping reader takes every point delta and passes over the arc records.
  uint32_t start_at;
  adb_sua_get_start(0, &lat, &lon, &start_at);
  EXPECT_EQ(lat, LAT0);
  adb_sua_read_pts_skip(&start_at, 15, la, lo, &n, &more);
  const std::vector<std::pair<int32_t, int32_t>> want{{5, 7}, {10, 0}, {0, 10}, {-2, -3}, {1, 1},
                                                      {3000, -5000}, {2, 2}, {3, 3}, {4, 4}};
  std::vector<std::pair<int32_t, int32_t>> got;
  for (uint32_t i = 0; i < n; ++i) got.emplace_back(la[i], lo[i]);
  EXPECT_EQ(got, want);
  EXPECT_EQ(more, 0);

  adb_sua_get_first(1, &lat, &lon, &at, &kind);
  ASSERT_EQ(kind, ADB_SUA_CIRCLE);
  adb_sua_circle ci;
  adb_sua_read_circle(&at, &ci, &kind);
  EXPECT_EQ(ci.dlat, -7);
  EXPECT_EQ(ci.dlon, 9);
  EXPECT_EQ(ci.radius, 321);
  EXPECT_EQ(kind, ADB_SUA_END);
}

TEST_F(AdbMapDb, DamagedOutlinesEndWithTheirTable) {
  outl_buf run;              // a run whose last point still says "more"
  for (int i = 0; i < 40; ++i) run.pt(1, 1, true);
  outl_buf arc;              // an arc counting more deltas than the table holds
  arc.esc(2);
  arc.arc(0, 0, 10, false, 63);
  arc.pt(1, 0, true);
  outl_buf lead;             // a lead-in run that never ends
  lead.esc(0);
  for (int i = 0; i < 5; ++i) lead.pt(1, 1, true);
  // Each airspace's outline is the last one of its own table.
  for (auto* o : {&run, &arc, &lead}) {
    start(sua_img({o->b}));
    int32_t lat, lon;
    uint32_t at;
    uint8_t kind;
    adb_sua_get_first(0, &lat, &lon, &at, &kind);
    int steps = 0;
    while (kind != ADB_SUA_END && steps++ < 100) {
      if (kind == ADB_SUA_POINTS) {
        int32_t la[15], lo[15];
        uint32_t n;
        uint8_t more;
        adb_sua_read_pts(&at, 15, la, lo, &n, &more);
        kind = more == 1 ? uint8_t{ADB_SUA_POINTS} : more;
        if (!n && more == 1) break;
      } else {
        adb_sua_arc a;
        adb_sua_read_arc(0, &at, &a, &kind);
      }
    }
    EXPECT_LT(steps, 10);
  }
  EXPECT_TRUE(kf::kills().empty());
}

// A grid record whose key lies off the block grid is reported without ending the process.
TEST_F(AdbMapDb, ADamagedGridRecordIsReportedAndFindsNothing) {
  struct grid {
    uint32_t sec, size, cells;
    const char* src;
    uint32_t line;
    void (*find)(int32_t, int32_t, int32_t, int32_t*, uint32_t*, uint32_t*);
    int32_t cell;
  } grids[] = {{32, 29, 6, "adb_acc", 1840, adb_acc_grid_find, ADB_ACC_CELL},
               {42, 26, 5, "adb_sua", 2913, adb_sua_grid_find, ADB_SUA_CELL}};
  for (auto& g : grids) {
    kf::reset();
    adb_img db(8192);
    uint8_t* r = db.add(g.sec, g.size, 1);
    const int32_t lon = static_cast<int32_t>(g.cell);   // one cell east of 0: not a block start
    r[0] = static_cast<uint8_t>(lon >> 2), r[1] = static_cast<uint8_t>(lon >> 10), r[4] = lon & 3;
    r[5] = 4;                               // four items in the first cell
    start(db.done(80));
    uint32_t n = 7, first = 7;
    int32_t span;
    g.find(0, lon, lon, &span, &n, &first);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(first, ADB_MAP_NO_FIRST);
    ASSERT_EQ(kf::logs().size(), 1u) << g.src;
    EXPECT_EQ(rec_file(kf::logs()[0]), g.src);
    EXPECT_EQ(kf::logs()[0].line_nmbr, g.line);
    EXPECT_TRUE(kf::kills().empty());
  }
}

void put_hgt(uint8_t* r, int8_t row, int32_t first_col, const int16_t* v) {
  memset(r, 0, 36);
  r[0] = static_cast<uint8_t>(row);
  r[1] = static_cast<uint8_t>((first_col / 30) & 15);
  for (int k = 0; k < 30; ++k) {
    const uint32_t bit = 16 + 9 * k;
    const uint32_t x = static_cast<uint32_t>(v[k] & 0x1FF) << (bit % 8);
    r[bit / 8] |= static_cast<uint8_t>(x);
    r[bit / 8 + 1] |= static_cast<uint8_t>(x >> 8);
  }
}

TEST_F(AdbMapDb, HighestElevationsWrapAtTheDateLineAndFailWithoutAValue) {
  adb_img db(8192);
  uint8_t* r = db.add(53, 36, 3);
  int16_t v[30];
  for (int k = 0; k < 30; ++k) v[k] = static_cast<int16_t>(-180 + k == -172 ? 55 : -180 + k == -170 ? 99 : 20);
  put_hgt(r, 10, -180, v);
  for (int k = 0; k < 30; ++k) v[k] = static_cast<int16_t>(150 + k == 175 ? 40 : 10);
  put_hgt(r + 36, 10, 150, v);
  v[5] = 0;
  put_hgt(r + 72, 11, 150, v);
  start(db.done(80));
  int16_t out = 0;
  EXPECT_TRUE(adb_grid_max_elev(10, 170, 20, &out));   // 170..179, then -180..-171
  EXPECT_EQ(out, 55);
  EXPECT_TRUE(adb_grid_max_elev(10, 170, 5, &out));
  EXPECT_EQ(out, 10);
  EXPECT_FALSE(adb_grid_max_elev(12, 170, 1, &out));   // no block
  EXPECT_EQ(out, 0x7FFF);
  EXPECT_FALSE(adb_grid_max_elev(11, 150, 10, &out));  // column 155 has no value
  EXPECT_EQ(out, 0x7FFF);
  EXPECT_FALSE(adb_grid_max_elev(10, 0, 361, &out));
}

TEST_F(AdbMapDb, GridScalingKeepsTheCosineAboveItsFloor) {
  float c, hs;
  adb_grid_cos_half_sin(static_cast<float>(M_PI / 3), &c, &hs);
  EXPECT_NEAR(c, 0.5f, 1e-6f);
  EXPECT_NEAR(hs, std::sin(M_PI / 3) / 2, 1e-6f);
  adb_grid_cos_half_sin(static_cast<float>(M_PI / 2), &c, &hs);
  EXPECT_FLOAT_EQ(c, 3.9196398e-6f);
}

}  // namespace
