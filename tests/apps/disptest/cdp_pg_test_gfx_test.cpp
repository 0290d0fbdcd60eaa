// The GFX TEST page on the kernel test double: the region tests run on their own pool without a
// fault report (the shortage blocks fit, every region that must fail fails), the requirement test
// passes its point checks, the all-zero segment is an empty region, the pool stays whole across
// the ring, and ENT's ring of 23 and CLR's jump to the line-limits test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "cdp_pg_test_gfx.h"
#include "disptest_fixture.h"
#include "gfx_rgn.h"
#include "gfx_rmdr.h"
#include "gfx_test.h"
#include "mal_pool.h"
#include "res_bank.h"

namespace {

using disptest_test::TestCodeApp;

enum : uint32_t { ROW_GFX = 6 };

class GfxTestPage : public TestCodeApp {
 protected:
  static void key(uint16_t code) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = CDP_OP_KEY;
    m.data[2] = static_cast<uint8_t>(code);
    send(m);
    update();
  }
  static int32_t* index() { return static_cast<int32_t*>(ctx()->top->data); }
};

// The tests on a canvas of their own over a 1024 x 768 bitmap, with the page's pool.
class GfxTests : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(TST_DSPL_TASK);
    mal_init();
    pool_ = gfx_test_pool_init();
    ASSERT_GE(pool_, 0);
    px_.assign(1024 * 768, 0);
    bm_ = {px_.data(), 768, 1024, 8, 0, 1024};
    GFX_init_ctx(&c_, &bm_, 1);
    font_ = FNT_get_fnt_hdr(14);
  }
  void TearDown() override { kf::reset(); }
  std::vector<uint8_t> px_;
  GFX_bm bm_{};
  GFX_ctx c_{};
  const uint8_t* font_ = nullptr;
  int32_t pool_ = -1;
};

TEST_F(GfxTests, RegionTestsRunWithoutAFaultAndGiveTheirMemoryBack) {
  for (int32_t t = 1; t <= 5; ++t) {
    SCOPED_TRACE(t);
    gfx_test_ring[t](&c_, font_, pool_);
    EXPECT_TRUE(kf::kills().empty()) << (kf::kills().empty() ? 0u : kf::kills()[0].rec.line_nmbr);
    EXPECT_EQ(mal_get_user_bytes(pool_), 0) << "every region and block freed";
  }
  EXPECT_EQ(gfx_test_rgn_req_failed(), 0);
}

TEST_F(GfxTests, TheAllZeroSegmentIsAnEmptyRegion) {
  for (int32_t flag : {0, 1}) {
    GFX_rgn r = GFX_rgn_ellipse_part(0, 0, 0, 0, 0, 0, flag, pool_);
    ASSERT_TRUE(GFX_rgn_valid(r)) << flag;
    EXPECT_EQ(r->count, 0);
    GFX_rgn_destroy(r, pool_);
  }
}

// The ring run twice in its order on one canvas, as the page runs it, each test finding the
// settings that the ones before left: no fault, and the drawing tests leave the pool alone.
TEST_F(GfxTests, TheRingRunsInItsOrderOnOneCanvas) {
  for (int round = 0; round < 2; ++round)
    for (int32_t t = 0; t < GFX_TEST_CNT; ++t) {
      SCOPED_TRACE(t);
      gfx_test_ring[t](&c_, font_, t >= 1 && t <= 5 ? pool_ : -1);
      EXPECT_TRUE(kf::kills().empty());
    }
  EXPECT_EQ(mal_get_user_bytes(pool_), 0);
  EXPECT_EQ(gfx_test_rgn_req_failed(), 0) << "the requirement test after the drawing tests' settings";
}

// The line effects test draws the line test's lines moved right by 10 and marks the vertices of
// the 14-point polyline and the last line-to pass with 5 x 5 squares in colour 15, those of the
// 19-point polyline and the first line-to pass with discs in colour 10; the star of 20 has none.
// A line-to pass starts at the current point, which is marked too. Lines and squares drawn later
// may cross a marker, so a marker counts as shown when most of its footprint has its colour or,
// for the first pass's discs, the colour of the squares drawn over them.
TEST_F(GfxTests, LineEffectsMarkTheVerticesOfTheLineTestsLines) {
  gfx_test_ring[14](&c_, font_, -1);
  const std::vector<uint8_t> plain = px_;
  gfx_test_ring[15](&c_, font_, -1);
  EXPECT_TRUE(kf::kills().empty());
  EXPECT_EQ(c_.vertex, nullptr) << "the marker taken off";
  auto at = [&](const std::vector<uint8_t>& p, int32_t x, int32_t y) { return p[size_t(y) * 1024 + x]; };
  auto on = [](int32_t x, int32_t y) { return x >= 0 && x < 1024 && y >= 0 && y < 768; };
  std::vector<uint8_t> marked(px_.size(), 0);   // the markers' footprints
  // Pixels of the colour in the footprint of radius r around (x, y).
  auto ink = [&](int32_t x, int32_t y, int32_t r, uint8_t colour) {
    int32_t n = 0;
    for (int32_t dy = -r; dy <= r; ++dy)
      for (int32_t dx = -r; dx <= r; ++dx) n += on(x + dx, y + dy) && at(px_, x + dx, y + dy) == colour;
    return n;
  };
  auto markers = [&](const int16_t* p, int32_t n, int32_t ox, int32_t oy, int32_t r, uint8_t colour,
                     uint8_t over = 0) {
    int32_t missing = 0;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t x = p[2 * i] + ox, y = p[2 * i + 1] + oy;
      for (int32_t dy = -r; dy <= r; ++dy)
        for (int32_t dx = -r; dx <= r; ++dx)
          if (on(x + dx, y + dy)) marked[size_t(y + dy) * 1024 + x + dx] = 1;
      if (!on(x, y)) continue;
      if (ink(x, y, r, colour) + (over ? ink(x, y, r, over) : 0) < 10) ++missing, ADD_FAILURE() << "no marker at " << x << "," << y;
    }
    return missing;
  };
  const int16_t* star = gfx_test_line_pts(20);
  static const int16_t ORIGIN[2] = {0, 0};
  EXPECT_EQ(markers(gfx_test_line_pts(14), 14, 10, 100, 2, 15), 0);
  EXPECT_EQ(markers(gfx_test_line_pts(19), 19, 610, 100, 3, 10), 0);
  EXPECT_EQ(markers(ORIGIN, 1, 10, 350, 3, 10), 0);
  EXPECT_EQ(markers(gfx_test_line_pts(28), 28, 10, 350, 3, 10, 15), 0);
  EXPECT_EQ(markers(star + 38, 1, 610, 350, 2, 15), 0) << "the pass from the star's last point";
  EXPECT_EQ(markers(gfx_test_line_pts(19), 19, 610, 350, 2, 15), 0);
  // The star of 20 at x 310 unmarked.
  for (int32_t i = 0; i < 20; ++i)
    for (int32_t oy : {100, 350}) {
      const int32_t x = star[2 * i] + 310, y = star[2 * i + 1] + oy;
      EXPECT_LT(ink(x, y, 2, 15) + ink(x, y, 3, 10), 5) << x << "," << y;
    }
  // Away from the markers, the line test's picture moved right by 10.
  int32_t differ = 0;
  for (int32_t y = 80; y < 768; ++y)
    for (int32_t x = 10; x < 1024; ++x)
      if (!marked[size_t(y) * 1024 + x]) differ += at(px_, x, y) != at(plain, x - 10, y);
  EXPECT_EQ(differ, 0);
}

// The text test's misuse: a vector font through the raster text and a raster or an invalid font
// through the vector text draw nothing.
TEST_F(GfxTests, TextOfTheWrongFontKindDrawsNothing) {
  const uint8_t* vec = FNT_get_fnt_hdr(16);
  ASSERT_NE(vec, nullptr);
  ASSERT_NE(font_, nullptr);
  // A whole font header of no kind that either text takes: its kind bytes are 0xEE.
  static const uint8_t bad_font[64] = {0xEE, 0xEE, 0xEE, 0xEE};
  c_.bg_color = 13, c_.fg_color = 12;
  c_.cur_x = 300, c_.cur_y = 110;
  GFX_text(&c_, vec, "can't use a vector font here", 0, 2);
  GFX_stroke_text(&c_, font_, "can't use a raster font here", 0, 256);
  GFX_stroke_text(&c_, bad_font, "can't use an invalid font here", 0, 256);
  EXPECT_EQ(GFX_text_width(bad_font, "testing", 0), 0) << "no raster width of an invalid font";
  EXPECT_EQ(std::count(px_.begin(), px_.end(), 0), std::ptrdiff_t(px_.size()));
  // The vector font itself draws.
  c_.cur_x = 600, c_.cur_y = 400;
  GFX_stroke_text(&c_, vec, "ABC 123", static_cast<uint16_t>(-8190), 256);
  EXPECT_LT(std::count(px_.begin(), px_.end(), 0), std::ptrdiff_t(px_.size()));
}

TEST_F(GfxTestPage, EnterStepsTheRingAndClearGoesToTheLineLimits) {
  start();
  EXPECT_GE(cdp_pg_test_gfx_pool(), 0) << "the init call made the pool";
  open(ROW_GFX);
  update();
  ASSERT_EQ(top_row(), int32_t{ROW_GFX});
  EXPECT_EQ(*index(), 0);
  for (int32_t i = 1; i <= 23; ++i) {
    key(TST_KEY_ENT);
    EXPECT_EQ(*index(), i % 23);
  }
  key(TST_KEY_ENT);
  key(TST_KEY_CLR);
  EXPECT_EQ(*index(), 16);
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
