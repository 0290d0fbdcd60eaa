// A view's map-area list over synthetic tiles of the map database list: no tile under the
// position, the detail answer, the database area without the bounds test, the first four tiles
// only, and the draw levels.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fake_fixture.h"
#include "mdb/mdb_lst_support.h"
#include "mpm_view_area.h"

namespace {

constexpr uint32_t B6 = 0x40, B7 = 0x80;
// Semicircles in a degree, cut to a whole number: 1073741824 / 90 gives 11930464. Because it is
// cut and not rounded up, 90 * DEG is 1073741760 and stays just below 0x40000000.
constexpr int32_t DEG = 0x40000000 / 90;

// A tile over [s, n] x [w, e] degrees.
lst_tile at(uint32_t id, int32_t s, int32_t n, int32_t w, int32_t e, std::vector<uint8_t> lv = {22, 16},
            uint32_t flags = B6, uint8_t kind = 2) {
  // Bit 6 is the default flag because it alone makes a pair compatible, so tests that do not name
  // flags are decided by position, kind or count.
  lst_tile t{id, lv, kind, 5, flags};
  t.north = n * DEG;
  t.south = s * DEG;
  t.west = w * DEG;
  t.east = e * DEG;
  return t;
}

class MpmViewAreaTest : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    mdb_lst_clear();
    view.reset(new mpm_view{});
    // The bounds from 38 to 41 N and 97 to 93 W contain the position 39 N 95 W that the tests ask
    // for, except where a test moves the bounds away on purpose.
    view->prj.finest_bits = 22;
    view->prj.detail_bits = 20;
    view->prj.north = 41 * DEG;
    view->prj.south = 38 * DEG;
    view->prj.west = -97 * DEG;
    view->prj.east = -93 * DEG;
  }
  void TearDown() override {
    mdb_lst_clear();
    FakeKernelTest::TearDown();
  }
  std::vector<uint16_t> tiles() {
    std::vector<uint16_t> t;
    for (uint32_t i = 0; i < view->area_cnt; ++i) t.push_back(view->areas[i].tile);
    return t;
  }
  std::vector<uint8_t> levels() {
    std::vector<uint8_t> l;
    for (uint32_t i = 0; i < view->area_cnt; ++i) l.push_back(view->areas[i].level);
    return l;
  }
  std::unique_ptr<mpm_view> view;
};

TEST_F(MpmViewAreaTest, NoTileUnderThePosition) {
  ASSERT_TRUE(lst_put_tiles(0, {at(1, 30, 31, -90, -89)}));
  // Stale area ids are planted so that the -1 expected below can only come from the call. The
  // entries are checked to the end of the array, because the list has to be emptied and not just
  // counted as empty.
  view->db_area_id = 3;
  view->map_area_id = 3;
  EXPECT_EQ(mpm_view_area_list(view.get(), 39 * DEG, -95 * DEG), MPM_AREAS_NO_TILE);
  EXPECT_EQ(view->area_cnt, 0);
  for (const mpm_area_ent& e : view->areas) {
    EXPECT_EQ(e.tile, 0xFFFF);
    EXPECT_EQ(e.level, 255);
  }
  EXPECT_EQ(view->db_area_id, -1);
  EXPECT_EQ(view->map_area_id, -1);
}

TEST_F(MpmViewAreaTest, DetailBeyondTheFinestBitsAtThePosition) {
  ASSERT_TRUE(lst_put_tiles(0, {at(1, 38, 40, -96, -94, {20, 16})}));
  // The finest level of the tile is 20. A detail of 21 is still answered with 0 and 22 with 1, so
  // one bit beyond the finest level is tolerated. The area list is filled in the same way whatever
  // the answer.
  struct { uint8_t detail, answer; } cases[] = {{22, 1}, {21, 0}, {12, 0}};
  for (const auto& c : cases) {
    view->prj.detail_bits = c.detail;
    EXPECT_EQ(mpm_view_area_list(view.get(), 39 * DEG, -95 * DEG), c.answer) << int(c.detail);
    EXPECT_EQ(tiles(), (std::vector<uint16_t>{0}));
    EXPECT_EQ(view->db_area_id, 0);
    EXPECT_EQ(view->map_area_id, 0);
  }
}

TEST_F(MpmViewAreaTest, DatabaseAreaNeedsNoBoundsTestButOthersDo) {
  // Tile 1 lies under the position but outside the view's bounds; tile 0 outside both; tile 2
  // in the view.
  view->prj.north = 45 * DEG;
  view->prj.south = 44 * DEG;
  // The view spans 44 to 45 N and the position is 39 N. Tile 1 (38 to 40 N) becomes the database
  // area although it misses the view, tile 2 (43 to 46 N) enters through the bounds, and tile 0
  // (20 to 21 N) meets neither condition.
  ASSERT_TRUE(lst_put_tiles(0, {at(1, 20, 21, -96, -94), at(2, 38, 40, -96, -94), at(3, 43, 46, -96, -94)}));
  EXPECT_EQ(mpm_view_area_list(view.get(), 39 * DEG, -95 * DEG), 0);
  EXPECT_EQ(view->db_area_id, 1);
  EXPECT_EQ(tiles(), (std::vector<uint16_t>{1, 2})) << "the database area ranks first among equals";
}

TEST_F(MpmViewAreaTest, FirstFourTilesOnly) {
  // Five compatible tiles in the view; the fifth (kind 0) would rank first but is never reached.
  ASSERT_TRUE(lst_put_tiles(0, {at(1, 38, 40, -96, -94), at(2, 38, 40, -96, -94, {22, 16}, B6, 3),
                                at(3, 38, 40, -96, -94, {22, 16}, B6, 4), at(4, 38, 40, -96, -94, {22, 16}, B6, 5),
                                at(5, 38, 40, -96, -94, {22, 16}, B6, 0)}));
  EXPECT_EQ(mpm_view_area_list(view.get(), 39 * DEG, -95 * DEG), 0);
  EXPECT_EQ(view->area_cnt, 4);
  // Kinds 2, 3, 4 and 5 are in order already. Had the fifth tile been considered, its kind 0 would
  // have put index 4 at the front.
  EXPECT_EQ(tiles(), (std::vector<uint16_t>{0, 1, 2, 3})) << "the smaller kind first";
}

TEST_F(MpmViewAreaTest, DrawLevels) {
  ASSERT_TRUE(lst_put_tiles(0, {at(1, 38, 40, -96, -94, {22}, B7), at(2, 38, 40, -96, -94, {22}, B7),
                                at(3, 38, 40, -96, -94, {22}, B7)}));
  mpm_view_area_list(view.get(), 39 * DEG, -95 * DEG);
  EXPECT_EQ(view->area_cnt, 3);
  EXPECT_EQ(levels(), (std::vector<uint8_t>{0, 0, 0}));
  // The list is emptied so that the second set takes indexes 0 to 2 again. With bit 7 the three
  // areas share draw level 0; with bit 6 instead, the level grows with the place in the list.
  mdb_lst_clear();
  ASSERT_TRUE(lst_put_tiles(0, {at(1, 38, 40, -96, -94, {22}, B6), at(2, 38, 40, -96, -94, {22}, B6),
                                at(3, 38, 40, -96, -94, {22}, B6)}));
  mpm_view_area_list(view.get(), 39 * DEG, -95 * DEG);
  EXPECT_EQ(levels(), (std::vector<uint8_t>{0, 1, 2})) << "without flag bit 7";
  EXPECT_EQ(view->areas[3].tile, 0xFFFF);
}

}  // namespace
