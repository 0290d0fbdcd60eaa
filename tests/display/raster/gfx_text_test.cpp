// Raster text: widths, justification, the cut-off width, boxes and margins, spacing and minimum
// width, the slashed zero, and the resource fonts.
#include <gtest/gtest.h>

#include "gfx.h"
#include "gfx_test_canvas.h"
#include "gfx_test_font.h"
#include "res_bank.h"

namespace {

const std::vector<uint8_t> FONT = make_test_font();

uint32_t spacing_bits(int s) { return uint32_t(s + 1) << 16; }
uint32_t min_width_bits(int m) { return uint32_t(m) << 22; }

TEST(GfxText, Widths) {
  EXPECT_EQ(GFX_text_width(FONT.data(), "AB", 0), 5 + 1 + 6);
  EXPECT_EQ(GFX_text_width(FONT.data(), "", 0), 0);
  EXPECT_EQ(GFX_text_width(FONT.data(), "AB", spacing_bits(3)), 5 + 3 + 6);
  EXPECT_EQ(GFX_text_width(FONT.data(), "AB", spacing_bits(0)), 11);
  // A minimum width of 12 with a narrower glyph: one character measures 12.
  EXPECT_EQ(GFX_text_width(FONT.data(), "W", min_width_bits(12)), 12);
  EXPECT_EQ(GFX_text_width(FONT.data(), "\x01", 0), 2);  // outside the range: the default glyph '?'
  std::vector<uint8_t> other = FONT;
  other[2] = 1;  // not a bitmap font
  EXPECT_EQ(GFX_text_width(other.data(), "AB", 0), 0);
}

// Draws at the current point (x, baseline 10) and returns the canvas.
TestCanvas draw(const char* text, int16_t x, int32_t width, uint32_t flags, int32_t* drawn, uint16_t bg = GFX_NONE) {
  TestCanvas t(200, 20, 5, bg);
  t.ctx.cur_x = x;
  t.ctx.cur_y = 10;
  *drawn = GFX_text(&t.ctx, FONT.data(), text, width, flags);
  return t;
}

TEST(GfxText, JustificationAboutTheCurrentPoint) {
  // "AAAAB": 4 x 5 + 6 + 4 spacings = 30 pixels.
  int32_t d;
  TestCanvas end = draw("AAAAB", 100, 0, 0, &d);
  EXPECT_EQ(d, 30);
  EXPECT_EQ(end.ctx.cur_x, 101);
  EXPECT_EQ(end.ctx.cur_y, 10);
  std::vector<int> ink;
  for (int x = 0; x < 200; ++x)
    if (end.at(x, 8)) ink.push_back(x);
  EXPECT_EQ(ink.front(), 71);
  EXPECT_EQ(ink.back(), 100);
  TestCanvas mid = draw("AAAAB", 100, 0, 1, &d);
  EXPECT_EQ(mid.cols(8, 5).front(), 85);
  EXPECT_EQ(mid.ctx.cur_x, 115);
  TestCanvas start = draw("AAAAB", 100, 0, 2, &d);
  EXPECT_EQ(start.cols(8, 5).front(), 100);
  EXPECT_EQ(start.cols(8, 5).back(), 129);
  EXPECT_EQ(start.ctx.cur_x, 130);
  // The cell: rows baseline - ascent + 1 to baseline + descent.
  for (int y = 0; y < 20; ++y) EXPECT_EQ(start.at(100, y), (y >= 4 && y <= 12) ? 5 : 0) << y;
}

TEST(GfxText, CutWidthDrawsWholeGlyphsOnly) {
  int32_t d;
  // Width 20 of a 30-pixel text: A A A (17 pixels) fit, the fourth A would end at 23.
  TestCanvas t = draw("AAAAB", 50, 20, 2, &d, 6);
  EXPECT_EQ(d, 17);
  EXPECT_EQ(t.ctx.cur_x, 67);
  EXPECT_EQ(t.cols(8, 5).back(), 66);
  // The rest of the cut width is background.
  EXPECT_EQ(t.cols(8, 6), (std::vector<int>{55, 61, 67, 68, 69}));
  // Without a foreground nothing fills the blanks.
  TestCanvas u(200, 20, GFX_NONE, 6);
  u.ctx.cur_x = 50;
  u.ctx.cur_y = 10;
  GFX_text(&u.ctx, FONT.data(), "AAAAB", 20, 2);
  EXPECT_TRUE(u.ink().empty());
}

TEST(GfxText, MinimumWidthCentresNarrowGlyphs) {
  int32_t d;
  // Two 5-wide glyphs in 9-wide cells: 2 blank columns before, 2 after; spacing 1 between.
  TestCanvas t = draw("AA", 10, 0, 2 | min_width_bits(9), &d, 6);
  EXPECT_EQ(d, 9 + 1 + 9);
  EXPECT_EQ(t.cols(8, 5), (std::vector<int>{12, 13, 14, 15, 16, 22, 23, 24, 25, 26}));
  EXPECT_EQ(t.ctx.cur_x, 29);
}

TEST(GfxText, BoxWithMargins) {
  // Box mode 4, left margin 2, right margin 3, top margin 1: the capitals' rows plus the margins
  // are background around the text.
  const uint32_t flags = 2 | 4 | (2 << 4) | (3 << 7) | (1 << 10);
  int32_t d;
  TestCanvas t = draw("A", 20, 0, flags, &d, 6);
  EXPECT_EQ(d, 5);
  // Cell top 4, leading 1: capitals on rows 5..10, with the top margin from row 4.
  for (int y = 0; y < 20; ++y) {
    const bool in = y >= 4 && y <= 10;
    EXPECT_EQ(t.cols(y, 6), in ? (std::vector<int>{18, 19, 25, 26, 27}) : std::vector<int>{}) << y;
    EXPECT_EQ(t.cols(y, 5), in ? range_of(20, 24) : std::vector<int>{}) << y;
  }
  // The margins word replaces the flag bits.
  TestCanvas u(200, 20, 5, 6);
  u.ctx.cur_x = 20;
  u.ctx.cur_y = 10;
  GFX_text(&u.ctx, FONT.data(), "A", 0, 2 | 4 | (1u << 30), uint32_t(1 | 1 << 8));
  EXPECT_EQ(u.cols(8, 6), (std::vector<int>{19, 25}));
}

TEST(GfxText, BoxMarginsBeyondTheCell) {
  // Cell rows 4..12 (ascent 7, descent 2). A top margin of 3 exceeds the leading of 1: two rows
  // above the cell are filled; a bottom margin of 4 exceeds the descent: two rows below it.
  const uint32_t flags = 2 | 4 | (3u << 10) | (4u << 13);
  int32_t d;
  TestCanvas t = draw("A", 20, 0, flags, &d, 6);
  for (int y = 0; y < 20; ++y) {
    const bool box = y >= 2 && y <= 14;
    EXPECT_EQ(t.cols(y, 6).size() + t.cols(y, 5).size(), box ? 5u : 0u) << y;
  }
  // Box modes 8 and 12 measure the box (glyph rows of the capitals and margins) but fill nothing.
  TestCanvas u = draw("A", 20, 0, 2 | 8, &d, 6);
  EXPECT_EQ(u.count(6), 0);
  for (int y = 0; y < 20; ++y) EXPECT_EQ(u.cols(y, 5).size(), (y >= 5 && y <= 10) ? 5u : 0u) << y;
}

TEST(GfxText, SlashedZero) {
  GFX_set_slashed_zero(1, 0x7F);
  int32_t d;
  TestCanvas t = draw("0", 10, 0, 2, &d);
  EXPECT_EQ(t.at(11, 8), 0);  // the hollow substitute
  EXPECT_EQ(t.at(10, 8), 5);
  // Word 2: not in a text of letters and digits; any other word but 0: never.
  TestCanvas u(200, 20, 5);
  u.ctx.cur_x = 10;
  u.ctx.cur_y = 10;
  GFX_text(&u.ctx, FONT.data(), "A0", 0, 2 | (1u << 31), uint32_t(2));
  EXPECT_EQ(u.at(17, 8), 5);
  TestCanvas v(200, 20, 5);
  v.ctx.cur_x = 10;
  v.ctx.cur_y = 10;
  GFX_text(&v.ctx, FONT.data(), "00", 0, 2 | (1u << 31), uint32_t(2));
  EXPECT_EQ(v.at(11, 8), 0);
  GFX_set_slashed_zero(0, 0);
  TestCanvas w = draw("0", 10, 0, 2, &d);
  EXPECT_EQ(w.at(11, 8), 5);
}

TEST(GfxText, RefusedFontsAndBadArguments) {
  const std::vector<uint8_t> stroke = make_test_font(1);
  TestCanvas t(200, 20);
  t.ctx.cur_x = 10;
  t.ctx.cur_y = 10;
  EXPECT_EQ(GFX_text(&t.ctx, stroke.data(), "AB", 0, 2), 0);
  EXPECT_EQ(GFX_text(&t.ctx, FONT.data(), "AB", -4, 2), 0);
  EXPECT_EQ(GFX_text(&t.ctx, nullptr, "AB", 0, 2), 0);
  EXPECT_TRUE(t.ink().empty());
  EXPECT_EQ(t.ctx.cur_x, 10);
  // The resource library's stroke font is refused the same way.
  EXPECT_EQ(GFX_text(&t.ctx, FNT_get_fnt_hdr(16), "AB", 0, 2), 0);
}

TEST(GfxText, ResourceFontsFillTheirCell) {
  // Capitals of every raster font sit between the cell top + leading and the baseline.
  for (uint32_t f = 0; f < 16; ++f) {
    const uint8_t* font = FNT_get_fnt_hdr(f);
    const int cell = font[22], ascent = font[24], leading = font[26];
    TestCanvas t(300, 40, 5);
    t.ctx.cur_x = 5;
    t.ctx.cur_y = 30;
    const int32_t d = GFX_text(&t.ctx, font, "HEH", 0, 2);
    EXPECT_EQ(d, GFX_text_width(font, "HEH", 0)) << f;
    int top = 99, bottom = -1;
    for (auto [x, y] : t.ink()) {
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
    EXPECT_EQ(top, 30 - ascent + 1 + leading) << f;
    EXPECT_EQ(bottom, 30) << f;
    (void)cell;
  }
}

TEST(GfxText, ResourceFontsDrawTheSlashedZeroWithinTheMeasuredWidth) {
  // The width is measured without the substitution, so the slashed zero must take the room of
  // '0': every glyph is drawn, the last zero included, and the slashed text is the plain one with
  // the slashes added.
  const char* text = "10.00";
  for (uint32_t f = 0; f < 16; ++f) {
    SCOPED_TRACE(testing::Message() << "font " << f);
    const uint8_t* font = FNT_get_fnt_hdr(f);
    auto draw_text = [&](bool slashed, int32_t* drawn) {
      GFX_set_slashed_zero(slashed ? 1 : 0, GFX_SLASHED_ZERO_CODE);
      TestCanvas t(300, 40, 5);
      t.ctx.cur_x = 5;
      t.ctx.cur_y = 30;
      *drawn = GFX_text(&t.ctx, font, text, 0, 2);
      EXPECT_EQ(t.ctx.cur_x, 5 + *drawn);
      return t;
    };
    int32_t d_plain, d_slashed;
    const TestCanvas plain = draw_text(false, &d_plain);
    const TestCanvas slashed = draw_text(true, &d_slashed);
    const int32_t n = GFX_text_width(font, text, 0), zero = GFX_text_width(font, "0", 0);
    EXPECT_EQ(d_plain, n);
    EXPECT_EQ(d_slashed, n);
    int last_zero_ink = 0;
    for (auto [x, y] : slashed.ink()) last_zero_ink += x >= 5 + n - zero && x < 5 + n;
    EXPECT_GT(last_zero_ink, 0);
    const auto a = plain.ink(), b = slashed.ink();
    for (const auto& p : a) EXPECT_TRUE(b.count(p)) << p.first << "," << p.second;
    EXPECT_GT(b.size(), a.size());
  }
  GFX_set_slashed_zero(0, 0);
}

}  // namespace
