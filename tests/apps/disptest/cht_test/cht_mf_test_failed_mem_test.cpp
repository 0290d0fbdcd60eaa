// The logged failed-memory test on the kernel test double, with a one-bit raster on the card:
// every call fails at the allocation its check expects, each failure gives back what it took, the
// layer's pool is its own again afterwards and the pool holds what it held before the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "cht_mf_test.h"
#include "gfx_rgn_pool.h"
#include "gfx_test_canvas.h"
#include "gfx_test_font.h"
#include "krnl_fake.h"
#include "fil_pvg.h"

namespace {

// Runs the layer's failed-memory routine and judges it by the log it leaves on the card. The
// fixture makes the raster, points the file hooks at the FIL_vfs calls and the pool hook at the
// big test pool, then initialises the layer. run() gives the routine a canvas copy in a zeroed
// context and hands back its log as lines, which the tests hold against patterns, fixed lines and
// the golden log. Both tests run it twice, so state left over from the first run shows up as a
// changed log.
const std::vector<uint8_t> FONT = make_test_font();

int32_t open_card(const char* name) { return FIL_vfs_open(name, 0x4, 0); }
int32_t read_card(int32_t h, void* buf, uint32_t len) { return FIL_vfs_read(h, buf, len); }
int32_t seek_card(int32_t h, int32_t off, int32_t origin) { return int32_t(FIL_vfs_seek(h, off, uint32_t(origin))); }
void close_card(int32_t h) { FIL_vfs_close(h); }

// The card's raster as ImageMagick makes it: a white 640x484 one-bit BMP, 62 header bytes and
// 484 rows of 80 bytes; identify must see it so.
std::string card_raster(const std::string& dir) {
  const std::string path = dir + "/raster.bmp";
  const std::string make = "convert -size 640x484 xc:white -monochrome BMP3:" + path + " 2>/dev/null";
  if (std::system(make.c_str()) != 0) return {};
  std::string seen;
  if (FILE* p = popen(("identify -format '%w %h %z' " + path).c_str(), "r")) {
    char buf[64] = {};
    if (std::fgets(buf, sizeof buf, p)) seen = buf;
    pclose(p);
  }
  // The match is exact, so a wrong size or depth, or no answer from identify, gives an empty
  // string, which the fixture's size check then reports.
  if (seen != "640 484 1") return {};
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> lines_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  std::vector<std::string> out;
  // Only text closed by CRLF counts as a line: an unfinished tail is dropped, and a log that
  // cannot be read yields no lines.
  for (size_t at = 0, end; at < text.size() && (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    out.push_back(text.substr(at, end - at));
  return out;
}

class ChtTestFailedMem : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(9);
    std::filesystem::create_directories(kf::host_path("/mnt/card0"));
    const std::string bmp = card_raster(kf::host_path("/mnt/card0"));
    // 62 + 484 * 80 = 38782. As an ASSERT in SetUp, a mismatch keeps the test body from running.
    ASSERT_EQ(bmp.size(), 38782u) << "convert and identify make and see a 1-bit 640x484 BMP";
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
    cht_mf_test_copy_canvas(&dc, &page_.ctx);
    cht_mf_test_failed_mem(&page_.ctx, FONT.data(), &dc);
    return lines_of(kf::host_path("/mnt/card0/cht_mf_test_failed_mem.txt"));
  }
  TestCanvas page_{1024, 768};
  cht_mf_hooks hooks_{};
};

TEST_F(ChtTestFailedMem, EveryCallFailsWhereExpectedAndGivesBackWhatItTook) {
  const int32_t pool = TestPools::get().big;
  // Read after SetUp, so what cht_mf_init holds is in both figures and only the run's own
  // leftovers can make them differ.
  const int32_t before = mal_get_user_bytes(pool);
  const auto lines = run();
  EXPECT_TRUE(kf::kills().empty());
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front(), "Test started...");
  EXPECT_EQ(lines.back(), "Test stopped.");
  const std::regex pair("Function on line (\\d+) returned: 0x([0-9a-f]+), expected: 0x([0-9a-f]+)");
  std::vector<std::string> differing;
  size_t checks = 0;
  for (const std::string& l : lines) {
    std::smatch m;
    // regex_match needs the whole line to fit, so the start and stop lines and other wordings are
    // skipped and do not count towards the 34.
    if (!std::regex_match(l, m, pair)) continue;
    ++checks;
    if (m[2].str() != m[3].str()) differing.push_back(l);
  }
  EXPECT_EQ(checks, 34u);
  EXPECT_EQ(differing, std::vector<std::string>{});
  const auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  // Either code passes for this check: -1, or -2305, which is -(9 * 256 + 1).
  EXPECT_TRUE(has("Function on line 4093 returned: 0xffffffff, expected: 0xffffffff") ||
              has("Function on line 4093 returned: 0xfffff6ff, expected: 0xfffff6ff"));
  EXPECT_TRUE(has("Function on line 4109 returned: 0xfffff6f2, expected: 0xfffff6f2"));
  EXPECT_TRUE(has("Function on line 4433 returned: 0xffffd7ff, expected: 0xffffd7ff"));
  cht_mf_hooks now{};
  cht_mf_get_hooks(&now);
  EXPECT_EQ(now.pool, pool);
  EXPECT_EQ(mal_get_user_bytes(pool), before);
  EXPECT_EQ(cht_mf_mem_buffer()[0], 0);
  EXPECT_EQ(run(), lines);
}

TEST_F(ChtTestFailedMem, LogEqualsItsExpectedLog) {
  const auto lines = run();
  EXPECT_EQ(lines, lines_of(std::string(CHT_GOLDEN_DIR) + "/cht_mf_test_failed_mem.txt"));
  EXPECT_EQ(run(), lines);
}

}  // namespace
