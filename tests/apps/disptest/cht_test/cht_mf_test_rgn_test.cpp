// The logged region tests on the kernel test double: every check line of the clipping,
// combination and ellipse/rectangle logs returns what it expects, the logs frame their lines as
// the page's tester reads them, a second run writes the same log, the page's canvas is put back,
// and a log that cannot be opened stops the test before any layer call.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cht_mf_test.h"
#include "gfx_rgn_pool.h"
#include "gfx_test_canvas.h"
#include "gfx_test_font.h"
#include "krnl_fake.h"

namespace {

// Drives three logged region routines on one page canvas, then judges the text file each leaves on
// the fake card. The fixture resets the kernel double, makes the card directory and installs the
// pool before the layer starts; run() then calls a routine and hands back its log as lines. Logs
// are checked in two ways: each result line against the expected value printed in it, and the
// whole file byte for byte against a stored log. The last test takes the card away and reads the
// kill records instead.
const std::vector<uint8_t> FONT = make_test_font();

using test_fn = void (*)(GFX_ctx*, const uint8_t*, cht_mf_dc*);

// A file that cannot be opened gives an empty string, the same as an empty file, so callers must
// test for that themselves. Binary mode keeps the CRLF pairs that lines_of splits on.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Text ending in CRLF adds no empty last line, because the position then equals the size. For
// example, "a\r\nb" gives "a" and "b<no CRLF>", so a log cut short fails an exact comparison of
// its last line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      out.push_back(text.substr(at) + "<no CRLF>");
      break;
    }
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

// Every line's returned value equals its expected one.
void expect_all_as_expected(const std::vector<std::string>& lines) {
  // The patterns must match a whole line. Lines that fit none of them, such as the framing lines,
  // pass unchecked, so tests that need a given line look it up as well.
  const std::regex result("Function on line \\d+ returned: 0x([0-9a-f]+), expected: 0x([0-9a-f]+)");
  const std::regex flag("Function on line \\d+ returned (?:valid handle|point in region): (\\w+), expected: (\\w+)");
  const std::regex box("Region extents returned by line \\d+: (-?\\d+, -?\\d+, -?\\d+, -?\\d+), expected: (.*)");
  for (const std::string& l : lines) {
    std::smatch m;
    // The short-circuit matters: m keeps the groups of the pattern that matched, and a further
    // match attempt would overwrite them.
    if (std::regex_match(l, m, result) || std::regex_match(l, m, flag) || std::regex_match(l, m, box)) {
      EXPECT_EQ(m[1].str(), m[2].str()) << l;
    }
  }
}

class ChtTestRegions : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(9);
    std::filesystem::create_directories(kf::host_path("/mnt/card0"));
    hooks_.pool = TestPools::get().big;
    cht_mf_set_hooks(&hooks_);
    cht_mf_init();
  }
  std::vector<std::string> run(test_fn fn, const char* log) {
    // Gives each run the same horizontal origin, whatever the previous one left; the later check
    // for 0 builds on this.
    page_.ctx.org_x = 0;
    cht_mf_dc dc{};
    fn(&page_.ctx, FONT.data(), &dc);
    // A non-fatal check, so the log is still read and returned after a kill.
    EXPECT_TRUE(kf::kills().empty()) << log;
    return lines_of(slurp(kf::host_path((std::string("/mnt/card0/cht_mf_test_") + log + ".txt").c_str())));
  }
  TestCanvas page_{1024, 768};
  cht_mf_hooks hooks_{};
};

std::string line_of(const std::vector<std::string>& lines, const std::string& head) {
  for (const std::string& l : lines)
    if (l.rfind(head, 0) == 0) return l;
  return "(none: " + head + ")";
}

TEST_F(ChtTestRegions, ClippingLogsEveryCheckAsExpected) {
  const auto lines = run(cht_mf_test_clip_rgn, "clip_rgn");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front(), "Painting started...");
  EXPECT_EQ(lines.back(), "Painting stopped.");
  // Two framing lines and 22 logged lines. The exact count catches a dropped line, which comparing
  // values within lines cannot.
  EXPECT_EQ(lines.size(), 2u + 22u);
  expect_all_as_expected(lines);
  // Codes are logged as 32-bit two's complement: 0xffffeef7 is -4361, the value the direct call at
  // the end of this test returns.
  EXPECT_EQ(line_of(lines, "Function on line 260 "), "Function on line 260 returned: 0xffffeef7, expected: 0xffffeef7");
  EXPECT_EQ(line_of(lines, "Function on line 295 "), "Function on line 295 returned: 0xffffeef2, expected: 0xffffeef2");
  EXPECT_EQ(line_of(lines, "Function on line 480 "), "Function on line 480 returned: 0x1, expected: 0x1");
  EXPECT_GT(page_.count(16), 0) << "the clip area is filled";
  EXPECT_EQ(cht_mf_set_clip_rgn(nullptr, nullptr, 0, 0), -4361) << "the layer still answers";
}

TEST_F(ChtTestRegions, RegionLogsEqualTheirExpectedLogsOnEveryRun) {
  for (const auto& [fn, log] : {std::pair<test_fn, std::string>{cht_mf_test_clip_rgn, "clip_rgn"},
                                std::pair<test_fn, std::string>{cht_mf_test_combine_rgn, "combine_rgn"},
                                std::pair<test_fn, std::string>{cht_mf_test_ellipse_rect_rgn, "ellipse_rect_rgn"}}) {
    const std::string name = "/cht_mf_test_" + log + ".txt";
    const std::string golden = slurp(std::string(CHT_GOLDEN_DIR) + name);
    // Without this, an unreadable stored log and an unwritten card log would both be empty and
    // compare equal.
    ASSERT_FALSE(golden.empty()) << log;
    // The second pass starts with the first one's file in place, so a log that was appended to
    // would be too long and fail.
    for (int i = 0; i < 2; ++i) {
      run(fn, log.c_str());
      EXPECT_EQ(slurp(kf::host_path(("/mnt/card0" + name).c_str())), golden) << log << " run " << i;
    }
  }
}

TEST_F(ChtTestRegions, CombinationLogsHandlesPointsAndExtents) {
  const auto lines = run(cht_mf_test_combine_rgn, "combine_rgn");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front(), "Painting started...");
  EXPECT_EQ(lines.back(), "Painting stopped.");
  expect_all_as_expected(lines);
  EXPECT_EQ(line_of(lines, "Function on line 898 "), "Function on line 898 returned: 0xffffedf7, expected: 0xffffedf7");
  EXPECT_EQ(line_of(lines, "Function on line 830 "), "Function on line 830 returned: 0xffffedf2, expected: 0xffffedf2");
  EXPECT_EQ(line_of(lines, "Function on line 925 "), "Function on line 925 returned: 0xffffecf7, expected: 0xffffecf7");
  EXPECT_EQ(line_of(lines, "Function on line 608 returned point"),
            "Function on line 608 returned point in region: TRUE, expected: TRUE");
  EXPECT_EQ(line_of(lines, "Function on line 644 returned point"),
            "Function on line 644 returned point in region: FALSE, expected: FALSE");
  EXPECT_EQ(line_of(lines, "Region extents"),
            "Region extents returned by line 763: 50, 100, 200, 220, expected: 50, 100, 200, 220");
  EXPECT_EQ(line_of(lines, "Function on line 566 returned valid"),
            "Function on line 566 returned valid handle: TRUE, expected: TRUE");
  EXPECT_EQ(page_.ctx.org_x, 0) << "the origin is put back";
  EXPECT_EQ(page_.ctx.org_y, 0);
}

TEST_F(ChtTestRegions, EllipseAndRectangleRegionsIncludingTheEmptyOnes) {
  const auto lines = run(cht_mf_test_ellipse_rect_rgn, "ellipse_rect_rgn");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front(), "Test started...");
  EXPECT_EQ(lines.back(), "Test complete.");
  expect_all_as_expected(lines);
  EXPECT_EQ(line_of(lines, "Function on line 3685 "), "Function on line 3685 returned: 0xfffff6f2, expected: 0xfffff6f2");
  EXPECT_EQ(line_of(lines, "Function on line 3735 "), "Function on line 3735 returned: 0xfffff6f7, expected: 0xfffff6f7");
  EXPECT_EQ(line_of(lines, "Function on line 3754 "), "Function on line 3754 returned: 0xfffff4f7, expected: 0xfffff4f7");
  // The ellipse of a zero box is an empty region that fills and deletes without error.
  for (const char* n : {"3706", "3715", "3723"})
    EXPECT_EQ(line_of(lines, std::string("Function on line ") + n + " "),
              std::string("Function on line ") + n + " returned: 0x1, expected: 0x1");
  EXPECT_EQ(line_of(lines, "Region extents returned by line 3515"),
            "Region extents returned by line 3515: 100, 100, 150, 150, expected: 100, 100, 150, 150");
}

// Each run writes the whole log again, the same; the page's canvas fields are as they were.
TEST_F(ChtTestRegions, ASecondRunWritesTheSameLogAndThePageIsPutBack) {
  const struct {
    test_fn fn;
    const char* log;
  } tests[] = {{cht_mf_test_clip_rgn, "clip_rgn"},
               {cht_mf_test_combine_rgn, "combine_rgn"},
               {cht_mf_test_ellipse_rect_rgn, "ellipse_rect_rgn"}};
  page_.ctx.org_x = 0;
  // Copied once before all the runs, so a field left changed by one routine also shows in the
  // checks after later ones.
  const GFX_ctx before = page_.ctx;
  for (const auto& t : tests) {
    const auto first = run(t.fn, t.log);
    const auto second = run(t.fn, t.log);
    EXPECT_EQ(first, second) << t.log;
    EXPECT_EQ(page_.ctx.clip_width, before.clip_width) << t.log;
    EXPECT_EQ(page_.ctx.clip_height, before.clip_height) << t.log;
    EXPECT_EQ(page_.ctx.fill_bg, before.fill_bg) << t.log;
    EXPECT_EQ(page_.ctx.fg_color, before.fg_color) << t.log;
    EXPECT_EQ(page_.ctx.pen_width, before.pen_width) << t.log;
  }
}

TEST_F(ChtTestRegions, WithoutACardTheTestStopsAtItsOpenCheck) {
  // Must follow SetUp, which creates this directory.
  std::filesystem::remove_all(kf::host_path("/mnt/card0"));
  const struct {
    test_fn fn;
    uint32_t check;
  } tests[] = {{cht_mf_test_clip_rgn, 234}, {cht_mf_test_combine_rgn, 541}, {cht_mf_test_ellipse_rect_rgn, 3447}};
  for (const auto& t : tests) {
    // Clears the error before each routine so that a code left by an earlier one cannot show in
    // the check below.
    cht_mf_clear_error();
    cht_mf_dc dc{};
    // Called directly because run() expects no kills.
    t.fn(&page_.ctx, FONT.data(), &dc);
    // Fatal, since back() on an empty list is undefined. Kills are not reset between routines, so
    // the latest record is the one compared.
    ASSERT_FALSE(kf::kills().empty());
    EXPECT_EQ(kf::kills().back().rec.line_nmbr, t.check);
    EXPECT_EQ(cht_mf_get_error(), 1) << t.check << ": no layer call was made";
    // dc starts zeroed, so a matching bitmap shows that the routine filled it in before stopping.
    EXPECT_EQ(dc.canvas.bm, page_.ctx.bm) << "the title was drawn and the canvas copied";
  }
}

}  // namespace
