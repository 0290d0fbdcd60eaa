// The logged file module test on the kernel test double, with the card file it reads: every check
// line returns what it expects, a negative in-memory size among them; the in-memory chart file is
// left empty for the tests that follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "cht_mf_test.h"
#include "fil_pvg.h"
#include "gfx_rgn_pool.h"
#include "gfx_test_canvas.h"
#include "gfx_test_font.h"
#include "krnl_fake.h"

namespace {

// Runs the layer's file routine against a small text file on the card and checks the log it writes
// there. The fixture creates that file and routes the layer's open, read, seek and close hooks to
// the FIL_vfs calls before initialising the layer. run() also checks that no fatal fault was
// recorded, then returns the log split into lines. The first test compares returned with expected
// on the lines it recognises, looks at the in-memory file left behind and repeats the run; the
// second removes the card file first and expects particular failures.
const std::vector<uint8_t> FONT = make_test_font();

int32_t open_card(const char* name) { return FIL_vfs_open(name, 0x4, 0); }
int32_t read_card(int32_t h, void* buf, uint32_t len) { return FIL_vfs_read(h, buf, len); }
int32_t seek_card(int32_t h, int32_t off, int32_t origin) { return int32_t(FIL_vfs_seek(h, off, uint32_t(origin))); }
void close_card(int32_t h) { FIL_vfs_close(h); }

std::vector<std::string> lines_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    // A tail without CRLF is not a line and ends the split; without the break, npos + 2 would wrap
    // round to 1 and the scan would start over.
    if (end == std::string::npos) break;
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

class ChtTestFile : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(9);
    std::filesystem::create_directories(kf::host_path("/mnt/card0"));
    // The directory has to exist first, since ofstream does not create it. The temporary stream
    // closes at the end of this statement, so the 15 bytes are on disk before the routine opens
    // the file.
    std::ofstream(kf::host_path("/mnt/card0/test.txt"), std::ios::binary) << "This is a test!";
    hooks_.pool = TestPools::get().big;
    hooks_.open = open_card;
    hooks_.read = read_card;
    hooks_.seek = seek_card;
    hooks_.close = close_card;
    cht_mf_set_hooks(&hooks_);
    cht_mf_init();
  }
  std::vector<std::string> run() {
    cht_mf_dc dc{};
    cht_mf_test_file(&page_.ctx, FONT.data(), &dc);
    EXPECT_TRUE(kf::kills().empty());
    return lines_of(kf::host_path("/mnt/card0/cht_mf_test_file.txt"));
  }
  TestCanvas page_{1024, 768};
  cht_mf_hooks hooks_{};
};

TEST_F(ChtTestFile, EveryCheckAsExpected) {
  const auto lines = run();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front(), "Test started...");
  EXPECT_EQ(lines.back(), "Test stopped.");
  // Takes hex results as well as decimal sizes and lengths: "returned length: 11, expected: 11"
  // gives 11 and 11, and "returned: 0x1" gives 1 without its prefix.
  const std::regex pair("Function on line (\\d+) returned(?: size| length)?: (?:0x)?([-0-9a-f]+), expected: (?:0x)?([-0-9a-f]+)");
  const std::regex flag("Function on line \\d+ (?:returned valid handle|read was correct): (\\w+), expected: (\\w+)");
  std::vector<std::string> differing;
  for (const std::string& l : lines) {
    std::smatch m;
    // Number mismatches are gathered by check number and reported together below, while a
    // TRUE/FALSE mismatch is reported at once with its line.
    if (std::regex_match(l, m, pair) && m[2].str() != m[3].str()) differing.push_back(m[1].str());
    if (std::regex_match(l, m, flag)) {
      EXPECT_EQ(m[1].str(), m[2].str()) << l;
    }
  }
  EXPECT_EQ(differing, std::vector<std::string>{});
  EXPECT_TRUE(std::find(lines.begin(), lines.end(), "Function on line 4903 returned: 0xffffd1f6, expected: 0xffffd1f6") !=
              lines.end())
      << "a size that reads as negative is reported as one";
  const auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  // Check 4646 logs two lines, its result and the length, so both are looked for.
  EXPECT_TRUE(has("Function on line 4646 returned: 0x1, expected: 0x1"));
  EXPECT_TRUE(has("Function on line 4646 returned length: 11, expected: 11"));
  EXPECT_TRUE(has("Function on line 4620 returned size: 15, expected: 15"));
  EXPECT_TRUE(has("Function on line 4562 returned: 0xffffd2fe, expected: 0xffffd2fe"));
  EXPECT_TRUE(has("Function on line 4783 returned: 0xffffcffd, expected: 0xffffcffd"));
  EXPECT_TRUE(has("Function on line 4890 returned: 0xffffcef7, expected: 0xffffcef7"));
  // Left empty, and a second run logs the same.
  EXPECT_EQ(cht_mf_mem_buffer()[0], 0);
  cht_mf_file* m = nullptr;
  ASSERT_EQ(cht_mf_file_open("tmp_chrt.tcl", &m), 1);
  // Starts at 9 so that the 0 below can only have been written by cht_mf_file_size.
  uint32_t size = 9;
  EXPECT_EQ(cht_mf_file_size(m, &size), 1);
  EXPECT_EQ(size, 0u);
  cht_mf_file_close(m);
  EXPECT_EQ(run(), lines);
  EXPECT_EQ(lines, lines_of(std::string(CHT_GOLDEN_DIR) + "/cht_mf_test_file.txt")) << "the expected log, line for line";
}

// Without "/mnt/card0/test.txt" the test logs the failed open and the checks on that record, and
// runs to its end: nothing is planted in the record of a failed open.
TEST_F(ChtTestFile, WithoutTheCardsTextFileTheTestRunsToItsEnd) {
  // SetUp has already written the file, so it is taken away here, before the run.
  std::filesystem::remove(kf::host_path("/mnt/card0/test.txt"));
  const auto lines = run();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.back(), "Test stopped.");
  const auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  // Returned and expected differ here on purpose: the routine still expects 1, but the open gives
  // -11522. That is why this test looks for single lines and does not compare every pair.
  EXPECT_TRUE(has("Function on line 4580 returned: 0xffffd2fe, expected: 0x1"));
  EXPECT_TRUE(has("Function on line 4862 returned: 0xffffd0f7, expected: 0xffffd0f7"));
}

}  // namespace
