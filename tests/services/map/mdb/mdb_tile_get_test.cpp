// Tile getters and the best tile for a position, over synthetic tiles put into the map database
// list: usability by check record and volume setting, look-ups by map number, flag fields, type
// classes, and the best-tile choice's ranking, passes and rejection.
#include <gtest/gtest.h>

#include <vector>

#include "fake_fixture.h"
#include "mdb_lst_support.h"
#include "mdb_tile_get.h"

namespace {

// Flag bits as the choice uses them: mode 0 asks for NODES, mode 1 for ROADS, and LATE holds a
// tile back to the second pass.
constexpr uint32_t NODES = 0x4000, ROADS = 0x2, LATE = 0x40;

class MdbTileGetTest : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    mdb_lst_clear();
  }
  void TearDown() override {
    mdb_lst_clear();
    FakeKernelTest::TearDown();
  }
};

TEST_F(MdbTileGetTest, UsableNeedsTheCheckRecordAndTheVolumeSetting) {
  // The trailing false leaves the second tile out of the check record; the four numbers before it
  // are its bounds, north, east, south, west.
  ASSERT_TRUE(lst_put_tiles(0, {{1, {24}}, {2, {24}, 0, 0, 0, 0, 0x20000000, 0x20000000, -0x20000000, -0x20000000, false}}));
  ASSERT_TRUE(lst_put_tiles(1, {{3, {24}}}));
  EXPECT_TRUE(mdb_tile_usable(0));
  EXPECT_FALSE(mdb_tile_usable(1)) << "not listed in the check record";
  // An index is the volume shifted left by 13 plus the position in that volume, so 0x2000 is the
  // first tile of volume 1.
  EXPECT_TRUE(mdb_tile_usable(0x2000));
  EXPECT_FALSE(mdb_tile_usable(0xFFFF));
  EXPECT_FALSE(mdb_tile_usable(2));
  // Each volume has its own setting: 2002 turns off volume 0 and leaves volume 1 usable, 2005
  // turns off volume 1.
  kf::reg_set(2002, {0});
  EXPECT_FALSE(mdb_tile_usable(0));
  EXPECT_TRUE(mdb_tile_usable(0x2000));
  kf::reg_set(2005, {0});
  EXPECT_FALSE(mdb_tile_usable(0x2000));
}

TEST_F(MdbTileGetTest, LookUpsAndFields) {
  // Levels run from finest to coarsest. The flags 0x80A0 have bits 5, 7 and 15 set.
  lst_tile t{0x777, {23, 20, 17}, 4, 11, 0x80A0, 0};
  ASSERT_TRUE(lst_put_tiles(0, {{0x100, {24}}}));
  ASSERT_TRUE(lst_put_tiles(1, {{0x200, {24}}, t}));
  EXPECT_EQ(mdb_tile_index_of_id(0x777), 0x2001);
  EXPECT_EQ(mdb_tile_index_of_id(0x100), 0);
  // Map number 0 is not a tile: it is also what mdb_tile_id answers for an index without one.
  EXPECT_EQ(mdb_tile_index_of_id(0), 0xFFFF);
  EXPECT_EQ(mdb_tile_index_of_id(0x999), 0xFFFF);
  EXPECT_EQ(mdb_tile_id(0x2001), 0x777u);
  EXPECT_EQ(mdb_tile_id(0x2002), 0u);
  // 0x80A0 shifted right by 5 is 0x405, and its low three bits are 5.
  EXPECT_EQ(mdb_tile_flag_bits(0x2001, 5, 3), 0x5u);
  EXPECT_EQ(mdb_tile_flag_bits(0x2001, 15, 1), 1u);
  // The full width is an edge case, since a mask made by shifting a 32-bit 1 by 32 would be
  // undefined.
  EXPECT_EQ(mdb_tile_flag_bits(0x2001, 0, 32), 0x80A0u);
  uint8_t coarse = 0, fine = 0;
  EXPECT_EQ(mdb_tile_res_range(0x2001, &coarse, &fine), 0);
  EXPECT_EQ(coarse, 17);
  EXPECT_EQ(fine, 23);
  EXPECT_EQ(mdb_tile_res_range(0x2002, &coarse, &fine), 1);
  uint8_t info[MDB_TILE_INFO_SIZE];
  EXPECT_EQ(mdb_tile_info_copy(0x2001, info), 0);
  EXPECT_EQ(info[10], 4);
  // 0x8000 is volume 4, position 0, where no tile was put.
  EXPECT_EQ(mdb_tile_info_copy(0x8000, info), 1);
}

TEST_F(MdbTileGetTest, TypeClasses) {
  // Indexed by type. Types 0 and 18 and the largest value fall into class 9, while 15 shares class
  // 0 with types 1 to 5.
  const uint16_t want[19] = {9, 0, 0, 0, 0, 0, 1, 2, 3, 4, 4, 5, 6, 5, 6, 0, 8, 7, 9};
  for (uint16_t type = 0; type < 19; ++type) EXPECT_EQ(mdb_tile_type_class(type), want[type]) << type;
  EXPECT_EQ(mdb_tile_type_class(0xFFFF), 9);
}

// Two tiles at the position; which the choice takes for a wanted resolution.
struct best_case {
  const char* what;
  lst_tile a, b;
  uint8_t want;
  uint16_t pick;   // 0 a, 1 b, 0xFFFF none
};

TEST_F(MdbTileGetTest, BestTileRanking) {
  // A tile covers a wanted resolution between its coarsest and finest level. In the first case 20
  // lies in both 24-16 and 22-18, so kind 3 beats kind 2. In the fifth 18 lies in 20-16 but not in
  // 24-21, so kind 1 wins over kind 9.
  const best_case cases[] = {
      {"both cover: the larger kind whatever the resolutions", {1, {24, 16}, 2}, {2, {22, 18}, 3}, 20, 1},
      {"both cover, same kind: the finer", {1, {22, 16}, 2}, {2, {24, 18}, 2}, 20, 1},
      {"both cover, equal: type 17 over type 12", {1, {22, 16}, 2, 12}, {2, {22, 16}, 2, 17}, 20, 1},
      {"both cover, equal: type 17 over type 12 in either order", {1, {22, 16}, 2, 17}, {2, {22, 16}, 2, 12}, 20, 0},
      {"only one covers", {1, {24, 21}, 9}, {2, {20, 16}, 1}, 18, 1},
      {"above both: the finer", {1, {18, 16}, 9}, {2, {19, 16}, 1}, 22, 1},
      {"below both: the coarser", {1, {24, 15}, 1}, {2, {24, 14}, 0}, 12, 1},
      {"below both, same coarsest: the larger kind", {1, {24, 15}, 1}, {2, {24, 15}, 3}, 12, 1},
  };
  for (const best_case& c : cases) {
    // Both list orders are tried, so a tile cannot win by its position.
    for (int order = 0; order < 2; ++order) {
      SCOPED_TRACE(std::string(c.what) + (order ? " (b first)" : ""));
      mdb_lst_clear();
      lst_tile a = c.a, b = c.b;
      // Both tiles get the same flag, which therefore cannot decide between them.
      a.flags |= NODES;
      b.flags |= NODES;
      ASSERT_TRUE(lst_put_tiles(0, order ? std::vector<lst_tile>{b, a} : std::vector<lst_tile>{a, b}));
      // With b listed first the indices swap: pick 1 in order 0 gives index 1, in order 1 index 0.
      const uint16_t want_idx = static_cast<uint16_t>((c.pick == 1) != (order == 1) ? 1 : 0);
      EXPECT_EQ(mdb_tile_best(0, 0, c.want, 2, nullptr), want_idx);
    }
  }
}

TEST_F(MdbTileGetTest, CoarseBestTileOffTheBaseVolumeIsRejected) {
  // All want 10 with a coarsest level of 16, above the limit 10 + 4 = 14. Volume 0 is exempt, and
  // so are types 6, 7 and 16 on volume 1.
  struct { uint32_t vol; uint16_t type; bool chosen; } cases[] = {
      {1, 5, false}, {0, 5, true}, {1, 6, true}, {1, 7, true}, {1, 16, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "volume " << c.vol << " type " << c.type);
    mdb_lst_clear();
    ASSERT_TRUE(lst_put_tiles(c.vol, {{1, {22, 16}, 2, c.type, ROADS}}));
    const uint16_t idx = static_cast<uint16_t>(c.vol << 13);
    EXPECT_EQ(mdb_tile_best(0, 0, 10, 2, nullptr), c.chosen ? idx : 0xFFFF);
  }
  mdb_lst_clear();
  ASSERT_TRUE(lst_put_tiles(1, {{1, {22, 14}, 2, 5}}));
  EXPECT_EQ(mdb_tile_best(0, 0, 10, 2, nullptr), 0x2000) << "coarsest 14 is within want + 4";
}

TEST_F(MdbTileGetTest, BestTilePassesModesAndPosition) {
  // Both late and plain cover 18 and late has the larger kind, so only its flag 0x40 lets plain
  // win in mode 2.
  lst_tile late{1, {24, 16}, 9, 0, LATE | NODES | ROADS};
  lst_tile plain{2, {20, 16}, 1, 0, NODES};
  lst_tile away{3, {24, 16}, 9, 0, NODES | ROADS, 0, 0x30000000, 0x28000000, 0x28000000, 0x20000000};
  ASSERT_TRUE(lst_put_tiles(0, {late, plain, away}));
  uint8_t fine = 0;
  EXPECT_EQ(mdb_tile_best(0, 0, 18, 2, &fine), 1) << "a tile with flag 0x40 waits for the second pass";
  EXPECT_EQ(fine, 20);
  // The first pass finds no tile with roads, as plain has none and away lies elsewhere; the second
  // pass admits the late one.
  EXPECT_EQ(mdb_tile_best(0, 0, 18, 1, &fine), 0) << "mode 1 wants roads: only the late tile has them";
  EXPECT_EQ(fine, 24);
  EXPECT_EQ(mdb_tile_best(0x2C000000, 0x24000000, 18, 2, nullptr), 2);
  EXPECT_EQ(mdb_tile_best(0x7F000000, 0, 18, 2, nullptr), 0xFFFF) << "no tile at the position";

  // Mode 0 takes tiles that are not usable, other modes do not; mode 0 wants a node subfile.
  mdb_lst_clear();
  lst_tile unlisted{5, {24, 16}, 1, 0, NODES};
  unlisted.listed = false;
  lst_tile no_nodes{6, {24, 16}, 9, 0, ROADS};
  ASSERT_TRUE(lst_put_tiles(0, {unlisted, no_nodes}));
  // Index 0 is the unlisted tile: it has nodes, and the listed one with the larger kind does not.
  EXPECT_EQ(mdb_tile_best(0, 0, 18, 0, nullptr), 0);
  // Mode 2 turns this round: the unlisted tile drops out and the one without nodes is taken.
  EXPECT_EQ(mdb_tile_best(0, 0, 18, 2, nullptr), 1);
}

}  // namespace
