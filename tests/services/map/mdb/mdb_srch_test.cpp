// Spatial searches of the open map tile over a tile from the map tools (lines at known distances,
// areas around a position, the nearest point of a line or of its road on a tile of two levels)
// and their planar geometry.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fake_fixture.h"
#include "map_bits.h"
#include "map_cntr.h"
#include "map_lbl.h"
#include "map_net.h"
#include "map_rgn.h"
#include "map_tile.h"
#include "mdb_db_lst.h"
#include "mdb_img.h"
#include "mdb_lst_support.h"
#include "mdb_srch.h"

namespace {

constexpr int32_t DEG = 0x40000000 / 90;
// One unit of a 24-bit level is 2^(32-24) = 256 map units, so U is 4096.
constexpr int32_t U = 256 * 16;   // 16 units of a 24-bit level

// Builds one feature record: the type, three zero bytes, the signed start offsets low byte first,
// the stream length and the stream. The length has one byte, so a stream may not exceed 255 bytes.
std::vector<uint8_t> feat(uint8_t type, int16_t dlon, int16_t dlat, const std::vector<uint8_t>& s) {
  std::vector<uint8_t> b = {type, 0, 0, 0, uint8_t(dlon), uint8_t(dlon >> 8), uint8_t(dlat), uint8_t(dlat >> 8),
                            static_cast<uint8_t>(s.size())};
  b.insert(b.end(), s.begin(), s.end());
  return b;
}

// A line of two points from (dlon, dlat) eastwards by 2 x 10 x 16 units.
std::vector<uint8_t> east_line(uint8_t type, int16_t dlat16) {
  // Starting 160 units west and running 320 east puts the subdivision centre opposite the middle
  // of the line, so its distance from the centre is simply the size of dlat16 times U.
  return feat(type, -160, static_cast<int16_t>(dlat16 * 16), mapgen::encode_stream({320}, {0}));
}

// A square area of 2 x 16 units around (dlon, dlat) x 16 units.
std::vector<uint8_t> square(uint8_t type, int16_t dlon16, int16_t dlat16) {
  // From the south-west corner the steps go east, north and west by 32 units. The closing side is
  // not written; the polygon test has to supply it.
  return feat(type, static_cast<int16_t>(dlon16 * 16 - 16), static_cast<int16_t>(dlat16 * 16 - 16),
              mapgen::encode_stream({32, 0, -32}, {0, 32, 0}));
}

// Opens a tile of one level whose subdivision is centred on the position the searches start from.
// Lines go into kind[2] and areas into kind[3], and the distances are known from the offsets given
// here.
class MdbSrchTest : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    mdb_img_init();
    mapgen::tile_desc d;
    d.north = DEG;
    d.south = -DEG;
    d.west = 9 * DEG;
    d.east = 11 * DEG;
    d.id = 0x100;
    d.levels = {{0, 24, false}};
    mapgen::tile_subdiv s{0, 0, 10 * DEG, 0x4000, 0x4000, true, 0, {}};
    // The lines are stored in the order 5, 3, 4, not by distance, so a search has to sort and to
    // drop the first one it kept.
    for (auto& f : {east_line(0x01, 5), east_line(0x02, -3), east_line(0x03, 4)}) s.kind[2].insert(s.kind[2].end(), f.begin(), f.end());
    for (auto& f : {square(0x4C, 0, 0), square(0x4D, 4, 4), square(0x4E, 0, 0)}) s.kind[3].insert(s.kind[3].end(), f.begin(), f.end());
    d.subdivs = {s};
    const mapgen::tile_files t = mapgen::write_tile(d);
    kf::rgn_set(7, mapgen::write_cntr({}, {{"00000100", "TRE", t.tre, 0}, {"00000100", "RGN", t.rgn, 0},
                                           {"00000100", "LBL", t.lbl, 0}}));
    // The order matters: the image is set, its status refreshed, the list built from it, and then
    // tile 0 is selected.
    mdb_img_updt_rgn_status();
    mdb_db_init();
    memset(&ctx, 0, sizeof ctx);
    ASSERT_EQ(mdb_tile_select(&ctx, 0), 0);
    mdb_level_for_res(&ctx, 24);
  }
  void TearDown() override {
    mdb_tile_close(&ctx);
    mdb_clr_lists();
    FakeKernelTest::TearDown();
  }
  mdb_tile_ctx ctx;
  // A mdb_pnt holds the latitude first, so this is latitude 0, longitude 10 degrees.
  const mdb_pnt centre{0, 10 * DEG};
};

TEST_F(MdbSrchTest, TwoNearestOfThreeLines) {
  // The record is followed by room for its points; the 8 passed to the searches is the number of
  // points that fit.
  struct line_buf {
    mdb_line_rec rec;
    mdb_pnt more[8];
  } l;
  mdb_seg_result res[2];
  const mdb_box before = ctx.iter.query;
  ASSERT_EQ(mdb_lines_nearest(&ctx, centre, &l.rec, 8, res, 2), 0);
  EXPECT_EQ(res[0].type, 0x02);
  EXPECT_EQ(res[0].dist, static_cast<uint32_t>(3 * U));
  EXPECT_EQ(res[1].type, 0x03);
  EXPECT_EQ(res[1].dist, static_cast<uint32_t>(4 * U));
  EXPECT_NEAR(res[0].near.lon, centre.lon, 1) << "Q31 cosine scaling";
  EXPECT_EQ(res[0].where, 1);
  // The caller's buffer is used for reading while lines are compared, so the winner has to be read
  // into it once more at the end.
  EXPECT_EQ(l.rec.type, 0x02) << "the nearest line read again";
  EXPECT_EQ(memcmp(&ctx.iter.query, &before, sizeof before), 0) << "the query box is restored";

  // The shrink that follows the second kept line: the box of radius 4 around the position.
  ctx.iter.query = mdb_box_around(centre, 10 * U);
  mdb_box_shrink(&ctx, centre, 4 * U);
  EXPECT_EQ(ctx.iter.query.north, 4 * U);
  EXPECT_EQ(ctx.iter.query.south, -4 * U);
  // Longitudes go through the cosine, which is 0x7FFFFFFF at the equator and not quite 1, hence
  // the tolerance that the latitudes do without.
  EXPECT_NEAR(ctx.iter.query.east - centre.lon, 4 * U, 1);
}

// A tile of three levels (the top one only an overview) with one road: on level 0 (subdivision
// 3) the road's lines A (50 units of level 0 north of the position) and B (30 units south) and a
// line E without road (10 units north); on level 1 (subdivision 2) the road's lines C (8 units of
// level 1, 32768 map units, north) and D (2 units, 8192 map units, north).
class MdbRoadSrch : public FakeKernelTest {
 protected:
  // Map units for one unit of a 24-bit and of a 20-bit level: 2^8 and 2^12.
  static constexpr int32_t U0 = 256, U1 = 4096;
  void SetUp() override {
    FakeKernelTest::SetUp();
    mdb_img_init();
    mdb_lst_clear();
    memset(&ctx, 0, sizeof ctx);
    mapgen::lbl_table lbl(6);
    const uint32_t name = lbl.add("ROAD");
    mapgen::net_desc nd;
    nd.road_shift = 1;
    nd.seg_shift = 3;
    nd.roads = {{{{name}}, 0, 1000, {{{1, 3}, {2, 3}}, {{1, 2}, {2, 2}}}}};
    nd.seg_roads = {0};
    const mapgen::net_file net = mapgen::write_net(nd);
    // Bit 23 marks the label word as a reference to a road. Line E gets the plain label offset
    // instead, so it carries the name but belongs to no road.
    const uint32_t road = (1u << 23) | net.road_refs[0];
    mapgen::tile_desc d;
    d.north = 40 * DEG;
    d.south = 38 * DEG;
    d.east = -94 * DEG;
    d.west = -96 * DEG;
    d.levels = {{2, 16, false}, {1, 20, false}, {0, 24, false}};
    // The centre is rounded to a unit of level 1 and multiplied by 16 for level 0, so both levels
    // share one exact position and the distances come out whole. A unit_pnt has the longitude
    // first, pos the latitude.
    const mapgen::unit_pnt c1{(-95 * DEG) / U1, (39 * DEG) / U1};
    const mapgen::unit_pnt c0{c1.lon * 16, c1.lat * 16};
    pos = {c1.lat * U1, c1.lon * U1};
    auto line = [](uint8_t type, uint32_t lbl_word, mapgen::unit_pnt c, int32_t dlat) {
      return mapgen::encode_poly(type, lbl_word, c, {{c.lon - 20, c.lat + dlat}, {c.lon + 20, c.lat + dlat}});
    };
    mapgen::tile_subdiv ovw{2, c1.lat * U1, c1.lon * U1, 0x10, 0x10, true, 2, {}};
    mapgen::tile_subdiv top{1, c1.lat * U1, c1.lon * U1, 0x100, 0x100, true, 3, {}};
    mapgen::tile_subdiv s{0, c0.lat * U0, c0.lon * U0, 0x4000, 0x4000, true, 0, {}};
    for (const auto& f : {line(0x01, road, c0, 50), line(0x02, road, c0, -30), line(0x03, name, c0, 10)})
      s.kind[2].insert(s.kind[2].end(), f.begin(), f.end());
    for (const auto& f : {line(0x04, road, c1, 8), line(0x05, road, c1, 2)})
      top.kind[2].insert(top.kind[2].end(), f.begin(), f.end());
    // The order gives the subdivisions their numbers from 1: the overview is 1, level 1 is 2 and
    // level 0 is 3. The road's pairs and the keys in the test use these numbers.
    d.subdivs = {ovw, top, s};
    d.lbl_data = lbl.data();
    const mapgen::tile_files t = mapgen::write_tile(d);
    std::vector<uint32_t> first;
    const std::vector<mapgen::cntr_file> files = {{"R", "TRE", t.tre, 0}, {"R", "LBL", t.lbl, 0}, {"R", "RGN", t.rgn, 0},
                                                  {"R", "NET", net.net, 0}};
    kf::rgn_set(7, mapgen::write_cntr({}, files, &first));
    mdb_img_updt_rgn_status();
    uint8_t r[MDB_TILE_REC_SIZE] = {};
    memset(r, 0xFF, 12);
    // Lists the hint slots in the order of files, so that first[i] goes to the slot of its own
    // file.
    const int slots[4] = {MDB_HINT_TRE, MDB_HINT_LBL, MDB_HINT_RGN, MDB_HINT_NET};
    for (size_t i = 0; i < files.size(); ++i) {
      r[2 * slots[i]] = static_cast<uint8_t>(first[i]);
      r[2 * slots[i] + 1] = static_cast<uint8_t>(first[i] >> 8);
    }
    ASSERT_TRUE(lst_put_tile0(r));
    ASSERT_EQ(mdb_tile_open(&ctx, "0:????????", "", 0), 0);
  }
  void TearDown() override {
    mdb_tile_close(&ctx);
    FakeKernelTest::TearDown();
  }
  // Builds a feature key: the subdivision in the high bits, the number of the line within it,
  // counted from 1, in the low bits.
  static uint32_t key(uint16_t subdiv, uint32_t obj) { return uint32_t{subdiv} << MDB_ITER_SUB_SHIFT | obj; }
  mdb_tile_ctx ctx;
  mdb_pnt pos{};
};

TEST_F(MdbRoadSrch, TheNearestPointOfALineOrOfItsRoadOnTheLevelWalked) {
  struct {
    mdb_line_rec rec;
    mdb_pnt more[8];
  } l;
  mdb_seg_result res;
  // On its own level a line answers from its own segments, though another line is nearer.
  mdb_level_for_res(&ctx, 24);
  ASSERT_EQ(ctx.iter.lvl, 0);
  // Line A is 50 units away; B at 30 and E at 10 are nearer but must not be taken for it.
  ASSERT_EQ(mdb_line_nearest_point(&ctx, key(3, 1), pos, &l.rec, 8, &res), 0);
  EXPECT_EQ(res.dist, static_cast<uint32_t>(50 * U0));
  EXPECT_EQ(res.type, 0x01);
  EXPECT_EQ(res.near.lat, pos.lat + 50 * U0);
  EXPECT_NEAR(res.near.lon, pos.lon, 1);
  EXPECT_EQ(res.where, 1);
  // On level 1 the same line is answered through its road's lines of that level: D is nearest,
  // and its line is the one read.
  mdb_level_for_res(&ctx, 20);
  ASSERT_EQ(ctx.iter.lvl, 1);
  ASSERT_EQ(mdb_line_nearest_point(&ctx, key(3, 1), pos, &l.rec, 8, &res), 0);
  // D lies 2 x 4096 = 8192 map units away and C 8 x 4096 = 32768. A itself, at 12800, is not on
  // the level walked and plays no part.
  EXPECT_EQ(res.dist, static_cast<uint32_t>(2 * U1));
  EXPECT_EQ(res.type, 0x05);
  EXPECT_EQ(res.key, key(2, 2));
  EXPECT_EQ(l.rec.key, key(2, 2));
  EXPECT_EQ(l.rec.type, 0x05);
  // A line without road on another level has no answer; a key that names no line, a read error.
  EXPECT_EQ(mdb_line_nearest_point(&ctx, key(3, 3), pos, &l.rec, 8, &res), 3);
  // Subdivision 3 has three lines, so number 9 cannot be read.
  EXPECT_NE(mdb_line_nearest_point(&ctx, key(3, 9), pos, &l.rec, 8, &res), 0);
}

TEST_F(MdbSrchTest, AreasAtAPosition) {
  struct area_buf {
    mdb_area_rec rec;
    mdb_pnt more[8];
  } a;
  uint32_t keys[3];
  // The two squares on the centre fill two keys and the spare one is set to 0xFFFFFFFF. With no
  // area found the result is 3, not 0.
  ASSERT_EQ(mdb_areas_at(&ctx, centre, &a.rec, 8, keys, 3), 0);
  EXPECT_NE(keys[0], 0xFFFFFFFFu);
  EXPECT_NE(keys[1], 0xFFFFFFFFu);
  EXPECT_EQ(keys[2], 0xFFFFFFFFu) << "the third square lies elsewhere";
  const mdb_pnt away{DEG / 2, 10 * DEG};
  EXPECT_EQ(mdb_areas_at(&ctx, away, &a.rec, 8, keys, 3), 3);
  // This box runs from 1 to 2 degrees south, so the centre at latitude 0 is outside it and the two
  // squares there are not reported.
  ctx.iter.query = {-DEG, 10 * DEG + 1, -2 * DEG, 10 * DEG};
  EXPECT_EQ(mdb_areas_at(&ctx, centre, &a.rec, 8, keys, 3), 3) << "outside the query box";
}

TEST(MdbGeometry, BoxesAndArithmetic) {
  // 89 + 2 degrees would pass the pole, so the north bound stops at 0x40000000 while the south
  // bound is the plain 87 degrees. The southern box is limited in the same way.
  const mdb_box b = mdb_box_around({89 * DEG, 0}, 2 * DEG);
  EXPECT_EQ(b.north, 0x40000000);
  EXPECT_EQ(b.south, 87 * DEG);
  const mdb_box s = mdb_box_around({-89 * DEG, 0}, 2 * DEG);
  EXPECT_EQ(s.south, static_cast<int32_t>(0xC0000000u));
  EXPECT_EQ(mdb_muldiv_round(7, 3, 2), 11) << "10.5 rounds up";
  // Halves round towards the larger value, not away from zero: -10.5 becomes -10.
  EXPECT_EQ(mdb_muldiv_round(-7, 3, 2), -10);
  EXPECT_EQ(mdb_sqrt_diff_sq(5, 3), 4u);
  // 9 - 25 is negative, and the result is 0 instead of a root of a wrapped unsigned difference.
  EXPECT_EQ(mdb_sqrt_diff_sq(3, 5), 0u);
  EXPECT_TRUE(mdb_side_test({0, 0}, {10, 0}, {5, 5}));
  EXPECT_FALSE(mdb_side_test({0, 0}, {10, 0}, {5, -5}));
  EXPECT_EQ(mdb_atan_kernel(0), 0);
  int32_t last = 0;
  // Checks that the kernel rises strictly over 64 equal steps up to 1 << 30, without fixing its
  // exact values.
  for (int32_t t = 1 << 24; t <= 1 << 30; t += 1 << 24) {
    EXPECT_GT(mdb_atan_kernel(t), last) << t;
    last = mdb_atan_kernel(t);
  }
}

TEST(MdbGeometry, SegmentDistance) {
  const int32_t c = mdb_cos_ref(0);
  mdb_pnt near{};
  // Starts at 9, a value none of the cases expects, so a call that leaves it unwritten fails.
  int32_t at = 9;
  // The cosine 0x7FFFFFFF of the equator scales longitudes by slightly less than 1.
  EXPECT_EQ(mdb_pt_seg_dist({0, 0}, {0, 1000}, {300, 500}, c, &near, &at), 300u);
  EXPECT_NEAR(near.lon, 500, 1);
  EXPECT_EQ(at, 0);
  // The point lies 400 beyond the end at 1000, so the distance is taken to that end and at becomes
  // 1; a foot point within the segment gives 0.
  EXPECT_NEAR(mdb_pt_seg_dist({0, 0}, {0, 1000}, {0, 1400}, c, &near, &at), 400u, 1);
  EXPECT_EQ(at, 1);
  // With no direction to project on, the distance is that to the single point, 30-40-50, and at is
  // -1.
  EXPECT_NEAR(mdb_pt_seg_dist({0, 0}, {0, 0}, {30, 40}, c, &near, &at), 50u, 1) << "a zero-length segment";
  EXPECT_EQ(at, -1);
}

TEST(MdbGeometry, PolygonAcross180) {
  const int32_t e179 = 179 * DEG, w179 = -179 * DEG;
  const mdb_pnt sq[4] = {{-DEG, e179}, {-DEG, w179}, {DEG, w179}, {DEG, e179}};
  // The west bound is above the east bound, which tells the polygon test that the ring crosses 180
  // degrees.
  const mdb_box box{DEG, w179, -DEG, e179};
  // 0x80000000 is -180 degrees, so this point is at -179.5, and the next one at 179.5 on the other
  // side of the seam.
  EXPECT_TRUE(mdb_point_in_polygon(sq, 4, box, {0, static_cast<int32_t>(0x80000000u) + DEG / 2})) << "just east of 180";
  EXPECT_TRUE(mdb_point_in_polygon(sq, 4, box, {0, static_cast<int32_t>(0x7FFFFFFFu) - DEG / 2}));
  // Longitude 0 lies between -179 and 179 as plain numbers; a test that did not unwrap the ring
  // would find it inside.
  EXPECT_FALSE(mdb_point_in_polygon(sq, 4, box, {0, 0}));
  EXPECT_FALSE(mdb_point_in_polygon(sq, 4, box, {2 * DEG, w179 - DEG / 2}));
}

}  // namespace

namespace {

// Star-shaped rings and probe points; shapely's contains decides for each pair.
TEST(MdbGeometry, PointInPolygonAgreesWithShapely) {
  if (std::system("/usr/bin/python3 -c 'import shapely' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-shapely (tools/install-deps.sh) is not installed";
  // The fixed seed gives the same rings and probes on each run with the same library, so a
  // disagreement can be repeated.
  std::mt19937 rng(6060);
  std::uniform_int_distribution<int32_t> rad(DEG / 4, 3 * DEG), off(-4 * DEG, 4 * DEG);
  std::vector<std::vector<mdb_pnt>> rings;
  std::vector<mdb_pnt> probes;
  char name[] = "/tmp/mdb_srch_pipXXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  FILE* f = fdopen(fd, "w");
  for (int k = 0; k < 20; ++k) {
    std::vector<mdb_pnt> ring;
    for (int i = 0; i < 11; ++i) {
      // The angle grows steadily by a eleventh of a turn while the radius varies, so a ring can
      // have deep notches but does not cross itself.
      const double a = 6.283185307179586 * i / 11;
      const int32_t r = rad(rng);
      ring.push_back({static_cast<int32_t>(r * std::sin(a)), static_cast<int32_t>(10 * DEG + r * std::cos(a))});
    }
    rings.push_back(ring);
    // Longitude is written before latitude, as x and y for shapely.
    for (const mdb_pnt& p : ring) std::fprintf(f, "%d %d ", p.lon, p.lat);
    std::fprintf(f, "\n");
  }
  for (int i = 0; i < 100; ++i) probes.push_back({off(rng), 10 * DEG + off(rng)});
  for (const mdb_pnt& p : probes) std::fprintf(f, "%d %d ", p.lon, p.lat);
  std::fprintf(f, "\n");
  // Closing the file writes out the buffered text before the script opens it by name.
  std::fclose(f);
  const std::string cmd = std::string("/usr/bin/python3 -c \"import sys\nfrom shapely.geometry import Polygon, Point\n") +
                          "ls = open(sys.argv[1]).read().split('\\n')\n" +
                          "pv = list(map(int, ls[20].split())); pts = list(zip(pv[0::2], pv[1::2]))\n" +
                          "for l in ls[:20]:\n v = list(map(int, l.split())); g = Polygon(list(zip(v[0::2], v[1::2])))\n" +
                          " print(''.join('1' if g.contains(Point(p)) else '0' for p in pts))\" " + name;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_TRUE(p);
  char line[256];
  int rows = 0, agree = 0, on_edge = 0, inside = 0;
  while (rows < 20 && std::fgets(line, sizeof line, p)) {
    const std::vector<mdb_pnt>& ring = rings[rows];
    // The box does not enclose the ring; it serves here just to say that no longitude needs
    // unwrapping.
    const mdb_box box{0, 1, 0, 0};   // east above west: no crossing of 180 degrees
    for (int i = 0; i < 100; ++i) {
      const bool mine = mdb_point_in_polygon(ring.data(), static_cast<uint16_t>(ring.size()), box, probes[i]);
      inside += line[i] == '1' ? 1 : 0;
      if (mine == (line[i] == '1')) ++agree;
      else ++on_edge;
    }
    ++rows;
  }
  pclose(p);
  std::remove(name);
  // If the script fails there are no rows to compare, and this check reports it.
  EXPECT_EQ(rows, 20);
  EXPECT_EQ(agree, 2000) << on_edge << " probes disagree";
  // 20 rings by 100 probes make 2000 answers. These two bounds make sure that both answers occur
  // often, so that agreement means something.
  EXPECT_GT(inside, 100) << "probes inside and outside";
  EXPECT_LT(inside, 1900);
}

}  // namespace
