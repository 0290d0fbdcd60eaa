// Text-block layout on a font of fixed advances (10 pixels, 'W' 50 and '-' 4), the buffer size
// of a block, the display-unit texts and the small conversions.
#include "gdi_text_blk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cdp_unit_txt.h"
#include "fake_fixture.h"
#include "gfx.h"

namespace {

// A raster font record with a one-row glyph per code; ascent 12, internal leading 2, spacing s.
std::vector<uint8_t> make_font(int spacing = 0) {
  std::vector<uint8_t> f(36 + 4 * 256 + 64, 0);
  auto w16 = [&](int o, int v) { f[o] = uint8_t(v), f[o + 1] = uint8_t(v >> 8); };
  w16(16, 36 + 4 * 256);  // glyph area
  w16(22, 14);
  w16(24, 12);
  w16(26, 2);
  w16(28, spacing);
  w16(32, 256);
  for (int c = 0; c < 256; ++c) f[36 + 4 * c + 3] = c == 'W' ? 50 : c == '-' ? 4 : 10;
  return f;
}

struct layout {
  int32_t r;
  std::string out;
};

layout lay(const std::vector<uint8_t>& f, const char* text, int32_t box_w, int32_t max, uint32_t attr = 0) {
  std::vector<char> buf(strlen(text) + 2 * 16 + 1, '#');
  const int32_t r = gdi_layout_text_blk(text, f.data(), attr, box_w, max, buf.data());
  return {r, buf.data()};
}

TEST(TextBlock, LaysOutByTheRules) {
  const auto f = make_font();
  const struct {
    const char* what;
    const char* text;
    int32_t box_w, max;
    int32_t r;
    const char* out;
  } cases[] = {
      {"fits on one line", "ABC DEF", 100, 2, 1, "ABC DEF"},
      {"the blank becomes the newline", "HELLO THERE", 80, 2, 2, "HELLO\nTHERE"},
      {"a word moves back to its blank", "AB CDEFG", 60, 2, 2, "AB\nCDEFG"},
      {"a word moves back after a dash", "AB-CDEFGH", 60, 3, 2, "AB-\nCDEFGH"},
      {"a long word is hyphenated", "ABCDEFGHIJKL", 80, 2, 2, "ABCDEFG-\nHIJKL"},
      {"a newline of the text is kept", "AB\nCD", 100, 2, 2, "AB\nCD"},
      {"three lines in two", "AAAA BBBB CCCC", 40, 2, -1, "AAAA\nBBBB"},
      {"a kept newline at the maximum", "AB\nCD\nEF", 100, 2, -1, "AB\nCD"},
      {"zero width", "ABC", 0, 2, -1, ""},
      {"no lines", "ABC", 100, 0, -1, ""},
      {"a wider character stands alone", "WWW", 40, 3, 3, "W\nW\nW"},
      {"an empty text", "", 40, 1, 1, ""},
  };
  for (const auto& c : cases) {
    const layout l = lay(f, c.text, c.box_w, c.max);
    EXPECT_EQ(l.r, c.r) << c.what;
    EXPECT_EQ(l.out, c.out) << c.what;
  }
}

TEST(TextBlock, HyphenGoesAfterTheLastCharacterThatLeavesItRoom) {
  // Box 84: seven letters and the hyphen (74) fit, eight letters (80) fit but not with the hyphen.
  const auto f = make_font();
  EXPECT_EQ(lay(f, "ABCDEFGHIJKL", 84, 2).out, "ABCDEFGH-\nIJKL");
  // Spacing from the attribute word (bits 18..23 = spacing + 1): 2 pixels between characters.
  EXPECT_EQ(lay(f, "ABCDEFGHIJKL", 84, 2, 3u << 18).out, "ABCDEF-\nGHIJKL");
}

// Random texts in random boxes: the layout stays inside its buffer, every line fits the box
// unless it is one character, and the text's characters all come back in order.
TEST(TextBlock, NeverWritesPastTheBlockSizeAndEveryLineFits) {
  const auto f = make_font();
  std::mt19937 rng(27);
  const char alphabet[] = "ABCW -'()\"x\n";
  for (int n = 0; n < 3000; ++n) {
    std::string text;
    const int len = int(rng() % 60);
    for (int i = 0; i < len; ++i) text += alphabet[rng() % (sizeof alphabet - 1)];
    const int32_t box_w = int32_t(rng() % 120) + 1, max = int32_t(rng() % 6) + 1;
    // Box height for exactly max lines of 12 pixels with a gap of 3.
    int32_t lines = 0;
    const int32_t size = gdi_text_blk_size(text.c_str(), f.data(), 0, 12 * max + 3 * (max - 1), 3, &lines);
    ASSERT_EQ(lines, max);
    std::vector<char> buf(size + 8, '#');
    const int32_t r = gdi_layout_text_blk(text.c_str(), f.data(), 0, box_w, max, buf.data());
    for (int i = 0; i < 8; ++i) ASSERT_EQ(buf[size + i], '#') << "wrote past the block: " << text << " " << box_w;
    ASSERT_TRUE(r == -1 || (r >= 1 && r <= max)) << r;
    const std::string out(buf.data());
    size_t start = 0;
    int count = 0;
    for (;;) {
      const size_t e = out.find('\n', start);
      const std::string line = out.substr(start, e == std::string::npos ? std::string::npos : e - start);
      if (line.size() > 1) {
        EXPECT_LE(GFX_text_width(f.data(), line.c_str(), 0), box_w) << text << "|" << out;
      }
      ++count;
      if (e == std::string::npos) break;
      start = e + 1;
    }
    EXPECT_LE(count, max) << text << "|" << out;
    // Without breaks, blanks and hyphens the output is a prefix of the text (all of it on success).
    std::string plain, orig;
    for (char c : out) {
      if (c != '\n' && c != '-' && c != ' ') plain += c;
    }
    for (char c : text) {
      if (c != '\n' && c != '-' && c != ' ') orig += c;
    }
    EXPECT_EQ(orig.compare(0, plain.size(), plain), 0) << text << "|" << out;
    if (r > 0) {
      EXPECT_EQ(plain, orig) << text << "|" << out;
    }
  }
}

TEST(TextBlock, SizeCountsTheLinesThatFitTheBoxHeight) {
  const auto f = make_font();
  // Line height = byte 2 (3) + byte 3 (signed: -1) + ascent 12 - leading 2 = 12.
  const uint32_t metrics = 3u << 16 | 0xFFu << 24;
  const struct {
    int32_t box_h, gap, lines, size;
  } cases[] = {{11, 3, 0, 6}, {12, 3, 1, 6}, {26, 3, 1, 6}, {27, 3, 2, 8}, {57, 3, 4, 12}};
  for (const auto& c : cases) {
    int32_t lines = -5;
    EXPECT_EQ(gdi_text_blk_size("HELLO", f.data(), metrics, c.box_h, c.gap, &lines), c.size) << c.box_h;
    EXPECT_EQ(lines, c.lines) << c.box_h;
  }
}

TEST(UnitTexts, SymbolsAndSignedTypes) {
  EXPECT_STREQ(cdp_cnvt_unit_sym_text(0), "A");
  EXPECT_STREQ(cdp_cnvt_unit_sym_text(14), "\xA5\x8B");
  EXPECT_STREQ(cdp_cnvt_unit_sym_text(31), "");
  EXPECT_STREQ(cdp_cnvt_unit_sym_text(46), "min");
  EXPECT_STREQ(cdp_cnvt_unit_sym_text(47), "");
  EXPECT_STREQ(cdp_cnvt_unit_sym_text(0xFFFFFFFF), "");
  for (uint32_t t = 0; t < 64; ++t) {
    const bool want = t == 0 || t == 5 || t == 6 || t == 8 || t == 15 || t == 17 || t == 18;
    EXPECT_EQ(cdp_cnvt_is_signed_type(t), want) << t;
    EXPECT_EQ(cdp_cnvt_is_signed_type(t | 0x1000), want) << t;
  }
}

class SmallUtils : public FakeKernelTest {};

TEST_F(SmallUtils, Temperatures) {
  float out = 0;
  cnvt_cels_to_fahr(&out, 100.0f);
  EXPECT_FLOAT_EQ(out, 212.0f);
  cnvt_cels_to_fahr(&out, -40.0f);
  EXPECT_FLOAT_EQ(out, -40.0f);
  cnvt_fahr_to_cels(&out, 212.0f);
  EXPECT_NEAR(out, 100.0f, 1e-4);
}

}  // namespace
