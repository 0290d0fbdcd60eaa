// The GDI TEST page's tests through the kernel's drawing interface on the software device: each
// test entered, drawn twice and left on a 1024 x 768 page window, with what the interface
// reports printed by the tests and what the pictures show. Texts and the shared textures need
// the display manager's texture store, which this device has not got: texts draw nothing here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "cdp_pg_test_fil.h"
#include "gdi_picture_test.h"
#include "gdi_test.h"

namespace {
constexpr uint32_t TIMER_MS = 12345;
uint32_t g_timer_ms = TIMER_MS;   // the clock the tests read, fixed unless a test moves it
}  // namespace
extern "C" uint32_t __wrap_tsk_usr_get_timer(void) { return g_timer_ms; }

namespace {

constexpr int32_t PAGE_W = 1024, PAGE_H = 768, PAGE_WND = 0;

class GdiTestKrnl : public gdi_picture_test {
 protected:
  void SetUp() override {
    g_timer_ms = TIMER_MS;
    open(PAGE_W, PAGE_H);
    std::string t = ::testing::TempDir() + "gdi_test_XXXXXX";
    ASSERT_NE(mkdtemp(t.data()), nullptr);
    dir_ = t;
  }
  void TearDown() override {
    if (!dir_.empty() && !HasFailure()) std::system(("rm -rf '" + dir_ + "'").c_str());
    gdi_picture_test::TearDown();
  }
  // The start screen's projection, which the page keeps, then the test entered, drawn twice
  // and, unless told otherwise, left.
  void run(int32_t test, bool leave = true) {
    gdi_test_ring[0](PAGE_WND, GDI_TEST_UPDATE);
    gdi_test_ring[test](PAGE_WND, GDI_TEST_ENTER);
    gdi_pvg_make_window_current(PAGE_WND);
    gdi_test_ring[test](PAGE_WND, GDI_TEST_UPDATE);
    gdi_test_ring[test](PAGE_WND, GDI_TEST_UPDATE);
    gdi_pvg_make_window_current(PAGE_WND);
    px_ = rgba();
    if (leave) gdi_test_ring[test](PAGE_WND, GDI_TEST_LEAVE);
  }
  const uint8_t* at(int32_t x, int32_t y) const { return &px_[(size_t(y) * PAGE_W + x) * 4]; }
  bool is(int32_t x, int32_t y, int r, int g, int b, int tol = 2) const {
    const uint8_t* p = at(x, y);
    return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
  }
  size_t count(int r, int g, int b) const {
    size_t n = 0;
    for (int32_t y = 0; y < PAGE_H; ++y)
      for (int32_t x = 0; x < PAGE_W; ++x) n += is(x, y, r, g, b, 0);
    return n;
  }
  void write_png(const std::string& name) const { write_png_to(dir_, name); }
  void write_png_to(const std::string& dir, const std::string& name) const {
    const std::string raw = dir + "/" + name + ".rgba", png = dir + "/" + name + ".png";
    std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(px_.data()), std::streamsize(px_.size()));
    const std::string cmd = "convert -size 1024x768 -depth 8 rgba:'" + raw + "' -alpha off '" + png + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::remove(raw.c_str());
  }
  std::string dir_;
  std::vector<uint8_t> px_;
};

TEST_F(GdiTestKrnl, EveryTestRunsAndLeavesThePageWindowUsable) {
  for (int32_t t = 0; t < GDI_TEST_CNT; ++t) {
    SCOPED_TRACE(t);
    run(t);
    if (std::getenv("ORL_GDI_TEST_PNG")) write_png("gdi_test_" + std::to_string(t));
    if (const char* d = std::getenv("ORL_GDI_TEST_PNG_DIR")) write_png_to(d, "gdi_test_" + std::to_string(t));
    // The page window still clears and draws.
    gdi_test_ring[0](PAGE_WND, GDI_TEST_UPDATE);
    px_ = rgba();
    EXPECT_TRUE(is(5, 5, 26, 26, 77)) << int(at(5, 5)[0]) << " " << int(at(5, 5)[1]) << " " << int(at(5, 5)[2]);
  }
  if (std::getenv("ORL_GDI_TEST_PNG")) printf("pictures in %s\n", dir_.c_str()), dir_.clear();
}

// The small wire cube is scissored to the window's first 384 rows: cut at row 384, where the
// large one, not scissored, goes on.
TEST_F(GdiTestKrnl, RenderingTestReportsTheDepthTestTurnedOnAndSetsItBack) {
  run(2);
  const gdi_test_values* v = gdi_test_printed();
  EXPECT_STREQ(v->lines[0], "depth test enabled: before=0 after=1");
  EXPECT_EQ(gdi_pvg_is_enabled(GDI_DEPTH_TEST), 0);
  int32_t top = PAGE_H, bottom = -1, green_top = PAGE_H, green_bottom = -1;
  for (int32_t y = 0; y < PAGE_H; ++y)
    for (int32_t x = 0; x < PAGE_W; ++x) {
      const uint8_t* p = at(x, y);
      if (p[0] > 200 && p[1] > 200 && p[2] < 60) top = std::min(top, y), bottom = std::max(bottom, y);
      if (p[0] < 60 && p[1] > 200 && p[2] < 60) green_top = std::min(green_top, y), green_bottom = std::max(green_bottom, y);
    }
  EXPECT_LT(top, 383) << "the small cube";
  EXPECT_EQ(bottom, 383) << "cut at row 384";
  EXPECT_LT(green_top, 384);
  EXPECT_GT(green_bottom, 384);
}

TEST_F(GdiTestKrnl, StateTestReadsEveryEnableStateOnThenOff) {
  run(8);
  const gdi_test_values* v = gdi_test_printed();
  EXPECT_STREQ(v->lines[2], "1 1 1 1 0 1 1 0");
  for (int i = 0; i < 8; ++i) EXPECT_EQ(v->enabled[1][i], 0) << i;
  // The attribute stack pushed 26 times past its depth and popped again leaves the states off.
  for (int32_t cap : {32, 33, 34, 35, 36, 37}) EXPECT_EQ(gdi_pvg_is_enabled(cap), 0) << cap;
}

// The state test's infinite line width is ignored: the vertex test's lines that follow it are
// drawn.
TEST_F(GdiTestKrnl, VertexTestDrawsItsLinesAfterTheStateTest) {
  run(8);
  run(10);
  // The 200 dashes of 5 pixels in the second cell (y counted down on this window).
  size_t dash = 0;
  for (int32_t y = 95; y < 205; ++y)
    for (int32_t x = 350; x < 460; ++x) dash += is(x, y, 255, 255, 0, 0);
  EXPECT_GE(dash, 200u * 5);
}

TEST_F(GdiTestKrnl, WindowTestDrawsAllItsSixtyThousandPoints) {
  run(11);
  EXPECT_EQ(count(255, 0, 0), 60000u);
}

// After the bare call sequence with no window current, the page keeps only its clear colour.
TEST_F(GdiTestKrnl, ProcessCommandTestLeavesOnlyTheClearColour) {
  run(12);
  const uint8_t* c = at(0, 0);
  EXPECT_TRUE(is(0, 0, 0, 51, 26, 1)) << int(c[0]) << " " << int(c[1]) << " " << int(c[2]);
  EXPECT_EQ(count(c[0], c[1], c[2]), size_t(PAGE_W) * PAGE_H);
}

// The small window's copy stands at (100, 400), 100 x 100 of the 150 x 150 asked for: its
// clear colour at the copy's corners, the page's blue just outside.
TEST_F(GdiTestKrnl, BitbltTestCopiesTheWholeSmallWindowOnly) {
  run(1);
  const int32_t x0 = 100, y0 = 400;
  for (auto [x, y] : {std::pair{x0 + 1, y0 + 1}, {x0 + 98, y0 + 1}, {x0 + 1, y0 + 98}, {x0 + 98, y0 + 98}})
    EXPECT_TRUE(is(x, y, 255, 77, 77)) << x << "," << y;
  for (auto [x, y] : {std::pair{x0 + 110, y0 + 10}, {x0 + 10, y0 + 110}, {x0 + 140, y0 + 140}})
    EXPECT_TRUE(is(x, y, 77, 77, 255)) << x << "," << y;
}

// The copy turns at 40 degrees a second, the large triangle at 20: 9 s on, the copy is as it was
// and the large triangle half a turn on; 18 s on, both are as they were.
TEST_F(GdiTestKrnl, BitbltTestSpinsTheCopyTwiceAsFastAsTheLargeTriangle) {
  auto picture_at = [&](uint32_t ms) {
    g_timer_ms = ms;
    run(1);
    return px_;
  };
  const std::vector<uint8_t> t0 = picture_at(1000), t4 = picture_at(5500), t9 = picture_at(10000),
                             t18 = picture_at(19000);
  auto in_copy = [](int32_t x, int32_t y) { return x >= 100 && x < 200 && y >= 400 && y < 500; };
  // Pixels that differ by more than 2 in a channel, inside the copy or outside it.
  auto differ = [&](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, bool copy) {
    int32_t n = 0;
    for (int32_t y = 0; y < PAGE_H; ++y)
      for (int32_t x = 0; x < PAGE_W; ++x) {
        if (in_copy(x, y) != copy) continue;
        const size_t i = (size_t(y) * PAGE_W + x) * 4;
        n += std::abs(a[i] - b[i]) > 2 || std::abs(a[i + 1] - b[i + 1]) > 2 || std::abs(a[i + 2] - b[i + 2]) > 2;
      }
    return n;
  };
  EXPECT_GT(differ(t0, t4, true), 1000) << "the copy half a turn on";
  EXPECT_LT(differ(t0, t9, true), 20) << "the copy a whole turn on";
  EXPECT_GT(differ(t0, t9, false), 10000) << "the large triangle half a turn on";
  EXPECT_LT(differ(t0, t18, false), 50) << "the large triangle a whole turn on";
}

// The nine squares at the edges are clipped, the transfers from outside change nothing. The
// stripes repeat every 256 pixels across; a square's shading does not.
TEST_F(GdiTestKrnl, BitbltCoverageClipsAtEveryEdge) {
  run(6);
  auto same = [&](int32_t x1, int32_t x2, int32_t y) { return std::memcmp(at(x1, y), at(x2, y), 3) == 0; };
  // Inside the centre square, the corner squares' visible quarters and the edge squares' halves.
  EXPECT_FALSE(same(512, 256, 384));
  EXPECT_FALSE(same(20, 276, 20));
  EXPECT_FALSE(same(1000, 744, 740));
  EXPECT_FALSE(same(20, 276, 384));
  EXPECT_FALSE(same(512, 256, 740));
  // Where only the source was outside, or the whole destination: the stripes.
  EXPECT_TRUE(same(250, 506, 250));
  EXPECT_TRUE(same(150, 406, 150));
}

// The four grids are drawn alike from 32-, 16- and 8-bit indices; the byte-index grid stops after
// its 250th vertex, five columns short (a column is 0.1 x 210 = 21 pixels).
TEST_F(GdiTestKrnl, ArrayCoverageGridsAgreeAndTheByteGridStopsAt250) {
  run(5);
  const uint8_t* bg = at(5, 5);
  int32_t right[4] = {-1, -1, -1, -1};
  for (int g = 0; g < 4; ++g)
    for (int32_t y = 95 + 100 * g; y < 175 + 100 * g; ++y)
      for (int32_t x = 0; x < PAGE_W; ++x)
        if (std::memcmp(at(x, y), bg, 3) != 0 && x > right[g]) right[g] = x;
  EXPECT_NEAR(right[0], 100 + 29 * 21, 2);
  EXPECT_EQ(right[1], right[0]);
  EXPECT_EQ(right[2], right[0]);
  EXPECT_NEAR(right[3], 100 + 24 * 21, 2);
}

// The five bands of the texture test: the first three modulated alike (modes 55 and 35 leave 54
// in force), the last two alike (74 leaves 56).
TEST_F(GdiTestKrnl, TextureCoverageBandsKeepTheModeInForce) {
  run(9);
  int32_t top[5] = {};
  // Bands start every 80 rows from the copy's first row, on one of its two ends.
  auto band_same = [&](int32_t y1, int32_t y2) {
    for (int32_t r = 0; r < 70; ++r)
      for (int32_t x = 100; x < 380; ++x)
        if (std::memcmp(at(x, y1 + r), at(x, y2 + r), 3) != 0) return false;
    return true;
  };
  const bool down = std::memcmp(at(200, 110), at(90, 400), 3) != 0;   // bands from the top
  for (int k = 0; k < 5; ++k) top[k] = down ? 100 + 80 * k : 100 + 568 - 70 - 80 * k;
  EXPECT_TRUE(band_same(top[0], top[1]));
  EXPECT_TRUE(band_same(top[0], top[2]));
  EXPECT_TRUE(band_same(top[3], top[4]));
  EXPECT_FALSE(band_same(top[0], top[3])) << "modulated and replaced bands differ";
}

// The loader test run at every open of the page, many times on one window: its textures are
// made once and loaded again, so the window's texture memory is not used up and the texture
// fonts keep their pictures.
TEST_F(GdiTestKrnl, LoaderTestRunAgainKeepsItsTexturesAndTheirMemory) {
  const auto slots = [](bool with_pixels) {
    uint32_t n = 0;
    for (const gdi_tex_slot& t : gdi_cur_wdw()->st.tex_own) n += with_pixels ? t.has_pixels != 0 : t.in_use != 0;
    return n;
  };
  tga_test_new_windows();
  tga_test();
  const uint32_t used = gdi_cur_wdw()->st.tex_mem_used, in_use = slots(false), loaded = slots(true);
  EXPECT_EQ(in_use, 14u);
  EXPECT_GE(loaded, 3u) << "the three texture fonts";
  for (int32_t i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    tga_test();
    ASSERT_EQ(gdi_cur_wdw()->st.tex_mem_used, used);
    ASSERT_EQ(slots(false), in_use);
    ASSERT_EQ(slots(true), loaded);
  }
  // New windows: the textures are made again.
  tga_test_new_windows();
  tga_test();
  EXPECT_EQ(slots(false), 2 * in_use);
}

}  // namespace
