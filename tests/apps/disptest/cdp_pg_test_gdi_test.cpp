// The GDI TEST page on the kernel test double: the ring that ENT steps (leaving and entering
// tests, the twelfth back to the start screen), CLR changing nothing, the fatal report of an index
// outside the ring, the windows each test makes and removes, and the texture loader test at open.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cdp_pg_test_gdi.h"
#include "disptest_fixture.h"
#include "gdi_test.h"

namespace {

using disptest_test::TestCodeApp;

enum : uint32_t { ROW_GDI = 21 };

class GdiTestPage : public TestCodeApp {
 protected:
  static void key(uint16_t code) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = CDP_OP_KEY;
    m.data[2] = static_cast<uint8_t>(code);
    send(m);
    update();
  }
  static void open_page() {
    start();
    open(ROW_GDI);
    update();
    ASSERT_EQ(top_row(), int32_t{ROW_GDI});
  }
  static int32_t* index() { return static_cast<int32_t*>(ctx()->top->data); }
  // The calls of one periodic update, as name and arguments.
  static std::vector<std::string> calls_of_update() {
    kf::clear_gdi_calls();
    update();
    std::vector<std::string> out;
    for (const kf::gdi_call& c : kf::gdi_calls()) {
      std::string s = c.name;
      for (int64_t a : c.args) s += " " + std::to_string(a);
      for (float f : c.f) s += " " + std::to_string(f);
      out.push_back(s);
    }
    return out;
  }
  static size_t count_of(const std::vector<std::string>& calls, const std::string& start) {
    size_t n = 0;
    for (const std::string& c : calls) n += c.rfind(start, 0) == 0;
    return n;
  }
};

TEST_F(GdiTestPage, OpenRunsTheLoaderTestAndDrawsTheStartScreen) {
  start();
  kf::clear_gdi_calls();
  open(ROW_GDI);
  update();
  ASSERT_EQ(top_row(), int32_t{ROW_GDI});
  EXPECT_EQ(*index(), 0);
  // The loader test: the main texture, the nine loads' textures and the three fonts.
  EXPECT_GE(kf::gdi_count("gen_textures"), 2u);
  EXPECT_NE(gdi_test_main_tex, 0u);
  const std::vector<std::string> calls = calls_of_update();
  EXPECT_EQ(count_of(calls, "clear_color"), 1u);
  EXPECT_EQ(count_of(calls, "clear 16640"), 1u) << "colour and depth";
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(GdiTestPage, EnterStepsTheRingOfThirteenAndBack) {
  open_page();
  for (int32_t i = 1; i <= 13; ++i) {
    key(TST_KEY_ENT);
    EXPECT_EQ(*index(), i % 13);
  }
  EXPECT_TRUE(kf::kills().empty());
}

// Each test's own windows: made when it is entered, removed when it is left. Test 10 makes and
// removes its window while it is entered, so that leaving test 9 removes two.
TEST_F(GdiTestPage, TestsMakeTheirWindowsOnEnterAndRemoveThemOnLeave) {
  open_page();
  const struct {
    int32_t test;
    size_t made, removed_on_enter, removed_on_leave;
  } rows[] = {{1, 1, 0, 1}, {6, 2, 0, 2}, {9, 1, 0, 1 + 1}, {10, 1, 1 + 1, 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.test);
    while (*index() != r.test - 1) key(TST_KEY_ENT);
    kf::clear_gdi_calls();
    key(TST_KEY_ENT);
    ASSERT_EQ(*index(), r.test);
    // The update after the key makes no windows of its own.
    EXPECT_EQ(kf::gdi_count("create_window"), r.made);
    EXPECT_EQ(kf::gdi_count("destroy_window"), r.removed_on_enter);
    if (r.test == 10) continue;   // leaving it enters test 11, which makes and removes many
    kf::clear_gdi_calls();
    key(TST_KEY_ENT);
    EXPECT_EQ(kf::gdi_count("destroy_window"), r.removed_on_leave);
  }
}

TEST_F(GdiTestPage, ClearChangesNoTestsPicture) {
  open_page();
  for (int32_t i = 0; i < 13; ++i) {
    SCOPED_TRACE(i);
    const std::vector<std::string> before = calls_of_update();
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = CDP_OP_KEY;
    m.data[2] = TST_KEY_CLR;
    send(m);
    EXPECT_EQ(calls_of_update(), before);
    EXPECT_EQ(*index(), i);
    key(TST_KEY_ENT);
  }
}

TEST_F(GdiTestPage, AnIndexOutsideTheRingIsFatalAtTheUpdate) {
  for (int32_t bad : {13, -1}) {
    SCOPED_TRACE(bad);
    SetUp();
    open_page();
    *index() = bad;
    update();
    ASSERT_EQ(kf::kills().size(), 1u);
    EXPECT_STREQ(kf::kills()[0].rec.file_name, "cdp_pg_test_gdi");
    EXPECT_EQ(kf::kills()[0].rec.line_nmbr, uint32_t{TST_GDI_LINE_INDEX});
    EXPECT_EQ(kf::kills()[0].flags, 1u);
    TearDown();
  }
}

// The utility test's results with the font past the last: the positions come back unchanged
// and nothing is measured.
TEST_F(GdiTestPage, UtilityTestPrintsItsStartPositionsAndZeroSizes) {
  open_page();
  for (int i = 0; i < 4; ++i) key(TST_KEY_ENT);
  ASSERT_EQ(*index(), 4);
  EXPECT_STREQ(gdi_test_printed()->lines[1],
               "Results:  rw=450.000000  rh=100.000000  w=0.000000  vw=0.000000  vh=0.000000");
}

// The test of the bare call sequence uploads up to a whole 32-bit page: its source is as large.
TEST_F(GdiTestPage, ProcessCommandTestUploadsFromAWholePageSource) {
  open_page();
  while (*index() != 12) key(TST_KEY_ENT);
  const std::vector<std::string> calls = calls_of_update();
  EXPECT_EQ(count_of(calls, "draw_pixels 43"), 8u);
  EXPECT_EQ(count_of(calls, "draw_pixels 0 0 0 0 0 0"), 1u) << "the zero-argument one";
  EXPECT_TRUE(kf::kills().empty());
}

// The textures the page makes (the main test texture, the texture fonts) go to the composition
// window it draws in: that window has texture memory; the page window has none.
TEST_F(GdiTestPage, TheCompositionWindowHoldsThePagesOwnTextures) {
  kf::clear_gdi_calls();
  start();
  bool cmp = false;
  for (const kf::gdi_call& c : kf::gdi_calls())
    if (c.name == "create_window" && c.args.size() >= 6 && c.args[3] == 43) {
      cmp = true;
      EXPECT_EQ(c.args[4], int64_t{TST_CMP_TEX_MEM});
    }
  EXPECT_TRUE(cmp) << "the composition window was made";
}

// The page left and opened again many times in one run makes its textures only at the first
// open and loads into the same ones after: the window's texture memory frees none, and a
// dozen opens' new textures used it up.
TEST_F(GdiTestPage, OpeningAgainLoadsIntoTheTexturesOfTheFirstOpen) {
  kf::clear_gdi_calls();
  open_page();
  const auto textures_made = [] {
    int64_t n = 0;
    for (const kf::gdi_call& c : kf::gdi_calls())
      if (c.name == "gen_textures" && !c.args.empty()) n += c.args[0];
    return n;
  };
  const int64_t first = textures_made();
  EXPECT_EQ(first, 14) << "the main texture, three fonts and the ten loads";
  const uint32_t main_tex = gdi_test_main_tex;
  for (int32_t i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    inner(1);
    ASSERT_NE(top_row(), int32_t{ROW_GDI});
    kf::clear_gdi_calls();
    inner(-1);
    ASSERT_EQ(top_row(), int32_t{ROW_GDI});
    EXPECT_EQ(textures_made(), 0);
    EXPECT_EQ(gdi_test_main_tex, main_tex);
    // The main texture is bound and loaded again, and the nine test loads go to their textures.
    bool main_bound = false;
    for (const kf::gdi_call& c : kf::gdi_calls())
      main_bound |= c.name == "bind_texture" && c.args.size() >= 2 && c.args[1] == int64_t{main_tex};
    EXPECT_TRUE(main_bound);
    EXPECT_GE(kf::gdi_count("bind_texture"), 10u);
  }
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
