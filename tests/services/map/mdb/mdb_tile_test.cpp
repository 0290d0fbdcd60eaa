// The map tile reader on the kernel test double, over tiles written by the map tools' encoder and
// container writer: tile open with its TRE, RGN and LBL headers (bounds, level numbering, dates,
// tile ids, optional subfiles), malformed tiles that fail and leave nothing open, subdivision
// loads at every level and the region-data pointers of their feature kinds, the subdivision walk
// and the walk of points.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_fixture.h"
#include "map_bits.h"
#include "map_cntr.h"
#include "map_tile.h"
#include "mdb_area.h"
#include "mdb_img.h"
#include "mdb_pnt.h"
#include "mdb_tile.h"
#include "mdb_lst_support.h"

namespace {

using mapgen::tile_desc;
using mapgen::tile_subdiv;

// 90 degrees are 0x40000000 units, so 180 degrees are 0x80000000, which as a signed value is -180.
// DEG comes to 11930464.
constexpr int32_t DEG = 0x40000000 / 90;  // map units per degree, rounded down

std::vector<uint8_t> bytes_of(std::initializer_list<int> v) {
  std::vector<uint8_t> b;
  for (int x : v) b.push_back(static_cast<uint8_t>(x));
  return b;
}

// Levels 3, 1 and 0 with one, two and three subdivisions (numbers 1; 2-3; 4-6).
tile_desc three_levels() {
  // The shared tile of most tests. Children are named by number, counted from 1 in the order of
  // d.subdivs, so moving or adding a subdivision means changing the child numbers here and the
  // numbers the tests expect.
  tile_desc d;
  d.north = 40 * DEG;
  d.south = 38 * DEG;
  d.east = -94 * DEG;
  d.west = -96 * DEG;
  d.id = 0x1234567;
  // Level number, resolution in bits, and the flag stored as bit 7. Level 2 is left out on
  // purpose, to test a gap in the numbering.
  d.levels = {{3, 16, false}, {1, 20, false}, {0, 24, true}};
  tile_subdiv top{3, 39 * DEG, -95 * DEG, 0x40, 0x40, true, 2, {}};
  top.kind[2] = bytes_of({0x10, 0x11, 0x12});
  tile_subdiv mid1{1, 39 * DEG, -95 * DEG - DEG / 2, 0x400, 0x400, false, 4, {}};
  mid1.kind[0] = bytes_of({1, 2, 3, 4});
  mid1.kind[3] = bytes_of({5, 6});
  // One half size is 0, which is read as 0x8000, the largest; the test of every level works out
  // the same value.
  tile_subdiv mid2{1, 39 * DEG, -95 * DEG + DEG / 2, 0, 0x7FFF, true, 6, {}};
  // The one subdivision with data in all five kinds, so its region data needs the most pointers.
  tile_subdiv low1{0, 38 * DEG + DEG / 4, -95 * DEG, 0x1000, 0x2000, false, 0, {}};
  low1.kind[0] = bytes_of({7});
  low1.kind[1] = bytes_of({8, 8});
  low1.kind[2] = bytes_of({9, 9, 9});
  low1.kind[3] = bytes_of({10});
  low1.kind[4] = bytes_of({11, 11});
  // Not marked as last, so numbers 4 to 6 form a single list here; tree() sets the mark for the
  // walks.
  tile_subdiv low2{0, 38 * DEG + DEG / 2, -95 * DEG, 0x10, 0x10, false, 0, {}};
  low2.kind[4] = bytes_of({12});
  tile_subdiv low3{0, 39 * DEG + DEG / 2, -95 * DEG + DEG / 2, 0x20, 0x20, true, 0, {}};
  low3.kind[2] = bytes_of({13, 14, 15, 16});
  d.subdivs = {top, mid1, mid2, low1, low2, low3};
  return d;
}

class MdbTileTest : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    mdb_img_init();
    mdb_lst_clear();
    // TearDown closes the context whether or not a test opened a tile, so it must start as all
    // zeros and not as stray pointers.
    memset(&ctx, 0, sizeof ctx);
  }
  void TearDown() override {
    mdb_tile_close(&ctx);
    EXPECT_EQ(kf::smphr_holder(MDB_IMG_SMPHR), -1);
    FakeKernelTest::TearDown();
  }
  // Writes the tile's subfiles under a name (plus extra files) into region 7, mounts it and puts
  // the tile record of index 0 with the subfiles' hints.
  void install(const tile_desc& d, const std::string& name = "00001234",
               std::vector<mapgen::cntr_file> extra = {}) {
    // The container writer fills first with one value per file, in the order of files; the loop
    // below relies on the two lists running side by side.
    const mapgen::tile_files t = mapgen::write_tile(d);
    std::vector<mapgen::cntr_file> files = {{name, "TRE", t.tre, 0}, {name, "LBL", t.lbl, 0}, {name, "RGN", t.rgn, 0}};
    for (auto& e : extra) files.push_back(e);
    std::vector<uint32_t> first;
    kf::rgn_set(7, mapgen::write_cntr({}, files, &first));
    mdb_img_updt_rgn_status();
    uint8_t rec[MDB_TILE_REC_SIZE];
    // Slots not filled below stay 0xFFFF, so a tile without NET or NOD has no hint for them.
    memset(rec, 0xFF, 12);
    memset(rec + 12, 0, sizeof rec - 12);
    for (size_t i = 0; i < files.size(); ++i) {
      int slot = -1;
      const std::string& ty = files[i].type;
      if (ty == "TRE") slot = MDB_HINT_TRE;
      if (ty == "LBL") slot = MDB_HINT_LBL;
      if (ty == "RGN") slot = MDB_HINT_RGN;
      if (ty == "NET") slot = MDB_HINT_NET;
      if (ty == "NOD") slot = MDB_HINT_NOD;
      // A file of another type goes into the container without a hint in the record.
      if (slot < 0) continue;
      rec[2 * slot] = static_cast<uint8_t>(first[i]);
      rec[2 * slot + 1] = static_cast<uint8_t>(first[i] >> 8);
    }
    ASSERT_TRUE(lst_put_tile0(rec));
  }
  // How many handles can still be opened (32 when nothing is left open).
  int free_handles() {
    // Opens the same subfile until the table is full, then closes all of them again. The eight
    // question marks match short names such as "T" too. It needs an installed TRE subfile but not
    // a valid one, as this open does not look at the header.
    mdb_img_file* f[MDB_IMG_FILE_CNT] = {};
    int n = 0;
    while (n < static_cast<int>(MDB_IMG_FILE_CNT) && mdb_img_open(&f[n], "0:????????.TRE", -1) == 0) ++n;
    for (int i = 0; i < n; ++i) mdb_img_close(&f[i]);
    return n;
  }
  mdb_tile_ctx ctx;
};

TEST_F(MdbTileTest, OpensWithBoundsLevelsAndId) {
  install(three_levels());
  ASSERT_EQ(mdb_tile_open(&ctx, "0:????????", "", 0), 0);
  EXPECT_EQ(ctx.tile_id, 0x1234567u);
  // Positions are stored in 24 bits, so the low byte is lost on the way through the file.
  EXPECT_EQ(ctx.north, (40 * DEG) & ~0xFF);
  EXPECT_EQ(ctx.west, (-96 * DEG) & ~0xFF);
  EXPECT_EQ(ctx.subdiv_cnt, 6);
  EXPECT_EQ(ctx.lvl_first[3], 1) << "subdivisions are numbered from 1, highest level first";
  EXPECT_EQ(ctx.lvl_first[1], 2);
  EXPECT_EQ(ctx.lvl_first[0], 4);
  // 0 marks a level the tile does not have, which is free to use because numbers start at 1.
  EXPECT_EQ(ctx.lvl_first[2], 0);
  EXPECT_EQ(ctx.lvl_lowest, 0);
  EXPECT_EQ(ctx.lvl_highest, 3);
  // The mask starts with all bits set and loses those of levels 1 and 3 (0x0A), leaving 0xFFF5.
  // Level 0, which has the flag, and levels that are missing keep theirs.
  EXPECT_EQ(ctx.lvl_mask, 0xFFFF & ~0x0A) << "levels 1 and 3 have bit 7 clear";
  EXPECT_EQ(ctx.lvl_res[1], 20);
  EXPECT_EQ(ctx.lbl_coding, 6);
  EXPECT_EQ(ctx.net, nullptr) << "no network: accepted";
  EXPECT_EQ(ctx.nod, nullptr);
  mdb_tile_close(&ctx);
  // A tile id of 0 is how the tests recognise a closed context.
  EXPECT_EQ(ctx.tile_id, 0u);
  EXPECT_EQ(free_handles(), 32) << "closing leaves nothing open";
}

TEST_F(MdbTileTest, FullCircleLowersEast) {
  tile_desc d = three_levels();
  // West and east both at 180 degrees mean the whole circle. Left alone the box would have no
  // width, so east is lowered by one unit to 0x7FFFFFFF and is again above west as a signed
  // number.
  d.west = d.east = static_cast<int32_t>(0x80000000u);
  install(d);
  ASSERT_EQ(mdb_tile_open(&ctx, "0:????????", "", 0), 0);
  EXPECT_EQ(ctx.west, static_cast<int32_t>(0x80000000u));
  EXPECT_EQ(ctx.east, static_cast<int32_t>(0x7FFFFFFF));
}

TEST_F(MdbTileTest, DateNeedsTheExtendedHeader) {
  // A year after 2000 is refused unless the header is longer than 170 bytes; up to 2000 even a
  // header of 60 bytes will do.
  struct row {
    uint16_t year, len;
    int32_t result;
  } rows[] = {{2001, 170, 1}, {2001, 171, 0}, {2000, 170, 0}, {2000, 60, 0}};
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.year << " with header length " << r.len);
    tile_desc d = three_levels();
    d.year = r.year;
    d.tre_len = r.len;
    // The id has a place only in a longer header: lengths 170 and 171 carry it, 60 does not.
    d.id_field = r.len > 116;
    install(d);
    EXPECT_EQ(mdb_tile_open(&ctx, "0:????????", "", 0), r.result);
    // Counted only after a failure, since an open tile rightly holds handles.
    if (r.result) {
      EXPECT_EQ(free_handles(), 32);
    }
    mdb_tile_close(&ctx);
  }
}

TEST_F(MdbTileTest, TileIdFromTheNameOrTheDate) {
  tile_desc d = three_levels();
  // This header is too short to carry an id, so the open has to make one from the name and the
  // date.
  d.tre_len = 100;
  d.year = 1999;
  d.month = 7;
  d.id_field = false;
  install(d, "12345");
  ASSERT_EQ(mdb_tile_open(&ctx, "0:12345", "", 0), 0);
  // The number in the name fills the low 18 bits and the month goes above it: month 7 gives 3
  // there and month 4, in the last check, gives 0, which fits the month modulo 4.
  EXPECT_EQ(ctx.tile_id, 12345u + (3u << 18));
  // A name that is no number falls back to the minutes since the start of the year, with months of
  // 31 days: month 2, day 3, 4:05 gives (33 x 24 + 4) x 60 + 5 = 47765, cut to 16 bits.
  EXPECT_EQ(mdb_tile_id_of_name("0:????????", 2, 3, 4, 5), ((((2u - 1) * 31 + 2) * 24 + 4) * 60 + 5) & 0xFFFF);
  // The first minute of the year would give 0, the id of a closed context, so it is replaced.
  EXPECT_EQ(mdb_tile_id_of_name("0:????????", 1, 1, 0, 0), 0xFFFFu) << "0 becomes -1";
  EXPECT_EQ(mdb_tile_id_of_name("0:", 1, 1, 0, 1), 1u) << "an empty number is not a number";
  // The volume prefix may be missing, and a number too large for 18 bits is cut: 987654321 becomes
  // 157873.
  EXPECT_EQ(mdb_tile_id_of_name("987654321", 4, 1, 0, 0), 987654321u & 0x3FFFF);
}

TEST_F(MdbTileTest, MalformedSubfilesFailAndLeaveNothingOpen) {
  // Each row damages one byte of an otherwise good tile. Offset 188 is the first level record,
  // right behind the TRE header.
  struct row {
    const char* what;
    int file;   // 0 TRE, 1 LBL, 2 RGN
    size_t at;
    uint8_t value;
  } rows[] = {
      {"TRE signature", 0, 2, 'X'},        {"TRE version", 0, 0x0C, 2},
      {"RGN signature", 2, 11, 'X'},       {"RGN version", 2, 0x0C, 3},
      {"LBL signature", 1, 5, 'x'},        {"LBL version", 1, 0x0D, 1},
      {"level section above 40 bytes", 0, 0x25, 44},
      {"level number above 8", 0, 188, 9},
      {"region data past the file", 2, 0x1A, 0x40},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // The rows share one test, so the handles and the tile list are reset for each.
    mdb_img_init();
    mdb_lst_clear();
    // Written anew for each row, so the damage of one does not carry over to the next.
    mapgen::tile_files t = mapgen::write_tile(three_levels());
    std::vector<uint8_t>* f[3] = {&t.tre, &t.lbl, &t.rgn};
    (*f[r.file])[r.at] = r.value;
    std::vector<uint32_t> first;
    kf::rgn_set(7, mapgen::write_cntr({}, {{"T", "TRE", t.tre, 0}, {"T", "LBL", t.lbl, 0}, {"T", "RGN", t.rgn, 0}}, &first));
    mdb_img_updt_rgn_status();
    uint8_t rec[MDB_TILE_REC_SIZE] = {};
    memset(rec, 0xFF, 12);
    for (int i = 0; i < 3; ++i) {
      rec[2 * i] = static_cast<uint8_t>(first[i]);
      // The high byte is fixed at 0, so this small container must keep its first values below 256.
      rec[2 * i + 1] = 0;
    }
    lst_put_tile0(rec);
    EXPECT_EQ(mdb_tile_open(&ctx, "0:????????", "", 0), 1);
    EXPECT_EQ(ctx.tile_id, 0u);
    // A failed open must close what it had opened before it met the bad byte, whichever subfile
    // that was in.
    EXPECT_EQ(free_handles(), 32);
  }
}

TEST_F(MdbTileTest, SubfileHintsComeFromTheTileRecord) {
  install(three_levels());
  // Each successful open below is followed by a close, so the count at the end measures the tile
  // context alone.
  mdb_img_file* f = nullptr;
  EXPECT_EQ(mdb_subfile_open(0, &f, "0:????????.TRE"), 0);
  mdb_img_close(&f);
  EXPECT_EQ(mdb_subfile_open(1, &f, "0:????????.TRE"), 1) << "no tile record";
  EXPECT_EQ(mdb_subfile_open(0, &f, "0:????????.NET"), 1) << "hint 0xFFFF";
  EXPECT_EQ(mdb_subfile_open(0, &f, "0:????????.MPS"), 1) << "M types never open through a tile";
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(mdb_subfile_open(0, &f, "0:00001234.LBL"), 0);
  mdb_img_close(&f);
  // Index 0xFFFF stands for no tile: the name is looked up directly, and here it is the name that
  // fails.
  EXPECT_EQ(mdb_subfile_open(0xFFFF, &f, "0:00001234.XYZ"), 1) << "no such file, opened without a hint";
  // Selecting opens the tile by its index in the list; selecting the same index again succeeds and
  // leaves the same tile open.
  EXPECT_EQ(mdb_tile_select(&ctx, 0), 0);
  const uint32_t id = ctx.tile_id;
  EXPECT_EQ(mdb_tile_select(&ctx, 0), 0);
  EXPECT_EQ(ctx.tile_id, id);
  EXPECT_EQ(mdb_tile_select(&ctx, 5), 1);
  EXPECT_EQ(ctx.tile_id, 0u) << "a tile without record closes the context";
  EXPECT_EQ(free_handles(), 32);
}

TEST_F(MdbTileTest, SubdivisionsAtEveryLevel) {
  // Kept as the source of the expected values, so the checks follow the tile if its numbers
  // change.
  const tile_desc d = three_levels();
  install(d);
  ASSERT_EQ(mdb_tile_open(&ctx, "0:????????", "", 0), 0);
  struct row {
    uint16_t s;
    uint8_t lvl, res;
    uint16_t child;
    // The flags tell which kinds have data, one bit per kind: subdivision 4 has all five, 0x1F.
    // The child is 0 on the lowest level, whose records have no room for one.
    uint8_t last, flags;
  } rows[] = {{1, 3, 16, 2, 1, MDB_HAS_LINES},
              {2, 1, 20, 4, 0, MDB_HAS_PNTS | MDB_HAS_AREAS},
              {3, 1, 20, 6, 1, 0},
              {4, 0, 24, 0, 0, 0x1F},
              {5, 0, 24, 0, 0, MDB_HAS_FIFTH},
              {6, 0, 24, 0, 1, MDB_HAS_LINES}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.s);
    // Subdivisions are numbered from 1, the vector from 0.
    const tile_subdiv& sd = d.subdivs[r.s - 1];
    ASSERT_EQ(mdb_subdiv_load(&ctx, r.s), 0);
    EXPECT_EQ(ctx.sub_num, r.s);
    EXPECT_EQ(ctx.sub_lvl, r.lvl);
    EXPECT_EQ(ctx.sub_res, r.res);
    EXPECT_EQ(ctx.sub_child, r.child);
    EXPECT_EQ(ctx.sub_last, r.last);
    EXPECT_EQ(ctx.sub_flags, r.flags);
    EXPECT_EQ(ctx.sub_lat, sd.lat & ~0xFF) << "the lowest level's 14-byte records are found too";
    EXPECT_EQ(ctx.sub_lon, sd.lon & ~0xFF);
    // Half sizes count in units of the level's resolution: 0x400 at 20 bits is 0x400 << 12 =
    // 0x400000 map units. Unsigned arithmetic is used so that sums across 180 degrees wrap in a
    // defined way.
    const uint32_t w = (sd.half_w ? sd.half_w : 0x8000u) << (32 - r.res);
    const uint32_t h = (sd.half_h ? sd.half_h : 0x8000u) << (32 - r.res);
    // A half width of 180 degrees would put east on the same value as west, so one unit is taken
    // off.
    EXPECT_EQ(static_cast<uint32_t>(ctx.sub_east), static_cast<uint32_t>(ctx.sub_lon) + w - (w == 0x80000000u));
    EXPECT_EQ(static_cast<uint32_t>(ctx.sub_west), static_cast<uint32_t>(ctx.sub_lon) - w);
    EXPECT_EQ(static_cast<uint32_t>(ctx.sub_north), static_cast<uint32_t>(ctx.sub_lat) + h);
    EXPECT_EQ(static_cast<uint32_t>(ctx.sub_south), static_cast<uint32_t>(ctx.sub_lat) - h);
    ASSERT_EQ(mdb_subdiv_rgn_ptrs(&ctx), 0);
    // The region data opens with a two-byte pointer for each kind present except the first, whose
    // data simply follows the pointers.
    uint32_t ptrs = 0;
    for (int k = 0; k < 5; ++k) ptrs += !sd.kind[k].empty();
    // Subdivision 4 has five kinds, so four pointers take 8 bytes and its kinds start at 8, 9, 11,
    // 14 and 15. Subdivision 2 has two kinds, starting at 2 and 6; with a single kind the data
    // starts at 0.
    uint32_t at = ptrs ? 2 * (ptrs - 1) : 0;
    for (int k = 0; k < 5; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(ctx.cur[k].size, sd.kind[k].size());
      // A kind without data has size 0, and its other fields are not looked at.
      if (sd.kind[k].empty()) continue;
      EXPECT_EQ(ctx.cur[k].start, at);
      EXPECT_EQ(ctx.cur[k].ofst, at);
      // Object numbers start at 1 in a freshly loaded subdivision.
      EXPECT_EQ(ctx.cur[k].next_obj, 1);
      at += static_cast<uint32_t>(sd.kind[k].size());
    }
  }
  EXPECT_EQ(mdb_subdiv_load(&ctx, 0), 1);
  EXPECT_EQ(mdb_subdiv_load(&ctx, 7), 1) << "past the table";
}

TEST_F(MdbTileTest, SubdivisionOffsetsMustStayInTheRegionData) {
  struct row {
    const char* what;
    // In the first row the damaged record is number 3 but number 2 is loaded: a subdivision's data
    // ends where the next one's begins, so an offset of 0 there puts the end before the start.
    uint32_t subdiv;   // record whose offset word is damaged (0-based)
    uint32_t value;
    uint16_t load;
  } rows[] = {
      {"next offset below this one", 2, 0, 2},
      {"offset past the region data", 5, 0x00FFFFFF, 6},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    mdb_img_init();
    mdb_lst_clear();
    tile_desc d = three_levels();
    mapgen::tile_files t = mapgen::write_tile(d);
    // Records 0..2 are 16 bytes, 3..5 14 bytes, after the header and three level records.
    const size_t at = 188 + 12 + (r.subdiv < 3 ? 16 * r.subdiv : 48 + 14 * (r.subdiv - 3));
    for (int i = 0; i < 4; ++i) t.tre[at + i] = static_cast<uint8_t>(r.value >> (8 * i));
    std::vector<uint32_t> first;
    kf::rgn_set(7, mapgen::write_cntr({}, {{"T", "TRE", t.tre, 0}, {"T", "LBL", t.lbl, 0}, {"T", "RGN", t.rgn, 0}}, &first));
    mdb_img_updt_rgn_status();
    uint8_t rec[MDB_TILE_REC_SIZE] = {};
    memset(rec, 0xFF, 12);
    // i serves as both file number and hint slot, so TRE, LBL and RGN must stay in slots 0, 1 and
    // 2.
    for (int i = 0; i < 3; ++i) {
      rec[2 * i] = static_cast<uint8_t>(first[i]);
      rec[2 * i + 1] = 0;
    }
    lst_put_tile0(rec);
    // The open succeeds with the bad offset in place; it is the load of the subdivision that
    // checks it.
    ASSERT_EQ(mdb_tile_open(&ctx, "0:????????", "", 0), 0);
    EXPECT_EQ(mdb_subdiv_load(&ctx, r.load), 1);
    mdb_tile_close(&ctx);
  }
}

}  // namespace

namespace {

TEST_F(MdbTileTest, TileInformationRecord) {
  tile_desc d = three_levels();
  // Byte 1 of this word, 0x0A, comes back as byte 10 of the record with 32 added, which is 42.
  d.disp_word = 0x02 | 0x10 | (0x0Au << 8) | (1u << 20);
  // Byte 1 goes to record byte 11, and the value above it to the two bytes at 12.
  d.tile_class = 0x01 | (0x42u << 8) | (0x11u << 16);
  d.scale = 50000;
  // Three references are stored and two asked for, so the third entry of refs must keep its zero.
  d.txt_refs = {0x123456, 0x000001, 0xABCDEF};
  install(d);
  ASSERT_EQ(mdb_tile_open(&ctx, "0:????????", "", 0), 0);
  uint8_t rec[48];
  uint32_t refs[4] = {};
  ASSERT_EQ(mdb_tile_info(&ctx, rec, 2, refs), 0);
  // Byte 0 is the number of levels that count, and their resolutions follow from the finest down.
  // Level 0 has its flag set, so its 24 bits do not appear.
  EXPECT_EQ(rec[0], 2) << "levels 1 and 3 have bit 7 clear";
  EXPECT_EQ(rec[1], 20);
  EXPECT_EQ(rec[2], 16);
  EXPECT_EQ(rec[10], 0x0A + 32);
  EXPECT_EQ(rec[11], 0x42);
  EXPECT_EQ(rec[12] | rec[13] << 8, 0x11);
  EXPECT_EQ(rec[19], 20) << "floor(32 - log2(25 x 107.17)) = floor(20.61)";
  // The 32-bit fields sit in a plain byte array, so they are copied out; reading them through a
  // cast pointer would break the alignment and aliasing rules.
  uint32_t id, flags, north;
  memcpy(&id, rec + 20, 4);
  memcpy(&flags, rec + 24, 4);
  memcpy(&north, rec + 28, 4);
  EXPECT_EQ(id, 0x1234567u);
  EXPECT_EQ(flags, 0x40u | 0x8000u | 0x80000u | 0x80u);
  EXPECT_EQ(north, static_cast<uint32_t>(40 * DEG) & ~0xFFu);
  EXPECT_EQ(refs[0], 0x123456u);
  EXPECT_EQ(refs[1], 0x000001u);
  EXPECT_EQ(refs[2], 0u) << "no more than asked for";
  mdb_tile_close(&ctx);
  EXPECT_EQ(mdb_tile_info(&ctx, rec, 0, nullptr), 1) << "no tile open";
}

}  // namespace

namespace {

// The tree of three_levels() with each list's last subdivision marked: 1 has children 2 and 3;
// 2 has 4 and 5; 3 has 6.
tile_desc tree() {
  tile_desc d = three_levels();
  // 0x100 at 16 bits is about 1.4 degrees to each side of the centre; the 0x40 of three_levels()
  // is about 0.35 and would not reach subdivision 6, which a walk with a query box would then
  // miss.
  d.subdivs[0].half_w = d.subdivs[0].half_h = 0x100;   // the top box covers the tile
  // Ends the children of 2 at number 5. Without the mark that list would run on into 6, which
  // belongs to 3.
  d.subdivs[4].last = true;
  return d;
}

std::vector<uint16_t> walk(mdb_tile_ctx* c, uint32_t lvl) {
  std::vector<uint16_t> seen;
  // Restarts the walk but keeps the query and exclusion boxes, which the test below sets before it
  // calls this.
  mdb_iter_reset(c);
  // Far more steps than the six subdivisions need, so a walk that went in circles would end in a
  // failed comparison and not hang.
  for (int guard = 0; guard < 20; ++guard) {
    uint16_t s = 0;
    const int32_t r = mdb_subdiv_walk(c, lvl, &s);
    if (r != 0) {
      // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns
      // a value. 3 is the normal end of a walk.
      EXPECT_EQ(r, 3);
      break;
    }
    seen.push_back(s);
  }
  return seen;
}

TEST_F(MdbTileTest, SubdivisionWalkVisitsEachLevelThroughItsParents) {
  install(tree());
  ASSERT_EQ(mdb_tile_open(&ctx, "0:????????", "", 0), 0);
  EXPECT_EQ(walk(&ctx, 0), (std::vector<uint16_t>{4, 5, 6}));
  EXPECT_EQ(walk(&ctx, 1), (std::vector<uint16_t>{2, 3}));
  EXPECT_EQ(walk(&ctx, 2), (std::vector<uint16_t>{1})) << "a level without subdivisions walks the next one up";
  EXPECT_EQ(walk(&ctx, 3), (std::vector<uint16_t>{1}));
  // Level 4 lies above the highest level, so there is nothing to walk up to.
  EXPECT_TRUE(walk(&ctx, 4).empty());
  // A query box around subdivision 6 only (its parent 3 meets it, 2 does not).
  const tile_desc t = tree();
  const tile_subdiv& six = t.subdivs[5];
  // The box runs 0x1000 units to each side of the centre, in the order north, east, south, west.
  // It misses subdivision 2, which ends about 0.35 degrees from its own centre a degree further
  // west.
  ctx.iter.query = mdb_box{six.lat + 0x1000, six.lon + 0x1000, six.lat - 0x1000, six.lon - 0x1000};
  EXPECT_EQ(walk(&ctx, 0), (std::vector<uint16_t>{6}));
  // An exclusion box holding subdivision 6 wholly.
  ctx.iter.query = mdb_box{0x40000000, 0x7FFFFFFF, static_cast<int32_t>(0xC0000000u), static_cast<int32_t>(0x80000000u)};
  ctx.iter.excl = mdb_box{six.lat + DEG / 4, six.lon + DEG / 4, six.lat - DEG / 4, six.lon - DEG / 4};
  EXPECT_EQ(walk(&ctx, 0), (std::vector<uint16_t>{4, 5}));
}

TEST_F(MdbTileTest, SubdivisionWalkRefusesChildrenOutsideTheirLevel) {
  tile_desc d = tree();
  // Subdivision 2 names itself as its child. Numbers of level 0 run from 4 to 6, so the walk must
  // report an error, 1, and not descend into it for ever.
  d.subdivs[1].child = 2;   // a child that is its own parent's level
  install(d);
  ASSERT_EQ(mdb_tile_open(&ctx, "0:????????", "", 0), 0);
  mdb_iter_reset(&ctx);
  uint16_t s = 0;
  EXPECT_EQ(mdb_subdiv_walk(&ctx, 0, &s), 1);
}

}  // namespace

namespace {

// An 8-byte point record (9 with a subtype): type, label word, offsets from the centre.
std::vector<uint8_t> pnt(uint8_t type, uint32_t lbl, int16_t dlon, int16_t dlat, int subtype = -1) {
  // Bit 23 of the label word tells the reader that a subtype byte follows the eight; -1 leaves out
  // both the bit and the byte.
  if (subtype >= 0) lbl |= 1u << 23;
  std::vector<uint8_t> b = {type, uint8_t(lbl), uint8_t(lbl >> 8), uint8_t(lbl >> 16), uint8_t(dlon), uint8_t(dlon >> 8),
                            uint8_t(dlat), uint8_t(dlat >> 8)};
  if (subtype >= 0) b.push_back(static_cast<uint8_t>(subtype));
  return b;
}

tile_desc points_tree() {
  tile_desc d = tree();
  tile_subdiv& s4 = d.subdivs[3];
  // The bytes from three_levels() are only filler and no valid point records, so they are removed
  // before real ones go in.
  s4.kind[0].clear();
  // One record of 8 bytes and one of 9. Bit 22 in the second label word makes its number a
  // property reference and not a label.
  for (auto& p : {pnt(0x20, 0x111, 10, -10), pnt(0x21, (1u << 22) | 0x222, 20, -20, 7)})
    s4.kind[0].insert(s4.kind[0].end(), p.begin(), p.end());
  s4.kind[1].clear();
  // The indexed points have kind 1 and types 0x10 to 0x12, so the tests can tell from the type
  // which section a point came from.
  for (int i = 0; i < 3; ++i) {
    auto p = pnt(static_cast<uint8_t>(0x10 + i), 0x300 + i, static_cast<int16_t>(i), static_cast<int16_t>(-i));
    s4.kind[1].insert(s4.kind[1].end(), p.begin(), p.end());
  }
  d.subdivs[5].kind[0] = pnt(0x22, 0x444, -5, 5);   // subdivision 6: one more point
  return d;
}

TEST_F(MdbTileTest, PointsWalkIndexedPointsFirst) {
  const tile_desc d = points_tree();
  install(d);
  ASSERT_EQ(mdb_tile_open(&ctx, "0:????????", "", 0), 0);
  // Object numbers run through both sections: the three indexed points are 1 to 3 and the ordinary
  // ones go on with 4 and 5, although they are kind 0.
  struct want {
    uint16_t type;
    uint32_t obj;
    uint32_t lbl, pprop;
    uint8_t sub;
  } wants[] = {{0x10, 1, 0x300, MDB_NO_OFST, 0}, {0x11, 2, 0x301, MDB_NO_OFST, 0}, {0x12, 3, 0x302, MDB_NO_OFST, 0},
               {0x20, 4, 0x111, MDB_NO_OFST, 0}, {0x21, 5, MDB_NO_OFST, 0x222, 7}};
  mdb_pnt_rec r{};
  int32_t res = mdb_point_first(&ctx, &r);
  for (const want& w : wants) {
    SCOPED_TRACE(w.obj);
    ASSERT_EQ(res, 0);
    EXPECT_EQ(r.type, w.type);
    // The key holds the subdivision in the upper 16 bits and the object in the lower, so the first
    // point has 0x40001.
    EXPECT_EQ(r.key, (4u << 16) | w.obj) << "subdivision 4, object number";
    EXPECT_EQ(r.lbl, w.lbl);
    EXPECT_EQ(r.pprop, w.pprop);
    EXPECT_EQ(r.subtype, w.sub);
    res = mdb_point_next(&ctx, &r);
  }
  // The sixth point comes from subdivision 6, as 5 has none; the object number starts again at 1.
  ASSERT_EQ(res, 0);
  EXPECT_EQ(r.type, 0x22);
  EXPECT_EQ(r.key, (6u << 16) | 1);
  const tile_subdiv& six = d.subdivs[5];
  // At 24 bits one unit is 1 << (32 - 24) = 256 map units, so an offset of -5 moves the point by
  // 1280.
  EXPECT_EQ(r.lon, (six.lon & ~0xFF) - (5 << 8)) << "offsets in units of the level's 24 bits";
  EXPECT_EQ(r.lat, (six.lat & ~0xFF) + (5 << 8));
  EXPECT_EQ(mdb_point_next(&ctx, &r), 3);

  const uint16_t keep[] = {0x21, 0x11};
  // Mode 1 keeps the listed types. The list is {0x21, 0x11}, but the points come in the order of
  // the data, indexed first.
  ctx.iter.filt[MDB_FILT_PNTS] = mdb_type_filter{keep, 2, 1, nullptr};
  ASSERT_EQ(mdb_point_first(&ctx, &r), 0);
  EXPECT_EQ(r.type, 0x11);
  ASSERT_EQ(mdb_point_next(&ctx, &r), 0);
  EXPECT_EQ(r.type, 0x21);
  EXPECT_EQ(mdb_point_next(&ctx, &r), 3);
}

TEST_F(MdbTileTest, PointRecordPastItsSectionEndsTheWalk) {
  tile_desc d = points_tree();
  // Leaves the first record of 8 bytes and 4 of the second one's 9.
  d.subdivs[3].kind[0].resize(12);   // the second ordinary point cut short
  install(d);
  ASSERT_EQ(mdb_tile_open(&ctx, "0:????????", "", 0), 0);
  mdb_pnt_rec r{};
  int32_t res = mdb_point_first(&ctx, &r);
  // Objects 2, 3 and 4 are still read and the fourth step meets the cut record, giving 1 and not
  // the 3 of a normal end.
  for (int i = 0; i < 4 && res == 0; ++i) res = mdb_point_next(&ctx, &r);
  EXPECT_EQ(res, 1);
}

}  // namespace

namespace {

// A standard line or area record: type (bit 7 for a two-byte length), label word, offsets from
// the centre, the stream length (its first byte included) and the stream.
std::vector<uint8_t> feat(uint8_t type, uint32_t lbl, int16_t dlon, int16_t dlat, const std::vector<uint8_t>& s) {
  // A length above 255 needs a second byte, and bit 7 of the type announces it; the type itself
  // must therefore fit in seven bits.
  const bool two = s.size() > 0xFF;
  std::vector<uint8_t> b = {static_cast<uint8_t>(type | (two ? 0x80 : 0)), uint8_t(lbl), uint8_t(lbl >> 8),
                            uint8_t(lbl >> 16), uint8_t(dlon), uint8_t(dlon >> 8), uint8_t(dlat), uint8_t(dlat >> 8),
                            static_cast<uint8_t>(s.size())};
  if (two) b.push_back(static_cast<uint8_t>(s.size() >> 8));
  b.insert(b.end(), s.begin(), s.end());
  return b;
}

// The same step repeated, in units of the level: n steps after the start make n + 1 points.
std::vector<uint8_t> stream(size_t n_after_start, int32_t step_lon, int32_t step_lat) {
  return mapgen::encode_stream(std::vector<int32_t>(n_after_start, step_lon), std::vector<int32_t>(n_after_start, step_lat));
}

// One level (24 bits) with one subdivision on the 180-degree meridian.
tile_desc features_tile() {
  tile_desc d;
  d.north = DEG;
  d.south = -DEG;
  // West is above east as a signed number, because the tile reaches across 180 degrees.
  d.west = 179 * DEG;
  d.east = -179 * DEG;
  d.levels = {{0, 24, false}};
  // The centre lies on the meridian itself, so small offsets to either side have opposite signs as
  // map positions.
  tile_subdiv s{0, 0, static_cast<int32_t>(0x80000000u), 0x4000, 0x4000, true, 0, {}};
  // Starting at -100 with two steps of 100, the points lie at -100, 0 and 100 units from the
  // meridian.
  for (auto& f : {feat(0x05, 0x10, -100, 0, stream(2, 100, 1)),          // crosses 180 degrees
                  feat(0x06, 0x20, 1000, 1000, stream(299, 3, 1)),       // 300 points
                  feat(0x07, (1u << 23) | 0x30, 2000, 2000, stream(1, 1, 1))})   // a road reference
    s.kind[2].insert(s.kind[2].end(), f.begin(), f.end());
  for (auto& f : {feat(0x4C, 0x40, 0, 0, stream(3, 1, 2)), feat(0x4D, 0x41, 10, 10, stream(3, 2, 1)),
                  feat(0x4C, 0x42, 20, 20, stream(3, -1, -1))})
    s.kind[3].insert(s.kind[3].end(), f.begin(), f.end());
  d.subdivs = {s};
  return d;
}

struct line_buf {
  // The record must come first with the spare points right behind it, since points beyond the
  // record's own array are written there. 400 leave room for the longest line, 300.
  mdb_line_rec rec;
  mdb_pnt more[400];
};
struct area_buf {
  mdb_area_rec rec;
  mdb_pnt more[400];
};

TEST_F(MdbTileTest, LineAcross180IsFoundFromEitherSide) {
  install(features_tile());
  ASSERT_EQ(mdb_tile_open(&ctx, "0:????????", "", 0), 0);
  line_buf b;
  ASSERT_EQ(mdb_line_first(&ctx, &b.rec, 300), 0);
  EXPECT_EQ(b.rec.type, 0x05);
  EXPECT_EQ(b.rec.cnt, 3);
  EXPECT_EQ(b.rec.lbl, 0x10u);
  EXPECT_EQ(b.rec.road, MDB_NO_OFST);
  // The box of a line across the meridian also has west above east: 0x7FFF9C00 is positive and
  // 0x80006400 negative.
  EXPECT_EQ(b.rec.west, static_cast<int32_t>(0x80000000u - (100u << 8)));
  EXPECT_EQ(b.rec.east, static_cast<int32_t>(0x80000000u + (100u << 8)));
  // One query ends just short of 180 degrees and the other begins at -180. A plain signed
  // comparison of the bounds would fail here, so both must find the line.
  for (const mdb_box& q : {mdb_box{DEG, static_cast<int32_t>(0x80000000u - 1), -DEG, 179 * DEG},
                           mdb_box{DEG, -179 * DEG, -DEG, static_cast<int32_t>(0x80000000u)}}) {
    ctx.iter.query = q;
    ASSERT_EQ(mdb_line_first(&ctx, &b.rec, 300), 0);
    EXPECT_EQ(b.rec.type, 0x05) << "query box west " << q.west;
  }
}

TEST_F(MdbTileTest, MorePointsThanTheBufferGoesOnWithTheNextLine) {
  install(features_tile());
  ASSERT_EQ(mdb_tile_open(&ctx, "0:????????", "", 0), 0);
  line_buf b;
  // Room for 257 points holds the first line's three but not the second's 300.
  ASSERT_EQ(mdb_line_first(&ctx, &b.rec, 257), 0);
  EXPECT_EQ(b.rec.type, 0x05);
  // 2 reports a line that does not fit. The walk has already moved past it, so the next call gives
  // the third line.
  EXPECT_EQ(mdb_line_next(&ctx, &b.rec, 257), 2) << "300 points, room for 257";
  ASSERT_EQ(mdb_line_next(&ctx, &b.rec, 257), 0);
  EXPECT_EQ(b.rec.type, 0x07);
  EXPECT_EQ(b.rec.road, 0x30u);
  EXPECT_EQ(b.rec.lbl, MDB_NO_OFST);
  EXPECT_EQ(mdb_line_next(&ctx, &b.rec, 257), 3);
  // The same walk with room for exactly 300 gives the line that was refused before.
  ASSERT_EQ(mdb_line_first(&ctx, &b.rec, 300), 0);
  ASSERT_EQ(mdb_line_next(&ctx, &b.rec, 300), 0);
  EXPECT_EQ(b.rec.cnt, 300);
  const mdb_pnt* pts = b.rec.pnt;  // the points run on into the buffer behind the record
  // 299 steps of 3 from 1000 end at 1897 units east of the meridian.
  EXPECT_EQ(pts[299].lon, static_cast<int32_t>(0x80000000u + ((1000u + 3u * 299u) << 8)));
  // Room for one point is a special case: the longer line is not refused with 2 but gives its
  // start point, and its box shrinks to that point.
  ASSERT_EQ(mdb_line_first(&ctx, &b.rec, 1), 0);
  EXPECT_EQ(b.rec.cnt, 1) << "only the start point";
  EXPECT_EQ(b.rec.north, b.rec.south);
}

TEST_F(MdbTileTest, AreaFilterKeepsOrDropsTheListedTypes) {
  install(features_tile());
  ASSERT_EQ(mdb_tile_open(&ctx, "0:????????", "", 0), 0);
  const uint16_t only[] = {0x4C};
  struct row {
    uint8_t mode;
    // The areas have types 0x4C, 0x4D and 0x4C with labels 0x40 to 0x42: mode 1 keeps the listed
    // type and mode 0 drops it.
    std::vector<uint32_t> labels;
  } rows[] = {{1, {0x40, 0x42}}, {0, {0x41}}};
  for (const row& r : rows) {
    ctx.iter.filt[MDB_FILT_AREAS] = mdb_type_filter{only, 1, r.mode, nullptr};
    area_buf b;
    std::vector<uint32_t> got;
    // The limit of 10 stops a walk that would not end; the tile has three areas.
    for (int32_t res = mdb_area_first(&ctx, &b.rec, 100); res == 0 && got.size() < 10; res = mdb_area_next(&ctx, &b.rec, 100))
      got.push_back(b.rec.lbl);
    EXPECT_EQ(got, r.labels) << "mode " << int(r.mode);
  }
}

TEST_F(MdbTileTest, LineRecordPastItsSectionEndsTheWalk) {
  tile_desc d = features_tile();
  // Eight bytes of fixed fields, the length byte and two bytes of stream remain, while the length
  // byte still names the whole stream.
  d.subdivs[0].kind[2].resize(9 + 2);   // the first record's stream cut short
  install(d);
  ASSERT_EQ(mdb_tile_open(&ctx, "0:????????", "", 0), 0);
  line_buf b;
  EXPECT_EQ(mdb_line_first(&ctx, &b.rec, 300), 1);
}

}  // namespace

namespace {

TEST_F(MdbTileTest, FeaturesReadAgainByTheirKeys) {
  install(features_tile());
  ASSERT_EQ(mdb_tile_open(&ctx, "0:????????", "", 0), 0);
  area_buf a;
  // The walk is used to get a true key, that of the second area, which the get then has to resolve
  // by itself.
  ASSERT_EQ(mdb_area_first(&ctx, &a.rec, 100), 0);
  ASSERT_EQ(mdb_area_next(&ctx, &a.rec, 100), 0);
  const uint32_t key = a.rec.key;
  EXPECT_EQ(key, (1u << 16) | 2);
  area_buf again;
  // Cleared so that no value of the first read can pass for a result; the key is the only input
  // given.
  memset(&again, 0, sizeof again);
  again.rec.key = key;
  const uint16_t only[] = {0x4C};
  // This filter would drop the area, whose type is 0x4D, so finding it shows that the get ignores
  // the filter.
  ctx.iter.filt[MDB_FILT_AREAS] = mdb_type_filter{only, 1, 1, nullptr};   // a get takes no filter
  ASSERT_EQ(mdb_area_get(&ctx, &again.rec, 100), 0);
  EXPECT_EQ(again.rec.type, 0x4D);
  EXPECT_EQ(again.rec.lbl, 0x41u);
  EXPECT_EQ(again.rec.cnt, a.rec.cnt);
  // The subdivision has three areas, so object 9 answers 3, not found.
  again.rec.key = (1u << 16) | 9;
  EXPECT_EQ(mdb_area_get(&ctx, &again.rec, 100), 3);
  line_buf l;
  // Lines and areas are numbered separately and the key does not tell the kind, so a key belongs
  // with the getter of its own kind. Object 3 among the lines is the road.
  l.rec.key = (1u << 16) | 3;
  ASSERT_EQ(mdb_line_get(&ctx, &l.rec, 100), 0);
  EXPECT_EQ(l.rec.road, 0x30u);
}

}  // namespace

namespace {

TEST_F(MdbTileTest, PointsReadAgainByTheirKeys) {
  install(points_tree());
  ASSERT_EQ(mdb_tile_open(&ctx, "0:????????", "", 0), 0);
  mdb_pnt_rec r{};
  // Taken out of order and without a walk before them, so a get cannot rely on where an earlier
  // one stopped. 2 is an indexed point, 4 and 5 are ordinary ones.
  for (uint32_t obj : {5u, 2u, 4u}) {
    r.key = (4u << 16) | obj;
    ASSERT_EQ(mdb_point_get(&ctx, &r), 0) << obj;
    EXPECT_EQ(r.type, obj == 5 ? 0x21 : obj == 4 ? 0x20 : 0x11) << obj;
    EXPECT_EQ(r.key, (4u << 16) | obj);
  }
  // Subdivision 4 has five points. A get does not go on to the next subdivision with points, as
  // the walk does, but answers 3.
  r.key = (4u << 16) | 6;
  EXPECT_EQ(mdb_point_get(&ctx, &r), 3);
}

}  // namespace
