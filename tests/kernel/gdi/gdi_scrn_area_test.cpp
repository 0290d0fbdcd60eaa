// Screen areas: visibility by system mode and display state, the layouts, the rectangles
// carved out of the areas with the engine strip's tab that the engine thumbnail feature brings,
// and the video-input check.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "gdi_scrn_area.h"
#include "reg_store_fixture.h"
#include "sys_ftr_pvg.h"
#include "sys_krnl.h"

namespace {

struct R {
  int x, y, w, h, sx, sy;
  bool operator==(const R& o) const {
    return x == o.x && y == o.y && w == o.w && h == o.h && sx == o.sx && sy == o.sy;
  }
};

std::ostream& operator<<(std::ostream& os, const R& r) {
  return os << "(" << r.x << "," << r.y << "," << r.w << "," << r.h << " src " << r.sx << "," << r.sy << ")";
}

std::vector<R> area(uint32_t p) {
  gdi_scrn_rect out[GDI_AREA_MAX];
  int32_t n = gdi_scrn_area_get(p, out, GDI_AREA_MAX);
  std::vector<R> v;
  for (int32_t i = 0; i < n; ++i)
    if (out[i].w > 0 && out[i].h > 0) v.push_back({out[i].x, out[i].y, out[i].w, out[i].h, out[i].src_x, out[i].src_y});
  return v;
}

// Writes a system variable, named by its read number, through its write number with its width,
// as the kernel writes it (from outside the tasks).
void set_var(uint32_t n, int32_t v) {
  static const std::pair<uint32_t, uint32_t> kSet[] = {{3, 41},  {12, 48}, {14, 49}, {22, 55},
                                                       {26, 59}, {28, 61}, {32, 65}, {33, 66}};
  if (n == SYS_VAR_ALT_CRCTN) {
    float f = static_cast<float>(v);
    ASSERT_EQ(SYS_pvg_var_ctrl(SYS_VAR_SET_ALT_CRCTN, &f), 0);
    return;
  }
  if (n == SYS_VAR_THIS_LRU) {
    uint32_t u = static_cast<uint32_t>(v);
    ASSERT_EQ(SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &u), 0);
    return;
  }
  for (const auto& [get, set] : kSet) {
    if (get != n) continue;
    uint8_t b = static_cast<uint8_t>(v);
    ASSERT_EQ(SYS_pvg_var_ctrl(set, &b), 0) << "variable " << n;
    return;
  }
  FAIL() << "no write number for variable " << n;
}

class ScrnAreaTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    sys_var_init();
    gdi_scrn_reset();
  }
  static void vars(std::initializer_list<std::pair<uint32_t, int32_t>> kv) {
    for (auto& [n, v] : kv) set_var(n, v);
  }
  static std::vector<int> visible() {
    uint8_t vis[30];
    gdi_scrn_visibility(vis, nullptr);
    std::vector<int> v;
    for (int i = 0; i < 30; ++i)
      if (vis[i]) v.push_back(i);
    return v;
  }
};

// The tab's cases: the engine thumbnail is an item of the airframe's feature set, which a started
// registry holds (tag 6004); the feature is written in the class-2 writer task, as the
// configuration writes it, and the areas are computed from outside the tasks.
class ScrnAreaTabTest : public RegTest {
 protected:
  void SetUp() override {
    RegTest::SetUp();
    start_registry();
    ASSERT_EQ(run2([] {
      static uint8_t set[SYS_FTR_SET_SIZE];
      int32_t r = REG_read(uint32_t{SYS_FTR_SET_TAG} | REG_OPT_ACCEPT_DFLT | REG_OPT_WRITE_DFLT, set, sizeof set);
      return r < 0 && r != ERR_USING_DEFAULTS ? r : SYS_pvg_ftr_refresh();
    }), 0);
    gdi_scrn_reset();
  }
  void TearDown() override {
    thumbnail(0);   // the feature set's RAM copy outlives the test
    gdi_scrn_reset();
    RegTest::TearDown();
  }
  void thumbnail(uint8_t on) {
    EXPECT_EQ(run2([on] { return SYS_pvg_ftr_set(SYS_FTR_EIS_THUMBNAIL, &on); }), 0);
  }
  static void vars(std::initializer_list<std::pair<uint32_t, int32_t>> kv) {
    for (auto& [n, v] : kv) set_var(n, v);
  }
};

}  // namespace

TEST_F(ScrnAreaTest, PowerUpGivesProcessNineTheFullScreen) {
  vars({{28, 1}, {33, 0}});
  EXPECT_EQ(visible(), (std::vector<int>{9}));
  EXPECT_EQ(area(9), (std::vector<R>{{0, 0, 1024, 768, 0, 0}}));
  for (uint32_t p : {2u, 3u, 4u, 10u, 30u, 1000u}) EXPECT_TRUE(area(p).empty()) << p;
}

TEST_F(ScrnAreaTest, VisibilityByModeAndState) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, int32_t>> v;
    std::vector<int> want;
  } cases[] = {
      {"unknown state", {{28, 1}, {33, 3}}, {}},
      {"primary, standard", {{28, 1}, {33, 2}, {35, 1}}, {3, 5, 6, 7, 10}},
      {"primary, reversion, inset", {{28, 4}, {33, 1}, {35, 2}, {22, 1}}, {3, 4, 5, 6, 7, 10, 14}},
      {"reversion with the auxiliary display", {{28, 1}, {33, 1}, {35, 4}, {22, 1}, {3, 1}}, {3, 4, 5, 6, 7, 10, 17}},
      {"multi-function, standard", {{28, 1}, {33, 2}, {35, 4}}, {2, 3, 4, 5, 6, 7}},
      {"multi-function, full-width page", {{28, 1}, {33, 2}, {35, 8}, {26, 1}}, {2, 3, 5, 6, 7}},
      {"configuration mode", {{28, 2}, {32, 1}, {14, 1}}, {3, 4, 15}},
      {"test mode", {{28, 8}}, {16, 21}},
      {"failed", {{28, 64}, {33, 2}}, {}},
  };
  for (const auto& k : cases) {
    reset();
    for (auto& [n, v] : k.v) set_var(n, v);
    EXPECT_EQ(visible(), k.want) << k.what;
  }
}

TEST_F(ScrnAreaTest, MfdLayoutOneLeavesProcessTwoUncut) {
  vars({{28, 1}, {33, 2}, {35, 4}, {26, 0}});
  EXPECT_EQ(area(2), (std::vector<R>{{151, 56, 873, 686, 151, 0}}));
  EXPECT_EQ(area(4), (std::vector<R>{{0, 56, 151, 686, 0, 0}})) << "the engine strip";
  EXPECT_EQ(area(7), (std::vector<R>{{264, 0, 496, 56, 0, 0}})) << "status box";
}

TEST_F(ScrnAreaTabTest, StripTabIsCutOutOfTheArea) {
  // The tab shows while the engine thumbnail feature (item 42) is on; on a display of size 1 the
  // kernel's reader gives the feature only in reversionary state.
  thumbnail(1);
  vars({{28, 1}, {33, 1}, {35, 1}, {12, 1}});
  // Layout 1 (the primary display): strip 151 wide with its tab (151, 524, 58, 218) from
  // window (151, 468).
  EXPECT_EQ(area(4), (std::vector<R>{{0, 56, 151, 686, 0, 0}, {151, 524, 58, 218, 151, 468}}));
  EXPECT_EQ(area(10), (std::vector<R>{{151, 56, 873, 468, 151, 0}, {209, 524, 815, 218, 209, 468}}));
  // Layout 2, a multi-function display of size 0 in its standard state: strip 151 wide.
  vars({{33, 2}, {35, 4}, {12, 0}});
  EXPECT_EQ(area(4), (std::vector<R>{{0, 56, 151, 686, 0, 0}, {151, 524, 58, 218, 151, 468}}));
  EXPECT_EQ(area(2), (std::vector<R>{{151, 56, 873, 468, 151, 0}, {209, 524, 815, 218, 209, 468}}));
  // With variable 14 at 2 there is no tab.
  set_var(14, 2);
  EXPECT_EQ(area(4).size(), 1u);
}

TEST_F(ScrnAreaTabTest, TheTabFollowsTheThumbnailNotTheAltitudeCorrection) {
  vars({{28, 1}, {33, 2}, {35, 4}});
  // A barometric setting off the standard gives an altitude correction: no tab without the
  // feature, and the map keeps its whole area.
  float corr = -12.5f;
  ASSERT_EQ(SYS_pvg_var_ctrl(SYS_VAR_SET_ALT_CRCTN, &corr), 0);
  EXPECT_EQ(area(4), (std::vector<R>{{0, 56, 151, 686, 0, 0}})) << "a correction alone brings no tab";
  EXPECT_EQ(area(2), (std::vector<R>{{151, 56, 873, 686, 151, 0}}));
  thumbnail(1);
  EXPECT_EQ(area(4).size(), 2u);
  corr = 0.0f;
  ASSERT_EQ(SYS_pvg_var_ctrl(SYS_VAR_SET_ALT_CRCTN, &corr), 0);
  EXPECT_EQ(area(4).size(), 2u) << "the feature alone brings the tab";
  // On a multi-function display of size 1 in its standard state the kernel's reader hides the
  // feature: strip 279 wide, no tab.
  set_var(12, 1);
  EXPECT_EQ(area(4), (std::vector<R>{{0, 56, 279, 686, 0, 0}}));
}

TEST_F(ScrnAreaTabTest, ConfigurationModeShowsTheStripWithoutItsTab) {
  // A configuration page with the strip beside it: even with the thumbnail the strip keeps to its
  // own width and the page keeps everything right of it.
  thumbnail(1);
  vars({{28, 2}, {32, 1}, {14, 1}});
  EXPECT_EQ(area(4), (std::vector<R>{{0, 56, 151, 686, 0, 0}}));
  EXPECT_EQ(area(15), (std::vector<R>{{0, 0, 1024, 56, 0, 0},
                                      {151, 56, 873, 686, 151, 56}}));
  // Back in normal mode the same feature brings the tab back.
  vars({{28, 1}, {33, 2}, {35, 4}});
  EXPECT_EQ(area(4).size(), 2u);
}

TEST_F(ScrnAreaTest, LayoutThreeHidesTheTopBarsOnTheNextComputation) {
  vars({{28, 1}, {33, 2}, {35, 4}, {12, 2}});
  EXPECT_EQ(area(5).size(), 1u) << "no layout chosen before";
  EXPECT_EQ(area(2), (std::vector<R>{{279, 28, 745, 714, 279, 0}}));
  EXPECT_TRUE(area(5).empty());
  EXPECT_TRUE(area(6).empty());
}

TEST_F(ScrnAreaTest, InsetsAreCutOutOfTheMapArea) {
  vars({{28, 1}, {33, 2}, {35, 1}, {22, 1}});
  EXPECT_EQ(area(14), (std::vector<R>{{10, 491, 221, 221, 0, 0}}));
  EXPECT_EQ(area(10), (std::vector<R>{{0, 56, 1024, 435, 0, 0},
                                      {0, 491, 10, 221, 0, 435},
                                      {231, 491, 793, 221, 231, 435},
                                      {0, 712, 1024, 30, 0, 656}}));
}

TEST_F(ScrnAreaTest, SubtractionStopsWhenTheListIsFull) {
  gdi_scrn_rect a[4] = {{0, 0, 100, 100, 0, 0, 0}};
  gdi_scrn_rect hole = {40, 40, 20, 20, 0, 0, 0};
  EXPECT_EQ(gdi_scrn_rect_sub(a, 1, 4, &hole, 1), 4);
  EXPECT_EQ(gdi_scrn_rect_sub(a, 4, 4, &hole, 1), 4) << "the hole is gone already";
  gdi_scrn_rect b[3] = {{0, 0, 100, 100, 0, 0, 0}};
  EXPECT_EQ(gdi_scrn_rect_sub(b, 1, 3, &hole, 1), 1) << "fewer than 3 free entries";
  EXPECT_EQ(b[0].w, 100);
  EXPECT_EQ(gdi_scrn_rect_sub(nullptr, 1, 3, &hole, 1), 1);
}

TEST_F(ScrnAreaTest, VideoMustLieInsideOneRectangle) {
  vars({{28, 1}, {33, 2}, {35, 1}, {22, 1}});
  struct Case {
    const char* what;
    int x, y, w, h;
    bool ok;
  } cases[] = {
      {"inside the top piece", 300, 100, 50, 50, true},
      {"the whole top piece", 0, 56, 1024, 435, true},
      {"straddling the top and right pieces", 300, 450, 50, 100, false},
      {"over the inset", 20, 500, 10, 10, false},
      {"partly off the area", 0, 0, 50, 100, false},
      {"empty", 300, 100, 0, 50, false},
      {"negative height", 300, 100, 50, -5, false},
      {"beyond 16 bits", 0, 0, 70000, 10, false},
  };
  for (const auto& k : cases) EXPECT_EQ(gdi_scrn_video_ok(10, k.x, k.y, k.w, k.h), k.ok) << k.what;
  EXPECT_FALSE(gdi_scrn_video_ok(2, 300, 100, 50, 50)) << "a process with no area";
}
