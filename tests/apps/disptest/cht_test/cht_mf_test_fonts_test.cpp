// The logged font and text test on the kernel test double, with Liberation Sans as the card's
// Font11.jtf: every result line returns what it expects, the text test's two measures of a text
// agree at each rotation, the measures with the page's constants are the face's own, the first
// error stays through a later success, the text layer's slots are all free again afterwards, and
// the log equals its expected file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "cht_mf_test.h"
#include "gfx_rgn_pool.h"
#include "gfx_test_canvas.h"
#include "gfx_test_font.h"
#include "krnl_fake.h"

namespace {

const std::vector<uint8_t> FONT = make_test_font();

int32_t ppi() { return 96; }
int16_t colour(uint32_t rgb) { return int16_t(rgb % 200 + 3); }

std::vector<std::string> lines_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  std::vector<std::string> out;
  for (size_t at = 0, end; at < text.size() && (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    out.push_back(text.substr(at, end - at));
  return out;
}

std::string freetype_extent(const char* font, int points, int ppi, const char* text) {
  const std::string cmd = std::string("/usr/bin/python3 ") + FT_EXTENT_PY + " " + font + " " + std::to_string(points) +
                          " " + std::to_string(ppi) + " '" + text + "'";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[64] = {};
    if (std::fgets(buf, sizeof buf, p)) out = buf;
    pclose(p);
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

class ChtTestFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(9);
    std::filesystem::create_directories(kf::host_path("/mnt/card0"));
    std::filesystem::copy_file("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                               kf::host_path("/mnt/card0/Font11.jtf"));
    TestPools::get();
    ttf_init();
    hooks_.pool = TestPools::get().big;
    hooks_.ppi = ppi;
    hooks_.color = colour;
    cht_mf_set_hooks(&hooks_);
    cht_mf_init();
  }
  std::vector<std::string> run() {
    cht_mf_dc dc{};
    cht_mf_test_copy_canvas(&dc, &page_.ctx);
    cht_mf_test_fonts(&page_.ctx, FONT.data(), &dc);
    return lines_of(kf::host_path("/mnt/card0/cht_mf_test_fonts.txt"));
  }
  TestCanvas page_{1024, 768};
  cht_mf_hooks hooks_{};
};

struct extents {
  unsigned w, h, ew, eh;
};

TEST_F(ChtTestFonts, ResultsAsExpectedAndBothMeasuresAgree) {
  const auto lines = run();
  EXPECT_TRUE(kf::kills().empty());
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front(), "Test started...");
  EXPECT_EQ(lines.back(), "Test stopped.");
  const std::regex pair("Function on line (\\d+) returned: 0x([0-9a-f]+), expected: 0x([0-9a-f]+)");
  const std::regex ext("Function on line (\\d+) returned extents of: 0x([0-9a-f]+), 0x([0-9a-f]+), "
                       "expected: 0x([0-9a-f]+), 0x([0-9a-f]+)");
  std::vector<std::string> differing;
  std::vector<std::pair<int, extents>> measured;
  size_t checks = 0;
  for (const std::string& l : lines) {
    std::smatch m;
    if (std::regex_match(l, m, pair)) {
      ++checks;
      if (m[2].str() != m[3].str()) differing.push_back(l);
    } else if (std::regex_match(l, m, ext)) {
      const auto hex = [&](int i) { return unsigned(std::stoul(m[i].str(), nullptr, 16)); };
      measured.push_back({std::stoi(m[1].str()), {hex(2), hex(3), hex(4), hex(5)}});
    }
  }
  EXPECT_EQ(differing, std::vector<std::string>{});
  // 21 of the font module with its 30 creations, and 41 of each of the four text tests.
  EXPECT_EQ(checks, 21u + 30 + 4 * 41);
  const auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  EXPECT_TRUE(has("Function on line 4997 returned: /mnt/card0, expected: /mnt/card0"));
  EXPECT_TRUE(has("Function on line 5079 returned: 0xffffe3f7, expected: 0xffffe3f7"));
  EXPECT_TRUE(has("Function on line 5215 returned: 0xfffff8f2, expected: 0xfffff8f2"));
  for (const auto& [check, e] : measured) {
    if (check >= 7000 || check == 5060) {
      EXPECT_EQ(e.w, e.ew) << check;
      EXPECT_EQ(e.h, e.eh) << check;
    }
  }
  // The page's measures of the bold text: flat ones are wide and low, turned ones as high as
  // their turn makes them.
  std::map<int, extents> by;
  for (const auto& [check, e] : measured) by[check] = e;
  ASSERT_EQ(by.count(5090), 1u);
  EXPECT_GT(by[5090].w, 4 * by[5090].h);
  EXPECT_GT(by[5120].h, 3 * by[5090].h);
  EXPECT_GT(by[5135].h, 3 * by[5090].h);
  EXPECT_EQ(by[5060].w, 0u);
  // The flat plain measure is FreeType's own for the face at 10 * 72 / 96 = 7 points on the
  // display's 124 pixels per inch.
  const std::string ft = freetype_extent("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", 7, 124,
                                         "Hello World! - bold");
  ASSERT_FALSE(ft.empty()) << "FreeType's Python binding did not answer";
  EXPECT_EQ(std::to_string(by[5105].w) + " " + std::to_string(by[5105].h), ft);
  EXPECT_EQ(run(), lines);
}

// The log equals its expected file line for line, whose extents the generator measured with
// FreeType for the card's font.
TEST_F(ChtTestFonts, LogEqualsItsExpectedFile) {
  const auto lines = run();
  const auto golden = lines_of(std::string(CHT_GOLDEN_DIR) + "/cht_mf_test_fonts.txt");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(lines, golden);
}

}  // namespace
