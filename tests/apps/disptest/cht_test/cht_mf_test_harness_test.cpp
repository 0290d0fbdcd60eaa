// The harness of the chart drawing-layer tests on the kernel test double: the page's list, the
// title routine, the log file with its check lines (emptied on every open), the fatal fault of a
// log that cannot be opened, and the canvas fields put back after a test.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <algorithm>

#include "cht_mf_test.h"
#include "gfx_test_canvas.h"
#include "gfx_test_font.h"
#include "krnl_fake.h"

namespace {

// Tests the helpers that the logged chart tests share, without running any of those tests. Log
// tests insert the card, open a log by name, write through the print, result and handle helpers,
// close it, and read the file back as raw text. Page tests draw on a TestCanvas and inspect its
// pixels and context fields. SetUp leaves the card out, so the test of a failed open needs no
// extra step, while a test that wants a log must call insert_card() first.
const std::vector<uint8_t> FONT = make_test_font();

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads at most 21 characters, so a name that fills the field without a terminator is not read
// past that.
std::string file_of(const HWM_err_rprt_type& r) { return std::string(r.file_name, strnlen(r.file_name, 21)); }

class ChtTestHarness : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(9);
  }
  void insert_card() { std::filesystem::create_directories(kf::host_path("/mnt/card0")); }
  std::string log_text(const char* name) {
    return slurp(kf::host_path((std::string("/mnt/card0/cht_mf_test_") + name + ".txt").c_str()));
  }
};

TEST_F(ChtTestHarness, ListNamesEachTestItsLogAndItsOpenCheck) {
  struct row {
    uint32_t index;
    const char* title;
    const char* log;
    uint32_t check;
  };
  const row rows[] = {
      {0, "Clipping Regions", "clip_rgn", 234},       {1, "Region Combination", "combine_rgn", 541},
      {2, "Draw Arc", "draw_arc", 1096},              {3, "Draw Chord", "draw_chord", 1664},
      {4, "Draw Ellipse", "draw_ellipse", 2235},      {5, "Draw Pie", "draw_pie", 2613},
      {6, "Draw Polygon", "draw_polygon", 3049},      {7, "Ellipse/Rectangle Regions", "ellipse_rect_rgn", 3447},
      {8, "Failed Memory Module Tests", "failed_mem", 3846}, {9, "File Module", "file", 4535},
      {10, "Font Module", "fonts", 4979},             {11, "LineTo/MoveTo Tests", "line_move_to", 5355},
      {12, "Miscellaneous Module Tests", "misc", 5804}, {13, "Pen/Brush Tests", "pen_brush", 6046},
      {14, "Polygon Regions", "polygon_rgn", 6754},   {15, "Raster Images", "raster", 7265},
      {16, "Interactive Arc", nullptr, 0},            {17, "Interactive Chord", nullptr, 0},
      {18, "Interactive Ellipse", nullptr, 0},        {19, "Interactive Pie", nullptr, 0},
  };
  for (const row& r : rows) {
    const cht_mf_test_entry* e = cht_mf_test_entry_of(r.index);
    ASSERT_NE(e, nullptr) << r.index;
    EXPECT_STREQ(e->title, r.title) << r.index;
    // Entries 16 to 19 have no log and an open check of 0, so their name is tested for null and
    // not compared as a string.
    if (r.log)
      EXPECT_STREQ(e->log_name, r.log) << r.index;
    else
      EXPECT_EQ(e->log_name, nullptr) << r.index;
    EXPECT_EQ(e->open_check, r.check) << r.index;
  }
  // 20 is the first index past the list and must give null, not an entry.
  EXPECT_EQ(cht_mf_test_entry_of(20), nullptr);
}

// The page is cleared to 0 (a stale pixel in every corner goes), the title is centred on x 512
// around the baseline 40 in colour 16, and fill colours 13 and 12 stay set for the shapes.
TEST_F(ChtTestHarness, TitleClearsThePageCentresTheTitleAndLeavesTheBrush) {
  TestCanvas t(1024, 768);
  std::fill(t.px.begin(), t.px.end(), uint8_t(7));
  cht_mf_test_title_of(&t.ctx, FONT.data(), cht_mf_test_entry_of(0));
  EXPECT_EQ(t.count(7), 0);
  // The bounds start inside out, so the first inked pixel sets all four. A page with no ink leaves
  // max_x at -1 and min_x at 1024, and the ASSERT_GT below stops the test.
  int min_x = 1024, max_x = -1, min_y = 768, max_y = -1;
  for (const auto& [x, y] : t.ink()) {
    ASSERT_EQ(t.at(x, y), 16) << x << "," << y;
    min_x = std::min(min_x, x), max_x = std::max(max_x, x);
    min_y = std::min(min_y, y), max_y = std::max(max_y, y);
  }
  const int width = GFX_text_width(FONT.data(), "Testing CHT MF Wrapper Modules - Clipping Regions", 0);
  ASSERT_GT(max_x, min_x);
  // The tolerance of 2 allows for ink that does not fill the text's measured width exactly.
  EXPECT_NEAR((min_x + max_x) / 2.0, 512, 2.0);
  EXPECT_NEAR(max_x - min_x + 1, width, 2);
  EXPECT_GE(min_y, 25);
  EXPECT_LE(max_y, 55);
  EXPECT_EQ(t.ctx.fill_bg, 13);
  EXPECT_EQ(t.ctx.fill_fg, 12);
  // The second name is the same routine.
  TestCanvas u(1024, 768);
  // Takes the whole title, prefix included, where the entry form adds the prefix to "Clipping
  // Regions" itself; the two pages must match pixel for pixel.
  cht_mf_test_show_title(&u.ctx, FONT.data(), "Testing CHT MF Wrapper Modules - Clipping Regions");
  EXPECT_EQ(u.px, t.px);
}

// %x prints the unsigned word: -4361 is ffffeef7. A second, shorter run leaves no stale tail.
TEST_F(ChtTestHarness, LogLinesAreWrittenWholeAndAShorterRunReplacesTheLog) {
  insert_card();
  cht_mf_test_log log{};
  ASSERT_TRUE(cht_mf_test_open_log(&log, "clip_rgn", 234));
  cht_mf_test_printf(&log, "Painting started...\r\n");
  cht_mf_test_result(&log, 295, -4366, -4366);
  // Returned comes before expected: -4361 prints as 0xffffeef7 and 1 as 0x1. A mismatch is only
  // logged, so the log goes on to the next line.
  cht_mf_test_result(&log, 300, -4361, 1);
  cht_mf_test_handle(&log, 310, reinterpret_cast<void*>(intptr_t(0x1000)), true);
  // -15 is an error code cast to a pointer, so it logs as FALSE although it is not null.
  cht_mf_test_handle(&log, 311, reinterpret_cast<void*>(intptr_t(-15)), false);
  cht_mf_test_close_log(&log, "Painting stopped.\r\n");
  EXPECT_EQ(log_text("clip_rgn"),
            "Painting started...\r\n"
            "Function on line 295 returned: 0xffffeef2, expected: 0xffffeef2\r\n"
            "Function on line 300 returned: 0xffffeef7, expected: 0x1\r\n"
            "Function on line 310 returned valid handle: TRUE, expected: TRUE\r\n"
            "Function on line 311 returned valid handle: FALSE, expected: FALSE\r\n"
            "Painting stopped.\r\n");

  ASSERT_TRUE(cht_mf_test_open_log(&log, "clip_rgn", 234));
  cht_mf_test_printf(&log, "Painting started...\r\n");
  cht_mf_test_close_log(&log, "Painting stopped.\r\n");
  EXPECT_EQ(log_text("clip_rgn"), "Painting started...\r\nPainting stopped.\r\n");
  EXPECT_TRUE(kf::kills().empty());
}

// A line longer than its 256-character buffer is cut, never overrun.
TEST_F(ChtTestHarness, ALineIsCutToItsBuffer) {
  insert_card();
  cht_mf_test_log log{};
  ASSERT_TRUE(cht_mf_test_open_log(&log, "fonts", 4979));
  const std::string long_text(400, 'x');
  // The text before the x's takes 32 characters, so 223 of the 400 fit in the 255 that are kept;
  // the rest, with the closing CRLF, is lost.
  cht_mf_test_printf(&log, "Function on line %i returned: %s, expected: %s\r\n", 5000, long_text.c_str(), "x");
  // A null closing text adds nothing to the file, so the size below is that of the cut line alone.
  cht_mf_test_close_log(&log, nullptr);
  const std::string text = log_text("fonts");
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(text.rfind("Function on line 5000 returned: xxx", 0), 0u);
}

TEST_F(ChtTestHarness, ALogThatCannotBeOpenedIsFatalWithTheOpenCheck) {
  cht_mf_test_log log{};
  // The kernel double records each kill and returns, so the loop reaches the second entry and the
  // kills stay in call order: check 234 for index 0, then 5355 for index 11.
  for (uint32_t index : {0u, 11u}) {
    const cht_mf_test_entry* e = cht_mf_test_entry_of(index);
    EXPECT_FALSE(cht_mf_test_open_log(&log, e->log_name, e->open_check));
  }
  ASSERT_EQ(kf::kills().size(), 2u);
  EXPECT_EQ(file_of(kf::kills()[0].rec), "cht_mf_test");
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 234u);
  EXPECT_EQ(kf::kills()[0].flags, 1u);
  EXPECT_EQ(kf::kills()[1].rec.line_nmbr, 5355u);
  // The failed opens must not have created the card's directory themselves.
  EXPECT_FALSE(std::filesystem::exists(kf::host_path("/mnt/card0")));
}

TEST_F(ChtTestHarness, AHandleIsValidWhenNonzeroAndNoErrorCode) {
  const struct {
    intptr_t v;
    // The rows sit on both sides of the edge: -60 is still an error code, while -61 already counts
    // as a handle, as do 1 and 0x10000.
    bool valid;
  } rows[] = {{0, false}, {-1, false}, {-15, false}, {-60, false}, {-61, true}, {1, true}, {0x10000, true}};
  for (const auto& r : rows)
    EXPECT_EQ(cht_mf_test_handle_valid(reinterpret_cast<void*>(r.v)), r.valid) << r.v;
}

TEST_F(ChtTestHarness, CanvasFieldsArePutBack) {
  TestCanvas t(64, 64);
  t.ctx.org_x = 3, t.ctx.org_y = 4, t.ctx.fill_bg = 5, t.ctx.fill_fg = 6, t.ctx.clip_left = 7, t.ctx.clip_width = 20;
  // Copied before the save, so the comparison does not rest on what cht_mf_test_saved holds.
  const GFX_ctx before = t.ctx;
  cht_mf_test_saved s;
  cht_mf_test_save_canvas(&t.ctx, &s);
  // All ten fields compared below are written between save and restore, so one that the pair left
  // out would keep its new value and show up.
  t.ctx.org_x = 100, t.ctx.org_y = -9, t.ctx.bg_color = 1, t.ctx.fg_color = 2, t.ctx.fill_bg = 13;
  t.ctx.fill_fg = 12, t.ctx.clip_top = 1, t.ctx.clip_left = 1, t.ctx.clip_height = 2, t.ctx.clip_width = 2;
  cht_mf_test_restore_canvas(&t.ctx, &s);
  auto fields = [](const GFX_ctx& c) {
    return std::vector<int>{c.org_x,   c.org_y,    c.bg_color,   c.fg_color,    c.fill_bg,
                            c.fill_fg, c.clip_top, c.clip_left, c.clip_height, c.clip_width};
  };
  EXPECT_EQ(fields(t.ctx), fields(before));
  cht_mf_dc dc{};
  cht_mf_test_copy_canvas(&dc, &t.ctx);
  EXPECT_EQ(fields(dc.canvas), fields(t.ctx));
  // bm is not among the ten fields, so it is compared on its own: the copied canvas must refer to
  // the same bitmap as the page.
  EXPECT_EQ(dc.canvas.bm, t.ctx.bm);
}

}  // namespace
