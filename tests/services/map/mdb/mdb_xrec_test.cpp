// Extended records on the kernel test double, over tiles from the map tools' encoder: the walk
// of lines, areas and points goes on with the extended records once the standard ones are done,
// with their types above the standard ones, subtypes, labels and streams; filters by those types;
// re-reading by key; an extended record running past its section ends the walk with 1; and the
// extra field A of a record read by key answering the attribute requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fake_fixture.h"
#include "map_cntr.h"
#include "map_lbl.h"
#include "map_rgn.h"
#include "map_tile.h"
#include "mdb_area.h"
#include "mdb_ftr.h"
#include "mdb_img.h"
#include "mdb_lbl.h"
#include "mdb_lst_support.h"
#include "mdb_pnt.h"
#include "mdb_tile.h"

namespace {

constexpr uint8_t RES = 24;
constexpr int32_t UNIT = 1 << (32 - RES);
constexpr int32_t DEG = 0x40000000 / 90;

using mapgen::unit_pnt;

class MdbXrecTest : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    mdb_img_init();
    mdb_lst_clear();
    memset(&ctx, 0, sizeof ctx);
    buf.assign(sizeof(mdb_line_rec) + 64 * sizeof(mdb_pnt), 0);
  }
  void TearDown() override {
    mdb_tile_close(&ctx);
    EXPECT_EQ(kf::smphr_holder(MDB_IMG_SMPHR), -1);
    FakeKernelTest::TearDown();
  }
  // One subdivision at 39 N 95 W with a standard line and area and extended areas, lines and
  // points; damage changes the region subfile before it is written. With extras an extended
  // area 0x8E of subtype 17 carries label block 0 in its extra field A and an extended line 0x43
  // of subtype 2 a measured value (0x510), the extended point a field A of no class, and the label
  // subfile holds that block.
  void install(void (*damage)(std::vector<uint8_t>&) = nullptr, bool overviews = false, bool extras = false) {
    mapgen::tile_desc d;
    d.north = 40 * DEG;
    d.south = 38 * DEG;
    d.east = -94 * DEG;
    d.west = -96 * DEG;
    d.levels = {{1, 20, false}, {0, RES, false}};
    const unit_pnt c{(-95 * DEG) / UNIT, (39 * DEG) / UNIT};
    mapgen::tile_subdiv top{1, 39 * DEG, -95 * DEG, 0x100, 0x100, true, 2, {}};
    mapgen::tile_subdiv s{0, c.lat * UNIT, c.lon * UNIT, 0x4000, 0x4000, true, 0, {}};
    mapgen::lbl_table lbl(6);
    const uint32_t apron = lbl.add("APRON"), rwy = lbl.add("RWY 18/36"), hold = lbl.add("HOLD");
    s.kind[2] = mapgen::encode_poly(0x01, 0, c, {{c.lon, c.lat}, {c.lon + 10, c.lat}});
    s.kind[3] = mapgen::encode_poly(0x4B, 0, c, {{c.lon - 5, c.lat - 5}, {c.lon + 5, c.lat - 5}, {c.lon, c.lat + 5}});
    auto add = [](std::vector<uint8_t>& to, const std::vector<uint8_t>& r) { to.insert(to.end(), r.begin(), r.end()); };
    add(s.xkind[0], mapgen::encode_ext(0, 0x0E, 0, rwy, c, {{c.lon, c.lat + 100}, {c.lon + 4, c.lat + 100},
                                                         {c.lon + 4, c.lat - 100}, {c.lon, c.lat - 100}}));
    add(s.xkind[0], mapgen::encode_ext(0, 0x0E, 3, apron, c, {{c.lon + 20, c.lat}, {c.lon + 30, c.lat}, {c.lon + 30, c.lat + 8}}));
    add(s.xkind[1], mapgen::encode_ext(1, 0x05, 2, hold, c, {{c.lon - 3, c.lat + 90}, {c.lon + 7, c.lat + 90}}));
    add(s.xkind[2], mapgen::encode_ext(2, 0x03, 1, 0, c, {{c.lon + 2, c.lat - 2}}, extras ? std::vector<uint8_t>{0x03} : std::vector<uint8_t>{}));
    if (extras) {
      add(s.xkind[0], mapgen::encode_ext(0, 0x0E, 17, apron, c, {{c.lon - 20, c.lat}, {c.lon - 10, c.lat}, {c.lon - 10, c.lat + 8}},
                                         {0x00}));
      add(s.xkind[1], mapgen::encode_ext(1, 0x03, 2, 0, c, {{c.lon, c.lat - 50}, {c.lon + 9, c.lat - 50}}, {0x85, 0x10}));
      d.lbl_len = 0xE8;
    }
    d.subdivs = {top, s};
    d.lbl_data = lbl.data();
    if (overviews) {
      // Type, highest level (and subtype): the base line 0x01 and area 0x4B, the extended areas
      // 0x8E of subtypes 0 and 3 and the extended line 0x45 of subtype 2.
      d.ovw[0] = {0x01, 0};
      d.ovw[1] = {0x4B, 0};
      d.xovw[0] = {0x05, 0, 2};
      d.xovw[1] = {0x0E, 0, 0, 0x0E, 0, 3};
    }
    mapgen::tile_files t = mapgen::write_tile(d);
    if (damage) damage(t.rgn);
    if (extras) add_label_block(t.lbl);
    std::vector<uint32_t> first;
    kf::rgn_set(7, mapgen::write_cntr({}, {{"X", "TRE", t.tre, 0}, {"X", "LBL", t.lbl, 0}, {"X", "RGN", t.rgn, 0}}, &first));
    mdb_img_updt_rgn_status();
    uint8_t rec[MDB_TILE_REC_SIZE] = {};
    memset(rec, 0xFF, 12);
    for (int i = 0; i < 3; ++i) {
      const int slot = i == 0 ? MDB_HINT_TRE : i == 1 ? MDB_HINT_LBL : MDB_HINT_RGN;
      rec[2 * slot] = static_cast<uint8_t>(first[i]);
      rec[2 * slot + 1] = static_cast<uint8_t>(first[i] >> 8);
    }
    ASSERT_TRUE(lst_put_tile0(rec));
    ASSERT_EQ(mdb_tile_open(&ctx, "0:????????", "", 0), 0);
    mdb_level_for_res(&ctx, RES);
  }
  // Label block 0 (count 3 in one byte, blocks at multiples of 1): a text record "NORTH GATE", a
  // record of kind 1, a text record "AB".
  static void add_label_block(std::vector<uint8_t>& l) {
    std::vector<uint8_t> blk = {0, 3};
    auto rec = [&blk](uint16_t hdr, const std::vector<uint8_t>& rest) {
      blk.push_back(static_cast<uint8_t>((2 + rest.size()) << 1 | 1));
      blk.push_back(static_cast<uint8_t>(hdr));
      blk.push_back(static_cast<uint8_t>(hdr >> 8));
      blk.insert(blk.end(), rest.begin(), rest.end());
    };
    rec(0, {'N', 'O', 'R', 'T', 'H', ' ', 'G', 'A', 'T', 'E'});
    rec(1u << 10, {0x42});
    rec(0, {'A', 'B'});
    const uint32_t at = static_cast<uint32_t>(l.size()), size = static_cast<uint32_t>(blk.size());
    l.insert(l.end(), blk.begin(), blk.end());
    for (int i = 0; i < 4; ++i) {
      l[0xDE + i] = static_cast<uint8_t>(at >> (8 * i));
      l[0xE2 + i] = static_cast<uint8_t>(size >> (8 * i));
    }
    l[0xE6] = 0;
    l[0xE7] = 2;
  }
  std::string label(uint32_t ofst) {
    char t[64];
    EXPECT_EQ(mdb_lbl_text(&ctx, ofst, t, sizeof t, 0), 0);
    return t;
  }
  mdb_area_rec* area() { return reinterpret_cast<mdb_area_rec*>(buf.data()); }
  mdb_line_rec* line() { return reinterpret_cast<mdb_line_rec*>(buf.data()); }
  mdb_tile_ctx ctx;
  std::vector<uint8_t> buf;
};

TEST_F(MdbXrecTest, AreasLinesAndPointsGoOnWithTheExtendedRecords) {
  install();
  struct got {
    uint16_t type;
    uint8_t subtype;
    std::string label;
    uint16_t cnt;
  };
  std::vector<got> areas, lines, pnts;
  for (int32_t r = mdb_area_first(&ctx, area(), 64); r == 0; r = mdb_area_next(&ctx, area(), 64))
    areas.push_back({area()->type, area()->subtype, area()->lbl ? label(area()->lbl) : "", area()->cnt});
  ASSERT_EQ(areas.size(), 3u);
  EXPECT_EQ(areas[0].type, 0x4B);
  EXPECT_EQ(areas[1].type, 0x8E);
  EXPECT_EQ(areas[1].label, "RWY 18/36");
  EXPECT_EQ(areas[1].cnt, 4);
  EXPECT_EQ(areas[2].subtype, 3);
  EXPECT_EQ(areas[2].label, "APRON");
  for (int32_t r = mdb_line_first(&ctx, line(), 64); r == 0; r = mdb_line_next(&ctx, line(), 64))
    lines.push_back({line()->type, line()->subtype, line()->lbl ? label(line()->lbl) : "", line()->cnt});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].type, 0x45);
  EXPECT_EQ(lines[1].subtype, 2);
  EXPECT_EQ(lines[1].label, "HOLD");
  mdb_pnt_rec p{};
  for (int32_t r = mdb_point_first(&ctx, &p); r == 0; r = mdb_point_next(&ctx, &p)) pnts.push_back({p.type, p.subtype, "", 1});
  ASSERT_EQ(pnts.size(), 1u);
  EXPECT_EQ(pnts[0].type, 0x103);
  EXPECT_EQ(p.lat, 39 * DEG / UNIT * UNIT - 2 * UNIT);
  EXPECT_EQ(p.lbl, 0u);
}

TEST_F(MdbXrecTest, TheRunwaysPointsAndBoxAndAFilterOfTheExtendedType) {
  install();
  const uint16_t types[] = {0x8E};
  const uint32_t masks[] = {1u << 3};
  ctx.iter.filt[MDB_FILT_AREAS] = mdb_type_filter{types, 1, 1, nullptr};
  ASSERT_EQ(mdb_area_first(&ctx, area(), 64), 0);
  const int32_t lat = 39 * DEG / UNIT * UNIT, lon = -95 * DEG / UNIT * UNIT;
  EXPECT_EQ(area()->pnt[2].lat, lat - 100 * UNIT);
  EXPECT_EQ(area()->pnt[2].lon, lon + 4 * UNIT);
  EXPECT_EQ(area()->north, lat + 100 * UNIT);
  EXPECT_EQ(area()->west, lon);
  const uint32_t key = area()->key;
  EXPECT_NE(key & MDB_ITER_EXT, 0u);
  ASSERT_EQ(mdb_area_next(&ctx, area(), 64), 0);
  EXPECT_EQ(mdb_area_next(&ctx, area(), 64), 3);
  // Only the subtype of the mask.
  ctx.iter.filt[MDB_FILT_AREAS] = mdb_type_filter{types, 1, 1, masks};
  ASSERT_EQ(mdb_area_first(&ctx, area(), 64), 0);
  EXPECT_EQ(area()->subtype, 3);
  EXPECT_EQ(mdb_area_next(&ctx, area(), 64), 3);
  // The runway again by its key.
  memset(buf.data(), 0, buf.size());
  area()->key = key;
  ASSERT_EQ(mdb_area_get(&ctx, area(), 64), 0);
  EXPECT_EQ(area()->type, 0x8E);
  EXPECT_EQ(area()->cnt, 4);
}

TEST_F(MdbXrecTest, AnExtendedRecordPastItsSectionEndsTheWalkWithOne) {
  // The extended area section's size in the RGN header one byte short of its last record.
  install([](std::vector<uint8_t>& rgn) { --rgn[0x1D + 4]; });
  int32_t r = mdb_area_first(&ctx, area(), 64);
  int n = 0;
  for (; r == 0 && n < 10; r = mdb_area_next(&ctx, area(), 64)) ++n;
  EXPECT_EQ(r, 1);
  EXPECT_LE(n, 2);
}

// The first call of a line or area walk skips a tile whose overviews list no type at the
// current level that the filter passes, without loading a subdivision.
TEST_F(MdbXrecTest, TheOverviewsLetTheWalkSkipATileWithoutTheFiltersTypes) {
  install(nullptr, true);
  const uint16_t lake[] = {0x4C}, rwy[] = {0x8E}, hold[] = {0x45};
  const uint32_t sub5[] = {1u << 5}, sub3[] = {1u << 3};
  struct row {
    const char* what;
    bool lines;
    const uint16_t* types;
    const uint32_t* masks;
    bool skipped;
  } rows[] = {
      {"areas 0x4C: none listed", false, lake, nullptr, true},
      {"areas 0x8E of subtype 5: not listed", false, rwy, sub5, true},
      {"areas 0x8E of subtype 3", false, rwy, sub3, false},
      {"lines 0x45", true, hold, nullptr, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    mdb_tile_close(&ctx);
    ASSERT_EQ(mdb_tile_open(&ctx, "0:????????", "", 0), 0);
    mdb_level_for_res(&ctx, RES);
    ctx.iter.filt[r.lines ? MDB_FILT_LINES : MDB_FILT_AREAS] = mdb_type_filter{r.types, 1, 1, r.masks};
    const int32_t got = r.lines ? mdb_line_first(&ctx, line(), 64) : mdb_area_first(&ctx, area(), 64);
    EXPECT_EQ(got, r.skipped ? 3 : 0);
    EXPECT_EQ(ctx.sub_num == 0, r.skipped) << "a skipped tile loads no subdivision";
  }
}

}  // namespace

TEST(MapgenExtRecord, FieldAIsWrittenAfterTheLabelOnlyWhenGiven) {
  const mapgen::unit_pnt c{0, 0};
  const std::vector<mapgen::unit_pnt> two = {{0, 0}, {4, 0}};
  const std::vector<uint8_t> plain = mapgen::encode_ext(1, 0x03, 2, 0x123, c, two);
  const std::vector<uint8_t> with = mapgen::encode_ext(1, 0x03, 2, 0x123, c, two, {0x85, 0x10});
  EXPECT_EQ(plain[1], 0x22) << "subtype and label flag";
  EXPECT_EQ(with[1], 0xA2) << "and the field A flag";
  ASSERT_EQ(with.size(), plain.size() + 2);
  EXPECT_TRUE(std::equal(plain.begin() + 2, plain.end(), with.begin() + 2)) << "the label comes first";
  EXPECT_EQ(with[with.size() - 2], 0x85);
  EXPECT_EQ(with.back(), 0x10);
}

// The readers keep the extra field A of the feature read last (none after a record without one),
// and the area, line and point-class handlers answer it: code 2 the class, codes 38 and 39 the
// text records of the label block it names, walked in the 84-byte answer buffer.
TEST_F(MdbXrecTest, ExtraFieldAAnswersTheClassAndTheLabelBlock) {
  install(nullptr, false, true);
  struct found {
    uint16_t type;
    uint8_t subtype;
    uint32_t key;
  };
  std::vector<found> areas, lines;
  for (int32_t r = mdb_area_first(&ctx, area(), 64); r == 0; r = mdb_area_next(&ctx, area(), 64))
    areas.push_back({area()->type, area()->subtype, area()->key});
  for (int32_t r = mdb_line_first(&ctx, line(), 64); r == 0; r = mdb_line_next(&ctx, line(), 64))
    lines.push_back({line()->type, line()->subtype, line()->key});
  ASSERT_EQ(areas.size(), 4u);
  ASSERT_EQ(lines.size(), 3u);
  ASSERT_EQ(areas[3].subtype, 17);
  ASSERT_EQ(lines[2].type, 0x43);

  auto ref_of = [&](uint8_t kind, uint32_t key) {
    mdb_ftr_ref ref;
    const mdb_ftr_desc d{ctx.tile_id, 0, 0, key};
    EXPECT_EQ(mdb_ftr_ref_make(kind, &ref, &d), 0);
    return ref;
  };
  auto ask = [&](const mdb_ftr_ref& ref, uint32_t code, uint8_t* buf, uint32_t size, uint32_t* flags) {
    mdb_attr_val v{size, 0, buf};
    *flags = 0;
    return ref.b[8] == MDB_KIND_LINE ? mdb_ftr_line_attr(&ref, flags, code, &v, &ctx)
                                     : mdb_ftr_area_attr(&ref, flags, code, &v, &ctx);
  };
  // Code 2 by feature; the standard area is asked after the block's area so that a kept value
  // would show.
  struct cls_row {
    const char* what;
    uint8_t kind;
    uint32_t key;
    bool answered;
    uint8_t cls;
  } rows[] = {
      {"area 0x8E/17: a label block", MDB_KIND_AREA_POS, areas[3].key, true, 12},
      {"standard area 0x4B", MDB_KIND_AREA_POS, areas[0].key, false, 0},
      {"area 0x8E/3 without field A", MDB_KIND_AREA_POS, areas[2].key, false, 0},
      {"line 0x43/2: a measured value", MDB_KIND_LINE, lines[2].key, true, 2},
      {"line 0x45/2 without field A", MDB_KIND_LINE, lines[1].key, false, 0},
  };
  for (const cls_row& r : rows) {
    SCOPED_TRACE(r.what);
    uint8_t b[4] = {0xEE};
    uint32_t flags = 0;
    EXPECT_EQ(ask(ref_of(r.kind, r.key), 2, b, sizeof b, &flags), 0);
    EXPECT_EQ((flags & MDB_FTR_DONE) != 0, r.answered);
    if (r.answered) {
      EXPECT_EQ(b[0], r.cls);
    }
  }
  EXPECT_EQ(ctx.ftr_extra.cls, 0) << "the last feature read had no field A";
  // The point classes: kind 18 answers the field A of its point, kind 34 has no feature.
  mdb_pnt_rec p{};
  ASSERT_EQ(mdb_point_first(&ctx, &p), 0);
  for (uint8_t kind : {MDB_KIND_CLASS, MDB_KIND_CLASS_NONE}) {
    mdb_ftr_ref ref = ref_of(MDB_KIND_CLASS, p.key);
    ref.b[8] = kind;
    uint8_t b[4] = {0xEE};
    mdb_attr_val v{sizeof b, 0, b};
    uint32_t flags = 0;
    EXPECT_EQ(mdb_ftr_class_attr(&ref, &flags, 2, &v, &ctx), 0);
    EXPECT_EQ((flags & MDB_FTR_DONE) != 0, kind == MDB_KIND_CLASS) << int{kind};
    if (kind == MDB_KIND_CLASS) {
      EXPECT_EQ(b[0], 1) << "a point's field A has no class of its own";
    }
  }
  mdb_line_rec* l = line();
  l->key = lines[2].key;
  ASSERT_EQ(mdb_line_get(&ctx, l, 64), 0);
  EXPECT_EQ(ctx.ftr_extra.value, 0x510u);

  // The block: first record, then the next ones until none is left; the state rides in the buffer.
  const mdb_ftr_ref blk_area = ref_of(MDB_KIND_AREA_POS, areas[3].key);
  uint8_t st[MDB_BLK_STATE_SIZE] = {};
  auto result = [&st] { return static_cast<int32_t>(st[28] | st[29] << 8 | st[30] << 16 | static_cast<uint32_t>(st[31]) << 24); };
  auto text = [&st] { return std::string(reinterpret_cast<const char*>(st + MDB_BLK_TEXT_AT)); };
  uint32_t flags = 0;
  ASSERT_EQ(ask(blk_area, 38, st, sizeof st, &flags), 0);
  EXPECT_TRUE(flags & MDB_FTR_DONE);
  EXPECT_EQ(result(), 0);
  EXPECT_EQ(text(), "NORTH GATE");
  struct step {
    int32_t result;
    const char* text;
  } steps[] = {{1, ""}, {0, "AB"}, {3, ""}};
  for (const step& s : steps) {
    ASSERT_EQ(ask(blk_area, 39, st, sizeof st, &flags), 0);
    EXPECT_TRUE(flags & MDB_FTR_DONE);
    EXPECT_EQ(result(), s.result);
    EXPECT_EQ(text(), s.text);
  }
  // Asked again from the first record, the walk starts over.
  ASSERT_EQ(ask(blk_area, 38, st, sizeof st, &flags), 0);
  EXPECT_EQ(text(), "NORTH GATE");
  // A measured value names no block, and a buffer short of the state is not answered.
  flags = 0;
  EXPECT_EQ(ask(ref_of(MDB_KIND_LINE, lines[2].key), 38, st, sizeof st, &flags), 0);
  EXPECT_FALSE(flags & MDB_FTR_DONE);
  EXPECT_EQ(ask(blk_area, 38, st, 40, &flags), 0);
  EXPECT_FALSE(flags & MDB_FTR_DONE);
}
