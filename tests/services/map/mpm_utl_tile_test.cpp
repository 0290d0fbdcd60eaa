// A view's map tile: the level for detail bits, the compatibility of two tiles, the ranking of
// candidates (over synthetic tiles of the map database list), and the tile switch of a view over
// a container from the map tools (semaphore 32, the kept query box, a failed switch).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fake_fixture.h"
#include "mdb/mdb_cntr_support.h"
#include "mdb/mdb_lst_support.h"
#include "mdb_db_lst.h"
#include "mdb_img.h"
#include "mpm_utl_tile.h"

namespace {

// Each mask is 1 shifted left by the number in its name, so B7 is 1 << 7 = 0x80. The compatibility
// table puts them in the flags field of a synthetic tile.
constexpr uint32_t B5 = 0x20, B6 = 0x40, B7 = 0x80;

class MpmUtlTileTest : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    mdb_img_init();
    mdb_clr_lists();
    view.reset(new mpm_view{});
    view->map_area_id = -1;
    view->db_area_id = -1;
  }
  // The tile is closed first, while the lists and the kernel double it was opened under still
  // exist. The view itself is freed later, with the fixture.
  void TearDown() override {
    mdb_tile_close(&view->tile_ctx);
    mdb_clr_lists();
    FakeKernelTest::TearDown();
  }
  // Counts over the whole reservation log, so a test compares with a count it took before the call
  // and not with a fixed number.
  size_t reserves_of_32() {
    size_t n = 0;
    for (const auto& r : kf::smphr_reserves()) n += r.n == 32 ? 1 : 0;
    return n;
  }
  std::unique_ptr<mpm_view> view;
};

TEST_F(MpmUtlTileTest, LevelForBits) {
  const uint8_t info[48] = {3, 24, 20, 16};
  const uint8_t none[48] = {};
  // The answer is the highest listed level that does not exceed the bits: 23 lies between 24 and
  // 20 and gives 20. Below the coarsest level it stays there, so 10 and 0 both give 16.
  const uint8_t cases[][2] = {{30, 24}, {24, 24}, {23, 20}, {20, 20}, {17, 16}, {16, 16}, {10, 16}, {0, 16}};
  for (const auto& c : cases) {
    EXPECT_EQ(mpm_utl_level_for_bits(c[0], info), c[1]) << int(c[0]);
    EXPECT_EQ(mpm_utl_level_for_bits(c[0], none), 0) << "a tile without usable levels";
  }
}

TEST_F(MpmUtlTileTest, Compatibility) {
  // With bit 7 on both tiles the levels may differ by 2 (24 and 22) but not by 3 (24 and 21). For
  // type 18, at 20 bits, levels {24, 20} offer p a level of 20 and pass, while {24} alone leaves
  // it at 24, above the bits. The last row sets bit 6 on both tiles, which would pass, so its
  // false comes from q being unlisted.
  struct { const char* what; lst_tile p, q; uint8_t bits; bool compat; } cases[] = {
      {"flag bit 7 on both, levels 24 and 21", {1, {24}, 0, 0, B7}, {2, {21}, 0, 0, B7}, 24, false},
      {"flag bit 7 on both, levels 24 and 22", {1, {24}, 0, 0, B7}, {2, {22}, 0, 0, B7}, 24, true},
      {"flag bit 5 on both, levels 20 and 22", {1, {20}, 0, 0, B5}, {2, {22}, 0, 0, B5}, 24, true},
      {"bit 7 on one, bit 5 on the other", {1, {24}, 0, 0, B7}, {2, {24}, 0, 0, B5}, 24, false},
      {"no flags", {1, {24}}, {2, {24}}, 24, false},
      {"flag bit 6 on either", {1, {24}}, {2, {16}, 0, 0, B6}, 24, true},
      {"type 18 with p's level at the bits", {1, {24, 20}}, {2, {12}, 0, 18}, 20, true},
      {"type 18 with p's level above the bits", {1, {24}}, {2, {12}, 0, 18}, 20, false},
      {"q not listed", {1, {24}, 0, 0, B6}, {2, {24}, 0, 0, B6, 0, 0x20000000, 0x20000000, -0x20000000, -0x20000000, false}, 24, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mdb_lst_clear();
    ASSERT_TRUE(lst_put_tiles(0, {c.p, c.q}));
    EXPECT_EQ(mpm_utl_tiles_compat(c.bits, 0, 1), c.compat);
  }
  EXPECT_FALSE(mpm_utl_tiles_compat(24, 0, 0xFFFF));
  EXPECT_FALSE(mpm_utl_tiles_compat(24, 0xFFFF, 0));
}

TEST_F(MpmUtlTileTest, Ranking) {
  // With 22 bits the level row compares 20, taken from {24, 20}, with 22, taken from {24, 22}; the
  // tile with 20 ranks first. A positive result means that the first argument ranks first.
  view->prj.finest_bits = 22;
  struct { const char* what; lst_tile x, y; bool y_off_base; int sign; } cases[] = {
      {"the smaller kind first", {1, {24}, 2}, {2, {24}, 3}, false, 1},
      {"the tile off the base volume first", {1, {24}, 2}, {2, {24}, 2}, true, -1},
      {"the coarser scale resolution first", {1, {24}, 2, 0, 0, 20}, {2, {24}, 2, 0, 0, 18}, false, -1},
      {"scale resolution counts only when both have one", {1, {24}, 2, 0, 0, 20}, {2, {24}, 2}, false, 0},
      {"the coarser level for the bits first", {1, {24, 20}, 2}, {2, {24, 22}, 2}, false, 1},
      {"equal keys", {1, {24}, 2}, {2, {24}, 2}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mdb_lst_clear();
    uint16_t y = 1;
    if (c.y_off_base) {
      ASSERT_TRUE(lst_put_tiles(0, {c.x}));
      ASSERT_TRUE(lst_put_tiles(1, {c.y}));
      // A tile index carries the volume above the entry number, so entry 0 of volume 1 is 0x2000.
      y = 0x2000;
    } else {
      ASSERT_TRUE(lst_put_tiles(0, {c.x, c.y}));
    }
    const int32_t r = mpm_utl_tile_cmp(view.get(), 0, y);
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
    // Swapping the arguments must flip the sign, or an ordering built on the comparison would
    // depend on the order of the input.
    const int32_t back = mpm_utl_tile_cmp(view.get(), y, 0);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign);
  }
  // Equal keys: the view's database area ranks first.
  view->db_area_id = 1;
  // The list still holds the pair of the last row, whose keys are equal and compared as 0, so the
  // database area alone decides here.
  EXPECT_EQ(mpm_utl_tile_cmp(view.get(), 1, 0), 1);
  EXPECT_EQ(mpm_utl_tile_cmp(view.get(), 0, 1), -1);
}

// Two tiles of a container on volume 0, listed by the list build.
void mount_two_tiles() {
  // The order matters: the image has to be in region 7 before the status update, and the status
  // has to be known before the list is built from it.
  kf::rgn_set(7, mdb_test_tiles_image(2));
  mdb_img_updt_rgn_status();
  mdb_db_init();
}

TEST_F(MpmUtlTileTest, SwitchTakesSemaphore32AndKeepsTheQueryBox) {
  mount_two_tiles();
  ASSERT_EQ(mdb_lst_tile_cnt(0), 2);
  mdb_tile_ctx& c = view->tile_ctx;
  const size_t before = reserves_of_32();
  mpm_utl_tile_select(view.get(), 0, 22);
  EXPECT_EQ(reserves_of_32(), before + 1);
  for (const auto& r : kf::smphr_reserves())
    if (r.n == 32) {
      EXPECT_EQ(r.timeout, 30000);
    }
  EXPECT_EQ(kf::smphr_holder(32), -1);
  EXPECT_EQ(view->map_area_id, 0);
  EXPECT_EQ(c.tile_id, 0x100u);
  EXPECT_EQ(c.iter.lvl, 0);

  // The open tile again: only the level changes, without the semaphore.
  mpm_utl_tile_select(view.get(), 0, 18);
  EXPECT_EQ(reserves_of_32(), before + 1);
  EXPECT_EQ(c.iter.lvl, 1);

  // Recognisable values show what a switch does to both boxes: the query box comes through
  // unchanged, while the exclusion box is reset. The cast below compares bit patterns, since
  // 0xBFFFFFFF does not fit a signed 32-bit literal.
  c.iter.query = {100, 200, -100, -200};
  c.iter.excl = {1, 2, 3, 4};
  mpm_utl_tile_select(view.get(), 1, 22);
  EXPECT_EQ(reserves_of_32(), before + 2);
  EXPECT_EQ(view->map_area_id, 1);
  EXPECT_EQ(c.tile_id, 0x101u);
  EXPECT_EQ(c.iter.query.north, 100);
  EXPECT_EQ(c.iter.query.west, -200);
  EXPECT_EQ(static_cast<uint32_t>(c.iter.excl.north), 0xBFFFFFFFu);
  EXPECT_EQ(c.iter.excl.east, 0x7FFFFFFF);

  // Semaphore 32 held elsewhere: logged, the view keeps its tile.
  kf::smphr_hold(32, 99);
  const size_t logs = kf::logs().size();
  mpm_utl_tile_select(view.get(), 0, 22);
  // Freed before the checks, so that the last selection below can reserve it again.
  kf::smphr_hold(32, -1);
  EXPECT_EQ(kf::logs().size(), logs + 1);
  EXPECT_EQ(view->map_area_id, 1);
  EXPECT_EQ(c.tile_id, 0x101u);
  EXPECT_TRUE(kf::kills().empty());

  // A tile that is not in the list: no tile open, no map area.
  mpm_utl_tile_select(view.get(), 7, 22);
  EXPECT_EQ(view->map_area_id, -1);
  EXPECT_EQ(c.tile_id, 0u);
}

}  // namespace
