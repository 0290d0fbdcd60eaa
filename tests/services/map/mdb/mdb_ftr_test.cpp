// Attribute requests of map points and map tiles through the dispatcher, over a container with a
// product subfile: references, stale point references, tile numbers, flags, texts and product
// names, the defaults of a reference without a tile, and the position of a waypoint reference
// that names a map feature.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_fixture.h"
#include "map_cntr.h"
#include "map_tile.h"
#include "mdb_db_lst.h"
#include "mdb_ftr.h"
#include "mdb_ftr_pos.h"
#include "mdb_img.h"
#include "mdb_pnt.h"
#include "mdb_tile_get.h"

namespace {

// A quarter circle is 2^30, so a full circle spans the 32-bit range. The division truncates to
// 11930464, and 95 degrees still fits a signed 32-bit value.
constexpr int32_t DEG = 0x40000000 / 90;

// Offsets go in low byte first, longitude before latitude, while the position answers checked
// below hold latitude first. An offset of -16 is stored as F0 FF.
std::vector<uint8_t> pnt(uint8_t type, int16_t dlon, int16_t dlat) {
  return {type, 0, 0, 0, uint8_t(dlon), uint8_t(dlon >> 8), uint8_t(dlat), uint8_t(dlat >> 8)};
}

// An 'L' record naming the tile, with its three product texts.
std::vector<uint8_t> product_record() {
  std::vector<uint8_t> r = {0, 0, 0, 0, 0, 0, 0, 0};
  for (const char* t : {"DEMO PRODUCT", "CENTRAL PLAINS", "SECOND EDITION"}) {
    r.insert(r.end(), t, t + strlen(t));
    r.push_back(0);
  }
  // Both ids are appended low byte first, so 0x100 becomes 00 01 00 00, followed by four zero
  // bytes.
  for (uint32_t id : {0x100u, 0u})
    for (int i = 0; i < 4; ++i) r.push_back(static_cast<uint8_t>(id >> (8 * i)));
  // The length is taken before the header goes in, so it leaves out the three header bytes: 8 + 13
  // + 15 + 15 + 8 = 59, stored as 3B 00.
  r.insert(r.begin(), {'L', static_cast<uint8_t>(r.size()), static_cast<uint8_t>(r.size() >> 8)});
  return r;
}

// Each test starts with region 7 holding one container, whose tile 0x100 has two points and is
// entry 0 of the tile list. The tests reach it by that id or index.
class MdbFtrTest : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    mdb_img_init();
    mapgen::tile_desc d;
    d.north = 40 * DEG;
    d.south = 39 * DEG;
    d.east = -94 * DEG;
    d.west = -95 * DEG;
    d.id = 0x100;
    d.levels = {{0, 24, false}};
    mapgen::tile_subdiv s{0, 39 * DEG + DEG / 2, -94 * DEG - DEG / 2, 0x4000, 0x4000, true, 0, {}};
    // This point lies 16 units east and 16 south of the subdivision centre, the next one 16 west
    // and 16 north. Equal distances with opposite signs show up swapped axes or a lost sign.
    s.kind[0] = pnt(0x2C, 16, -16);
    const std::vector<uint8_t> other = pnt(0x75, -16, 16);   // a point code above 114
    s.kind[0].insert(s.kind[0].end(), other.begin(), other.end());
    d.subdivs = {s};
    const mapgen::tile_files t = mapgen::write_tile(d);
    mapgen::cntr_opts o;
    o.desc = "DEMO DATA - NOT FOR NAVIGATION";
    // The low byte is the month and the high byte counts years from 1900: 7 and 126 come back as
    // "JUL 2026" from attribute 12.
    o.word_b = static_cast<uint16_t>(7 | (126 << 8));
    kf::rgn_set(7, mapgen::write_cntr(o, {{"00000100", "TRE", t.tre, 0}, {"00000100", "RGN", t.rgn, 0},
                                          {"00000100", "LBL", t.lbl, 0}, {"PRODUCT", "MPS", product_record(), 0}}));
    // The region has to hold the container before its status is refreshed and the tile list is
    // built from it.
    mdb_img_updt_rgn_status();
    mdb_db_init();
    // A fatal failure here makes gtest skip the test body, so no test runs against an empty list.
    ASSERT_EQ(mdb_lst_tile_cnt(0), 1);
  }
  void TearDown() override {
    mdb_clr_lists();
    // A holder of -1 means nobody has the list semaphore, so a request that returned without
    // releasing it fails the test that made it.
    EXPECT_EQ(kf::smphr_holder(MDB_LST_SMPHR), -1);
    FakeKernelTest::TearDown();
  }
  // The key of the tile's one point, from a walk.
  uint32_t point_key() {
    mdb_tile_ctx c{};
    // ASSERT macros return void and cannot be used in a function with a result, hence EXPECT here
    // and in the helpers below.
    EXPECT_EQ(mdb_tile_select(&c, 0), 0);
    mdb_pnt_rec r{};
    EXPECT_EQ(mdb_point_first(&c, &r), 0);
    mdb_tile_close(&c);
    return r.key;
  }
  // The keys of the tile's two points, in walk order.
  std::vector<uint32_t> point_keys() {
    mdb_tile_ctx c{};
    EXPECT_EQ(mdb_tile_select(&c, 0), 0);
    std::vector<uint32_t> keys;
    mdb_pnt_rec r{};
    // The limit of 4 ends a walk that would not stop by itself; the caller's check for exactly two
    // keys then fails instead of the test hanging.
    for (int32_t got = mdb_point_first(&c, &r); got == 0 && keys.size() < 4; got = mdb_point_next(&c, &r))
      keys.push_back(r.key);
    mdb_tile_close(&c);
    return keys;
  }
  std::string text_of(const mdb_ftr_ref& ref, uint32_t code, uint32_t opts = 0) {
    char t[64];
    // With the buffer full of 'x', an answer without its terminating zero comes back with trailing
    // x's and fails the comparison.
    memset(t, 'x', sizeof t);
    mdb_attr_val v{sizeof t, opts, t};
    // Result 0 is required, so this helper suits only references whose tile is in the list.
    EXPECT_EQ(mdb_ftr_request(&ref, code, &v), 0) << code;
    return std::string(t, strnlen(t, sizeof t));
  }
};

TEST_F(MdbFtrTest, PointReferencesLiveAndStale) {
  const uint32_t key = point_key();
  mdb_ftr_ref ref;
  const mdb_ftr_desc d{0x100, 0, 0, key};
  ASSERT_EQ(mdb_ftr_ref_make(MDB_KIND_POINT, &ref, &d), 0);
  int32_t pos[2] = {};
  mdb_attr_val v{sizeof pos, 0, pos};
  EXPECT_EQ(mdb_ftr_request(&ref, 10, &v), 0);
  // The tile's level has 24 bits, so one unit is 256. The centre 471253328 loses its low 80 to
  // become 471253248, and 16 units south gives 471249152.
  EXPECT_EQ(pos[0], ((39 * DEG + DEG / 2) & ~0xFF) - (16 << 8)) << "the centre without its low 8 bits, 16 units south";
  EXPECT_EQ(pos[1], ((-94 * DEG - DEG / 2) & ~0xFF) + (16 << 8));
  int16_t type = 0;
  mdb_attr_val tv{sizeof type, 0, &type};
  EXPECT_EQ(mdb_ftr_request(&ref, 27, &tv), 0);
  EXPECT_EQ(type, 0x2C);

  const mdb_ftr_desc stale{0x100, 0, 0, key + 5};
  // Making a reference does not look the point up, so a key without a point is accepted here and
  // shows only when an attribute is requested.
  ASSERT_EQ(mdb_ftr_ref_make(MDB_KIND_POINT, &ref, &stale), 0);
  // The tile is still listed, so the result stays 0 although the point is not found. A caller has
  // to look at the value itself to notice a stale reference.
  EXPECT_EQ(mdb_ftr_request(&ref, 10, &v), 0);
  // As a signed number this is -2^30 - 1, one step beyond 90 degrees south, so it cannot be
  // mistaken for a real latitude.
  EXPECT_EQ(static_cast<uint32_t>(pos[0]), 0xBFFFFFFFu);
  EXPECT_EQ(static_cast<uint32_t>(pos[1]), 0xBFFFFFFFu);
  EXPECT_EQ(mdb_ftr_request(&ref, 27, &tv), 0);
  EXPECT_EQ(type, -1);
  // The nines are in none of the expected words, so each of the three must have been written by
  // the request.
  uint32_t three[3] = {9, 9, 9};
  mdb_attr_val w{sizeof three, 0, three};
  EXPECT_EQ(mdb_ftr_request(&ref, 4, &w), 0);
  EXPECT_EQ(three[0], 0u);
  EXPECT_EQ(three[1], 0xFFFFFFFFu);
  EXPECT_EQ(three[2], 0u);

  // A reference of a tile not in the list: only the defaults, result 1.
  const mdb_ftr_desc gone{0x999, 0, 0, key};
  mdb_ftr_ref_make(MDB_KIND_POINT, &ref, &gone);
  // The previous request left the default in this buffer; without the reset the check below would
  // pass even if nothing were written.
  pos[0] = 0;
  EXPECT_EQ(mdb_ftr_request(&ref, 10, &v), 1);
  EXPECT_EQ(static_cast<uint32_t>(pos[0]), 0xBFFFFFFFu);
  EXPECT_EQ(mdb_ftr_ref_make(7, &ref, &d), 1) << "no reference of another kind";
}

TEST_F(MdbFtrTest, AWaypointReferenceToAMapFeatureHasThePointsPosition) {
  const uint32_t key = point_key();
  mdb_ftr_ref ref;
  const mdb_ftr_desc d{0x100, 0, 0, key};
  ASSERT_EQ(mdb_ftr_ref_make(MDB_KIND_POINT, &ref, &d), 0);
  uint8_t wpt[MDB_WPT_REF_SIZE] = {2};   // kind 2: the feature reference from the fourth byte
  // The offset counts from zero, so bytes 1 to 3 stay zero between the kind and the copied
  // reference.
  memcpy(wpt + 4, ref.b, sizeof ref.b);
  int32_t pos[2] = {};
  ASSERT_TRUE(mdb_ftr_get_pos(wpt, pos));
  EXPECT_EQ(pos[0], ((39 * DEG + DEG / 2) & ~0xFF) - (16 << 8));
  EXPECT_EQ(pos[1], ((-94 * DEG - DEG / 2) & ~0xFF) + (16 << 8));
  // A point that is gone and a tile that is not listed have no position.
  for (const mdb_ftr_desc& bad : {mdb_ftr_desc{0x100, 0, 0, key + 5}, mdb_ftr_desc{0x999, 0, 0, key}}) {
    mdb_ftr_ref_make(MDB_KIND_POINT, &ref, &bad);
    memcpy(wpt + 4, ref.b, sizeof ref.b);
    EXPECT_FALSE(mdb_ftr_get_pos(wpt, pos));
    // The position is overwritten on failure too, so the caller does not keep the coordinates of
    // an earlier success.
    EXPECT_EQ(pos[0], MDB_POS_NONE);
  }
  EXPECT_FALSE(mdb_ftr_get_pos(nullptr, pos));
}

TEST_F(MdbFtrTest, TileAttributes) {
  mdb_ftr_ref ref;
  mdb_ftr_ref_of_tile(0, &ref);
  ASSERT_EQ(mdb_ftr_ref_tile_id(&ref), 0x100u);
  EXPECT_EQ(text_of(ref, 24), "Basemap") << "a base-volume tile with a product file";
  EXPECT_EQ(text_of(ref, 19), "CENTRAL PLAINS");
  // Option 0x800 changes only the letter case of the answer: capitals stay at the start of each
  // word.
  EXPECT_EQ(text_of(ref, 19, 0x800), "Central Plains");
  EXPECT_EQ(text_of(ref, 20), "DEMO PRODUCT");
  EXPECT_EQ(text_of(ref, 18), "SECOND EDITION");
  EXPECT_EQ(text_of(ref, 12), "JUL 2026");
  EXPECT_EQ(text_of(ref, 21), "DEMO DATA - NOT FOR NAVIGATION");
  uint8_t listed = 0;
  mdb_attr_val lv{1, 0, &listed};
  EXPECT_EQ(mdb_ftr_request(&ref, 14, &lv), 0);
  EXPECT_EQ(listed, 1);
  uint32_t flags = 0;
  mdb_attr_val fv{4, 0, &flags};
  EXPECT_EQ(mdb_ftr_request(&ref, 16, &fv), 0);
  // Only bit 0x400 is compared, which leaves the other flags free to change without breaking this
  // test.
  EXPECT_EQ(flags & 0x400, 0x400u);
  mdb_ftr_ref none;
  // Index 3 is past the end of the one-entry list; the reference is still filled in, with tile id
  // 0.
  mdb_ftr_ref_of_tile(3, &none);
  EXPECT_EQ(mdb_ftr_ref_tile_id(&none), 0u);
  EXPECT_EQ(none.b[8], 0);
}

TEST_F(MdbFtrTest, ProductNameOfTheFirstListEntryWithNames) {
  // A second container: one tile whose description label carries a name with its 0x1F part.
  mdb_clr_lists();
  mapgen::tile_desc d;
  d.north = 40 * DEG;
  d.south = 39 * DEG;
  d.east = -94 * DEG;
  d.west = -95 * DEG;
  d.id = 0x200;
  d.levels = {{0, 24, false}};
  d.subdivs = {mapgen::tile_subdiv{0, 39 * DEG, -95 * DEG, 0x100, 0x100, true, 0, {}}};
  d.lbl_coding = 9;
  // The literal is split because a hex escape takes in all hex digits that follow: the C and E of
  // CENTRAL would otherwise become part of the 0x1F escape.
  const std::string name = std::string("KANSAS\x1F") + "CENTRAL PLAINS";
  // The leading zero byte puts the name at offset 1, which is the value the text reference below
  // uses.
  d.lbl_data = {0};
  d.lbl_data.insert(d.lbl_data.end(), name.begin(), name.end());
  d.lbl_data.push_back(0);
  d.txt_refs = {1};
  const mapgen::tile_files t = mapgen::write_tile(d);
  kf::rgn_set(7, mapgen::write_cntr({}, {{"00000200", "TRE", t.tre, 0}, {"00000200", "RGN", t.rgn, 0},
                                         {"00000200", "LBL", t.lbl, 0}}));
  mdb_img_updt_rgn_status();
  mdb_db_init();
  ASSERT_EQ(mdb_lst_tile_cnt(0), 1);
  EXPECT_EQ(mdb_lst_first(0)->prod[1], 0xA1) << "one product name";
  // The label reader turns the 0x1F marker into a blank unless the options keep the raw text.
  char buf[51];
  EXPECT_EQ(mdb_req_rgn_info(buf, 7), 0);
  EXPECT_STREQ(buf, "KANSAS CENTRAL PLAINS");
  EXPECT_EQ(mdb_req_rgn_info(buf, 25), 0);
  EXPECT_STREQ(buf, "") << "no other volume";
  mdb_attr_val raw{sizeof buf, 0x11, buf};
  // Attribute 6 needs no feature: with a null reference it still answers from the tile list and
  // returns 0.
  EXPECT_EQ(mdb_ftr_request(nullptr, 6, &raw), 0);
  EXPECT_STREQ(buf, "CENTRAL PLAINS, KANSAS") << "the part after 0x1F first";
  char small[10];
  mdb_attr_val v{sizeof small, 0x1, small};
  EXPECT_EQ(mdb_ftr_request(nullptr, 6, &v), 0);
  // Ten bytes hold nine characters and the terminating zero.
  EXPECT_STREQ(small, "CENTRAL P") << "cut to the answer buffer";
  EXPECT_EQ(mdb_product_name_query(5, &v), 1);
}

TEST_F(MdbFtrTest, AirportDiagramDates) {
  // Nines are no default, so the checks below prove that both dates are written even while region
  // 25 has no data.
  mdb_date a{9, 9, 9}, b{9, 9, 9};
  mdb_get_rgn25_dates(&a, &b);
  EXPECT_EQ(a.month, 0);
  EXPECT_EQ(a.year, -1);
  EXPECT_EQ(b.year, -1);
  std::vector<uint8_t> r25(512, 0);
  // Month in the top 4 bits, day in the next 5, years from 2000 in the low 7. 15 July 2026 packs
  // to 0x779A and 31 December 2027 to 0xCF9B.
  const uint16_t w1 = static_cast<uint16_t>(7 << 12 | 15 << 7 | 26), w2 = static_cast<uint16_t>(12 << 12 | 31 << 7 | 27);
  // The two words sit at offsets 32 and 34, low byte first: 9A 77 9B CF.
  r25[32] = static_cast<uint8_t>(w1);
  r25[33] = static_cast<uint8_t>(w1 >> 8);
  r25[34] = static_cast<uint8_t>(w2);
  r25[35] = static_cast<uint8_t>(w2 >> 8);
  kf::rgn_set(25, r25);
  mdb_get_rgn25_dates(&a, &b);
  EXPECT_EQ(a.month, 7);
  EXPECT_EQ(a.day, 15);
  EXPECT_EQ(a.year, 2026);
  EXPECT_EQ(b.month, 12);
  EXPECT_EQ(b.day, 31);
  EXPECT_EQ(b.year, 2027);
  // As the map generator writes a diagram database's period into its container's header.
  mapgen::cntr_opts o;
  // The later date goes first on purpose: the dates come back in stored order and are not sorted.
  o.period[0] = w2;
  o.period[1] = w1;
  kf::rgn_set(25, mapgen::write_cntr(o, {{"DIAG", "RGN", std::vector<uint8_t>(16, 0), 0}}));
  mdb_get_rgn25_dates(&a, &b);
  EXPECT_EQ(a.year, 2027);
  EXPECT_EQ(a.month, 12);
  EXPECT_EQ(b.year, 2026);
  EXPECT_EQ(b.day, 15);
}

TEST(MdbFtrGlyphs, PointGlyphs) {
  // For kind 5 the variant matters at code 114, where 0, 1 and 2 give three glyphs. Code 200 gets
  // the same glyph as code 0, and '&' is the answer for code 50 and for kind 3.
  struct { uint8_t kind; uint16_t code; uint8_t variant; char glyph; } cases[] = {
      {5, 0, 0, '%'},  {5, 3, 0, '"'},  {18, 9, 0, '#'}, {5, 13, 0, '$'}, {5, 114, 0, '\xAD'}, {5, 114, 1, '\xAC'},
      {5, 114, 2, '&'}, {5, 200, 0, '%'}, {5, 50, 0, '&'}, {3, 0, 0, '&'},
  };
  for (const auto& c : cases) EXPECT_EQ(mdb_point_glyph(c.kind, c.code, c.variant), c.glyph) << int(c.kind) << " " << c.code;
}

TEST_F(MdbFtrTest, APointClassOfAPointAnswersWhatThePointGivesAndAStaleOneOnlyTheDefaults) {
  const std::vector<uint32_t> keys = point_keys();
  ASSERT_EQ(keys.size(), 2u);
  mdb_ftr_ref ref;
  // The second key in walk order belongs to the 0x75 point, which lies north-west of the centre,
  // so both signs are the reverse of the first point's.
  const mdb_ftr_desc d{0x100, 0, 0, keys[1]};
  ASSERT_EQ(mdb_ftr_ref_make(MDB_KIND_CLASS, &ref, &d), 0);
  int32_t pos[2] = {};
  mdb_attr_val pv{sizeof pos, 0, pos};
  EXPECT_EQ(mdb_ftr_request(&ref, 10, &pv), 0);
  EXPECT_EQ(pos[0], ((39 * DEG + DEG / 2) & ~0xFF) + (16 << 8));
  EXPECT_EQ(pos[1], ((-94 * DEG - DEG / 2) & ~0xFF) - (16 << 8));
  int16_t type = 0;
  mdb_attr_val tv{sizeof type, 0, &type};
  EXPECT_EQ(mdb_ftr_request(&ref, 27, &tv), 0);
  EXPECT_EQ(type, 0x75);
  uint8_t sub = 9;
  mdb_attr_val sv{1, 0, &sub};
  EXPECT_EQ(mdb_ftr_request(&ref, 25, &sv), 0);
  EXPECT_EQ(sub, 0);
  EXPECT_EQ(text_of(ref, 11), "%") << "the glyph of a code above 114";
  EXPECT_EQ(text_of(ref, 26), "Other");
  // Option 0x1000 turns the whole text into capitals.
  EXPECT_EQ(text_of(ref, 28, 0x1000), "OTHER");

  // The first point's code has no category text; as a point (kind 5) it answers the same.
  const mdb_ftr_desc first{0x100, 0, 0, keys[0]};
  ASSERT_EQ(mdb_ftr_ref_make(MDB_KIND_CLASS, &ref, &first), 0);
  EXPECT_EQ(text_of(ref, 26), "");
  mdb_ftr_ref pnt_ref;
  const mdb_ftr_desc second{0x100, 0, 0, keys[1]};
  ASSERT_EQ(mdb_ftr_ref_make(MDB_KIND_POINT, &pnt_ref, &second), 0);
  EXPECT_EQ(text_of(pnt_ref, 26), "Other");

  // A key that names no point: only the defaults.
  const mdb_ftr_desc stale{0x100, 0, 0, keys[1] + 7};
  ASSERT_EQ(mdb_ftr_ref_make(MDB_KIND_CLASS, &ref, &stale), 0);
  // The position, type and subtype buffers still hold the real point's answers, so the defaults
  // seen below must have been written by these requests.
  EXPECT_EQ(mdb_ftr_request(&ref, 10, &pv), 0);
  EXPECT_EQ(static_cast<uint32_t>(pos[0]), 0xBFFFFFFFu);
  EXPECT_EQ(mdb_ftr_request(&ref, 27, &tv), 0);
  EXPECT_EQ(type, -1);
  EXPECT_EQ(mdb_ftr_request(&ref, 25, &sv), 0);
  EXPECT_EQ(sub, 255);
  EXPECT_EQ(text_of(ref, 11), "&");
}

// No fixture is used, so there is neither a container nor a tile list, and the null reference
// leaves only the defaults to answer.
TEST(MdbFtrDefaults, EachCodeAnswersItsDefaultWithoutAFeature) {
  struct row {
    uint32_t code;
    std::vector<uint8_t> want;   // the first bytes of the answer
  } rows[] = {
      {4, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
      {31, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
      {10, {0xFF, 0xFF, 0xFF, 0xBF}},
      {37, {0xFF, 0xFF, 0xFF, 0xBF}},
      {11, {'&', 0}},
      {15, {9, 0}},
      {16, {0, 0, 0, 0}},
      {35, {0, 0, 0, 0}},
      {25, {255}},
      {27, {0xFF, 0xFF}},
      {30, {1, 0}},
      {36, {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F}},
      {24, {0}},
  };
  for (const row& r : rows) {
    uint8_t a[84];
    // The fill byte 0xAA occurs in none of the expected answers, so a byte the request leaves
    // alone cannot match.
    memset(a, 0xAA, sizeof a);
    mdb_attr_val v{sizeof a, 0, a};
    // Result 1 says the default was written without a feature, unlike the 0 for a stale key in a
    // listed tile.
    EXPECT_EQ(mdb_ftr_request(nullptr, r.code, &v), 1) << r.code;
    // Answers are compared as bytes, low byte first: the position default 0xBFFFFFFF reads FF FF
    // FF BF. Bytes beyond the expected ones are not checked.
    EXPECT_EQ(std::vector<uint8_t>(a, a + r.want.size()), r.want) << r.code;
  }
  // The label block's state: byte 21 (38 only) and byte 32 cleared, the eighth word 1.
  for (uint32_t code : {38u, 39u}) {
    uint8_t a[84];
    memset(a, 0xAA, sizeof a);
    mdb_attr_val v{sizeof a, 0, a};
    EXPECT_EQ(mdb_ftr_request(nullptr, code, &v), 1);
    EXPECT_EQ(a[21], code == 38 ? 0 : 0xAA) << code;
    EXPECT_EQ(a[32], 0) << code;
    EXPECT_EQ(a[28] | a[29] << 8 | a[30] << 16 | a[31] << 24, 1) << code;
    // The first byte keeps its fill, so these codes set single fields in the caller's block and do
    // not clear it as a whole.
    EXPECT_EQ(a[0], 0xAA) << code;
  }
}

}  // namespace
