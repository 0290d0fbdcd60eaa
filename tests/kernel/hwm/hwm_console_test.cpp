// The console surface: the character grid and its wrap, the blank glyph, inactive calls, the
// cursor limits, the "MORE" page break waiting for the pilot, the copy onto the back buffer and
// the font table that the generator reproduces.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "gdi_con_fixture.h"
#include "gdi_krnl.h"
#include "gdi_state.h"
#include "hwm_krnl.h"
#include "plat_gfx.h"
#include "utl_rpt.h"
#include "test_tmp_dir.h"

namespace {

constexpr uint32_t RED = 0xFF0000FFu;     // bytes R, G, B, X in the framebuffer: red is the low byte
constexpr uint32_t BLUE = 0xFFFF0000u;

// The console on, white on black, cleared.
void console_on() {
  // The colours come before the clear because it fills the screen with the current background.
  hwm_console_set_mode(1);
  hwm_console_set_colors(HWM_CNSL_WHITE, HWM_CNSL_BLACK);
  hwm_console_clear();
}

using ConsoleTest = CnslTest;

// 83 letters and a Z make exactly 84 characters. The cursor wraps as soon as the last column is
// written, not when the next character arrives.
TEST_F(ConsoleTest, EightyFourCharactersFillARowAndWrapToTheNext) {
  console_on();
  hwm_console_write(std::string(83, 'A').append("Z").c_str());
  int32_t col = -1, row = -1;
  hwm_console_get_pos(&col, &row);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(row_text(0), std::string(83, 'A') + "Z");
  EXPECT_EQ(row_text(1), "");
  // The next character lands at the start of row 1.
  hwm_console_write("b");
  EXPECT_EQ(row_text(1), "b");
}

TEST_F(ConsoleTest, GlyphsUseTheColoursAsStoredAndUnknownCodesDrawTheBlankCell) {
  console_on();
  hwm_console_set_colors(RED, BLUE);
  hwm_console_write("#");
  const uint32_t* fb = hwm_console_fb();
  const uint8_t* g = hwm_console_glyph('#');
  int fg = 0;
  for (int32_t y = 0; y < HWM_CNSL_CELL_H; ++y)
    for (int32_t x = 0; x < HWM_CNSL_CELL_W; ++x) {
      uint32_t px = fb[y * HWM_CNSL_W + x];
      EXPECT_EQ(px, g[y * HWM_CNSL_CELL_W + x] == 1 ? RED : BLUE) << x << "," << y;
      fg += px == RED;
    }
  // Guards the loop above, which an empty glyph would pass with every pixel in the background
  // colour.
  EXPECT_GT(fg, 10);
  // Codes without a glyph overwrite a drawn cell with the background.
  for (uint8_t code : {uint8_t{200}, uint8_t{127}, uint8_t{1}, uint8_t{0x80}, uint8_t{0xFF}}) {
    hwm_console_move(0, 0, 0);
    // The # is drawn first, so a blank cell proves that the code was drawn over it and not
    // skipped.
    hwm_console_write("#");
    hwm_console_move(0, 0, 0);
    // Where char is signed, 200, 0x80 and 0xFF become negative here, so these codes also check
    // that the console reads its text as unsigned bytes.
    char text[2] = {static_cast<char>(code), 0};
    hwm_console_write(text);
    EXPECT_TRUE(cell_blank(0, 0, BLUE)) << "code " << int(code);
    int32_t col = -1;
    hwm_console_get_pos(&col, nullptr);
    EXPECT_EQ(col, 1) << "code " << int(code);
  }
  // A carriage return is ignored, a line feed starts the next row.
  hwm_console_move(5, 3, 0);
  hwm_console_write("\r\n");
  int32_t col = -1, row = -1;
  hwm_console_get_pos(&col, &row);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 4);
}

TEST_F(ConsoleTest, ClearingOrWritingWhileInactiveChangesNothing) {
  console_on();
  hwm_console_write("keep");
  std::vector<uint32_t> before(hwm_console_fb(), hwm_console_fb() + HWM_CNSL_W * HWM_CNSL_H);
  int paints = disp_->paints;
  hwm_console_set_mode(0);
  hwm_console_set_colors(RED, BLUE);
  EXPECT_EQ(hwm_console_clear(), 0);
  hwm_console_write("overwrite");
  hwm_console_push();
  EXPECT_TRUE(std::equal(before.begin(), before.end(), hwm_console_fb()));
  int32_t col = -1, row = -1;
  hwm_console_get_pos(&col, &row);
  EXPECT_EQ(col, 4);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(disp_->paints, paints);
}

// With factor 0 the arguments are the new position, with 1 they are added to the old one: from
// column 10, row 5, a move by 3 and 4 gives 13 and 9. From 80 and 30, a move by 10 and 10 gives 90
// and 40, which is limited to 83 and 31, while the return value stays 40.
TEST_F(ConsoleTest, MovePlacesOrMovesTheCursorAndLimitsItToTheGrid) {
  struct Case {
    int32_t start_col, start_row, x, y, factor;
    int32_t ret, col, row;
  } cases[] = {
      {10, 5, 3, 4, 0, 4, 3, 4},        // place
      {10, 5, 3, 4, 1, 9, 13, 9},       // move
      {10, 5, 100, 40, 0, 40, 83, 31},  // limited, the row before the limit returned
      {80, 30, 10, 10, 1, 40, 83, 31},
      {0, 0, 83, 31, 0, 31, 83, 31},
  };
  for (const Case& c : cases) {
    hwm_console_move(c.start_col, c.start_row, 0);
    EXPECT_EQ(hwm_console_move(c.x, c.y, c.factor), c.ret);
    int32_t col = -1, row = -1;
    hwm_console_get_pos(&col, &row);
    EXPECT_EQ(col, c.col);
    EXPECT_EQ(row, c.row);
  }
}

TEST_F(ConsoleTest, AWriteOutsideTheGridIsDroppedWithAFaultReport) {
  console_on();
  std::vector<uint32_t> before(hwm_console_fb(), hwm_console_fb() + HWM_CNSL_W * HWM_CNSL_H);
  uint32_t reports = hwm_err_rpt_count();
  hwm_console_move(-2, 0, 0);   // only the upper limits are applied
  hwm_console_write("x");
  EXPECT_TRUE(std::equal(before.begin(), before.end(), hwm_console_fb()));
  ASSERT_EQ(hwm_err_rpt_count(), reports + 1);
  HWM_err_rprt_type rec{};
  ASSERT_TRUE(hwm_err_rpt_recent(0, &rec));
  EXPECT_STREQ(rec.file_name, "hwm_console");
  int32_t col = 0;
  hwm_console_get_pos(&col, nullptr);
  // The character is dropped, yet the cursor still advances from -2 to -1.
  EXPECT_EQ(col, -1);
}

TEST_F(ConsoleTest, APushCopiesTheFramebufferOntoTheScreenAndPaintsAfterReleasingTheMutex) {
  gdi_dev_startup();
  console_on();
  hwm_console_set_colors(RED, BLUE);
  hwm_console_clear();
  int paints = disp_->paints;
  // Set by hand, so the 0 found after the write shows that the push invalidated the cache.
  gdi_rs_cache_g.valid = 1;
  hwm_console_write("Hi");
  EXPECT_EQ(disp_->paints, paints + 1);
  EXPECT_TRUE(disp_->mtx_free_at_paint);
  EXPECT_EQ(gdi_rs_cache_g.valid, 0);
  gfx_surface* bb = nullptr;
  ASSERT_EQ(disp_->dev->get_back_buffer(&bb), GFX_OK);
  const uint32_t* fb = hwm_console_fb();
  auto back = [&](int32_t x, int32_t y) {
    return *reinterpret_cast<const uint32_t*>(bb->data() + static_cast<size_t>(y) * bb->pitch() + x * 4);
  };
  // Framebuffer bytes R, G, B become the back buffer's 0x..RRGGBB.
  auto as_back = [](uint32_t v) { return (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF); };
  // RED, 0xFF0000FF, turns into 0xFF0000 and BLUE, 0xFFFF0000, into 0x0000FF. The loop samples
  // every third pixel in both directions, and counting gives one failure instead of one for each
  // wrong pixel.
  int mismatches = 0;
  for (int32_t y = 0; y < HWM_CNSL_H; y += 3)
    for (int32_t x = 0; x < HWM_CNSL_W; x += 3)
      mismatches += (back(GDI_SCR_X + x, GDI_SCR_Y + y) & 0xFFFFFF) != as_back(fb[y * HWM_CNSL_W + x]);
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(back(GDI_SCR_X, GDI_SCR_Y) & 0xFFFFFF, 0x0000FFu);   // blue background
  EXPECT_EQ(back(GDI_SCR_X - 1, GDI_SCR_Y) & 0xFFFFFF, 0u);      // the bezel area is not touched
  EXPECT_EQ(back(GDI_SCR_X + GDI_SCR_W, GDI_SCR_Y + GDI_SCR_H - 1) & 0xFFFFFF, 0u);
  bb->release();
  EXPECT_EQ(disp_->dev->default_pool_objects(), 0u);   // the console's render target went again
}

// ---- the page break ----

void write_30_lines() {
  char line[16];
  for (int i = 0; i < 30; ++i) {
    // Only the thirtieth line, number 29, ends on row 29, and its line feed starts the page break.
    snprintf(line, sizeof line, "line %02d\n", i);
    hwm_console_write(line);
  }
}

TEST_F(ConsoleTest, ALineFeedOnRow29ShowsMoreAndClearsAfterFiveSecondsWithoutAKey) {
  console_on();
  post(write_30_lines);
  EXPECT_EQ(run_until_done(100), 101u);   // waiting for the pilot
  EXPECT_EQ(row_text(0), "line 00");
  EXPECT_EQ(row_text(29), "line 29");
  EXPECT_EQ(row_text(30), "-- MORE --");
  EXPECT_EQ(row_text(31), std::string(79, ' ') + "MORE");
  int32_t col = -1, row = -1;
  hwm_console_get_pos(&col, &row);
  EXPECT_EQ(row, 29);
  uint32_t more = run_until_done(5100);
  EXPECT_GE(more, 4800u);
  EXPECT_LE(more, 5000u);
  EXPECT_EQ(row_text(0), "");
  EXPECT_EQ(row_text(30), "");
  hwm_console_get_pos(&col, &row);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 0);
}

// Each round first waits 500 ticks with no key held, so the key counts as a fresh press and ends
// the break within 31 ticks. A key that does not end it leaves the break to its time-out, of which
// about 4400 ticks remain, inside the 5000 allowed.
TEST_F(ConsoleTest, TheMoreSoftkeyOrTheEnterKeyEndsThePageBreak) {
  struct Case {
    uint32_t k0, k1;
    bool ends;
  } cases[] = {
      {0x4000000u, 0, true},   // key bit 26, below "MORE"
      {0, 0x200000u, true},    // key bit 53, enter
      {0x40000u, 0, false},    // another key does not
  };
  for (const Case& c : cases) {
    console_on();
    post(write_30_lines);
    EXPECT_EQ(run_until_done(500), 501u);
    sim_fake_keys_set(c.k0, c.k1, 0);
    uint32_t t = run_until_done(100);
    if (c.ends) {
      EXPECT_LE(t, 31u) << c.k0 << " " << c.k1;
    } else {
      EXPECT_EQ(t, 101u);
    }
    sim_fake_keys_set(0, 0, 0);
    EXPECT_LE(run_until_done(5000), 5000u);
    EXPECT_EQ(row_text(30), "");
  }
}

// The key stays down for the whole wait. Nine waits of 150 ticks make 1350, after which the held
// key is accepted and ends the break, long before the 5-second time-out; the limits leave some
// room around 1350.
TEST_F(ConsoleTest, AKeyHeldFromBeforeThePageBreakWaitsUpToNineTimes150Ms) {
  console_on();
  sim_fake_keys_set(0x4000000u, 0, 0);   // the MORE key, already held
  post(write_30_lines);
  uint32_t t = run_until_done(2000);
  EXPECT_GE(t, 1300u);
  EXPECT_LE(t, 1420u);
}

// ---- the font ----

TEST(ConsoleFont, EveryPrintableGlyphIsInkedDistinctAndInsideItsCell) {
  // At least 4 inked pixels rule out an empty glyph, and less than half the cell rules out a
  // filled block. The set compares the full cell bytes, so two characters with the same picture
  // fail at the second insert.
  std::set<std::string> seen;
  for (uint32_t c = 33; c <= 126; ++c) {
    const uint8_t* g = hwm_console_glyph(c);
    int ink = 0;
    for (int i = 0; i < HWM_CNSL_GLYPH_BYTES; ++i) ink += g[i] == 1;
    EXPECT_GE(ink, 4) << "glyph " << c;
    EXPECT_LT(ink, HWM_CNSL_GLYPH_BYTES / 2) << "glyph " << c;
    EXPECT_TRUE(seen.insert(std::string(reinterpret_cast<const char*>(g), HWM_CNSL_GLYPH_BYTES)).second) << "glyph " << c;
  }
  const uint8_t* space = hwm_console_glyph(' ');
  for (int i = 0; i < HWM_CNSL_GLYPH_BYTES; ++i) EXPECT_EQ(space[i], 0);
  // A code without a glyph gets the very cell of code 0, compared here by address.
  EXPECT_EQ(hwm_console_glyph(200), hwm_console_glyph(0));
}

// Runs the generator as a separate program on the font and compares its output byte for byte with
// the kept table, so a change that alters only one of the two fails here.
TEST(ConsoleFont, TheGeneratorReproducesTheTable) {
  test_tmp_dir tmp;
  std::string out = tmp.file("console_font.cpp");
  std::string cmd = std::string(GEN_CONSOLE_FONT) + " " + DEJAVU_MONO + " " + out;
  ASSERT_EQ(system(cmd.c_str()), 0) << cmd;
  auto slurp = [](const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  };
  std::string made = slurp(out), kept = slurp(CONSOLE_FONT_SRC);
  // An unreadable file reads as an empty string, and two of those would compare equal.
  EXPECT_FALSE(kept.empty());
  // A plain true or false check keeps both whole files out of the failure message.
  EXPECT_TRUE(made == kept) << "regenerate " << CONSOLE_FONT_SRC << " with the generator";
  remove(out.c_str());
}

}  // namespace
