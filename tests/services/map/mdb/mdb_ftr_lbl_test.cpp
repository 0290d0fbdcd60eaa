// Labels of features and the road network on the kernel test double, over a tile from the map
// tools' encoders with a NET subfile: road labels by number and by second reference, a road's
// first segment after the level counts, the segment index, the preferred road name, the labels
// of lines, roads, segments, areas and points (with their point-property records and city
// indexes), label blocks, and a damaged network that leaves the tile open without roads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fake_fixture.h"
#include "map_cntr.h"
#include "map_lbl.h"
#include "map_net.h"
#include "map_rgn.h"
#include "map_tile.h"
#include "mdb_area.h"
#include "mdb_ftr.h"
#include "mdb_ftr_cat.h"
#include "mdb_ftr_lbl.h"
#include "mdb_img.h"
#include "mdb_lbl.h"
#include "mdb_lst_support.h"
#include "mdb_net.h"
#include "mdb_pnt.h"
#include "mdb_tile.h"

namespace {

constexpr uint8_t RES = 24;
constexpr int32_t UNIT = 1 << (32 - RES);
constexpr int32_t DEG = 0x40000000 / 90;
constexpr uint32_t NONE = 0xFFFFFFFFu;

void put(std::vector<uint8_t>& b, size_t at, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

class MdbFtrLblTest : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    mdb_img_init();
    mdb_lst_clear();
    memset(&ctx, 0, sizeof ctx);
  }
  void TearDown() override {
    mdb_tile_close(&ctx);
    EXPECT_EQ(kf::smphr_holder(MDB_IMG_SMPHR), -1);
    FakeKernelTest::TearDown();
  }

  // Labels: the texts in order; roads: 0 "NORTH"(L1, second reference R = lbl[3]) and "SOUTH"
  // (L2, last), with level counts 3 and 2 whose segments are lines 1-3 and 4-5 of subdivision 2;
  // 1 "CO RD 12", "I-9" as code 1 "9", "MAIN ST"; a subdivision of five lines (the first two on
  // road 0 by reference), an area, a point with a property record and a point of type 99.
  void install(bool damage_net = false) {
    mapgen::lbl_table lbl(6);
    for (const char* t : {"NORTH", "SOUTH", "CO RD 12", "RR", "\x01" "9", "MAIN ST", "LAKE", "TOWN", "1250", "BLOCK"})
      ofst.push_back(lbl.add(t));
    mapgen::net_desc nd;
    nd.road_shift = 1;
    nd.seg_shift = 3;   // records of 5 bytes at multiples of 8: index k at 8 k
    nd.roads = {{{{ofst[0], ofst[3]}, {ofst[1]}}, 0x02, 1000, {{{1, 2}, {2, 2}, {3, 2}}, {{4, 2}, {5, 2}}}},
                {{{ofst[2]}, {ofst[4]}, {ofst[5]}}, 0, 500, {{{5, 2}}}}};
    nd.seg_roads = {1, 0};
    net = mapgen::write_net(nd);
    if (damage_net) net.net[2] = 'X';

    mapgen::tile_desc d;
    d.north = 40 * DEG;
    d.south = 38 * DEG;
    d.east = -94 * DEG;
    d.west = -96 * DEG;
    d.levels = {{1, 20, false}, {0, RES, false}};
    const mapgen::unit_pnt c{(-95 * DEG) / UNIT, (39 * DEG) / UNIT};
    mapgen::tile_subdiv top{1, 39 * DEG, -95 * DEG, 0x100, 0x100, true, 2, {}};
    mapgen::tile_subdiv s{0, c.lat * UNIT, c.lon * UNIT, 0x4000, 0x4000, true, 0, {}};
    auto add = [](std::vector<uint8_t>& to, const std::vector<uint8_t>& r) { to.insert(to.end(), r.begin(), r.end()); };
    const std::vector<mapgen::unit_pnt> two = {{c.lon, c.lat}, {c.lon + 10, c.lat}};
    add(s.kind[2], mapgen::encode_poly(0x01, (1u << 23) | net.road_refs[0], c, two));
    add(s.kind[2], mapgen::encode_poly(0x01, (1u << 23) | net.road_refs[0], c, two));
    add(s.kind[2], mapgen::encode_poly(0x06, ofst[5], c, two));
    add(s.kind[2], mapgen::encode_poly(0x20, ofst[8], c, two));
    add(s.kind[2], mapgen::encode_poly(0x06, (1u << 23) | net.road_refs[1], c, two));
    add(s.kind[3], mapgen::encode_poly(0x3C, ofst[6], c, {{c.lon, c.lat}, {c.lon + 4, c.lat}, {c.lon, c.lat + 4}}));
    add(s.kind[0], mapgen::encode_point(0x0A, (1u << 22) | 1, c, {c.lon + 1, c.lat + 1}));   // property record 1
    add(s.kind[0], mapgen::encode_point(99, ofst[8], c, {c.lon + 2, c.lat + 1}));
    d.subdivs = {top, s};
    d.lbl_data = lbl.data();
    d.lbl_len = 0xE8;
    mapgen::tile_files t = mapgen::write_tile(d);
    // Point properties (shift 1): record 1 at byte 2: label TOWN, a local mask (first bit set), city 7.
    const uint32_t pprop_at = static_cast<uint32_t>(t.lbl.size());
    const std::vector<uint8_t> props = {0, 0, uint8_t(ofst[7]), uint8_t(ofst[7] >> 8), uint8_t(0x80 | (ofst[7] >> 16)),
                                        0x81, 7};
    t.lbl.insert(t.lbl.end(), props.begin(), props.end());
    put(t.lbl, 0x57, pprop_at, 4);
    put(t.lbl, 0x5B, static_cast<uint32_t>(props.size()), 4);
    t.lbl[0x5F] = 1;
    put(t.lbl, 0x60, 0x4, 4);
    put(t.lbl, 0x3F, 10 * 4, 4);   // ten cities of 4 bytes: one-byte city indexes
    put(t.lbl, 0x43, 4, 2);
    // Label block 0: count 3 in one byte; a text record "NORTH GATE", a kind-1 record with a
    // one-byte value, a text record with a class byte "AB".
    const uint32_t blk_at = static_cast<uint32_t>(t.lbl.size());
    std::vector<uint8_t> blk = {0, 3};
    auto rec = [&blk](uint16_t hdr, const std::vector<uint8_t>& rest) {
      const uint32_t size = 2 + static_cast<uint32_t>(rest.size());
      blk.push_back(static_cast<uint8_t>(size << 1 | 1));
      blk.push_back(static_cast<uint8_t>(hdr));
      blk.push_back(static_cast<uint8_t>(hdr >> 8));
      blk.insert(blk.end(), rest.begin(), rest.end());
    };
    rec(0, {'N', 'O', 'R', 'T', 'H', ' ', 'G', 'A', 'T', 'E'});
    rec(1u << 10, {0x42});
    rec(0x8000, {5, 'A', 'B'});
    t.lbl.insert(t.lbl.end(), blk.begin(), blk.end());
    put(t.lbl, 0xDE, blk_at, 4);
    put(t.lbl, 0xE2, static_cast<uint32_t>(blk.size()), 4);
    t.lbl[0xE6] = 0;
    t.lbl[0xE7] = 2;

    std::vector<uint32_t> first;
    std::vector<mapgen::cntr_file> files = {{"R", "TRE", t.tre, 0}, {"R", "LBL", t.lbl, 0}, {"R", "RGN", t.rgn, 0},
                                            {"R", "NET", net.net, 0}};
    if (!nod.empty()) files.push_back({"R", "NOD", nod, 0});
    kf::rgn_set(7, mapgen::write_cntr({}, files, &first));
    mdb_img_updt_rgn_status();
    uint8_t r[MDB_TILE_REC_SIZE] = {};
    memset(r, 0xFF, 12);
    const int slots[5] = {MDB_HINT_TRE, MDB_HINT_LBL, MDB_HINT_RGN, MDB_HINT_NET, MDB_HINT_NOD};
    for (size_t i = 0; i < files.size(); ++i) {
      r[2 * slots[i]] = static_cast<uint8_t>(first[i]);
      r[2 * slots[i] + 1] = static_cast<uint8_t>(first[i] >> 8);
    }
    ASSERT_TRUE(lst_put_tile0(r));
    ASSERT_EQ(mdb_tile_open(&ctx, "0:????????", "", 0), 0);
    mdb_level_for_res(&ctx, RES);
  }
  std::string label(void* req, uint8_t kind, uint32_t opts = 0, uint16_t len = 64, int32_t want = 0) {
    char t[300];
    memset(t, 'x', sizeof t);
    EXPECT_EQ(mdb_ftr_label(&ctx, req, kind, t, len, opts), want) << "kind " << int(kind);
    return t;
  }
  mdb_line_rec* line_no(uint32_t k) {
    line_buf.assign(sizeof(mdb_line_rec) + 4 * sizeof(mdb_pnt), 0);
    auto* l = reinterpret_cast<mdb_line_rec*>(line_buf.data());
    l->key = (2u << 16) | k;
    EXPECT_EQ(mdb_line_get(&ctx, l, 4), 0);
    return l;
  }
  uint32_t info_flags() {
    uint8_t rec[48];
    EXPECT_EQ(mdb_tile_info(&ctx, rec, 0, nullptr), 0);
    return rec[24] | rec[25] << 8 | rec[26] << 16 | static_cast<uint32_t>(rec[27]) << 24;
  }
  std::vector<uint32_t> ofst;
  std::vector<uint8_t> nod;   // a node subfile to add, or none
  mapgen::net_file net;
  mdb_tile_ctx ctx;
  std::vector<uint8_t> line_buf;
};

TEST_F(MdbFtrLblTest, RoadLabelsByNumberAndBySecondReference) {
  install();
  const uint32_t road = net.road_refs[0];
  uint32_t out[4] = {1, 1, 1, 1};
  EXPECT_EQ(mdb_road_labels(&ctx, road, NONE, 1, out), 0);
  EXPECT_EQ(out[0], ofst[1]) << "label 1 is the second entry";
  EXPECT_EQ(mdb_road_labels(&ctx, road, ofst[3], 0, out), 0);
  EXPECT_EQ(out[0], ofst[0]) << "the entry whose second reference is R";
  EXPECT_EQ(mdb_road_labels(&ctx, road, NONE, 2, out), 3);
  EXPECT_EQ(out[0], NONE);
  EXPECT_EQ(mdb_road_labels(&ctx, road, ofst[5], 0, out), 3);
  EXPECT_EQ(mdb_road_labels(&ctx, net.road_refs[1], NONE, 4, out), 0);
  EXPECT_EQ(std::vector<uint32_t>(out, out + 4), (std::vector<uint32_t>{ofst[2], ofst[4], ofst[5], NONE}));
  uint32_t key = 0;
  EXPECT_EQ(mdb_road_first_segment(&ctx, road, &key), 0);
  EXPECT_EQ(key, (2u << 16) | 1u);
  uint32_t r = 0;
  EXPECT_EQ(mdb_segment_road(&ctx, 1, &r), 0);
  EXPECT_EQ(r, road);
  EXPECT_EQ(mdb_segment_road(&ctx, 0, &r), 0);
  EXPECT_EQ(r, net.road_refs[1]);
  EXPECT_EQ(mdb_segment_road(&ctx, 2, &r), 3);
  EXPECT_EQ(mdb_road_labels(&ctx, 0x3FFFFF, NONE, 0, out), 3) << "a reference past the definitions";
}

// Road 0 has the level counts 3 and 2: at the tile's second level its segments start at the
// fourth reference; segment keys forwards and backwards; the road's box at the lowest level is
// the ellipse around its ends with its length as the major axis, grown by one unit.
TEST_F(MdbFtrLblTest, RoadInfoSegmentsAndBox) {
  install();
  mdb_road_state st{};
  ctx.iter.lvl = 1;
  ASSERT_EQ(mdb_road_info(&ctx, net.road_refs[0], &st, false, nullptr, 0), 0);
  EXPECT_EQ(st.first, 3u);
  EXPECT_EQ(st.cnt, 2u);
  EXPECT_EQ(st.total, 5u);
  EXPECT_EQ(st.length, 1000u << 8);
  EXPECT_EQ(st.props, 0x02);
  EXPECT_EQ(st.lbl[1], ofst[1]);
  EXPECT_EQ(st.second[0], ofst[3]);
  EXPECT_EQ(st.north, 0x40000000) << "without a line record the whole world";
  uint32_t keys[2] = {};
  ASSERT_EQ(mdb_road_segments(&ctx, &st, keys, 2), 0);
  EXPECT_EQ(keys[0], (2u << 16) | 4u);
  EXPECT_EQ(keys[1], (2u << 16) | 5u);
  EXPECT_EQ(mdb_road_segments(&ctx, &st, keys, 1), 3);
  ASSERT_EQ(mdb_road_info(&ctx, net.road_refs[0], &st, true, nullptr, 0), 0);
  ASSERT_EQ(mdb_road_segments(&ctx, &st, keys, 1), 0);
  EXPECT_EQ(keys[0], (2u << 16) | 5u) << "backwards from the level's end";
  ASSERT_EQ(mdb_road_segments(&ctx, &st, keys, 1), 0);
  EXPECT_EQ(keys[0], (2u << 16) | 4u);

  mdb_level_for_res(&ctx, RES);
  std::vector<uint8_t> lb(sizeof(mdb_line_rec) + 8 * sizeof(mdb_pnt), 0);
  auto* line = reinterpret_cast<mdb_line_rec*>(lb.data());
  ASSERT_EQ(mdb_road_info(&ctx, net.road_refs[0], &st, false, line, 8), 0);
  EXPECT_EQ(st.first, 0u);
  EXPECT_EQ(st.cnt, 3u);
  const double lat = 39 * DEG / UNIT * UNIT, lon0 = (-95 * DEG) / UNIT * UNIT, lon1 = lon0 + 10 * UNIT;
  const double c = std::cos(lat * M_PI / 2147483648.0), len = 1000 * 256.0;
  const double d = (lon1 - lon0) * c, hy = std::sqrt(len * len - d * d) / 2, hx = len / 2 / c;
  EXPECT_NEAR(st.north, lat + hy + UNIT, 2 * UNIT);
  EXPECT_NEAR(st.south, lat - hy - UNIT, 2 * UNIT);
  EXPECT_NEAR(st.east, (lon0 + lon1) / 2 + hx + UNIT, 2 * UNIT);
  EXPECT_NEAR(st.west, (lon0 + lon1) / 2 - hx - UNIT, 2 * UNIT);
  EXPECT_EQ(static_cast<uint32_t>(st.north) % UNIT, 0u) << "aligned to the level's unit";
  ctx.iter.lvl = 8;
  EXPECT_EQ(mdb_road_info(&ctx, net.road_refs[0], &st, false, nullptr, 0), 3) << "a level without subdivisions";
}

TEST(MdbRoadBox, TwoPointsAcross180DegreesAndALengthShorterThanTheirDistance) {
  constexpr int32_t D = 0x40000000 / 90;
  int32_t n, e, s, w;
  const int32_t east_of = static_cast<int32_t>(0x80000000u + 100u), west_of = static_cast<int32_t>(0x7FFFFFFFu - 100u);
  mdb_road_box(D, east_of, 2 * D, west_of, 10, &n, &e, &s, &w);
  EXPECT_EQ(w, west_of) << "the west point is the one the short arc starts from";
  EXPECT_EQ(e, east_of);
  EXPECT_EQ(n, 2 * D);
  EXPECT_EQ(s, D);
  mdb_road_box(0, 0, 0, 1000, 0, &n, &e, &s, &w);
  EXPECT_EQ(std::vector<int32_t>({n, e, s, w}), std::vector<int32_t>({0, 1000, 0, 0})) << "no length";
  mdb_road_box(0, 0, 0, 100, 2000, &n, &e, &s, &w);
  EXPECT_EQ(n, 1000) << "ends closer than 256: a circle of the half length";
  EXPECT_EQ(s, -1000);
}

TEST_F(MdbFtrLblTest, PreferredRoadNames) {
  const struct {
    const char* text;
    bool preferred;
  } rows[] = {{"\x01" "35", true}, {"\x01" "35A", true}, {"\x01" "35-A", false}, {"\x02" "24", false},
              {"MAIN ST", true},   {"CO RD 12", false},  {"CR-5", false},        {"SH 7", false},
              {"SHADY LN", true},  {"", false},          {"FOREST RTE 9", false}, {"TH 61", false}};
  for (const auto& r : rows) EXPECT_EQ(mdb_lbl_is_preferred(r.text), r.preferred) << r.text;
}

TEST_F(MdbFtrLblTest, LabelsOfLinesRoadsSegmentsAreasAndPoints) {
  install();
  EXPECT_EQ(label(line_no(1), MDB_LBL_REQ_LINE), "NORTH") << "a road's first label";
  EXPECT_EQ(label(line_no(3), MDB_LBL_REQ_LINE), "MAIN ST");
  // Road 1: "CO RD 12" first; with 0x20 the first preferred name, the highway code 1 "9".
  EXPECT_EQ(label(line_no(5), MDB_LBL_REQ_LINE), "CO RD 12");
  EXPECT_EQ(label(line_no(5), MDB_LBL_REQ_LINE, MDB_LBL_PREFERRED, 64), "\x01" "9");
  // A line given by its road reference only: the road's first line is read for its label.
  line_buf.assign(sizeof(mdb_line_rec), 0);
  auto* bare = reinterpret_cast<mdb_line_rec*>(line_buf.data());
  bare->key = 0;
  bare->road = net.road_refs[0];
  bare->lbl = NONE;
  EXPECT_EQ(label(bare, MDB_LBL_REQ_LINE), "NORTH");
  mdb_road_rec road{};
  road.road = net.road_refs[1];
  EXPECT_EQ(label(&road, MDB_LBL_REQ_ROAD), "CO RD 12");
  mdb_seg_rec seg{1, NONE, 0};
  EXPECT_EQ(label(&seg, MDB_LBL_REQ_SEGMENT), "NORTH");
  uint32_t o = ofst[6];
  EXPECT_EQ(label(&o, MDB_LBL_REQ_OFST, MDB_LBL_MIXED), "Lake");
  EXPECT_EQ(label(&o, MDB_LBL_REQ_OFST, 0, 3), "LA") << "cut to the buffer";
  std::vector<uint8_t> ab(sizeof(mdb_area_rec) + 4 * sizeof(mdb_pnt), 0);
  auto* area = reinterpret_cast<mdb_area_rec*>(ab.data());
  area->key = (2u << 16) | 1u;
  area->lbl = NONE;
  EXPECT_EQ(label(area, MDB_LBL_REQ_AREA), "LAKE") << "read by its key first";
  mdb_pnt_rec p{};
  ASSERT_EQ(mdb_point_first(&ctx, &p), 0);
  EXPECT_EQ(p.pprop, 1u);
  EXPECT_EQ(label(&p, MDB_LBL_REQ_POINT), "TOWN") << "the property record's label";
  mdb_poi_prop prop{};
  EXPECT_EQ(mdb_poi_city(&ctx, &prop, &p), 0);
  EXPECT_EQ(prop.lbl, ofst[7]);
  EXPECT_EQ(prop.city, 7u);
  ASSERT_EQ(mdb_point_next(&ctx, &p), 0);
  EXPECT_EQ(mdb_poi_city(&ctx, &prop, &p), 3) << "a point without a property record";
  EXPECT_EQ(prop.city, NONE);
}

TEST(MdbFtrCat, CategoryTextsByKindAndType) {
  struct { uint8_t kind; uint16_t code; const char* text; } cases[] = {
      {MDB_KIND_AREA_POS, 1, "City"},        {MDB_KIND_AREA_POS, 3, "City"},
      {MDB_KIND_AREA_POS, 40, "Ocean/Sea"},  {MDB_KIND_AREA_POS, 50, "Ocean/Sea"},
      {MDB_KIND_AREA_POS, 60, "Lake"},       {MDB_KIND_AREA_POS, 64, "Lake"},
      {MDB_KIND_AREA_POS, 65, "Small Lake"}, {MDB_KIND_AREA_POS, 68, "Lake"},
      {MDB_KIND_AREA_POS, 73, "River"},      {MDB_KIND_AREA_POS, 76, "Intermittent Water"},
      {MDB_KIND_AREA_POS, 80, "Woods"},      {MDB_KIND_AREA_POS, 83, "Flat"},
      {MDB_KIND_AREA_POS, 0, "Unknown"},     {MDB_KIND_AREA_POS, 69, "Unknown"},
      {MDB_KIND_AREA_POS, 84, "Unknown"},    {MDB_KIND_LINE_POS, 1, "Road"},
      {MDB_KIND_LINE_POS, 6, "Road"},        {MDB_KIND_LINE_POS, 11, "Road"},
      {MDB_KIND_LINE_POS, 7, "Unknown"},     {MDB_KIND_LINE_POS, 20, "Railroad"},
      {MDB_KIND_LINE_POS, 24, "Stream"},     {MDB_KIND_LINE_POS, 28, "St/Prv Border"},
      {MDB_KIND_LINE_POS, 29, "County Border"}, {MDB_KIND_LINE_POS, 30, "Intl Border"},
      {MDB_KIND_LINE_POS, 31, "River"},      {MDB_KIND_LINE_POS, 35, "Intermittent Stream"},
      {MDB_KIND_LINE_POS, 36, "Unknown"},    {MDB_KIND_POINT, 0, ""},
      {MDB_KIND_POINT, 114, ""},             {MDB_KIND_POINT, 115, "Other"},
      {MDB_KIND_CLASS, 200, "Other"},        {MDB_KIND_TILE, 1, "Other"},
      {MDB_KIND_AREA, 1, "Other"},
  };
  for (const auto& c : cases) EXPECT_STREQ(mdb_category_text(c.kind, c.code), c.text) << int(c.kind) << "/" << c.code;
  EXPECT_STREQ(mdb_point_text_100(101), "");
  EXPECT_STREQ(mdb_point_text_100(99), "Unknown");
}

TEST_F(MdbFtrLblTest, AnEmptyLabelTakesTheCategoryTextOnlyWhenAsked) {
  install();
  std::vector<uint8_t> ab(sizeof(mdb_area_rec), 0);
  auto* area = reinterpret_cast<mdb_area_rec*>(ab.data());
  area->key = (2u << 16) | 1u;
  area->lbl = 0;   // an empty label
  area->type = 65;
  EXPECT_EQ(label(area, MDB_LBL_REQ_AREA), "");
  EXPECT_EQ(label(area, MDB_LBL_REQ_AREA, MDB_LBL_CATEGORY), "Small Lake");
  EXPECT_EQ(label(area, MDB_LBL_REQ_AREA, MDB_LBL_CATEGORY | MDB_LBL_UPPER), "SMALL LAKE");
  EXPECT_EQ(label(area, MDB_LBL_REQ_AREA, MDB_LBL_CATEGORY | MDB_LBL_CUT, 6), "Small") << "cut, not shortened";
  EXPECT_EQ(label(area, MDB_LBL_REQ_AREA, MDB_LBL_ROAD_CATEGORY), "") << "0x40 is for lines only";
  std::vector<uint8_t> lb(sizeof(mdb_line_rec), 0);
  auto* line = reinterpret_cast<mdb_line_rec*>(lb.data());
  line->key = (2u << 16) | 1u;
  line->lbl = 0;
  line->road = NONE;
  for (uint16_t type : {8, 9, 31}) {
    line->type = type;
    const bool road_category = type == 8 || type == 9;
    EXPECT_EQ(label(line, MDB_LBL_REQ_LINE, MDB_LBL_ROAD_CATEGORY), road_category ? "Unknown" : "") << type;
    EXPECT_EQ(label(line, MDB_LBL_REQ_LINE, MDB_LBL_CATEGORY), type == 31 ? "River" : "Unknown") << type;
  }
  // A point request puts its type's highway prefix before the category text.
  mdb_pnt_rec p{};
  ASSERT_EQ(mdb_point_first(&ctx, &p), 0);
  p.lbl = 0;
  p.pprop = NONE;
  p.type = 120;
  EXPECT_EQ(label(&p, MDB_LBL_REQ_POINT, MDB_LBL_CATEGORY), "Other");
  p.type = 1;
  EXPECT_EQ(label(&p, MDB_LBL_REQ_POINT, MDB_LBL_CATEGORY), "I-");
  // A bare label offset names no feature: it stays empty.
  uint32_t zero = 0;
  EXPECT_EQ(label(&zero, MDB_LBL_REQ_OFST, MDB_LBL_CATEGORY), "");
  // The read with fallback: a name is read without the category; an empty one with it when asked.
  char t[32];
  area->type = 65;
  EXPECT_EQ(mdb_lbl_read(&ctx, area, MDB_LBL_REQ_AREA, 0, t, sizeof t), 1);
  EXPECT_STREQ(t, "");
  EXPECT_EQ(mdb_lbl_read(&ctx, area, MDB_LBL_REQ_AREA, MDB_LBL_CATEGORY, t, sizeof t), 0);
  EXPECT_STREQ(t, "Small Lake");
  uint32_t o = ofst[6];
  EXPECT_EQ(mdb_lbl_read(&ctx, &o, MDB_LBL_REQ_OFST, MDB_LBL_CATEGORY, t, sizeof t), 0);
  EXPECT_STREQ(t, "LAKE");
}

TEST_F(MdbFtrLblTest, ALabelLongerThanTheBufferIsShortenedOrCut) {
  install();
  struct { uint32_t lbl; uint32_t opts; uint16_t len; const char* text; } cases[] = {
      {2, 0, 64, "CO RD 12"},
      {2, 0, 7, "CORD12"},              // blanks go first
      {2, MDB_LBL_CUT, 7, "CO RD "},   // only cut
      {2, 0, 4, "COR"},                 // blanks and digits, then cut
      {5, MDB_LBL_MIXED, 64, "Main St"},
      {5, MDB_LBL_MIXED, 7, "MAINST"},  // shortened texts are in capitals
      {5, 0, 1, ""},
  };
  for (const auto& c : cases) {
    uint32_t o = ofst[c.lbl];
    const std::string t = label(&o, MDB_LBL_REQ_OFST, c.opts, c.len);
    EXPECT_EQ(t, c.text) << c.lbl << " len " << c.len;
    EXPECT_LT(t.size(), c.len);
  }
}

TEST_F(MdbFtrLblTest, ElevationLabelsByType) {
  install();
  // Point type 99 and line type 32: the elevation option is set by the reader, so the shaping's
  // elevation formatting runs.
  static bool asked;
  asked = false;
  const mdb_lbl_shaping s = {[](uint8_t) { return ""; }, [](char* t, uint32_t, bool) { asked = true; strcpy(t, "ELEV"); }};
  mdb_lbl_set_shaping(&s);
  mdb_pnt_rec p{};
  ASSERT_EQ(mdb_point_first(&ctx, &p), 0);
  ASSERT_EQ(mdb_point_next(&ctx, &p), 0);
  EXPECT_EQ(label(&p, MDB_LBL_REQ_POINT), "ELEV");
  EXPECT_TRUE(asked);
  EXPECT_EQ(label(line_no(4), MDB_LBL_REQ_LINE), "ELEV");
  mdb_lbl_set_shaping(nullptr);
}

TEST_F(MdbFtrLblTest, LabelBlockRecords) {
  install();
  char text[6];
  mdb_lbl_blk_state st{};
  st.blk = 0;
  st.text = text;
  st.text_size = sizeof text;
  ASSERT_EQ(mdb_lbl_block_first(&ctx, &st), 0);
  EXPECT_STREQ(text, "NORTH");
  EXPECT_TRUE(st.more);
  EXPECT_EQ(st.cls, 2) << "the default class";
  ASSERT_EQ(mdb_lbl_block_next(&ctx, &st), 0);
  EXPECT_STREQ(text, " GATE");
  EXPECT_FALSE(st.more);
  EXPECT_EQ(mdb_lbl_block_next(&ctx, &st), 1) << "a record that is not text";
  EXPECT_EQ(st.value, 0x42u);
  ASSERT_EQ(mdb_lbl_block_next(&ctx, &st), 0);
  EXPECT_STREQ(text, "AB");
  EXPECT_EQ(st.cls, 5);
  EXPECT_EQ(mdb_lbl_block_next(&ctx, &st), 3);
  // Without a buffer the text records are skipped.
  mdb_lbl_blk_state skip{};
  EXPECT_EQ(mdb_lbl_block_first(&ctx, &skip), 1);
  EXPECT_EQ(mdb_lbl_block_next(&ctx, &skip), 3);
  mdb_lbl_blk_state past{};
  past.blk = 1000;
  EXPECT_EQ(mdb_lbl_block_first(&ctx, &past), 3);
}

// The tile information's flags: road records 0x2 and segments 0x8 with the network; the node
// subfile 0x4000, whose flag bit 8 becomes bit 5 of the display word; a node subfile with a wrong
// signature is left closed.
TEST_F(MdbFtrLblTest, NetworkAndNodeFlagsOfTheTileInformation) {
  install();
  EXPECT_EQ(info_flags() & 0x400E, 0xAu);
  mdb_tile_close(&ctx);
  nod.assign(63, 0);
  nod[0] = 63;
  memcpy(&nod[2], "TAVRIK NOD", 10);
  nod[0x0C] = 1;
  nod[0x1E] = 0x01;   // flag word bit 8
  install();
  EXPECT_NE(ctx.nod, nullptr);
  EXPECT_EQ(info_flags() & 0x4000, 0x4000u);
  EXPECT_EQ(ctx.disp_word & 0x20, 0x20u);
  mdb_tile_close(&ctx);
  nod[2] = 'X';
  install();
  EXPECT_EQ(ctx.nod, nullptr) << "a node subfile of another signature is treated as absent";
  EXPECT_EQ(info_flags() & 0x4000, 0u);
  EXPECT_EQ(ctx.disp_word & 0x20, 0u);
}

TEST_F(MdbFtrLblTest, AWrongNetworkSignatureLeavesTheTileWithoutRoads) {
  install(true);
  EXPECT_EQ(info_flags() & 0xE, 0u);
  uint32_t out[4];
  EXPECT_EQ(mdb_road_labels(&ctx, net.road_refs[0], NONE, 0, out), 3);
  EXPECT_EQ(ctx.net, nullptr);
  EXPECT_EQ(ctx.net2, nullptr);
  EXPECT_EQ(label(line_no(3), MDB_LBL_REQ_LINE), "MAIN ST") << "the tile's own labels still read";
}

}  // namespace
